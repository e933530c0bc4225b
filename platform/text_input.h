// The text files of the game and the door as both programs read them:
// opened, read with a parser, closed, every failure turned into the run's
// Outcome with its detail line.
#pragma once

#include "common/run_error.h"
#include "common/text.h"
#include "common/text_file.h"
#include "platform/files.h"

namespace platform {

class TextInput {
 public:
  // `name` names the file in run-time error reports; it must outlive this.
  explicit TextInput(const char* name) : reader_(file_, name), name_(name) {}

  // Opens the file at `path`, read as `as`. `cannotOpen`, a message
  // (Outcome::Message), is how the run ends when it cannot be opened, or
  // proves to be no text file that ends; it gets the detail line of the path
  // and the reason. With no descriptor left, the run ends with the run-time
  // error 004 at the file's name.
  Outcome Open(const PathText& path, const Outcome& cannotOpen, ReadAs as = ReadAs::kRunningUser);
  TextFileReader& Reader() { return reader_; }
  // What a read of this file gave, as the run sees it: a line past the
  // longest counts as a file that cannot be opened, and a message about a
  // line of the file gets the file's path in its detail.
  Outcome Judge(const Outcome& read) const;
  Outcome Close() { return Outcome::FromError(file_.Close(), name_); }

 private:
  InputFile file_;
  TextFileReader reader_;
  const char* name_;
  // The message's code and lines: a whole outcome would hold a path of
  // its own, and a page of memory while a night's lists are open.
  int cannotOpenCode_ = 0;
  const char* cannotOpenLines_[2] = {nullptr, nullptr};
  PathText path_;
};

// Opens the text file at `path` as `as`, reads it with `parse` (a callable
// taking a TextFileReader& and giving an Outcome) and closes it.
template <typename Parse>
Outcome ReadTextFile(const PathText& path, const char* name, const Outcome& cannotOpen, Parse parse,
                     ReadAs as = ReadAs::kRunningUser) {
  TextInput input(name);
  Outcome outcome = input.Open(path, cannotOpen, as);
  if (outcome.IsOk()) outcome = input.Judge(parse(input.Reader()));
  if (outcome.IsOk()) outcome = input.Close();
  return outcome;
}

}  // namespace platform
