// Every kernel this machine can run codes exactly as the scalar kernel does,
// on any bytes, alphabet and value table, at any length and alignment, and
// its UTF-16 forms give the scalar kernel's 8-bit results: the text's bytes
// as code units, and the bytes of the code units' 8-bit bytes (the input's
// byte pairs taken as code units). The
// decoder's whole-group decode, fill check on and off, and the encoder's
// group encode give the scalar kernel's groups with the fill rules applied.
//
// Input: a flags byte; when bit 6 is set, a fill character byte (bit 7 lifts
// it above 255, where it can never match); when bit 0 is set, a 64-byte
// alphabet and a 128-byte value table; then the bytes to code. Bits 1 to 5
// shift every buffer off its alignment.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "coder/CoderMIME.h"
#include "coder/kernels/Kernels.h"
#include "coder/kernels/ScalarKernel.h"
#include "fuzz/FuzzCheck.h"
#include "tests/support/Base64Rules.h"

namespace {

using coder::kernels::Kernel;
using coder::kernels::Scalar;

// Exactly `size` units, `offset` units into their allocation: the kernels
// meet every alignment, and a read or write past the end is outside the
// allocation, where AddressSanitizer sees it.
template <class Unit>
class Placed {
 public:
  Placed(std::size_t size, std::size_t offset)
      : memory_(new Unit[size + offset]), data_(memory_.get() + offset), size_(size) {}
  // The first `size` units held in `bytes`.
  Placed(const void* bytes, std::size_t size, std::size_t offset) : Placed(size, offset) {
    if (size > 0) std::memcpy(data_, bytes, size * sizeof(Unit));
  }
  Unit* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool operator==(const Placed& other) const {
    return size_ == other.size_ &&
           (size_ == 0 || std::memcmp(data_, other.data_, size_ * sizeof(Unit)) == 0);
  }

 private:
  std::unique_ptr<Unit[]> memory_;
  Unit* data_;
  std::size_t size_;
};

using Buffer = Placed<std::uint8_t>;
using Units = Placed<char16_t>;

// Reaches the decoder's whole-group decode.
class OpenDecoder
    : public coder::TComponentOf<OpenDecoder, coder::TDecoderMIME, coder::TDecoderClass> {
 public:
  using TComponentOf::TComponentOf;
  using TDecoderMIME::DecodeGroups;
};

void CompareKernels(const Buffer& src, const Buffer& alphabet, const Buffer& values,
                    std::size_t offset) {
  const std::size_t encode_groups = src.size() / 3, decode_groups = src.size() / 4;
  Buffer encoded(encode_groups * 4, 0), decoded(decode_groups * 3, 0);
  Scalar().encode(src.data(), encode_groups, encoded.data(), alphabet.data());
  Scalar().decode(src.data(), decode_groups, decoded.data(), values.data());
  for (const Kernel* kernel : coder::kernels::Available()) {
    if (kernel == &Scalar()) continue;
    const std::string name(kernel->name);
    Buffer encoded_here(encoded.size(), offset), decoded_here(decoded.size(), offset);
    kernel->encode(src.data(), encode_groups, encoded_here.data(), alphabet.data());
    kernel->decode(src.data(), decode_groups, decoded_here.data(), values.data());
    fuzz::Check(encoded_here == encoded,
                ("encode differs from the scalar kernel: " + name).c_str());
    fuzz::Check(decoded_here == decoded,
                ("decode differs from the scalar kernel: " + name).c_str());
  }
}

void CompareUtf16Forms(const Buffer& src, const Buffer& alphabet, const Buffer& values,
                       std::size_t offset) {
  const std::size_t encode_groups = src.size() / 3;
  Buffer encoded(encode_groups * 4, 0);
  Scalar().encode(src.data(), encode_groups, encoded.data(), alphabet.data());
  Units widened(encoded.size(), 0);
  std::copy_n(encoded.data(), encoded.size(), widened.data());

  // The input's byte pairs as code units.
  const Units units(src.data(), src.size() / 2, offset);
  const std::size_t decode_groups = units.size() / 4;
  Buffer decoded(decode_groups * 3, 0);
  Scalar().decode(rules::EightBit({units.data(), units.size()}).data(), decode_groups,
                  decoded.data(), values.data());

  for (const Kernel* kernel : coder::kernels::Available()) {
    const std::string name(kernel->name);
    Units encoded_here(widened.size(), offset);
    Buffer decoded_here(decoded.size(), offset);
    kernel->encode_utf16(src.data(), encode_groups, encoded_here.data(), alphabet.data());
    kernel->decode_utf16(units.data(), decode_groups, decoded_here.data(), values.data());
    fuzz::Check(encoded_here == widened,
                ("UTF-16 encode differs from the 8-bit one: " + name).c_str());
    fuzz::Check(decoded_here == decoded,
                ("UTF-16 decode differs from the 8-bit one: " + name).c_str());
  }
}

void CheckDecoder(const std::uint8_t* text, std::size_t size, char16_t fill) {
  const std::size_t groups = size / 4;
  Buffer whole(groups * 3, 0);
  Scalar().decode(text, groups, whole.data(), coder::kernels::kBase64Values.data());
  const auto decoder = OpenDecoder::Create();
  decoder->SetFillChar(fill);
  const coder::TBytes input(text, static_cast<std::int32_t>(size));
  for (const bool skip_fill_check : {false, true}) {
    std::size_t expected = whole.size();
    const auto is_fill = [fill](std::uint8_t b) { return fill <= 0xFF && b == fill; };
    if (!skip_fill_check && groups > 0 && is_fill(text[groups * 4 - 1]))
      expected -= is_fill(text[groups * 4 - 2]) ? 2 : 1;
    const coder::TBytes got = decoder->DecodeGroups(input, skip_fill_check);
    fuzz::Check(static_cast<std::size_t>(got.Length()) == expected &&
                    (expected == 0 || std::memcmp(got.Data(), whole.data(), expected) == 0),
                skip_fill_check ? "DecodeGroups without the fill check"
                                : "DecodeGroups with the fill check");
  }
}

void CheckEncoder(const std::uint8_t* data, std::size_t size) {
  const auto encoder = coder::TEncoderMIME::Create();
  const coder::TBytes got =
      encoder->EncodeGroups(coder::TBytes(data, static_cast<std::int32_t>(size)));
  const std::string expected = rules::Encode(data, size);
  fuzz::Check(
      static_cast<std::size_t>(got.Length()) == expected.size() &&
          (expected.empty() || std::memcmp(got.Data(), expected.data(), expected.size()) == 0),
      "EncodeGroups differs from RFC 4648");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::Input input(data, size);
  const std::uint8_t flags = input.Byte();
  const std::size_t offset = (flags >> 1) & 31;
  char16_t fill = coder::Base64FillChar;
  if (flags & 0x40) fill = static_cast<char16_t>(input.Byte() | (flags & 0x80 ? 0x100 : 0));
  Buffer alphabet(coder::kernels::kBase64Alphabet.data(), 64, offset);
  Buffer values(coder::kernels::kBase64Values.data(), 128, offset);
  if (flags & 1) {
    for (std::size_t i = 0; i < 64; ++i) alphabet.data()[i] = input.Byte();
    for (std::size_t i = 0; i < 128; ++i) values.data()[i] = input.Byte();
  }
  const Buffer src(input.Rest(), input.RestSize(), offset);

  CompareKernels(src, alphabet, values, offset);
  CompareUtf16Forms(src, alphabet, values, offset);
  CheckDecoder(src.data(), src.size(), fill);
  CheckEncoder(src.data(), src.size());
  return 0;
}
