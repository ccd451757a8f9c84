// The main of a window test program: the application as the program starts
// it, then the Qt Test suite, run from a fresh folder of its own.
#pragma once

#include <unistd.h>

#include <QTest>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

#include "app/qt/Application.h"
#include "app/qt/Startup.h"

namespace test {

// Names the fresh folder in the copy of the program that runs there.
inline constexpr char kFreshFolderVariable[] = "QUENDEREL_TEST_FOLDER";

// Names the emulator a cross build's tests run under (QEMU's user mode, say),
// which the copy must start under too: the system itself cannot start it.
inline constexpr char kEmulatorVariable[] = "QUENDEREL_TEST_EMULATOR";

// The window writes temp.png beside the executable. So that a file left by
// one run can never change the next, nor land in the build folder, the
// program starts again from a copy of itself in a fresh folder (the same
// process, so the test runner sees no difference). Returns in the copy.
inline void RunFromFreshFolder(char** argv) {
  if (std::getenv(kFreshFolderVariable) != nullptr) return;
  namespace fs = std::filesystem;
  char folder[] = "/tmp/quenderel-suite-XXXXXX";
  if (::mkdtemp(folder) == nullptr) {
    std::perror("cannot make a folder for the suite");
    std::exit(1);
  }
  std::error_code error;
  const fs::path self = fs::read_symlink("/proc/self/exe", error);
  const fs::path copy = fs::path(folder) / self.filename();
  if (error || !fs::copy_file(self, copy, error)) {
    std::fprintf(stderr, "cannot copy the suite to %s: %s\n", folder, error.message().c_str());
    std::exit(1);
  }
  ::setenv(kFreshFolderVariable, folder, 1);
  if (const char* emulator = std::getenv(kEmulatorVariable)) {
    std::vector<char*> command{const_cast<char*>(emulator), const_cast<char*>(copy.c_str())};
    for (char** arg = argv + 1; *arg != nullptr; ++arg) command.push_back(*arg);
    command.push_back(nullptr);
    ::execvp(emulator, command.data());
  } else {
    ::execv(copy.c_str(), argv);
  }
  std::perror("cannot start the copy of the suite");
  std::exit(1);
}

template <class Suite>
int RunSuite(int argc, char** argv) {
  RunFromFreshFolder(argv);
  int result;
  {
    app::TApplication application(argc, argv);
    app::PrepareApplication(application);
    Suite suite;
    result = QTest::qExec(&suite, argc, argv);
  }
  std::error_code ignored;
  std::filesystem::remove_all(std::getenv(kFreshFolderVariable), ignored);
  return result;
}

}  // namespace test
