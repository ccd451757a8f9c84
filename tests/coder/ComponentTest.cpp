// Creation, ownership, class-level operations and what failures leave behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "coder/CoderGlobal.h"
#include "coder/CoderMIME.h"
#include "coder/StreamHelper.h"
#include "platform/Errors.h"
#include "platform/MemoryStream.h"
#include "tests/support/CoderText.h"
#include "tests/support/TestStreams.h"

namespace {

using coder::TDecoderClass;
using coder::TEncoderClass;
using platform::TMemoryStream;
using test::Load;

// Counts live instances and preparations; records what the decoder was given.
struct Census {
  static inline int live = 0;
  static inline int prepared = 0;
  static inline int decode_ends = 0;
  static inline std::vector<std::uint8_t> handed;
  static void Reset() { live = prepared = decode_ends = 0, handed.clear(); }
};

class CountedEncoder
    : public coder::TComponentOf<CountedEncoder, coder::TEncoderMIME, TEncoderClass> {
 public:
  CountedEncoder(CreationKey key, coder::TComponent* owner) : TComponentOf(key, owner) {
    ++Census::live;
  }
  ~CountedEncoder() override { --Census::live; }

 protected:
  void PrepareComponent() override {
    TEncoderMIME::PrepareComponent();
    ++Census::prepared;
  }
};

class CountedDecoder
    : public coder::TComponentOf<CountedDecoder, coder::TDecoderMIME, TDecoderClass> {
 public:
  CountedDecoder(CreationKey key, coder::TComponent* owner) : TComponentOf(key, owner) {
    ++Census::live;
  }
  ~CountedDecoder() override { --Census::live; }
  void DecodeEnd() override {
    ++Census::decode_ends;
    TDecoderMIME::DecodeEnd();
  }
  void Decode(platform::TStream* source, std::int32_t count) override {
    const auto here = source->Position();
    const auto n = source->Size() - here;
    Census::handed.resize(static_cast<std::size_t>(n));
    source->Read(Census::handed.data(), n);
    source->SetPosition(here);
    TDecoderMIME::Decode(source, count);
  }
  using TDecoderMIME::Decode;

 protected:
  void PrepareComponent() override {
    TDecoderMIME::PrepareComponent();
    ++Census::prepared;
  }
};

class Components : public testing::Test {
 protected:
  void SetUp() override { Census::Reset(); }
  void TearDown() override { EXPECT_EQ(Census::live, 0) << "an instance was left behind"; }
};

TEST_F(Components, TheMostDerivedPreparationRunsOnceWhicheverWayItIsMade) {
  coder::TComponent owner;
  CountedEncoder* owned = CountedEncoder::Create(&owner);
  EXPECT_EQ(owned->FillChar(), u'=');  // the MIME defaults hold at once
  EXPECT_EQ(owned->CodingTable().Length(), 64);
  { auto alone = CountedEncoder::Create(); }
  { auto through_class = CountedEncoder::Class().Create(); }
  EXPECT_EQ(Census::prepared, 3);
}

TEST_F(Components, AnOwnerDestroysWhatItOwns) {
  {
    coder::TComponent owner;
    CountedEncoder::Create(&owner);
    CountedDecoder::Create(&owner);
    EXPECT_EQ(owner.ComponentCount(), 2);
    EXPECT_EQ(Census::live, 2);
  }
  EXPECT_EQ(Census::live, 0);
}

TEST_F(Components, ClassLevelOperationsUseTheirOwnFreshInstance) {
  EXPECT_EQ(CountedEncoder::Class().EncodeBytes(test::Bytes("abc")), u"YWJj");
  TMemoryStream out;
  CountedDecoder::Class().DecodeStream(u"YWJj", &out);
  EXPECT_EQ(CountedDecoder::Class().DecodeString(u"YWJj"), u"abc");
  EXPECT_EQ(Census::prepared, 3);
  EXPECT_EQ(Census::decode_ends, 2);
}

TEST_F(Components, ThroughAnInstanceTheDynamicClassIsUsed) {
  std::unique_ptr<coder::TDecoder> decoder = CountedDecoder::Create();
  TMemoryStream out;
  decoder->ClassType().DecodeStream(u"YWJj", &out);
  EXPECT_EQ(Census::prepared, 2);  // one for the instance, one for the call
  EXPECT_EQ(&decoder->ClassType(), &CountedDecoder::Class());
}

TEST_F(Components, TheTextRoadHandsOneEightBitBytePerCharacter) {
  TMemoryStream out;
  CountedDecoder::Class().DecodeStream(u"\u00E9\u4E2D\U0001F600\r\n=", &out);
  EXPECT_EQ(Census::handed, (std::vector<std::uint8_t>{0xE9, 0x3F, 0x3F, 0x3F, 0x0D, 0x0A, '='}));
}

TEST_F(Components, AbstractOperationsRaiseAbstractError) {
  EXPECT_THROW(coder::TEncoder::Class().EncodeBytes(test::Bytes("abc")), platform::EAbstractError);
  TMemoryStream out;
  EXPECT_THROW(coder::TDecoder::Class().DecodeStream(u"YWJj", &out), platform::EAbstractError);
  try {
    coder::TEncoder::Class().EncodeString(u"x");
  } catch (const platform::Exception& e) {
    EXPECT_EQ(e.Message(), "Abstract Error");
  }
}

TEST_F(Components, AFailingReadReachesTheCallerUnchanged) {
  test::ThrowingStream src;
  Load(src, "abc");
  src.throw_on_read = true;
  TMemoryStream dest;
  EXPECT_THROW(CountedEncoder::Class().EncodeStream(&src, &dest), test::StreamFault);
  EXPECT_EQ(dest.Size(), 0);
}

TEST_F(Components, AFailingWriteStillEndsTheDecoding) {
  test::ThrowingStream dest;
  dest.throw_on_write = true;
  EXPECT_THROW(CountedDecoder::Class().DecodeStream(u"YWJj", &dest), test::StreamFault);
  EXPECT_EQ(Census::decode_ends, 1);
}

TEST_F(Components, AShortReadIsAReadErrorAndWritesNothing) {
  test::ShortReadStream src;
  Load(src, "abcdefgh");
  src.deliver = 5;
  TMemoryStream dest;
  auto encoder = CountedEncoder::Create();
  EXPECT_THROW(encoder->Encode(&src, &dest), platform::EReadError);
  EXPECT_EQ(dest.Size(), 0);

  Load(src, "YWJjZGVm");
  auto decoder = CountedDecoder::Create();
  decoder->DecodeBegin(&dest);
  EXPECT_THROW(decoder->Decode(&src, -1), platform::EReadError);
  EXPECT_EQ(dest.Size(), 0);
}

TEST_F(Components, SourcesBeyondTheLimitsAreRefusedBeforeAnyRead) {
  struct Case {
    std::int64_t size;
    bool decode;
    const char* message;
  };
  const Case cases[] = {
      {std::int64_t{1} << 31, false,
       "Cannot encode 2147483648 bytes at once: the limit is 1610612733 bytes"},
      {1610612734, false, "Cannot encode 1610612734 bytes at once: the limit is 1610612733 bytes"},
      {std::int64_t{1} << 31, true,
       "Cannot decode 2147483648 bytes at once: the limit is 2147483647 bytes"},
  };
  for (const Case& c : cases) {
    test::HugeStream src(c.size);
    TMemoryStream dest;
    try {
      if (c.decode) {
        auto decoder = coder::TDecoderMIME::Create();
        decoder->DecodeBegin(&dest);
        decoder->Decode(&src, -1);
      } else {
        CountedEncoder::Create()->Encode(&src, &dest);
      }
      ADD_FAILURE() << "no error for " << c.size;
    } catch (const platform::ESizeLimitError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
    EXPECT_EQ(dest.Size(), 0);
  }
}

// A source of exactly the largest size gets past the limit: what stops it
// here is the stand-in's refusal of the read, which comes only after the
// check (and after a buffer that is never touched).
TEST_F(Components, SourcesOfExactlyTheLimitsAreRead) {
  if (sizeof(void*) < 8) {
    GTEST_SKIP() << "a 32-bit process has no room for buffers of nearly 2 GiB beside each other";
  }
  struct Case {
    const char* road;
    std::int64_t size;
    void (*run)(platform::TStream*);
  };
  const Case cases[] = {
      {"encode", 1610612733,
       [](platform::TStream* src) {
         TMemoryStream dest;
         CountedEncoder::Create()->Encode(src, &dest);
       }},
      {"decode", 2147483647,
       [](platform::TStream* src) {
         TMemoryStream dest;
         auto decoder = coder::TDecoderMIME::Create();
         decoder->DecodeBegin(&dest);
         decoder->Decode(src, -1);
       }},
      {"read text", 2147483647,
       [](platform::TStream* src) { coder::ReadTextFromStream(src, -1, coder::EncodingASCII()); }},
      {"read bytes", 2147483647,
       [](platform::TStream* src) {
         coder::TBytes bytes = coder::TBytes::Uninitialized(2147483647);
         coder::TStreamHelper::ReadBytes(src, bytes);
       }},
  };
  for (const Case& c : cases) {
    test::HugeStream src(c.size);
    EXPECT_THROW(c.run(&src), test::StreamFault) << c.road;
  }
}

}  // namespace
