// What the layout needs of a font: how far each character moves the pen.
// Each front end answers from its own system (Qt's font metrics, GDI's
// character widths).
#pragma once

#include <cstdint>

namespace textarea {

class FontAdvances {
 public:
  // Advance of `code` in 1/64 px, as the front end draws it alone, with
  // nothing beside it to kern or shape with: any code point except CR and
  // LF, with controls and lone surrogates already replaced by what shows
  // for them (shownAs).
  virtual std::int32_t advance(char32_t code) = 0;

 protected:
  ~FontAdvances() = default;
};

}  // namespace textarea
