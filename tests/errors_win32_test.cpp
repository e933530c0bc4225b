/*
 * Runs Win32 error codes through platform::DosError and compares the DOS error numbers it returns;
 * several codes share one number, such as 32 for sharing and lock violations.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include "platform/errors.h"

namespace {

TEST(DosError, Win32CodesMapOntoTheDosTable) {
  struct Case {
    DWORD code;
    int dos;
  } cases[] = {
      {ERROR_FILE_NOT_FOUND, 2},
      {ERROR_PATH_NOT_FOUND, 3},
      {ERROR_INVALID_NAME, 3},
      {ERROR_TOO_MANY_OPEN_FILES, 4},
      {ERROR_ACCESS_DENIED, 5},
      {ERROR_SHARING_VIOLATION, 32},
      {ERROR_WRITE_PROTECT, 5},
      {ERROR_LOCK_VIOLATION, 32},
      {ERROR_NOT_ENOUGH_MEMORY, 8},
      {ERROR_OUTOFMEMORY, 8},
      {ERROR_BAD_FORMAT, 11},
      {ERROR_BAD_EXE_FORMAT, 11},
      {ERROR_DISK_FULL, 101},
      {ERROR_HANDLE_DISK_FULL, 101},
      {ERROR_CRC, 77},  // no entry: the fallback
  };
  // The second argument, 77, is the fallback that ERROR_CRC must come back as.
  for (const Case& c : cases)
    EXPECT_EQ(platform::DosError(static_cast<int>(c.code), 77), c.dos) << c.code;
}

}  // namespace
