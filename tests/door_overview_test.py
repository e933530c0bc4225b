#!/usr/bin/python3
"""The door's overview (rankvold /DOOR=) end to end.

A door of three games is made in a scratch directory with its file times
set: game 1 with no logs yet, game 2 (its directory in lower case) with
turn files newer and older than its Error.Log, a link and a directory
among them, game 3 due on no day and hosted today by the journal. Each
board style's file is compared with bytes spelt out here from the
overview's layout, with the codes of tests/data/boards/make_expected.py;
each style is then decoded as its board program would (the decoders of
board_screens_test.py) and compared with the ANSI screen. Then twenty
games (a second screen, gone again when the door shrinks), hostile names,
a door with no games and the door's files missing.

    door_overview_test.py RANKVOLD DATA_DIR EXAMPLES_DIR

Exit code 77 (skipped) when pyte is not installed.
"""

import calendar
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "data", "boards"))
sys.path.insert(0, HERE)
import make_expected as mx  # noqa: E402
import board_screens_test as screens  # noqa: E402  (exits 77 without pyte)

STYLES = {"TEXT": (mx.TEXT, "TXT"), "ANSI": (mx.ANSI, "ANS"), "CAT": (mx.WILDCAT, "BBS"),
          "UTF8": (mx.UTF8, "utf8"), "SYNC": (mx.SYNC, "msg"), "PIPE": (mx.PIPE, "asc")}
HEADINGS = (b"No Game               Days    Turn Leader         Score    In Last  Next   ")
assert len(HEADINGS) == 75
DAY_NAMES = ["Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"]
DAY = 86400


def clean(text):
    return bytes(b"?" if c < 32 or c == 127 or c in b"@|%" else c for c in text)


def week(flags):
    return bytes(b"SMTWTFS"[i] if flags[i:i + 1] == b"1" else ord("-") for i in range(7))


def next_due(flags, weekday, hosted_today):
    """Written from the rule, not from the program: today when due and not
    yet hosted, else the first later day that is due, never when none."""
    if flags[weekday:weekday + 1] == b"1" and not hosted_today:
        return b"today"
    for ahead in range(1, 8):
        day = (weekday + ahead) % 7
        if flags[day:day + 1] == b"1":
            return DAY_NAMES[day].encode()
    return b"never"


def overview_rows(style, title, date, games):
    """`games`: (number, name, flags, data) with data None for no logs or
    (turn, leader, score, turns in, races, MM-DD, next)."""
    b = mx.Board(style)
    rows = [[b.cursor(1), b.clear(), b.colour("BlackOnBlue"),
             b" " + mx.TOP_LEFT + mx.HORIZONTAL * 75,
             b.colour("BrightBlueOnBlue"), mx.TOP_RIGHT + b" ", b.colour("ResetColour")],
            [b.cursor(2), b.colour("BlackOnBlue"), b" " + mx.VERTICAL + b" ",
             b.colour("BrightRedOnBlue"), clean(title)[:63].ljust(63) + date + b" ",
             b.colour("BrightBlueOnBlue"), mx.VERTICAL + b" ", b.colour("ResetColour")],
            [b.cursor(3), b.colour("BlackOnBlue"), b" " + mx.VERTICAL,
             b.colour("YellowOnBlue"), HEADINGS,
             b.colour("BrightBlueOnBlue"), mx.VERTICAL + b" ", b.colour("ResetColour")]]
    for number, name, flags, data in games:
        row = len(rows) + 1
        segments = [b.cursor(row), b.colour("BlackOnBlue"), b" " + mx.VERTICAL,
                    b.colour("BrightCyanOnBlue"),
                    b"%2d %s %s " % (number, clean(name)[:18].ljust(18), week(flags))]
        if data is None:
            segments += [b.colour("GreyOnBlue"), b"no logs yet".ljust(45)]
        else:
            turn, leader, score, turns_in, races, last, next_day = data
            segments += [b.colour("BrightMagentaOnBlue"),
                         b"%4d %s %8s %5s %s %s" % (
                             turn, clean(leader)[:11].ljust(11),
                             mx.group_thousands(b"%d" % score), b"%d/%d" % (turns_in, races),
                             last, next_day.ljust(7))]
        segments += [b.colour("BrightBlueOnBlue"), mx.VERTICAL + b" ", b.colour("ResetColour")]
        rows.append(segments)
    if not games:
        rows.append([b.cursor(4), b.colour("BlackOnBlue"), b" " + mx.VERTICAL + b" ",
                     b.colour("GreyOnBlue"), b"No games are set up in the door.".ljust(74),
                     b.colour("BrightBlueOnBlue"), mx.VERTICAL + b" ", b.colour("ResetColour")])
    row = len(rows) + 1
    rows.append([b.cursor(row), b.colour("BlackOnBlue"), b" " + mx.BOTTOM_LEFT,
                 b.colour("BrightBlueOnBlue"), mx.HORIZONTAL * 75 + mx.BOTTOM_RIGHT + b" ",
                 b.colour("ResetColour")])
    return [b"".join(segments) for segments in rows]


def overview_file(style, title, date, games):
    if style == mx.UTF8:
        return overview_file(mx.ANSI, title, date, games).decode("cp437").encode("utf-8")
    # Every row ends its line, in the ANSI file too.
    return b"".join(row + mx.CR_LF for row in overview_rows(style, title, date, games))


# --- The door ------------------------------------------------------------------

def write(path, data, mtime=None):
    with open(path, "wb") as file:
        file.write(data)
    if mtime is not None:
        os.utime(path, (mtime, mtime))


def make_door(door, examples, names, games=None):
    """A door whose GAMENAME.CFG holds `names` (without line ends)."""
    os.makedirs(door, exist_ok=True)
    config = open(os.path.join(examples, "door", "KTDDOOR.CFG"), "rb").read().split(b"\r\n")
    config[2] = b"%d" % (len(names) if games is None else games)
    write(os.path.join(door, "KTDDOOR.CFG"), b"\r\n".join(config))
    write(os.path.join(door, "GAMENAME.CFG"), b"".join(name + b"\r\n" for name in names))


def add_logs(game_dir, examples, mtime):
    os.makedirs(game_dir, exist_ok=True)
    for log in ("Error.Log", "Score.Log"):
        shutil.copyfile(os.path.join(examples, "game1", log), os.path.join(game_dir, log))
        os.utime(os.path.join(game_dir, log), (mtime, mtime))


def run(rankvold, *arguments, cwd):
    env = dict(os.environ, TZ="UTC")
    return subprocess.run([rankvold] + list(arguments), cwd=cwd, env=env,
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)


def today():
    now = time.gmtime()
    # The program's weekday: 0 = Sunday.
    return time.strftime("%Y-%m-%d", now).encode(), (now.tm_wday + 1) % 7, now


def check_styles(rankvold, door, title, date, games, extra=()):
    for option, (style, extension) in STYLES.items():
        result = run(rankvold, "/" + option, "/DOOR=" + door, *extra, cwd=door)
        assert result.returncode == 0, (option, result.stdout, result.stderr)
    files = {}
    for option, (style, extension) in STYLES.items():
        files[option] = open(os.path.join(door, "Games." + extension), "rb").read()
        expected = overview_file(style, title, date, games)
        assert files[option] == expected, "%s:\n%r\nexpected\n%r" % (option, files[option],
                                                                     expected)
    check_decoded(files)
    return files


def check_decoded(files):
    ansi = screens.pyte_screen(files["ANSI"].decode("cp437"))
    decoded = {"UTF8": screens.pyte_screen(files["UTF8"].decode("utf-8")),
               "CAT": screens.wildcat_screen(files["CAT"]),
               "SYNC": screens.synchronet_screen(files["SYNC"]),
               "PIPE": screens.pipe_screen(files["PIPE"])}
    for style, screen in decoded.items():
        assert screen == ansi, "%s decodes otherwise than the ANSI screen" % style
    text_rows = files["TEXT"].decode("cp437").split("\r\n")[:-1]
    ansi_rows = screens.text_of(ansi)
    assert text_rows == [row[:79] for row in ansi_rows[:len(text_rows)]]


def three_games(rankvold, examples, scratch):
    door = os.path.join(scratch, "three")
    date, weekday, now = today()
    hosted = calendar.timegm(now) - 2 * DAY
    make_door(door, examples, [b"Cosmic Conquest 1111111", b"Odd Days 0101010",
                               b"Paused   0000000"])
    game2 = os.path.join(door, "game2")
    add_logs(game2, examples, hosted)
    write(os.path.join(game2, "PLAYER1.TRN"), b"t", hosted + 3600)
    write(os.path.join(game2, "player2.trn"), b"t", hosted + 1)
    write(os.path.join(game2, "PLAYER3.TRN"), b"t", hosted - 3600)
    write(os.path.join(scratch, "elsewhere.trn"), b"t", hosted + 3600)
    os.symlink(os.path.join(scratch, "elsewhere.trn"), os.path.join(game2, "PLAYER4.TRN"))
    os.mkdir(os.path.join(game2, "PLAYER5.TRN"))
    os.utime(os.path.join(game2, "PLAYER5.TRN"), (hosted + 3600, hosted + 3600))
    add_logs(os.path.join(door, "GAME3"), examples, hosted)
    write(os.path.join(door, ".dailyhost-journal"), date + b" GAME3\r\n")
    last2 = time.strftime("%m-%d", time.gmtime(hosted)).encode()
    games = [(1, b"Cosmic Conquest", b"1111111", None),
             (2, b"Odd Days", b"0101010",
              (42, b"Cyborg", 2718, 2, 8, last2, next_due(b"0101010", weekday, False))),
             (3, b"Paused", b"0000000", (42, b"Cyborg", 2718, 0, 8, date[5:], b"never"))]
    check_styles(rankvold, door + "/", b"VGA Planets games", date, games)
    # Without the trailing separator, named: the same door.
    check_styles(rankvold, door, b"VGA Planets games on Nebula BBS", date, games,
                 ["/SITE=Nebula BBS"])
    assert run(rankvold, "/JSON", "/DOOR=" + door, cwd=door).returncode == 0
    check_json(door, date, weekday, hosted)
    result = run(rankvold, "/TEXT", "/DOOR=" + door, cwd=door)
    console = result.stderr.decode("cp437")
    assert "GAME1: no logs yet\r\n" in console or "GAME1: no logs yet\n" in console, console
    assert "GAME2" not in console and "GAME3" not in console, console


def man_page_schema():
    """The schema of Games.json as rankvold(5) gives it."""
    page = open(os.path.join(HERE, "..", "man", "rankvold.5.in"), encoding="utf-8").read()
    section = page[page.index(".SS Games.json"):]
    section = section[section.index("Its schema"):]
    block = section[section.index(".EX\n") + 4:section.index(".EE\n")]
    return json.loads(block.replace("\\-", "-").replace("\\e", "\\"))


def check_json(door, date, weekday, hosted):
    try:
        import jsonschema
    except ImportError:
        raise AssertionError("python3-jsonschema is not installed")
    data = json.load(open(os.path.join(door, "Games.json"), encoding="utf-8"))
    jsonschema.validate(data, man_page_schema(),
                        format_checker=jsonschema.FormatChecker())
    common = {"turn": 42, "races": 8, "leader": "Cyborg", "score": 2718}
    expected = {"title": "VGA Planets games", "date": date.decode(), "games": [
        {"number": 1, "name": "Cosmic Conquest", "days": "SMTWTFS", "page": "game1.html",
         "next": next_due(b"1111111", weekday, False).decode(), "logs": False},
        dict({"number": 2, "name": "Odd Days", "days": "-M-W-F-", "page": "game2.html",
              "next": next_due(b"0101010", weekday, False).decode(), "logs": True,
              "turnsIn": 2, "lastHosted": time.strftime("%Y-%m-%d", time.gmtime(hosted))},
             **common),
        dict({"number": 3, "name": "Paused", "days": "-------", "page": "game3.html",
              "next": "never", "logs": True, "turnsIn": 0, "lastHosted": date.decode()},
             **common)]}
    assert data == expected, data
    # The schema refuses what is not so.
    for broken in ({"games": []}, dict(expected, games=[dict(expected["games"][0], turn=1)]),
                   dict(expected, games=[dict(expected["games"][1], days="SMTWTFSS")])):
        try:
            jsonschema.validate(broken, man_page_schema())
        except jsonschema.ValidationError:
            continue
        raise AssertionError("the schema takes %r" % broken)


def twenty_games(rankvold, examples, scratch):
    door = os.path.join(scratch, "twenty")
    date, weekday, _ = today()
    names = [b"Game number %d 0010000" % n for n in range(1, 21)]
    make_door(door, examples, names)
    games = [(n, b"Game number %d" % n, b"0010000", None) for n in range(1, 21)]
    for option in ("/ANSI", "/PIPE"):
        assert run(rankvold, option, "/DOOR=" + door, cwd=door).returncode == 0
    expected = {1: games[:18], 2: games[18:]}
    for index, part in expected.items():
        suffix = "" if index == 1 else "2"
        for style, extension in ((mx.ANSI, "ANS"), (mx.PIPE, "asc")):
            data = open(os.path.join(door, "Games%s.%s" % (suffix, extension)), "rb").read()
            assert data == overview_file(style, b"VGA Planets games", date, part), (index, style)
    assert len(overview_rows(mx.ANSI, b"", date, games[:18])) == 22
    # /NAME=: the screen's number before the extension.
    assert run(rankvold, "/ANSI", "/DOOR=" + door, "/NAME=lobby.ans", cwd=door).returncode == 0
    assert os.path.exists(os.path.join(door, "lobby2.ans"))
    # The door shrinks: the second screens go.
    make_door(door, examples, names[:3])
    for name in ("/ANSI", "/NAME=lobby.ans"):
        arguments = ["/ANSI", "/DOOR=" + door] + ([name] if name.startswith("/NAME") else [])
        assert run(rankvold, *arguments, cwd=door).returncode == 0
    for gone in ("Games2.ANS", "lobby2.ans"):
        assert not os.path.exists(os.path.join(door, gone)), gone
    assert os.path.exists(os.path.join(door, "Games2.asc"))  # another style's, left alone
    assert open(os.path.join(door, "Games.ANS"), "rb").read() == overview_file(
        mx.ANSI, b"VGA Planets games", date, games[:3])


def hostile_names(rankvold, examples, scratch):
    door = os.path.join(scratch, "hostile")
    date, _, now = today()
    name = b"@X1F@|15%USER%\x1b[2J\x01L\x7fx 1111111"
    make_door(door, examples, [name])
    add_logs(os.path.join(door, "GAME1"), examples, calendar.timegm(now) - DAY)
    log = os.path.join(door, "GAME1", "Score.Log")
    data = open(log, "rb").read()
    first = data.index(b"Cyborg")
    write(log, data[:first] + b"@|%\x01yb" + data[first + 6:], calendar.timegm(now) - DAY)
    site = "|04Evil@BBS%"
    files = {}
    for option, (style, extension) in STYLES.items():
        result = run(rankvold, "/" + option, "/DOOR=" + door, "/SITE=" + site, cwd=door)
        assert result.returncode == 0, result.stderr
        files[option] = open(os.path.join(door, "Games." + extension), "rb").read()
    check_decoded(files)
    rows = screens.text_of(screens.pyte_screen(files["ANSI"].decode("cp437")))
    assert rows[1].startswith(" \u2502 VGA Planets games on ?04Evil?BBS? "), rows[1]
    assert rows[3][5:23] == "?X1F??15?USER??[2J", rows[3]
    assert rows[3][37:48] == "????yb     ", rows[3]
    # The data and the page take the same names, escaped as each needs.
    name = b'<a href="x">&\\' + b" 1111111"
    make_door(door, examples, [name])
    for option in ("/JSON", "/HTML"):
        assert run(rankvold, option, "/DOOR=" + door, "/SITE=" + site, cwd=door).returncode == 0
    data = json.load(open(os.path.join(door, "Games.json"), encoding="utf-8"))
    assert data["title"] == "VGA Planets games on ?04Evil?BBS?", data
    assert data["games"][0]["name"] == '<a href="x">&\\', data
    assert data["games"][0]["leader"] == "????yb", data
    page = open(os.path.join(door, "Games.html"), encoding="utf-8").read()
    assert '<a href="game1.html">&lt;a href=&quot;x&quot;&gt;&amp;\\</a>' in page, page


def empty_and_missing(rankvold, examples, scratch):
    date, _, _ = today()
    door = os.path.join(scratch, "empty")
    make_door(door, examples, [b"Unused 1111111"], games=0)
    for option, (style, extension) in STYLES.items():
        assert run(rankvold, "/" + option, "/DOOR=" + door, cwd=door).returncode == 0
        data = open(os.path.join(door, "Games." + extension), "rb").read()
        assert data == overview_file(style, b"VGA Planets games", date, []), option

    door = os.path.join(scratch, "missing")
    make_door(door, examples, [b"A 1111111"])
    cases = [("KTDDOOR.CFG", "Could not find the KTD Config File to get Information."),
             ("GAMENAME.CFG", "Could not find the KTD GameName File to get Information.")]
    for missing, line in cases:
        make_door(door, examples, [b"A 1111111"])
        os.remove(os.path.join(door, missing))
        result = run(rankvold, "/ANSI", "/DOOR=" + door, cwd=door)
        assert result.returncode == 1, (missing, result.returncode)
        assert line in result.stderr.decode(), result.stderr
        assert not os.path.exists(os.path.join(door, "Games.ANS")), missing
    make_door(door, examples, [b"A 1111111"])
    config = os.path.join(door, "KTDDOOR.CFG")
    lines = open(config, "rb").read().split(b"\r\n")
    lines[2] = b"two"
    write(config, b"\r\n".join(lines))
    result = run(rankvold, "/ANSI", "/DOOR=" + door, cwd=door)
    assert b"Runtime error 106" in result.stdout, (result.stdout, result.stderr)
    assert not os.path.exists(os.path.join(door, "Games.ANS"))


def main():
    rankvold, _, examples = sys.argv[1:4]
    failed = 0
    checks = [three_games, twenty_games, hostile_names, empty_and_missing]
    with tempfile.TemporaryDirectory() as scratch:
        for check in checks:
            try:
                check(rankvold, examples, scratch)
                print("ok      " + check.__name__)
            except AssertionError as error:
                failed += 1
                print("FAILED  %s: %s" % (check.__name__, error))
    print("%d passed, %d failed" % (len(checks) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
