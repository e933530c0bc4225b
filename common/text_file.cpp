#include "common/text_file.h"

#include <cstring>

#include "common/number.h"

namespace {
constexpr char kEndOfFile = 26;
constexpr int kBlank = 32;

// How many of the `length` bytes at `from` come before the first `c`.
std::size_t RunBefore(const char* from, std::size_t length, char c) {
  const void* found = std::memchr(from, c, length);
  return found != nullptr ? static_cast<std::size_t>(static_cast<const char*>(found) - from)
                          : length;
}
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

int TextFileReader::Fill() {
  if (ended_ || position_ < filled_) return 0;
  std::size_t got = 0;
  int error = source_.Read(buffer_, sizeof buffer_, got);
  if (error != 0) return error;
  position_ = 0;
  filled_ = got;
  if (got == 0) ended_ = true;
  return 0;
}

int TextFileReader::PeekByte(int& c) {
  int error = Fill();
  if (error != 0) return error;
  if (ended_ || buffer_[position_] == kEndOfFile) {
    // Whatever follows a Ctrl-Z is never read.
    ended_ = true;
    c = kEnd;
  } else {
    c = static_cast<unsigned char>(buffer_[position_]);
  }
  return 0;
}

Outcome TextFileReader::EndedLine() {
  // A line that the end of the file ends, or one read past the end, is a
  // line all the same: the next gets the next number.
  ++linesDone_;
  lineBytes_ = 0;
  wholeEnd_ = false;
  return Outcome::Ok();
}

int TextFileReader::Take(std::size_t count) {
  position_ += count;
  lineBytes_ += count;
  if (lineBytes_ <= kLongestLine) return 0;
  lineTooLong_ = true;
  return cause::kLineTooLong;
}

int TextFileReader::TakeLineEnd() {
  bool lineFeed = buffer_[position_] == kLineFeed;
  if (!lineEndSeen_) dosLineEnds_ = !lineFeed;
  lineEndSeen_ = true;
  ++position_;
  ++linesDone_;
  lineBytes_ = 0;
  wholeEnd_ = lineFeed;
  if (lineFeed) return 0;
  int c = 0;
  int error = PeekByte(c);
  wholeEnd_ = error == 0 && c == kLineFeed;
  if (wholeEnd_) ++position_;
  return error;
}

Outcome TextFileReader::AtEnd(bool& ended) {
  int c = 0;
  int error = PeekByte(c);
  ended = c == kEnd;
  // The location is made only for a failure: a text per line read adds up.
  return error == 0 ? Outcome::Ok() : Outcome::RuntimeError(error, Location());
}

Outcome TextFileReader::SkipBlankSpace() {
  for (;;) {
    int c = 0;
    int error = PeekByte(c);
    if (error == 0 && c != kEnd && c <= kBlank) {
      // A line end is counted as one.
      error = EndsLine(static_cast<char>(c)) ? TakeLineEnd() : Take(1);
    }
    if (error != 0) return Outcome::RuntimeError(error, Location());
    if (c == kEnd || c > kBlank) return Outcome::Ok();
  }
}

Outcome TextFileReader::ReadWord(char* out, std::size_t max, std::size_t& length) {
  length = 0;
  while (length < max) {
    int c = 0;
    int error = PeekByte(c);
    if (error != 0) return Outcome::RuntimeError(error, Location());
    if (c == kEnd || c <= kBlank) break;
    out[length++] = static_cast<char>(c);
    error = Take(1);
    if (error != 0) return Outcome::RuntimeError(error, Location());
  }
  return Outcome::Ok();
}

Outcome TextFileReader::ReadLine(char* out, std::size_t max, std::size_t& length) {
  length = 0;
  for (;;) {
    int error = Fill();
    if (error != 0) return Outcome::RuntimeError(error, Location());
    if (ended_) return EndedLine();
    // Take the run of ordinary characters in the buffer at once: up to a
    // CR, or an LF unless the file's first line end was a CR, or a Ctrl-Z
    // before either.
    const char* from = buffer_ + position_;
    std::size_t run = RunBefore(from, filled_ - position_, kCarriageReturn);
    if (!dosLineEnds_) run = RunBefore(from, run, kLineFeed);
    run = RunBefore(from, run, kEndOfFile);
    const std::size_t end = position_ + run;
    std::size_t keep = end - position_;
    if (keep > max - length) keep = max - length;
    if (keep > 0) std::memcpy(out + length, buffer_ + position_, keep);
    length += keep;
    error = Take(end - position_);
    if (error != 0) return Outcome::RuntimeError(error, Location());
    if (position_ == filled_) continue;
    if (buffer_[position_] == kEndOfFile) {
      ended_ = true;
      return EndedLine();
    }
    error = TakeLineEnd();
    return error == 0 ? Outcome::Ok() : Outcome::RuntimeError(error, Location());
  }
}

bool TextFileReader::TakeBufferedLine(const char*& line, std::size_t& length) {
  // Files of DOS line ends only, once the first line end has said so: the
  // others are read by ReadLine's rule.
  if (ended_ || position_ >= filled_ || !dosLineEnds_) return false;
  const char* from = buffer_ + position_;
  const std::size_t left = filled_ - position_;
  const void* cr = std::memchr(from, kCarriageReturn, left);
  if (cr == nullptr) return false;
  const std::size_t run = static_cast<std::size_t>(static_cast<const char*>(cr) - from);
  if (run + 1 == left || std::memchr(from, kEndOfFile, run) != nullptr) return false;
  line = from;
  length = run;
  // The line end, as TakeLineEnd takes it.
  position_ += run + 1;
  ++linesDone_;
  lineBytes_ = 0;
  wholeEnd_ = buffer_[position_] == kLineFeed;
  if (wholeEnd_) ++position_;
  if (!wholeEnd_ && buffer_[position_] == kEndOfFile) ended_ = true;
  return true;
}

Outcome TextFileReader::SkipLine() {
  std::size_t length = 0;
  return ReadLine(nullptr, 0, length);
}
