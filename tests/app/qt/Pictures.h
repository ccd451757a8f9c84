// Pictures for the preview's tests and benchmark, made on the spot.
#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

namespace test {

// A baseline JPEG of one grey plane whose every 8 x 8 block is flat: with a
// one-code Huffman table for each of "no change" and "end of block" a block
// takes two bits, so 20000 x 20000 pixels fit in about 1.5 MB.
inline QByteArray FlatJpeg(int width, int height) {
  QByteArray jpeg;
  QDataStream out(&jpeg, QIODevice::WriteOnly);  // big-endian, as JPEG is
  const auto segment = [&out](quint8 marker, const QByteArray& body) {
    out << quint8{0xFF} << marker << static_cast<quint16>(body.size() + 2);
    out.writeRawData(body.constData(), static_cast<int>(body.size()));
  };
  out << quint8{0xFF} << quint8{0xD8};
  segment(0xDB, QByteArray(1, '\0') + QByteArray(64, '\1'));
  QByteArray frame;
  QDataStream(&frame, QIODevice::WriteOnly)
      << quint8{8} << static_cast<quint16>(height) << static_cast<quint16>(width) << quint8{1}
      << quint8{1} << quint8{0x11} << quint8{0};
  segment(0xC0, frame);
  const QByteArray oneCode = QByteArray(1, '\1') + QByteArray(15, '\0') + QByteArray(1, '\0');
  segment(0xC4, QByteArray(1, '\x00') + oneCode);
  segment(0xC4, QByteArray(1, '\x10') + oneCode);
  segment(0xDA, QByteArray("\x01\x01\x00\x00\x3F\x00", 6));
  const qint64 blocks = qint64{(width + 7) / 8} * ((height + 7) / 8);
  jpeg += QByteArray((blocks * 2 + 7) / 8, '\0');
  return jpeg + QByteArray("\xFF\xD9", 2);
}

inline QImage Drawing(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  QPainter painter(&image);
  QLinearGradient gradient(0, 0, width, height);
  gradient.setColorAt(0, Qt::darkCyan);
  gradient.setColorAt(1, Qt::yellow);
  painter.fillRect(image.rect(), gradient);
  painter.drawEllipse(image.rect().adjusted(10, 10, -10, -10));
  return image;
}

inline QByteArray Encoded(const QImage& image, const char* format) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, format);
  return bytes;
}

// Writes `content` to the file `name` in `folder`; returns the file's path.
inline QString PutFile(const QDir& folder, const char* name, const QByteArray& content) {
  QFile file(folder.filePath(QString::fromLatin1(name)));
  file.open(QIODevice::WriteOnly);
  file.write(content);
  return file.fileName();
}

}  // namespace test
