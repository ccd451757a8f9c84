// Thousands of conversions in a row through the window's two buttons, with
// no restart: every text and every temp.png stays exact, and memory grows
// only by the encoder each picture run leaves with the window, which owns
// it by design. The growth per click is printed; the bound on it is
// generous, for a leak of whole texts or pictures, not for bytes.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <string>
#include <vector>

#include "app/qt/Application.h"
#include "app/qt/Unit1.h"
#include "tests/app/qt/RunSuite.h"
#include "tests/app/qt/StandIns.h"
#include "tests/support/Base64Rules.h"
#include "tests/support/Memory.h"

namespace {

constexpr int kWarmUpRounds = 50;
constexpr int kRounds = 2000;

}  // namespace

class OpenCounter : public QObject {
  Q_OBJECT
 public:
  int opened = 0;
 public slots:
  void open(const QUrl&) { ++opened; }
};

class SoakTest : public QObject {
  Q_OBJECT

 private slots:
  void thousandsOfRoundTripsStayExactAndGrowOnlyByTheEncoders();
};

void SoakTest::thousandsOfRoundTripsStayExactAndGrowOnlyByTheEncoders() {
  OpenCounter folders;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &folders, "open");
  const QString tempPng = QCoreApplication::applicationDirPath() + QStringLiteral("/temp.png");
  QFile::remove(tempPng);
  struct Cleanup {
    QString tempPng;
    ~Cleanup() {
      delete app::Form1;
      app::Form1 = nullptr;
      QFile::remove(tempPng);
      QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    }
  } cleanup{tempPng};

  // Pictures from 2 bytes to 16 KiB, so that all three group ends come
  // round again and again (a single byte is never saved).
  QTemporaryDir dir;
  struct Picture {
    QString path;
    QByteArray bytes;
    QString text;
  };
  std::vector<Picture> pictures;
  for (int i = 0; i < 37; ++i) {
    QByteArray bytes;
    for (int j = 0; j < i * 449 + 2; ++j) bytes += static_cast<char>(j * 29 + i);
    const QString path = dir.filePath(QStringLiteral("p%1.png").arg(i));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    const std::string text = rules::Encode(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                           static_cast<std::size_t>(bytes.size()));
    pictures.push_back({path, bytes, QString::fromLatin1(text) + QStringLiteral("\r\n")});
  }

  app::Application()->CreateForm(app::Form1);
  app::TForm1* form = app::Form1;
  auto* dialog = new test::ScriptedPictureDialog(form);
  form->OpenPictureDialog1 = dialog;
  form->show();
  QVERIFY(QTest::qWaitForWindowExposed(form));

  qint64 resident = 0;
  for (int round = 0; round < kWarmUpRounds + kRounds; ++round) {
    if (round == kWarmUpRounds) resident = test::ResidentBytes();
    const Picture& picture = pictures[static_cast<std::size_t>(round) % pictures.size()];
    dialog->chosen = picture.path;
    QTest::mouseClick(form->Button3, Qt::LeftButton);
    QCOMPARE(form->Memo1->Widget()->text(), picture.text);
    QTest::mouseClick(form->Button4, Qt::LeftButton);
    QFile out(tempPng);
    QVERIFY(out.open(QIODevice::ReadOnly));
    QCOMPARE(out.readAll(), picture.bytes);
  }
  const qint64 grown = test::ResidentBytes() - resident;
  qInfo(
      "%d rounds of both clicks: resident memory grew by %lld KiB, %.1f bytes a round; "
      "the window owns %d encoders",
      kRounds, static_cast<long long>(grown / 1024), static_cast<double>(grown) / kRounds,
      form->ComponentCount());

  // The text button alone, again and again on the last picture's text.
  resident = test::ResidentBytes();
  for (int click = 0; click < kRounds; ++click) QTest::mouseClick(form->Button4, Qt::LeftButton);
  const qint64 grownByText = test::ResidentBytes() - resident;
  qInfo("%d clicks on the text button alone: resident memory grew by %lld KiB, %.1f bytes a click",
        kRounds, static_cast<long long>(grownByText / 1024),
        static_cast<double>(grownByText) / kRounds);

  QCOMPARE(form->ComponentCount(), kWarmUpRounds + kRounds);
  QCOMPARE(folders.opened, kWarmUpRounds + 2 * kRounds);
  QFile out(tempPng);
  QVERIFY(out.open(QIODevice::ReadOnly));
  QCOMPARE(out.readAll(), pictures[(kWarmUpRounds + kRounds - 1) % pictures.size()].bytes);
  // The pictures average 8 KiB and their texts 21 KiB of UTF-16: keeping
  // either a round would pass 16 MiB. Under AddressSanitizer the resident
  // figure also holds its quarantine of freed memory (up to 256 MiB) and
  // its shadow, and leaks are its own to find, so only the plain build
  // bounds the growth.
  if (!test::kAddressSanitizer) {
    const qint64 bound = 8 * qint64{1024 * 1024};
    QVERIFY2(grown < bound, "memory grows by more than the encoders the window keeps");
    QVERIFY2(grownByText < bound, "the text button keeps memory");
  }
}

int main(int argc, char** argv) { return test::RunSuite<SoakTest>(argc, argv); }

#include "SoakTest.moc"
