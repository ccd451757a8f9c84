// The picture dialog's preview, in Qt's real dialog: a picture is shown
// scaled to the preview, one too large to decode at once shows only its
// size, and a damaged picture or a file that is no picture shows nothing and
// raises no message.
#include <QFileDialog>
#include <QLabel>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "app/qt/OpenPictureDialog.h"
#include "tests/app/qt/ModalDriver.h"
#include "tests/app/qt/Pictures.h"
#include "tests/app/qt/RunSuite.h"

class PictureDialogTest : public QObject {
  Q_OBJECT

 private slots:
  void thePreviewShowsWhatCanBeDecodedAtOnceAndNothingDamaged();
};

void PictureDialogTest::thePreviewShowsWhatCanBeDecodedAtOnceAndNothingDamaged() {
  QTemporaryDir files;
  const auto put = [&files](const char* name, const QByteArray& content) {
    return test::PutFile(QDir(files.path()), name, content);
  };
  const QByteArray png = test::Encoded(test::Drawing(400, 300), "PNG");
  const QByteArray jpeg = test::Encoded(test::Drawing(400, 300), "JPEG");
  QImage hugePlane(5000, 5000, QImage::Format_Mono);
  hugePlane.fill(0);
  struct Case {
    QString path;
    QSize shown;  // empty: no picture
    QString caption;
  };
  const Case cases[] = {
      {put("wide.png", test::Encoded(test::Drawing(400, 200), "PNG")),
       {160, 80},
       QStringLiteral("400 x 200")},
      {put("small.jpg", jpeg), {160, 120}, QStringLiteral("400 x 300")},
      {put("icon.png", test::Encoded(test::Drawing(48, 32), "PNG")),
       {48, 32},
       QStringLiteral("48 x 32")},
      {put("5000 x 5000.png", test::Encoded(hugePlane, "PNG")), {}, QStringLiteral("5000 x 5000")},
      {put("20000 x 20000.jpg", test::FlatJpeg(20000, 20000)), {}, QStringLiteral("20000 x 20000")},
      {put("truncated.png", png.left(png.size() * 2 / 3)), {}, QString()},
      {put("truncated.jpg", jpeg.left(jpeg.size() * 2 / 3)), {}, QString()},
      {put("text.png", "no picture at all"), {}, QString()},
      {files.path(), {}, QString()},
  };
  QWidget window;
  app::TOpenPictureDialog dialog(&window);
  dialog.SetFilter(QStringLiteral("All (*.*)|*.*"));
  test::ModalDriver driver;
  int checked = 0;
  driver.Then([&](QWidget* modal) {
    auto* fileDialog = qobject_cast<QFileDialog*>(modal);
    QVERIFY(fileDialog);
    auto* picture = fileDialog->findChild<QLabel*>(QStringLiteral("PreviewPicture"));
    auto* caption = fileDialog->findChild<QLabel*>(QStringLiteral("PreviewCaption"));
    QVERIFY(picture && caption);
    // A damaged picture makes the decoders warn; the preview lets none out.
    QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
    for (const Case& c : cases) {
      emit fileDialog->currentChanged(c.path);
      QCOMPARE(picture->pixmap().size(), c.shown.isEmpty() ? QSize(0, 0) : c.shown);
      QCOMPARE(caption->text(), c.caption);
      QCOMPARE(QApplication::activeModalWidget(), modal);
      ++checked;
    }
    fileDialog->reject();
  });
  QVERIFY(!dialog.Execute());
  QCOMPARE(driver.Unanswered(), 0);
  QCOMPARE(checked, static_cast<int>(std::size(cases)));
}

int main(int argc, char** argv) { return test::RunSuite<PictureDialogTest>(argc, argv); }

#include "PictureDialogTest.moc"
