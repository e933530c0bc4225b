#include "common/text_file.h"

#include <cstring>

#include "common/number.h"

namespace {
constexpr char kCarriageReturn = 13;
constexpr char kLineFeed = 10;
constexpr char kEndOfFile = 26;
}  // namespace

int MemorySource::Read(char* buffer, std::size_t capacity, std::size_t& got) {
  got = size_ - position_ < capacity ? size_ - position_ : capacity;
  std::memcpy(buffer, data_ + position_, got);
  position_ += got;
  return 0;
}

LineText TextFileReader::Location() const {
  LineText where(fileName_);
  where.Append(" line ");
  where.Append(NumberText(LineNumber()));
  return where;
}

Outcome TextFileReader::Fill() {
  if (ended_ || position_ < filled_) return Outcome::Ok();
  std::size_t got = 0;
  int error = source_.Read(buffer_, sizeof buffer_, got);
  if (error != 0) return Outcome::RuntimeError(error, Location());
  position_ = 0;
  filled_ = got;
  if (got == 0) ended_ = true;
  return Outcome::Ok();
}

Outcome TextFileReader::Peek(int& c) {
  Outcome outcome = Fill();
  if (!outcome.IsOk()) return outcome;
  if (ended_ || buffer_[position_] == kEndOfFile) {
    // Whatever follows a Ctrl-Z is never read.
    ended_ = true;
    c = kEnd;
  } else {
    c = static_cast<unsigned char>(buffer_[position_]);
  }
  return Outcome::Ok();
}

Outcome TextFileReader::Next(int& c) {
  Outcome outcome = Peek(c);
  if (outcome.IsOk() && c != kEnd) ++position_;
  return outcome;
}

Outcome TextFileReader::AtEnd(bool& ended) {
  int c = 0;
  Outcome outcome = Peek(c);
  ended = c == kEnd;
  return outcome;
}

Outcome TextFileReader::TakeLineEnd() {
  ++position_;  // the CR
  ++linesDone_;
  int c = 0;
  Outcome outcome = Peek(c);
  if (outcome.IsOk() && c == kLineFeed) ++position_;
  return outcome;
}

Outcome TextFileReader::ReadLine(char* out, std::size_t max, std::size_t& length) {
  length = 0;
  for (;;) {
    int c = 0;
    Outcome outcome = Peek(c);
    if (!outcome.IsOk() || c == kEnd) return outcome;
    if (c == kCarriageReturn) return TakeLineEnd();
    if (length < max) out[length++] = static_cast<char>(c);
    ++position_;
  }
}

Outcome TextFileReader::SkipLine() {
  std::size_t length = 0;
  return ReadLine(nullptr, 0, length);
}
