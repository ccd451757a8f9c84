// Small conversions that make coder tests read naturally.
#pragma once

#include <string>
#include <vector>

#include "coder/Bytes.h"
#include "platform/MemoryStream.h"

namespace test {

// Each byte as the character of the same code.
inline std::u16string U16(const std::string& latin1) {
  std::u16string text;
  for (char c : latin1) text += static_cast<char16_t>(static_cast<unsigned char>(c));
  return text;
}

inline std::string Ascii(const std::u16string& text) {
  std::string out;
  for (char16_t c : text) out += static_cast<char>(c);
  return out;
}

inline coder::TBytes Bytes(const std::string& raw) {
  return coder::TBytes(reinterpret_cast<const std::uint8_t*>(raw.data()),
                       static_cast<std::int32_t>(raw.size()));
}

inline std::vector<std::uint8_t> Vec(const coder::TBytes& b) { return {b.begin(), b.end()}; }

inline std::vector<std::uint8_t> Contents(platform::TMemoryStream& s) {
  return {s.Memory(), s.Memory() + s.Size()};
}

inline void Load(platform::TMemoryStream& s, const std::string& raw, std::int64_t position = 0) {
  s.Clear();
  s.Write(raw.data(), static_cast<std::int64_t>(raw.size()));
  s.SetPosition(position);
}

}  // namespace test
