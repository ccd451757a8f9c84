// Text carried in and out of the area by mouse: the primary selection of
// X11 desktops and drag and drop.
#include <QClipboard>
#include <QDrag>
#include <QDropEvent>
#include <QGuiApplication>
#include <QMimeData>

#include "textarea/qt/TextBufferEdit.h"

using textarea::EditKind;

void TextBufferEdit::dragEnterEvent(QDragEnterEvent* event) {
  const qsizetype position = dropPosition(event);
  if (position < 0) {
    event->ignore();
    return;
  }
  event->acceptProposedAction();
  setDropCaret(position);
}

void TextBufferEdit::dragMoveEvent(QDragMoveEvent* event) {
  const qsizetype position = dropPosition(event);
  if (position < 0) {
    event->ignore();
    setDropCaret(-1);
    return;
  }
  event->acceptProposedAction();
  setDropCaret(position);
  // Near the top or bottom edge, the view scrolls on towards it.
  const int y = event->position().toPoint().y();
  if (y < metrics_->rowHeight()) {
    view_.scrollToRow(view_.topRow() - 1);
  } else if (y > viewport()->height() - metrics_->rowHeight()) {
    view_.scrollToRow(view_.topRow() + 1);
  }
}

void TextBufferEdit::dragLeaveEvent(QDragLeaveEvent* event) {
  setDropCaret(-1);
  event->accept();
}

void TextBufferEdit::dropEvent(QDropEvent* event) {
  const qsizetype position = dropPosition(event);
  setDropCaret(-1);
  if (position < 0) {
    event->ignore();
    return;
  }
  const bool copying = event->modifiers() & Qt::ControlModifier;
  if (dragging_ && !copying) {
    // Text dragged within the area moves, unless dropped onto itself.
    const auto [start, end] = document().selection();
    if (position < start || position > end) document().moveSelection(position);
  } else {
    view_.select(position, position);
    document().replaceSelection(viewOf(event->mimeData()->text()), EditKind::Other);
    document().sealUndo();
  }
  event->setDropAction(Qt::CopyAction);
  event->accept();
  activateWindow();
  setFocus(Qt::MouseFocusReason);
}

void TextBufferEdit::updatePrimarySelection() { offers_.offerPrimarySelection(); }

void TextBufferEdit::pastePrimarySelection(QPoint point) {
  if (isReadOnly()) return;
  const QString text = QGuiApplication::clipboard()->text(QClipboard::Selection);
  if (text.isEmpty()) return;
  const textarea::Caret caret = view_.caretAt({point.x(), point.y()});
  view_.select(caret.position, caret.position, caret.trailing);
  document().replaceSelection(viewOf(text), EditKind::Other);
  document().sealUndo();
}

void TextBufferEdit::startDrag() {
  auto* drag = new QDrag(this);
  drag->setMimeData(offers_.dragData());
  // Out of the area the text is copied; within it, dropEvent moves it.
  dragging_ = true;
  drag->exec(Qt::CopyAction);
  dragging_ = false;
}

qsizetype TextBufferEdit::dropPosition(const QDropEvent* event) const {
  if (isReadOnly() || !event->mimeData()->hasText()) return -1;
  const QPoint point = event->position().toPoint();
  return view_.caretAt({point.x(), point.y()}).position;
}

void TextBufferEdit::setDropCaret(qsizetype position) {
  if (position == dropCaret_) return;
  dropCaret_ = position;
  viewport()->update();
}
