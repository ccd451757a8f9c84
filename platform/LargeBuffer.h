// Large buffers are first touched page by page, and what that costs differs
// from machine to machine by an order of magnitude: on some virtual machines
// every first touch of a 4 KiB page is costly, and a 50 MB picture's buffers
// would spend most of a conversion in page faults unless they take huge
// pages; on others a huge page faults in slower than its 512 small ones. So
// a large block measures both on its own first pages and asks for huge
// pages for the rest only where they were the quicker (Linux); elsewhere
// nothing changes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Advises huge pages for the whole pages inside [data, data + size) when the
// buffer is large enough to gain from them and huge pages were the quicker
// when a large block last measured. Call it before writing the buffer.
void AdviseLargeBuffer(void* data, std::size_t size);

struct TFreeBytes {
  void operator()(std::uint8_t* bytes) const noexcept;
  // Set for a block the system's page allocator gave rather than the heap,
  // where the two are freed differently (Windows).
  bool FromPages = false;
};
using TByteBlock = std::unique_ptr<std::uint8_t[], TFreeBytes>;

// Uninitialised storage for `size` bytes. A large block starts on a huge
// page (on Windows: comes whole from the system's pages), so that all of it
// can be one; its first two huge pages are touched to measure which pages
// to advise for the rest. Its start is also aligned for direct writes to
// disk. Raises std::bad_alloc when the memory cannot be had.
TByteBlock AllocateBytes(std::size_t size);

}  // namespace platform
