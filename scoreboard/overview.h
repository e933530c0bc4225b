// The door's overview: every game of the door in a row, a pure function
// of what was read of the door and today's date, built as screens of
// screen/screen.h that the encoders write in each style.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "gamelogs/door_config.h"
#include "platform/clock.h"
#include "screen/screen.h"

// A screen's frame, title and headings take 4 rows; the rest is games.
constexpr int kOverviewGamesPerScreen = 18;

struct OverviewGame {
  std::int16_t number = 0;
  LineText nameLine;  // the game's GAMENAME.CFG line, its week at the end
  bool hostedToday = false;
  bool hasLogs = false;  // the rest only when it has
  std::int32_t turn = 0;
  int races = 0;
  Text<20> leader;
  std::int32_t score = 0;
  int turnsIn = 0;
  std::int32_t lastHostedDay = 0;  // a DayNumber
};

struct DoorOverview {
  int gameCount = 0;
  OverviewGame games[kMostGamesToRun];
  LineText site;  // /SITE=, empty when not given
};

// The week as "SMTWTFS", a day off as "-", by the launcher's rule.
Text<7> WeekText(const LineText& nameLine);
// The name before the week, without trailing blanks; "Game N" when empty.
LineText GameTitle(const LineText& nameLine, int number);
// "today" when due today and not yet hosted, else the next day after
// today that is due ("Mon" to "Sun"), "never" when no day is.
Text<8> NextDue(const LineText& nameLine, int weekday, bool hostedToday);
// "VGA Planets games", "on NAME" after it when a site is named.
LineText OverviewTitle(const DoorOverview& door);

// The screens the door takes: at least one.
int OverviewScreenCount(const DoorOverview& door);
// Screen `index` (1 to OverviewScreenCount) of the overview.
void BuildOverviewScreen(const DoorOverview& door, const platform::LocalTime& today, int index,
                         Screen& screen);
