// What the keyboard and the mouse give the text area: keys, through the
// view's commands, typed or composed text, from the keyboard or an input
// method, and the pointer's presses, moves and wheel.
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextCharFormat>
#include <algorithm>

#include "textarea/qt/TextBufferEdit.h"

using textarea::Command;
using textarea::EditKind;
using textarea::snap;

namespace {

// Characters either side of the caret that an input method gets to see.
constexpr qsizetype kSurrounding = 256;

// Qt's keys for the view's keys.
bool keyOf(int qtKey, textarea::Key* key) {
  using textarea::Key;
  static constexpr std::pair<int, Key> kKeys[] = {
      {Qt::Key_Left, Key::Left},
      {Qt::Key_Right, Key::Right},
      {Qt::Key_Up, Key::Up},
      {Qt::Key_Down, Key::Down},
      {Qt::Key_Home, Key::Home},
      {Qt::Key_End, Key::End},
      {Qt::Key_PageUp, Key::PageUp},
      {Qt::Key_PageDown, Key::PageDown},
      {Qt::Key_Insert, Key::Insert},
      {Qt::Key_Delete, Key::Delete},
      {Qt::Key_Backspace, Key::Backspace},
      {Qt::Key_Return, Key::Enter},
      {Qt::Key_Enter, Key::Enter},
      {Qt::Key_Tab, Key::Tab},
      {Qt::Key_Backtab, Key::Tab},
      {Qt::Key_A, Key::A},
      {Qt::Key_C, Key::C},
      {Qt::Key_V, Key::V},
      {Qt::Key_X, Key::X},
      {Qt::Key_Y, Key::Y},
      {Qt::Key_Z, Key::Z},
  };
  for (const auto& [qt, ours] : kKeys) {
    if (qt == qtKey) {
      *key = ours;
      return true;
    }
  }
  return false;
}

// The view's command for a key event, or None; Meta gives none.
Command commandOf(const QKeyEvent* event) {
  // The keyboard's own Cut, Copy and Paste keys (F20, F16 and F18 on X11).
  switch (event->key()) {
    case Qt::Key_Cut:
      return Command::Cut;
    case Qt::Key_Copy:
      return Command::Copy;
    case Qt::Key_Paste:
      return Command::Paste;
    default:
      break;
  }
  textarea::Key key;
  const Qt::KeyboardModifiers held = event->modifiers();
  if ((held & Qt::MetaModifier) || !keyOf(event->key(), &key)) return Command::None;
  unsigned modifiers = 0;
  if ((held & Qt::ShiftModifier) || event->key() == Qt::Key_Backtab) modifiers |= textarea::kShift;
  if (held & Qt::ControlModifier) modifiers |= textarea::kControl;
  if (held & Qt::AltModifier) modifiers |= textarea::kAlt;
  return textarea::commandFor(key, modifiers);
}

bool isTypable(const QString& text) {
  return !text.isEmpty() && std::none_of(text.begin(), text.end(), [](QChar c) {
    return c.category() == QChar::Other_Control;
  });
}

// Typing: text without Ctrl, or with AltGr (Ctrl and Alt).
bool isTyping(const QKeyEvent* event) {
  const Qt::KeyboardModifiers held = event->modifiers();
  return isTypable(event->text()) && (!(held & Qt::ControlModifier) || (held & Qt::AltModifier));
}

}  // namespace

bool TextBufferEdit::takesShortcut(const QKeyEvent* event) {
  // While it has the focus, the editor's keys win over window shortcuts
  // bound to the same keys; moving the focus on is no editing.
  const Command command = commandOf(event);
  return isTyping(event) || (command != Command::None && command != Command::FocusNext &&
                             command != Command::FocusPrevious);
}

void TextBufferEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (isReadOnly()) {
    event->ignore();
    return;
  }
  // Composing starts, goes on or ends; an event with nothing new, as sent
  // when composing is reset, leaves the text and the selection alone.
  const bool input = !event->commitString().isEmpty() || event->replacementLength() > 0 ||
                     event->preeditString() != preedit_;
  if (input && event->replacementLength() > 0 && !hasSelectedText()) {
    const qsizetype start = snap(view(), document().cursor() + event->replacementStart());
    document().setCaret(snap(view(), start + event->replacementLength()), start);
  }
  if (input && (!event->commitString().isEmpty() || hasSelectedText())) {
    document().replaceSelection(viewOf(event->commitString()), EditKind::Typing);
  }
  preedit_ = event->preeditString();
  preeditAttributes_ = event->attributes();
  viewport()->update();
  event->accept();
}

void TextBufferEdit::keyPressEvent(QKeyEvent* event) {
  const Command command = commandOf(event);
  if (command != Command::None) {
    view_.command(command);
  } else if (isTyping(event) && !isReadOnly()) {
    view_.type(viewOf(event->text()));
  } else {
    event->ignore();
  }
}

void TextBufferEdit::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    QAbstractScrollArea::mouseDoubleClickEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  view_.mouseDown({point.x(), point.y()}, 0, 2);
}

void TextBufferEdit::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) {
    QAbstractScrollArea::mouseMoveEvent(event);
    return;
  }
  const QPoint point = event->position().toPoint();
  view_.mouseMove({point.x(), point.y()});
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
  view_.mouseDown({point.x(), point.y()},
                  event->modifiers() & Qt::ShiftModifier ? textarea::kShift : 0u, 1);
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
  const QPoint point = event->position().toPoint();
  view_.mouseUp({point.x(), point.y()});
}

void TextBufferEdit::wheelEvent(QWheelEvent* event) {
  if (event->angleDelta().y() == 0) {
    QAbstractScrollArea::wheelEvent(event);
    return;
  }
  view_.wheel(event->angleDelta().y(), QApplication::wheelScrollLines());
  event->accept();
}

QVariant TextBufferEdit::inputMethodQuery(Qt::InputMethodQuery query) const {
  // Input methods see a window of the text around the caret, never all of it.
  const qsizetype cursor = document().cursor();
  const qsizetype first = snap(view(), cursor - kSurrounding);
  const qsizetype last = snap(view(), cursor + kSurrounding);
  switch (query) {
    case Qt::ImEnabled:
      return !isReadOnly();
    case Qt::ImCursorRectangle:
      return caretRect().translated(viewport()->geometry().topLeft());
    case Qt::ImFont:
      return metrics_->font();
    case Qt::ImHints:
      return static_cast<int>(Qt::ImhMultiLine);
    case Qt::ImAbsolutePosition:
      return cursor;
    case Qt::ImCursorPosition:
      return static_cast<int>(cursor - first);
    case Qt::ImAnchorPosition:
      return static_cast<int>(std::clamp(document().anchor(), first, last) - first);
    case Qt::ImSurroundingText:
      return textAt(first, last - first);
    case Qt::ImTextBeforeCursor:
      return textAt(first, cursor - first);
    case Qt::ImTextAfterCursor:
      return textAt(cursor, last - cursor);
    case Qt::ImCurrentSelection: {
      const auto [start, end] = document().selection();
      const qsizetype from = std::clamp(start, first, last);
      return textAt(from, std::clamp(end, first, last) - from);
    }
    default:
      return QAbstractScrollArea::inputMethodQuery(query);
  }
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
