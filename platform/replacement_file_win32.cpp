#include "platform/replacement_file.h"

#include <windows.h>

#include <cstring>

#include "common/number.h"
#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/path_walk_win32.h"
#include "platform/temporary_name.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

// A reader that has the old file open without letting it be deleted, as
// most programs open files, holds up its replacement until it closes it.
constexpr int kReplaceAttempts = 100;
constexpr DWORD kReplaceWaitMilliseconds = 50;

// The temporaries that a console control event (Ctrl+C, Ctrl+Break, the
// console closed, logoff, shutdown) must not leave behind. The handler runs
// on a thread of its own: the lock keeps it and a rename or a delete of
// the main thread apart.
struct Pending {
  bool armed;
  HANDLE handle;  // while the temporary is open
  WidePath path;
};
Pending pending[4];
SRWLOCK pendingLock = SRWLOCK_INIT;
bool handlerInstalled = false;

BOOL WINAPI RemovePendingOnControl(DWORD) {
  // Kept: the run ends with the default handler, and nothing may be
  // renamed meanwhile.
  AcquireSRWLockExclusive(&pendingLock);
  for (Pending& slot : pending) {
    if (!slot.armed) continue;
    if (slot.handle != INVALID_HANDLE_VALUE) {
      // Open without sharing: deleted as the run's handles close.
      FILE_DISPOSITION_INFO remove = {TRUE};
      SetFileInformationByHandle(slot.handle, FileDispositionInfo, &remove, sizeof remove);
    } else {
      DeleteFileW(slot.path.data);
    }
  }
  return FALSE;
}

class PendingLocked {
 public:
  PendingLocked() { AcquireSRWLockExclusive(&pendingLock); }
  ~PendingLocked() { ReleaseSRWLockExclusive(&pendingLock); }
  PendingLocked(const PendingLocked&) = delete;
  PendingLocked& operator=(const PendingLocked&) = delete;
};

// Writes all bytes through an overlapped handle, at `offset` for a file on
// a disk, failing when a piece of at most 4 KiB is not taken within
// kNoProgressSeconds: a pipe whose reader never reads, a device that takes
// nothing. Small pieces, so that a reader that still reads, however slowly,
// is seldom taken for one that stopped. A driver that does not cancel the
// write can still hold it: the structure must be waited for.
int WriteMakingProgress(HANDLE file, const char* data, std::size_t length,
                        unsigned long long offset) {
  constexpr std::size_t kPiece = 4096;
  HANDLE done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
  if (done == nullptr) return LastError(dos::kDiskWriteError);
  int error = 0;
  while (error == 0 && length > 0) {
    OVERLAPPED write = {};
    write.Offset = static_cast<DWORD>(offset);
    write.OffsetHigh = static_cast<DWORD>(offset >> 32);
    write.hEvent = done;
    ResetEvent(done);
    DWORD piece = static_cast<DWORD>(length > kPiece ? kPiece : length);
    DWORD written = 0;
    if (!WriteFile(file, data, piece, nullptr, &write) && GetLastError() != ERROR_IO_PENDING) {
      error = LastError(dos::kDiskWriteError);
      break;
    }
    bool timedOut = WaitForSingleObject(done, kNoProgressSeconds * 1000) == WAIT_TIMEOUT;
    if (timedOut) CancelIoEx(file, &write);
    // Waited for even when cancelled: the system may still use `write`.
    if (!GetOverlappedResult(file, &write, &written, TRUE)) {
      error = timedOut ? cause::kNoProgress : LastError(dos::kDiskWriteError);
    } else if (written == 0) {
      error = timedOut ? cause::kNoProgress : dos::kDiskWriteError;
    }
    data += written;
    length -= written;
    offset += written;
  }
  CloseHandle(done);
  return error;
}

// Whether another program has the file open without letting it be
// deleted, which is what keeps it from being replaced.
bool HeldByAnotherProgram(const WidePath& path) {
  HANDLE file = CreateFileW(path.data, DELETE, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file != INVALID_HANDLE_VALUE) {
    CloseHandle(file);
    return false;
  }
  return GetLastError() == ERROR_SHARING_VIOLATION;
}

// The folder that holds a file, `directory` being its path's part up to
// the name: absolute when it can be told, without a last backslash but in
// the root of a drive.
PathText FullDirectoryName(const PathText& directory) {
  WidePath wide;
  if (!ToWide(directory.Empty() ? "." : directory.CStr(), wide)) return directory;
  wchar_t full[PathText::kCapacity + 1];
  DWORD units = GetFullPathNameW(wide.data, PathText::kCapacity + 1, full, nullptr);
  PathText name;
  if (units == 0 || units > PathText::kCapacity || !ToUtf8(full, static_cast<int>(units), name)) {
    return directory.Empty() ? PathText(".") : directory;
  }
  std::size_t length = name.Length();
  if (length > 1 && name[length - 1] == '\\' && name[length - 2] != ':') {
    return PathText(name.Data(), length - 1);
  }
  return name;
}

// Whether the process is gone: there is none of that number, or it has
// ended. One that may not be asked (another user's) is taken for running.
bool ProcessIsGone(DWORD pid) {
  HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
  if (process == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  DWORD code = STILL_ACTIVE;
  bool ended = GetExitCodeProcess(process, &code) && code != STILL_ACTIVE;
  CloseHandle(process);
  return ended;
}

// Whether the running user owns the file.
bool OwnedByThisUser(const WidePath& path) {
  alignas(void*) unsigned char descriptor[1024];
  DWORD needed = 0;
  if (!GetFileSecurityW(path.data, OWNER_SECURITY_INFORMATION, descriptor, sizeof descriptor,
                        &needed)) {
    return false;
  }
  PSID owner = nullptr;
  BOOL defaulted = FALSE;
  if (!GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || owner == nullptr) {
    return false;
  }
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
  alignas(void*) unsigned char user[256];
  bool same = GetTokenInformation(token, TokenUser, user, sizeof user, &needed) &&
              EqualSid(owner, reinterpret_cast<TOKEN_USER*>(user)->User.Sid);
  CloseHandle(token);
  return same;
}

// The temporaries of runs that ended without removing theirs (ended from
// the Task Manager, a crash), in the folder `prefix` names: only files of
// the running user's, of processes that are gone.
void RemoveAbandonedTemporaries(const PathText& prefix) {
  ForEachEntryIn(prefix, [&prefix](const WIN32_FIND_DATAW& entry) {
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      return;
    }
    PathText name;
    long pid = 0;
    if (!ToUtf8(entry.cFileName, lstrlenW(entry.cFileName), name) ||
        !IsTemporaryName(name.CStr(), pid) || pid == static_cast<long>(GetCurrentProcessId()) ||
        !ProcessIsGone(static_cast<DWORD>(pid))) {
      return;
    }
    PathText path(prefix);
    path.Append(name);
    WidePath wide;
    if (!path.Cut() && ToWide(path.CStr(), wide) && OwnedByThisUser(wide)) DeleteFileW(wide.data);
  });
}

}  // namespace

ReplacementFile::~ReplacementFile() { Abandon(); }

void ReplacementFile::Abandon() {
  PendingLocked locked;
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
  handle_ = -1;
  WidePath wide;
  if (kind_ == Kind::kTemporary && ToWide(temporary_.CStr(), wide)) DeleteFileW(wide.data);
  if (pending_ >= 0) pending[pending_].armed = false;
  pending_ = -1;
  kind_ = Kind::kNone;
  written_ = 0;
  temporary_.Clear();
}

int ReplacementFile::Create(const char* path, const ReplacementFile* like) {
  Abandon();
  hadOld_ = false;
  WidePath wide;
  if (!ToWide(path, wide)) return dos::kPathNotFound;
  // NUL, the console and a pipe are written directly; any other device is
  // refused before anything is opened.
  PathKind pathKind = PathKind::kDiskFile;
  int refused = KindOfPath(wide, pathKind);
  if (refused != 0) return refused;
  if (pathKind != PathKind::kDiskFile) {
    HANDLE device = CreateFileW(wide.data, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OVERLAPPED, nullptr);
    if (device == INVALID_HANDLE_VALUE) return LastError(dos::kPathNotFound);
    DWORD type = GetFileType(device);
    if (type != (pathKind == PathKind::kPipe ? FILE_TYPE_PIPE : FILE_TYPE_CHAR)) {
      CloseHandle(device);
      return cause::kNotRegularFile;
    }
    handle_ = FromHandle(device);
    kind_ = Kind::kDirect;
    return 0;
  }
  // What the name leads to: a file or nothing yet. A read-only file or a
  // directory refuses the open with 5, a directory in the path that does
  // not exist with 3. A link or another reparse point in the file's place
  // is opened itself, not followed: it is what gets replaced. Overlapped,
  // so that a write in place goes as a write to a device would; kept open
  // until the temporary file is made, as it is the way to write in place.
  DWORD attributes = 0;
  DWORD links = 1;
  HANDLE probe = CreateFileW(
      wide.data, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_OVERLAPPED, nullptr);
  if (probe != INVALID_HANDLE_VALUE) {
    // A name of the disk's that leads elsewhere all the same.
    if (GetFileType(probe) != FILE_TYPE_DISK) {
      CloseHandle(probe);
      return cause::kNotRegularFile;
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (GetFileInformationByHandle(probe, &info)) {
      attributes = info.dwFileAttributes;
      links = info.nNumberOfLinks;
    }
    hadOld_ = true;
  } else if (GetLastError() == ERROR_SHARING_VIOLATION) {
    // Open elsewhere without sharing writes: it may still be replaced.
    attributes = GetFileAttributesW(wide.data);
    if (attributes == INVALID_FILE_ATTRIBUTES) return LastError(dos::kPathNotFound);
    hadOld_ = true;
  } else if (GetLastError() != ERROR_FILE_NOT_FOUND) {
    return LastError(dos::kPathNotFound);
  }
  // Closed on every way out but writing in place.
  struct Probe {
    HANDLE handle;
    ~Probe() {
      if (handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    }
  } old = {probe};
  if ((attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0)
    return dos::kAccessDenied;

  target_ = path;
  std::size_t nameStart = LastComponent(target_);
  PathText directory(target_.Data(), nameStart);
  directory_ = FullDirectoryName(directory);
  // Room for the temporary file's name, which must not be cut.
  if (directory.Length() > PathText::kCapacity - 32) return dos::kPathNotFound;
  // The old file's attributes go to the new one (with `like`, those of the
  // file it replaces); a new file gets the system's defaults.
  mode_ = attributes;
  const DWORD from =
      like != nullptr ? (like->hadOld_ ? static_cast<DWORD>(like->mode_) : 0) : attributes;
  DWORD kept = from & (FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                       FILE_ATTRIBUTE_NOT_CONTENT_INDEXED);
  if (kept == 0) kept = FILE_ATTRIBUTE_NORMAL;
  RemoveAbandonedTemporaries(directory);
  if (!handlerInstalled) handlerInstalled = SetConsoleCtrlHandler(RemovePendingOnControl, TRUE);
  HANDLE file = INVALID_HANDLE_VALUE;
  DWORD error = ERROR_FILE_EXISTS;
  PendingLocked locked;
  for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE && attempt < 100; ++attempt) {
    temporary_ = directory;
    temporary_.Append(kTemporaryPrefix).Append(NumberText(GetCurrentProcessId())).Append('-');
    temporary_.Append(NumberText(attempt));
    WidePath wideTemporary;
    if (!ToWide(temporary_.CStr(), wideTemporary)) break;
    // DELETE: so that a control event can have it removed while it is open.
    file = CreateFileW(wideTemporary.data, GENERIC_WRITE | DELETE, 0, nullptr, CREATE_NEW, kept,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      error = GetLastError();
      if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
    } else {
      for (int slot = 0; slot < static_cast<int>(sizeof pending / sizeof pending[0]); ++slot) {
        if (!pending[slot].armed) {
          pending[slot].handle = file;
          pending[slot].path = wideTemporary;
          pending[slot].armed = true;
          pending_ = slot;
          break;
        }
      }
    }
  }
  if (file == INVALID_HANDLE_VALUE) {
    temporary_.Clear();
    bool inPlace = error == ERROR_ACCESS_DENIED && old.handle != INVALID_HANDLE_VALUE &&
                   (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
    if (!inPlace) return DosError(static_cast<int>(error), dos::kPathNotFound);
    // A file that may be written in a directory that may not: written over
    // in place, as there is no other way to replace it, and not emptied
    // first, so that readers keep seeing the old bytes until the new ones
    // are there. Not through a second name, which could be any other file.
    if (links != 1) return cause::kHardLink;
    handle_ = FromHandle(old.handle);
    old.handle = INVALID_HANDLE_VALUE;
    kind_ = Kind::kInPlace;
    return 0;
  }
  handle_ = FromHandle(file);
  kind_ = Kind::kTemporary;
  return 0;
}

int ReplacementFile::Write(const char* data, std::size_t length) {
  HANDLE file = AsHandle(handle_);
  int error = kind_ == Kind::kTemporary ? WriteAll(file, data, length)
                                        : WriteMakingProgress(file, data, length, written_);
  if (error == 0) written_ += length;
  return error;
}

int ReplacementFile::Commit() {
  HANDLE file = AsHandle(handle_);
  // On the disk before the rename: not even a crash may leave an empty
  // board under the board's name. A device or pipe is not flushed, which
  // would wait for its reader.
  int error = 0;
  if (kind_ == Kind::kInPlace) {
    // The old board's end, when it was longer; set by size, as the
    // overlapped writes do not move the file pointer.
    FILE_END_OF_FILE_INFO end = {};
    end.EndOfFile.QuadPart = static_cast<LONGLONG>(written_);
    if (!SetFileInformationByHandle(file, FileEndOfFileInfo, &end, sizeof end)) {
      error = LastError(dos::kDiskWriteError);
    }
  }
  if (error == 0 && kind_ != Kind::kDirect && !FlushFileBuffers(file)) {
    error = LastError(dos::kDiskWriteError);
  }
  {
    PendingLocked locked;
    handle_ = -1;
    if (pending_ >= 0) pending[pending_].handle = INVALID_HANDLE_VALUE;
    if (!CloseHandle(file) && error == 0) error = LastError(dos::kDiskWriteError);
  }
  if (error == 0 && kind_ == Kind::kTemporary) {
    WidePath from;
    WidePath to;
    if (!ToWide(temporary_.CStr(), from) || !ToWide(target_.CStr(), to)) error = dos::kPathNotFound;
    for (int attempt = 1; error == 0; ++attempt) {
      DWORD failure = 0;
      {
        PendingLocked locked;
        if (MoveFileExW(from.data, to.data, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
          kind_ = Kind::kNone;
          if (pending_ >= 0) pending[pending_].armed = false;
          pending_ = -1;
          break;
        }
        failure = GetLastError();
      }
      bool heldOpen = failure == ERROR_ACCESS_DENIED || failure == ERROR_SHARING_VIOLATION;
      if (!heldOpen || attempt == kReplaceAttempts) {
        // Windows refuses the replacement of a file held open with access
        // denied, which would send the sysop looking for a read-only
        // board: asked for the file itself, it tells the two apart.
        if (failure == ERROR_ACCESS_DENIED && HeldByAnotherProgram(to)) {
          failure = ERROR_SHARING_VIOLATION;
        }
        error = DosError(static_cast<int>(failure), dos::kDiskWriteError);
      } else {
        Sleep(kReplaceWaitMilliseconds);
      }
    }
  }
  Abandon();
  return error;
}

}  // namespace platform
