// The folder of a path by each system's rules, checked on every system, and
// the executable's own path as this system reports it.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileNames.h"
#include "platform/PathRules.h"

namespace {

using platform::TPathStyle;

TEST(PathRules, TheFolderIsCutBeforeTheLastSeparator) {
  struct Case {
    TPathStyle style;
    const char* path;
    const char* folder;
  };
  const Case cases[] = {
      {TPathStyle::kPosix, "/opt/quenderel/quenderel", "/opt/quenderel"},
      {TPathStyle::kPosix, "/quenderel", "/"},
      {TPathStyle::kPosix, "quenderel", ""},
      // A backslash is part of a POSIX name, and a colon too.
      {TPathStyle::kPosix, "/opt/a\\b/quenderel", "/opt/a\\b"},
      {TPathStyle::kPosix, "/opt/C:\\quenderel", "/opt"},
      {TPathStyle::kWindows, "C:\\Tools\\Quenderel\\quenderel.exe", "C:\\Tools\\Quenderel"},
      {TPathStyle::kWindows, "C:\\Tools/quenderel.exe", "C:\\Tools"},
      {TPathStyle::kWindows, "C:/Tools\\quenderel.exe", "C:/Tools"},
      {TPathStyle::kWindows, "C:\\quenderel.exe", "C:\\"},
      {TPathStyle::kWindows, "C:/quenderel.exe", "C:/"},
      {TPathStyle::kWindows, "C:quenderel.exe", "C:"},
      {TPathStyle::kWindows, "\\quenderel.exe", "\\"},
      {TPathStyle::kWindows, "\\\\server\\share\\quenderel.exe", "\\\\server\\share"},
      {TPathStyle::kWindows, "quenderel.exe", ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(platform::FolderOfPath(c.path, c.style), c.folder) << c.path;
}

TEST(ExecutablePath, IsTheFullPathOfThisProgram) {
  const std::filesystem::path exe = std::filesystem::u8path(platform::ExecutablePath());
  EXPECT_TRUE(exe.is_absolute()) << exe;
  EXPECT_EQ(exe.stem(), "platform_tests");
  EXPECT_TRUE(std::filesystem::is_regular_file(exe)) << exe;
}

}  // namespace
