// The application object: the start-up calls, the main window, the message
// loop, and the default handling of an error that escapes an event handler.
#pragma once

#include <windows.h>

#include <exception>
#include <string>
#include <string_view>

#include "app/win32/Form.h"

namespace win32app {

class TApplication {
 public:
  explicit TApplication(HINSTANCE Instance);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  // The common controls and the shell's COM apartment; the title starts as
  // the executable's name.
  void Initialize();
  // A main window without an owner always has its own task-bar button, and
  // there is no hidden application window, so the setting is kept for what
  // it states.
  void SetMainFormOnTaskBar(bool Value) { FMainFormOnTaskBar = Value; }
  bool MainFormOnTaskBar() const { return FMainFormOnTaskBar; }
  // The caption of the error boxes.
  const std::u16string& Title() const { return FTitle; }
  void SetTitle(std::u16string_view Value) { FTitle = Value; }

  HINSTANCE Instance() const { return FInstance; }

  // Makes the form, stores it in `Reference`, then runs its create handler.
  // The first form made is the main window.
  template <class Form>
  void CreateForm(Form*& Reference) {
    Form* form = new Form();
    Reference = form;
    if (FMainForm == nullptr) FMainForm = form;
    form->DoCreate();
  }
  TForm* MainForm() const { return FMainForm; }
  // Forgets the main window, once it is destroyed.
  void ReleaseMainForm() { FMainForm = nullptr; }

  // Shows the main window and dispatches messages until it is closed;
  // returns the exit code the closing gave.
  int Run();
  // Dispatches the messages waiting, as Run does; false once the loop was
  // told to end.
  bool ProcessMessages();

  // The running executable's full path (UTF-8).
  std::string ExeName() const;

  // Shows the error in the default error box, over the main window; the
  // loop goes on.
  void HandleException(std::exception_ptr Error);

 private:
  void Dispatch(MSG& message);

  HINSTANCE FInstance;
  bool FComInitialized = false;
  bool FMainFormOnTaskBar = false;
  std::u16string FTitle;
  TForm* FMainForm = nullptr;
};

// The application object, while one exists.
TApplication* Application();

// Runs an event handler so that an error escaping it reaches the default
// error box: an exception must never cross the system's code that called
// the window procedure.
template <class Handler>
void Guarded(Handler&& handler) noexcept {
  try {
    handler();
  } catch (...) {
    if (TApplication* application = Application())
      application->HandleException(std::current_exception());
  }
}

}  // namespace win32app
