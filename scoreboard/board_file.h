// The board file: its name, its creation before any row is built, and the
// rows written in the style's line layout.
#pragma once

#include <cstddef>
#include <cstdint>

#include "common/byte_sink.h"
#include "common/run_error.h"
#include "platform/clock.h"
#include "platform/replacement_file.h"
#include "scoreboard/board.h"
#include "scoreboard/history.h"
#include "scoreboard/settings.h"

constexpr const char* kBadPath = "The Path you gave is messed up.  Aborting Rankvold.";
// "Could not write in DIRECTORY: the board is written in place."
constexpr const char* kInPlaceStart = "Could not write in ";
constexpr const char* kInPlaceEnd = ": the board is written in place.";

// Where the board goes: a file that replaces the old board when complete,
// or standard output when "/NAME=" was given empty.
struct BoardFile {
  bool toStandardOutput = false;
  PathText name;
  platform::ReplacementFile file;
};

// gameDir + "Rankvold.TXT", ".ANS", ".BBS", ".utf8", ".msg", ".asc",
// ".html" or ".json" by the style (an existing entry of that name in
// another letter case counts), or outputName when one was given.
PathText BoardFileName(const RunSettings& settings);

// The board file's bytes in the settings' style, as they are made: the
// encoded rows, the JSON data of the table, and a SAUCE record dated
// `today` when one was asked for; the page and the data add the history
// when there is one.
void BoardFileBytes(const RunSettings& settings, const BoardLines& lines, const PlayerTable& table,
                    const platform::LocalTime& today, const History* history, ByteSink& sink);

// The board's bytes on their way to the file or standard output, a few
// kilobytes at a time.
class BoardFileSink final : public BufferedSink {
 public:
  explicit BoardFileSink(BoardFile& board) : board_(board) {}

 private:
  int Send(const char* data, std::size_t length) override;

  BoardFile& board_;
};

Outcome CreateBoardFile(const RunSettings& settings, BoardFile& board);
// The same for a file of its own name (empty: standard output).
Outcome CreateBoardFile(const PathText& name, BoardFile& board);
// Flushes the sink and puts the complete file in place of the old one.
Outcome FinishBoardFile(BoardFileSink& sink, BoardFile& board);
Outcome WriteBoardFile(const RunSettings& settings, const BoardLines& lines,
                       const PlayerTable& table, const platform::LocalTime& today,
                       const History* history, BoardFile& board);

// Creates the board file, builds the 21 rows, writes them.
Outcome BuildBoard(const RunSettings& settings, std::int32_t turnNumber, const PlayerTable& table,
                   const platform::LocalTime& today, const History* history = nullptr);
