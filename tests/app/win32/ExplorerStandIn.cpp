// Stands in for the system's explorer.exe in the end-to-end test's Wine
// prefix: appends its command line (UTF-8) as one line to
// explorer-requests.txt beside itself, and ends.
#include <windows.h>

#include <filesystem>
#include <fstream>

#include "platform/win32/WideText.h"

int wmain() {
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::ofstream log(std::filesystem::path(self).parent_path() / "explorer-requests.txt",
                    std::ios::app | std::ios::binary);
  log << platform::Narrow(::GetCommandLineW()) << '\n';
  return 0;
}
