#include <gtest/gtest.h>

#include <string>

#include "platform/Errors.h"
#include "platform/MemoryStream.h"

namespace {

using platform::TMemoryStream;
using platform::TSeekOrigin;

std::string Contents(TMemoryStream& s) {
  return {reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size())};
}

TEST(MemoryStream, GrowsByWritingAndReadsBackWhatIsThere) {
  TMemoryStream s;
  EXPECT_EQ(s.Write("hello", 5), 5);
  EXPECT_EQ(s.Position(), 5);
  s.SetPosition(7);
  s.Write("!", 1);
  EXPECT_EQ(Contents(s), std::string("hello\0\0!", 8));  // a gap reads as zeros
  s.SetPosition(3);
  char buffer[16] = {};
  EXPECT_EQ(s.Read(buffer, 16), 5);
  EXPECT_EQ(s.Position(), 8);
  EXPECT_EQ(s.Read(buffer, 16), 0);
  EXPECT_EQ(s.Seek(-2, TSeekOrigin::soEnd), 6);
  EXPECT_EQ(s.Seek(1, TSeekOrigin::soCurrent), 7);
}

TEST(MemoryStream, OverwritesInPlaceAndKeepsWhatFollows) {
  TMemoryStream s;
  s.Write("abcdef", 6);
  s.SetPosition(2);
  s.Write("XY", 2);
  EXPECT_EQ(Contents(s), "abXYef");
  s.SetSize(3);
  EXPECT_EQ(Contents(s), "abX");
  EXPECT_EQ(s.Position(), 3);
}

TEST(MemoryStream, ReadBufferAndWriteBufferRaiseOnShortCounts) {
  TMemoryStream s;
  s.WriteBuffer("ab", 2);
  s.SetPosition(0);
  char buffer[4];
  try {
    s.ReadBuffer(buffer, 3);
    FAIL();
  } catch (const platform::EReadError& e) {
    EXPECT_EQ(e.Message(), "Stream read error");
  }
}

TEST(MemoryStream, AnImpossibleSizeIsTheExpandError) {
  TMemoryStream s;
  try {
    s.SetSize(std::int64_t{1} << 62);
    FAIL();
  } catch (const platform::EStreamError& e) {
    EXPECT_EQ(e.Message(), "Out of memory while expanding memory stream");
  }
  EXPECT_EQ(s.Size(), 0);
}

}  // namespace
