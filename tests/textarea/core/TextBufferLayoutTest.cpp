// The row layout over a made-up font: rows against a plain walk over the
// advances, and edits followed row by row against a fresh layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/textarea/core/StandInFont.h"
#include "textarea/core/TextBufferLayout.h"

namespace {

using test::base64Line;
using textarea::TextBufferLayout;
using textarea::TextIndex;

constexpr char16_t kHigh = 0xD83D;
constexpr char16_t kLow = 0xDE00;

// Where a walk of one character at a time over the font's advances starts
// each row of `text`, a line without breaks, wrapped at any character to
// `width` (1/64 px).
std::vector<TextIndex> greedyRows(const std::u16string& text, test::StandInFont& font,
                                  std::int64_t width) {
  std::vector<TextIndex> starts{0};
  std::int64_t x = 0;
  for (std::size_t i = 0; i < text.size();) {
    const bool pair = textarea::isHighSurrogate(text[i]) && i + 1 < text.size() &&
                      textarea::isLowSurrogate(text[i + 1]);
    const std::int32_t advance =
        font.advance(pair ? textarea::codePoint(text[i], text[i + 1]) : textarea::shownAs(text[i]));
    if (x + advance > width && static_cast<TextIndex>(i) > starts.back()) {
      starts.push_back(static_cast<TextIndex>(i));
      x = 0;
    }
    x += advance;
    i += pair ? 2 : 1;
  }
  return starts;
}

std::int64_t advanceOf(const std::u16string& text, test::StandInFont& font) {
  std::int64_t x = 0;
  for (const char16_t c : text) x += font.advance(c);
  return x;
}

std::vector<TextIndex> rowStarts(const TextBufferLayout& layout) {
  std::vector<TextIndex> starts;
  for (TextIndex row = 0; row < layout.rowCount(); ++row) starts.push_back(layout.rowStart(row));
  return starts;
}

// Every row of a long line: the layout takes plain characters in blocks of
// eight and finds the row's end inside a block, so widths that end rows at
// each place in a block, rows shorter than a block, a character wider than
// the row and characters outside the table's first fill all count.
TEST(TextBufferLayout, WrappedRowsEndWhereAGreedyWalkEndsThem) {
  test::StandInFont font;
  textarea::AdvanceTable advances(font);
  std::u16string mixed = base64Line(3000);
  for (std::size_t at = 37; at < mixed.size(); at += 101) mixed[at] = at % 2 ? u'\u4E2D' : u'é';
  std::u16string pairs = base64Line(3000);
  for (std::size_t at = 50; at + 1 < pairs.size(); at += 77)
    pairs[at] = kHigh, pairs[at + 1] = kLow;
  const struct {
    const char* name;
    std::u16string text;
  } texts[] = {{"Base64", base64Line(3000)}, {"mixed", mixed}, {"surrogate pairs", pairs}};
  std::vector<std::int64_t> widths{517 * 64, 333 * 64 + 19, 100 * 64, 41 * 64, 17 * 64, 3 * 64};
  for (const std::size_t characters : {7, 8, 9, 10, 15, 16, 17, 20}) {
    widths.push_back(advanceOf(base64Line(characters), font));
  }
  for (const auto& [name, text] : texts) {
    for (const std::int64_t width : widths) {
      SCOPED_TRACE(std::string(name) + ", " + std::to_string(width) + "/64 px");
      const test::StringSource source(text);
      TextBufferLayout layout(source, advances);
      layout.relayout(width);
      EXPECT_EQ(rowStarts(layout), greedyRows(text, font, width));
    }
  }
}

TEST(TextBufferLayout, LineBreaksEndRows) {
  test::StandInFont font;
  textarea::AdvanceTable advances(font);
  const struct {
    std::u16string text;
    std::vector<TextIndex> starts;
    std::vector<TextIndex> ends;
  } cases[] = {
      {u"", {0}, {0}},
      {u"ab", {0}, {2}},
      {u"ab\r\ncd", {0, 4}, {2, 6}},
      {u"ab\rcd", {0, 3}, {2, 5}},
      {u"ab\ncd", {0, 3}, {2, 5}},
      {u"ab\n\rcd", {0, 3, 4}, {2, 3, 6}},
      {u"\r\n\r\n", {0, 2, 4}, {0, 2, 4}},
      {u"ab\r\n", {0, 4}, {2, 4}},
  };
  for (const auto& [text, starts, ends] : cases) {
    for (const std::int64_t wrap : {0, 1000 * 64}) {
      SCOPED_TRACE(std::string(text.begin(), text.end()) + (wrap ? ", wrap" : ", no wrap"));
      const test::StringSource source(text);
      TextBufferLayout layout(source, advances);
      layout.relayout(wrap);
      EXPECT_EQ(rowStarts(layout), starts);
      std::vector<TextIndex> found;
      for (TextIndex row = 0; row < layout.rowCount(); ++row) {
        found.push_back(layout.rowEnd(row));
        EXPECT_FALSE(layout.wraps(row));
      }
      EXPECT_EQ(found, ends);
    }
  }
}

// A row without wrap is millions of characters long in use, so positions in
// it are found from marks: every caret place must come back from its x.
TEST(TextBufferLayout, EveryPlaceOfALongRowIsHitAtItsX) {
  test::StandInFont font;
  textarea::AdvanceTable advances(font);
  std::u16string text = base64Line(5000);
  for (std::size_t at = 1020; at + 1 < text.size(); at += 1024)
    text[at] = kHigh, text[at + 1] = kLow;
  const test::StringSource source(text);
  TextBufferLayout layout(source, advances);
  layout.relayout(0);
  ASSERT_EQ(layout.rowCount(), 1);
  std::int64_t x = 0;
  for (TextIndex at = 0; at <= static_cast<TextIndex>(text.size());) {
    ASSERT_EQ(layout.x(0, at), x) << at;
    ASSERT_EQ(layout.hit(0, x), at) << at;
    if (at == static_cast<TextIndex>(text.size())) break;
    int length = 1;
    x += layout.advanceAt(at, &length);
    at += length;
  }
  EXPECT_EQ(layout.widest(), x);
}

struct Edit {
  const char* name;
  std::u16string text;
  TextIndex position;  // -1: at the start of the second row
  TextIndex removed;
  std::u16string inserted;
};

std::vector<Edit> edits() {
  const std::u16string line = base64Line(5000);
  const std::u16string lines =
      line + u"\r\n" + line.substr(0, 3000) + u"\r\n\r\n" + line.substr(0, 10);
  const std::u16string high(1, kHigh);
  const std::u16string low(1, kLow);
  const auto size = [](const std::u16string& text) { return static_cast<TextIndex>(text.size()); };
  return {
      {"type at end", lines, size(lines), 0, u"W"},
      {"type in the middle", lines, 2500, 0, u"iW"},
      {"type at start", lines, 0, 0, u"WWW"},
      {"delete in the middle", lines, 1200, 7, u""},
      {"type in the second line", lines, 6500, 0, u"W"},
      {"delete in the second line", lines, 5100, 1500, u""},
      {"delete up to a mark", lines, 1000, 24, u""},
      {"replace", lines, 1024, 3, u"mmmm"},
      {"split with CR LF", lines, 4000, 0, u"\r\n"},
      {"join lines", lines, 5000, 2, u""},
      {"LF after lone CR", line + u"\r" + line, 5001, 0, u"\n"},
      {"CR before lone LF", line + u"\n" + line, 5000, 0, u"\r"},
      {"remove between CR and LF", line + u"\rX\n" + line, 5001, 1, u""},
      {"complete a surrogate pair", line + high + line, 5001, 0, low},
      {"split a surrogate pair", line + high + low + line, 5001, 0, u"x"},
      {"replace across lines", lines, 4990, 100, u"a\nb\rc"},
      {"delete everything", lines, 0, size(lines), u""},
      {"insert into empty", u"", 0, 0, lines},
      {"append a longer text", line, size(line), 0, lines},
      {"narrow for wide at a wrap", std::u16string(500, u'W'), -1, 1, u"i"},
  };
}

TEST(TextBufferLayout, FollowsEditsAsAFreshLayoutWouldLayTheTextOut) {
  test::StandInFont font;
  textarea::AdvanceTable advances(font);
  for (const Edit& edit : edits()) {
    for (const std::int64_t wrap : {300 * 64, 0}) {
      if (edit.position < 0 && wrap == 0) continue;  // one row: no second row to start at
      SCOPED_TRACE(std::string(wrap ? "wrap, " : "no wrap, ") + edit.name);
      test::StringSource source(edit.text);
      TextBufferLayout layout(source, advances);
      layout.relayout(wrap);
      const TextIndex position = edit.position < 0 ? layout.rowStart(1) : edit.position;
      source.storage.replace(position, edit.removed, edit.inserted);
      layout.update(position, edit.removed, static_cast<TextIndex>(edit.inserted.size()));

      const test::StringSource same(source.text().ToUtf16());
      TextBufferLayout fresh(same, advances);
      fresh.relayout(wrap);
      ASSERT_EQ(rowStarts(layout), rowStarts(fresh));
      for (TextIndex row = 0; row < fresh.rowCount(); ++row) {
        EXPECT_EQ(layout.rowEnd(row), fresh.rowEnd(row)) << row;
      }
      EXPECT_EQ(layout.widest(), fresh.widest());
      std::vector<TextIndex> positions{static_cast<TextIndex>(source.text().size())};
      for (TextIndex at = 0; at < static_cast<TextIndex>(source.text().size()); at += 97) {
        positions.push_back(at);
      }
      for (const TextIndex at : positions) {
        const TextIndex row = fresh.rowOf(at, false);
        EXPECT_EQ(layout.x(row, at), fresh.x(row, at)) << at;
        EXPECT_EQ(layout.hit(row, fresh.x(row, at) + 64), fresh.hit(row, fresh.x(row, at) + 64))
            << at;
      }
    }
  }
}

// Laid out only so far, a layout answers every question but the row count
// as a complete one does, however far on the question reaches, and an edit
// before, across or after its frontier leaves it so.
TEST(TextBufferLayout, APartLaidOutAnswersAsTheWholeWould) {
  test::StandInFont font;
  textarea::AdvanceTable advances(font);
  constexpr std::int64_t kWrap = 300 * 64;
  std::u16string text = base64Line(20000) + u"\r\n" + base64Line(700) + u"\r\n\r\n";
  text += base64Line(9000);
  const test::StringSource source(text);
  TextBufferLayout whole(source, advances);
  whole.relayout(kWrap);
  const TextIndex rows = whole.rowCount();

  TextBufferLayout part(source, advances);
  part.relayout(kWrap, 10);
  EXPECT_FALSE(part.complete());
  EXPECT_GT(part.rowCount(), rows * 9 / 10) << "the estimate is near";
  EXPECT_LT(part.rowCount(), rows * 11 / 10);
  // Questions in an order that reaches further each time, then back.
  for (const TextIndex at : {TextIndex{5}, TextIndex{20001}, TextIndex{20702},
                             static_cast<TextIndex>(text.size()), TextIndex{100}}) {
    EXPECT_EQ(part.rowOf(at, false), whole.rowOf(at, false)) << at;
  }
  EXPECT_TRUE(part.complete()) << "the end of the text needs every row";
  EXPECT_EQ(rowStarts(part), rowStarts(whole));

  TextBufferLayout stepped(source, advances);
  stepped.relayout(kWrap, 1);
  EXPECT_EQ(stepped.rowStart(40), whole.rowStart(40));
  EXPECT_EQ(stepped.rowEnd(41), whole.rowEnd(41));
  EXPECT_EQ(stepped.x(45, whole.rowStart(45) + 3), whole.x(45, whole.rowStart(45) + 3));
  EXPECT_EQ(stepped.rowStart(rows + 50), whole.rowStart(rows - 1)) << "past the end: the last row";
  TextBufferLayout idle(source, advances);
  idle.relayout(kWrap, 1);
  int steps = 0;
  while (!idle.layOutMore(4000)) ++steps;
  EXPECT_GT(steps, 5);
  EXPECT_EQ(rowStarts(idle), rowStarts(whole));
}

TEST(TextBufferLayout, AnEditOfAPartLaidOutIsFollowed) {
  test::StandInFont font;
  textarea::AdvanceTable advances(font);
  constexpr std::int64_t kWrap = 300 * 64;
  for (const Edit& edit : edits()) {
    for (const TextIndex eager : {TextIndex{0}, TextIndex{3}, TextIndex{30}}) {
      if (edit.position < 0) continue;
      SCOPED_TRACE(std::string(edit.name) + ", " + std::to_string(eager) + " rows first");
      test::StringSource source(edit.text);
      TextBufferLayout layout(source, advances);
      layout.relayout(kWrap, eager);
      source.storage.replace(edit.position, edit.removed, edit.inserted);
      layout.update(edit.position, edit.removed, static_cast<TextIndex>(edit.inserted.size()));
      while (!layout.layOutMore(1000)) {
      }

      const test::StringSource same(source.text().ToUtf16());
      TextBufferLayout fresh(same, advances);
      fresh.relayout(kWrap);
      EXPECT_EQ(rowStarts(layout), rowStarts(fresh));
    }
  }
}

// The font is asked for Latin-1 once up front and for any other character
// once, however often the text holds it.
TEST(AdvanceTable, AsksTheFontOncePerCharacter) {
  test::StandInFont font;
  textarea::AdvanceTable advances(font);
  EXPECT_EQ(font.asked, 0x100);
  const std::u16string text = std::u16string(100, u'\u4E2D') + std::u16string(50, u'\u4E8C') +
                              std::u16string{kHigh, kLow, kHigh, kLow};
  const test::StringSource source(text);
  TextBufferLayout layout(source, advances);
  layout.relayout(0);
  layout.relayout(0);
  EXPECT_EQ(font.asked, 0x100 + 3);
  EXPECT_EQ(layout.widest(), 150 * (14 * 64) + 2 * (16 * 64 + 5));
}

}  // namespace
