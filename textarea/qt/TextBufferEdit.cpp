#include "textarea/qt/TextBufferEdit.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTextCharFormat>
#include <algorithm>
#include <climits>
#include <iterator>

#include "textarea/qt/TextBufferEditListener.h"

using textarea::EditKind;
using textarea::Motion;
using textarea::nextPosition;
using textarea::previousPosition;
using textarea::snap;

namespace {

constexpr int kTopMargin = 1;
// Characters either side of the caret that an input method gets to see.
constexpr qsizetype kSurrounding = 256;
constexpr int kDragScrollInterval = 50;
// Characters laid out at a time while the event loop is idle: a few
// milliseconds' work, so that input never waits long for it.
constexpr qsizetype kIdleLayoutCharacters = 4 << 20;

TextBufferEditListener* listener = nullptr;

struct MotionKeys {
  QKeySequence::StandardKey move;
  QKeySequence::StandardKey select;
  Motion motion;
};

constexpr MotionKeys kMotions[] = {
    {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar, Motion::NextChar},
    {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar, Motion::PreviousChar},
    {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord, Motion::NextWord},
    {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord, Motion::PreviousWord},
    {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine, Motion::StartOfLine},
    {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine, Motion::EndOfLine},
    {QKeySequence::MoveToStartOfBlock, QKeySequence::SelectStartOfBlock, Motion::StartOfLine},
    {QKeySequence::MoveToEndOfBlock, QKeySequence::SelectEndOfBlock, Motion::EndOfLine},
    {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument,
     Motion::StartOfDocument},
    {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument, Motion::EndOfDocument},
    {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine, Motion::NextLine},
    {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine, Motion::PreviousLine},
    {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage, Motion::NextPage},
    {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage, Motion::PreviousPage},
};

// Keys the editor acts on besides motions and typing; while it has the
// focus they win over window shortcuts bound to the same keys.
constexpr QKeySequence::StandardKey kEditingKeys[] = {
    QKeySequence::SelectAll,
    QKeySequence::Copy,
    QKeySequence::Cut,
    QKeySequence::Paste,
    QKeySequence::Undo,
    QKeySequence::Redo,
    QKeySequence::Delete,
    QKeySequence::Backspace,
    QKeySequence::DeleteStartOfWord,
    QKeySequence::DeleteEndOfWord,
    QKeySequence::InsertParagraphSeparator,
    QKeySequence::InsertLineSeparator,
};

bool isRedo(const QKeyEvent* event) {
  // Ctrl+Y and Ctrl+Shift+Z both redo, whichever of them the platform binds.
  const QKeyCombination combination = event->keyCombination();
  return event->matches(QKeySequence::Redo) ||
         combination == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
         combination == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

bool isTypable(const QString& text) {
  return !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
    return c.category() == QChar::Other_Control;
  });
}

std::int64_t units(int pixels) { return std::int64_t{pixels} * 64; }

// The entries of Qt's own text controls, so that Qt's translations of them
// apply here too.
QString qtText(const char* text) { return QCoreApplication::translate("QWidgetTextControl", text); }

int clampToInt(qsizetype value) {
  return static_cast<int>(std::clamp<qsizetype>(value, INT_MIN, INT_MAX));
}

}  // namespace

TextBufferEdit::TextBufferEdit(QWidget* parent)
    : QAbstractScrollArea(parent),
      metrics_(std::make_unique<TextBufferMetrics>(font())),
      layout_(document_, metrics_->advances()) {
  document_.setObserver(this);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  setAcceptDrops(true);
}

TextBufferEdit::~TextBufferEdit() = default;

void TextBufferEdit::setListener(TextBufferEditListener* newListener) { listener = newListener; }

void TextBufferEdit::setText(const QString& text) { document_.setText(viewOf(text)); }

void TextBufferEdit::appendText(const QString& text) {
  document_.append(textarea::TextStorage(viewOf(text)));
}

void TextBufferEdit::clear() { document_.clear(); }

void TextBufferEdit::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  horizontalScrollBar()->setValue(0);
  invalidateLayout();
}

void TextBufferEdit::setReadOnly(bool on) {
  if (on == readOnly_) return;
  readOnly_ = on;
  if (listener) listener->readOnlyChanged(this);
  setAttribute(Qt::WA_InputMethodEnabled, !on);
  viewport()->update();
}

void TextBufferEdit::setCursorPosition(int position) {
  const qsizetype at = snap(view(), position);
  setCaret(at, at);
  document_.sealUndo();
  ensureCursorVisible();
}

QString TextBufferEdit::selectedText() const { return toQString(document_.selectedText()); }

void TextBufferEdit::setSelection(int start, int length) {
  setCaret(snap(view(), qsizetype{start} + length), snap(view(), start));
  document_.sealUndo();
  ensureCursorVisible();
}

void TextBufferEdit::insert(const QString& text) {
  document_.sealUndo();
  replaceSelection(text, EditKind::Other);
}

qsizetype TextBufferEdit::rowCount() const {
  ensureLayout();
  layout_.layOutAll();
  return layout_.rowCount();
}

std::pair<qsizetype, qsizetype> TextBufferEdit::rowRange(qsizetype position) const {
  ensureLayout();
  const qsizetype row = layout_.rowOf(std::clamp<qsizetype>(position, 0, document_.size()), false);
  const qsizetype next =
      row + 1 < layout_.rowCount() ? layout_.rowStart(row + 1) : document_.size();
  return {layout_.rowStart(row), next};
}

QRect TextBufferEdit::characterRect(qsizetype position) const {
  ensureLayout();
  position = std::clamp<qsizetype>(position, 0, document_.size());
  const qsizetype row = layout_.rowOf(position, false);
  QRect box = caretRectAt(row, position);
  if (position < layout_.rowEnd(row)) {
    int length = 1;
    const std::int64_t x = layout_.x(row, position);
    const std::int64_t next = x + layout_.advanceAt(position, &length);
    box.setWidth(std::max(1, clampToInt((next + 63) / 64 - x / 64)));
  }
  return box;
}

qsizetype TextBufferEdit::characterAt(QPoint point) const {
  ensureLayout();
  const qsizetype row =
      verticalScrollBar()->value() + (point.y() - kTopMargin) / metrics_->rowHeight();
  if (point.y() < kTopMargin || row >= layout_.rowCount()) return -1;
  const std::int64_t x = units(point.x() - kTextMargin + horizontalScrollBar()->value());
  qsizetype position = layout_.hit(row, x);
  // The nearest caret may stand after the character the point is on.
  if (position > layout_.rowStart(row) && layout_.x(row, position) > x) {
    position = previousPosition(view(), position);
  }
  return x < 0 || position >= layout_.rowEnd(row) ? -1 : position;
}

void TextBufferEdit::ensurePositionVisible(qsizetype position) {
  ensureLayout();
  position = snap(view(), position);
  ensureRowVisible(layout_.rowOf(position, false), position);
}

QMenu* TextBufferEdit::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  const bool selected = hasSelectedText();
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  const bool pastable = !readOnly_ && clipboard != nullptr && clipboard->hasText();
  const auto add = [&](const QString& text, const char* name, QKeySequence::StandardKey key,
                       bool enabled, auto slot) {
    // The shortcut is shown, not bound: the editor's keys already act.
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + u'\t' + shortcut);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
  };
  add(qtText("&Undo"), "edit-undo", QKeySequence::Undo, !readOnly_ && isUndoAvailable(),
      &TextBufferEdit::undo);
  add(qtText("&Redo"), "edit-redo", QKeySequence::Redo, !readOnly_ && isRedoAvailable(),
      &TextBufferEdit::redo);
  menu->addSeparator();
  add(qtText("Cu&t"), "edit-cut", QKeySequence::Cut, !readOnly_ && selected, &TextBufferEdit::cut);
  add(qtText("&Copy"), "edit-copy", QKeySequence::Copy, selected, &TextBufferEdit::copy);
  add(qtText("&Paste"), "edit-paste", QKeySequence::Paste, pastable, &TextBufferEdit::paste);
  add(qtText("Delete"), "edit-delete", QKeySequence::UnknownKey, !readOnly_ && selected,
      [this] { replaceSelection(QString(), EditKind::Other); });
  menu->addSeparator();
  add(qtText("Select All"), "select-all", QKeySequence::SelectAll, !document_.empty(),
      &TextBufferEdit::selectAll);
  return menu;
}

void TextBufferEdit::ensureCursorVisible() {
  ensureLayout();
  ensureRowVisible(caretRow(), document_.cursor());
}

void TextBufferEdit::ensureRowVisible(qsizetype row, qsizetype position) {
  QScrollBar* vertical = verticalScrollBar();
  const int page = visibleRows();
  if (row < vertical->value()) {
    vertical->setValue(clampToInt(row));
  } else if (row >= qsizetype{vertical->value()} + page) {
    vertical->setValue(clampToInt(row - page + 1));
  }
  if (wordWrap_) return;
  QScrollBar* horizontal = horizontalScrollBar();
  const std::int64_t x = layout_.x(row, position) / 64;
  const int width = std::max(1, viewport()->width() - 2 * kTextMargin - 1);
  // Jump by a third of the width, so that typing on does not scroll at
  // every character.
  if (x < horizontal->value()) {
    horizontal->setValue(clampToInt(std::max<std::int64_t>(0, x - width / 3)));
  } else if (x > qsizetype{horizontal->value()} + width) {
    horizontal->setValue(clampToInt(x - width + width / 3));
  }
}

QVariant TextBufferEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Input methods see a window of the text around the caret, never all of it.
  const qsizetype first = snap(view(), document_.cursor() - kSurrounding);
  const qsizetype last = snap(view(), document_.cursor() + kSurrounding);
  switch (query) {
    case Qt::ImEnabled:
      return !readOnly_;
    case Qt::ImCursorRectangle:
      return caretRect().translated(viewport()->geometry().topLeft());
    case Qt::ImFont:
      return metrics_->font();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition:
      return document_.cursor();
    case Qt::ImCursorPosition:
      return static_cast<int>(document_.cursor() - first);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp(document_.anchor(), first, last) - first);
    case Qt::ImSurroundingText:
      return textAt(first, last - first);
    case Qt::ImTextBeforeCursor:
      return textAt(first, document_.cursor() - first);
    case Qt::ImTextAfterCursor:
      return textAt(document_.cursor(), last - document_.cursor());
    case Qt::ImCurrentSelection: {
      const qsizetype start =
          std::clamp(std::min(document_.cursor(), document_.anchor()), first, last);
      const qsizetype end =
          std::clamp(std::max(document_.cursor(), document_.anchor()), first, last);
      return textAt(start, end - start);
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
}

void TextBufferEdit::selectAll() {
  setCaret(document_.size(), 0);
  document_.sealUndo();
  updatePrimarySelection();
}

void TextBufferEdit::copy() { offers_.copy(); }

void TextBufferEdit::cut() {
  if (readOnly_ || !hasSelectedText()) return;
  copy();
  replaceSelection(QString(), EditKind::Other);
}

void TextBufferEdit::paste() {
  if (readOnly_) return;
  const QString text = QGuiApplication::clipboard()->text();
  if (!text.isEmpty()) replaceSelection(text, EditKind::Other);
}

void TextBufferEdit::undo() {
  if (!readOnly_) document_.undo();
}

void TextBufferEdit::redo() {
  if (!readOnly_) document_.redo();
}

bool TextBufferEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
    const bool typing =
        (modifiers == Qt::NoModifier || modifiers == Qt::ShiftModifier) && isTypable(key->text());
    const auto matches = [key](QKeySequence::StandardKey standard) {
      return key->matches(standard);
    };
    if (typing || isRedo(key) ||
        std::any_of(std::begin(kEditingKeys), std::end(kEditingKeys), matches) ||
        std::any_of(std::begin(kMotions), std::end(kMotions), [&](const MotionKeys& keys) {
          return matches(keys.move) || matches(keys.select);
        })) {
      key->accept();
      return true;
    }
  }
  const bool handled = QAbstractScrollArea::event(event);
  if (event->type() == QEvent::Paint && hasFocus() && frameWidth() > 0) {
    // The frame of the focused text area shows in the highlight colour.
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::Highlight));
    painter.drawRect(frameRect().adjusted(0, 0, -1, -1));
  }
  return handled;
}

void TextBufferEdit::changeEvent(QEvent* event) {
  QAbstractScrollArea::changeEvent(event);
  if (event->type() == QEvent::FontChange) {
    metrics_ = std::make_unique<TextBufferMetrics>(font());
    layout_.setAdvances(metrics_->advances());
    invalidateLayout();
  }
}

void TextBufferEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

void TextBufferEdit::focusInEvent(QFocusEvent* event) {
  restartBlink();
  viewport()->update();
  QAbstractScrollArea::focusInEvent(event);
}

void TextBufferEdit::focusOutEvent(QFocusEvent* event) {
  blinkTimer_.stop();
  viewport()->update();
  QAbstractScrollArea::focusOutEvent(event);
}

void TextBufferEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (readOnly_) {
    event->ignore();
    return;
  }
  // Composing starts, goes on or ends; an event with nothing new, as sent
  // when composing is reset, leaves the text and the selection alone.
  const bool input = !event->commitString().isEmpty() || event->replacementLength() > 0 ||
                     event->preeditString() != preedit_;
  if (input && event->replacementLength() > 0 && !hasSelectedText()) {
    const qsizetype start = snap(view(), document_.cursor() + event->replacementStart());
    setCaret(snap(view(), start + event->replacementLength()), start);
  }
  if (input && (!event->commitString().isEmpty() || hasSelectedText())) {
    replaceSelection(event->commitString(), EditKind::Typing);
  }
  preedit_ = event->preeditString();
  preeditAttributes_ = event->attributes();
  viewport()->update();
  event->accept();
}

void TextBufferEdit::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
    // The text takes no tabs: Tab and Ctrl+Tab move the focus on, with
    // Shift back.
    focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
    return;
  }
  if (navigate(event)) return;
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::Cut)) {
    cut();
  } else if (event->matches(QKeySequence::Paste)) {
    paste();
  } else if (event->matches(QKeySequence::Undo)) {
    undo();
  } else if (isRedo(event)) {
    redo();
  } else if (readOnly_) {
    event->ignore();
  } else if (event->matches(QKeySequence::Backspace) ||
             (event->key() == Qt::Key_Backspace &&
              !(event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)))) {
    document_.deleteBackward(false);
  } else if (event->matches(QKeySequence::Delete)) {
    document_.deleteForward(false);
  } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
    document_.deleteBackward(true);
  } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
    document_.deleteForward(true);
  } else if (event->matches(QKeySequence::InsertParagraphSeparator) ||
             event->matches(QKeySequence::InsertLineSeparator)) {
    document_.replaceSelection(u"\r\n", EditKind::Typing);
  } else if (isTypable(event->text()) && (!(event->modifiers() & Qt::ControlModifier) ||
                                          (event->modifiers() & Qt::AltModifier))) {
    replaceSelection(event->text(), EditKind::Typing);
  } else {
    event->ignore();
  }
}

void TextBufferEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  const auto [start, end] = textarea::runAt(view(), caretAt(event->position().toPoint()).position);
  selecting_ = false;
  dragPending_ = false;
  // A third press soon after, at the same place, selects the line.
  tripleClickPoint_ = event->position().toPoint();
  tripleClickTimer_.start(QGuiApplication::styleHints()->mouseDoubleClickInterval(), this);
  if (start < end) selectByClicks(start, end);
}

void TextBufferEdit::mouseMoveEvent(QMouseEvent* event) {
  if (dragPending_ && (event->buttons() & Qt::LeftButton)) {
    if ((event->position().toPoint() - dragPoint_).manhattanLength() >=
        QGuiApplication::styleHints()->startDragDistance()) {
      dragPending_ = false;
      startDrag();
    }
    return;
  }
  if (!selecting_ || !(event->buttons() & Qt::LeftButton)) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  dragPoint_ = event->position().toPoint();
  moveCaret(caretAt(dragPoint_), true);
  // Outside the text, the view keeps scrolling while the button is held.
  if (viewport()->rect().contains(dragPoint_)) {
    dragTimer_.stop();
  } else if (!dragTimer_.isActive()) {
    dragTimer_.start(kDragScrollInterval, this);
  }
}

void TextBufferEdit::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    event->accept();  // pastes on release, as the platform's other text controls do
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mousePressEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  dragPoint_ = point;
  if (tripleClickTimer_.isActive() && (point - tripleClickPoint_).manhattanLength() <
                                          QGuiApplication::styleHints()->startDragDistance()) {
    tripleClickTimer_.stop();
    const auto [start, end] = textarea::lineAt(view(), caretAt(point).position);
    selectByClicks(start, end);
    return;
  }
  const qsizetype under = characterAt(point);
  if (!(event->modifiers() & Qt::ShiftModifier) && hasSelectedText() && under >= 0 &&
      under >= std::min(document_.cursor(), document_.anchor()) &&
      under < std::max(document_.cursor(), document_.anchor())) {
    dragPending_ = true;
    return;
  }
  moveCaret(caretAt(point), event->modifiers() & Qt::ShiftModifier);
  selecting_ = true;
}

void TextBufferEdit::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
    pastePrimarySelection(event->position().toPoint());
    event->accept();
    return;
  }
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseReleaseEvent(event);
    return;
  }
  if (dragPending_) {
    // Pressed and released inside the selection without dragging.
    dragPending_ = false;
    moveCaret(caretAt(event->position().toPoint()), false);
  } else if (selecting_) {
    updatePrimarySelection();
  }
  selecting_ = false;
  dragTimer_.stop();
}

void TextBufferEdit::paintEvent(QPaintEvent* event) {
  ensureLayout();
  QPainter painter(viewport());
  const QPalette& colors = palette();
  painter.fillRect(event->rect(), colors.base());
  painter.setFont(metrics_->font());

  const int height = metrics_->rowHeight();
  const qsizetype top = verticalScrollBar()->value();
  const int scrolled = horizontalScrollBar()->value();
  const qsizetype first = top + std::max(0, (event->rect().top() - kTopMargin) / height);
  const qsizetype shown = top + (event->rect().bottom() - kTopMargin) / height + 1;
  layout_.rowStart(shown);  // lays out the rows shown, so that their count is known
  const qsizetype last = std::min(layout_.rowCount(), shown);
  // The x range of the rows that the viewport shows.
  const std::int64_t from = units(scrolled - kTextMargin);
  const std::int64_t to = units(scrolled - kTextMargin + viewport()->width());
  const auto screenX = [&](std::int64_t x) { return kTextMargin - scrolled + x / 64.0; };
  const qsizetype selectionStart = std::min(document_.cursor(), document_.anchor());
  const qsizetype selectionEnd = std::max(document_.cursor(), document_.anchor());

  for (qsizetype row = first; row < last; ++row) {
    const int y = kTopMargin + static_cast<int>(row - top) * height;
    const int baseline = y + metrics_->ascent();
    const textarea::TextBufferLayout::Span span = layout_.span(row, from, to);
    const qsizetype start = std::clamp(selectionStart, span.first, span.last);
    const qsizetype end = std::clamp(selectionEnd, span.first, span.last);
    if (start == end) {
      painter.setPen(colors.color(QPalette::Text));
      drawRun(painter, span.first, span.last, screenX(span.x), baseline);
    } else {
      const qreal startX = screenX(layout_.x(row, start));
      const qreal endX = screenX(layout_.x(row, end));
      painter.fillRect(QRectF(startX, y, endX - startX, height), colors.highlight());
      painter.setPen(colors.color(QPalette::Text));
      drawRun(painter, span.first, start, screenX(span.x), baseline);
      drawRun(painter, end, span.last, endX, baseline);
      painter.setPen(colors.color(QPalette::HighlightedText));
      drawRun(painter, start, end, startX, baseline);
    }
    // A selected line break shows as a space's width of highlight.
    const qsizetype rowEnd = layout_.rowEnd(row);
    if (row + 1 < layout_.rowCount() && !layout_.wraps(row) && selectionStart <= rowEnd &&
        selectionEnd >= layout_.rowStart(row + 1) && span.last == rowEnd) {
      const qreal x = screenX(layout_.x(row, rowEnd));
      painter.fillRect(QRectF(x, y, metrics_->advances().table()[u' '] / 64.0, height),
                       colors.highlight());
    }
  }

  if (!preedit_.isEmpty()) {
    drawPreedit(painter);
  } else if (hasFocus() && caretShown_) {
    painter.fillRect(caretRect(), colors.text());
  }
  if (dropCaret_ >= 0) {
    painter.fillRect(caretRectAt(layout_.rowOf(dropCaret_, false), dropCaret_), colors.text());
  }
}

void TextBufferEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  if (layoutDirty_ || (wordWrap_ && layout_.wrapWidth() != wrapWidth())) {
    invalidateLayout();
  } else {
    updateScrollBars();
  }
}

void TextBufferEdit::scrollContentsBy(int, int) { viewport()->update(); }

void TextBufferEdit::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  // While hidden, the rows may have been laid out for a query without the
  // scroll bars following.
  if (layoutDirty_) {
    invalidateLayout();
  } else {
    updateScrollBars();
  }
}

void TextBufferEdit::timerEvent(QTimerEvent* event) {
  if (event->timerId() == blinkTimer_.timerId()) {
    caretShown_ = !caretShown_;
    viewport()->update(caretRect());
  } else if (event->timerId() == dragTimer_.timerId()) {
    moveCaret(caretAt(dragPoint_), true);
  } else if (event->timerId() == tripleClickTimer_.timerId()) {
    tripleClickTimer_.stop();
  } else if (event->timerId() == layoutTimer_.timerId()) {
    if (layout_.layOutMore(kIdleLayoutCharacters)) layoutTimer_.stop();
    updateScrollBars();
  } else {
    QAbstractScrollArea::timerEvent(event);
  }
}

std::int64_t TextBufferEdit::wrapWidth() const {
  return wordWrap_ ? units(std::max(1, viewport()->width() - 2 * kTextMargin)) : 0;
}

void TextBufferEdit::ensureLayout() const {
  if (!layoutDirty_) return;
  // Wrapped, the rows of two screens from the top now, the rest when idle.
  layout_.relayout(wrapWidth(), verticalScrollBar()->value() + 2 * visibleRows() + 1);
  layoutDirty_ = false;
  const_cast<TextBufferEdit*>(this)->layOutRestWhenIdle();
}

void TextBufferEdit::layOutRestWhenIdle() {
  if (layout_.complete()) {
    layoutTimer_.stop();
  } else if (!layoutTimer_.isActive()) {
    layoutTimer_.start(0, this);
  }
}

void TextBufferEdit::invalidateLayout() {
  // The row at the top keeps showing its first character.
  const qsizetype topRow =
      std::min<qsizetype>(verticalScrollBar()->value(), layout_.rowCount() - 1);
  const qsizetype top = layoutDirty_ ? 0 : layout_.rowStart(topRow);
  layoutDirty_ = true;
  // Hidden, the viewport may not have its final width yet.
  if (!isVisible()) return;
  ensureLayout();
  updateScrollBars();
  verticalScrollBar()->setValue(clampToInt(layout_.rowOf(top, false)));
  viewport()->update();
}

void TextBufferEdit::updateScrollBars() {
  ensureLayout();
  const int page = visibleRows();
  QScrollBar* vertical = verticalScrollBar();
  vertical->setRange(0, clampToInt(std::max<qsizetype>(0, layout_.rowCount() - page)));
  vertical->setPageStep(page);
  vertical->setSingleStep(1);
  QScrollBar* horizontal = horizontalScrollBar();
  const int width = viewport()->width();
  if (wordWrap_) {
    horizontal->setRange(0, 0);
  } else {
    const std::int64_t content = (layout_.widest() + 63) / 64 + 2 * kTextMargin + 1;
    horizontal->setRange(0, clampToInt(std::max<std::int64_t>(0, content - width)));
  }
  horizontal->setPageStep(width);
  horizontal->setSingleStep(std::max(1, metrics_->rowHeight()));
}

int TextBufferEdit::visibleRows() const {
  return std::max(1, (viewport()->height() - kTopMargin) / metrics_->rowHeight());
}

qsizetype TextBufferEdit::caretRow() const {
  ensureLayout();
  return layout_.rowOf(document_.cursor(), document_.trailing());
}

TextBufferEdit::Caret TextBufferEdit::caretAt(QPoint point) const {
  ensureLayout();
  const qsizetype row = textarea::rowAtY(layout_, verticalScrollBar()->value(),
                                         metrics_->rowHeight(), point.y() - kTopMargin);
  return textarea::caretInRow(layout_, row,
                              units(point.x() - kTextMargin + horizontalScrollBar()->value()));
}

QRect TextBufferEdit::caretRect() const { return caretRectAt(caretRow(), document_.cursor()); }

QRect TextBufferEdit::caretRectAt(qsizetype row, qsizetype position) const {
  const int height = metrics_->rowHeight();
  const qsizetype y = kTopMargin + (row - verticalScrollBar()->value()) * height;
  const std::int64_t x =
      kTextMargin - horizontalScrollBar()->value() + layout_.x(row, position) / 64;
  return QRect(clampToInt(x), clampToInt(y), 1, height);
}

void TextBufferEdit::textReplaced(qsizetype position, textarea::TextView removed,
                                  qsizetype inserted) {
  offers_.textReplaced(position, removed, inserted);
  if (!layoutDirty_) {
    layout_.update(position, static_cast<qsizetype>(removed.size()), inserted);
    layOutRestWhenIdle();
  }
  if (listener) {
    listener->textReplaced(
        this, position, removed,
        view().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(inserted)));
  }
}

void TextBufferEdit::textReset(textarea::TextView removed) {
  offers_.textReset(removed);
  goalX_ = -1;
  layoutDirty_ = true;
  invalidateLayout();
  verticalScrollBar()->setValue(0);
  horizontalScrollBar()->setValue(0);
  viewport()->update();
  if (listener) listener->textReplaced(this, 0, removed, view());
  reportCaret();
  emit textChanged();
}

void TextBufferEdit::edited() {
  goalX_ = -1;
  restartBlink();
  changed();
}

void TextBufferEdit::changed() {
  updateScrollBars();
  ensureCursorVisible();
  viewport()->update();
  updateMicroFocus();
  reportCaret();
  emit textChanged();
}

void TextBufferEdit::moveCaret(Caret caret, bool select) {
  setCaret(caret.position, select ? document_.anchor() : caret.position, caret.trailing);
  document_.sealUndo();
  ensureCursorVisible();
}

void TextBufferEdit::setCaret(qsizetype cursor, qsizetype anchor, bool trailing) {
  document_.setCaret(cursor, anchor, trailing);
  goalX_ = -1;
  restartBlink();
  viewport()->update();
  updateMicroFocus();
  reportCaret();
}

void TextBufferEdit::reportCaret() {
  if (document_.cursor() == reportedCursor_ && document_.anchor() == reportedAnchor_) return;
  const qsizetype cursor = reportedCursor_;
  const qsizetype anchor = reportedAnchor_;
  reportedCursor_ = document_.cursor();
  reportedAnchor_ = document_.anchor();
  offers_.selectionMoved();
  if (listener) listener->caretMoved(this, cursor, anchor);
}

bool TextBufferEdit::navigate(QKeyEvent* event) {
  const auto keys = std::find_if(
      std::begin(kMotions), std::end(kMotions),
      [&](const MotionKeys& k) { return event->matches(k.move) || event->matches(k.select); });
  if (keys == std::end(kMotions)) return false;
  const bool select = event->matches(keys->select);
  ensureLayout();
  std::int64_t goal = goalX_;
  const Caret caret = textarea::moveCaret(
      layout_, view(), {document_.cursor(), document_.anchor(), document_.trailing()}, keys->motion,
      select, visibleRows(), &goal);
  if (keys->motion == Motion::NextPage || keys->motion == Motion::PreviousPage) {
    // The page scrolls with the caret, which keeps its place on screen.
    const int page = keys->motion == Motion::NextPage ? visibleRows() : -visibleRows();
    verticalScrollBar()->setValue(verticalScrollBar()->value() + page);
  }
  moveCaret(caret, select);
  goalX_ = goal;
  if (select) updatePrimarySelection();
  event->accept();
  return true;
}

void TextBufferEdit::restartBlink() {
  caretShown_ = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (hasFocus() && flash >= 2) {
    blinkTimer_.start(flash / 2, this);
  } else {
    blinkTimer_.stop();
  }
}

void TextBufferEdit::selectByClicks(qsizetype start, qsizetype end) {
  setCaret(end, start);
  document_.sealUndo();
  ensureCursorVisible();
  updatePrimarySelection();
}

void TextBufferEdit::drawRun(QPainter& painter, qsizetype first, qsizetype last, qreal x,
                             int baseline) const {
  if (first >= last) return;
  QString run = textAt(first, last - first);
  QChar* c = run.data();
  for (qsizetype i = 0; i < run.size(); ++i) {
    if (i + 1 < run.size() && c[i].isHighSurrogate() && c[i + 1].isLowSurrogate()) {
      ++i;
    } else {
      c[i] = textarea::shownAs(c[i].unicode());
    }
  }
  painter.drawText(QPointF(x, baseline), run);
}

void TextBufferEdit::drawPreedit(QPainter& painter) const {
  // Text an input method is composing, over the text at the caret, in the
  // formats the input method gives its parts; without any, underlined.
  const QPalette& colors = palette();
  const QRect caret = caretRect();
  QList<qsizetype> cuts{0, preedit_.size()};
  bool formatted = false;
  int cursorAt = -1;
  for (const QInputMethodEvent::Attribute& attribute : preeditAttributes_) {
    if (attribute.type == QInputMethodEvent::Cursor && attribute.length > 0) {
      cursorAt = attribute.start;
    }
    if (attribute.type != QInputMethodEvent::TextFormat) continue;
    formatted = true;
    cuts << std::clamp<qsizetype>(attribute.start, 0, preedit_.size())
         << std::clamp<qsizetype>(attribute.start + attribute.length, 0, preedit_.size());
  }
  std::sort(cuts.begin(), cuts.end());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

  qreal x = caret.left();
  qreal cursorX = -1;
  for (qsizetype i = 0; i + 1 < cuts.size(); ++i) {
    const qsizetype first = cuts[i];
    const QString part = preedit_.mid(first, cuts[i + 1] - first);
    QTextCharFormat format;
    if (!formatted) format.setFontUnderline(true);
    for (const QInputMethodEvent::Attribute& attribute : preeditAttributes_) {
      if (attribute.type == QInputMethodEvent::TextFormat && attribute.start <= first &&
          first < attribute.start + attribute.length) {
        format.merge(attribute.value.value<QTextFormat>().toCharFormat());
      }
    }
    QFont font = metrics_->font();
    if (format.hasProperty(QTextFormat::FontWeight)) font.setWeight(format.font().weight());
    if (format.hasProperty(QTextFormat::FontItalic)) font.setItalic(format.fontItalic());
    const QFontMetricsF fontMetrics(font);
    const QRectF box(x, caret.top(), fontMetrics.horizontalAdvance(part), caret.height());
    painter.fillRect(box, format.hasProperty(QTextFormat::BackgroundBrush) ? format.background()
                                                                           : colors.base());
    const QColor ink = format.hasProperty(QTextFormat::ForegroundBrush)
                           ? format.foreground().color()
                           : colors.color(QPalette::Text);
    painter.setFont(font);
    painter.setPen(ink);
    painter.drawText(QPointF(box.left(), box.top() + metrics_->ascent()), part);
    if (format.fontUnderline() || format.underlineStyle() != QTextCharFormat::NoUnderline) {
      const QColor line = format.underlineColor().isValid() ? format.underlineColor() : ink;
      const qreal y = box.top() + metrics_->ascent() + fontMetrics.underlinePos();
      painter.setPen(QPen(line, std::max<qreal>(1, fontMetrics.lineWidth())));
      painter.drawLine(QPointF(box.left(), y), QPointF(box.right(), y));
    }
    if (cursorAt >= first && cursorAt < cuts[i + 1]) {
      cursorX = x + fontMetrics.horizontalAdvance(part.left(cursorAt - first));
    }
    x = box.right();
  }
  if (cursorAt == preedit_.size()) cursorX = x;
  if (cursorX >= 0 && hasFocus()) {
    painter.fillRect(QRectF(cursorX, caret.top(), 1, caret.height()), colors.text());
  }
  painter.setFont(metrics_->font());
}
