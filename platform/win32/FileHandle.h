// Moving whole buffers through ReadFile and WriteFile, whose counts are 32-bit.
#pragma once

#include <windows.h>

#include <cstdint>

namespace platform {

// Reads up to `count` bytes; fewer when the file ends or a read fails.
std::int64_t ReadAll(HANDLE file, void* buffer, std::int64_t count);
// Writes up to `count` bytes; fewer when a write fails.
std::int64_t WriteAll(HANDLE file, const void* buffer, std::int64_t count);

// A handle closed when it goes out of scope.
class TOwnedHandle {
 public:
  explicit TOwnedHandle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~TOwnedHandle() { Close(); }
  TOwnedHandle(const TOwnedHandle&) = delete;
  TOwnedHandle& operator=(const TOwnedHandle&) = delete;

  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE; }
  void Close() {
    if (valid()) ::CloseHandle(handle_);
    handle_ = INVALID_HANDLE_VALUE;
  }

 private:
  HANDLE handle_;
};

}  // namespace platform
