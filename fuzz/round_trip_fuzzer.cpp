// Decoding the encoder's text gives back the bytes, for any bytes of any
// length; the text is RFC 4648's, on one line. Each input is tried at its
// own length and one and two bytes shorter, so every input meets each of the
// three group ends; both through the class operations, on plain memory
// streams, and through streams of another class, which the coders read and
// write by the ordinary stream calls. The text written as UTF-16 code units
// straight into a text buffer is the 8-bit text widened, also when an
// encoder hands it over as bytes through the text road's stream.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "coder/CoderMIME.h"
#include "fuzz/FuzzCheck.h"
#include "platform/MemoryStream.h"
#include "tests/support/Base64Rules.h"

namespace {

// A memory stream the coders cannot tell for a plain one.
class OtherStream : public platform::TMemoryStream {};

std::u16string Widened(const std::string& ascii) { return {ascii.begin(), ascii.end()}; }

// Encodes onto a memory stream and writes those bytes on with the
// destination's own write: the 8-bit road, whatever the destination.
class ByteWritingEncoder
    : public coder::TComponentOf<ByteWritingEncoder, coder::TEncoderMIME, coder::TEncoderClass> {
 public:
  using TComponentOf::TComponentOf;
  using TEncoderMIME::Encode;
  void Encode(platform::TStream* source, platform::TStream* dest, std::int32_t count) override {
    platform::TMemoryStream bytes;
    TEncoderMIME::Encode(source, &bytes, count);
    dest->Write(bytes.Memory(), bytes.Size());
  }
};

bool Holds(platform::TMemoryStream& stream, const std::uint8_t* data, std::size_t size) {
  return static_cast<std::size_t>(stream.Size()) == size &&
         (size == 0 || std::memcmp(stream.Memory(), data, size) == 0);
}

void RoundTrip(const std::uint8_t* data, std::size_t size) {
  const coder::TBytes bytes(data, static_cast<std::int32_t>(size));
  const std::string ascii = rules::Encode(data, size);
  const std::u16string expected = Widened(ascii);

  const std::u16string text = coder::TEncoderMIME::Class().EncodeBytes(bytes);
  fuzz::Check(text == expected, "EncodeBytes differs from RFC 4648");
  fuzz::Check(coder::TDecoderMIME::Class().DecodeBytes(text) == bytes,
              "DecodeBytes of EncodeBytes");

  OtherStream source, encoded, decoded;
  source.Write(data, static_cast<std::int64_t>(size));
  source.SetPosition(0);
  coder::TEncoderMIME::Create()->Encode(&source, &encoded, -1);
  fuzz::Check(Holds(encoded, reinterpret_cast<const std::uint8_t*>(ascii.data()), ascii.size()),
              "Encode onto another stream class");
  encoded.SetPosition(0);
  const auto decoder = coder::TDecoderMIME::Create();
  decoder->DecodeBegin(&decoded);
  decoder->Decode(&encoded, -1);
  decoder->DecodeEnd();
  fuzz::Check(Holds(decoded, data, size), "Decode from and onto another stream class");

  for (const bool by_bytes : {false, true}) {
    source.SetPosition(0);
    std::u16string in_place = u"old text";
    coder::TStringTextBuffer buffer(in_place);
    if (by_bytes) {
      ByteWritingEncoder::Create()->Encode(&source, buffer, -1);
    } else {
      coder::TEncoderMIME::Create()->Encode(&source, buffer, -1);
    }
    fuzz::Check(in_place == expected, by_bytes ? "Encode into a text buffer by bytes"
                                               : "Encode into a text buffer as code units");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (std::size_t cut = 0; cut < 3 && cut <= size; ++cut) RoundTrip(data, size - cut);
  return 0;
}
