#include "tests/support/SystemFaults.h"

#include <cerrno>

#include "platform/Errors.h"
#include "platform/SystemCalls.h"

namespace test {

const FileErrorTexts& SystemFileErrorTexts() {
  static const FileErrorTexts texts{"No such file or directory", platform::kFileLockedText,
                                    "Is a directory"};
  return texts;
}

void FailEveryWrite() {
  platform::Syscalls().write = [](int, const void*, std::size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
}

}  // namespace test
