// Code page 437, the screens' character set: the characters of the frame
// and the bullet fill, and their Unicode form for the encodings that are
// UTF-8.
#pragma once

#include "common/text.h"

namespace cp437 {
constexpr char kTopLeft = static_cast<char>(218);
constexpr char kHorizontal = static_cast<char>(196);
constexpr char kTopRight = static_cast<char>(191);
constexpr char kVertical = static_cast<char>(179);
constexpr char kBottomLeft = static_cast<char>(192);
constexpr char kBottomRight = static_cast<char>(217);
constexpr char kBullet = static_cast<char>(249);
}  // namespace cp437

// The UTF-8 bytes of one code page 437 character; below 128 it is ASCII.
Text<4> Utf8OfCp437(unsigned char c);
