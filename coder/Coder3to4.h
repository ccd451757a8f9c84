// The general 3-to-4 encoder and 4-to-3 decoder, driven by a coding table.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "coder/Coder.h"

namespace coder {

// Entry c - 1 holds the position of the character of code c (1 to 127) in the
// coding table it was built from, or 255 when the table lacks it.
using TDecodeTable = std::array<std::uint8_t, 127>;

// Maps every group of three bytes onto four bytes of a 64-entry coding table;
// a short last group is marked with the fill character.
class TEncoder3to4 : public TComponentOf<TEncoder3to4, TEncoder, TEncoderClass> {
 public:
  using TComponentOf::TComponentOf;
  using TEncoder::Encode;

  const TBytes& CodingTable() const { return FCodingTable; }
  char16_t FillChar() const { return FFillChar; }
  void SetFillChar(char16_t Value) { FFillChar = Value; }

  // Reads the bytes in one read and writes their encoding in one write; onto
  // a TTextWriteStream the encoding goes straight into the text as UTF-16
  // code units. Raises EInvalidOperation when the coding table has fewer than
  // 64 entries, EReadError when the source delivers less than it holds,
  // ESizeLimitError when the text would not fit a signed 32-bit length; in
  // each case nothing is written.
  void Encode(TStream* ASrcStream, TStream* ADestStream, std::int32_t ABytes = -1) override;

  TBytes EncodeGroups(const TBytes& AInput) const;

  // The most bytes whose encoding still fits a signed 32-bit length.
  static constexpr std::int64_t kMaxInput = kMaxCount / 4 * 3;

 protected:
  TBytes FCodingTable;
  char16_t FFillChar = 0;

 private:
  void RequireFullTable() const;
  TBytes EncodeRun(const std::uint8_t* AInput, std::int32_t ALength) const;
  // The text road from a stream that holds its bytes elsewhere: one read,
  // straight into the text's storage.
  void EncodeReadIntoText(TStream* ASrcStream, std::int32_t ABytes, TTextWriteStream& AText) const;
  // Reads the `n` bytes into the far end of `out`, the room for their
  // encoding just made in the text, and encodes them from its start; false
  // when the source delivers fewer.
  template <class Unit>
  bool EncodeReadInto(TStream* ASrcStream, std::int32_t n, Unit* out) const;
  // Writes the (ALength + 2) / 3 * 4 characters of the input's encoding.
  template <class Unit>
  void EncodeInto(const std::uint8_t* AInput, std::int32_t ALength, Unit* AOutput) const;
};

// Turns every group of four bytes into three through the decode table. It
// rejects nothing: every byte takes its place, bytes outside the table count
// as 63, an incomplete last group is dropped, and fill characters count only
// at the end of the last full group.
class TDecoder4to3 : public TComponentOf<TDecoder4to3, TDecoder, TDecoderClass> {
 public:
  using TComponentOf::TComponentOf;
  using TDecoder::Decode;

  char16_t FillChar() const { return FFillChar; }
  void SetFillChar(char16_t Value) { FFillChar = Value; }

  // Overwrites `ADecodeArray` with the table of `ACodingTable`. Characters of
  // code 0 or above 127 have no entry and are passed over.
  static constexpr void ConstructDecodeTable(std::u16string_view ACodingTable,
                                             TDecodeTable& ADecodeArray) {
    for (auto& entry : ADecodeArray) entry = 255;
    for (std::size_t i = 0; i < ACodingTable.size(); ++i) {
      const char16_t c = ACodingTable[i];
      if (c >= 1 && c <= 127) ADecodeArray[c - 1] = static_cast<std::uint8_t>(i);
    }
  }

  // Reads the bytes in one read, decodes them and, when a destination is set,
  // writes the result in one write; from a TTextReadStream it decodes the
  // text's code units where they lie. Raises EReadError when the source
  // delivers less than it holds and ESizeLimitError above 2^31 - 1 bytes,
  // before anything is written.
  void Decode(TStream* ASrcStream, std::int32_t ABytes = -1) override;

 protected:
  TBytes DecodeGroups(const TBytes& AInput, bool ASkipFillCheck) const;

 private:
  // Decodes bytes or UTF-16 code units (each as its 8-bit byte).
  template <class Unit>
  TBytes DecodeRun(const Unit* AInput, std::int32_t ALength, bool ASkipFillCheck) const;

 protected:
  TBytes FCodingTable;
  TDecodeTable FDecodeTable{};
  char16_t FFillChar = 0;
};

}  // namespace coder
