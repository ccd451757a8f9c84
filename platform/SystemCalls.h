// The few system calls through which files are read and written. They are
// reached through this table so that tests can make the real file code meet
// failures a test machine cannot produce on demand (a full disk, a failing
// read); nothing but tests ever changes it.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

struct SystemCalls {
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);
};

SystemCalls& Syscalls();

}  // namespace platform
