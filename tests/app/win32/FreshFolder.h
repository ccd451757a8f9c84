// The main of a window test program, run from a fresh folder of its own.
//
// The window writes temp.png beside the executable. So that a file left by
// one run can never change the next, nor land in the build folder, the
// program runs a copy of itself in a fresh folder, with the same command
// line and standard handles, and ends with the copy's exit code.
#pragma once

#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace test {

// The exit code by which a suite tells CTest it was skipped.
inline constexpr int kSkipped = 77;

inline constexpr wchar_t kFreshFolderVariable[] = L"QUENDEREL_TEST_FOLDER";

// The fresh folder, in the copy; empty in the program started first.
inline std::filesystem::path FreshFolder() {
  wchar_t folder[MAX_PATH];
  const DWORD length = ::GetEnvironmentVariableW(kFreshFolderVariable, folder, MAX_PATH);
  return length > 0 && length < MAX_PATH ? std::filesystem::path(folder) : std::filesystem::path();
}

// Returns -1 in the copy, which goes on to run the tests; elsewhere runs the
// copy and returns its exit code.
inline int RunCopyInFreshFolder() {
  namespace fs = std::filesystem;
  if (!FreshFolder().empty()) return -1;
  std::error_code error;
  const fs::path folder = fs::temp_directory_path(error) /
                          ("quenderel-suite-" + std::to_string(::GetCurrentProcessId()));
  wchar_t self[MAX_PATH];
  ::GetModuleFileNameW(nullptr, self, MAX_PATH);
  const fs::path copy = folder / fs::path(self).filename();
  if (!fs::create_directories(folder, error) || !fs::copy_file(self, copy, error)) {
    std::fprintf(stderr, "cannot copy the suite to a fresh folder: %s\n", error.message().c_str());
    return 1;
  }
  ::SetEnvironmentVariableW(kFreshFolderVariable, folder.c_str());
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
  startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  for (HANDLE handle : {startup.hStdInput, startup.hStdOutput, startup.hStdError})
    ::SetHandleInformation(handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
  std::wstring commandLine = ::GetCommandLineW();
  PROCESS_INFORMATION process{};
  DWORD exitCode = 1;
  if (::CreateProcessW(copy.c_str(), commandLine.data(), nullptr, nullptr, TRUE, 0, nullptr,
                       nullptr, &startup, &process)) {
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
  } else {
    std::fprintf(stderr, "cannot start the copy of the suite: error %lu\n", ::GetLastError());
  }
  fs::remove_all(folder, error);
  return static_cast<int>(exitCode);
}

}  // namespace test
