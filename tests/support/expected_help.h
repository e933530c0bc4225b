// rankvold's help screen below its banner (rows 5 to 22), written out line
// by line from the layout it must have.
#pragma once

inline const char* const kExpectedHelpTable =
    "\n"
    "Command Line Parameters [ ] = Required  { }=Optional\n"
    "\n"
    "  [ ] /Text : Generates a Text Scoreboard.\n"
    "  [ ] /Ansi : Generates a Color ANSI ScoreBoard.\n"
    "  [ ] /Cat  : Generates a WildCat! .BBS ScoreBoard.\n"
    "\n"
    "  { } /GNum=xx : Game number if multiple games in progress.\n"
    "            xx : Any number from 1 - 999, defaults to 1.\n"
    "\n"
    "  { } /GDir=path : Path to Error.Log/Score.Log files.\n"
    "      If no path given, will use current directory.\n"
    "      NOTE: A trailing backslash is required on path so that\n"
    "      /GDir=C:\\VGA\\GAME1\\ is valid.\n"
    "      /GDir=C:\\VGA\\GAME1 is NOT.\n"
    "  { } /Name=Path & Name if you don't like the defaults, or\n"
    "       you want to place the File somewhere else.\n"
    "\n";

// The help lines that differ by system, each with its line end: what the
// computer player gets, the example paths, how a program's failure and a
// stop come about, and where the manual is (expected_help_posix.cpp,
// expected_help_win32.cpp).
extern const char kExpectedComputerPlayerListHelpLine[];
extern const char kExpectedComputerPlayerHelpLines[];
extern const char kExpectedHostHelpLine[];
extern const char kExpectedProgramEndedHelpLine[];
extern const char kExpectedStopHelpLines[];
extern const char kExpectedLauncherManualHelpLine[];
extern const char kExpectedGameDirectoryHelpLine[];
extern const char kExpectedBoardManualHelpLine[];
