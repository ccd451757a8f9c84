// What assistive technology sees of a TextBufferEdit: an editable,
// multi-line text read by range, and the events of its edits, caret and
// selection.
#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <utility>

class TextBufferEdit;

// The text can be tens of millions of characters long, so every answer
// reads only the range it hands out. A word, sentence, line or paragraph is
// looked for within kUnitReach characters either side of the offset; a
// longer one is handed out in pieces of that reach.
class TextBufferAccessible : public QAccessibleWidget,
                             public QAccessibleTextInterface,
                             public QAccessibleEditableTextInterface {
 public:
  static constexpr qsizetype kUnitReach = 16384;

  explicit TextBufferAccessible(TextBufferEdit* edit);

  // Makes every TextBufferEdit reach assistive technology: installs the
  // factory of its accessible interfaces and the listener that tells of its
  // changes. Those reports cost nothing while no one is listening. Once is
  // enough; more calls do nothing.
  static void install();

  QAccessible::State state() const override;
  void* interface_cast(QAccessible::InterfaceType type) override;

  void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
  int selectionCount() const override;
  void addSelection(int startOffset, int endOffset) override;
  void removeSelection(int selectionIndex) override;
  void setSelection(int selectionIndex, int startOffset, int endOffset) override;
  int cursorPosition() const override;
  void setCursorPosition(int position) override;
  QString text(int startOffset, int endOffset) const override;
  QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                           int* endOffset) const override;
  QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                          int* endOffset) const override;
  QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int* startOffset,
                       int* endOffset) const override;
  int characterCount() const override;
  QRect characterRect(int offset) const override;
  int offsetAtPoint(const QPoint& point) const override;
  void scrollToSubstring(int startIndex, int endIndex) override;
  QString attributes(int offset, int* startOffset, int* endOffset) const override;

  void deleteText(int startOffset, int endOffset) override;
  void insertText(int offset, const QString& text) override;
  void replaceText(int startOffset, int endOffset, const QString& text) override;

 private:
  using Range = std::pair<qsizetype, qsizetype>;

  TextBufferEdit* edit() const;
  // The unit of `type` that holds the character at `offset`, which is
  // inside the text.
  Range unitAt(qsizetype offset, QAccessible::TextBoundaryType type) const;
  // Offsets -1 (the end) and -2 (the caret) made real ones.
  qsizetype resolve(int offset) const;
  QString handOut(Range range, int* startOffset, int* endOffset) const;
};
