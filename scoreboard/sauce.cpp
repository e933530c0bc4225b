#include "scoreboard/sauce.h"

#include <cstring>

namespace {

// `value` in `width` decimal digits with leading zeros.
void PutDigits(long value, int width, char* out) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

void PutLittleEndian(std::uint32_t value, int bytes, char* out) {
  for (int i = 0; i < bytes; ++i) out[i] = static_cast<char>(value >> (8 * i) & 0xFF);
}

long Clamped(int value, long low, long high) {
  return value < low ? low : value > high ? high : value;
}

}  // namespace

bool TakesSauce(OutputStyle style) {
  return style == OutputStyle::kText || style == OutputStyle::kAnsi;
}

void PutSauce(OutputStyle style, const BoardLines& lines, const platform::LocalTime& date,
              std::size_t boardSize, ByteSink& sink) {
  // Fields as the SAUCE 00 layout places them; texts padded with blanks,
  // the font name with NULs.
  char record[kSauceRecordSize];
  std::memset(record, ' ', sizeof record);
  std::memcpy(record, "SAUCE00", 7);
  const Text<64> title = BoardTitle(lines);
  std::memcpy(record + 7, title.Data(), title.Length() < 35 ? title.Length() : 35);
  // Author (20) and group (20) stay blank.
  PutDigits(Clamped(date.year, 0, 9999), 4, record + 82);
  PutDigits(Clamped(date.month, 1, 12), 2, record + 86);
  PutDigits(Clamped(date.day, 1, 31), 2, record + 88);
  PutLittleEndian(static_cast<std::uint32_t>(boardSize), 4, record + 90);
  record[94] = 1;                                    // data type: character
  record[95] = style == OutputStyle::kAnsi ? 1 : 0;  // file type: ANSi or ASCII
  PutLittleEndian(80, 2, record + 96);               // width
  PutLittleEndian(kBoardRows, 2, record + 98);       // lines
  PutLittleEndian(0, 4, record + 100);               // TInfo3, TInfo4
  record[104] = 0;                                   // no comment lines
  record[105] = 0;                                   // no flags
  std::memset(record + 106, 0, 22);
  std::memcpy(record + 106, "IBM VGA", 7);
  sink.Put('\x1a');
  sink.Put(record, sizeof record);
}
