// A plain-text area that stays quick with one line of tens of millions of
// characters, such as the Base64 text of a large picture.
#pragma once

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QInputMethodEvent>
#include <QString>
#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "textarea/core/CaretMotion.h"
#include "textarea/core/TextBufferLayout.h"
#include "textarea/core/TextDocument.h"
#include "textarea/qt/TextBufferMetrics.h"
#include "textarea/qt/TextBufferOffer.h"
#include "textarea/qt/TextBufferString.h"

class QMenu;
class TextBufferEditListener;

// The text, its caret and its history are the model's TextDocument, which
// others (a conversion) may edit too; only the rows on screen are drawn, and
// the row layout is a list of row starts kept up to date edit by edit. CR LF, a
// lone CR and a lone LF each end a line, and Enter inserts CR LF. Tab is not
// typed: it moves the focus. With word wrap, lines wrap at any character.
// Its edits, caret moves and read-only changes go to one listener, which
// TextBufferAccessible installs for screen readers; where the platform has
// a primary selection, selecting sets it and a middle click pastes it.
class TextBufferEdit : public QAbstractScrollArea, private textarea::TextDocumentObserver {
  Q_OBJECT
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged USER true)
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(bool wordWrap READ wordWrap WRITE setWordWrap)

 public:
  // Pixels kept free left and right of the text; wrapped rows fill the
  // viewport's width less these.
  static constexpr int kTextMargin = 2;

  explicit TextBufferEdit(QWidget* parent = nullptr);
  ~TextBufferEdit() override;

  // The listener every text area tells of its changes; none at first.
  static void setListener(TextBufferEditListener* listener);

  // A copy of the text; the document reads it in place.
  QString text() const { return toQString(document_.text()); }
  const textarea::TextDocument& document() const { return document_; }
  textarea::TextDocument& document() { return document_; }
  // Replaces the text and clears the undo history; the caret goes to the
  // start and the view to the top.
  void setText(const QString& text);
  // Adds `text` at the end as one undoable edit; caret and selection stay.
  void appendText(const QString& text);

  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on);

  int cursorPosition() const { return static_cast<int>(document_.cursor()); }
  void setCursorPosition(int position);
  // The other end of the selection; the caret's position when none.
  int anchorPosition() const { return static_cast<int>(document_.anchor()); }
  bool hasSelectedText() const { return document_.hasSelection(); }
  QString selectedText() const;
  // Selects `length` characters from `start`; a negative length selects
  // backwards, leaving the caret at the selection's start.
  void setSelection(int start, int length);

  // Puts `text` in place of the selection, or at the caret, as one
  // undoable edit; the caret ends after it.
  void insert(const QString& text);

  // Visual rows of the text, all of them laid out first.
  qsizetype rowCount() const;
  // Whether every row is laid out: a long text is laid out first as far as
  // the view shows it, the rest while the event loop is idle.
  bool isLaidOut() const { return !layoutDirty_ && layout_.complete(); }
  // Where the visual row holding `position` starts, and where the next one
  // does (or the text ends): its characters and its line break.
  std::pair<qsizetype, qsizetype> rowRange(qsizetype position) const;
  // The box of the character at `position` in viewport coordinates; at the
  // end of a row or of the text, a caret's width.
  QRect characterRect(qsizetype position) const;
  // The character under a viewport point, or -1 beside the text.
  qsizetype characterAt(QPoint point) const;
  // Scrolls so that the character at `position` shows.
  void ensurePositionVisible(qsizetype position);

  bool isUndoAvailable() const { return document_.canUndo(); }
  bool isRedoAvailable() const { return document_.canRedo(); }

  QMenu* createStandardContextMenu();
  void ensureCursorVisible();

  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

 public slots:
  // Empties the text and its undo history.
  void clear();
  void selectAll();
  void copy();
  void cut();
  void paste();
  void undo();
  void redo();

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

 private:
  using Caret = textarea::Caret;

  textarea::TextView view() const { return document_.text(); }
  QString textAt(qsizetype position, qsizetype length) const {
    return toQString(
        view().substr(static_cast<std::size_t>(position), static_cast<std::size_t>(length)));
  }

  // Layout.
  std::int64_t wrapWidth() const;
  void ensureLayout() const;
  // Lays out the rows not yet laid out a piece at a time while the event
  // loop is idle, keeping the scroll bar up to date.
  void layOutRestWhenIdle();
  void invalidateLayout();
  void updateScrollBars();
  int visibleRows() const;
  qsizetype caretRow() const;
  Caret caretAt(QPoint point) const;
  QRect caretRect() const;
  QRect caretRectAt(qsizetype row, qsizetype position) const;
  void ensureRowVisible(qsizetype row, qsizetype position);

  // Editing: the document tells of its changes, whoever made them.
  void textReplaced(qsizetype position, textarea::TextView removed, qsizetype inserted) override;
  void textReset(textarea::TextView removed) override;
  void edited() override;
  void replaceSelection(const QString& text, textarea::EditKind kind) {
    document_.replaceSelection(viewOf(text), kind);
  }
  void changed();

  // Caret and selection.
  void moveCaret(Caret caret, bool select);
  void setCaret(qsizetype cursor, qsizetype anchor, bool trailing = false);
  bool navigate(QKeyEvent* event);
  void restartBlink();
  // Tells the listener where the caret and the selection are, when that
  // has changed since it was last told.
  void reportCaret();
  // Selects from `start` to `end`, the caret at the end, as a double or a
  // triple click does.
  void selectByClicks(qsizetype start, qsizetype end);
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

  textarea::TextDocument document_;
  // What the clipboard, the primary selection and a drag were offered.
  TextBufferOffers offers_{document_};
  std::unique_ptr<TextBufferMetrics> metrics_;
  mutable textarea::TextBufferLayout layout_;
  mutable bool layoutDirty_ = true;

  qsizetype reportedCursor_ = 0;
  qsizetype reportedAnchor_ = 0;
  std::int64_t goalX_ = -1;  // x kept by Up and Down; -1 when unset
  bool readOnly_ = false;
  bool wordWrap_ = true;

  QString preedit_;
  QList<QInputMethodEvent::Attribute> preeditAttributes_;
  bool caretShown_ = true;
  bool selecting_ = false;
  // A press inside the selection may start dragging it; until the pointer
  // has moved far enough, a release just places the caret.
  bool dragPending_ = false;
  bool dragging_ = false;
  qsizetype dropCaret_ = -1;
  QPoint dragPoint_;
  QPoint tripleClickPoint_;
  QBasicTimer blinkTimer_;
  QBasicTimer dragTimer_;
  QBasicTimer tripleClickTimer_;
  QBasicTimer layoutTimer_;
};
