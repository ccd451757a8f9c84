// Moving whole buffers through ReadFile and WriteFile, whose counts are 32-bit.
#pragma once

#include <windows.h>

#include <cstdint>

#include "platform/win32/Handles.h"

namespace platform {

// Reads up to `count` bytes; fewer when the file ends or a read fails.
std::int64_t ReadAll(HANDLE file, void* buffer, std::int64_t count);
// Writes up to `count` bytes; fewer when a write fails.
std::int64_t WriteAll(HANDLE file, const void* buffer, std::int64_t count);

}  // namespace platform
