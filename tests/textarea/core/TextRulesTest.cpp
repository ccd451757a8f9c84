// Where the caret may stand and where words and lines start and end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "textarea/core/TextRules.h"

namespace {

using textarea::TextIndex;
using textarea::TextRange;

// "a😀b\r\nc": a surrogate pair at 1, a CR LF at 4.
const std::u16string kPairs = u"a\U0001F600b\r\nc";

std::string trace(std::u16string_view text, TextIndex at) {
  return std::string(text.begin(), text.end()) + " @" + std::to_string(at);
}

TEST(TextRules, TheCaretStepsOverPairsWhole) {
  const struct {
    TextIndex at, next, previous, snapped;
  } cases[] = {
      {0, 1, 0, 0}, {1, 3, 0, 1}, {2, 3, 1, 1}, {3, 4, 1, 3},
      {4, 6, 3, 4}, {5, 6, 4, 4}, {6, 7, 4, 6}, {7, 7, 6, 7},
  };
  for (const auto& [at, next, previous, snapped] : cases) {
    SCOPED_TRACE(at);
    EXPECT_EQ(textarea::nextPosition(kPairs, at), next);
    EXPECT_EQ(textarea::previousPosition(kPairs, at), previous);
    EXPECT_EQ(textarea::snap(kPairs, at), snapped);
  }
  EXPECT_EQ(textarea::snap(kPairs, -5), 0);
  EXPECT_EQ(textarea::snap(kPairs, 99), 7);
  // A lone half is a character of its own.
  const std::u16string lone{u'a', 0xD83D, u'b', 0xDE00};
  EXPECT_EQ(textarea::nextPosition(lone, 1), 2);
  EXPECT_EQ(textarea::previousPosition(lone, 4), 3);
  EXPECT_EQ(textarea::snap(lone, 2), 2);
}

TEST(TextRules, WordsEndAtEverySpace) {
  const struct {
    std::u16string text;
    TextIndex at, next, previous;
    TextRange run;
  } cases[] = {
      {u"ab  cd", 0, 4, 0, {0, 2}},
      {u"ab  cd", 1, 4, 0, {0, 2}},
      {u"ab  cd", 3, 4, 0, {3, 3}},
      {u"ab  cd", 5, 6, 4, {4, 6}},
      {u"ab  cd", 6, 6, 4, {4, 6}},
      {u"ab\tcd", 4, 5, 3, {3, 5}},
      {u"ab\r\ncd", 1, 4, 0, {0, 2}},
      {u"中文\u3000文字", 1, 3, 0, {0, 2}},
      {u"a\u00A0b", 0, 2, 0, {0, 1}},
      {u"a\u2009b", 2, 3, 0, {2, 3}},
      {u"a\u2029b", 0, 2, 0, {0, 1}},
      {u"a\u200Bb", 0, 3, 0, {0, 3}},  // zero width space: no separator
      {u"", 0, 0, 0, {0, 0}},
  };
  for (const auto& [text, at, next, previous, run] : cases) {
    SCOPED_TRACE(trace(text, at));
    EXPECT_EQ(textarea::nextWord(text, at), next);
    EXPECT_EQ(textarea::previousWord(text, at), previous);
    EXPECT_EQ(textarea::runAt(text, at), run);
  }
}

TEST(TextRules, LinesEndAtEachKindOfBreak) {
  const struct {
    std::u16string text;
    TextIndex at;
    TextRange line, paragraph;
  } cases[] = {
      {u"ab\r\ncd", 0, {0, 2}, {0, 4}}, {u"ab\r\ncd", 2, {0, 2}, {0, 4}},
      {u"ab\r\ncd", 3, {3, 3}, {0, 4}},  // the LF of a CR LF goes with its CR
      {u"ab\r\ncd", 5, {4, 6}, {4, 6}}, {u"ab\rcd", 1, {0, 2}, {0, 3}},
      {u"ab\ncd", 4, {3, 5}, {3, 5}},   {u"ab\n\rcd", 2, {0, 2}, {0, 3}},
      {u"ab\n\rcd", 3, {3, 3}, {3, 4}}, {u"\r\n\r\n", 2, {2, 2}, {2, 4}},
  };
  for (const auto& [text, at, line, paragraph] : cases) {
    SCOPED_TRACE(trace(text, at));
    EXPECT_EQ(textarea::lineAt(text, at), line);
    EXPECT_EQ(textarea::paragraphAt(text, at, 100), paragraph);
  }
}

TEST(TextRules, AParagraphIsLookedForWithinItsReach) {
  const std::u16string text = u"\r\n" + std::u16string(100, u'a') + u"\r\nb";
  EXPECT_EQ(textarea::paragraphAt(text, 50, 10), TextRange(40, 60));
  EXPECT_EQ(textarea::paragraphAt(text, 95, 10), TextRange(85, 104));
  EXPECT_EQ(textarea::paragraphAt(text, 5, 10), TextRange(2, 15));
}

TEST(TextRules, PositionsFollowAnEdit) {
  // 3 characters at 10 replaced with 5.
  const struct {
    TextIndex at, followed;
  } cases[] = {{0, 0}, {9, 9}, {10, 10}, {11, 10}, {12, 10}, {13, 15}, {20, 22}};
  for (const auto& [at, followed] : cases) {
    EXPECT_EQ(textarea::followEdit(at, 10, 3, 5), followed) << at;
  }
  EXPECT_EQ(textarea::followEdit(10, 10, 0, 4), 14);  // an insertion at the caret pushes it on
}

TEST(TextRules, ControlsAndLoneHalvesShowAsSomethingDrawable) {
  const struct {
    char16_t unit, shown;
  } cases[] = {{u'a', u'a'}, {u'\t', u' '},    {0x1F, u' '},     {0x7F, u' '},    {0x9F, u' '},
               {0xA0, 0xA0}, {0xD83D, 0xFFFD}, {0xDE00, 0xFFFD}, {0x4E2D, 0x4E2D}};
  for (const auto& [unit, shown] : cases) EXPECT_EQ(textarea::shownAs(unit), shown) << int{unit};
}

}  // namespace
