// The coders' text roads as streams over text, as UTF-16 or one byte per
// character. Encoded bytes written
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
#include "platform/TextView.h"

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

// A text of one byte per character, each byte the code of its character
// (Latin-1), whose storage is its holder's, as an ITextBuffer's is: a Base64
// text always fits, in half the memory of UTF-16.
class ILatin1TextBuffer {
 public:
  virtual ~ILatin1TextBuffer() = default;
  // As ITextBuffer::SetLength, in bytes.
  virtual std::uint8_t* SetLength(std::int64_t Length) = 0;
};

// An ITextBuffer on a std::u16string.
class TStringTextBuffer final : public ITextBuffer {
 public:
  explicit TStringTextBuffer(std::u16string& Text) : FText(Text) {}
  char16_t* SetLength(std::int64_t Length) override;

 private:
  std::u16string& FText;
};

// An ILatin1TextBuffer on a std::string, one char per character.
class TLatin1StringTextBuffer final : public ILatin1TextBuffer {
 public:
  explicit TLatin1StringTextBuffer(std::string& Text) : FText(Text) {}
  std::uint8_t* SetLength(std::int64_t Length) override;

 private:
  std::string& FText;
};

// The destination of the encoders' text road: every byte written becomes one
// character of the text, the character of the same code, held as a UTF-16
// code unit or as the byte itself.
class TTextWriteStream final : public platform::TStream {
 public:
  // Starts from an empty text.
  explicit TTextWriteStream(ITextBuffer& Text);
  explicit TTextWriteStream(ILatin1TextBuffer& Text);

  // Gives the bytes of the code units back, as the 8-bit encoding makes them.
  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  std::int64_t Write(const void* Buffer, std::int64_t Count) override;
  std::int64_t Seek(std::int64_t Offset, platform::TSeekOrigin Origin) override;
  std::int64_t Size() override { return FSize; }
  void SetSize(std::int64_t NewSize) override;

  // The text's form: bytes, or UTF-16 code units.
  bool IsLatin1() const { return FBytesText != nullptr; }
  // Room for `Count` characters at the position, which moves past them; the
  // caller writes every one of them, as code units or as bytes, in the
  // text's form.
  char16_t* Extend(std::int64_t Count);
  std::uint8_t* ExtendLatin1(std::int64_t Count);

 private:
  // Makes room for the characters up to the position plus `Count`, with a
  // gap before the position holding NULs, and returns the position's offset.
  std::int64_t Grow(std::int64_t Count);
  void Resize(std::int64_t Size);

  ITextBuffer* FUnitsText = nullptr;
  ILatin1TextBuffer* FBytesText = nullptr;
  char16_t* FUnits = nullptr;
  std::uint8_t* FBytes = nullptr;
  std::int64_t FSize = 0;
  std::int64_t FPosition = 0;
};

// The source of the decoders' text road, read only: one byte per character,
// a character up to U+00FF as the byte of its code and any other as "?".
class TTextReadStream final : public platform::TStream {
 public:
  explicit TTextReadStream(platform::TTextView Text) : FText(Text) {}

  std::int64_t Read(void* Buffer, std::int64_t Count) override;
  // Refuses every write: stores nothing.
  std::int64_t Write(const void*, std::int64_t) override { return 0; }
  std::int64_t Seek(std::int64_t Offset, platform::TSeekOrigin Origin) override;
  std::int64_t Size() override { return static_cast<std::int64_t>(FText.size()); }
  // The text is fixed: its size does not change.
  void SetSize(std::int64_t) override {}

  // The characters of the next `Count` bytes (cut to what is left); the
  // position moves past them.
  platform::TTextView Take(std::int64_t Count);

 private:
  platform::TTextView FText;
  std::int64_t FPosition = 0;
};

}  // namespace coder
