// The door's overview for the web: Games.html, a page with a table of the
// games, each name a link to the game's own page, and Games.json, the same
// as data.
#pragma once

#include "common/byte_sink.h"
#include "platform/clock.h"
#include "scoreboard/overview.h"

// The name that the nightly gives each game's page: "game2.html".
Text<24> GamePageName(int number);

void WriteOverviewPage(const DoorOverview& door, const platform::LocalTime& today, ByteSink& sink);
void WriteOverviewJson(const DoorOverview& door, const platform::LocalTime& today, ByteSink& sink);
