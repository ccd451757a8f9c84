// The main window as built: its controls, texts and keyboard order, the two
// conversions behind its buttons, the update link and the error box.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWindow>

#include <cerrno>

#include "app/qt/Application.h"
#include "app/qt/ErrorBox.h"
#include "app/qt/StyleManager.h"
#include "app/qt/Unit1.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "platform/SystemCalls.h"
#include "tests/app/qt/ModalDriver.h"
#include "tests/app/qt/RunSuite.h"
#include "tests/app/qt/StandIns.h"

using app::TForm1;
using test::ModalDriver;

class WindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void controlsHaveTheirNamesTextsAndPlaces();
  void theWindowKeepsItsSize_data();
  void theWindowKeepsItsSize();
  void captionAndFirstTabComeFromTheCreateHandler();
  void keyboardOrderStartsAtExit();
  void theFocusIsFramed_data();
  void theFocusIsFramed();
  void enterAtStartCloses();

  void cancellingTheDialogKeepsTheText();
  void aFileBecomesOneLine_data();
  void aFileBecomesOneLine();
  void aFileThatCannotBeOpenedShowsTheBox_data();
  void aFileThatCannotBeOpenedShowsTheBox();
  void theDialogOffersTheNineFiltersAndRemembersTheLast();

  void theBannerDecodesTo66Bytes();
  void fewerThanTwoBytesWriteAndOpenNothing();
  void aPictureComesBackExactly();
  void aTempPngFolderShowsTheCreateMessage();
  void aFailedWriteKeepsTheEarlierPicture();

  void theUpdateButtonOpensTheUpdatePage();
  void aMissingStyleIsReportedOnce();

 private:
  void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  QString MemoText() const { return form->Memo1->Widget()->text(); }
  QString TempPng() const {
    return QCoreApplication::applicationDirPath() + QStringLiteral("/temp.png");
  }
  QString Put(const QString& name, const QByteArray& content) {
    QFile file(files->filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
  }

  TForm1* form = nullptr;
  QTemporaryDir* files = nullptr;
  test::UrlRecorder urls;
};

void WindowTest::init() {
  QFile::remove(TempPng());
  QDir(TempPng()).removeRecursively();
  urls.opened.clear();
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &urls, "open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &urls, "open");
  files = new QTemporaryDir;
  app::Application()->CreateForm(app::Form1);
  form = app::Form1;
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));
}

void WindowTest::cleanup() {
  delete form;
  form = app::Form1 = nullptr;
  delete files;
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
  QFile::remove(TempPng());
  QDir(TempPng()).removeRecursively();
}

void WindowTest::controlsHaveTheirNamesTextsAndPlaces() {
  QCOMPARE(form->size(), QSize(541, 296));
  QCOMPARE(form->minimumSize(), form->maximumSize());
  QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
  QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);

  struct Expected {
    const char* name;
    QRect geometry;
    QString text;
  };
  const Expected buttons[] = {
      {"Button1", {447, 269, 75, 25}, QStringLiteral("退出")},
      {"Button2", {357, 269, 75, 25}, QStringLiteral("软件更新")},
      {"Button3", {3, 199, 168, 25}, QStringLiteral("本地Orvanta编码")},
      {"Button4", {177, 199, 168, 25}, QStringLiteral("图片Base64编码转换图片")},
  };
  for (const Expected& e : buttons) {
    auto* button = form->findChild<QPushButton*>(QString::fromLatin1(e.name));
    QVERIFY2(button, e.name);
    QCOMPARE(button->geometry(), e.geometry);
    QCOMPARE(button->text(), e.text);
  }
  QCOMPARE(form->Edit_SoftVer->text(), QStringLiteral("1.0.20150410"));
  QVERIFY(!form->Edit_SoftVer->isVisible());
  QCOMPARE(form->PageControl1->geometry(), QRect(0, 0, 541, 265));
  QCOMPARE(form->GroupBox1->geometry(), QRect(0, 0, 533, 233));
  QCOMPARE(form->GroupBox2->geometry(), QRect(0, 0, 533, 234));
  QCOMPARE(form->Memo1->Widget()->geometry(), QRect(2, 15, 529, 178));
  QCOMPARE(form->Memo2->Widget()->geometry(), QRect(2, 15, 529, 217));
  QCOMPARE(form->Label1->geometry(), QRect(216, 104, 75, 13));
  QCOMPARE(form->Label1->text(), QStringLiteral("orvanta.com"));
  QCOMPARE(form->Label2->pos(), QPoint(360, 204));
  QCOMPARE(form->Label2->text(), QStringLiteral("生成的图片文件名 temp.png"));

  QCOMPARE(form->PageControl1->count(), 3);
  QCOMPARE(form->PageControl1->widget(0), form->TabSheet1);
  QCOMPARE(form->PageControl1->widget(1), form->TabSheet3);
  QCOMPARE(form->PageControl1->widget(2), form->TabSheet2);
  QCOMPARE(form->PageControl1->tabText(1), QStringLiteral("技巧"));
  QCOMPARE(form->PageControl1->tabText(2), QStringLiteral("关于"));
  QCOMPARE(form->PageControl1->currentIndex(), 0);

  QCOMPARE(
      MemoText(),
      QStringLiteral(" #\r\n # 图片在线转换为Base64，移动开发、HTML5开发、必备的DataURI工具\r\n"
                     " # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式\r\n #\r\n"));
  QCOMPARE(form->Memo2->Lines().Count(), 10);
  QCOMPARE(form->Memo2->Lines().Get(3), std::u16string(u"data:[][;charset=][;base64],"));
  QCOMPARE(form->Memo2->Lines().Get(1), std::u16string());
  QCOMPARE(form->Memo2->Lines().Get(9),
           std::u16string(u"<img width=\"40\" height=\"30\" src=\"data:image/jpg;base64,"
                          u"/9j/4QMZRXhpZgAASUkqAAgAAAAL....\" />"));
}

// Some title bars offer maximising whatever the window's hints say; the
// request is undone, and minimising still works.
void WindowTest::theWindowKeepsItsSize_data() {
  QTest::addColumn<Qt::WindowState>("requested");
  QTest::addColumn<Qt::WindowStates>("expected");
  QTest::newRow("maximised") << Qt::WindowMaximized << Qt::WindowStates(Qt::WindowNoState);
  QTest::newRow("full screen") << Qt::WindowFullScreen << Qt::WindowStates(Qt::WindowNoState);
  QTest::newRow("minimised") << Qt::WindowMinimized << Qt::WindowStates(Qt::WindowMinimized);
}

void WindowTest::theWindowKeepsItsSize() {
  QFETCH(Qt::WindowState, requested);
  QFETCH(Qt::WindowStates, expected);
  const QRect before = form->geometry();
  form->setWindowState(requested);
  QCoreApplication::processEvents();
  QCOMPARE(form->windowState() & ~Qt::WindowActive, expected);
  QCOMPARE(form->windowHandle()->windowStates() & ~Qt::WindowActive, expected);
  if (expected == Qt::WindowNoState) QCOMPARE(form->geometry(), before);
}

void WindowTest::captionAndFirstTabComeFromTheCreateHandler() {
  QCOMPARE(form->windowTitle(), QStringLiteral("Orvanta1.0.20150410"));
  QCOMPARE(form->PageControl1->tabText(0), QStringLiteral("Orvanta"));
  QCOMPARE(app::ProductCode, QStringLiteral("Morvellan"));
  QCOMPARE(app::ProductTitle, QStringLiteral("Orvanta"));
}

void WindowTest::keyboardOrderStartsAtExit() {
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form));
  QCOMPARE(QApplication::focusWidget(), form->Button1);
  // The page control takes the focus on its tab bar.
  const QWidget* expected[] = {form->Button2,         form->PageControl1->tabBar(),
                               form->Memo1->Widget(), form->Button3,
                               form->Button4,         form->Button1};
  for (const QWidget* next : expected) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), next);
  }
}

void WindowTest::theFocusIsFramed_data() {
  QTest::addColumn<bool>("tab");
  QTest::newRow("button") << false;
  QTest::newRow("current tab") << true;
}

// A button or the current tab with the focus has a frame in the focus colour
// on every side; without the focus it has not one pixel of that colour.
void WindowTest::theFocusIsFramed() {
  QFETCH(bool, tab);
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form));
  QTabBar* bar = form->PageControl1->tabBar();
  QWidget* control = tab ? static_cast<QWidget*>(bar) : form->Button3;
  const QRect area = tab ? bar->tabRect(bar->currentIndex()) : form->Button3->rect();
  const QRgb focus = QApplication::palette().color(QPalette::Highlight).rgb();
  const auto frame = [&] {
    const QImage image = control->grab(area).toImage();
    const QPoint centre = image.rect().center();
    struct {
      int pixels = 0, top = 0, bottom = 0, left = 0, right = 0;
    } seen;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) {
        if (image.pixel(x, y) != focus) continue;
        ++seen.pixels;
        seen.top += x == centre.x() && y < centre.y();
        seen.bottom += x == centre.x() && y > centre.y();
        seen.left += y == centre.y() && x < centre.x();
        seen.right += y == centre.y() && x > centre.x();
      }
    }
    return seen;
  };
  form->Button1->setFocus(Qt::TabFocusReason);
  QCOMPARE(frame().pixels, 0);
  control->setFocus(Qt::TabFocusReason);
  const auto focused = frame();
  for (const int side : {focused.top, focused.bottom, focused.left, focused.right})
    QVERIFY(side >= 1);
}

void WindowTest::enterAtStartCloses() {
  form->activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(form));
  QTest::keyClick(form->Button1, Qt::Key_Return);
  QVERIFY(!form->isVisible());
}

void WindowTest::cancellingTheDialogKeepsTheText() {
  const QString banner = MemoText();
  ModalDriver driver;
  driver.Then(ModalDriver::Cancel());
  Click(form->Button3);
  QCOMPARE(MemoText(), banner);
  QCOMPARE(form->ComponentCount(), 0);
}

void WindowTest::aFileBecomesOneLine_data() {
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QByteArray() << QStringLiteral("\r\n");
  QTest::newRow("one byte") << QByteArray("a") << QStringLiteral("YQ==\r\n");
  QTest::newRow("three bytes") << QByteArray("abc") << QStringLiteral("YWJj\r\n");
  QTest::newRow("png") << QByteArray::fromBase64(
                              "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
                              "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==")
                       << QStringLiteral(
                              "iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+"
                              "M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==\r\n");
}

void WindowTest::aFileBecomesOneLine() {
  QFETCH(QByteArray, content);
  QFETCH(QString, text);
  ModalDriver driver;
  driver.Then(ModalDriver::ChooseFile(Put(QStringLiteral("picture.png"), content)));
  Click(form->Button3);
  QCOMPARE(driver.Unanswered(), 0);
  QCOMPARE(MemoText(), text);
  QCOMPARE(form->ComponentCount(), 1);  // the encoder, owned by the window
}

void WindowTest::aFileThatCannotBeOpenedShowsTheBox_data() {
  QTest::addColumn<bool>("locked");
  QTest::addColumn<QString>("reason");
  QTest::newRow("missing") << false << QStringLiteral("No such file or directory");
  QTest::newRow("locked") << true << QString::fromLatin1(platform::kFileLockedText);
}

void WindowTest::aFileThatCannotBeOpenedShowsTheBox() {
  QFETCH(bool, locked);
  QFETCH(QString, reason);
  QString path = files->filePath(QStringLiteral("gone.png"));
  std::unique_ptr<platform::TFileStream> holder;
  if (locked) {
    path = Put(QStringLiteral("held.png"), "abc");
    holder = std::make_unique<platform::TFileStream>(path.toStdString(),
                                                     platform::TFileMode::fmOpenRead);
  }
  ModalDriver driver;
  ModalDriver::BoxSeen box;
  driver.Then(ModalDriver::ChooseFile(path));
  driver.Then(ModalDriver::ReadBox(box));
  Click(form->Button3);
  QCOMPARE(driver.Unanswered(), 0);
  QCOMPARE(box.title, QStringLiteral("Quenderel"));
  QCOMPARE(box.text, QStringLiteral("Cannot open file \"%1\". %2.").arg(path, reason));
  QCOMPARE(box.icon, QMessageBox::Critical);
  QCOMPARE(box.buttons, 1);
  QCOMPARE(MemoText(), QString());
  QVERIFY(form->isVisible());
}

void WindowTest::theDialogOffersTheNineFiltersAndRemembersTheLast() {
  const QString png = Put(QStringLiteral("x.png"), "abc");
  QStringList offered;
  QString selected;
  ModalDriver driver;
  driver.Then([&](QWidget* w) {
    auto* dialog = qobject_cast<QFileDialog*>(w);
    offered = dialog->nameFilters();
    selected = dialog->selectedNameFilter();
    dialog->selectNameFilter(offered[2]);
    ModalDriver::ChooseFile(png)(w);
  });
  driver.Then([&](QWidget* w) {
    selected = qobject_cast<QFileDialog*>(w)->selectedNameFilter();
    ModalDriver::Cancel()(w);
  });
  Click(form->Button3);
  QCOMPARE(offered.size(), 9);
  QCOMPARE(offered.first(), QStringLiteral("All (*.gif;*.png;*.jpg;*.jpeg;*.bmp;*.ico)"));
  QCOMPARE(offered.last(), QStringLiteral("psd (*.psd)"));
  QCOMPARE(selected, offered.first());
  Click(form->Button3);
  QCOMPARE(selected, QStringLiteral("Portable Network Graphics (*.png)"));
}

void WindowTest::theBannerDecodesTo66Bytes() {
  Click(form->Button4);
  QFile out(TempPng());
  QVERIFY(out.open(QIODevice::ReadOnly));
  QCOMPARE(out.size(), 66);
  QCOMPARE(urls.opened, QList<QUrl>{QUrl::fromLocalFile(QCoreApplication::applicationDirPath())});
}

void WindowTest::fewerThanTwoBytesWriteAndOpenNothing() {
  for (const char* text : {"", "  \r\n ", "YWJ", "YQ=="}) {
    form->Memo1->Widget()->setText(QString::fromLatin1(text));
    Click(form->Button4);
  }
  QVERIFY(!QFile::exists(TempPng()));
  QVERIFY(urls.opened.isEmpty());
}

void WindowTest::aPictureComesBackExactly() {
  QByteArray picture;
  for (int i = 0; i < 5000; ++i) picture += static_cast<char>(i * 31 + 7);
  ModalDriver driver;
  driver.Then(ModalDriver::ChooseFile(Put(QStringLiteral("p.bmp"), picture)));
  Click(form->Button3);
  Click(form->Button4);
  QFile out(TempPng());
  QVERIFY(out.open(QIODevice::ReadOnly));
  QCOMPARE(out.readAll(), picture);
  QCOMPARE(urls.opened.size(), 1);
}

void WindowTest::aTempPngFolderShowsTheCreateMessage() {
  QVERIFY(QDir().mkpath(TempPng()));
  ModalDriver driver;
  ModalDriver::BoxSeen box;
  driver.Then(ModalDriver::ReadBox(box));
  Click(form->Button4);
  QCOMPARE(box.title, QStringLiteral("Quenderel"));
  QCOMPARE(box.text, QStringLiteral("Cannot create file \"%1\". Is a directory.").arg(TempPng()));
  QVERIFY(urls.opened.isEmpty());
}

void WindowTest::aFailedWriteKeepsTheEarlierPicture() {
  {
    QFile earlier(TempPng());
    QVERIFY(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier picture");
  }
  const platform::SystemCalls saved = platform::Syscalls();
  platform::Syscalls().write = [](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  ModalDriver driver;
  ModalDriver::BoxSeen box;
  driver.Then(ModalDriver::ReadBox(box));
  Click(form->Button4);
  platform::Syscalls() = saved;
  QCOMPARE(box.text, QStringLiteral("Stream write error."));
  QFile out(TempPng());
  QVERIFY(out.open(QIODevice::ReadOnly));
  QCOMPARE(out.readAll(), QByteArray("earlier picture"));
  QCOMPARE(QDir(QCoreApplication::applicationDirPath())
               .entryList({QStringLiteral(".temp.png*")}, QDir::Hidden | QDir::Files),
           QStringList());
  QVERIFY(urls.opened.isEmpty());
}

void WindowTest::theUpdateButtonOpensTheUpdatePage() {
  Click(form->Button2);
  Click(form->Button2);
  const QUrl page(QStringLiteral("https://orvanta.com/?qq=Morvellan1.0.20150410"));
  QCOMPARE(urls.opened, (QList<QUrl>{page, page}));
  QCOMPARE(form->windowTitle(), QStringLiteral("Orvanta1.0.20150410"));
}

void WindowTest::aMissingStyleIsReportedOnce() {
  ModalDriver driver;
  ModalDriver::BoxSeen box;
  driver.Then(ModalDriver::ReadBox(box));
  QVERIFY(!app::TStyleManager::TrySetStyle(QStringLiteral("Missing"), true));
  QCOMPARE(box.text, QStringLiteral("Style 'Missing' not found"));
  QCOMPARE(box.buttons, 1);
  QVERIFY(!app::TStyleManager::TrySetStyle(QStringLiteral("Missing"), false));
  QCOMPARE(driver.Rejected(), 0);
  QVERIFY(app::TStyleManager::TrySetStyle(QStringLiteral("lIGHT"), true));
  QCOMPARE(app::TStyleManager::StyleNames(), QStringList{QStringLiteral("Light")});
}

int main(int argc, char** argv) { return test::RunSuite<WindowTest>(argc, argv); }

#include "WindowTest.moc"
