// The design's texts, which are UTF-16 like Qt's, as Qt strings; the other
// way is the text area's viewOf (textarea/qt/TextBufferString.h).
#pragma once

#include <QString>
#include <string_view>

namespace app {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace app
