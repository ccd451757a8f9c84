// What a file stream does alike on every system; each system's open and
// share rules are tested beside its backend.
#include <gtest/gtest.h>

#include <string>

#include "platform/FileStream.h"
#include "tests/support/FileSandbox.h"

namespace {

using platform::TFileMode;
using platform::TFileStream;

class FileStreams : public testing::Test, protected test::FileSandbox {};

TEST_F(FileStreams, OpenReadsAnExistingFileWhole) {
  Put("a.png", "picture");
  TFileStream s(Path("a.png"), TFileMode::fmOpenRead);
  EXPECT_EQ(s.Size(), 7);
  EXPECT_EQ(s.Position(), 0);
  char buffer[16];
  EXPECT_EQ(s.Read(buffer, 16), 7);
  EXPECT_EQ(std::string(buffer, 7), "picture");
}

}  // namespace
