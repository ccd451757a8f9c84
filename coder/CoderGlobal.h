// What every coder shares: byte arrays, the two text encodings, and the
// conversions between text, byte arrays and streams.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "coder/Bytes.h"
#include "platform/Stream.h"

namespace coder {

using platform::TStream;

// A text encoding: turns UTF-16 characters into bytes and back. Shared by
// reference; every holder uses the same object.
class ITextEncoding {
 public:
  virtual ~ITextEncoding() = default;

  // The four primitives each encoding supplies.
  virtual std::int32_t GetByteCount(const char16_t* Chars, std::int32_t CharCount) const = 0;
  virtual std::int32_t GetBytes(const char16_t* Chars, std::int32_t CharCount, std::uint8_t* Bytes,
                                std::int32_t ByteCount) const = 0;
  virtual std::int32_t GetCharCount(const std::uint8_t* Bytes, std::int32_t ByteCount) const = 0;
  virtual std::int32_t GetChars(const std::uint8_t* Bytes, std::int32_t ByteCount, char16_t* Chars,
                                std::int32_t CharCount) const = 0;

  // Convenience forms on whole strings and arrays; they check their
  // arguments and raise EEncodingError. `CharIndex` is 1-based.
  virtual std::int32_t GetByteCount(std::u16string_view S, std::int32_t CharIndex,
                                    std::int32_t CharCount) const = 0;
  virtual std::int32_t GetBytes(std::u16string_view S, std::int32_t CharIndex,
                                std::int32_t CharCount, TBytes& Bytes,
                                std::int32_t ByteIndex) const = 0;
  virtual std::u16string GetString(const TBytes& Bytes, std::int32_t ByteIndex,
                                   std::int32_t ByteCount) const = 0;

  virtual std::int32_t GetMaxByteCount(std::int32_t CharCount) const = 0;
  virtual std::int32_t GetMaxCharCount(std::int32_t ByteCount) const = 0;
  virtual bool GetIsSingleByte() const = 0;
  virtual TBytes GetPreamble() const = 0;
};

using TextEncodingRef = std::shared_ptr<const ITextEncoding>;

// Builds the convenience forms on the primitives.
class TTextEncodingBase : public ITextEncoding {
 public:
  using ITextEncoding::GetByteCount;
  using ITextEncoding::GetBytes;

  std::int32_t GetByteCount(std::u16string_view S, std::int32_t CharIndex,
                            std::int32_t CharCount) const override;
  std::int32_t GetBytes(std::u16string_view S, std::int32_t CharIndex, std::int32_t CharCount,
                        TBytes& Bytes, std::int32_t ByteIndex) const override;
  std::u16string GetString(const TBytes& Bytes, std::int32_t ByteIndex,
                           std::int32_t ByteCount) const override;
  std::int32_t GetMaxByteCount(std::int32_t CharCount) const override { return CharCount; }
  std::int32_t GetMaxCharCount(std::int32_t ByteCount) const override { return ByteCount; }
  bool GetIsSingleByte() const override { return FIsSingleByte; }
  TBytes GetPreamble() const override { return {}; }

 protected:
  TTextEncodingBase(bool IsSingleByte, std::int32_t MaxCharSize)
      : FIsSingleByte(IsSingleByte), FMaxCharSize(MaxCharSize) {}

  bool FIsSingleByte;
  std::int32_t FMaxCharSize;
};

// One byte per character: a character up to `Highest` as the byte of its
// code, anything else "?"; a byte up to `Highest` back as the character of
// its code, anything else U+FFFD.
class TSingleByteEncoding : public TTextEncodingBase {
 public:
  using TTextEncodingBase::GetByteCount;
  using TTextEncodingBase::GetBytes;
  std::int32_t GetByteCount(const char16_t* Chars, std::int32_t CharCount) const override;
  std::int32_t GetBytes(const char16_t* Chars, std::int32_t CharCount, std::uint8_t* Bytes,
                        std::int32_t ByteCount) const override;
  std::int32_t GetCharCount(const std::uint8_t* Bytes, std::int32_t ByteCount) const override;
  std::int32_t GetChars(const std::uint8_t* Bytes, std::int32_t ByteCount, char16_t* Chars,
                        std::int32_t CharCount) const override;

 protected:
  explicit TSingleByteEncoding(char16_t Highest) : TTextEncodingBase(true, 1), FHighest(Highest) {}

 private:
  char16_t FHighest;
};

// U+0000 to U+00FF as the byte of the same value, anything else "?"; every
// byte back as the character of the same code.
class T8BitEncoding : public TSingleByteEncoding {
 public:
  T8BitEncoding() : TSingleByteEncoding(0xFF) {}
};

// U+0000 to U+007F as the byte of the same value, anything else "?"; bytes
// 0x80 to 0xFF back as U+FFFD.
class TASCIIEncoding : public TSingleByteEncoding {
 public:
  TASCIIEncoding() : TSingleByteEncoding(0x7F) {}
};

// The process-wide instances, made on first request from any thread.
TextEncodingRef Encoding8Bit();
TextEncodingRef EncodingASCII();

// The largest count the coders' signed 32-bit lengths can hold.
inline constexpr std::int64_t kMaxCount = INT32_MAX;

// Bytes a read from the stream's position will take: what is left, cut to
// `Count` unless that is negative.
std::int64_t StreamBytesLeft(TStream* Stream, std::int64_t Count);

// The bytes of `Length` characters (-1: to the end) from the 1-based `Start`;
// no encoding means the ASCII encoding.
TBytes TextToBytes(std::u16string_view S, std::int32_t Length = -1, std::int32_t Start = 1,
                   const TextEncodingRef& Encoding = {});
// The text of `Length` bytes (-1: to the end) from the 0-based `Start`; no
// encoding means the ASCII encoding.
std::u16string BytesToText(const TBytes& Bytes, std::int32_t Start = 0, std::int32_t Length = -1,
                           const TextEncodingRef& Encoding = {});

void WriteTextToStream(TStream* Stream, std::u16string_view S, const TextEncodingRef& Encoding);
// The text of exactly the bytes one read of `Count` (-1: the rest) delivers.
std::u16string ReadTextFromStream(TStream* Stream, std::int32_t Count,
                                  const TextEncodingRef& Encoding);

}  // namespace coder

namespace coder {

// Raises ESizeLimitError, naming both numbers, when `Count` bytes are more
// than `Limit`: "Cannot <Action> <Count> bytes at once: the limit is <Limit>
// bytes".
void CheckSizeLimit(std::int64_t Count, std::int64_t Limit, const char* Action);

}  // namespace coder
