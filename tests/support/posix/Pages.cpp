#include "tests/support/Pages.h"

#include <sys/mman.h>
#include <unistd.h>

namespace test {

std::size_t PageSize() { return static_cast<std::size_t>(::sysconf(_SC_PAGESIZE)); }

void* ReserveInaccessiblePages(std::size_t length) {
  void* base = ::mmap(nullptr, length, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  return base == MAP_FAILED ? nullptr : base;
}

bool OpenPages(void* start, std::size_t length) {
  return ::mprotect(start, length, PROT_READ | PROT_WRITE) == 0;
}

void ReleasePages(void* start, std::size_t length) { ::munmap(start, length); }

}  // namespace test
