// The view as a window drives it: the mouse, the wheel and the scroll bars,
// the keys' commands and what a paint draws, in a made-up window with the
// stand-in font.
#include <gtest/gtest.h>

#include <string>

#include "tests/textarea/core/StandInFont.h"
#include "tests/textarea/core/StandInHost.h"
#include "textarea/core/TextBufferView.h"

namespace {

using test::StandInHost;
using textarea::Command;
using textarea::Key;
using textarea::Point;
using textarea::TextBufferView;
using textarea::TextIndex;
using textarea::ViewTimer;
constexpr unsigned kShift = textarea::kShift;
constexpr unsigned kControl = textarea::kControl;
constexpr unsigned kAlt = textarea::kAlt;

// 'i' is 3 px wide in the stand-in font: a wrapped row of the 100 px
// viewport holds 32 of them.
constexpr int kRowChars = 32;

class TextBufferViewTest : public testing::Test {
 protected:
  TextBufferViewTest() { host.document = &view.document(); }
  void setText(const std::u16string& text) { view.document().setText(text); }
  std::u16string text() const { return view.document().text().ToUtf16(); }
  TextIndex cursor() const { return view.document().cursor(); }
  TextIndex anchor() const { return view.document().anchor(); }
  // A point a pixel right of where the caret stands before `position` in
  // `row`, half way down the row.
  Point at(TextIndex row, TextIndex position) {
    const textarea::Rect caret = view.caretRect(row, position);
    return {caret.left + 1, caret.top + StandInHost::kRowHeight / 2};
  }
  // Rows of 'i', each a full wrapped row.
  static std::u16string rows(int count) { return std::u16string(kRowChars * count, u'i'); }

  StandInHost host;
  test::StandInFont font;
  textarea::AdvanceTable advances{font};
  TextBufferView view{host, advances};
};

TEST_F(TextBufferViewTest, PressingAndDraggingSelects) {
  setText(u"iiii iiii\r\niiii");
  view.mouseDown(at(0, 2), 0, 1);
  EXPECT_EQ(cursor(), 2);
  EXPECT_EQ(anchor(), 2);
  view.mouseMove(at(1, 13));
  EXPECT_EQ(cursor(), 13);
  EXPECT_EQ(anchor(), 2);
  EXPECT_EQ(host.selectionsMade, 0) << "until the button is let go";
  view.mouseUp(at(1, 13));
  EXPECT_EQ(host.selectionsMade, 1);
  view.mouseMove(at(0, 0));
  EXPECT_EQ(cursor(), 13) << "a move without the button selects nothing";

  view.mouseDown(at(0, 7), kShift, 1);
  EXPECT_EQ(cursor(), 7);
  EXPECT_EQ(anchor(), 2) << "Shift extends the selection";
}

TEST_F(TextBufferViewTest, ADoubleClickSelectsARunAndAThirdClickTheLine) {
  setText(u"iii iiii ii\r\nnext");
  view.mouseDown(at(0, 5), 0, 1);
  view.mouseUp(at(0, 5));
  view.mouseDown(at(0, 5), 0, 2);
  EXPECT_EQ(anchor(), 4);
  EXPECT_EQ(cursor(), 8);
  EXPECT_TRUE(host.running(ViewTimer::TripleClick));
  view.mouseDown(at(0, 6), 0, 1);
  EXPECT_EQ(anchor(), 0);
  EXPECT_EQ(cursor(), 11) << "the line without its break";

  // Too late, or too far, a press is a press.
  view.mouseDown(at(0, 5), 0, 2);
  view.tick(ViewTimer::TripleClick);
  EXPECT_FALSE(host.running(ViewTimer::TripleClick));
  view.mouseDown(at(0, 5), 0, 1);
  EXPECT_EQ(anchor(), cursor());
  view.mouseDown(at(0, 5), 0, 2);
  view.mouseDown(at(1, 15), 0, 1);
  EXPECT_EQ(anchor(), cursor());
}

TEST_F(TextBufferViewTest, ADragHeldBelowTheTextScrollsOnUntilLetGo) {
  setText(rows(40));
  view.mouseDown(at(1, kRowChars + 3), 0, 1);
  const Point below{50, host.height + 15};
  view.mouseMove(below);
  EXPECT_TRUE(host.running(ViewTimer::DragScroll));
  TextIndex top = view.topRow();
  EXPECT_GT(top, 0);
  for (int tick = 0; tick < 3; ++tick) {
    view.tick(ViewTimer::DragScroll);
    EXPECT_GT(view.topRow(), top) << "tick " << tick;
    top = view.topRow();
    EXPECT_EQ(anchor(), kRowChars + 3);
    EXPECT_GE(cursor(), (top + 4) * kRowChars) << "the selection follows to the last row shown";
  }
  EXPECT_EQ(host.vertical.position, top) << "and the scroll bar with it";
  view.mouseMove(Point{50, 25});
  EXPECT_FALSE(host.running(ViewTimer::DragScroll)) << "inside again, it stops";
  view.mouseMove(Point{50, -20});
  EXPECT_TRUE(host.running(ViewTimer::DragScroll));
  view.mouseUp(Point{50, -20});
  EXPECT_FALSE(host.running(ViewTimer::DragScroll));
  top = view.topRow();
  view.tick(ViewTimer::DragScroll);
  EXPECT_EQ(view.topRow(), top);
}

TEST_F(TextBufferViewTest, APressInsideTheSelectionDragsItWhereTheHostCan) {
  host.dragsText = true;
  setText(u"iiiiiiii");
  view.select(6, 1);
  view.mouseDown(at(0, 3), 0, 1);
  EXPECT_EQ(view.document().selection(), (textarea::TextRange{1, 6})) << "kept for a drag";
  view.mouseUp(at(0, 3));
  EXPECT_EQ(cursor(), 3) << "released at once: the caret goes there";
  EXPECT_EQ(anchor(), 3);

  view.select(6, 1);
  view.mouseDown(at(0, 3), 0, 1);
  view.mouseMove(at(0, 4));
  EXPECT_EQ(host.drags, 0) << "not yet far enough";
  view.mouseMove(at(0, 5));
  EXPECT_EQ(host.drags, 1);
  EXPECT_EQ(view.document().selection(), (textarea::TextRange{1, 6}));

  host.dragsText = false;
  view.mouseDown(at(0, 3), 0, 1);
  EXPECT_EQ(cursor(), 3) << "elsewhere a press inside the selection places the caret";
}

TEST_F(TextBufferViewTest, TheWheelAndTheScrollBarsScrollWithinTheRows) {
  setText(rows(40));
  EXPECT_EQ(host.vertical.maximum, 35);
  EXPECT_EQ(host.vertical.page, 5);
  view.wheel(-120, 3);
  EXPECT_EQ(view.topRow(), 3);
  view.wheel(-60, 3);
  EXPECT_EQ(view.topRow(), 3) << "half a notch waits for the other half";
  view.wheel(-60, 3);
  EXPECT_EQ(view.topRow(), 6);
  view.wheel(120 * 10, 3);
  EXPECT_EQ(view.topRow(), 0);
  view.scroll(true, TextBufferView::ScrollStep::PageDown);
  EXPECT_EQ(view.topRow(), 5);
  view.scroll(true, TextBufferView::ScrollStep::LineUp);
  EXPECT_EQ(view.topRow(), 4);
  view.scroll(true, TextBufferView::ScrollStep::Bottom);
  EXPECT_EQ(view.topRow(), 35);
  EXPECT_EQ(host.vertical.position, 35);
  view.scrollToRow(1000);
  EXPECT_EQ(view.topRow(), 35);
  EXPECT_EQ(cursor(), 0) << "scrolling leaves the caret where it is";
}

TEST_F(TextBufferViewTest, PageKeysMoveTheCaretAndTheViewByAPage) {
  setText(rows(40));
  view.key(Key::PageDown, 0);
  EXPECT_EQ(cursor(), 5 * kRowChars);
  EXPECT_EQ(view.topRow(), 5);
  view.key(Key::PageDown, kShift);
  EXPECT_EQ(cursor(), 10 * kRowChars);
  EXPECT_EQ(anchor(), 5 * kRowChars);
  EXPECT_EQ(view.topRow(), 10);
  view.key(Key::PageUp, 0);
  EXPECT_EQ(cursor(), 5 * kRowChars);
  EXPECT_EQ(view.topRow(), 5);
}

TEST_F(TextBufferViewTest, UpAndDownKeepTheColumnOverShorterLines) {
  setText(u"WWWW\r\nii\r\nWWWW");
  view.select(3, 3);
  view.key(Key::Down, 0);
  EXPECT_EQ(cursor(), 8);
  view.key(Key::Down, 0);
  EXPECT_EQ(cursor(), 13);
  view.key(Key::Up, kControl);
  EXPECT_EQ(cursor(), 8) << "Ctrl changes nothing";
}

TEST_F(TextBufferViewTest, EachKeyGivesItsCommand) {
  // After each key from "one two" with the caret after "one": the text,
  // the caret, the selection's other end and the focus moved on or back.
  const struct {
    Key key;
    unsigned modifiers;
    const char* name;
    std::u16string after;
    TextIndex cursor;
    TextIndex anchor;
    std::string focus;
  } cases[] = {
      {Key::A, kControl, "Ctrl+A", u"one two", 7, 0, ""},
      {Key::Left, kControl | kShift, "Ctrl+Shift+Left", u"one two", 0, 3, ""},
      {Key::Right, kControl, "Ctrl+Right", u"one two", 4, 4, ""},
      {Key::End, 0, "End", u"one two", 7, 7, ""},
      {Key::Backspace, kControl, "Ctrl+Backspace", u" two", 0, 0, ""},
      {Key::Delete, kControl, "Ctrl+Delete", u"onetwo", 3, 3, ""},
      {Key::Backspace, 0, "Backspace", u"on two", 2, 2, ""},
      {Key::Backspace, kShift, "Shift+Backspace", u"on two", 2, 2, ""},
      {Key::Delete, 0, "Delete", u"onetwo", 3, 3, ""},
      {Key::Enter, 0, "Enter", u"one\r\n two", 5, 5, ""},
      {Key::Enter, kShift, "Shift+Enter", u"one\r\n two", 5, 5, ""},
      {Key::Delete, kShift, "Shift+Delete cuts nothing without a selection", u"one two", 3, 3, ""},
      {Key::Tab, 0, "Tab", u"one two", 3, 3, "+"},
      {Key::Tab, kControl, "Ctrl+Tab", u"one two", 3, 3, "+"},
      {Key::Tab, kShift, "Shift+Tab", u"one two", 3, 3, "-"},
      {Key::A, kControl | kAlt, "Ctrl+Alt+A, as AltGr gives", u"one two", 3, 3, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StandInHost host;
    TextBufferView view{host, advances};
    host.document = &view.document();
    view.document().setText(u"one two");
    view.select(3, 3);
    const bool given = view.key(c.key, c.modifiers);
    EXPECT_EQ(given, std::string(c.name).find("AltGr") == std::string::npos);
    EXPECT_EQ(view.document().text().ToUtf16(), c.after);
    EXPECT_EQ(view.document().cursor(), c.cursor);
    EXPECT_EQ(view.document().anchor(), c.anchor);
    EXPECT_EQ(host.focusMoves, c.focus);
  }
}

TEST_F(TextBufferViewTest, TheClipboardKeysAndTheHistoryKeys) {
  setText(u"one two");
  view.select(7, 4);
  view.key(Key::Insert, kControl);
  EXPECT_EQ(host.clipboard, u"two");
  view.key(Key::Delete, kShift);
  EXPECT_EQ(text(), u"one ");
  view.key(Key::Insert, kShift);
  view.key(Key::V, kControl);
  EXPECT_EQ(text(), u"one twotwo");
  view.key(Key::Z, kControl);
  EXPECT_EQ(text(), u"one two");
  view.key(Key::Z, kControl | kShift);
  EXPECT_EQ(text(), u"one twotwo");
  view.key(Key::Z, kControl);
  view.key(Key::Y, kControl);
  EXPECT_EQ(text(), u"one twotwo");
  view.type(u"!");
  EXPECT_EQ(text(), u"one twotwo!");
}

TEST_F(TextBufferViewTest, CommandsAreRefusedWhereTheyCannotRun) {
  setText(u"kept");
  EXPECT_FALSE(view.canDo(Command::Copy)) << "nothing selected";
  EXPECT_FALSE(view.canDo(Command::Paste)) << "nothing to paste";
  EXPECT_FALSE(view.canDo(Command::Undo));
  EXPECT_TRUE(view.canDo(Command::SelectAll));
  host.clipboard = std::u16string(1, u'x');
  EXPECT_TRUE(view.canDo(Command::Paste));

  view.setReadOnly(true);
  view.command(Command::SelectAll);
  EXPECT_TRUE(view.canDo(Command::Copy));
  for (Command refused : {Command::Cut, Command::Paste, Command::Clear, Command::DeleteBackward,
                          Command::NewLine, Command::Undo}) {
    EXPECT_FALSE(view.canDo(refused)) << static_cast<int>(refused);
    view.command(refused);
  }
  view.type(u"typed");
  view.key(Key::Backspace, 0);
  EXPECT_EQ(text(), u"kept");
  view.key(Key::C, kControl);
  EXPECT_EQ(host.clipboard, u"kept") << "copying still works";

  setText(u"");
  EXPECT_FALSE(view.canDo(Command::SelectAll));
}

TEST_F(TextBufferViewTest, APaintDrawsTheRowsShownWithTheSelectionAndASelectedBreak) {
  setText(u"ii\r\niiii\r\nlast");
  view.select(5, 1);
  const textarea::PaintPlan plan = view.paintPlan(0, host.height);
  ASSERT_EQ(plan.rows.size(), 3u);
  const auto px = [](int pixels) { return std::int64_t{pixels} * 64; };
  const textarea::PaintRow& first = plan.rows[0];
  EXPECT_EQ(first.top, 1);
  EXPECT_EQ(first.first, 0);
  EXPECT_EQ(first.last, 2);
  EXPECT_EQ(first.x, px(2));
  EXPECT_EQ(first.selectionStart, 1);
  EXPECT_EQ(first.selectionEnd, 2);
  EXPECT_EQ(first.selectionLeft, px(5));
  EXPECT_EQ(first.selectionRight, px(8));
  EXPECT_EQ(first.breakX, px(8));
  EXPECT_EQ(first.breakWidth, advances.table()[u' ']) << "the break shows as a space";
  const textarea::PaintRow& second = plan.rows[1];
  EXPECT_EQ(second.top, 11);
  EXPECT_EQ(second.first, 4);
  EXPECT_EQ(second.last, 8);
  EXPECT_EQ(second.selectionStart, 4);
  EXPECT_EQ(second.selectionEnd, 5);
  EXPECT_EQ(second.breakWidth, 0) << "its break is not selected";
  EXPECT_FALSE(plan.rows[2].hasSelection());
  EXPECT_EQ(plan.caret.left, 5);
  EXPECT_EQ(plan.caret.top, 11);
  EXPECT_EQ(plan.caret.height, StandInHost::kRowHeight);

  // Only the rows of the area asked for.
  const textarea::PaintPlan middle = view.paintPlan(12, 18);
  ASSERT_EQ(middle.rows.size(), 1u);
  EXPECT_EQ(middle.rows[0].row, 1);
}

TEST_F(TextBufferViewTest, AnUnwrappedRowIsDrawnOnlyWhereTheViewportShowsIt) {
  view.setWordWrap(false);
  setText(std::u16string(1000, u'i'));
  EXPECT_EQ(host.horizontal.maximum, 3000 + 2 * 2 + 1 - host.width);
  view.scrollTo(0, 300);
  EXPECT_EQ(host.horizontal.position, 300);
  const textarea::PaintRow row = view.paintPlan(0, host.height).rows.at(0);
  EXPECT_LE(row.x, 0);
  EXPECT_GT(row.x + 3 * 64, 0) << "the first character drawn shows";
  EXPECT_GE(row.x + (row.last - row.first) * 3 * 64, std::int64_t{host.width} * 64);
  EXPECT_LT(row.last - row.first, 40);

  view.select(0, 0);
  view.ensureCaretVisible();
  EXPECT_EQ(view.xOffset(), 0);
  view.key(Key::End, 0);
  EXPECT_GE(view.xOffset(), 3000 - host.width);
}

TEST_F(TextBufferViewTest, ALongTextIsLaidOutWhenIdleAndTheTopRowKeepsItsStart) {
  setText(rows(5000));
  EXPECT_FALSE(view.isLaidOut());
  EXPECT_TRUE(host.running(ViewTimer::Layout));
  while (host.running(ViewTimer::Layout)) view.tick(ViewTimer::Layout);
  EXPECT_TRUE(view.isLaidOut());
  EXPECT_EQ(host.vertical.maximum, 5000 - 5);

  view.scrollToRow(100);
  const TextIndex first = view.layout().rowStart(100);
  host.width = 50;
  view.resize();
  const TextIndex top = view.topRow();
  EXPECT_LE(view.layout().rowStart(top), first);
  EXPECT_GT(view.layout().rowStart(top + 1), first);
  EXPECT_EQ(host.vertical.position, top);
}

}  // namespace
