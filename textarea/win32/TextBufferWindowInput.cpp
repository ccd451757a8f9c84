// What the keyboard, the input method, the mouse and the scroll bars give
// the area: the virtual keys through the view's commands, typed characters,
// and the pointer's presses, moves and wheel.
#include <windowsx.h>

#include <algorithm>
#include <iterator>

#include "platform/win32/Handles.h"
#include "textarea/win32/TextBufferWindow.h"

namespace textarea {
namespace {

bool keyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

unsigned heldModifiers() {
  return (keyDown(VK_SHIFT) ? kShift : 0u) | (keyDown(VK_CONTROL) ? kControl : 0u) |
         (keyDown(VK_MENU) ? kAlt : 0u);
}

// The virtual keys of the view's keys. Backspace and Enter come as
// characters (WM_CHAR), as an edit control takes them.
bool keyOf(WPARAM virtualKey, Key* key) {
  static constexpr std::pair<WPARAM, Key> kKeys[] = {
      {VK_LEFT, Key::Left},
      {VK_RIGHT, Key::Right},
      {VK_UP, Key::Up},
      {VK_DOWN, Key::Down},
      {VK_HOME, Key::Home},
      {VK_END, Key::End},
      {VK_PRIOR, Key::PageUp},
      {VK_NEXT, Key::PageDown},
      {VK_INSERT, Key::Insert},
      {VK_DELETE, Key::Delete},
      {VK_TAB, Key::Tab},
      {'A', Key::A},
      {'C', Key::C},
      {'V', Key::V},
      {'X', Key::X},
      {'Y', Key::Y},
      {'Z', Key::Z},
  };
  const auto found = std::find_if(std::begin(kKeys), std::end(kKeys),
                                  [&](const auto& entry) { return entry.first == virtualKey; });
  if (found == std::end(kKeys)) return false;
  *key = found->second;
  return true;
}

}  // namespace

LRESULT TextBufferWindow::onKeyDown(WPARAM virtualKey) {
  Key key;
  if (keyOf(virtualKey, &key)) view_.key(key, heldModifiers());
  return 0;
}

LRESULT TextBufferWindow::onChar(wchar_t unit) {
  const auto typed = static_cast<char16_t>(unit);
  if (unit == L'\r') {
    view_.command(Command::NewLine);
  } else if (unit == L'\b') {
    view_.command(Command::DeleteBackward);
  } else if (unit == 0x7F) {
    view_.command(Command::DeleteWordBackward);  // Ctrl+Backspace
  } else if (unit < 0x20) {
    // Ctrl+letter arrives as a control code too; the key did its work.
  } else if (isHighSurrogate(typed)) {
    pendingHigh_ = unit;
  } else if (pendingHigh_ != 0 && isLowSurrogate(typed)) {
    const char16_t pair[2] = {static_cast<char16_t>(pendingHigh_), typed};
    pendingHigh_ = 0;
    view_.type(std::u16string_view(pair, 2));
  } else {
    pendingHigh_ = 0;
    view_.type(std::u16string_view(&typed, 1));
  }
  return 0;
}

LRESULT TextBufferWindow::onImeStartComposition(WPARAM wParam, LPARAM lParam) {
  // The composition window opens at the caret, in the area's font.
  const platform::TImeContext context(window_);
  if (context.Get() != nullptr) {
    const Rect caret = view_.caretRect();
    COMPOSITIONFORM form{};
    form.dwStyle = CFS_POINT;
    form.ptCurrentPos = {caret.left, caret.top};
    ImmSetCompositionWindow(context.Get(), &form);
    LOGFONTW font{};
    GetObjectW(font_->font(), sizeof(font), &font);
    ImmSetCompositionFontW(context.Get(), &font);
  }
  return byDefault(WM_IME_STARTCOMPOSITION, wParam, lParam);
}

LRESULT TextBufferWindow::onMouse(UINT message, WPARAM wParam, LPARAM lParam) {
  const Point point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      SetFocus(window_);
      // Captured, the pointer's moves outside the window still come here.
      SetCapture(window_);
      view_.mouseDown(point, (wParam & MK_SHIFT) ? kShift : 0u,
                      message == WM_LBUTTONDBLCLK ? 2 : 1);
      break;
    case WM_MOUSEMOVE:
      if (wParam & MK_LBUTTON) view_.mouseMove(point);
      break;
    case WM_LBUTTONUP:
      view_.mouseUp(point);
      ReleaseCapture();
      break;
    default:  // WM_CAPTURECHANGED
      view_.cancelMouse();
      break;
  }
  return 0;
}

LRESULT TextBufferWindow::onScroll(bool vertical, WORD request) {
  using Step = TextBufferView::ScrollStep;
  static constexpr std::pair<WORD, Step> kSteps[] = {
      {SB_LINEUP, Step::LineUp},     {SB_LINEDOWN, Step::LineDown}, {SB_PAGEUP, Step::PageUp},
      {SB_PAGEDOWN, Step::PageDown}, {SB_TOP, Step::Top},           {SB_BOTTOM, Step::Bottom},
  };
  for (const auto& [given, step] : kSteps) {
    if (given == request) view_.scroll(vertical, step);
  }
  if (request == SB_THUMBTRACK || request == SB_THUMBPOSITION) {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_TRACKPOS;
    GetScrollInfo(window_, vertical ? SB_VERT : SB_HORZ, &info);
    view_.scrollTo(vertical ? info.nTrackPos : view_.topRow(),
                   vertical ? view_.xOffset() : info.nTrackPos);
  }
  return 0;
}

LRESULT TextBufferWindow::onMouseWheel(WPARAM wParam) {
  UINT rows = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &rows, 0);
  const int perNotch = rows == WHEEL_PAGESCROLL ? view_.visibleRows() : static_cast<int>(rows);
  view_.wheel(GET_WHEEL_DELTA_WPARAM(wParam), perNotch);
  return 0;
}

}  // namespace textarea
