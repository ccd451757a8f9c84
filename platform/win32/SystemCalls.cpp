#include "platform/SystemCalls.h"

namespace platform {

// Lambdas rather than the functions' addresses: the system's functions use
// their own calling convention on 32-bit Windows.
SystemCalls& Syscalls() {
  static SystemCalls calls{
      [](const wchar_t* path, DWORD access, DWORD share, DWORD disposition, DWORD attributes) {
        return ::CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr);
      },
      [](HANDLE file, void* buffer, DWORD count, DWORD* done) {
        return ::ReadFile(file, buffer, count, done, nullptr);
      },
      [](HANDLE file, const void* buffer, DWORD count, DWORD* done) {
        return ::WriteFile(file, buffer, count, done, nullptr);
      },
      [](HANDLE file) { return ::FlushFileBuffers(file); },
      [](HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info, DWORD size) {
        return ::SetFileInformationByHandle(file, kind, info, size);
      },
  };
  return calls;
}

}  // namespace platform
