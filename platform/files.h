// Files as both programs use them. Every call of the file layer returns 0
// or a DOS error number (common/run_error.h), never throws and never
// allocates. Here: reading a file, looking up a name in any letter case,
// deleting, renaming and asking for the read-only mark. The others, each in
// a header of its own: writing a file that replaces the old one only when
// complete (replacement_file.h), adding lines at a file's end
// (append_file.h), copying a directory and pruning old copies
// (directory_copy.h), the current directory (path_walk.h).
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/text.h"
#include "common/text_file.h"

namespace platform {

// Whose file-system identity a file is read with. Run as root, the files of
// a game are read with that of the owner of the directory that holds them
// (his user and groups, as /etc/passwd and /etc/group give them), so that
// root reads there only what he may (platform/file_identity.h).
enum class ReadAs { kRunningUser, kDirectoryOwner };

class InputFile final : public ByteSource {
 public:
  InputFile() = default;
  ~InputFile();
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  // The path is walked as ReplacementFile walks one (replacement_file.h):
  // another user's symbolic link is not followed (cause::kForeignLink).
  // Only a regular file is opened: anything else, a directory or a device
  // included, is cause::kNotRegularFile without being opened.
  int Open(const char* path, ReadAs as = ReadAs::kRunningUser);
  int Read(char* buffer, std::size_t capacity, std::size_t& got) override;
  int Close();

 private:
  std::intptr_t handle_ = -1;  // a descriptor or a HANDLE; -1 when none
};

// The character that joins a directory and a name in a path.
extern const char kPathSeparator;

// `path` when it exists; otherwise the one entry of its directory whose
// name equals its last component ignoring ASCII letter case; otherwise
// `path` unchanged. Files copied from DOS keep their names in any case.
PathText FindIgnoringCase(const PathText& path);

// A file with no write permission bit at all counts as read-only, as the
// DOS attribute does, and its delete is refused with 5 whoever asks. These
// three walk the path as InputFile does.
int DeleteFile(const char* path);

// Whether `path` names a file that has no write permission bit at all (on
// Windows, the read-only attribute): such a file is read where it is.
bool IsReadOnlyFile(const char* path);

// Whether `path` names a directory, a link to one included.
bool IsDirectory(const char* path);

// Renames `from` to `to` in the same directory, replacing `to`; a link is
// renamed itself, never followed.
int RenameFile(const char* from, const char* to);

}  // namespace platform
