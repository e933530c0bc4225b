// The walk of a path and the descriptor helpers that the POSIX file units
// share (files, replacement_file, append_file, directory_copy).
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <sys/syscall.h>
#endif

#include <cstddef>

#include "common/text.h"

namespace platform {

using NameText = Text<255>;  // one component of a path, as long as systems take one

// open and openat, resumed after interruptions, never inherited by a
// started program.
int OpenRetrying(const char* path, int flags, mode_t mode = 0);
int OpenAt(int directory, const char* name, int flags, mode_t mode = 0);

// 0, or the DOS number of the close's failure (`fallback` when unknown).
int CloseChecked(int fd, int fallback);
void CloseQuietly(int& fd);

bool SameFile(const struct stat& a, const struct stat& b);

// Splits at the last '/': the directory to search ("." when none) and the
// position where the last component starts.
std::size_t LastComponent(const PathText& path);

// Calls `visit` with the name of every entry of the open directory `fd`,
// and closes it.
template <typename Visit>
void ForEachEntry(int fd, Visit visit) {
#ifdef __linux__
  // getdents64 reads the directory into our own buffer; opendir would
  // allocate one.
  alignas(8) char entries[8192];
  for (;;) {
    long count = syscall(SYS_getdents64, fd, entries, sizeof entries);
    if (count <= 0) break;
    for (long offset = 0; offset < count;) {
      struct Entry {
        unsigned long long inode;
        long long next;
        unsigned short length;
        unsigned char type;
        char name[1];
      };
      const auto* entry = reinterpret_cast<const Entry*>(entries + offset);
      visit(entry->name);
      offset += entry->length;
    }
  }
  close(fd);
#else
  DIR* directory = fdopendir(fd);
  if (directory == nullptr) {
    close(fd);
    return;
  }
  while (const struct dirent* entry = readdir(directory)) visit(entry->d_name);
  closedir(directory);
#endif
}

// What the one look at a name found.
struct Found {
  int directory = -1;  // the directory that holds the last component
  NameText name;       // the last component
  PathText directoryName;
  int descriptor = -1;  // a stream's or descriptor's number, when the name is one
  bool exists = false;
  struct stat info = {};  // the entry itself, link not followed, when it exists
  bool missing = false;   // the walk failed at a directory of the path that does not exist
};

// Walks `path` from "/" or the current directory one component at a time,
// directories opened without following links. A link is read through the
// descriptor of the link itself, so that its owner and its target are one
// look; its target takes its place in what remains of the path. A link is
// followed only when it belongs to the running user or to root, any other
// fails with cause::kForeignLink. A directory at the end is found, not
// refused, when `directoryAllowed`; a link at the end is found itself, not
// followed, when not `lastLinkFollowed`.
int FindName(const char* path, Found& found, bool directoryAllowed = false,
             bool lastLinkFollowed = true);

// The walk of `path` to an existing entry, which must be a regular file
// (cause::kNotRegularFile otherwise, a name of the process's own streams
// included): its directory and name, and the entry as found. A missing file
// or directory is 2, as open's ENOENT.
int FindRegularFile(const char* path, Found& found);

}  // namespace platform
