/*
 * Backs up a folder's plain files and prunes old backups, keeping paths in UTF-8 until a system
 * call needs UTF-16. A copy is filled under a working name and only then renamed, so a run stopped
 * halfway leaves no partial folder under the final name. RemoveCopy serves both jobs, clearing the
 * working folders around a copy and deleting the oldest backup in each pruning pass. The working
 * names are fixed, so two runs must not share a folder at once.
 */
#include "platform/directory_copy.h"

#include <windows.h>

#include <cwchar>

#include "common/run_error.h"
#include "platform/path_walk_win32.h"
#include "platform/win32_text.h"

namespace platform {

namespace {

constexpr const char* kCopyTemporary = ".dailyhost-copy";
constexpr const char* kCopyReplaced = ".dailyhost-replaced";
// The depth given to MakeFolder: `into` and its parent may be made. If the grandparent is missing
// too, the inner call is at depth 1 and returns the error.
constexpr int kFoldersMade = 2;

// `folder`\`name`, in UTF-16; false when it does not fit.
bool Joined(const char* folder, const char* name, WidePath& wide) {
  PathText path(folder);
  path.Append('\\').Append(name);
  return !path.Cut() && ToWide(path.CStr(), wide);
}

bool Joined(const char* folder, const wchar_t* name, WidePath& wide) {
  PathText spelt;
  return ToUtf8(name, lstrlenW(name), spelt) && Joined(folder, spelt.CStr(), wide);
}

// A junction or a link is no folder of ours to go into.
bool IsPlainFolder(DWORD attributes) {
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
         (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0;
}

int MakeFolder(const char* path, int depth) {
  WidePath wide;
  if (!ToWide(path, wide)) return dos::kPathNotFound;
  DWORD attributes = GetFileAttributesW(wide.data);
  if (attributes != INVALID_FILE_ATTRIBUTES)
    return IsPlainFolder(attributes) ? 0 : dos::kAccessDenied;
  if (CreateDirectoryW(wide.data, nullptr)) return 0;
  if (GetLastError() != ERROR_PATH_NOT_FOUND || depth <= 1) return LastError(dos::kAccessDenied);
  PathText parent(path);
  std::size_t start = LastComponent(parent);
  if (start <= 1) return dos::kPathNotFound;
  parent = PathText(parent.Data(), start - 1);
  int error = MakeFolder(parent.CStr(), depth - 1);
  if (error != 0) return error;
  return CreateDirectoryW(wide.data, nullptr) ? 0 : LastError(dos::kAccessDenied);
}

// Calls `visit` with every entry of `folder` but "." and "..".
template <typename Visit>
void ForEachEntry(const char* folder, Visit visit) {
  PathText prefix(folder);
  prefix.Append('\\');
  if (!prefix.Cut()) ForEachEntryIn(prefix, visit);
}

// Empties the folder one level deep, then removes it. None there counts as done, so a working name
// can be cleared without looking for it first; a file, junction or link under the name is refused.
int RemoveCopy(const char* into, const char* name) {
  PathText folder(into);
  folder.Append('\\').Append(name);
  WidePath wideFolder;
  if (folder.Cut() || !ToWide(folder.CStr(), wideFolder)) return dos::kPathNotFound;
  DWORD attributes = GetFileAttributesW(wideFolder.data);
  if (attributes == INVALID_FILE_ATTRIBUTES) return 0;
  if (!IsPlainFolder(attributes)) return dos::kAccessDenied;
  ForEachEntry(folder.CStr(), [&](const WIN32_FIND_DATAW& entry) {
    WidePath wide;
    if (!Joined(folder.CStr(), entry.cFileName, wide)) return;
    // CopyFileW carries the read-only attribute over, and DeleteFileW refuses a read-only file.
    SetFileAttributesW(wide.data, FILE_ATTRIBUTE_NORMAL);
    // What is no file goes only if it is an empty folder or a link to one; a filled folder stays
    // and makes the final RemoveDirectoryW fail.
    if (!DeleteFileW(wide.data)) RemoveDirectoryW(wide.data);
  });
  return RemoveDirectoryW(wideFolder.data) ? 0 : LastError(dos::kAccessDenied);
}

}  // namespace

int CopyDirectoryFiles(const char* from, const char* into, const char* name, int& files) {
  files = 0;
  WidePath wideFrom;
  if (!ToWide(from, wideFrom) || !IsPlainFolder(GetFileAttributesW(wideFrom.data))) {
    return dos::kPathNotFound;
  }
  int error = MakeFolder(into, kFoldersMade);
  if (error != 0) return error;
  RemoveCopy(into, kCopyTemporary);
  RemoveCopy(into, kCopyReplaced);
  PathText copy(into);
  copy.Append('\\').Append(kCopyTemporary);
  WidePath wideCopy;
  if (copy.Cut() || !ToWide(copy.CStr(), wideCopy)) return dos::kPathNotFound;
  if (!CreateDirectoryW(wideCopy.data, nullptr)) return LastError(dos::kAccessDenied);
  ForEachEntry(from, [&](const WIN32_FIND_DATAW& entry) {
    if (error != 0) return;
    if ((entry.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0) {
      return;
    }
    WidePath source;
    WidePath target;
    if (!Joined(from, entry.cFileName, source) || !Joined(copy.CStr(), entry.cFileName, target)) {
      error = dos::kPathNotFound;
      return;
    }
    // An entry that the system takes for a device (a file "com1" that Wine
    // shows from its host) is no file of the game: left out, unopened.
    PathKind sourceKind = PathKind::kDiskFile;
    PathKind targetKind = PathKind::kDiskFile;
    if (KindOfPath(source, sourceKind) != 0 || sourceKind != PathKind::kDiskFile ||
        KindOfPath(target, targetKind) != 0 || targetKind != PathKind::kDiskFile) {
      return;
    }
    // The system's copy keeps the attributes and times.
    if (!CopyFileW(source.data, target.data, TRUE)) {
      error = LastError(dos::kDiskWriteError);
      return;
    }
    ++files;
  });
  WidePath wideName;
  WidePath wideReplaced;
  if (error == 0 && (!Joined(into, name, wideName) || !Joined(into, kCopyReplaced, wideReplaced))) {
    error = dos::kPathNotFound;
  }
  if (error == 0) {
    bool replacing = GetFileAttributesW(wideName.data) != INVALID_FILE_ATTRIBUTES;
    // With no flags a move onto an existing name fails, so the old copy has to step aside first;
    // it is moved back if the second move fails.
    if (replacing && !MoveFileExW(wideName.data, wideReplaced.data, 0)) {
      error = LastError(dos::kAccessDenied);
    }
    if (error == 0 && !MoveFileExW(wideCopy.data, wideName.data, 0)) {
      error = LastError(dos::kAccessDenied);
      if (replacing) MoveFileExW(wideReplaced.data, wideName.data, 0);
    }
    if (error == 0 && replacing) RemoveCopy(into, kCopyReplaced);
  }
  if (error != 0) {
    RemoveCopy(into, kCopyTemporary);
    files = 0;
  }
  return error;
}

int RemoveOldCopies(const char* into, int keep, int& removed) {
  removed = 0;
  WidePath wide;
  if (!ToWide(into, wide) || !IsPlainFolder(GetFileAttributesW(wide.data))) {
    return dos::kPathNotFound;
  }
  // With five copies and `keep` 3 the passes count 5, 4 and 3: two removals, then the return. A
  // failed removal returns at once, as the next pass could pick the same folder again.
  for (;;) {
    int count = 0;
    WIN32_FIND_DATAW oldest = {};
    ForEachEntry(into, [&](const WIN32_FIND_DATAW& entry) {
      if (entry.cFileName[0] == L'.' || !IsPlainFolder(entry.dwFileAttributes)) return;
      // The first folder is taken whatever this gives, as `oldest` is still all zeros. At equal
      // times the lower name goes first: of a and b, a is removed.
      long order = CompareFileTime(&entry.ftLastWriteTime, &oldest.ftLastWriteTime);
      if (count == 0 || order < 0 ||
          (order == 0 && std::wcscmp(entry.cFileName, oldest.cFileName) < 0)) {
        oldest = entry;
      }
      ++count;
    });
    if (count <= keep) return 0;
    PathText name;
    if (!ToUtf8(oldest.cFileName, lstrlenW(oldest.cFileName), name)) return dos::kPathNotFound;
    int error = RemoveCopy(into, name.CStr());
    if (error != 0) return error;
    ++removed;
  }
}

}  // namespace platform
