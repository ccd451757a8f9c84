// The boxes the program shows when something fails, behind one small service
// that tests replace to read what would be shown.
#pragma once

#include <windows.h>

#include <string_view>

namespace win32app {

class TMessageBoxes {
 public:
  virtual ~TMessageBoxes() = default;
  // An error that escaped an event handler: the caption, the error (stop)
  // icon, the message as the design's full-stop rule gives it, one OK button.
  virtual void ShowError(HWND Owner, std::u16string_view Caption, std::u16string_view Message);
  // A failure at start-up: the caption, the error icon, the text as it
  // stands, one Close button.
  virtual void ShowErrorWithClose(HWND Owner, std::u16string_view Caption,
                                  std::u16string_view Text);
};

// The boxes the program shows: the system's, unless a test has set others.
TMessageBoxes& MessageBoxes();
// Sets the boxes to show, or the system's again for nullptr; the caller
// keeps `Boxes` alive while it is set.
void SetMessageBoxes(TMessageBoxes* Boxes);

}  // namespace win32app
