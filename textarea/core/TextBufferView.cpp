#include "textarea/core/TextBufferView.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <limits>

namespace textarea {
namespace {

constexpr int kDragScrollInterval = 50;
// Characters laid out at a time while idle: a few milliseconds' work, so
// that input never waits long for it.
constexpr TextIndex kIdleLayoutCharacters = 4 << 20;
constexpr int kWheelNotch = 120;

std::int64_t units(int pixels) { return std::int64_t{pixels} * 64; }

int clampToInt(std::int64_t value) {
  return static_cast<int>(std::clamp<std::int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

TextBufferView::TextBufferView(TextBufferHost& host, AdvanceTable& advances)
    : host_(host), advances_(&advances), layout_(document_, advances) {
  document_.setObserver(this);
}

TextBufferView::~TextBufferView() = default;

void TextBufferView::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  xOffset_ = 0;
  relayout();
}

void TextBufferView::setAdvances(AdvanceTable& advances) {
  advances_ = &advances;
  layout_.setAdvances(advances);
  relayout();
}

void TextBufferView::setShown(bool shown) {
  shown_ = shown;
  if (!shown) return;
  // While hidden, the rows may have been laid out for a question without
  // the scroll bars following.
  if (layoutDirty_) {
    relayout();
  } else {
    updateScrollBars();
  }
}

bool TextBufferView::canDo(Command command) {
  Motion motion;
  bool extend;
  if (isMotion(command, &motion, &extend)) return true;
  const bool editable = !readOnly_;
  switch (command) {
    case Command::None:
      return false;
    case Command::SelectAll:
      return !document_.empty();
    case Command::Copy:
      return document_.hasSelection();
    case Command::Cut:
    case Command::Clear:
      return editable && document_.hasSelection();
    case Command::Paste:
      return editable && host_.clipboardHasText();
    case Command::Undo:
      return editable && document_.canUndo();
    case Command::Redo:
      return editable && document_.canRedo();
    case Command::FocusNext:
    case Command::FocusPrevious:
      return true;
    default:
      return editable;
  }
}

void TextBufferView::command(Command command) {
  Motion what;
  bool extend;
  if (isMotion(command, &what, &extend)) return motion(what, extend);
  if (command == Command::FocusNext || command == Command::FocusPrevious) {
    return host_.moveFocus(command == Command::FocusNext);
  }
  if (command == Command::SelectAll) {
    select(document_.size(), 0);
    return host_.selectionMade();
  }
  if (command == Command::Paste) {
    if (readOnly_) return;
    host_.readClipboard([this](TextView text) {
      if (!text.empty()) document_.replaceSelection(text, EditKind::Other);
    });
    return;
  }
  if (!canDo(command)) return;
  switch (command) {
    case Command::Copy:
      host_.copySelection();
      break;
    case Command::Cut:
      host_.copySelection();
      document_.replaceSelection({}, EditKind::Other);
      break;
    case Command::Clear:
      document_.replaceSelection({}, EditKind::Other);
      break;
    case Command::Undo:
      document_.undo();
      break;
    case Command::Redo:
      document_.redo();
      break;
    case Command::DeleteBackward:
    case Command::DeleteWordBackward:
      document_.deleteBackward(command == Command::DeleteWordBackward);
      break;
    case Command::DeleteForward:
    case Command::DeleteWordForward:
      document_.deleteForward(command == Command::DeleteWordForward);
      break;
    case Command::NewLine:
      document_.replaceSelection(u"\r\n", EditKind::Typing);
      break;
    default:
      break;
  }
}

void TextBufferView::type(TextView text) {
  if (!readOnly_ && !text.empty()) document_.replaceSelection(text, EditKind::Typing);
}

bool TextBufferView::key(Key key, unsigned modifiers) {
  const Command given = commandFor(key, modifiers);
  if (given == Command::None) return false;
  command(given);
  return true;
}

void TextBufferView::motion(Motion motion, bool extend) {
  ensureLayout();
  std::int64_t goal = goalX_;
  const Caret caret = textarea::moveCaret(
      layout_, document_.text(), {document_.cursor(), document_.anchor(), document_.trailing()},
      motion, extend, visibleRows(), &goal);
  if (motion == Motion::NextPage || motion == Motion::PreviousPage) {
    // The page scrolls with the caret, which keeps its place on screen.
    scrollToRow(top_ + (motion == Motion::NextPage ? visibleRows() : -visibleRows()));
  }
  moveCaret(caret, extend);
  goalX_ = goal;
  if (extend) host_.selectionMade();
}

void TextBufferView::mouseDown(Point point, unsigned modifiers, int clicks) {
  dragPoint_ = point;
  const bool near =
      std::abs(point.x - doubleClickPoint_.x) + std::abs(point.y - doubleClickPoint_.y) <
      host_.clickDistance();
  if (clicks == 1 && tripleClickDue_ && near) {
    tripleClickDue_ = false;
    host_.stopTimer(ViewTimer::TripleClick);
    return selectByClicks(lineAt(document_.text(), caretAt(point).position));
  }
  if (clicks >= 2) {
    selecting_ = false;
    dragPending_ = false;
    // A third press soon after, at the same place, selects the line.
    doubleClickPoint_ = point;
    tripleClickDue_ = true;
    host_.startTimer(ViewTimer::TripleClick, host_.doubleClickTime());
    const TextRange run = runAt(document_.text(), caretAt(point).position);
    if (run.first < run.second) selectByClicks(run);
    return;
  }
  const bool extend = (modifiers & kShift) != 0;
  if (!extend && host_.canDragText() && insideSelection(point)) {
    dragPending_ = true;
    return;
  }
  moveCaret(caretAt(point), extend);
  selecting_ = true;
}

void TextBufferView::mouseMove(Point point) {
  if (dragPending_) {
    if (std::abs(point.x - dragPoint_.x) + std::abs(point.y - dragPoint_.y) >=
        host_.clickDistance()) {
      dragPending_ = false;
      host_.dragSelection();
    }
    return;
  }
  if (!selecting_) return;
  dragPoint_ = point;
  moveCaret(caretAt(point), true);
  // Outside the text, the view keeps scrolling while the button is held.
  const Rect inside{0, 0, host_.viewportWidth(), host_.viewportHeight()};
  if (inside.contains(point)) {
    if (dragScrolling_) host_.stopTimer(ViewTimer::DragScroll);
    dragScrolling_ = false;
  } else if (!dragScrolling_) {
    dragScrolling_ = true;
    host_.startTimer(ViewTimer::DragScroll, kDragScrollInterval);
  }
}

void TextBufferView::mouseUp(Point point) {
  if (dragPending_) {
    // Pressed and released inside the selection without dragging.
    dragPending_ = false;
    moveCaret(caretAt(point), false);
  } else if (selecting_) {
    host_.selectionMade();
  }
  cancelMouse();
}

void TextBufferView::cancelMouse() {
  selecting_ = false;
  dragPending_ = false;
  if (dragScrolling_) host_.stopTimer(ViewTimer::DragScroll);
  dragScrolling_ = false;
}

void TextBufferView::wheel(int delta, int rowsPerNotch) {
  wheelRest_ += delta;
  const int notches = wheelRest_ / kWheelNotch;
  wheelRest_ -= notches * kWheelNotch;
  if (notches != 0) scrollToRow(top_ - TextIndex{notches} * rowsPerNotch);
}

void TextBufferView::scroll(bool vertical, ScrollStep step) {
  const int line = vertical ? 1 : std::max(1, host_.rowHeight());
  const int page = vertical ? visibleRows() : std::max(1, host_.viewportWidth());
  std::int64_t at = vertical ? top_ : xOffset_;
  if (step == ScrollStep::Top) {
    at = 0;
  } else if (step == ScrollStep::Bottom) {
    at = std::numeric_limits<int>::max();
  } else {
    const int by = step == ScrollStep::LineUp || step == ScrollStep::LineDown ? line : page;
    at += step == ScrollStep::LineUp || step == ScrollStep::PageUp ? -by : by;
  }
  if (vertical) {
    scrollToRow(at);
  } else {
    scrollTo(top_, clampToInt(at));
  }
}

void TextBufferView::tick(ViewTimer timer) {
  switch (timer) {
    case ViewTimer::Layout:
      if (layout_.layOutMore(kIdleLayoutCharacters)) {
        host_.stopTimer(ViewTimer::Layout);
        layoutTimer_ = false;
      }
      updateScrollBars();
      break;
    case ViewTimer::DragScroll:
      if (selecting_) moveCaret(caretAt(dragPoint_), true);
      break;
    case ViewTimer::TripleClick:
      host_.stopTimer(ViewTimer::TripleClick);
      tripleClickDue_ = false;
      break;
  }
}

void TextBufferView::resize() {
  if (layoutDirty_ || (wordWrap_ && layout_.wrapWidth() != wrapWidth())) {
    relayout();
  } else {
    updateScrollBars();
  }
}

void TextBufferView::scrollTo(TextIndex topRow, int xOffset) {
  ensureLayout();
  const TextIndex top = top_;
  const int x = xOffset_;
  top_ = topRow;
  xOffset_ = xOffset;
  clampScroll();
  if (top_ == top && xOffset_ == x) return;
  updateScrollBars();
  host_.invalidate();
  host_.caretMoved(caretRect());
}

void TextBufferView::ensureCaretVisible() {
  ensureLayout();
  ensureVisible(layout_.rowOf(document_.cursor(), document_.trailing()), document_.cursor());
}

void TextBufferView::ensurePositionVisible(TextIndex position) {
  ensureLayout();
  position = snap(document_.text(), position);
  ensureVisible(layout_.rowOf(position, false), position);
}

void TextBufferView::ensureVisible(TextIndex row, TextIndex position) {
  TextIndex top = top_;
  const int page = visibleRows();
  if (row < top) {
    top = row;
  } else if (row >= top + page) {
    top = row - page + 1;
  }
  int x = xOffset_;
  if (!wordWrap_) {
    const std::int64_t at = layout_.x(row, position) / 64;
    const int width = std::max(1, host_.viewportWidth() - 2 * kTextMargin - 1);
    // Jump by a third of the width, so that typing on does not scroll at
    // every character.
    if (at < x) {
      x = clampToInt(std::max<std::int64_t>(0, at - width / 3));
    } else if (at > std::int64_t{x} + width) {
      x = clampToInt(at - width + width / 3);
    }
  }
  scrollTo(top, x);
}

void TextBufferView::select(TextIndex cursor, TextIndex anchor, bool trailing) {
  document_.setCaret(cursor, anchor, trailing);
  document_.sealUndo();
  goalX_ = -1;
  caretChanged();
}

Caret TextBufferView::caretAt(Point point) {
  ensureLayout();
  const TextIndex row = rowAtY(layout_, top_, host_.rowHeight(), point.y - kTopMargin);
  return caretInRow(layout_, row, units(point.x - kTextMargin + xOffset_));
}

TextIndex TextBufferView::rowCount() {
  ensureLayout();
  layout_.layOutAll();
  return layout_.rowCount();
}

const TextBufferLayout& TextBufferView::layout() {
  ensureLayout();
  return layout_;
}

int TextBufferView::visibleRows() {
  return std::max(1, (host_.viewportHeight() - kTopMargin) / std::max(1, host_.rowHeight()));
}

Rect TextBufferView::caretRect(TextIndex row, TextIndex position) {
  ensureLayout();
  const int height = host_.rowHeight();
  const std::int64_t y = kTopMargin + (row - top_) * height;
  const std::int64_t x = kTextMargin - xOffset_ + layout_.x(row, position) / 64;
  return {clampToInt(x), clampToInt(y), 1, height};
}

Rect TextBufferView::caretRect() {
  ensureLayout();
  return caretRect(layout_.rowOf(document_.cursor(), document_.trailing()), document_.cursor());
}

Rect TextBufferView::characterRect(TextIndex position) {
  ensureLayout();
  position = std::clamp<TextIndex>(position, 0, document_.size());
  const TextIndex row = layout_.rowOf(position, false);
  Rect box = caretRect(row, position);
  if (position < layout_.rowEnd(row)) {
    int length = 1;
    const std::int64_t x = layout_.x(row, position);
    const std::int64_t next = x + layout_.advanceAt(position, &length);
    box.width = std::max(1, clampToInt((next + 63) / 64 - x / 64));
  }
  return box;
}

TextIndex TextBufferView::characterAt(Point point) {
  ensureLayout();
  const TextIndex row = top_ + (point.y - kTopMargin) / host_.rowHeight();
  if (point.y < kTopMargin || row >= layout_.rowCount()) return -1;
  const std::int64_t x = units(point.x - kTextMargin + xOffset_);
  TextIndex position = layout_.hit(row, x);
  // The nearest caret may stand after the character the point is on.
  if (position > layout_.rowStart(row) && layout_.x(row, position) > x) {
    position = previousPosition(document_.text(), position);
  }
  return x < 0 || position >= layout_.rowEnd(row) ? -1 : position;
}

PaintPlan TextBufferView::paintPlan(int top, int bottom) {
  ensureLayout();
  PaintPlan plan;
  const int height = host_.rowHeight();
  plan.rowHeight = height;
  const TextIndex first = top_ + std::max(0, (top - kTopMargin) / height);
  const TextIndex shown = top_ + (bottom - kTopMargin) / height + 1;
  layout_.rowStart(shown);  // lays out the rows shown, so that their count is known
  const TextIndex last = std::min(layout_.rowCount(), shown);
  // The x range of the rows that the viewport shows, and where x 0 is on it.
  const std::int64_t from = units(xOffset_ - kTextMargin);
  const std::int64_t to = units(xOffset_ - kTextMargin + host_.viewportWidth());
  const std::int64_t left = units(kTextMargin - xOffset_);
  const auto [selectionStart, selectionEnd] = document_.selection();
  const std::int32_t space = advances_->table()[u' '];

  for (TextIndex row = first; row < last; ++row) {
    const TextBufferLayout::Span span = layout_.span(row, from, to);
    PaintRow paint{};
    paint.row = row;
    paint.top = kTopMargin + static_cast<int>(row - top_) * height;
    paint.first = span.first;
    paint.last = span.last;
    paint.x = left + span.x;
    paint.selectionStart = std::clamp(selectionStart, span.first, span.last);
    paint.selectionEnd = std::clamp(selectionEnd, span.first, span.last);
    if (paint.hasSelection()) {
      paint.selectionLeft = left + layout_.x(row, paint.selectionStart);
      paint.selectionRight = left + layout_.x(row, paint.selectionEnd);
    }
    const TextIndex rowEnd = layout_.rowEnd(row);
    if (row + 1 < layout_.rowCount() && !layout_.wraps(row) && selectionStart <= rowEnd &&
        selectionEnd >= layout_.rowStart(row + 1) && span.last == rowEnd) {
      paint.breakX = left + layout_.x(row, rowEnd);
      paint.breakWidth = space;
    }
    plan.rows.push_back(paint);
  }
  plan.caret = caretRect();
  return plan;
}

void TextBufferView::textReplaced(TextIndex position, TextView removed, TextIndex inserted) {
  if (!layoutDirty_) {
    layout_.update(position, static_cast<TextIndex>(removed.size()), inserted);
    layOutRestWhenIdle();
  }
  if (observer_) observer_->textReplaced(position, removed, inserted);
}

void TextBufferView::textReset(TextView removed) {
  goalX_ = -1;
  layoutDirty_ = true;
  top_ = 0;
  xOffset_ = 0;
  // The window hears of the new text before the caret's place in it, as it
  // does after an edit; the rows are laid out anew at the first question.
  if (observer_) observer_->textReset(removed);
  relayout();
  host_.invalidate();
  host_.caretMoved(caretRect());
}

void TextBufferView::edited() {
  goalX_ = -1;
  updateScrollBars();
  ensureCaretVisible();
  host_.invalidate();
  host_.caretMoved(caretRect());
  if (observer_) observer_->edited();
}

std::int64_t TextBufferView::wrapWidth() {
  return wordWrap_ ? units(std::max(1, host_.viewportWidth() - 2 * kTextMargin)) : 0;
}

void TextBufferView::ensureLayout() {
  if (!layoutDirty_) return;
  // Wrapped, the rows of two screens from the top now, the rest when idle.
  layout_.relayout(wrapWidth(), top_ + 2 * visibleRows() + 1);
  layoutDirty_ = false;
  layOutRestWhenIdle();
}

void TextBufferView::layOutRestWhenIdle() {
  if (layout_.complete()) {
    if (layoutTimer_) host_.stopTimer(ViewTimer::Layout);
    layoutTimer_ = false;
  } else if (!layoutTimer_) {
    layoutTimer_ = true;
    host_.startTimer(ViewTimer::Layout, 0);
  }
}

void TextBufferView::relayout() {
  // The row at the top keeps showing its first character.
  const TextIndex topRow = std::min<TextIndex>(top_, layout_.rowCount() - 1);
  const TextIndex first = layoutDirty_ ? 0 : layout_.rowStart(std::max<TextIndex>(0, topRow));
  layoutDirty_ = true;
  if (!shown_) return;
  ensureLayout();
  top_ = layout_.rowOf(first, false);
  clampScroll();
  updateScrollBars();
  host_.invalidate();
  host_.caretMoved(caretRect());
}

void TextBufferView::updateScrollBars() {
  ensureLayout();
  clampScroll();
  const int page = visibleRows();
  const int width = host_.viewportWidth();
  ScrollRange vertical{clampToInt(std::max<TextIndex>(0, layout_.rowCount() - page)), page,
                       clampToInt(top_), 1};
  ScrollRange horizontal{0, std::max(1, width), xOffset_, std::max(1, host_.rowHeight())};
  if (!wordWrap_) {
    const std::int64_t content = (layout_.widest() + 63) / 64 + 2 * kTextMargin + 1;
    horizontal.maximum = clampToInt(std::max<std::int64_t>(0, content - width));
  }
  host_.setScrollBars(vertical, horizontal);
}

void TextBufferView::clampScroll() {
  if (layoutDirty_) return;
  const TextIndex rows = layout_.rowCount();
  top_ = std::clamp<TextIndex>(top_, 0, std::max<TextIndex>(0, rows - visibleRows()));
  if (wordWrap_) {
    xOffset_ = 0;
  } else {
    const std::int64_t content = (layout_.widest() + 63) / 64 + 2 * kTextMargin + 1;
    xOffset_ = clampToInt(std::clamp<std::int64_t>(
        xOffset_, 0, std::max<std::int64_t>(0, content - host_.viewportWidth())));
  }
}

void TextBufferView::moveCaret(Caret caret, bool extend) {
  select(caret.position, extend ? document_.anchor() : caret.position, caret.trailing);
  ensureCaretVisible();
}

void TextBufferView::caretChanged() {
  host_.invalidate();
  host_.caretMoved(caretRect());
}

void TextBufferView::selectByClicks(TextRange range) {
  select(range.second, range.first);
  ensureCaretVisible();
  host_.selectionMade();
}

bool TextBufferView::insideSelection(Point point) {
  if (!document_.hasSelection()) return false;
  const TextIndex under = characterAt(point);
  const auto [start, end] = document_.selection();
  return under >= start && under < end;
}

}  // namespace textarea
