// The undo and redo history of a text edited in place.
#pragma once

#include <QString>
#include <deque>

// Every step is kept as the edit that reverses it: put `text` in place of
// `length` characters at `position`. Applying a step yields the step that
// reverses it again, so undo and redo share one kind of record, and an
// insertion costs no copy of what was inserted until it is undone.
struct TextBufferStep {
  qsizetype position = 0;
  qsizetype length = 0;
  QString text;
  // The selection to restore once the step is applied.
  qsizetype cursor = 0;
  qsizetype anchor = 0;
};

class TextBufferUndo {
 public:
  // How an edit came about; consecutive edits of one kind that continue one
  // another merge into one step.
  enum class Kind { Typing, DeletingBack, DeletingForward, Other };

  // Records an edit that put `inserted` characters in place of `removed` at
  // `position`, made with the selection `cursor`/`anchor`. Clears redo.
  void record(qsizetype position, const QString& removed, qsizetype inserted, Kind kind,
              qsizetype cursor, qsizetype anchor);
  // Makes the next edit a step of its own.
  void seal() { mergeable_ = false; }
  void clear();

  bool canUndo() const { return !undo_.empty(); }
  bool canRedo() const { return !redo_.empty(); }
  TextBufferStep takeUndo();
  TextBufferStep takeRedo();
  // The reverse of an applied undo step goes here, and the reverse of a redo
  // step to the undo history, without clearing redo.
  void pushRedo(TextBufferStep step) { redo_.push_back(std::move(step)); }
  void pushUndo(TextBufferStep step);

 private:
  static constexpr std::size_t kDepth = 100;

  std::deque<TextBufferStep> undo_;
  std::deque<TextBufferStep> redo_;
  Kind lastKind_ = Kind::Other;
  bool mergeable_ = false;
};
