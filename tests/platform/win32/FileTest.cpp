// The file stream and the save on Windows, against the real file system and
// a second process of the same session, with the failures a test machine
// cannot produce injected at the system calls.
#include <windows.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <string>

#include "platform/AtomicFile.h"
#include "platform/Errors.h"
#include "platform/FileStream.h"
#include "platform/MemoryStream.h"
#include "platform/SystemCalls.h"
#include "platform/win32/WideText.h"
#include "tests/support/FileSandbox.h"
#include "tests/support/KillAtEveryStep.h"
#include "tests/support/PatternBytes.h"
#include "tests/support/SaveNames.h"
#include "tests/support/win32/ChildProcess.h"

namespace {

namespace fs = std::filesystem;
using platform::TFileMode;
using platform::TFileStream;
using test::ChildProcess;

std::string SystemText(DWORD code) { return platform::SystemErrorText(static_cast<int>(code)); }

class Files : public testing::Test, protected test::FileSandbox {
 protected:
  std::string OpenMessage(const std::string& name, DWORD code) const {
    return "Cannot open file \"" + Path(name) + "\". " + SystemText(code);
  }
  std::string CreateMessage(const std::string& name, DWORD code) const {
    return "Cannot create file \"" + Path(name) + "\". " + SystemText(code);
  }
  void Save(const std::string& content, const std::string& name = "temp.png") const {
    platform::WriteFileAtomically(Path(name), reinterpret_cast<const std::uint8_t*>(content.data()),
                                  static_cast<std::int64_t>(content.size()));
  }
  DWORD Attributes(const std::string& name) const {
    return ::GetFileAttributesW(platform::Widen(Path(name)).c_str());
  }
  // The file's identity on its volume: the same for a file written in place.
  std::uint64_t FileIndex(const std::string& name) const {
    const HANDLE file = ::CreateFileW(platform::Widen(Path(name)).c_str(), 0,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    BY_HANDLE_FILE_INFORMATION info{};
    ::GetFileInformationByHandle(file, &info);
    ::CloseHandle(file);
    return (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  }
  const std::set<std::string> only_temp_png_{"temp.png"};
};

// Whether a file's read-only attribute refuses writing here. Wine keeps the
// attribute as the file's Unix write permissions, which do not hold root
// back, so under Wine as root it does not.
bool ReadOnlyRefusesWriting(const fs::path& folder) {
  const fs::path path = folder / "read-only probe";
  std::ofstream(path) << "x";
  const std::wstring probe = path.wstring();
  ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_READONLY);
  const HANDLE file = ::CreateFileW(probe.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool refused = file == INVALID_HANDLE_VALUE;
  if (!refused) ::CloseHandle(file);
  ::SetFileAttributesW(probe.c_str(), FILE_ATTRIBUTE_NORMAL);
  fs::remove(path);
  return refused;
}

// No sharing: any other handle to the file, in this process or another,
// even one that only reads and lets others read, refuses the open.
TEST_F(Files, OpenFailuresNameTheFullPathAndTheSystemsReason) {
  fs::create_directory(dir_ / "folder");
  Put("mine.png", "x");
  Put("theirs.png", "x");
  const TFileStream mine(Path("mine.png"), TFileMode::fmOpenRead);
  ChildProcess holder({"hold", Path("theirs.png")});
  ASSERT_EQ(holder.ReadLine(), "held");
  const std::pair<const char*, DWORD> cases[] = {
      {"missing.png", ERROR_FILE_NOT_FOUND},   {"no folder\\missing.png", ERROR_PATH_NOT_FOUND},
      {"folder", ERROR_ACCESS_DENIED},         {"mine.png", ERROR_SHARING_VIOLATION},
      {"theirs.png", ERROR_SHARING_VIOLATION},
  };
  for (const auto& [name, code] : cases) {
    EXPECT_EQ(
        MessageOf<platform::EFOpenError>([&] { TFileStream(Path(name), TFileMode::fmOpenRead); }),
        OpenMessage(name, code));
  }
}

TEST_F(Files, NoOtherProcessOpensAFileWhileAStreamHoldsIt) {
  Put("a.png", "x");
  for (const TFileMode mode : {TFileMode::fmOpenRead, TFileMode::fmCreate}) {
    {
      const TFileStream s(Path("a.png"), mode);
      ChildProcess other({"open", Path("a.png")});
      EXPECT_EQ(other.ReadLine(), "error " + std::to_string(ERROR_SHARING_VIOLATION));
    }
    ChildProcess other({"open", Path("a.png")});
    EXPECT_EQ(other.ReadLine(), "opened");
  }
}

TEST_F(Files, ARelativeOrMixedPathIsExpandedInTheMessage) {
  const fs::path here = fs::current_path();
  fs::current_path(dir_);
  const std::string message = MessageOf<platform::EFOpenError>(
      [&] { TFileStream("sub/../gone.png", TFileMode::fmOpenRead); });
  fs::current_path(here);
  EXPECT_EQ(message, OpenMessage("gone.png", ERROR_FILE_NOT_FOUND));
}

TEST_F(Files, CreateEmptiesAnExistingFileAndSeeksAndSizesIt) {
  Put("out.png", "old content");
  {
    TFileStream s(Path("out.png"), TFileMode::fmCreate);
    EXPECT_EQ(s.Size(), 0);
    s.WriteBuffer("new bytes", 9);
    s.SetSize(3);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Seek(-1, platform::TSeekOrigin::soEnd), 2);
  }
  EXPECT_EQ(Get("out.png"), "new");
  fs::create_directory(dir_ / "folder");
  EXPECT_EQ(
      MessageOf<platform::EFCreateError>([&] { TFileStream(Path("folder"), TFileMode::fmCreate); }),
      CreateMessage("folder", ERROR_ACCESS_DENIED));
}

TEST_F(Files, AFailingReadIsAShortRead) {
  Put("a.png", "0123456789");
  static int calls;
  calls = 0;
  platform::Syscalls().read = [](HANDLE file, void* buffer, DWORD count, DWORD* done) -> BOOL {
    if (calls++ == 0) return ::ReadFile(file, buffer, count < 4 ? count : 4, done, nullptr);
    ::SetLastError(ERROR_NETNAME_DELETED);
    return FALSE;
  };
  TFileStream s(Path("a.png"), TFileMode::fmOpenRead);
  char buffer[10];
  EXPECT_EQ(s.Read(buffer, 10), 4);
}

// The two roads of a save: its file marked for deletion until it is in
// place, or, on a file system that cannot mark it, not.
enum class Road { kMarked, kUnmarked };
void PrintTo(Road road, std::ostream* out) {
  *out << (road == Road::kMarked ? "marked" : "unmarked");
}

class Saves : public Files, public testing::WithParamInterface<Road> {
 protected:
  // A file system that cannot mark a file, over the calls as they are now.
  void SetUp() override {
    if (GetParam() == Road::kMarked) return;
    beneath_ = platform::Syscalls().set_information;
    platform::Syscalls().set_information = [](HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                              void* info, DWORD size) -> BOOL {
      if (kind == FileDispositionInfo) return ::SetLastError(ERROR_NOT_SUPPORTED), FALSE;
      return beneath_(file, kind, info, size);
    };
  }
  static inline BOOL (*beneath_)(HANDLE, FILE_INFO_BY_HANDLE_CLASS, void*, DWORD);
  const char* RoadName() const { return GetParam() == Road::kMarked ? "marked" : "unmarked"; }
};

INSTANTIATE_TEST_SUITE_P(Roads, Saves, testing::Values(Road::kMarked, Road::kUnmarked),
                         [](const auto& info) {
                           return std::string(info.param == Road::kMarked ? "Marked" : "Unmarked");
                         });

TEST_P(Saves, ASaveReplacesTheFileWholeAndLeavesNothingElse) {
  Put("temp.png", "old");
  platform::TMemoryStream s;
  s.Write("brand new", 9);
  s.SetPosition(4);  // the position does not matter
  s.SaveToFile(Path("temp.png"));
  EXPECT_EQ(Get("temp.png"), "brand new");
  EXPECT_EQ(Entries(), only_temp_png_);
  const std::string large = test::PatternBytes((8 << 20) + 1234, 31);
  Save(large);
  EXPECT_TRUE(Get("temp.png") == large);
  Save("");
  EXPECT_EQ(Get("temp.png"), "");
  EXPECT_EQ(Entries(), only_temp_png_);
  EXPECT_EQ(Attributes("temp.png") & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY), 0u)
      << "temp.png keeps the attributes of the file it was written as";
}

// A temp.png that cannot be created over stays as it is, and nothing of the
// save's (nor a backup of the system's) is left beside it.
TEST_F(Files, ASaveThatCannotCreateLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    DWORD code;
  };
  const Case cases[] = {
      {"held by another process", ERROR_SHARING_VIOLATION},
      {"read-only", ERROR_ACCESS_DENIED},
      {"a folder", ERROR_ACCESS_DENIED},
  };
  const bool read_only_refuses = ReadOnlyRefusesWriting(dir_);
  for (const Case& c : cases) {
    const std::string name = c.name;
    if (name == "read-only" && !read_only_refuses) continue;
    if (name == "a folder") {
      fs::create_directory(dir_ / "temp.png");
    } else {
      Put("temp.png", "previous picture");
    }
    if (name == "read-only")
      ::SetFileAttributesW(platform::Widen(Path("temp.png")).c_str(), FILE_ATTRIBUTE_READONLY);
    std::optional<ChildProcess> holder;
    if (name == "held by another process") {
      holder.emplace(std::vector<std::string>{"hold", Path("temp.png")});
      ASSERT_EQ(holder->ReadLine(), "held");
    }
    EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { Save("the new picture"); }),
              CreateMessage("temp.png", c.code))
        << c.name;
    holder.reset();
    EXPECT_EQ(Entries(), only_temp_png_) << c.name;
    if (name != "a folder") {
      EXPECT_EQ(Get("temp.png"), "previous picture") << c.name;
    }
    ::SetFileAttributesW(platform::Widen(Path("temp.png")).c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove(dir_ / "temp.png");
  }
  EXPECT_EQ(MessageOf<platform::EFCreateError>([&] { Save("12", "no\\temp.png"); }),
            CreateMessage("no\\temp.png", ERROR_PATH_NOT_FOUND));
  EXPECT_TRUE(Entries().empty());
}

TEST_P(Saves, ASaveThatFailsPartWayKeepsTheOldFileAndLeavesNoPart) {
  struct Fault {
    const char* name;
    bool stream_error;  // else the create message, with ERROR_IO_DEVICE
    void (*inject)(platform::SystemCalls&);
  };
  const Fault faults[] = {
      {"disk full after a few bytes", true,
       [](platform::SystemCalls& c) {
         c.write = [](HANDLE file, const void* buffer, DWORD count, DWORD* done) -> BOOL {
           static bool first = true;
           if (first)
             return first = false, ::WriteFile(file, buffer, count < 3 ? count : 3, done, nullptr);
           first = true;
           ::SetLastError(ERROR_DISK_FULL);
           return FALSE;
         };
       }},
      {"flush to disk fails", true,
       [](platform::SystemCalls& c) {
         c.flush = [](HANDLE) -> BOOL { return ::SetLastError(ERROR_IO_DEVICE), FALSE; };
       }},
      {"the rename fails", false,
       [](platform::SystemCalls& c) {
         static decltype(c.set_information) beneath;
         beneath = c.set_information;
         c.set_information = [](HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                                DWORD size) -> BOOL {
           if (kind == FileRenameInfo) return ::SetLastError(ERROR_IO_DEVICE), FALSE;
           return beneath(file, kind, info, size);
         };
       }},
  };
  const platform::SystemCalls road = platform::Syscalls();
  for (const bool earlier : {true, false}) {
    for (const Fault& fault : faults) {
      const std::string context = std::string(fault.name) +
                                  (earlier ? ", an earlier file" : ", no file yet") + ", " +
                                  RoadName();
      if (earlier) Put("temp.png", "previous picture");
      fault.inject(platform::Syscalls());
      platform::TMemoryStream s;
      s.Write("0123456789", 10);
      const std::string message =
          MessageOf<platform::EStreamError>([&] { s.SaveToFile(Path("temp.png")); });
      platform::Syscalls() = road;
      EXPECT_EQ(message, fault.stream_error ? std::string("Stream write error")
                                            : CreateMessage("temp.png", ERROR_IO_DEVICE))
          << context;
      if (earlier) {
        EXPECT_EQ(Get("temp.png"), "previous picture") << context;
        EXPECT_EQ(Entries(), only_temp_png_) << context;
      } else {
        EXPECT_TRUE(Entries().empty()) << context;
      }
      fs::remove(dir_ / "temp.png");
    }
  }
}

// A second process ends at each step of a 4 MiB save in turn. A marked
// file goes with its process: only an end between its creation and its
// mark leaves it (empty), or one between clearing the mark and the rename
// (complete). Unmarked, it stays with what was written so far.
TEST_P(Saves, AnEndAtAnyStepLeavesTheOldOrTheNewFileAndTheNextSaveNothingElse) {
  const bool marked = GetParam() == Road::kMarked;
  const std::string newer = test::EndedSaveBytes();
  const test::EndedSaves road{
      [this](const std::string& path, int step) {
        ChildProcess saver({"save", path, std::to_string(step), "die", RoadName()});
        const std::string said = saver.ReadLine();
        const DWORD code = saver.Wait();
        if (said == "saved" && code == 0) return test::SaveEnd::kCompleted;
        return said.empty() && code == 9 ? test::SaveEnd::kEnded : test::SaveEnd::kFailed;
      },
      [&](const std::string& content, bool) {
        return !marked || content.empty() || content == newer;
      },
  };
  for (const bool earlier : {true, false}) {
    const test::EndedSavesSeen seen = test::EndASaveAtEveryStep(*this, earlier, road);
    // The mark (refused or not), 8 writes, the flush, the attributes, the
    // mark cleared when it was made, the rename.
    EXPECT_EQ(seen.steps, marked ? 13 : 12);
    EXPECT_EQ(seen.leaving_a_file, marked ? 2 : seen.steps);
  }
}

// A save that another process is writing holds its hidden file unshared,
// so a save meanwhile leaves it be. Once that process is killed, the system
// removes a marked file and the next save an unmarked one. A user's file
// that merely looks alike stays.
TEST_P(Saves, ASiblingBeingWrittenStaysAndOneLeftByAKilledSaveGoes) {
  const std::set<std::string> users = {
      ".temp.png.123456789",                           // a hidden copy of the user's
      ".temp.png.quenderel-0123456789ABCDEF.tmp",      // not the digits a save writes
      ".temp.png.quenderel-0123456789abcde.tmp",       // one digit short
      ".temp.png.quenderel-0123456789abcdef.tmp.bak",  // more after the form
      ".other.png.quenderel-0123456789abcdef.tmp",     // another file's
  };
  for (const std::string& name : users) Put(name, "the user's");
  Put("temp.png", "previous picture");
  // Waiting before its third step: its second write.
  ChildProcess saver({"save", Path("temp.png"), "3", "wait", RoadName()});
  ASSERT_EQ(saver.ReadLine(), "at step");
  std::set<std::string> writing = Entries();
  for (const std::string& name : users) writing.erase(name);
  writing.erase("temp.png");
  ASSERT_EQ(writing.size(), 1u);
  const std::string sibling = *writing.begin();
  ASSERT_TRUE(test::IsSaveSibling(sibling)) << sibling;
  WIN32_FIND_DATAW listed{};
  const HANDLE listing = ::FindFirstFileW(platform::Widen(Path(sibling)).c_str(), &listed);
  ASSERT_NE(listing, INVALID_HANDLE_VALUE);
  ::FindClose(listing);
  EXPECT_TRUE(listed.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN) << listed.dwFileAttributes;

  Save("new");
  std::set<std::string> expected = users;
  expected.insert({sibling, "temp.png"});
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Get("temp.png"), "new");

  saver.Kill();
  if (GetParam() == Road::kMarked) expected.erase(sibling);
  EXPECT_EQ(Entries(), expected) << "once the save was killed";
  Save("newer");
  expected.erase(sibling);
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Get("temp.png"), "newer");
}

// Where the folder takes no new file but temp.png may be written, it is
// emptied and written in place. Wine lets every folder take new files (a
// read-only attribute on a folder does not refuse them, on Windows either),
// so the refusal is the system's answer to the new file, injected.
TEST_F(Files, AWritableFileInAFolderThatRefusesNewFilesIsWrittenInPlace) {
  struct Case {
    const char* name;
    bool earlier;
    bool read_only;
    const char* result;  // nullptr: refused with the folder's reason
  };
  const Case cases[] = {
      {"a writable file", true, false, "the new picture"},
      {"a read-only file", true, true, nullptr},
      {"no file", false, false, nullptr},
  };
  const bool read_only_refuses = ReadOnlyRefusesWriting(dir_);
  for (const Case& c : cases) {
    if (c.read_only && !read_only_refuses) continue;
    fs::remove(dir_ / "temp.png");
    if (c.earlier) Put("temp.png", "previous picture");
    if (c.read_only)
      ::SetFileAttributesW(platform::Widen(Path("temp.png")).c_str(), FILE_ATTRIBUTE_READONLY);
    const std::uint64_t before = c.earlier ? FileIndex("temp.png") : 0;
    platform::Syscalls().create = [](const wchar_t* path, DWORD access, DWORD share,
                                     DWORD disposition, DWORD attributes) -> HANDLE {
      if (disposition == CREATE_NEW)
        return ::SetLastError(ERROR_ACCESS_DENIED), INVALID_HANDLE_VALUE;
      return ::CreateFileW(path, access, share, nullptr, disposition, attributes, nullptr);
    };
    const std::string message =
        MessageOf<platform::EFCreateError>([&] { Save("the new picture"); });
    RestoreSyscalls();
    ::SetFileAttributesW(platform::Widen(Path("temp.png")).c_str(), FILE_ATTRIBUTE_NORMAL);
    if (c.result == nullptr) {
      EXPECT_EQ(message, CreateMessage("temp.png", ERROR_ACCESS_DENIED)) << c.name;
      if (c.earlier) {
        EXPECT_EQ(Get("temp.png"), "previous picture") << c.name;
      }
      EXPECT_EQ(Entries().size(), c.earlier ? 1u : 0u) << c.name;
      continue;
    }
    EXPECT_EQ(message, "no error") << c.name;
    EXPECT_EQ(Get("temp.png"), c.result) << c.name;
    EXPECT_EQ(Entries(), only_temp_png_) << c.name;
    EXPECT_EQ(FileIndex("temp.png"), before) << c.name << ": not written in place";
  }
}

}  // namespace
