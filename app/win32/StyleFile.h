// The program's style files: the name of a style and the colours the window
// and its controls are drawn in. A style file is text: the signature line
// "QUENDEREL-STYLE 1", then "key=value" lines; "#" starts a comment line.
// Colours are written "#rrggbb".
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win32app {

// 0x00bbggrr, as the system's COLORREF holds a colour.
using TColor = std::uint32_t;

struct TPalette {
  TColor Window;      // the window's and pages' background
  TColor WindowText;  // labels
  TColor Base;        // the text areas' background
  TColor Text;        // the text areas' text
};

struct TStyle {
  std::u16string Name;
  TPalette Palette;
};

// The style a file describes, or nothing when it is not a style file or a
// name or colour is missing or malformed.
std::optional<TStyle> ParseStyle(std::string_view File);

}  // namespace win32app
