// A sink that keeps every byte it is given, for tests that compare them.
#pragma once

#include <cstddef>
#include <string>

#include "common/byte_sink.h"

class StringSink final : public ByteSink {
 public:
  std::string bytes;

 private:
  int Take(const char* data, std::size_t length) override {
    bytes.append(data, length);
    return 0;
  }
};
