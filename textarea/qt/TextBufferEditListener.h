// What a TextBufferEdit tells of its changes to whoever passes them on:
// TextBufferAccessible installs one that tells screen readers.
#pragma once

#include <QString>

#include "textarea/core/TextRules.h"

class TextBufferEdit;

class TextBufferEditListener {
 public:
  // `removed` characters at `position` have been replaced by `inserted`,
  // both read in place and valid for the call only; a whole text replaced
  // is one call.
  virtual void textReplaced(TextBufferEdit* edit, qsizetype position, textarea::TextView removed,
                            textarea::TextView inserted) = 0;
  // The caret or the selection has moved from `cursor`/`anchor`.
  virtual void caretMoved(TextBufferEdit* edit, qsizetype cursor, qsizetype anchor) = 0;
  virtual void readOnlyChanged(TextBufferEdit* edit) = 0;

 protected:
  ~TextBufferEditListener() = default;
};
