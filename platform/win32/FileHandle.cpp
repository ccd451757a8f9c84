#include "FileHandle.h"

#include <algorithm>

#include "platform/SystemCalls.h"

namespace platform {
namespace {

constexpr std::int64_t kLargestCall = std::int64_t{1} << 30;

DWORD Piece(std::int64_t left) { return static_cast<DWORD>(std::min(left, kLargestCall)); }

}  // namespace

std::int64_t ReadAll(HANDLE file, void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  auto* out = static_cast<char*>(buffer);
  while (done < count) {
    DWORD n = 0;
    if (!Syscalls().read(file, out + done, Piece(count - done), &n) || n == 0) break;
    done += n;
  }
  return done;
}

std::int64_t WriteAll(HANDLE file, const void* buffer, std::int64_t count) {
  std::int64_t done = 0;
  const auto* in = static_cast<const char*>(buffer);
  while (done < count) {
    DWORD n = 0;
    if (!Syscalls().write(file, in + done, Piece(count - done), &n) || n == 0) break;
    done += n;
  }
  return done;
}

}  // namespace platform
