// Answers the modal dialogs a test's action opens: polls for the active
// modal widget and hands it to the next scripted step. A dialog left open
// is rejected after a while, so a failing test cannot hang.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

#include <deque>
#include <functional>

namespace test {

class ModalDriver {
 public:
  using Step = std::function<void(QWidget*)>;

  ModalDriver() {
    timer_.setInterval(20);
    QObject::connect(&timer_, &QTimer::timeout, [this] { Poll(); });
    timer_.start();
    clock_.start();
  }

  void Then(Step step) { steps_.push_back(std::move(step)); }
  int Unanswered() const { return static_cast<int>(steps_.size()); }
  int Rejected() const { return rejected_; }

  // Steps for Qt's own file dialog and for message boxes.
  static Step ChooseFile(const QString& path) {
    return [path](QWidget* w) {
      auto* dialog = qobject_cast<QFileDialog*>(w);
      QVERIFY(dialog);
      auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
      QVERIFY(name);
      name->setText(path);
      QTest::keyClick(name, Qt::Key_Return);
    };
  }
  static Step Cancel() {
    return [](QWidget* w) { static_cast<QDialog*>(w)->reject(); };
  }
  // Records the box's caption, text and icon, then presses its button.
  struct BoxSeen {
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    int buttons = 0;
  };
  static Step ReadBox(BoxSeen& seen) {
    return [&seen](QWidget* w) {
      auto* box = qobject_cast<QMessageBox*>(w);
      QVERIFY(box);
      seen = {box->windowTitle(), box->text(), box->icon(),
              static_cast<int>(box->buttons().size())};
      box->buttons().constFirst()->click();
    };
  }

 private:
  void Poll() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == last_) {
      if (modal != nullptr && clock_.elapsed() > 10000) {
        ++rejected_;
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
      }
      return;
    }
    last_ = modal;
    clock_.restart();
    if (steps_.empty()) return;
    Step step = std::move(steps_.front());
    steps_.pop_front();
    step(modal);
  }

  QTimer timer_;
  QElapsedTimer clock_;
  std::deque<Step> steps_;
  QPointer<QWidget> last_;
  int rejected_ = 0;
};

}  // namespace test
