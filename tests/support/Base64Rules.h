// The Base64 rules of this program written out plainly, one byte at a time,
// for tests and fuzzers to check the coders against. Nothing here shares code
// with the coders, and nothing is fast.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rules {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::string_view kAlphabet =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// One byte per UTF-16 code unit: U+0000..U+00FF as that byte, any other unit
// (a second Latin plane, a surrogate, a CJK character) as '?'.
inline Bytes EightBit(std::u16string_view text) {
  Bytes bytes;
  bytes.reserve(text.size());
  for (char16_t unit : text) bytes.push_back(unit <= 0xFF ? static_cast<std::uint8_t>(unit) : '?');
  return bytes;
}

// The text without the characters of code 32 or less at either end.
inline std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

// A byte's place in the alphabet; a byte outside it (a line break, a blank,
// '=', 0, anything of 128 and above) counts as 63.
inline unsigned Value(std::uint8_t byte) {
  const auto at = kAlphabet.find(static_cast<char>(byte));
  return byte != 0 && at != std::string_view::npos ? static_cast<unsigned>(at) : 63u;
}

// Every byte takes its place in a group of four; the bytes after the last
// whole group are dropped. Only the last whole group's fill counts: '=' as
// its fourth byte drops one byte of the result, '=' as its third and fourth
// drops two.
inline Bytes Decode(const Bytes& text) {
  const std::size_t whole = text.size() / 4 * 4;
  Bytes out;
  for (std::size_t i = 0; i < whole; i += 4) {
    const unsigned group = Value(text[i]) << 18 | Value(text[i + 1]) << 12 |
                           Value(text[i + 2]) << 6 | Value(text[i + 3]);
    out.push_back(static_cast<std::uint8_t>(group >> 16));
    out.push_back(static_cast<std::uint8_t>(group >> 8));
    out.push_back(static_cast<std::uint8_t>(group));
  }
  if (whole > 0 && text[whole - 1] == '=')
    out.resize(out.size() - (text[whole - 2] == '=' ? 2 : 1));
  return out;
}

inline Bytes Decode(std::u16string_view text) { return Decode(EightBit(text)); }

// RFC 4648: each three bytes as four characters, a short last group filled
// with '=', all on one line.
inline std::string Encode(const std::uint8_t* data, std::size_t size) {
  std::string text;
  for (std::size_t i = 0; i < size; i += 3) {
    const std::size_t n = size - i < 3 ? size - i : 3;
    unsigned group = unsigned{data[i]} << 16;
    if (n > 1) group |= unsigned{data[i + 1]} << 8;
    if (n > 2) group |= data[i + 2];
    text += kAlphabet[group >> 18 & 63];
    text += kAlphabet[group >> 12 & 63];
    text += n > 1 ? kAlphabet[group >> 6 & 63] : '=';
    text += n > 2 ? kAlphabet[group & 63] : '=';
  }
  return text;
}

inline std::string Encode(const Bytes& data) { return Encode(data.data(), data.size()); }

}  // namespace rules
