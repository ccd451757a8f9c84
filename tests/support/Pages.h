// Whole pages of memory with the access a test sets, for buffers with an
// inaccessible page on either side: each system's calls are in posix/ or
// win32/.
#pragma once

#include <cstddef>

namespace test {

std::size_t PageSize();
// `length` bytes of pages that fault on any access; nullptr on failure.
void* ReserveInaccessiblePages(std::size_t length);
// Makes [start, start + length) readable and writable; false on failure.
bool OpenPages(void* start, std::size_t length);
void ReleasePages(void* start, std::size_t length);

}  // namespace test
