// Small conversions that many tests share.
#pragma once

#include <cstddef>
#include <string>

#include "common/text.h"

template <std::size_t N>
std::string Str(const Text<N>& text) {
  return std::string(text.Data(), text.Length());
}
// Literals convert to the line length.
inline std::string Str(const LineText& text) { return Str<LineText::kCapacity>(text); }

// Every LF as CR LF: the line ends of a DOS text file or a Windows console.
inline std::string WithCrLf(const std::string& text) {
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}
