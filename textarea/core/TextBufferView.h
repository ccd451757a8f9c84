// The text area's view on its document: what the window shows of the text,
// and what keys, the mouse and the scroll bars do to it, the same on every
// system. The window it shows in is reached through a TextBufferHost.
#pragma once

#include <cstdint>
#include <vector>

#include "textarea/core/AdvanceTable.h"
#include "textarea/core/CaretMotion.h"
#include "textarea/core/EditCommands.h"
#include "textarea/core/TextBufferHost.h"
#include "textarea/core/TextBufferLayout.h"
#include "textarea/core/TextDocument.h"

namespace textarea {

// What a paint draws of one row: its characters that show, those of them
// selected, and a selected line break after them. X positions are in
// 1/64 px from the viewport's left edge.
struct PaintRow {
  TextIndex row;
  int top;  // in pixels
  TextIndex first;
  TextIndex last;
  std::int64_t x;  // of `first`
  // The selected characters among them, empty when none, and the x of
  // both ends.
  TextIndex selectionStart;
  TextIndex selectionEnd;
  std::int64_t selectionLeft;
  std::int64_t selectionRight;
  // A selected line break shows as a space's width of highlight; 0 wide
  // when none shows.
  std::int64_t breakX;
  std::int64_t breakWidth;

  bool hasSelection() const { return selectionStart < selectionEnd; }
};

struct PaintPlan {
  int rowHeight = 0;
  std::vector<PaintRow> rows;
  Rect caret;
};

// The view owns the document, its row layout and the view's own state: the
// row at the top, the x offset, the column Up and Down keep, and what the
// mouse is doing. Rows are laid out as far as two screens at once, the rest
// while idle; the row at the top keeps its first character when the rows
// change. CR LF, a lone CR and a lone LF each end a line, and Enter inserts
// CR LF. With word wrap, lines wrap at any character.
class TextBufferView final : private TextDocumentObserver {
 public:
  // Pixels kept free left and right of the text, and above it; wrapped rows
  // fill the viewport's width less the margins.
  static constexpr int kTextMargin = 2;
  static constexpr int kTopMargin = 1;

  // `host` and `advances` must outlive the view.
  TextBufferView(TextBufferHost& host, AdvanceTable& advances);
  ~TextBufferView();
  TextBufferView(const TextBufferView&) = delete;
  TextBufferView& operator=(const TextBufferView&) = delete;

  TextDocument& document() { return document_; }
  const TextDocument& document() const { return document_; }
  // Who hears of every change of the document after the view has followed
  // it: the window, which tells its own listeners.
  void setObserver(TextDocumentObserver* observer) { observer_ = observer; }

  bool readOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  // A new font: its advances, and the host's row height with it.
  void setAdvances(AdvanceTable& advances);
  // While hidden, the viewport may not have its final size: the rows are
  // laid out anew once shown.
  void setShown(bool shown);

  // Edit commands, and whether each may run now: a read-only text takes
  // none that edit; copying needs a selection, pasting a text to paste.
  bool canDo(Command command);
  void command(Command command);
  // Typed text, in place of the selection.
  void type(TextView text);
  // A key with the Modifier bits held; false when it gives no command.
  bool key(Key key, unsigned modifiers);

  // The left mouse button, at `point`: `clicks` is 2 for a double click.
  // A press soon after a double click, near it, is a third: it selects the
  // line. With kShift, a press extends the selection.
  void mouseDown(Point point, unsigned modifiers, int clicks);
  void mouseMove(Point point);
  void mouseUp(Point point);
  // The system has taken the pointer away (another window captured it).
  void cancelMouse();
  // A wheel turned by `delta`, 120 a notch, the rows of a notch given by
  // the system; positive turns scroll up.
  void wheel(int delta, int rowsPerNotch);
  enum class ScrollStep { LineUp, LineDown, PageUp, PageDown, Top, Bottom };
  void scroll(bool vertical, ScrollStep step);

  // The view's timers, as the host runs them.
  void tick(ViewTimer timer);
  // The viewport has a new size.
  void resize();

  TextIndex topRow() const { return top_; }
  int xOffset() const { return xOffset_; }
  void scrollTo(TextIndex topRow, int xOffset);
  void scrollToRow(TextIndex topRow) { scrollTo(topRow, xOffset_); }
  void ensureCaretVisible();
  void ensurePositionVisible(TextIndex position);

  // Places the caret and the selection's other end, off the middle of a
  // CR LF or a surrogate pair; the next edit is a step of its own.
  void select(TextIndex cursor, TextIndex anchor, bool trailing = false);
  // Puts the caret where a point shows it (the text area's coordinates).
  Caret caretAt(Point point);

  // Visual rows: all of them laid out first, or as laid out so far.
  TextIndex rowCount();
  bool isLaidOut() const { return !layoutDirty_ && layout_.complete(); }
  const TextBufferLayout& layout();
  int visibleRows();
  // Where the caret at `position` shows in `row`, a pixel wide; the
  // caret's own.
  Rect caretRect(TextIndex row, TextIndex position);
  Rect caretRect();
  // The box of the character at `position`; at the end of a row or of the
  // text, a caret's width.
  Rect characterRect(TextIndex position);
  // The character under `point`, or -1 beside the text.
  TextIndex characterAt(Point point);

  // What to draw of the rows that `top` to `bottom` (pixels) show.
  PaintPlan paintPlan(int top, int bottom);

 private:
  void textReplaced(TextIndex position, TextView removed, TextIndex inserted) override;
  void textReset(TextView removed) override;
  void edited() override;

  std::int64_t wrapWidth();
  void ensureLayout();
  void layOutRestWhenIdle();
  // Lays the rows out anew, keeping the top row's first character at the top.
  void relayout();
  void updateScrollBars();
  void clampScroll();
  void ensureVisible(TextIndex row, TextIndex position);
  void moveCaret(Caret caret, bool extend);
  void motion(Motion motion, bool extend);
  void caretChanged();
  void selectByClicks(TextRange range);
  bool insideSelection(Point point);

  TextBufferHost& host_;
  AdvanceTable* advances_;
  TextDocument document_;
  TextBufferLayout layout_;
  TextDocumentObserver* observer_ = nullptr;
  bool layoutDirty_ = true;
  bool shown_ = true;
  bool readOnly_ = false;
  bool wordWrap_ = true;
  bool layoutTimer_ = false;

  TextIndex top_ = 0;
  int xOffset_ = 0;
  std::int64_t goalX_ = -1;  // x kept by Up and Down; -1 when unset
  int wheelRest_ = 0;        // of a notch turned in smaller steps

  // The mouse: selecting while the button is held, scrolling on with a
  // timer while outside the text; a press inside the selection may start
  // a drag of it, until then a release just places the caret.
  bool selecting_ = false;
  bool dragScrolling_ = false;
  bool dragPending_ = false;
  bool tripleClickDue_ = false;
  Point dragPoint_;
  Point doubleClickPoint_;
};

}  // namespace textarea
