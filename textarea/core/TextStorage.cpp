#include "textarea/core/TextStorage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace textarea {
namespace {

// Whether any character of `text` needs more than a byte.
bool hasWide(TextView text) {
  if (text.IsLatin1()) return false;
  const std::u16string_view units = text.Units();
  return std::any_of(units.begin(), units.end(), [](char16_t c) { return c > 0xFF; });
}

// Writes the characters of `text` at `out` in the storage's form: bytes for
// a text of one byte per character, or UTF-16 code units.
void copyBytes(TextView text, std::uint8_t* out) {
  if (text.IsLatin1()) {
    std::memcpy(out, text.Bytes(), text.size());
  } else {
    std::transform(text.Units().begin(), text.Units().end(), out,
                   [](char16_t c) { return static_cast<std::uint8_t>(c); });
  }
}

}  // namespace

TextStorage::TextStorage(TextView text) { append(text); }

TextStorage::TextStorage(TextStorage&& other) noexcept
    : block_(std::move(other.block_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)),
      wide_(std::exchange(other.wide_, false)) {}

TextStorage& TextStorage::operator=(TextStorage&& other) noexcept {
  block_ = std::move(other.block_);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  wide_ = std::exchange(other.wide_, false);
  return *this;
}

TextView TextStorage::view() const {
  const auto size = static_cast<std::size_t>(size_);
  if (wide_) return std::u16string_view(units(), size);
  return TextView::Latin1(bytes(), size);
}

std::uint8_t* TextStorage::resizeLatin1(TextIndex size) {
  if (size > capacity_) reserve(size, false);
  size_ = size;
  return bytes();
}

void TextStorage::replace(TextIndex position, TextIndex length, TextView text) {
  const auto inserted = static_cast<TextIndex>(text.size());
  const TextIndex tail = size_ - position - length;
  const TextIndex size = size_ - length + inserted;
  const bool wide = wide_ || hasWide(text);
  if (size > capacity_ || wide != wide_) reserve(size, wide);
  if (wide_) {
    char16_t* at = units() + position;
    if (tail > 0 && inserted != length) {
      std::memmove(at + inserted, at + length, static_cast<std::size_t>(tail) * sizeof(char16_t));
    }
    if (inserted > 0) text.CopyUtf16(at);
  } else {
    std::uint8_t* at = bytes() + position;
    if (tail > 0 && inserted != length) {
      std::memmove(at + inserted, at + length, static_cast<std::size_t>(tail));
    }
    if (inserted > 0) copyBytes(text, at);
  }
  size_ = size;
}

void TextStorage::reserve(TextIndex size, bool wide) {
  // Room for a sixty-fourth more, or a page of typing, and half again of
  // what there was when it grows more than once.
  const TextIndex capacity =
      std::max(size + std::max<TextIndex>(size / 64, 4096), capacity_ + capacity_ / 2);
  const std::size_t unit = wide ? sizeof(char16_t) : 1;
  platform::TByteBlock grown = platform::AllocateBytes(static_cast<std::size_t>(capacity) * unit);
  if (size_ > 0) {
    if (wide && !wide_) {
      // Widened once: each byte becomes the code unit of its character.
      std::copy(bytes(), bytes() + size_, reinterpret_cast<char16_t*>(grown.get()));
    } else {
      std::memcpy(grown.get(), block_.get(), static_cast<std::size_t>(size_) * unit);
    }
  }
  block_ = std::move(grown);
  capacity_ = capacity;
  wide_ = wide;
}

}  // namespace textarea
