// The line reader of both programs. The file's first line end decides how
// its lines end. When it is a CR, as DOS writes them, a line ends at CR,
// an LF right after the CR belongs to that line end, and an LF anywhere
// else is an ordinary character. When an LF comes first, as a Unix editor
// saves a file, a line ends at CR LF, LF or CR alone. Byte 26 ends the
// file. Reading past the end gives empty lines. Bytes come through a fixed
// buffer from a ByteSource, never the heap.
#pragma once

#include <cstddef>

#include "common/run_error.h"
#include "common/text.h"

class ByteSource {
 public:
  // Puts up to `capacity` bytes into `buffer` and their count into `got`;
  // a count of 0 means the end. Returns 0, or the DOS error number of a
  // failed read.
  virtual int Read(char* buffer, std::size_t capacity, std::size_t& got) = 0;

 protected:
  ~ByteSource() = default;
};

// A ByteSource over bytes already in memory.
class MemorySource final : public ByteSource {
 public:
  MemorySource(const char* data, std::size_t size) : data_(data), size_(size) {}
  int Read(char* buffer, std::size_t capacity, std::size_t& got) override;

 private:
  const char* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

class TextFileReader {
 public:
  static constexpr int kEnd = -1;
  // No text file of the game or the door has a line this long: a longer
  // one is an endless file, not a text, and its read ends there.
  static constexpr std::size_t kLongestLine = std::size_t{16} << 20;

  // `fileName` names the file in run-time error reports; it must outlive
  // the reader.
  TextFileReader(ByteSource& source, const char* fileName) : source_(source), fileName_(fileName) {}
  TextFileReader(const TextFileReader&) = delete;
  TextFileReader& operator=(const TextFileReader&) = delete;

  // Reads the next line into `line`, keeping at most `max` characters and
  // skipping the rest of the line with its line end.
  template <std::size_t N>
  Outcome ReadLine(Text<N>& line, std::size_t max = N) {
    char buffer[N];
    std::size_t length = 0;
    Outcome outcome = ReadLine(buffer, max < N ? max : N, length);
    line = Text<N>(buffer, length);
    return outcome;
  }
  Outcome ReadLine(char* out, std::size_t max, std::size_t& length);
  // The next line where it lies in the buffer, without a copy, as
  // ReadLine would read it whole, when the buffer holds all of it and the
  // byte after its CR. Otherwise false, having taken nothing: ReadLine
  // then reads it. For readers of many short lines.
  bool TakeBufferedLine(const char*& line, std::size_t& length);

  // Skips the rest of the current line and its line end.
  Outcome SkipLine();
  // Passes over blanks, control characters and line ends; stops at the
  // next other character or at the end.
  Outcome SkipBlankSpace();
  // Takes the run of characters above the blank that starts here, at most
  // `max` of them, into `out`: a word of a line.
  Outcome ReadWord(char* out, std::size_t max, std::size_t& length);
  // Whether nothing is left to read.
  Outcome AtEnd(bool& ended);

  // The 1-based number of the line being read: for error reports.
  long LineNumber() const { return linesDone_ + 1; }
  // "FILE line N", the location of a failed read.
  LineText Location() const;
  // Whether a read ended at a line past kLongestLine (the read's outcome is
  // then the run-time error cause::kLineTooLong).
  bool LineTooLong() const { return lineTooLong_; }
  // Whether the last line read ended with an LF (CR LF, or an LF alone in a
  // file of Unix line ends), rather than a lone CR or the end of the file:
  // a file written whole ends its last line so.
  bool LineEndWasWhole() const { return wholeEnd_; }

 private:
  // These give 0 or the DOS number of a failed read.
  int Fill();
  int PeekByte(int& c);
  // The end of a line that no line end ends.
  Outcome EndedLine();
  // Takes `count` characters of the current line.
  int Take(std::size_t count);
  // Whether `c` ends a line of this file.
  bool EndsLine(char c) const { return c == kCarriageReturn || (c == kLineFeed && !dosLineEnds_); }
  // Takes the line end at the position: an LF, or a CR and an LF right
  // after it. The first one taken decides the file's kind.
  int TakeLineEnd();

  static constexpr char kCarriageReturn = 13;
  static constexpr char kLineFeed = 10;

  ByteSource& source_;
  const char* fileName_;
  std::size_t position_ = 0;
  std::size_t filled_ = 0;
  bool ended_ = false;
  long linesDone_ = 0;
  std::size_t lineBytes_ = 0;
  bool lineTooLong_ = false;
  bool wholeEnd_ = false;
  // Until the first line end, a CR and an LF both end a line.
  bool lineEndSeen_ = false;
  bool dosLineEnds_ = false;
  // Last: a short file touches only the memory up to its end.
  char buffer_[4096];
};
