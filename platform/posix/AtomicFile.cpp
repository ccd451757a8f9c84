#include "platform/AtomicFile.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "platform/Errors.h"
#include "platform/SaveSiblings.h"
#include "platform/SystemCalls.h"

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

// A file descriptor closed when it goes out of scope.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  bool valid() const { return fd_ >= 0; }

 private:
  int fd_;
};

std::string RandomSibling(const std::string& path) {
  return FolderOf(path) + "/" + RandomSiblingName(NameOf(path));
}

// Calls `make` with fresh sibling names, left in `sibling`, until one is
// not taken yet; returns what the last call returned, -1 with errno set on
// failure.
template <class Make>
int OnFreshSibling(const std::string& path, std::string& sibling, Make make) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    sibling = RandomSibling(path);
    const int result = make(sibling);
    if (result >= 0 || errno != EEXIST) return result;
  }
  return -1;
}

// Every save holds its file locked until the file is in place, so a sibling
// that can be locked was left by a save that died, and goes.
void RemoveAbandonedSiblings(const std::string& path) {
  const std::string folder = FolderOf(path);
  const std::string prefix = SiblingPrefix(NameOf(path));
  DIR* listing = ::opendir(folder.c_str());
  if (listing == nullptr) return;
  while (const dirent* entry = ::readdir(listing)) {
    if (!IsSiblingName(entry->d_name, prefix)) continue;
    const std::string sibling = folder + "/" + entry->d_name;
    const Descriptor fd(::open(sibling.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0) ::unlink(sibling.c_str());
  }
  ::closedir(listing);
}

// A new unnamed file in the folder, or a new hidden sibling where the file
// system has no unnamed files; locked either way. `sibling` is left empty
// for an unnamed file.
int CreateNewFile(const std::string& path, std::string& sibling) {
  sibling.clear();
  int fd = Syscalls().open(FolderOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  if (fd < 0) {
    fd = OnFreshSibling(path, sibling, [](const std::string& name) {
      return Syscalls().open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    });
  }
  if (fd < 0) {
    sibling.clear();
    return -1;
  }
  ::flock(fd, LOCK_EX);
  return fd;
}

// A large file goes to the disk directly, past the page cache, where the
// file system takes such writes: the cache's pages for a new file are fresh
// memory for the system to find and clear, and the file is not read back
// soon. A direct write needs its memory, length and file offset aligned to
// the device's blocks, so it takes the whole blocks of data that starts on
// a block (as large buffers do) and the rest goes through the cache.
class DirectWrites {
 public:
  static constexpr std::int64_t kBlock = 4096;
  static constexpr std::int64_t kAtLeast = std::int64_t{8} << 20;

  DirectWrites(int fd, const std::uint8_t* data, std::int64_t size) : fd_(fd) {
    if (size < kAtLeast || reinterpret_cast<std::uintptr_t>(data) % kBlock != 0) return;
    flags_ = ::fcntl(fd, F_GETFL);
    direct_ = flags_ >= 0 && ::fcntl(fd, F_SETFL, flags_ | O_DIRECT) == 0;
    left_ = size / kBlock * kBlock;
  }
  ~DirectWrites() { Stop(); }
  DirectWrites(const DirectWrites&) = delete;
  DirectWrites& operator=(const DirectWrites&) = delete;

  // How much the next write may take of the `size` bytes still to go.
  std::int64_t Next(std::int64_t size) const { return direct_ ? left_ : size; }

  // Follows a write that took `n` bytes, or failed with `error`; true when
  // it is to be tried again through the cache.
  bool Wrote(ssize_t n, int error) {
    if (!direct_) return false;
    if (n < 0) {
      // A device that wants larger blocks than these refuses them.
      const bool refused = error == EINVAL;
      if (refused) Stop();
      return refused;
    }
    left_ -= n;
    if (left_ == 0 || n % kBlock != 0) Stop();
    return false;
  }

 private:
  void Stop() {
    if (!direct_) return;
    ::fcntl(fd_, F_SETFL, flags_);
    direct_ = false;
  }

  int fd_;
  int flags_ = 0;
  bool direct_ = false;
  std::int64_t left_ = 0;  // while direct: the bytes still to be written so
};

// Writes every byte and flushes them to disk; false when either falls short.
bool WriteToDisk(int fd, const std::uint8_t* data, std::int64_t size) {
  DirectWrites direct(fd, data, size);
  while (size > 0) {
    const ssize_t n = Syscalls().write(fd, data, static_cast<std::size_t>(direct.Next(size)));
    const int error = errno;
    if (direct.Wrote(n, error)) continue;
    if (n < 0 && error == EINTR) continue;
    if (n <= 0) return false;
    data += n;
    size -= n;
  }
  return Syscalls().fsync(fd) == 0;
}

// Names the unnamed file `fd` as `target`, which must not exist. Without
// the capability to link by descriptor, the link goes through /proc.
int LinkUnnamed(int fd, const std::string& target) {
  if (Syscalls().linkat(fd, "", AT_FDCWD, target.c_str(), AT_EMPTY_PATH) == 0) return 0;
  if (errno == EEXIST) return -1;
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  return Syscalls().linkat(AT_FDCWD, self.c_str(), AT_FDCWD, target.c_str(), AT_SYMLINK_FOLLOW);
}

// Puts the complete file `fd` in place of `path`: an unnamed file is linked
// straight to `path` when that is free, else linked as a hidden sibling and
// renamed over it. Returns the errno of the failing step, 0 on success;
// nothing of the new file is left on failure. The rename follows the link
// at once: a kill between the two is the one moment an unnamed file leaves
// its complete content under the hidden name.
int PutInPlace(int fd, std::string& sibling, const std::string& path) {
  if (sibling.empty()) {
    if (LinkUnnamed(fd, path) == 0) return 0;
    if (errno != EEXIST) return errno;
    if (OnFreshSibling(path, sibling,
                       [fd](const std::string& name) { return LinkUnnamed(fd, name); }) != 0) {
      sibling.clear();
      return errno;
    }
  }
  if (Syscalls().rename(sibling.c_str(), path.c_str()) == 0) return 0;
  const int reason = errno;
  ::unlink(sibling.c_str());
  return reason;
}

bool IsRefusedByFolder(int error) { return error == EACCES || error == EPERM; }

// Empties the existing file `fd` and writes it: the one road where the
// folder takes no new file.
void WriteInPlace(int fd, const std::string& path, const std::uint8_t* data, std::int64_t size) {
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK)
    throw EFCreateError(path, kFileLockedText);
  if (::ftruncate(fd, 0) != 0) throw EFCreateError(path, SystemErrorText(errno));
  if (!WriteToDisk(fd, data, size)) throw EWriteError();
}

}  // namespace

void WriteFileAtomically(const std::string& path, const std::uint8_t* data, std::int64_t size) {
  struct stat existing {};
  const bool exists = ::stat(path.c_str(), &existing) == 0;
  if (exists && S_ISDIR(existing.st_mode)) throw EFCreateError(path, SystemErrorText(EISDIR));
  // A file that may not be written stays protected, as it would be against
  // emptying it; one that may is kept open for the in-place road.
  const Descriptor writable(
      exists ? Syscalls().open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0) : -1);
  if (exists && !writable.valid()) throw EFCreateError(path, SystemErrorText(errno));
  RemoveAbandonedSiblings(path);

  std::string sibling;
  const Descriptor fd(CreateNewFile(path, sibling));
  if (!fd.valid()) {
    const int reason = errno;
    if (exists && IsRefusedByFolder(reason)) return WriteInPlace(writable.get(), path, data, size);
    throw EFCreateError(path, SystemErrorText(reason));
  }
  if (!WriteToDisk(fd.get(), data, size)) {
    if (!sibling.empty()) ::unlink(sibling.c_str());
    throw EWriteError();
  }
  if (exists) ::fchmod(fd.get(), existing.st_mode & 07777);
  const int reason = PutInPlace(fd.get(), sibling, path);
  if (reason == 0) return;
  // A sticky folder lets only the owner replace the file.
  if (exists && IsRefusedByFolder(reason)) return WriteInPlace(writable.get(), path, data, size);
  throw EFCreateError(path, SystemErrorText(reason));
}

}  // namespace platform
