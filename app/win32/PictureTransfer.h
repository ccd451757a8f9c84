// A picture on the clipboard, as the converter's text area takes it: what a
// screenshot tool or a browser's "Copy image" leaves there.
#pragma once

#include <windows.h>

#include "platform/MemoryStream.h"

namespace win32app {

// Whether the clipboard holds a picture (the registered "PNG" format,
// CF_DIBV5 or CF_DIB) and no text; it neither opens the clipboard nor
// encodes anything, so it can tell a menu entry's state.
bool ClipboardHoldsPicture();

// Writes into `Png` the picture the clipboard holds when it holds no text,
// as PNG: its "PNG" bytes as offered, else its bitmap (CF_DIBV5, else
// CF_DIB) encoded as PNG with WIC; false, with nothing written, when there
// is no such picture or the bitmap is of a kind WIC cannot be given. The
// clipboard is opened for `Owner`; COM must be initialised on the calling
// thread.
bool PastedPicture(HWND Owner, platform::TMemoryStream& Png);

}  // namespace win32app
