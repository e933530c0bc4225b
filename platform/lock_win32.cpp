#include <windows.h>

#include <cstdint>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/lock.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

constexpr DWORD kLongestFinalName = 4096;

// The directory's one name: links, drive substitutes and letter case do not
// make a second lock of it.
int FinalName(const WidePath& directory, WideText<kLongestFinalName>& name) {
  HANDLE handle = CreateFileW(directory.data, FILE_READ_ATTRIBUTES,
                              FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                              OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE)
    return DosError(static_cast<int>(GetLastError()), dos::kPathNotFound);
  DWORD units =
      GetFinalPathNameByHandleW(handle, name.data, kLongestFinalName, FILE_NAME_NORMALIZED);
  CloseHandle(handle);
  if (units == 0 || units >= kLongestFinalName) {
    units = GetFullPathNameW(directory.data, kLongestFinalName, name.data, nullptr);
    if (units == 0 || units >= kLongestFinalName) return dos::kPathNotFound;
  }
  name.length = LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, name.data, static_cast<int>(units),
                             name.data, static_cast<int>(kLongestFinalName));
  return name.length > 0 ? 0 : dos::kPathNotFound;
}

}  // namespace

DirectoryLock::~DirectoryLock() {
  if (handle_ == -1) return;
  ReleaseMutex(AsHandle(handle_));
  CloseHandle(AsHandle(handle_));
}

// A named mutex, which the system lets go of when its owner ends, however
// it ends. Its handle is not inherited, and a mutex belongs to the thread
// that holds it, not to a handle: a started program cannot keep it.
int DirectoryLock::Acquire(const char* directory) {
  WidePath wide;
  if (!ToWide(directory, wide)) return dos::kPathNotFound;
  WideText<kLongestFinalName> name;
  int error = FinalName(wide, name);
  if (error != 0) return error;
  // The name itself may be too long for an object name: its 64-bit FNV-1a
  // hash stands for it. Global, so that a run from a service and one from a
  // logged-on user see each other.
  std::uint64_t hash = 14695981039346656037ull;
  for (int i = 0; i < name.length; ++i) {
    hash ^= static_cast<std::uint16_t>(name.data[i]);
    hash *= 1099511628211ull;
  }
  wchar_t mutexName[64] = L"Global\\dailyhost-";
  int length = lstrlenW(mutexName);
  for (int shift = 60; shift >= 0; shift -= 4) {
    mutexName[length++] = L"0123456789abcdef"[(hash >> shift) & 15];
  }
  mutexName[length] = L'\0';

  HANDLE mutex = CreateMutexW(nullptr, FALSE, mutexName);
  // A mutex that another user's run made, and that this user may not open.
  if (mutex == nullptr && GetLastError() == ERROR_ACCESS_DENIED) return kHeldElsewhere;
  if (mutex == nullptr) return DosError(static_cast<int>(GetLastError()), dos::kAccessDenied);
  DWORD waited = WaitForSingleObject(mutex, 0);
  // Abandoned: its last holder ended without letting go; it is ours now.
  if (waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED) {
    handle_ = FromHandle(mutex);
    return 0;
  }
  DWORD failure = GetLastError();
  CloseHandle(mutex);
  if (waited == WAIT_TIMEOUT) return kHeldElsewhere;
  return DosError(static_cast<int>(failure), dos::kAccessDenied);
}

}  // namespace platform
