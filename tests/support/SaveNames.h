// The hidden name a save gives a file of its own beside temp.png, written
// out here as the tests expect it rather than taken from the save's code:
// ".temp.png.quenderel-" + 16 lowercase hexadecimal digits + ".tmp".
#pragma once

#include <string_view>

namespace test {

inline bool IsSaveSibling(std::string_view name) {
  constexpr std::string_view prefix = ".temp.png.quenderel-", suffix = ".tmp";
  if (name.size() != prefix.size() + 16 + suffix.size()) return false;
  if (!name.starts_with(prefix) || !name.ends_with(suffix)) return false;
  const std::string_view digits = name.substr(prefix.size(), 16);
  return digits.find_first_not_of("0123456789abcdef") == std::string_view::npos;
}

}  // namespace test
