#include "textarea/TextBufferUndo.h"

void TextBufferUndo::record(qsizetype position, const QString& removed, qsizetype inserted,
                            Kind kind, qsizetype cursor, qsizetype anchor) {
  redo_.clear();
  if (mergeable_ && kind == lastKind_ && !undo_.empty()) {
    TextBufferStep& last = undo_.back();
    switch (kind) {
      case Kind::Typing:
        if (removed.isEmpty() && position == last.position + last.length) {
          last.length += inserted;
          return;
        }
        break;
      case Kind::DeletingBack:
        if (inserted == 0 && last.length == 0 && position + removed.size() == last.position) {
          last.position = position;
          last.text.prepend(removed);
          return;
        }
        break;
      case Kind::DeletingForward:
        if (inserted == 0 && last.length == 0 && position == last.position) {
          last.text.append(removed);
          return;
        }
        break;
      case Kind::Other:
        break;
    }
  }
  pushUndo({position, inserted, removed, cursor, anchor});
  lastKind_ = kind;
  mergeable_ = kind != Kind::Other;
}

void TextBufferUndo::clear() {
  undo_.clear();
  redo_.clear();
  mergeable_ = false;
}

TextBufferStep TextBufferUndo::takeUndo() {
  TextBufferStep step = std::move(undo_.back());
  undo_.pop_back();
  mergeable_ = false;
  return step;
}

TextBufferStep TextBufferUndo::takeRedo() {
  TextBufferStep step = std::move(redo_.back());
  redo_.pop_back();
  mergeable_ = false;
  return step;
}

void TextBufferUndo::pushUndo(TextBufferStep step) {
  undo_.push_back(std::move(step));
  if (undo_.size() > kDepth) undo_.pop_front();
}
