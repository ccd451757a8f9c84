#include "platform/LargeBuffer.h"

#include <sys/mman.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>

namespace platform {
namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;
constexpr std::uintptr_t kPage = 4096;

bool IsLarge(std::size_t size) { return size >= 2 * kHugePage; }

// Which pages a large buffer's first touch was quicker with when last
// measured. Hosts differ by an order of magnitude either way (a virtual
// machine may fault a huge page in far slower than 512 small ones, or far
// faster), and one host differs from moment to moment, so each large block
// measures again, on its own first two huge pages.
enum class Pages { kUnknown, kSmall, kHuge };
std::atomic<Pages> quicker{Pages::kUnknown};

void Advise(void* data, std::size_t size, int advice) {
  const auto begin = (reinterpret_cast<std::uintptr_t>(data) + kPage - 1) & ~(kPage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(data) + size) & ~(kPage - 1);
  // Advice only: a system without transparent huge pages refuses it, and the
  // buffer works the same.
  if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, advice);
}

// Touches `size` bytes at `data` with the advice given and returns the time.
double TouchWith(void* data, std::size_t size, int advice) {
  Advise(data, size, advice);
  const auto start = std::chrono::steady_clock::now();
  std::memset(data, 0, size);
  asm volatile("" : : "r"(data) : "memory");
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Gives the first huge page of a block starting on one a huge page's
// advice and the second small pages', touches each, and advises the rest
// as the quicker was.
void AdviseByMeasure(std::uint8_t* block, std::size_t size) {
  const double huge = TouchWith(block, kHugePage, MADV_HUGEPAGE);
  const double small = TouchWith(block + kHugePage, kHugePage, MADV_NOHUGEPAGE);
  const Pages chosen = huge < small ? Pages::kHuge : Pages::kSmall;
  quicker.store(chosen, std::memory_order_relaxed);
  if (chosen == Pages::kHuge) Advise(block + 2 * kHugePage, size - 2 * kHugePage, MADV_HUGEPAGE);
}

}  // namespace

void TFreeBytes::operator()(std::uint8_t* bytes) const noexcept { std::free(bytes); }

void AdviseLargeBuffer(void* data, std::size_t size) {
  if (data == nullptr || !IsLarge(size)) return;
  if (quicker.load(std::memory_order_relaxed) == Pages::kHuge) Advise(data, size, MADV_HUGEPAGE);
}

TByteBlock AllocateBytes(std::size_t size) {
  void* memory = nullptr;
  if (IsLarge(size)) {
    if (::posix_memalign(&memory, kHugePage, size) != 0) memory = nullptr;
  } else {
    memory = std::malloc(size > 0 ? size : 1);
  }
  if (memory == nullptr) throw std::bad_alloc();
  if (IsLarge(size)) AdviseByMeasure(static_cast<std::uint8_t*>(memory), size);
  return TByteBlock(static_cast<std::uint8_t*>(memory));
}

}  // namespace platform
