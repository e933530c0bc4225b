// rankvold's command line: RunSettings and the help screen.
#pragma once

#include <cstdint>

#include "common/text.h"
#include "screen/output_style.h"

struct RunSettings {
  OutputStyle style = OutputStyle::kNone;
  bool sauce = false;    // a SAUCE record after a Text or Ansi board
  bool history = false;  // the score history recorded, and shown by Html and Json
  bool sort = false;     // the races in score order rather than Score.Log's
  PathText gameDir;      // a plain prefix: "GAME1/" names files in GAME1
  std::int32_t gameNumber = 1;
  PathText outputName;  // Cut() when the value was longer than a path
  bool nameGiven = false;
  // /DOOR=: the door's overview of its games instead of a game's board.
  bool doorGiven = false;
  PathText doorDir;
  LineText site;  // /SITE=: the board's name in the overview's title
};

// Fills the settings from the arguments (program name excluded). Option
// names match in any letter case; paths keep the case they were typed in.
RunSettings ParseCommandLine(int argumentCount, const char* const* arguments);

// After "Processing.. Please wait.." on a run whose arguments chose no style.
constexpr const char* kNoStyleGiven = "No board style was given, so no board was written.";

// The help screen below its two banner lines: rows 5 to 22.
constexpr const char* kHelpBanner1 = "VGA Planets Score Board Generator. Version I.I";
constexpr const char* kHelpBanner2 = "For use with Halvorsk's Game of Economic Conquest.";
extern const char* const kHelpLines[18];
// What "--help" shows below the help screen: the styles and options the
// DOS program did not have, the options every Unix tool has, the Linux
// form of a path and where the manual is.
constexpr int kHelpOptionLineCount = 12;
extern const char* const kHelpOptionLines[kHelpOptionLineCount];
