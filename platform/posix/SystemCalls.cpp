#include "platform/SystemCalls.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace platform {

SystemCalls& Syscalls() {
  static SystemCalls calls{
      [](const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); },
      &::read,
      &::write,
      &::fsync,
      &::linkat,
      &::rename,
  };
  return calls;
}

}  // namespace platform
