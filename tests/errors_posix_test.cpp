/*
 * Runs errno values through platform::DosError and compares the DOS error numbers it returns.
 */
#include <cerrno>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace {

TEST(DosError, SystemErrorsMapOntoTheDosTable) {
  struct Case {
    int code;
    int dos;
  } cases[] = {
      {ENOENT, 2},   {ENOTDIR, 3}, {ENAMETOOLONG, 3}, {EMFILE, 4}, {ENFILE, 4},   {EACCES, 5},
      {EPERM, 5},    {EROFS, 5},   {EISDIR, 5},       {ENOMEM, 8}, {ENOEXEC, 11}, {ENOSPC, 101},
      {EDQUOT, 101}, {EFBIG, 101}, {EIO, 77},  // no entry: the fallback
  };
  // No other row expects 77, so EIO can get it only as the fallback passed in.
  for (const Case& c : cases) EXPECT_EQ(platform::DosError(c.code, 77), c.dos) << c.code;
}

}  // namespace
