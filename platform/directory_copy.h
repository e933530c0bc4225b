// The launcher's backups of a game: a directory copied, old copies pruned.
#pragma once

namespace platform {

// Both keep to the link rule of ReplacementFile (replacement_file.h) for
// the paths of `from` and `into`, and take no link inside them.
//
// Copies the regular files of the directory `from` (links, directories and
// other kinds are left out) into the directory `into`/`name`. The parent
// of `into`, the folder of every game's copies, is made when missing with
// the owner and mode of the folder that holds it; `into` with `from`'s.
// Either, when it exists, must belong to whom it would be made for (the
// parent also to root or the running user), or the copy fails with
// cause::kOwnedByAnotherUser. Run as root, all that is done in `into` and
// every read of `from` is done with the file-system identity of `from`'s
// owner (file_identity.h), so that he can reach through it only what he
// may himself. The files are written into `into`/.dailyhost-copy, on the
// disk before that is renamed to `name`, replacing a copy of that name, so
// that `name` is always a whole copy; a failed copy leaves nothing behind.
// Each file keeps its mode and times, the new folder gets `from`'s mode,
// and, run as root, each keeps its owner. `files` gets how many were
// copied.
int CopyDirectoryFiles(const char* from, const char* into, const char* name, int& files);

// Removes the copies in `into` (its folders whose names do not begin with
// ".") but the `keep` newest by modification time (of equal times, the
// name last in byte order is the newer), each with the files in it, with
// the file-system identity of the owner of `into` when run as root.
// `removed` gets how many.
int RemoveOldCopies(const char* into, int keep, int& removed);

}  // namespace platform
