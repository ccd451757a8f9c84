#include "ErrorBox.h"

#include <commctrl.h>

#include <string>

#include "app/win32/DesignText.h"
#include "design/ErrorText.h"

namespace win32app {
namespace {

TMessageBoxes* chosen = nullptr;

}  // namespace

void TMessageBoxes::ShowError(HWND Owner, std::u16string_view Caption,
                              std::u16string_view Message) {
  const std::wstring text(WideOf(design::MessageWithStop(Message)));
  const std::wstring caption(WideOf(Caption));
  ::MessageBoxW(Owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

// A message box has no Close button of its own; a task dialog has.
void TMessageBoxes::ShowErrorWithClose(HWND Owner, std::u16string_view Caption,
                                       std::u16string_view Text) {
  const std::wstring text(WideOf(Text));
  const std::wstring caption(WideOf(Caption));
  TASKDIALOGCONFIG config{};
  config.cbSize = sizeof config;
  config.hwndParent = Owner;
  config.dwFlags = TDF_ALLOW_DIALOG_CANCELLATION;
  config.dwCommonButtons = TDCBF_CLOSE_BUTTON;
  config.pszWindowTitle = caption.c_str();
  config.pszMainIcon = TD_ERROR_ICON;
  config.pszContent = text.c_str();
  if (FAILED(::TaskDialogIndirect(&config, nullptr, nullptr, nullptr)))
    ::MessageBoxW(Owner, text.c_str(), caption.c_str(), MB_OK | MB_ICONERROR);
}

TMessageBoxes& MessageBoxes() {
  static TMessageBoxes system;
  return chosen != nullptr ? *chosen : system;
}

void SetMessageBoxes(TMessageBoxes* Boxes) { chosen = Boxes; }

}  // namespace win32app
