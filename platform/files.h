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
// its offset, never replacing what it is connected to. An old file that
// may be written in a directory that may not is written over in place
// (InPlace). A temporary file is removed when SIGTERM, SIGINT or SIGHUP
// (on Windows a console control event) ends the run, and those that ended
// runs left in the directory are removed by the next Create there.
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

}  // namespace platform
