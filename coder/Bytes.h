// TBytes: the unit in which the coders pass data.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>

#include "platform/LargeBuffer.h"

namespace coder {

// A growable array of bytes with a signed 32-bit length. An empty array holds
// no storage, so an absent array and an empty one are the same value. Growing
// fills the new bytes with zero. Copies are deep; the holder owns its array.
class TBytes {
 public:
  TBytes() = default;
  explicit TBytes(std::int32_t length);
  TBytes(std::initializer_list<std::uint8_t> bytes);
  TBytes(const std::uint8_t* data, std::int32_t length);

  // An array whose bytes are left for the caller to fill, all of them, before
  // anyone reads them: saves a pass over buffers that are filled whole.
  static TBytes Uninitialized(std::int32_t length);

  TBytes(const TBytes& other);
  TBytes& operator=(const TBytes& other);
  TBytes(TBytes&& other) noexcept;
  TBytes& operator=(TBytes&& other) noexcept;
  ~TBytes() = default;

  std::int32_t Length() const { return FLength; }
  bool IsEmpty() const { return FLength == 0; }
  // Keeps the first bytes; new bytes are zero. Zero or less empties it.
  void SetLength(std::int32_t length);

  std::uint8_t* Data() { return FData.get(); }
  const std::uint8_t* Data() const { return FData.get(); }
  std::uint8_t& operator[](std::int32_t i) { return FData[i]; }
  std::uint8_t operator[](std::int32_t i) const { return FData[i]; }
  const std::uint8_t* begin() const { return FData.get(); }
  const std::uint8_t* end() const { return FData.get() + FLength; }

  // Hands the storage over to the caller and leaves the array empty.
  platform::TByteBlock Release();

  friend bool operator==(const TBytes& a, const TBytes& b);

 private:
  void Allocate(std::int32_t capacity);

  platform::TByteBlock FData;
  std::int32_t FLength = 0;
  std::int32_t FCapacity = 0;
};

}  // namespace coder
