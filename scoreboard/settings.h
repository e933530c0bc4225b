// rankvold's command line: RunSettings and the help screen.
#pragma once

#include <cstdint>

#include "common/run_error.h"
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
  bool quiet = false;  // /QUIET: no start-up lines
  // The last style option as typed (one of the arguments), and whether the
  // style options named more than one style, of which only the last is
  // written.
  const char* styleOption = nullptr;
  bool severalStyles = false;
  // /DOOR=: the door's overview of its games instead of a game's board.
  bool doorGiven = false;
  PathText doorDir;
  LineText site;  // /SITE=: the board's name in the overview's title
};

// Fills the settings from the arguments (program name excluded). Option
// names match in any letter case; paths keep the case they were typed in.
RunSettings ParseCommandLine(int argumentCount, const char* const* arguments);

// Whether `argument` is one of the options above. Any other is ignored,
// and said so: a misspelt option must not pass unseen.
bool IsOption(const char* argument);

// The console lines of a command line, in this order: one for each
// non-empty argument that is no option, one when several styles were
// given, and one when none was.
using CommandLineText = Text<PathText::kCapacity + 96>;
// "Unknown parameter ignored: ARG", its control bytes shown as "?".
CommandLineText UnknownParameterLine(const char* argument);
// "More than one board style was given: only the last, OPT, is written."
CommandLineText SeveralStylesLine(const char* styleOption);
constexpr const char* kNoStyleGiven = "No board style was given, so no board was written.";

// What the detail line of a log that cannot be found adds when /GDIR=
// names an existing folder but does not end in the separator:
// "; DIR is a folder: end /GDIR= with SEP". Empty for any other outcome.
CommandLineText GameDirHint(const RunSettings& settings, const Outcome& outcome);

// The help screen below its two banner lines: rows 5 to 22.
constexpr const char* kHelpBanner1 = "VGA Planets Score Board Generator. Version I.I";
constexpr const char* kHelpBanner2 = "For use with Halvorsk's Game of Economic Conquest.";
extern const char* const kHelpLines[18];
// What "--help" shows below the help screen: the styles and options the
// DOS program did not have, the options every Unix tool has, the Linux
// form of a path and where the manual is.
constexpr int kHelpOptionLineCount = 16;
extern const char* const kHelpOptionLines[kHelpOptionLineCount];
