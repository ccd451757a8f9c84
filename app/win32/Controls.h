// The system's controls for the design's kinds, their places at a given
// number of pixels per inch, and the window's font.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "design/Window.h"
#include "platform/win32/Handles.h"

namespace win32app {

// Raises platform::Exception with "<what>. <the system's text for the last
// error>".
[[noreturn]] void RaiseLastError(const std::string& what);

// The design's lengths are at 96 pixels per inch.
inline int Scaled(int length, UINT dpi) { return ::MulDiv(length, static_cast<int>(dpi), 96); }

// Makes a button, edit, page control, group box or label as the design has
// it, with its text, shown unless the design hides it, not yet placed. Pages,
// text areas and the dialog are made elsewhere. Raises platform::Exception
// when the system cannot make it.
HWND CreateControl(const design::Control& Control, HWND Parent, int Id);

// Where the control goes in the window it is a child of, at `dpi`: its
// bounds, moved by those of the group boxes it sits in, since a group box is
// only a frame drawn around its controls, never their window.
RECT PlaceOf(const design::Control& Control, UINT dpi);

// The design's name of the main window, the parent of the bottom row.
inline constexpr std::string_view kWindowName = "Form1";

// The control (or the main window) whose window the control's window is a
// child of: the nearest container of the design that is not a group box.
std::string_view WindowParentOf(const design::Control& Control);

// "Tahoma", a character height of 11 pixels at 96 pixels per inch. Chinese
// comes through the system's font linking, which completes Tahoma with the
// system's Chinese fonts.
platform::TFont CreateWindowFont(UINT dpi);

// The size of the text in the font, for labels sized to their text.
SIZE TextSize(HWND Control, HFONT Font);

}  // namespace win32app
