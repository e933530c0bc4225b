// What the Windows file units share (files, replacement_file, append_file,
// directory_copy). The system walks a path itself: a link or another
// reparse point in a file's place is opened itself, not followed, by each
// open that could replace it (FILE_FLAG_OPEN_REPARSE_POINT).
#pragma once

#include <windows.h>

#include <cstddef>

#include "common/text.h"
#include "platform/win32_text.h"

namespace platform {

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// The DOS number of the last failed call; `fallback` when unknown.
int LastError(int fallback);

// Where the last component starts: after the last backslash, slash or the
// colon of a drive.
std::size_t LastComponent(const PathText& path);

bool IsDotOrDotDot(const wchar_t* name);

// What a path names, told from its full path (GetFullPathNameW), its last
// name and its attributes alone: nothing is opened to find out, as opening
// a serial port raises its lines and a printer's may print.
enum class PathKind { kDiskFile, kNullOrConsole, kPipe };

// 0 with the kind; cause::kReservedDeviceName for any other device (PRN,
// AUX, COM1-COM9, LPT1-LPT9 in every spelling the system takes, "COM1:",
// "COM1 ", "aux .ans", and any other \\.\ name); cause::kNotRegularFile for
// an existing name that is no file or folder of a disk (under Wine, a
// device or FIFO of the host's); or the DOS number of why it could not be
// told.
int KindOfPath(const WidePath& path, PathKind& kind);

// Calls `visit` with every entry but "." and ".." of the folder that
// `prefix` names: a path that ends in a separator or a drive's colon, or
// empty for the current folder.
template <typename Visit>
void ForEachEntryIn(const PathText& prefix, Visit visit) {
  PathText pattern(prefix);
  pattern.Append('*');
  WidePath wide;
  if (pattern.Cut() || !ToWide(pattern.CStr(), wide)) return;
  WIN32_FIND_DATAW entry;
  HANDLE search =
      FindFirstFileExW(wide.data, FindExInfoBasic, &entry, FindExSearchNameMatch, nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    if (!IsDotOrDotDot(entry.cFileName)) visit(entry);
  } while (FindNextFileW(search, &entry));
  FindClose(search);
}

}  // namespace platform
