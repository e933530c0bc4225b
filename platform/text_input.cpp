/*
 * Opens a text file and words its failures as the run's Outcome; Open must come first, since it
 * stores the path and the message that Judge builds on.
 */
#include "platform/text_input.h"

namespace platform {

Outcome TextInput::Open(const PathText& path, const Outcome& cannotOpen, ReadAs as) {
  path_ = path;
  cannotOpenCode_ = cannotOpen.ExitCode();
  cannotOpenLines_[0] = cannotOpen.Line(0);
  cannotOpenLines_[1] = cannotOpen.LineCount() > 1 ? cannotOpen.Line(1) : nullptr;
  // A path that was cut names another file: it is too long to be found.
  int error = path.Cut() ? dos::kPathNotFound : file_.Open(path.CStr(), as);
  return error == 0 ? Outcome::Ok() : cannotOpen.OpenFailed(path, error, name_);
}

Outcome TextInput::Judge(const Outcome& read) const {
  if (reader_.LineTooLong()) {
    return Outcome::Message(cannotOpenCode_, cannotOpenLines_[0], cannotOpenLines_[1])
        .WithDetail(path_, cause::kLineTooLong);
  }
  // Only a detail that names no place yet gets the path, and the reason the parser gave stays.
  if (read.kind() == Outcome::Kind::kMessage && read.HasDetail() && read.Where().Empty()) {
    return read.WithDetail(path_, read.Reason());
  }
  return read;
}

}  // namespace platform
