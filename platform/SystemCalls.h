// The few system calls through which files are read and written. They are
// reached through this table so that tests can make the real file code meet
// failures a test machine cannot produce on demand (a full disk, a failing
// read, a file system without unnamed files, a process killed part-way);
// nothing but tests ever changes it. Each system's backend defines the table
// with its own calls (SystemCallTable.h in platform/posix or platform/win32).
#pragma once

#include "SystemCallTable.h"

namespace platform {

SystemCalls& Syscalls();

}  // namespace platform
