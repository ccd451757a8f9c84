// Replacing a file's whole content so that a reader sees the old content or
// the new, never a part.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// Writes `size` bytes to a new file beside `path` and renames it over `path`
// once every byte is on disk. Raises EFCreateError (with `path`) when the
// file cannot be made or put in place, EWriteError when a write falls short;
// either way an existing file at `path` keeps its content and the new file is
// removed.
void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::int64_t size);

}  // namespace platform
