// The lock that keeps a second run out of a directory while one works in
// it: an exclusive lock on a file of the directory's own, made when it is
// missing and never deleted. It is held from Acquire until the object ends,
// and the programs that its holder starts do not inherit it.
#pragma once

#include <cstdint>

namespace platform {

class DirectoryLock {
 public:
  // Acquire's result when another process holds the lock.
  static constexpr int kHeldElsewhere = -1;

  DirectoryLock() = default;
  ~DirectoryLock();
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Opens the lock file at `path`, making it when missing, and locks it
  // without waiting: 0 when the lock is now held, kHeldElsewhere when
  // another process holds it, cause::kNotRegularFile when `path` is a
  // link, a directory or a device, otherwise the DOS error number of the
  // failure. A link is never followed.
  int Acquire(const char* path);

 private:
  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 when none
};

}  // namespace platform
