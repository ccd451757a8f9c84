// Behaviour of the text area for long lines, driven as a user drives it.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QInputMethodEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyleHints>
#include <QTest>
#include <QTextCharFormat>
#include <QTranslator>
#include <QWheelEvent>
#include <memory>

#include "tests/textarea/qt/SampleText.h"
#include "textarea/core/TextBufferLayout.h"
#include "textarea/qt/TextBufferEdit.h"
#include "textarea/qt/TextBufferMetrics.h"
#include "textarea/qt/TextBufferString.h"

namespace {

using test::base64Line;

// Four lines, each ended by CR LF, that mix Han and Latin characters. multiLineCjkText expects one
// row per line plus the empty row after the last break, so this text gives five rows.
const QString kBanner = QString::fromUtf8(
    "Quenderel 图片转 Base64 工具\r\n"
    "把图片变成一行 Base64 文本 (Data URI)\r\n"
    "Paste Base64 here, 粘贴后保存为 temp.png\r\n"
    "版本 1.0 — Tahoma 8pt\r\n");

// Ten lines mixing Han and Latin characters, each ended by CR LF. The text is tall enough that
// multiLineCjkText enlarges the view to twenty rows, so that all eleven rows are painted.
const QString kTips = QString::fromUtf8(
    "提示 1: Open a picture 打开图片\r\n"
    "提示 2: 文本只有一行 one line\r\n"
    "提示 3: Ctrl+A 全选, Ctrl+C 复制\r\n"
    "提示 4: 粘贴 Base64 后点击保存\r\n"
    "提示 5: 50 MB 的图片也可以\r\n"
    "提示 6: Undo 撤销 Ctrl+Z\r\n"
    "提示 7: Redo 重做 Ctrl+Y\r\n"
    "提示 8: 拖动鼠标选择文本\r\n"
    "提示 9: Tab 键切换焦点\r\n"
    "提示 10: 完成 done\r\n");

// What the font's own advances give for `text`, a line without breaks,
// wrapped at any character to `width` pixels: the start of each row.
QList<qsizetype> greedyRows(const QString& text, const QFont& font, qreal width) {
  const QFontMetricsF metrics(font);
  // The first row always starts at 0, so even empty text gives one row start.
  QList<qsizetype> starts{0};
  qreal x = 0;
  for (qsizetype i = 0; i < text.size();) {
    // A surrogate pair is measured and stepped over as one character, so no row can start between
    // its two halves.
    const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
    const qreal advance = metrics.horizontalAdvance(text.mid(i, length));
    // The `i > starts.last()` test keeps at least one character on every row. Without it, a
    // character wider than `width` would open empty rows forever. At a width of 3 px, for example,
    // each character gets a row of its own.
    if (x + advance > width && i > starts.last()) {
      starts.append(i);
      x = 0;
    }
    // The advance is added after any break. A character that did not fit therefore starts the new
    // row with x equal to its own advance.
    x += advance;
    i += length;
  }
  return starts;
}

// Sums the advances of the characters one at a time, in the same way as greedyRows. Pixel
// positions built from it therefore agree with the row starts that greedyRows computes.
qreal advanceOf(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  qreal x = 0;
  for (qsizetype i = 0; i < text.size();) {
    const qsizetype length = text[i].isHighSurrogate() ? 2 : 1;
    x += metrics.horizontalAdvance(text.mid(i, length));
    i += length;
  }
  return x;
}

}  // namespace

// Drives a TextBufferEdit through keys, mouse, input method, drag and clipboard events, as a user
// would. Pixel positions are derived from the font's per-character advances.
class TextBufferEditTest : public QObject {
  Q_OBJECT

 private slots:
  // QtTest calls this before each test function, and again for every data row, so each case gets a
  // fresh window, editor and focus.
  void init();
  // Called after each case. It destroys the window and with it every widget it owns.
  void cleanup();

  // Text in and out.
  void setTextReplacesAll_data();
  void setTextReplacesAll();
  void appendTextIsOneUndoableEdit();
  void clearEmptiesTextAndHistory();

  // Line breaks.
  void lineBreaksEndRows_data();
  void lineBreaksEndRows();
  void caretStepsOverCrLf();
  void caretNeverStandsInCrLf();
  void endOrClickOnAnEmptyLineStopsBeforeItsBreak_data();
  void endOrClickOnAnEmptyLineStopsBeforeItsBreak();
  void enterInsertsCrLf();
  void deletingRemovesWholeBreak_data();
  void deletingRemovesWholeBreak();

  // Typing and the history.
  void typingCoalescesIntoOneStep();
  void undoRedoKeys_data();
  void undoRedoKeys();
  void keyboardsOwnClipboardKeys();
  void caretMoveStartsNewStep();
  void undoRestoresReplacedSelection();
  void backspacesCoalesce();
  void inputMethodCommitsText();
  void preeditTakesTheInputMethodsFormats();
  void readOnlyKeepsText();

  // Selection.
  void keyboardSelection_data();
  void keyboardSelection();
  void mouseDragSelects();
  void shiftClickExtends();
  void doubleClickSelectsRun();
  void tripleClickSelectsLine_data();
  void tripleClickSelectsLine();
  void pressInsideSelectionKeepsItForDragging();
  void selectAllSelectsEverything();

  // Clipboard.
  void copyOfAllCopiesTheWholeText();
  void copyKeepsWhatWasCopied_data();
  void copyKeepsWhatWasCopied();
  void cutAndPaste();
  void pasteReplacesSelection();

  // Drag and drop.
  void dropInsertsAtDropPoint();
  void dropCaretFollowsTheDrag();
  void dropsAreRefused_data();
  void dropsAreRefused();

  // Wrap.
  void wrapMatchesFontAdvances_data();
  void wrapMatchesFontAdvances();
  void typingAtEndKeepsWrapExact();
  void noWrapScrollsSideways();
  void wrappedRowsEndWhereAGreedyWalkEndsThem_data();
  void wrappedRowsEndWhereAGreedyWalkEndsThem();

  // Navigation and scrolling.
  void ctrlEndScrollsToEnd();
  void homeAndEndFollowWrappedRows();
  void upAndDownKeepColumn();
  void pageDownMovesByPage();
  void wheelScrolls();

  // Focus and menu.
  void tabMovesFocus_data();
  void tabMovesFocus();
  void contextMenuActions_data();
  void contextMenuActions();
  void contextMenuFollowsQtsCatalogue();

  // Characters beyond ASCII.
  void wordsEndAtQtsSpaces();
  void surrogatePairIsOneStep();
  void wrapKeepsSurrogatePairs();
  void multiLineCjkText_data();
  void multiLineCjkText();
  void bothFormsOfTheTextShowAndCopyAlike();
  void aLongTextIsLaidOutWhileIdle();

 private:
  // Each character is sent as a key press and release, so the text goes through the editor's key
  // handling and undo coalescing rather than through setText.
  void type(const QString& keys) { QTest::keyClicks(edit_, keys); }
  void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(edit_, key, modifiers);
  }
  // Sends a drag of `mime` entering the view and moving to `point`; true if
  // the view would take it there.
  bool dragTo(QMimeData& mime, QPoint point) {
    // The enter event is sent before the move, as a real drag does. The result is true only if
    // both events were accepted, so a view that refuses either one counts as refusing the drag.
    QDragEnterEvent enter(point, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(edit_->viewport(), &enter);
    QDragMoveEvent move(point, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(edit_->viewport(), &move);
    return enter.isAccepted() && move.isAccepted();
  }
  void drop(QMimeData& mime, QPoint point) {
    QDropEvent dropped(point, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(edit_->viewport(), &dropped);
  }
  // Sends a four-character composition with no commit string, so the document text is unchanged.
  // Each call replaces the previous composition, and the returned snapshot shows only the current
  // one.
  QImage preeditImage(const QList<QInputMethodEvent::Attribute>& attributes) {
    QInputMethodEvent compose(QStringLiteral("wxyz"), attributes);
    QApplication::sendEvent(edit_, &compose);
    return edit_->viewport()->grab().toImage();
  }
  // The viewport already excludes the always-on vertical scroll bar. Taking the margin off both
  // sides gives the width that rows wrap to.
  qreal textWidth() const { return edit_->viewport()->width() - 2 * TextBufferEdit::kTextMargin; }
  // Rows are assumed to be one line spacing of the editor's font apart. pointAt and the pixel
  // checks rely on this.
  int rowHeight() const { return QFontMetrics(edit_->font()).lineSpacing(); }
  // A point inside `row` (counted from the top of the view), `x` pixels into the text.
  QPoint pointAt(int row, qreal x) const {
    // The y coordinate is the middle of the row, with integer division. For a line spacing of 13,
    // row 1 gives y = 13 + 6 = 19.
    return QPoint(qRound(TextBufferEdit::kTextMargin + x), row * rowHeight() + rowHeight() / 2);
  }

  // Owns every widget in the test. The three raw pointers below point at its children and never
  // delete them.
  std::unique_ptr<QWidget> window_;
  TextBufferEdit* edit_ = nullptr;
  // before_ and after_ are created before and after edit_. Qt's default tab order follows creation
  // order, so they are the focus neighbours that tabMovesFocus expects.
  QLineEdit* before_ = nullptr;
  QLineEdit* after_ = nullptr;
};

// Builds a 600×600 window holding two line edits around the editor. The font is set on the window
// so the children inherit it, and every measurement through edit_->font() then uses this same
// font.
void TextBufferEditTest::init() {
  window_ = std::make_unique<QWidget>();
  window_->setFont(QFont(QStringLiteral("Tahoma"), 8));
  window_->resize(600, 600);
  before_ = new QLineEdit(window_.get());
  before_->setGeometry(0, 0, 200, 24);
  edit_ = new TextBufferEdit(window_.get());
  // A width of 529 is the same width as the "Base64 at 529" row of wrapMatchesFontAdvances.
  edit_->setGeometry(0, 30, 529, 178);
  // With the vertical scroll bar always on, the viewport width does not change when a long text
  // starts to scroll. If it did, the wrap width would change under the tests.
  edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  after_ = new QLineEdit(window_.get());
  after_->setGeometry(0, 570, 200, 24);
  window_->show();
  // Key events from QTest need an active window that holds focus. Exposure, activation and focus
  // arrive asynchronously, so each one is awaited in turn.
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  edit_->setFocus();
  QVERIFY(QTest::qWaitForWindowActive(window_.get()));
  QTRY_VERIFY(edit_->hasFocus());
}

void TextBufferEditTest::cleanup() {
  // Resetting the pointer deletes the window and all its children. edit_ is cleared so that it
  // does not point at a deleted widget.
  window_.reset();
  edit_ = nullptr;
}

// The rows cover empty text, a plain word, each form of line break, and a 100000-character line
// ending in CR LF.
void TextBufferEditTest::setTextReplacesAll_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("empty") << QString();
  QTest::newRow("word") << QStringLiteral("hello");
  QTest::newRow("lines") << QStringLiteral("one\r\ntwo\rthree\nfour\r\n");
  QTest::newRow("long line") << base64Line(100000) + QStringLiteral("\r\n");
}

// Before the replacement, the editor is given history (the typed "x") and a scroll offset. setText
// must clear all of this: it must reset the caret, the selection, the undo history and the scroll
// position.
void TextBufferEditTest::setTextReplacesAll() {
  QFETCH(QString, text);
  edit_->setText(QStringLiteral("old text\r\n"));
  type(QStringLiteral("x"));
  edit_->verticalScrollBar()->setValue(1);
  // The spy is created after the setup, so only the replacement under test is counted.
  QSignalSpy changed(edit_, &TextBufferEdit::textChanged);

  edit_->setText(text);

  QCOMPARE(edit_->text(), text);
  QCOMPARE(changed.count(), 1);
  QCOMPARE(edit_->cursorPosition(), 0);
  QVERIFY(!edit_->hasSelectedText());
  QVERIFY(!edit_->isUndoAvailable());
  QCOMPARE(edit_->verticalScrollBar()->value(), 0);
}

// setSelection(1, 1) selects the "b" of "abc". Each appendText must keep that selection and form
// its own undo step. Two undos therefore peel off "ghi" and then "def\r\n".
void TextBufferEditTest::appendTextIsOneUndoableEdit() {
  edit_->setText(QStringLiteral("abc\r\n"));
  edit_->setSelection(1, 1);
  QSignalSpy changed(edit_, &TextBufferEdit::textChanged);

  edit_->appendText(QStringLiteral("def\r\n"));
  edit_->appendText(QStringLiteral("ghi"));

  QCOMPARE(edit_->text(), QStringLiteral("abc\r\ndef\r\nghi"));
  QCOMPARE(changed.count(), 2);
  QCOMPARE(edit_->selectedText(), QStringLiteral("b"));
  // The three rows are "abc", "def" and "ghi". The second append joins "ghi" to the row that the
  // first append's trailing break opened.
  QCOMPARE(edit_->rowCount(), 3);
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("abc\r\ndef\r\n"));
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("abc\r\n"));
  QCOMPARE(edit_->selectedText(), QStringLiteral("b"));
}

void TextBufferEditTest::clearEmptiesTextAndHistory() {
  edit_->setText(QStringLiteral("abc"));
  type(QStringLiteral("x"));
  edit_->clear();
  QVERIFY(edit_->text().isEmpty());
  QVERIFY(!edit_->isUndoAvailable());
  // Empty text still has one row, to hold the caret.
  QCOMPARE(edit_->rowCount(), 1);
}

// Each row lists a text and its row count. A break is CR LF, a lone CR or a lone LF.
void TextBufferEditTest::lineBreaksEndRows_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("rows");
  QTest::newRow("no break") << QStringLiteral("abc") << 1;
  QTest::newRow("CR LF") << QStringLiteral("a\r\nb") << 2;
  QTest::newRow("lone CR") << QStringLiteral("a\rb") << 2;
  QTest::newRow("lone LF") << QStringLiteral("a\nb") << 2;
  // LF followed by CR is not a pair. It gives two breaks, so "a\n\rb" has the rows "a", "" and
  // "b".
  QTest::newRow("LF CR is two") << QStringLiteral("a\n\rb") << 3;
  QTest::newRow("trailing CR LF") << QStringLiteral("a\r\n") << 2;
  // The text holds four breaks (CR LF, CR LF, LF, CR), which give five rows, the last of them
  // empty.
  QTest::newRow("empty lines") << QStringLiteral("\r\n\r\n\n\r") << 5;
}

void TextBufferEditTest::lineBreaksEndRows() {
  QFETCH(QString, text);
  QFETCH(int, rows);
  edit_->setText(text);
  QCOMPARE(edit_->rowCount(), rows);
}

// In "ab\r\ncd", position 2 is before the CR and position 4 is after the LF. One Right or Left
// step crosses the whole pair, and Shift+Right selects both units.
void TextBufferEditTest::caretStepsOverCrLf() {
  edit_->setText(QStringLiteral("ab\r\ncd"));
  edit_->setCursorPosition(2);
  key(Qt::Key_Right);
  QCOMPARE(edit_->cursorPosition(), 4);
  key(Qt::Key_Left);
  QCOMPARE(edit_->cursorPosition(), 2);
  key(Qt::Key_Right, Qt::ShiftModifier);
  QCOMPARE(edit_->selectedText(), QStringLiteral("\r\n"));
}

// Position 3 lies between CR and LF. Both setCursorPosition and setSelection move such an end back
// to 2, before the pair.
void TextBufferEditTest::caretNeverStandsInCrLf() {
  edit_->setText(QStringLiteral("ab\r\ncd"));
  edit_->setCursorPosition(3);
  QCOMPARE(edit_->cursorPosition(), 2);
  edit_->setSelection(0, 3);
  QCOMPARE(edit_->selectedText(), QStringLiteral("ab"));
}

// how is either "End" or "click N", where N is the pixel x inside row 1. Row 1 is the empty line
// in every case, and the typed "x" must land before that line's own break.
void TextBufferEditTest::endOrClickOnAnEmptyLineStopsBeforeItsBreak_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("expected");
  const QString crLf = QStringLiteral("a\r\n\r\nb");
  QTest::newRow("End, CR LF") << crLf << "End"
                              << "a\r\nx\r\nb";
  QTest::newRow("click at the start, CR LF") << crLf << "click 0"
                                             << "a\r\nx\r\nb";
  QTest::newRow("click far right, CR LF") << crLf << "click 300"
                                          << "a\r\nx\r\nb";
  QTest::newRow("End, lone CRs") << "a\r\rb"
                                 << "End"
                                 << "a\rx\rb";
  QTest::newRow("click far right, lone LFs") << "a\n\nb"
                                             << "click 300"
                                             << "a\nx\nb";
}

void TextBufferEditTest::endOrClickOnAnEmptyLineStopsBeforeItsBreak() {
  QFETCH(QString, text);
  QFETCH(QString, how);
  QFETCH(QString, expected);
  edit_->setText(text);
  edit_->setCursorPosition(0);
  if (how == QStringLiteral("End")) {
    key(Qt::Key_Down);
    key(Qt::Key_End);
  } else {
    // mid(6) drops the six characters of "click " and leaves the pixel offset. A click at 300 px
    // lies far past the end of the empty row.
    QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, pointAt(1, how.mid(6).toInt()));
  }
  type(QStringLiteral("x"));
  QCOMPARE(edit_->text(), expected);
}

// Return and Enter both insert CR LF. The caret ends at 6, the length of "a\r\nb\r\n", and the
// rows are "a", "b" and the empty row after the last break.
void TextBufferEditTest::enterInsertsCrLf() {
  type(QStringLiteral("a"));
  key(Qt::Key_Return);
  type(QStringLiteral("b"));
  key(Qt::Key_Enter);
  QCOMPARE(edit_->text(), QStringLiteral("a\r\nb\r\n"));
  QCOMPARE(edit_->rowCount(), 3);
  QCOMPARE(edit_->cursorPosition(), 6);
}

// Each row gives a text, the caret, the key pressed, and the expected text and caret. Backspace
// just after a break, or Delete just before one, removes the whole break, including both units of
// CR LF. At either end of the text the key does nothing.
void TextBufferEditTest::deletingRemovesWholeBreak_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("key");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("cursorAfter");
  QTest::newRow("backspace CR LF") << "ab\r\ncd" << 4 << int(Qt::Key_Backspace) << "abcd" << 2;
  QTest::newRow("delete CR LF") << "ab\r\ncd" << 2 << int(Qt::Key_Delete) << "abcd" << 2;
  QTest::newRow("backspace CR") << "ab\rcd" << 3 << int(Qt::Key_Backspace) << "abcd" << 2;
  QTest::newRow("delete LF") << "ab\ncd" << 2 << int(Qt::Key_Delete) << "abcd" << 2;
  // The caret at 5 follows the "c", so Backspace removes only that character and leaves the caret
  // at 4, just after the break.
  QTest::newRow("backspace char") << "ab\r\ncd" << 5 << int(Qt::Key_Backspace) << "ab\r\nd" << 4;
  QTest::newRow("backspace at start") << "ab" << 0 << int(Qt::Key_Backspace) << "ab" << 0;
  QTest::newRow("delete at end") << "ab" << 2 << int(Qt::Key_Delete) << "ab" << 2;
}

void TextBufferEditTest::deletingRemovesWholeBreak() {
  QFETCH(QString, text);
  QFETCH(int, cursor);
  QFETCH(int, key);
  QFETCH(QString, expected);
  QFETCH(int, cursorAfter);
  edit_->setText(text);
  edit_->setCursorPosition(cursor);
  this->key(Qt::Key(key));
  QCOMPARE(edit_->text(), expected);
  QCOMPARE(edit_->cursorPosition(), cursorAfter);
  // CR and LF are counted separately, and then each CR LF pair is subtracted once because it was
  // counted twice. For "ab\r\nd" this gives 1 + 1 − 1 + 1 = 2 rows.
  QCOMPARE(edit_->rowCount(), expected.count(u'\r') + expected.count(u'\n') -
                                  expected.count(QStringLiteral("\r\n")) + 1);
}

// End moves the caret to 6. The five typed characters must form one undo step: a single undo
// restores "start " and leaves no history, and redo puts the caret back at 11.
void TextBufferEditTest::typingCoalescesIntoOneStep() {
  edit_->setText(QStringLiteral("start "));
  key(Qt::Key_End);
  type(QStringLiteral("hello"));
  QCOMPARE(edit_->text(), QStringLiteral("start hello"));
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("start "));
  QVERIFY(!edit_->isUndoAvailable());
  edit_->redo();
  QCOMPARE(edit_->text(), QStringLiteral("start hello"));
  QCOMPARE(edit_->cursorPosition(), 11);
}

void TextBufferEditTest::undoRedoKeys_data() {
  QTest::addColumn<int>("redoKey");
  QTest::addColumn<int>("redoModifiers");
  // Both common redo shortcuts are tried, each after a Ctrl+Z.
  QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
  QTest::newRow("Ctrl+Shift+Z") << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
}

void TextBufferEditTest::undoRedoKeys() {
  QFETCH(int, redoKey);
  QFETCH(int, redoModifiers);
  type(QStringLiteral("abc"));
  key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(edit_->text(), QString());
  key(Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
  QCOMPARE(edit_->text(), QStringLiteral("abc"));
}

// Cut, Paste and Copy here are the dedicated keyboard keys, not the Ctrl shortcuts. Ctrl+A selects
// everything before the Cut, so the cut empties the text, and two Pastes give the text twice.
void TextBufferEditTest::keyboardsOwnClipboardKeys() {
  // QTest has no text for these keys, so the presses are sent as they come.
  const auto press = [this](Qt::Key key) {
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(edit_, &event);
  };
  type(QStringLiteral("abc"));
  key(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_Cut);
  QCOMPARE(edit_->text(), QString());
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abc"));
  press(Qt::Key_Paste);
  press(Qt::Key_Paste);
  QCOMPARE(edit_->text(), QStringLiteral("abcabc"));
  // The clipboard is emptied first, so the check after Copy can only pass through that copy.
  QGuiApplication::clipboard()->clear();
  key(Qt::Key_A, Qt::ControlModifier);
  press(Qt::Key_Copy);
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("abcabc"));
}

// Moving the caret between two runs of typing must close the first undo step. Undo removes only
// the "c", and the caret goes back to 1, where the "c" went in.
void TextBufferEditTest::caretMoveStartsNewStep() {
  type(QStringLiteral("ab"));
  key(Qt::Key_Left);
  type(QStringLiteral("c"));
  QCOMPARE(edit_->text(), QStringLiteral("acb"));
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("ab"));
  QCOMPARE(edit_->cursorPosition(), 1);
  edit_->undo();
  QCOMPARE(edit_->text(), QString());
}

// setSelection(4, 3) selects "two". Undoing the typing must bring back both the replaced text and
// its selection.
void TextBufferEditTest::undoRestoresReplacedSelection() {
  edit_->setText(QStringLiteral("one two three"));
  edit_->setSelection(4, 3);
  type(QStringLiteral("2"));
  QCOMPARE(edit_->text(), QStringLiteral("one 2 three"));
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("one two three"));
  QCOMPARE(edit_->selectedText(), QStringLiteral("two"));
}

// Three Backspaces in a row form one undo step. After one Ctrl+Z nothing is left to undo, because
// setText had started a fresh history.
void TextBufferEditTest::backspacesCoalesce() {
  edit_->setText(QStringLiteral("abcdef"));
  edit_->setCursorPosition(6);
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  key(Qt::Key_Backspace);
  QCOMPARE(edit_->text(), QStringLiteral("abc"));
  key(Qt::Key_Z, Qt::ControlModifier);
  QCOMPARE(edit_->text(), QStringLiteral("abcdef"));
  QVERIFY(!edit_->isUndoAvailable());
}

// An empty input method event must leave the selection alone. A composition then replaces the
// selected "X", and text() leaves out the composing text, which gives "ab". The commit string of
// two units lands at 1, so the caret ends at 3. The input method queries must report this same
// text and caret.
void TextBufferEditTest::inputMethodCommitsText() {
  edit_->setText(QStringLiteral("aXb"));
  edit_->setSelection(1, 1);
  QInputMethodEvent nothing;
  QApplication::sendEvent(edit_, &nothing);
  QCOMPARE(edit_->selectedText(), QStringLiteral("X"));
  // Composing replaces the selection.
  QInputMethodEvent compose(QString::fromUtf8("tu"), {});
  QApplication::sendEvent(edit_, &compose);
  QCOMPARE(edit_->text(), QStringLiteral("ab"));

  QInputMethodEvent commit;
  commit.setCommitString(QString::fromUtf8("图片"));
  QApplication::sendEvent(edit_, &commit);
  QCOMPARE(edit_->text(), QString::fromUtf8("a图片b"));
  QCOMPARE(edit_->cursorPosition(), 3);
  QCOMPARE(edit_->inputMethodQuery(Qt::ImSurroundingText).toString(), edit_->text());
  QCOMPARE(edit_->inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
}

void TextBufferEditTest::preeditTakesTheInputMethodsFormats() {
  edit_->setText(QStringLiteral("ab"));
  edit_->setCursorPosition(1);
  // Each attribute gives a format to all four composing characters (start 0, length 4).
  const auto format = [](const QTextCharFormat& charFormat) {
    return QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, 0, 4, charFormat);
  };
  QTextCharFormat plain;
  // A plain foreground format in the text colour: the same characters, with no underline.
  plain.setForeground(edit_->palette().text());
  QTextCharFormat underlined;
  underlined.setUnderlineStyle(QTextCharFormat::SingleUnderline);
  QTextCharFormat marked;
  marked.setBackground(QColor(255, 0, 0));

  const QImage withoutUnderline = preeditImage({format(plain)});
  const QImage withUnderline = preeditImage({format(underlined)});
  // Without formats of its own, composing text is underlined too.
  QCOMPARE(preeditImage({}), withUnderline);
  // The underline is the only difference, and lies below the baseline.
  const int baseline = 1 + QFontMetrics(edit_->font()).ascent();
  // Counts the pixels in which the underlined composition differs from the plain one. All of them
  // must lie at or below the baseline.
  int differing = 0;
  for (int y = 0; y < withUnderline.height(); ++y) {
    for (int x = 0; x < withUnderline.width(); ++x) {
      if (withUnderline.pixel(x, y) == withoutUnderline.pixel(x, y)) continue;
      QVERIFY2(y >= baseline, qPrintable(QStringLiteral("(%1, %2)").arg(x).arg(y)));
      ++differing;
    }
  }
  // At least half the width of "wxyz" in differing pixels shows that the underline runs along the
  // composition and is not a stray mark.
  QVERIFY(differing >= QFontMetrics(edit_->font()).horizontalAdvance(QStringLiteral("wxyz")) / 2);
  const QImage withBackground = preeditImage({format(marked)});
  // The pixel at the top middle of the view is not red. At that x, far to the right of the short
  // text, the red background has not been painted over the view.
  QVERIFY(withBackground.pixelColor(QPoint(withBackground.width() / 2, 0)) != QColor(255, 0, 0));
  bool red = false;
  // Scans the pixel row just above the baseline for red, which shows that the background format is
  // painted behind the composing text.
  for (int x = 0; x < withBackground.width() && !red; ++x) {
    red = withBackground.pixelColor(x, baseline - 2) == QColor(255, 0, 0);
  }
  QVERIFY(red);
  QCOMPARE(edit_->text(), QStringLiteral("ab"));
}

// A read-only editor ignores typing, Delete, Return, cut and paste, and reports the input method
// as disabled. Selection by keyboard still works: Shift+End selects "keep", without its break.
void TextBufferEditTest::readOnlyKeepsText() {
  edit_->setText(QStringLiteral("keep\r\nme"));
  edit_->setReadOnly(true);
  type(QStringLiteral("x"));
  key(Qt::Key_Delete);
  key(Qt::Key_Return);
  QCOMPARE(edit_->text(), QStringLiteral("keep\r\nme"));
  key(Qt::Key_End, Qt::ShiftModifier);
  QCOMPARE(edit_->selectedText(), QStringLiteral("keep"));
  edit_->cut();
  edit_->paste();
  QCOMPARE(edit_->text(), QStringLiteral("keep\r\nme"));
  QVERIFY(!edit_->inputMethodQuery(Qt::ImEnabled).toBool());
}

// Positions index "one two\r\nthree\r\nfour". Here "two" ends at 7, the CR LF is at 7–8, "three"
// starts at 9, the second CR LF is at 14–15, "four" starts at 16 and the text ends at 20.
void TextBufferEditTest::keyboardSelection_data() {
  QTest::addColumn<int>("cursor");
  QTest::addColumn<int>("key");
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<QString>("selected");
  const int shift = Qt::ShiftModifier;
  const int controlShift = Qt::ControlModifier | Qt::ShiftModifier;
  QTest::newRow("Shift+Right") << 1 << int(Qt::Key_Right) << shift << "n";
  QTest::newRow("Shift+Left") << 1 << int(Qt::Key_Left) << shift << "o";
  QTest::newRow("Shift+End") << 1 << int(Qt::Key_End) << shift << "ne two";
  QTest::newRow("Shift+Home") << 6 << int(Qt::Key_Home) << shift << "one tw";
  QTest::newRow("Ctrl+Shift+Right") << 0 << int(Qt::Key_Right) << controlShift << "one ";
  // From 11, inside "three", Ctrl+Shift+End selects up to 20, which gives "ree\r\nfour".
  QTest::newRow("Ctrl+Shift+End") << 11 << int(Qt::Key_End) << controlShift << "ree\r\nfour";
  QTest::newRow("Ctrl+Shift+Home") << 10 << int(Qt::Key_Home) << controlShift << "one two\r\nt";
  // Shift+Down from 0 reaches the start of the next row at 9, so the selection includes the break.
  QTest::newRow("Shift+Down") << 0 << int(Qt::Key_Down) << shift << "one two\r\n";
  // The caret at 11 is in column 2 of "three". Up keeps that column, which is position 2 on the
  // first row, and selects "e two\r\nth".
  QTest::newRow("Shift+Up") << 11 << int(Qt::Key_Up) << shift << "e two\r\nth";
  // A page is more than three rows, so PgDn and PgUp reach the end and the start of the text.
  QTest::newRow("Shift+PgDn") << 0 << int(Qt::Key_PageDown) << shift << "one two\r\nthree\r\nfour";
  QTest::newRow("Shift+PgUp") << 20 << int(Qt::Key_PageUp) << shift << "one two\r\nthree\r\nfour";
}

void TextBufferEditTest::keyboardSelection() {
  QFETCH(int, cursor);
  QFETCH(int, key);
  QFETCH(int, modifiers);
  QFETCH(QString, selected);
  edit_->setText(QStringLiteral("one two\r\nthree\r\nfour"));
  edit_->setCursorPosition(cursor);
  this->key(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
  QCOMPARE(edit_->selectedText(), selected);
}

// Both points lie 1 px past a character boundary, so they hit positions 1 (after "a") and 11
// (after "ghi", which starts at 8). The selection runs from the press to the release, and the
// caret ends at the release.
void TextBufferEditTest::mouseDragSelects() {
  const QString first = QStringLiteral("abcdef");
  edit_->setText(first + QStringLiteral("\r\nghijkl\r\n"));
  const QFont font = edit_->font();
  QTest::mousePress(edit_->viewport(), Qt::LeftButton, {}, pointAt(0, advanceOf("a", font) + 1));
  QTest::mouseMove(edit_->viewport(), pointAt(1, advanceOf("ghi", font) + 1));
  QTest::mouseRelease(edit_->viewport(), Qt::LeftButton, {},
                      pointAt(1, advanceOf("ghi", font) + 1));
  QCOMPARE(edit_->selectedText(), QStringLiteral("bcdef\r\nghi"));
  QCOMPARE(edit_->cursorPosition(), 11);
}

// The point 1 px past "abcd" maps to position 4. Shift+click extends from the caret at 1, which
// selects "bcd".
void TextBufferEditTest::shiftClickExtends() {
  edit_->setText(QStringLiteral("abcdef"));
  edit_->setCursorPosition(1);
  const qreal x = advanceOf(QStringLiteral("abcd"), edit_->font()) + 1;
  QTest::mouseClick(edit_->viewport(), Qt::LeftButton, Qt::ShiftModifier, pointAt(0, x));
  QCOMPARE(edit_->selectedText(), QStringLiteral("bcd"));
}

// The point lies inside the Base64 run. That run has spaces on both sides and none inside, so a
// double click must select the whole run and nothing more.
void TextBufferEditTest::doubleClickSelectsRun() {
  const QString text = QStringLiteral("foo ") + base64Line(50) + QStringLiteral(" bar");
  edit_->setText(text);
  const qreal x = advanceOf(QStringLiteral("foo ABC"), edit_->font());
  QTest::mouseDClick(edit_->viewport(), Qt::LeftButton, {}, pointAt(0, x));
  QCOMPARE(edit_->selectedText(), base64Line(50));
}

// A triple click selects one line without its break. The last line has no break at all.
void TextBufferEditTest::tripleClickSelectsLine_data() {
  QTest::addColumn<int>("row");
  QTest::addColumn<QString>("line");
  QTest::newRow("first") << 0 << "one two";
  QTest::newRow("middle") << 1 << "three four";
  QTest::newRow("last, without a break") << 2 << "five";
}

void TextBufferEditTest::tripleClickSelectsLine() {
  QFETCH(int, row);
  QFETCH(QString, line);
  edit_->setText(QStringLiteral("one two\r\nthree four\r\nfive"));
  // The point lies inside the first character of each row. The double click followed by one more
  // click counts as a triple click.
  const QPoint point = pointAt(row, advanceOf(QStringLiteral("t"), edit_->font()));
  QTest::mouseDClick(edit_->viewport(), Qt::LeftButton, {}, point);
  QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, point);
  QCOMPARE(edit_->selectedText(), line);
  // A click after the double-click interval places the caret again.
  QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);
  QTest::mouseClick(edit_->viewport(), Qt::LeftButton, {}, pointAt(0, 1));
  QVERIFY(!edit_->hasSelectedText());
}

// setSelection(6, 4) selects "beta", and the point after "alpha be" is position 8. A press inside
// the selection must keep it, since a drag may follow.
void TextBufferEditTest::pressInsideSelectionKeepsItForDragging() {
  edit_->setText(QStringLiteral("alpha beta gamma"));
  edit_->setSelection(6, 4);
  const QFont font = edit_->font();
  const QPoint inside = pointAt(0, advanceOf(QStringLiteral("alpha be"), font));
  QTest::mousePress(edit_->viewport(), Qt::LeftButton, {}, inside);
  QCOMPARE(edit_->selectedText(), QStringLiteral("beta"));
  // Released where it was pressed, it is a click: the caret goes there.
  QTest::mouseRelease(edit_->viewport(), Qt::LeftButton, {}, inside);
  QVERIFY(!edit_->hasSelectedText());
  QCOMPARE(edit_->cursorPosition(), 8);
}

// Ctrl+A leaves the caret at the end of "a\r\nb", which is position 4.
void TextBufferEditTest::selectAllSelectsEverything() {
  edit_->setText(QStringLiteral("a\r\nb"));
  key(Qt::Key_A, Qt::ControlModifier);
  QCOMPARE(edit_->selectedText(), edit_->text());
  QCOMPARE(edit_->cursorPosition(), 4);
}

// A line of 1 << 20 (1048576) characters plus CR LF must reach the clipboard whole.
void TextBufferEditTest::copyOfAllCopiesTheWholeText() {
  const QString text = base64Line(1 << 20) + QStringLiteral("\r\n");
  edit_->setText(text);
  edit_->selectAll();
  key(Qt::Key_C, Qt::ControlModifier);
  const QString copied = QGuiApplication::clipboard()->text();
  QCOMPARE(copied, text);
}

// A copy is read from the text only when pasted; whatever happens to the
// text between, what is pasted is what was copied: the selection, a range
// between a text before and after it, or characters copied at once.
void TextBufferEditTest::copyKeepsWhatWasCopied_data() {
  // Every case runs three times, once with each way of copying. The edits are triples: for example
  // {5, 0, 2} inserts "xx" at 5, and {8, 2, 0} deletes two characters at 8.
  QTest::addColumn<QString>("how");  // "selection", "range" or "own"
  QTest::addColumn<QString>("text");
  QTest::addColumn<QList<int>>("edits");  // position, length, inserted: "x" repeated
  QTest::addColumn<QString>("expected");  // the text after the edits
  const auto row = [](const char* name, const QString& text, const QList<int>& edits,
                      const QString& expected) {
    for (const char* how : {"selection", "range", "own"}) {
      QTest::addRow("%s, %s", name, how) << QString::fromLatin1(how) << text << edits << expected;
    }
  };
  // "3456" of "0123456789" is copied.
  const QString digits = QStringLiteral("0123456789");
  row("no edit", digits, {}, digits);
  row("before it", digits, {0, 1, 2}, "xx123456789");
  row("at its start", digits, {3, 0, 1}, "012x3456789");
  row("at its end", digits, {7, 0, 1}, "0123456x789");
  row("after it", digits, {8, 2, 0}, "01234567");
  row("inside it", digits, {5, 0, 2}, "01234xx56789");
  row("over its start", digits, {1, 4, 1}, "0x56789");
  row("over its end", digits, {5, 4, 0}, "012349");
  row("around it", digits, {2, 6, 1}, "01x89");
  row("exactly it", digits, {3, 4, 3}, "012xxx789");
  // Inserting "xx" at 0 moves "3456" to positions 5–8. Deleting position 6 then removes its "4",
  // which leaves "xx012356789". The copy must still be "3456".
  row("moved, then inside it", digits, {0, 0, 2, 6, 1, 0}, "xx012356789");
  // Deleting position 4 removes the copied "4", and deleting three characters at 0 then removes
  // "012". Neither edit changes what is pasted.
  row("inside it, then before it", digits, {4, 1, 0, 0, 3, 0}, "356789");
  // The text includes characters above U+007F that still lie within Latin-1.
  row("Latin-1 beyond ASCII", QStringLiteral("012\u00EA456\u00E989"), {},
      QStringLiteral("012\u00EA456\u00E989"));
  // U+4E2D lies beyond Latin-1, and the edit removes the "4" inside the copied range.
  row("wide, inside it", QStringLiteral("012\u4E2D45\u00E9789"), {4, 1, 0},
      QStringLiteral("012\u4E2D5\u00E9789"));
}

void TextBufferEditTest::copyKeepsWhatWasCopied() {
  QFETCH(QString, how);
  QFETCH(QString, text);
  QFETCH(QList<int>, edits);
  QFETCH(QString, expected);
  edit_->setText(text);
  const QString before = QStringLiteral("<\u00E9 ");
  const QString after = QStringLiteral(" \u4E2D>");
  // The copied characters are always positions 3–6. In "0123456789" that is "3456".
  QString copied = text.mid(3, 4);
  if (how == QLatin1String("selection")) {
    edit_->setSelection(3, 4);
    edit_->copy();
  } else {
    if (how == QLatin1String("range")) {
      // copyRange and copyText add the before and after strings around the copied characters. The
      // expected clipboard text is built to match.
      edit_->copyRange(3, 4, before, after);
    } else {
      edit_->copyText(viewOf(copied), before, after);
    }
    copied = before + copied + after;
    QVERIFY(!edit_->hasSelectedText());  // the area's own selection is left alone
  }
  for (qsizetype i = 0; i < edits.size(); i += 3) {
    const QString inserted(edits[i + 2], u'x');
    // The edits go straight to the document, so they enter the undo history, which the loop below
    // unwinds.
    edit_->document().replace(edits[i], edits[i + 1], viewOf(inserted), textarea::EditKind::Other);
  }
  QCOMPARE(edit_->text(), expected);
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  QCOMPARE(data->text(), copied);
  // The text/plain data must be the same text, encoded as UTF-8.
  QCOMPARE(data->data(QStringLiteral("text/plain")), copied.toUtf8());
  // Undone, the edits leave the copy as it is; and it outlives the area.
  while (edit_->isUndoAvailable()) edit_->undo();
  edit_->setText(QStringLiteral("other"));
  window_.reset();
  QCOMPARE(QGuiApplication::clipboard()->text(), copied);
}

// setSelection(0, 6) selects "alpha ". After the cut, End and paste append it to "beta". Two undos
// remove the paste and then the cut.
void TextBufferEditTest::cutAndPaste() {
  edit_->setText(QStringLiteral("alpha beta"));
  edit_->setSelection(0, 6);
  key(Qt::Key_X, Qt::ControlModifier);
  QCOMPARE(edit_->text(), QStringLiteral("beta"));
  QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("alpha "));
  key(Qt::Key_End);
  key(Qt::Key_V, Qt::ControlModifier);
  QCOMPARE(edit_->text(), QStringLiteral("betaalpha "));
  edit_->undo();
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("alpha beta"));
}

// The selected space at 3 is replaced by a pasted text with a break. The caret ends after the
// pasted text, at 3 + 4 = 7, and the break adds a row.
void TextBufferEditTest::pasteReplacesSelection() {
  QGuiApplication::clipboard()->setText(QStringLiteral("X\r\nY"));
  edit_->setText(QStringLiteral("one two"));
  edit_->setSelection(3, 1);
  edit_->paste();
  QCOMPARE(edit_->text(), QStringLiteral("oneX\r\nYtwo"));
  QCOMPARE(edit_->cursorPosition(), 7);
  QCOMPARE(edit_->rowCount(), 2);
}

// The point lies just after "one ". The drag must be accepted before the drop inserts. The caret
// ends after the dropped text, at 4 + 8 = 12, and one undo removes the whole drop.
void TextBufferEditTest::dropInsertsAtDropPoint() {
  edit_->setText(QStringLiteral("one two"));
  QMimeData mime;
  mime.setText(QStringLiteral("dropped "));
  const QPoint point = pointAt(0, advanceOf(QStringLiteral("one "), edit_->font()));
  QVERIFY(dragTo(mime, point));
  drop(mime, point);
  QCOMPARE(edit_->text(), QStringLiteral("one dropped two"));
  QCOMPARE(edit_->cursorPosition(), 12);
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("one two"));
}

void TextBufferEditTest::dropCaretFollowsTheDrag() {
  edit_->setText(QStringLiteral("one two three"));
  edit_->clearFocus();  // no blinking caret in the pictures
  QMimeData mime;
  mime.setText(QStringLiteral("x"));
  // Snapshot with no drag in progress. Any pixel that differs during the drag belongs to the drop
  // caret.
  const QImage idle = edit_->viewport()->grab().toImage();
  const qreal x = advanceOf(QStringLiteral("one two"), edit_->font());
  QVERIFY(dragTo(mime, pointAt(0, x)));
  const QImage dragging = edit_->viewport()->grab().toImage();
  // A caret's line of text colour at the drop place, and nothing else.
  const int column = TextBufferEdit::kTextMargin + static_cast<int>(x);
  int drawn = 0;
  for (int y = 0; y < dragging.height(); ++y) {
    for (int i = 0; i < dragging.width(); ++i) {
      if (dragging.pixel(i, y) == idle.pixel(i, y)) continue;
      // Each changed pixel must lie within 1 px of the caret column, in the first row (with 1 px
      // of slack), and have the text colour.
      QVERIFY2(qAbs(i - column) <= 1 && y < rowHeight() + 1,
               qPrintable(QStringLiteral("(%1, %2)").arg(i).arg(y)));
      QCOMPARE(dragging.pixelColor(i, y), edit_->palette().text().color());
      ++drawn;
    }
  }
  // The caret must cover at least half a row's height.
  QVERIFY(drawn >= rowHeight() / 2);
  // Once the drag leaves, the view must paint exactly as before the drag.
  QDragLeaveEvent leave;
  QApplication::sendEvent(edit_->viewport(), &leave);
  QCOMPARE(edit_->viewport()->grab().toImage(), idle);
}

// One row for a read-only editor, one for a drag that carries no text.
void TextBufferEditTest::dropsAreRefused_data() {
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<bool>("text");
  QTest::newRow("read-only area") << true << true;
  QTest::newRow("no text in the drag") << false << false;
}

void TextBufferEditTest::dropsAreRefused() {
  QFETCH(bool, readOnly);
  QFETCH(bool, text);
  edit_->setText(QStringLiteral("keep"));
  edit_->setReadOnly(readOnly);
  QMimeData mime;
  if (text) {
    mime.setText(QStringLiteral("x"));
  } else {
    // A 4×4 image alone gives the drag no text.
    mime.setImageData(QImage(4, 4, QImage::Format_RGB32));
  }
  // The drag must be refused. The drop is sent anyway, and the text must stay unchanged.
  QVERIFY(!dragTo(mime, pointAt(0, 1)));
  drop(mime, pointAt(0, 1));
  QCOMPARE(edit_->text(), QStringLiteral("keep"));
}

// Each row gives a line and an editor width. Each line is long enough to wrap over many rows at
// that width.
void TextBufferEditTest::wrapMatchesFontAdvances_data() {
  QTest::addColumn<QString>("line");
  QTest::addColumn<int>("width");
  QTest::newRow("Base64 at 529") << base64Line(20000) << 529;
  QTest::newRow("Base64 at 200") << base64Line(5003) << 200;
  QTest::newRow("Chinese and Latin")
      << QString::fromUtf8("图片转换 Base64 文本 ").repeated(40) << 300;
}

void TextBufferEditTest::wrapMatchesFontAdvances() {
  QFETCH(QString, line);
  QFETCH(int, width);
  // Resizing the editor changes the viewport and therefore textWidth(), which the expected rows
  // are computed from.
  edit_->resize(width, edit_->height());
  edit_->setText(line + QStringLiteral("\r\n"));
  const QList<qsizetype> rows = greedyRows(line, edit_->font(), textWidth());
  QVERIFY(rows.size() > 1);
  // The line's rows, and the empty one after its break.
  QCOMPARE(edit_->rowCount(), rows.size() + 1);
  key(Qt::Key_End);
  // End on the first row stops where the second row starts. The end of one wrapped row is the same
  // position as the start of the next.
  QCOMPARE(edit_->cursorPosition(), rows[1]);
  key(Qt::Key_Down);
  key(Qt::Key_Home);
  // From the end of the first row, Down and Home reach the start of the second row, which is that
  // same position.
  QCOMPARE(edit_->cursorPosition(), rows[1]);
}

// The line is grown at its end, edited near its start, and shortened by one character, so the
// incremental layout must handle each case.
void TextBufferEditTest::typingAtEndKeepsWrapExact() {
  const QString line = base64Line(3000);
  edit_->setText(line);
  key(Qt::Key_End, Qt::ControlModifier);
  type(QStringLiteral("WWWWWWWWWW"));
  edit_->setCursorPosition(10);
  type(QStringLiteral("iiii"));
  key(Qt::Key_Backspace);
  const QString expected = edit_->text();
  QCOMPARE(edit_->rowCount(), greedyRows(expected, edit_->font(), textWidth()).size());
  // Laying out afresh gives the same rows as the edits did.
  const qsizetype rows = edit_->rowCount();
  edit_->setText(expected);
  QCOMPARE(edit_->rowCount(), rows);
}

// With wrapping off, each line is one row, so the text has two rows. The horizontal range must
// cover nearly the whole 100000-character advance.
void TextBufferEditTest::noWrapScrollsSideways() {
  edit_->setWordWrap(false);
  edit_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  const QString line = base64Line(100000);
  edit_->setText(line + QStringLiteral("\r\nshort"));
  QCOMPARE(edit_->rowCount(), 2);
  QScrollBar* horizontal = edit_->horizontalScrollBar();
  QVERIFY(horizontal->maximum() > qRound(advanceOf(line, edit_->font())) - 600);
  key(Qt::Key_End);
  QCOMPARE(edit_->cursorPosition(), line.size());
  // End must scroll the view far enough that the caret is near the right end of the horizontal
  // range.
  QVERIFY(horizontal->value() > horizontal->maximum() - edit_->viewport()->width());
  key(Qt::Key_Home);
  QCOMPARE(horizontal->value(), 0);
  // Turning wrapping back on removes the horizontal range and splits the long line into many rows.
  edit_->setWordWrap(true);
  QCOMPARE(horizontal->maximum(), 0);
  QVERIFY(edit_->rowCount() > 100);
}

// Every row of a long line, against a plain walk over the font's advances:
// the layout takes plain characters in blocks and finds the row's end inside
// a block, so widths that end rows at each place in a block, rows shorter
// than a block, a character wider than the row and characters outside the
// block walk's reach all count.
void TextBufferEditTest::wrappedRowsEndWhereAGreedyWalkEndsThem_data() {
  QTest::addColumn<QString>("text");
  QTest::addColumn<qreal>("width");  // below zero: exactly that many first characters wide
  const QString line = base64Line(3000);
  QString mixed = line;
  // Every 101st unit from 37 onwards is replaced. Since 101 is odd, the replacements alternate
  // between U+4E2D and U+00E9: position 37 gets U+4E2D and position 138 gets U+00E9.
  for (qsizetype at = 37; at < mixed.size(); at += 101) mixed[at] = QChar(at % 2 ? 0x4E2D : 0xE9);
  // 3 px is narrower than any character, so every character takes a row of its own.
  for (const qreal width : {517.0, 333.3, 100.0, 41.0, 17.0, 3.0}) {
    QTest::newRow(qPrintable(QStringLiteral("Base64, %1 px").arg(width))) << line << width;
    QTest::newRow(qPrintable(QStringLiteral("mixed, %1 px").arg(width))) << mixed << width;
  }
  for (const qreal characters : {8.0, 9.0, 10.0, 20.0})
    QTest::newRow(qPrintable(QStringLiteral("Base64, %1 characters wide").arg(characters)))
        << line << -characters;
}

// The row layout is tested on its own, with no widget, from a document and the metrics' advances.
void TextBufferEditTest::wrappedRowsEndWhereAGreedyWalkEndsThem() {
  QFETCH(QString, text);
  QFETCH(qreal, width);
  TextBufferMetrics metrics(edit_->font());
  // The width of N characters is measured with the metrics' font. greedyRows breaks only when x +
  // advance exceeds the width, so each row then holds exactly N characters.
  if (width < 0) width = advanceOf(text.left(static_cast<qsizetype>(-width)), metrics.font());
  textarea::TextDocument source;
  source.setText(viewOf(text));
  textarea::TextBufferLayout layout(source, metrics.advances());
  // The width is scaled by 64 and truncated. For example, 333.3 px becomes 21331.
  layout.relayout(static_cast<std::int64_t>(width * 64));
  const QList<qsizetype> expected = greedyRows(text, metrics.font(), width);
  QCOMPARE(layout.rowCount(), expected.size());
  for (qsizetype row = 0; row < layout.rowCount(); ++row)
    QCOMPARE(layout.rowStart(row), expected[row]);
}

// The 200000-character line wraps to more than 1000 scrollable rows. Ctrl+End and Ctrl+Home must
// move both the caret and the scroll bar to the ends.
void TextBufferEditTest::ctrlEndScrollsToEnd() {
  edit_->setText(base64Line(200000) + QStringLiteral("\r\n"));
  QScrollBar* vertical = edit_->verticalScrollBar();
  QVERIFY(vertical->maximum() > 1000);
  key(Qt::Key_End, Qt::ControlModifier);
  QCOMPARE(edit_->cursorPosition(), edit_->text().size());
  QCOMPARE(vertical->value(), vertical->maximum());
  key(Qt::Key_Home, Qt::ControlModifier);
  QCOMPARE(edit_->cursorPosition(), 0);
  QCOMPARE(vertical->value(), 0);
}

// The caret starts three characters into the second wrapped row. Home goes to rows[1], and End
// goes to rows[2], where the third row starts.
void TextBufferEditTest::homeAndEndFollowWrappedRows() {
  const QString line = base64Line(1000);
  edit_->setText(line);
  const QList<qsizetype> rows = greedyRows(line, edit_->font(), textWidth());
  edit_->setCursorPosition(rows[1] + 3);
  key(Qt::Key_Home);
  QCOMPARE(edit_->cursorPosition(), rows[1]);
  key(Qt::Key_End);
  QCOMPARE(edit_->cursorPosition(), rows[2]);
  // The caret stays on the row whose end it is at: Home goes to its start.
  key(Qt::Key_Home);
  QCOMPARE(edit_->cursorPosition(), rows[1]);
}

// The first and last lines start at 0 and 14. From column 6, Down clamps to the end of "ab", which
// is 10 + 2 = 12. The next Down restores column 6, giving 14 + 6 = 20. Two Ups return to 6.
void TextBufferEditTest::upAndDownKeepColumn() {
  edit_->setText(QStringLiteral("abcdefgh\r\nab\r\nabcdefgh"));
  edit_->setCursorPosition(6);
  key(Qt::Key_Down);
  QCOMPARE(edit_->cursorPosition(), 12);
  key(Qt::Key_Down);
  QCOMPARE(edit_->cursorPosition(), 20);
  key(Qt::Key_Up);
  key(Qt::Key_Up);
  QCOMPARE(edit_->cursorPosition(), 6);
}

void TextBufferEditTest::pageDownMovesByPage() {
  QStringList lines;
  for (int i = 0; i < 100; ++i) lines << QStringLiteral("line %1").arg(i, 3, 10, QChar(u'0'));
  edit_->setText(lines.join(QStringLiteral("\r\n")));
  const int page = edit_->verticalScrollBar()->pageStep();
  QVERIFY(page > 2);
  key(Qt::Key_PageDown);
  QCOMPARE(edit_->cursorPosition(), page * 10);
  QCOMPARE(edit_->verticalScrollBar()->value(), page);
  key(Qt::Key_PageUp);
  QCOMPARE(edit_->cursorPosition(), 0);
  QCOMPARE(edit_->verticalScrollBar()->value(), 0);
}

// A delta of −120 is one notch downwards. It must scroll by the application's wheel line count, in
// rows, and leave the caret alone.
void TextBufferEditTest::wheelScrolls() {
  edit_->setText(base64Line(50000));
  const QPoint inside = edit_->viewport()->rect().center();
  QWheelEvent wheel(inside, edit_->viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120),
                    Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(edit_->viewport(), &wheel);
  QCOMPARE(edit_->verticalScrollBar()->value(), QApplication::wheelScrollLines());
  QCOMPARE(edit_->cursorPosition(), 0);
}

// Ctrl+Tab also moves focus forward. Shift+Tab moves it back to the line edit created before the
// editor.
void TextBufferEditTest::tabMovesFocus_data() {
  QTest::addColumn<int>("modifiers");
  QTest::addColumn<bool>("forward");
  QTest::newRow("Tab") << int(Qt::NoModifier) << true;
  QTest::newRow("Ctrl+Tab") << int(Qt::ControlModifier) << true;
  QTest::newRow("Shift+Tab") << int(Qt::ShiftModifier) << false;
}

void TextBufferEditTest::tabMovesFocus() {
  QFETCH(int, modifiers);
  QFETCH(bool, forward);
  edit_->setText(QStringLiteral("ab"));
  key(Qt::Key_Tab, Qt::KeyboardModifiers(modifiers));
  // Tab must not insert a character. Focus moves asynchronously, so it is polled.
  QCOMPARE(edit_->text(), QStringLiteral("ab"));
  QTRY_VERIFY((forward ? after_ : before_)->hasFocus());
}

// The rows vary read-only state and whether text is selected.
void TextBufferEditTest::contextMenuActions_data() {
  QTest::addColumn<bool>("readOnly");
  QTest::addColumn<bool>("selected");
  QTest::newRow("editable, selection") << false << true;
  QTest::newRow("editable, no selection") << false << false;
  QTest::newRow("read-only, selection") << true << true;
}

void TextBufferEditTest::contextMenuActions() {
  QFETCH(bool, readOnly);
  QFETCH(bool, selected);
  QGuiApplication::clipboard()->setText(QStringLiteral("clip"));
  edit_->setText(QStringLiteral("some text"));
  // The typed "x" gives the editor undo history, so Undo is enabled unless the editor is
  // read-only. Nothing has been undone, so Redo stays disabled.
  type(QStringLiteral("x"));
  if (selected) edit_->setSelection(0, 4);
  edit_->setReadOnly(readOnly);
  std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());

  // The object names of the menu's actions, in order, with separators left out. Each name is
  // paired with its expected enabled state below.
  const QStringList names{"edit-undo",  "edit-redo",   "edit-cut",  "edit-copy",
                          "edit-paste", "edit-delete", "select-all"};
  const QList<bool> enabled{
      !readOnly, false, !readOnly && selected, selected, !readOnly, !readOnly && selected, true};
  QStringList found;
  for (QAction* action : menu->actions()) {
    if (!action->isSeparator()) found << action->objectName();
  }
  QCOMPARE(found, names);
  for (qsizetype i = 0; i < names.size(); ++i) {
    auto* action = menu->findChild<QAction*>(names[i]);
    QVERIFY(action != nullptr);
    QVERIFY2(!action->text().isEmpty(), qPrintable(names[i]));
    QCOMPARE(action->isEnabled(), enabled[i]);
  }
  if (selected && !readOnly) {
    menu->findChild<QAction*>("edit-delete")->trigger();
    // The typed "x" made the text "xsome text", and setSelection(0, 4) selected "xsom". Deleting
    // it leaves "e text", which is the same as mid(4).
    QCOMPARE(edit_->text(), QStringLiteral("xsome text").mid(4));
  }
}

// Loads Qt's own Simplified Chinese catalogue from Qt's translation path. The menu's entries must
// be the texts that Qt's controls take from that catalogue.
void TextBufferEditTest::contextMenuFollowsQtsCatalogue() {
  QTranslator chinese;
  QVERIFY(chinese.load(QStringLiteral("qtbase_zh_CN"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)));
  QVERIFY(QCoreApplication::installTranslator(&chinese));
  std::unique_ptr<QMenu> menu(edit_->createStandardContextMenu());
  // The translator is removed once the menu has been built, so later tests run untranslated.
  QCoreApplication::removeTranslator(&chinese);
  QStringList entries;
  for (QAction* action : menu->actions()) {
    // Everything after a tab, which holds the shortcut text, is dropped before comparing.
    if (!action->isSeparator()) entries << action->text().section(u'\t', 0, 0);
  }
  QCOMPARE(entries,
           QString::fromUtf8("撤消(&U) 重做(&R) 剪切(&T) 复制(&C) 粘贴(&P) 删除 全选").split(u' '));
}

// The model reads spaces without Qt: its rule must be Qt's for every unit,
// or Ctrl+arrows and double clicks would stop elsewhere than Qt's controls.
void TextBufferEditTest::wordsEndAtQtsSpaces() {
  // Compares every BMP code unit, including lone surrogates. The first unit that disagrees is
  // reported in hex.
  for (char32_t unit = 0; unit < 0x10000; ++unit) {
    const auto u = static_cast<char16_t>(unit);
    if (textarea::isSpace(u) != QChar::isSpace(unit)) QFAIL(qPrintable(QString::number(unit, 16)));
  }
}

// The face takes two UTF-16 units, at positions 1 and 2. One Right step crosses both, Shift+Left
// selects both, position 2 moves back to 1, and one Backspace at 3 removes the pair.
void TextBufferEditTest::surrogatePairIsOneStep() {
  const QString face = QString::fromUtf8("😀");
  QCOMPARE(face.size(), 2);
  edit_->setText(QStringLiteral("a") + face + QStringLiteral("b"));
  edit_->setCursorPosition(1);
  key(Qt::Key_Right);
  QCOMPARE(edit_->cursorPosition(), 3);
  key(Qt::Key_Left, Qt::ShiftModifier);
  QCOMPARE(edit_->selectedText(), face);
  edit_->setCursorPosition(2);
  QCOMPARE(edit_->cursorPosition(), 1);
  edit_->setCursorPosition(3);
  key(Qt::Key_Backspace);
  QCOMPARE(edit_->text(), QStringLiteral("ab"));
}

// "a" plus a two-unit face, repeated 300 times, gives 900 units. No wrapped row may start at a low
// surrogate, and End on the first row stops where the second row starts.
void TextBufferEditTest::wrapKeepsSurrogatePairs() {
  const QString line = QString::fromUtf8("a😀").repeated(300);
  edit_->setText(line);
  const QList<qsizetype> rows = greedyRows(line, edit_->font(), textWidth());
  QCOMPARE(edit_->rowCount(), rows.size());
  for (qsizetype row = 1; row < rows.size(); ++row) QVERIFY(!line[rows[row]].isLowSurrogate());
  key(Qt::Key_End);
  QCOMPARE(edit_->cursorPosition(), rows[1]);
}

void TextBufferEditTest::multiLineCjkText_data() {
  QTest::addColumn<QString>("text");
  QTest::newRow("banner") << kBanner;
  QTest::newRow("tips") << kTips;
}

void TextBufferEditTest::multiLineCjkText() {
  QFETCH(QString, text);
  // Twenty rows is more than the eleven rows of the tips text, so every row is painted.
  edit_->resize(edit_->width(), 20 * rowHeight());
  edit_->setText(text);
  // The trailing break makes split() end with an empty string, which matches the empty last row.
  const QStringList lines = text.split(QStringLiteral("\r\n"));
  QCOMPARE(edit_->rowCount(), lines.size());

  const QImage image = edit_->viewport()->grab().toImage();
  const QColor base = edit_->palette().color(QPalette::Base);
  // The empty last line is skipped because it has no break after it to place the caret before.
  for (qsizetype row = 0; row + 1 < lines.size(); ++row) {
    // The caret after each line stands where the font's advances put it.
    edit_->setCursorPosition(
        static_cast<int>(text.indexOf(lines[row] + "\r\n") + lines[row].size()));
    const QRect caret = edit_->inputMethodQuery(Qt::ImCursorRectangle).toRect();
    const int expected = TextBufferEdit::kTextMargin + qFloor(advanceOf(lines[row], edit_->font()));
    // The caret rectangle is in widget coordinates, so the viewport's offset is taken off before
    // comparing.
    QCOMPARE(caret.left() - edit_->viewport()->x(), expected);

    // Every Chinese character of the line has ink in its cell.
    qreal x = TextBufferEdit::kTextMargin;
    for (const QChar c : lines[row]) {
      const qreal advance = QFontMetricsF(edit_->font()).horizontalAdvance(c);
      if (c.script() == QChar::Script_Han) {
        bool ink = false;
        // Only pixels wholly inside the character's cell are checked: rows below the first line of
        // the row, and columns from the rounded-up left edge.
        for (int py = int(row) * rowHeight() + 1; py < int(row + 1) * rowHeight() && !ink; ++py) {
          for (int px = qCeil(x); px < int(x + advance) && !ink; ++px) {
            ink = image.pixelColor(px, py) != base;
          }
        }
        QVERIFY2(ink, qPrintable(QStringLiteral("no glyph for %1 in row %2").arg(c).arg(row)));
      }
      x += advance;
    }
  }
}

// Every character of this text is at most U+00FF, so the document stores it in Latin-1 form.
void TextBufferEditTest::bothFormsOfTheTextShowAndCopyAlike() {
  const QString text = QStringLiteral("caf\u00E9 YWJj\r\n\u00FF+/=");
  edit_->setText(text);
  QVERIFY(edit_->document().text().IsLatin1());
  edit_->setCursorPosition(static_cast<int>(text.size()));
  const QImage latin1 = edit_->viewport()->grab().toImage();

  // A character above U+00FF widens the text; taken away again, the text
  // stays wide and must look and copy as before.
  QKeyEvent typed(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u4E2D"));
  QApplication::sendEvent(edit_, &typed);
  QVERIFY(!edit_->document().text().IsLatin1());
  QCOMPARE(edit_->text(), text + QStringLiteral("\u4E2D"));
  key(Qt::Key_Backspace);
  QCOMPARE(edit_->text(), text);
  // The text is back to its Latin-1 content but is still stored wide. It must paint exactly as it
  // did in Latin-1 form.
  QCOMPARE(edit_->viewport()->grab().toImage(), latin1);

  edit_->selectAll();
  edit_->copy();
  QCOMPARE(QGuiApplication::clipboard()->text(), text);
  // Undo reverses only the Backspace, which brings U+4E2D back.
  edit_->undo();
  QCOMPARE(edit_->text(), text + QStringLiteral("\u4E2D"));
}

void TextBufferEditTest::aLongTextIsLaidOutWhileIdle() {
  // The line has 3000000 characters, and setText returns before it is fully laid out. The scroll
  // range is estimated until then.
  const QString text = base64Line(3000000) + QStringLiteral("\r\n");
  edit_->setText(text);
  QVERIFY(!edit_->isLaidOut());
  QScrollBar* vertical = edit_->verticalScrollBar();
  const int estimate = vertical->maximum();
  const QImage top = edit_->viewport()->grab().toImage();

  // Layout runs while the event loop is idle, so the test waits up to 20 s for it to finish.
  QTRY_VERIFY_WITH_TIMEOUT(edit_->isLaidOut(), 20000);
  const int exact = vertical->maximum();
  // The estimated scroll maximum must lie within 5 % of the exact one. For an exact maximum of
  // 100000, that means within 5000.
  QVERIFY2(std::abs(estimate - exact) < exact / 20,
           qPrintable(QStringLiteral("%1 estimated, %2 in the end").arg(estimate).arg(exact)));
  // Finishing the layout must not change what the top of the view shows.
  QCOMPARE(edit_->viewport()->grab().toImage(), top);

  // The same rows as a layout made whole at once.
  auto* whole = new TextBufferEdit(window_.get());
  whole->setGeometry(edit_->geometry());
  whole->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  whole->show();
  whole->setText(text);
  // The scroll maximum is the row count less one page, so a complete layout must have exact +
  // pageStep rows.
  QCOMPARE(whole->rowCount(), exact + vertical->pageStep());
  // Row ranges at the start, a third of the way in, and near the end must match those of the
  // complete layout.
  for (const qsizetype at : {qsizetype{0}, text.size() / 3, text.size() - 5}) {
    QCOMPARE(edit_->rowRange(at), whole->rowRange(at));
  }
}

// Creates the application, which the widgets and clipboard need, and runs every private slot as a
// test.
QTEST_MAIN(TextBufferEditTest)
#include "TextBufferEditTest.moc"
