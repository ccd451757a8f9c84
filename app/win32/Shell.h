// Handing an address to the default browser, or a folder to the file
// manager, through the Windows shell: never waits, never reports whether it
// worked. Tests replace TShell to record the requests instead.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>

#include "convert/Surfaces.h"

namespace win32app {

class TShell {
 public:
  virtual ~TShell() = default;
  // ShellExecuteW with the show command SW_SHOWNORMAL and no working folder;
  // a null `Operation` is the file's default action. The result is not
  // looked at.
  virtual void Execute(HWND Owner, const wchar_t* Operation, const std::wstring& File,
                       const std::wstring* Parameters);
};

// The file manager: the system's own explorer.exe, by its full path in the
// Windows folder. A bare "explorer.exe" would be looked for first in the
// program's own folder, where anyone who can put a file beside the program
// would have it run.
std::wstring ExplorerPath();

// Opens the address with its default action, the browser for a web address.
void OpenAddress(TShell& Shell, HWND Owner, std::u16string_view Address);

// The file manager for the conversions: explorer.exe on the folder, the
// folder in quotes, since Explorer would otherwise take a comma in it for
// the end of the folder's name.
class TFileManager : public convert::IFileManager {
 public:
  TFileManager(TShell& Shell, HWND Owner) : FShell(Shell), FOwner(Owner) {}
  void OpenFolder(const std::string& Folder) override;

 private:
  TShell& FShell;
  HWND FOwner;
};

}  // namespace win32app
