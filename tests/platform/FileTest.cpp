// The file stream and the atomic save, against the real file system, with
// the failures a test machine cannot produce injected at the system calls.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "platform/MemoryStream.h"
#include "platform/SystemCalls.h"
#include "tests/support/FileSandbox.h"

namespace {

namespace fs = std::filesystem;
using platform::TFileMode;
using platform::TFileStream;

class Files : public testing::Test, protected test::FileSandbox {
 protected:
  template <class Error>
  std::string MessageOf(auto&& call) {
    try {
      call();
    } catch (const Error& e) {
      return e.Message();
    }
    return "no error";
  }
};

TEST_F(Files, OpenReadsAnExistingFileWhole) {
  Put("a.png", "picture");
  TFileStream s(Path("a.png"), TFileMode::fmOpenRead);
  EXPECT_EQ(s.Size(), 7);
  EXPECT_EQ(s.Position(), 0);
  char buffer[16];
  EXPECT_EQ(s.Read(buffer, 16), 7);
  EXPECT_EQ(std::string(buffer, 7), "picture");
}

TEST_F(Files, OpenFailuresNameTheFullPathAndTheReason) {
  fs::create_directory(dir_ / "folder");
  Put("held.png", "x");
  TFileStream holder(Path("held.png"), TFileMode::fmOpenRead);
  const std::string d = dir_.string();
  EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { TFileStream(Path("missing.png"), TFileMode::fmOpenRead); }),
            "Cannot open file \"" + d + "/missing.png\". No such file or directory");
  EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { TFileStream(Path("folder"), TFileMode::fmOpenRead); }),
            "Cannot open file \"" + d + "/folder\". Is a directory");
  EXPECT_EQ(MessageOf<platform::EFOpenError>([&] { TFileStream(Path("held.png"), TFileMode::fmOpenRead); }),
            "Cannot open file \"" + d + "/held.png\". The file is in use by another process");
}

TEST_F(Files, ARelativePathIsExpandedInTheMessage) {
  const fs::path here = fs::current_path();
  fs::current_path(dir_);
  const std::string message = MessageOf<platform::EFOpenError>(
      [&] { TFileStream("sub/../gone.png", TFileMode::fmOpenRead); });
  fs::current_path(here);
  EXPECT_EQ(message, "Cannot open file \"" + dir_.string() + "/gone.png\". No such file or directory");
}

TEST_F(Files, AFailingReadIsAShortRead) {
  Put("a.png", "0123456789");
  static int calls;
  calls = 0;
  platform::Syscalls().read = [](int fd, void* b, std::size_t n) -> ssize_t {
    if (calls++ == 0) return ::read(fd, b, n < 4 ? n : 4);
    errno = EIO;
    return -1;
  };
  TFileStream s(Path("a.png"), TFileMode::fmOpenRead);
  char buffer[10];
  EXPECT_EQ(s.Read(buffer, 10), 4);
}

TEST_F(Files, CreateEmptiesAnExistingFile) {
  Put("out.png", "old content");
  {
    TFileStream s(Path("out.png"), TFileMode::fmCreate);
    EXPECT_EQ(s.Size(), 0);
    s.WriteBuffer("new", 3);
  }
  EXPECT_EQ(Get("out.png"), "new");
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { TFileStream(Path("folder"), TFileMode::fmCreate); }),
            "Cannot create file \"" + dir_.string() + "/folder\". Is a directory");
}

TEST_F(Files, SaveToFileReplacesTheFileWhole) {
  Put("temp.png", "old");
  platform::TMemoryStream s;
  s.Write("brand new", 9);
  s.SetPosition(4);  // the position does not matter
  s.SaveToFile(Path("temp.png"));
  EXPECT_EQ(Get("temp.png"), "brand new");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Files, ASaveThatCannotCreateLeavesEverythingAsItWas) {
  fs::create_directory(dir_ / "temp.png");
  const std::string d = dir_.string();
  const std::uint8_t data[] = {1, 2};
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { platform::WriteFileAtomically(Path("temp.png"), data, 2); }),
            "Cannot create file \"" + d + "/temp.png\". Is a directory");
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { platform::WriteFileAtomically(Path("no/temp.png"), data, 2); }),
            "Cannot create file \"" + d + "/no/temp.png\". No such file or directory");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_F(Files, ASaveThatFailsPartWayKeepsTheOldFileAndLeavesNoPart) {
  struct Fault {
    const char* name;
    void (*inject)(platform::SystemCalls&);
  };
  const Fault faults[] = {
      {"disk full after a few bytes",
       [](platform::SystemCalls& c) {
         c.write = [](int fd, const void* b, std::size_t n) -> ssize_t {
           static bool first = true;
           if (first) return first = false, ::write(fd, b, n < 3 ? n : 3);
           first = true;
           errno = ENOSPC;
           return -1;
         };
       }},
      {"nothing written",
       [](platform::SystemCalls& c) { c.write = [](int, const void*, std::size_t) -> ssize_t { errno = ENOSPC; return -1; }; }},
      {"flush to disk fails", [](platform::SystemCalls& c) { c.fsync = [](int) { errno = EIO; return -1; }; }},
  };
  for (const Fault& fault : faults) {
    Put("temp.png", "previous picture");
    fault.inject(platform::Syscalls());
    platform::TMemoryStream s;
    s.Write("0123456789", 10);
    EXPECT_EQ(MessageOf<platform::EWriteError>([&] { s.SaveToFile(Path("temp.png")); }), "Stream write error")
        << fault.name;
    RestoreSyscalls();
    EXPECT_EQ(Get("temp.png"), "previous picture") << fault.name;
    EXPECT_EQ(EntryCount(), 1u) << fault.name;
  }
}

TEST(SystemErrorText, CutsTrailingSpacesBreaksAndStops) {
  EXPECT_EQ(platform::SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(platform::SystemErrorText(EACCES), "Permission denied");
}

}  // namespace
