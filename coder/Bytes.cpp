/*
 * Implements TBytes storage. Each allocation goes through Allocate, which turns std::bad_alloc
 * into EOutOfMemory and records the capacity. Length and capacity are kept apart, so SetLength can
 * shrink without reallocating and reallocates only when it grows past the capacity. Copies are
 * made through the pointer-and-length constructor; moves take the block and zero the source's
 * counts.
 */
#include "Bytes.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "platform/Errors.h"
#include "platform/LargeBuffer.h"

namespace coder {

TBytes::TBytes(std::int32_t length) { SetLength(length); }

TBytes::TBytes(std::initializer_list<std::uint8_t> bytes)
    : TBytes(bytes.begin(), static_cast<std::int32_t>(bytes.size())) {}

TBytes::TBytes(const std::uint8_t* data, std::int32_t length) {
  if (length <= 0) return;
  Allocate(length);
  std::memcpy(FData.get(), data, static_cast<std::size_t>(length));
  FLength = length;
}

TBytes TBytes::Uninitialized(std::int32_t length) {
  TBytes bytes;
  if (length > 0) {
    bytes.Allocate(length);
    bytes.FLength = length;
  }
  return bytes;
}

TBytes::TBytes(const TBytes& other) : TBytes(other.Data(), other.Length()) {}

TBytes& TBytes::operator=(const TBytes& other) {
  // Builds the deep copy first and then moves it in, so a failed allocation leaves this array
  // unchanged.
  if (this != &other) *this = TBytes(other);
  return *this;
}

TBytes::TBytes(TBytes&& other) noexcept
    : FData(std::move(other.FData)), FLength(other.FLength), FCapacity(other.FCapacity) {
  other.FLength = other.FCapacity = 0;
}

TBytes& TBytes::operator=(TBytes&& other) noexcept {
  FData = std::move(other.FData);
  FLength = other.FLength;
  FCapacity = other.FCapacity;
  other.FLength = other.FCapacity = 0;
  return *this;
}

void TBytes::SetLength(std::int32_t length) {
  if (length <= 0) {
    FData.reset();
    FLength = FCapacity = 0;
    return;
  }
  // Grows to exactly the requested length, with no headroom. For example, length 10 at capacity 4
  // makes a block of 10, copies the 4 old bytes, and the memset below zeroes bytes 4 to 9.
  if (length > FCapacity) {
    TBytes grown = Uninitialized(length);
    if (FLength > 0) std::memcpy(grown.Data(), FData.get(), static_cast<std::size_t>(FLength));
    FData = std::move(grown.FData);
    FCapacity = length;
  }
  // Shrinking keeps the block, so a later regrow within capacity re-exposes old bytes; this zeroes
  // them.
  if (length > FLength)
    std::memset(FData.get() + FLength, 0, static_cast<std::size_t>(length - FLength));
  FLength = length;
}

void TBytes::Allocate(std::int32_t capacity) {
  try {
    FData = platform::AllocateBytes(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    throw platform::EOutOfMemory();
  }
  FCapacity = capacity;
}

platform::TByteBlock TBytes::Release() {
  FLength = FCapacity = 0;
  return std::move(FData);
}

bool operator==(const TBytes& a, const TBytes& b) {
  // Empty arrays compare equal without memcmp, since their Data() is null.
  return a.Length() == b.Length() &&
         (a.Length() == 0 ||
          std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(a.Length())) == 0);
}

}  // namespace coder
