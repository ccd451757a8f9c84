#include "textarea/core/TextDocument.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace textarea {

void TextDocument::setText(TextStorage text) {
  TextStorage removed = std::exchange(text_, std::move(text));
  ++revision_;
  undo_.clear();
  cursor_ = anchor_ = 0;
  trailing_ = false;
  if (observer_) observer_->textReset(removed.view());
}

TextRange TextDocument::selection() const {
  return {std::min(cursor_, anchor_), std::max(cursor_, anchor_)};
}

TextView TextDocument::selectedText() const {
  const auto [start, end] = selection();
  return text().substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start));
}

void TextDocument::setCaret(TextIndex cursor, TextIndex anchor, bool trailing) {
  cursor_ = cursor;
  anchor_ = anchor;
  trailing_ = trailing;
}

void TextDocument::replace(TextIndex position, TextIndex length, TextView text, EditKind kind) {
  record(position, length, text, kind);
  finish();
}

void TextDocument::append(TextStorage text) {
  if (text.empty()) return;
  const TextIndex end = size();
  const TextIndex cursor = cursor_;
  const TextIndex anchor = anchor_;
  const bool trailing = trailing_;
  undo_.record(end, TextStorage(), text.size(), EditKind::Other, cursor, anchor);
  splice(end, 0, text.view(), &text);
  // A caret at the old end stays there too, off a CR LF the text may have
  // completed.
  setCaret(snap(this->text(), cursor), snap(this->text(), anchor), trailing);
  finish();
}

void TextDocument::replaceSelection(TextView text, EditKind kind) {
  const auto [start, end] = selection();
  record(start, end - start, text, kind);
  const TextIndex after = snap(this->text(), start + static_cast<TextIndex>(text.size()));
  setCaret(after, after);
  finish();
}

void TextDocument::deleteBackward(bool word) {
  if (hasSelection()) return replaceSelection({}, EditKind::Other);
  const TextIndex start = word ? previousWord(text(), cursor_) : previousPosition(text(), cursor_);
  if (start == cursor_) return;
  record(start, cursor_ - start, {}, EditKind::DeletingBack);
  setCaret(start, start);
  finish();
}

void TextDocument::deleteForward(bool word) {
  if (hasSelection()) return replaceSelection({}, EditKind::Other);
  const TextIndex end = word ? nextWord(text(), cursor_) : nextPosition(text(), cursor_);
  if (end == cursor_) return;
  record(cursor_, end - cursor_, {}, EditKind::DeletingForward);
  setCaret(cursor_, cursor_);
  finish();
}

void TextDocument::moveSelection(TextIndex position) {
  const auto [start, end] = selection();
  const TextView all = text();
  const auto piece = [&](TextIndex from, TextIndex to) {
    return all.substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from));
  };
  // One replacement spanning both places, so that one undo puts it back.
  TextStorage moved;
  undo_.seal();
  if (position < start) {
    moved.append(piece(start, end));
    moved.append(piece(position, start));
    record(position, end - position, moved.view(), EditKind::Other);
    setCaret(position + (end - start), position);
  } else {
    moved.append(piece(end, position));
    moved.append(piece(start, end));
    record(start, position - start, moved.view(), EditKind::Other);
    setCaret(position, position - (end - start));
  }
  undo_.seal();
  finish();
}

void TextDocument::undo() {
  if (undo_.canUndo()) apply(undo_.takeUndo(), true);
}

void TextDocument::redo() {
  if (undo_.canRedo()) apply(undo_.takeRedo(), false);
}

TextStorage TextDocument::splice(TextIndex position, TextIndex length, TextView text,
                                 TextStorage* whole) {
  TextStorage removed;
  const auto inserted = static_cast<TextIndex>(text.size());
  if (position == 0 && length == size()) {
    // The whole text goes, moved rather than copied, as a big picture's
    // text replaced or undone would otherwise be.
    removed = std::exchange(text_, whole ? std::move(*whole) : TextStorage(text));
  } else {
    removed.append(
        this->text().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)));
    text_.replace(position, length, text);
  }
  ++revision_;
  cursor_ = followEdit(cursor_, position, length, inserted);
  anchor_ = followEdit(anchor_, position, length, inserted);
  if (observer_) observer_->textReplaced(position, removed.view(), inserted);
  return removed;
}

void TextDocument::record(TextIndex position, TextIndex length, TextView text, EditKind kind) {
  const TextIndex cursor = cursor_;
  const TextIndex anchor = anchor_;
  TextStorage removed = splice(position, length, text);
  undo_.record(position, std::move(removed), static_cast<TextIndex>(text.size()), kind, cursor,
               anchor);
}

void TextDocument::apply(TextBufferStep step, bool undoing) {
  const TextIndex inserted = step.text.size();
  TextBufferStep reverse{step.position, inserted, {}, cursor_, anchor_};
  reverse.text = splice(step.position, step.length, step.text.view(), &step.text);
  if (undoing) {
    undo_.pushRedo(std::move(reverse));
  } else {
    undo_.pushUndo(std::move(reverse));
  }
  setCaret(snap(text(), step.cursor), snap(text(), step.anchor));
  finish();
}

void TextDocument::finish() {
  if (observer_) observer_->edited();
}

}  // namespace textarea
