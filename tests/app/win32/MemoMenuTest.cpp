// Memo1's context menu in the real window: the system's edit entries, then
// the copy entries, enabled while the text is Base64, each putting its form
// on the clipboard as it was when copied (Ctrl+Shift+C for the first), and
// the paste of a picture, enabled while the clipboard holds one and no text.
#include <windows.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "app/win32/Application.h"
#include "app/win32/DesignText.h"
#include "app/win32/Unit1.h"
#include "design/MemoMenu.h"
#include "tests/app/win32/Clipboard.h"
#include "tests/app/win32/FreshFolder.h"
#include "tests/app/win32/MainWindow.h"
#include "tests/app/win32/ShownMenu.h"
#include "tests/app/win32/StandIns.h"

namespace {

namespace fs = std::filesystem;

const std::u16string kDataUriCaption =
    std::u16string(design::kCopyAsDataUri.text) + u"\tCtrl+Shift+C";
const std::u16string kCssCaption(design::kCopyAsCssBackground.text);
const std::u16string kHtmlCaption(design::kCopyAsHtmlImage.text);
const std::u16string kPasteCaption(design::kPastePicture.text);
const fs::path kPng = fs::path(QUENDEREL_SOURCE_DIR) / "tests/convert/pictures/picture.png";

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

using test::ClipboardText;
using test::EmptyClipboard;
using test::PutOnClipboard;

// The system's own edit menu, whose entries come first in their language.
std::vector<std::u16string> SystemEditCaptions() {
  HMODULE user32 = ::GetModuleHandleW(L"user32.dll");
  HMENU menu = ::LoadMenuW(user32, MAKEINTRESOURCEW(1));
  if (menu == nullptr) menu = ::LoadMenuW(user32, L"EDITMENU");
  std::vector<std::u16string> captions;
  HMENU popup = ::GetSubMenu(menu, 0);
  for (int i = 0; i < ::GetMenuItemCount(popup); ++i) {
    wchar_t caption[128] = {};
    ::GetMenuStringW(popup, static_cast<UINT>(i), caption, 128, MF_BYPOSITION);
    captions.push_back(reinterpret_cast<const char16_t*>(caption));
  }
  ::DestroyMenu(menu);
  return captions;
}

class Memo1Menu : public test::MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    ::SetFocus(form->Memo1->Handle());
    Pump();
    EmptyClipboard();
  }

  void TearDown() override {
    MainWindowTest::TearDown();
    fs::remove_all(files);
  }

  void SetMemo1(std::u16string_view text) {
    const std::wstring wide(win32app::WideOf(text));
    ::SetWindowTextW(form->Memo1->Handle(), wide.c_str());
  }

  // Memo1's text made from a file picked in the dialog.
  void Encode(const std::string& name, const std::string& content) {
    fs::create_directories(files);
    std::ofstream(files / name, std::ios::binary) << content;
    test::ScriptedDialog::chosen = (files / name).wstring();
    ::SendMessageW(form->Button3, BM_CLICK, 0, 0);
  }

  // Ctrl+Shift+C pressed in Memo1, through the program's loop.
  void PressCopyAsDataUri() {
    BYTE keys[256] = {};
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0x80;
    ::SetKeyboardState(keys);
    ::PostMessageW(form->Memo1->Handle(), WM_KEYDOWN, 'C', 1);
    ::PostMessageW(form->Memo1->Handle(), WM_KEYUP, 'C', 0xC0000001);
    Pump();
    keys[VK_CONTROL] = keys[VK_SHIFT] = 0;
    ::SetKeyboardState(keys);
  }

  fs::path files = test::FreshFolder() / "menu-files";
};

TEST_F(Memo1Menu, TheCopyEntriesFollowTheSystemsAndPutEachFormOnTheClipboard) {
  const struct {
    const char* what;
    std::string file, content;  // picked in the dialog when a file is named
    std::u16string_view text;   // else set as Memo1's text
    // The forms, none when the entries are disabled.
    std::u16string_view data_uri, css, html;
  } cases[] = {
      // The bytes tell no type: the picked file's extension does.
      {"a picked file",
       "x.png",
       "abc",
       {},
       u"data:image/png;base64,YWJj",
       u"background-image: url(\"data:image/png;base64,YWJj\");",
       u"<img src=\"data:image/png;base64,YWJj\" />"},
      // Pasted, broken into lines with blanks: the bytes tell the type and size.
      {"a pasted GIF", "", "", u"  R0lGODlh\r\n KAAeAA==\r\n",
       u"data:image/gif;base64,R0lGODlhKAAeAA==",
       u"background-image: url(\"data:image/gif;base64,R0lGODlhKAAeAA==\");",
       u"<img width=\"40\" height=\"30\" src=\"data:image/gif;base64,R0lGODlhKAAeAA==\" />"},
      {"text that is no Base64", "", "", u"not Base64!\r\n", {}, {}, {}},
      {"no text", "", "", u"", {}, {}, {}},
  };
  const std::vector<std::u16string> system = SystemEditCaptions();
  ASSERT_FALSE(system.empty());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.file.empty()) {
      SetMemo1(c.text);
    } else {
      Encode(c.file, c.content);
    }
    const bool picture = !c.data_uri.empty();
    const std::vector<test::ShownEntry> shown = test::ShownMenu::Open(form->Memo1->Handle());
    ASSERT_EQ(shown.size(), system.size() + 5);
    for (std::size_t i = 0; i < system.size(); ++i) EXPECT_TRUE(shown[i].caption == system[i]) << i;
    const test::ShownEntry* ours = &shown[system.size()];
    EXPECT_TRUE(ours[0].caption.empty());  // the separator
    const std::u16string_view captions[] = {kDataUriCaption, kCssCaption, kHtmlCaption};
    const std::u16string_view forms[] = {c.data_uri, c.css, c.html};
    for (int i = 0; i < 3; ++i) {
      EXPECT_TRUE(ours[i + 1].caption == captions[i]) << i;
      EXPECT_EQ(ours[i + 1].enabled, picture) << i;
      if (!picture) continue;
      EmptyClipboard();
      test::ShownMenu::Open(form->Memo1->Handle(), captions[i]);
      EXPECT_TRUE(ClipboardText() == forms[i]) << i;
    }
    EXPECT_TRUE(ours[4].caption == kPasteCaption);
    EmptyClipboard();
    PressCopyAsDataUri();
    EXPECT_TRUE(ClipboardText() == c.data_uri);
  }
  EXPECT_TRUE(boxes.shown.empty());
}

TEST_F(Memo1Menu, ACopiedFormStaysAsItWasWhenMemo1IsEditedAfter) {
  SetMemo1(u"R0lGODlhKAAeAA==\r\n");
  test::ShownMenu::Open(form->Memo1->Handle(), kCssCaption);
  SetMemo1(u"YWJj");
  ::SendMessageW(form->Memo1->Handle(), WM_CHAR, L'x', 1);
  EXPECT_TRUE(ClipboardText() ==
              u"background-image: url(\"data:image/gif;base64,R0lGODlhKAAeAA==\");");
  // And as handed over again.
  EXPECT_TRUE(ClipboardText() ==
              u"background-image: url(\"data:image/gif;base64,R0lGODlhKAAeAA==\");");
}

TEST_F(Memo1Menu, PastePictureIsEnabledWhileTheClipboardHoldsAPictureAndNoTextAndMemo1IsEditable) {
  const std::string png = ReadFile(kPng);
  ASSERT_FALSE(png.empty());
  const UINT pngFormat = ::RegisterClipboardFormatW(L"PNG");
  const std::string text("t\0\0\0", 4);  // "t" as UTF-16, null-ended
  const struct {
    const char* what;
    std::vector<std::pair<UINT, std::string>> offers;
    bool read_only, enabled;
  } cases[] = {
      {"a picture", {{pngFormat, png}}, false, true},
      {"a picture and text", {{pngFormat, png}, {CF_UNICODETEXT, text}}, false, false},
      {"nothing", {}, false, false},
      {"a picture, Memo1 read-only", {{pngFormat, png}}, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    SetMemo1(u"before");
    ::SendMessageW(form->Memo1->Handle(), EM_SETREADONLY, c.read_only, 0);
    PutOnClipboard(c.offers);
    const std::vector<test::ShownEntry> shown =
        test::ShownMenu::Open(form->Memo1->Handle(), kPasteCaption);
    ASSERT_FALSE(shown.empty());
    EXPECT_TRUE(shown.back().caption == kPasteCaption);
    EXPECT_EQ(shown.back().enabled, c.enabled);
    // Chosen when enabled: the picture's Base64, whose Data URI then copies.
    if (!c.enabled) {
      EXPECT_TRUE(form->Memo1->Text().ToUtf16() == u"before");
      continue;
    }
    const std::u16string base64 = form->Memo1->Text().ToUtf16();
    ASSERT_TRUE(base64.ends_with(u"\r\n"));
    PressCopyAsDataUri();
    EXPECT_TRUE(ClipboardText() == u"data:image/png;base64," + base64.substr(0, base64.size() - 2));
  }
  ::SendMessageW(form->Memo1->Handle(), EM_SETREADONLY, FALSE, 0);
  EmptyClipboard();
  EXPECT_TRUE(boxes.shown.empty());
}

}  // namespace
