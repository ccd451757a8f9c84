#include "Shell.h"

#include <shellapi.h>

#include "app/win32/DesignText.h"
#include "platform/win32/WideText.h"

namespace win32app {

void TShell::Execute(HWND Owner, const wchar_t* Operation, const std::wstring& File,
                     const std::wstring* Parameters) {
  ::ShellExecuteW(Owner, Operation, File.c_str(),
                  Parameters != nullptr ? Parameters->c_str() : nullptr, nullptr, SW_SHOWNORMAL);
}

std::wstring ExplorerPath() {
  std::wstring folder(MAX_PATH, L'\0');
  for (;;) {
    const UINT length = ::GetWindowsDirectoryW(folder.data(), static_cast<UINT>(folder.size()));
    if (length == 0) return {};
    if (length < folder.size()) {
      folder.resize(length);
      break;
    }
    folder.resize(length);
  }
  if (folder.back() != L'\\') folder += L'\\';
  return folder + L"explorer.exe";
}

void OpenAddress(TShell& Shell, HWND Owner, std::u16string_view Address) {
  Shell.Execute(Owner, nullptr, std::wstring(WideOf(Address)), nullptr);
}

void TFileManager::OpenFolder(const std::string& Folder) {
  const std::wstring explorer = ExplorerPath();
  if (explorer.empty()) return;  // no Windows folder: nothing safe to start
  const std::wstring quoted = L"\"" + platform::Widen(Folder) + L"\"";
  FShell.Execute(FOwner, L"open", explorer, &quoted);
}

}  // namespace win32app
