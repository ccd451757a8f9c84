// Text the text-area tests fill the area with.
#pragma once

#include <QString>

namespace test {

// A line of Base64 characters, all 64 of them in turn, without breaks.
inline QString base64Line(qsizetype length) {
  static const QString alphabet =
      QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/");
  QString line(length, Qt::Uninitialized);
  for (qsizetype i = 0; i < length; ++i) line[i] = alphabet[(i * 7 + i / 64) % 64];
  return line;
}

}  // namespace test
