// What a pasted text holds, as far as Base64 goes: the tests behind the copy
// entries' enabled state and behind the decoding of Base64 broken into lines.
#pragma once

#include <cstddef>
#include <string>

#include "platform/TextView.h"

namespace convert {

// The blanks that tools put into Base64: spaces, tabs and line breaks.
constexpr bool IsBlank(char16_t C) { return C == u' ' || C == u'\t' || C == u'\r' || C == u'\n'; }

struct TBase64Scan {
  // Nothing but the alphabet, "=" and blanks.
  bool AlphabetAndFill = false;
  std::size_t Blanks = 0;
  std::size_t Fills = 0;
};

TBase64Scan ScanBase64(platform::TTextView Text);

// Base64 as a browser reads it in a Data URI: the alphabet, with at most two
// "=" that bring it to whole groups, and no lone last character; blanks
// between are left out. Empty is no Base64. `Scan` is ScanBase64's of the
// text.
bool IsBase64(platform::TTextView Text, const TBase64Scan& Scan);

// The characters of `Text` that are no blank, one byte each; `Text` holds
// nothing above U+00FF.
std::string WithoutBlanks(platform::TTextView Text);

}  // namespace convert
