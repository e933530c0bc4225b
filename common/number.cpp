#include "common/number.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

ParsedNumber ParseNumber(const char* text, std::size_t length) {
  std::size_t i = 0;
  while (i < length && text[i] == ' ') ++i;
  bool negative = false;
  if (i < length && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < length && text[i] == '$') {
    ++i;
    if (i == length) return {};
    std::uint64_t value = 0;
    for (; i < length; ++i) {
      int digit = HexDigitValue(text[i]);
      if (digit < 0) return {};
      value = value * 16 + static_cast<std::uint64_t>(digit);
      if (value > 0xFFFFFFFFu) return {};
    }
    // 32 bits with the top bit set stand for the negative 32-bit value.
    auto bits = static_cast<std::uint32_t>(value);
    if (negative) bits = 0u - bits;
    return {static_cast<std::int32_t>(bits), true};
  }
  if (i == length) return {};
  std::uint64_t magnitude = 0;
  for (; i < length; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return {};
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    if (magnitude > 2147483648u) return {};
  }
  if (!negative && magnitude > 2147483647u) return {};
  std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return {static_cast<std::int32_t>(value), true};
}

Text<20> NumberText(std::int64_t value) {
  char digits[24];
  std::size_t count = 0;
  // Work on the negative side so that the lowest value needs no special case.
  std::int64_t rest = value < 0 ? value : -value;
  do {
    digits[count++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  Text<20> text;
  if (value < 0) text.Append('-');
  while (count > 0) text.Append(digits[--count]);
  return text;
}

Text<32> GroupThousands(const Text<32>& text) {
  std::size_t signLength = text.Length() > 0 && text[0] == '-' ? 1 : 0;
  std::size_t digits = text.Length() - signLength;
  Text<32> grouped(text.Data(), signLength);
  for (std::size_t i = 0; i < digits; ++i) {
    if (i > 0 && (digits - i) % 3 == 0) grouped.Append(',');
    grouped.Append(static_cast<char>(text[signLength + i]));
  }
  return grouped;
}
