#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coder/CoderMIME.h"
#include "platform/MemoryStream.h"
#include "tests/support/CoderText.h"

namespace {

using coder::TBytes;
using coder::TDecoderMIME;
using platform::TMemoryStream;
using test::Contents;
using test::Load;
using test::U16;
using test::Vec;
using Bytes = std::vector<std::uint8_t>;

// Reaches the decoder's internals that the tests look at.
class OpenDecoder : public coder::TComponentOf<OpenDecoder, TDecoderMIME, coder::TDecoderClass> {
 public:
  using TComponentOf::TComponentOf;
  using TDecoderMIME::DecodeGroups;
  const coder::TDecodeTable& Table() const { return FDecodeTable; }
  platform::TStream* Destination() const { return FStream; }
};

struct DecodeCase {
  std::string input;
  Bytes result;
};

class DecodeResults : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodeResults, DecodeStreamGivesTheLenientResult) {
  TMemoryStream out;
  TDecoderMIME::Class().DecodeStream(U16(GetParam().input), &out);
  EXPECT_EQ(Contents(out), GetParam().result) << '"' << GetParam().input << '"';
}

INSTANTIATE_TEST_SUITE_P(
    ShortInputs, DecodeResults,
    testing::Values(DecodeCase{"YWJj", {0x61, 0x62, 0x63}}, DecodeCase{"YWI=", {0x61, 0x62}},
                    DecodeCase{"YQ==", {0x61}}, DecodeCase{"YR==", {0x61}},
                    DecodeCase{"YWJjZGVm", {0x61, 0x62, 0x63, 0x64, 0x65, 0x66}},
                    DecodeCase{"YWJjZA", {0x61, 0x62, 0x63}},
                    DecodeCase{"QUJD=", {0x41, 0x42, 0x43}}, DecodeCase{"YQ=", {}},
                    DecodeCase{"YQ=A", {0x61, 0x0F, 0xC0}}, DecodeCase{"YW=j", {0x61, 0x6F, 0xE3}},
                    DecodeCase{"==YQ", {0xFF, 0xF6, 0x10}}, DecodeCase{"====", {0xFF}},
                    DecodeCase{"YQ==YQ==", {0x61, 0x0F, 0xFF, 0x61}},
                    DecodeCase{"YWJj\r\nYWJj", {0x61, 0x62, 0x63, 0xFF, 0xF6, 0x16}},
                    DecodeCase{" YWJ", {0xFD, 0x85, 0x89}}, DecodeCase{"", {}},
                    // Bytes with no table entry (0, and 128 and above) count as 63.
                    DecodeCase{std::string("YQ\0A", 4), {0x61, 0x0F, 0xC0}},
                    DecodeCase{"YQ\xC3"
                               "A",
                               {0x61, 0x0F, 0xC0}}));

TEST(DecodeTable, Base64EntriesAreTheAlphabetPositions) {
  const auto& t = coder::MIMEDecodeTable;
  const std::vector<std::pair<char, int>> expected{{'A', 0},  {'Z', 25}, {'a', 26}, {'z', 51},
                                                   {'0', 52}, {'9', 61}, {'+', 62}, {'/', 63}};
  for (auto [c, v] : expected) EXPECT_EQ(t[c - 1], v) << c;
  int absent = 0;
  for (int c = 1; c <= 127; ++c) absent += t[c - 1] == 255;
  EXPECT_EQ(absent, 127 - 64);
  for (char c : {'=', '\r', '\n', ' ', '?'}) EXPECT_EQ(t[c - 1], 255) << int(c);
}

TEST(DecodeTable, EachDecoderHoldsItsOwnCopy) {
  auto decoder = OpenDecoder::Create();
  EXPECT_EQ(decoder->Table(), coder::MIMEDecodeTable);
}

TEST(DecodeTable, ConstructCoversEmptyDuplicateAndUnmappableCharacters) {
  coder::TDecodeTable t{};
  coder::TDecoder4to3::ConstructDecodeTable(u"", t);
  for (auto v : t) EXPECT_EQ(v, 255);

  coder::TDecoder4to3::ConstructDecodeTable(u"ABA", t);
  EXPECT_EQ(t['A' - 1], 2);
  EXPECT_EQ(t['B' - 1], 1);

  // Code 0 and codes above 127 have no entry; they are passed over but still
  // count as positions.
  coder::TDecoder4to3::ConstructDecodeTable(std::u16string(u"\0X\u00E9Y", 4), t);
  EXPECT_EQ(t['X' - 1], 1);
  EXPECT_EQ(t['Y' - 1], 3);
}

TEST(DecodeGroups, SkippingTheFillCheckKeepsTheFullLength) {
  auto decoder = OpenDecoder::Create();
  EXPECT_EQ(Vec(decoder->DecodeGroups(test::Bytes("YQ=="), true)), (Bytes{0x61, 0x0F, 0xFF}));
  EXPECT_EQ(Vec(decoder->DecodeGroups(test::Bytes("YQ=="), false)), (Bytes{0x61}));
}

TEST(DecodeGroups, EveryByteValueDecodesAsItsTableValueOr63) {
  // A group "A A A x" puts the value of x in the last byte's low six bits.
  auto decoder = OpenDecoder::Create();
  for (int b = 0; b < 256; ++b) {
    std::string group = "AAA";
    group += static_cast<char>(b);
    const TBytes out = decoder->DecodeGroups(test::Bytes(group), true);
    const int expected = (b >= 1 && b < 128 && coder::MIMEDecodeTable[b - 1] != 255)
                             ? coder::MIMEDecodeTable[b - 1]
                             : 63;
    ASSERT_EQ(out.Length(), 3);
    EXPECT_EQ(out[2], expected) << "byte " << b;
  }
}

TEST(Decode, ACountReadsOnlyThatManyBytes) {
  TMemoryStream src, out;
  Load(src, "YWJjZGVm");
  auto decoder = TDecoderMIME::Create();
  decoder->DecodeBegin(&out);
  decoder->Decode(&src, 4);
  decoder->DecodeEnd();
  EXPECT_EQ(Contents(out), (Bytes{0x61, 0x62, 0x63}));
  EXPECT_EQ(src.Position(), 4);
}

TEST(Decode, WithoutDestinationReadsEverythingAndWritesNothing) {
  TMemoryStream src;
  Load(src, "YWJjZGVm");
  auto decoder = TDecoderMIME::Create();
  decoder->Decode(&src);
  EXPECT_EQ(src.Position(), 8);
}

TEST(Decode, AnotherFillCharacterIsHonouredAtTheEnd) {
  auto decoder = TDecoderMIME::Create();
  decoder->SetFillChar(u'.');
  TMemoryStream out;
  decoder->DecodeBegin(&out);
  decoder->Decode(u"YQ..");
  EXPECT_EQ(Contents(out), (Bytes{0x61}));
  out.Clear();
  decoder->Decode(u"YQ==");
  EXPECT_EQ(Contents(out), (Bytes{0x61, 0x0F, 0xFF}));
  decoder->DecodeEnd();
}

TEST(Decode, AFillCharacterAbove255NeverMatches) {
  auto decoder = TDecoderMIME::Create();
  decoder->SetFillChar(u'\u013D');  // low byte is '='
  TMemoryStream out;
  decoder->DecodeBegin(&out);
  decoder->Decode(u"YQ==");
  EXPECT_EQ(Contents(out), (Bytes{0x61, 0x0F, 0xFF}));
}

TEST(DecodeStream, WritesAtThePositionAndLeavesItAfterTheLastByte) {
  TMemoryStream out;
  Load(out, "0123456789", 3);
  TDecoderMIME::Class().DecodeStream(u"YWJj", &out);
  EXPECT_EQ(out.Position(), 6);
  EXPECT_EQ(Contents(out), (Bytes{'0', '1', '2', 0x61, 0x62, 0x63, '6', '7', '8', '9'}));

  TDecoderMIME::Class().DecodeStream(u"", &out);
  EXPECT_EQ(out.Position(), 6);
  EXPECT_EQ(out.Size(), 10);
}

TEST(DecodeStream, ThroughAnInstanceLeavesTheInstanceAlone) {
  auto decoder = OpenDecoder::Create();
  TMemoryStream mine, other;
  decoder->DecodeBegin(&mine);
  decoder->ClassType().DecodeStream(u"YWJj", &other);
  EXPECT_EQ(decoder->Destination(), &mine);
  EXPECT_EQ(mine.Size(), 0);
  EXPECT_EQ(Contents(other), (Bytes{0x61, 0x62, 0x63}));
}

TEST(DecodeStringAndBytes, AgreeWithDecodeStream) {
  EXPECT_EQ(Vec(TDecoderMIME::Class().DecodeBytes(u"YWJj")), (Bytes{0x61, 0x62, 0x63}));
  EXPECT_TRUE(TDecoderMIME::Class().DecodeBytes(u"YQ=").IsEmpty());
  // The 8-bit encoding turns every byte back into the character of its code.
  EXPECT_EQ(TDecoderMIME::Class().DecodeString(u"/w=="), u"\u00FF");
  EXPECT_EQ(TDecoderMIME::Class().DecodeString(u"/w==", coder::EncodingASCII()), u"\uFFFD");
}

}  // namespace
