// The line reader, ParseNumber and Substring over arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/number.h"
#include "common/text_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks the line maximum, the rest is the file.
  std::size_t max = data[0];
  MemorySource source(reinterpret_cast<const char*>(data + 1), size - 1);
  TextFileReader reader(source, "fuzz");
  for (int i = 0; i < 64; ++i) {
    LineText line;
    if (!reader.ReadLine(line, max).IsOk()) std::abort();  // memory never fails
    if (line.Length() > max) std::abort();
    ParsedNumber number = ParseNumber(line);
    if (!number.converted && number.value != 0) std::abort();
    long start = static_cast<long>(i) - 3;
    LineText part = Substring(line, start, static_cast<long>(max));
    if (part.Length() > line.Length()) std::abort();
    bool ended = false;
    if (!reader.AtEnd(ended).IsOk()) std::abort();
    if (ended) {
      reader.ReadLine(line);
      if (!line.Empty()) std::abort();  // past the end: empty lines
      break;
    }
  }
  return 0;
}
