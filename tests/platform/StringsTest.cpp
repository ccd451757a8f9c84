#include "platform/Strings.h"

#include <gtest/gtest.h>

#include "platform/MemoryStream.h"

namespace {

using platform::TStringList;

TEST(Strings, TextIsEveryLineFollowedByCrLf) {
  TStringList list;
  EXPECT_EQ(list.Text(), u"");
  list.Add(u"a");
  list.Add(u"");
  EXPECT_EQ(list.Text(), u"a\r\n\r\n");
}

TEST(Strings, SetTextSplitsAtEveryKindOfBreak) {
  TStringList list;
  list.SetText(u"one\r\ntwo\nthree\rfour\r\n");
  ASSERT_EQ(list.Count(), 4);
  EXPECT_EQ(list.Get(1), u"two");
  EXPECT_EQ(list.Get(3), u"four");
  list.SetText(u"\r\n\r\n");
  EXPECT_EQ(list.Count(), 2);
  list.SetText(u"");
  EXPECT_EQ(list.Count(), 0);
}

TEST(Strings, LoadFromStreamReadsFromThePositionOneCharacterPerByte) {
  platform::TMemoryStream s;
  const char bytes[] = "xxline\xE9\r\nsecond";
  s.Write(bytes, sizeof bytes - 1);
  s.SetPosition(2);
  TStringList list;
  list.Add(u"old");
  list.LoadFromStream(s);
  ASSERT_EQ(list.Count(), 2);
  EXPECT_EQ(list.Get(0), u"line\u00E9");
  EXPECT_EQ(list.Get(1), u"second");
}

TEST(Strings, BeginAndEndUpdateNest) {
  struct Watched : TStringList {
    int changes = 0;
    void SetUpdateState(bool) override { ++changes; }
  } list;
  list.BeginUpdate();
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(list.changes, 1);
  list.EndUpdate();
  EXPECT_EQ(list.changes, 2);
}

TEST(Strings, TrimCutsEveryControlCharacterAndSpaceAtBothEnds) {
  EXPECT_EQ(platform::Trim(u"\r\n \t\x01"
                           u"a b\r\nc \x1F\x20"),
            u"a b\r\nc");
  EXPECT_EQ(platform::Trim(u" \r\n "), u"");
  EXPECT_EQ(platform::Trim(u"\u00A0x\u3000"), u"\u00A0x\u3000");  // only codes up to 32
}

TEST(Strings, ExtractFileDirKeepsTheRoot) {
  EXPECT_EQ(platform::ExtractFileDir("/opt/app/quenderel"), "/opt/app");
  EXPECT_EQ(platform::ExtractFileDir("/quenderel"), "/");
  EXPECT_EQ(platform::ExtractFileDir("quenderel"), "");
}

}  // namespace
