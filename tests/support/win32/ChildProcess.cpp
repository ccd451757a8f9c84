#include "ChildProcess.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "platform/FileNames.h"
#include "platform/PathRules.h"
#include "platform/win32/WideText.h"

namespace test {
namespace {

// One argument quoted for CommandLineToArgvW's rules (no argument here ends
// in a backslash or holds a quote).
std::wstring Quoted(const std::string& argument) {
  return L"\"" + platform::Widen(argument) + L"\"";
}

void Close(HANDLE& handle) {
  if (handle != nullptr) ::CloseHandle(handle);
  handle = nullptr;
}

}  // namespace

std::string ChildProcess::DefaultProgram() {
  if (const char* named = std::getenv("QUENDEREL_TEST_CHILD")) return named;
  return platform::FolderOfPath(platform::ExecutablePath(), platform::kSystemPathStyle) +
         "\\test_child.exe";
}

ChildProcess::ChildProcess(const std::vector<std::string>& arguments, const std::string& program) {
  const std::string exe = program.empty() ? DefaultProgram() : program;
  std::wstring command = Quoted(exe);
  for (const std::string& argument : arguments) command += L" " + Quoted(argument);

  SECURITY_ATTRIBUTES inherited{sizeof inherited, nullptr, TRUE};
  HANDLE child_input = nullptr, child_output = nullptr;
  if (!::CreatePipe(&child_input, &input_, &inherited, 0) ||
      !::CreatePipe(&output_, &child_output, &inherited, 0))
    throw std::runtime_error("cannot make pipes");
  // The child gets only its own ends.
  ::SetHandleInformation(input_, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(output_, HANDLE_FLAG_INHERIT, 0);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = child_input;
  startup.hStdOutput = child_output;
  startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION info{};
  const bool started = ::CreateProcessW(platform::Widen(exe).c_str(), command.data(), nullptr,
                                        nullptr, TRUE, 0, nullptr, nullptr, &startup, &info);
  Close(child_input);
  Close(child_output);
  if (!started) throw std::runtime_error("cannot start " + exe);
  ::CloseHandle(info.hThread);
  process_ = info.hProcess;
}

ChildProcess::~ChildProcess() {
  Close(input_);
  if (process_ != nullptr) Kill();
  Close(output_);
  Close(process_);
}

std::string ChildProcess::ReadLine() {
  std::string line;
  char c;
  DWORD n = 0;
  while (::ReadFile(output_, &c, 1, &n, nullptr) && n == 1) {
    if (c == '\n') break;
    if (c != '\r') line += c;
  }
  return line;
}

void ChildProcess::CloseInput() { Close(input_); }

DWORD ChildProcess::Wait() {
  ::WaitForSingleObject(process_, INFINITE);
  DWORD code = 0;
  ::GetExitCodeProcess(process_, &code);
  return code;
}

void ChildProcess::Kill() {
  ::TerminateProcess(process_, 9);
  ::WaitForSingleObject(process_, INFINITE);
}

}  // namespace test
