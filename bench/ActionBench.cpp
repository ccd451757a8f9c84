// Times the two converter actions on big pictures, offscreen, through the
// real window: picture to text (dialog confirmed until the memo has painted
// the text) and text to picture (click until temp.png is written), then a
// key typed at the end of the text until it is painted, and the process's
// peak memory as a multiple of the picture's size.
//
//   action_bench            runs itself once per size: 1, 10 and 50 MB
//   action_bench <MB>       one size, in this process
#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <string>

#include "app/qt/Application.h"
#include "app/qt/Startup.h"
#include "app/qt/Unit1.h"
#include "tests/app/qt/ModalDriver.h"

namespace {

// Swallows the request to show the folder.
class Sink : public QObject {
  Q_OBJECT
 public slots:
  void open(const QUrl&) {}
};

long PeakKiB() {
  std::ifstream status("/proc/self/status");
  std::string key;
  while (status >> key) {
    if (key == "VmHWM:") {
      long kib = 0;
      status >> kib;
      return kib;
    }
  }
  return 0;
}

int MeasureOne(int megabytes) {
  QTemporaryDir dir;
  const QString picture = dir.filePath(QStringLiteral("picture.bin"));
  {
    // Random bytes: a compressed picture looks like this to the coder.
    std::mt19937_64 random(megabytes);
    std::string bytes(static_cast<std::size_t>(megabytes) * 1000 * 1000, '\0');
    for (std::size_t i = 0; i + 8 <= bytes.size(); i += 8) {
      const auto word = random();
      std::memcpy(&bytes[i], &word, 8);
    }
    QFile file(picture);
    if (!file.open(QIODevice::WriteOnly)) return 1;
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
  }
  const qint64 size = QFileInfo(picture).size();

  app::Application()->CreateForm(app::Form1);
  app::TForm1* form = app::Form1;
  form->show();
  if (!QTest::qWaitForWindowExposed(form)) return 1;
  Sink sink;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &sink, "open");
  const auto unset = qScopeGuard([] { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); });

  QElapsedTimer clock;
  test::ModalDriver driver;
  driver.Then([&](QWidget* dialog) {
    clock.start();  // the user confirms now
    test::ModalDriver::ChooseFile(picture)(dialog);
  });
  QTest::mouseClick(form->Button3, Qt::LeftButton);
  form->Memo1->Widget()->viewport()->repaint();
  const double encode_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  const qsizetype characters = form->Memo1->Widget()->document().size();

  clock.start();
  QTest::mouseClick(form->Button4, Qt::LeftButton);
  const double decode_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;
  const QString written = QCoreApplication::applicationDirPath() + QStringLiteral("/temp.png");
  const bool same = QFileInfo(written).size() == size;
  QFile::remove(written);

  TextBufferEdit* memo = form->Memo1->Widget();
  memo->setFocus();
  QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
  memo->viewport()->repaint();
  clock.start();
  QTest::keyClick(memo, Qt::Key_X);
  memo->viewport()->repaint();
  const double key_ms = static_cast<double>(clock.nsecsElapsed()) / 1e6;

  std::printf(
      "%6d MB  %12lld chars  picture->text %8.1f ms  text->temp.png %8.1f ms  key at the end "
      "%6.2f ms  peak RSS %5.2fx%s\n",
      megabytes, static_cast<long long>(characters), encode_ms, decode_ms, key_ms,
      static_cast<double>(PeakKiB()) * 1024.0 / static_cast<double>(size),
      same ? "" : "  (temp.png differs!)");
  delete form;
  return same ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    int failures = 0;
    for (const char* megabytes : {"1", "10", "50"})
      failures +=
          QProcess::execute(QString::fromLocal8Bit(argv[0]), {QString::fromLatin1(megabytes)}) != 0;
    return failures;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  app::TApplication application(argc, argv);
  app::PrepareApplication(application);
  return MeasureOne(std::atoi(argv[1]));
}

#include "ActionBench.moc"
