// The design's texts, which are UTF-16 like Qt's, as Qt strings and back.
#pragma once

#include <QString>
#include <string_view>

namespace app {

inline QString ToQString(std::u16string_view text) {
  return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::u16string_view ViewOf(const QString& text) {
  return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace app
