#include "Base64Text.h"

#include <algorithm>
#include <cstdint>

#include "platform/UnitRange.h"

namespace convert {
namespace {

using platform::InRange;

// Branch-free tests, in the text's own unit, that the compiler turns into
// vector code: a text of 67 million characters is read in a few
// milliseconds.
template <class Unit>
struct BlockCounts {
  Unit blanks = 0;
  Unit fills = 0;
  Unit foreign = 0;
};

template <class Unit>
BlockCounts<Unit> CountBlock(const Unit* text, std::size_t size) {
  BlockCounts<Unit> counts;
  for (std::size_t i = 0; i < size; ++i) {
    const Unit c = text[i];
    const Unit blank = InRange(c, '\t', 2) + InRange(c, '\r', 1) + InRange(c, ' ', 1);
    const Unit fill = InRange(c, '=', 1);
    const Unit letter = InRange(c, 'A', 26) + InRange(c, 'a', 26) + InRange(c, '0', 10) +
                        InRange(c, '+', 1) + InRange(c, '/', 1);
    counts.blanks += blank;
    counts.fills += fill;
    counts.foreign |= static_cast<Unit>((blank + fill + letter) ^ 1);
  }
  return counts;
}

template <class Unit>
TBase64Scan Scan(const Unit* text, std::size_t size) {
  // Whole blocks of a fixed length, whose counts fit in one unit, go
  // through the loop in vector registers.
  constexpr std::size_t kBlock = 128;
  TBase64Scan scan{true, 0, 0};
  for (std::size_t at = 0; at < size; at += kBlock) {
    const BlockCounts<Unit> counts =
        size - at >= kBlock ? CountBlock(text + at, kBlock) : CountBlock(text + at, size - at);
    scan.Blanks += counts.blanks;
    scan.Fills += counts.fills;
    if (counts.foreign != 0) {
      scan.AlphabetAndFill = false;
      return scan;
    }
  }
  return scan;
}

}  // namespace

TBase64Scan ScanBase64(platform::TTextView Text) {
  return Text.IsLatin1() ? Scan(Text.Bytes(), Text.size()) : Scan(Text.Units().data(), Text.size());
}

bool IsBase64(platform::TTextView Text, const TBase64Scan& scan) {
  if (!scan.AlphabetAndFill) return false;
  // The fill, blanks aside: only at the end, and bringing the text to whole groups.
  std::size_t end = Text.size();
  std::size_t fill = 0;
  while (end > 0 && (IsBlank(Text[end - 1]) || Text[end - 1] == u'=')) {
    fill += Text[end - 1] == u'=';
    --end;
  }
  const std::size_t characters = Text.size() - scan.Blanks;
  if (characters == fill || fill > 2 || scan.Fills != fill) return false;
  return fill > 0 ? characters % 4 == 0 : characters % 4 != 1;
}

namespace {

template <class Unit>
std::string Kept(const Unit* text, std::size_t size) {
  std::string kept(size, '\0');
  char* const out = kept.data();
  std::size_t length = 0;
  for (std::size_t i = 0; i < size; ++i) {
    const Unit c = text[i];
    out[length] = static_cast<char>(c);
    length += !IsBlank(c);
  }
  kept.resize(length);
  return kept;
}

}  // namespace

std::string WithoutBlanks(platform::TTextView Text) {
  // Each character is written, and the place moves on past all but blanks.
  return Text.IsLatin1() ? Kept(Text.Bytes(), Text.size()) : Kept(Text.Units().data(), Text.size());
}

}  // namespace convert
