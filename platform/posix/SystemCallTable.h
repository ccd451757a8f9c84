// The POSIX calls behind files: see platform/SystemCalls.h.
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

}  // namespace platform
