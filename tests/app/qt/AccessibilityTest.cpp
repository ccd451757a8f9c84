// What a screen reader is told about the main window: a frame, with a name
// for every control, in the language of its caption, and descriptions where
// the caption says little; and the names in the picture dialog's preview.
#include <QAccessible>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include "app/qt/Application.h"
#include "app/qt/PicturePreview.h"
#include "app/qt/Unit1.h"
#include "tests/app/qt/Pictures.h"
#include "tests/app/qt/RunSuite.h"

using app::TForm1;

class AccessibilityTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void controlsHaveTheirNames_data();
  void controlsHaveTheirNames();
  void noControlIsLeftUnnamed();
  void theWindowIsAFrame();
  void thePreviewsLabelsHaveTheirNames_data();
  void thePreviewsLabelsHaveTheirNames();

 private:
  static QString Text(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    return face ? face->text(kind) : QStringLiteral("<no accessible interface>");
  }

  TForm1* form = nullptr;
};

void AccessibilityTest::init() {
  app::Application()->CreateForm(app::Form1);
  form = app::Form1;
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
}

void AccessibilityTest::cleanup() {
  delete form;
  form = app::Form1 = nullptr;
}

void AccessibilityTest::controlsHaveTheirNames_data() {
  QTest::addColumn<QString>("control");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  const auto row = [](const char* control, const QString& name, const QString& description = {}) {
    QTest::newRow(control) << QString::fromLatin1(control) << name << description;
  };
  row("Button1", QStringLiteral("退出"));
  row("Button2", QStringLiteral("软件更新"));
  row("Edit_SoftVer", QStringLiteral("软件版本"));
  row("PageControl1", QStringLiteral("页面"));
  row("TabSheet1", QStringLiteral("Orvanta"));
  row("TabSheet3", QStringLiteral("技巧"));
  row("TabSheet2", QStringLiteral("关于"));
  row("GroupBox1", QStringLiteral("图片与Base64编码转换"));
  row("Memo1", QStringLiteral("Base64 文本"),
      QStringLiteral("所选图片的Base64编码文本；也可粘贴Base64编码，再转换为图片 temp.png"));
  row("Button3", QStringLiteral("本地Orvanta编码"),
      QStringLiteral("选择一个图片文件，在文本框中显示其Base64编码"));
  row("Button4", QStringLiteral("图片Base64编码转换图片"),
      QStringLiteral(
          "把文本框中的Base64编码转换为图片 temp.png，保存在程序所在的文件夹并打开该文件夹"));
  row("Label2", QStringLiteral("生成的图片文件名 temp.png"));
  row("GroupBox2", QStringLiteral("Base64 使用技巧"));
  row("Memo2", QStringLiteral("使用技巧"), QStringLiteral("在CSS和HTML中使用Base64 DataURI的说明"));
  row("Label1", QStringLiteral("orvanta.com"));
}

void AccessibilityTest::controlsHaveTheirNames() {
  QFETCH(QString, control);
  QFETCH(QString, name);
  QFETCH(QString, description);
  auto* widget = form->findChild<QWidget*>(control);
  QVERIFY(widget);
  QCOMPARE(Text(widget, QAccessible::Name), name);
  QCOMPARE(Text(widget, QAccessible::Description), description);
}

// Every widget the window names itself is a control. Qt's own inner widgets
// (viewports, scroll bars, the tab bar) are named "qt_…" or not at all, and
// the tab bar's scroll buttons, which this window never shows, are Qt's too.
void AccessibilityTest::noControlIsLeftUnnamed() {
  const QWidget* tabBar = form->PageControl1->tabBar();
  int controls = 0;
  for (QWidget* widget : form->findChildren<QWidget*>()) {
    const QString id = widget->objectName();
    if (id.isEmpty() || id.startsWith(QStringLiteral("qt_")) || tabBar->isAncestorOf(widget))
      continue;
    ++controls;
    QVERIFY2(!Text(widget, QAccessible::Name).isEmpty(), qPrintable(id));
  }
  QCOMPARE(controls, 15);
}

// What Orca announces when the window takes the focus: a frame.
void AccessibilityTest::theWindowIsAFrame() {
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(form);
  QVERIFY(face);
  QCOMPARE(face->role(), QAccessible::Window);
}

void AccessibilityTest::thePreviewsLabelsHaveTheirNames_data() {
  QTest::addColumn<QString>("label");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("description");
  QTest::newRow("picture") << QStringLiteral("PreviewPicture") << QStringLiteral("Preview")
                           << QString();
  QTest::newRow("size") << QStringLiteral("PreviewCaption") << QStringLiteral("Picture size")
                        << QStringLiteral("48 x 32");
}

// The size, shown below the picture, is the caption's description.
void AccessibilityTest::thePreviewsLabelsHaveTheirNames() {
  QFETCH(QString, label);
  QFETCH(QString, name);
  QFETCH(QString, description);
  QTemporaryDir files;
  app::PicturePreview preview(nullptr);
  preview.Show(
      test::PutFile(QDir(files.path()), "icon.png", test::Encoded(test::Drawing(48, 32), "PNG")));
  auto* widget = preview.findChild<QWidget*>(label);
  QVERIFY(widget);
  QCOMPARE(Text(widget, QAccessible::Name), name);
  QCOMPARE(Text(widget, QAccessible::Description), description);
}

int main(int argc, char** argv) { return test::RunSuite<AccessibilityTest>(argc, argv); }

#include "AccessibilityTest.moc"
