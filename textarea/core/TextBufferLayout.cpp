#include "textarea/core/TextBufferLayout.h"

#include <algorithm>
#include <limits>

#include "platform/LargeBuffer.h"

namespace textarea {
namespace {

TextIndex size(TextView text) { return static_cast<TextIndex>(text.size()); }

// Puts `fresh` in place of [first, last) of `values`.
template <typename T>
void replaceRange(std::vector<T>& values, TextIndex first, TextIndex last,
                  const std::vector<T>& fresh) {
  const auto begin = values.begin() + first;
  const TextIndex common = std::min<TextIndex>(last - first, static_cast<TextIndex>(fresh.size()));
  std::copy(fresh.begin(), fresh.begin() + common, begin);
  if (common < last - first) {
    values.erase(begin + common, values.begin() + last);
  } else {
    values.insert(begin + common, fresh.begin() + common, fresh.end());
  }
}

}  // namespace

TextBufferLayout::TextBufferLayout(const TextSource& text, AdvanceTable& advances)
    : source_(text), advances_(&advances) {}

void TextBufferLayout::relayout(std::int64_t wrapWidth, TextIndex rows) {
  wrap_ = std::max<std::int64_t>(0, wrapWidth);
  eagerRows_ = rows;
  frontier_ = -1;
  // Wrapped, room for the rows of the widest ASCII characters, in one
  // allocation: growing the list step by step would copy it and touch fresh
  // memory each time. A list far larger than needed is let go.
  std::size_t expected = 1;
  if (wrapping()) {
    std::int32_t widest = 1;
    for (char16_t c = u' '; c < 0x7F; ++c) widest = std::max(widest, advances_->table()[c]);
    expected +=
        static_cast<std::size_t>(size(source_.text()) / std::max<std::int64_t>(1, wrap_ / widest));
  }
  if (rows_.capacity() > 4 * expected + 4096) std::vector<TextIndex>().swap(rows_);
  rows_.clear();
  if (expected > rows_.capacity()) {
    rows_.reserve(expected);
    platform::AdviseLargeBuffer(rows_.data(), rows_.capacity() * sizeof(TextIndex));
  }
  rows_.push_back(0);
  if (wrapping()) {
    std::vector<std::int64_t>().swap(widths_);
    std::vector<Mark>().swap(marks_);
  } else {
    widths_.clear();
    marks_.clear();
  }
  if (wrapping()) {
    frontier_ = 0;
    layOutFromFrontier([this, rows] { return rows != kAllRows && lastRow() >= rows; });
    return;
  }
  const TextView text = source_.text();
  TextIndex start = 0;
  for (;;) {
    std::int64_t width = 0;
    const TextIndex next = layRow(text, start, start, 0, &width, &marks_);
    widths_.push_back(width);
    if (next < 0) break;
    rows_.push_back(next);
    start = next;
  }
  findWidest();
}

bool TextBufferLayout::layOutMore(TextIndex characters) {
  if (complete()) return true;
  const TextIndex until = frontier_ + characters;
  layOutFromFrontier([this, until] { return rows_.back() >= until; });
  return complete();
}

template <class Enough>
void TextBufferLayout::layOutFromFrontier(Enough enough) const {
  const TextView text = source_.text();
  while (!enough()) {
    std::int64_t width = 0;
    const TextIndex next = layRow(text, frontier_, frontier_, 0, &width, nullptr);
    if (next < 0) {
      frontier_ = -1;
      return;
    }
    rows_.push_back(next);
    frontier_ = next;
  }
}

void TextBufferLayout::extend(TextIndex row, TextIndex position) const {
  if (complete() || (row < lastRow() && position < frontier_)) return;
  layOutFromFrontier([this, row, position] { return row < lastRow() && position < frontier_; });
}

TextIndex TextBufferLayout::rowCount() const {
  const auto known = static_cast<TextIndex>(rows_.size());
  if (complete()) return known;
  // The rest of the text in rows as long as the ones so far.
  const TextIndex rest = size(source_.text()) - frontier_;
  const TextIndex laid = known - 1;
  return laid +
         std::max<TextIndex>(1, (rest * laid + frontier_ - 1) / std::max<TextIndex>(1, frontier_));
}

TextIndex TextBufferLayout::known(TextIndex row) const {
  extend(row, -1);
  return std::min(row, lastRow());
}

TextIndex TextBufferLayout::rowStart(TextIndex row) const {
  return rows_[static_cast<std::size_t>(known(row))];
}

void TextBufferLayout::update(TextIndex position, TextIndex removed, TextIndex inserted) {
  // When most of the text is new (a whole text added to an emptied area),
  // laying it out afresh walks at most twice as far, and fills one list made
  // at its final size instead of growing a second list and copying it in.
  const TextView text = source_.text();
  if (inserted > size(text) / 2) {
    relayout(wrap_, eagerRows_);
    return;
  }
  if (!complete()) {
    // The rows not yet laid out will be laid out from the text as it is
    // then; of those laid out, the ones the edit touches go back to it.
    if (position >= frontier_) return;
    TextIndex row = rowOf(position, false);
    if (row > 0 && position == rows_[row]) --row;
    rows_.resize(static_cast<std::size_t>(row) + 1);
    frontier_ = rows_.back();
    return;
  }
  if (!wrapping() && updateWithinRow(position, removed, inserted)) return;
  const TextIndex delta = inserted - removed;
  const TextIndex oldCount = rowCount();
  // A change at a row's start can pull characters, or the LF of a CR LF,
  // into the row above; rows further up cannot change.
  TextIndex row = rowOf(position, false);
  if (row > 0 && position == rows_[row]) --row;
  // Marks before the changed characters still hold; the one just before the
  // change is where the walk resumes, so no-wrap rows are not walked whole.
  const Mark origin = position > rows_[row] ? originAt(row, position - 1) : Mark{rows_[row], 0};

  // Old rows from `next` on start after the change; once a new row starts
  // where one of them does, the rest of the layout is the old one shifted.
  TextIndex next =
      std::lower_bound(rows_.begin() + row + 1, rows_.end(), position + removed) - rows_.begin();
  TextIndex agree = oldCount;
  std::vector<TextIndex> fresh;
  std::vector<std::int64_t> freshWidths;
  std::vector<Mark> freshMarks;
  TextIndex start = rows_[row];
  TextIndex from = origin.position;
  std::int64_t x = origin.x;
  for (;;) {
    std::int64_t width = 0;
    const TextIndex following =
        layRow(text, start, from, x, &width, wrapping() ? nullptr : &freshMarks);
    if (!wrapping()) freshWidths.push_back(width);
    if (following < 0) break;
    while (next < oldCount && rows_[next] + delta < following) ++next;
    if (next < oldCount && rows_[next] + delta == following) {
      agree = next;
      break;
    }
    fresh.push_back(following);
    start = from = following;
    x = 0;
  }

  if (!wrapping()) {
    const auto firstMark = std::upper_bound(
        marks_.begin(), marks_.end(), origin.position,
        [](TextIndex position, const Mark& mark) { return position < mark.position; });
    const auto lastMark = agree < oldCount
                              ? std::lower_bound(firstMark, marks_.end(), rows_[agree],
                                                 [](const Mark& mark, TextIndex position) {
                                                   return mark.position < position;
                                                 })
                              : marks_.end();
    for (auto it = lastMark; it != marks_.end(); ++it) it->position += delta;
    replaceRange(marks_, firstMark - marks_.begin(), lastMark - marks_.begin(), freshMarks);

    const bool lostWidest = std::find(widths_.begin() + row, widths_.begin() + agree, widest_) !=
                            widths_.begin() + agree;
    const std::int64_t freshWidest = *std::max_element(freshWidths.begin(), freshWidths.end());
    replaceRange(widths_, row, agree, freshWidths);
    if (freshWidest >= widest_) {
      widest_ = freshWidest;
    } else if (lostWidest) {
      findWidest();
    }
  }

  for (TextIndex i = agree; i < oldCount; ++i) rows_[i] += delta;
  replaceRange(rows_, row + 1, agree, fresh);
}

bool TextBufferLayout::updateWithinRow(TextIndex position, TextIndex removed, TextIndex inserted) {
  const TextIndex row = rowOf(position, false);
  const bool last = row + 1 == rowCount();
  // The old row's line break took at most the two characters before the
  // next row's start.
  if (position == rows_[row] || (!last && position + removed > rows_[row + 1] - 2)) return false;
  const TextView text = source_.text();
  for (TextIndex i = position; i < position + inserted; ++i) {
    if (isLineBreak(text[i])) return false;
  }
  const TextIndex limit = last ? std::numeric_limits<TextIndex>::max() : rows_[row + 1];
  const auto after = std::upper_bound(
      marks_.begin(), marks_.end(), position + removed,
      [](TextIndex position, const Mark& mark) { return position < mark.position; });
  // Without a mark after the edit, the rest of the row is short anyway.
  if (after == marks_.end() || after->position >= limit) return false;

  // Walk from the last mark before the edit to where the first mark after it
  // has moved: from there on the row is the old one, shifted.
  const TextIndex delta = inserted - removed;
  const TextIndex target = after->position + delta;
  const Mark origin = originAt(row, position - 1);
  std::vector<Mark> fresh;
  TextIndex i = origin.position;
  std::int64_t x = origin.x;
  for (TextIndex nextMark = i + kMarkSpacing; i < target;) {
    if (i >= nextMark) {
      fresh.push_back({i, x});
      nextMark = i + kMarkSpacing;
    }
    int length = 1;
    x += advanceAt(text, i, &length);
    i += length;
  }
  // A surrogate pair formed across the mark's place: no shortcut.
  if (i != target) return false;

  const std::int64_t dx = x - after->x;
  for (auto it = after; it != marks_.end(); ++it) {
    if (it->position < limit) it->x += dx;
    it->position += delta;
  }
  const auto first = std::upper_bound(
      marks_.begin(), after, origin.position,
      [](TextIndex position, const Mark& mark) { return position < mark.position; });
  replaceRange(marks_, first - marks_.begin(), after - marks_.begin(), fresh);

  const std::int64_t oldWidth = widths_[row];
  widths_[row] += dx;
  if (widths_[row] >= widest_) {
    widest_ = widths_[row];
  } else if (oldWidth == widest_) {
    findWidest();
  }
  for (TextIndex k = row + 1; k < rowCount(); ++k) rows_[k] += delta;
  return true;
}

TextIndex TextBufferLayout::rowEnd(TextIndex row) const {
  row = known(row);
  const TextView s = source_.text();
  if (row + 1 >= rowCount()) return size(s);
  const TextIndex next = rows_[row + 1];
  if (s[next - 1] == u'\n') {
    return next - 2 >= rows_[row] && s[next - 2] == u'\r' ? next - 2 : next - 1;
  }
  return s[next - 1] == u'\r' ? next - 1 : next;
}

bool TextBufferLayout::wraps(TextIndex row) const {
  row = known(row);
  return row + 1 < rowCount() && rowEnd(row) == rows_[row + 1];
}

TextIndex TextBufferLayout::rowOf(TextIndex position, bool trailing) const {
  extend(-1, position);
  TextIndex row = std::upper_bound(rows_.begin(), rows_.end(), position) - rows_.begin() - 1;
  if (trailing && row > 0 && rows_[row] == position && wraps(row - 1)) --row;
  return row;
}

std::int64_t TextBufferLayout::x(TextIndex row, TextIndex position) const {
  row = known(row);
  const TextView text = source_.text();
  const Mark origin = originAt(row, position);
  const TextIndex end = std::min(position, rowEnd(row));
  std::int64_t x = origin.x;
  for (TextIndex i = origin.position; i < end;) {
    int length = 1;
    x += advanceAt(text, i, &length);
    i += length;
  }
  return x;
}

TextIndex TextBufferLayout::hit(TextIndex row, std::int64_t x) const {
  row = known(row);
  const TextView text = source_.text();
  const Mark origin = originLeftOf(row, x);
  const TextIndex end = rowEnd(row);
  std::int64_t left = origin.x;
  TextIndex i = origin.position;
  while (i < end) {
    int length = 1;
    const std::int32_t advance = advanceAt(text, i, &length);
    if (2 * x < 2 * left + advance) return i;
    left += advance;
    i += length;
  }
  return end;
}

TextBufferLayout::Span TextBufferLayout::span(TextIndex row, std::int64_t from,
                                              std::int64_t to) const {
  row = known(row);
  const TextView text = source_.text();
  const Mark origin = originLeftOf(row, from);
  const TextIndex end = rowEnd(row);
  TextIndex i = origin.position;
  std::int64_t left = origin.x;
  while (i < end) {
    int length = 1;
    const std::int32_t advance = advanceAt(text, i, &length);
    if (left + advance > from) break;
    left += advance;
    i += length;
  }
  Span result{i, left, i};
  while (i < end && left < to) {
    int length = 1;
    left += advanceAt(text, i, &length);
    i += length;
  }
  result.last = i;
  return result;
}

std::int32_t TextBufferLayout::advanceAt(TextView text, TextIndex position, int* length) const {
  const char16_t unit = text[position];
  const std::int32_t advance = advances_->table()[unit];
  *length = 1;
  if (advance >= 0) return advance;
  if (advance == AdvanceTable::kLineBreak) return 0;
  if (advance == AdvanceTable::kHighSurrogate && position + 1 < size(text) &&
      isLowSurrogate(text[position + 1])) {
    *length = 2;
    return advances_->measure(codePoint(unit, text[position + 1]));
  }
  return advances_->measure(unit);
}

TextIndex TextBufferLayout::layRow(TextView text, TextIndex rowStart, TextIndex from,
                                   std::int64_t x, std::int64_t* width,
                                   std::vector<Mark>* marks) const {
  if (text.IsLatin1()) return layRowOf(text.Bytes(), text, rowStart, from, x, width, marks);
  return layRowOf(text.Units().data(), text, rowStart, from, x, width, marks);
}

template <class Unit>
TextIndex TextBufferLayout::layRowOf(const Unit* s, TextView text, TextIndex rowStart,
                                     TextIndex from, std::int64_t x, std::int64_t* width,
                                     std::vector<Mark>* marks) const {
  const TextIndex n = size(text);
  const std::int32_t* table = advances_->table();
  const std::int64_t limit = wrapping() ? wrap_ : std::numeric_limits<std::int64_t>::max();
  TextIndex nextMark = marks ? from + kMarkSpacing : std::numeric_limits<TextIndex>::max();
  TextIndex i = from;
  while (i < n) {
    // Most of a long text is plain characters far from the row's end: take
    // them eight at a time, with one test for all of them.
    if (i + 8 <= n && i + 8 <= nextMark) {
      const std::int32_t a0 = table[s[i]], a1 = table[s[i + 1]], a2 = table[s[i + 2]],
                         a3 = table[s[i + 3]], a4 = table[s[i + 4]], a5 = table[s[i + 5]],
                         a6 = table[s[i + 6]], a7 = table[s[i + 7]];
      if (((a0 | a1 | a2 | a3) | (a4 | a5 | a6 | a7)) >= 0) {
        const std::int64_t sum = std::int64_t{a0} + a1 + a2 + a3 + a4 + a5 + a6 + a7;
        if (x + sum <= limit) {
          x += sum;
          i += 8;
          continue;
        }
        // The row ends in these eight: the ones that fit are the ones whose
        // running sum does, since no advance is negative. Counting them
        // takes no branch, where one at a time would take a mispredicted
        // one at the row's end.
        const std::int64_t p1 = x + a0, p2 = p1 + a1, p3 = p2 + a2, p4 = p3 + a3, p5 = p4 + a4,
                           p6 = p5 + a5, p7 = p6 + a6;
        const int fit = (p1 <= limit) + (p2 <= limit) + (p3 <= limit) + (p4 <= limit) +
                        (p5 <= limit) + (p6 <= limit) + (p7 <= limit);
        if (fit > 0) {
          const std::int64_t sums[7] = {p1, p2, p3, p4, p5, p6, p7};
          *width = sums[fit - 1];
          return i + fit;
        }
      }
    }
    if (i >= nextMark) {
      marks->push_back({i, x});
      nextMark = i + kMarkSpacing;
    }
    int length = 1;
    std::int32_t advance = table[s[i]];
    if (advance < 0) {
      if (advance == AdvanceTable::kLineBreak) {
        *width = x;
        return i + (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n' ? 2 : 1);
      }
      advance = advanceAt(text, i, &length);
    }
    if (x + advance > limit && i > rowStart) {
      *width = x;
      return i;
    }
    x += advance;
    i += length;
  }
  *width = x;
  return -1;
}

TextBufferLayout::Mark TextBufferLayout::originAt(TextIndex row, TextIndex position) const {
  const auto it = std::upper_bound(
      marks_.begin(), marks_.end(), position,
      [](TextIndex position, const Mark& mark) { return position < mark.position; });
  if (it != marks_.begin() && (it - 1)->position > rows_[row]) return *(it - 1);
  return {rows_[row], 0};
}

TextBufferLayout::Mark TextBufferLayout::originLeftOf(TextIndex row, std::int64_t x) const {
  const auto byPosition = [](const Mark& mark, TextIndex position) {
    return mark.position <= position;
  };
  const auto first = std::lower_bound(marks_.begin(), marks_.end(), rows_[row], byPosition);
  const auto last = row + 1 < rowCount()
                        ? std::lower_bound(first, marks_.end(), rows_[row + 1] - 1, byPosition)
                        : marks_.end();
  const auto it =
      std::upper_bound(first, last, x, [](std::int64_t x, const Mark& mark) { return x < mark.x; });
  if (it != first) return *(it - 1);
  return {rows_[row], 0};
}

void TextBufferLayout::findWidest() {
  widest_ = widths_.empty() ? 0 : *std::max_element(widths_.begin(), widths_.end());
}

}  // namespace textarea
