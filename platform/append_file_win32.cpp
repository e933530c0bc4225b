#include "platform/append_file.h"

#include <windows.h>

#include "common/run_error.h"
#include "platform/path_walk_win32.h"
#include "platform/win32_text.h"

namespace platform {

AppendFile::~AppendFile() { Close(); }

int AppendFile::Open(const char* path) {
  Close();
  WidePath wide;
  if (!ToWide(path, wide)) return dos::kPathNotFound;
  // Lines go to a file of a disk alone: a device is not even opened.
  PathKind kind = PathKind::kDiskFile;
  int refused = KindOfPath(wide, kind);
  if (refused == 0 && kind != PathKind::kDiskFile) refused = cause::kNotRegularFile;
  if (refused != 0) return refused;
  // FILE_APPEND_DATA alone: every write goes to the end, as O_APPEND does.
  HANDLE file = CreateFileW(wide.data, FILE_APPEND_DATA, kShareAll, nullptr, OPEN_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (file == INVALID_HANDLE_VALUE) return LastError(dos::kAccessDenied);
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    return cause::kNotRegularFile;
  }
  // Lines added through a second name would land in whatever file that is.
  BY_HANDLE_FILE_INFORMATION info;
  if (GetFileInformationByHandle(file, &info) && info.nNumberOfLinks != 1) {
    CloseHandle(file);
    return cause::kHardLink;
  }
  handle_ = FromHandle(file);
  return 0;
}

int AppendFile::Write(const char* data, std::size_t length) {
  DWORD written = 0;
  if (length > 0x10000000) return dos::kDiskWriteError;
  if (!WriteFile(AsHandle(handle_), data, static_cast<DWORD>(length), &written, nullptr)) {
    return LastError(dos::kDiskWriteError);
  }
  return written == length ? 0 : dos::kDiskWriteError;
}

int AppendFile::Close() {
  if (handle_ == -1) return 0;
  HANDLE file = AsHandle(handle_);
  handle_ = -1;
  return CloseHandle(file) ? 0 : LastError(dos::kDiskWriteError);
}

}  // namespace platform
