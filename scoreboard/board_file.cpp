#include "scoreboard/board_file.h"

#include <cstring>

#include "platform/console.h"

PathText BoardFileName(const RunSettings& settings) {
  if (settings.nameGiven) return settings.outputName;
  PathText name(settings.gameDir);
  switch (settings.style) {
    case OutputStyle::kAnsi:
      name.Append("Rankvold.ANS");
      break;
    case OutputStyle::kWildCat:
      name.Append("Rankvold.BBS");
      break;
    default:
      name.Append("Rankvold.TXT");
      break;
  }
  return name.Cut() ? name : platform::FindIgnoringCase(name);
}

std::size_t BoardFileBytes(OutputStyle style, const BoardLines& lines, char* buffer) {
  std::size_t size = 0;
  for (int row = 1; row <= kBoardRows; ++row) {
    const LineText& text = lines.Row(row);
    std::memcpy(buffer + size, text.Data(), text.Length());
    size += text.Length();
    bool lineEnds =
        style != OutputStyle::kAnsi || row == 3 || row == 6 || row == 14 || row == 17 || row == 21;
    if (lineEnds) {
      buffer[size++] = '\r';
      buffer[size++] = '\n';
    }
  }
  return size;
}

Outcome CreateBoardFile(const RunSettings& settings, BoardFile& board) {
  board.name = BoardFileName(settings);
  if (board.name.Empty()) {
    board.toStandardOutput = true;
    return Outcome::Ok();
  }
  // A name that was cut would put the board somewhere else.
  int error = board.name.Cut() ? dos::kPathNotFound : board.file.Create(board.name.CStr());
  if (error != 0) return Outcome::Message(1, kBadPath).WithDetail(board.name, error);
  if (board.file.InPlace()) {
    // Callers may see a board that is part old, part new: the sysop should
    // know, and which directory to open up.
    platform::ConsoleLineText line(kInPlaceStart);
    line.Append(board.file.Directory()).Append(kInPlaceEnd);
    platform::WriteConsoleLine(line);
  }
  return Outcome::Ok();
}

Outcome WriteBoardFile(OutputStyle style, const BoardLines& lines, BoardFile& board) {
  char bytes[kBoardBytesMax];
  std::size_t size = BoardFileBytes(style, lines, bytes);
  if (board.toStandardOutput) {
    return Outcome::FromError(platform::WriteStandardOutput(bytes, size), "standard output");
  }
  int error = board.file.Write(bytes, size);
  if (error == 0) error = board.file.Commit();
  return Outcome::FromError(error, board.name);
}

Outcome BuildBoard(const RunSettings& settings, std::int32_t turnNumber, const PlayerTable& table) {
  BoardFile board;
  Outcome outcome = CreateBoardFile(settings, board);
  if (!outcome.IsOk()) return outcome;
  BoardLines lines = BuildBoardLines(settings, turnNumber, table);
  return WriteBoardFile(settings.style, lines, board);
}
