// The text encodings and the stream and text operations every coder uses.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "coder/CoderGlobal.h"
#include "coder/StreamHelper.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"
#include "tests/support/CoderText.h"

namespace {

using coder::TBytes;
using coder::TStreamHelper;
using platform::TMemoryStream;
using test::Load;
using test::Vec;
using Bytes = std::vector<std::uint8_t>;

TEST(Encodings, EightBitAndAsciiMapCharactersAsDocumented) {
  const std::u16string text = u"A\u007F\u0080\u00E9\u00FF\u0100\u4E2D\U0001F600";
  EXPECT_EQ(Vec(coder::TextToBytes(text, -1, 1, coder::Encoding8Bit())),
            (Bytes{'A', 0x7F, 0x80, 0xE9, 0xFF, '?', '?', '?', '?'}));
  EXPECT_EQ(Vec(coder::TextToBytes(text, -1, 1, coder::EncodingASCII())),
            (Bytes{'A', 0x7F, '?', '?', '?', '?', '?', '?', '?'}));
  const TBytes high{0x41, 0x7F, 0x80, 0xFF};
  EXPECT_EQ(coder::BytesToText(high, 0, -1, coder::Encoding8Bit()), u"A\u007F\u0080\u00FF");
  EXPECT_EQ(coder::BytesToText(high), u"A\u007F\uFFFD\uFFFD");  // ASCII by default
}

TEST(Encodings, AnswerTheirFixedQuestions) {
  for (const auto& e : {coder::Encoding8Bit(), coder::EncodingASCII()}) {
    EXPECT_TRUE(e->GetIsSingleByte());
    EXPECT_EQ(e->GetMaxByteCount(7), 7);
    EXPECT_EQ(e->GetMaxCharCount(7), 7);
    EXPECT_TRUE(e->GetPreamble().IsEmpty());
  }
}

TEST(Encodings, ConvenienceFormsCheckTheirArguments) {
  const auto e = coder::Encoding8Bit();
  const std::u16string s = u"abc";
  TBytes two(2);
  const auto message = [](auto&& call) {
    try {
      call();
    } catch (const platform::EEncodingError& error) {
      return error.Message();
    }
    return std::string("no error");
  };
  EXPECT_EQ(message([&] { e->GetByteCount(s, 0, 1); }), "Character index out of bounds (0)");
  EXPECT_EQ(message([&] { e->GetByteCount(s, 2, 3); }), "Invalid count (3)");
  EXPECT_EQ(message([&] { e->GetByteCount(s, 1, -1); }), "Invalid count (-1)");
  EXPECT_EQ(message([&] { e->GetBytes(s, 1, 1, two, 3); }), "Invalid destination index (3)");
  EXPECT_EQ(message([&] { e->GetBytes(s, 1, 3, two, 0); }), "Invalid destination array");
  EXPECT_EQ(message([&] { e->GetString(TBytes(), 0, 1); }), "Invalid source array");
  EXPECT_EQ(message([&] { e->GetString(two, 1, 2); }), "Invalid count (2)");
  EXPECT_EQ(e->GetBytes(s, 2, 2, two, 0), 2);
  EXPECT_EQ(Vec(two), (Bytes{'b', 'c'}));
}

TEST(Encodings, EveryThreadGetsTheOneSharedInstance) {
  std::vector<const coder::ITextEncoding*> seen(8);
  std::vector<std::thread> threads;
  for (std::size_t i = 0; i < seen.size(); ++i)
    threads.emplace_back([&seen, i] { seen[i] = coder::Encoding8Bit().get(); });
  for (auto& t : threads) t.join();
  EXPECT_EQ(std::set<const coder::ITextEncoding*>(seen.begin(), seen.end()).size(), 1u);
  EXPECT_EQ(seen[0], coder::Encoding8Bit().get());
  EXPECT_NE(coder::Encoding8Bit().get(), coder::EncodingASCII().get());
}

TEST(StreamBytesLeft, IsWhatIsLeftCutToTheCount) {
  TMemoryStream s;
  Load(s, "0123456789", 4);
  EXPECT_EQ(coder::StreamBytesLeft(&s, -1), 6);
  EXPECT_EQ(coder::StreamBytesLeft(&s, 3), 3);
  EXPECT_EQ(coder::StreamBytesLeft(&s, 60), 6);
  s.SetPosition(20);
  EXPECT_EQ(coder::StreamBytesLeft(&s, -1), 0);
}

TEST(StreamHelper, ReadBytesGrowsTheArrayAndReadsOnce) {
  TMemoryStream s;
  Load(s, "abcdef", 2);
  TBytes bytes{'x'};
  EXPECT_EQ(TStreamHelper::ReadBytes(&s, bytes, -1, 2), 4);
  EXPECT_EQ(Vec(bytes), (Bytes{'x', 0, 'c', 'd', 'e', 'f'}));
  EXPECT_EQ(TStreamHelper::ReadBytes(&s, bytes, 0, 0), 0);
  EXPECT_EQ(TStreamHelper::ReadBytes(&s, bytes, 3, 0), 0);  // at the end: a short read
  EXPECT_EQ(bytes.Length(), 6);
}

TEST(StreamHelper, WriteTakesTheArrayFromTheOffsetCutToTheCount) {
  TMemoryStream s;
  const TBytes bytes{'a', 'b', 'c', 'd'};
  EXPECT_EQ(TStreamHelper::Write(&s, bytes, 2, 1), 2);
  EXPECT_EQ(TStreamHelper::Write(&s, bytes, -1, 3), 1);
  EXPECT_EQ(TStreamHelper::Write(&s, bytes, -1, 9), 0);
  EXPECT_EQ(TStreamHelper::Write(&s, TBytes(), -1, 0), 0);
  EXPECT_EQ(test::Contents(s), (Bytes{'b', 'c', 'd'}));
  EXPECT_EQ(TStreamHelper::Seek(&s, 1, platform::TSeekOrigin::soBeginning), 1);
}

TEST(TextConversions, RunsAreCutByStartAndLength) {
  EXPECT_EQ(Vec(coder::TextToBytes(u"abcdef", 2, 3)), (Bytes{'c', 'd'}));
  EXPECT_EQ(Vec(coder::TextToBytes(u"abcdef", -1, 5)), (Bytes{'e', 'f'}));
  EXPECT_TRUE(coder::TextToBytes(u"abc", -1, 9).IsEmpty());
  EXPECT_TRUE(coder::TextToBytes(u"abc", 0, 1).IsEmpty());
  const TBytes bytes{'a', 'b', 'c', 'd'};
  EXPECT_EQ(coder::BytesToText(bytes, 1, 2), u"bc");
  EXPECT_EQ(coder::BytesToText(bytes, 3, -1), u"d");
  EXPECT_EQ(coder::BytesToText(bytes, 9, -1), u"");
}

TEST(TextConversions, StreamsCarryTheTextsBytes) {
  TMemoryStream s;
  coder::WriteTextToStream(&s, u"h\u00E9!", coder::Encoding8Bit());
  EXPECT_EQ(test::Contents(s), (Bytes{'h', 0xE9, '!'}));
  s.SetPosition(1);
  EXPECT_EQ(coder::ReadTextFromStream(&s, -1, coder::Encoding8Bit()), u"\u00E9!");
  s.SetPosition(0);
  EXPECT_EQ(coder::ReadTextFromStream(&s, 10, coder::Encoding8Bit()), u"h\u00E9!");
}

TEST(Bytes, GrowingFillsZerosAndEmptyIsAbsent) {
  TBytes b{1, 2};
  b.SetLength(4);
  EXPECT_EQ(Vec(b), (Bytes{1, 2, 0, 0}));
  b.SetLength(1);
  b.SetLength(3);
  EXPECT_EQ(Vec(b), (Bytes{1, 0, 0}));
  b.SetLength(0);
  EXPECT_EQ(b.Data(), nullptr);
  EXPECT_EQ(b, TBytes());
}

}  // namespace
