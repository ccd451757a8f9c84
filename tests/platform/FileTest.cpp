// The file stream and the atomic save, against the real file system, with
// the failures a test machine cannot produce injected at the system calls.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "platform/MemoryStream.h"
#include "platform/SystemCalls.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/FilesAsNobody.h"
#include "tests/support/KillAtEveryStep.h"
#include "tests/support/PatternBytes.h"
#include "tests/support/SaveNames.h"

namespace {

namespace fs = std::filesystem;
using platform::TFileMode;
using platform::TFileStream;

class Files : public testing::Test, protected test::FileSandbox {};

TEST_F(Files, OpenFailuresNameTheFullPathAndTheReason) {
  fs::create_directory(dir_ / "folder");
  Put("held.png", "x");
  TFileStream holder(Path("held.png"), TFileMode::fmOpenRead);
  const std::string d = dir_.string();
  EXPECT_EQ(MessageOf<platform::EFOpenError>(
                [&] { TFileStream(Path("missing.png"), TFileMode::fmOpenRead); }),
            "Cannot open file \"" + d + "/missing.png\". No such file or directory");
  EXPECT_EQ(
      MessageOf<platform::EFOpenError>([&] { TFileStream(Path("folder"), TFileMode::fmOpenRead); }),
      "Cannot open file \"" + d + "/folder\". Is a directory");
  EXPECT_EQ(MessageOf<platform::EFOpenError>(
                [&] { TFileStream(Path("held.png"), TFileMode::fmOpenRead); }),
            "Cannot open file \"" + d + "/held.png\". The file is in use by another process");
}

TEST_F(Files, ARelativePathIsExpandedInTheMessage) {
  const fs::path here = fs::current_path();
  fs::current_path(dir_);
  const std::string message = MessageOf<platform::EFOpenError>(
      [&] { TFileStream("sub/../gone.png", TFileMode::fmOpenRead); });
  fs::current_path(here);
  EXPECT_EQ(message,
            "Cannot open file \"" + dir_.string() + "/gone.png\". No such file or directory");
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

TEST_F(Files, AReadDeliveredInPiecesIsReadWhole) {
  const std::string content(100000, 'p');
  Put("a.png", content);
  platform::Syscalls().read = [](int fd, void* b, std::size_t n) -> ssize_t {
    return ::read(fd, b, n < 7 ? n : 7);
  };
  TFileStream s(Path("a.png"), TFileMode::fmOpenRead);
  std::string buffer(content.size() + 10, '\0');
  EXPECT_EQ(s.Read(buffer.data(), static_cast<std::int64_t>(buffer.size())),
            static_cast<std::int64_t>(content.size()));
  buffer.resize(content.size());
  EXPECT_EQ(buffer, content);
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
  EXPECT_EQ(
      MessageOf<platform::EFCreateError>([&] { TFileStream(Path("folder"), TFileMode::fmCreate); }),
      "Cannot create file \"" + dir_.string() + "/folder\". Is a directory");
}

// The two roads of a save: an unnamed file, or, on a file system without
// unnamed files, a hidden sibling.
enum class Road { kUnnamed, kNamed };
void PrintTo(Road road, std::ostream* out) {
  *out << (road == Road::kUnnamed ? "unnamed" : "named");
}

class Saves : public Files, public testing::WithParamInterface<Road> {
 protected:
  void SetUp() override { UseRoad(); }
  // Called again after a test has put its own stand-ins in place.
  void UseRoad() const {
    if (GetParam() == Road::kUnnamed) return;
    platform::Syscalls().open = [](const char* path, int flags, mode_t mode) {
      if ((flags & O_TMPFILE) == O_TMPFILE) return errno = EOPNOTSUPP, -1;
      return ::open(path, flags, mode);
    };
  }
  void Save(const std::string& content, const std::string& name = "temp.png") const {
    platform::WriteFileAtomically(Path(name), reinterpret_cast<const std::uint8_t*>(content.data()),
                                  static_cast<std::int64_t>(content.size()));
  }
  ino_t Inode(const std::string& name) const {
    struct stat st {};
    return ::stat(Path(name).c_str(), &st) == 0 ? st.st_ino : 0;
  }
  const std::set<std::string> only_temp_png_{"temp.png"};
};

INSTANTIATE_TEST_SUITE_P(Roads, Saves, testing::Values(Road::kUnnamed, Road::kNamed),
                         [](const auto& info) {
                           return std::string(info.param == Road::kUnnamed ? "Unnamed" : "Named");
                         });

TEST_P(Saves, SaveToFileReplacesTheFileWhole) {
  Put("temp.png", "old");
  ASSERT_EQ(::link(Path("temp.png").c_str(), Path("old link").c_str()), 0);
  platform::TMemoryStream s;
  s.Write("brand new", 9);
  s.SetPosition(4);  // the position does not matter
  s.SaveToFile(Path("temp.png"));
  EXPECT_EQ(Get("temp.png"), "brand new");
  // Replaced, not rewritten: the old file lives on under its other name.
  EXPECT_EQ(Get("old link"), "old");
  EXPECT_EQ(Entries(), (std::set<std::string>{"old link", "temp.png"}));
  Save("");
  EXPECT_EQ(Get("temp.png"), "");
}

// Large saves skip the page cache where the file system takes direct
// writes, and go through it whole where a write is refused as one.
TEST_P(Saves, ALargeSaveIsWrittenWholeDirectlyOrThroughTheCache) {
  static bool wrote_directly;
  const auto record = [](int fd, const void* b, std::size_t n) -> ssize_t {
    if (::fcntl(fd, F_GETFL) & O_DIRECT) wrote_directly = true;
    return ::write(fd, b, n);
  };
  const auto refuse = [](int fd, const void* b, std::size_t n) -> ssize_t {
    if (::fcntl(fd, F_GETFL) & O_DIRECT) return errno = EINVAL, -1;
    return ::write(fd, b, n);
  };
  // Whether this file system takes direct writes at all.
  Put("probe", "");
  const int probe = ::open(Path("probe").c_str(), O_WRONLY);
  const bool takes_direct = ::fcntl(probe, F_SETFL, O_DIRECT) == 0;
  ::close(probe);
  ::unlink(Path("probe").c_str());

  std::string content((8 << 20) + 1234, '\0');
  for (std::size_t i = 0; i < content.size(); ++i) content[i] = static_cast<char>(i * 31 / 7);
  for (const bool refused : {false, true}) {
    Put("temp.png", "previous picture");
    wrote_directly = false;
    platform::Syscalls().write = refused ? +refuse : +record;
    UseRoad();
    platform::TMemoryStream s;
    s.Write(content.data(), static_cast<std::int64_t>(content.size()));
    s.SaveToFile(Path("temp.png"));
    RestoreSyscalls();
    EXPECT_TRUE(Get("temp.png") == content) << (refused ? "refused" : "taken");
    EXPECT_EQ(Entries(), only_temp_png_);
    if (!refused) {
      EXPECT_EQ(wrote_directly, takes_direct);
    }
  }
}

TEST_P(Saves, ASaveThatCannotCreateLeavesEverythingAsItWas) {
  fs::create_directory(dir_ / "temp.png");
  const std::string d = dir_.string();
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { Save("12"); }),
            "Cannot create file \"" + d + "/temp.png\". Is a directory");
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { Save("12", "no/temp.png"); }),
            "Cannot create file \"" + d + "/no/temp.png\". No such file or directory");
  EXPECT_EQ(EntryCount(), 1u);
}

TEST_P(Saves, ASaveThatFailsPartWayKeepsTheOldFileAndLeavesNoPart) {
  enum Step { kWrite, kLink, kRename };
  struct Fault {
    const char* name;
    Step step;
    void (*inject)(platform::SystemCalls&);
  };
  const Fault faults[] = {
      {"disk full after a few bytes", kWrite,
       [](platform::SystemCalls& c) {
         c.write = [](int fd, const void* b, std::size_t n) -> ssize_t {
           static bool first = true;
           if (first) return first = false, ::write(fd, b, n < 3 ? n : 3);
           first = true;
           errno = ENOSPC;
           return -1;
         };
       }},
      {"nothing written", kWrite,
       [](platform::SystemCalls& c) {
         c.write = [](int, const void*, std::size_t) -> ssize_t {
           errno = ENOSPC;
           return -1;
         };
       }},
      {"flush to disk fails", kWrite,
       [](platform::SystemCalls& c) {
         c.fsync = [](int) {
           errno = EIO;
           return -1;
         };
       }},
      {"the link fails", kLink,
       [](platform::SystemCalls& c) {
         c.linkat = [](int, const char*, int, const char*, int) {
           errno = EIO;
           return -1;
         };
       }},
      {"the rename fails", kRename,
       [](platform::SystemCalls& c) {
         c.rename = [](const char*, const char*) {
           errno = EIO;
           return -1;
         };
       }},
  };
  for (const bool earlier : {true, false}) {
    for (const Fault& fault : faults) {
      const std::string context =
          std::string(fault.name) + (earlier ? ", an earlier file" : ", no file yet");
      if (earlier) Put("temp.png", "previous picture");
      fault.inject(platform::Syscalls());
      UseRoad();
      platform::TMemoryStream s;
      s.Write("0123456789", 10);
      const std::string message =
          MessageOf<platform::EStreamError>([&] { s.SaveToFile(Path("temp.png")); });
      RestoreSyscalls();
      // Only unnamed files are linked; a sibling is renamed, and so is an
      // unnamed file that cannot take the name of an earlier one directly.
      const bool met = fault.step == kWrite ||
                       (fault.step == kLink && GetParam() == Road::kUnnamed) ||
                       (fault.step == kRename && (GetParam() == Road::kNamed || earlier));
      if (!met) {
        EXPECT_EQ(message, "no error") << context;
        EXPECT_EQ(Get("temp.png"), "0123456789") << context;
        EXPECT_EQ(Entries(), only_temp_png_) << context;
      } else {
        EXPECT_EQ(message, fault.step == kWrite ? std::string("Stream write error")
                                                : "Cannot create file \"" + Path("temp.png") +
                                                      "\". Input/output error")
            << context;
        if (earlier) {
          EXPECT_EQ(Get("temp.png"), "previous picture") << context;
          EXPECT_EQ(Entries(), only_temp_png_) << context;
        } else {
          EXPECT_TRUE(Entries().empty()) << context;
        }
      }
      fs::remove(dir_ / "temp.png");
    }
  }
}

// The steps of a save that a kill can come before: each write (of at most
// 512 KiB), the flush, each link and the rename.
int stepsLeft = 0;
void StepOrDie() {
  if (--stepsLeft == 0) ::kill(::getpid(), SIGKILL);
}
void KillAtAStep(platform::SystemCalls& c) {
  c.write = [](int fd, const void* b, std::size_t n) -> ssize_t {
    StepOrDie();
    return ::write(fd, b, std::min<std::size_t>(n, 512 * 1024));
  };
  c.fsync = [](int fd) { return StepOrDie(), ::fsync(fd); };
  c.linkat = [](int a, const char* b, int c, const char* d, int e) {
    return StepOrDie(), ::linkat(a, b, c, d, e);
  };
  c.rename = [](const char* a, const char* b) { return StepOrDie(), ::rename(a, b); };
}

// A kill at each step of a 4 MiB save in turn. An unnamed file has a name
// only from its link as a sibling to the rename, when an earlier file is
// to be replaced, and is complete then; a sibling is named from the start.
TEST_P(Saves, AKillAtAnyStepLeavesTheOldOrTheNewFileAndTheNextSaveNothingElse) {
  const bool unnamed = GetParam() == Road::kUnnamed;
  const std::string newer = test::EndedSaveBytes();
  const test::EndedSaves road{
      [this, &newer](const std::string& path, int step) {
        const pid_t child = ::fork();
        if (child == 0) {
          stepsLeft = step;
          KillAtAStep(platform::Syscalls());
          UseRoad();
          try {
            platform::WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(newer.data()),
                                          static_cast<std::int64_t>(newer.size()));
          } catch (...) {
            ::_exit(2);
          }
          ::_exit(0);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child) return test::SaveEnd::kFailed;
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return test::SaveEnd::kEnded;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? test::SaveEnd::kCompleted
                                                             : test::SaveEnd::kFailed;
      },
      [&](const std::string& content, bool earlier) {
        return !unnamed || (earlier && content == newer);
      },
  };
  for (const bool earlier : {true, false}) {
    const test::EndedSavesSeen seen = test::EndASaveAtEveryStep(*this, earlier, road);
    // 8 writes and the flush; unnamed, its link to temp.png, and where an
    // earlier file refuses that, its link as a sibling and the rename;
    // named, the rename.
    EXPECT_EQ(seen.steps, unnamed && earlier ? 12 : 10) << (earlier ? "an earlier file" : "none");
    EXPECT_EQ(seen.leaving_a_file, unnamed ? (earlier ? 1 : 0) : seen.steps)
        << (earlier ? "an earlier file" : "none");
  }
}

// Only a file of the exact form a save names its own goes, and only when no
// save holds it; a user's file that merely looks alike stays.
TEST_P(Saves, ASiblingLeftByAKilledSaveGoesWithTheNextAndOneBeingWrittenStays) {
  const std::string left = ".temp.png.quenderel-0123456789abcdef.tmp";
  const std::string writing = ".temp.png.quenderel-fedcba9876543210.tmp";
  const std::set<std::string> users = {
      ".temp.png.123456789",                           // a hidden copy of the user's
      ".temp.png.quenderel-0123456789ABCDEF.tmp",      // not the digits a save writes
      ".temp.png.quenderel-0123456789abcde.tmp",       // one digit short
      ".temp.png.quenderel-0123456789abcdef0.tmp",     // one digit over
      ".temp.png.quenderel-0123456789abcdef.tmp.bak",  // more after the form
      ".other.png.quenderel-0123456789abcdef.tmp",     // another file's
  };
  Put(left, "left by a killed save");
  Put(writing, "being written");
  for (const std::string& name : users) Put(name, "the user's");
  const int writer = ::open(Path(writing).c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(writer, 0);
  ASSERT_EQ(::flock(writer, LOCK_EX), 0);
  Save("new");
  ::close(writer);
  std::set<std::string> expected = users;
  expected.insert({writing, "temp.png"});
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Get("temp.png"), "new");
}

// Where the folder takes no new file from the user but the file itself may
// be written, the file is emptied and written in place; everywhere else it
// is replaced (checked above). Run as root, the checks are made as user
// nobody in folders and files of root's; as another user, only a folder
// without write permission of the user's own is possible.
TEST_P(Saves, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
  const bool root = ::geteuid() == 0;
  struct Case {
    const char* name;
    mode_t folder;
    mode_t file;          // 0: no temp.png yet
    const char* refusal;  // nullptr: the save succeeds
  };
  const Case cases[] = {
      {"a writable file in a folder without write permission", root ? 0755u : 0555u, 0666, nullptr},
      {"a read-only file there", root ? 0755u : 0555u, 0444, "Permission denied"},
      {"no file there", root ? 0755u : 0555u, 0, "Permission denied"},
      {"another user's writable file in a sticky shared folder", 01777, 0666, nullptr},
      {"no file in a sticky shared folder", 01777, 0, nullptr},
  };
  for (const Case& c : cases) {
    if (!root && (c.folder & S_ISVTX)) continue;  // needs a file of another user
    fs::remove(dir_ / "temp.png");
    if (c.file != 0) {
      Put("temp.png", "previous picture");
      ASSERT_EQ(::chmod(Path("temp.png").c_str(), c.file), 0);
    }
    const ino_t before = Inode("temp.png");
    ASSERT_EQ(::chmod(dir_.c_str(), c.folder), 0);
    std::string message;
    {
      std::optional<test::FilesAsNobody> nobody;
      if (root) {
        nobody.emplace();
        ASSERT_TRUE(nobody->active());
      }
      message = MessageOf<platform::EFCreateError>([&] { Save("the new picture"); });
    }
    ASSERT_EQ(::chmod(dir_.c_str(), 0700), 0);
    if (c.refusal != nullptr) {
      EXPECT_EQ(message, "Cannot create file \"" + Path("temp.png") + "\". " + c.refusal) << c.name;
      if (c.file != 0) {
        EXPECT_EQ(Get("temp.png"), "previous picture") << c.name;
      }
      EXPECT_EQ(Entries().size(), c.file != 0 ? 1u : 0u) << c.name;
      continue;
    }
    EXPECT_EQ(message, "no error") << c.name;
    EXPECT_EQ(Get("temp.png"), "the new picture") << c.name;
    EXPECT_EQ(Entries(), only_temp_png_) << c.name;
    if (c.file != 0) {
      EXPECT_EQ(Inode("temp.png"), before) << c.name << ": not written in place";
    }
  }
}

TEST(SystemErrorText, CutsTrailingSpacesBreaksAndStops) {
  EXPECT_EQ(platform::SystemErrorText(ENOENT), "No such file or directory");
  EXPECT_EQ(platform::SystemErrorText(EACCES), "Permission denied");
}

}  // namespace
