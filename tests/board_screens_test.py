#!/usr/bin/python3
"""Every style shows the same screen as the ANSI board.

Runs rankvold on the sample game and on the fixture logs in every style,
decodes each file as the board program that shows it would, and compares
the 80x25 screens cell by cell, character and colour, with the ANSI board
as the VT emulator pyte shows it:

    ANSI, UTF-8   pyte (the ANSI board read as code page 437)
    WildCat!      @CLS@, @NOPAUSE@ and @bf@ codes, then the ANSI cursor codes
    Synchronet    Ctrl-A codes (L, N, H, K R G Y B M C W, 0 to 7)
    Mystic, WWIV  pipe codes (|00 to |15, |16 to |23, |CL)
    HTML          the page read with html.parser: <pre class="board">, spans
    Text          the characters alone, the fill as blanks

and that every board row is 79 columns wide. The JSON data is checked
against the Score.Log it came from, read here by its columns. With /SORT
the races of every style's screen and of the data are those of the log in
score order, highest first, equal scores in their log order.

    board_screens_test.py RANKVOLD DATA_DIR EXAMPLES_DIR

Exit code 77 (skipped) when pyte is not installed.
"""

import html.parser
import json
import os
import re
import subprocess
import sys
import tempfile

SKIP = 77
try:
    import pyte
except ImportError:
    print("pyte is not installed (apt-get install python3-pyte)")
    sys.exit(SKIP)

WIDTH, HEIGHT = 80, 25
DEFAULT = (" ", 7, 0)  # a cell nothing was written to: grey on black

# Colour names as pyte gives them, as PC colour numbers.
PC_OF_NAME = {"black": 0, "blue": 1, "green": 2, "cyan": 3, "red": 4,
              "magenta": 5, "brown": 6, "white": 7}
# The background digits of Synchronet, and SGR colours, number as ANSI does.
PC_OF_ANSI = [0, 4, 2, 6, 1, 5, 3, 7]


class Screen:
    """80x25 cells of (character, foreground 0-15, background 0-7)."""

    def __init__(self):
        self.clear()
        self.attribute = 0x07

    def clear(self):
        self.cells = [[DEFAULT] * WIDTH for _ in range(HEIGHT)]
        self.row = self.column = 0

    def put(self, character):
        if character == "\r":
            self.column = 0
        elif character == "\n":
            self.row += 1
        else:
            assert ord(character) >= 32, "control byte %r on the screen" % character
            assert self.column < WIDTH and self.row < HEIGHT, "past the screen's edge"
            self.cells[self.row][self.column] = (
                character, self.attribute & 15, self.attribute >> 4 & 7)
            self.column += 1


def pyte_screen(text):
    screen = pyte.Screen(WIDTH, HEIGHT)
    pyte.Stream(screen).feed(text)
    cells = []
    for row in range(HEIGHT):
        line = []
        for column in range(WIDTH):
            cell = screen.buffer[row][column]
            foreground = 7 if cell.fg == "default" else PC_OF_NAME[cell.fg]
            if cell.bold:
                foreground |= 8
            background = 0 if cell.bg == "default" else PC_OF_NAME[cell.bg]
            line.append((cell.data, foreground, background))
        cells.append(line)
    return cells


def wildcat_screen(data):
    """WildCat! turns @CLS@ into a clear and @bf@ into colours; the rows
    carry ANSI cursor codes, which it passes on."""
    screen = Screen()
    pattern = re.compile(rb"@CLS@|@NOPAUSE@|@([0-9A-Fa-f]{2})@|\x1b\[(\d+);(\d+)H|(.)",
                         re.DOTALL)
    for match in pattern.finditer(data):
        token = match.group(0)
        if token == b"@CLS@":
            screen.clear()
        elif token == b"@NOPAUSE@":
            pass
        elif match.group(1):
            screen.attribute = int(match.group(1), 16)
        elif match.group(2):
            screen.row, screen.column = int(match.group(2)) - 1, int(match.group(3)) - 1
        else:
            assert token not in (b"@", b"\x1b"), "an unknown code at %d" % match.start()
            screen.put(token.decode("cp437"))
    return screen.cells


def synchronet_screen(data):
    """Ctrl-A codes as Synchronet documents them: L clears the screen, N is
    normal (grey on black), H bright, K R G Y B M C W the foreground, 0 to
    7 the background."""
    assert b"\x1b" not in data, "an ANSI sequence in a Ctrl-A file"
    screen = Screen()
    letters = "KBGCRMYW"
    position = 0
    while position < len(data):
        byte = data[position:position + 1]
        if byte == b"\x01":
            code = chr(data[position + 1]).upper()
            position += 2
            if code == "L":
                screen.clear()
            elif code == "N":
                screen.attribute = 0x07
            elif code == "H":
                screen.attribute |= 8
            elif code in letters:
                screen.attribute = screen.attribute & 0xF8 | letters.index(code)
            elif code in "01234567":
                screen.attribute = screen.attribute & 0x8F | PC_OF_ANSI[int(code)] << 4
            else:
                raise AssertionError("unknown Ctrl-A code " + code)
            continue
        screen.put(byte.decode("cp437"))
        position += 1
    return screen.cells


def pipe_screen(data):
    """Mystic's pipe codes: |00 to |15 the foreground, |16 to |23 the
    background, |CL clears the screen."""
    assert b"\x1b" not in data, "an ANSI sequence in a pipe-code file"
    screen = Screen()
    position = 0
    while position < len(data):
        byte = data[position:position + 1]
        if byte == b"|":
            code = data[position + 1:position + 3].decode("ascii")
            position += 3
            if code == "CL":
                screen.clear()
            elif code.isdigit() and int(code) <= 15:
                screen.attribute = screen.attribute & 0xF0 | int(code)
            elif code.isdigit() and 16 <= int(code) <= 23:
                screen.attribute = screen.attribute & 0x0F | (int(code) - 16) << 4
            else:
                raise AssertionError("unknown pipe code |" + code)
            continue
        screen.put(byte.decode("cp437"))
        position += 1
    return screen.cells


class PageReader(html.parser.HTMLParser):
    """The board of a page: the text of its one <pre class="board">, each
    character in the colours its span's classes give."""

    def __init__(self):
        super().__init__(convert_charrefs=True)
        self.screen = Screen()
        self.in_board = False
        self.boards = 0
        self.span = None
        self.tags = []
        self.title = ""
        self.in_title = False

    def handle_starttag(self, tag, attrs):
        attributes = dict(attrs)
        self.tags.append((tag, attributes))
        if tag == "title":
            self.in_title = True
        if tag == "pre" and attributes.get("class") == "board":
            self.in_board = True
            self.boards += 1
        elif tag == "span":
            assert self.in_board and self.span is None, "a span outside the board or in a span"
            match = re.fullmatch(r"f(\d+) b(\d+)", attributes.get("class", ""))
            assert match, "span class %r" % attributes.get("class")
            foreground, background = int(match.group(1)), int(match.group(2))
            assert foreground <= 15 and background <= 7
            self.span = background << 4 | foreground

    def handle_endtag(self, tag):
        if tag == "title":
            self.in_title = False
        if tag == "pre":
            self.in_board = False
        if tag == "span":
            self.span = None

    def handle_data(self, data):
        if self.in_title:
            self.title += data
        if not self.in_board:
            return
        for character in data:
            self.screen.attribute = self.span if self.span is not None else 0x07
            if character == "\n":
                self.screen.put("\r")  # a line of a page starts at its left
            self.screen.put(character)


def page_screen(data):
    reader = PageReader()
    reader.feed(data.decode("utf-8"))
    reader.close()
    assert reader.boards == 1, "%d boards on the page" % reader.boards
    return reader.screen.cells, reader


def text_of(cells):
    return ["".join(cell[0] for cell in row) for row in cells]


# --- The runs ----------------------------------------------------------------

STYLES = {"TEXT": "TXT", "ANSI": "ANS", "CAT": "BBS", "UTF8": "utf8", "SYNC": "msg",
          "PIPE": "asc", "HTML": "html", "JSON": "json"}


def boards(rankvold, log_dir, game, options):
    """Every style's file for the game whose logs are in `log_dir`."""
    files = {}
    for option in STYLES:
        run = subprocess.run([rankvold, "/" + option, "/GDIR=" + log_dir + "/",
                              "/GNUM=%d" % game, "/NAME="] + options,
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
        assert run.returncode == 0, run.stderr
        files[option] = run.stdout
    return files


def score_log_races(log_dir):
    """The race lines of Score.Log by their columns: name 2-12, score
    15-21, planets 24-27, starbases 33-36, capital ships 43-47, freighters
    53-57."""
    with open(os.path.join(log_dir, "Score.Log"), "rb") as log:
        lines = log.read().split(b"\r\n")[2:]
    def number(text):
        text = text.strip().decode()
        sign = -1 if text.startswith("-") else 1
        text = text.lstrip("+-")
        return sign * (int(text[1:], 16) if text.startswith("$") else int(text))
    return [(line[1:12], number(line[14:21]), number(line[23:27]), number(line[32:36]),
             number(line[42:47]), number(line[52:57])) for line in lines if line]


def in_score_order(races):
    """Highest score first; equal scores keep their order (a stable sort)."""
    return sorted(races, key=lambda race: -race[1])


def check_json(data, races, log_dir, game, ansi_rows):
    board = json.loads(data.decode("utf-8"))
    with open(os.path.join(log_dir, "Error.Log"), "rb") as log:
        turn = int(log.read().split(b"\r\n")[3][17:21])
    assert board["game"] == game and board["turn"] == turn
    assert [race["slot"] for race in board["races"]] == list(range(1, len(races) + 1))
    keys = ["score", "planets", "starbases", "capitalShips", "freighters"]
    for race, logged in zip(board["races"], races):
        assert [race[key] for key in keys] == list(logged[1:]), race
        assert all(type(race[key]) is int for key in keys)
    totals = {key: sum(race[key] for race in board["races"]) for key in keys[1:]}
    assert board["totals"] == totals
    # Names as the board's race rows show them, without their trailing
    # blanks (the bullet fill is no part of a name).
    for race, row in zip(board["races"], ansi_rows[3:]):
        assert row[3:14].replace("\u2219", " ").rstrip() == race["name"], (row, race)
    assert len(board["leaders"]) == min(3, len(races))
    for leader, race, row in zip(board["leaders"], board["races"], ansi_rows[16:19]):
        assert leader["slot"] == race["slot"] and leader["name"] == race["name"]
        # The percentages the leaders' rows show, zeros as O.
        shown = [int(text.replace("O", "0")) for text in re.findall(r"(-?[\dO]+)%", row)]
        assert shown == [leader[key + "Percent"] for key in keys[1:]], (row, leader)
        for key in keys[1:]:
            value, total = race[key], board["totals"][key]
            if total and value:
                exact = abs(value) * 100 / abs(total)
                assert abs(abs(leader[key + "Percent"]) - exact) <= 0.5


def check_race_rows(rows, races):
    """The race rows' names and scores are those of `races`, in order."""
    for row, race in zip(rows[3:14], races):
        shown = bytes(63 if c < 32 or c == 127 or c in b"@|%" else c for c in race[0])
        assert row[3:14].replace("\u2219", " ") == shown.decode("cp437"), (row, race)
        score = row[14:].replace("\u2219", " ").split()[0]
        assert int(score.replace(",", "").replace("O", "0")) == race[1], (row, race)
    for row in rows[3 + len(races):14]:
        assert "Ranked Player is Dead" in row, row


def check_game(rankvold, log_dir, game, options):
    files = boards(rankvold, log_dir, game, options)
    ansi = pyte_screen(files["ANSI"].decode("cp437"))
    rows = text_of(ansi)
    races = score_log_races(log_dir)
    if "/SORT" in [option.upper() for option in options]:
        races = in_score_order(races)
    check_race_rows(rows, races)
    # Every board row is 79 columns: all of them drawn on blue, the 80th
    # untouched; nothing below row 21.
    for row in range(21):
        assert all(cell[2] == 1 for cell in ansi[row][:79]), "row %d: %r" % (row + 1, rows[row])
        assert ansi[row][79] == DEFAULT, "row %d is wider than 79" % (row + 1)
    assert all(cell == DEFAULT for line in ansi[21:] for cell in line)

    # The UTF-8 board is the ANSI board with its characters converted.
    assert files["UTF8"] == files["ANSI"].decode("cp437").encode("utf-8")
    screens = {
        "UTF8": pyte_screen(files["UTF8"].decode("utf-8")),
        "CAT": wildcat_screen(files["CAT"]),
        "SYNC": synchronet_screen(files["SYNC"]),
        "PIPE": pipe_screen(files["PIPE"]),
    }
    screens["HTML"], page = page_screen(files["HTML"])
    turn_text = rows[1][rows[1].index("Turn ") + 5:].split()[0]
    assert page.title == "VGA Planets Game %d Turn %s" % (game, turn_text), page.title
    check_page_is_self_contained(files["HTML"].decode("utf-8"), page)
    for style, screen in screens.items():
        for row in range(HEIGHT):
            for column in range(WIDTH):
                assert screen[row][column] == ansi[row][column], (
                    "%s differs at row %d column %d: %r, the ANSI board %r"
                    % (style, row + 1, column + 1, screen[row][column], ansi[row][column]))
    text_rows = files["TEXT"].decode("cp437").split("\r\n")
    assert text_rows[21:] == [""]
    assert text_rows[:21] == [row[:79].replace("\u2219", " ") for row in rows[:21]]
    check_json(files["JSON"], races, log_dir, game, rows)


def check_page_is_self_contained(text, page):
    """No script, nothing loaded from elsewhere, UTF-8 said in the page."""
    tags = [tag for tag, _ in page.tags]
    assert "script" not in tags and "link" not in tags and "img" not in tags
    for _, attributes in page.tags:
        assert not {"src", "href", "style"} & set(attributes), attributes
    assert "url(" not in text and "@import" not in text
    assert ("meta", {"charset": "utf-8"}) in page.tags


def main():
    rankvold, data_dir, examples = sys.argv[1:4]
    logs = os.path.join(data_dir, "logs")
    games = [(os.path.join(examples, "game1"), 1, []), (os.path.join(logs, "one"), 999, []),
             (os.path.join(logs, "three"), 2, []), (os.path.join(logs, "four"), 1, []),
             (os.path.join(logs, "eleven"), 10, []), (os.path.join(logs, "names"), 3, []),
             (os.path.join(logs, "big"), 4, []),
             # Equal scores in pairs, the highest last in the log.
             (os.path.join(logs, "ties"), 5, ["/SORT"]),
             (os.path.join(logs, "ties"), 5, []),
             # The highest score last in the log, and two races alike.
             (os.path.join(logs, "four"), 1, ["/sort"])]
    failed = 0
    with tempfile.TemporaryDirectory() as scratch:
        os.chdir(scratch)
        for log_dir, game, options in games:
            label = " ".join([log_dir] + options)
            try:
                check_game(rankvold, log_dir, game, options)
                print("ok      " + label)
            except AssertionError as error:
                failed += 1
                print("FAILED  %s: %s" % (label, error))
    print("%d passed, %d failed" % (len(games) - failed, failed))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
