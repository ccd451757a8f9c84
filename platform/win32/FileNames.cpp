#include "platform/FileNames.h"

#include <windows.h>

#include "WideText.h"

namespace platform {

std::string ExpandFileName(const std::string& path) {
  const std::wstring wide = Widen(path);
  std::wstring full(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (length == 0) return path;
    if (length < full.size()) return Narrow(std::wstring_view(full.data(), length));
    full.resize(length);
  }
}

std::string ExecutablePath() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length =
        ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    // A path that fills the buffer may have been cut.
    if (length < path.size()) return Narrow(std::wstring_view(path.data(), length));
    path.resize(path.size() * 2);
  }
}

}  // namespace platform
