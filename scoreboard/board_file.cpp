/*
 * Takes the board's rows to a file or standard output in the style of the settings. BuildBoard
 * runs the steps in order: CreateBoardFile opens the destination, BuildBoardLines makes the rows,
 * and WriteBoardFile encodes them through a BoardFileSink. The BoardFile carries the open file and
 * the choice of destination from step to step. FinishBoardFile must come last, since it sends what
 * is still buffered and commits the file.
 */
#include "scoreboard/board_file.h"

#include <cstring>

#include "platform/console.h"
#include "platform/files.h"
#include "scoreboard/board_json.h"
#include "scoreboard/board_page.h"
#include "scoreboard/sauce.h"
#include "screen/encoder.h"

PathText BoardFileName(const RunSettings& settings) {
  if (settings.nameGiven) return settings.outputName;
  static const char* const kNames[] = {
      "Rankvold.TXT", "Rankvold.TXT", "Rankvold.ANS",  "Rankvold.BBS",  "Rankvold.utf8",
      "Rankvold.msg", "Rankvold.asc", "Rankvold.html", "Rankvold.json",
  };
  const auto style = static_cast<std::size_t>(settings.style);
  PathText name(settings.gameDir);
  // A style past the end of the table falls back to the first name.
  name.Append(kNames[style < sizeof kNames / sizeof kNames[0] ? style : 0]);
  // A cut name goes back without the search; CreateBoardFile then refuses it with kPathNotFound.
  return name.Cut() ? name : platform::FindIgnoringCase(name);
}

int BoardFileSink::Send(const char* data, std::size_t length) {
  return board_.toStandardOutput ? platform::WriteStandardOutput(data, length)
                                 : board_.file.Write(data, length);
}

void BoardFileBytes(const RunSettings& settings, const BoardLines& lines, const PlayerTable& table,
                    const platform::LocalTime& today, const History* history, ByteSink& sink) {
  if (settings.style == OutputStyle::kJson) return WriteBoardJson(lines, table, history, sink);
  if (settings.style == OutputStyle::kHtml) return WriteBoardPage(lines, history, sink);
  EncodeScreen(settings.style, lines.screen, sink);
  // The record comes after the rows, so that sink.Count() already covers them when it is passed
  // on.
  if (settings.sauce && TakesSauce(settings.style)) {
    PutSauce(settings.style, lines, today, sink.Count(), sink);
  }
}

Outcome CreateBoardFile(const RunSettings& settings, BoardFile& board) {
  return CreateBoardFile(BoardFileName(settings), board);
}

Outcome CreateBoardFile(const PathText& name, BoardFile& board) {
  board.name = name;
  if (board.name.Empty()) {
    // BoardFileSink::Send looks at this flag for each piece, and no file is created.
    board.toStandardOutput = true;
    return Outcome::Ok();
  }
  // A name that was cut would put the board somewhere else.
  int error = board.name.Cut() ? dos::kPathNotFound : board.file.Create(board.name.CStr());
  if (error != 0) return Outcome::Message(1, kBadPath).OpenFailed(board.name, error, board.name);
  if (board.file.InPlace()) {
    // Callers may see a board that is part old, part new: the sysop should
    // know, and which directory to open up.
    platform::ConsoleLineText line(kInPlaceStart);
    line.Append(board.file.Directory()).Append(kInPlaceEnd);
    platform::WriteConsoleLine(line);
  }
  return Outcome::Ok();
}

Outcome WriteBoardFile(const RunSettings& settings, const BoardLines& lines,
                       const PlayerTable& table, const platform::LocalTime& today,
                       const History* history, BoardFile& board) {
  BoardFileSink sink(board);
  BoardFileBytes(settings, lines, table, today, history, sink);
  return FinishBoardFile(sink, board);
}

Outcome FinishBoardFile(BoardFileSink& sink, BoardFile& board) {
  // The first error is the one reported, and it skips the steps after it: when sending or flushing
  // failed, Commit is not called. Standard output has nothing to commit and returns before that
  // step.
  int error = sink.Error();
  if (error == 0) error = sink.Flush();
  if (board.toStandardOutput) return Outcome::FromError(error, "standard output");
  if (error == 0) error = board.file.Commit();
  return Outcome::FromError(error, board.name);
}

Outcome BuildBoard(const RunSettings& settings, std::int32_t turnNumber, const PlayerTable& table,
                   const platform::LocalTime& today, const History* history) {
  BoardFile board;
  Outcome outcome = CreateBoardFile(settings, board);
  if (!outcome.IsOk()) return outcome;
  BoardLines lines = BuildBoardLines(settings, turnNumber, table);
  return WriteBoardFile(settings, lines, table, today, history, board);
}
