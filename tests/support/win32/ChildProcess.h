// Another process of the same Wine prefix (or Windows session), started from
// tests/support/win32/TestChild.cpp with its standard input and output on
// pipes: the child reports each state it reaches as a line and waits for
// its input to close, so a test waits for it by reading, never by sleeping.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace test {

class ChildProcess {
 public:
  // Starts test_child.exe, found through QUENDEREL_TEST_CHILD or beside this
  // program, or `program` when given, with the arguments (UTF-8).
  explicit ChildProcess(const std::vector<std::string>& arguments, const std::string& program = {});
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The next line the child wrote, without its break; "" once it has ended.
  std::string ReadLine();
  // Lets a child that waits for its input go on.
  void CloseInput();
  // Waits for the child to end and returns its exit code.
  DWORD Wait();
  // Ends the child at once, wherever it is, as a crash or Task Manager
  // would, and waits until it has ended.
  void Kill();

  static std::string DefaultProgram();

 private:
  HANDLE process_ = nullptr;
  HANDLE input_ = nullptr;
  HANDLE output_ = nullptr;
};

}  // namespace test
