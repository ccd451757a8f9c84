#include "tests/support/Pages.h"

#include <windows.h>

namespace test {

std::size_t PageSize() {
  SYSTEM_INFO info;
  ::GetSystemInfo(&info);
  return info.dwPageSize;
}

void* ReserveInaccessiblePages(std::size_t length) {
  return ::VirtualAlloc(nullptr, length, MEM_RESERVE | MEM_COMMIT, PAGE_NOACCESS);
}

bool OpenPages(void* start, std::size_t length) {
  DWORD previous;
  return ::VirtualProtect(start, length, PAGE_READWRITE, &previous);
}

void ReleasePages(void* start, std::size_t) { ::VirtualFree(start, 0, MEM_RELEASE); }

}  // namespace test
