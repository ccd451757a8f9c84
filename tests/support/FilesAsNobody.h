// While it lives, this thread's file access is checked as for user nobody,
// without root's power to pass over file permissions (the kernel drops the
// file capabilities with the file user id). Only root can change its file
// user id; `active` tells whether the change took.
#pragma once

#include <sys/fsuid.h>
#include <unistd.h>

namespace test {

class FilesAsNobody {
 public:
  static constexpr uid_t kNobody = 65534;

  FilesAsNobody() : saved_(static_cast<uid_t>(::setfsuid(kNobody))) {}
  ~FilesAsNobody() { ::setfsuid(saved_); }
  FilesAsNobody(const FilesAsNobody&) = delete;
  FilesAsNobody& operator=(const FilesAsNobody&) = delete;

  // setfsuid answers with the previous id, so asking again shows the new one.
  bool active() const { return static_cast<uid_t>(::setfsuid(static_cast<uid_t>(-1))) == kNobody; }

 private:
  uid_t saved_;
};

}  // namespace test
