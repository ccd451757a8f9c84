// Application-wide styles, carried by the executable as resources of type
// "VCLSTYLE", each holding a style file (StyleFile.h) with its own name.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

#include "app/win32/StyleFile.h"

namespace win32app {

class TStyleManager {
 public:
  // Applies the style whose name matches `Name` without regard to case to
  // every window made afterwards. When there is none, shows "Style '<Name>'
  // not found" with one Close button if `ShowErrorDialog`, and returns false;
  // the system's colours then stay.
  static bool TrySetStyle(std::u16string_view Name, bool ShowErrorDialog = true);
  // The names of the styles the executable carries, loaded on first use.
  static std::vector<std::u16string> StyleNames();

  // The colours in use: the applied style's, or the system's.
  static TPalette Palette();
  // Brushes of the window's and the text areas' background colours, owned
  // here.
  static HBRUSH WindowBrush();
  static HBRUSH BaseBrush();
};

}  // namespace win32app
