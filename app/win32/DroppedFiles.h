// What a drop of files from Explorer (WM_DROPFILES) hands the window.
#pragma once

#include <windows.h>
// after windows.h, which it needs
#include <shellapi.h>

#include <optional>
#include <string>

namespace win32app {

// The name of the drop's first file, in UTF-8, however long; none when the
// drop holds no file. The drop is finished, its memory given back, either
// way.
std::optional<std::string> TakeFirstDroppedFile(HDROP Drop);

}  // namespace win32app
