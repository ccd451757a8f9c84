// The "Light" style as the program applies it: disabled controls and menu
// entries are drawn in grey, enabled ones in black.
#include <QAction>
#include <QApplication>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "tests/app/qt/RunSuite.h"

namespace {

// The darkness of the darkest pixel of `area`: 0 for white, 255 for black.
int Darkest(const QImage& image, const QRect& area) {
  int darkest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      darkest = std::max(darkest, 255 - qGray(image.pixel(x, y)));
    }
  }
  return darkest;
}

}  // namespace

class StyleTest : public QObject {
  Q_OBJECT

 private slots:
  void disabledTextColoursDiffer_data();
  void disabledTextColoursDiffer();
  void disabledMenuEntriesAreGrey();
  void disabledButtonsAreGrey();
};

void StyleTest::disabledTextColoursDiffer_data() {
  QTest::addColumn<QPalette::ColorRole>("role");
  QTest::newRow("window text") << QPalette::WindowText;
  QTest::newRow("text") << QPalette::Text;
  QTest::newRow("button text") << QPalette::ButtonText;
}

void StyleTest::disabledTextColoursDiffer() {
  QFETCH(QPalette::ColorRole, role);
  const QPalette palette = QApplication::palette();
  QCOMPARE(palette.color(QPalette::Active, role), QColor(Qt::black));
  QCOMPARE(palette.color(QPalette::Inactive, role), QColor(Qt::black));
  const QColor disabled = palette.color(QPalette::Disabled, role);
  QVERIFY2(qGray(disabled.rgb()) > 100 && qGray(disabled.rgb()) < 200, qPrintable(disabled.name()));
}

void StyleTest::disabledMenuEntriesAreGrey() {
  QMenu menu;
  QAction* enabled = menu.addAction(QStringLiteral("Copy all"));
  QAction* disabled = menu.addAction(QStringLiteral("Copy all"));
  disabled->setEnabled(false);
  menu.ensurePolished();
  menu.resize(menu.sizeHint());
  const QImage image = menu.grab().toImage();
  const int black = Darkest(image, menu.actionGeometry(enabled).adjusted(4, 2, -4, -2));
  const int grey = Darkest(image, menu.actionGeometry(disabled).adjusted(4, 2, -4, -2));
  QVERIFY2(black > 200, qPrintable(QString::number(black)));
  QVERIFY2(grey < 150, qPrintable(QString::number(grey)));
}

void StyleTest::disabledButtonsAreGrey() {
  QPushButton enabled(QStringLiteral("Convert"));
  QPushButton disabled(QStringLiteral("Convert"));
  disabled.setEnabled(false);
  for (QPushButton* button : {&enabled, &disabled}) {
    button->ensurePolished();
    button->resize(100, 25);
  }
  const QRect inside = QRect(0, 0, 100, 25).adjusted(3, 3, -3, -3);
  QVERIFY(Darkest(enabled.grab().toImage(), inside) > 200);
  QVERIFY(Darkest(disabled.grab().toImage(), inside) < 150);
}

int main(int argc, char** argv) { return test::RunSuite<StyleTest>(argc, argv); }

#include "StyleTest.moc"
