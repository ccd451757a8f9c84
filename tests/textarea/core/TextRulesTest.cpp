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

// Unicode's White_Space, all 25 of it.
bool isWhiteSpace(char16_t unit) {
  static const std::u16string spaces =
      u"\t\n\v\f\r \u0085\u00A0\u1680\u2000\u2001\u2002\u2003"
      u"\u2004\u2005\u2006\u2007\u2008\u2009\u200A\u2028\u2029"
      u"\u202F\u205F\u3000";
  return spaces.find(unit) != std::u16string::npos;
}

// A text of `size` characters other than spaces with spaces at `spaces`,
// each taken in turn from `spaceUnits`, the rest from `otherUnits`, so that
// every kind of each stands at some edge of a block.
std::u16string textWithSpaces(TextIndex size, const std::vector<TextIndex>& spaces,
                              std::u16string_view spaceUnits, std::u16string_view otherUnits) {
  std::u16string text(static_cast<std::size_t>(size), u'\0');
  for (TextIndex i = 0; i < size; ++i) {
    text[i] = otherUnits[static_cast<std::size_t>(i) % otherUnits.size()];
  }
  for (const TextIndex at : spaces)
    text[at] = spaceUnits[static_cast<std::size_t>(at) % spaceUnits.size()];
  return text;
}

// Long words are looked through in blocks: runs that end on either side of
// a block's edge, counted from the text's start, from its end or from the
// click, in a text of bytes, the same as UTF-16, and a text above U+00FF.
TEST(TextRules, WordsEndAtTheSameSpacesAcrossBlockEdges) {
  constexpr TextIndex kEnd = 200;
  const struct {
    std::vector<TextIndex> spaces;
    TextIndex at;
    TextRange run;
    TextIndex next, previous;
  } cases[] = {
      {{}, 0, {0, kEnd}, kEnd, 0},
      {{}, 100, {0, kEnd}, kEnd, 0},
      {{}, kEnd, {0, kEnd}, kEnd, 0},
      {{0}, 0, {0, 0}, 1, 0},
      {{0}, 1, {1, kEnd}, kEnd, 0},
      {{0}, kEnd, {1, kEnd}, kEnd, 1},
      {{1}, 0, {0, 1}, 2, 0},
      {{1}, kEnd, {2, kEnd}, kEnd, 2},
      {{15}, 0, {0, 15}, 16, 0},
      {{15}, kEnd, {16, kEnd}, kEnd, 16},
      {{16}, 0, {0, 16}, 17, 0},
      {{16}, 17, {17, kEnd}, kEnd, 0},
      {{16}, kEnd, {17, kEnd}, kEnd, 17},
      {{17}, 3, {0, 17}, 18, 0},
      {{17}, kEnd - 1, {18, kEnd}, kEnd, 18},
      {{63}, 0, {0, 63}, 64, 0},
      {{63}, kEnd, {64, kEnd}, kEnd, 64},
      {{64}, 0, {0, 64}, 65, 0},
      {{64}, 65, {65, kEnd}, kEnd, 0},
      {{64}, kEnd, {65, kEnd}, kEnd, 65},
      {{kEnd - 64}, kEnd, {kEnd - 63, kEnd}, kEnd, kEnd - 63},
      {{kEnd - 65}, kEnd, {kEnd - 64, kEnd}, kEnd, kEnd - 64},
      {{kEnd - 1}, 0, {0, kEnd - 1}, kEnd, 0},
      {{kEnd - 1}, kEnd, {kEnd, kEnd}, kEnd, 0},
      {{16, 64}, 17, {17, 64}, 65, 0},
      {{16, 64}, 40, {17, 64}, 65, 17},
      {{63, 64}, 64, {64, 64}, 65, 0},
      {{63, 64}, 0, {0, 63}, 65, 0},
      {{0, kEnd - 1}, 100, {1, kEnd - 1}, kEnd, 1},
      {{128, 129}, 1, {0, 128}, 130, 0},
      {{128, 129}, kEnd, {130, kEnd}, kEnd, 130},
  };
  // Each form's spaces, and characters that are none: neighbours of
  // spaces, and units whose low byte is one.
  std::u16string latin1Others;
  for (char16_t unit = 1; unit <= 0xFF; ++unit) {
    if (!isWhiteSpace(unit)) latin1Others += unit;
  }
  const std::u16string latin1Spaces = u" \t\n\v\f\r\u0085\u00A0";
  const std::u16string wideSpaces =
      u"\u3000\u1680\u2000\u2005\u200A\u2028\u2029\u202F\u205F\u00A0 ";
  const std::u16string wideOthers =
      u"中文\u0120\u0109\u0A20\u0185\u01A0\u167F\u1681\u1FFF\u200B\u2027\u202A\u202E"
      u"\u2030\u205E\u2060\u2FFF\u3001\uFF20\u3020\u2020";
  for (const auto& [spaces, at, run, next, previous] : cases) {
    const std::u16string narrow = textWithSpaces(kEnd, spaces, latin1Spaces, latin1Others);
    const std::string bytes(narrow.begin(), narrow.end());
    const std::u16string wide = textWithSpaces(kEnd, spaces, wideSpaces, wideOthers);
    const std::pair<const char*, textarea::TextView> forms[] = {
        {"bytes", textarea::TextView::Latin1(bytes)}, {"UTF-16", narrow}, {"wide", wide}};
    for (const auto& [form, text] : forms) {
      SCOPED_TRACE(std::string(form) + " @" + std::to_string(at) + ", first space " +
                   (spaces.empty() ? "none" : std::to_string(spaces.front())));
      EXPECT_EQ(textarea::runAt(text, at), run);
      EXPECT_EQ(textarea::nextWord(text, at), next);
      EXPECT_EQ(textarea::previousWord(text, at), previous);
    }
    // The same runs between line breaks, as lines and paragraphs.
    for (const char16_t lineBreak : {u'\n', u'\r'}) {
      const std::u16string lines =
          textWithSpaces(kEnd, spaces, std::u16string(1, lineBreak), latin1Others);
      const std::string lineBytes(lines.begin(), lines.end());
      const std::pair<const char*, textarea::TextView> lineForms[] = {
          {"bytes", textarea::TextView::Latin1(lineBytes)}, {"UTF-16", lines}};
      for (const auto& [form, text] : lineForms) {
        SCOPED_TRACE(std::string(form) + " lines @" + std::to_string(at) + ", first break " +
                     (spaces.empty() ? "none" : std::to_string(spaces.front())));
        EXPECT_EQ(textarea::lineAt(text, at), run);
        if (at == kEnd) continue;
        const TextRange paragraph{run.first, run.second + (run.second < kEnd ? 1 : 0)};
        EXPECT_EQ(textarea::paragraphAt(text, at, kEnd), paragraph);
      }
    }
  }
}

// Every code unit, alone amid letters in the middle of a block, in both
// forms a text is kept in.
TEST(TextRules, ExactlyTheWhiteSpaceEndsAWord) {
  std::u16string mismatches;
  for (char32_t code = 0; code <= 0xFFFF; ++code) {
    const auto unit = static_cast<char16_t>(code);
    const bool space = isWhiteSpace(unit);
    std::u16string text = std::u16string(70, u'a') + unit + std::u16string(70, u'a');
    const TextRange run = space ? TextRange(71, 141) : TextRange(0, 141);
    bool same = textarea::isSpace(unit) == space && textarea::runAt(text, 141) == run &&
                textarea::runAt(text, 0).second == (space ? 70 : 141);
    if (unit <= 0xFF) {
      const std::string bytes(text.begin(), text.end());
      const auto latin1 = textarea::TextView::Latin1(bytes);
      same = same && textarea::runAt(latin1, 141) == run &&
             textarea::runAt(latin1, 0).second == (space ? 70 : 141);
    }
    if (!same) mismatches += unit;
  }
  EXPECT_EQ(mismatches.size(), 0u) << "first at U+" << std::hex << int{mismatches.front()};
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
  // Reaches that end across blocks of a long line, short of a break, at one
  // and just past it.
  std::u16string line(300, u'a');
  line[10] = line[290] = u'\n';
  EXPECT_EQ(textarea::paragraphAt(line, 150, 100), TextRange(50, 250));
  EXPECT_EQ(textarea::paragraphAt(line, 150, 140), TextRange(11, 290));
  EXPECT_EQ(textarea::paragraphAt(line, 150, 141), TextRange(11, 291));
  EXPECT_EQ(textarea::paragraphAt(line, 20, 100), TextRange(11, 120));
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
