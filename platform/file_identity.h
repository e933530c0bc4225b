// Whose file-system identity the file layer opens with. Run as root, a
// game's files are opened with the identity of the game directory's owner,
// so that root opens there only what that user may: a link, symbolic or
// hard, that he put there to a file he may not read leads nowhere. Used by
// the file units only.
#pragma once

namespace platform {

class OwnerIdentity {
 public:
  OwnerIdentity() = default;
  ~OwnerIdentity() { Leave(); }
  OwnerIdentity(const OwnerIdentity&) = delete;
  OwnerIdentity& operator=(const OwnerIdentity&) = delete;

  // Takes the identity of the user `owner` when the process runs as root
  // and `owner` is another user; otherwise (and on Windows) changes
  // nothing. 0, or the DOS number of why it could not be taken: nothing may
  // then be opened for him.
  int Enter(long long owner);
  // The process's own identity again.
  void Leave();

 private:
  bool entered_ = false;
};

}  // namespace platform
