// Any UTF-16 text, with NULs, line breaks, lone surrogates or characters of
// any plane, decodes alike through DecodeString, DecodeBytes and DecodeStream
// (onto a plain memory stream, onto a stream of another class, and after
// bytes already there), alike to decoding its 8-bit bytes, alike to a decoder
// that reads the text road's stream as bytes instead of its code units, and
// as the rules say.
//
// Input: a mode byte, then the text. Mode 0 reads code units as little-endian
// byte pairs; mode 1 takes each byte as the unit of that code; mode 2 reads
// pairs whose second byte picks a high byte from 00, 01, D8, DC and 4E, so
// that units whose low byte is '=' or a letter but which are no Latin-1
// character (U+013D, surrogates, CJK) come up often.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "coder/CoderMIME.h"
#include "fuzz/FuzzCheck.h"
#include "platform/MemoryStream.h"
#include "tests/support/Base64Rules.h"

namespace {

class OtherStream : public platform::TMemoryStream {};

// Reads its source through the stream's own reads, as bytes, into a memory
// stream and decodes that: the 8-bit road, whatever the source.
class ByteReadingDecoder
    : public coder::TComponentOf<ByteReadingDecoder, coder::TDecoderMIME, coder::TDecoderClass> {
 public:
  using TComponentOf::TComponentOf;
  using TDecoderMIME::Decode;
  void Decode(platform::TStream* source, std::int32_t count) override {
    platform::TMemoryStream bytes;
    const std::int64_t n = coder::StreamBytesLeft(source, count);
    if (n > 0) {
      bytes.SetSize(n);
      bytes.SetSize(source->Read(bytes.Memory(), n));
    }
    TDecoderMIME::Decode(&bytes, -1);
  }
};

std::u16string TextOf(fuzz::Input& input) {
  const std::uint8_t mode = input.Byte() % 3;
  std::u16string text;
  if (mode == 1) {
    while (input.RestSize() > 0) text += static_cast<char16_t>(input.Byte());
    return text;
  }
  static constexpr std::uint8_t kHigh[] = {0x00, 0x00, 0x01, 0xD8, 0xDC, 0x4E};
  while (input.RestSize() > 0) {
    const std::uint8_t low = input.Byte();
    const std::uint8_t second = input.Byte();
    const std::uint8_t high = mode == 0 ? second : kHigh[second % 6];
    text += static_cast<char16_t>(high << 8 | low);
  }
  return text;
}

bool Same(const std::uint8_t* got, std::size_t size, const rules::Bytes& expected) {
  return size == expected.size() && (size == 0 || std::memcmp(got, expected.data(), size) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::u16string text = TextOf(input);
  const rules::Bytes eight_bit = rules::EightBit(text);
  const rules::Bytes expected = rules::Decode(eight_bit);
  const coder::TDecoderClass& decoder = coder::TDecoderMIME::Class();

  const coder::TBytes bytes = decoder.DecodeBytes(text);
  fuzz::Check(Same(bytes.Data(), static_cast<std::size_t>(bytes.Length()), expected),
              "DecodeBytes");

  const std::u16string as_string = decoder.DecodeString(text);
  fuzz::Check(as_string == std::u16string(expected.begin(), expected.end()), "DecodeString");

  platform::TMemoryStream plain;
  decoder.DecodeStream(text, &plain);
  fuzz::Check(Same(plain.Memory(), static_cast<std::size_t>(plain.Size()), expected),
              "DecodeStream onto a memory stream");

  OtherStream other;
  other.Write("#", 1);
  decoder.DecodeStream(text, &other);
  fuzz::Check(other.Size() == static_cast<std::int64_t>(expected.size()) + 1 &&
                  other.Memory()[0] == '#' && Same(other.Memory() + 1, expected.size(), expected),
              "DecodeStream after a byte already on another stream class");

  platform::TMemoryStream by_bytes;
  ByteReadingDecoder::Class().DecodeStream(text, &by_bytes);
  fuzz::Check(Same(by_bytes.Memory(), static_cast<std::size_t>(by_bytes.Size()), expected),
              "a decoder reading the text road's bytes");

  const std::u16string widened(eight_bit.begin(), eight_bit.end());
  const coder::TBytes from_bytes = decoder.DecodeBytes(widened);
  fuzz::Check(from_bytes == bytes, "decoding the text's 8-bit bytes");
  return 0;
}
