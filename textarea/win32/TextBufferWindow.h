// The text area as a Win32 window class on the text area's model: stays
// quick with one line of tens of millions of characters, as the Qt widget
// does, drawn with GDI.
#pragma once

#include <windows.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "textarea/core/CaretMotion.h"
#include "textarea/core/TextBufferLayout.h"
#include "textarea/core/TextDocument.h"
#include "textarea/win32/TextBufferFont.h"

namespace textarea {

// Only the rows on screen are drawn; CR LF, a lone CR and a lone LF each end
// a line, and Enter inserts CR LF. Lines wrap at any character. Tab is not typed: it moves the
// focus on, Shift+Tab back. It answers the edit control's messages for its text, selection,
// clipboard and undo (WM_SETTEXT, WM_GETTEXT, EM_SETSEL, WM_COPY, EM_UNDO, …), and tells its parent
// of each change with EN_CHANGE, as an edit control does. Screen readers see it through what
// TextBufferAccessible installs.
class TextBufferWindow final : private TextDocumentObserver {
 public:
  static constexpr const wchar_t* kClassName = L"QuenderelTextBuffer";

  // Registers the class once per process; windows of it are made with
  // CreateWindowExW.
  static void registerClass();
  // The area of a window of the class; null for any other window.
  static TextBufferWindow* of(HWND window);
  // What answers every area's WM_GETOBJECT, for the object `lParam` names;
  // until one is set, or where it answers 0, the system's default answer.
  using Accessibility = LRESULT (*)(HWND window, WPARAM wParam, LPARAM lParam);
  static void setAccessibility(Accessibility answer);
  // Told of every change of an area's text and of its caret or selection,
  // whoever made it, and of the area's end.
  enum class Change { Text, Selection, Destroyed };
  using ChangeListener = void (*)(HWND window, Change change);
  static void setChangeListener(ChangeListener listener);

  HWND handle() const { return window_; }
  TextDocument& document() { return document_; }
  const TextDocument& document() const { return document_; }
  // What screen readers call the area and how they describe it; its window
  // text is the whole text, no name.
  const std::u16string& accessibleName() const { return accessibleName_; }
  const std::u16string& accessibleDescription() const { return accessibleDescription_; }
  void setAccessibleName(std::u16string name, std::u16string description) {
    accessibleName_ = std::move(name);
    accessibleDescription_ = std::move(description);
  }
  bool isReadOnly() const { return readOnly_; }
  void setReadOnly(bool on) { readOnly_ = on; }
  // Lines wrap at any character to the width, unless this is turned off;
  // WS_HSCROLL only gives the window its horizontal scroll bar.
  bool wordWrap() const { return wordWrap_; }
  void setWordWrap(bool on);

  // Visual rows of the text, all of them laid out first.
  TextIndex rowCount();
  // Whether every row is laid out: a long text is laid out first as far as
  // the window shows it, the rest while the window is idle.
  bool isLaidOut() const;

  // The view, for screen readers: the rows (laid out as far as asked), the
  // point of a position in a row and the caret place at a point, in client
  // coordinates, and the rows on screen.
  const TextBufferLayout& layout() {
    ensureLayout();
    return layout_;
  }
  int rowHeight() const { return font_->rowHeight(); }
  POINT pointOf(TextIndex row, TextIndex position) const;
  Caret caretAt(POINT point);
  int visibleRows() const;
  int scrollPosition(int bar) const;
  void scrollTo(int bar, TextIndex position);

 private:
  explicit TextBufferWindow(HWND window);
  ~TextBufferWindow();

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);

  // The document tells of its changes, whoever made them.
  void textReplaced(TextIndex position, TextView removed, TextIndex inserted) override;
  void textReset(TextView removed) override;
  void edited() override;

  // Messages.
  void onPaint();
  // Draws the rows that `area` of the client area shows into `target`.
  void draw(HDC target, const RECT& area);
  void onKeyDown(WPARAM key);
  void onChar(wchar_t unit);
  void onMouseDown(POINT point, bool extend);
  void onMouseMove(POINT point);
  void onDoubleClick(POINT point);
  void onScroll(int bar, WORD request);
  void onContextMenu(POINT screen);
  void setFont(HFONT font);
  LRESULT getText(WPARAM room, wchar_t* buffer) const;

  // The clipboard.
  void copy();
  // Puts the text copied last on the clipboard, which is open.
  void renderCopy();
  void cut();
  void paste();

  // Layout, scrolling and the caret.
  std::int64_t wrapWidth() const;
  void ensureLayout();
  void layOutRestWhenIdle();
  void relayout();
  void updateScrollBars();
  void ensureCaretVisible();
  void moveCaret(Caret caret, bool select);
  void setCaret(TextIndex cursor, TextIndex anchor, bool trailing = false);
  void placeSystemCaret();
  void changed();

  HWND window_;
  TextDocument document_;
  std::unique_ptr<TextBufferFont> font_;
  TextBufferLayout layout_;
  bool layoutDirty_ = true;
  bool readOnly_ = false;
  bool wordWrap_ = true;
  bool selecting_ = false;
  std::int64_t goalX_ = -1;  // x kept by Up and Down; -1 when unset
  wchar_t pendingHigh_ = 0;  // the first half of a pair typed in two messages
  TextStorage copied_;       // the text on the clipboard until it is asked for
  std::u16string accessibleName_;
  std::u16string accessibleDescription_;
};

}  // namespace textarea
