// Conversion of number texts as the host's logs and the door's files write
// them: optional blanks, an optional sign, then decimal digits or "$" and
// hexadecimal digits running to the end of the text.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/text.h"

struct ParsedNumber {
  std::int32_t value = 0;  // 0 when the text did not convert
  bool converted = false;
};

ParsedNumber ParseNumber(const char* text, std::size_t length);

template <std::size_t N>
ParsedNumber ParseNumber(const Text<N>& text) {
  return ParseNumber(text.Data(), text.Length());
}

// Decimal digits without leading zeros, "-" in front of a negative value.
Text<20> NumberText(std::int64_t value);
// The same characters at `out`, which has room for kLongestDecimal of
// them, for writers of many numbers; gives their count.
constexpr std::size_t kLongestDecimal = 20;
std::size_t PutDecimal(std::int64_t value, char* out);

// One comma before every group of three digits from the right; the minus
// sign is not counted.
Text<32> GroupThousands(const Text<32>& text);
