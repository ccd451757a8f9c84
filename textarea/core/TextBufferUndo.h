// The undo and redo history of a text edited in place.
#pragma once

#include <cstddef>
#include <deque>
#include <utility>

#include "textarea/core/TextRules.h"
#include "textarea/core/TextStorage.h"

namespace textarea {

// How an edit came about; consecutive edits of one kind that continue one
// another merge into one step.
enum class EditKind { Typing, DeletingBack, DeletingForward, Other };

// Every step is kept as the edit that reverses it: put `text` in place of
// `length` characters at `position`. Applying a step yields the step that
// reverses it again, so undo and redo share one kind of record, and an
// insertion costs no copy of what was inserted until it is undone.
struct TextBufferStep {
  TextIndex position = 0;
  TextIndex length = 0;
  TextStorage text;
  // The selection to restore once the step is applied.
  TextIndex cursor = 0;
  TextIndex anchor = 0;
};

class TextBufferUndo {
 public:
  using Step = TextBufferStep;

  // Records an edit that put `inserted` characters in place of `removed` at
  // `position`, made with the selection `cursor`/`anchor`. Clears redo.
  void record(TextIndex position, TextStorage removed, TextIndex inserted, EditKind kind,
              TextIndex cursor, TextIndex anchor) {
    redo_.clear();
    if (mergeable_ && kind == lastKind_ && !undo_.empty() && merge(position, removed, inserted)) {
      return;
    }
    pushUndo({position, inserted, std::move(removed), cursor, anchor});
    lastKind_ = kind;
    mergeable_ = kind != EditKind::Other;
  }
  // Makes the next edit a step of its own.
  void seal() { mergeable_ = false; }
  void clear() {
    undo_.clear();
    redo_.clear();
    mergeable_ = false;
  }

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  Step takeUndo() { return take(undo_); }
  Step takeRedo() { return take(redo_); }
  // The reverse of an applied undo step goes here, and the reverse of a redo
  // step to the undo history, without clearing redo.
  void pushRedo(Step step) { redo_.push_back(std::move(step)); }
  void pushUndo(Step step) {
    undo_.push_back(std::move(step));
    if (undo_.size() > kDepth) undo_.pop_front();
  }

 private:
  static constexpr std::size_t kDepth = 100;

  // Folds an edit of the last step's kind into it when it continues it.
  bool merge(TextIndex position, const TextStorage& removed, TextIndex inserted) {
    Step& last = undo_.back();
    const TextIndex removedLength = removed.size();
    switch (lastKind_) {
      case EditKind::Typing:
        if (removedLength != 0 || position != last.position + last.length) return false;
        last.length += inserted;
        return true;
      case EditKind::DeletingBack:
        if (inserted != 0 || last.length != 0 || position + removedLength != last.position) {
          return false;
        }
        last.position = position;
        last.text.insert(0, removed.view());
        return true;
      case EditKind::DeletingForward:
        if (inserted != 0 || last.length != 0 || position != last.position) return false;
        last.text.append(removed.view());
        return true;
      case EditKind::Other:
        break;
    }
    return false;
  }

  Step take(std::deque<Step>& steps) {
    Step step = std::move(steps.back());
    steps.pop_back();
    mergeable_ = false;
    return step;
  }

  std::deque<Step> undo_;
  std::deque<Step> redo_;
  EditKind lastKind_ = EditKind::Other;
  bool mergeable_ = false;
};

}  // namespace textarea
