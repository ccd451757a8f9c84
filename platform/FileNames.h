// File names as the system sees them.
#pragma once

#include <string>

namespace platform {

// `path` made absolute against the current folder and normalised, as the
// system expands it, without touching the file system beyond reading the
// current folder.
std::string ExpandFileName(const std::string& path);

// The running executable's full path (UTF-8).
std::string ExecutablePath();

}  // namespace platform
