#include "scoreboard/history_page.h"

#include "common/number.h"
#include "screen/html_page.h"

namespace {

// Distinct on black, and for the common kinds of colour blindness the
// first few at least.
constexpr const char* kLineColours[] = {
    "#5ff", "#ff5", "#f5f", "#5f5", "#f55", "#55f", "#fa0", "#fff", "#0a0", "#a0a", "#0aa",
};
constexpr int kLineColourCount = sizeof kLineColours / sizeof kLineColours[0];

// The chart's drawing area in the SVG's own units; the SVG scales to the
// page's width.
constexpr int kLeft = 70;
constexpr int kRight = 620;
constexpr int kTop = 20;
constexpr int kBottom = 280;

void PutChange(std::int64_t difference, ByteSink& sink) {
  if (difference > 0) {
    sink.Put("<td class=\"up\">+");
  } else if (difference < 0) {
    sink.Put("<td class=\"down\">");
  } else {
    sink.Put("<td class=\"same\">");
  }
  sink.Put(NumberText(difference));
  sink.Put("</td>");
}

void PutChangeTable(const History& history, ByteSink& sink) {
  const int count = history.TurnCount();
  const HistoryTurn& now = history.Turn(count - 1);
  sink.Put("<h2>");
  if (count > 1) {
    sink.Put("Since turn ");
    sink.Put(NumberText(history.Turn(count - 2).turn));
  } else {
    sink.Put("The first recorded turn");
  }
  sink.Put(
      "</h2>\n<table class=\"changes\">\n<thead><tr><th>Race</th><th>Score</th><th>Planets</th>"
      "<th>Starbases</th><th>Capital ships</th><th>Freighters</th><th>Rank then</th>"
      "<th>Rank now</th></tr></thead>\n<tbody>\n");
  for (int i = 0; i < now.raceCount; ++i) {
    sink.Put("<tr><td class=\"name\">");
    PutHtmlText(now.races[i].name, sink);
    sink.Put("</td>");
    RaceChange change;
    if (ChangeOf(history, i, change)) {
      for (std::int64_t difference : change.differences) PutChange(difference, sink);
      sink.Put("<td>");
      sink.Put(NumberText(change.rankBefore));
    } else {
      sink.Put("<td class=\"same\" colspan=\"5\">new</td><td>");
    }
    sink.Put("</td><td>");
    sink.Put(NumberText(i + 1));
    sink.Put("</td></tr>\n");
  }
  sink.Put("</tbody>\n</table>\n");
}

// A line of the chart: a name and its place among equal names of a turn.
struct Series {
  HistoryName name;
  int occurrence = 0;
};
constexpr int kMostSeries = 4 * kPlayerSlots;

// The race of `series` in `turn`, or -1.
int RaceOf(const Series& series, const HistoryTurn& turn) {
  int left = series.occurrence;
  for (int i = 0; i < turn.raceCount; ++i) {
    if (turn.races[i].name == series.name && left-- == 0) return i;
  }
  return -1;
}

// The races of the newest turn first, in board order, then those that
// left the log, the most recent first.
int CollectSeries(const History& history, Series (&series)[kMostSeries]) {
  int count = 0;
  for (int t = history.TurnCount() - 1; t >= 0; --t) {
    const HistoryTurn& turn = history.Turn(t);
    for (int r = 0; r < turn.raceCount && count < kMostSeries; ++r) {
      Series key;
      key.name = turn.races[r].name;
      for (int i = 0; i < r; ++i) key.occurrence += turn.races[i].name == key.name ? 1 : 0;
      bool known = false;
      for (int s = 0; s < count && !known; ++s) {
        known = series[s].name == key.name && series[s].occurrence == key.occurrence;
      }
      if (!known) series[count++] = key;
    }
  }
  return count;
}

void PutText(int x, int y, const char* anchor, const Text<20>& text, ByteSink& sink) {
  sink.Put("<text x=\"");
  sink.Put(NumberText(x));
  sink.Put("\" y=\"");
  sink.Put(NumberText(y));
  sink.Put("\" text-anchor=\"");
  sink.Put(anchor);
  sink.Put("\">");
  sink.Put(text);
  sink.Put("</text>\n");
}

void PutChart(const History& history, ByteSink& sink) {
  static Series series[kMostSeries];
  const int seriesCount = CollectSeries(history, series);
  const std::int64_t firstTurn = history.Turn(0).turn;
  const std::int64_t lastTurn = history.Turn(history.TurnCount() - 1).turn;
  std::int64_t top = 1;
  for (int t = 0; t < history.TurnCount(); ++t) {
    const HistoryTurn& turn = history.Turn(t);
    for (int r = 0; r < turn.raceCount; ++r)
      top = turn.races[r].score > top ? turn.races[r].score : top;
  }
  sink.Put(
      "<svg class=\"chart\" viewBox=\"0 0 640 320\" role=\"img\" aria-label=\"Score by turn\">\n"
      "<path class=\"axis\" d=\"M70 20 V280 H620\"/>\n");
  PutText(kLeft - 6, kTop + 5, "end", NumberText(top), sink);
  PutText(kLeft - 6, kBottom, "end", Text<20>("0"), sink);
  PutText(kLeft, kBottom + 22, "start", NumberText(firstTurn), sink);
  PutText(kRight, kBottom + 22, "end", NumberText(lastTurn), sink);
  PutText((kLeft + kRight) / 2, kBottom + 36, "middle", Text<20>("turn"), sink);
  for (int s = 0; s < seriesCount; ++s) {
    sink.Put("<polyline data-name=\"");
    PutHtmlText(series[s].name, sink);
    sink.Put("\" stroke=\"");
    sink.Put(kLineColours[s % kLineColourCount]);
    sink.Put("\" points=\"");
    bool first = true;
    for (int t = 0; t < history.TurnCount(); ++t) {
      const HistoryTurn& turn = history.Turn(t);
      const int race = RaceOf(series[s], turn);
      if (race < 0) continue;
      const std::int64_t span = lastTurn - firstTurn;
      const std::int64_t x = span == 0 ? (kLeft + kRight) / 2
                                       : kLeft + (turn.turn - firstTurn) * (kRight - kLeft) / span;
      const std::int64_t score = turn.races[race].score < 0 ? 0 : turn.races[race].score;
      const std::int64_t y = kBottom - score * (kBottom - kTop) / top;
      if (!first) sink.Put(' ');
      first = false;
      sink.Put(NumberText(x));
      sink.Put(',');
      sink.Put(NumberText(y));
    }
    sink.Put("\"/>\n");
  }
  sink.Put("</svg>\n<ul class=\"legend\">\n");
  for (int s = 0; s < seriesCount; ++s) {
    sink.Put("<li><span class=\"swatch\" style=\"background: ");
    sink.Put(kLineColours[s % kLineColourCount]);
    sink.Put("\"></span>");
    PutHtmlText(series[s].name, sink);
    sink.Put("</li>\n");
  }
  sink.Put("</ul>\n");
}

}  // namespace

const char* HistoryStyleRules() {
  return "section.history { font-family: \"DejaVu Sans\", Verdana, sans-serif; max-width: 46em; }\n"
         "section.history h2 { font-size: 1.1em; color: #fff; }\n"
         "table.changes { border-collapse: collapse; }\n"
         "table.changes th, table.changes td { padding: 0.15em 0.6em; text-align: right; }\n"
         "table.changes th { color: #fff; }\n"
         "table.changes td.name { text-align: left; color: #5ff; white-space: nowrap; }\n"
         ".up { color: #5f5; }\n"
         ".down { color: #f55; }\n"
         ".same { color: #888; }\n"
         "svg.chart { width: 100%; max-width: 40em; height: auto; margin-top: 1em; }\n"
         "svg.chart text { fill: #aaa; font-size: 14px; }\n"
         "svg.chart .axis { stroke: #aaa; fill: none; }\n"
         "svg.chart polyline { fill: none; stroke-width: 2.5; }\n"
         "ul.legend { list-style: none; padding: 0; }\n"
         "ul.legend li { display: inline-block; margin-right: 1.2em; }\n"
         "ul.legend .swatch { display: inline-block; width: 1em; height: 0.6em; "
         "margin-right: 0.4em; }\n";
}

void PutHistorySection(const History& history, ByteSink& sink) {
  if (history.TurnCount() == 0) return;
  sink.Put("<section class=\"history\">\n");
  PutChangeTable(history, sink);
  PutChart(history, sink);
  sink.Put("</section>\n");
}
