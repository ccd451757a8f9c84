// A text's characters in one block, which grows without filling the new
// room first: a big picture's text is written once, where it stays. The
// block holds one byte per character while every character is U+00FF or
// below, and widens once, to UTF-16, when one above arrives.
#pragma once

#include <cstdint>

#include "platform/LargeBuffer.h"
#include "textarea/core/TextRules.h"

namespace textarea {

class TextStorage {
 public:
  TextStorage() = default;
  explicit TextStorage(TextView text);
  TextStorage(TextStorage&& other) noexcept;
  TextStorage& operator=(TextStorage&& other) noexcept;
  TextStorage(const TextStorage&) = delete;
  TextStorage& operator=(const TextStorage&) = delete;

  TextView view() const;
  TextIndex size() const { return size_; }
  bool empty() const { return size_ == 0; }
  bool isLatin1() const { return !wide_; }

  // Makes the text `size` characters long and returns its bytes, the text
  // staying one byte per character (which it must be): those it had stay,
  // new ones are unset until the caller writes them. Growing keeps room for
  // more, so that a text written piece by piece, or typed into at the end,
  // is not copied at every step.
  std::uint8_t* resizeLatin1(TextIndex size);
  // Puts `text` in place of `length` characters at `position`, widening the
  // block first when `text` brings a character above U+00FF; `text` must
  // not lie in this storage.
  void replace(TextIndex position, TextIndex length, TextView text);
  void insert(TextIndex position, TextView text) { replace(position, 0, text); }
  void append(TextView text) { replace(size_, 0, text); }
  void clear() { size_ = 0; }

 private:
  std::uint8_t* bytes() const { return block_.get(); }
  char16_t* units() const { return reinterpret_cast<char16_t*>(block_.get()); }
  // Room for `size` characters at least, of two bytes each when `wide`.
  void reserve(TextIndex size, bool wide);

  platform::TByteBlock block_;
  TextIndex size_ = 0;
  TextIndex capacity_ = 0;
  bool wide_ = false;
};

}  // namespace textarea
