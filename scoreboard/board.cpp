#include "scoreboard/board.h"

#include "common/number.h"
#include "scoreboard/styles.h"

namespace {

using cp437::kVertical;

// Appends the segments of one row in the fixed order of the row pattern:
// opening, edges, colour-led content, closing.
class RowBuilder {
 public:
  RowBuilder(OutputStyle style, LineText& row) : style_(style), row_(row) {}

  RowBuilder& Add(const char* text) {
    row_.Append(text);
    return *this;
  }
  template <std::size_t N>
  RowBuilder& Add(const Text<N>& text) {
    row_.Append(text);
    return *this;
  }
  RowBuilder& Add(char c, std::size_t count = 1) {
    row_.AppendRepeated(c, count);
    return *this;
  }
  RowBuilder& Add(Colour colour) { return Add(Colours(style_, colour)); }

  // The cursor code and BlackOnBlue; row 1 carries the clear code between.
  RowBuilder& Open(int row) {
    Add(CursorCode(style_, row));
    if (row == 1) Add(ClearCodes(style_));
    return Add(Colour::BlackOnBlue);
  }
  // " │" followed by `blanks` blanks.
  RowBuilder& LeftEdge(std::size_t blanks) { return Add(' ').Add(kVertical).Add(' ', blanks); }
  // BrightBlueOnBlue, `blanks` blanks, "│ ", ResetColour.
  void Close(std::size_t blanks) {
    Add(Colour::BrightBlueOnBlue).Add(' ', blanks).Add(kVertical).Add(' ');
    Add(Colour::ResetColour);
  }

 private:
  OutputStyle style_;
  LineText& row_;
};

bool HasBullets(OutputStyle style, int row) {
  return (style == OutputStyle::kAnsi || style == OutputStyle::kWildCat) && row >= 5 && row <= 13 &&
         row % 2 == 1;
}

// The position of the name field's last character that is not a blank;
// a field shorter than 11 counts as ending in a non-blank.
long NameKeepCount(const LineText& nameField) {
  for (long position = 11; position >= 1; --position) {
    if (!(Substring(nameField, position, 1) == " ")) return position;
  }
  return 0;
}

void BuildRaceRow(OutputStyle style, int row, const PlayerRecord& race, LineText& line) {
  struct Field {
    LineText text;
    LineText pad;
  };
  const std::int32_t counts[5] = {race.score, race.planets, race.starbases, race.capitalShips,
                                  race.freighters};
  const long widths[5] = {7, 9, 11, 15, 14};
  LineText name = Substring(LineText(race.name), 1, 11);
  Field fields[5];
  for (int i = 0; i < 5; ++i) {
    fields[i].text = NumberText(counts[i]);
    if (i == 0) fields[i].text = GroupThousands(NumberText(counts[i]));
    fields[i].pad = PadBlanks(widths[i], fields[i].text);
  }
  if (HasBullets(style, row)) {
    name = ReplaceChar(style, NameKeepCount(name), name, ' ', cp437::kBullet);
    for (Field& field : fields) field.pad = ReplaceChar(style, 0, field.pad, ' ', cp437::kBullet);
  }
  for (Field& field : fields) field.text = ZeroToO(field.text);

  RowBuilder builder(style, line);
  builder.Open(row).LeftEdge(1).Add(Colour::BrightCyanOnBlue).Add(name);
  for (const Field& field : fields) {
    builder.Add(Colour::BrightBlueOnBlue)
        .Add(field.pad)
        .Add(Colour::BrightCyanOnBlue)
        .Add(field.text);
  }
  builder.Add(' ', 7).Close(0);
}

void BuildDeadPlayerRow(OutputStyle style, int row, LineText& line) {
  RowBuilder(style, line)
      .Open(row)
      .LeftEdge(11)
      .Add(Colour::GreyOnBlue)
      .Add("The ")
      .Add(RankNames(row - 3))
      .Add(" Player is Dead or too weak to matter.")
      .Close(11);
}

void BuildLeadersRow(OutputStyle style, int row, const PlayerRecord& race,
                     const std::int32_t (&totals)[4], LineText& line) {
  const std::int32_t values[4] = {race.planets, race.starbases, race.capitalShips, race.freighters};
  const long widths[4] = {6, 10, 14, 13};
  RowBuilder builder(style, line);
  builder.Open(row).LeftEdge(1).Add(Colour::BrightMagentaOnBlue);
  builder.Add(Substring(LineText(race.name), 1, 11));
  builder.Add(row == 17 ? "  Controls" : "          ");
  for (int i = 0; i < 4; ++i) {
    builder.Add(Colour::BrightMagentaOnBlue).Add(PercentText(values[i], totals[i], widths[i]));
    builder.Add(Colour::BrightRedOnBlue).Add('%');
  }
  builder.Add(' ', 6).Close(0);
}

}  // namespace

void BuildHeadingAndRaceRows(OutputStyle style, std::int32_t gameNumber, std::int32_t turnNumber,
                             const PlayerTable& table, BoardLines& lines) {
  LineText gameText = NumberText(gameNumber);
  LineText turnText = NumberText(turnNumber);
  LineText gamePad = PadBlanks(47, gameText);
  LineText turnPad = PadBlanks(5, turnText);

  RowBuilder(style, lines.Row(1))
      .Open(1)
      .Add(' ')
      .Add(cp437::kTopLeft)
      .Add(cp437::kHorizontal, 75)
      .Add(Colour::BrightBlueOnBlue)
      .Add(cp437::kTopRight)
      .Add(' ')
      .Add(Colour::ResetColour);
  RowBuilder(style, lines.Row(2))
      .Open(2)
      .LeftEdge(1)
      .Add(Colour::BrightRedOnBlue)
      .Add("VGA Planets Game ")
      .Add(gameText)
      .Add(gamePad)
      .Add("Turn ")
      .Add(turnText)
      .Add(turnPad)
      .Close(0);
  RowBuilder(style, lines.Row(3))
      .Open(3)
      .LeftEdge(1)
      .Add(Colour::YellowOnBlue)
      .Add("Race         Score    Planets    StarBases    Capital Ships   Freighters  ")
      .Close(0);

  int races = table.playerCount < kPlayerSlots ? table.playerCount : kPlayerSlots;
  for (int row = 4; row <= races + 3; ++row) {
    BuildRaceRow(style, row, table.players[row - 4], lines.Row(row));
  }
  for (int row = races + 4; row <= 14; ++row) BuildDeadPlayerRow(style, row, lines.Row(row));
}

Text<255> PercentText(std::int32_t value, std::int32_t total, long width) {
  std::int64_t rounded = 0;
  bool negative = false;
  // A zero total, which only negative counts or broken logs give, shows 0
  // rather than stopping the run.
  if (value != 0 && total != 0) {
    std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
    std::int64_t whole = total < 0 ? -static_cast<std::int64_t>(total) : total;
    rounded = (magnitude * 200 + whole) / (2 * whole);  // half rounds up
    negative = (value < 0) != (total < 0);
  }
  LineText text;
  if (negative) text.Append('-');
  text.Append(NumberText(rounded));
  LineText padded = PadBlanks(width, text);
  padded.Append(text);
  return ZeroToO(padded);
}

void BuildTotalsAndLeaders(OutputStyle style, const PlayerTable& table, BoardLines& lines) {
  int races = table.playerCount < kPlayerSlots ? table.playerCount : kPlayerSlots;
  // Sums wrap like the host's own counters rather than overflow.
  std::uint32_t sums[4] = {0, 0, 0, 0};
  for (int i = 0; i < races; ++i) {
    const PlayerRecord& race = table.players[i];
    sums[0] += static_cast<std::uint32_t>(race.planets);
    sums[1] += static_cast<std::uint32_t>(race.starbases);
    sums[2] += static_cast<std::uint32_t>(race.capitalShips);
    sums[3] += static_cast<std::uint32_t>(race.freighters);
  }
  std::int32_t totals[4];
  for (int i = 0; i < 4; ++i) totals[i] = static_cast<std::int32_t>(sums[i]);

  const long totalWidths[4] = {22, 11, 15, 14};
  RowBuilder totalsRow(style, lines.Row(15));
  totalsRow.Open(15).LeftEdge(0).Add(Colour::BrightMagentaOnBlue).Add(" Total");
  for (int i = 0; i < 4; ++i) {
    LineText text = ZeroToO(NumberText(totals[i]));
    totalsRow.Add(PadBlanks(totalWidths[i], text)).Add(text);
  }
  totalsRow.Close(7);

  RowBuilder title(style, lines.Row(16));
  title.Open(16).LeftEdge(1).Add(Colour::GreenOnBlue);
  if (races > 3) {
    title.Add(cp437::kHorizontal, 29).Add("[Top 3 Players]").Add(cp437::kHorizontal, 29);
  } else {
    title.Add(cp437::kHorizontal, 31).Add("[Survivors]").Add(cp437::kHorizontal, 31);
  }
  title.Add(' ').Close(0);

  // A one-race board shows that race on row 17 as well.
  int leaderCount = races < 3 ? races : 3;
  for (int i = 1; i <= leaderCount; ++i) {
    BuildLeadersRow(style, 16 + i, table.players[i - 1], totals, lines.Row(16 + i));
  }
  for (int row = 17 + leaderCount; row <= 19; ++row) {
    RowBuilder(style, lines.Row(row))
        .Open(row)
        .LeftEdge(11)
        .Add(Colour::BrightMagentaOnBlue)
        .Add(' ', 53)
        .Close(11);
  }

  RowBuilder(style, lines.Row(20)).Open(20).LeftEdge(0).Add(' ', 74).Close(1);
  RowBuilder(style, lines.Row(21))
      .Open(21)
      .Add(' ')
      .Add(cp437::kBottomLeft)
      .Add(Colour::BrightBlueOnBlue)
      .Add(cp437::kHorizontal, 75)
      .Add(cp437::kBottomRight)
      .Add(' ')
      .Add(Colour::ResetColour);
}

BoardLines BuildBoardLines(const RunSettings& settings, std::int32_t turnNumber,
                           const PlayerTable& table) {
  BoardLines lines;
  BuildHeadingAndRaceRows(settings.style, settings.gameNumber, turnNumber, table, lines);
  BuildTotalsAndLeaders(settings.style, table, lines);
  return lines;
}
