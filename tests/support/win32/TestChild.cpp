// The second process of the Windows file tests (see ChildProcess.h):
//
//   hold <path>                      open the file for reading, sharing it for
//                                    reading, and keep it open until input ends
//   open <path>                      try to open the file, sharing everything
//   save <path> <step> die <road>    save, and end at once at that step
//   save <path> <step> wait <road>   save, and wait at that step to be killed
//   beside-exe <Base64 text>         turn the text into temp.png beside this
//                                    program, as the converter does
//   crash                            write through a null pointer
//
// A save writes test::EndedSaveBytes(), on the road "marked", or "unmarked"
// (a file system that cannot mark a file for deletion: the mark refused).
// Each reports on a line of its output: "held", "opened", "error <code>",
// "at step", "saved", "failed", and for beside-exe the path and the folder.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <string>

#include "convert/TextToPicture.h"
#include "platform/AtomicFile.h"
#include "platform/FileNames.h"
#include "platform/SystemCalls.h"
#include "platform/win32/WideText.h"
#include "tests/support/ConvertStandIns.h"
#include "tests/support/PatternBytes.h"

namespace {

void Report(const std::string& line) { std::cout << line << std::endl; }

void WaitForInputToEnd() {
  char c;
  DWORD n = 0;
  while (::ReadFile(::GetStdHandle(STD_INPUT_HANDLE), &c, 1, &n, nullptr) && n > 0) {
  }
}

int Open(const std::string& path, DWORD share, const char* success) {
  const HANDLE file = ::CreateFileW(platform::Widen(path).c_str(), GENERIC_READ, share, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    Report("error " + std::to_string(::GetLastError()));
    return 1;
  }
  Report(success);
  return 0;
}

// The steps of a save that an end can come before: each write (of at most
// 512 KiB), the flush and each change made through the file's handle (the
// mark, the attributes, clearing the mark, the rename).
int steps_left = 0;
bool wait_at_step = false;
bool mark_refused = false;

void Step() {
  if (--steps_left != 0) return;
  if (wait_at_step) {
    Report("at step");
    WaitForInputToEnd();
  }
  ::TerminateProcess(::GetCurrentProcess(), 9);
}

int Save(const std::string& path, int step, bool wait, bool unmarked) {
  steps_left = step;
  wait_at_step = wait;
  mark_refused = unmarked;
  platform::SystemCalls& calls = platform::Syscalls();
  static platform::SystemCalls real = calls;
  calls.write = [](HANDLE file, const void* buffer, DWORD count, DWORD* done) {
    Step();
    return real.write(file, buffer, std::min<DWORD>(count, 512 * 1024), done);
  };
  calls.flush = [](HANDLE file) { return Step(), real.flush(file); };
  calls.set_information = [](HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind, void* info,
                             DWORD size) -> BOOL {
    Step();
    if (kind == FileDispositionInfo && mark_refused)
      return ::SetLastError(ERROR_NOT_SUPPORTED), FALSE;
    return real.set_information(file, kind, info, size);
  };
  const std::string bytes = test::EndedSaveBytes();
  try {
    platform::WriteFileAtomically(path, reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                  static_cast<std::int64_t>(bytes.size()));
  } catch (...) {
    Report("failed");
    return 2;
  }
  Report("saved");
  return 0;
}

int BesideExe(const std::string& text) {
  const std::u16string units(text.begin(), text.end());
  test::FixedTextArea memo;
  memo.text = units;
  test::RecordingFileManager files;
  const std::string exe = platform::ExecutablePath();
  convert::TextToPicture(memo, exe, files);
  Report(convert::OutputPath(exe));
  for (const std::string& folder : files.opened) Report(folder);
  return 0;
}

// A write through a pointer the compiler cannot see is null, to memory it
// cannot treat as ours, so that it is made.
int Crash() {
  volatile int* volatile nowhere = nullptr;
  *nowhere = 1;
  return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(platform::Narrow(argv[i]));
  if (args.size() == 2 && args[0] == "hold") {
    const int result = Open(args[1], FILE_SHARE_READ, "held");
    WaitForInputToEnd();
    return result;
  }
  if (args.size() == 2 && args[0] == "open")
    return Open(args[1], FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, "opened");
  if (args.size() == 5 && args[0] == "save")
    return Save(args[1], std::stoi(args[2]), args[3] == "wait", args[4] == "unmarked");
  if (args.size() == 2 && args[0] == "beside-exe") return BesideExe(args[1]);
  if (args.size() == 1 && args[0] == "crash") return Crash();
  std::fprintf(stderr, "unknown request\n");
  return 64;
}
