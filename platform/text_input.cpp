#include "platform/text_input.h"

namespace platform {

Outcome TextInput::Open(const PathText& path, const Outcome& cannotOpen, ReadAs as) {
  path_ = path;
  cannotOpen_ = cannotOpen;
  // A path that was cut names another file: it is too long to be found.
  int error = path.Cut() ? dos::kPathNotFound : file_.Open(path.CStr(), as);
  return error == 0 ? Outcome::Ok() : cannotOpen.OpenFailed(path, error, name_);
}

Outcome TextInput::Judge(const Outcome& read) const {
  if (reader_.LineTooLong()) return cannotOpen_.WithDetail(path_, cause::kLineTooLong);
  if (read.kind() == Outcome::Kind::kMessage && read.HasDetail() && read.Where().Empty()) {
    return read.WithDetail(path_, read.Reason());
  }
  return read;
}

}  // namespace platform
