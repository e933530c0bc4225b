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

// The chart in the SVG's own units; the SVG scales to the page's width.
constexpr int kWidth = 640;
constexpr int kHeight = 330;
constexpr int kTop = 20;
constexpr int kBottom = 270;
// The labels' type, and the most a character of it takes: a digit of
// DejaVu Sans or Verdana is 0.64 of the type's size, a minus less.
constexpr int kTypeSize = 16;
constexpr int kCharacterWidth = 11;
// Between a label and the axis, and between two labels.
constexpr int kGap = 8;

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
  // The headings break at their soft hyphens on a phone alone, and
  // the table scrolls in its own box should its numbers still not fit.
  sink.Put(
      "</h2>\n<div class=\"changes\">\n<table class=\"changes\">\n<thead><tr><th>Race</th>"
      "<th>Score</th><th>Plan&shy;ets</th><th>Star&shy;bases</th><th>Capital ships</th>"
      "<th>Freight&shy;ers</th><th>Rank then</th><th>Rank now</th></tr></thead>\n<tbody>\n");
  for (int i = 0; i < now.raceCount; ++i) {
    sink.Put("<tr><td class=\"name\">");
    PutHtmlText(history.Name(now.races[i].name), sink);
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
  sink.Put("</tbody>\n</table>\n</div>\n");
}

// A line of the chart: a name and its place among equal names of a turn.
struct Series {
  HistoryNameId name = 0;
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

void PutNumber(std::int64_t value, ByteSink& sink) { sink.Put(NumberText(value)); }

void PutText(std::int64_t x, std::int64_t y, const char* anchor, const Text<20>& text,
             ByteSink& sink) {
  sink.Put("<text x=\"");
  PutNumber(x, sink);
  sink.Put("\" y=\"");
  PutNumber(y, sink);
  sink.Put("\" text-anchor=\"");
  sink.Put(anchor);
  sink.Put("\">");
  sink.Put(text);
  sink.Put("</text>\n");
}

std::int64_t LabelWidth(std::int64_t value) {
  return static_cast<std::int64_t>(NumberText(value).Length()) * kCharacterWidth;
}

// The widest turn label: the first's or the last's.
std::int64_t TurnLabelWidth(std::int64_t first, std::int64_t last) {
  return LabelWidth(first) > LabelWidth(last) ? LabelWidth(first) : LabelWidth(last);
}

// The chart's frame: scores from `low` (0, or the lowest when one is
// negative) at the bottom to `high` at the top, turns from `first` at the
// left to `last` at the right, and the drawing area between, as wide as the
// longest score label leaves it and the turn labels need.
struct ChartFrame {
  std::int64_t low = 0;
  std::int64_t high = 0;
  std::int64_t first = 0;
  std::int64_t last = 0;
  std::int64_t left = 0;
  std::int64_t right = 0;

  std::int64_t X(std::int64_t turn) const {
    return last == first ? (left + right) / 2
                         : left + (turn - first) * (right - left) / (last - first);
  }
  std::int64_t Y(std::int64_t score) const {
    return kBottom - (score - low) * (kBottom - kTop) / (high - low);
  }
};

ChartFrame FrameOf(const History& history) {
  ChartFrame frame;
  frame.first = history.Turn(0).turn;
  frame.last = history.Turn(history.TurnCount() - 1).turn;
  for (int t = 0; t < history.TurnCount(); ++t) {
    const HistoryTurn& turn = history.Turn(t);
    for (int r = 0; r < turn.raceCount; ++r) {
      const std::int64_t score = turn.races[r].score;
      frame.high = score > frame.high ? score : frame.high;
      frame.low = score < frame.low ? score : frame.low;
    }
  }
  if (frame.high == frame.low) frame.high = frame.low + 1;
  const std::int64_t scoreLabel = LabelWidth(frame.low) > LabelWidth(frame.high)
                                      ? LabelWidth(frame.low)
                                      : LabelWidth(frame.high);
  // A turn label stands centred under its turn, the first at the left edge
  // of the area and the last at its right edge.
  const std::int64_t turnHalf = (TurnLabelWidth(frame.first, frame.last) + 1) / 2;
  frame.left = kGap + scoreLabel + kGap;
  frame.left = frame.left < kGap + turnHalf ? kGap + turnHalf : frame.left;
  frame.right = kWidth - kGap - turnHalf;
  return frame;
}

// The step between labelled turns: 1, 2 or 5 times a power of ten, the
// smallest that leaves three gaps between two labels.
std::int64_t TurnStep(const ChartFrame& frame) {
  const std::int64_t span = frame.last - frame.first;
  const std::int64_t room = TurnLabelWidth(frame.first, frame.last) + 3 * kGap;
  const std::int64_t width = frame.right - frame.left;
  for (std::int64_t power = 1;; power *= 10) {
    const std::int64_t steps[3] = {power, 2 * power, 5 * power};
    for (std::int64_t step : steps) {
      if (span == 0 || step * width >= room * span) return step;
    }
  }
}

void PutTurnLabels(const ChartFrame& frame, ByteSink& sink) {
  const std::int64_t step = TurnStep(frame);
  // The first multiple of the step from the first turn on.
  std::int64_t turn = frame.first / step * step;
  if (turn < frame.first) turn += step;
  for (; turn <= frame.last; turn += step) {
    const std::int64_t x = frame.X(turn);
    sink.Put("<path class=\"axis\" d=\"M");
    PutNumber(x, sink);
    sink.Put(' ');
    PutNumber(kBottom, sink);
    sink.Put(" v5\"/>\n");
    PutText(x, kBottom + 22, "middle", NumberText(turn), sink);
  }
  PutText((frame.left + frame.right) / 2, kBottom + 48, "middle", Text<20>("turn"), sink);
}

void PutScoreLabels(const ChartFrame& frame, ByteSink& sink) {
  const std::int64_t x = frame.left - kGap;
  PutText(x, kTop + 5, "end", NumberText(frame.high), sink);
  PutText(x, kBottom + 5, "end", NumberText(frame.low), sink);
  if (frame.low == 0) return;
  // Below zero the chart has a line at zero; its label where it does not
  // run into the others.
  const std::int64_t zero = frame.Y(0);
  sink.Put("<path class=\"zero\" d=\"M");
  PutNumber(frame.left, sink);
  sink.Put(' ');
  PutNumber(zero, sink);
  sink.Put(" H");
  PutNumber(frame.right, sink);
  sink.Put("\"/>\n");
  if (zero - kTop >= 2 * kTypeSize && kBottom - zero >= 2 * kTypeSize) {
    PutText(x, zero + 5, "end", Text<20>("0"), sink);
  }
}

void PutChart(const History& history, ByteSink& sink) {
  static Series series[kMostSeries];
  const int seriesCount = CollectSeries(history, series);
  const ChartFrame frame = FrameOf(history);
  sink.Put("<svg class=\"chart\" viewBox=\"0 0 ");
  PutNumber(kWidth, sink);
  sink.Put(' ');
  PutNumber(kHeight, sink);
  sink.Put("\" role=\"img\" aria-label=\"Score by turn\">\n<path class=\"axis\" d=\"M");
  PutNumber(frame.left, sink);
  sink.Put(' ');
  PutNumber(kTop, sink);
  sink.Put(" V");
  PutNumber(kBottom, sink);
  sink.Put(" H");
  PutNumber(frame.right, sink);
  sink.Put("\"/>\n");
  PutScoreLabels(frame, sink);
  PutTurnLabels(frame, sink);
  for (int s = 0; s < seriesCount; ++s) {
    sink.Put("<polyline data-name=\"");
    PutHtmlText(history.Name(series[s].name), sink);
    sink.Put("\" stroke=\"");
    sink.Put(kLineColours[s % kLineColourCount]);
    sink.Put("\" points=\"");
    // The points a few hundred at a time: each is many short pieces.
    char points[4096];
    std::size_t used = 0;
    bool first = true;
    for (int t = 0; t < history.TurnCount(); ++t) {
      const HistoryTurn& turn = history.Turn(t);
      const int race = RaceOf(series[s], turn);
      if (race < 0) continue;
      const std::int64_t x = frame.X(turn.turn);
      const std::int64_t y = frame.Y(turn.races[race].score);
      if (used > sizeof points - 2 * kLongestDecimal - 2) {
        sink.Put(points, used);
        used = 0;
      }
      if (!first) points[used++] = ' ';
      first = false;
      used += PutDecimal(x, points + used);
      points[used++] = ',';
      used += PutDecimal(y, points + used);
    }
    sink.Put(points, used);
    sink.Put("\"/>\n");
  }
  sink.Put("</svg>\n<ul class=\"legend\">\n");
  for (int s = 0; s < seriesCount; ++s) {
    sink.Put("<li><span class=\"swatch\" style=\"background: ");
    sink.Put(kLineColours[s % kLineColourCount]);
    sink.Put("\"></span>");
    PutHtmlText(history.Name(series[s].name), sink);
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
         "table.changes th { color: #fff; hyphens: none; }\n"
         "table.changes td.name { text-align: left; color: #5ff; white-space: nowrap; }\n"
         ".up { color: #5f5; }\n"
         ".down { color: #f55; }\n"
         ".same { color: #888; }\n"
         "div.changes { overflow-x: auto; }\n"
         "svg.chart { width: 100%; max-width: 40em; height: auto; margin-top: 1em; }\n"
         "svg.chart text { fill: #aaa; font-size: 16px; }\n"
         "svg.chart .axis { stroke: #aaa; fill: none; }\n"
         "svg.chart .zero { stroke: #555; stroke-dasharray: 4 4; fill: none; }\n"
         "svg.chart polyline { fill: none; stroke-width: 2.5; }\n"
         "ul.legend { list-style: none; padding: 0; }\n"
         "ul.legend li { display: inline-block; margin-right: 1.2em; }\n"
         "ul.legend .swatch { display: inline-block; width: 1em; height: 0.6em; "
         "margin-right: 0.4em; }\n"
         // A phone's width: the table in smaller type and closer columns,
         // a name of two words on two lines.
         "@media (max-width: 40em) {\n"
         "table.changes { font-size: 0.7em; }\n"
         "table.changes th, table.changes td { padding: 0.15em 0.2em; }\n"
         "table.changes th { hyphens: manual; }\n"
         "table.changes td.name { white-space: normal; }\n"
         "}\n";
}

void PutHistorySection(const History& history, ByteSink& sink) {
  if (history.TurnCount() == 0) return;
  sink.Put("<section class=\"history\">\n");
  PutChangeTable(history, sink);
  PutChart(history, sink);
  sink.Put("</section>\n");
}
