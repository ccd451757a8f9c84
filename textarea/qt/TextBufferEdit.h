// A plain-text area that stays quick with one line of tens of millions of
// characters, such as the Base64 text of a large picture.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QInputMethodEvent>
#include <QString>
#include <memory>
#include <utility>

#include "textarea/core/TextBufferView.h"
#include "textarea/qt/TextBufferMetrics.h"
#include "textarea/qt/TextBufferOffer.h"
#include "textarea/qt/TextBufferString.h"

class QMenu;
class TextBufferEditListener;

// The Qt window of the model's TextBufferView, which holds the document,
// its rows and what keys and the mouse do; this widget adds what is Qt's:
// its keys, drawing, input methods, the clipboard, drag and drop and, where
// the platform has one, the primary selection (selecting sets it, a middle
// click pastes it). Its edits, caret moves and read-only changes go to one
// listener, which TextBufferAccessible installs for screen readers.
class TextBufferEdit : public QAbstractScrollArea,
                       private textarea::TextDocumentObserver,
                       private textarea::TextBufferHost {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)

 public:
  static constexpr int kTextMargin = textarea::TextBufferView::kTextMargin;

  explicit TextBufferEdit(QWidget* parent = nullptr);
  ~TextBufferEdit() override;

  // The listener every text area tells of its changes; none at first.
  static void setListener(TextBufferEditListener* listener);

  // A copy of the text; the document reads it in place.
  QString text() const { return toQString(document().text()); }
  const textarea::TextDocument& document() const { return view_.document(); }
  textarea::TextDocument& document() { return view_.document(); }
  // Replaces the text and clears the undo history; the caret goes to the
  // start and the view to the top.
  void setText(const QString& text);
  // Adds `text` at the end as one undoable edit; caret and selection stay.
  void appendText(const QString& text);

  bool wordWrap() const { return view_.wordWrap(); }
  void setWordWrap(bool on) { view_.setWordWrap(on); }
  bool isReadOnly() const { return view_.readOnly(); }
  void setReadOnly(bool on);

  int cursorPosition() const { return static_cast<int>(document().cursor()); }
  void setCursorPosition(int position);
  // The other end of the selection; the caret's position when none.
  int anchorPosition() const { return static_cast<int>(document().anchor()); }
  bool hasSelectedText() const { return document().hasSelection(); }
  QString selectedText() const { return toQString(document().selectedText()); }
  // Selects `length` characters from `start`; a negative length selects
  // backwards, leaving the caret at the selection's start.
  void setSelection(int start, int length);

  // Puts `text` in place of the selection, or at the caret, as one
  // undoable edit; the caret ends after it.
  void insert(const QString& text);

  // Puts `length` characters from `start` on the clipboard between `before`
  // and `after`. As a plain copy, they are read only when pasted, and the
  // paste gets them as they were now, whatever becomes of the text.
  void copyRange(qsizetype start, qsizetype length, const QString& before, const QString& after) {
    offers_.copy(textarea::TextRange{start, start + length}, before, after);
  }
  // Puts a copy of `characters` on the clipboard between `before` and
  // `after`: for what the text holds only in another form.
  void copyText(textarea::TextView characters, const QString& before, const QString& after) {
    offers_.copy(characters, before, after);
  }

  // Visual rows of the text, all of them laid out first.
  qsizetype rowCount() const { return view_.rowCount(); }
  // Whether every row is laid out: a long text is laid out first as far as
  // the view shows it, the rest while the event loop is idle.
  bool isLaidOut() const { return view_.isLaidOut(); }
  // Where the visual row holding `position` starts, and where the next one
  // does (or the text ends): its characters and its line break.
  std::pair<qsizetype, qsizetype> rowRange(qsizetype position) const;
  // The box of the character at `position` in viewport coordinates; at the
  // end of a row or of the text, a caret's width.
  QRect characterRect(qsizetype position) const;
  // The character under a viewport point, or -1 beside the text.
  qsizetype characterAt(QPoint point) const { return view_.characterAt({point.x(), point.y()}); }
  // Scrolls so that the character at `position` shows.
  void ensurePositionVisible(qsizetype position) { view_.ensurePositionVisible(position); }

  bool isUndoAvailable() const { return document().canUndo(); }
  bool isRedoAvailable() const { return document().canRedo(); }

  QMenu* createStandardContextMenu();
  void ensureCursorVisible() { view_.ensureCaretVisible(); }

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 public slots:
  // Empties the text and its undo history.
  void clear() { document().clear(); }
  void selectAll() { view_.command(textarea::Command::SelectAll); }
  void copy() { view_.command(textarea::Command::Copy); }
  void cut() { view_.command(textarea::Command::Cut); }
  void paste() { view_.command(textarea::Command::Paste); }
  void undo() { view_.command(textarea::Command::Undo); }
  void redo() { view_.command(textarea::Command::Redo); }

 signals:
  void textChanged();

 protected:
  bool event(QEvent* event) override;
  void changeEvent(QEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragLeaveEvent(QDragLeaveEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void showEvent(QShowEvent* event) override;
  void timerEvent(QTimerEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;

 private:
  textarea::TextView view() const { return document().text(); }
  QString textAt(qsizetype position, qsizetype length) const {
    return toQString(
        view().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)));
  }
  QRect caretRect() const;
  // Whether a key is the editor's own, not the window's shortcut.
  static bool takesShortcut(const QKeyEvent* event);

  // The document tells of its changes, whoever made them, once the view has
  // followed them.
  void textReplaced(qsizetype position, textarea::TextView removed, qsizetype inserted) override;
  void textReset(textarea::TextView removed) override;
  void edited() override;

  // What the view asks of its window.
  int viewportWidth() override;
  int viewportHeight() override;
  int rowHeight() override { return metrics_->rowHeight(); }
  void setScrollBars(const textarea::ScrollRange& vertical,
                     const textarea::ScrollRange& horizontal) override;
  void invalidate() override;
  void caretMoved(textarea::Rect caret) override;
  void startTimer(textarea::ViewTimer timer, int milliseconds) override;
  void stopTimer(textarea::ViewTimer timer) override;
  int doubleClickTime() override;
  int clickDistance() override;
  void copySelection() override { offers_.copy(); }
  bool clipboardHasText() override;
  void readClipboard(const std::function<void(textarea::TextView)>& take) override;
  void moveFocus(bool forward) override { focusNextPrevChild(forward); }
  bool canDragText() override { return true; }
  void dragSelection() override { startDrag(); }
  void selectionMade() override { updatePrimarySelection(); }
  QBasicTimer& timer(textarea::ViewTimer timer);

  void restartBlink();
  // Tells the listener where the caret and the selection are, when that
  // has changed since it was last told.
  void reportCaret();
  void updatePrimarySelection();
  void pastePrimarySelection(QPoint point);
  void startDrag();
  // Where the text under a dragging pointer would go, or -1 when it would
  // be refused.
  qsizetype dropPosition(const QDropEvent* event) const;
  void setDropCaret(qsizetype position);

  // Drawing.
  void drawRun(QPainter& painter, qsizetype first, qsizetype last, qreal x, int baseline) const;
  void drawPreedit(QPainter& painter) const;

  std::unique_ptr<TextBufferMetrics> metrics_;
  mutable textarea::TextBufferView view_;
  // What the clipboard, the primary selection and a drag were offered.
  TextBufferOffers offers_{view_.document()};
  // While the view sets the scroll bars, their moves are its own.
  bool settingScrollBars_ = false;

  qsizetype reportedCursor_ = 0;
  qsizetype reportedAnchor_ = 0;
  QString preedit_;
  QList<QInputMethodEvent::Attribute> preeditAttributes_;
  bool caretShown_ = true;
  bool dragging_ = false;
  qsizetype dropCaret_ = -1;
  QBasicTimer blinkTimer_;
  QBasicTimer layoutTimer_;
  QBasicTimer dragScrollTimer_;
  QBasicTimer tripleClickTimer_;
};
