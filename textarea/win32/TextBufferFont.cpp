#include "textarea/win32/TextBufferFont.h"

namespace textarea {

TextBufferFont::TextBufferFont(HFONT font)
    : font_(font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT))),
      dc_(CreateCompatibleDC(nullptr)),
      previous_(SelectObject(dc_, font_)),
      gdiAdvances_(dc_),
      advances_(gdiAdvances_) {
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc_, &metrics);
  rowHeight_ = static_cast<int>(metrics.tmHeight + metrics.tmExternalLeading);
}

TextBufferFont::~TextBufferFont() {
  SelectObject(dc_, previous_);
  DeleteDC(dc_);
}

std::int32_t TextBufferFont::GdiAdvances::advance(char32_t code) {
  wchar_t units[2];
  int length = 1;
  if (code >= 0x10000) {
    units[0] = static_cast<wchar_t>(0xD800 + ((code - 0x10000) >> 10));
    units[1] = static_cast<wchar_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
    length = 2;
  } else {
    units[0] = static_cast<wchar_t>(code);
  }
  SIZE size{};
  GetTextExtentPoint32W(dc_, units, length, &size);
  return static_cast<std::int32_t>(size.cx) * 64;
}

}  // namespace textarea
