#include "platform/LargeBuffer.h"

#include <sys/mman.h>

#include <cstdlib>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::uintptr_t kPage = 4096;

bool IsLarge(std::size_t size) { return size >= 2 * kHugePage; }

}  // namespace

void TFreeBytes::operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }

void AdviseLargeBuffer(void* data, std::size_t size) {
  if (data == nullptr || !IsLarge(size)) return;
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
  // Advice only: a system without transparent huge pages refuses it, and the
  // buffer works the same.
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
}

TByteBlock AllocateBytes(std::size_t size) {
  void* memory = nullptr;
  if (IsLarge(size)) {
    if (::posix_memalign(&memory, kHugePage, size) != 0) memory = nullptr;
  } else {
    memory = std::malloc(size > 0 ? size : 1);
  }
  if (memory == nullptr) throw std::bad_alloc();
  AdviseLargeBuffer(memory, size);
  return TByteBlock(static_cast<std::uint8_t*>(memory));
}

}  // namespace platform
