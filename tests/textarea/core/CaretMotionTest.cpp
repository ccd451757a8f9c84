// Where each caret key takes the caret, over rows laid out with a made-up
// font.
#include <gtest/gtest.h>

#include <string>

#include "tests/textarea/core/StandInFont.h"
#include "textarea/core/CaretMotion.h"

namespace {

using textarea::Caret;
using textarea::Motion;
using textarea::Selection;
using textarea::TextIndex;

constexpr std::int32_t kA = 6 * 64 + 14;  // the stand-in font's 'a'

struct Laid {
  test::StandInFont font;
  textarea::AdvanceTable advances{font};
  test::StringSource source;
  textarea::TextBufferLayout layout{source, advances};

  Laid(const std::u16string& text, std::int64_t wrap) : source(text) { layout.relayout(wrap); }
};

TEST(CaretMotion, EachKeyTakesTheCaretToItsPlace) {
  // Three wrapped rows of ten: 0-9, 10-19, 20-29.
  Laid laid(std::u16string(30, u'a'), 10 * kA);
  ASSERT_EQ(laid.layout.rowCount(), 3);
  const struct {
    const char* name;
    Selection from;
    Motion motion;
    bool select;
    Caret to;
  } cases[] = {
      {"end of a wrapped row", {3, 3}, Motion::EndOfLine, false, {10, true}},
      {"start from the end of a row", {10, 10, true}, Motion::StartOfLine, false, {0}},
      {"start from the start of the next", {10, 10}, Motion::StartOfLine, false, {10}},
      {"down", {3, 3}, Motion::NextLine, false, {13}},
      {"down from the end of a row", {10, 10, true}, Motion::NextLine, false, {20, true}},
      {"up from the first row", {3, 3}, Motion::PreviousLine, false, {0}},
      {"down from the last row", {25, 25}, Motion::NextLine, false, {30}},
      {"page down", {3, 3}, Motion::NextPage, false, {23}},
      {"page up", {23, 23}, Motion::PreviousPage, false, {3}},
      {"page down past the end", {13, 13}, Motion::NextPage, false, {30}},
      {"right onto a selection's end", {5, 2}, Motion::NextChar, false, {5}},
      {"left onto a selection's start", {5, 2}, Motion::PreviousChar, false, {2}},
      {"right extending a selection", {5, 2}, Motion::NextChar, true, {6}},
      {"left extending a selection", {5, 2}, Motion::PreviousChar, true, {4}},
      {"end of the text", {3, 3}, Motion::EndOfDocument, false, {30}},
      {"start of the text", {23, 23}, Motion::StartOfDocument, false, {0}},
  };
  for (const auto& [name, from, motion, select, to] : cases) {
    SCOPED_TRACE(name);
    std::int64_t goal = -1;
    const Caret caret =
        textarea::moveCaret(laid.layout, laid.source.text(), from, motion, select, 2, &goal);
    EXPECT_EQ(caret.position, to.position);
    EXPECT_EQ(caret.trailing, to.trailing);
  }
}

TEST(CaretMotion, UpAndDownKeepTheirColumnThroughAShortLine) {
  // Rows 0-8, 11-12 and 15-22, between CR LFs.
  Laid laid(u"aaaaaaaaa\r\naa\r\naaaaaaaa", 0);
  std::int64_t goal = -1;
  Caret caret = textarea::moveCaret(laid.layout, laid.source.text(), {8, 8}, Motion::NextLine,
                                    false, 1, &goal);
  EXPECT_EQ(caret.position, 13);
  EXPECT_EQ(goal, 8 * kA);
  caret = textarea::moveCaret(laid.layout, laid.source.text(), {caret.position, caret.position},
                              Motion::NextLine, false, 1, &goal);
  EXPECT_EQ(caret.position, 23);
  // Any other key forgets the column.
  textarea::moveCaret(laid.layout, laid.source.text(), {23, 23}, Motion::PreviousChar, false, 1,
                      &goal);
  EXPECT_EQ(goal, -1);
}

TEST(CaretMotion, WordKeysStopAfterSpaces) {
  Laid laid(u"ab  cd\r\nef", 0);
  const struct {
    TextIndex from;
    Motion motion;
    TextIndex to;
  } cases[] = {{0, Motion::NextWord, 4},
               {4, Motion::NextWord, 8},
               {8, Motion::PreviousWord, 4},
               {3, Motion::PreviousWord, 0}};
  for (const auto& [from, motion, to] : cases) {
    std::int64_t goal = -1;
    EXPECT_EQ(
        textarea::moveCaret(laid.layout, laid.source.text(), {from, from}, motion, false, 1, &goal)
            .position,
        to)
        << from;
  }
}

TEST(CaretMotion, APointBesideARowsEndPutsTheCaretThere) {
  Laid laid(std::u16string(30, u'a'), 10 * kA);
  const struct {
    TextIndex row;
    std::int64_t x;
    Caret caret;
  } cases[] = {{0, 0, {0}},
               {0, kA / 2 - 1, {0}},
               {0, kA / 2 + 1, {1}},
               {0, 100 * kA, {10, true}},
               {2, 100 * kA, {30, false}}};
  for (const auto& [row, x, caret] : cases) {
    const Caret found = textarea::caretInRow(laid.layout, row, x);
    EXPECT_EQ(found.position, caret.position) << row << " " << x;
    EXPECT_EQ(found.trailing, caret.trailing) << row << " " << x;
  }
}

TEST(CaretMotion, APointAboveOrBelowTheRowsFindsTheNearestRow) {
  Laid laid(std::u16string(30, u'a'), 10 * kA);  // three rows
  const struct {
    TextIndex top;
    int y;
    TextIndex row;
  } cases[] = {{0, 0, 0},   {0, 9, 0},   {0, 10, 1},  {1, 0, 1},  {2, -1, 1},
               {2, -10, 1}, {2, -11, 0}, {1, -11, 0}, {0, 25, 2}, {0, 1000, 2}};
  for (const auto& [top, y, row] : cases)
    EXPECT_EQ(textarea::rowAtY(laid.layout, top, 10, y), row) << top << " " << y;
}

}  // namespace
