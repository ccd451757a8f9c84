// The window of a text area (a design::Control of kind kMemo): the text
// area's own window class on the shared model, seen by the conversions as
// the memo every front end shows.
#pragma once

#include <windows.h>

#include <memory>

#include "design/Window.h"
#include "memo/DocumentMemo.h"
#include "textarea/win32/TextBufferWindow.h"

namespace win32app {

class TTextAreaWindow : public memo::TDocumentMemo {
 public:
  // `Handle` is a window of the text area's class, whose document this is.
  explicit TTextAreaWindow(HWND Handle);
  HWND Handle() const { return FHandle; }
  // The text area's window itself: its menu and its clipboard.
  textarea::TextBufferWindow& Area() const { return *textarea::TextBufferWindow::of(FHandle); }

 private:
  HWND FHandle;
};

// Makes the text area as a child of `Parent` with the control's scroll bars
// and first lines, word wrap on, editable, a keyboard stop, with no limit on
// its length. It is placed and given its font by the caller. Raises
// platform::Exception when the system cannot make it.
std::unique_ptr<TTextAreaWindow> CreateTextAreaWindow(HWND Parent, const design::Control& Control,
                                                      int Id);

}  // namespace win32app
