/*
 * Gathers one DoorOverview from a door's files and writes it out. ReadDoorOverview takes the
 * number of games from the door's configuration and pairs each game with its line of the name
 * list; ReadGame then adds turn, scores and turns sent in from the game's own directory.
 * WriteOverview hands the result either to the page or JSON writer, as a single file, or to the
 * screen builder and encoder, one file a screen. A fault in the door's own files ends the run,
 * while a game whose logs cannot be read stays in the list and is reported on the console.
 */
#include "scoreboard/overview_file.h"

#include "common/number.h"
#include "gamelogs/door_files.h"
#include "gamelogs/door_lists.h"
#include "gamelogs/host_logs.h"
#include "gamelogs/journal_reader.h"
#include "platform/console.h"
#include "platform/file_times.h"
#include "platform/files.h"
#include "platform/text_input.h"
#include "scoreboard/board.h"
#include "scoreboard/board_file.h"
#include "scoreboard/overview_page.h"
#include "screen/encoder.h"

namespace {

// 30 games at 18 a screen.
constexpr int kMostScreens =
    (kMostGamesToRun + kOverviewGamesPerScreen - 1) / kOverviewGamesPerScreen;

// The door as given, without a trailing separator, which the door's file
// names add; the root keeps its own.
PathText DoorDir(const RunSettings& settings) {
  // "doors/vga//" becomes "doors/vga", while "/" stays as it is, since the loop stops at one
  // character.
  PathText door(settings.doorDir);
  std::size_t length = door.Length();
  while (length > 1 && (door[length - 1] == '/' ||
                        door[length - 1] == static_cast<unsigned char>(platform::kPathSeparator))) {
    --length;
  }
  return length == door.Length() ? door : PathText(door.Data(), length);
}

// `directory` must already end in the separator: nothing is put between it and `name`.
PathText InDirectory(const PathText& directory, const char* name) {
  PathText path(directory);
  return platform::FindIgnoringCase(path.Append(name));
}

void ReportNoLogs(int number, const Outcome& why) {
  platform::ConsoleLineText line(GameDirName(static_cast<std::int16_t>(number)));
  platform::WriteConsoleLine(line.Append(kNoLogsYet));
  if (why.HasDetail()) platform::WriteConsoleLine(why.DetailLine());
}

// Fills the part of `game` that depends on its logs; game.number must be set before. Turn and
// table go into locals first, and hasLogs turns true only after the turn number, the score log and
// Error.Log's time were all read, so a failure leaves no half-filled entry.
void ReadGame(const RunSettings& settings, const JournalReader& journal, OverviewGame& game) {
  PathText gameDir = InWorkDir(DoorDir(settings), GameDirName(game.number).CStr());
  gameDir.Append(platform::kPathSeparator);
  std::int32_t turn = 0;
  PlayerTable table;
  Outcome outcome = ReadTurnNumber(gameDir, turn);
  if (outcome.IsOk()) outcome = ReadScoreLog(gameDir, table);
  platform::FileTime hosted;
  const PathText errorLog = InDirectory(gameDir, "Error.Log");
  if (outcome.IsOk()) {
    const int error = platform::LastWritten(errorLog.CStr(), hosted);
    if (error != 0) outcome = Outcome::Message(0, kTurnLogMissing).WithDetail(errorLog, error);
  }
  if (!outcome.IsOk()) return ReportNoLogs(game.number, outcome);
  // Sorting has to come before players[0] is taken as the leader; without /SORT the leader is
  // whoever the table lists first.
  if (settings.sort) SortByScore(table);
  game.hasLogs = true;
  game.turn = turn;
  game.races = ShownRaces(table);
  if (game.races > 0) {
    game.leader = table.players[0].name;
    game.score = table.players[0].score;
  }
  for (int slot = 1; slot <= kPlayerSlots; ++slot) {
    Text<16> name("PLAYER");
    name.Append(NumberText(slot)).Append(".TRN");
    platform::FileTime sent;
    const PathText path = InDirectory(gameDir, name.CStr());
    // A turn counts only when its file is newer than Error.Log, whose time stands for the last
    // host run. An older PLAYER3.TRN was already there at that run.
    if (platform::LastWritten(path.CStr(), sent) == 0 && sent.regular && sent.After(hosted)) {
      ++game.turnsIn;
    }
  }
  // When the journal knows no day, Error.Log's time is turned into a local date and then into the
  // same DayNumber form.
  if (!journal.LastHosted(game.number, game.lastHostedDay)) {
    const platform::LocalTime written = platform::LocalTimeAt(hosted.secondsSinceEpoch);
    game.lastHostedDay = DayNumber(written.year, written.month, written.day);
  }
}

}  // namespace

// After a failure `door` may be partly filled, as gameCount is set before the names are read, so
// the outcome must be checked before the door is used.
Outcome ReadDoorOverview(const RunSettings& settings, const platform::LocalTime& today,
                         DoorOverview& door) {
  static DoorConfig config;
  std::int16_t gamesToRun = 0;
  const PathText doorDir = DoorDir(settings);
  Outcome outcome = ReadDoorConfig(doorDir, config, gamesToRun);
  if (!outcome.IsOk()) return outcome;
  platform::TextInput names(kGameNameListName);
  outcome = names.Open(InWorkDir(doorDir, kGameNameListName),
                       Outcome::Message(1, kGameNameMissing, kLogIntoDoor));
  if (!outcome.IsOk()) return outcome;
  // The journal only adds to what the logs say: one that cannot be read
  // leaves the dates of Error.Log.
  static JournalReader journal;
  (void)journal.Read(doorDir, today);
  door.site = settings.site;
  door.gameCount = gamesToRun;
  // Names are read in step with the games, line i + 1 for game i + 1, so each pass must read
  // exactly one line, even for a game without logs.
  for (int i = 0; i < gamesToRun; ++i) {
    OverviewGame& game = door.games[i];
    // The caller's door may hold an earlier read, and ReadGame leaves the log fields alone when it
    // fails, so old values would show through without this reset.
    game = OverviewGame();
    game.number = static_cast<std::int16_t>(i + 1);
    outcome = names.Judge(names.Reader().ReadLine(game.nameLine));
    if (!outcome.IsOk()) return outcome;
    game.hostedToday = journal.HostedToday(game.number);
    ReadGame(settings, journal, game);
  }
  return names.Close();
}

PathText OverviewFileName(const RunSettings& settings, int index) {
  // Indexed by the value of OutputStyle, so the order must follow that enum; a value past the end
  // takes entry 0.
  static const char* const kExtensions[] = {".TXT", ".TXT", ".ANS",  ".BBS", ".utf8",
                                            ".msg", ".asc", ".html", ".json"};
  const auto style = static_cast<std::size_t>(settings.style);
  Text<16> number;
  if (index > 1) number = NumberText(index);
  if (!settings.nameGiven) {
    Text<32> name("Games");
    name.Append(number).Append(
        kExtensions[style < sizeof kExtensions / sizeof kExtensions[0] ? style : 0]);
    return InWorkDir(DoorDir(settings), name.CStr());
  }
  const PathText& given = settings.outputName;
  if (index == 1 || given.Empty()) return given;
  // The number goes before the extension of the last component.
  std::size_t dot = given.Length();
  // With /NAME=out/board.ans screen 2 becomes out/board2.ans. In my.dir/board the search stops at
  // the slash, so the directory's dot is left alone and the result is my.dir/board2.
  for (std::size_t i = given.Length(); i > 0; --i) {
    const char c = static_cast<char>(given[i - 1]);
    if (c == '/' || c == platform::kPathSeparator) break;
    if (c == '.') {
      dot = i - 1;
      break;
    }
  }
  PathText name(given.Data(), dot);
  name.Append(number).Append(given.Data() + dot, given.Length() - dot);
  return name;
}

Outcome WriteOverview(const RunSettings& settings, const platform::LocalTime& today) {
  static DoorOverview door;
  Outcome outcome = ReadDoorOverview(settings, today, door);
  if (!outcome.IsOk()) return outcome;
  if (settings.style == OutputStyle::kHtml || settings.style == OutputStyle::kJson) {
    // All the games in one file.
    BoardFile file;
    outcome = CreateBoardFile(OverviewFileName(settings, 1), file);
    if (!outcome.IsOk()) return outcome;
    BoardFileSink sink(file);
    if (settings.style == OutputStyle::kHtml) {
      WriteOverviewPage(door, today, sink);
    } else {
      WriteOverviewJson(door, today, sink);
    }
    return FinishBoardFile(sink, file);
  }
  const int screens = OverviewScreenCount(door);
  static Screen screen;
  // The first failure ends the loop, and the check after it then also keeps the files of further
  // screens from being deleted.
  for (int index = 1; index <= screens && outcome.IsOk(); ++index) {
    BoardFile file;
    outcome = CreateBoardFile(OverviewFileName(settings, index), file);
    if (!outcome.IsOk()) break;
    BuildOverviewScreen(door, today, index, screen);
    BoardFileSink sink(file);
    EncodeScreen(settings.style, screen, sink);
    outcome = FinishBoardFile(sink, file);
  }
  if (!outcome.IsOk() || (settings.nameGiven && settings.outputName.Empty())) return outcome;
  // kMostScreens is 47 / 18 = 2, so when a door that once filled two screens now fits one,
  // Games2.TXT is the file removed. An empty /NAME= never gets here: it gives the same empty name
  // for each index, with no numbered file to remove.
  for (int index = screens + 1; index <= kMostScreens; ++index) {
    const PathText stale = OverviewFileName(settings, index);
    // Gone already is as good.
    (void)platform::DeleteFile(stale.CStr());
  }
  return outcome;
}
