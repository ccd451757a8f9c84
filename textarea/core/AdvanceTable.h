// Character advances of one font, looked up per character for the row layout.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>

#include "textarea/core/FontAdvances.h"

namespace textarea {

// The advances of every UTF-16 unit in one table, so that the layout's walk
// takes them without a call: Latin-1 is asked of the font up front, the
// rest of the Basic Multilingual Plane the first time `measure` meets it.
class AdvanceTable {
 public:
  // Table entries below zero mark characters that need more than a look-up.
  static constexpr std::int32_t kLineBreak = -1;      // CR or LF
  static constexpr std::int32_t kHighSurrogate = -2;  // maybe the start of a pair
  static constexpr std::int32_t kUnmeasured = -3;     // not asked for yet

  // `font` must outlive the table.
  explicit AdvanceTable(FontAdvances& font);

  // One entry per UTF-16 unit.
  const std::int32_t* table() const { return table_.get(); }

  // Advance of `code` (any code point except CR and LF), asked of the font
  // once; fills the table entry for BMP characters.
  std::int32_t measure(char32_t code);

 private:
  FontAdvances* font_;
  std::unique_ptr<std::int32_t[]> table_;
  std::unordered_map<char32_t, std::int32_t> astral_;  // code points above the BMP
};

}  // namespace textarea
