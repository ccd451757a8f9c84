#include "platform/SystemMessage.h"

#include <windows.h>

#include "WideText.h"

namespace platform {

// FormatMessageW's text, in the user's language (language 0 lets the system
// choose: the thread's, then the user's, then the system's).
std::string SystemMessage(int error_code) {
  wchar_t* text = nullptr;
  const DWORD length = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, static_cast<DWORD>(error_code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  if (length == 0) return "System error " + std::to_string(static_cast<DWORD>(error_code));
  std::string message = Narrow(std::wstring_view(text, length));
  ::LocalFree(text);
  return message;
}

}  // namespace platform
