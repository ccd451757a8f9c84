// What the desktop sees of the text area, on a real X server inside a D-Bus
// session with the AT-SPI bus (tests/support/with-desktop-session.sh): the
// accessible text a screen reader reads and the events it is sent, and the
// X11 primary selection.
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QProcess>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "tests/textarea/qt/SampleText.h"
#include "textarea/qt/TextBufferAccessible.h"
#include "textarea/qt/TextBufferEdit.h"

namespace {

using test::base64Line;

// One accessibility event as a screen reader would get it.
struct Heard {
  QAccessible::Event type;
  int position;    // where the text changed, or the caret
  QString text;    // what was inserted or removed; "old>new" for an update
  int start = -1;  // the selection, for selection events
  int end = -1;
};

std::vector<Heard> heard;

void record(QAccessibleEvent* event) {
  switch (event->type()) {
    case QAccessible::TextInserted: {
      auto* insert = static_cast<QAccessibleTextInsertEvent*>(event);
      heard.push_back({event->type(), insert->changePosition(), insert->textInserted()});
      break;
    }
    case QAccessible::TextRemoved: {
      auto* remove = static_cast<QAccessibleTextRemoveEvent*>(event);
      heard.push_back({event->type(), remove->changePosition(), remove->textRemoved()});
      break;
    }
    case QAccessible::TextUpdated: {
      auto* update = static_cast<QAccessibleTextUpdateEvent*>(event);
      heard.push_back({event->type(), update->changePosition(),
                       update->textRemoved() + u'>' + update->textInserted()});
      break;
    }
    case QAccessible::TextCaretMoved:
      heard.push_back(
          {event->type(), static_cast<QAccessibleTextCursorEvent*>(event)->cursorPosition(), {}});
      break;
    case QAccessible::TextSelectionChanged: {
      auto* selection = static_cast<QAccessibleTextSelectionEvent*>(event);
      heard.push_back({event->type(),
                       selection->cursorPosition(),
                       {},
                       selection->selectionStart(),
                       selection->selectionEnd()});
      break;
    }
    case QAccessible::StateChanged:
      if (static_cast<QAccessibleStateChangeEvent*>(event)->changedStates().readOnly) {
        heard.push_back({event->type(), -1, QStringLiteral("readOnly")});
      }
      break;
    default:
      break;
  }
}

// The text events heard, as "insert 2 a" and the like.
QStringList textEvents() {
  QStringList found;
  for (const Heard& event : heard) {
    if (event.type == QAccessible::TextInserted)
      found << QStringLiteral("insert %1 %2").arg(event.position).arg(event.text);
    if (event.type == QAccessible::TextRemoved)
      found << QStringLiteral("remove %1 %2").arg(event.position).arg(event.text);
    if (event.type == QAccessible::TextUpdated)
      found << QStringLiteral("update %1 %2").arg(event.position).arg(event.text);
  }
  return found;
}

// What another program reads from the X server, as `xclip -o` of the
// primary selection ("primary") or the clipboard, while this one answers;
// nothing when no program offers text there.
std::optional<QString> readFromX(const QString& selection) {
  QProcess xclip;
  xclip.start(QStringLiteral("xclip"),
              {QStringLiteral("-o"), QStringLiteral("-selection"), selection});
  QElapsedTimer waited;
  waited.start();
  // This program hands the text over from its event loop.
  while (!xclip.waitForFinished(10) && waited.elapsed() < 10000) {
    QCoreApplication::processEvents();
  }
  if (xclip.state() != QProcess::NotRunning || xclip.exitStatus() != QProcess::NormalExit ||
      xclip.exitCode() != 0) {
    return std::nullopt;
  }
  return QString::fromUtf8(xclip.readAllStandardOutput());
}

int lastCaret() {
  for (auto it = heard.rbegin(); it != heard.rend(); ++it) {
    if (it->type == QAccessible::TextCaretMoved) return it->position;
  }
  return -1;
}

}  // namespace

class TextBufferDesktopTest : public QObject {
  Q_OBJECT

 public:
  enum class Action {
    Typing,
    Backspace,
    PasteOverSelection,
    SelectAll,
    SetText,
    AppendLine,
    Clear,
    ClearThenAppend
  };
  Q_ENUM(Action)

 private slots:
  void initTestCase();
  void init();
  void cleanup();

  // The accessible interface.
  void roleAndStates();
  void textAtOffset_data();
  void textAtOffset();
  void unitsBeforeAndAfter();
  void longLineIsReadByRange();
  void caretAndSelectionBothWays();
  void editsThroughTheInterface();
  void characterBoxesAndPoints();

  // Its events.
  void events_data();
  void events();
  void readOnlyChangeIsAnnounced();

  // The X11 primary selection.
  void selectingSetsPrimarySelection_data();
  void selectingSetsPrimarySelection();
  void middleClickPastesPrimarySelection();
  void otherProgramsReadTheSelection_data();
  void otherProgramsReadTheSelection();

 private:
  QAccessibleInterface* face() const { return QAccessible::queryAccessibleInterface(edit_); }
  QAccessibleTextInterface* text() const { return face()->textInterface(); }
  QPoint pointAt(int row, const QString& before) const {
    const QFontMetricsF metrics(edit_->font());
    const int height = QFontMetrics(edit_->font()).lineSpacing();
    return QPoint(qRound(TextBufferEdit::kTextMargin + metrics.horizontalAdvance(before)),
                  row * height + height / 2);
  }

  std::unique_ptr<QWidget> window_;
  TextBufferEdit* edit_ = nullptr;
};

void TextBufferDesktopTest::initTestCase() {
  TextBufferAccessible::install();
  // The bridge switches on once it has found the AT-SPI bus.
  QTRY_VERIFY_WITH_TIMEOUT(QAccessible::isActive(), 10000);
  QAccessible::installUpdateHandler(&record);
}

void TextBufferDesktopTest::init() {
  window_ = std::make_unique<QWidget>();
  window_->setFont(QFont(QStringLiteral("Tahoma"), 8));
  window_->resize(560, 220);
  edit_ = new TextBufferEdit(window_.get());
  edit_->setGeometry(0, 0, 529, 178);
  edit_->setAccessibleName(QStringLiteral("Base64 text"));
  window_->show();
  QVERIFY(QTest::qWaitForWindowExposed(window_.get()));
  window_->activateWindow();
  edit_->setFocus();
  QTRY_VERIFY(edit_->hasFocus());
  heard.clear();
}

void TextBufferDesktopTest::cleanup() {
  window_.reset();
  edit_ = nullptr;
}

void TextBufferDesktopTest::roleAndStates() {
  QAccessibleInterface* interface = face();
  QVERIFY(interface != nullptr);
  QCOMPARE(interface->role(), QAccessible::EditableText);
  QCOMPARE(interface->text(QAccessible::Name), QStringLiteral("Base64 text"));
  QVERIFY(interface->textInterface() != nullptr);
  QVERIFY(interface->editableTextInterface() != nullptr);
  QAccessible::State state = interface->state();
  QVERIFY(state.editable);
  QVERIFY(state.multiLine);
  QVERIFY(state.focused);
  QVERIFY(!state.readOnly);
  edit_->setReadOnly(true);
  state = interface->state();
  QVERIFY(state.readOnly);
  QVERIFY(!state.editable);
}

void TextBufferDesktopTest::textAtOffset_data() {
  QTest::addColumn<QAccessible::TextBoundaryType>("boundary");
  QTest::addColumn<int>("offset");
  QTest::addColumn<QString>("expected");
  QTest::addColumn<int>("start");
  QTest::addColumn<int>("end");
  // In "alpha beta\r\ngamma\r\n", with the caret at 14.
  QTest::newRow("character") << QAccessible::CharBoundary << 1 << "l" << 1 << 2;
  QTest::newRow("word") << QAccessible::WordBoundary << 2 << "alpha" << 0 << 5;
  QTest::newRow("blank between words") << QAccessible::WordBoundary << 5 << " " << 5 << 6;
  QTest::newRow("line") << QAccessible::LineBoundary << 7 << "alpha beta\r\n" << 0 << 12;
  QTest::newRow("second line") << QAccessible::LineBoundary << 13 << "gamma\r\n" << 12 << 19;
  QTest::newRow("line at the caret") << QAccessible::LineBoundary << -2 << "gamma\r\n" << 12 << 19;
  QTest::newRow("paragraph from its LF") << QAccessible::ParagraphBoundary << 11 << "alpha beta\r\n"
                                         << 0 << 12;
  QTest::newRow("everything") << QAccessible::NoBoundary << 3 << "alpha beta\r\ngamma\r\n"
                              << 0 << 19;
}

void TextBufferDesktopTest::textAtOffset() {
  QFETCH(QAccessible::TextBoundaryType, boundary);
  QFETCH(int, offset);
  QFETCH(QString, expected);
  QFETCH(int, start);
  QFETCH(int, end);
  edit_->setText(QStringLiteral("alpha beta\r\ngamma\r\n"));
  edit_->setCursorPosition(14);
  int from = -1;
  int to = -1;
  QCOMPARE(text()->textAtOffset(offset, boundary, &from, &to), expected);
  QCOMPARE(from, start);
  QCOMPARE(to, end);
}

void TextBufferDesktopTest::unitsBeforeAndAfter() {
  edit_->setText(QStringLiteral("alpha beta\r\ngamma"));
  int from = -1;
  int to = -1;
  QCOMPARE(text()->textBeforeOffset(7, QAccessible::WordBoundary, &from, &to), QStringLiteral(" "));
  QCOMPARE(from, 5);
  QCOMPARE(text()->textAfterOffset(2, QAccessible::WordBoundary, &from, &to), QStringLiteral(" "));
  QCOMPARE(text()->textAfterOffset(3, QAccessible::LineBoundary, &from, &to),
           QStringLiteral("gamma"));
  QCOMPARE(from, 12);
  QCOMPARE(text()->textBeforeOffset(14, QAccessible::LineBoundary, &from, &to),
           QStringLiteral("alpha beta\r\n"));
  QCOMPARE(text()->textBeforeOffset(0, QAccessible::CharBoundary, &from, &to), QString());
  QCOMPARE(text()->textAfterOffset(16, QAccessible::CharBoundary, &from, &to), QString());
  // A caret after the last character still reads the last line.
  QCOMPARE(text()->textAtOffset(17, QAccessible::LineBoundary, &from, &to),
           QStringLiteral("gamma"));
}

void TextBufferDesktopTest::longLineIsReadByRange() {
  const QString line = base64Line(200'000);
  edit_->setText(line + QStringLiteral("\r\n"));
  QCOMPARE(text()->characterCount(), line.size() + 2);
  QCOMPARE(text()->text(100'000, 101'000), line.mid(100'000, 1000));
  int from = -1;
  int to = -1;
  // A line is a row on screen, not the whole wrapped line.
  const QString row = text()->textAtOffset(100'000, QAccessible::LineBoundary, &from, &to);
  QVERIFY2(row.size() > 10 && row.size() < 200, qPrintable(QString::number(row.size())));
  QVERIFY(from <= 100'000 && 100'000 < to);
  QCOMPARE(row, line.mid(from, to - from));
  // A paragraph this long comes in pieces around the offset.
  const QString piece = text()->textAtOffset(100'000, QAccessible::ParagraphBoundary, &from, &to);
  QCOMPARE(from, 100'000 - TextBufferAccessible::kUnitReach);
  QCOMPARE(to, 100'000 + TextBufferAccessible::kUnitReach);
  QCOMPARE(piece, line.mid(from, to - from));
  const QString word = text()->textAtOffset(100'000, QAccessible::WordBoundary, &from, &to);
  QVERIFY(from <= 100'000 && 100'000 < to);
  QCOMPARE(word, line.mid(from, to - from));
}

void TextBufferDesktopTest::caretAndSelectionBothWays() {
  edit_->setText(QStringLiteral("alpha beta"));
  text()->setCursorPosition(3);
  QCOMPARE(edit_->cursorPosition(), 3);
  QCOMPARE(text()->cursorPosition(), 3);
  QCOMPARE(text()->selectionCount(), 0);
  text()->setSelection(0, 1, 4);
  QCOMPARE(edit_->selectedText(), QStringLiteral("lph"));
  int start = -1;
  int end = -1;
  text()->selection(0, &start, &end);
  QCOMPARE(start, 1);
  QCOMPARE(end, 4);
  text()->removeSelection(0);
  QVERIFY(!edit_->hasSelectedText());
  edit_->setSelection(8, -3);
  QCOMPARE(text()->selectionCount(), 1);
  text()->selection(0, &start, &end);
  QCOMPARE(start, 5);
  QCOMPARE(end, 8);
  QCOMPARE(text()->cursorPosition(), 5);
}

void TextBufferDesktopTest::editsThroughTheInterface() {
  edit_->setText(QStringLiteral("alpha beta"));
  QAccessibleEditableTextInterface* editable = face()->editableTextInterface();
  editable->insertText(5, QStringLiteral(","));
  QCOMPARE(edit_->text(), QStringLiteral("alpha, beta"));
  editable->deleteText(0, 2);
  QCOMPARE(edit_->text(), QStringLiteral("pha, beta"));
  editable->replaceText(5, 9, QStringLiteral("gamma"));
  QCOMPARE(edit_->text(), QStringLiteral("pha, gamma"));
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("pha, beta"));
  edit_->setReadOnly(true);
  editable->insertText(0, QStringLiteral("x"));
  editable->deleteText(0, 3);
  QCOMPARE(edit_->text(), QStringLiteral("pha, beta"));
}

void TextBufferDesktopTest::characterBoxesAndPoints() {
  edit_->setText(QStringLiteral("alpha\r\nbeta gamma"));
  const QRect area(edit_->viewport()->mapToGlobal(QPoint(0, 0)), edit_->viewport()->size());
  for (const int offset : {0, 3, 7, 9, 15}) {
    const QRect box = text()->characterRect(offset);
    QVERIFY2(box.width() > 1 && area.contains(box), qPrintable(QString::number(offset)));
    QCOMPARE(text()->offsetAtPoint(box.center()), offset);
  }
  // Below the text and past a line's end, no character.
  QCOMPARE(text()->offsetAtPoint(area.bottomLeft() - QPoint(0, 2)), -1);
  QCOMPARE(text()->offsetAtPoint(text()->characterRect(5).center() + QPoint(40, 0)), -1);
}

void TextBufferDesktopTest::events_data() {
  QTest::addColumn<Action>("action");
  QTest::addColumn<QStringList>("expected");
  QTest::addColumn<int>("caret");  // where the last caret event puts it; -1 for none
  // Each starts from "xyz" with the caret at its end.
  QTest::newRow("typing") << Action::Typing << QStringList{"insert 3 a", "insert 4 b"} << 5;
  QTest::newRow("backspace") << Action::Backspace << QStringList{"remove 2 z"} << 2;
  QTest::newRow("paste over a selection")
      << Action::PasteOverSelection << QStringList{"update 1 y>CLIP"} << 5;
  QTest::newRow("select all") << Action::SelectAll << QStringList{} << -1;
  QTest::newRow("whole text replaced") << Action::SetText << QStringList{"update 0 xyz>new"} << 0;
  QTest::newRow("line added") << Action::AppendLine << QStringList{"insert 3 \r\nline\r\n"} << -1;
  QTest::newRow("emptied") << Action::Clear << QStringList{"remove 0 xyz"} << 0;
  // What a conversion does: the area is emptied, then its new line added.
  QTest::newRow("emptied, then filled at once")
      << Action::ClearThenAppend << QStringList{"update 0 xyz>line\r\n"} << 0;
}

void TextBufferDesktopTest::events() {
  QFETCH(Action, action);
  QFETCH(QStringList, expected);
  QFETCH(int, caret);
  edit_->setText(QStringLiteral("xyz"));
  QTest::keyClick(edit_, Qt::Key_End);
  heard.clear();
  switch (action) {
    case Action::Typing:
      QTest::keyClicks(edit_, QStringLiteral("ab"));
      break;
    case Action::Backspace:
      QTest::keyClick(edit_, Qt::Key_Backspace);
      break;
    case Action::PasteOverSelection:
      QGuiApplication::clipboard()->setText(QStringLiteral("CLIP"));
      edit_->setSelection(1, 1);
      heard.clear();
      QTest::keyClick(edit_, Qt::Key_V, Qt::ControlModifier);
      break;
    case Action::SelectAll:
      QTest::keyClick(edit_, Qt::Key_A, Qt::ControlModifier);
      break;
    case Action::SetText:
      edit_->setText(QStringLiteral("new"));
      break;
    case Action::AppendLine:
      edit_->appendText(QStringLiteral("\r\nline\r\n"));
      break;
    case Action::Clear:
      edit_->clear();
      break;
    case Action::ClearThenAppend:
      edit_->clear();
      edit_->appendText(QStringLiteral("line\r\n"));
      break;
  }
  QCoreApplication::processEvents();
  QCOMPARE(textEvents(), expected);
  QCOMPARE(lastCaret(), caret);
  if (action == Action::SelectAll) {
    QCOMPARE(heard.front().type, QAccessible::TextSelectionChanged);
    QCOMPARE(heard.front().start, 0);
    QCOMPARE(heard.front().end, 3);
  }
}

void TextBufferDesktopTest::readOnlyChangeIsAnnounced() {
  edit_->setReadOnly(true);
  QCOMPARE(heard.size(), std::size_t{1});
  QCOMPARE(heard.front().text, QStringLiteral("readOnly"));
  edit_->setReadOnly(true);
  QCOMPARE(heard.size(), std::size_t{1});
}

void TextBufferDesktopTest::selectingSetsPrimarySelection_data() {
  QTest::addColumn<QString>("how");
  QTest::addColumn<QString>("selected");
  QTest::newRow("mouse drag") << "drag"
                              << "pha be";
  QTest::newRow("keyboard") << "keys"
                            << "al";
  QTest::newRow("double click") << "double"
                                << "gamma";
  QTest::newRow("select all") << "all"
                              << "alpha beta gamma";
}

void TextBufferDesktopTest::selectingSetsPrimarySelection() {
  QFETCH(QString, how);
  QFETCH(QString, selected);
  QClipboard* clipboard = QGuiApplication::clipboard();
  QVERIFY(clipboard->supportsSelection());
  clipboard->setText(QStringLiteral("before"), QClipboard::Selection);
  edit_->setText(QStringLiteral("alpha beta gamma"));
  QWidget* view = edit_->viewport();
  if (how == QLatin1String("drag")) {
    QTest::mousePress(view, Qt::LeftButton, {}, pointAt(0, QStringLiteral("al")));
    QTest::mouseMove(view, pointAt(0, QStringLiteral("alpha be")));
    QTest::mouseRelease(view, Qt::LeftButton, {}, pointAt(0, QStringLiteral("alpha be")));
  } else if (how == QLatin1String("keys")) {
    QTest::keyClick(edit_, Qt::Key_Home);
    QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(edit_, Qt::Key_Right, Qt::ShiftModifier);
  } else if (how == QLatin1String("double")) {
    QTest::mouseDClick(view, Qt::LeftButton, {}, pointAt(0, QStringLiteral("alpha beta ga")));
  } else {
    QTest::keyClick(edit_, Qt::Key_A, Qt::ControlModifier);
  }
  QCOMPARE(edit_->selectedText(), selected);
  QCOMPARE(clipboard->text(QClipboard::Selection), selected);
  // Placing the caret leaves the primary selection alone.
  QTest::keyClick(edit_, Qt::Key_End);
  QCOMPARE(clipboard->text(QClipboard::Selection), selected);
}

void TextBufferDesktopTest::middleClickPastesPrimarySelection() {
  QGuiApplication::clipboard()->setText(QStringLiteral("PRIMARY "), QClipboard::Selection);
  edit_->setText(QStringLiteral("one two"));
  const QPoint beforeTwo = pointAt(0, QStringLiteral("one "));
  QTest::mouseClick(edit_->viewport(), Qt::MiddleButton, {}, beforeTwo);
  QCOMPARE(edit_->text(), QStringLiteral("one PRIMARY two"));
  QCOMPARE(edit_->cursorPosition(), 12);
  edit_->undo();
  QCOMPARE(edit_->text(), QStringLiteral("one two"));
  edit_->setReadOnly(true);
  QTest::mouseClick(edit_->viewport(), Qt::MiddleButton, {}, beforeTwo);
  QCOMPARE(edit_->text(), QStringLiteral("one two"));
}

void TextBufferDesktopTest::otherProgramsReadTheSelection_data() {
  QTest::addColumn<QString>("after");
  QTest::addColumn<QString>("primary");  // "-" for none
  // "b\u00EAta" of "alpha b\u00EAta \u4E2D gamma" is selected by a double click and
  // copied, then:
  QTest::newRow("nothing") << ""
                           << "b\u00EAta";
  QTest::newRow("caret placed") << "end"
                                << "b\u00EAta";
  QTest::newRow("screen reader selects") << "reader"
                                         << "gamma";
  QTest::newRow("typed before it") << "before"
                                   << "b\u00EAta";
  QTest::newRow("typed over") << "over"
                              << "-";
  QTest::newRow("typed inside") << "inside"
                                << "-";
  QTest::newRow("moved") << "move"
                         << "b\u00EAta";
  QTest::newRow("text replaced") << "replace"
                                 << "-";
  QTest::newRow("area closed") << "close"
                               << "-";
}

// The X11 primary selection is what is selected when another program asks,
// or what was last selected while it stays as it was; the clipboard is what
// was copied, whatever happened since.
void TextBufferDesktopTest::otherProgramsReadTheSelection() {
  QFETCH(QString, after);
  QFETCH(QString, primary);
  const QString word = QStringLiteral("b\u00EAta");
  edit_->setText(QStringLiteral("alpha b\u00EAta \u4E2D gamma"));
  QTest::mouseDClick(edit_->viewport(), Qt::LeftButton, {}, pointAt(0, QStringLiteral("alpha b")));
  QCOMPARE(edit_->selectedText(), word);
  QTest::keyClick(edit_, Qt::Key_C, Qt::ControlModifier);
  if (after == QLatin1String("end")) {
    QTest::keyClick(edit_, Qt::Key_End);
  } else if (after == QLatin1String("reader")) {
    text()->setSelection(0, 13, 18);
  } else if (after == QLatin1String("before")) {
    QTest::keyClick(edit_, Qt::Key_Home);
    QTest::keyClicks(edit_, QStringLiteral("x"));
  } else if (after == QLatin1String("over")) {
    QTest::keyClicks(edit_, QStringLiteral("x"));
  } else if (after == QLatin1String("inside")) {
    edit_->setCursorPosition(8);
    QTest::keyClicks(edit_, QStringLiteral("x"));
  } else if (after == QLatin1String("move")) {
    edit_->document().moveSelection(0);
  } else if (after == QLatin1String("replace")) {
    edit_->setText(QStringLiteral("other"));
  } else if (after == QLatin1String("close")) {
    window_.reset();
  }
  QCoreApplication::processEvents();
  const std::optional<QString> read = readFromX(QStringLiteral("primary"));
  QCOMPARE(read.value_or(QStringLiteral("-")), primary);
  QCOMPARE(readFromX(QStringLiteral("clipboard")).value_or(QStringLiteral("-")), word);
}

QTEST_MAIN(TextBufferDesktopTest)
#include "TextBufferDesktopTest.moc"
