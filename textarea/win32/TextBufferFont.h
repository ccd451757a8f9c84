// One GDI font as the text area lays out and draws it.
#pragma once

#include <windows.h>

#include <cstdint>

#include "textarea/core/AdvanceTable.h"
#include "textarea/core/FontAdvances.h"

namespace textarea {

// GDI places glyphs on whole pixels, so every advance is a whole number of
// pixels (in the layout's 1/64 px) and the rows' positions are those that
// ExtTextOutW draws at when handed them.
class TextBufferFont {
 public:
  // `font` stays the caller's; null means the system's GUI font.
  explicit TextBufferFont(HFONT font);
  ~TextBufferFont();
  TextBufferFont(const TextBufferFont&) = delete;
  TextBufferFont& operator=(const TextBufferFont&) = delete;

  HFONT font() const { return font_; }
  int rowHeight() const { return rowHeight_; }
  AdvanceTable& advances() { return advances_; }
  const AdvanceTable& advances() const { return advances_; }

 private:
  class GdiAdvances final : public FontAdvances {
   public:
    explicit GdiAdvances(HDC dc) : dc_(dc) {}
    std::int32_t advance(char32_t code) override;

   private:
    HDC dc_;
  };

  HFONT font_;
  HDC dc_;
  HGDIOBJ previous_;
  GdiAdvances gdiAdvances_;
  AdvanceTable advances_;
  int rowHeight_ = 0;
};

}  // namespace textarea
