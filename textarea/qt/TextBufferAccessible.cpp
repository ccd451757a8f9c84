/*
 * Exposes a TextBufferEdit to assistive technology through Qt's accessibility interfaces, and
 * reports its edits, caret moves and read-only changes as accessibility events. install()
 * registers a factory that builds a TextBufferAccessible for each TextBufferEdit, and sets
 * ScreenReaderReports as the edit's listener. Queries turn offsets -1 and -2 into real ones, find
 * the unit around an offset with unitAt (a QTextBoundaryFinder over a bounded window, the edit's
 * rows, or paragraphAt), and handOut copies just that range into a QString. A removal that empties
 * the text waits in a HeldRemoval child of the edit until the event loop runs; meanwhile caret
 * reports are dropped, and a fill that follows is merged into one update event.
 */
#include "textarea/qt/TextBufferAccessible.h"

#include <QTextBoundaryFinder>
#include <QTimer>
#include <algorithm>
#include <climits>

#include "textarea/qt/TextBufferEdit.h"
#include "textarea/qt/TextBufferEditListener.h"

namespace {

// A grapheme is never longer than this in any text worth reading.
constexpr qsizetype kCharacterReach = 32;

// Narrows a position to Qt's int offsets: anything past INT_MAX becomes INT_MAX and anything below
// -1 becomes -1, so the -1 that means none survives; e.g. 3,000,000,000 becomes 2,147,483,647.
int toInt(qsizetype value) { return static_cast<int>(std::clamp<qsizetype>(value, -1, INT_MAX)); }

// The segment of `type` around `offset`, found within `reach` characters
// either side of it; a segment running past that ends at the reach.
std::pair<qsizetype, qsizetype> segmentAt(textarea::TextView text, qsizetype offset,
                                          QTextBoundaryFinder::BoundaryType type, qsizetype reach) {
  // Only [first, last) is copied into a QString, so a query costs at most twice the reach.
  // QTextBoundaryFinder counts the window's ends as boundaries, which cuts a longer segment at the
  // reach. E.g. offset 100, reach 32 and size 1000 give window 68..132 and finder position 32.
  const qsizetype first = std::max<qsizetype>(0, offset - reach);
  const qsizetype last = std::min(static_cast<qsizetype>(text.size()), offset + reach);
  const QString window = toQString(text.substr(first, last - first));
  QTextBoundaryFinder finder(type, window);
  finder.setPosition(offset - first);
  // toPreviousBoundary gives -1 when it finds none; the segment then starts at the window's start.
  qsizetype start = finder.isAtBoundary() ? finder.position() : finder.toPreviousBoundary();
  if (start < 0) start = 0;
  finder.setPosition(start);
  qsizetype end = finder.toNextBoundary();
  // With no next boundary, the segment runs to the window's end.
  if (end < 0) end = last - first;
  // The max keeps at least one character, so a caller stepping from one unit's end to the next
  // always moves forward.
  return {first + start, first + std::max(end, start + 1)};
}

// A removal that emptied the text, held back until the event loop next
// runs: text put into the empty area before then (a conversion empties the
// area first, then fills it) is told as one update of the two. A child of
// the edit, so it goes with it.
class HeldRemoval : public QObject {
 public:
  // The name is what of() looks for. textReplaced deletes any held removal before it makes a new
  // one, so an edit has at most one.
  HeldRemoval(TextBufferEdit* edit, const QString& removed) : QObject(edit), removed_(removed) {
    setObjectName(kName);
  }

  // Found by name: the class has no meta-object of its own to be told apart
  // by.
  static HeldRemoval* of(TextBufferEdit* edit) {
    // Any direct child with this name is taken for a HeldRemoval; deeper children are not
    // searched.
    return static_cast<HeldRemoval*>(edit->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly));
  }

  const QString& removed() const { return removed_; }

 private:
  static inline const QString kName = QStringLiteral("TextBufferAccessible::HeldRemoval");
  QString removed_;
};

// The event is chosen by what is empty: nothing removed is an insertion, nothing inserted is a
// removal, and both together are one update.
void sendTextEvent(TextBufferEdit* edit, int at, const QString& removed, const QString& inserted) {
  if (removed.isEmpty()) {
    QAccessibleTextInsertEvent event(edit, at, inserted);
    QAccessible::updateAccessibility(&event);
  } else if (inserted.isEmpty()) {
    QAccessibleTextRemoveEvent event(edit, at, removed);
    QAccessible::updateAccessibility(&event);
  } else {
    QAccessibleTextUpdateEvent event(edit, at, removed, inserted);
    QAccessible::updateAccessibility(&event);
  }
}

// The caret's place, told after a held removal: caret events wait with it.
void sendCaret(TextBufferEdit* edit) {
  QAccessibleTextCursorEvent event(edit, edit->cursorPosition());
  QAccessible::updateAccessibility(&event);
}

// Qt calls this for each object that needs an interface. It answers only for the class name
// TextBufferEdit, and qobject_cast confirms the type before a TextBufferAccessible is made.
QAccessibleInterface* createInterface(const QString& className, QObject* object) {
  if (className != QLatin1String("TextBufferEdit")) return nullptr;
  auto* edit = qobject_cast<TextBufferEdit*>(object);
  return edit ? new TextBufferAccessible(edit) : nullptr;
}

// A whole text replaced is one update, and so is a text emptied and then
// filled before the event loop next runs.
class ScreenReaderReports final : public TextBufferEditListener {
 public:
  void textReplaced(TextBufferEdit* edit, qsizetype position, textarea::TextView removed,
                    textarea::TextView inserted) override;
  void caretMoved(TextBufferEdit* edit, qsizetype cursor, qsizetype anchor) override;
  void readOnlyChanged(TextBufferEdit* edit) override;
};

void ScreenReaderReports::textReplaced(TextBufferEdit* edit, qsizetype position,
                                       textarea::TextView removed, textarea::TextView inserted) {
  // Nothing is built or sent while no assistive client is active, and an edit that changes nothing
  // is not told.
  if (!QAccessible::isActive() || (removed.empty() && inserted.empty())) return;
  if (HeldRemoval* held = HeldRemoval::of(edit)) {
    const QString emptied = held->removed();
    delete held;  // and its timer with it
    // True when the text was empty and this edit put in all of it; e.g. nothing removed and 5
    // units inserted at 0 into what is now a 5-unit document.
    const bool filled =
        removed.empty() && position == 0 && inserted.size() == edit->document().text().size();
    // One update from the emptied text to the new one, or, when this edit is something else, the
    // removal alone, told before this edit's own event below.
    sendTextEvent(edit, 0, emptied, filled ? toQString(inserted) : QString());
    // The caret's reports waited with the removal; its place is told once
    // this edit is done.
    QTimer::singleShot(0, edit, [edit] { sendCaret(edit); });
    if (filled) return;
  }
  // This edit left the text empty, so its report waits for the event loop and a refill can join
  // it.
  if (inserted.empty() && edit->document().empty()) {
    auto* held = new HeldRemoval(edit, toQString(removed));
    // The timer's context is the held object, so deleting it in the branch above cancels this
    // call.
    QTimer::singleShot(0, held, [edit, held] {
      const QString emptied = held->removed();
      // Detached at once so that of() stops finding it and caret reports resume; it is deleted
      // later, not inside its own timer call.
      held->setParent(nullptr);
      held->deleteLater();
      sendTextEvent(edit, 0, emptied, QString());
      sendCaret(edit);
    });
    return;
  }
  sendTextEvent(edit, toInt(position), toQString(removed), toQString(inserted));
}

void ScreenReaderReports::caretMoved(TextBufferEdit* edit, qsizetype cursor, qsizetype anchor) {
  // `cursor` and `anchor` are compared with the edit's present places, and nothing is told while a
  // removal is held.
  if (!QAccessible::isActive() || HeldRemoval::of(edit) != nullptr) return;
  const qsizetype start = std::min(edit->cursorPosition(), edit->anchorPosition());
  const qsizetype end = std::max(edit->cursorPosition(), edit->anchorPosition());
  const bool hadSelection = cursor != anchor;
  // A selection event goes out when a selection existed or exists now and its bounds changed. E.g.
  // cursor 5 and anchor 5 given, cursor 8 and anchor 5 now: selection 5..8 with caret 8, then a
  // caret event because 8 differs from 5.
  if ((hadSelection || start != end) &&
      (start != std::min(cursor, anchor) || end != std::max(cursor, anchor))) {
    QAccessibleTextSelectionEvent event(edit, toInt(start), toInt(end));
    event.setCursorPosition(edit->cursorPosition());
    QAccessible::updateAccessibility(&event);
  }
  if (edit->cursorPosition() != cursor) {
    QAccessibleTextCursorEvent event(edit, edit->cursorPosition());
    QAccessible::updateAccessibility(&event);
  }
}

void ScreenReaderReports::readOnlyChanged(TextBufferEdit* edit) {
  if (!QAccessible::isActive()) return;
  // The flags set here only say which states changed; their new values come from state().
  QAccessible::State changed;
  changed.editable = true;
  changed.readOnly = true;
  QAccessibleStateChangeEvent event(edit, changed);
  QAccessible::updateAccessibility(&event);
}

}  // namespace

TextBufferAccessible::TextBufferAccessible(TextBufferEdit* edit)
    : QAccessibleWidget(edit, QAccessible::EditableText) {}

void TextBufferAccessible::install() {
  // The listener lives for the whole program, and the static bool's initializer runs once, so the
  // factory and listener are installed on the first call only.
  static ScreenReaderReports reports;
  static const bool installed = [] {
    QAccessible::installFactory(&createInterface);
    TextBufferEdit::setListener(&reports);
    return true;
  }();
  Q_UNUSED(installed);
}

TextBufferEdit* TextBufferAccessible::edit() const {
  return static_cast<TextBufferEdit*>(widget());
}

QAccessible::State TextBufferAccessible::state() const {
  QAccessible::State state = QAccessibleWidget::state();
  const bool readOnly = edit()->isReadOnly();
  // Read from the edit on each call, so editable and readOnly always disagree.
  state.editable = !readOnly;
  state.readOnly = readOnly;
  state.multiLine = true;
  state.selectableText = true;
  state.focusable = true;
  return state;
}

void* TextBufferAccessible::interface_cast(QAccessible::InterfaceType type) {
  switch (type) {
    case QAccessible::TextInterface:
      return static_cast<QAccessibleTextInterface*>(this);
    case QAccessible::EditableTextInterface:
      return static_cast<QAccessibleEditableTextInterface*>(this);
    default:
      return QAccessibleWidget::interface_cast(type);
  }
}

void TextBufferAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const {
  *startOffset = *endOffset = 0;
  // Only selection 0 exists; both outputs were zeroed first, so a caller never reads stale values.
  if (selectionIndex != 0 || !edit()->hasSelectedText()) return;
  *startOffset = std::min(edit()->cursorPosition(), edit()->anchorPosition());
  *endOffset = std::max(edit()->cursorPosition(), edit()->anchorPosition());
}

int TextBufferAccessible::selectionCount() const { return edit()->hasSelectedText() ? 1 : 0; }

void TextBufferAccessible::addSelection(int startOffset, int endOffset) {
  setSelection(0, startOffset, endOffset);
}

void TextBufferAccessible::removeSelection(int selectionIndex) {
  if (selectionIndex == 0) edit()->setCursorPosition(edit()->cursorPosition());
}

void TextBufferAccessible::setSelection(int selectionIndex, int startOffset, int endOffset) {
  if (selectionIndex == 0) edit()->setSelection(startOffset, endOffset - startOffset);
}

int TextBufferAccessible::cursorPosition() const { return edit()->cursorPosition(); }

void TextBufferAccessible::setCursorPosition(int position) { edit()->setCursorPosition(position); }

QString TextBufferAccessible::text(int startOffset, int endOffset) const {
  const qsizetype size = edit()->document().size();
  const qsizetype start = std::clamp<qsizetype>(startOffset, 0, size);
  // A negative end means the text's end; otherwise the end is kept between start and size. E.g.
  // text(5, -1) on 10 units gives 5..10.
  const qsizetype end = endOffset < 0 ? size : std::clamp<qsizetype>(endOffset, start, size);
  return toQString(edit()->document().text().substr(start, end - start));
}

QString TextBufferAccessible::textBeforeOffset(int offset,
                                               QAccessible::TextBoundaryType boundaryType,
                                               int* startOffset, int* endOffset) const {
  const qsizetype at = resolve(offset);
  const qsizetype size = edit()->document().size();
  if (boundaryType == QAccessible::NoBoundary || at <= 0 || at > size) {
    return handOut({-1, -1}, startOffset, endOffset);
  }
  // From the end, the unit before is the one holding the last character; otherwise it is the one
  // before the unit holding `at`. E.g. characters of "abc" at 2: the unit 2..3 starts at 2, so
  // 1..2, "b", is handed out.
  const qsizetype start = at == size ? size : unitAt(at, boundaryType).first;
  if (start == 0) return handOut({-1, -1}, startOffset, endOffset);
  return handOut(unitAt(start - 1, boundaryType), startOffset, endOffset);
}

QString TextBufferAccessible::textAfterOffset(int offset,
                                              QAccessible::TextBoundaryType boundaryType,
                                              int* startOffset, int* endOffset) const {
  const qsizetype at = resolve(offset);
  const qsizetype size = edit()->document().size();
  if (boundaryType == QAccessible::NoBoundary || at < 0 || at >= size) {
    return handOut({-1, -1}, startOffset, endOffset);
  }
  const qsizetype end = unitAt(at, boundaryType).second;
  // A unit that reaches the text's end has nothing after it.
  if (end >= size) return handOut({-1, -1}, startOffset, endOffset);
  return handOut(unitAt(end, boundaryType), startOffset, endOffset);
}

QString TextBufferAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                           int* startOffset, int* endOffset) const {
  const textarea::TextView text = edit()->document().text();
  const auto size = static_cast<qsizetype>(text.size());
  qsizetype at = resolve(offset);
  if (boundaryType == QAccessible::NoBoundary) return handOut({0, size}, startOffset, endOffset);
  // A caret after the last character of a last line still reads that line.
  const bool lineWise =
      boundaryType == QAccessible::LineBoundary || boundaryType == QAccessible::ParagraphBoundary;
  // E.g. "ab\ncd" (size 5) at 5 reads the line "cd" from 4. After a final line break, `at` stays 5
  // and nothing is handed out.
  if (lineWise && at == size && at > 0 && !textarea::isLineBreak(text[at - 1])) --at;
  if (at < 0 || at >= size) return handOut({-1, -1}, startOffset, endOffset);
  return handOut(unitAt(at, boundaryType), startOffset, endOffset);
}

int TextBufferAccessible::characterCount() const { return toInt(edit()->document().size()); }

QRect TextBufferAccessible::characterRect(int offset) const {
  // The size itself is allowed: the caret after the last character. The edit's box is in viewport
  // coordinates, and shifting it by the viewport's global origin makes it a screen box.
  if (offset < 0 || offset > edit()->document().size()) return {};
  const QRect box = edit()->characterRect(offset);
  return box.translated(edit()->viewport()->mapToGlobal(QPoint(0, 0)));
}

int TextBufferAccessible::offsetAtPoint(const QPoint& point) const {
  // The screen point goes back to viewport coordinates, and a result too large for an int is
  // clamped.
  return toInt(edit()->characterAt(edit()->viewport()->mapFromGlobal(point)));
}

void TextBufferAccessible::scrollToSubstring(int startIndex, int endIndex) {
  edit()->ensurePositionVisible(endIndex);
  edit()->ensurePositionVisible(startIndex);
}

QString TextBufferAccessible::attributes(int, int* startOffset, int* endOffset) const {
  // Plain text: one run without attributes.
  *startOffset = 0;
  *endOffset = characterCount();
  return {};
}

void TextBufferAccessible::deleteText(int startOffset, int endOffset) {
  replaceText(startOffset, endOffset, QString());
}

void TextBufferAccessible::insertText(int offset, const QString& text) {
  replaceText(offset, offset, text);
}

void TextBufferAccessible::replaceText(int startOffset, int endOffset, const QString& text) {
  // A read-only edit is left as it is. deleteText and insertText both come here, as a selection
  // that the insertion then replaces.
  if (edit()->isReadOnly()) return;
  edit()->setSelection(startOffset, endOffset - startOffset);
  edit()->insert(text);
}

TextBufferAccessible::Range TextBufferAccessible::unitAt(qsizetype offset,
                                                         QAccessible::TextBoundaryType type) const {
  const textarea::TextView text = edit()->document().text();
  switch (type) {
    case QAccessible::CharBoundary:
      return segmentAt(text, offset, QTextBoundaryFinder::Grapheme, kCharacterReach);
    case QAccessible::WordBoundary:
      return segmentAt(text, offset, QTextBoundaryFinder::Word, kUnitReach);
    case QAccessible::SentenceBoundary:
      return segmentAt(text, offset, QTextBoundaryFinder::Sentence, kUnitReach);
    case QAccessible::LineBoundary: {
      // The edit's row holding `offset`, clipped to kUnitReach either side like the other units.
      const auto [start, end] = edit()->rowRange(offset);
      return {std::max(start, offset - kUnitReach), std::min(end, offset + kUnitReach)};
    }
    case QAccessible::ParagraphBoundary:
      // Unlike a line, a paragraph's range includes the break that ends it.
      return textarea::paragraphAt(text, offset, kUnitReach);
    case QAccessible::NoBoundary:
      break;
  }
  // NoBoundary hands out the whole text.
  return {0, static_cast<qsizetype>(text.size())};
}

qsizetype TextBufferAccessible::resolve(int offset) const {
  // Any other offset, even another negative one, passes through unchanged; the callers check the
  // range.
  if (offset == -1) return edit()->document().size();
  if (offset == -2) return edit()->cursorPosition();
  return offset;
}

QString TextBufferAccessible::handOut(Range range, int* startOffset, int* endOffset) const {
  *startOffset = toInt(range.first);
  *endOffset = toInt(range.second);
  // A range of -1 writes -1 to both offsets and hands out an empty string.
  if (range.first < 0) return {};
  return toQString(edit()->document().text().substr(range.first, range.second - range.first));
}
