/*
 * Turns errno values into DOS error numbers through one switch, in which several codes may share a
 * number.
 */
#include <cerrno>

#include "common/run_error.h"
#include "platform/errors.h"

namespace platform {

int DosError(int code, int fallback) {
  switch (code) {
    case ENOENT:
      return dos::kFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
      return dos::kPathNotFound;
    case EMFILE:
    case ENFILE:
      return dos::kTooManyOpenFiles;
    case EACCES:
    case EPERM:
    case EROFS:
    case ETXTBSY:
    case EISDIR:
      return dos::kAccessDenied;
    case ENOMEM:
      return dos::kNotEnoughMemory;
    case ENOEXEC:
      return dos::kInvalidFormat;
    // A full disk or quota gives the write error even when the failed call was a mkdirat whose
    // caller passed kAccessDenied as the fallback.
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return dos::kDiskWriteError;
    default:
      return fallback;
  }
}

}  // namespace platform
