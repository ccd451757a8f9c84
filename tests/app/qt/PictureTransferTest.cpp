// The converter's text area beyond plain text, in the real window: its copy
// entries and their enabled state, Ctrl+Shift+C, a picture pasted from the
// clipboard, and a file dropped on the area or its page.
#include <QApplication>
#include <QBuffer>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/qt/Application.h"
#include "app/qt/Unit1.h"
#include "tests/app/qt/RunSuite.h"

using app::TForm1;

namespace {

// A 2 x 1 PNG (a red and a half-transparent blue pixel), as Qt writes it.
QByteArray SmallPng() {
  QImage image(2, 1, QImage::Format_ARGB32);
  image.setPixel(0, 0, qRgba(255, 0, 0, 255));
  image.setPixel(1, 0, qRgba(0, 0, 255, 128));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

QString Base64Line(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toBase64()) + QStringLiteral("\r\n");
}

QString DataUri(const QByteArray& bytes, const char* type) {
  return QStringLiteral("data:") + QLatin1String(type) + QStringLiteral(";base64,") +
         QString::fromLatin1(bytes.toBase64());
}

}  // namespace

class PictureTransferTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void theMenuOffersTheEntriesWhileTheTextIsBase64_data();
  void theMenuOffersTheEntriesWhileTheTextIsBase64();
  void eachEntryCopiesItsForm();
  void aCopiedFormOutlivesTheEdits_data();
  void aCopiedFormOutlivesTheEdits();
  void controlShiftCCopiesTheDataUri();
  void aPictureOnTheClipboardIsPasted_data();
  void aPictureOnTheClipboardIsPasted();
  void textOnTheClipboardIsPastedAsText();
  void aDroppedFileIsEncoded_data();
  void aDroppedFileIsEncoded();
  void aDroppedFileThatCannotBeOpenedShowsTheBox();

 private:
  TextBufferEdit* Memo() const { return form->Memo1->Widget(); }
  // The entries of Memo1's context menu, by name, with their state.
  struct Entry {
    QString text;
    bool enabled = false;
  };
  std::map<QString, Entry> MenuEntries(const QString& trigger = {});
  QString Put(const QString& name, const QByteArray& content) {
    QFile file(files->filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
  }
  void Drop(QWidget* target, const QString& file);

  TForm1* form = nullptr;
  QTemporaryDir* files = nullptr;
};

void PictureTransferTest::init() {
  files = new QTemporaryDir;
  QGuiApplication::clipboard()->clear();
  app::Application()->CreateForm(app::Form1);
  form = app::Form1;
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
}

void PictureTransferTest::cleanup() {
  delete form;
  form = app::Form1 = nullptr;
  delete files;
}

std::map<QString, PictureTransferTest::Entry> PictureTransferTest::MenuEntries(
    const QString& trigger) {
  std::map<QString, Entry> entries;
  QTimer::singleShot(0, [&] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (menu == nullptr) return;
    for (QAction* action : menu->actions())
      if (!action->objectName().isEmpty())
        entries[action->objectName()] = {action->text(), action->isEnabled()};
    for (QAction* action : menu->actions())
      if (action->objectName() == trigger) action->trigger();
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, {10, 10}, Memo()->mapToGlobal(QPoint(10, 10)));
  QApplication::sendEvent(Memo(), &event);
  QTest::qWait(50);
  return entries;
}

void PictureTransferTest::theMenuOffersTheEntriesWhileTheTextIsBase64_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<bool>("base64");
  QTest::newRow("the banner") << QString() << false;
  QTest::newRow("an encoded picture") << Base64Line(SmallPng()) << true;
  QTest::newRow("Base64 in lines") << QStringLiteral("iVBO\r\nRw0K\r\n") << true;
  QTest::newRow("a Data URI") << DataUri(SmallPng(), "image/png") << false;
}

void PictureTransferTest::theMenuOffersTheEntriesWhileTheTextIsBase64() {
  QFETCH(QString, text);
  QFETCH(bool, base64);
  if (!text.isNull()) Memo()->setText(text);
  const auto entries = MenuEntries();
  const std::pair<const char*, QString> expected[] = {
      {"CopyAsDataUri", QStringLiteral("复制为 Data URI")},
      {"CopyAsCssBackground", QStringLiteral("复制为 CSS 背景")},
      {"CopyAsHtmlImage", QStringLiteral("复制为 HTML 图片")},
  };
  for (const auto& [name, caption] : expected) {
    const auto found = entries.find(QLatin1String(name));
    QVERIFY2(found != entries.end(), name);
    QCOMPARE(found->second.text.section(u'\t', 0, 0), caption);
    QCOMPARE(found->second.enabled, base64);
  }
  QVERIFY(entries.count(QStringLiteral("edit-copy")));  // the area's own entries stay
  QCOMPARE(entries.at(QStringLiteral("PastePicture")).text, QStringLiteral("粘贴图片"));
  QVERIFY(!entries.at(QStringLiteral("PastePicture")).enabled);  // nothing on the clipboard
}

void PictureTransferTest::eachEntryCopiesItsForm() {
  const QByteArray png = SmallPng();
  Memo()->setText(Base64Line(png));
  const QString uri = DataUri(png, "image/png");
  MenuEntries(QStringLiteral("CopyAsDataUri"));
  QCOMPARE(QGuiApplication::clipboard()->text(), uri);
  MenuEntries(QStringLiteral("CopyAsCssBackground"));
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QStringLiteral("background-image: url(\"") + uri + QStringLiteral("\");"));
  MenuEntries(QStringLiteral("CopyAsHtmlImage"));
  QCOMPARE(QGuiApplication::clipboard()->text(),
           QStringLiteral("<img width=\"2\" height=\"1\" src=\"") + uri + QStringLiteral("\" />"));
  QCOMPARE(Memo()->text(), Base64Line(png));  // the area keeps its text
}

// A form is read from Memo1 only when pasted, as a plain copy is; whatever
// becomes of Memo1 between, the paste gets the form as it was copied.
void PictureTransferTest::aCopiedFormOutlivesTheEdits_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("entry");
  QTest::addColumn<QString>("edit");
  QTest::addColumn<QString>("expected");
  const QByteArray png = SmallPng();
  const QString base64 = QString::fromLatin1(png.toBase64());
  QString lines;
  for (qsizetype at = 0; at < base64.size(); at += 16)
    lines += base64.mid(at, 16) + QStringLiteral("\r\n");
  const std::pair<const char*, QString> texts[] = {
      {"one line", Base64Line(png)},
      {"blanks around", QStringLiteral(" \t\r\n") + base64 + QStringLiteral("\r\n \r\n")},
      {"in lines", lines},
  };
  const QString uri = DataUri(png, "image/png");
  const std::pair<const char*, QString> forms[] = {
      {"CopyAsDataUri", uri},
      {"CopyAsCssBackground",
       QStringLiteral("background-image: url(\"") + uri + QStringLiteral("\");")},
      {"CopyAsHtmlImage",
       QStringLiteral("<img width=\"2\" height=\"1\" src=\"") + uri + QStringLiteral("\" />")},
  };
  for (const char* edit :
       {"none", "typed before", "typed inside", "typed after", "all deleted", "set", "closed"})
    for (const auto& [name, text] : texts)
      for (const auto& [entry, form] : forms)
        QTest::addRow("%s, %s, %s", edit, name, entry)
            << text << QString::fromLatin1(entry) << QString::fromLatin1(edit) << form;
}

void PictureTransferTest::aCopiedFormOutlivesTheEdits() {
  QFETCH(QString, text);
  QFETCH(QString, entry);
  QFETCH(QString, edit);
  QFETCH(QString, expected);
  Memo()->setText(text);
  MenuEntries(entry);
  Memo()->setFocus();
  if (edit == QLatin1String("typed before")) {
    Memo()->setCursorPosition(0);
    QTest::keyClicks(Memo(), QStringLiteral("x"));
  } else if (edit == QLatin1String("typed inside")) {
    Memo()->setCursorPosition(20);
    QTest::keyClicks(Memo(), QStringLiteral("x"));
  } else if (edit == QLatin1String("typed after")) {
    Memo()->setCursorPosition(static_cast<int>(text.size()));
    QTest::keyClicks(Memo(), QStringLiteral("x"));
  } else if (edit == QLatin1String("all deleted")) {
    QTest::keyClick(Memo(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Memo(), Qt::Key_Delete);
    QCOMPARE(Memo()->text(), QString());
  } else if (edit == QLatin1String("set")) {
    Memo()->setText(QStringLiteral("other"));
  } else if (edit == QLatin1String("closed")) {
    delete form;
    form = app::Form1 = nullptr;
  }
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QCOMPARE(data->text(), expected);
  QCOMPARE(data->data(QStringLiteral("text/plain")), expected.toUtf8());
  if (form == nullptr) return;
  // A cut puts its own text there instead, and the form's offer goes.
  Memo()->setText(QStringLiteral("cut me"));
  Memo()->setSelection(0, 3);
  QTest::keyClick(Memo(), Qt::Key_X, Qt::ControlModifier);
  QTest::keyClicks(Memo(), QStringLiteral("y"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("cut"));
}

void PictureTransferTest::controlShiftCCopiesTheDataUri() {
  // A picked file's extension names the type that its bytes do not.
  const QByteArray bytes("not a known picture");
  const QString file = Put(QStringLiteral("drawing.svg"), bytes);
  Drop(Memo(), file);
  Memo()->setFocus();
  QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), DataUri(bytes, "image/svg+xml"));

  // Not Base64: the clipboard keeps what it held.
  Memo()->setText(QStringLiteral("no picture"));
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  QTest::keyClick(Memo(), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

void PictureTransferTest::aPictureOnTheClipboardIsPasted_data() {
  QTest::addColumn<bool>("asPng");
  QTest::newRow("PNG bytes as offered") << true;
  QTest::newRow("a bitmap, encoded as PNG") << false;
}

void PictureTransferTest::aPictureOnTheClipboardIsPasted() {
  QFETCH(bool, asPng);
  const QByteArray png = SmallPng();
  auto* data = new QMimeData;
  if (asPng) {
    data->setData(QStringLiteral("image/png"), png);
  } else {
    data->setImageData(QImage::fromData(png, "PNG"));
  }
  QGuiApplication::clipboard()->setMimeData(data);
  QVERIFY(MenuEntries().at(QStringLiteral("PastePicture")).enabled);

  Memo()->setFocus();
  QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
  const QString text = Memo()->text();
  QVERIFY(text.endsWith(QStringLiteral("\r\n")));
  const QByteArray pasted = QByteArray::fromBase64(text.trimmed().toLatin1());
  if (asPng) {
    QCOMPARE(pasted, png);
  } else {
    QVERIFY(pasted.startsWith("\x89PNG\r\n\x1A\n"));
    QCOMPARE(QImage::fromData(pasted, "PNG").convertToFormat(QImage::Format_ARGB32),
             QImage::fromData(png, "PNG").convertToFormat(QImage::Format_ARGB32));
  }
  QCOMPARE(form->ComponentCount(), 1);  // the encoder, owned by the window, as for a file

  // The menu entry does the same.
  Memo()->setText(QStringLiteral("before"));
  MenuEntries(QStringLiteral("PastePicture"));
  QCOMPARE(Memo()->text(), text);
}

void PictureTransferTest::textOnTheClipboardIsPastedAsText() {
  auto* data = new QMimeData;
  data->setText(QStringLiteral("words"));
  data->setData(QStringLiteral("image/png"), SmallPng());
  QGuiApplication::clipboard()->setMimeData(data);
  Memo()->setText(QString());
  Memo()->setFocus();
  QTest::keyClick(Memo(), Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(Memo()->text(), QStringLiteral("words"));
}

void PictureTransferTest::Drop(QWidget* target, const QString& file) {
  auto* data = new QMimeData;
  data->setUrls({QUrl::fromLocalFile(file), QUrl::fromLocalFile(file + QStringLiteral(".other"))});
  data->setText(file);  // as file managers offer it too
  const QPointF at(5, 5);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
  QVERIFY(drop.isAccepted());
  delete data;
}

void PictureTransferTest::aDroppedFileIsEncoded_data() {
  QTest::addColumn<QString>("target");
  QTest::newRow("on Memo1") << QStringLiteral("Memo1");
  QTest::newRow("on its page") << QStringLiteral("GroupBox1");
}

void PictureTransferTest::aDroppedFileIsEncoded() {
  QFETCH(QString, target);
  const QByteArray png = SmallPng();
  Drop(form->findChild<QWidget*>(target), Put(QStringLiteral("picture.png"), png));
  QCOMPARE(Memo()->text(), Base64Line(png));
  QCOMPARE(form->ComponentCount(), 1);
}

void PictureTransferTest::aDroppedFileThatCannotBeOpenedShowsTheBox() {
  const QString missing = files->filePath(QStringLiteral("gone.png"));
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  Drop(Memo(), missing);
  QVERIFY2(shown.startsWith(QStringLiteral("Cannot open file \"") + missing), qPrintable(shown));
  QCOMPARE(Memo()->text(), QString());  // emptied, as a picked file's failure leaves it
}

int main(int argc, char** argv) { return test::RunSuite<PictureTransferTest>(argc, argv); }

#include "PictureTransferTest.moc"
