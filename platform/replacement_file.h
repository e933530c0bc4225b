// Writing a file that replaces the old one only when complete: the boards,
// the score history, the door's lists.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/text.h"

namespace platform {

// How long a write to a pipe or a device may take nothing before it fails:
// a reader that never reads must not hold up the night.
constexpr int kNoProgressSeconds = 30;

// Writes a file that replaces `path` only when complete: bytes go to a new
// file `.rankvold-PID-N` in the same directory, which Commit renames over
// the old one. A reader sees the old content or the new, never a part.
//
// The name is looked up once, one component at a time, and every later step
// works on what that look found: the directory it ends in and the entry
// there, whichever names change meanwhile. A symbolic link, anywhere in the
// path, is followed only when it belongs to the running user or to root
// (as the system's protected_symlinks rule does in shared directories);
// any other is refused with cause::kForeignLink and nothing is written.
//
// A name that is not a regular file (a device, a FIFO) is written directly,
// and so is a name of a standard stream or of an open descriptor
// (/dev/stdout, /dev/fd/N, /proc/self/fd/N): written to that descriptor at
// its offset, never replacing what it is connected to; a piece of a write
// there (at most 4 KiB) not taken within kNoProgressSeconds (a pipe nobody
// reads) fails with cause::kNoProgress. An old file that may be written in a directory that
// may not is written over in place (InPlace), but only when it has no other name (a hard link,
// cause::kHardLink): that would write the file of the other name too. On Windows a name that the
// system takes for a device (GetFullPathNameW gives \\.\...) is refused, NUL, the console and
// named pipes aside, before anything is opened. A temporary file is removed when SIGTERM, SIGINT or
// SIGHUP (on Windows a console control event) ends the run, and those that ended runs left in the
// directory are removed by the next Create there.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();  // abandons what was not committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Fails when the directory does not exist, when `path` is a directory,
  // when an existing file may not be written, or when the old file's
  // permission bits (for root, also its owner) cannot be given to the new
  // one; the old file is then untouched. With `like`, the new file takes
  // those of the file that `like` replaces instead (on Windows its
  // attributes): a copy made for a file is never wider than the file.
  int Create(const char* path, const ReplacementFile* like = nullptr);
  // Whether the old file is being written over in place because its
  // directory could not be written: a reader may see a mix of old and new.
  bool InPlace() const { return kind_ == Kind::kInPlace; }
  // The directory that holds the file, as the look found it: links
  // resolved, absolute when it could be told.
  const PathText& Directory() const { return directory_; }
  int Write(const char* data, std::size_t length);
  int Commit();

 private:
  enum class Kind { kNone, kTemporary, kDirect, kInPlace };
  void Abandon();

  std::intptr_t handle_ = -1;           // a descriptor or a HANDLE; -1 when none
  std::intptr_t directoryHandle_ = -1;  // POSIX: the directory's descriptor
  Kind kind_ = Kind::kNone;
  int pending_ = -1;  // the slot that removes the temporary on a signal
  unsigned long long written_ = 0;
  // The old file's mode (Windows: attributes), owner and group, when there
  // was one.
  bool hadOld_ = false;
  unsigned long mode_ = 0;
  long long owner_ = -1;
  long long group_ = -1;
  PathText target_;     // POSIX: the name in the directory; Windows: the whole path
  PathText temporary_;  // likewise
  PathText directory_;
};

}  // namespace platform
