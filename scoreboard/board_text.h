// The board's text transforms: the rank names of the dead-player rows, the
// padding of its fields, and its zeros shown as the letter O.
#pragma once

#include "common/text.h"

// Index 1 to 11.
const char* RankNames(int index);

Text<255> PadBlanks(long width, const Text<255>& text);
// Every digit zero becomes the letter O; no colour code is added.
Text<255> ZeroToO(const Text<255>& text);
