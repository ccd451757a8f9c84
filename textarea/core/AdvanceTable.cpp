#include "textarea/core/AdvanceTable.h"

#include <algorithm>

#include "textarea/core/TextRules.h"

namespace textarea {
namespace {

constexpr char32_t kUnits = 0x10000;

}  // namespace

AdvanceTable::AdvanceTable(FontAdvances& font) : font_(&font), table_(new std::int32_t[kUnits]) {
  std::fill(table_.get(), table_.get() + kUnits, kUnmeasured);
  for (char32_t u = 0xD800; u < 0xDC00; ++u) table_[u] = kHighSurrogate;
  for (char32_t u = 0; u < 0x100; ++u) measure(u);
  table_[u'\r'] = kLineBreak;
  table_[u'\n'] = kLineBreak;
}

std::int32_t AdvanceTable::measure(char32_t code) {
  if (code >= kUnits) {
    const auto it = astral_.find(code);
    if (it != astral_.end()) return it->second;
    const std::int32_t advance = font_->advance(code);
    astral_.emplace(code, advance);
    return advance;
  }
  const char16_t unit = static_cast<char16_t>(code);
  const std::int32_t advance = font_->advance(shownAs(unit));
  // High surrogates keep their marker: whether one is half of a pair depends
  // on the unit after it.
  if (!isHighSurrogate(unit)) table_[code] = advance;
  return advance;
}

}  // namespace textarea
