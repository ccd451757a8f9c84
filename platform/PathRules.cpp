#include "PathRules.h"

namespace platform {

std::string FolderOfPath(std::string_view path, TPathStyle style) {
  const bool windows = style == TPathStyle::kWindows;
  const std::size_t last = path.find_last_of(windows ? std::string_view("\\/:") : "/");
  if (last == std::string_view::npos) return {};
  const bool keeps_separator = last == 0 || path[last] == ':' || (windows && path[last - 1] == ':');
  return std::string(path.substr(0, keeps_separator ? last + 1 : last));
}

}  // namespace platform
