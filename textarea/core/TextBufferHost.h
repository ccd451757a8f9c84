// What the view needs of the window it shows in: its size, the font's row
// height, scroll bars, repainting, the caret, timers, the clipboard and the
// focus. Each front end answers from its own system (a Qt widget, a Win32
// window); the view's tests answer with a stand-in.
#pragma once

#include <cstdint>
#include <functional>

#include "textarea/core/TextRules.h"

namespace textarea {

// Window coordinates in pixels, from the top left of the text's part of the
// window (the viewport, inside any frame and scroll bars).
struct Point {
  int x = 0;
  int y = 0;
};

struct Rect {
  int left = 0;
  int top = 0;
  int width = 0;
  int height = 0;
  bool contains(Point p) const {
    return p.x >= left && p.x < left + width && p.y >= top && p.y < top + height;
  }
};

// One scroll bar: positions from 0 to `maximum`, `page` of them shown.
struct ScrollRange {
  int maximum = 0;
  int page = 1;
  int position = 0;
  int step = 1;  // a line's worth
};

// The view's timers, each started again by the view when still running.
enum class ViewTimer {
  Layout,       // lays out the rest of a long text while idle
  DragScroll,   // scrolls on while a drag is held outside the text
  TripleClick,  // how long after a double click a third one counts
};

class TextBufferHost {
 public:
  // The viewport's size in pixels.
  virtual int viewportWidth() = 0;
  virtual int viewportHeight() = 0;
  // The height of a row of the font the layout's advances come from.
  virtual int rowHeight() = 0;

  virtual void setScrollBars(const ScrollRange& vertical, const ScrollRange& horizontal) = 0;
  // Something on screen has changed: the viewport is to be painted again.
  virtual void invalidate() = 0;
  // The caret or the selection has moved, or the view has scrolled under
  // them: `caret` is where the caret shows now.
  virtual void caretMoved(Rect caret) = 0;

  // Calls the view's tick for `timer` every `milliseconds` (0: as soon as
  // the window is idle), until stopped.
  virtual void startTimer(ViewTimer timer, int milliseconds) = 0;
  virtual void stopTimer(ViewTimer timer) = 0;
  // The system's double-click time in milliseconds, and how far in pixels a
  // pointer may move and still click at the same place.
  virtual int doubleClickTime() = 0;
  virtual int clickDistance() = 0;

  // Puts the document's selection on the clipboard, as it is now.
  virtual void copySelection() = 0;
  virtual bool clipboardHasText() = 0;
  // Hands the clipboard's text to `take`, read in place where the system
  // lets it be (a big picture's text is not copied first); an empty text
  // when it holds none.
  virtual void readClipboard(const std::function<void(TextView)>& take) = 0;

  // Hands the keyboard focus to the next control (or the previous one).
  virtual void moveFocus(bool forward) = 0;

  // Whether a press inside the selection may drag the selected text out
  // (drag and drop); then the press leaves the selection as it is, and
  // dragSelection runs once the pointer has moved far enough.
  virtual bool canDragText() { return false; }
  // Drags the selected text, returning when the drag is over.
  virtual void dragSelection() {}
  // The selection has been made by the user (mouse, or keys that select),
  // as X11's primary selection follows.
  virtual void selectionMade() {}

 protected:
  ~TextBufferHost() = default;
};

}  // namespace textarea
