// Where written bytes go, as they are made: a board, a page, a CSV or
// JSON file may be longer than any text holds.
#pragma once

#include <cstddef>
#include <cstring>

#include "common/text.h"

// After the first error the rest is dropped, and Error() gives it.
class ByteSink {
 public:
  void Put(const char* data, std::size_t length) {
    if (error_ == 0) error_ = Take(data, length);
    if (error_ == 0) count_ += length;
  }
  void Put(const char* text) { Put(text, std::strlen(text)); }
  void Put(char c) { Put(&c, 1); }
  template <std::size_t N>
  void Put(const Text<N>& text) {
    Put(text.Data(), text.Length());
  }
  int Error() const { return error_; }
  // The bytes taken so far.
  std::size_t Count() const { return count_; }

 protected:
  ByteSink() = default;
  ~ByteSink() = default;
  // Returns 0 or a DOS error number.
  virtual int Take(const char* data, std::size_t length) = 0;

 private:
  int error_ = 0;
  std::size_t count_ = 0;
};

// A sink that gathers bytes in a buffer of its own and sends them on a few
// kilobytes at a time: a file gets few, large writes.
class BufferedSink : public ByteSink {
 public:
  // Sends what is gathered; 0 or a DOS error number.
  int Flush();

 protected:
  BufferedSink() = default;
  ~BufferedSink() = default;
  virtual int Send(const char* data, std::size_t length) = 0;

 private:
  int Take(const char* data, std::size_t length) final;

  char buffer_[8192];
  std::size_t used_ = 0;
};
