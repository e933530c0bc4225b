/*
 * Turns the command line into RunSettings and makes the console texts about it. ParseCommandLine
 * goes once over the arguments, compares a copy in capitals with the whole options, searches it
 * for the markers, and takes paths and names from the argument as typed. It reports nothing
 * itself: an unknown argument is passed over, and IsOption, which matches by the same rules, has
 * to be asked about it separately. The line functions and GameDirHint only build text for the
 * caller to print.
 */
#include "scoreboard/settings.h"

#include <cstring>

#include "common/number.h"
#include "gamelogs/error_log.h"
#include "gamelogs/host_logs.h"
#include "platform/files.h"
#include "platform/help_words.h"

// The 18 is repeated in the declaration in settings.h, and the two must change together.
const char* const kHelpLines[18] = {
    "",
    "Command Line Parameters [ ] = Required  { }=Optional",
    "",
    "  [ ] /Text : Generates a Text Scoreboard.",
    "  [ ] /Ansi : Generates a Color ANSI ScoreBoard.",
    "  [ ] /Cat  : Generates a WildCat! .BBS ScoreBoard.",
    "",
    "  { } /GNum=xx : Game number if multiple games in progress.",
    "            xx : Any number from 1 - 999, defaults to 1.",
    "",
    "  { } /GDir=path : Path to Error.Log/Score.Log files.",
    "      If no path given, will use current directory.",
    "      NOTE: A trailing backslash is required on path so that",
    "      /GDir=C:\\VGA\\GAME1\\ is valid.",
    "      /GDir=C:\\VGA\\GAME1 is NOT.",
    "  { } /Name=Path & Name if you don't like the defaults, or",
    "       you want to place the File somewhere else.",
    "",
};

// A text taken out without lowering kHelpOptionLineCount would leave a null pointer as the last
// entry; one too many does not compile.
const char* const kHelpOptionLines[kHelpOptionLineCount] = {
    "  [ ] /Utf8 : Generates the ANSI ScoreBoard in UTF-8 (Rankvold.utf8).",
    "  [ ] /Sync : Generates a Synchronet Ctrl-A ScoreBoard (Rankvold.msg).",
    "  [ ] /Pipe : Generates a Mystic/WWIV pipe-code ScoreBoard (Rankvold.asc).",
    "  [ ] /Html : Generates a web page of the ScoreBoard (Rankvold.html).",
    "  [ ] /Json : Generates the ScoreBoard's data for the web (Rankvold.json).",
    "  { } /Sauce : Adds a SAUCE record to a Text or Ansi ScoreBoard.",
    "  { } /Hist : Keeps the score history (Rankvold.csv); Html and Json show it.",
    "  { } /Sort : Lists the races by score, highest first, equal ones as logged.",
    "  { } /Quiet : Leaves out the start-up lines; every other message stays.",
    "",
    "  A parameter that is none of these is ignored, and said so. Of several",
    "  styles only the last is written; without one, nothing is: exit code 1.",
    "",
    "  --help : Shows this screen.  --version : Shows the version.",
    platform::kHelpGameDirectoryLine,
    platform::kHelpBoardManualLine,
};

namespace {

// An argument as long as an option and a whole path.
using ArgumentText = Text<PathText::kCapacity + 6>;

// Changes only a to z, byte by byte, so other characters of a path keep their values. The result
// is for matching; paths are taken from the original argument.
ArgumentText UpperCase(const ArgumentText& text) {
  ArgumentText upper;
  for (std::size_t i = 0; i < text.Length(); ++i) {
    char c = static_cast<char>(text[i]);
    upper.Append(c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c);
  }
  return upper;
}

// The bound is written as i + length so that a text shorter than the marker gives no pass at all,
// where an unsigned subtraction would wrap round.
bool Holds(const ArgumentText& text, const char* marker) {
  std::size_t length = std::strlen(marker);
  for (std::size_t i = 0; i + length <= text.Length(); ++i) {
    if (std::memcmp(text.Data() + i, marker, length) == 0) return true;
  }
  return false;
}

// The value always starts at the 7th character, wherever the marker stands.
// One longer than a path is kept cut and says so, and is never used.
PathText OptionValue(const char* argument) {
  // "/GNUM=12" has 8 characters and gives "12"; "/GNUM=" has just 6 and gives an empty value.
  std::size_t length = std::strlen(argument);
  return length > 6 ? PathText(argument + 6, length - 6) : PathText();
}

// Spelt in capitals, because they are compared with the argument's copy in capitals.
const struct {
  const char* option;
  OutputStyle style;
} kStyleOptions[] = {
    {"/TEXT", OutputStyle::kText}, {"/ANSI", OutputStyle::kAnsi}, {"/CAT", OutputStyle::kWildCat},
    {"/UTF8", OutputStyle::kUtf8}, {"/SYNC", OutputStyle::kSync}, {"/PIPE", OutputStyle::kPipe},
    {"/HTML", OutputStyle::kHtml}, {"/JSON", OutputStyle::kJson},
};

// The options that are a whole argument, beside the styles, and the
// markers that make an argument an option wherever they stand in it.
const char* const kSwitches[] = {"/SAUCE", "/HIST", "/SORT", "/QUIET"};
// Each marker is 6 characters long, which the fixed offset in OptionValue relies on. A marker
// added here needs its own test in ParseCommandLine and the other way round, or IsOption and the
// parser disagree about it.
const char* const kMarkers[] = {"/GDIR=", "/GNUM=", "/NAME=", "/DOOR=", "/SITE="};

}  // namespace

// The result's styleOption points into `arguments`, which must therefore outlive the settings.
// When an option is repeated, its last value stays.
RunSettings ParseCommandLine(int argumentCount, const char* const* arguments) {
  RunSettings settings;
  for (int i = 0; i < argumentCount; ++i) {
    ArgumentText upper = UpperCase(ArgumentText(arguments[i]));
    for (const auto& styleOption : kStyleOptions) {
      if (!(upper == styleOption.option)) continue;
      // Only a different style counts: "/ANSI /ansi" leaves severalStyles false, while "/TEXT
      // /ANSI /TEXT" sets it for good, although the style ends up as kText again.
      if (settings.styleOption != nullptr && settings.style != styleOption.style) {
        settings.severalStyles = true;
      }
      settings.style = styleOption.style;
      settings.styleOption = arguments[i];
    }
    if (upper == "/SAUCE") settings.sauce = true;
    if (upper == "/HIST") settings.history = true;
    if (upper == "/SORT") settings.sort = true;
    if (upper == "/QUIET") settings.quiet = true;
    if (Holds(upper, "/GDIR=")) settings.gameDir = OptionValue(arguments[i]);
    if (Holds(upper, "/GNUM=")) settings.gameNumber = ParseNumber(OptionValue(upper.CStr())).value;
    if (Holds(upper, "/DOOR=")) {
      settings.doorDir = OptionValue(arguments[i]);
      settings.doorGiven = true;
    }
    if (Holds(upper, "/SITE=")) settings.site = OptionValue(arguments[i]);
    if (Holds(upper, "/NAME=")) {
      settings.outputName = OptionValue(arguments[i]);
      // Set even when the value is empty, so that a bare "/NAME=" can be told from no /NAME= at
      // all; OverviewFileName then returns the empty name rather than a default.
      settings.nameGiven = true;
    }
  }
  return settings;
}

// Styles and switches must be the whole argument, markers may stand anywhere in it: "/SAUCES" is
// no option, "/gdir=A" is one.
bool IsOption(const char* argument) {
  ArgumentText upper = UpperCase(ArgumentText(argument));
  for (const auto& styleOption : kStyleOptions) {
    if (upper == styleOption.option) return true;
  }
  for (const char* option : kSwitches) {
    if (upper == option) return true;
  }
  for (const char* marker : kMarkers) {
    if (Holds(upper, marker)) return true;
  }
  return false;
}

CommandLineText UnknownParameterLine(const char* argument) {
  CommandLineText line("Unknown parameter ignored: ");
  for (const char* c = argument; *c != '\0'; ++c) {
    // Without the cast, bytes from 128 up would be negative where char is signed, count as below
    // 32 and turn into "?".
    unsigned char byte = static_cast<unsigned char>(*c);
    line.Append(byte < 32 || byte == 127 ? '?' : *c);
  }
  return line;
}

// `styleOption` must not be null; severalStyles is set only once a style option has been stored.
CommandLineText SeveralStylesLine(const char* styleOption) {
  CommandLineText line("More than one board style was given: only the last, ");
  return line.Append(styleOption).Append(", is written.");
}

CommandLineText GameDirHint(const RunSettings& settings, const Outcome& outcome) {
  CommandLineText hint;
  if (outcome.kind() != Outcome::Kind::kMessage || !outcome.HasDetail()) return hint;
  // Compared by content, since only the two messages for a missing log can come from a forgotten
  // separator.
  if (std::strcmp(outcome.Line(0), kTurnLogMissing) != 0 &&
      std::strcmp(outcome.Line(0), kScoreLogMissing) != 0) {
    return hint;
  }
  const PathText& dir = settings.gameDir;
  // An empty directory has no last character to look at below, and a cut one is not the path that
  // was typed.
  if (dir.Empty() || dir.Cut()) return hint;
  // Windows takes either slash.
  char last = static_cast<char>(dir[dir.Length() - 1]);
  if (last == '/' || last == platform::kPathSeparator || !platform::IsDirectory(dir.CStr())) {
    return hint;
  }
  // gameDir is a plain prefix, so with /GDIR=GAME1 the log looked for is GAME1Error.Log. If GAME1
  // is a folder, the hint on Linux reads "; GAME1 is a folder: end /GDIR= with /".
  hint.Append("; ").Append(dir).Append(" is a folder: end /GDIR= with ");
  return hint.Append(platform::kPathSeparator);
}
