// The file stream and the save on Windows, against the real file system and
// a second process of the same session, with the failures a test machine
// cannot produce injected at the system calls.
#include <gtest/gtest.h>
#include <windows.h>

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
  std::set<std::string> Entries() const {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_))
      names.insert(platform::Narrow(entry.path().filename().wstring()));
    return names;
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

TEST_F(Files, ASaveReplacesTheFileWholeAndLeavesNothingElse) {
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

TEST_F(Files, ASaveThatFailsPartWayKeepsTheOldFileAndLeavesNoPart) {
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
      {"the move fails", false,
       [](platform::SystemCalls& c) {
         c.move = [](const wchar_t*, const wchar_t*, DWORD) -> BOOL {
           return ::SetLastError(ERROR_IO_DEVICE), FALSE;
         };
       }},
  };
  for (const bool earlier : {true, false}) {
    for (const Fault& fault : faults) {
      const std::string context =
          std::string(fault.name) + (earlier ? ", an earlier file" : ", no file yet");
      if (earlier) Put("temp.png", "previous picture");
      fault.inject(platform::Syscalls());
      platform::TMemoryStream s;
      s.Write("0123456789", 10);
      const std::string message =
          MessageOf<platform::EStreamError>([&] { s.SaveToFile(Path("temp.png")); });
      RestoreSyscalls();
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

// A second process ends at each step of a 4 MiB save in turn: whatever is
// left is the old temp.png or the new one, whole, and at most one file of
// the save's hidden form, which the next save removes.
TEST_F(Files, AnEndAtAnyStepLeavesTheOldOrTheNewFileAndTheNextSaveNothingElse) {
  const std::size_t size = 4 << 20;
  const std::string older = test::PatternBytes(1 << 20, 13), newer = test::PatternBytes(size, 7);
  for (const bool earlier : {true, false}) {
    int point = 1;
    for (;; ++point) {
      ASSERT_LT(point, 100) << "the save never completed";
      const std::string context = "ended before step " + std::to_string(point) +
                                  (earlier ? ", an earlier file" : ", no file yet");
      fs::remove(dir_ / "temp.png");
      if (earlier) Put("temp.png", older);
      ChildProcess saver(
          {"save", Path("temp.png"), std::to_string(size), std::to_string(point), "die"});
      const std::string said = saver.ReadLine();
      const DWORD code = saver.Wait();
      if (said == "saved") {
        ASSERT_EQ(code, 0u) << context;
        EXPECT_TRUE(Get("temp.png") == newer) << context;
        EXPECT_EQ(Entries(), only_temp_png_) << context;
        break;
      }
      ASSERT_EQ(code, 9u) << context << ": " << said;
      if (earlier) {
        EXPECT_TRUE(Get("temp.png") == older) << context;
      } else {
        EXPECT_FALSE(fs::exists(dir_ / "temp.png")) << context;
      }
      std::set<std::string> left = Entries();
      left.erase("temp.png");
      EXPECT_LE(left.size(), 1u) << context;
      for (const std::string& name : left)
        EXPECT_TRUE(test::IsSaveSibling(name)) << context << ": " << name;

      Save(older);
      EXPECT_TRUE(Get("temp.png") == older) << context << ", then saved again";
      EXPECT_EQ(Entries(), only_temp_png_) << context << ", then saved again";
    }
    EXPECT_GE(point, 10) << "a 4 MiB save takes 8 writes, a flush and the move";
  }
}

// A save that another process is writing holds its file unshared, so a save
// meanwhile leaves it be; once that process is killed, the next save
// removes what it left. A user's file that merely looks alike stays.
TEST_F(Files, ASiblingBeingWrittenStaysAndOneLeftByAKilledSaveGoes) {
  const std::set<std::string> users = {
      ".temp.png.123456789",                           // a hidden copy of the user's
      ".temp.png.quenderel-0123456789ABCDEF.tmp",      // not the digits a save writes
      ".temp.png.quenderel-0123456789abcde.tmp",       // one digit short
      ".temp.png.quenderel-0123456789abcdef.tmp.bak",  // more after the form
      ".other.png.quenderel-0123456789abcdef.tmp",     // another file's
  };
  for (const std::string& name : users) Put(name, "the user's");
  Put("temp.png", "previous picture");
  ChildProcess saver({"save", Path("temp.png"), std::to_string(4 << 20), "3", "wait"});
  ASSERT_EQ(saver.ReadLine(), "at step");
  std::set<std::string> writing = Entries();
  for (const std::string& name : users) writing.erase(name);
  writing.erase("temp.png");
  ASSERT_EQ(writing.size(), 1u);
  ASSERT_TRUE(test::IsSaveSibling(*writing.begin())) << *writing.begin();

  Save("new");
  std::set<std::string> expected = users;
  expected.insert({*writing.begin(), "temp.png"});
  EXPECT_EQ(Entries(), expected);
  EXPECT_EQ(Get("temp.png"), "new");

  saver.Kill();
  Save("newer");
  expected.erase(*writing.begin());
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
