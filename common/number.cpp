/*
 * Turns number texts into 32-bit values and integers back into decimal text. Parsing takes the
 * whole text or nothing: no digits, a stray character, a trailing blank or a value out of range
 * gives 0 with `converted` false. For output, PutDecimal does the work, NumberText wraps its
 * characters in a Text, and GroupThousands works on text already made.
 */
#include "common/number.h"

#include <cstring>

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
      // Checked after each digit, so the 64-bit value cannot overflow however long the text is.
      if (value > 0xFFFFFFFFu) return {};
    }
    // 32 bits with the top bit set stand for the negative 32-bit value.
    auto bits = static_cast<std::uint32_t>(value);
    // Negation wraps within 32 bits: "-$1" becomes FFFFFFFF, which is -1, and "-$FFFFFFFF" becomes
    // 1.
    if (negative) bits = 0u - bits;
    return {static_cast<std::int32_t>(bits), true};
  }
  if (i == length) return {};
  std::uint64_t magnitude = 0;
  for (; i < length; ++i) {
    char c = text[i];
    if (c < '0' || c > '9') return {};
    magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
    // One more than the largest positive value, as -2147483648 is valid; without a minus the check
    // below refuses it.
    if (magnitude > 2147483648u) return {};
  }
  if (!negative && magnitude > 2147483647u) return {};
  std::int64_t value =
      negative ? -static_cast<std::int64_t>(magnitude) : static_cast<std::int64_t>(magnitude);
  return {static_cast<std::int32_t>(value), true};
}

std::size_t PutDecimal(std::int64_t value, char* out) {
  // Two digits at a time, from the right, straight into place.
  static const char kPairs[] =
      "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
      "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
      "8081828384858687888990919293949596979899";
  // Negated as unsigned, because the lowest 64-bit value has no positive counterpart.
  std::uint64_t rest =
      value < 0 ? 0 - static_cast<std::uint64_t>(value) : static_cast<std::uint64_t>(value);
  std::size_t used = 0;
  if (value < 0) out[used++] = '-';
  std::size_t digits = 1;
  for (std::uint64_t bound = 10; digits < 20 && rest >= bound; bound *= 10) ++digits;
  used += digits;
  char* at = out + used;
  // 12345 puts down "45", then "23", and leaves 1 for the single digit below.
  while (rest >= 100) {
    at -= 2;
    std::memcpy(at, kPairs + 2 * (rest % 100), 2);
    rest /= 100;
  }
  if (rest >= 10) {
    std::memcpy(at - 2, kPairs + 2 * rest, 2);
  } else {
    at[-1] = static_cast<char>('0' + rest);
  }
  return used;
}

Text<20> NumberText(std::int64_t value) {
  char digits[kLongestDecimal];
  return Text<20>(digits, PutDecimal(value, digits));
}

Text<32> GroupThousands(const Text<32>& text) {
  std::size_t signLength = text.Length() > 0 && text[0] == '-' ? 1 : 0;
  std::size_t digits = text.Length() - signLength;
  Text<32> grouped(text.Data(), signLength);
  for (std::size_t i = 0; i < digits; ++i) {
    // With 1234567 the digits left are a multiple of three at i = 1 and i = 4, giving 1,234,567.
    if (i > 0 && (digits - i) % 3 == 0) grouped.Append(',');
    grouped.Append(static_cast<char>(text[signLength + i]));
  }
  return grouped;
}
