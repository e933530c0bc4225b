// An exclusive advisory lock on a directory, so that only one run at a time
// works on the files in it. It is held from Acquire until the object ends,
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

  // Never waits: 0 when the lock is now held, kHeldElsewhere when another
  // process holds it, otherwise the DOS error number of the failure.
  int Acquire(const char* directory);

 private:
  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 when none
};

}  // namespace platform
