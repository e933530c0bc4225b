// The web page's part below the board when a history is kept: the change
// since the turn before, and a chart of every race's score over the turns.
#pragma once

#include "common/byte_sink.h"
#include "scoreboard/history.h"

// The rules of the section, inside the page's <style>.
const char* HistoryStyleRules();
// The change table, the chart (an inline SVG, one polyline a race) and its
// legend.
void PutHistorySection(const History& history, ByteSink& sink);
