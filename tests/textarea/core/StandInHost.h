// A window made up for the view's tests: a viewport of a set size, scroll
// bars, timers and a clipboard that only record what the view asks of them.
#pragma once

#include <set>
#include <string>

#include "textarea/core/TextBufferHost.h"
#include "textarea/core/TextDocument.h"

namespace test {

class StandInHost final : public textarea::TextBufferHost {
 public:
  int viewportWidth() override { return width; }
  int viewportHeight() override { return height; }
  int rowHeight() override { return kRowHeight; }
  void setScrollBars(const textarea::ScrollRange& v, const textarea::ScrollRange& h) override {
    vertical = v;
    horizontal = h;
  }
  void invalidate() override { ++invalidated; }
  void caretMoved(textarea::Rect at) override { caret = at; }
  void startTimer(textarea::ViewTimer timer, int) override { timers.insert(timer); }
  void stopTimer(textarea::ViewTimer timer) override { timers.erase(timer); }
  int doubleClickTime() override { return 400; }
  int clickDistance() override { return 4; }
  void copySelection() override { clipboard = document->selectedText().ToUtf16(); }
  bool clipboardHasText() override { return !clipboard.empty(); }
  void readClipboard(const std::function<void(textarea::TextView)>& take) override {
    take(clipboard);
  }
  void moveFocus(bool forward) override { focusMoves += forward ? "+" : "-"; }
  bool canDragText() override { return dragsText; }
  void dragSelection() override { ++drags; }
  void selectionMade() override { ++selectionsMade; }

  bool running(textarea::ViewTimer timer) const { return timers.count(timer) != 0; }

  static constexpr int kRowHeight = 10;
  // Five rows and a pixel above them, as the view keeps.
  int width = 100;
  int height = 5 * kRowHeight + 1;
  textarea::ScrollRange vertical;
  textarea::ScrollRange horizontal;
  int invalidated = 0;
  textarea::Rect caret;
  std::set<textarea::ViewTimer> timers;
  std::u16string clipboard;
  std::string focusMoves;
  bool dragsText = false;
  // The document the view shows, whose selection copying takes.
  const textarea::TextDocument* document = nullptr;
  int drags = 0;
  int selectionsMade = 0;
};

}  // namespace test
