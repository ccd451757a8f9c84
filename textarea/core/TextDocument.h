// The text of a text area with its caret, its selection and its undo
// history. Every edit, from a key, the mouse, the clipboard or a conversion,
// goes through it and is told to one observer, so that the front end's row
// layout and screen readers follow whoever made it.
#pragma once

#include <cstdint>

#include "textarea/core/TextBufferUndo.h"
#include "textarea/core/TextRules.h"
#include "textarea/core/TextSource.h"
#include "textarea/core/TextStorage.h"

namespace textarea {

class TextDocumentObserver {
 public:
  // `removed`, the characters that were at `position`, has been replaced by
  // `inserted` characters, which now stand there. An edit may make several
  // such changes before it is finished.
  virtual void textReplaced(TextIndex position, TextView removed, TextIndex inserted) = 0;
  // The whole text has been set anew, in place of `removed`; the history is
  // empty and the caret at the start.
  virtual void textReset(TextView removed) = 0;
  // An edit is finished, with the caret where it leaves it.
  virtual void edited() = 0;

 protected:
  ~TextDocumentObserver() = default;
};

class TextDocument final : public TextSource {
 public:
  TextView text() const override { return text_.view(); }
  TextIndex size() const { return text_.size(); }
  bool empty() const { return text_.empty(); }
  // Moves on at every change of the text, so that what was read of one
  // state of it can be kept until the text changes.
  std::uint64_t revision() const { return revision_; }

  void setObserver(TextDocumentObserver* observer) { observer_ = observer; }

  // Replaces the text, taking `text` as it is, and clears the history.
  void setText(TextStorage text);
  void setText(TextView text) { setText(TextStorage(text)); }
  void clear() { setText(TextStorage()); }

  TextIndex cursor() const { return cursor_; }
  // The other end of the selection; the caret's position when none.
  TextIndex anchor() const { return anchor_; }
  // Where the text wraps at the caret, whether it shows on the upper row.
  bool trailing() const { return trailing_; }
  bool hasSelection() const { return cursor_ != anchor_; }
  TextRange selection() const;
  TextView selectedText() const;
  // Places the caret and the selection's other end; callers keep them off
  // the middle of a CR LF or a surrogate pair.
  void setCaret(TextIndex cursor, TextIndex anchor, bool trailing = false);

  // The edits: each is undoable, and each text handed in must lie outside
  // the document. Positions after a change move with it.
  void replace(TextIndex position, TextIndex length, TextView text, EditKind kind);
  // Adds `text` at the end, the caret and the selection staying where they
  // are; an empty document takes the storage itself.
  void append(TextStorage text);
  // Puts `text` in place of the selection, or at the caret, which ends
  // after it.
  void replaceSelection(TextView text, EditKind kind);
  // Backspace and Delete, by character or by word; a selection goes whole.
  void deleteBackward(bool word);
  void deleteForward(bool word);
  // Moves the selected text to `position`, outside the selection, as one
  // step; the moved text stays selected.
  void moveSelection(TextIndex position);

  bool canUndo() const { return undo_.canUndo(); }
  bool canRedo() const { return undo_.canRedo(); }
  void undo();
  void redo();
  // Makes the next edit a step of its own, as a caret moved by hand does.
  void sealUndo() { undo_.seal(); }

 private:
  // Puts `text` in place of `length` characters at `position` and returns
  // what was there; `whole` is the storage of `text` when it may be taken.
  TextStorage splice(TextIndex position, TextIndex length, TextView text,
                     TextStorage* whole = nullptr);
  void record(TextIndex position, TextIndex length, TextView text, EditKind kind);
  void apply(TextBufferStep step, bool undoing);
  void finish();

  TextStorage text_;
  std::uint64_t revision_ = 0;
  TextIndex cursor_ = 0;
  TextIndex anchor_ = 0;
  bool trailing_ = false;
  TextBufferUndo undo_;
  TextDocumentObserver* observer_ = nullptr;
};

}  // namespace textarea
