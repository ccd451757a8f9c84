// Times and memory of the text area holding the Base64 text of a picture of
// 1, 10 and 50 MB as one line, offscreen, at the window's size; QPlainTextEdit
// at 1 MB for reference; the queries a screen reader makes, through the
// area's accessible interface. Prints the figures; checks nothing.
//
//   QT_QPA_PLATFORM=offscreen memo_bench
//   tests/support/with-desktop-session.sh memo_bench   (accessibility and the
//                                                      primary selection on)
#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStyleHints>
#include <QWindow>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "Median.h"
#include "textarea/core/TextRules.h"
#include "textarea/qt/TextBufferAccessible.h"
#include "textarea/qt/TextBufferEdit.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWidth = 529;
constexpr int kHeight = 178;
// The Base64 text of a 50 MB picture; smaller pictures scale it.
constexpr qsizetype kCharactersOf50MB = 67'108'868;

// Counts the paints of a widget, so that a step can be sure it has painted.
class PaintCounter : public QObject {
 public:
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

struct Memory {
  long rssKb = 0;
  long peakKb = 0;
};

Memory memory() {
  Memory result;
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) result.rssKb = std::stol(line.substr(6));
    if (line.rfind("VmHWM:", 0) == 0) result.peakKb = std::stol(line.substr(6));
  }
  return result;
}

// Starts the peak (VmHWM) afresh from the current resident size.
void resetPeak() { std::ofstream("/proc/self/clear_refs") << "5"; }

qsizetype charactersFor(int megabytes) { return kCharactersOf50MB * megabytes / 50 / 4 * 4; }

// One line of Base64 characters and a CR LF, built in place.
QString base64Text(qsizetype characters) {
  static const char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  QString text(characters + 2, Qt::Uninitialized);
  QChar* out = text.data();
  std::uint32_t state = 2463534242u;
  for (qsizetype i = 0; i < characters; ++i) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    out[i] = QLatin1Char(alphabet[state & 63]);
  }
  out[characters] = u'\r';
  out[characters + 1] = u'\n';
  return text;
}

double milliseconds(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median time of five runs of `query`, which returns what it read so
// that the read is not optimised away.
template <typename Query>
double timeQuery(Query query) {
  std::vector<double> times;
  qsizetype read = 0;
  for (int run = 0; run < 5; ++run) {
    const Clock::time_point start = Clock::now();
    read += query();
    times.push_back(milliseconds(start));
  }
  if (read < 0) std::printf("unexpected\n");
  return bench::Median(times);
}

void press(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
           const QString& text = QString()) {
  QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
  QApplication::sendEvent(widget, &down);
  QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
  QApplication::sendEvent(widget, &up);
}

void doubleClickAt(QWidget* widget, QPoint point) {
  const QPointF global = widget->mapToGlobal(QPointF(point));
  for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease,
                                  QEvent::MouseButtonDblClick, QEvent::MouseButtonRelease}) {
    const Qt::MouseButtons held =
        type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
    QMouseEvent event(type, QPointF(point), global, Qt::LeftButton, held, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
  }
}

void clickAt(QWidget* widget, QPoint point) {
  const QPointF global = widget->mapToGlobal(QPointF(point));
  QMouseEvent down(QEvent::MouseButtonPress, QPointF(point), global, Qt::LeftButton, Qt::LeftButton,
                   Qt::NoModifier);
  QApplication::sendEvent(widget, &down);
  QMouseEvent up(QEvent::MouseButtonRelease, QPointF(point), global, Qt::LeftButton, Qt::NoButton,
                 Qt::NoModifier);
  QApplication::sendEvent(widget, &up);
}

// Lets the double-click time pass, so that the next press starts a click of
// its own rather than making the last double click a triple one.
void waitOutClicks() {
  const Clock::time_point start = Clock::now();
  while (milliseconds(start) <= QGuiApplication::styleHints()->mouseDoubleClickInterval()) {
    QApplication::processEvents(QEventLoop::AllEvents, 10);
  }
}

// A widget of the window's size, shown and focused, whose viewport's paints
// are counted.
template <typename Edit>
struct Shown {
  QWidget window;
  Edit* edit;
  PaintCounter counter;

  Shown() : edit(new Edit(&window)) {
    window.setFont(QFont(QStringLiteral("Tahoma"), 8));
    window.resize(kWidth + 20, kHeight + 20);
    edit->setGeometry(10, 10, kWidth, kHeight);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit->viewport()->installEventFilter(&counter);
    window.show();
    for (int wait = 0; wait < 100 && !window.windowHandle()->isExposed(); ++wait) {
      QApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    window.activateWindow();
    edit->setFocus();
    QApplication::processEvents();
  }

  // Lets the pending paint happen, and paints at once if none was pending.
  void painted() {
    const int before = counter.paints;
    QApplication::processEvents();
    if (counter.paints == before) edit->viewport()->repaint();
  }

  // The median time of `runs` runs of `step`, each after `prepare`.
  double time(int runs, const std::function<void()>& prepare, const std::function<void()>& step) {
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
      prepare();
      painted();
      const Clock::time_point start = Clock::now();
      step();
      painted();
      times.push_back(milliseconds(start));
    }
    return bench::Median(times);
  }
};

void benchTextBufferEdit(int megabytes) {
  const qsizetype characters = charactersFor(megabytes);
  const double textMb = 2.0 * (characters + 2) / (1024 * 1024);
  Shown<TextBufferEdit> shown;
  TextBufferEdit* edit = shown.edit;
  edit->setWordWrap(true);
  shown.painted();
  QApplication::clipboard()->clear();
  resetPeak();
  const Memory before = memory();

  // The first run also gives the memory: the text is the widget's alone
  // once the caller has let go of its copy.
  std::vector<double> setTimes;
  std::vector<double> shownTimes;
  const auto setOnce = [&] {
    QString text = base64Text(characters);
    shown.painted();
    const Clock::time_point start = Clock::now();
    edit->setText(text);
    setTimes.push_back(milliseconds(start));
    text = QString();
    shown.painted();
    shownTimes.push_back(milliseconds(start));
  };
  setOnce();
  const qsizetype rows = edit->rowCount();

  // The peak while typing at the end and moving the caret, and then while
  // selecting, each above the resident size before it: selecting should
  // cost no more memory than the rest.
  resetPeak();
  const Memory beforeTyping = memory();
  const double keystroke = shown.time(
      5, [&] { press(edit, Qt::Key_End, Qt::ControlModifier); },
      [&] { press(edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); });
  const double toEnd = shown.time(
      3, [&] { press(edit, Qt::Key_Home, Qt::ControlModifier); },
      [&] { press(edit, Qt::Key_End, Qt::ControlModifier); });
  const bool atEnd = edit->verticalScrollBar()->value() == edit->verticalScrollBar()->maximum();
  const Memory afterTyping = memory();

  // Each change of the selection, with the primary selection offered at
  // each where the platform has one.
  resetPeak();
  const Memory beforeSelecting = memory();
  const auto toTheEnd = [&] { press(edit, Qt::Key_End, Qt::ControlModifier); };
  const double selectAll =
      shown.time(5, toTheEnd, [&] { press(edit, Qt::Key_A, Qt::ControlModifier); });
  const double shrink = shown.time(
      5, [&] { press(edit, Qt::Key_A, Qt::ControlModifier); },
      [&] { press(edit, Qt::Key_Left, Qt::ShiftModifier); });
  const double selectToStart = shown.time(
      5, toTheEnd, [&] { press(edit, Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier); });
  const QPoint onText(TextBufferEdit::kTextMargin + 20, 5);
  // On the last row's text, the whole line one word.
  const auto settled = [&] {
    toTheEnd();
    waitOutClicks();
  };
  const double doubleClick =
      shown.time(3, settled, [&] { doubleClickAt(edit->viewport(), onText); });
  const double tripleClick = shown.time(3, settled, [&] {
    doubleClickAt(edit->viewport(), onText);
    clickAt(edit->viewport(), onText);
  });
  // The search for the word's ends alone, run again at once, from the end.
  const auto wordSearch = [&] {
    return timeQuery([&] {
      const textarea::TextRange run = textarea::runAt(edit->document().text(), characters - 2);
      return qsizetype{run.second - run.first};
    });
  };
  const double narrowSearch = wordSearch();
  const double copyAll = shown.time(
      3, [] { QApplication::clipboard()->clear(); },
      [&] {
        press(edit, Qt::Key_A, Qt::ControlModifier);
        press(edit, Qt::Key_C, Qt::ControlModifier);
      });
  const Memory afterSelecting = memory();
  // The hand-over, which whoever pastes pays for; here the program itself.
  const Clock::time_point handOverStart = Clock::now();
  const qsizetype copied = QApplication::clipboard()->text().size();
  const double handOver = milliseconds(handOverStart);

  // For reference, what each change of the selection cost when the whole
  // selected text was copied into the primary selection at once.
  QClipboard* clipboard = QApplication::clipboard();
  const bool primary = clipboard->supportsSelection();
  double eagerOffer = 0;
  double eagerPeakMb = 0;
  if (primary) {
    press(edit, Qt::Key_A, Qt::ControlModifier);
    resetPeak();
    const Memory beforeEager = memory();
    eagerOffer = shown.time(
        3, [&] { clipboard->clear(QClipboard::Selection); },
        [&] { clipboard->setText(edit->selectedText(), QClipboard::Selection); });
    eagerPeakMb = (memory().peakKb - beforeEager.rssKb) / 1024.0;
    clipboard->clear(QClipboard::Selection);
  }

  // Not a target: typing in the middle moves half the text, and the first
  // time grows the buffer.
  const auto toMiddle = [&] { edit->setCursorPosition(static_cast<int>(characters / 2)); };
  const double firstInMiddle =
      shown.time(1, toMiddle, [&] { press(edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); });
  const double inMiddle =
      shown.time(3, toMiddle, [&] { press(edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); });
  const Memory after = memory();

  // What a screen reader asks, with the caret in the middle of the text.
  edit->setCursorPosition(static_cast<int>(characters / 2));
  QAccessibleTextInterface* reader = QAccessible::queryAccessibleInterface(edit)->textInterface();
  const int middle = static_cast<int>(characters / 2);
  int start = 0;
  int end = 0;
  const double countQuery = timeQuery([&] { return qsizetype{reader->characterCount()}; });
  const double lineQuery = timeQuery(
      [&] { return reader->textAtOffset(-2, QAccessible::LineBoundary, &start, &end).size(); });
  const double wordQuery = timeQuery(
      [&] { return reader->textAtOffset(-2, QAccessible::WordBoundary, &start, &end).size(); });
  const double paragraphQuery = timeQuery([&] {
    return reader->textAtOffset(-2, QAccessible::ParagraphBoundary, &start, &end).size();
  });
  const double rangeQuery = timeQuery([&] { return reader->text(middle, middle + 1000).size(); });
  const double boxQuery = timeQuery([&] { return qsizetype{reader->characterRect(middle).x()}; });
  // Not a target: pasting the copied text back into the emptied area, as
  // when Base64 from elsewhere is turned back into a picture.
  const double pasteAll = shown.time(
      3, [&] { edit->clear(); }, [&] { press(edit, Qt::Key_V, Qt::ControlModifier); });
  // The same double click once a character above U+00FF has widened the
  // text to UTF-16.
  toTheEnd();
  press(edit, Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\u4E2D"));
  const double wideDoubleClick =
      shown.time(3, settled, [&] { doubleClickAt(edit->viewport(), onText); });
  const double wideSearch = wordSearch();

  QApplication::clipboard()->clear();
  setOnce();
  setOnce();

  std::printf("TextBufferEdit %2d MB picture: %lld chars, %lld rows, text %.0f MiB\n", megabytes,
              static_cast<long long>(characters + 2), static_cast<long long>(rows), textMb);
  std::printf("  setText %8.1f ms   setText+paint %8.1f ms\n", bench::Median(setTimes),
              bench::Median(shownTimes));
  std::printf("  keystroke at end + paint %6.2f ms\n", keystroke);
  std::printf("  Ctrl+End + paint %6.2f ms (%s)\n", toEnd,
              atEnd ? "at the last row" : "NOT at end");
  std::printf("  keystroke in the middle + paint: first %.1f ms, then %.1f ms\n", firstInMiddle,
              inMiddle);
  std::printf(
      "  selection changes + paint (primary selection %s): Ctrl+A %.2f ms, Shift+Left from all "
      "%.2f ms, Ctrl+Shift+Home from the end %.2f ms, double click on the line %.2f ms\n",
      primary ? "on" : "off", selectAll, shrink, selectToStart, doubleClick);
  std::printf(
      "  double and triple click on the line + paint %.2f ms; double click on it kept as UTF-16 "
      "+ paint %.2f ms\n",
      tripleClick, wideDoubleClick);
  std::printf(
      "  the word's ends looked for alone, again at once: %.2f ms, kept as UTF-16 %.2f ms\n",
      narrowSearch, wideSearch);
  std::printf("  select all + copy %6.2f ms; hand-over of the %lld chars copied %.1f ms\n", copyAll,
              static_cast<long long>(copied), handOver);
  if (primary) {
    std::printf(
        "  for reference, the whole selection copied into the primary selection at each change: "
        "%.1f ms, peak growth %.0f MiB\n",
        eagerOffer, eagerPeakMb);
  }
  std::printf("  paste all into the emptied area + paint %6.1f ms\n", pasteAll);
  std::printf(
      "  accessible queries (accessibility %s): count %.4f ms, line at the caret %.4f ms, word "
      "%.4f ms, paragraph piece %.4f ms, 1,000-character range %.4f ms, character box %.4f ms\n",
      QAccessible::isActive() ? "on" : "off", countQuery, lineQuery, wordQuery, paragraphQuery,
      rangeQuery, boxQuery);
  const double rssMb = (after.rssKb - before.rssKb) / 1024.0;
  const double peakMb = (after.peakKb - before.rssKb) / 1024.0;
  std::printf("  memory: RSS growth %.0f MiB (%.2fx text), peak growth %.0f MiB (%.2fx text)\n",
              rssMb, rssMb / textMb, peakMb, peakMb / textMb);
  std::printf(
      "  peak growth: typing at the end and moving the caret %.0f MiB, selecting and copying "
      "%.0f MiB\n",
      (afterTyping.peakKb - beforeTyping.rssKb) / 1024.0,
      (afterSelecting.peakKb - beforeSelecting.rssKb) / 1024.0);
}

void benchPlainTextEdit(int megabytes) {
  const qsizetype characters = charactersFor(megabytes);
  Shown<QPlainTextEdit> shown;
  QPlainTextEdit* edit = shown.edit;
  edit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  edit->setWordWrapMode(QTextOption::WrapAnywhere);
  const QString text = base64Text(characters);
  const double set = shown.time(
      3, [&] { edit->clear(); }, [&] { edit->setPlainText(text); });
  const double keystroke = shown.time(
      3, [&] { edit->moveCursor(QTextCursor::End); },
      [&] { press(edit, Qt::Key_A, Qt::NoModifier, QStringLiteral("a")); });
  std::printf(
      "QPlainTextEdit %2d MB picture: setPlainText+paint %.1f ms, keystroke at end + "
      "paint %.1f ms\n",
      megabytes, set, keystroke);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  TextBufferAccessible::install();
  // Qt's accessibility bridge switches on once it has found the AT-SPI bus.
  if (qEnvironmentVariableIsSet("QT_LINUX_ACCESSIBILITY_ALWAYS_ON")) {
    const Clock::time_point start = Clock::now();
    while (!QAccessible::isActive() && milliseconds(start) < 10'000) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
    }
  }
  for (const int megabytes : {1, 10, 50}) benchTextBufferEdit(megabytes);
  benchPlainTextEdit(1);
  return 0;
}
