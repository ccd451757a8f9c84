// Qt's own translation for the locale: the parts Qt draws follow it, the
// program's own texts stay as they are, and under the C locale nothing
// changes.
#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTranslator>
#include <memory>

#include "app/qt/Application.h"
#include "app/qt/Translations.h"
#include "app/qt/Unit1.h"
#include "tests/app/qt/RunSuite.h"

using app::TForm1;

class TranslationTest : public QObject {
  Q_OBJECT

 private slots:
  void cleanup();

  void chineseLocaleTranslatesQtsParts();
  void cLocaleChangesNothing();

 private:
  static QString OkButtonText() {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Quenderel"), QStringLiteral("x"),
                    QMessageBox::Ok);
    return box.button(QMessageBox::Ok)->text();
  }
  static QString SelectAllEntry(TForm1* form) {
    std::unique_ptr<QMenu> menu(form->Memo1->Widget()->createStandardContextMenu());
    return menu->findChild<QAction*>(QStringLiteral("select-all"))->text().section(u'\t', 0, 0);
  }
};

void TranslationTest::cleanup() {
  for (QTranslator* translator : app::Application()->findChildren<QTranslator*>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
  delete app::Form1;
  app::Form1 = nullptr;
}

void TranslationTest::chineseLocaleTranslatesQtsParts() {
  QVERIFY(app::InstallQtTranslation(*app::Application(), QLocale(QStringLiteral("zh_CN"))));
  app::Application()->CreateForm(app::Form1);
  QCOMPARE(OkButtonText(), QString::fromUtf8("确定"));
  QCOMPARE(SelectAllEntry(app::Form1), QString::fromUtf8("全选"));
  // The program's own texts are not Qt's to translate.
  QCOMPARE(app::Form1->windowTitle(), QStringLiteral("Orvanta1.0.20150410"));
  QCOMPARE(app::Form1->Button3->text(), QString::fromUtf8("本地Orvanta编码"));
}

void TranslationTest::cLocaleChangesNothing() {
  QVERIFY(!app::InstallQtTranslation(*app::Application(), QLocale::c()));
  QVERIFY(app::Application()->findChildren<QTranslator*>().isEmpty());
  app::Application()->CreateForm(app::Form1);
  QCOMPARE(OkButtonText(), QStringLiteral("OK"));
  QCOMPARE(SelectAllEntry(app::Form1), QStringLiteral("Select All"));
}

int main(int argc, char** argv) { return test::RunSuite<TranslationTest>(argc, argv); }

#include "TranslationTest.moc"
