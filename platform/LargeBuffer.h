// Large buffers are first touched page by page, and on some machines (virtual
// ones above all) every first touch of a 4 KiB page is costly: a 50 MB
// picture's buffers would spend most of a conversion in page faults. Asking
// for transparent huge pages on a buffer before its first touch makes that
// one fault per 2 MiB where the system allows it (Linux); elsewhere it
// changes nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace platform {

// Advises huge pages for the whole pages inside [data, data + size) when the
// buffer is large enough to gain from them. Call it before writing the buffer.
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
// can be one, and it is advised before its first touch; its start is then
// also aligned for direct writes to disk. Raises std::bad_alloc when the
// memory cannot be had.
TByteBlock AllocateBytes(std::size_t size);

}  // namespace platform
