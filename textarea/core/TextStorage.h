// A text's UTF-16 units in one block, which grows without filling the new
// room first: a big picture's text is written once, where it stays.
#pragma once

#include <string_view>

#include "platform/LargeBuffer.h"
#include "textarea/core/TextRules.h"

namespace textarea {

class TextStorage {
 public:
  TextStorage() = default;
  explicit TextStorage(std::u16string_view text);
  TextStorage(TextStorage&& other) noexcept;
  TextStorage& operator=(TextStorage&& other) noexcept;
  TextStorage(const TextStorage&) = delete;
  TextStorage& operator=(const TextStorage&) = delete;

  std::u16string_view view() const { return {units(), static_cast<std::size_t>(size_)}; }
  TextIndex size() const { return size_; }
  bool empty() const { return size_ == 0; }

  // Makes the text `size` units long and returns its units: those it had
  // stay, new ones are unset until the caller writes them. Growing keeps
  // room for more, so that a text written piece by piece, or typed into at
  // the end, is not copied at every step.
  char16_t* resize(TextIndex size);
  // Puts `text` in place of `length` units at `position`; `text` must not
  // lie in this storage.
  void replace(TextIndex position, TextIndex length, std::u16string_view text);
  void insert(TextIndex position, std::u16string_view text) { replace(position, 0, text); }
  void append(std::u16string_view text) { replace(size_, 0, text); }
  void clear() { size_ = 0; }

 private:
  char16_t* units() const { return reinterpret_cast<char16_t*>(block_.get()); }
  void reserve(TextIndex size);

  platform::TByteBlock block_;
  TextIndex size_ = 0;
  TextIndex capacity_ = 0;
};

}  // namespace textarea
