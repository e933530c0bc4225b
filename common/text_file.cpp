#include "common/text_file.h"

#include <cstring>

#include "common/number.h"

namespace {
constexpr char kEndOfFile = 26;
constexpr int kBlank = 32;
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
  return Outcome::FromError(error, Location());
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
    // Take the run of ordinary characters in the buffer at once. An LF
    // ends a line too, unless the file's first line end was a CR.
    const char alsoEnds = dosLineEnds_ ? kCarriageReturn : kLineFeed;
    std::size_t end = position_;
    while (end < filled_ && buffer_[end] != kCarriageReturn && buffer_[end] != alsoEnds &&
           buffer_[end] != kEndOfFile) {
      ++end;
    }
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
    return Outcome::FromError(TakeLineEnd(), Location());
  }
}

Outcome TextFileReader::SkipLine() {
  std::size_t length = 0;
  return ReadLine(nullptr, 0, length);
}
