#include "tests/support/SystemFaults.h"

#include "platform/Errors.h"
#include "platform/SystemCalls.h"

namespace test {

// The system's own texts, in the user's language: which code each failure
// gives is what the tests check.
const FileErrorTexts& SystemFileErrorTexts() {
  static const FileErrorTexts texts{platform::SystemErrorText(ERROR_FILE_NOT_FOUND),
                                    platform::SystemErrorText(ERROR_SHARING_VIOLATION),
                                    platform::SystemErrorText(ERROR_ACCESS_DENIED)};
  return texts;
}

void FailEveryWrite() {
  platform::Syscalls().write = [](HANDLE, const void*, DWORD, DWORD*) -> BOOL {
    ::SetLastError(ERROR_DISK_FULL);
    return FALSE;
  };
}

}  // namespace test
