#include "PicturePreview.h"

#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace app {
namespace {

// What a preview decodes at most. Decoding takes time with the file's bytes
// and the picture's pixels, and only its JPEG decoder decodes straight to a
// smaller size; every other one decodes the whole picture and scales
// afterwards. The budgets keep a decode within a few tens of milliseconds.
constexpr qint64 kLargestFile = 8 * 1024 * 1024;
constexpr qint64 kMostPixels = 4'000'000;
constexpr qint64 kMostPixelsDecodedToScale = 64'000'000;

bool WithinBudget(const QSize& size, const QByteArray& format) {
  const qint64 pixels = qint64{size.width()} * size.height();
  return pixels <= (format == "jpeg" ? kMostPixelsDecodedToScale : kMostPixels);
}

QString SizeText(const QSize& size) {
  return QStringLiteral("%1 x %2").arg(size.width()).arg(size.height());
}

// Qt's decoders report damage they decode past (a truncated JPEG comes out
// with its missing part grey) only as a warning. While one of these lives,
// warnings are noted instead of shown, so a damaged picture is told apart
// and the user sees no message about a mere preview.
class DecoderComplaints {
 public:
  DecoderComplaints() : previous_(qInstallMessageHandler(&Note)) { heard_ = false; }
  ~DecoderComplaints() { qInstallMessageHandler(previous_); }
  DecoderComplaints(const DecoderComplaints&) = delete;
  DecoderComplaints& operator=(const DecoderComplaints&) = delete;

  bool heard() const { return heard_; }

 private:
  static void Note(QtMsgType type, const QMessageLogContext&, const QString&) {
    if (type != QtDebugMsg && type != QtInfoMsg) heard_ = true;
  }

  static inline bool heard_ = false;
  QtMessageHandler previous_;
};

}  // namespace

PicturePreview::PicturePreview(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PicturePreview"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  picture_ = new QLabel(this);
  picture_->setObjectName(QStringLiteral("PreviewPicture"));
  picture_->setFixedSize(kSide + 4, kSide + 4);
  picture_->setAlignment(Qt::AlignCenter);
  picture_->setFrameShape(QFrame::StyledPanel);
  caption_ = new QLabel(this);
  caption_->setObjectName(QStringLiteral("PreviewCaption"));
  // Names for screen readers, in the language of the dialog's captions. A
  // label's name stands in for its text, so the size is told as the
  // caption's description.
  picture_->setAccessibleName(QStringLiteral("Preview"));
  caption_->setAccessibleName(QStringLiteral("Picture size"));
  caption_->setAlignment(Qt::AlignCenter);
  layout->addWidget(picture_);
  layout->addWidget(caption_);
  layout->addStretch();
}

void PicturePreview::ShowSize(const QString& text) {
  caption_->setText(text);
  caption_->setAccessibleDescription(text);
}

void PicturePreview::Show(const QString& path) {
  picture_->clear();
  ShowSize({});
  const QFileInfo info(path);
  if (!info.isFile() || info.size() > kLargestFile) return;
  QImage image;
  QSize size;
  {
    const DecoderComplaints complaints;
    QImageReader reader(path);
    // Only the header is read for the size.
    size = reader.size();
    if (!size.isValid() || !reader.canRead()) return;
    if (!WithinBudget(size, reader.format())) {
      ShowSize(SizeText(size));
      return;
    }
    if (size.width() > kSide || size.height() > kSide)
      reader.setScaledSize(size.scaled(kSide, kSide, Qt::KeepAspectRatio));
    image = reader.read();
    if (image.isNull() || complaints.heard()) return;
  }
  picture_->setPixmap(QPixmap::fromImage(image));
  ShowSize(SizeText(size));
}

}  // namespace app
