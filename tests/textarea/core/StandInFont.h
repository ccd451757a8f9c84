// Fonts made up for the model's tests: advances of several widths, most
// not whole pixels, so that rows end at every place of the layout's blocks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textarea/core/FontAdvances.h"
#include "textarea/core/TextSource.h"
#include "textarea/core/TextStorage.h"

namespace test {

class StandInFont final : public textarea::FontAdvances {
 public:
  std::int32_t advance(char32_t code) override {
    ++asked;
    if (code == U'i' || code == U'l') return 3 * 64;
    if (code == U'W' || code == U'm') return 12 * 64;
    if (code < 0x100) return (5 + code % 4) * 64 + (code % 5) * 7;
    return code < 0x10000 ? 14 * 64 : 16 * 64 + 5;
  }

  int asked = 0;
};

// A text kept as the model keeps it: one byte per character while every
// character fits, else UTF-16.
class StringSource final : public textarea::TextSource {
 public:
  explicit StringSource(textarea::TextView text) : storage(text) {}
  textarea::TextView text() const override { return storage.view(); }

  textarea::TextStorage storage;
};

// A line of Base64 characters, all 64 of them in turn, without breaks.
inline std::u16string base64Line(std::size_t length) {
  constexpr std::u16string_view alphabet =
      u"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::u16string line(length, u' ');
  for (std::size_t i = 0; i < length; ++i) line[i] = alphabet[(i * 7 + i / 64) % 64];
  return line;
}

}  // namespace test
