#include "Application.h"

#include <commctrl.h>
#include <objbase.h>

#include <filesystem>

#include "app/win32/DesignText.h"
#include "app/win32/ErrorBox.h"
#include "platform/Errors.h"
#include "platform/FileNames.h"
#include "platform/win32/WideText.h"
#include "textarea/win32/TextBufferAccessible.h"

namespace win32app {
namespace {

TApplication* instance = nullptr;

// The text an error shows (platform::ErrorText).
std::u16string ErrorMessage(std::exception_ptr Error) {
  return std::u16string(Utf16Of(platform::Widen(platform::ErrorText(Error))));
}

}  // namespace

TApplication::TApplication(HINSTANCE Instance) : FInstance(Instance) { instance = this; }

TApplication::~TApplication() {
  if (FComInitialized) ::CoUninitialize();
  instance = nullptr;
}

void TApplication::Initialize() {
  INITCOMMONCONTROLSEX controls{};
  controls.dwSize = sizeof controls;
  controls.dwICC = ICC_STANDARD_CLASSES | ICC_TAB_CLASSES;
  ::InitCommonControlsEx(&controls);
  // Screen readers read and edit the text areas as they do edit controls.
  textarea::TextBufferAccessible::install();
  // The shell may hand requests to extensions that need a single-threaded
  // apartment.
  FComInitialized =
      SUCCEEDED(::CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED | COINIT_DISABLE_OLE1DDE));
  const std::filesystem::path exe = std::filesystem::path(platform::Widen(ExeName()));
  FTitle = Utf16Of(exe.stem().wstring());
}

int TApplication::Run() {
  if (FMainForm == nullptr) return 0;
  FMainForm->Show();
  MSG message;
  while (::GetMessageW(&message, nullptr, 0, 0) > 0) Dispatch(message);
  return static_cast<int>(message.wParam);
}

bool TApplication::ProcessMessages() {
  MSG message;
  while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return false;
    Dispatch(message);
  }
  return true;
}

void TApplication::Dispatch(MSG& message) {
  if (FMainForm != nullptr && FMainForm->DialogKey(message)) return;
  ::TranslateMessage(&message);
  ::DispatchMessageW(&message);
}

std::string TApplication::ExeName() const { return platform::ExecutablePath(); }

void TApplication::HandleException(std::exception_ptr Error) {
  MessageBoxes().ShowError(FMainForm != nullptr ? FMainForm->Handle() : nullptr, FTitle,
                           ErrorMessage(Error));
}

TApplication* Application() { return instance; }

}  // namespace win32app
