#include "Coder3to4.h"

#include <string>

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

// Reads what is left of the source (cut to `ABytes`) in one read and codes
// it; the input is released before the caller writes the result. Nothing
// left gives an empty result. Raises ESizeLimitError above `Limit`, before
// reading, and EReadError when the source delivers less than it holds.
template <class Code>
TBytes CodeWholeSource(TStream* ASrcStream, std::int32_t ABytes, std::int64_t Limit,
                       const char* Action, Code code) {
  const std::int64_t left = StreamBytesLeft(ASrcStream, ABytes);
  if (left <= 0) return {};
  CheckSizeLimit(left, Limit, Action);
  const auto n = static_cast<std::int32_t>(left);
  const TBulk input(ASrcStream, n);
  if (input.Delivered() != n) throw platform::EReadError();
  return code(input.Data(), n);
}

}  // namespace

void TEncoder3to4::Encode(TStream* ASrcStream, TStream* ADestStream, std::int32_t ABytes) {
  RequireFullTable();
  TBulk::Write(ADestStream, CodeWholeSource(ASrcStream, ABytes, kMaxInput, "encode",
                                            [this](const std::uint8_t* input, std::int32_t n) {
                                              return EncodeRun(input, n);
                                            }));
}

TBytes TEncoder3to4::EncodeGroups(const TBytes& AInput) const {
  RequireFullTable();
  return EncodeRun(AInput.Data(), AInput.Length());
}

TBytes TEncoder3to4::EncodeRun(const std::uint8_t* AInput, std::int32_t length) const {
  CheckSizeLimit(length, kMaxInput, "encode");
  TBytes output = TBytes::Uninitialized((length + 2) / 3 * 4);
  const std::size_t groups = static_cast<std::size_t>(length) / 3;
  const std::uint8_t* table = FCodingTable.Data();
  kernels::Active().encode(AInput, groups, output.Data(), table);

  const std::int32_t rest = length % 3;
  if (rest > 0) {
    const std::uint8_t b1 = AInput[length - rest];
    const std::uint8_t b2 = rest == 2 ? AInput[length - 1] : 0;
    const auto fill = static_cast<std::uint8_t>(FFillChar & 0xFF);
    std::uint8_t* out = output.Data() + groups * 4;
    out[0] = table[b1 >> 2];
    out[1] = table[((b1 & 0x03) << 4) | (b2 >> 4)];
    out[2] = rest == 2 ? table[(b2 & 0x0F) << 2] : fill;
    out[3] = fill;
  }
  return output;
}

// ---- TDecoder4to3 ----

void TDecoder4to3::Decode(TStream* ASrcStream, std::int32_t ABytes) {
  TBytes output = CodeWholeSource(ASrcStream, ABytes, kMaxCount, "decode",
                                  [this](const std::uint8_t* input, std::int32_t n) {
                                    return DecodeRun(input, n, false);
                                  });
  if (FStream != nullptr) TBulk::Write(FStream, std::move(output));
}

TBytes TDecoder4to3::DecodeGroups(const TBytes& AInput, bool ASkipFillCheck) const {
  return DecodeRun(AInput.Data(), AInput.Length(), ASkipFillCheck);
}

TBytes TDecoder4to3::DecodeRun(const std::uint8_t* AInput, std::int32_t ALength,
                               bool ASkipFillCheck) const {
  const std::int32_t limit = ALength / 4 * 4;
  if (limit == 0) return {};
  // The kernels' view of the table: a value for every byte below 128, where
  // byte 0, like every byte the table lacks, counts as 63.
  std::array<std::uint8_t, 128> values;
  values[0] = 63;
  for (std::size_t c = 1; c < values.size(); ++c) values[c] = FDecodeTable[c - 1] & 63;

  TBytes output = TBytes::Uninitialized(limit / 4 * 3);
  kernels::Active().decode(AInput, static_cast<std::size_t>(limit / 4), output.Data(),
                           values.data());

  if (!ASkipFillCheck) {
    const auto matches = [this](std::uint8_t b) { return b == FFillChar; };
    if (matches(AInput[limit - 1]))
      output.SetLength(output.Length() - (matches(AInput[limit - 2]) ? 2 : 1));
  }
  return output;
}

}  // namespace coder
