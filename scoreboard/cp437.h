// Code page 437, the boards' character set, as Unicode for the encodings
// that are UTF-8.
#pragma once

#include "common/text.h"

// The UTF-8 bytes of one code page 437 character; below 128 it is ASCII.
Text<4> Utf8OfCp437(unsigned char c);
