// A form: a top-level window that owns components, runs a create handler
// once its controls exist, and sees the keyboard's navigation keys before the
// control with the focus does.
#pragma once

#include <windows.h>

#include "platform/Component.h"

namespace win32app {

class TForm : public platform::TComponent {
 public:
  TForm() = default;
  ~TForm() override;

  HWND Handle() const { return FHandle; }
  // Runs the create handler, whose errors go to the error box.
  virtual void DoCreate() = 0;
  // Handles the keys the window takes before its controls (Tab, Shift+Tab
  // and Enter for its keyboard order and buttons, and its own shortcuts);
  // false for every other message.
  virtual bool DialogKey(const MSG& Message) = 0;

  void Show() { ::ShowWindow(FHandle, SW_SHOW); }
  // Asks the window to close, as its close box does.
  void Close() { ::SendMessageW(FHandle, WM_CLOSE, 0, 0); }

 protected:
  HWND FHandle = nullptr;
};

}  // namespace win32app
