#include "platform/LargeBuffer.h"

#include <windows.h>

#include <cstdlib>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kLarge = std::size_t{4} << 20;

}  // namespace

void TFreeBytes::operator()(std::uint8_t* bytes) const noexcept {
  if (FromPages)
    ::VirtualFree(bytes, 0, MEM_RELEASE);
  else
    std::free(bytes);
}

// Windows gives large pages only to holders of the lock-memory privilege, and
// only when the memory is allocated: there is nothing to advise afterwards.
void AdviseLargeBuffer(void*, std::size_t) {}

// A large block comes straight from the system's pages: it starts on a page
// (64 KiB, in fact), is zero until written, and goes back whole when freed.
TByteBlock AllocateBytes(std::size_t size) {
  if (size >= kLarge) {
    void* pages = ::VirtualAlloc(nullptr, size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (pages == nullptr) throw std::bad_alloc();
    return TByteBlock(static_cast<std::uint8_t*>(pages), TFreeBytes{.FromPages = true});
  }
  void* memory = std::malloc(size > 0 ? size : 1);
  if (memory == nullptr) throw std::bad_alloc();
  return TByteBlock(static_cast<std::uint8_t*>(memory));
}

}  // namespace platform
