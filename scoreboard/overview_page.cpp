/*
 * Writes a DoorOverview as an HTML table or as JSON, straight to a ByteSink in one pass over the
 * games. Names from the door's files go through PutName, which replaces board codes, converts to
 * UTF-8 and escapes for the format; numbers, dates, weeks and page names are written as they are.
 * Titles, weeks and next days come from the functions of overview.h, so page and data agree on
 * them. Both writers return nothing: whether the bytes arrived is for the owner of the sink to
 * find out.
 */
#include "scoreboard/overview_page.h"

#include "common/number.h"
#include "gamelogs/journal_reader.h"
#include "screen/cp437.h"
#include "screen/html_page.h"

namespace {

// What PutName escapes: nothing, the four characters special to HTML text and attributes, or
// JSON's quote and backslash.
enum class Spelling { kPlain, kHtml, kJson };

// A name as the board shows it ("?" for what a board program could take
// for a code), from code page 437 to UTF-8.
template <typename Sink>
void PutName(const LineText& name, Spelling spelling, Sink& sink) {
  for (std::size_t i = 0; i < name.Length(); ++i) {
    const unsigned char c = name[i];
    // This test comes before the escaping, so "A|B" shows as "A?B" and no control byte is left.
    // That is why JSON needs only the quote and the backslash escaped below.
    const bool code = c < 32 || c == 127 || c == '@' || c == '|' || c == '%';
    const char shown = code ? '?' : static_cast<char>(c);
    if (spelling == Spelling::kJson && (shown == '"' || shown == '\\')) sink.Append('\\');
    if (spelling == Spelling::kHtml &&
        (shown == '&' || shown == '<' || shown == '>' || shown == '"')) {
      static const char* const kEntities[] = {"&amp;", "&lt;", "&gt;", "&quot;"};
      // The index follows the order of kEntities. Each character is replaced as it passes, so the
      // "&" that begins an entity is not escaped again.
      sink.Append(kEntities[shown == '&' ? 0 : shown == '<' ? 1 : shown == '>' ? 2 : 3]);
    } else {
      // The cast back to unsigned keeps bytes from 128 up from turning negative where char is
      // signed.
      sink.Append(Utf8OfCp437(static_cast<unsigned char>(shown)));
    }
  }
}

// A ByteSink seen as a text that is appended to.
struct Appender {
  // Held by reference, so the sink must outlive the Appender.
  ByteSink& sink;
  void Append(char c) { sink.Put(c); }
  void Append(const char* text) { sink.Put(text); }
  template <std::size_t N>
  void Append(const Text<N>& text) {
    sink.Put(text);
  }
};

// For a ByteSink& this overload is chosen over the template; the Appender it makes then selects
// the template, so the call does not come back here.
void PutName(const LineText& name, Spelling spelling, ByteSink& sink) {
  Appender appender{sink};
  PutName(name, spelling, appender);
}

// Cuts the blanks at the end of the leader's name, so that "Lizards   " is written as "Lizards".
LineText LeaderName(const OverviewGame& game) {
  LineText name(game.leader);
  std::size_t length = name.Length();
  while (length > 0 && name[length - 1] == ' ') --length;
  return Substring(name, 1, static_cast<long>(length));
}

// The class names must match those WriteOverviewPage puts on its cells. Cells are aligned right
// for the numbers, and the text columns are set back to the left one by one. The narrow-screen
// rules stay last, since at equal weight the later CSS rule wins and their padding has to replace
// the general one.
const char* PageRules() {
  return "table.games { border-collapse: collapse; font-family: \"DejaVu Sans\", Verdana, "
         "sans-serif; }\n"
         "table.games th, table.games td { padding: 0.2em 0.6em; text-align: right; }\n"
         "table.games th { color: #fff; }\n"
         "table.games td.name, table.games td.days, table.games td.leader, "
         "table.games td.next { text-align: left; }\n"
         "table.games a { color: #5ff; }\n"
         "table.games td.days { font-family: \"DejaVu Sans Mono\", Consolas, monospace; }\n"
         "table.games td.none { text-align: left; color: #888; }\n"
         "div.games { overflow-x: auto; }\n"
         // A phone's width: smaller type and closer columns.
         "@media (max-width: 40em) {\n"
         "table.games { font-size: 0.6em; }\n"
         "table.games th, table.games td { padding: 0.15em 0.2em; }\n"
         "}\n";
}

// Neither text is escaped, so pass only words that hold no HTML characters, such as a week or a
// next day; names belong in PutName.
void PutCell(const char* kind, const char* text, ByteSink& sink) {
  sink.Put("<td class=\"");
  sink.Put(kind);
  sink.Put("\">");
  sink.Put(text);
  sink.Put("</td>");
}

}  // namespace

// The page's links and the JSON "page" field both take the name from here, so they cannot differ.
// The number is not padded: 12 gives "game12.html".
Text<24> GamePageName(int number) {
  Text<24> name("game");
  return name.Append(NumberText(number)).Append(".html");
}

void WriteOverviewPage(const DoorOverview& door, const platform::LocalTime& today, ByteSink& sink) {
  const LineText title = OverviewTitle(door);
  // The title in UTF-8 with the board's "?" rule, for the head's two places.
  Text<1024> shownTitle;
  PutName(title, Spelling::kPlain, shownTitle);
  PageHead head;
  // The head keeps only a pointer, so shownTitle must stay alive and unchanged until PutPageHead
  // is done.
  head.title = shownTitle.CStr();
  head.styleRules = PageRules();
  PutPageHead(head, sink);
  sink.Put("<p>");
  sink.Put(DateText(today));
  sink.Put(
      "</p>\n<div class=\"games\">\n<table class=\"games\">\n<thead><tr><th>No</th><th>Game</th>"
      "<th>Days</th><th>Turn</th><th>Leader</th><th>Score</th><th>Turns in</th>"
      "<th>Last hosted</th><th>Next</th></tr></thead>\n<tbody>\n");
  for (int i = 0; i < door.gameCount; ++i) {
    const OverviewGame& game = door.games[i];
    sink.Put("<tr><td>");
    sink.Put(NumberText(game.number));
    sink.Put("</td><td class=\"name\"><a href=\"");
    sink.Put(GamePageName(game.number));
    sink.Put("\">");
    PutName(GameTitle(game.nameLine, game.number), Spelling::kHtml, sink);
    sink.Put("</a></td>");
    PutCell("days", WeekText(game.nameLine).CStr(), sink);
    if (!game.hasLogs) {
      sink.Put("<td class=\"none\" colspan=\"6\">no logs yet</td>");
    } else {
      sink.Put("<td>");
      sink.Put(NumberText(game.turn));
      sink.Put("</td><td class=\"leader\">");
      PutName(LeaderName(game), Spelling::kHtml, sink);
      sink.Put("</td><td>");
      sink.Put(GroupThousands(NumberText(game.score)));
      sink.Put("</td><td>");
      sink.Put(NumberText(game.turnsIn));
      sink.Put('/');
      sink.Put(NumberText(game.races));
      sink.Put("</td><td>");
      sink.Put(DateText(DateOfDayNumber(game.lastHostedDay)));
      sink.Put("</td>");
    }
    // Written for a game without logs too, as it needs only the name line, the weekday and
    // hostedToday.
    PutCell("next", NextDue(game.nameLine, today.weekday, game.hostedToday).CStr(), sink);
    sink.Put("</tr>\n");
  }
  sink.Put("</tbody>\n</table>\n</div>\n");
  PutPageEnd(sink);
}

void WriteOverviewJson(const DoorOverview& door, const platform::LocalTime& today, ByteSink& sink) {
  sink.Put("{\"title\": \"");
  PutName(OverviewTitle(door), Spelling::kJson, sink);
  sink.Put("\", \"date\": \"");
  sink.Put(DateText(today));
  sink.Put("\",\n\"games\": [");
  for (int i = 0; i < door.gameCount; ++i) {
    const OverviewGame& game = door.games[i];
    // The comma goes before each game but the first, so none is left after the last, which JSON
    // does not allow.
    sink.Put(i == 0 ? "\n" : ",\n");
    sink.Put("{\"number\": ");
    sink.Put(NumberText(game.number));
    sink.Put(", \"name\": \"");
    PutName(GameTitle(game.nameLine, game.number), Spelling::kJson, sink);
    sink.Put("\", \"days\": \"");
    sink.Put(WeekText(game.nameLine));
    sink.Put("\", \"page\": \"");
    sink.Put(GamePageName(game.number));
    sink.Put("\", \"next\": \"");
    sink.Put(NextDue(game.nameLine, today.weekday, game.hostedToday));
    sink.Put("\", \"logs\": ");
    // A game without logs ends here, with "logs" false and no turn, leader or score fields at all;
    // a reader of the data has to look at "logs" first.
    if (!game.hasLogs) {
      sink.Put("false}");
      continue;
    }
    sink.Put("true, \"turn\": ");
    sink.Put(NumberText(game.turn));
    sink.Put(", \"races\": ");
    sink.Put(NumberText(game.races));
    sink.Put(", \"leader\": \"");
    PutName(LeaderName(game), Spelling::kJson, sink);
    sink.Put("\", \"score\": ");
    // Plain digits, unlike the page's grouped score: a JSON number may not hold separators.
    sink.Put(NumberText(game.score));
    sink.Put(", \"turnsIn\": ");
    sink.Put(NumberText(game.turnsIn));
    sink.Put(", \"lastHosted\": \"");
    sink.Put(DateText(DateOfDayNumber(game.lastHostedDay)));
    sink.Put("\"}");
  }
  // Closes the array and the outer object; a door with no games gives "games": [] on one line.
  sink.Put(door.gameCount > 0 ? "\n]}\n" : "]}\n");
}
