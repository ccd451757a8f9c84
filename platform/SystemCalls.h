// The few system calls through which files are read and written. They are
// reached through this table so that tests can make the real file code meet
// failures a test machine cannot produce on demand (a full disk, a failing
// read, a file system without unnamed files, a process killed part-way);
// nothing but tests ever changes it.
#pragma once

#include <sys/types.h>

#include <cstddef>

namespace platform {

struct SystemCalls {
  int (*open)(const char* path, int flags, mode_t mode);
  ssize_t (*read)(int fd, void* buffer, std::size_t count);
  ssize_t (*write)(int fd, const void* buffer, std::size_t count);
  int (*fsync)(int fd);
  int (*linkat)(int from_folder, const char* from, int to_folder, const char* to, int flags);
  int (*rename)(const char* from, const char* to);
};

SystemCalls& Syscalls();

}  // namespace platform
