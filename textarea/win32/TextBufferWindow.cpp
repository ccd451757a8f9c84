#include "textarea/win32/TextBufferWindow.h"

#include <imm.h>
#include <windowsx.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace textarea {
namespace {

constexpr int kTextMargin = 2;
constexpr int kTopMargin = 1;
// The timer that lays out the rest of a long text while the window is idle
// (WM_TIMER comes only when no other message waits), a few milliseconds'
// work at a time.
constexpr UINT_PTR kLayoutTimer = 1;
constexpr TextIndex kIdleLayoutCharacters = 4 << 20;

std::int64_t units(int pixels) { return std::int64_t{pixels} * 64; }

int clampToInt(TextIndex value) {
  return static_cast<int>(std::clamp<TextIndex>(value, INT_MIN, INT_MAX));
}

bool keyDown(int key) { return (GetKeyState(key) & 0x8000) != 0; }

std::u16string_view viewOf(const wchar_t* text, std::size_t length) {
  return {reinterpret_cast<const char16_t*>(text), length};
}

// The motion a navigation key makes, with Ctrl held or not.
bool motionOf(WPARAM key, bool control, Motion* motion) {
  switch (key) {
    case VK_LEFT:
      *motion = control ? Motion::PreviousWord : Motion::PreviousChar;
      return true;
    case VK_RIGHT:
      *motion = control ? Motion::NextWord : Motion::NextChar;
      return true;
    case VK_UP:
      *motion = Motion::PreviousLine;
      return true;
    case VK_DOWN:
      *motion = Motion::NextLine;
      return true;
    case VK_HOME:
      *motion = control ? Motion::StartOfDocument : Motion::StartOfLine;
      return true;
    case VK_END:
      *motion = control ? Motion::EndOfDocument : Motion::EndOfLine;
      return true;
    case VK_PRIOR:
      *motion = Motion::PreviousPage;
      return true;
    case VK_NEXT:
      *motion = Motion::NextPage;
      return true;
    default:
      return false;
  }
}

// The edit control's context menu from the system, in its language: user32
// holds it as menu 1 on Windows and as "EDITMENU" under Wine. Null when
// neither is there.
HMENU systemEditMenu() {
  HMODULE user32 = GetModuleHandleW(L"user32.dll");
  if (user32 == nullptr) return nullptr;
  HMENU menu = LoadMenuW(user32, MAKEINTRESOURCEW(1));
  if (menu == nullptr) menu = LoadMenuW(user32, L"EDITMENU");
  return menu;
}

// The same entries, in English, where the system has none to lend.
HMENU ownEditMenu() {
  HMENU menu = CreateMenu();
  HMENU popup = CreatePopupMenu();
  AppendMenuW(popup, MF_STRING, EM_UNDO, L"&Undo");
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(popup, MF_STRING, WM_CUT, L"Cu&t");
  AppendMenuW(popup, MF_STRING, WM_COPY, L"&Copy");
  AppendMenuW(popup, MF_STRING, WM_PASTE, L"&Paste");
  AppendMenuW(popup, MF_STRING, WM_CLEAR, L"&Delete");
  AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
  AppendMenuW(popup, MF_STRING, EM_SETSEL, L"Select &All");
  AppendMenuW(menu, MF_POPUP, reinterpret_cast<UINT_PTR>(popup), L"");
  return menu;
}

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
      layout_(document_, font_->advances()) {
  document_.setObserver(this);
}

TextBufferWindow::~TextBufferWindow() = default;

TextIndex TextBufferWindow::rowCount() {
  ensureLayout();
  layout_.layOutAll();
  return layout_.rowCount();
}

bool TextBufferWindow::isLaidOut() const { return !layoutDirty_ && layout_.complete(); }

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
      onPaint();
      return 0;
    case WM_TIMER:
      if (wParam == kLayoutTimer) {
        if (layout_.layOutMore(kIdleLayoutCharacters)) KillTimer(window_, kLayoutTimer);
        updateScrollBars();
        return 0;
      }
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window_, &client);
      draw(reinterpret_cast<HDC>(wParam), client);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;  // painted whole in WM_PAINT
    case WM_SIZE:
      if (layoutDirty_ || (wordWrap() && layout_.wrapWidth() != wrapWidth())) {
        relayout();
      } else {
        updateScrollBars();
      }
      return 0;
    case WM_SETFONT:
      setFont(reinterpret_cast<HFONT>(wParam));
      if (LOWORD(lParam)) InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_->font());
    case WM_SETTEXT: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      document_.setText(viewOf(text, text ? std::wcslen(text) : 0));
      return TRUE;
    }
    case WM_GETTEXTLENGTH:
      return static_cast<LRESULT>(std::min<TextIndex>(document_.size(), INT_MAX));
    case WM_GETTEXT:
      return getText(wParam, reinterpret_cast<wchar_t*>(lParam));
    case WM_GETDLGCODE:
      // Keys and characters, but not Tab, which moves the focus on.
      return DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_HASSETSEL;
    case WM_SETFOCUS:
      CreateCaret(window_, nullptr, 1, font_->rowHeight());
      placeSystemCaret();
      ShowCaret(window_);
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      InvalidateRect(window_, nullptr, FALSE);
      return 0;
    case WM_KEYDOWN:
      onKeyDown(wParam);
      return 0;
    case WM_CHAR:
      onChar(static_cast<wchar_t>(wParam));
      return 0;
    case WM_IME_STARTCOMPOSITION: {
      // The composition window opens at the caret, in the area's font.
      if (HIMC context = ImmGetContext(window_)) {
        COMPOSITIONFORM form{};
        form.dwStyle = CFS_POINT;
        ensureLayout();
        form.ptCurrentPos =
            pointOf(layout_.rowOf(document_.cursor(), document_.trailing()), document_.cursor());
        ImmSetCompositionWindow(context, &form);
        LOGFONTW font{};
        GetObjectW(font_->font(), sizeof(font), &font);
        ImmSetCompositionFontW(context, &font);
        ImmReleaseContext(window_, context);
      }
      return DefWindowProcW(window_, message, wParam, lParam);
    }
    case WM_LBUTTONDOWN:
      onMouseDown({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, (wParam & MK_SHIFT) != 0);
      return 0;
    case WM_MOUSEMOVE:
      if (selecting_) onMouseMove({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_LBUTTONUP:
      selecting_ = false;
      ReleaseCapture();
      return 0;
    case WM_CAPTURECHANGED:
      selecting_ = false;
      return 0;
    case WM_LBUTTONDBLCLK:
      onDoubleClick({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_VSCROLL:
      onScroll(SB_VERT, LOWORD(wParam));
      return 0;
    case WM_HSCROLL:
      onScroll(SB_HORZ, LOWORD(wParam));
      return 0;
    case WM_MOUSEWHEEL: {
      UINT lines = 3;
      SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &lines, 0);
      const int notches = GET_WHEEL_DELTA_WPARAM(wParam) / WHEEL_DELTA;
      scrollTo(SB_VERT, scrollPosition(SB_VERT) - TextIndex{notches} * static_cast<int>(lines));
      return 0;
    }
    case WM_CONTEXTMENU:
      onContextMenu({GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
      return 0;
    case WM_COPY:
      copy();
      return 0;
    case WM_RENDERFORMAT:
      if (wParam == CF_UNICODETEXT) renderCopy();
      return 0;
    case WM_RENDERALLFORMATS:
      // Going away while the clipboard still waits for the text: it gets it now.
      if (OpenClipboard(window_)) {
        if (GetClipboardOwner() == window_) renderCopy();
        CloseClipboard();
      }
      return 0;
    case WM_DESTROYCLIPBOARD:
      copied_ = TextStorage();
      return 0;
    case WM_CUT:
      cut();
      return 0;
    case WM_PASTE:
      paste();
      return 0;
    case WM_CLEAR:
      if (!readOnly_) document_.replaceSelection({}, EditKind::Other);
      return 0;
    case WM_UNDO:
    case EM_UNDO:
      if (!readOnly_) document_.undo();
      return TRUE;
    case EM_CANUNDO:
      return document_.canUndo();
    case EM_GETSEL: {
      const auto [start, end] = document_.selection();
      if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(start);
      if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(end);
      return MAKELRESULT(std::min<TextIndex>(start, 0xFFFF), std::min<TextIndex>(end, 0xFFFF));
    }
    case EM_SETSEL: {
      // As an edit control takes it: -1 for the start drops the selection,
      // and an end of -1 means the end of the text.
      const auto start = static_cast<TextIndex>(static_cast<int>(wParam));
      const auto end = static_cast<TextIndex>(static_cast<int>(lParam));
      const TextIndex size = document_.size();
      const TextIndex anchor = start < 0 ? document_.cursor() : std::min(start, size);
      const TextIndex cursor = start < 0 ? anchor : end < 0 ? size : std::min(end, size);
      setCaret(snap(document_.text(), cursor), snap(document_.text(), anchor));
      document_.sealUndo();
      ensureCaretVisible();
      return 0;
    }
    case EM_REPLACESEL: {
      const auto* text = reinterpret_cast<const wchar_t*>(lParam);
      if (!readOnly_) {
        document_.sealUndo();
        document_.replaceSelection(viewOf(text, text ? std::wcslen(text) : 0), EditKind::Other);
      }
      return 0;
    }
    case EM_SETREADONLY:
      readOnly_ = wParam != 0;
      NotifyWinEvent(EVENT_OBJECT_STATECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
      return TRUE;
    case WM_GETOBJECT:
      if (accessibility != nullptr) {
        if (const LRESULT answer = accessibility(window_, wParam, lParam)) return answer;
      }
      return DefWindowProcW(window_, message, wParam, lParam);
    case WM_DESTROY:
      if (changeListener != nullptr) changeListener(window_, Change::Destroyed);
      return 0;
    default:
      return DefWindowProcW(window_, message, wParam, lParam);
  }
}

void TextBufferWindow::textReplaced(TextIndex position, TextView removed, TextIndex inserted) {
  if (layoutDirty_) return;
  layout_.update(position, static_cast<TextIndex>(removed.size()), inserted);
  layOutRestWhenIdle();
}

void TextBufferWindow::layOutRestWhenIdle() {
  if (layout_.complete()) {
    KillTimer(window_, kLayoutTimer);
  } else {
    SetTimer(window_, kLayoutTimer, USER_TIMER_MINIMUM, nullptr);
  }
}

void TextBufferWindow::textReset(TextView) {
  goalX_ = -1;
  layoutDirty_ = true;
  relayout();
  scrollTo(SB_VERT, 0);
  scrollTo(SB_HORZ, 0);
  placeSystemCaret();
  changed();
}

void TextBufferWindow::edited() {
  goalX_ = -1;
  updateScrollBars();
  ensureCaretVisible();
  placeSystemCaret();
  changed();
}

void TextBufferWindow::changed() {
  InvalidateRect(window_, nullptr, FALSE);
  NotifyWinEvent(EVENT_OBJECT_VALUECHANGE, window_, OBJID_CLIENT, CHILDID_SELF);
  if (changeListener != nullptr) changeListener(window_, Change::Text);
  if (HWND parent = GetParent(window_)) {
    SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window_), EN_CHANGE),
                 reinterpret_cast<LPARAM>(window_));
  }
}

void TextBufferWindow::onPaint() {
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(window_, &paint);
  draw(screen, paint.rcPaint);
  EndPaint(window_, &paint);
}

void TextBufferWindow::draw(HDC screen, const RECT& area) {
  RECT client;
  GetClientRect(window_, &client);
  const int width = std::max<int>(1, client.right - client.left);
  const int height = std::max<int>(1, client.bottom - client.top);
  // Drawn off screen first, so that typing does not flicker.
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ oldBitmap = SelectObject(dc, bitmap);
  HGDIOBJ oldFont = SelectObject(dc, font_->font());
  // The parent picks the colours, as it does an edit control's.
  SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
  SetBkColor(dc, GetSysColor(COLOR_WINDOW));
  HBRUSH background = GetSysColorBrush(COLOR_WINDOW);
  if (HWND parent = GetParent(window_)) {
    if (auto brush = reinterpret_cast<HBRUSH>(SendMessageW(parent, WM_CTLCOLOREDIT,
                                                           reinterpret_cast<WPARAM>(dc),
                                                           reinterpret_cast<LPARAM>(window_)))) {
      background = brush;
    }
  }
  const COLORREF ink = GetTextColor(dc);
  FillRect(dc, &client, background);
  SetBkMode(dc, TRANSPARENT);
  ensureLayout();

  const int rowHeight = font_->rowHeight();
  const TextIndex top = scrollPosition(SB_VERT);
  const int scrolled = scrollPosition(SB_HORZ);
  const TextIndex first = top + std::max<LONG>(0, (area.top - kTopMargin) / rowHeight);
  const TextIndex shown = top + (area.bottom - kTopMargin) / rowHeight + 1;
  layout_.rowStart(shown);  // lays out the rows shown, so that their count is known
  const TextIndex last = std::min(layout_.rowCount(), shown);
  const std::int64_t from = units(scrolled - kTextMargin);
  const std::int64_t to = units(scrolled - kTextMargin + width);
  const auto [selectionStart, selectionEnd] = document_.selection();
  const TextView text = document_.text();
  const std::int32_t* advances = font_->advances().table();
  std::vector<wchar_t> run;
  std::vector<INT> steps;

  // Draws [first, last) of a row from x with each character at the place
  // the layout gives it.
  const auto drawRun = [&](TextIndex row, TextIndex runFirst, TextIndex runLast, int y) {
    if (runFirst >= runLast) return;
    run.clear();
    steps.clear();
    std::int64_t x = layout_.x(row, runFirst);
    const int left = kTextMargin - scrolled + static_cast<int>(x / 64);
    for (TextIndex i = runFirst; i < runLast;) {
      int length = 1;
      const std::int64_t next = x + layout_.advanceAt(i, &length);
      if (length == 2) {
        run.push_back(static_cast<wchar_t>(text[i]));
        run.push_back(static_cast<wchar_t>(text[i + 1]));
        steps.push_back(static_cast<INT>(next / 64 - x / 64));
        steps.push_back(0);
      } else {
        run.push_back(static_cast<wchar_t>(shownAs(text[i])));
        steps.push_back(static_cast<INT>(next / 64 - x / 64));
      }
      x = next;
      i += length;
    }
    ExtTextOutW(dc, left, y, 0, nullptr, run.data(), static_cast<UINT>(run.size()), steps.data());
  };

  for (TextIndex row = first; row < last; ++row) {
    const int y = kTopMargin + static_cast<int>(row - top) * rowHeight;
    const TextBufferLayout::Span span = layout_.span(row, from, to);
    const TextIndex start = std::clamp(selectionStart, span.first, span.last);
    const TextIndex end = std::clamp(selectionEnd, span.first, span.last);
    SetTextColor(dc, ink);
    if (start == end) {
      drawRun(row, span.first, span.last, y);
    } else {
      const POINT startAt = pointOf(row, start);
      const POINT endAt = pointOf(row, end);
      const RECT selected{startAt.x, y, endAt.x, y + rowHeight};
      FillRect(dc, &selected, GetSysColorBrush(COLOR_HIGHLIGHT));
      drawRun(row, span.first, start, y);
      drawRun(row, end, span.last, y);
      SetTextColor(dc, GetSysColor(COLOR_HIGHLIGHTTEXT));
      drawRun(row, start, end, y);
    }
    // A selected line break shows as a space's width of highlight.
    const TextIndex rowEnd = layout_.rowEnd(row);
    if (row + 1 < layout_.rowCount() && !layout_.wraps(row) && selectionStart <= rowEnd &&
        selectionEnd >= layout_.rowStart(row + 1) && span.last == rowEnd) {
      const POINT at = pointOf(row, rowEnd);
      const RECT mark{at.x, y, at.x + advances[u' '] / 64, y + rowHeight};
      FillRect(dc, &mark, GetSysColorBrush(COLOR_HIGHLIGHT));
    }
  }

  BitBlt(screen, area.left, area.top, area.right - area.left, area.bottom - area.top, dc, area.left,
         area.top, SRCCOPY);
  SelectObject(dc, oldFont);
  SelectObject(dc, oldBitmap);
  DeleteObject(bitmap);
  DeleteDC(dc);
}

void TextBufferWindow::onKeyDown(WPARAM key) {
  const bool control = keyDown(VK_CONTROL);
  const bool shift = keyDown(VK_SHIFT);
  Motion motion;
  if (key == VK_TAB) {
    // The text takes no tabs: the focus moves on, or back with Shift.
    HWND root = GetAncestor(window_, GA_ROOT);
    if (HWND next = GetNextDlgTabItem(root, window_, shift)) SetFocus(next);
  } else if (motionOf(key, control, &motion)) {
    ensureLayout();
    std::int64_t goal = goalX_;
    const Caret caret = textarea::moveCaret(
        layout_, document_.text(), {document_.cursor(), document_.anchor(), document_.trailing()},
        motion, shift, visibleRows(), &goal);
    if (motion == Motion::NextPage || motion == Motion::PreviousPage) {
      // The page scrolls with the caret, which keeps its place on screen.
      const int page = motion == Motion::NextPage ? visibleRows() : -visibleRows();
      scrollTo(SB_VERT, TextIndex{scrollPosition(SB_VERT)} + page);
    }
    moveCaret(caret, shift);
    goalX_ = goal;
  } else if (key == VK_DELETE) {
    if (shift && !control) {
      cut();
    } else if (!readOnly_) {
      document_.deleteForward(control);
    }
  } else if (key == VK_INSERT) {
    if (control && !shift) copy();
    if (shift && !control) paste();
  } else if (control && !keyDown(VK_MENU)) {
    switch (key) {
      case 'A':
        setCaret(document_.size(), 0);
        document_.sealUndo();
        break;
      case 'C':
        copy();
        break;
      case 'X':
        cut();
        break;
      case 'V':
        paste();
        break;
      case 'Z':
        if (readOnly_) break;
        if (shift) {
          document_.redo();
        } else {
          document_.undo();
        }
        break;
      case 'Y':
        if (!readOnly_) document_.redo();
        break;
      default:
        break;
    }
  }
}

void TextBufferWindow::onChar(wchar_t unit) {
  if (readOnly_) return;
  if (unit == L'\r') return document_.replaceSelection(u"\r\n", EditKind::Typing);
  if (unit == L'\b') return document_.deleteBackward(false);
  if (unit == 0x7F) return document_.deleteBackward(true);  // Ctrl+Backspace
  // Ctrl+letter arrives as a control code too; the key did its work.
  if (unit < 0x20) return;
  if (isHighSurrogate(static_cast<char16_t>(unit))) {
    pendingHigh_ = unit;
    return;
  }
  if (pendingHigh_ != 0 && isLowSurrogate(static_cast<char16_t>(unit))) {
    const char16_t pair[2] = {static_cast<char16_t>(pendingHigh_), static_cast<char16_t>(unit)};
    pendingHigh_ = 0;
    return document_.replaceSelection(std::u16string_view(pair, 2), EditKind::Typing);
  }
  pendingHigh_ = 0;
  const char16_t single = static_cast<char16_t>(unit);
  document_.replaceSelection(std::u16string_view(&single, 1), EditKind::Typing);
}

void TextBufferWindow::onMouseDown(POINT point, bool extend) {
  SetFocus(window_);
  SetCapture(window_);
  selecting_ = true;
  moveCaret(caretAt(point), extend);
}

void TextBufferWindow::onMouseMove(POINT point) { moveCaret(caretAt(point), true); }

void TextBufferWindow::onDoubleClick(POINT point) {
  const auto [start, end] = runAt(document_.text(), caretAt(point).position);
  selecting_ = false;
  if (start < end) {
    setCaret(end, start);
    document_.sealUndo();
    ensureCaretVisible();
  }
}

void TextBufferWindow::onScroll(int bar, WORD request) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_ALL;
  GetScrollInfo(window_, bar, &info);
  const int line = bar == SB_VERT ? 1 : std::max(1, font_->rowHeight());
  const int page = static_cast<int>(info.nPage);
  TextIndex position = info.nPos;
  switch (request) {
    case SB_LINEUP:
      position -= line;
      break;
    case SB_LINEDOWN:
      position += line;
      break;
    case SB_PAGEUP:
      position -= page;
      break;
    case SB_PAGEDOWN:
      position += page;
      break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
      position = info.nTrackPos;
      break;
    case SB_TOP:
      position = info.nMin;
      break;
    case SB_BOTTOM:
      position = info.nMax;
      break;
    default:
      return;
  }
  scrollTo(bar, position);
}

void TextBufferWindow::onContextMenu(POINT screen) {
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: at the caret.
    ensureLayout();
    screen = pointOf(layout_.rowOf(document_.cursor(), document_.trailing()), document_.cursor());
    ClientToScreen(window_, &screen);
  }
  HMENU menu = systemEditMenu();
  if (menu == nullptr) menu = ownEditMenu();
  HMENU popup = GetSubMenu(menu, 0);
  const bool selected = document_.hasSelection();
  const bool pastable = !readOnly_ && IsClipboardFormatAvailable(CF_UNICODETEXT);
  const auto enable = [popup](UINT command, bool on) {
    EnableMenuItem(popup, command, MF_BYCOMMAND | (on ? MF_ENABLED : MF_GRAYED));
  };
  enable(EM_UNDO, !readOnly_ && document_.canUndo());
  enable(WM_CUT, !readOnly_ && selected);
  enable(WM_COPY, selected);
  enable(WM_PASTE, pastable);
  enable(WM_CLEAR, !readOnly_ && selected);
  enable(EM_SETSEL, !document_.empty());
  // Entries of the system's menu this area has no use for stay out.
  for (int i = GetMenuItemCount(popup) - 1; i >= 0; --i) {
    const UINT command = GetMenuItemID(popup, i);
    if (command == static_cast<UINT>(-1)) {
      DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
    } else if (command != 0 && command != EM_UNDO && command != WM_CUT && command != WM_COPY &&
               command != WM_PASTE && command != WM_CLEAR && command != EM_SETSEL) {
      DeleteMenu(popup, static_cast<UINT>(i), MF_BYPOSITION);
    }
  }
  const UINT command =
      static_cast<UINT>(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                       screen.x, screen.y, 0, window_, nullptr));
  DestroyMenu(menu);
  if (command == EM_SETSEL) {
    SendMessageW(window_, EM_SETSEL, 0, -1);
  } else if (command != 0) {
    SendMessageW(window_, command, 0, 0);
  }
}

void TextBufferWindow::setFont(HFONT font) {
  font_ = std::make_unique<TextBufferFont>(font);
  layout_.setAdvances(font_->advances());
  layoutDirty_ = true;
  relayout();
  if (GetFocus() == window_) {
    DestroyCaret();
    CreateCaret(window_, nullptr, 1, font_->rowHeight());
    placeSystemCaret();
    ShowCaret(window_);
  }
}

LRESULT TextBufferWindow::getText(WPARAM room, wchar_t* buffer) const {
  if (buffer == nullptr || room == 0) return 0;
  const TextView text = document_.text().substr(0, room - 1);
  text.CopyUtf16(reinterpret_cast<char16_t*>(buffer));
  const std::size_t length = text.size();
  buffer[length] = L'\0';
  return static_cast<LRESULT>(length);
}

void TextBufferWindow::copy() {
  const TextView selected = document_.selectedText();
  if (selected.empty() || !OpenClipboard(window_)) return;
  // The text is handed over only when a program asks for it (delayed
  // rendering): a big picture's text, in its compact form, is kept until
  // then, and turned into the clipboard's UTF-16 once, by whoever pastes.
  EmptyClipboard();
  copied_ = TextStorage(selected);
  SetClipboardData(CF_UNICODETEXT, nullptr);
  CloseClipboard();
}

void TextBufferWindow::renderCopy() {
  if (copied_.empty()) return;
  const TextView text = copied_.view();
  if (HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t))) {
    auto* units = static_cast<wchar_t*>(GlobalLock(block));
    text.CopyUtf16(reinterpret_cast<char16_t*>(units));
    units[text.size()] = L'\0';
    GlobalUnlock(block);
    if (SetClipboardData(CF_UNICODETEXT, block) == nullptr) GlobalFree(block);
  }
}

void TextBufferWindow::cut() {
  if (readOnly_ || !document_.hasSelection()) return;
  copy();
  document_.replaceSelection({}, EditKind::Other);
}

void TextBufferWindow::paste() {
  if (readOnly_ || !OpenClipboard(window_)) return;
  if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const char16_t*>(GlobalLock(block))) {
      // The block may be larger than its text, or lack the final null. The
      // document takes the text from the block itself, in its own compact
      // form, rather than from a copy of a big picture's 134 MB of UTF-16.
      const std::size_t room = GlobalSize(block) / sizeof(char16_t);
      const std::u16string_view text(units, std::find(units, units + room, u'\0') - units);
      if (!text.empty()) document_.replaceSelection(text, EditKind::Other);
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
}

void TextBufferWindow::setWordWrap(bool on) {
  if (on == wordWrap_) return;
  wordWrap_ = on;
  scrollTo(SB_HORZ, 0);
  layoutDirty_ = true;
  relayout();
}

std::int64_t TextBufferWindow::wrapWidth() const {
  if (!wordWrap()) return 0;
  RECT client;
  GetClientRect(window_, &client);
  return units(std::max<int>(1, client.right - client.left - 2 * kTextMargin));
}

void TextBufferWindow::ensureLayout() {
  if (!layoutDirty_) return;
  // Wrapped, the rows of two screens from the top now, the rest when idle.
  layout_.relayout(wrapWidth(), TextIndex{scrollPosition(SB_VERT)} + 2 * visibleRows() + 1);
  layoutDirty_ = false;
  layOutRestWhenIdle();
}

void TextBufferWindow::relayout() {
  // The row at the top keeps showing its first character.
  const TextIndex topRow = std::min<TextIndex>(scrollPosition(SB_VERT), layout_.rowCount() - 1);
  const TextIndex top = layoutDirty_ ? 0 : layout_.rowStart(std::max<TextIndex>(0, topRow));
  layoutDirty_ = true;
  ensureLayout();
  updateScrollBars();
  scrollTo(SB_VERT, layout_.rowOf(top, false));
  InvalidateRect(window_, nullptr, FALSE);
}

void TextBufferWindow::updateScrollBars() {
  ensureLayout();
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  RECT client;
  GetClientRect(window_, &client);
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE | SIF_DISABLENOSCROLL;
  if (style & WS_VSCROLL) {
    info.nMin = 0;
    info.nMax = clampToInt(std::max<TextIndex>(0, layout_.rowCount() - 1));
    info.nPage = static_cast<UINT>(visibleRows());
    SetScrollInfo(window_, SB_VERT, &info, TRUE);
  }
  if (style & WS_HSCROLL) {
    const std::int64_t content = (layout_.widest() + 63) / 64 + 2 * kTextMargin + 1;
    info.nMin = 0;
    info.nMax = clampToInt(content - 1);
    info.nPage = static_cast<UINT>(std::max<int>(1, client.right - client.left));
    SetScrollInfo(window_, SB_HORZ, &info, TRUE);
  }
}

int TextBufferWindow::visibleRows() const {
  RECT client;
  GetClientRect(window_, &client);
  return std::max(1,
                  static_cast<int>(client.bottom - client.top - kTopMargin) / font_->rowHeight());
}

int TextBufferWindow::scrollPosition(int bar) const {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  const LONG_PTR style = GetWindowLongPtrW(window_, GWL_STYLE);
  if (!(style & (bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL))) return 0;
  GetScrollInfo(window_, bar, &info);
  return info.nPos;
}

void TextBufferWindow::scrollTo(int bar, TextIndex position) {
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_POS;
  info.nPos = clampToInt(std::max<TextIndex>(0, position));
  const int before = scrollPosition(bar);
  SetScrollInfo(window_, bar, &info, TRUE);  // clamps to the range
  if (scrollPosition(bar) != before) {
    placeSystemCaret();
    InvalidateRect(window_, nullptr, FALSE);
  }
}

void TextBufferWindow::ensureCaretVisible() {
  ensureLayout();
  const TextIndex row = layout_.rowOf(document_.cursor(), document_.trailing());
  const int top = scrollPosition(SB_VERT);
  const int page = visibleRows();
  if (row < top) {
    scrollTo(SB_VERT, row);
  } else if (row >= TextIndex{top} + page) {
    scrollTo(SB_VERT, row - page + 1);
  }
  if (wordWrap()) return;
  RECT client;
  GetClientRect(window_, &client);
  const std::int64_t x = layout_.x(row, document_.cursor()) / 64;
  const int width = std::max<int>(1, client.right - client.left - 2 * kTextMargin - 1);
  const int scrolled = scrollPosition(SB_HORZ);
  // Jump by a third of the width, so that typing on does not scroll at
  // every character.
  if (x < scrolled) {
    scrollTo(SB_HORZ, std::max<std::int64_t>(0, x - width / 3));
  } else if (x > std::int64_t{scrolled} + width) {
    scrollTo(SB_HORZ, x - width + width / 3);
  }
}

void TextBufferWindow::moveCaret(Caret caret, bool select) {
  setCaret(caret.position, select ? document_.anchor() : caret.position, caret.trailing);
  document_.sealUndo();
  ensureCaretVisible();
}

void TextBufferWindow::setCaret(TextIndex cursor, TextIndex anchor, bool trailing) {
  document_.setCaret(cursor, anchor, trailing);
  goalX_ = -1;
  placeSystemCaret();
  InvalidateRect(window_, nullptr, FALSE);
  if (changeListener != nullptr) changeListener(window_, Change::Selection);
}

Caret TextBufferWindow::caretAt(POINT point) {
  ensureLayout();
  const TextIndex row =
      rowAtY(layout_, scrollPosition(SB_VERT), font_->rowHeight(), point.y - kTopMargin);
  return caretInRow(layout_, row, units(point.x - kTextMargin + scrollPosition(SB_HORZ)));
}

POINT TextBufferWindow::pointOf(TextIndex row, TextIndex position) const {
  const TextIndex y = kTopMargin + (row - scrollPosition(SB_VERT)) * font_->rowHeight();
  const std::int64_t x = kTextMargin - scrollPosition(SB_HORZ) + layout_.x(row, position) / 64;
  return {clampToInt(x), clampToInt(y)};
}

void TextBufferWindow::placeSystemCaret() {
  if (GetFocus() != window_ || layoutDirty_) return;
  const POINT at =
      pointOf(layout_.rowOf(document_.cursor(), document_.trailing()), document_.cursor());
  SetCaretPos(at.x, at.y);
}

}  // namespace textarea
