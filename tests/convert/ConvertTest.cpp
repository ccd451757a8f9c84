// The two conversions against the real file system, on the memo every window
// shows, with the dialog and the file manager played by stand-ins.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "convert/PictureToText.h"
#include "convert/TextToPicture.h"
#include "memo/DocumentMemo.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "tests/support/ConvertStandIns.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/SystemFaults.h"

namespace {

namespace fs = std::filesystem;

struct ScriptedDialog : convert::IOpenDialog {
  bool confirm = true;
  std::string chosen;
  bool Execute() override { return confirm; }
  std::string FileName() const override { return chosen; }
};

class Conversions : public testing::Test, protected test::FileSandbox {
 protected:
  void Encode(const std::string& file) {
    dialog_.chosen = file;
    convert::PictureToText(dialog_, memo_, &owner_);
  }
  void SetText(const std::u16string& text) { document_.setText(text); }

  const std::string exe_ = Path("quenderel");
  ScriptedDialog dialog_;
  textarea::TextDocument document_;
  memo::TDocumentMemo memo_{document_};
  test::RecordingFileManager files_;
  platform::TComponent owner_;
};

TEST_F(Conversions, CancellingChangesNothing) {
  memo_.Lines().Add(u" # banner");
  dialog_.confirm = false;
  convert::PictureToText(dialog_, memo_, &owner_);
  EXPECT_EQ(memo_.Text(), u" # banner\r\n");
  EXPECT_EQ(owner_.ComponentCount(), 0);
}

TEST_F(Conversions, AFileBecomesOneLineOfBase64) {
  struct Case {
    std::string content;
    std::u16string text;
  };
  const Case cases[] = {{"", u"\r\n"},
                        {"a", u"YQ==\r\n"},
                        {"abc", u"YWJj\r\n"},
                        {"\x89PNG\r\n\x1A\n", u"iVBORw0KGgo=\r\n"}};
  for (const Case& c : cases) {
    Encode(Put("picture.png", c.content));
    EXPECT_EQ(memo_.Text(), c.text);
  }
  EXPECT_EQ(owner_.ComponentCount(), 4);  // one encoder a run, kept by the owner
}

TEST_F(Conversions, AFileThatCannotBeOpenedLeavesTheAreaEmpty) {
  const std::string held = Put("held.png", "abc");
  platform::TFileStream holder(held, platform::TFileMode::fmOpenRead);
  const std::pair<std::string, std::string> cases[] = {
      {(dir_ / "missing.png").string(), test::SystemFileErrorTexts().missing},
      {held, test::SystemFileErrorTexts().held},
  };
  for (const auto& [file, reason] : cases) {
    memo_.Lines().Add(u"old");
    try {
      Encode(file);
      ADD_FAILURE() << "no error for " << file;
    } catch (const platform::EFOpenError& e) {
      EXPECT_EQ(e.Message(), "Cannot open file \"" + file + "\". " + reason);
    }
    EXPECT_EQ(memo_.Lines().Count(), 0);
  }
  EXPECT_EQ(owner_.ComponentCount(), 2);
}

TEST_F(Conversions, ASecondRunReplacesTheFirst) {
  Encode(Put("one.png", "first"));
  Encode(Put("two.png", "ab"));
  EXPECT_EQ(memo_.Text(), u"YWI=\r\n");
}

TEST_F(Conversions, TextBackToTheSameBytesInTempPng) {
  std::string picture;
  for (int i = 0; i < 1000; ++i) picture += static_cast<char>(i * 7);
  Encode(Put("in.bin", picture));
  convert::TextToPicture(memo_, exe_, files_);
  EXPECT_EQ(Get("temp.png"), picture);
  EXPECT_EQ(files_.opened, std::vector<std::string>{dir_.string()});
}

TEST_F(Conversions, FewerThanTwoBytesWriteAndOpenNothing) {
  for (const char16_t* text : {u"", u" \r\n\t ", u"YWJ", u"YQ==", u"YQ=", u"\r\nYQ==\r\n"}) {
    SetText(text);
    convert::TextToPicture(memo_, exe_, files_);
  }
  EXPECT_FALSE(fs::exists(dir_ / "temp.png"));
  EXPECT_TRUE(files_.opened.empty());

  SetText(u"YWI=");
  convert::TextToPicture(memo_, exe_, files_);
  EXPECT_EQ(Get("temp.png"), "ab");
  EXPECT_EQ(files_.opened.size(), 1u);
}

TEST_F(Conversions, WhatUsersPasteGivesTheBytesItCarries) {
  // The forms themselves are PastedPictureTest's; here the memo's own text.
  SetText(u"YWJj\r\nYWJj");
  convert::TextToPicture(memo_, exe_, files_);
  EXPECT_EQ(Get("temp.png"), "abcabc");
  SetText(u"data:image/png;base64,YWJj");
  convert::TextToPicture(memo_, exe_, files_);
  EXPECT_EQ(Get("temp.png"), "abc");
  SetText(u"YWJj\r\n#YWJj");
  convert::TextToPicture(memo_, exe_, files_);
  EXPECT_EQ(Get("temp.png"), "abc\xFF\xFF\xD8") << "no Base64: decoded as it stands";
}

TEST_F(Conversions, ATempPngThatIsAFolderGivesTheCreateMessage) {
  fs::create_directory(dir_ / "temp.png");
  SetText(u"YWJj");
  try {
    convert::TextToPicture(memo_, exe_, files_);
    FAIL() << "no error";
  } catch (const platform::EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + Path("temp.png") + "\". " +
                               test::SystemFileErrorTexts().folder);
  }
  EXPECT_TRUE(files_.opened.empty());
}

TEST_F(Conversions, AFailedWriteKeepsTheEarlierPictureAndOpensNothing) {
  Put("temp.png", "earlier picture");
  test::FailEveryWrite();
  SetText(u"YWJjZGVm");
  try {
    convert::TextToPicture(memo_, exe_, files_);
    FAIL() << "no error";
  } catch (const platform::EWriteError& e) {
    EXPECT_EQ(e.Message(), "Stream write error");
  }
  RestoreSyscalls();
  EXPECT_EQ(Get("temp.png"), "earlier picture");
  EXPECT_EQ(EntryCount(), 1u);
  EXPECT_TRUE(files_.opened.empty());
}

TEST(OutputPath, IsTheExecutablesFolderWithAForwardSlash) {
  EXPECT_EQ(convert::OutputPath("/opt/quenderel/quenderel"), "/opt/quenderel/temp.png");
  EXPECT_EQ(convert::OutputFolder("/opt/quenderel/quenderel"), "/opt/quenderel");
  EXPECT_EQ(convert::OutputPath("/quenderel"), "//temp.png");
  EXPECT_EQ(convert::OutputFolder("/quenderel"), "/");
}

}  // namespace
