#include "Coder3to4.h"

#include <string>
#include <vector>

#include "coder/StreamHelper.h"
#include "coder/kernels/Kernels.h"
#include "platform/Errors.h"

namespace coder {

// ---- TEncoder3to4 ----

void TEncoder3to4::RequireFullTable() const {
  if (FCodingTable.Length() >= 64) return;
  throw platform::EInvalidOperation("The coding table holds " +
                                    std::to_string(FCodingTable.Length()) +
                                    " entries; encoding needs 64");
}

namespace {

// The length of the encoding of `n` bytes.
std::int64_t EncodedLength(std::int64_t n) { return (n + 2) / 3 * 4; }

// How many bytes a coder takes from the source: what is left of it, cut to
// `ABytes`, and 0 when nothing is. Raises ESizeLimitError above `Limit`.
std::int32_t BytesToCode(TStream* ASrcStream, std::int32_t ABytes, std::int64_t Limit,
                         const char* Action) {
  const std::int64_t left = StreamBytesLeft(ASrcStream, ABytes);
  if (left <= 0) return 0;
  CheckSizeLimit(left, Limit, Action);
  return static_cast<std::int32_t>(left);
}

// Reads what is left of the source (cut to `ABytes`) in one read and codes
// it; the input is released before the caller writes the result. Nothing
// left gives an empty result. Raises ESizeLimitError above `Limit`, before
// reading, and EReadError when the source delivers less than it holds.
template <class Code>
auto CodeWholeSource(TStream* ASrcStream, std::int32_t ABytes, std::int64_t Limit,
                     const char* Action, Code code) -> decltype(code(nullptr, 0)) {
  const std::int32_t n = BytesToCode(ASrcStream, ABytes, Limit, Action);
  if (n == 0) return {};
  const TBulk input(ASrcStream, n);
  if (input.Delivered() != n) throw platform::EReadError();
  return code(input.Data(), n);
}

// The 8-bit byte of a byte or code unit, as the text road hands it to a
// decoder.
std::uint8_t EightBit(std::uint8_t byte) { return byte; }
using kernels::EightBit;

// The kernel's group loops for text as bytes or as UTF-16 code units.
void EncodeGroupsOf(const std::uint8_t* in, std::size_t groups, std::uint8_t* out,
                    const std::uint8_t* alphabet) {
  kernels::Active().encode(in, groups, out, alphabet);
}
void EncodeGroupsOf(const std::uint8_t* in, std::size_t groups, char16_t* out,
                    const std::uint8_t* alphabet) {
  kernels::Active().encode_utf16(in, groups, out, alphabet);
}
void DecodeGroupsOf(const std::uint8_t* in, std::size_t groups, std::uint8_t* out,
                    const std::uint8_t* values) {
  kernels::Active().decode(in, groups, out, values);
}
void DecodeGroupsOf(const char16_t* in, std::size_t groups, std::uint8_t* out,
                    const std::uint8_t* values) {
  kernels::Active().decode_utf16(in, groups, out, values);
}

}  // namespace

void TEncoder3to4::Encode(TStream* ASrcStream, TStream* ADestStream, std::int32_t ABytes) {
  RequireFullTable();
  if (auto* text = dynamic_cast<TTextWriteStream*>(ADestStream)) {
    if (PlainMemoryStream(ASrcStream) == nullptr) {
      EncodeReadIntoText(ASrcStream, ABytes, *text);
      return;
    }
    // The input is read where the memory stream holds it.
    CodeWholeSource(ASrcStream, ABytes, kMaxInput, "encode",
                    [this, text](const std::uint8_t* input, std::int32_t n) {
                      const std::int64_t length = EncodedLength(n);
                      if (text->IsLatin1()) {
                        EncodeInto(input, n, text->ExtendLatin1(length));
                      } else {
                        EncodeInto(input, n, text->Extend(length));
                      }
                      return length;
                    });
    return;
  }
  TBulk::Write(ADestStream, CodeWholeSource(ASrcStream, ABytes, kMaxInput, "encode",
                                            [this](const std::uint8_t* input, std::int32_t n) {
                                              return EncodeRun(input, n);
                                            }));
}

void TEncoder3to4::EncodeReadIntoText(TStream* ASrcStream, std::int32_t ABytes,
                                      TTextWriteStream& AText) const {
  const std::int32_t n = BytesToCode(ASrcStream, ABytes, kMaxInput, "encode");
  if (n == 0) return;
  const std::int64_t start = AText.Position();
  const std::int64_t size = AText.Size();
  const bool read = AText.IsLatin1()
                        ? EncodeReadInto(ASrcStream, n, AText.ExtendLatin1(EncodedLength(n)))
                        : EncodeReadInto(ASrcStream, n, AText.Extend(EncodedLength(n)));
  if (!read) {
    AText.SetSize(size);
    AText.SetPosition(start);
    throw platform::EReadError();
  }
}

template <class Unit>
bool TEncoder3to4::EncodeReadInto(TStream* ASrcStream, std::int32_t n, Unit* out) const {
  const std::int64_t length = EncodedLength(n);
  // The input is read into the far end of the text's own storage, so no
  // buffer of its own is made and touched. The text, written from its start
  // at 4 characters per 3 bytes read, stays behind the unread bytes (by 5/3
  // of them in UTF-16, 1/3 in bytes); the last bytes are moved aside all the
  // same, so that a kernel that writes somewhat ahead of what it has read
  // still finds its input intact.
  std::uint8_t* input = reinterpret_cast<std::uint8_t*>(out + length) - n;
  if (ASrcStream->Read(input, n) != n) return false;
  constexpr std::int32_t kAside = 64 * 1024;
  const std::int32_t head = n > kAside ? (n - kAside) / 3 * 3 : 0;
  const std::vector<std::uint8_t> tail(input + head, input + n);
  EncodeInto(input, head, out);
  EncodeInto(tail.data(), n - head, out + head / 3 * 4);
  return true;
}

TBytes TEncoder3to4::EncodeGroups(const TBytes& AInput) const {
  RequireFullTable();
  return EncodeRun(AInput.Data(), AInput.Length());
}

TBytes TEncoder3to4::EncodeRun(const std::uint8_t* AInput, std::int32_t length) const {
  CheckSizeLimit(length, kMaxInput, "encode");
  TBytes output = TBytes::Uninitialized(static_cast<std::int32_t>(EncodedLength(length)));
  EncodeInto(AInput, length, output.Data());
  return output;
}

template <class Unit>
void TEncoder3to4::EncodeInto(const std::uint8_t* AInput, std::int32_t length,
                              Unit* AOutput) const {
  const std::size_t groups = static_cast<std::size_t>(length) / 3;
  const std::uint8_t* table = FCodingTable.Data();
  EncodeGroupsOf(AInput, groups, AOutput, table);

  const std::int32_t rest = length % 3;
  if (rest > 0) {
    const std::uint8_t b1 = AInput[length - rest];
    const std::uint8_t b2 = rest == 2 ? AInput[length - 1] : 0;
    const auto fill = static_cast<std::uint8_t>(FFillChar & 0xFF);
    Unit* out = AOutput + groups * 4;
    out[0] = table[b1 >> 2];
    out[1] = table[((b1 & 0x03) << 4) | (b2 >> 4)];
    out[2] = rest == 2 ? table[(b2 & 0x0F) << 2] : fill;
    out[3] = fill;
  }
}

// ---- TDecoder4to3 ----

void TDecoder4to3::Decode(TStream* ASrcStream, std::int32_t ABytes) {
  TBytes output;
  if (auto* text = dynamic_cast<TTextReadStream*>(ASrcStream)) {
    const std::int64_t left = StreamBytesLeft(text, ABytes);
    CheckSizeLimit(left, kMaxCount, "decode");
    const platform::TTextView units = text->Take(left);
    const auto length = static_cast<std::int32_t>(units.size());
    output = units.IsLatin1() ? DecodeRun(units.Bytes(), length, false)
                              : DecodeRun(units.Units().data(), length, false);
  } else {
    output = CodeWholeSource(
        ASrcStream, ABytes, kMaxCount, "decode",
        [this](const std::uint8_t* input, std::int32_t n) { return DecodeRun(input, n, false); });
  }
  if (FStream != nullptr) TBulk::Write(FStream, std::move(output));
}

TBytes TDecoder4to3::DecodeGroups(const TBytes& AInput, bool ASkipFillCheck) const {
  return DecodeRun(AInput.Data(), AInput.Length(), ASkipFillCheck);
}

template <class Unit>
TBytes TDecoder4to3::DecodeRun(const Unit* AInput, std::int32_t ALength,
                               bool ASkipFillCheck) const {
  const std::int32_t limit = ALength / 4 * 4;
  if (limit == 0) return {};
  // The kernels' view of the table: a value for every byte below 128, where
  // byte 0, like every byte the table lacks, counts as 63.
  std::array<std::uint8_t, 128> values;
  values[0] = 63;
  for (std::size_t c = 1; c < values.size(); ++c) values[c] = FDecodeTable[c - 1] & 63;

  TBytes output = TBytes::Uninitialized(limit / 4 * 3);
  DecodeGroupsOf(AInput, static_cast<std::size_t>(limit / 4), output.Data(), values.data());

  if (!ASkipFillCheck) {
    const auto matches = [this](Unit unit) { return EightBit(unit) == FFillChar; };
    if (matches(AInput[limit - 1]))
      output.SetLength(output.Length() - (matches(AInput[limit - 2]) ? 2 : 1));
  }
  return output;
}

}  // namespace coder
