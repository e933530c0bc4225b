#include <windows.h>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/lock.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

constexpr DWORD kNotAFile = FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT;

}  // namespace

DirectoryLock::~DirectoryLock() {
  // Closing the handle releases the lock.
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

// A lock on a file, which the system lets go of when its owner ends,
// however it ends. The file system finds the one file under every spelling
// of the directory (letter case, short names, a drive substitute), so every
// run locks the same one.
int DirectoryLock::Acquire(const char* path) {
  WidePath wide;
  if (!ToWide(path, wide)) return dos::kPathNotFound;
  // Shared for reading and writing, so that a second run opens it and finds
  // it locked; not for deleting, so that no one removes it and makes it
  // anew while it is held. The handle is not inherited, a link or junction
  // in its place is opened itself, not followed, and a new file is hidden,
  // as a dot file is on POSIX.
  HANDLE file = CreateFileW(wide.data, GENERIC_READ | GENERIC_WRITE,
                            FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    DWORD attributes = GetFileAttributesW(wide.data);
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & kNotAFile) != 0)
      return cause::kNotRegularFile;
    return DosError(static_cast<int>(error), dos::kAccessDenied);
  }
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &info) ||
      (info.dwFileAttributes & kNotAFile) != 0) {
    CloseHandle(file);
    return cause::kNotRegularFile;
  }
  OVERLAPPED whole = {};
  if (!LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                  &whole)) {
    DWORD error = GetLastError();
    CloseHandle(file);
    return error == ERROR_LOCK_VIOLATION ? kHeldElsewhere
                                         : DosError(static_cast<int>(error), dos::kAccessDenied);
  }
  handle_ = FromHandle(file);
  return 0;
}

}  // namespace platform
