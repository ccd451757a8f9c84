#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "coder/CoderMIME.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"
#include "platform/Strings.h"
#include "tests/support/CoderText.h"

namespace {

using coder::TDecoderMIME;
using coder::TEncoderMIME;
using platform::TMemoryStream;
using test::Ascii;
using test::Load;
using test::U16;

std::string EncodeAscii(const std::string& raw) {
  return Ascii(TEncoderMIME::Class().EncodeBytes(test::Bytes(raw)));
}

TEST(Encode, Rfc4648Vectors) {
  const std::vector<std::pair<std::string, std::string>> vectors{{"", ""},
                                                                 {"f", "Zg=="},
                                                                 {"fo", "Zm8="},
                                                                 {"foo", "Zm9v"},
                                                                 {"foob", "Zm9vYg=="},
                                                                 {"fooba", "Zm9vYmE="},
                                                                 {"foobar", "Zm9vYmFy"}};
  for (const auto& [raw, text] : vectors) {
    EXPECT_EQ(EncodeAscii(raw), text) << raw;
    EXPECT_EQ(test::Vec(TDecoderMIME::Class().DecodeBytes(U16(text))),
              std::vector<std::uint8_t>(raw.begin(), raw.end()));
  }
}

TEST(Encode, ExtremeBytesAndFill) {
  EXPECT_EQ(EncodeAscii("\xFF\xFF\xFF"), "////");
  EXPECT_EQ(EncodeAscii(std::string(3, '\0')), "AAAA");
  EXPECT_EQ(EncodeAscii("a"), "YQ==");
  EXPECT_EQ(EncodeAscii("ab"), "YWI=");
}

TEST(Encode, NeverBreaksLines) {
  for (int length : {57, 58, 1000000}) {
    const std::string text = EncodeAscii(std::string(static_cast<std::size_t>(length), 'x'));
    EXPECT_EQ(text.size(), static_cast<std::size_t>((length + 2) / 3 * 4));
    EXPECT_EQ(
        text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/="),
        std::string::npos);
  }
}

// Every length across the kernels' block sizes, and a few large ones, round
// trip exactly; this is where a kernel's block and tail handling meet.
TEST(Encode, RoundTripsEveryLength) {
  std::mt19937 random(7);
  std::vector<int> lengths;
  for (int n = 0; n <= 400; ++n) lengths.push_back(n);
  for (int n : {1023, 1024, 1025, 4095, 4096, 4097, 65537}) lengths.push_back(n);
  for (int n : lengths) {
    std::string raw(static_cast<std::size_t>(n), '\0');
    for (auto& c : raw) c = static_cast<char>(random());
    const std::u16string text = TEncoderMIME::Class().EncodeBytes(test::Bytes(raw));
    ASSERT_EQ(test::Vec(TDecoderMIME::Class().DecodeBytes(text)),
              std::vector<std::uint8_t>(raw.begin(), raw.end()))
        << "length " << n;
  }
}

struct StreamCase {
  int size;
  int position;
  int count;
  std::string expected;
  int position_after;
};

class EncodeFromStream : public testing::TestWithParam<StreamCase> {};

TEST_P(EncodeFromStream, TakesWhatIsLeftOrTheCount) {
  const StreamCase& c = GetParam();
  TMemoryStream src;
  Load(src, std::string("0123456789").substr(0, static_cast<std::size_t>(c.size)), c.position);
  auto encoder = TEncoderMIME::Create();
  EXPECT_EQ(Ascii(encoder->Encode(&src, c.count)), c.expected);
  EXPECT_EQ(src.Position(), c.position_after);
}

INSTANTIATE_TEST_SUITE_P(Counts, EncodeFromStream,
                         testing::Values(StreamCase{0, 0, -1, "", 0},            // empty stream
                                         StreamCase{10, 10, -1, "", 10},         // at the end
                                         StreamCase{10, 12, -1, "", 12},         // beyond the end
                                         StreamCase{10, 0, 0, "", 0},            // count 0
                                         StreamCase{10, 2, 4, "MjM0NQ==", 6},    // bytes 2 to 5
                                         StreamCase{10, 4, -1, "NDU2Nzg5", 10},  // bytes 4 to 9
                                         StreamCase{5, 0, 2, "MDE=", 2},         // first two only
                                         StreamCase{10, 8, 100,
                                                    "ODk=", 10}));  // count beyond what is left

TEST(Encode, StreamToStreamWritesAtTheDestinationsPosition) {
  TMemoryStream src, dest;
  Load(src, "abc");
  Load(dest, "XXXXXX", 2);
  TEncoderMIME::Class().EncodeStream(&src, &dest);
  EXPECT_EQ(test::Contents(dest), (std::vector<std::uint8_t>{'X', 'X', 'Y', 'W', 'J', 'j'}));
  EXPECT_EQ(dest.Position(), 6);
}

TEST(Encode, FillCharChangesOnlyTheFill) {
  auto encoder = TEncoderMIME::Create();
  encoder->SetFillChar(u'*');
  EXPECT_EQ(encoder->Encode(u"a"), u"YQ**");
  EXPECT_EQ(encoder->Encode(u"abc"), u"YWJj");
  encoder->SetFillChar(u'\u0141');  // only the low byte is written
  EXPECT_EQ(encoder->Encode(u"a"), u"YQAA");
}

TEST(Encode, IntoStringsGivesOneLineOrNone) {
  platform::TStringList lines;
  lines.Add(u"old");
  TEncoderMIME::Class().EncodeString(u"abcd", &lines);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Get(0), u"YWJjZA==");

  TEncoderMIME::Class().EncodeString(u"", &lines);
  EXPECT_EQ(lines.Count(), 0);

  lines.Add(u"kept");
  TEncoderMIME::Class().EncodeBytes(coder::TBytes(), &lines);
  ASSERT_EQ(lines.Count(), 1);
  EXPECT_EQ(lines.Get(0), u"kept");

  TEncoderMIME::Class().EncodeStream(nullptr, &lines);
  EXPECT_EQ(lines.Count(), 1);
}

TEST(Encode, TextGoesThroughTheByteEncoding) {
  // The 8-bit encoding by default: U+00E9 is one byte 0xE9; U+4E2D is "?".
  EXPECT_EQ(TEncoderMIME::Class().EncodeString(u"\u00E9"), u"6Q==");
  EXPECT_EQ(TEncoderMIME::Class().EncodeString(u"\u4E2D"), u"Pw==");
  EXPECT_EQ(TEncoderMIME::Class().EncodeString(u"\u00E9", coder::EncodingASCII()), u"Pw==");
  EXPECT_EQ(TEncoderMIME::Class().EncodeString(u""), u"");
  EXPECT_EQ(TEncoderMIME::Class().EncodeStream(nullptr), u"");
  EXPECT_EQ(TEncoderMIME::Class().EncodeBytes(coder::TBytes()), u"");

  TMemoryStream dest;
  TEncoderMIME::Class().EncodeString(u"ab", &dest);
  EXPECT_EQ(test::Contents(dest), (std::vector<std::uint8_t>{'Y', 'W', 'I', '='}));
}

TEST(Encode, TheCodingTableIsTheAlphabet) {
  auto encoder = TEncoderMIME::Create();
  EXPECT_EQ(encoder->CodingTable(), test::Bytes(Ascii(std::u16string(coder::Base64Alphabet))));
  EXPECT_EQ(encoder->FillChar(), u'=');
}

TEST(Encode, ABareEncoderRefusesWithoutReading) {
  auto encoder = coder::TEncoder3to4::Create();
  TMemoryStream src, dest;
  Load(src, "abc");
  try {
    encoder->Encode(&src, &dest);
    FAIL() << "no error";
  } catch (const platform::EInvalidOperation& e) {
    EXPECT_EQ(e.Message(), "The coding table holds 0 entries; encoding needs 64");
  }
  EXPECT_EQ(src.Position(), 0);
  EXPECT_EQ(dest.Size(), 0);
}

}  // namespace
