// The Win32 text area driven by the messages the system sends it: typing,
// keys with Ctrl and Shift held, the edit control's messages, the clipboard,
// and edits made through its document, which its rows and its parent follow.
#include <windows.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <string>
#include <vector>

#include "textarea/win32/TextBufferAccessible.h"
#include "textarea/win32/TextBufferWindow.h"

namespace {

using textarea::TextBufferWindow;

// A parent that records the notifications its children send.
struct Parent {
  static inline std::vector<WORD> notifications;
  static LRESULT CALLBACK proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND) notifications.push_back(HIWORD(wParam));
    return DefWindowProcW(window, message, wParam, lParam);
  }
};

class TextBufferWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    TextBufferWindow::registerClass();
    textarea::TextBufferAccessible::install();
    WNDCLASSW parentClass{};
    parentClass.lpfnWndProc = &Parent::proc;
    parentClass.hInstance = GetModuleHandleW(nullptr);
    parentClass.lpszClassName = L"TextBufferTestParent";
    RegisterClassW(&parentClass);
    parent_ = CreateWindowExW(0, L"TextBufferTestParent", L"", WS_OVERLAPPEDWINDOW, 0, 0, 400, 300,
                              nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(parent_, nullptr) << "error " << GetLastError();
    window_ = make(WS_VSCROLL);
    area_ = TextBufferWindow::of(window_);
    ASSERT_NE(area_, nullptr);
    Parent::notifications.clear();
  }
  void TearDown() override {
    pressed({});
    DestroyWindow(parent_);
  }

  HWND make(DWORD scrollBars) {
    return CreateWindowExW(0, TextBufferWindow::kClassName, L"",
                           WS_CHILD | WS_VISIBLE | WS_TABSTOP | scrollBars, 0, 0, 200, 100, parent_,
                           reinterpret_cast<HMENU>(7), GetModuleHandleW(nullptr), nullptr);
  }

  // Holds down the given keys for the keys the area is sent next.
  static void pressed(std::vector<int> keys) {
    BYTE state[256] = {};
    for (int key : keys) state[key] = 0x80;
    SetKeyboardState(state);
  }
  void key(WPARAM code, std::vector<int> held = {}) {
    pressed(held);
    SendMessageW(window_, WM_KEYDOWN, code, 0);
    pressed({});
  }
  void type(const std::wstring& units) {
    for (wchar_t unit : units) SendMessageW(window_, WM_CHAR, unit, 0);
  }
  std::wstring text() const {
    const auto length = static_cast<int>(SendMessageW(window_, WM_GETTEXTLENGTH, 0, 0));
    std::wstring buffer(static_cast<std::size_t>(length) + 1, L'\0');
    SendMessageW(window_, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()));
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
  }
  void setText(const wchar_t* value) {
    SendMessageW(window_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value));
  }
  std::pair<DWORD, DWORD> selection() const {
    DWORD start = 0, end = 0;
    SendMessageW(window_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return {start, end};
  }

  HWND parent_ = nullptr;
  HWND window_ = nullptr;
  TextBufferWindow* area_ = nullptr;
};

TEST_F(TextBufferWindowTest, TypingGoesInAtTheCaretAndUndoesAsOneStep) {
  setText(L"ab");
  SendMessageW(window_, EM_SETSEL, 1, 1);
  type(L"x\ry");
  type({L'\xD83D', L'\xDE00'});  // one character in two messages
  EXPECT_EQ(text(), L"ax\r\ny\U0001F600b");
  type(L"\b\b");
  EXPECT_EQ(text(), L"ax\r\nb") << "backspace takes a pair whole";
  type(L"\b");
  EXPECT_EQ(text(), L"axb") << "and a CR LF whole";
  type({L'\x01', L'\x1B'});  // Ctrl+A and Escape as characters type nothing
  EXPECT_EQ(text(), L"axb");

  SendMessageW(window_, EM_UNDO, 0, 0);
  EXPECT_EQ(text(), L"ax\r\ny\U0001F600b");
  SendMessageW(window_, EM_UNDO, 0, 0);
  EXPECT_EQ(text(), L"ab");
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{1, 1}));
}

TEST_F(TextBufferWindowTest, KeysMoveAndSelectWithShiftAndCtrl) {
  setText(L"one two three");
  key(VK_END, {VK_CONTROL});
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{13, 13}));
  key(VK_LEFT, {VK_CONTROL, VK_SHIFT});
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{8, 13}));
  type(L"3");
  EXPECT_EQ(text(), L"one two 3");
  key(VK_HOME);
  key(VK_DELETE, {VK_CONTROL});
  EXPECT_EQ(text(), L"two 3");
  key('Z', {VK_CONTROL});
  EXPECT_EQ(text(), L"one two 3");
  key('Y', {VK_CONTROL});
  EXPECT_EQ(text(), L"two 3");
  key('A', {VK_CONTROL});
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{0, 5}));
}

TEST_F(TextBufferWindowTest, CopyAndPasteGoThroughTheSystemsClipboard) {
  setText(L"\x4E2D\x6587 text");
  SendMessageW(window_, EM_SETSEL, 0, 2);
  key('C', {VK_CONTROL});
  ASSERT_TRUE(OpenClipboard(nullptr));
  const auto* copied = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  ASSERT_NE(copied, nullptr);
  EXPECT_STREQ(copied, L"\x4E2D\x6587");
  CloseClipboard();

  SendMessageW(window_, EM_SETSEL, 6, -1);
  SendMessageW(window_, WM_PASTE, 0, 0);
  EXPECT_EQ(text(), L"\x4E2D\x6587 tex\x4E2D\x6587");
  key('X', {VK_CONTROL});  // nothing selected: nothing cut
  EXPECT_EQ(text(), L"\x4E2D\x6587 tex\x4E2D\x6587");

  // The text is handed over when asked for, as it was when copied, and the
  // clipboard keeps it when the area goes away before anyone asked.
  SendMessageW(window_, EM_SETSEL, 0, 3);
  SendMessageW(window_, WM_COPY, 0, 0);
  setText(L"changed since");
  DestroyWindow(window_);
  ASSERT_TRUE(OpenClipboard(nullptr));
  const auto* kept = static_cast<const wchar_t*>(GlobalLock(GetClipboardData(CF_UNICODETEXT)));
  ASSERT_NE(kept, nullptr);
  EXPECT_STREQ(kept, L"\x4E2D\x6587 ");
  CloseClipboard();
}

TEST_F(TextBufferWindowTest, AReadOnlyAreaRefusesEveryEdit) {
  setText(L"kept");
  SendMessageW(window_, EM_SETREADONLY, TRUE, 0);
  SendMessageW(window_, EM_SETSEL, 0, -1);
  type(L"x\b\r");
  key(VK_DELETE);
  SendMessageW(window_, WM_CUT, 0, 0);
  SendMessageW(window_, WM_PASTE, 0, 0);
  SendMessageW(window_, EM_REPLACESEL, 0, reinterpret_cast<LPARAM>(L"y"));
  EXPECT_EQ(text(), L"kept");
}

TEST_F(TextBufferWindowTest, RowsWrapToTheWidthUnlessWrappingIsOff) {
  std::wstring line(2000, L'Q');
  setText(line.c_str());
  const textarea::TextIndex rows = area_->rowCount();
  EXPECT_GT(rows, 10);
  SetWindowPos(window_, nullptr, 0, 0, 400, 100, SWP_NOZORDER | SWP_NOMOVE);
  EXPECT_LT(area_->rowCount(), rows) << "a wider area has fewer rows";

  window_ = make(WS_VSCROLL | WS_HSCROLL);
  setText(line.c_str());
  EXPECT_EQ(TextBufferWindow::of(window_)->rowCount(), rows) << "a scroll bar wraps no less";
  TextBufferWindow::of(window_)->setWordWrap(false);
  EXPECT_EQ(TextBufferWindow::of(window_)->rowCount(), 1);
}

TEST_F(TextBufferWindowTest, AnEditOfTheDocumentIsFollowedAndToldToTheParent) {
  setText(L"ab");
  Parent::notifications.clear();
  // As a conversion edits it: through the document, not the window.
  area_->document().clear();
  std::u16string line(3000, u'Q');
  line += u"\r\n";
  area_->document().append(textarea::TextStorage(line));
  EXPECT_EQ(text().size(), 3002u);
  EXPECT_GT(area_->rowCount(), 10);
  EXPECT_EQ(Parent::notifications, (std::vector<WORD>{EN_CHANGE, EN_CHANGE}));
}

TEST_F(TextBufferWindowTest, ALongTextIsLaidOutWhileTheWindowIsIdle) {
  const std::wstring line(3000000, L'Q');
  setText(line.c_str());
  EXPECT_FALSE(area_->isLaidOut());
  SCROLLINFO info{};
  info.cbSize = sizeof(info);
  info.fMask = SIF_RANGE | SIF_PAGE;
  GetScrollInfo(window_, SB_VERT, &info);
  const int estimate = info.nMax;
  for (int i = 0; i < 2000 && !area_->isLaidOut(); ++i) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    Sleep(5);
  }
  ASSERT_TRUE(area_->isLaidOut());
  GetScrollInfo(window_, SB_VERT, &info);
  EXPECT_EQ(info.nMax + 1, area_->rowCount());
  EXPECT_NEAR(estimate, info.nMax, info.nMax / 20);
}

// The real window driven as the system drives it: messages of the mouse,
// the wheel and the scroll bar, with the timers that scroll on while a
// drag is held below the text run by the window's own message loop.
TEST_F(TextBufferWindowTest, TheMouseSelectsDragsOnBelowTheTextAndTheWheelScrolls) {
  std::wstring lines;
  for (int i = 0; i < 100; ++i) lines += L"alpha beta gamma\r\n";
  setText(lines.c_str());
  RECT client;
  GetClientRect(window_, &client);
  // Where the text puts a character: its font's extents, after the margins.
  HDC dc = GetDC(window_);
  const HGDIOBJ old =
      SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(window_, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int rowHeight = metrics.tmHeight + metrics.tmExternalLeading;
  const auto at = [&](int row, const wchar_t* before) {
    SIZE size{};
    GetTextExtentPoint32W(dc, before, static_cast<int>(std::wcslen(before)), &size);
    return MAKELPARAM(2 + size.cx + 1, 1 + row * rowHeight + rowHeight / 2);
  };
  const auto scrolled = [&] {
    SCROLLINFO info{};
    info.cbSize = sizeof(info);
    info.fMask = SIF_POS;
    GetScrollInfo(window_, SB_VERT, &info);
    return info.nPos;
  };
  const auto pump = [](int milliseconds) {
    const DWORD until = GetTickCount() + static_cast<DWORD>(milliseconds);
    while (GetTickCount() < until) {
      MSG message;
      while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
      Sleep(5);
    }
  };

  SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(0, L"al"));
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{2, 2}));
  SendMessageW(window_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(40, client.bottom + 2 * rowHeight));
  const int first = scrolled();
  EXPECT_GT(first, 0) << "the caret went below the rows shown";
  pump(400);
  EXPECT_GT(scrolled(), first) << "held below, the drag scrolls on";
  const auto [start, end] = selection();
  EXPECT_EQ(start, 2u);
  EXPECT_GT(end, static_cast<DWORD>(18 * scrolled())) << "the selection follows";
  SendMessageW(window_, WM_LBUTTONUP, 0, MAKELPARAM(40, client.bottom + 2 * rowHeight));
  const int released = scrolled();
  pump(200);
  EXPECT_EQ(scrolled(), released) << "let go, it stops";

  SendMessageW(window_, WM_VSCROLL, SB_TOP, 0);
  EXPECT_EQ(scrolled(), 0);
  SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(1, L"alpha be"));
  SendMessageW(window_, WM_LBUTTONUP, 0, at(1, L"alpha be"));
  SendMessageW(window_, WM_LBUTTONDBLCLK, MK_LBUTTON, at(1, L"alpha be"));
  SendMessageW(window_, WM_LBUTTONUP, 0, at(1, L"alpha be"));
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{18 + 6, 18 + 10})) << "a double click, a word";
  SendMessageW(window_, WM_LBUTTONDOWN, MK_LBUTTON, at(1, L"alpha be"));
  SendMessageW(window_, WM_LBUTTONUP, 0, at(1, L"alpha be"));
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{18, 18 + 16})) << "a third click, the line";

  UINT wheelRows = 3;
  SystemParametersInfoW(SPI_GETWHEELSCROLLLINES, 0, &wheelRows, 0);
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
  EXPECT_EQ(scrolled(), static_cast<int>(wheelRows));
  SendMessageW(window_, WM_VSCROLL, SB_PAGEDOWN, 0);
  SendMessageW(window_, WM_MOUSEWHEEL, MAKEWPARAM(0, WHEEL_DELTA), 0);
  EXPECT_EQ(scrolled(), (client.bottom - 1) / rowHeight) << "a page down, a notch up";
  EXPECT_EQ(selection(), (std::pair<DWORD, DWORD>{18, 18 + 16})) << "scrolling selects nothing";
  SelectObject(dc, old);
  ReleaseDC(window_, dc);
}

// What a screen reader in the same session sees through Active
// Accessibility: an editable text whose value is the area's text.
TEST_F(TextBufferWindowTest, AScreenReaderReadsAndSetsTheTextAsAnEditableText) {
  ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
  setText(L"caf\x00E9 \x4E2D");
  IAccessible* accessible = nullptr;
  ASSERT_EQ(AccessibleObjectFromWindow(window_, OBJID_CLIENT, __uuidof(IAccessible),
                                       reinterpret_cast<void**>(&accessible)),
            S_OK);
  VARIANT self{};
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  VARIANT role{};
  ASSERT_EQ(accessible->get_accRole(self, &role), S_OK);
  EXPECT_EQ(role.lVal, ROLE_SYSTEM_TEXT);
  // Named as the design names it, never by its window text, the whole text.
  area_->setAccessibleName(u"Notes", u"What to remember");
  BSTR name = nullptr;
  ASSERT_EQ(accessible->get_accName(self, &name), S_OK);
  EXPECT_EQ(std::wstring(name, SysStringLen(name)), L"Notes");
  SysFreeString(name);
  BSTR description = nullptr;
  ASSERT_EQ(accessible->get_accDescription(self, &description), S_OK);
  EXPECT_EQ(std::wstring(description, SysStringLen(description)), L"What to remember");
  SysFreeString(description);
  const auto value = [&] {
    BSTR text = nullptr;
    EXPECT_EQ(accessible->get_accValue(self, &text), S_OK);
    std::wstring read(text, SysStringLen(text));
    SysFreeString(text);
    return read;
  };
  EXPECT_EQ(value(), L"caf\x00E9 \x4E2D");
  const auto state = [&] {
    VARIANT flags{};
    EXPECT_EQ(accessible->get_accState(self, &flags), S_OK);
    return flags.lVal;
  };
  EXPECT_TRUE(state() & STATE_SYSTEM_FOCUSABLE);
  EXPECT_FALSE(state() & STATE_SYSTEM_READONLY);

  BSTR typed = SysAllocString(L"new text");
  EXPECT_EQ(accessible->put_accValue(self, typed), S_OK);
  EXPECT_EQ(text(), L"new text");
  SendMessageW(window_, EM_UNDO, 0, 0);
  EXPECT_EQ(text(), L"caf\x00E9 \x4E2D") << "set as one undoable edit";

  SendMessageW(window_, EM_SETREADONLY, TRUE, 0);
  EXPECT_TRUE(state() & STATE_SYSTEM_READONLY);
  EXPECT_EQ(accessible->put_accValue(self, typed), E_ACCESSDENIED);
  SysFreeString(typed);

  DestroyWindow(window_);
  VARIANT gone{};
  EXPECT_EQ(accessible->get_accState(self, &gone), RPC_E_DISCONNECTED);
  accessible->Release();
  CoUninitialize();
}

// The area drawn into a bitmap as WM_PRINTCLIENT has it, pixel by pixel.
std::vector<COLORREF> drawn(HWND window, int width, int height) {
  HDC screen = GetDC(nullptr);
  HDC dc = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, width, height);
  HGDIOBJ old = SelectObject(dc, bitmap);
  SendMessageW(window, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
  std::vector<COLORREF> pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(GetPixel(dc, x, y));
  SelectObject(dc, old);
  DeleteObject(bitmap);
  DeleteDC(dc);
  ReleaseDC(nullptr, screen);
  return pixels;
}

TEST_F(TextBufferWindowTest, TheSelectionIsHighlightedAndTheTextInked) {
  setText(L"WWWW WWWW\r\nsecond line");
  RECT client;
  GetClientRect(window_, &client);
  const auto count = [&](COLORREF colour) {
    const std::vector<COLORREF> pixels = drawn(window_, client.right, client.bottom);
    return std::count(pixels.begin(), pixels.end(), colour);
  };
  const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
  const COLORREF ink = GetSysColor(COLOR_WINDOWTEXT);
  EXPECT_EQ(count(highlight), 0);
  EXPECT_GT(count(ink), 0);

  SendMessageW(window_, EM_SETSEL, 0, 4);
  const auto oneWord = count(highlight);
  EXPECT_GT(oneWord, 0);
  SendMessageW(window_, EM_SETSEL, 0, -1);
  EXPECT_GT(count(highlight), 2 * oneWord) << "both lines, and the break between them";
}

}  // namespace
