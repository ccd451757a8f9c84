// The visual rows of a text: where each one starts, with the text wrapped at
// any character to a width, or not wrapped at all.
#pragma once

#include <cstdint>
#include <limits>
#include <vector>

#include "textarea/core/AdvanceTable.h"
#include "textarea/core/TextRules.h"
#include "textarea/core/TextSource.h"

namespace textarea {

// CR LF, a lone CR and a lone LF each end a row; with a wrap width, a row
// also ends before the first character that would overrun it, but holds at
// least one character. Rows are found by walking the advances once per
// layout; an edit lays out again only from the row it touches until the rows
// agree with the old ones. Widths and x positions are in 1/64 px from the
// start of a row.
//
// Wrapped, a layout may be laid out only so far (the rows a screen shows),
// and the rest later, piece by piece, while the program is idle: until it is
// complete, the row count is an estimate from the rows laid out so far, and
// any question about a row or a position further on lays out up to there
// first, so every answer but the count is exact at every moment.
class TextBufferLayout {
 public:
  // `text` and `advances` must outlive the layout.
  TextBufferLayout(const TextSource& text, AdvanceTable& advances);

  void setAdvances(AdvanceTable& advances) { advances_ = &advances; }
  std::int64_t wrapWidth() const { return wrap_; }

  static constexpr TextIndex kAllRows = -1;

  // Lays out the whole text; a `wrapWidth` of zero or less means no wrap.
  // Wrapped, only the first `rows` rows are laid out now, at least; the
  // rest waits for layOutMore or for a question that needs it.
  void relayout(std::int64_t wrapWidth, TextIndex rows = kAllRows);
  // Lays out about `characters` more of the text; true once complete.
  bool layOutMore(TextIndex characters);
  void layOutAll() const { extend(-1, std::numeric_limits<TextIndex>::max()); }
  bool complete() const { return frontier_ < 0; }
  // Follows an edit that has replaced `removed` characters at `position` of
  // the laid-out text with `inserted` ones.
  void update(TextIndex position, TextIndex removed, TextIndex inserted);

  // Exact once complete, an estimate before.
  TextIndex rowCount() const;
  // Past the last row, the last row's start.
  TextIndex rowStart(TextIndex row) const;
  // Where the row's characters end, before its line break.
  TextIndex rowEnd(TextIndex row) const;
  // True for a row that wraps, so that its end is the next row's start.
  bool wraps(TextIndex row) const;
  // The row that shows the caret at `position`; where the text wraps at
  // `position`, `trailing` picks the end of the upper row.
  TextIndex rowOf(TextIndex position, bool trailing) const;
  // Width of the widest row; known without wrap only.
  std::int64_t widest() const { return widest_; }

  std::int64_t x(TextIndex row, TextIndex position) const;
  // The caret position in `row` nearest to `x`.
  TextIndex hit(TextIndex row, std::int64_t x) const;

  // The characters of `row` that show between `from` and `to`.
  struct Span {
    TextIndex first;
    std::int64_t x;  // of `first`
    TextIndex last;
  };
  Span span(TextIndex row, std::int64_t from, std::int64_t to) const;

  // Advance of the character at `position`; `length` is 2 for a surrogate pair.
  std::int32_t advanceAt(TextIndex position, int* length) const {
    return advanceAt(source_.text(), position, length);
  }

 private:
  // Where a no-wrap row has got to: rows without wrap can be millions of
  // characters long, so positions in them are found from the nearest mark.
  struct Mark {
    TextIndex position;
    std::int64_t x;
  };
  static constexpr TextIndex kMarkSpacing = 1024;

  bool wrapping() const { return wrap_ > 0; }
  std::int32_t advanceAt(TextView text, TextIndex position, int* length) const;
  // Walks the row of `text` starting at `rowStart` from `from` (at `x`) to
  // its end; returns the next row's start, or -1 when the text ends in this
  // row. The caller asks the source for the text once for all its rows.
  TextIndex layRow(TextView text, TextIndex rowStart, TextIndex from, std::int64_t x,
                   std::int64_t* width, std::vector<Mark>* marks) const;
  // The walk over the text's bytes or code units, `s`.
  template <class Unit>
  TextIndex layRowOf(const Unit* s, TextView text, TextIndex rowStart, TextIndex from,
                     std::int64_t x, std::int64_t* width, std::vector<Mark>* marks) const;
  // Follows an edit inside the characters of one no-wrap row that neither
  // adds nor removes a line break, by walking only to the next mark and
  // shifting the rest of the row; false when the edit is not such an edit.
  bool updateWithinRow(TextIndex position, TextIndex removed, TextIndex inserted);
  // The last known point of `row` at or before `position`, or at or before `x`.
  Mark originAt(TextIndex row, TextIndex position) const;
  Mark originLeftOf(TextIndex row, std::int64_t x) const;
  void findWidest();
  // Lays out until `row` and the row after it are known, and `position`
  // lies in a known row, or the layout is complete.
  void extend(TextIndex row, TextIndex position) const;
  // The walk from the frontier: rows until `enough` says stop, or the end.
  template <class Enough>
  void layOutFromFrontier(Enough enough) const;
  TextIndex lastRow() const { return static_cast<TextIndex>(rows_.size()) - 1; }
  // `row` once laid out with the row after it, or the last row when the
  // text has fewer.
  TextIndex known(TextIndex row) const;

  const TextSource& source_;
  AdvanceTable* advances_;
  std::int64_t wrap_ = 0;
  // The rows laid out so far (all of them once complete); while not, the
  // last one is the frontier, the start of the first row not laid out.
  mutable std::vector<TextIndex> rows_{0};
  mutable TextIndex frontier_ = -1;
  // How many rows relayout lays out first, kept for the relayout an edit of
  // most of the text makes.
  TextIndex eagerRows_ = kAllRows;
  // Without wrap only: each row's width, and the marks of long rows in
  // text order.
  std::vector<std::int64_t> widths_;
  std::vector<Mark> marks_;
  std::int64_t widest_ = 0;
};

}  // namespace textarea
