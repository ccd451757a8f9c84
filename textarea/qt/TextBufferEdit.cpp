#include "textarea/qt/TextBufferEdit.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <algorithm>

#include "textarea/qt/TextBufferEditListener.h"

using textarea::Command;
using textarea::EditKind;
using textarea::snap;

namespace {

TextBufferEditListener* listener = nullptr;

QRect toQRect(textarea::Rect r) { return QRect(r.left, r.top, r.width, r.height); }

// The entries of Qt's own text controls, so that Qt's translations of them
// apply here too.
QString qtText(const char* text) { return QCoreApplication::translate("QWidgetTextControl", text); }

}  // namespace

TextBufferEdit::TextBufferEdit(QWidget* parent)
    : QAbstractScrollArea(parent),
      metrics_(std::make_unique<TextBufferMetrics>(font())),
      view_(*this, metrics_->advances()) {
  view_.setObserver(this);
  view_.setShown(false);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_InputMethodEnabled);
  viewport()->setBackgroundRole(QPalette::Base);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  viewport()->setCursor(Qt::IBeamCursor);
  setAcceptDrops(true);
}

TextBufferEdit::~TextBufferEdit() = default;

void TextBufferEdit::setListener(TextBufferEditListener* newListener) { listener = newListener; }

void TextBufferEdit::setText(const QString& text) { document().setText(viewOf(text)); }

void TextBufferEdit::appendText(const QString& text) {
  document().append(textarea::TextStorage(viewOf(text)));
}

void TextBufferEdit::setReadOnly(bool on) {
  if (on == view_.readOnly()) return;
  view_.setReadOnly(on);
  if (listener) listener->readOnlyChanged(this);
  setAttribute(Qt::WA_InputMethodEnabled, !on);
  viewport()->update();
}

void TextBufferEdit::setCursorPosition(int position) {
  const qsizetype at = snap(view(), position);
  view_.select(at, at);
  view_.ensureCaretVisible();
}

void TextBufferEdit::setSelection(int start, int length) {
  view_.select(snap(view(), qsizetype{start} + length), snap(view(), start));
  view_.ensureCaretVisible();
}

void TextBufferEdit::insert(const QString& text) {
  document().sealUndo();
  document().replaceSelection(viewOf(text), EditKind::Other);
}

std::pair<qsizetype, qsizetype> TextBufferEdit::rowRange(qsizetype position) const {
  const textarea::TextBufferLayout& layout = view_.layout();
  const qsizetype row = layout.rowOf(std::clamp<qsizetype>(position, 0, document().size()), false);
  const qsizetype next = row + 1 < layout.rowCount() ? layout.rowStart(row + 1) : document().size();
  return {layout.rowStart(row), next};
}

QRect TextBufferEdit::characterRect(qsizetype position) const {
  return toQRect(view_.characterRect(position));
}

QRect TextBufferEdit::caretRect() const { return toQRect(view_.caretRect()); }

QMenu* TextBufferEdit::createStandardContextMenu() {
  auto* menu = new QMenu(this);
  const auto add = [&](const QString& text, const char* name, QKeySequence::StandardKey key,
                       Command command) {
    // The shortcut is shown, not bound: the editor's keys already act.
    const QString shortcut = QKeySequence(key).toString(QKeySequence::NativeText);
    QAction* action = menu->addAction(shortcut.isEmpty() ? text : text + u'\t' + shortcut);
    action->setObjectName(QString::fromLatin1(name));
    action->setEnabled(view_.canDo(command));
    connect(action, &QAction::triggered, this, [this, command] { view_.command(command); });
  };
  add(qtText("&Undo"), "edit-undo", QKeySequence::Undo, Command::Undo);
  add(qtText("&Redo"), "edit-redo", QKeySequence::Redo, Command::Redo);
  menu->addSeparator();
  add(qtText("Cu&t"), "edit-cut", QKeySequence::Cut, Command::Cut);
  add(qtText("&Copy"), "edit-copy", QKeySequence::Copy, Command::Copy);
  add(qtText("&Paste"), "edit-paste", QKeySequence::Paste, Command::Paste);
  add(qtText("Delete"), "edit-delete", QKeySequence::UnknownKey, Command::Clear);
  menu->addSeparator();
  add(qtText("Select All"), "select-all", QKeySequence::SelectAll, Command::SelectAll);
  return menu;
}

bool TextBufferEdit::event(QEvent* event) {
  if (event->type() == QEvent::ShortcutOverride && takesShortcut(static_cast<QKeyEvent*>(event))) {
    event->accept();
    return true;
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
    view_.setAdvances(metrics_->advances());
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

void TextBufferEdit::paintEvent(QPaintEvent* event) {
  const textarea::PaintPlan plan = view_.paintPlan(event->rect().top(), event->rect().bottom());
  QPainter painter(viewport());
  const QPalette& colors = palette();
  painter.fillRect(event->rect(), colors.base());
  painter.setFont(metrics_->font());
  const int height = plan.rowHeight;
  const auto x = [](std::int64_t units) { return units / 64.0; };
  for (const textarea::PaintRow& row : plan.rows) {
    const int baseline = row.top + metrics_->ascent();
    painter.setPen(colors.color(QPalette::Text));
    if (!row.hasSelection()) {
      drawRun(painter, row.first, row.last, x(row.x), baseline);
    } else {
      const qreal left = x(row.selectionLeft);
      const qreal right = x(row.selectionRight);
      painter.fillRect(QRectF(left, row.top, right - left, height), colors.highlight());
      drawRun(painter, row.first, row.selectionStart, x(row.x), baseline);
      drawRun(painter, row.selectionEnd, row.last, right, baseline);
      painter.setPen(colors.color(QPalette::HighlightedText));
      drawRun(painter, row.selectionStart, row.selectionEnd, left, baseline);
    }
    if (row.breakWidth > 0) {
      painter.fillRect(QRectF(x(row.breakX), row.top, x(row.breakWidth), height),
                       colors.highlight());
    }
  }
  if (!preedit_.isEmpty()) {
    drawPreedit(painter);
  } else if (hasFocus() && caretShown_) {
    painter.fillRect(toQRect(plan.caret), colors.text());
  }
  if (dropCaret_ >= 0) {
    const textarea::TextIndex row = view_.layout().rowOf(dropCaret_, false);
    painter.fillRect(toQRect(view_.caretRect(row, dropCaret_)), colors.text());
  }
}

void TextBufferEdit::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  view_.resize();
}

void TextBufferEdit::scrollContentsBy(int, int) {
  if (!settingScrollBars_) {
    view_.scrollTo(verticalScrollBar()->value(), horizontalScrollBar()->value());
  }
  viewport()->update();
}

void TextBufferEdit::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  view_.setShown(true);
}

void TextBufferEdit::hideEvent(QHideEvent* event) {
  QAbstractScrollArea::hideEvent(event);
  view_.setShown(false);
}

void TextBufferEdit::timerEvent(QTimerEvent* event) {
  using textarea::ViewTimer;
  if (event->timerId() == blinkTimer_.timerId()) {
    caretShown_ = !caretShown_;
    viewport()->update(caretRect());
    return;
  }
  for (ViewTimer which : {ViewTimer::Layout, ViewTimer::DragScroll, ViewTimer::TripleClick}) {
    if (event->timerId() == timer(which).timerId()) return view_.tick(which);
  }
  QAbstractScrollArea::timerEvent(event);
}

void TextBufferEdit::textReplaced(qsizetype position, textarea::TextView removed,
                                  qsizetype inserted) {
  offers_.textReplaced(position, removed, inserted);
  if (listener) {
    listener->textReplaced(
        this, position, removed,
        view().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(inserted)));
  }
}

void TextBufferEdit::textReset(textarea::TextView removed) {
  offers_.textReset(removed);
  if (listener) listener->textReplaced(this, 0, removed, view());
  reportCaret();
  emit textChanged();
}

void TextBufferEdit::edited() { emit textChanged(); }

int TextBufferEdit::viewportWidth() { return viewport()->width(); }

int TextBufferEdit::viewportHeight() { return viewport()->height(); }

void TextBufferEdit::setScrollBars(const textarea::ScrollRange& vertical,
                                   const textarea::ScrollRange& horizontal) {
  settingScrollBars_ = true;
  for (const auto& [bar, range] :
       {std::pair{verticalScrollBar(), vertical}, std::pair{horizontalScrollBar(), horizontal}}) {
    bar->setRange(0, range.maximum);
    bar->setPageStep(range.page);
    bar->setSingleStep(range.step);
    bar->setValue(range.position);
  }
  settingScrollBars_ = false;
}

void TextBufferEdit::invalidate() { viewport()->update(); }

void TextBufferEdit::caretMoved(textarea::Rect) {
  restartBlink();
  updateMicroFocus();
  reportCaret();
}

QBasicTimer& TextBufferEdit::timer(textarea::ViewTimer timer) {
  switch (timer) {
    case textarea::ViewTimer::Layout:
      return layoutTimer_;
    case textarea::ViewTimer::DragScroll:
      return dragScrollTimer_;
    case textarea::ViewTimer::TripleClick:
      break;
  }
  return tripleClickTimer_;
}

void TextBufferEdit::startTimer(textarea::ViewTimer which, int milliseconds) {
  timer(which).start(milliseconds, this);
}

void TextBufferEdit::stopTimer(textarea::ViewTimer which) { timer(which).stop(); }

int TextBufferEdit::doubleClickTime() {
  return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

int TextBufferEdit::clickDistance() { return QGuiApplication::styleHints()->startDragDistance(); }

bool TextBufferEdit::clipboardHasText() {
  const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
  return clipboard != nullptr && clipboard->hasText();
}

void TextBufferEdit::readClipboard(const std::function<void(textarea::TextView)>& take) {
  const QString text = QGuiApplication::clipboard()->text();
  take(viewOf(text));
}

void TextBufferEdit::reportCaret() {
  const qsizetype cursor = reportedCursor_;
  const qsizetype anchor = reportedAnchor_;
  if (document().cursor() == cursor && document().anchor() == anchor) return;
  reportedCursor_ = document().cursor();
  reportedAnchor_ = document().anchor();
  offers_.selectionMoved();
  if (listener) listener->caretMoved(this, cursor, anchor);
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
