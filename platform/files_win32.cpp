#include "platform/files.h"

#include <windows.h>

#include "common/run_error.h"
#include "platform/errors.h"
#include "platform/path_walk_win32.h"
#include "platform/win32_text.h"

// windows.h makes DeleteFile a macro for DeleteFileA or DeleteFileW.
#undef DeleteFile

namespace platform {

namespace {

bool IsPlainName(const char* name) {
  if (*name == '\0' ||
      (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))) {
    return false;
  }
  for (; *name != '\0'; ++name) {
    if (*name == '*' || *name == '?') return false;
  }
  return true;
}

}  // namespace

const char kPathSeparator = '\\';

InputFile::~InputFile() {
  if (handle_ != -1) CloseHandle(AsHandle(handle_));
}

// Windows has no root that reads every user's files by default: a file is
// read as the running user whatever `as` says.
int InputFile::Open(const char* path, ReadAs) {
  WidePath wide;
  if (!ToWide(path, wide)) return dos::kPathNotFound;
  // Only a file on a disk ends: a directory, a device or a pipe in a
  // file's place could be read forever or not at all. A device is not
  // even opened.
  PathKind kind = PathKind::kDiskFile;
  int refused = KindOfPath(wide, kind);
  if (refused == 0 && kind != PathKind::kDiskFile) refused = cause::kNotRegularFile;
  if (refused != 0) return refused;
  DWORD attributes = GetFileAttributesW(wide.data);
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return cause::kNotRegularFile;
  }
  HANDLE file = CreateFileW(wide.data, GENERIC_READ, kShareAll, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError(dos::kDiskReadError);
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return cause::kNotRegularFile;
  }
  handle_ = FromHandle(file);
  return 0;
}

int InputFile::Read(char* buffer, std::size_t capacity, std::size_t& got) {
  got = 0;
  DWORD chunk = capacity > 0x10000000 ? 0x10000000 : static_cast<DWORD>(capacity);
  DWORD count = 0;
  if (!ReadFile(AsHandle(handle_), buffer, chunk, &count, nullptr)) {
    DWORD error = GetLastError();
    // A pipe whose writer has gone has reached its end.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) return 0;
    return DosError(static_cast<int>(error), dos::kDiskReadError);
  }
  got = count;
  return 0;
}

int InputFile::Close() {
  HANDLE file = AsHandle(handle_);
  if (handle_ == -1) return 0;
  handle_ = -1;
  return CloseHandle(file) ? 0 : LastError(dos::kDiskReadError);
}

// The system finds names in any letter case by itself; asking it for the
// entry gives its name as spelt on the disk, so that a file replaced under
// it keeps that name.
PathText FindIgnoringCase(const PathText& path) {
  std::size_t nameStart = LastComponent(path);
  if (!IsPlainName(path.CStr() + nameStart)) return path;
  WidePath wide;
  if (!ToWide(path.CStr(), wide)) return path;
  // A device's name is not looked for: the search would reach the device.
  PathKind kind = PathKind::kDiskFile;
  if (KindOfPath(wide, kind) != 0 || kind != PathKind::kDiskFile) return path;
  WIN32_FIND_DATAW entry;
  HANDLE search =
      FindFirstFileExW(wide.data, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return path;
  FindClose(search);
  PathText spelt;
  if (!ToUtf8(entry.cFileName, lstrlenW(entry.cFileName), spelt)) return path;
  if (spelt.Length() > PathText::kCapacity - nameStart) return path;
  PathText found(path.Data(), nameStart);
  found.Append(spelt);
  return found;
}

// The read-only attribute refuses the delete with 5 by itself.
int DeleteFile(const char* path) {
  WidePath wide;
  if (!ToWide(path, wide)) return dos::kPathNotFound;
  if (!DeleteFileW(wide.data)) return LastError(dos::kAccessDenied);
  return 0;
}

bool IsReadOnlyFile(const char* path) {
  WidePath wide;
  if (!ToWide(path, wide)) return false;
  DWORD attributes = GetFileAttributesW(wide.data);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
         (attributes & FILE_ATTRIBUTE_READONLY) != 0;
}

bool IsDirectory(const char* path) {
  WidePath wide;
  if (!ToWide(path, wide)) return false;
  DWORD attributes = GetFileAttributesW(wide.data);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

int RenameFile(const char* from, const char* to) {
  WidePath wideFrom;
  WidePath wideTo;
  if (!ToWide(from, wideFrom) || !ToWide(to, wideTo)) return dos::kPathNotFound;
  if (!MoveFileExW(wideFrom.data, wideTo.data, MOVEFILE_REPLACE_EXISTING)) {
    return LastError(dos::kAccessDenied);
  }
  return 0;
}

}  // namespace platform
