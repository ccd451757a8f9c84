// The text area as a Win32 window class on the text area's model: stays
// quick with one line of tens of millions of characters, as the Qt widget
// does, drawn with GDI.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "textarea/core/TextBufferView.h"
#include "textarea/win32/TextBufferFont.h"

namespace textarea {

// The Win32 window of the model's TextBufferView, which holds the document,
// its rows and what keys and the mouse do; the window adds what is the
// system's: the virtual keys, GDI's drawing, the system caret and the input
// method's window, the clipboard with delayed rendering and the system's edit
// menu. Tab is not typed: it moves the focus on, Shift+Tab back. It answers
// the edit control's messages for its text, selection, clipboard and undo
// (WM_SETTEXT, WM_GETTEXT, EM_SETSEL, WM_COPY, EM_UNDO, …), and tells its
// parent of each change with EN_CHANGE, as an edit control does. Screen
// readers see it through what TextBufferAccessible installs.
class TextBufferWindow final : private TextDocumentObserver, private TextBufferHost {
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
  TextDocument& document() { return view_.document(); }
  const TextDocument& document() const { return view_.document(); }
  // The view, for screen readers: the rows, where a position shows and the
  // caret place at a point, in client coordinates, and the rows on screen.
  TextBufferView& view() { return view_; }
  // What screen readers call the area and how they describe it; its window
  // text is the whole text, no name.
  const std::u16string& accessibleName() const { return accessibleName_; }
  const std::u16string& accessibleDescription() const { return accessibleDescription_; }
  void setAccessibleName(std::u16string name, std::u16string description) {
    accessibleName_ = std::move(name);
    accessibleDescription_ = std::move(description);
  }
  bool isReadOnly() const { return view_.readOnly(); }
  void setReadOnly(bool on) { view_.setReadOnly(on); }
  // Lines wrap at any character to the width, unless this is turned off;
  // WS_HSCROLL only gives the window its horizontal scroll bar.
  bool wordWrap() const { return view_.wordWrap(); }
  void setWordWrap(bool on) { view_.setWordWrap(on); }

  // Visual rows of the text, all of them laid out first.
  TextIndex rowCount() { return view_.rowCount(); }
  // Whether every row is laid out: a long text is laid out first as far as
  // the window shows it, the rest while the window is idle.
  bool isLaidOut() const { return view_.isLaidOut(); }

  // An entry the area's owner adds to its context menu, below the system's
  // edit entries: its caption (with a shortcut's name after a tab, as menus
  // show it), whether it can act now, and what it does.
  struct MenuEntry {
    std::u16string caption;
    bool enabled = true;
    std::function<void()> action;
  };
  // Asked for the owner's entries each time the menu opens, so that each is
  // enabled as things are then.
  using MenuEntries = std::function<std::vector<MenuEntry>()>;
  void setMenuEntries(MenuEntries entries) { menuEntries_ = std::move(entries); }

  // Puts `prefix`, `text` and `suffix`, one after the other, on the
  // clipboard as they are now, as the area's own copy does: `text` (which
  // may lie in the document) is kept apart in its compact form and the
  // clipboard's UTF-16 is written only when a program asks for it.
  void copyText(TextView prefix, TextView text, TextView suffix);

 private:
  explicit TextBufferWindow(HWND window);
  ~TextBufferWindow();

  static LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT handleMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT byDefault(UINT message, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(window_, message, wParam, lParam);
  }

  // One handler for each message or group of messages.
  LRESULT onPaint();
  LRESULT onPrintClient(HDC target);
  LRESULT onTimer(UINT_PTR id);
  LRESULT onSize();
  LRESULT onSetFont(HFONT font, bool redraw);
  LRESULT onFocus(bool gained);
  LRESULT onKeyDown(WPARAM key);
  LRESULT onChar(wchar_t unit);
  LRESULT onImeStartComposition(WPARAM wParam, LPARAM lParam);
  LRESULT onMouse(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onScroll(bool vertical, WORD request);
  LRESULT onMouseWheel(WPARAM wParam);
  LRESULT onContextMenu(POINT screen);
  LRESULT onClipboard(UINT message, WPARAM wParam);
  LRESULT onText(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onEdit(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT onGetObject(WPARAM wParam, LPARAM lParam);
  LRESULT onDestroy();

  // Draws the rows that `area` of the client area shows into `target`.
  void draw(HDC target, const RECT& area);

  // The document tells of its changes, whoever made them, once the view has
  // followed them.
  void textReplaced(TextIndex position, TextView removed, TextIndex inserted) override;
  void textReset(TextView removed) override;
  void edited() override;
  void changed();
  void report(Change change);

  // What the view asks of its window.
  int viewportWidth() override;
  int viewportHeight() override;
  int rowHeight() override { return font_->rowHeight(); }
  void setScrollBars(const ScrollRange& vertical, const ScrollRange& horizontal) override;
  void invalidate() override;
  void caretMoved(Rect caret) override;
  void startTimer(ViewTimer timer, int milliseconds) override;
  void stopTimer(ViewTimer timer) override;
  int doubleClickTime() override;
  int clickDistance() override;
  void copySelection() override;
  bool clipboardHasText() override;
  void readClipboard(const std::function<void(TextView)>& take) override;
  void moveFocus(bool forward) override;

  // Puts the text copied last on the clipboard, which is open.
  void renderCopy();
  void showSystemCaret();

  HWND window_;
  std::unique_ptr<TextBufferFont> font_;
  TextBufferView view_;
  wchar_t pendingHigh_ = 0;  // the first half of a pair typed in two messages
  // The text on the clipboard until it is asked for: copied_ between the
  // two others.
  std::u16string copiedPrefix_;
  TextStorage copied_;
  std::u16string copiedSuffix_;
  MenuEntries menuEntries_;
  // Where the caret and the selection's other end were last told to be,
  // and whether an edit is under way, which tells of its caret itself.
  TextIndex reportedCursor_ = 0;
  TextIndex reportedAnchor_ = 0;
  bool editing_ = false;
  std::u16string accessibleName_;
  std::u16string accessibleDescription_;
};

}  // namespace textarea
