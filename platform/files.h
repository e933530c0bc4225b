// Files as both programs use them. Every call returns 0 or a DOS error
// number (common/run_error.h), never throws and never allocates.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/text.h"
#include "common/text_file.h"

namespace platform {

class InputFile final : public ByteSource {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // A directory is refused: it is not a file that can be read.
  int Open(const char* path);
  int Read(char* buffer, std::size_t capacity, std::size_t& got) override;
  int Close();

 private:
  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 when none
};

// The character that joins a directory and a name in a path.
extern const char kPathSeparator;

// The current directory as the system names it, with no separator at its
// end except for the root. Fails when the name does not fit in a PathText.
int CurrentDirectory(PathText& directory);

// `path` when it exists; otherwise the one entry of its directory whose
// name equals its last component ignoring ASCII letter case; otherwise
// `path` unchanged. Files copied from DOS keep their names in any case.
PathText FindIgnoringCase(const PathText& path);

// A file with no write permission bit at all counts as read-only, as the
// DOS attribute does, and its delete is refused with 5 whoever asks.
int DeleteFile(const char* path);

// Whether `path` names a file that has no write permission bit at all (on
// Windows, the read-only attribute): such a file is read where it is.
bool IsReadOnlyFile(const char* path);

// Renames `from` to `to` in the same directory, replacing `to`; a link is
// renamed itself, never followed.
int RenameFile(const char* from, const char* to);

// A file that lines are added to at its end, each with a single write, so
// that lines of two writers never mix (a log, a journal). It is created
// when missing; a link in its path is followed only as ReplacementFile
// follows one, and only a regular file (or a name of the process's own
// streams, such as /dev/stderr) is written.
class AppendFile {
 public:
  AppendFile() = default;
  ~AppendFile();
  AppendFile(const AppendFile&) = delete;
  AppendFile& operator=(const AppendFile&) = delete;

  int Open(const char* path);
  bool IsOpen() const { return handle_ != -1; }
  // All of `length` bytes at the end of the file in one write, or an error.
  int Write(const char* data, std::size_t length);
  int Close();

 private:
  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 when none
};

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
// may not is written over in place (InPlace). A temporary file is removed when SIGTERM, SIGINT or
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
  // one; the old file is then untouched.
  int Create(const char* path);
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
  PathText target_;     // POSIX: the name in the directory; Windows: the whole path
  PathText temporary_;  // likewise
  PathText directory_;
};

// Copies of a directory, as the launcher's backups of a game. Both keep to
// the link rule of ReplacementFile for the path of `into`, and take no
// link inside it.
//
// Copies the regular files of the directory `from` (links, directories and
// other kinds are left out) into the directory `into`/`name`, making `into`
// and a missing parent of it with `from`'s mode. The files are written into
// `into`/.dailyhost-copy, on the disk before that is renamed to `name`,
// replacing a copy of that name, so that `name` is always a whole copy; a
// failed copy leaves nothing behind. Each file keeps its mode and times,
// the new folders get `from`'s mode, and, run as root, each keeps its
// owner. `files` gets how many were copied.
int CopyDirectoryFiles(const char* from, const char* into, const char* name, int& files);

// Removes the copies in `into` (its folders whose names do not begin with
// ".") but the `keep` newest by modification time (of equal times, the
// name last in byte order is the newer), each with the files in it.
// `removed` gets how many.
int RemoveOldCopies(const char* into, int keep, int& removed);

}  // namespace platform
