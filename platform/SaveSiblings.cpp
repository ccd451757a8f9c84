#include "SaveSiblings.h"

#include <algorithm>
#include <cstdint>
#include <random>

namespace platform {
namespace {

constexpr std::string_view kSiblingMarker = ".quenderel-";
constexpr std::string_view kSiblingSuffix = ".tmp";
constexpr std::size_t kSiblingDigits = 16;

}  // namespace

std::string SiblingPrefix(std::string_view name) {
  std::string prefix(1, '.');
  prefix += name;
  prefix += kSiblingMarker;
  return prefix;
}

bool IsSiblingName(std::string_view entry, std::string_view prefix) {
  if (entry.size() != prefix.size() + kSiblingDigits + kSiblingSuffix.size()) return false;
  if (!entry.starts_with(prefix) || !entry.ends_with(kSiblingSuffix)) return false;
  const std::string_view digits = entry.substr(prefix.size(), kSiblingDigits);
  return std::all_of(digits.begin(), digits.end(),
                     [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

std::string RandomSiblingName(std::string_view name) {
  static std::mt19937_64 random{std::random_device{}()};
  static constexpr char kHex[] = "0123456789abcdef";
  std::string sibling = SiblingPrefix(name);
  const std::uint64_t bits = random();
  for (std::size_t digit = kSiblingDigits; digit-- > 0;)
    sibling += kHex[(bits >> (4 * digit)) & 0xF];
  sibling += kSiblingSuffix;
  return sibling;
}

}  // namespace platform
