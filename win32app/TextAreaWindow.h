// The window of a text area (a design::Control of kind kMemo), made by one
// function so that the control behind it can change without the window
// noticing. Today it is the system's multi-line EDIT control.
#pragma once

#include <windows.h>

#include <memory>

#include "convert/Surfaces.h"
#include "design/Window.h"

namespace win32app {

class TTextAreaWindow : public convert::ITextArea {
 public:
  HWND Handle() const { return FHandle; }

 protected:
  explicit TTextAreaWindow(HWND Handle) : FHandle(Handle) {}
  HWND FHandle;
};

// Makes the text area as a child of `Parent` with the control's scroll bars
// and first lines, word wrap on, editable, a keyboard stop, with no limit on
// its length. It is placed and given its font by the caller. Raises
// platform::Exception when the system cannot make it.
std::unique_ptr<TTextAreaWindow> CreateTextAreaWindow(HWND Parent, const design::Control& Control,
                                                      int Id);

}  // namespace win32app
