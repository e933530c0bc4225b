/*
 * Small text helpers for the board's fields, each returning its result and leaving its input
 * alone.
 */
#include "scoreboard/board_text.h"

const char* RankNames(int index) {
  static const char* const kRankNames[11] = {
      " 1st Ranked", " 2nd Ranked", " 3rd Ranked", " 4th Ranked", " 5th Ranked", " 6th Ranked",
      " 7th Ranked", " 8th Ranked", " 9th Ranked", "1Oth Ranked", "11th Ranked",
  };
  return kRankNames[index - 1];
}

Text<255> PadBlanks(long width, const Text<255>& text) {
  Text<255> pad;
  // Signed, so that a text wider than the field gives a negative count and no blanks. Width 8 with
  // 5 characters gives 3.
  long count = width - static_cast<long>(text.Length());
  if (count > 0) pad.AppendRepeated(' ', static_cast<std::size_t>(count));
  return pad;
}

Text<255> ZeroToO(const Text<255>& text) {
  Text<255> result;
  for (std::size_t i = 0; i < text.Length(); ++i)
    result.Append(text[i] == '0' ? 'O' : static_cast<char>(text[i]));
  return result;
}
