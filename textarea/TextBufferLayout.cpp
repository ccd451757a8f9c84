#include "textarea/TextBufferLayout.h"

#include <algorithm>
#include <limits>

#include "platform/LargeBuffer.h"
#include "textarea/TextBufferMetrics.h"

namespace {

// Puts `fresh` in place of [first, last) of `values`.
template <typename T>
void replaceRange(std::vector<T>& values, qsizetype first, qsizetype last,
                  const std::vector<T>& fresh) {
  const auto begin = values.begin() + first;
  const qsizetype common = std::min<qsizetype>(last - first, static_cast<qsizetype>(fresh.size()));
  std::copy(fresh.begin(), fresh.begin() + common, begin);
  if (common < last - first) {
    values.erase(begin + common, values.begin() + last);
  } else {
    values.insert(begin + common, fresh.begin() + common, fresh.end());
  }
}

}  // namespace

TextBufferLayout::TextBufferLayout(const QString& text, TextBufferMetrics& metrics)
    : text_(text), metrics_(&metrics) {}

void TextBufferLayout::relayout(std::int64_t wrapWidth) {
  wrap_ = std::max<std::int64_t>(0, wrapWidth);
  // Wrapped, room for the rows of the widest ASCII characters, in one
  // allocation: growing the list step by step would copy it and touch fresh
  // memory each time. A list far larger than needed is let go.
  std::size_t expected = 1;
  if (wrapping()) {
    std::int32_t widest = 1;
    for (char16_t c = u' '; c < 0x7F; ++c) widest = std::max(widest, metrics_->table()[c]);
    expected += static_cast<std::size_t>(text_.size() / std::max<std::int64_t>(1, wrap_ / widest));
  }
  if (rows_.capacity() > 4 * expected + 4096) std::vector<qsizetype>().swap(rows_);
  rows_.clear();
  if (expected > rows_.capacity()) {
    rows_.reserve(expected);
    platform::AdviseLargeBuffer(rows_.data(), rows_.capacity() * sizeof(qsizetype));
  }
  rows_.push_back(0);
  if (wrapping()) {
    std::vector<std::int64_t>().swap(widths_);
    std::vector<Mark>().swap(marks_);
  } else {
    widths_.clear();
    marks_.clear();
  }
  std::vector<Mark>* marks = wrapping() ? nullptr : &marks_;
  qsizetype start = 0;
  for (;;) {
    std::int64_t width = 0;
    const qsizetype next = layRow(start, start, 0, &width, marks);
    if (!wrapping()) widths_.push_back(width);
    if (next < 0) break;
    rows_.push_back(next);
    start = next;
  }
  findWidest();
}

void TextBufferLayout::update(qsizetype position, qsizetype removed, qsizetype inserted) {
  // When most of the text is new (a whole text added to an emptied area),
  // laying it out afresh walks at most twice as far, and fills one list made
  // at its final size instead of growing a second list and copying it in.
  if (inserted > text_.size() / 2) {
    relayout(wrap_);
    return;
  }
  if (!wrapping() && updateWithinRow(position, removed, inserted)) return;
  const qsizetype delta = inserted - removed;
  const qsizetype oldCount = rowCount();
  // A change at a row's start can pull characters, or the LF of a CR LF,
  // into the row above; rows further up cannot change.
  qsizetype row = rowOf(position, false);
  if (row > 0 && position == rows_[row]) --row;
  // Marks before the changed characters still hold; the one just before the
  // change is where the walk resumes, so no-wrap rows are not walked whole.
  const Mark origin = position > rows_[row] ? originAt(row, position - 1) : Mark{rows_[row], 0};

  // Old rows from `next` on start after the change; once a new row starts
  // where one of them does, the rest of the layout is the old one shifted.
  qsizetype next =
      std::lower_bound(rows_.begin() + row + 1, rows_.end(), position + removed) - rows_.begin();
  qsizetype agree = oldCount;
  std::vector<qsizetype> fresh;
  std::vector<std::int64_t> freshWidths;
  std::vector<Mark> freshMarks;
  qsizetype start = rows_[row];
  qsizetype from = origin.position;
  std::int64_t x = origin.x;
  for (;;) {
    std::int64_t width = 0;
    const qsizetype following = layRow(start, from, x, &width, wrapping() ? nullptr : &freshMarks);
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
        [](qsizetype position, const Mark& mark) { return position < mark.position; });
    const auto lastMark = agree < oldCount
                              ? std::lower_bound(firstMark, marks_.end(), rows_[agree],
                                                 [](const Mark& mark, qsizetype position) {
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

  for (qsizetype i = agree; i < oldCount; ++i) rows_[i] += delta;
  replaceRange(rows_, row + 1, agree, fresh);
}

bool TextBufferLayout::updateWithinRow(qsizetype position, qsizetype removed, qsizetype inserted) {
  const qsizetype row = rowOf(position, false);
  const bool last = row + 1 == rowCount();
  // The old row's line break took at most the two characters before the
  // next row's start.
  if (position == rows_[row] || (!last && position + removed > rows_[row + 1] - 2)) return false;
  const QChar* s = text_.constData();
  if (std::any_of(s + position, s + position + inserted, isLineBreak)) {
    return false;
  }
  const qsizetype limit = last ? std::numeric_limits<qsizetype>::max() : rows_[row + 1];
  const auto after = std::upper_bound(
      marks_.begin(), marks_.end(), position + removed,
      [](qsizetype position, const Mark& mark) { return position < mark.position; });
  // Without a mark after the edit, the rest of the row is short anyway.
  if (after == marks_.end() || after->position >= limit) return false;

  // Walk from the last mark before the edit to where the first mark after it
  // has moved: from there on the row is the old one, shifted.
  const qsizetype delta = inserted - removed;
  const qsizetype target = after->position + delta;
  const Mark origin = originAt(row, position - 1);
  std::vector<Mark> fresh;
  qsizetype i = origin.position;
  std::int64_t x = origin.x;
  for (qsizetype nextMark = i + kMarkSpacing; i < target;) {
    if (i >= nextMark) {
      fresh.push_back({i, x});
      nextMark = i + kMarkSpacing;
    }
    int length = 1;
    x += advanceAt(i, &length);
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
      [](qsizetype position, const Mark& mark) { return position < mark.position; });
  replaceRange(marks_, first - marks_.begin(), after - marks_.begin(), fresh);

  const std::int64_t oldWidth = widths_[row];
  widths_[row] += dx;
  if (widths_[row] >= widest_) {
    widest_ = widths_[row];
  } else if (oldWidth == widest_) {
    findWidest();
  }
  for (qsizetype k = row + 1; k < rowCount(); ++k) rows_[k] += delta;
  return true;
}

qsizetype TextBufferLayout::rowEnd(qsizetype row) const {
  if (row + 1 >= rowCount()) return text_.size();
  const qsizetype next = rows_[row + 1];
  const QChar* s = text_.constData();
  if (s[next - 1] == u'\n') {
    return next - 2 >= rows_[row] && s[next - 2] == u'\r' ? next - 2 : next - 1;
  }
  return s[next - 1] == u'\r' ? next - 1 : next;
}

bool TextBufferLayout::wraps(qsizetype row) const {
  return row + 1 < rowCount() && rowEnd(row) == rows_[row + 1];
}

qsizetype TextBufferLayout::rowOf(qsizetype position, bool trailing) const {
  qsizetype row = std::upper_bound(rows_.begin(), rows_.end(), position) - rows_.begin() - 1;
  if (trailing && row > 0 && rows_[row] == position && wraps(row - 1)) --row;
  return row;
}

std::int64_t TextBufferLayout::x(qsizetype row, qsizetype position) const {
  const Mark origin = originAt(row, position);
  const qsizetype end = std::min(position, rowEnd(row));
  std::int64_t x = origin.x;
  for (qsizetype i = origin.position; i < end;) {
    int length = 1;
    x += advanceAt(i, &length);
    i += length;
  }
  return x;
}

qsizetype TextBufferLayout::hit(qsizetype row, std::int64_t x) const {
  const Mark origin = originLeftOf(row, x);
  const qsizetype end = rowEnd(row);
  std::int64_t left = origin.x;
  qsizetype i = origin.position;
  while (i < end) {
    int length = 1;
    const std::int32_t advance = advanceAt(i, &length);
    if (2 * x < 2 * left + advance) return i;
    left += advance;
    i += length;
  }
  return end;
}

TextBufferLayout::Span TextBufferLayout::span(qsizetype row, std::int64_t from,
                                              std::int64_t to) const {
  const Mark origin = originLeftOf(row, from);
  const qsizetype end = rowEnd(row);
  qsizetype i = origin.position;
  std::int64_t left = origin.x;
  while (i < end) {
    int length = 1;
    const std::int32_t advance = advanceAt(i, &length);
    if (left + advance > from) break;
    left += advance;
    i += length;
  }
  Span result{i, left, i};
  while (i < end && left < to) {
    int length = 1;
    left += advanceAt(i, &length);
    i += length;
  }
  result.last = i;
  return result;
}

std::int32_t TextBufferLayout::advanceAt(qsizetype position, int* length) const {
  const char16_t unit = text_[position].unicode();
  const std::int32_t advance = metrics_->table()[unit];
  *length = 1;
  if (advance >= 0) return advance;
  if (advance == TextBufferMetrics::kLineBreak) return 0;
  if (advance == TextBufferMetrics::kHighSurrogate && position + 1 < text_.size() &&
      text_[position + 1].isLowSurrogate()) {
    *length = 2;
    return metrics_->measure(QChar::surrogateToUcs4(unit, text_[position + 1].unicode()));
  }
  return metrics_->measure(unit);
}

qsizetype TextBufferLayout::layRow(qsizetype rowStart, qsizetype from, std::int64_t x,
                                   std::int64_t* width, std::vector<Mark>* marks) const {
  const char16_t* s = reinterpret_cast<const char16_t*>(text_.constData());
  const qsizetype n = text_.size();
  const std::int32_t* table = metrics_->table();
  const std::int64_t limit = wrapping() ? wrap_ : std::numeric_limits<std::int64_t>::max();
  qsizetype nextMark = marks ? from + kMarkSpacing : std::numeric_limits<qsizetype>::max();
  qsizetype i = from;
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
      if (advance == TextBufferMetrics::kLineBreak) {
        *width = x;
        return i + (s[i] == u'\r' && i + 1 < n && s[i + 1] == u'\n' ? 2 : 1);
      }
      advance = advanceAt(i, &length);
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

TextBufferLayout::Mark TextBufferLayout::originAt(qsizetype row, qsizetype position) const {
  const auto it = std::upper_bound(
      marks_.begin(), marks_.end(), position,
      [](qsizetype position, const Mark& mark) { return position < mark.position; });
  if (it != marks_.begin() && (it - 1)->position > rows_[row]) return *(it - 1);
  return {rows_[row], 0};
}

TextBufferLayout::Mark TextBufferLayout::originLeftOf(qsizetype row, std::int64_t x) const {
  const auto byPosition = [](const Mark& mark, qsizetype position) {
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
