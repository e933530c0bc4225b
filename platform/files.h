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
// file in the same directory, which Commit renames over the old one. A
// reader sees the old content or the new, never a part. When `path` is not
// a regular file (a device, a FIFO) it is written directly.
class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();  // abandons what was not committed
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Fails when the directory does not exist, when `path` is a directory, or
  // when an existing file may not be written; the old file is then untouched.
  int Create(const char* path);
  int Write(const char* data, std::size_t length);
  int Commit();

 private:
  void Abandon();

  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 when none
  bool direct_ = false;
  PathText target_;
  PathText temporary_;
};

}  // namespace platform
