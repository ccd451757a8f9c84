#include "textarea/core/TextStorage.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace textarea {

TextStorage::TextStorage(std::u16string_view text) { append(text); }

TextStorage::TextStorage(TextStorage&& other) noexcept
    : block_(std::move(other.block_)),
      size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

TextStorage& TextStorage::operator=(TextStorage&& other) noexcept {
  block_ = std::move(other.block_);
  size_ = std::exchange(other.size_, 0);
  capacity_ = std::exchange(other.capacity_, 0);
  return *this;
}

char16_t* TextStorage::resize(TextIndex size) {
  if (size > capacity_) reserve(size);
  size_ = size;
  return units();
}

void TextStorage::replace(TextIndex position, TextIndex length, std::u16string_view text) {
  const auto inserted = static_cast<TextIndex>(text.size());
  const TextIndex tail = size_ - position - length;
  const TextIndex size = size_ - length + inserted;
  if (size > capacity_) reserve(size);
  char16_t* at = units() + position;
  if (tail > 0 && inserted != length) {
    std::memmove(at + inserted, at + length, static_cast<std::size_t>(tail) * sizeof(char16_t));
  }
  if (inserted > 0) std::memcpy(at, text.data(), text.size() * sizeof(char16_t));
  size_ = size;
}

void TextStorage::reserve(TextIndex size) {
  // Room for a sixty-fourth more, or a page of typing, and half again of
  // what there was when it grows more than once.
  const TextIndex capacity =
      std::max(size + std::max<TextIndex>(size / 64, 4096), capacity_ + capacity_ / 2);
  platform::TByteBlock grown =
      platform::AllocateBytes(static_cast<std::size_t>(capacity) * sizeof(char16_t));
  if (size_ > 0) {
    std::memcpy(grown.get(), block_.get(), static_cast<std::size_t>(size_) * sizeof(char16_t));
  }
  block_ = std::move(grown);
  capacity_ = capacity;
}

}  // namespace textarea
