// The folder of a path, by the rules of either system's paths, so that both
// can be checked anywhere. Pure string work: the file system is not asked.
#pragma once

#include <string>
#include <string_view>

namespace platform {

enum class TPathStyle {
  kPosix,    // '/' separates
  kWindows,  // '\' and '/' separate; "C:" names a drive
};

#ifdef _WIN32
inline constexpr TPathStyle kSystemPathStyle = TPathStyle::kWindows;
#else
inline constexpr TPathStyle kSystemPathStyle = TPathStyle::kPosix;
#endif

// Everything before the last separator, or "" when there is none. A
// separator that starts the path (a root) or directly follows a drive's
// colon stays, so a file in a root gives that root; a bare drive ("C:x")
// gives the drive.
std::string FolderOfPath(std::string_view path, TPathStyle style);

}  // namespace platform
