// The visual rows of a text: where each one starts, with the text wrapped at
// any character to a width, or not wrapped at all.
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

class TextBufferMetrics;

// CR and LF: each ends a line, alone or as a CR LF pair.
inline bool isLineBreak(QChar c) { return c == u'\r' || c == u'\n'; }

// CR LF, a lone CR and a lone LF each end a row; with a wrap width, a row
// also ends before the first character that would overrun it, but holds at
// least one character. Rows are found by walking the advances once per
// layout; an edit lays out again only from the row it touches until the rows
// agree with the old ones. Widths and x positions are in 1/64 px from the
// start of a row.
class TextBufferLayout {
 public:
  TextBufferLayout(const QString& text, TextBufferMetrics& metrics);

  void setMetrics(TextBufferMetrics& metrics) { metrics_ = &metrics; }
  std::int64_t wrapWidth() const { return wrap_; }

  // Lays out the whole text; a `wrapWidth` of zero or less means no wrap.
  void relayout(std::int64_t wrapWidth);
  // Follows an edit that has replaced `removed` characters at `position` of
  // the laid-out text with `inserted` ones.
  void update(qsizetype position, qsizetype removed, qsizetype inserted);

  qsizetype rowCount() const { return static_cast<qsizetype>(rows_.size()); }
  qsizetype rowStart(qsizetype row) const { return rows_[row]; }
  // Where the row's characters end, before its line break.
  qsizetype rowEnd(qsizetype row) const;
  // True for a row that wraps, so that its end is the next row's start.
  bool wraps(qsizetype row) const;
  // The row that shows the caret at `position`; where the text wraps at
  // `position`, `trailing` picks the end of the upper row.
  qsizetype rowOf(qsizetype position, bool trailing) const;
  // Width of the widest row; known without wrap only.
  std::int64_t widest() const { return widest_; }

  std::int64_t x(qsizetype row, qsizetype position) const;
  // The caret position in `row` nearest to `x`.
  qsizetype hit(qsizetype row, std::int64_t x) const;

  // The characters of `row` that show between `from` and `to`.
  struct Span {
    qsizetype first;
    std::int64_t x;  // of `first`
    qsizetype last;
  };
  Span span(qsizetype row, std::int64_t from, std::int64_t to) const;

  // Advance of the character at `position`; `length` is 2 for a surrogate pair.
  std::int32_t advanceAt(qsizetype position, int* length) const;

 private:
  // Where a no-wrap row has got to: rows without wrap can be millions of
  // characters long, so positions in them are found from the nearest mark.
  struct Mark {
    qsizetype position;
    std::int64_t x;
  };
  static constexpr qsizetype kMarkSpacing = 1024;

  bool wrapping() const { return wrap_ > 0; }
  // Walks the row starting at `rowStart` from `from` (at `x`) to its end;
  // returns the next row's start, or -1 when the text ends in this row.
  qsizetype layRow(qsizetype rowStart, qsizetype from, std::int64_t x, std::int64_t* width,
                   std::vector<Mark>* marks) const;
  // Follows an edit inside the characters of one no-wrap row that neither
  // adds nor removes a line break, by walking only to the next mark and
  // shifting the rest of the row; false when the edit is not such an edit.
  bool updateWithinRow(qsizetype position, qsizetype removed, qsizetype inserted);
  // The last known point of `row` at or before `position`, or at or before `x`.
  Mark originAt(qsizetype row, qsizetype position) const;
  Mark originLeftOf(qsizetype row, std::int64_t x) const;
  void findWidest();

  const QString& text_;
  TextBufferMetrics* metrics_;
  std::int64_t wrap_ = 0;
  std::vector<qsizetype> rows_{0};
  // Without wrap only: each row's width, and the marks of long rows in
  // text order.
  std::vector<std::int64_t> widths_;
  std::vector<Mark> marks_;
  std::int64_t widest_ = 0;
};
