// Times the picture dialog's preview on the files that once held the dialog
// up, and on pictures at its budgets: the median of seven selections of
// each, from the selection until the preview is set, offscreen.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/qt/PicturePreview.h"
#include "tests/app/qt/Pictures.h"

namespace {

QImage Noise(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QRandomGenerator random(7);
  for (int y = 0; y < height; ++y) {
    auto* line = reinterpret_cast<quint32*>(image.scanLine(y));
    for (int x = 0; x < width; ++x) line[x] = random.generate() | 0xFF000000u;
  }
  return image;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QTemporaryDir files;
  const auto put = [&files](const char* name, const QByteArray& content) {
    return test::PutFile(QDir(files.path()), name, content);
  };
  QImage plane(5000, 5000, QImage::Format_Mono);
  plane.fill(0);
  const QByteArray jpeg = test::Encoded(test::Drawing(4000, 3000), "JPEG");
  const struct {
    const char* what;
    QString path;
  } samples[] = {
      {"20000 x 20000 flat JPEG (1.5 MB)", put("flat.jpg", test::FlatJpeg(20000, 20000))},
      {"8000 x 8000 flat JPEG, at the JPEG pixel budget",
       put("flat8000.jpg", test::FlatJpeg(8000, 8000))},
      {"5000 x 5000 one-bit PNG", put("plane.png", test::Encoded(plane, "PNG"))},
      {"2000 x 2000 PNG drawing, at the pixel budget",
       put("drawing.png", test::Encoded(test::Drawing(2000, 2000), "PNG"))},
      {"1600 x 1600 PNG of noise (7.7 MB, near the file budget)",
       put("noise.png", test::Encoded(Noise(1600, 1600), "PNG"))},
      {"3600 x 3600 JPEG of noise (near the file budget)",
       put("noise.jpg", test::Encoded(Noise(3600, 3600), "JPEG"))},
      {"4000 x 3000 JPEG drawing", put("drawing.jpg", jpeg)},
      {"the same JPEG cut at two thirds", put("cut.jpg", jpeg.left(jpeg.size() * 2 / 3))},
  };
  app::PicturePreview preview(nullptr);
  for (const auto& sample : samples) {
    std::vector<double> ms;
    for (int run = 0; run < 7; ++run) {
      QElapsedTimer clock;
      clock.start();
      preview.Show(sample.path);
      ms.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
      preview.Show(QString());
    }
    std::nth_element(ms.begin(), ms.begin() + 3, ms.end());
    std::printf("%-52s %9lld bytes  %8.1f ms\n", sample.what,
                static_cast<long long>(QFileInfo(sample.path).size()), ms[3]);
  }
}
