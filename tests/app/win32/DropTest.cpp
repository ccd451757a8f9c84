// Files dropped on the Win32 window, as Explorer drops them: a DROPFILES
// block of wide names posted as WM_DROPFILES to the window the system
// chooses under the pointer.
#include <windows.h>
// after windows.h, which it needs
#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <tuple>
#include <vector>

#include "app/win32/Application.h"
#include "app/win32/DesignText.h"
#include "app/win32/Unit1.h"
#include "platform/FileStream.h"
#include "platform/win32/Handles.h"
#include "platform/win32/WideText.h"
#include "tests/app/win32/FreshFolder.h"
#include "tests/app/win32/MainWindow.h"
#include "tests/app/win32/StandIns.h"

namespace {

namespace fs = std::filesystem;

// The block Explorer hands over: the names one after another, each ended by
// a null, and one more null after the last.
platform::TGlobalMemory DropOf(const std::vector<std::wstring>& files, POINT at) {
  std::size_t units = 1;
  for (const std::wstring& file : files) units += file.size() + 1;
  platform::TGlobalMemory memory(::GlobalAlloc(GHND, sizeof(DROPFILES) + units * sizeof(wchar_t)));
  const platform::TGlobalLock<DROPFILES> drop(memory.get());
  drop.Units()->pFiles = sizeof(DROPFILES);
  drop.Units()->pt = at;
  drop.Units()->fWide = TRUE;
  auto* name = reinterpret_cast<wchar_t*>(drop.Units() + 1);
  for (const std::wstring& file : files) name = std::copy(file.begin(), file.end(), name) + 1;
  return memory;
}

// The deepest visible, enabled window at `screen`, and the window the system
// hands a drop there to: that one or the nearest one up from it that accepts
// files (Windows' rule for WM_DROPFILES, and Wine's for drops from X), null
// where none does.
std::pair<HWND, HWND> UnderAndTarget(POINT screen) {
  HWND under = ::GetAncestor(::WindowFromPoint(screen), GA_ROOT);
  for (;;) {
    POINT client = screen;
    ::ScreenToClient(under, &client);
    HWND child = ::ChildWindowFromPointEx(under, client, CWP_SKIPINVISIBLE | CWP_SKIPDISABLED);
    if (child == nullptr || child == under) break;
    under = child;
  }
  HWND target = under;
  while (target != nullptr && !(::GetWindowLongW(target, GWL_EXSTYLE) & WS_EX_ACCEPTFILES))
    target = ::GetParent(target);
  return {under, target};
}

// A point of `window`'s client area, in screen coordinates.
POINT ScreenPoint(HWND window, int x, int y) {
  POINT point{x, y};
  ::ClientToScreen(window, &point);
  return point;
}

POINT CentreOf(HWND window) {
  RECT area;
  ::GetClientRect(window, &area);
  return ScreenPoint(window, area.right / 2, area.bottom / 2);
}

void Write(const fs::path& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

class Drop : public test::MainWindowTest {
 protected:
  void SetUp() override {
    fs::create_directories(files);
    MainWindowTest::SetUp();
  }

  void TearDown() override {
    MainWindowTest::TearDown();
    std::error_code error;
    fs::remove_all(files, error);
  }

  fs::path Put(const std::string& name, const std::string& content) {
    Write(files / name, content);
    return files / name;
  }

  // Drops `paths` at `screen` as the system does: posted to the window it
  // chooses there, which finishes the drop; false where none takes files.
  bool DropAt(POINT screen, const std::vector<std::wstring>& paths) {
    const HWND target = UnderAndTarget(screen).second;
    if (target == nullptr) return false;
    POINT client = screen;
    ::ScreenToClient(target, &client);
    const HGLOBAL drop = DropOf(paths, client).release();
    ::PostMessageW(target, WM_DROPFILES, reinterpret_cast<WPARAM>(drop), 0);
    Pump();
    // Finished by the window, whatever became of the files.
    EXPECT_EQ(::GlobalFlags(drop), GMEM_INVALID_HANDLE);
    return true;
  }

  bool DropOnMemo1(const std::vector<std::wstring>& paths) {
    return DropAt(CentreOf(form->Memo1->Handle()), paths);
  }

  fs::path files = test::FreshFolder() / "dropped";
};

TEST_F(Drop, AFileDroppedAnywhereOnTheConverterPageBecomesItsLine) {
  RECT page;
  ::GetClientRect(form->TabSheet1, &page);
  RECT frame;
  ::GetClientRect(form->GroupBox1, &frame);
  const struct {
    const char* where;
    POINT at;
    HWND under;
  } cases[] = {
      {"Memo1", CentreOf(form->Memo1->Handle()), form->Memo1->Handle()},
      // Below the buttons, inside the frame.
      {"GroupBox1", ScreenPoint(form->GroupBox1, 4, frame.bottom - 4), form->GroupBox1},
      {"Button3", CentreOf(form->Button3), form->Button3},
      {"Label2", CentreOf(form->Label2), form->Label2},
      // The page's corner, outside the frame.
      {"TabSheet1", ScreenPoint(form->TabSheet1, page.right - 1, page.bottom - 1), form->TabSheet1},
  };
  const std::wstring picture = Put("p.png", "abc").wstring();
  for (const auto& c : cases) {
    const auto [under, target] = UnderAndTarget(c.at);
    EXPECT_EQ(under, c.under) << c.where;
    EXPECT_EQ(target, form->TabSheet1) << c.where;
    ::SetWindowTextW(form->Memo1->Handle(), L"before");
    ASSERT_TRUE(DropAt(c.at, {picture})) << c.where;
    EXPECT_TRUE(Memo1Text() == u"YWJj\r\n") << c.where;
  }
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_TRUE(shell.requests.empty());
}

TEST_F(Drop, NothingElseTakesFiles) {
  const std::u16string banner = Memo1Text();
  RECT tab;
  TabCtrl_GetItemRect(form->PageControl1, 2, &tab);
  EXPECT_FALSE(DropAt(CentreOf(form->Button1), {Put("p.png", "a").wstring()}));
  EXPECT_FALSE(DropAt(
      ScreenPoint(form->PageControl1, (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2),
      {files / "p.png"}));
  // The tips page, in front.
  TabCtrl_SetCurSel(form->PageControl1, 2);
  ::ShowWindow(form->TabSheet1, SW_HIDE);
  ::ShowWindow(form->TabSheet3, SW_SHOW);
  EXPECT_EQ(UnderAndTarget(CentreOf(form->Memo2->Handle())).first, form->Memo2->Handle());
  EXPECT_FALSE(DropAt(CentreOf(form->Memo2->Handle()), {files / "p.png"}));
  EXPECT_TRUE(Memo1Text() == banner);
}

TEST_F(Drop, TheFirstOfSeveralFilesAndNamesOfAnyLength) {
  // Deeper than MAX_PATH: made through the long form of the name.
  fs::path deep = files;
  while (deep.native().size() <= MAX_PATH + 20) deep /= L"深层文件夹-0123456789";
  std::vector<std::wstring> folders;
  for (fs::path folder = deep; folder != files; folder = folder.parent_path())
    folders.insert(folders.begin(), L"\\\\?\\" + folder.wstring());
  for (const std::wstring& folder : folders)
    ASSERT_TRUE(::CreateDirectoryW(folder.c_str(), nullptr)) << ::GetLastError();
  const std::wstring longName = (deep / L"图片.png").wstring();
  {
    const platform::TOwnedHandle file(::CreateFileW((L"\\\\?\\" + longName).c_str(), GENERIC_WRITE,
                                                    0, nullptr, CREATE_NEW, 0, nullptr));
    DWORD written = 0;
    ASSERT_TRUE(::WriteFile(file.get(), "abc", 3, &written, nullptr));
  }
  const struct {
    const char* what;
    std::vector<std::wstring> paths;
    std::u16string_view text;
  } cases[] = {
      {"one file", {Put("a.png", "abc").wstring()}, u"YWJj\r\n"},
      {"two files", {Put("b.png", "a").wstring(), (files / "a.png").wstring()}, u"YQ==\r\n"},
      {"a name in Chinese", {Put("图片.gif", "ab").wstring()}, u"YWI=\r\n"},
      {"an empty file", {Put("empty.png", "").wstring()}, u"\r\n"},
      {"a deep folder", {longName}, u"YWJj\r\n"},
      {"the long form", {L"\\\\?\\" + longName}, u"YWJj\r\n"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(DropOnMemo1(c.paths)) << c.what;
    EXPECT_TRUE(Memo1Text() == c.text) << c.what;
  }
  EXPECT_GT(longName.size(), std::size_t{MAX_PATH});
  EXPECT_TRUE(boxes.shown.empty());
  ::DeleteFileW((L"\\\\?\\" + longName).c_str());
  for (auto folder = folders.rbegin(); folder != folders.rend(); ++folder)
    ::RemoveDirectoryW(folder->c_str());
}

TEST_F(Drop, AFileThatCannotBeOpenedShowsButton3sBoxAndLeavesTheTextEmpty) {
  const fs::path held = Put("held.png", "abc");
  const platform::TFileStream holder(held.string(), platform::TFileMode::fmOpenRead);
  // Not there, and held by another open (the open shares nothing).
  for (const fs::path& path : {files / "gone.png", held}) {
    // What Button3 shows for the same file (its own tests check the text).
    boxes.shown.clear();
    test::ScriptedDialog::chosen = path.wstring();
    ::SendMessageW(form->Button3, BM_CLICK, 0, 0);
    Pump();
    ASSERT_EQ(boxes.shown.size(), 1u);
    const test::BoxSeen picked = boxes.shown[0];
    EXPECT_TRUE(picked.text.starts_with(u"Cannot open file"));

    boxes.shown.clear();
    ::SetWindowTextW(form->Memo1->Handle(), L"text before the drop");
    ASSERT_TRUE(DropOnMemo1({path.wstring()}));
    ASSERT_EQ(boxes.shown.size(), 1u);
    const test::BoxSeen& dropped = boxes.shown[0];
    EXPECT_TRUE(std::tie(dropped.owner, dropped.caption, dropped.text, dropped.close_button) ==
                std::tie(picked.owner, picked.caption, picked.text, picked.close_button))
        << platform::Narrow(win32app::WideOf(dropped.text));
    EXPECT_TRUE(Memo1Text().empty());
  }
}

TEST_F(Drop, ADropWithoutFilesChangesNothing) {
  const std::u16string banner = Memo1Text();
  ASSERT_TRUE(DropOnMemo1({}));
  EXPECT_TRUE(Memo1Text() == banner);
  EXPECT_TRUE(boxes.shown.empty());
}

// Screen readers hear of a dropped file's text as of an encoded one's.
std::vector<std::tuple<DWORD, HWND, LONG>> events;

void CALLBACK Record(HWINEVENTHOOK, DWORD event, HWND window, LONG object, LONG, DWORD, DWORD) {
  events.emplace_back(event, window, object);
}

TEST_F(Drop, ScreenReadersGetTheEventsOfAnEncode) {
  const fs::path picture = Put("p.png", std::string(5000, 'x'));
  const HWINEVENTHOOK hook =
      ::SetWinEventHook(EVENT_MIN, EVENT_MAX, nullptr, Record, ::GetCurrentProcessId(),
                        ::GetCurrentThreadId(), WINEVENT_OUTOFCONTEXT);
  ASSERT_NE(hook, nullptr);
  const auto heard = [&](auto action) {
    // The focus stays on the button either way.
    ::SetFocus(form->Button3);
    ::SetWindowTextW(form->Memo1->Handle(), L"before");
    Pump();
    events.clear();
    action();
    Pump();
    std::vector<std::tuple<DWORD, HWND, LONG>> memo;
    for (const auto& event : events)
      if (std::get<1>(event) == form->Memo1->Handle()) memo.push_back(event);
    return memo;
  };
  const auto encoded = heard([&] {
    test::ScriptedDialog::chosen = picture.wstring();
    ::SendMessageW(form->Button3, BM_CLICK, 0, 0);
  });
  const auto dropped = heard([&] { DropOnMemo1({picture.wstring()}); });
  ::UnhookWinEvent(hook);
  EXPECT_FALSE(encoded.empty());
  EXPECT_EQ(dropped, encoded);
  EXPECT_NE(std::find(dropped.begin(), dropped.end(),
                      std::tuple<DWORD, HWND, LONG>(EVENT_OBJECT_VALUECHANGE, form->Memo1->Handle(),
                                                    OBJID_CLIENT)),
            dropped.end());
}

}  // namespace
