// Bytes that show a part, a shift or another file's bytes, for the file
// tests and the second process that saves for them.
#pragma once

#include <cstddef>
#include <string>

namespace test {

// `size` bytes that differ for each `seed` and are not the same every 256.
inline std::string PatternBytes(std::size_t size, unsigned seed) {
  std::string bytes(size, '\0');
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * seed + i / 4096);
  return bytes;
}

// What the save of the tests that end it part-way writes: 8 writes of at
// most 512 KiB each.
inline constexpr std::size_t kEndedSaveSize = 4 << 20;
inline std::string EndedSaveBytes() { return PatternBytes(kEndedSaveSize, 7); }

}  // namespace test
