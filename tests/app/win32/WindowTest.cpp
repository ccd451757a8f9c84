// The Win32 main window as built: its controls, texts, places and keyboard
// order, the two conversions behind its buttons, the update link, the error
// box and the style, with the shell, the boxes and the picture dialog
// replaced by stand-ins.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/win32/Application.h"
#include "app/win32/DesignText.h"
#include "app/win32/StartUp.h"
#include "app/win32/StyleManager.h"
#include "app/win32/Unit1.h"
#include "design/Window.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "platform/win32/WideText.h"
#include "tests/app/win32/FreshFolder.h"
#include "tests/app/win32/MainWindow.h"
#include "tests/app/win32/StandIns.h"
#include "textarea/win32/TextBufferWindow.h"

// Found by argument lookup, so beside RECT in the global namespace.
bool operator==(const RECT& a, const RECT& b) { return ::EqualRect(&a, &b) != FALSE; }

std::ostream& operator<<(std::ostream& out, const RECT& r) {
  return out << r.left << "," << r.top << " " << r.right - r.left << "x" << r.bottom - r.top;
}

namespace {

namespace fs = std::filesystem;
using win32app::Form1;
using win32app::TForm1;

std::u16string TextOf(HWND window) {
  std::wstring text(::GetWindowTextLengthW(window) + 1, L'\0');
  text.resize(::GetWindowTextW(window, text.data(), static_cast<int>(text.size())));
  return std::u16string(win32app::Utf16Of(text));
}

std::u16string TabText(HWND tabs, int index) {
  wchar_t text[64] = {};
  TCITEMW item{};
  item.mask = TCIF_TEXT;
  item.pszText = text;
  item.cchTextMax = 64;
  TabCtrl_GetItem(tabs, index, &item);
  return std::u16string(win32app::Utf16Of(text));
}

// The control's place in the client area of `reference`.
RECT PlaceIn(HWND control, HWND reference) {
  RECT place;
  ::GetWindowRect(control, &place);
  ::MapWindowPoints(nullptr, reference, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

RECT Rect(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class Window : public test::MainWindowTest {
 protected:
  void SetUp() override {
    fs::remove_all(TempPng());
    MainWindowTest::SetUp();
  }

  void TearDown() override {
    MainWindowTest::TearDown();
    fs::remove_all(TempPng());
    fs::remove_all(files);
  }

  // A key pressed on the control with the focus, through the program's loop.
  bool Press(WPARAM key) {
    HWND focus = ::GetFocus();
    ::PostMessageW(focus, WM_KEYDOWN, key, 1);
    ::PostMessageW(focus, WM_KEYUP, key, 0xC0000001);
    return Pump();
  }

  void Click(HWND button) {
    ::SendMessageW(button, BM_CLICK, 0, 0);
    Pump();
  }

  void SetMemo1(std::u16string_view text) {
    const std::wstring wide(win32app::WideOf(text));
    ::SetWindowTextW(form->Memo1->Handle(), wide.c_str());
  }

  std::string_view NameOf(HWND window) const {
    for (const design::Control& control : design::Controls())
      if (control.kind != design::Kind::kOpenDialog && form->ControlHandle(control.name) == window)
        return control.name;
    return "another window";
  }

  static fs::path TempPng() { return test::FreshFolder() / "temp.png"; }

  fs::path Put(const std::string& name, const std::string& content) {
    fs::create_directories(files);
    Write(files / name, content);
    return files / name;
  }

  fs::path files = test::FreshFolder() / "files";
};

TEST_F(Window, HasOneSizeAMinimiseButtonAndATaskBarButton) {
  ASSERT_EQ(::GetDpiForWindow(form->Handle()), 96u);
  RECT client;
  ::GetClientRect(form->Handle(), &client);
  EXPECT_EQ(client, Rect(0, 0, 541, 296));
  const LONG_PTR style = ::GetWindowLongPtrW(form->Handle(), GWL_STYLE);
  EXPECT_TRUE(style & WS_MINIMIZEBOX);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_FALSE(style & WS_MAXIMIZEBOX);
  EXPECT_FALSE(style & WS_THICKFRAME);
  EXPECT_TRUE(::GetWindowLongPtrW(form->Handle(), GWL_EXSTYLE) & WS_EX_APPWINDOW);
  EXPECT_EQ(::GetWindow(form->Handle(), GW_OWNER), nullptr);
}

TEST_F(Window, ControlsHaveTheirNamesTextsAndPlaces) {
  const struct {
    const char* name;
    HWND reference;
    RECT place;
    std::u16string_view text;
  } expected[] = {
      {"Button1", form->Handle(), Rect(447, 269, 75, 25), u"退出"},
      {"Button2", form->Handle(), Rect(357, 269, 75, 25), u"软件更新"},
      {"Edit_SoftVer", form->Handle(), Rect(16, 270, 121, 21), u"1.0.20150410"},
      {"PageControl1", form->Handle(), Rect(0, 0, 541, 265), u""},
      {"GroupBox1", form->TabSheet1, Rect(0, 0, 533, 233), u""},
      {"Memo1", form->GroupBox1, Rect(2, 15, 529, 178), {}},
      {"Button3", form->GroupBox1, Rect(3, 199, 168, 25), u"本地Orvanta编码"},
      {"Button4", form->GroupBox1, Rect(177, 199, 168, 25), u"图片Base64编码转换图片"},
      {"GroupBox2", form->TabSheet3, Rect(0, 0, 533, 234), u""},
      {"Memo2", form->GroupBox2, Rect(2, 15, 529, 217), {}},
      {"Label1", form->TabSheet2, Rect(216, 104, 75, 13), u"orvanta.com"},
  };
  for (const auto& e : expected) {
    HWND control = form->ControlHandle(e.name);
    EXPECT_EQ(PlaceIn(control, e.reference), e.place) << e.name;
    if (e.text.data() != nullptr) {
      EXPECT_TRUE(TextOf(control) == e.text) << e.name;
    }
  }
  const RECT label2 = PlaceIn(form->Label2, form->GroupBox1);
  EXPECT_EQ(label2.left, 360);
  EXPECT_EQ(label2.top, 204);
  EXPECT_TRUE(TextOf(form->Label2) == u"生成的图片文件名 temp.png");
  EXPECT_FALSE(::IsWindowVisible(form->Edit_SoftVer));

  ASSERT_EQ(TabCtrl_GetItemCount(form->PageControl1), 3);
  EXPECT_TRUE(TabText(form->PageControl1, 1) == u"技巧");
  EXPECT_TRUE(TabText(form->PageControl1, 2) == u"关于");
  EXPECT_EQ(TabCtrl_GetCurSel(form->PageControl1), 0);
  EXPECT_TRUE(::GetWindowLongPtrW(form->PageControl1, GWL_STYLE) & TCS_BUTTONS);
  // A group box lies below the controls it frames and never paints over
  // their edges.
  for (HWND frame : {form->GroupBox1, form->GroupBox2}) {
    EXPECT_TRUE(::GetWindowLongPtrW(frame, GWL_STYLE) & WS_CLIPSIBLINGS);
    EXPECT_EQ(::GetWindow(frame, GW_HWNDNEXT), nullptr);
  }
  EXPECT_TRUE(::IsWindowVisible(form->TabSheet1));
  EXPECT_FALSE(::IsWindowVisible(form->TabSheet3));
  EXPECT_FALSE(::IsWindowVisible(form->TabSheet2));

  // Every control takes the window's font: Tahoma, 11 pixels high.
  for (const design::Control& control : design::Controls()) {
    // Pages show no text of their own: their tabs are the page control's.
    if (control.kind == design::Kind::kOpenDialog || control.kind == design::Kind::kPage) continue;
    LOGFONTW font{};
    ::GetObjectW(reinterpret_cast<HFONT>(
                     ::SendMessageW(form->ControlHandle(control.name), WM_GETFONT, 0, 0)),
                 sizeof font, &font);
    EXPECT_STREQ(font.lfFaceName, L"Tahoma") << control.name;
    EXPECT_EQ(font.lfHeight, -11) << control.name;
  }
}

TEST_F(Window, TheTextAreasHoldTheirLinesWithTheirScrollBarsAndNoLimit) {
  EXPECT_TRUE(Memo1Text() ==
              u" #\r\n # 图片在线转换为Base64，移动开发、HTML5开发、必备的DataURI工具\r\n"
              u" # 支持 PNG、GIF、JPG、BMP、TIF、PSD、ICO 等格式\r\n #\r\n");
  platform::TStrings& tips = form->Memo2->Lines();
  ASSERT_EQ(tips.Count(), 10);
  EXPECT_TRUE(tips.Get(1).empty());
  EXPECT_TRUE(tips.Get(3) == u"data:[][;charset=][;base64],");
  EXPECT_TRUE(tips.Get(9) ==
              u"<img width=\"40\" height=\"30\" src=\"data:image/jpg;base64,"
              u"/9j/4QMZRXhpZgAASUkqAAgAAAAL....\" />");
  const LONG_PTR memo1 = ::GetWindowLongPtrW(form->Memo1->Handle(), GWL_STYLE);
  const LONG_PTR memo2 = ::GetWindowLongPtrW(form->Memo2->Handle(), GWL_STYLE);
  EXPECT_TRUE((memo1 & WS_VSCROLL) && !(memo1 & WS_HSCROLL));
  EXPECT_TRUE((memo2 & WS_VSCROLL) && (memo2 & WS_HSCROLL));
  for (const char* name : {"Memo1", "Memo2"}) {
    // The text area's own window, for texts of any length, editable, named
    // for screen readers as the design names it.
    HWND memo = name == std::string_view("Memo1") ? form->Memo1->Handle() : form->Memo2->Handle();
    const textarea::TextBufferWindow* area = textarea::TextBufferWindow::of(memo);
    ASSERT_NE(area, nullptr);
    EXPECT_FALSE(area->isReadOnly());
    const design::Control& control = design::ControlNamed(name);
    EXPECT_TRUE(area->accessibleName() == control.accessible_name) << name;
    EXPECT_TRUE(area->accessibleDescription() == control.accessible_description) << name;
    EXPECT_FALSE(area->accessibleName().empty()) << name;
  }
}

TEST_F(Window, TheLinesOfATextAreaAreItsTextSplitAtLineBreaks) {
  platform::TStrings& lines = form->Memo1->Lines();
  form->Memo1->Clear();
  EXPECT_EQ(lines.Count(), 0);
  lines.Add(u"first");
  lines.Add(u"second");
  EXPECT_TRUE(Memo1Text() == u"first\r\nsecond\r\n");
  SetMemo1(u"no break at the end");
  lines.Add(u"next");
  EXPECT_TRUE(Memo1Text() == u"no break at the end\r\nnext\r\n");
  EXPECT_EQ(lines.Count(), 2);
  EXPECT_TRUE(lines.Get(1) == u"next");
}

TEST_F(Window, CaptionAndFirstTabComeFromTheCreateHandler) {
  EXPECT_TRUE(TextOf(form->Handle()) == u"Orvanta1.0.20150410");
  EXPECT_TRUE(TabText(form->PageControl1, 0) == u"Orvanta");
  EXPECT_TRUE(win32app::ProductCode == u"Morvellan");
  EXPECT_TRUE(win32app::ProductTitle == u"Orvanta");
}

TEST_F(Window, KeyboardOrderStartsAtExitAndLeavesTheTextAreasWithTab) {
  EXPECT_EQ(::GetFocus(), form->Button1);
  const std::u16string banner = Memo1Text();
  for (HWND next : {form->Button2, form->PageControl1, form->Memo1->Handle(), form->Button3,
                    form->Button4, form->Button1}) {
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), next) << NameOf(::GetFocus()) << " for " << NameOf(next);
  }
  EXPECT_TRUE(Memo1Text() == banner);  // no tab character went in

  // Backwards with Shift.
  BYTE keys[256];
  ::GetKeyboardState(keys);
  keys[VK_SHIFT] = 0x80;
  ::SetKeyboardState(keys);
  Press(VK_TAB);
  EXPECT_EQ(::GetFocus(), form->Button4);
  keys[VK_SHIFT] = 0;
  ::SetKeyboardState(keys);

  // On the tips page, chosen with the mouse, the keyboard goes from the tabs
  // to its text area.
  RECT tips;
  TabCtrl_GetItemRect(form->PageControl1, 1, &tips);
  const LPARAM at = MAKELPARAM((tips.left + tips.right) / 2, (tips.top + tips.bottom) / 2);
  ::PostMessageW(form->PageControl1, WM_LBUTTONDOWN, MK_LBUTTON, at);
  ::PostMessageW(form->PageControl1, WM_LBUTTONUP, 0, at);
  Pump();
  EXPECT_EQ(::GetFocus(), form->PageControl1);
  ASSERT_EQ(TabCtrl_GetCurSel(form->PageControl1), 1);
  EXPECT_TRUE(::IsWindowVisible(form->TabSheet3));
  EXPECT_FALSE(::IsWindowVisible(form->TabSheet1));
  for (HWND next : {form->Memo2->Handle(), form->Button1}) {
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), next);
  }
}

TEST_F(Window, EnterInATextAreaStartsALine) {
  ::SetFocus(form->Memo1->Handle());
  form->Memo1->Clear();
  Press(VK_RETURN);
  EXPECT_TRUE(Memo1Text() == u"\r\n");
  EXPECT_TRUE(::IsWindow(form->Handle()));
}

TEST_F(Window, EnterAtStartClosesAndEndsTheLoop) {
  ASSERT_EQ(::GetFocus(), form->Button1);
  EXPECT_FALSE(Press(VK_RETURN));
  EXPECT_FALSE(::IsWindow(form->Handle()));
}

TEST_F(Window, TheFocusComesBackToItsControlWhenTheWindowIsActiveAgain) {
  ::SetFocus(form->Button3);
  ::SendMessageW(form->Handle(), WM_ACTIVATE, WA_INACTIVE, 0);
  ::SetFocus(nullptr);
  ::SendMessageW(form->Handle(), WM_SETFOCUS, 0, 0);
  EXPECT_EQ(::GetFocus(), form->Button3);
}

TEST_F(Window, CancellingTheDialogKeepsTheText) {
  const std::u16string banner = Memo1Text();
  Click(form->Button3);
  EXPECT_TRUE(Memo1Text() == banner);
  EXPECT_EQ(form->ComponentCount(), 0);
  ASSERT_EQ(test::ScriptedDialog::shown.size(), 1u);
  EXPECT_EQ(test::ScriptedDialog::shown[0].owner, form->Handle());
}

TEST_F(Window, TheDialogOffersTheNineFiltersAndRemembersTheLast) {
  test::ScriptedDialog::chosen = Put("x.png", "abc").wstring();
  test::ScriptedDialog::chosen_filter = 3;
  Click(form->Button3);
  Click(form->Button3);  // cancelled: the choice of the last confirmed run stays
  Click(form->Button3);
  const auto& shown = test::ScriptedDialog::shown;
  ASSERT_EQ(shown.size(), 3u);
  std::wstring filter(win32app::WideOf(design::kPictureFilter));
  for (wchar_t& c : filter)
    if (c == L'|') c = L'\0';
  filter += L'\0';
  EXPECT_EQ(shown[0].filter, filter);
  EXPECT_EQ(std::count(filter.begin(), filter.end(), L'\0'), 18);
  EXPECT_EQ(shown[0].filter_index, 1u);
  EXPECT_EQ(shown[1].filter_index, 3u);
  EXPECT_EQ(shown[2].filter_index, 3u);
  // A typed name that is not there is let through; nothing of the run is kept.
  EXPECT_FALSE(shown[0].flags & OFN_FILEMUSTEXIST);
  EXPECT_TRUE(shown[0].flags & OFN_DONTADDTORECENT);
  EXPECT_TRUE(shown[0].flags & OFN_NOCHANGEDIR);
}

TEST_F(Window, AFileBecomesOneLine) {
  const struct {
    std::string content;
    std::u16string_view text;
  } cases[] = {
      {"", u"\r\n"},
      {"a", u"YQ==\r\n"},
      {"abc", u"YWJj\r\n"},
      {std::string("\x89PNG\r\n\x1a\n", 8), u"iVBORw0KGgo=\r\n"},
  };
  int runs = 0;
  for (const auto& c : cases) {
    test::ScriptedDialog::chosen = Put("picture.png", c.content).wstring();
    Click(form->Button3);
    EXPECT_TRUE(Memo1Text() == c.text) << c.content;
    EXPECT_EQ(form->ComponentCount(), ++runs);  // each run's encoder, owned by the window
  }
}

TEST_F(Window, AFileThatCannotBeOpenedShowsTheBoxAndLeavesTheTextEmpty) {
  const fs::path held = Put("held.png", "abc");
  const platform::TFileStream holder(held.string(), platform::TFileMode::fmOpenRead);
  const struct {
    fs::path path;
    DWORD error;
  } cases[] = {{files / "gone.png", ERROR_FILE_NOT_FOUND}, {held, ERROR_SHARING_VIOLATION}};
  for (const auto& c : cases) {
    boxes.shown.clear();
    test::ScriptedDialog::chosen = c.path.wstring();
    Click(form->Button3);
    ASSERT_EQ(boxes.shown.size(), 1u);
    const std::string expected = "Cannot open file \"" + c.path.string() + "\". " +
                                 platform::SystemErrorText(static_cast<int>(c.error));
    EXPECT_TRUE(boxes.shown[0].text == win32app::Utf16Of(platform::Widen(expected)))
        << platform::Narrow(win32app::WideOf(boxes.shown[0].text));
    EXPECT_TRUE(boxes.shown[0].caption == u"Quenderel");
    EXPECT_EQ(boxes.shown[0].owner, form->Handle());
    EXPECT_TRUE(Memo1Text().empty());
    EXPECT_TRUE(::IsWindow(form->Handle()));
  }
}

TEST_F(Window, TheBannerDecodesTo66BytesAndTheFolderOpensInExplorer) {
  Click(form->Button4);
  EXPECT_EQ(ReadFile(TempPng()).size(), 66u);
  const std::wstring folder = L"\"" + test::FreshFolder().wstring() + L"\"";
  ASSERT_EQ(shell.requests.size(), 1u);
  EXPECT_EQ(shell.requests[0],
            (test::ShellRequest{form->Handle(), L"open", win32app::ExplorerPath(), folder}));
  wchar_t windows[MAX_PATH];
  ::GetWindowsDirectoryW(windows, MAX_PATH);
  EXPECT_EQ(fs::path(win32app::ExplorerPath()), fs::path(windows) / L"explorer.exe");
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Window, FewerThanTwoBytesWriteAndOpenNothing) {
  for (std::u16string_view text : {u"", u"  \r\n ", u"YWJ", u"YQ=="}) {
    SetMemo1(text);
    Click(form->Button4);
  }
  EXPECT_FALSE(fs::exists(TempPng()));
  EXPECT_TRUE(shell.requests.empty());
}

TEST_F(Window, APictureComesBackExactly) {
  std::string picture;
  for (int i = 0; i < 5000; ++i) picture += static_cast<char>(i * 31 + 7);
  test::ScriptedDialog::chosen = Put("p.bmp", picture).wstring();
  Click(form->Button3);
  Click(form->Button4);
  EXPECT_EQ(ReadFile(TempPng()), picture);
  EXPECT_EQ(shell.requests.size(), 1u);
}

TEST_F(Window, ATempPngFolderShowsTheCreateMessageAndOpensNothing) {
  fs::create_directories(TempPng());
  Click(form->Button4);
  ASSERT_EQ(boxes.shown.size(), 1u);
  const std::u16string& text = boxes.shown[0].text;
  const std::u16string start = u"Cannot create file \"" +
                               std::u16string(win32app::Utf16Of(
                                   platform::Widen((test::FreshFolder() / "temp.png").string()))) +
                               u"\". ";
  EXPECT_TRUE(text.starts_with(start)) << platform::Narrow(win32app::WideOf(text));
  EXPECT_TRUE(shell.requests.empty());
  EXPECT_TRUE(::IsWindow(form->Handle()));
}

TEST_F(Window, TheUpdateButtonOpensTheUpdatePageEachTime) {
  Click(form->Button2);
  Click(form->Button2);
  const test::ShellRequest page{form->Handle(), std::nullopt,
                                L"https://orvanta.com/?qq=Morvellan1.0.20150410", std::nullopt};
  EXPECT_EQ(shell.requests, (std::vector<test::ShellRequest>{page, page}));
  EXPECT_TRUE(TextOf(form->Handle()) == u"Orvanta1.0.20150410");
}

TEST_F(Window, ExitClosesTheWindowAndEndsTheLoop) {
  ::SendMessageW(form->Button1, BM_CLICK, 0, 0);
  EXPECT_FALSE(Pump());
  EXPECT_FALSE(::IsWindow(form->Handle()));
}

TEST_F(Window, ANewDpiScalesEveryPlaceAndTheFont) {
  RECT tab;
  TabCtrl_GetItemRect(form->PageControl1, 1, &tab);
  const int tabHeight = tab.bottom - tab.top;
  RECT window;
  ::GetWindowRect(form->Handle(), &window);
  RECT suggested = window;
  suggested.right = suggested.left + 2 * (window.right - window.left);
  suggested.bottom = suggested.top + 2 * (window.bottom - window.top);
  ::SendMessageW(form->Handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
  EXPECT_EQ(PlaceIn(form->Button1, form->Handle()), Rect(894, 538, 150, 50));
  EXPECT_EQ(PlaceIn(form->Memo1->Handle(), form->GroupBox1), Rect(4, 30, 1058, 356));
  LOGFONTW font{};
  ::GetObjectW(reinterpret_cast<HFONT>(::SendMessageW(form->Button1, WM_GETFONT, 0, 0)),
               sizeof font, &font);
  EXPECT_EQ(font.lfHeight, -22);
  // The tabs grow with their padding, not only with the font, whose line is
  // not quite twice as high.
  TabCtrl_GetItemRect(form->PageControl1, 1, &tab);
  EXPECT_NEAR(tab.bottom - tab.top, 2 * tabHeight, 3);
  ::GetWindowRect(form->Handle(), &window);
  EXPECT_EQ(window, suggested);
}

// The boxes are kept apart from the window: these read what the style
// manager would show.
TEST(Style, AMissingStyleIsReportedOnceAndTheLightOneIsFoundInAnyCase) {
  test::RecordingBoxes boxes;
  EXPECT_FALSE(win32app::TStyleManager::TrySetStyle(u"Missing", true));
  ASSERT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(boxes.shown[0].text == u"Style 'Missing' not found");
  EXPECT_TRUE(boxes.shown[0].close_button);
  EXPECT_FALSE(win32app::TStyleManager::TrySetStyle(u"Missing", false));
  EXPECT_EQ(boxes.shown.size(), 1u);
  EXPECT_TRUE(win32app::TStyleManager::TrySetStyle(u"lIGHT", true));
  EXPECT_EQ(win32app::TStyleManager::StyleNames(), std::vector<std::u16string>{u"Light"});
  EXPECT_EQ(win32app::TStyleManager::Palette().Window, RGB(0xf0, 0xf0, 0xf0));
}

}  // namespace

// Wine makes top-level windows only on an X display.
bool CanMakeWindows() {
  HWND probe = ::CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                 ::GetModuleHandleW(nullptr), nullptr);
  if (probe == nullptr) return false;
  ::DestroyWindow(probe);
  return true;
}

int main(int argc, char** argv) {
  if (!CanMakeWindows()) {
    std::puts(
        "no top-level windows can be made here (under Wine: no X display; "
        "scripts/test-windows.sh starts one)");
    return test::kSkipped;
  }
  if (const int copy = test::RunCopyInFreshFolder(); copy >= 0) return copy;
  ::testing::InitGoogleTest(&argc, argv);
  win32app::TApplication application(::GetModuleHandleW(nullptr));
  win32app::StartUp(application);
  return RUN_ALL_TESTS();
}
