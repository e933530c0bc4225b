"""The cases of the corpus, made from one seed, and what they must reach.

Every case is made by the functions below from SEED alone, the same cases
in the same order on every machine (the random numbers are the corpus's
own, not Python's). Hand-shaped cases reach each message, option and file
shape; random whole games and nights around them reach the mixtures that
no one thinks of.

REQUIRED lists what the cases must reach: every option and style of
rankvold, every message of both programs, their exit codes, the reasons
of the detail lines, the odd shapes of both logs and of the three door
files, and the stand-in programs' ways to end. reach() says which of them
no case reaches; the test fails on any.

Days and clocks: every night runs with week masks that are the same on
each weekday (1111111, 0000000); masks that depend on the day run only in
the preview with --day=. Journals carry @DAY+N@ dates, made when the case
runs (see corpus.py).
"""

import re

from corpus import Case, Dated, Dir, Fake, Fifo, File, HardLink, Link, Sparse, NOBODY

SEED = 20261222


class Rng:
    """splitmix64: the same numbers from the same seed everywhere."""

    def __init__(self, seed):
        self.state = seed & (2 ** 64 - 1)

    def next(self):
        self.state = (self.state + 0x9E3779B97F4A7C15) & (2 ** 64 - 1)
        z = self.state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & (2 ** 64 - 1)
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & (2 ** 64 - 1)
        return z ^ (z >> 31)

    def below(self, n):
        return self.next() % n

    def between(self, low, high):
        return low + self.below(high - low + 1)

    def choice(self, items):
        return items[self.below(len(items))]

    def chance(self, percent):
        return self.below(100) < percent


CR_LF = b"\r\n"

# --- Host logs ----------------------------------------------------------------


def lines(items, end=CR_LF):
    return b"".join(item + end for item in items)


def error_log(turn, end=CR_LF):
    """Line 4 holds the turn from column 18."""
    turn_text = turn if isinstance(turn, bytes) else str(turn).encode()
    return lines([b"Host run started", b"Checking player files", b"All turn files received",
                  b"Processing turn: " + turn_text], end)


SCORE_HEADER = [b" Race Name     Score  Planets  Bases  Warships  Freighters",
                b" ---------------------------------------------------------"]


def race_line(name, score, planets, starbases, capital, freighters, left=False):
    """Columns 2-12 the name, then the windows at 15, 24, 33, 43 and 53."""
    def field(value, width):
        text = value if isinstance(value, bytes) else str(value).encode()
        return text.ljust(width) if left else text.rjust(width)
    name = name.ljust(11)[:11]
    return (b" " + name + b"  " + field(score, 7) + b"  " + field(planets, 4) + b" " * 5
            + field(starbases, 4) + b" " * 6 + field(capital, 5) + b" " * 5
            + field(freighters, 5))


def score_log(races, end=CR_LF, header=SCORE_HEADER):
    return lines(list(header) + [race_line(*race) if isinstance(race, tuple) else race
                                 for race in races], end)


NAMES = [b"The Feds", b"Lizards", b"Bird Men", b"Fascists", b"Privateers", b"Cyborg",
         b"Crystalline", b"Evil Empire", b"Robots", b"Rebels", b"Colonies", b"Big Red",
         b"Borg Cube", b"Klingons", b"Tholians", b"Alpha"]
HOSTILE_NAMES = [b"@CLS@", b"|04Red", b"%USER%", b"@X1F@Pipes", b"A|B@C%D", b"\x1b[2J\x07",
                 b"\xa5and\xa3 \xae\xaf", b"<b>&amp;", b'Q"uo,te', b"  Gorbie", b"",
                 b"\x01N\x01H", b"\x00\x7f\xff", b"back\\slash", b"\xe2\x86\x92x"]


def random_number(rng, width, negative=True):
    pick = rng.below(20)
    if pick < 3:
        return 0
    if pick < 5 and negative:
        return -rng.between(1, 10 ** (width - 1) - 1)
    if pick < 7:
        return rng.between(10 ** (width - 1), 10 ** width - 1)  # as wide as the window
    if pick < 8:
        value = rng.between(1, 16 ** (width - 1) - 1)
        return b"$%X" % value if rng.chance(50) else b"$%x" % value
    if pick < 9 and negative and width > 2:
        return b"-$%X" % rng.between(1, 16 ** (width - 2) - 1)
    if pick < 10 and width > 1:
        return b"+%d" % rng.between(0, 10 ** (width - 1) - 1)
    return rng.between(1, min(10 ** width - 1, rng.choice([10, 100, 1000, 99999])))


def random_race(rng, hostile=20):
    name = rng.choice(HOSTILE_NAMES if rng.chance(hostile) else NAMES)
    return (name, random_number(rng, 7), random_number(rng, 4), random_number(rng, 4),
            random_number(rng, 5), random_number(rng, 5), rng.chance(15))


def game_files(turn, races, directory="game1/", end=CR_LF):
    return {directory + "Error.Log": File(error_log(turn, end)),
            directory + "Score.Log": File(score_log(races, end))}


# Why a case is not made on Windows, where its outcome differs by rule.
WINDOWS_HELP = "the help names Windows paths and documents"
MISSING_FOLDER = "a missing folder is Path not found on Windows"
BACKSLASH_HINT = "the /GDIR= hint names the separator, \\ on Windows"

STYLES = ["/TEXT", "/ANSI", "/CAT", "/UTF8", "/SYNC", "/PIPE", "/HTML", "/JSON"]
BOARD_NAMES = {"/TEXT": "Rankvold.TXT", "/ANSI": "Rankvold.ANS", "/CAT": "Rankvold.BBS",
               "/UTF8": "Rankvold.utf8", "/SYNC": "Rankvold.msg", "/PIPE": "Rankvold.asc",
               "/HTML": "Rankvold.html", "/JSON": "Rankvold.json"}


def spelling(rng, option):
    """The option in some letter case: /TEXT, /text, /Text, /tExT."""
    pick = rng.below(4)
    if pick == 0:
        return option
    if pick == 1:
        return option.lower()
    if pick == 2:
        return option[:2] + option[2:].lower()
    return "".join(c.lower() if i % 2 else c for i, c in enumerate(option))


def rankvold(name, arguments, given, **options):
    return Case("rankvold/" + name, "rankvold", arguments, given, **options)


def rankvold_cases(rng):
    cases = []
    four = [(b"The Feds", 4210, 38, 4, 25, 30), (b"Lizards", 10450, 61, 9, 48, 22),
            (b"Bird Men", 999, 0, 0, 3, -1), (b"Robots", -821, 12, 1, 0, 7)]

    # Every style, on a few games each, options in any letter case.
    for style in STYLES:
        for i in range(3):
            races = [random_race(rng, hostile=25) for _ in range(rng.between(1, 11))]
            arguments = [spelling(rng, style), spelling(rng, "/GDIR=") + "game1/"]
            if rng.chance(70):
                arguments.append(spelling(rng, "/GNUM=") + str(rng.between(1, 999)))
            first = rng.below(len(arguments))
            arguments.insert(0, arguments.pop(first))
            cases.append(rankvold("style-%s-%d" % (style[1:].lower(), i + 1), arguments,
                                  game_files(rng.between(1, 9999), races)))
    for style in ["/TEXT", "/ANSI", "/CAT", "/HTML", "/UTF8"]:
        cases.append(rankvold("sauce-%s" % style[1:].lower(), [style, "/SAUCE", "/GDIR=game1/"],
                              game_files(42, four)))
    cases.append(rankvold("sauce-stdout", ["/ansi", "/sauce", "/GDIR=game1/", "/NAME="],
                          game_files(42, four)))
    # Score order, equal scores keeping the log's order, in the styles that
    # spell the rows differently and in the data.
    ties = four + [(b"Rebels", 4210, 30, 2, 20, 10), (b"Colonies", 10450, 50, 8, 40, 50)]
    for style, sort in [("/TEXT", "/SORT"), ("/ANSI", "/sort"), ("/HTML", "/Sort"),
                        ("/JSON", "/sOrT")]:
        cases.append(rankvold("sort-%s" % style[1:].lower(), [style, sort, "/GDIR=game1/"],
                              game_files(42, ties)))
    cases.append(rankvold("sort-history", ["/JSON", "/SORT", "/HIST", "/GDIR=game1/"],
                          game_files(42, ties)))

    # Where the board goes and what the title says.
    g = game_files(42, four, directory="")
    cases += [
        rankvold("no-gdir", ["/ANSI"], g),
        rankvold("name-here", ["/TEXT", "/GDIR=game1/", "/NAME=board.txt"], game_files(42, four)),
        rankvold("name-elsewhere", ["/CAT", "/GDIR=game1/", "/NAME=boards/VGA1.BBS"],
                 dict(game_files(42, four), **{"boards": Dir()})),
        rankvold("name-keeps-case", ["/PIPE", "/GDIR=Game1/", "/NAME=Boards/MiXed.asc"],
                 dict(game_files(42, four, "Game1/"), **{"Boards": Dir()})),
        rankvold("name-empty-stdout-text", ["/TEXT", "/GDIR=game1/", "/NAME="],
                 game_files(42, four)),
        rankvold("name-empty-stdout-json", ["/JSON", "/GDIR=game1/", "/NAME="],
                 game_files(42, four)),
        rankvold("name-empty-stdout-html", ["/HTML", "/GDIR=game1/", "/NAME="],
                 game_files(42, four)),
        rankvold("name-dev-stdout", ["/UTF8", "/GDIR=game1/", "/NAME=/dev/stdout"],
                 game_files(42, four), posix_only="/dev/stdout"),
        rankvold("name-dev-null", ["/SYNC", "/GDIR=game1/", "/NAME=/dev/null"],
                 game_files(42, four), posix_only="/dev/null"),
        rankvold("name-dev-full", ["/ANSI", "/GDIR=game1/", "/NAME=/dev/full"],
                 game_files(42, four), posix_only="/dev/full"),
        rankvold("stdout-full", ["/TEXT", "/GDIR=game1/", "/NAME="], game_files(42, four),
                 stdout="full"),
        rankvold("name-missing-directory", ["/TEXT", "/GDIR=game1/", "/NAME=nowhere/board.txt"],
                 game_files(42, four)),
        rankvold("name-is-directory", ["/TEXT", "/GDIR=game1/", "/NAME=game1"],
                 game_files(42, four)),
        rankvold("name-too-long", ["/TEXT", "/GDIR=game1/", "/NAME=" + "n" * 4100],
                 game_files(42, four)),
        rankvold("gdir-too-long", ["/TEXT", "/GDIR=" + "d/" * 2100], game_files(42, four)),
        rankvold("gdir-without-slash", ["/TEXT", "/GDIR=game1"], game_files(42, four),
                 posix_only=BACKSLASH_HINT),
        rankvold("gdir-missing", ["/ANSI", "/GDIR=game9/"], game_files(42, four),
                 posix_only=MISSING_FOLDER),
        rankvold("old-board-replaced", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four), **{"game1/Rankvold.TXT": File(b"old board\r\n",
                                                                         0o640)})),
        rankvold("old-board-other-case", ["/ANSI", "/GDIR=game1/"],
                 dict(game_files(42, four), **{"game1/RANKVOLD.ans": File(b"old\r\n")})),
        rankvold("old-board-read-only", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four), **{"game1/Rankvold.TXT": File(b"old\r\n", 0o444)})),
        rankvold("stale-temporary-removed", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four), **{"game1/.rankvold-999999999-1": File(b"cut")}),
                 posix_only="a process number no process has"),
        rankvold("board-link-followed", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four), **{"game1/Rankvold.TXT": Link("../boards/vga1.txt"),
                                               "boards/vga1.txt": File(b"old\r\n")}),
                 posix_only="symbolic links"),
        rankvold("board-link-of-other-user", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four),
                      **{"game1/Rankvold.TXT": Link("../boards/vga1.txt", owner=NOBODY),
                         "boards/vga1.txt": File(b"old\r\n")}),
                 posix_only="symbolic links of another user"),
        rankvold("directory-closed-board-open", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four),
                      **{"game1/Rankvold.TXT": File(b"an older and longer board\r\n" * 80, 0o666),
                         "game1": Dir(0o555)}),
                 other_user=True, posix_only="permission bits"),
        rankvold("directory-closed-no-board", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four), **{"game1": Dir(0o555)}),
                 other_user=True, posix_only="permission bits"),
        rankvold("too-many-open-files", ["/TEXT", "/GDIR=game1/"], game_files(42, four),
                 open_files=4, posix_only="resource limits", emulated=False),
        rankvold("too-many-open-files-for-the-board", ["/TEXT", "/GDIR=game1/"],
                 game_files(42, four), open_files=5, posix_only="resource limits",
                 emulated=False),
        # A board written in place through a second name would write the
        # file of that name too.
        rankvold("board-in-place-hard-link", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four),
                      **{"game1/Rankvold.TXT": HardLink("other/file.txt"),
                         "other/file.txt": File(b"another file\r\n", 0o666),
                         "game1": Dir(0o555)}),
                 other_user=True, posix_only="hard links made by root"),
        rankvold("board-replaced-hard-link", ["/TEXT", "/GDIR=game1/"],
                 dict(game_files(42, four),
                      **{"game1/Rankvold.TXT": HardLink("other/file.txt"),
                         "other/file.txt": File(b"another file\r\n", 0o640)}),
                 posix_only="hard links made by root"),
    ]
    for value in ["0", "-5", "999", "1000", "70000", "$1F", "abc", "", " 7", "12x"]:
        cases.append(rankvold("gnum-%s" % (re.sub(r"[^0-9a-zA-Z-]", "_", value) or "empty"),
                              ["/TEXT", "/GDIR=game1/", "/GNUM=" + value], game_files(42, four)))
    cases += [
        rankvold("last-style-wins", ["/ANSI", "/GDIR=game1/", "/TEXT"], game_files(42, four)),
        rankvold("last-value-wins", ["/JSON", "/GNUM=2", "/GDIR=nowhere/", "/GDIR=game1/",
                                     "/GNUM=3"], game_files(42, four)),
        rankvold("value-from-seventh-character", ["/TEXT", "xx/GDIR=game1/"],
                 dict(game_files(42, four, "IR=game1/")), posix_only=MISSING_FOLDER),
        rankvold("unknown-arguments-ignored", ["-x", "/ANSI", "/BOGUS", "--help-me",
                                               "/GDIR=game1/"], game_files(42, four)),
        rankvold("no-arguments", [], {}),
        rankvold("no-style", ["/GDIR=game1/", "/GNUM=3"], game_files(42, four)),
        rankvold("misspelt-style", ["/ANSII", "/GDIR=game1/"], game_files(42, four)),
        rankvold("gnum-only", ["/GNUM=5"], {}),
        rankvold("help", ["--help"], {}, posix_only=WINDOWS_HELP),
        rankvold("help-wins", ["/ANSI", "/GDIR=game1/", "--help", "--version"],
                 game_files(42, four), posix_only=WINDOWS_HELP),
        rankvold("version", ["--version"], {}),
        rankvold("help-spelt-otherwise", ["-h", "--HELP", "/TEXT", "/GDIR=game1/"],
                 game_files(42, four)),
        rankvold("help-to-full-output", ["--help"], {}, stdout="full"),
        rankvold("version-to-full-output", ["--version"], {}, stdout="full"),
        # What the command line left out is said; /QUIET leaves out the
        # start-up lines alone.
        rankvold("several-styles", ["/HTML", "/JSON", "/HIST", "/GDIR=game1/"],
                 game_files(42, four)),
        rankvold("same-style-twice", ["/ansi", "/GDIR=game1/", "/Ansi"], game_files(42, four)),
        rankvold("unknown-arguments-and-styles", ["", "/TEXT", "x\x1by\x7f", "/GDIR=game1/",
                                                  "/Cat", "-v", "/ansi", "/cat"],
                 game_files(42, four)),
        rankvold("quiet", ["/QUIET", "/ANSI", "/GDIR=game1/"], game_files(42, four)),
        rankvold("quiet-unknown-argument", ["/quiet", "/TXET", "/GDIR=game1/"],
                 game_files(42, four)),
        rankvold("quiet-alone", ["/Quiet"], {}),
        rankvold("quiet-several-styles", ["/GDIR=game1/", "/QUIET", "/TEXT", "/CAT"],
                 game_files(42, four)),
        rankvold("quiet-spelt-otherwise", ["/QUIETLY", "/TEXT", "/GDIR=game1/"],
                 game_files(42, four)),
        rankvold("quiet-gdir-without-slash", ["/QUIET", "/TEXT", "/GDIR=game1"],
                 game_files(42, four), posix_only=BACKSLASH_HINT),
        rankvold("gdir-without-slash-score-log", ["/JSON", "/GDIR=game1"],
                 dict(game_files(42, four), **{"game1Error.Log": File(error_log(43))}),
                 posix_only=BACKSLASH_HINT),
        rankvold("gdir-without-slash-no-folder", ["/TEXT", "/GDIR=game9"], game_files(42, four)),
    ]

    # Error.Log as the host may leave it, and as it should not be.
    def turn_case(name, log, **options):
        given = {"game1/Score.Log": File(score_log(four))}
        if log is not None:
            given["game1/Error.Log"] = log
        return rankvold("error-log-" + name, ["/TEXT", "/GDIR=game1/"], given, **options)

    cases += [
        turn_case("missing", None),
        turn_case("directory", Dir()),
        turn_case("fifo", Fifo(), posix_only="FIFOs"),
        turn_case("line-past-16-mib", Sparse(17 << 20)),
        turn_case("unreadable", File(error_log(42), 0o000), other_user=True,
                  posix_only="permission bits"),
        rankvold("error-log-link-of-other-user", ["/TEXT", "/GDIR=game1/"],
                 {"game1/Error.Log": Link("../other/Error.Log", owner=NOBODY),
                  "game1/Score.Log": File(score_log(four)),
                  "other/Error.Log": File(error_log(77), 0o600)},
                 posix_only="symbolic links of another user"),
        # Run as root, a game's files are read as the game directory's
        # owner: a second name of a file he may not read leads nowhere.
        rankvold("error-log-hard-link-owner-may-not-read", ["/TEXT", "/GDIR=game1/"],
                 {"game1/Error.Log": HardLink("other/Error.Log"),
                  "game1/Score.Log": File(score_log(four)), "game1": Dir(owner=NOBODY),
                  "other/Error.Log": File(error_log(77), 0o600)},
                 posix_only="hard links made by root"),
        turn_case("right-aligned", File(error_log(b"  42"))),
        turn_case("trailing-blank", File(error_log(b"123 "))),
        turn_case("five-digits", File(error_log(b"12345"))),
        turn_case("hexadecimal", File(error_log(b"$2A"))),
        turn_case("negative", File(error_log(b"-3"))),
        turn_case("plus", File(error_log(b"+7"))),
        turn_case("letter", File(error_log(b"x42"))),
        turn_case("blank", File(error_log(b""))),
        turn_case("three-lines", File(lines([b"a", b"b", b"c"]))),
        turn_case("empty", File(b"")),
        turn_case("lf-only", File(error_log(42, b"\n"))),
        turn_case("lf-then-cr-lf", File(b"Host run started\n" + error_log(42)[18:])),
        turn_case("lf-after-first-cr", File(b"Host run started\r\n" + error_log(42, b"\n")[17:])),
        turn_case("cr-only", File(error_log(42, b"\r"))),
        turn_case("ctrl-z-before-line-4", File(lines([b"a", b"b", b"c"]) + b"\x1a" + error_log(9))),
        turn_case("ctrl-z-after-line-4", File(error_log(42) + b"\x1aProcessing turn: 99\r\n")),
        turn_case("long-lines", File(lines([b"x" * 300, b"y" * 1000, b"z",
                                            b"Processing turn: 77" + b"." * 400]))),
        rankvold("error-log-lower-case-name", ["/TEXT", "/GDIR=game1/"],
            {"game1/error.log": File(error_log(43)), "game1/SCORE.LOG": File(score_log(four))}),
        rankvold("error-log-two-spellings", ["/TEXT", "/GDIR=game1/"],
                 {"game1/error.log": File(error_log(43)), "game1/ERROR.LOG": File(error_log(44)),
                  "game1/Score.Log": File(score_log(four))},
                 posix_only="two names in one folder that differ in case only"),
        rankvold("both-logs-missing", ["/CAT", "/GDIR=game1/"], {"game1": Dir()}),
    ]

    # Score.Log as the host may leave it, and as it should not be.
    def score_case(name, log, style="/TEXT", **options):
        given = {"game1/Error.Log": File(error_log(42))}
        if log is not None:
            given["game1/Score.Log"] = log
        return rankvold("score-log-" + name, [style, "/GDIR=game1/"], given, **options)

    twelve = [(NAMES[i], 100 * i, i, i, i, i) for i in range(12)]
    cases += [
        score_case("missing", None),
        score_case("directory", Dir()),
        score_case("line-past-16-mib", Sparse(17 << 20)),
        score_case("unreadable", File(score_log(four), 0o000), other_user=True,
                   posix_only="permission bits"),
        rankvold("score-log-link-of-other-user", ["/TEXT", "/GDIR=game1/"],
                 {"game1/Error.Log": File(error_log(42)),
                  "game1/Score.Log": Link("../other/Score.Log", owner=NOBODY),
                  "other/Score.Log": File(score_log(four), 0o600)},
                 posix_only="symbolic links of another user"),
        rankvold("score-log-of-the-owner-read-as-him", ["/TEXT", "/GDIR=game1/"],
                 {"game1/Error.Log": File(error_log(42), 0o600, owner=NOBODY),
                  "game1/Score.Log": File(score_log(four), 0o600, owner=NOBODY),
                  "game1": Dir(0o700, owner=NOBODY)},
                 posix_only="owners"),
        score_case("no-race", File(score_log([]))),
        score_case("empty", File(b"")),
        score_case("empty-line-after-races", File(score_log(four) + CR_LF)),
        score_case("twelve-races", File(score_log(twelve))),
        score_case("thirteen-races", File(score_log(twelve + twelve[:1]))),
        score_case("eleven-races", File(score_log(twelve[:11])), style="/ANSI"),
        score_case("lf-only", File(score_log(four, b"\n"))),
        score_case("lf-then-cr", File(score_log(four[:1], b"\n") + score_log(four[1:], b"\r",
                                                                         header=[])),
                   style="/ANSI"),
        score_case("lf-after-first-cr", File(score_log(four[:1]) + score_log(four[1:], b"\n",
                                                                         header=[]))),
        score_case("cr-only", File(score_log(four, b"\r")), style="/CAT"),
        score_case("ctrl-z-after-races", File(score_log(four) + b"\x1a" + race_line(
            b"Ghost", 1, 1, 1, 1, 1) + CR_LF)),
        score_case("ctrl-z-among-races", File(score_log(four[:2]) + b"\x1a" + score_log(four))),
        score_case("ctrl-z-in-race-line", File(score_log(four[:2]) + race_line(
            b"Cut", 1, 2, 3, 4, 5)[:30] + b"\x1a")),
        score_case("long-race-line", File(score_log([four[0], race_line(*four[1]) + b"#" * 400,
                                                     four[2]]))),
        score_case("long-header", File(score_log(four, header=[b"=" * 600, b"-" * 256]))),
        score_case("left-aligned", File(score_log([r + (True,) for r in four])), style="/ANSI"),
        score_case("hexadecimal", File(score_log([(b"Hex", b"$FFFFFF", b"$1F", b"$a", b"$FFFF",
                                                   b"-$FFF"), four[1]])), style="/ANSI"),
        score_case("widest-scores", File(score_log([(b"Wide", 9999999, 9999, 9999, 99999, 99999),
                                                    (b"Wider", b"$FFFFFF", 1, 1, 1, 1),
                                                    (b"Eight", b"12345678", 1, 1, 1, 1),
                                                    (b"Negative", -999999, -999, -999, -9999,
                                                     -9999)])), style="/HTML"),
        score_case("sign-of-small-shares", File(score_log([
            (b"Fascists", 2000, 30, -1, -821, 10), (b"Lizards", 1800, 100, 120, 99999, 0),
            (b"Robots", 1500, 70, 131, 99999, -1), (b"Crystal", 900, -1, 0, 50, 190)])),
            style="/TEXT"),
        score_case("zero-totals", File(score_log([(b"Up", 5, 3, 2, 1, 1),
                                                  (b"Down", 5, -3, -2, -1, -1)])), style="/JSON"),
        score_case("number-then-letters", File(score_log([(b"Mixed", b"12ab", b"3x", b"4 4",
                                                           b"5-", b"6$")]))),
        score_case("tab-in-window", File(score_log([(b"Tab", b"\t12", 1, 1, 1, 1)]))),
        score_case("hostile-names", File(score_log([(n, 10 * i, i, 1, 1, 1) for i, n in
                                                    enumerate(HOSTILE_NAMES[:11])])),
                   style="/ANSI"),
        score_case("hostile-names-html", File(score_log([(n, 10 * i, i, 1, 1, 1) for i, n in
                                                         enumerate(HOSTILE_NAMES[4:])])),
                   style="/HTML"),
        score_case("hostile-names-json", File(score_log([(n, 10 * i, i, 1, 1, 1) for i, n in
                                                         enumerate(HOSTILE_NAMES[4:])])),
                   style="/JSON"),
        score_case("short-race-line", File(score_log([four[0], b" Short     12"]))),
        rankvold("score-log-lower-case-name", ["/TEXT", "/GDIR=game1/"],
            {"game1/Error.Log": File(error_log(42)), "game1/score.log": File(score_log(four))}),
    ]
    for window, (start, width) in enumerate([(15, 7), (24, 4), (33, 4), (43, 5), (53, 5)]):
        line = bytearray(race_line(*four[0]))
        line[start - 1:start - 1 + width] = b" " * width
        cases.append(score_case("blank-window-%d" % (window + 1),
                                File(score_log([four[1], bytes(line)]))))

    # The score history.
    def history(rows, end=CR_LF, header=b"turn,name,score,planets,starbases,capitalShips,"
                                         b"freighters"):
        return header + end + b"".join(row + end for row in rows)

    past = [b"%d,The Feds,%d,%d,3,20,25" % (t, 4000 + t, 30 + t) for t in (38, 39, 40, 41)]
    past += [b"%d,Lizards,%d,%d,8,40,20" % (t, 9000 + 100 * t, 50 + t) for t in (39, 40, 41)]
    past.sort(key=lambda row: int(row.split(b",")[0]))
    game = game_files(42, four)

    def hist(name, arguments, csv=None, **options):
        given = dict(game)
        if csv is not None:
            given["game1/Rankvold.csv"] = csv
        return rankvold("history-" + name, arguments + ["/GDIR=game1/"], given, **options)

    cases += [
        hist("first-night-html", ["/HTML", "/HIST"]),
        hist("first-night-json", ["/Json", "/Hist"]),
        hist("first-night-text", ["/TEXT", "/HIST"]),
        hist("next-night-html", ["/HTML", "/HIST"], File(history(past))),
        hist("next-night-json", ["/JSON", "/HIST"], File(history(past))),
        hist("same-turn-again", ["/JSON", "/HIST"], File(history(past + [
            b"42,The Feds,1,1,1,1,1"]))),
        hist("going-back", ["/JSON", "/HIST"], File(history(past + [
            b"50,The Feds,1,1,1,1,1", b"51,The Feds,2,2,2,2,2"]))),
        hist("byte-order-mark", ["/JSON", "/HIST"], File(b"\xef\xbb\xbf" + history(past))),
        hist("quoted-names", ["/JSON", "/HIST"], File(history([
            b'41,"Fe,d ""Q""",500,5,0,2,1', b'41," Blank",1,1,1,1,1']))),
        hist("other-header", ["/HTML", "/HIST"], File(history(past, header=b"turn,name"))),
        hist("cut-short", ["/JSON", "/HIST"], File(history(past)[:-9])),
        hist("lf-only", ["/JSON", "/HIST"], File(history(past, end=b"\n"))),
        hist("lf-cut-short", ["/JSON", "/HIST"], File(history(past, end=b"\n")[:-1])),
        hist("field-too-many", ["/JSON", "/HIST"], File(history([b"41,A,1,1,1,1,1,1"]))),
        hist("not-a-number", ["/JSON", "/HIST"], File(history([b"41,A,1,x,1,1,1"]))),
        hist("turns-out-of-order", ["/JSON", "/HIST"], File(history([b"41,A,1,1,1,1,1",
                                                                   b"40,A,1,1,1,1,1"]))),
        hist("twelfth-race", ["/JSON", "/HIST"], File(history([b"41,R%d,1,1,1,1,1" % i
                                                              for i in range(12)]))),
        hist("empty-file", ["/JSON", "/HIST"], File(b"")),
        hist("directory", ["/HTML", "/HIST"], Dir()),
        hist("read-only", ["/JSON", "/HIST"], File(history(past), 0o444)),
        rankvold("history-lower-case-name", ["/JSON", "/HIST", "/GDIR=game1/"],
            dict(game, **{"game1/RANKVOLD.CSV": File(history(past))})),
        rankvold(
            "history-directory-closed", ["/JSON", "/HIST", "/GDIR=game1/", "/NAME=out/board.json"],
            dict(game, **{"game1/Rankvold.csv": File(history(past), 0o666), "game1": Dir(0o555),
                          "out": Dir(0o777)}),
            other_user=True, posix_only="permission bits"),
        hist("and-a-failed-board", ["/JSON", "/HIST", "/NAME=nowhere/x.json"]),
        # Another game's history through its owner's link: nothing of it is
        # read, shown or copied.
        rankvold("history-link-of-other-user", ["/JSON", "/HIST", "/GDIR=game1/"],
                 dict(game, **{"game1/Rankvold.csv": Link("../game2/Rankvold.csv", owner=NOBODY),
                               "game2/Rankvold.csv": File(history(past + [
                                   b"50,Secret,1,1,1,1,1"]), 0o600)}),
                 posix_only="symbolic links of another user"),
        # Later turns dropped: the copy has the history's own mode and owner.
        hist("going-back-copy-keeps-mode", ["/JSON", "/HIST"], File(history(past + [
            b"50,The Feds,1,1,1,1,1"]), 0o640)),
        # Not replaceable (written in place): no copy either.
        rankvold(
            "history-going-back-directory-closed",
            ["/JSON", "/HIST", "/GDIR=game1/", "/NAME=out/board.json"],
            dict(game, **{"game1/Rankvold.csv": File(history(past + [b"50,A,1,1,1,1,1"]), 0o666),
                          "game1": Dir(0o555), "out": Dir(0o777)}),
            other_user=True, posix_only="permission bits"),
        rankvold("too-many-open-files-for-the-history", ["/JSON", "/HIST", "/GDIR=game1/"],
                 dict(game, **{"game1/Rankvold.csv": File(history(past + [
                     b"50,The Feds,1,1,1,1,1"]))}),
                 open_files=6, posix_only="resource limits", emulated=False),
    ]

    # Whole random games in random styles: the mixtures.
    for i in range(120):
        count = rng.choice([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 11, 12])
        races = [random_race(rng) for _ in range(count)]
        end = rng.choice([CR_LF] * 8 + [b"\n", b"\r"])
        score = score_log(races, end)
        if rng.chance(8):
            score += rng.choice([b"\x1a", CR_LF, b"\x1a junk"])
        turn = rng.choice([rng.between(0, 9999), b"$%X" % rng.between(0, 4095), -rng.below(99),
                           b"  %d" % rng.below(99), b"x"]) if rng.chance(20) else rng.between(1,
                                                                                              999)
        given = {"game1/Error.Log": File(error_log(turn, CR_LF if rng.chance(90) else end)),
                 "game1/Score.Log": File(score)}
        style = rng.choice(STYLES)
        arguments = [spelling(rng, style), "/GDIR=game1/"]
        if rng.chance(40):
            arguments.append("/GNUM=%d" % rng.between(-99, 1200))
        if rng.chance(15) and style in ("/TEXT", "/ANSI"):
            arguments.append("/SAUCE")
        if rng.chance(10):
            arguments.append("/NAME=")
        cases.append(rankvold("random-%03d" % (i + 1), arguments, given))
    return cases


# --- The door -------------------------------------------------------------------


def door_config(games, end=CR_LF):
    """Ten values; line 3 is the number of games."""
    count = games if isinstance(games, bytes) else str(games).encode()
    return lines([b"1996", b"HKTD", count, b"10", b"ON", b"7", b"30",
                  b"The Halvorsk Nightly Games BBS", b"Sysop", b"VGA Planets"], end)


ALL_DAYS = b"1111111"
NO_DAY = b"0000000"

WORDS = [b"GAME1", b"3", b"7", b"11", b"-turn", b"/fast", b"$(rm -rf /)", b"`id`", b"a;b",
         b"'q'", b'"dq"', b"*", b"~", b"%PATH%", b"x|y", b"C:\\VGA\\GAME1", b"--", b"-",
         b"&&", b"$HOME"]


def random_config_line(rng):
    pick = rng.below(10)
    if pick == 0:
        return b""
    words = [rng.choice(WORDS) for _ in range(rng.between(1, 6))]
    line = b"".join(w + rng.choice([b" ", b" ", b"  ", b"\t"]) for w in words).rstrip(b" \t")
    if pick == 1:
        line += b" /"
    elif pick == 2:
        line = b"x" * rng.between(120, 300)
    elif pick == 3:
        line += b"/"
    return line


def night(games, config, names, turn=41, dirs=None, end=CR_LF, advance=True, cplayer=None,
          host=None, extra=None):
    """A door of `games` games: KTDDOOR.CFG, the two lists, stand-ins for
    both programs, and each game's directory at `turn` (only those in
    `dirs` when given)."""
    given = {"door/KTDDOOR.CFG": File(door_config(games, end)),
             "door/KTDPGFS.DAT": File(lines(config, end)),
             "door/GAMENAME.CFG": File(lines(names, end))}
    count = games if isinstance(games, int) else 0
    for n in (dirs if dirs is not None else range(1, min(count, 12) + 1)):
        given["door/GAME%d/Error.Log" % n] = File(error_log(turn))
    fakes = {"door/CPLAYER.EXE": cplayer or Fake(),
             "door/HOST.EXE": host or Fake(error_log=error_log(turn + 1) if advance else None)}
    given.update(extra or {})
    return given, fakes


def dailyhost(name, arguments, setup, **options):
    given, fakes = setup
    return Case("dailyhost/" + name, "dailyhost", arguments, given, directory="door", fakes=fakes,
                **options)


def dailyhost_cases(rng):
    cases = []
    log = ["--log=night.log"]
    two = night(2, [b"GAME1 3 7", b"GAME2 /"], [b"Cosmic Conquest 1111111",
                                                 b"Weekend Warriors 0000000"])

    # Whole nights.
    cases += [
        dailyhost("two-games", log, two),
        dailyhost("two-games-no-log", [], two),
        dailyhost("no-game-due", log, night(3, [b"A", b"B", b"C"], [NO_DAY] * 3)),
        dailyhost("no-game", log, night(0, [], [])),
        dailyhost("negative-game-count", log, night(-4, [b"A"], [ALL_DAYS])),
        dailyhost("thirty-games-of-forty", [], night(40, [b"G%d" % n for n in range(1, 41)],
                                                     [ALL_DAYS] * 40, dirs=[])),
        dailyhost("lists-shorter-than-games", log, night(5, [b"G1", b"G2"], [ALL_DAYS] * 3)),
        dailyhost("host-only-lines", log, night(3, [b"/", b"GAME2 /", b"a/b"], [ALL_DAYS] * 3)),
        dailyhost("tail-of-126", log, night(1, [b"w" * 120 + b" ab cd ef gh"], [ALL_DAYS])),
        dailyhost("hostile-tails", log, night(4, [b"$(rm -rf /) `id` a;b",
                                                  b"'q' \"dq\" * ~ %PATH%", b"\t\tlead  \t trail\t",
                                                  b"x|y && --"], [ALL_DAYS] * 4)),
        dailyhost("code-page-tail", log, night(1, [b"\xe9t\xe9 \xa5\xae"], [ALL_DAYS]),
                  posix_only="the tail's code page"),
        dailyhost("game-without-directory", log, night(2, [b"A", b"B"], [ALL_DAYS] * 2,
                                                       dirs=[2])),
        dailyhost("game-without-error-log", log, night(1, [b"A"], [ALL_DAYS], dirs=[],
                                                       extra={"door/GAME1": Dir()})),
        dailyhost("lower-case-names", log, (
            {"door/ktddoor.cfg": File(door_config(1)), "door/Ktdpgfs.dat": File(lines([b"A"])),
             "door/gamename.cfg": File(lines([ALL_DAYS])),
             "door/game1/error.log": File(error_log(41))},
            {"door/cplayer.exe": Fake(), "door/Host.Exe": Fake()})),
        dailyhost("mask-longer-line", log, night(2, [b"A", b"B"], [b"Name 0000000 1111111",
                                                                 b"1111111 0000000"])),
        dailyhost("masks-of-other-characters", log, night(3, [b"A", b"B", b"C"],
                                                          [b"xxxxxxx", b"       ", b"2222222"])),
    ]
    for i in range(40):
        games = rng.choice([1, 1, 2, 2, 3, 4, 5, 8, 12])
        config = [random_config_line(rng) for _ in range(games)]
        names = [rng.choice([b"", b"Game %d " % n, b"x" * rng.between(0, 300)]) +
                 rng.choice([ALL_DAYS, ALL_DAYS, NO_DAY]) for n in range(games)]
        dirs = [n for n in range(1, games + 1) if rng.chance(80)]
        end = rng.choice([CR_LF] * 6 + [b"\n", b"\r"])
        host_exit = rng.choice([0] * 6 + [1, 3])
        cplayer_exit = rng.choice([0] * 6 + [2, 255])
        setup = night(games, config, names, dirs=dirs, end=end, advance=rng.chance(85),
                      cplayer=Fake(exit=cplayer_exit),
                      host=Fake(exit=host_exit, error_log=error_log(42)))
        arguments = list(log) if rng.chance(70) else []
        if rng.chance(20):
            arguments.append("--backup=%d" % rng.between(1, 3))
        posix_only = None
        if any(b >= 0x80 for line in config for b in line):
            posix_only = "the tail's code page"
        elif any(a.startswith("--backup") for a in arguments) and len(dirs) < games:
            posix_only = MISSING_FOLDER
        cases.append(dailyhost("random-%02d" % (i + 1), arguments, setup, posix_only=posix_only))

    # KTDDOOR.CFG.
    def config_case(name, data, **options):
        given, fakes = night(2, [b"A", b"B"], [ALL_DAYS] * 2)
        if data is None:
            del given["door/KTDDOOR.CFG"]
        else:
            given["door/KTDDOOR.CFG"] = data
        return dailyhost("door-config-" + name, log, (given, fakes), **options)

    cases += [
        config_case("missing", None),
        config_case("directory", Dir()),
        config_case("line-past-16-mib", Sparse(17 << 20)),
        dailyhost("door-config-unreadable", log, night(2, [b"A", b"B"], [ALL_DAYS] * 2, extra={
            "door": Dir(0o777), "door/KTDDOOR.CFG": File(door_config(2), 0o000)}),
            other_user=True, posix_only="permission bits"),
        config_case("empty", File(b"")),
        config_case("lf-only", File(door_config(2, b"\n"))),
        config_case("lf-after-first-cr", File(b"1996\r\n" + door_config(2, b"\n")[5:])),
        config_case("cr-only", File(door_config(2, b"\r"))),
        config_case("ctrl-z-before-line-3", File(lines([b"1996", b"HKTD"]) + b"\x1a2\r\n")),
        config_case("ctrl-z-after-line-3", File(lines([b"1996", b"HKTD", b"1"]) + b"\x1a9\r\n")),
        config_case("hexadecimal", File(door_config(b"$2"))),
        config_case("negative", File(door_config(b"-1"))),
        config_case("plus", File(door_config(b"+2"))),
        config_case("blanks-and-tabs", File(door_config(b" \t 2 games"))),
        config_case("empty-line-3", File(lines([b"1996", b"HKTD", b"", b"2", b"ON", b"7", b"30",
                                                b"BBS", b"Sysop", b"VGA"]))),
        config_case("malformed-count", File(door_config(b"2x"))),
        config_case("lone-minus", File(door_config(b"-"))),
        config_case("malformed-line-1", File(lines([b"19x6", b"HKTD", b"2"]))),
        config_case("long-lines", File(lines([b"1996", b"H" * 400, b"2", b"1" + b"0" * 40]))),
        config_case("wide-count", File(door_config(b"65538"))),
        config_case("short-file", File(lines([b"1996", b"HKTD", b"2"]))),
        # The door's files keep to the rule for links of every file.
        dailyhost("door-config-link-of-other-user", log, night(2, [b"A", b"B"], [ALL_DAYS] * 2,
                                                                extra={
            "door/KTDDOOR.CFG": Link("../elsewhere/KTDDOOR.CFG", owner=NOBODY),
            "elsewhere/KTDDOOR.CFG": File(door_config(2))}),
            posix_only="symbolic links of another user"),
        dailyhost("game-names-link-of-other-user", log, night(2, [b"A", b"B"], [ALL_DAYS] * 2,
                                                               extra={
            "door/GAMENAME.CFG": Link("../elsewhere/GAMENAME.CFG", owner=NOBODY),
            "elsewhere/GAMENAME.CFG": File(ALL_DAYS + CR_LF + ALL_DAYS + CR_LF)}),
            posix_only="symbolic links of another user"),
    ]

    # The two lists.
    def lists_case(name, config=b"A\r\nB\r\n", names=ALL_DAYS + CR_LF + ALL_DAYS + CR_LF,
                   arguments=log, **options):
        given, fakes = night(2, [], [])
        for path, data in (("door/KTDPGFS.DAT", config), ("door/GAMENAME.CFG", names)):
            if data is None:
                del given[path]
            else:
                given[path] = data if not isinstance(data, bytes) else File(data)
        return dailyhost("lists-" + name, arguments, (given, fakes), **options)

    cases += [
        lists_case("game-config-missing", config=None),
        lists_case("game-names-missing", names=None),
        lists_case("both-missing", config=None, names=None),
        lists_case("game-config-directory", config=Dir()),
        lists_case("game-names-directory", names=Dir()),
        lists_case("game-names-fifo", names=Fifo(), posix_only="FIFOs"),
        lists_case("game-config-past-16-mib", config=Sparse(17 << 20)),
        lists_case("game-names-past-16-mib", names=Sparse(17 << 20)),
        lists_case("game-config-read-only", config=File(b"A\r\nB\r\n", 0o444)),
        lists_case("game-names-read-only", names=File(ALL_DAYS * 2 + CR_LF, 0o444)),
        lists_case("lf-only", config=b"A\nB\n", names=ALL_DAYS + b"\n" + ALL_DAYS + b"\n"),
        lists_case("lf-after-first-cr", config=b"A\r\nB\nC /\r\n", names=ALL_DAYS + b"\r" +
                   ALL_DAYS + b"\n" + NO_DAY + b"\n"),
        lists_case("ctrl-z", config=b"A\r\n\x1aB\r\n", names=ALL_DAYS + CR_LF + b"\x1a1111111"),
        lists_case("long-lines", config=b"y" * 400 + CR_LF + b"B" * 300 + b" /" + CR_LF,
                   names=b"n" * 500 + ALL_DAYS + CR_LF + b"N" * 254 + b"1" + CR_LF),
        lists_case("empty", config=b"", names=b""),
        dailyhost(
            "lists-game-config-unreadable", log,
            night(1, [b"A"], [ALL_DAYS], extra={"door": Dir(0o777),
                                                "door/KTDPGFS.DAT": File(b"A\r\n", 0o000)}),
            other_user=True, posix_only="permission bits"),
    ]
    # What a stopped run left: the list it took.
    taken_setup = night(1, [], [ALL_DAYS], extra={"door/.dailyhost-pending": File(b"TAKEN\r\n")})
    del taken_setup[0]["door/KTDPGFS.DAT"]
    cases += [
        dailyhost("taken-list-used", log, taken_setup),
        dailyhost("door-list-newer-than-taken", log, night(
            1, [b"NEW"], [ALL_DAYS], extra={"door/.dailyhost-pending": File(b"TAKEN\r\n")})),
    ]

    # The programs.
    def programs_case(name, cplayer, host, arguments=log, config=(b"A B",), **options):
        setup = night(1, list(config), [ALL_DAYS], cplayer=cplayer, host=host)
        return dailyhost("programs-" + name, arguments, setup, **options)

    advancing = Fake(error_log=error_log(42))
    cases += [
        programs_case("cplayer-fails", Fake(exit=2), advancing),
        programs_case("host-fails", Fake(), Fake(exit=1, error_log=error_log(42))),
        programs_case("host-exit-255", Fake(), Fake(exit=255, error_log=error_log(42))),
        programs_case("host-does-not-advance", Fake(), Fake()),
        programs_case("host-goes-back", Fake(), Fake(error_log=error_log(40))),
        programs_case("host-breaks-error-log", Fake(), Fake(error_log=b"garbage\r\n")),
        programs_case("cplayer-killed", Fake(killed=True), advancing,
                      posix_only="signals"),
        programs_case("host-killed", Fake(), Fake(killed=True), posix_only="signals"),
        programs_case("host-past-time-limit", Fake(), Fake(sleep=True),
                      arguments=log + ["--time-limit=1s"]),
        programs_case("stopped", Fake(), Fake(stop=True, error_log=error_log(42)),
                      posix_only="signals"),
        programs_case("host-removes-taken-list", Fake(),
                      Fake(error_log=error_log(42), remove=".dailyhost-pending")),
        programs_case("cplayer-not-executable", Fake(mode=0o644), advancing,
                      posix_only="execute bits"),
        programs_case("host-not-executable", Fake(), Fake(mode=0o644), posix_only="execute bits"),
        programs_case("cplayer-not-a-program", Fake(text=b"echo no #! line\n", mode=0o755),
                      advancing),
        programs_case("host-not-a-program", Fake(), Fake(text=b"MZ", mode=0o755)),
        programs_case("host-group-writable", Fake(), Fake(mode=0o775, error_log=error_log(42)),
                      posix_only="the owner check of every program"),
    ]
    missing_cplayer = night(1, [b"A"], [ALL_DAYS])
    del missing_cplayer[1]["door/CPLAYER.EXE"]
    missing_host = night(1, [b"A"], [ALL_DAYS])
    del missing_host[1]["door/HOST.EXE"]
    missing_both = night(2, [b"A", b"B /"], [ALL_DAYS] * 2)
    missing_both[1].clear()
    host_directory = night(1, [b"A /"], [ALL_DAYS])
    del host_directory[1]["door/HOST.EXE"]
    host_directory[0]["door/HOST.EXE"] = Dir()
    open_door = night(1, [b"A"], [ALL_DAYS], extra={"door": Dir(0o777)})
    cases += [
        dailyhost("programs-cplayer-missing", log, missing_cplayer),
        dailyhost("programs-host-missing", log, missing_host),
        dailyhost("programs-both-missing", log, missing_both),
        dailyhost("programs-host-directory", log, host_directory),
        dailyhost("programs-in-a-door-others-may-write", log, open_door,
                  posix_only="the owner check of every program"),
    ]

    # The options.
    preview = night(3, [b"A B", b"C /", b""], [b"Short 1", b"1000001", b"0101010 "])
    for day in ["sun", "Monday", "TUE", "wednesday", "thu", "FRIDAY", "Saturday"]:
        cases.append(dailyhost("dry-run-" + day.lower(), ["--dry-run", "--day=" + day], preview,
                               posix_only="the tail in one pair of quotes"))
    cases += [
        dailyhost("dry-run-day-apart", ["--day", "sat", "--dry-run"], preview,
                  posix_only="the tail in one pair of quotes"),
        dailyhost("dry-run-today", ["--dry-run"], night(2, [b"A", b"B"], [ALL_DAYS, NO_DAY]),
                  posix_only="the tail in one pair of quotes"),
        dailyhost("dry-run-hosts-only", ["--dry-run", "--day=sat"], night(
            2, [b"A /", b"/"], [ALL_DAYS, ALL_DAYS])),
        dailyhost("dry-run-missing-list", ["--dry-run", "--day=sat"], lists_setup_missing()),
        dailyhost("dry-run-to-full-output", ["--dry-run", "--day=mon"], night(
            1, [b"A /"], [ALL_DAYS]), stdout="full"),
        dailyhost("day-without-dry-run", ["--day=sat"], two),
        dailyhost("day-unknown", ["--dry-run", "--day=funday"], two),
        dailyhost("day-missing-value", ["--dry-run", "--day"], two),
        dailyhost("log-apart", ["--log", "other.log"], two),
        dailyhost("log-empty", ["--log="], two),
        dailyhost("log-missing-value", ["--log"], two),
        dailyhost("log-in-missing-directory", ["--log=nowhere/night.log"], two),
        dailyhost("log-appended", log, night(1, [b"A"], [ALL_DAYS], extra={
            "door/night.log": File(b"1999-12-31T03:30:00+01:00 end: exit code 0\n")})),
        dailyhost("log-device", ["--log=/dev/full"], two, posix_only="/dev/full"),
        dailyhost("log-full", log, night(1, [b"A"], [ALL_DAYS], extra={
            "door/night.log": File(b"x" * 4095 + b"\n")}), file_size_limit=4096,
            posix_only="resource limits"),
        dailyhost("log-too-long", ["--log=" + "l" * 4100], two),
        dailyhost("log-hard-link", log, night(1, [b"A"], [ALL_DAYS], extra={
            "door/night.log": HardLink("other.txt"), "other.txt": File(b"another file\n")}),
            posix_only="hard links made by root"),
        dailyhost("too-many-open-files", log, two, open_files=5, posix_only="resource limits",
                  emulated=False),
        dailyhost("too-many-open-files-for-the-lists", [], two, open_files=7,
                  posix_only="resource limits", emulated=False),
        dailyhost("time-limit-zero", ["--time-limit=0s"], two),
        dailyhost("time-limit-without-unit", ["--time-limit=90"], two),
        dailyhost("time-limit-other-unit", ["--time-limit=2d"], two),
        dailyhost("time-limit-too-long", ["--time-limit=1234567890s"], two),
        dailyhost("time-limit-missing-value", ["--time-limit"], two),
        dailyhost("time-limit-minutes", log + ["--time-limit=90m"], two),
        dailyhost("time-limit-hours", ["--time-limit", "2h"], two),
        dailyhost("backup-zero", ["--backup=0"], two),
        dailyhost("backup-thousand", ["--backup=1000"], two),
        dailyhost("backup-letters", ["--backup=x"], two),
        dailyhost("backup-missing-value", ["--backup"], two),
        dailyhost("unknown-argument", ["--fast"], two),
        dailyhost("help-spelt-otherwise", ["-h"], two),
        dailyhost("help", ["--help"], two, posix_only=WINDOWS_HELP),
        dailyhost("help-wins", ["--dry-run", "--bogus", "--help"], two, posix_only=WINDOWS_HELP),
        dailyhost("version", ["--version"], two),
        dailyhost("help-to-full-output", ["--help"], two, stdout="full"),
        dailyhost("version-to-full-output", ["--version"], two, stdout="full"),
        # A good night with --quiet says nothing; what went wrong is said.
        dailyhost("quiet-good-night", log + ["--quiet"], night(
            3, [b"A", b"B", b"C /"], [ALL_DAYS, NO_DAY, ALL_DAYS],
            extra={"door/.dailyhost-journal": Dated(b"@DAY+0@ GAME3\r\n")})),
        dailyhost("quiet-without-log", ["--quiet"], two),
        dailyhost("quiet-host-fails", ["--quiet"] + log, night(
            2, [b"A", b"/"], [NO_DAY, ALL_DAYS], host=Fake(exit=1, error_log=error_log(42)))),
        dailyhost("quiet-missing-list", ["--quiet"], lists_setup_missing()),
        dailyhost("quiet-dry-run", ["--dry-run", "--quiet", "--day=sat"], preview,
                  posix_only="the tail in one pair of quotes"),
        dailyhost("quiet-spelt-otherwise", ["--QUIET"], two),
        # The night's summary counts games and programs apart.
        dailyhost("summary-failed-and-stopped-games", log, night(
            3, [b"/", b"A", b"/"], [ALL_DAYS] * 3, cplayer=Fake(stop=True),
            host=Fake(exit=1, error_log=error_log(42))), posix_only="signals"),
    ]

    # The journal.
    def journal_case(name, journal, **options):
        setup = night(3, [b"A", b"B", b"C"], [ALL_DAYS] * 3, extra={"door/.dailyhost-journal":
                                                                     journal})
        return dailyhost("journal-" + name, log, setup, **options)

    cases += [
        journal_case("hosted-today", Dated(b"@DAY+0@ GAME2\r\n@DAY-1@ GAME1\r\n")),
        journal_case("stale-lines-dropped", Dated(b"@DAY-8@ GAME1\r\n@DAY-7@ GAME2\r\n"
                                                  b"@DAY-6@ GAME3\r\nnot a line\r\n"
                                                  b"@DAY+3@ GAME1\r\n@DAY+0@ GAME0\r\n")),
        journal_case("directory", Dir()),
        dailyhost("journal-link-of-other-user", log, night(
            1, [b"A"], [ALL_DAYS], extra={
                "door/.dailyhost-journal": Link("../elsewhere/journal", owner=NOBODY),
                "elsewhere/journal": Dated(b"@DAY+0@ GAME1\r\n")}),
            posix_only="symbolic links of another user"),
        journal_case("lf-only", Dated(b"@DAY+0@ GAME1\n@DAY+0@ GAME3\n")),
        dailyhost(
            "journal-read-only", log, night(1, [b"A"], [ALL_DAYS], extra={
                "door": Dir(0o777), "door/GAME1": Dir(0o777),
                "door/.dailyhost-journal": File(b"", 0o444)}),
            other_user=True, posix_only="permission bits"),
        dailyhost("journal-hosted-today-dry-run", ["--dry-run"], night(
            2, [b"A", b"B /"], [ALL_DAYS] * 2,
            extra={"door/.dailyhost-journal": Dated(b"@DAY+0@ GAME1\r\n")}),
            posix_only="the tail in one pair of quotes"),
    ]

    # The lock.
    cases += [
        dailyhost("lock-held", log, two, hold_lock=True, posix_only="a POSIX record lock"),
        dailyhost("lock-file-directory", log, night(1, [b"A"], [ALL_DAYS], extra={
            "door/.dailyhost-lock": Dir()})),
        dailyhost("lock-in-closed-door", [], night(1, [b"A"], [ALL_DAYS], extra={
            "door": Dir(0o555)}), other_user=True, posix_only="permission bits"),
    ]

    # The backups.
    old = 946684800  # 2000-01-01

    def backup_case(name, arguments, extra, dirs=None, **options):
        setup = night(2, [b"A", b"B /"], [ALL_DAYS] * 2, dirs=dirs, extra=extra)
        return dailyhost("backup-" + name, log + arguments, setup, **options)

    cases += [
        backup_case("first", ["--backup=3"], {}),
        backup_case("by-date", ["--backup=3"], {"door/GAME2": Dir()}, dirs=[1]),
        backup_case("same-turn-replaced", ["--backup=2"], {
            "door/BACKUP/GAME1/turn-0041/Error.Log": File(b"old copy\r\n")}),
        backup_case("oldest-removed", ["--backup=2"], {
            "door/BACKUP/GAME1/turn-0039/Error.Log": File(b"39\r\n"),
            "door/BACKUP/GAME1/turn-0039": Dir(mtime=old),
            "door/BACKUP/GAME1/turn-0040/Error.Log": File(b"40\r\n"),
            "door/BACKUP/GAME1/turn-0040": Dir(mtime=old + 86400)}),
        backup_case("backup-is-a-file", ["--backup=1"], {"door/BACKUP": File(b"not a folder")}),
        backup_case("old-copy-cannot-go", ["--backup=1"], {
            "door/BACKUP/GAME1/turn-0040/nested/deeper/Error.Log": File(b"40\r\n"),
            "door/BACKUP/GAME1/turn-0040": Dir(mtime=old)}),
        backup_case("game-files-kept-as-they-are", ["--backup=1"], {
            "door/GAME1/Rankvold.ANS": File(b"board\r\n", 0o600),
            "door/GAME1/sub/skipped": File(b"not copied")}),
        # BACKUP/ is the door's, each game's folder its owner's: one of
        # another user's, as an earlier version left it, is refused.
        backup_case("folder-of-another-user", ["--backup=1"], {
            "door/BACKUP": Dir(owner=NOBODY),
            "door/BACKUP/GAME1/turn-0041/Error.Log": File(b"old copy\r\n")}),
        backup_case("game-folder-of-another-user", ["--backup=1"], {
            "door/BACKUP/GAME1": Dir(owner=NOBODY),
            "door/BACKUP/GAME1/.dailyhost-copy/Error.Log": File(b"another's copy\r\n")}),
        backup_case("of-another-users-game", ["--backup=1"], {
            "door/GAME1": Dir(0o700, owner=NOBODY),
            "door/GAME1/PLAYER1.TRN": File(b"turn\r\n", 0o600, owner=NOBODY)}),
        backup_case("old-copy-file-a-hard-link", ["--backup=1"], {
            "door/BACKUP/GAME1/turn-0041/Error.Log": HardLink("other.txt"),
            "other.txt": File(b"another file\r\n", 0o600)},
            posix_only="hard links made by root"),
        backup_case("too-many-open-files", ["--backup=1"], {}, open_files=10,
                    posix_only="resource limits", emulated=False),
    ]

    # The last step.
    cases += [
        dailyhost("delete-refused", log, night(1, [b"A"], [ALL_DAYS], extra={
            "door/KTDPGFS.DAT": File(b"A\r\n", 0o444)})),
        dailyhost("door-path-too-long", [], night(1, [b"A"], [ALL_DAYS]), padded_to=4070,
                  posix_only="paths of 4,070 bytes"),
    ]
    return cases


def lists_setup_missing():
    given, fakes = night(1, [b"A"], [ALL_DAYS])
    del given["door/KTDPGFS.DAT"]
    return given, fakes



# --- The door's overview -----------------------------------------------------------

# Midday, so that the local date is the same in every time zone the suite
# runs in; the overview shows it as the day the game was last hosted.
HOSTED = 1768478400  # 2026-01-15 12:00 UTC


def overview_door(names, games=None, logs=(), turn_files=None, extra=None):
    """A door whose games in `logs` have Error.Log and Score.Log, hosted at
    HOSTED; `turn_files` maps a game's turn file to seconds after it."""
    given = {"door/KTDDOOR.CFG": File(door_config(len(names) if games is None else games)),
             "door/GAMENAME.CFG": File(lines(names))}
    races = [(b"Lizards", 10450, 61, 9, 48, 22), (b"The Feds", 14210, 38, 4, 25, 30),
             (b"Bird Men", 999, 0, 0, 3, -1)]
    # A game without logs has its directory, which Windows would otherwise
    # report as a path not found.
    for n in range(1, len(names) + 1):
        given["door/GAME%d" % n] = Dir()
    for n in logs:
        given["door/GAME%d/Error.Log" % n] = File(error_log(40 + n), mtime=HOSTED)
        given["door/GAME%d/Score.Log" % n] = File(score_log(races), mtime=HOSTED)
    for path, after in (turn_files or {}).items():
        given["door/" + path] = File(b"turn", mtime=HOSTED + after)
    given.update(extra or {})
    return given


# The door is given relative, as typed: its detail lines name it with the
# system's separator after it.
RELATIVE_DETAIL = "a relative door's detail lines have Windows's separators"


def overview_cases():
    """Made by hand, after every random case: the random stream stays as it
    was for those. The week masks are the same on every day. Those with a
    detail line are made on POSIX only; the logged door everywhere."""
    cases = []
    cases.append(rankvold("overview-all-logged", ["/ANSI", "/DOOR=door"], overview_door(
        [b"Cosmic Conquest 1111111", b"Paused " + NO_DAY], logs=(1, 2),
        turn_files={"GAME2/PLAYER1.TRN": 60, "GAME2/PLAYER2.TRN": -60})))
    detailed = len(cases)
    three = overview_door([b"Cosmic Conquest 1111111", b"Paused " + NO_DAY, b"Fresh 1111111"],
                          logs=(1, 2), turn_files={"GAME1/PLAYER1.TRN": 60,
                                                   "GAME1/player2.trn": 1,
                                                   "GAME1/PLAYER3.TRN": -60})
    for style in STYLES:
        cases.append(rankvold("overview-" + style[1:].lower(), [style, "/DOOR=door/"], three))
    cases.append(rankvold("overview-site-sort", ["/ansi", "/door=door", "/SITE=Nebula |04BBS",
                                                 "/SORT", "/GDIR=nowhere/", "/HIST"], three))
    cases.append(rankvold("overview-named", ["/JSON", "/DOOR=door", "/NAME=lobby.json"], three))
    twenty = [b"Game number %d 1111111" % n for n in range(1, 21)]
    cases.append(rankvold("overview-twenty", ["/PIPE", "/DOOR=door/"],
                          overview_door(twenty, logs=(1, 19))))
    cases.append(rankvold("overview-twenty-named", ["/ANSI", "/DOOR=door/", "/NAME=lobby.ans"],
                          overview_door(twenty)))
    cases.append(rankvold("overview-shrunk", ["/ANSI", "/DOOR=door/"], overview_door(
        [b"Only 1111111"], extra={"door/Games2.ANS": File(b"old"),
                                  "door/Games2.asc": File(b"other style")})))
    cases.append(rankvold("overview-hostile", ["/SYNC", "/DOOR=door/", "/SITE=@CLS@%USER%"],
                          overview_door([b"@X1F@|15%USER%\x1b[2J 1111111", b"<b>&amp; 1111111"],
                                        logs=(1,))))
    cases.append(rankvold("overview-no-games", ["/TEXT", "/DOOR=door/"],
                          overview_door([b"Unused 1111111"], games=0)))
    missing_config = overview_door([b"A 1111111"])
    del missing_config["door/KTDDOOR.CFG"]
    missing_names = overview_door([b"A 1111111"])
    del missing_names["door/GAMENAME.CFG"]
    cases.append(rankvold("overview-no-config", ["/ANSI", "/DOOR=door/"], missing_config))
    cases.append(rankvold("overview-no-names", ["/ANSI", "/DOOR=door/"], missing_names))
    cases.append(rankvold("overview-bad-count", ["/ANSI", "/DOOR=door/"],
                          overview_door([b"A 1111111"], games=b"two")))
    for case in cases[detailed:]:
        if case.name not in ("rankvold/overview-no-games", "rankvold/overview-bad-count"):
            case.posix_only = RELATIVE_DETAIL
    return cases


def make_cases():
    rng = Rng(SEED)
    cases = rankvold_cases(rng) + dailyhost_cases(rng) + overview_cases()
    names = [case.name for case in cases]
    duplicates = sorted({name for name in names if names.count(name) > 1})
    assert not duplicates, duplicates
    return cases


# --- What the cases must reach --------------------------------------------------

RANKVOLD_MESSAGES = [
    "Processing.. Please wait..",
    "VGA Planets Score Board Generator. Version I.I",
    "No board style was given, so no board was written.",
    "Could not find the Turn Log to get Turn Number.",
    "Error.Log is messed up or missing.",
    "Could not find the Score.Log for processing.",
    "Score.Log is messed up or missing.",
    "The Path you gave is messed up.  Aborting Rankvold.",
    ": the board is written in place.",
    "The score history could not be read: left as it is.",
    "Runtime error 101 at ", "Runtime error 004 at ",
    "rankvold 1.0.0",
    "Unknown parameter ignored: ",
    "More than one board style was given: only the last, ",
    " is a folder: end /GDIR= with ",
]
DAILYHOST_MESSAGES = [
    "Could not find the KTD Config File to get Information.",
    "Could not find the KTD Game Config File to get Information.",
    "Could not find the KTD GameName File to get Information.",
    "Log into the HKTD! Door to update or create it...",
    "No processing today...",
    "Dos Error #2\n", "Dos Error #5\n", "Dos Error #11\n",
    " was hosted today already.",
    "The run was stopped: the games not hosted wait for the next run.",
    " ended with exit code ", " was ended by signal ", " ran past its time limit of ",
    " did not advance the turn from ",
    ": the backup failed: its programs were not started.",
    ": older backups could not be removed.",
    "Could not open the log file.", "Could not write to the log file.",
    "Could not read the launcher's journal.", "Could not write the launcher's journal.",
    "Another dailyhost run is in progress.", "Could not lock the door directory.",
    "Runtime error 106 at KTDDOOR.CFG line ", "Runtime error 005 at KTDPGFS.DAT.",
    "Runtime error 002 at KTDPGFS.DAT.", "Runtime error 004 at ",
    "Runtime error 003 at current directory.",
    "Usage: dailyhost [--dry-run",
    "dailyhost: unknown argument: ", "dailyhost: --day takes a weekday",
    "dailyhost: --log takes a file name", "dailyhost: --time-limit takes a duration",
    "dailyhost: --backup takes how many copies", "dailyhost: --day goes with --dry-run",
    "Runs tonight's VGA Planets games", "dailyhost 1.0.0",
    # The preview's lines.
    ": due on ", ", then \"", ": not due on ", ", hosted today already\n",
]
NIGHT_LOG_LINES = [
    "start: dailyhost ", "games to run: ", ": due on ", ": not due on ", ": starting \"",
    " could not be started: Dos Error #", " ended with exit code ", " was ended by signal ",
    " ran past its time limit of ", ": turn unknown", " \u2192 ",
    "unknown: Error.Log could not be read after the host", ": the host did not advance it",
    ": backed up ", " older backup", ": the backup failed \"", ": older backups could not be "
    "removed \"", "stopped by signal 15", "; stopped", ": due, hosted today already",
    "end: exit code 0;", "end: exit code 75;", "end: exit code 1 (",
    "end: exit code 5 (Runtime error",
    " game due, ", " games due, ", " program failed", " programs failed",
]
RANKVOLD_REASONS = ["File not found", "Path not found", "Access denied", "Not a regular file",
                    "Line longer than 16 MiB", "Symbolic link owned by another user",
                    "Directory not writable", "Hard link"]
DAILYHOST_REASONS = ["File not found", "Access denied", "Not a regular file", "Not a program",
                     "Writable by another user", "Line longer than 16 MiB", "Disk write error",
                     "Hard link", "Owned by another user", "Symbolic link owned by another user"]
RANKVOLD_OPTIONS = STYLES + ["/SAUCE", "/HIST", "/SORT", "/QUIET", "/GDIR=", "/GNUM=", "/NAME=",
                             "--help", "--version"]
DAILYHOST_OPTIONS = ["--dry-run", "--day=", "--day", "--log=", "--log", "--time-limit=",
                     "--time-limit", "--backup=", "--backup", "--quiet", "--help", "--version"]
EXIT_CODES = {"rankvold": [0, 1, 4, 101],
              "dailyhost": [0, 1, 2, 3, 4, 5, 64, 75, 101, 106, "signal 15"]}
DOOR_FILES = ["Error.Log", "Score.Log", "KTDDOOR.CFG", "KTDPGFS.DAT", "GAMENAME.CFG"]


def given_files(case, kind):
    """The entries given under the name `kind`, in any letter case."""
    return [(path, entry) for path, entry in case.given.items()
            if path.rsplit("/", 1)[-1].lower() == kind.lower()]


def lf_first(data):
    """Whether the file's first line end is an LF: then a line ends at CR
    LF, LF or CR alone."""
    first = re.search(rb"[\r\n]", data)
    return first is not None and first.group() == b"\n"


def file_lines(data):
    """The lines as the programs read them, up to a Ctrl-Z: ended by CR,
    with an LF after it, or, when the first line end is an LF, by CR LF, LF
    or CR."""
    data = data.split(b"\x1a", 1)[0]
    return re.split(rb"\r\n?|\n" if lf_first(data) else rb"\r\n?", data)


def windows(line, spans):
    return [line[start - 1:start - 1 + width] for start, width in spans]


RACE_WINDOWS = [(15, 7), (24, 4), (33, 4), (43, 5), (53, 5)]


def number_in(text):
    match = re.match(rb" *([+-]?)(\d+|\$[0-9A-Fa-f]+)", text)
    if not match:
        return None
    digits = match.group(2)
    value = int(digits[1:], 16) if digits.startswith(b"$") else int(digits)
    return -value if match.group(1) == b"-" else value


def numbers_of(kind, data):
    """The texts of the number fields of a file of that kind."""
    found = []
    lines_read = file_lines(data)
    if kind == "Error.Log" and len(lines_read) >= 4:
        found.append(lines_read[3][17:21])
    elif kind == "Score.Log":
        for line in lines_read[2:]:
            found += windows(line, RACE_WINDOWS)
    elif kind == "KTDDOOR.CFG" and len(lines_read) >= 3:
        found.append(lines_read[2].strip(b" \t"))
    return found


def race_lines(data):
    read = file_lines(data)[2:]
    if read and read[-1] == b"" and not data.split(b"\x1a", 1)[0].endswith(b"\r\n\r\n"):
        read = read[:-1]
    return read


def shapes(case):
    """The odd shapes of the door's files and logs that the case gives."""
    found = set()
    for kind in DOOR_FILES:
        for path, entry in given_files(case, kind):
            name = path.rsplit("/", 1)[-1]
            if name != kind:
                found.add(kind + " in another letter case")
            if isinstance(entry, (Dir, Fifo)):
                found.add(kind + " not a regular file")
            if isinstance(entry, Sparse):
                found.add(kind + " with a line past 16 MiB")
            if not isinstance(entry, File):
                continue
            data = entry.data
            if not entry.mode & 0o222:
                found.add(kind + " read-only")
            if b"\r\n" in data:
                found.add(kind + " with CR LF line ends")
            if re.search(rb"(^|[^\r])\n", data):
                found.add(kind + " with LF line ends alone")
                found.add(kind + (" whose first line end is an LF" if lf_first(data) else
                                  " with an LF alone after a first CR"))
            if re.search(rb"\r(?!\n)", data):
                found.add(kind + " with CR line ends alone")
            if b"\x1a" in data:
                found.add(kind + " with a Ctrl-Z")
            if any(len(line) > 255 for line in file_lines(data)):
                found.add(kind + " with a line longer than 255")
            for text in numbers_of(kind, data):
                if re.match(rb" *-\$?[0-9A-Fa-f]", text):
                    found.add(kind + " with a negative number")
                if re.match(rb" *[+-]?\$[0-9A-Fa-f]", text):
                    found.add(kind + " with a hexadecimal number")
            if kind == "Score.Log" and b"\r\n" in data:
                found.add("Score.Log of %d races" % len(race_lines(data)))
                for line in race_lines(data):
                    name_field = line[1:12]
                    for what, test in [("@", b"@"), ("|", b"|"), ("%", b"%")]:
                        if test in name_field:
                            found.add("a race name with " + what)
                    if any(b < 32 or b == 127 for b in name_field):
                        found.add("a race name with a control byte")
                    if any(b >= 128 for b in name_field):
                        found.add("a race name with a byte above 127")
                    score = number_in(line[14:21])
                    if score is not None and abs(score) >= 1000000:
                        found.add("a score of a million or more")
            if kind == "KTDDOOR.CFG":
                count = number_in(b"".join(numbers_of(kind, data)))
                if count is not None:
                    found.add("games: " + ("none" if count == 0 else "negative" if count < 0
                                           else "more than 30" if count > 30 else "1 to 30"))
    return found


def requirements():
    """(label, test of (case, exit, streams, entries)) for everything the
    cases must reach."""
    required = []

    def add(label, test):
        required.append((label, test))

    def said(program, text):
        return lambda case, exit_status, streams, entries: case.program == program and (
            text.encode() in streams["stderr"] or text.encode() in streams["stdout"])

    for text in RANKVOLD_MESSAGES:
        add("rankvold says " + repr(text), said("rankvold", text))
    for text in DAILYHOST_MESSAGES:
        add("dailyhost says " + repr(text), said("dailyhost", text))
    for reason in RANKVOLD_REASONS:
        add("rankvold's detail line " + repr(reason), said("rankvold", ": " + reason + "\n"))
    add("rankvold's detail line names a line", said("rankvold", ": line "))
    for reason in DAILYHOST_REASONS:
        add("dailyhost's detail line " + repr(reason), said("dailyhost", ": " + reason + "\n"))

    def logged(text):
        def test(case, exit_status, streams, entries):
            return case.program == "dailyhost" and any(
                path.endswith(".log") and text.encode() in content
                for change, kind, path, mode, content in entries if kind == "file")
        return test

    for text in NIGHT_LOG_LINES:
        add("the night's log has " + repr(text), logged(text))

    def option(program, name, exact=False):
        def test(case, exit_status, streams, entries):
            return case.program == program and any(
                (a.upper() == name.upper() if exact or not name.endswith("=")
                 else a.upper().startswith(name.upper())) for a in case.arguments)
        return test

    for name in RANKVOLD_OPTIONS:
        add("rankvold option " + name, option("rankvold", name))
    add("a rankvold option in lower case", lambda case, *_: case.program == "rankvold" and any(
        a.startswith("/") and a[1:].islower() for a in case.arguments))
    add("a rankvold option in mixed case", lambda case, *_: case.program == "rankvold" and any(
        a.startswith("/") and not a[1:].islower() and not a[1:].isupper()
        for a in case.arguments))
    for name in DAILYHOST_OPTIONS:
        add("dailyhost option " + name, option("dailyhost", name, exact=True)
            if not name.endswith("=") else option("dailyhost", name))

    def wrote(style):
        board = BOARD_NAMES[style].lower()

        def test(case, exit_status, streams, entries):
            if case.program != "rankvold" or exit_status != 0 or not any(
                    a.upper() == style for a in case.arguments):
                return False
            return any(path.lower().endswith(board) for change, kind, path, mode, content in
                       entries if kind == "file" and content) or streams["stdout"] != b""
        return test

    for style in STYLES:
        add("a board in style " + style, wrote(style))
    add("a board with a SAUCE record", lambda case, e, streams, entries: any(
        b"\x1aSAUCE00" in content for _, kind, _, _, content in entries) or
        b"\x1aSAUCE00" in streams["stdout"])
    add("a share that rounds to 0 below zero, -O%", lambda case, e, streams, entries: any(
        b"-O%" in content for _, kind, _, _, content in entries))
    for program, codes in EXIT_CODES.items():
        for code in codes:
            add("%s ends with %s" % (program, code),
                lambda case, exit_status, s, e, program=program, code=code:
                case.program == program and exit_status == code)

    wanted_shapes = set()
    for kind in DOOR_FILES:
        for shape in ["with CR LF line ends", "with LF line ends alone", "with a Ctrl-Z",
                      "whose first line end is an LF", "with an LF alone after a first CR",
                      "with a line longer than 255", "in another letter case",
                      "not a regular file", "with a line past 16 MiB"]:
            wanted_shapes.add(kind + " " + shape)
    for kind in ["Error.Log", "Score.Log", "KTDDOOR.CFG"]:
        wanted_shapes |= {kind + " with a negative number", kind + " with a hexadecimal number"}
    wanted_shapes |= {"Score.Log of %d races" % n for n in range(13)}
    wanted_shapes |= {"a race name with " + what for what in
                      ["@", "|", "%", "a control byte", "a byte above 127"]}
    wanted_shapes |= {"a score of a million or more", "KTDPGFS.DAT read-only",
                      "games: none", "games: negative", "games: more than 30", "games: 1 to 30"}
    for shape in sorted(wanted_shapes):
        add("a case gives " + shape, lambda case, *_, shape=shape: shape in shapes(case))
    for kind in DOOR_FILES:
        add(kind + " missing", lambda case, e, streams, _, kind=kind:
            ("%s: File not found\n" % kind).encode() in streams["stderr"])

    def fakes(test):
        return lambda case, *_: any(test(fake) for fake in case.fakes.values())

    add("a program that ends with another exit code", fakes(lambda f: f.exit != 0))
    add("a program ended by a signal", fakes(lambda f: f.killed))
    add("a program past its time limit", fakes(lambda f: f.sleep))
    add("a program that is no program", fakes(lambda f: f.text is not None))
    add("a program that may not be run", fakes(lambda f: not f.mode & 0o111))
    for program in ("rankvold", "dailyhost"):
        add("a quiet %s run that says nothing" % program,
            lambda case, exit_status, streams, _, program=program: case.program == program and
            exit_status == 0 and any(a.upper() in ("/QUIET", "--QUIET") for a in case.arguments)
            and streams["stderr"] == b"" and streams["stdout"] == b"")
    add("a missing program", lambda case, *_: case.program == "dailyhost" and any(
        name not in [p.rsplit("/", 1)[-1].upper() for p in case.fakes]
        for name in ["CPLAYER.EXE", "HOST.EXE"]))
    return required


def unreached(cases, records):
    """The labels of REQUIRED that no recorded case reaches."""
    from corpus import parse_record
    import os
    outcomes = []
    for case in cases:
        path = os.path.join(records, case.name + ".txt")
        if os.path.exists(path):
            with open(path, encoding="utf-8", newline="") as f:
                outcomes.append((case, parse_record(f.read())))
    missing = []
    for label, test in requirements():
        if not any(test(case, *outcome) for case, outcome in outcomes):
            missing.append(label)
    return missing
