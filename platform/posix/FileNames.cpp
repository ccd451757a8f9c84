#include "platform/FileNames.h"

#include <unistd.h>

#include <filesystem>
#include <system_error>

namespace platform {

std::string ExpandFileName(const std::string& path) {
  std::error_code ignored;
  std::filesystem::path full = std::filesystem::absolute(path, ignored);
  if (full.empty()) full = path;
  return full.lexically_normal().string();
}

std::string ExecutablePath() {
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

}  // namespace platform
