#include "platform/FileStream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Errors.h"
#include "platform/SystemCalls.h"

namespace platform {
namespace {

// Opens without waiting for a writer (a named pipe would otherwise block the
// window), then reads and writes normally.
int OpenWithoutBlocking(const std::string& name, int flags) {
  const int fd = ::open(name.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
  if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// Returns an empty text when the lock is held, else the reason it is not.
std::string LockExclusively(int fd) {
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return {};
  // File systems without locks are used unlocked rather than refused.
  if (errno != EWOULDBLOCK) return {};
  return kFileLockedText;
}

}  // namespace

TFileStream::TFileStream(const std::string& FileName, TFileMode Mode) : FFileName(FileName) {
  if (Mode == TFileMode::fmOpenRead) {
    FHandle = OpenWithoutBlocking(FileName, O_RDONLY);
    if (FHandle < 0) throw EFOpenError(FileName, SystemErrorText(errno));
    std::string refusal;
    struct stat st {};
    if (::fstat(FHandle, &st) == 0 && S_ISDIR(st.st_mode))
      refusal = SystemErrorText(EISDIR);
    else
      refusal = LockExclusively(FHandle);
    if (!refusal.empty()) {
      ::close(FHandle);
      throw EFOpenError(FileName, refusal);
    }
  } else {
    FHandle = OpenWithoutBlocking(FileName, O_RDWR | O_CREAT | O_TRUNC);
    if (FHandle < 0) throw EFCreateError(FileName, SystemErrorText(errno));
    const std::string refusal = LockExclusively(FHandle);
    if (!refusal.empty()) {
      ::close(FHandle);
      throw EFCreateError(FileName, refusal);
    }
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

std::int64_t TFileStream::Read(void* Buffer, std::int64_t Count) {
  std::int64_t done = 0;
  auto* out = static_cast<char*>(Buffer);
  while (done < Count) {
    const ssize_t n = Syscalls().read(FHandle, out + done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Write(const void* Buffer, std::int64_t Count) {
  std::int64_t done = 0;
  const auto* in = static_cast<const char*>(Buffer);
  while (done < Count) {
    const ssize_t n = Syscalls().write(FHandle, in + done, static_cast<std::size_t>(Count - done));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

std::int64_t TFileStream::Seek(std::int64_t Offset, TSeekOrigin Origin) {
  const int whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : Origin == TSeekOrigin::soCurrent ? SEEK_CUR
                                                        : SEEK_END;
  return ::lseek(FHandle, Offset, whence);
}

std::int64_t TFileStream::Size() {
  struct stat st {};
  if (::fstat(FHandle, &st) == 0 && S_ISREG(st.st_mode)) return st.st_size;
  return TStream::Size();
}

void TFileStream::SetSize(std::int64_t NewSize) {
  if (::ftruncate(FHandle, NewSize) != 0) throw EWriteError();
}

}  // namespace platform
