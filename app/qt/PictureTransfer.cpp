#include "PictureTransfer.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>

namespace app {

QString DroppedFile(const QMimeData* Data) {
  if (Data == nullptr || !Data->hasUrls()) return {};
  for (const QUrl& url : Data->urls())
    if (url.isLocalFile()) return url.toLocalFile();
  return {};
}

std::optional<QByteArray> PastedPicture(const QMimeData* Data) {
  if (Data == nullptr || Data->hasText()) return std::nullopt;
  const QString png = QStringLiteral("image/png");
  if (Data->hasFormat(png)) return Data->data(png);
  if (!Data->hasImage()) return std::nullopt;
  const QImage image = qvariant_cast<QImage>(Data->imageData());
  if (image.isNull()) return std::nullopt;
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return std::nullopt;
  return bytes;
}

void CopyToClipboard(const convert::TPictureText& Picture, convert::TCopyForm Form) {
  // Written once, straight into the clipboard's string.
  QString text(static_cast<qsizetype>(Picture.Length(Form)), Qt::Uninitialized);
  Picture.Write(Form, reinterpret_cast<char16_t*>(text.data()));
  QGuiApplication::clipboard()->setText(text);
}

}  // namespace app
