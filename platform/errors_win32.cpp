#include <windows.h>

#include "common/run_error.h"
#include "platform/errors.h"

namespace platform {

// The Win32 codes below 19 are DOS's own; the later ones that mean the same
// thing are folded onto them.
int DosError(int code, int fallback) {
  switch (code) {
    case ERROR_FILE_NOT_FOUND:
      return dos::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_DIRECTORY:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return dos::kPathNotFound;
    case ERROR_TOO_MANY_OPEN_FILES:
      return dos::kTooManyOpenFiles;
    case ERROR_ACCESS_DENIED:
    case ERROR_WRITE_PROTECT:
    case ERROR_CURRENT_DIRECTORY:
    case ERROR_DELETE_PENDING:
    case ERROR_CANT_ACCESS_FILE:
      return dos::kAccessDenied;
    // Its own number, so that the reason names the other program rather
    // than a trailing slash or the read-only attribute.
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return dos::kSharingViolation;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
    case ERROR_NO_SYSTEM_RESOURCES:
    case ERROR_COMMITMENT_LIMIT:
      return dos::kNotEnoughMemory;
    case ERROR_BAD_FORMAT:
    case ERROR_BAD_EXE_FORMAT:
    case ERROR_INVALID_EXE_SIGNATURE:
    case ERROR_EXE_MACHINE_TYPE_MISMATCH:
    case ERROR_EXE_MARKED_INVALID:
      return dos::kInvalidFormat;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return dos::kDiskWriteError;
    default:
      return fallback;
  }
}

}  // namespace platform
