// The text roads' streams: an encoder's text written as code units into a
// buffer of the caller's, and a text read as the 8-bit bytes of its code
// units, each seen through the ordinary stream calls as well.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "coder/CoderMIME.h"
#include "coder/TextStreams.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"
#include "tests/support/Base64Rules.h"
#include "tests/support/CoderText.h"
#include "tests/support/TestStreams.h"
#include "tests/support/TextViewPrinting.h"

namespace {

using coder::TLatin1StringTextBuffer;
using coder::TStringTextBuffer;
using coder::TTextReadStream;
using coder::TTextWriteStream;
using platform::TMemoryStream;
using platform::TSeekOrigin;
using test::Load;
using Bytes = std::vector<std::uint8_t>;

TEST(TextBufferEncoding, ReplacesTheTextWithThatOfTheBytesTaken) {
  struct Case {
    std::string source;
    std::int64_t position;
    std::int32_t count;
    std::u16string text;
    std::int64_t position_after;
  };
  const Case cases[] = {
      {"abc", 0, -1, u"YWJj", 3}, {"abcde", 0, 2, u"YWI=", 2}, {"abcde", 4, -1, u"ZQ==", 5},
      {"", 0, -1, u"", 0},        {"abc", 3, -1, u"", 3},
  };
  for (const Case& c : cases) {
    TMemoryStream source;
    Load(source, c.source, c.position);
    std::u16string text = u"what was there";
    TStringTextBuffer buffer(text);
    coder::TEncoderMIME::Create()->Encode(&source, buffer, c.count);
    EXPECT_EQ(text, c.text) << c.source << " from " << c.position;
    EXPECT_EQ(source.Position(), c.position_after) << c.source;
  }
}

// A source that is not a plain memory stream is read straight into the
// text's storage, behind which the text is then written; the sizes around
// the last bytes that are moved aside first are where that can go wrong.
TEST(TextBufferEncoding, AStreamReadIntoTheTextGivesTheSameTextAtEverySize) {
  constexpr std::int32_t kAside = 64 * 1024;
  const std::int32_t sizes[] = {1,
                                2,
                                3,
                                4,
                                kAside - 1,
                                kAside,
                                kAside + 1,
                                kAside + 2,
                                kAside + 3,
                                3 * kAside + 1,
                                1000 * 1000 + 2};
  std::mt19937 random(7);
  for (const std::int32_t size : sizes) {
    std::string bytes(static_cast<std::size_t>(size) + 5, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random());
    test::ShortReadStream source;  // delivering everything: a stream of its own kind
    source.deliver = size + 5;
    Load(source, bytes, 5);
    std::u16string text = u"what was there";
    TStringTextBuffer buffer(text);
    coder::TEncoderMIME::Create()->Encode(&source, buffer, -1);
    const std::string expected = rules::Encode(
        reinterpret_cast<const std::uint8_t*>(bytes.data()) + 5, static_cast<std::size_t>(size));
    ASSERT_EQ(test::Ascii(text), expected) << size << " bytes";
    EXPECT_EQ(source.Position(), size + 5) << size << " bytes";

    // The same road into a text of one byte per character, where the text
    // stays closer behind the bytes not yet read.
    source.SetPosition(5);
    std::string latin1 = "what was there";
    TLatin1StringTextBuffer latin1Buffer(latin1);
    coder::TEncoderMIME::Create()->Encode(&source, latin1Buffer, -1);
    ASSERT_EQ(latin1, expected) << size << " bytes, one byte per character";
  }
}

TEST(TextBufferEncoding, AShortReadIntoTheTextIsAReadErrorAndWritesNothing) {
  test::ShortReadStream source;
  source.deliver = 100;
  Load(source, std::string(300, 'x'));
  std::u16string text = u"what was there";
  TStringTextBuffer buffer(text);
  EXPECT_THROW(coder::TEncoderMIME::Create()->Encode(&source, buffer, -1), platform::EReadError);
  EXPECT_EQ(text, u"");

  source.SetPosition(0);
  std::string latin1 = "what was there";
  TLatin1StringTextBuffer latin1Buffer(latin1);
  EXPECT_THROW(coder::TEncoderMIME::Create()->Encode(&source, latin1Buffer, -1),
               platform::EReadError);
  EXPECT_EQ(latin1, "");
}

TEST(TextWriteStream, WrittenBytesStayBytesInATextOfOneBytePerCharacter) {
  std::string text = "old";
  TLatin1StringTextBuffer buffer(text);
  TTextWriteStream stream(buffer);
  EXPECT_TRUE(stream.IsLatin1());
  EXPECT_EQ(stream.Write("\xE9YQ", 3), 3);
  stream.Seek(2, TSeekOrigin::soCurrent);  // past the end: the gap holds NULs
  EXPECT_EQ(stream.Write("==", 2), 2);
  EXPECT_EQ(text, std::string("\xE9YQ\0\0==", 7));
  stream.SetPosition(1);
  Bytes back(7);
  EXPECT_EQ(stream.Read(back.data(), 10), 6);
  EXPECT_EQ(back, (Bytes{'Y', 'Q', 0, 0, '=', '=', 0}));
}

TEST(TextWriteStream, WrittenBytesBecomeCodeUnits) {
  std::u16string text = u"old";
  TStringTextBuffer buffer(text);
  TTextWriteStream stream(buffer);
  EXPECT_EQ(text, u"");
  EXPECT_EQ(stream.Write("\xE9YQ", 3), 3);
  stream.Seek(2, TSeekOrigin::soCurrent);  // past the end: the gap holds NULs
  EXPECT_EQ(stream.Write("==", 2), 2);
  EXPECT_EQ(text, std::u16string(u"\u00E9YQ\0\0==", 7));
  EXPECT_EQ(stream.Size(), 7);

  stream.SetPosition(0);
  Bytes back(7);
  EXPECT_EQ(stream.Read(back.data(), 10), 7);
  EXPECT_EQ(back, (Bytes{0xE9, 'Y', 'Q', 0, 0, '=', '='}));

  stream.SetSize(2);
  EXPECT_EQ(text, u"\u00E9Y");
  EXPECT_EQ(stream.Position(), 2);
}

TEST(TextWriteStream, ATextWrittenByteByByteKeepsEveryUnit) {
  std::u16string text;
  TStringTextBuffer buffer(text);
  TTextWriteStream stream(buffer);
  std::u16string expected;
  for (int i = 0; i < 100000; ++i) {
    const auto byte = static_cast<std::uint8_t>(i * 7);
    stream.Write(&byte, 1);
    expected += static_cast<char16_t>(byte);
  }
  EXPECT_EQ(text, expected);
}

TEST(TextReadStream, ReadsTheEightBitBytesOfTheCodeUnits) {
  const std::u16string text = u"Y\u00E9\u4E2D\U0001F600=";
  TTextReadStream stream(text);
  EXPECT_EQ(stream.Size(), 6);
  Bytes bytes(8, 0xAA);
  EXPECT_EQ(stream.Read(bytes.data(), 8), 6);
  EXPECT_EQ(bytes, (Bytes{'Y', 0xE9, '?', '?', '?', '=', 0xAA, 0xAA}));
  EXPECT_EQ(stream.Read(bytes.data(), 1), 0);

  stream.SetPosition(2);
  EXPECT_EQ(stream.Take(2), std::u16string_view(text).substr(2, 2));
  EXPECT_EQ(stream.Position(), 4);
  EXPECT_EQ(stream.Write("x", 1), 0);
  stream.SetPosition(9);
  EXPECT_EQ(stream.Read(bytes.data(), 1), 0);
}

// The fill check compares the 8-bit byte of a code unit: with "?" as the
// fill character, a character above U+00FF in a fill place counts as fill.
TEST(TextReadStream, TheFillCheckSeesTheEightBitByte) {
  struct Case {
    std::u16string text;
    char16_t fill;
    Bytes result;
  };
  const Case cases[] = {
      {u"YQ\u4E2D\u4E2D", u'?', {0x61}},
      {u"YWI\u4E2D", u'?', {0x61, 0x62}},
      {u"YQ\u013D\u013D", u'=', {0x61, 0x0F, 0xFF}},
      {u"YQ\u00E9\u00E9", u'\u00E9', {0x61}},
  };
  for (const Case& c : cases) {
    auto decoder = coder::TDecoderMIME::Create();
    decoder->SetFillChar(c.fill);
    TMemoryStream out;
    decoder->DecodeBegin(&out);
    decoder->Decode(c.text);
    decoder->DecodeEnd();
    EXPECT_EQ(test::Contents(out), c.result) << "fill " << int{c.fill};
  }
}

}  // namespace
