// The coders' text roads as streams over UTF-16 text. Encoded bytes written
// to a text stream become the text's code units, and a text read as a stream
// gives the bytes the 8-bit encoding makes of its code units: what the
// temporary memory streams of those roads would hold. The coders recognise
// these streams and write or read the code units directly, so a text is made
// once, in its final form, and read where it lies; any other coder sees
// ordinary streams.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Stream.h"

namespace coder {

// A UTF-16 text whose storage is its holder's (a string of the window's
// toolkit, say), so that an encoder writes the text where it is to stay.
class ITextBuffer {
 public:
  virtual ~ITextBuffer() = default;
  // Makes the text `Length` code units long, keeping the units before that,
  // and returns its first unit. Units past the kept ones are unspecified
  // until the caller writes them. Large storage is advised for huge pages
  // before its first touch.
  virtual char16_t* SetLength(std::int64_t Length) = 0;
};

// An ITextBuffer on a std::u16string.
class TStringTextBuffer final : public ITextBuffer {
 public:
  explicit TStringTextBuffer(std::u16string& Text) : FText(Text) {}
  char16_t* SetLength(std::int64_t Length) override;

 private:
  std::u16string& FText;
};

// The destination of the encoders' text road: every byte written becomes one
// code unit of the text, the unit of the same code.
class TTextWriteStream final : public platform::TStream {
 public:
  // Starts from an empty text.
  explicit TTextWriteStream(ITextBuffer& Text);

  // Gives the bytes of the code units back, as the 8-bit encoding makes them.
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, platform::TSeekOrigin Origin) override;
  std::int64_t Size() override { return FSize; }
  void SetSize(std::int64_t NewSize) override;

  // Room for `Count` code units at the position, which moves past them; the
  // caller writes every one of them.
  char16_t* Extend(std::int64_t Count);

 private:
  ITextBuffer& FText;
  char16_t* FData = nullptr;
  std::int64_t FSize = 0;
  std::int64_t FPosition = 0;
};

// The source of the decoders' text road, read only: one byte per code unit,
// a unit up to U+00FF as the byte of its code and any other as "?".
class TTextReadStream final : public platform::TStream {
 public:
  explicit TTextReadStream(std::u16string_view Text) : FText(Text) {}

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  // Refuses every write: stores nothing.
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t Offset, platform::TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FText.size()); }
  // The text is fixed: its size does not change.
  void SetSize(std::int64_t) override {}

  // The code units of the next `Count` bytes (cut to what is left); the
  // position moves past them.
  std::u16string_view Take(std::int64_t Count);

 private:
  std::u16string_view FText;
  std::int64_t FPosition = 0;
};

}  // namespace coder
