// Large buffers are first touched page by page, and on some machines (virtual
// ones above all) every first touch of a 4 KiB page is costly: a 50 MB
// picture's buffers would spend most of a conversion in page faults. Asking
// for transparent huge pages on a buffer before its first touch makes that
// one fault per 2 MiB where the system allows it; elsewhere it changes
// nothing.
#pragma once

#include <cstddef>

namespace platform {

// Advises huge pages for the whole pages inside [data, data + size) when the
// buffer is large enough to gain from them. Call it before writing the buffer.
void AdviseLargeBuffer(void* data, std::size_t size);

}  // namespace platform
