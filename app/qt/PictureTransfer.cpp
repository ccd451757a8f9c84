#include "PictureTransfer.h"

#include <QBuffer>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <string_view>

#include "textarea/qt/TextBufferEdit.h"

namespace app {

QString DroppedFile(const QMimeData* Data) {
  if (Data == nullptr || !Data->hasUrls()) return {};
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

namespace {

const QString kPngType = QStringLiteral("image/png");

}  // namespace

bool HoldsPicture(const QMimeData* Data) {
  return Data != nullptr && !Data->hasText() && (Data->hasFormat(kPngType) || Data->hasImage());
}

std::optional<QByteArray> PastedPicture(const QMimeData* Data) {
  if (!HoldsPicture(Data)) return std::nullopt;
  if (Data->hasFormat(kPngType)) return Data->data(kPngType);
  const QImage image = qvariant_cast<QImage>(Data->imageData());
  if (image.isNull()) return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return std::nullopt;
  return bytes;
}

void CopyToClipboard(const convert::TPictureText& Picture, convert::TCopyForm Form,
                     TextBufferEdit& Area) {
  const QString before = QString::fromStdString(Picture.Prefix(Form));
  const std::string_view suffix = convert::TPictureText::Suffix(Form);
  const QString after = QString::fromUtf8(suffix.data(), static_cast<qsizetype>(suffix.size()));
  if (const auto start = Picture.Base64Start()) {
    Area.copyRange(static_cast<qsizetype>(*start), static_cast<qsizetype>(Picture.Base64().size()),
                   before, after);
  } else {
    Area.copyText(Picture.Base64(), before, after);
  }
}

}  // namespace app
