/*
 * Turns the race table into the coloured rows of the board, filling one BoardLines from row 1 to
 * 14 and then from 15 to 21. Rows other than the two edges go through a RowBuilder, from Open and
 * the left edge through colours and texts to Close. ShownRaces limits the race rows, the totals
 * and the leaders alike, so they agree on which races count. Races are taken in the table's
 * present order, so a sorted board needs SortByScore to run first.
 */
#include "scoreboard/board.h"

#include "common/number.h"
#include "scoreboard/board_text.h"
#include "scoreboard/row_builder.h"
#include "screen/cp437.h"

namespace {

// Rows 5, 7, 9, 11 and 13, which hold the second, fourth, sixth, eighth and tenth race.
bool IsBulletRow(int row) { return row >= 5 && row <= 13 && row % 2 == 1; }

// The position of the name field's last character that is not a blank;
// a field shorter than 11 counts as ending in a non-blank.
long NameKeepCount(const LineText& nameField) {
  for (long position = 11; position >= 1; --position) {
    if (!(Substring(nameField, position, 1) == " ")) return position;
  }
  // All eleven are blanks: the caller then leaves out the second colour and makes the whole field
  // fill.
  return 0;
}

void BuildRaceRow(int row, const PlayerRecord& race, ScreenRow& line) {
  const std::int32_t counts[5] = {race.score, race.planets, race.starbases, race.capitalShips,
                                  race.freighters};
  // Each width includes the gap before its number. A full name of 11, these 56 and the 7 blanks at
  // the end make 74 columns.
  const long widths[5] = {7, 9, 11, 15, 14};
  LineText name = ShownName(race);
  LineText texts[5];
  for (int i = 0; i < 5; ++i) texts[i] = NumberText(counts[i]);
  // A score keeps the frame: grouped when that fits its 7 columns, and
  // what is still wider comes out of the blanks at the row's end.
  if (GroupThousands(texts[0]).Length() <= 7) texts[0] = GroupThousands(texts[0]);
  // 12345678 is one too wide and leaves 6 end blanks; -2147483648, the longest 32-bit number, is 4
  // too wide and leaves 3.
  const std::size_t over = texts[0].Length() > 7 ? texts[0].Length() - 7 : 0;
  const std::size_t endBlanks = over < 7 ? 7 - over : 0;

  RowBuilder builder(line);
  builder.Open(row).LeftEdge(1).Add(Colour::BrightCyanOnBlue);
  const bool bullets = IsBulletRow(row);
  if (bullets) {
    // The name up to its last non-blank, marked with BrightBlueOnBlue, then
    // its trailing blanks as fill.
    long keep = NameKeepCount(name);
    builder.Add(Substring(name, 1, keep));
    if (keep > 0) builder.Add(Colour::BrightBlueOnBlue);
    // Subtracts the length really taken, not `keep`: for a name of 5 characters `keep` is 11, and
    // the unsigned difference would wrap.
    builder.Fill(name.Length() - Substring(name, 1, keep).Length());
  } else {
    builder.Add(name);
  }
  for (int i = 0; i < 5; ++i) {
    // Only the length of the padding is used, because bullet rows draw it as fill instead of
    // blanks.
    const std::size_t pad = PadBlanks(widths[i], texts[i]).Length();
    builder.Add(Colour::BrightBlueOnBlue);
    if (bullets) {
      builder.Fill(pad);
    } else {
      builder.Add(' ', pad);
    }
    builder.Add(Colour::BrightCyanOnBlue).Add(ZeroToO(texts[i]));
  }
  builder.Add(' ', endBlanks).Close(0);
}

// The rank is the row less 3: after nine races the first such row is 13, for rank 10.
void BuildDeadPlayerRow(int row, ScreenRow& line) {
  RowBuilder(line)
      .Open(row)
      .LeftEdge(11)
      .Add(Colour::GreyOnBlue)
      .Add("The ")
      .Add(RankNames(row - 3))
      .Add(" Player is Dead or too weak to matter.")
      .Close(11);
}

void BuildLeadersRow(int row, const PlayerRecord& race, const BoardTotals& totals,
                     ScreenRow& line) {
  const std::int32_t values[4] = {race.planets, race.starbases, race.capitalShips, race.freighters};
  const long widths[4] = {6, 10, 14, 13};
  RowBuilder builder(line);
  builder.Open(row).LeftEdge(1).Add(Colour::BrightMagentaOnBlue);
  builder.Add(ShownName(race));
  // Both texts are 10 wide, so the percentages stand in the same columns on each leader's row.
  builder.Add(row == 17 ? "  Controls" : "          ");
  for (int i = 0; i < 4; ++i) {
    builder.Add(Colour::BrightMagentaOnBlue)
        .Add(PercentText(values[i], totals.values[i], widths[i]));
    builder.Add(Colour::BrightRedOnBlue).Add('%');
  }
  builder.Add(' ', 6).Close(0);
}

}  // namespace

LineText ShownName(const PlayerRecord& race) {
  LineText name;
  const LineText field = Substring(LineText(race.name), 1, 11);
  for (std::size_t i = 0; i < field.Length(); ++i) {
    // Unsigned, so that bytes from 128 up are not taken for negative numbers below 32 and
    // replaced. Each replacement is one character, which keeps the name's length.
    const unsigned char c = field[i];
    // @-codes of WildCat! and Synchronet, pipe codes of Mystic and WWIV,
    // %-codes of Renegade and ENiGMA; a control byte acts on the terminal.
    const bool code = c < 32 || c == 127 || c == '@' || c == '|' || c == '%';
    name.Append(code ? '?' : static_cast<char>(c));
  }
  return name;
}

void SortByScore(PlayerTable& table) {
  // Insertion moves a race only past lower scores, so equal ones stay in
  // order; eleven races need nothing quicker.
  for (int i = 1; i < table.playerCount && i < kPlayerSlots; ++i) {
    // A copy, as the shifting overwrites this slot. Scores 50, 80, 80 become 80, 50, 80 and then
    // 80, 80, 50, with the first 80 still ahead.
    const PlayerRecord race = table.players[i];
    int place = i;
    for (; place > 0 && table.players[place - 1].score < race.score; --place) {
      table.players[place] = table.players[place - 1];
    }
    table.players[place] = race;
  }
}

int ShownRaces(const PlayerTable& table) {
  return table.playerCount < kPlayerSlots ? table.playerCount : kPlayerSlots;
}

void BuildHeadingAndRaceRows(std::int32_t gameNumber, std::int32_t turnNumber,
                             const PlayerTable& table, BoardLines& lines) {
  LineText gameText = NumberText(gameNumber);
  LineText turnText = NumberText(turnNumber);
  lines.gameNumber = gameNumber;
  lines.turnNumber = turnNumber;

  BuildTopEdge(1, lines.Row(1));
  RowBuilder(lines.Row(2))
      .Open(2)
      .LeftEdge(1)
      .Add(Colour::BrightRedOnBlue)
      .Add("VGA Planets Game ")
      .Add(gameText)
      .Add(PadBlanks(47, gameText))
      .Add("Turn ")
      .Add(turnText)
      .Add(PadBlanks(5, turnText))
      .Close(0);
  RowBuilder(lines.Row(3))
      .Open(3)
      .LeftEdge(1)
      .Add(Colour::YellowOnBlue)
      .Add("Race         Score    Planets    StarBases    Capital Ships   Freighters  ")
      .Close(0);

  const int races = ShownRaces(table);
  for (int row = 4; row <= races + 3; ++row) {
    BuildRaceRow(row, table.players[row - 4], lines.Row(row));
  }
  // Starts where the race rows stop: eleven races leave no such row, and an empty table gives all
  // of rows 4 to 14.
  for (int row = races + 4; row <= 14; ++row) BuildDeadPlayerRow(row, lines.Row(row));
}

std::int64_t Percentage(std::int32_t value, std::int32_t total) {
  // A zero total, which only negative counts or broken logs give, shows 0
  // rather than stopping the run.
  if (value == 0 || total == 0) return 0;
  // In 64 bits the lowest 32-bit number can be negated and the product with 200 cannot overflow.
  std::int64_t magnitude = value < 0 ? -static_cast<std::int64_t>(value) : value;
  std::int64_t whole = total < 0 ? -static_cast<std::int64_t>(total) : total;
  // 1 of 8 is 12.5 percent: (200 + 8) / 16 gives 13. The sign is put back afterwards, so -1 of 8
  // gives -13.
  std::int64_t rounded = (magnitude * 200 + whole) / (2 * whole);  // half rounds up
  return (value < 0) != (total < 0) ? -rounded : rounded;
}

Text<255> PercentText(std::int32_t value, std::int32_t total, long width) {
  const std::int64_t percentage = Percentage(value, total);
  // A negative share keeps its sign when its magnitude rounds to 0: "-O".
  LineText text;
  if (value != 0 && total != 0 && (value < 0) != (total < 0)) text.Append('-');
  text.Append(NumberText(percentage < 0 ? -percentage : percentage));
  // The padding is measured with the sign included, so a negative share still ends at the same
  // column.
  LineText padded = PadBlanks(width, text);
  padded.Append(text);
  return ZeroToO(padded);
}

BoardTotals TotalsOf(const PlayerTable& table) {
  // Unsigned sums wrap where signed ones would be undefined: 2147483647 and 1 come back as
  // -2147483648.
  std::uint32_t sums[4] = {0, 0, 0, 0};
  for (int i = 0; i < ShownRaces(table); ++i) {
    const PlayerRecord& race = table.players[i];
    sums[0] += static_cast<std::uint32_t>(race.planets);
    sums[1] += static_cast<std::uint32_t>(race.starbases);
    sums[2] += static_cast<std::uint32_t>(race.capitalShips);
    sums[3] += static_cast<std::uint32_t>(race.freighters);
  }
  BoardTotals totals;
  for (int i = 0; i < 4; ++i) totals.values[i] = static_cast<std::int32_t>(sums[i]);
  return totals;
}

void BuildTotalsAndLeaders(const PlayerTable& table, BoardLines& lines) {
  const int races = ShownRaces(table);
  const BoardTotals totals = TotalsOf(table);

  // The score has no total, so the first width spans its column too: " Total" and 22 end at column
  // 28, like the edge blank, name, score and planets of a race row (1 + 11 + 7 + 9).
  const long totalWidths[4] = {22, 11, 15, 14};
  RowBuilder totalsRow(lines.Row(15));
  totalsRow.Open(15).LeftEdge(0).Add(Colour::BrightMagentaOnBlue).Add(" Total");
  for (int i = 0; i < 4; ++i) {
    LineText text = ZeroToO(NumberText(totals.values[i]));
    totalsRow.Add(PadBlanks(totalWidths[i], text)).Add(text);
  }
  totalsRow.Close(7);

  RowBuilder title(lines.Row(16));
  title.Open(16).LeftEdge(1).Add(Colour::GreenOnBlue);
  // Both titles come to 73 columns, 29 + 15 + 29 or 31 + 11 + 31, before the closing blank.
  if (races > 3) {
    title.Add(cp437::kHorizontal, 29).Add("[Top 3 Players]").Add(cp437::kHorizontal, 29);
  } else {
    title.Add(cp437::kHorizontal, 31).Add("[Survivors]").Add(cp437::kHorizontal, 31);
  }
  title.Add(' ').Close(0);

  // A one-race board shows that race on row 17 as well.
  int leaderCount = races < 3 ? races : 3;
  for (int i = 1; i <= leaderCount; ++i) {
    BuildLeadersRow(16 + i, table.players[i - 1], totals, lines.Row(16 + i));
  }
  // Two races leave only row 19 to fill; an empty table leaves rows 17 to 19.
  for (int row = 17 + leaderCount; row <= 19; ++row) {
    RowBuilder(lines.Row(row))
        .Open(row)
        .LeftEdge(11)
        .Add(Colour::BrightMagentaOnBlue)
        .Add(' ', 53)
        .Close(11);
  }

  RowBuilder(lines.Row(20)).Open(20).LeftEdge(0).Add(' ', 74).Close(1);
  BuildBottomEdge(21, lines.Row(21));
}

// Reads the numbers that BuildHeadingAndRaceRows stored; before that call it would name game 1,
// turn 0.
Text<64> BoardTitle(const BoardLines& lines) {
  Text<64> title("VGA Planets Game ");
  return title.Append(NumberText(lines.gameNumber))
      .Append(" Turn ")
      .Append(NumberText(lines.turnNumber));
}

BoardLines BuildBoardLines(const RunSettings& settings, std::int32_t turnNumber,
                           const PlayerTable& table) {
  BoardLines lines;
  BuildHeadingAndRaceRows(settings.gameNumber, turnNumber, table, lines);
  BuildTotalsAndLeaders(table, lines);
  return lines;
}
