// Adding lines at a file's end: the night's log, the journal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {

// A file that lines are added to at its end, each with a single write, so
// that lines of two writers never mix (a log, a journal). It is created
// when missing; a link in its path is followed only as ReplacementFile
// (replacement_file.h) follows one, and only a regular file with no other name (a hard link is
// cause::kHardLink), or a name of the process's own streams such as /dev/stderr, is written.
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

}  // namespace platform
