/*
 * Implements the argument-checked convenience forms of a text encoding on top of its four
 * primitives, the two single-byte encodings with their shared instances, and the conversions
 * between text, byte arrays and streams. TextToBytes and BytesToText first clamp their ranges,
 * then call an encoding, which is ASCII when none is given. The stream functions move whole
 * buffers through TBulk in one read or one write. Any count that may exceed 32 bits is checked
 * against kMaxCount with CheckSizeLimit before it is narrowed.
 */
#include "CoderGlobal.h"

#include <algorithm>
#include <atomic>
#include <string>

#include "coder/StreamHelper.h"
#include "platform/Errors.h"
#include "platform/LargeBuffer.h"

namespace coder {
namespace {

using platform::EEncodingError;

// Puts the number in place of the first "%d" in the format; every caller of this form passes a
// format that contains one.
[[noreturn]] void Refuse(const char* format, std::int64_t value) {
  std::string text(format);
  text.replace(text.find("%d"), 2, std::to_string(value));
  throw EEncodingError(text);
}

[[noreturn]] void Refuse(const char* text) { throw EEncodingError(text); }

// CharIndex is 1-based and may be one past the end, so an empty range at the end passes. For a
// 3-character S, index 4 with count 0 is accepted, but index 4 with count 1 raises "Invalid
// count". The sum is taken in 64 bits so that a large count cannot wrap around.
void CheckCharRange(std::u16string_view S, std::int32_t CharIndex, std::int32_t CharCount) {
  const auto length = static_cast<std::int64_t>(S.size());
  if (CharIndex < 1 || CharIndex > length + 1)
    Refuse("Character index out of bounds (%d)", CharIndex);
  if (CharCount < 0 || CharIndex - 1 + static_cast<std::int64_t>(CharCount) > length)
    Refuse("Invalid count (%d)", CharCount);
}

// Returns the instance held in the slot and makes one on the first call, without a lock; every
// later caller gets the same object.
template <class Encoding>
TextEncodingRef Shared(std::atomic<std::shared_ptr<const ITextEncoding>>& slot) {
  if (auto stored = slot.load()) return stored;
  std::shared_ptr<const ITextEncoding> fresh = std::make_shared<const Encoding>();
  std::shared_ptr<const ITextEncoding> expected;
  // Only an empty slot takes the new instance; a thread that lost the race
  // drops its own and uses the stored one.
  if (slot.compare_exchange_strong(expected, fresh)) return fresh;
  return expected;
}

// No encoding given means the ASCII encoding.
TextEncodingRef OrDefault(const TextEncodingRef& Encoding) {
  return Encoding ? Encoding : EncodingASCII();
}

}  // namespace

// ---- convenience forms ----

std::int32_t TTextEncodingBase::GetByteCount(std::u16string_view S, std::int32_t CharIndex,
                                             std::int32_t CharCount) const {
  CheckCharRange(S, CharIndex, CharCount);
  return GetByteCount(S.data() + CharIndex - 1, CharCount);
}

std::int32_t TTextEncodingBase::GetBytes(std::u16string_view S, std::int32_t CharIndex,
                                         std::int32_t CharCount, TBytes& Bytes,
                                         std::int32_t ByteIndex) const {
  // The whole destination is checked and measured before anything is written, so an array that is
  // too short raises and stays unchanged. A ByteIndex equal to the length is accepted when nothing
  // is to be written.
  CheckCharRange(S, CharIndex, CharCount);
  if (ByteIndex < 0 || ByteIndex > Bytes.Length())
    Refuse("Invalid destination index (%d)", ByteIndex);
  const std::int32_t needed = GetByteCount(S.data() + CharIndex - 1, CharCount);
  if (needed > Bytes.Length() - ByteIndex) Refuse("Invalid destination array");
  if (needed == 0) return 0;
  return GetBytes(S.data() + CharIndex - 1, CharCount, Bytes.Data() + ByteIndex,
                  Bytes.Length() - ByteIndex);
}

std::u16string TTextEncodingBase::GetString(const TBytes& Bytes, std::int32_t ByteIndex,
                                            std::int32_t ByteCount) const {
  // An empty array with a positive count is refused first, with its own message. Then ByteIndex
  // must be in 0..Length, and the end, summed in 64 bits, must not pass Length.
  if (Bytes.IsEmpty() && ByteCount > 0) Refuse("Invalid source array");
  if (ByteIndex < 0 || ByteIndex > Bytes.Length())
    Refuse("Character index out of bounds (%d)", ByteIndex);
  if (ByteCount < 0 || ByteIndex + static_cast<std::int64_t>(ByteCount) > Bytes.Length())
    Refuse("Invalid count (%d)", ByteCount);
  if (ByteCount == 0) return {};
  // The string is sized by GetCharCount and then filled in place by GetChars.
  std::u16string text(static_cast<std::size_t>(GetCharCount(Bytes.Data() + ByteIndex, ByteCount)),
                      u'\0');
  GetChars(Bytes.Data() + ByteIndex, ByteCount, text.data(),
           static_cast<std::int32_t>(text.size()));
  return text;
}

// ---- the two encodings ----

std::int32_t TSingleByteEncoding::GetByteCount(const char16_t*, std::int32_t CharCount) const {
  return CharCount;
}

std::int32_t TSingleByteEncoding::GetBytes(const char16_t* Chars, std::int32_t CharCount,
                                           std::uint8_t* Bytes, std::int32_t ByteCount) const {
  const std::int32_t n = std::min(CharCount, ByteCount);
  for (std::int32_t i = 0; i < n; ++i)
    Bytes[i] = Chars[i] <= FHighest ? static_cast<std::uint8_t>(Chars[i]) : std::uint8_t{'?'};
  return n;
}

std::int32_t TSingleByteEncoding::GetCharCount(const std::uint8_t*, std::int32_t ByteCount) const {
  return ByteCount;
}

std::int32_t TSingleByteEncoding::GetChars(const std::uint8_t* Bytes, std::int32_t ByteCount,
                                           char16_t* Chars, std::int32_t CharCount) const {
  const std::int32_t n = std::min(CharCount, ByteCount);
  // Only the 8-bit encoding has FHighest at 0xFF, where no byte can exceed it; ASCII takes the
  // per-byte check.
  if (FHighest >= 0xFF) {
    std::copy(Bytes, Bytes + n, Chars);  // every byte keeps its code: a plain widening
  } else {
    for (std::int32_t i = 0; i < n; ++i)
      Chars[i] = Bytes[i] <= FHighest ? char16_t{Bytes[i]} : u'\uFFFD';
  }
  return n;
}

TextEncodingRef Encoding8Bit() {
  // A function-local static slot: the first request from any thread fills it through Shared.
  static std::atomic<std::shared_ptr<const ITextEncoding>> slot;
  return Shared<T8BitEncoding>(slot);
}

TextEncodingRef EncodingASCII() {
  static std::atomic<std::shared_ptr<const ITextEncoding>> slot;
  return Shared<TASCIIEncoding>(slot);
}

// ---- stream and text operations ----

std::int64_t StreamBytesLeft(TStream* Stream, std::int64_t Count) {
  // A position past the end gives 0, not a negative count. For size 10 at position 4, Count 3
  // gives 3 and Count -1 gives 6.
  const std::int64_t left = std::max<std::int64_t>(Stream->Size() - Stream->Position(), 0);
  return Count < 0 ? left : std::min(left, Count);
}

TBytes TextToBytes(std::u16string_view S, std::int32_t Length, std::int32_t Start,
                   const TextEncodingRef& Encoding) {
  // This is the number of characters from the 1-based Start to the end. For 5 characters with
  // Start 2, n is 4; Length 2 cuts it to 2. A Start past the end gives an empty array.
  std::int64_t n = std::max<std::int64_t>(static_cast<std::int64_t>(S.size()) - (Start - 1), 0);
  if (Length >= 0 && Length < n) n = Length;
  if (n < 1) return {};
  CheckSizeLimit(n, kMaxCount, "convert");
  const TextEncodingRef encoding = OrDefault(Encoding);
  const auto count = static_cast<std::int32_t>(n);
  const std::int32_t size = encoding->GetByteCount(S, Start, count);
  TBytes bytes = TBytes::Uninitialized(size);
  const std::int32_t written = size > 0 ? encoding->GetBytes(S, Start, count, bytes, 0) : 0;
  // Whatever GetBytes leaves unwritten is zeroed, so the uninitialized array never returns stale
  // bytes.
  if (written < size) std::fill(bytes.Data() + written, bytes.Data() + size, std::uint8_t{0});
  return bytes;
}

std::u16string BytesToText(const TBytes& Bytes, std::int32_t Start, std::int32_t Length,
                           const TextEncodingRef& Encoding) {
  // Start is 0-based here. For 10 bytes with Start 4 and Length -1, n is 6.
  std::int32_t n = std::max(Bytes.Length() - Start, 0);
  if (Length >= 0 && Length < n) n = Length;
  if (n < 1) return {};
  return OrDefault(Encoding)->GetString(Bytes, Start, n);
}

void WriteTextToStream(TStream* Stream, std::u16string_view S, const TextEncodingRef& Encoding) {
  // The array is a temporary, so TBulk::Write can hand its storage to an empty plain memory stream
  // instead of copying it.
  TBulk::Write(Stream, TextToBytes(S, -1, 1, Encoding));
}

std::u16string ReadTextFromStream(TStream* Stream, std::int32_t Count,
                                  const TextEncodingRef& Encoding) {
  // Only "the rest" needs the limit check; a given Count already fits 32 bits. The text covers
  // only what the read delivered, so a short read gives shorter text without an error.
  std::int64_t count = Count;
  if (count < 0) {
    count = Stream->Size() - Stream->Position();
    CheckSizeLimit(count, kMaxCount, "read");
  }
  const TBulk bytes(Stream, static_cast<std::int32_t>(count));
  if (bytes.Delivered() < 1) return {};
  const TextEncodingRef encoding = OrDefault(Encoding);
  const auto length =
      static_cast<std::size_t>(encoding->GetCharCount(bytes.Data(), bytes.Delivered()));
  std::u16string text;
  text.reserve(length);
  // Reserving first fixes the storage, so the pointer passed to AdviseLargeBuffer is the one that
  // resize, which stays within capacity, then fills.
  platform::AdviseLargeBuffer(text.data(), length * sizeof(char16_t));
  text.resize(length);
  encoding->GetChars(bytes.Data(), bytes.Delivered(), text.data(),
                     static_cast<std::int32_t>(length));
  return text;
}

void CheckSizeLimit(std::int64_t Count, std::int64_t Limit, const char* Action) {
  // A count equal to the limit passes. For example, 3000000000 against 2147483647 raises "Cannot
  // read 3000000000 bytes at once: the limit is 2147483647 bytes".
  if (Count <= Limit) return;
  throw platform::ESizeLimitError("Cannot " + std::string(Action) + " " + std::to_string(Count) +
                                  " bytes at once: the limit is " + std::to_string(Limit) +
                                  " bytes");
}

}  // namespace coder
