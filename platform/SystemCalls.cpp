#include "SystemCalls.h"

#include <unistd.h>

namespace platform {

SystemCalls& Syscalls() {
  static SystemCalls calls{&::read, &::write, &::fsync};
  return calls;
}

}  // namespace platform
