/*
 * Lays out a door's list of games as framed screens of text, a fixed number of games to a screen.
 * BuildOverviewScreen works out which games fall on the screen asked for, sizes it, and fills it
 * from the top edge down, with BuildGameRow writing a row for each game. The title, the hosting
 * days and the next due day are worked out from the game's name line, the rest from its other
 * fields. Columns line up only because the fields add up to kRowWidth.
 */
#include "scoreboard/overview.h"

#include "common/number.h"
#include "gamelogs/door_lists.h"
#include "gamelogs/journal_reader.h"
#include "scoreboard/board_text.h"
#include "scoreboard/row_builder.h"

namespace {

constexpr std::size_t kRowWidth = 75;  // between the frame's edges

// The characters a board program could take for a code show as "?", as
// in the races' names.
LineText Shown(const LineText& text, long width) {
  LineText shown;
  const LineText field = Substring(text, 1, width);
  for (std::size_t i = 0; i < field.Length(); ++i) {
    // Unsigned, or bytes from 128 up could be negative, pass as below 32 and turn into "?".
    const unsigned char c = field[i];
    const bool code = c < 32 || c == 127 || c == '@' || c == '|' || c == '%';
    shown.Append(code ? '?' : static_cast<char>(c));
  }
  return shown;
}

LineText Left(const LineText& text, long width) {
  LineText field = Substring(text, 1, width);
  return field.Append(PadBlanks(width, field));
}

// Unlike Left this does not cut: a text longer than `width` keeps its length and pushes the rest
// of the row along.
LineText Right(const LineText& text, long width) {
  LineText field = PadBlanks(width, text);
  return field.Append(text);
}

// Eight columns: grouped when that fits, plain when that does, and a
// score wider still, which no host gives, as a row of "*".
LineText ScoreField(std::int32_t score) {
  // 123456 fits grouped; 1234567 would take nine characters with its separators and is shown
  // plain; 123456789 is too wide even so and becomes stars.
  LineText text = GroupThousands(NumberText(score));
  if (text.Length() > 8) text = NumberText(score);
  if (text.Length() > 8) text = "********";
  return Right(text, 8);
}

LineText TwoDigits(int value) {
  LineText text;
  return text.Append(static_cast<char>('0' + value / 10 % 10))
      .Append(static_cast<char>('0' + value % 10));
}

void BuildGameRow(const OverviewGame& game, const platform::LocalTime& today, int row,
                  ScreenRow& line) {
  RowBuilder builder(line);
  builder.Open(row).LeftEdge(0).Add(Colour::BrightCyanOnBlue);
  LineText text = Right(NumberText(game.number), 2);
  text.Append(' ').Append(Left(Shown(GameTitle(game.nameLine, game.number), 18), 18));
  text.Append(' ').Append(WeekText(game.nameLine)).Append(' ');
  builder.Add(text);
  // The fields so far take 2+1+18+1+7+1 = 30 columns; either branch must fill the other 45.
  if (!game.hasLogs) {
    builder.Add(Colour::GreyOnBlue).Add(Left("no logs yet", static_cast<long>(kRowWidth) - 30));
  } else {
    LineText data = Right(NumberText(game.turn), 4);
    data.Append(' ').Append(Left(Shown(LineText(game.leader), 11), 11));
    data.Append(' ').Append(ScoreField(game.score)).Append(' ');
    LineText in = NumberText(game.turnsIn);
    in.Append('/').Append(NumberText(game.races));
    data.Append(Right(in, 5)).Append(' ');
    const platform::LocalTime last = DateOfDayNumber(game.lastHostedDay);
    data.Append(TwoDigits(last.month)).Append('-').Append(TwoDigits(last.day)).Append(' ');
    data.Append(Left(LineText(NextDue(game.nameLine, today.weekday, game.hostedToday)), 7));
    builder.Add(Colour::BrightMagentaOnBlue).Add(data);
  }
  builder.Close(0);
  line.ansiLineEnd = true;
}

}  // namespace

// Day 0 is Sunday, as in NextDue: a game due on Mondays and Thursdays gives "-M--T--".
Text<7> WeekText(const LineText& nameLine) {
  static const char kDays[] = "SMTWTFS";
  Text<7> week;
  for (int day = 0; day < 7; ++day) week.Append(IsDueToday(nameLine, day) ? kDays[day] : '-');
  return week;
}

LineText GameTitle(const LineText& nameLine, int number) {
  const long length = static_cast<long>(nameLine.Length());
  // The line's last seven characters are not part of the title. A line no longer than that, or
  // blank before them, falls back to "Game 3" for number 3.
  LineText name = Substring(nameLine, 1, length > 7 ? length - 7 : 0);
  long keep = static_cast<long>(name.Length());
  while (keep > 0 && name[static_cast<std::size_t>(keep - 1)] == ' ') --keep;
  name = Substring(name, 1, keep);
  if (!name.Empty()) return name;
  LineText fallback("Game ");
  return fallback.Append(NumberText(number));
}

Text<8> NextDue(const LineText& nameLine, int weekday, bool hostedToday) {
  static const char* const kNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  if (IsDueToday(nameLine, weekday) && !hostedToday) return "today";
  // Goes as far as seven days ahead, back to today's weekday: a game due only on Wednesdays and
  // already hosted this Wednesday shows "Wed", not "never".
  for (int ahead = 1; ahead <= 7; ++ahead) {
    const int day = (weekday + ahead) % 7;
    if (IsDueToday(nameLine, day)) return kNames[day];
  }
  return "never";
}

LineText OverviewTitle(const DoorOverview& door) {
  LineText title("VGA Planets games");
  if (!door.site.Empty()) title.Append(" on ").Append(door.site);
  return title;
}

int OverviewScreenCount(const DoorOverview& door) {
  const int count = (door.gameCount + kOverviewGamesPerScreen - 1) / kOverviewGamesPerScreen;
  return count < 1 ? 1 : count;
}

// `index` counts from 1 to OverviewScreenCount.
void BuildOverviewScreen(const DoorOverview& door, const platform::LocalTime& today, int index,
                         Screen& screen) {
  const int first = (index - 1) * kOverviewGamesPerScreen;
  int games = door.gameCount - first;
  if (games > kOverviewGamesPerScreen) games = kOverviewGamesPerScreen;
  if (games < 0) games = 0;
  // An empty door still says so in a row of its own.
  const int gameRows = games > 0 ? games : 1;
  // The four other rows are the two edges, the title and the headings, so games start at row 4.
  screen = Screen(gameRows + 4);
  for (int row = 1; row <= screen.rowCount; ++row) screen.Row(row) = ScreenRow();

  BuildTopEdge(1, screen.Row(1));
  const Text<10> date = DateText(today);
  // The 2 are the blank columns at either end; a ten-character date leaves the title 63.
  const long titleWidth = static_cast<long>(kRowWidth - 2 - date.Length());
  RowBuilder(screen.Row(2))
      .Open(2)
      .LeftEdge(1)
      .Add(Colour::BrightRedOnBlue)
      .Add(Left(Shown(OverviewTitle(door), titleWidth), titleWidth))
      .Add(date)
      .Add(' ')
      .Close(0);
  // Exactly 75 characters, spaced to match BuildGameRow's fields: change the two together.
  RowBuilder(screen.Row(3))
      .Open(3)
      .LeftEdge(0)
      .Add(Colour::YellowOnBlue)
      .Add("No Game               Days    Turn Leader         Score    In Last  Next   ")
      .Close(0);
  for (int i = 0; i < games; ++i) {
    BuildGameRow(door.games[first + i], today, 4 + i, screen.Row(4 + i));
  }
  if (games == 0) {
    RowBuilder(screen.Row(4))
        .Open(4)
        .LeftEdge(1)
        .Add(Colour::GreyOnBlue)
        .Add(Left("No games are set up in the door.", static_cast<long>(kRowWidth) - 1))
        .Close(0);
  }
  const int last = screen.rowCount;
  BuildBottomEdge(last, screen.Row(last));
  for (int row = 1; row <= last; ++row) screen.Row(row).ansiLineEnd = true;
}
