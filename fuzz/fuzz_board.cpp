// The board builder over arbitrary race tables, settings and styles,
// checking what every board file relies on.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include <string>

#include "common/number.h"
#include "scoreboard/board.h"
#include "scoreboard/board_file.h"
#include "screen/colours.h"
#include "screen/encoder.h"
#include "tests/support/board_bytes.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  std::int32_t Number() {
    // Mostly small numbers, as the logs hold, now and then any 32-bit value.
    std::uint8_t kind = Byte();
    if (kind < 200) return static_cast<std::int32_t>(kind) * 37 - 500;
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | Byte();
    return static_cast<std::int32_t>(value);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

bool Fits(std::int64_t value, long width) {
  return static_cast<long>(NumberText(value).Length()) <= width;
}

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input input(data, size);
  RunSettings settings;
  const std::uint8_t switches = input.Byte();
  settings.sauce = (switches & 1) != 0;
  settings.sort = (switches & 2) != 0;
  settings.gameNumber = input.Number();
  std::int32_t turn = input.Number();
  PlayerTable table;
  table.playerCount = input.Byte() % 12;
  bool fits = Fits(settings.gameNumber, 47) && Fits(turn, 5);
  std::int64_t totals[4] = {0, 0, 0, 0};
  for (int i = 0; i < table.playerCount; ++i) {
    PlayerRecord& race = table.players[i];
    std::size_t nameLength = input.Byte() % 21;
    for (std::size_t c = 0; c < nameLength; ++c) {
      // Any bytes: the board shows codes and control bytes as "?".
      race.name.Append(static_cast<char>(input.Byte()));
    }
    race.score = input.Number();
    race.planets = input.Number();
    race.starbases = input.Number();
    race.capitalShips = input.Number();
    race.freighters = input.Number();
    // Every 32-bit score keeps the frame.
    fits = fits && nameLength >= 11 && Fits(race.planets, 9) && Fits(race.starbases, 11) &&
           Fits(race.capitalShips, 15) && Fits(race.freighters, 14);
    totals[0] += race.planets;
    totals[1] += race.starbases;
    totals[2] += race.capitalShips;
    totals[3] += race.freighters;
  }
  // Percentages fit their fields when every count and total is positive
  // and small; the sums then do not wrap either.
  for (int i = 0; i < table.playerCount; ++i) {
    const PlayerRecord& race = table.players[i];
    const std::int32_t values[4] = {race.planets, race.starbases, race.capitalShips,
                                    race.freighters};
    for (int f = 0; f < 4; ++f) fits = fits && values[f] >= 0 && values[f] <= totals[f];
  }
  for (std::int64_t total : totals) fits = fits && total <= INT32_MAX;
  fits = fits && Fits(totals[0], 22) && Fits(totals[1], 11) && Fits(totals[2], 15) &&
         Fits(totals[3], 14);

  if (settings.sort) {
    // /SORT only reorders: highest first, the counts with their race.
    const int count = table.playerCount;
    SortByScore(table);
    Check(table.playerCount == count);
    std::int64_t sorted[4] = {0, 0, 0, 0};
    for (int i = 0; i < count; ++i) {
      const PlayerRecord& race = table.players[i];
      if (i > 0) Check(race.score <= table.players[i - 1].score);
      sorted[0] += race.planets;
      sorted[1] += race.starbases;
      sorted[2] += race.capitalShips;
      sorted[3] += race.freighters;
    }
    for (int f = 0; f < 4; ++f) Check(sorted[f] == totals[f]);
  }
  BoardLines lines = BuildBoardLines(settings, turn, table);
  for (int i = 0; i < table.playerCount; ++i) {
    // No race name spells a code or a control byte on any board.
    const LineText name = ShownName(table.players[i]);
    for (std::size_t c = 0; c < name.Length(); ++c) {
      const unsigned char b = name[c];
      Check(b >= 32 && b != 127 && b != '@' && b != '|' && b != '%');
    }
  }
  for (int row = 1; row <= kBoardRows; ++row) {
    const ScreenRow& shown = lines.Row(row);
    Check(shown.segmentCount < ScreenRow::kMaxSegments);  // none was dropped
    if (fits) Check(shown.shown.Length() == 79);
    for (int style = 1; style <= 7; ++style) {
      StringSink sink;
      EncodeRow(static_cast<OutputStyle>(style), shown, sink);
      const std::string& text = sink.bytes;
      // Only each style's own code byte below 32: ESC, or Ctrl-A.
      const char code = style == 5 ? '\x01' : style == 2 || style == 3 || style == 4 ? '\x1b' : 0;
      for (char c : text) Check(static_cast<unsigned char>(c) >= 32 || (code != 0 && c == code));
      // The three original styles' rows still fit a board row.
      if (style <= 3) Check(text.size() <= 255);
      if (style == 1) Check(text == std::string(shown.shown.Data(), shown.shown.Length()));
      if (style == 2 || style == 3) {
        const char* reset = Colours(static_cast<OutputStyle>(style), Colour::ResetColour);
        std::size_t resetLength = std::strlen(reset);
        Check(text.size() >= resetLength &&
              std::memcmp(text.data() + text.size() - resetLength, reset, resetLength) == 0);
      }
    }
  }
  StringSink ansi;
  settings.style = OutputStyle::kAnsi;
  BoardFileBytes(settings, lines, table, platform::LocalTime(), nullptr, ansi);
  StringSink plain;
  EncodeScreen(OutputStyle::kAnsi, lines.screen, plain);
  Check(ansi.bytes.size() == plain.bytes.size() + (settings.sauce ? 129 : 0));
  StringSink json;
  settings.style = OutputStyle::kJson;
  BoardFileBytes(settings, lines, table, platform::LocalTime(), nullptr, json);
  Check(json.bytes.size() > 2 && json.bytes.front() == '{' &&
        json.bytes.substr(json.bytes.size() - 2) == "}\n");
  return 0;
}
