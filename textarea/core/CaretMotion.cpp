#include "textarea/core/CaretMotion.h"

#include <algorithm>

namespace textarea {
namespace {

// `rows` rows up or down from the caret's row, at `goal`, or at the caret's
// x when that is unset; past the first or the last row, the caret goes to
// that end of the text.
Caret verticalMove(const TextBufferLayout& layout, TextView text, Selection selection,
                   TextIndex rows, std::int64_t goal, std::int64_t* goalX) {
  const TextIndex row = layout.rowOf(selection.cursor, selection.trailing);
  *goalX = goal >= 0 ? goal : layout.x(row, selection.cursor);
  const TextIndex target = row + rows;
  if (target < 0) return {0, false};
  if (target >= layout.rowCount()) return {static_cast<TextIndex>(text.size()), false};
  return caretInRow(layout, target, *goalX);
}

}  // namespace

Caret caretInRow(const TextBufferLayout& layout, TextIndex row, std::int64_t x) {
  const TextIndex position = layout.hit(row, x);
  return {position, position == layout.rowEnd(row) && layout.wraps(row)};
}

TextIndex rowAtY(const TextBufferLayout& layout, TextIndex topRow, int rowHeight, int y) {
  const int rows = y < 0 ? (y - rowHeight + 1) / rowHeight : y / rowHeight;
  return std::clamp<TextIndex>(topRow + rows, 0, layout.rowCount() - 1);
}

Caret moveCaret(const TextBufferLayout& layout, TextView text, Selection selection, Motion motion,
                bool select, TextIndex pageRows, std::int64_t* goalX) {
  const TextIndex cursor = selection.cursor;
  const bool selected = cursor != selection.anchor;
  const std::int64_t goal = *goalX;
  *goalX = -1;
  switch (motion) {
    case Motion::NextChar:
      return {!select && selected ? std::max(cursor, selection.anchor)
                                  : nextPosition(text, cursor)};
    case Motion::PreviousChar:
      return {!select && selected ? std::min(cursor, selection.anchor)
                                  : previousPosition(text, cursor)};
    case Motion::NextWord:
      return {nextWord(text, cursor)};
    case Motion::PreviousWord:
      return {previousWord(text, cursor)};
    case Motion::StartOfLine:
      return {layout.rowStart(layout.rowOf(cursor, selection.trailing))};
    case Motion::EndOfLine: {
      const TextIndex row = layout.rowOf(cursor, selection.trailing);
      return {layout.rowEnd(row), layout.wraps(row)};
    }
    case Motion::StartOfDocument:
      return {0};
    case Motion::EndOfDocument:
      return {static_cast<TextIndex>(text.size())};
    case Motion::NextLine:
      return verticalMove(layout, text, selection, 1, goal, goalX);
    case Motion::PreviousLine:
      return verticalMove(layout, text, selection, -1, goal, goalX);
    case Motion::NextPage:
      return verticalMove(layout, text, selection, pageRows, goal, goalX);
    case Motion::PreviousPage:
      return verticalMove(layout, text, selection, -pageRows, goal, goalX);
  }
  return {cursor};
}

}  // namespace textarea
