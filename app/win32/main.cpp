// Starts the converter: style, title, the main window, the message loop.
// The command line is not read.
#include <windows.h>

#include <exception>

#include "app/win32/Application.h"
#include "app/win32/StartUp.h"
#include "app/win32/Unit1.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  win32app::TApplication application(instance);
  win32app::StartUp(application);
  try {
    application.CreateForm(win32app::Form1);
  } catch (...) {
    application.HandleException(std::current_exception());
    return 1;
  }
  const int exitCode = application.Run();
  application.ReleaseMainForm();
  delete win32app::Form1;
  return exitCode;
}
