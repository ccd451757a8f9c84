#include "textarea/win32/TextBufferWindow.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>

namespace textarea {
namespace {

// The view's timers, by id; the first is 1, since SetTimer takes 0 as none.
constexpr ViewTimer kTimers[] = {ViewTimer::Layout, ViewTimer::DragScroll, ViewTimer::TripleClick};

UINT_PTR timerId(ViewTimer timer) { return static_cast<UINT_PTR>(timer) + 1; }

TextBufferWindow::Accessibility accessibility = nullptr;
TextBufferWindow::ChangeListener changeListener = nullptr;

}  // namespace

void TextBufferWindow::setAccessibility(Accessibility answer) { accessibility = answer; }
void TextBufferWindow::setChangeListener(ChangeListener listener) { changeListener = listener; }

void TextBufferWindow::registerClass() {
  WNDCLASSEXW type{};
  type.cbSize = sizeof(type);
  if (GetClassInfoExW(GetModuleHandleW(nullptr), kClassName, &type)) return;
  type.style = CS_DBLCLKS;
  type.lpfnWndProc = &TextBufferWindow::windowProc;
  type.hInstance = GetModuleHandleW(nullptr);
  type.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
  type.lpszClassName = kClassName;
  RegisterClassExW(&type);
}

TextBufferWindow* TextBufferWindow::of(HWND window) {
  wchar_t name[64];
  if (window == nullptr || GetClassNameW(window, name, 64) == 0 ||
      std::wcscmp(name, kClassName) != 0) {
    return nullptr;
  }
  return reinterpret_cast<TextBufferWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
}

TextBufferWindow::TextBufferWindow(HWND window)
    : window_(window),
      font_(std::make_unique<TextBufferFont>(nullptr)),
      view_(*this, font_->advances()) {
  view_.setObserver(this);
}

TextBufferWindow::~TextBufferWindow() = default;

LRESULT CALLBACK TextBufferWindow::windowProc(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam) {
  if (message == WM_NCCREATE) {
    SetWindowLongPtrW(window, GWLP_USERDATA,
                      reinterpret_cast<LONG_PTR>(new TextBufferWindow(window)));
  }
  auto* area = reinterpret_cast<TextBufferWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (area == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    delete area;
    return DefWindowProcW(window, message, wParam, lParam);
  }
  return area->handleMessage(message, wParam, lParam);
}

LRESULT TextBufferWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      return onPaint();
    case WM_PRINTCLIENT:
      return onPrintClient(reinterpret_cast<HDC>(wParam));
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_TIMER:
      return onTimer(wParam) ? 0 : byDefault(message, wParam, lParam);
    case WM_SIZE:
      return onSize();
    case WM_SETFONT:
      return onSetFont(reinterpret_cast<HFONT>(wParam), LOWORD(lParam) != 0);
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_->font());
    case WM_GETDLGCODE:
      // Keys and characters, but not Tab, which moves the focus on.
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      return onFocus(message == WM_SETFOCUS);
    case WM_KEYDOWN:
      return onKeyDown(wParam);
    case WM_CHAR:
      return onChar(static_cast<wchar_t>(wParam));
    case WM_IME_STARTCOMPOSITION:
      return onImeStartComposition(wParam, lParam);
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
      return onMouse(message, wParam, lParam);
    case WM_VSCROLL:
    case WM_HSCROLL:
      return onScroll(message == WM_VSCROLL, LOWORD(wParam));
    case WM_MOUSEWHEEL:
      return onMouseWheel(wParam);
    case WM_CONTEXTMENU:
      return onContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
    case WM_COPY:
    case WM_CUT:
    case WM_PASTE:
    case WM_CLEAR:
    case WM_RENDERFORMAT:
    case WM_RENDERALLFORMATS:
    case WM_DESTROYCLIPBOARD:
      return onClipboard(message, wParam);
    case WM_SETTEXT:
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH:
      return onText(message, wParam, lParam);
    case WM_UNDO:
    case EM_UNDO:
    case EM_CANUNDO:
    case EM_GETSEL:
    case EM_SETSEL:
    case EM_REPLACESEL:
    case EM_SETREADONLY:
      return onEdit(message, wParam, lParam);
    case WM_GETOBJECT:
      return onGetObject(wParam, lParam);
    case WM_DESTROY:
      return onDestroy();
    default:
      return byDefault(message, wParam, lParam);
  }
}

LRESULT TextBufferWindow::onTimer(UINT_PTR id) {
  for (ViewTimer timer : kTimers) {
    if (id == timerId(timer)) {
      view_.tick(timer);
      return TRUE;
    }
  }
  return FALSE;
}

LRESULT TextBufferWindow::onSize() {
  view_.resize();
  return 0;
}

LRESULT TextBufferWindow::onSetFont(HFONT font, bool redraw) {
  font_ = std::make_unique<TextBufferFont>(font);
  view_.setAdvances(font_->advances());
  if (GetFocus() == window_) {
    DestroyCaret();
    showSystemCaret();
  }
  if (redraw) InvalidateRect(window_, nullptr, FALSE);
  return 0;
}

LRESULT TextBufferWindow::onFocus(bool gained) {
  if (gained) {
    showSystemCaret();
  } else {
    DestroyCaret();
  }
  InvalidateRect(window_, nullptr, FALSE);
  return 0;
}

LRESULT TextBufferWindow::onGetObject(WPARAM wParam, LPARAM lParam) {
  if (accessibility != nullptr) {
    if (const LRESULT answer = accessibility(window_, wParam, lParam)) return answer;
  }
  return byDefault(WM_GETOBJECT, wParam, lParam);
}

LRESULT TextBufferWindow::onDestroy() {
  report(Change::Destroyed);
  return 0;
}

void TextBufferWindow::textReplaced(TextIndex, TextView, TextIndex) { editing_ = true; }

void TextBufferWindow::textReset(TextView) { changed(); }

void TextBufferWindow::edited() { changed(); }

void TextBufferWindow::report(Change change) {
  if (changeListener != nullptr) changeListener(window_, change);
}

void TextBufferWindow::changed() {
  // An edit tells of the caret it leaves as well.
  editing_ = false;
  reportedCursor_ = document().cursor();
  reportedAnchor_ = document().anchor();
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
  report(Change::Text);
  if (HWND parent = GetParent(window_)) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(window_));
  }
}

int TextBufferWindow::viewportWidth() {
  RECT client;
  GetClientRect(window_, &client);
  return client.right - client.left;
}

int TextBufferWindow::viewportHeight() {
  RECT client;
  GetClientRect(window_, &client);
  return client.bottom - client.top;
}

void TextBufferWindow::setScrollBars(const ScrollRange& vertical, const ScrollRange& horizontal) {
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  for (const auto& [bar, range, shown] :
       {std::tuple{SB_VERT, vertical, (style & WS_VSCROLL) != 0},
        std::tuple{SB_HORZ, horizontal, (style & WS_HSCROLL) != 0}}) {
    if (!shown) continue;
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_ALL | SIF_DISABLENOSCROLL;
    info.nMax = range.maximum + range.page - 1;
    info.nPage = static_cast<UINT>(range.page);
    info.nPos = range.position;
    SetScrollInfo(window_, bar, &info, TRUE);
  }
}

void TextBufferWindow::invalidate() { InvalidateRect(window_, nullptr, FALSE); }

void TextBufferWindow::caretMoved(Rect caret) {
  if (GetFocus() == window_) SetCaretPos(caret.left, caret.top);
  if (editing_ ||
      (document().cursor() == reportedCursor_ && document().anchor() == reportedAnchor_)) {
    return;
  }
  reportedCursor_ = document().cursor();
  reportedAnchor_ = document().anchor();
  report(Change::Selection);
}

void TextBufferWindow::startTimer(ViewTimer timer, int milliseconds) {
  // WM_TIMER comes only when no other message waits: at the shortest
  // interval, the idle time's.
  SetTimer(window_, timerId(timer),
           static_cast<UINT>(std::max<int>(milliseconds, USER_TIMER_MINIMUM)), nullptr);
}

void TextBufferWindow::stopTimer(ViewTimer timer) { KillTimer(window_, timerId(timer)); }

int TextBufferWindow::doubleClickTime() { return static_cast<int>(GetDoubleClickTime()); }

int TextBufferWindow::clickDistance() { return GetSystemMetrics(SM_CXDOUBLECLK); }

void TextBufferWindow::moveFocus(bool forward) {
  HWND root = GetAncestor(window_, GA_ROOT);
  if (HWND next = GetNextDlgTabItem(root, window_, !forward)) SetFocus(next);
}

void TextBufferWindow::showSystemCaret() {
  CreateCaret(window_, nullptr, 1, font_->rowHeight());
  const Rect caret = view_.caretRect();
  SetCaretPos(caret.left, caret.top);
  ShowCaret(window_);
}

}  // namespace textarea
