// The launcher's backups of a game: a directory copied, old copies pruned.
#pragma once

namespace platform {

// Both keep to the link rule of ReplacementFile (replacement_file.h) for
// the path of `into`, and take no link inside it.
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
