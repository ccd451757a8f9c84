#include "AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <random>

#include "Errors.h"
#include "SystemCalls.h"

namespace platform {
namespace {

std::string FolderOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string NameOf(const std::string& path) {
  const auto slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A hidden, unused name in the target's folder, created with the mode a new
// file gets there.
int CreateSibling(const std::string& path, std::string& sibling) {
  std::random_device seed;
  std::mt19937_64 random(seed());
  for (int attempt = 0; attempt < 100; ++attempt) {
    sibling = FolderOf(path) + "/." + NameOf(path) + "." + std::to_string(random() % 1000000000);
    const int fd = ::open(sibling.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool WriteAll(int fd, const std::uint8_t* data, std::int64_t size) {
  while (size > 0) {
    const ssize_t n = Syscalls().write(fd, data, static_cast<std::size_t>(size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return true;
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::int64_t size) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw EFCreateError(path, SystemErrorText(EISDIR));
  // A read-only file stays protected, as it would be against emptying it.
  if (exists && ::access(path.c_str(), W_OK) != 0) throw EFCreateError(path, SystemErrorText(errno));

  std::string sibling;
  const int fd = CreateSibling(path, sibling);
  if (fd < 0) throw EFCreateError(path, SystemErrorText(errno));

  bool written = WriteAll(fd, data, size) && Syscalls().fsync(fd) == 0;
  if (written && exists) ::fchmod(fd, existing.st_mode & 07777);
  written = (::close(fd) == 0) && written;
  if (!written) {
    ::unlink(sibling.c_str());
    throw EWriteError();
  }
  if (::rename(sibling.c_str(), path.c_str()) != 0) {
    const int reason = errno;
    ::unlink(sibling.c_str());
    throw EFCreateError(path, SystemErrorText(reason));
  }
}

}  // namespace platform
