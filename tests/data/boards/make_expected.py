#!/usr/bin/env python3
"""Writes the fixture logs and the expected board files of the board tests.

Every board row is spelt out here as its list of segments, in the order the
board layout gives them: cursor code, colour codes, frame characters,
texts. Nothing here comes from the C++ sources; the boards are what a sysop
should see, byte for byte.

The styles made for today's board programs spell the same segments with
their own codes (Synchronet Ctrl-A, Mystic pipe codes), convert the ANSI
board with Python's cp437 codec (UTF-8) or lay its runs of one colour out
as spans of a web page (HTML); the JSON file is the race table as data.

    python3 make_expected.py          rewrite logs/ and expected/
    python3 make_expected.py --check  exit 1 when a committed file differs

Standard library only.
"""

import html
import json
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# --- Characters of code page 437 --------------------------------------------

ESC = b"\x1b"
TOP_LEFT = b"\xda"      # 218
HORIZONTAL = b"\xc4"    # 196
TOP_RIGHT = b"\xbf"     # 191
VERTICAL = b"\xb3"      # 179
BOTTOM_LEFT = b"\xc0"   # 192
BOTTOM_RIGHT = b"\xd9"  # 217
BULLET = b"\xf9"        # 249
CR_LF = b"\r\n"

TEXT, ANSI, WILDCAT, UTF8, SYNC, PIPE, HTML = 1, 2, 3, 4, 5, 6, 7
JSON = "json"

# --- Style tables ------------------------------------------------------------

CLEAR_CODES = {
    TEXT: b"",
    ANSI: ESC + b"[2J",
    WILDCAT: b"@CLS@@NOPAUSE@",
    SYNC: b"\x01L",
    PIPE: b"|CL",
    HTML: b"",
}

# slot name: (Text, Ansi, WildCat)
COLOURS = {
    "ResetColour":         (b"", ESC + b"[0m",       b"@07@"),
    "BlackOnBlue":         (b"", ESC + b"[0;30;44m", b"@10@"),
    "BrightBlueOnBlue":    (b"", ESC + b"[1;34;44m", b"@19@"),
    "BrightRedOnBlue":     (b"", ESC + b"[1;31;44m", b"@1C@"),
    "YellowOnBlue":        (b"", ESC + b"[1;33;44m", b"@1E@"),
    "GreenOnBlue":         (b"", ESC + b"[0;32;44m", b"@12@"),
    "RedOnBlue":           (b"", ESC + b"[0;31;44m", b"@14@"),
    "GreyOnBlue":          (b"", ESC + b"[0;37;44m", b"@17@"),
    "BrightMagentaOnBlue": (b"", ESC + b"[1;35;44m", b"@1D@"),
    "BrightCyanOnBlue":    (b"", ESC + b"[1;36;44m", b"@1B@"),
    "BrightGreenOnBlue":   (b"", ESC + b"[1;32;44m", b"@1A@"),
}

# Synchronet: each change starts from ^AN (normal), then ^AH when bright,
# the foreground letter and the background digit (4 is blue).
CTRL_A = {
    "ResetColour":         b"\x01N",
    "BlackOnBlue":         b"\x01N\x01K\x014",
    "BrightBlueOnBlue":    b"\x01N\x01H\x01B\x014",
    "BrightRedOnBlue":     b"\x01N\x01H\x01R\x014",
    "YellowOnBlue":        b"\x01N\x01H\x01Y\x014",
    "GreenOnBlue":         b"\x01N\x01G\x014",
    "RedOnBlue":           b"\x01N\x01R\x014",
    "GreyOnBlue":          b"\x01N\x01W\x014",
    "BrightMagentaOnBlue": b"\x01N\x01H\x01M\x014",
    "BrightCyanOnBlue":    b"\x01N\x01H\x01C\x014",
    "BrightGreenOnBlue":   b"\x01N\x01H\x01G\x014",
}

# Mystic: the foreground |00 to |15, then the background |16 to |23
# (|17 is blue).
PIPE_CODES = {
    "ResetColour":         b"|07|16",
    "BlackOnBlue":         b"|00|17",
    "BrightBlueOnBlue":    b"|09|17",
    "BrightRedOnBlue":     b"|12|17",
    "YellowOnBlue":        b"|14|17",
    "GreenOnBlue":         b"|02|17",
    "RedOnBlue":           b"|04|17",
    "GreyOnBlue":          b"|07|17",
    "BrightMagentaOnBlue": b"|13|17",
    "BrightCyanOnBlue":    b"|11|17",
    "BrightGreenOnBlue":   b"|10|17",
}

SLOTS = list(COLOURS)

RANK_NAMES = [
    None,
    b" 1st Ranked", b" 2nd Ranked", b" 3rd Ranked", b" 4th Ranked",
    b" 5th Ranked", b" 6th Ranked", b" 7th Ranked", b" 8th Ranked",
    b" 9th Ranked", b"1Oth Ranked", b"11th Ranked",
]

COLUMN_TITLES = (b"Race         Score    Planets    StarBases    "
                 b"Capital Ships   Freighters  ")
assert len(COLUMN_TITLES) == 74


# --- Text transforms ---------------------------------------------------------

class Board:
    """The codes of one style."""

    def __init__(self, style):
        self.style = style

    def colour(self, slot):
        if self.style == SYNC:
            return CTRL_A[slot]
        if self.style == PIPE:
            return PIPE_CODES[slot]
        if self.style == HTML:
            # A mark that page_row() turns into the span of a run.
            return b"\x00" + bytes([SLOTS.index(slot)])
        return COLOURS[slot][self.style - 1]

    def clear(self):
        return CLEAR_CODES[self.style]

    def cursor(self, row):
        if self.style not in (ANSI, WILDCAT):
            return b""
        return ESC + b"[" + str(row).encode() + b";1H"

    def replace_char(self, keep, text, old, new):
        result = b""
        if keep > 0:
            result += text[:keep] + self.colour("BrightBlueOnBlue")
        for position in range(keep, len(text)):
            ch = text[position:position + 1]
            result += new if ch == old else ch
        return result


def number_text(value):
    return str(int(value)).encode()


def group_thousands(text):
    """One comma before every group of three digits from the right; the
    minus sign does not count as a digit."""
    sign = b"-" if text.startswith(b"-") else b""
    digits = text[len(sign):]
    groups = []
    while len(digits) > 3:
        groups.insert(0, digits[-3:])
        digits = digits[:-3]
    groups.insert(0, digits)
    return sign + b",".join(groups)


def pad_blanks(width, text):
    return b" " * max(0, width - len(text))


def zero_to_o(text):
    return text.replace(b"0", b"O")


def percent_text(value, total, width):
    """Exact integer arithmetic: |value| * 100 / |total| to the nearest
    whole number, halves up; "-" when the signs differ."""
    if value == 0 or total == 0:
        digits = b"0"
    else:
        magnitude = (abs(value) * 200 + abs(total)) // (2 * abs(total))
        digits = str(magnitude).encode()
        if (value < 0) != (total < 0):
            digits = b"-" + digits
    return zero_to_o(pad_blanks(width, digits) + digits)


def shown_name(name):
    """The first 11 characters, each that a board program could take for
    a code (@, |, %, a control byte) as "?"."""
    return bytes(b"?"[0] if c < 32 or c == 127 or c in b"@|%" else c
                 for c in name[:11])


def keep_count(name_field):
    for position in range(11, 0, -1):
        piece = name_field[position - 1:position]
        if piece != b" ":
            return position
    return 0


def wrap32(value):
    value &= 0xFFFFFFFF
    return value - 0x100000000 if value >= 0x80000000 else value


# --- Rows as segment lists ---------------------------------------------------

def row_1(b):
    return [b.cursor(1), b.clear(), b.colour("BlackOnBlue"),
            b" " + TOP_LEFT + HORIZONTAL * 75,
            b.colour("BrightBlueOnBlue"), TOP_RIGHT + b" ",
            b.colour("ResetColour")]


def row_2(b, game, turn):
    game_text = number_text(game)
    turn_text = number_text(turn)
    return [b.cursor(2), b.colour("BlackOnBlue"), b" " + VERTICAL + b" ",
            b.colour("BrightRedOnBlue"), b"VGA Planets Game ",
            game_text, pad_blanks(47, game_text),
            b"Turn ", turn_text, pad_blanks(5, turn_text),
            b.colour("BrightBlueOnBlue"), VERTICAL + b" ",
            b.colour("ResetColour")]


def row_3(b):
    return [b.cursor(3), b.colour("BlackOnBlue"), b" " + VERTICAL + b" ",
            b.colour("YellowOnBlue"), COLUMN_TITLES,
            b.colour("BrightBlueOnBlue"), VERTICAL + b" ",
            b.colour("ResetColour")]


def race_row(b, row, race):
    name, counts = race[0], race[1:6]
    name_field = shown_name(name)
    widths = [7, 9, 11, 15, 14]
    texts = [number_text(value) for value in counts]
    # Grouped only when that fits the 7 columns; a wider score takes its
    # excess from the blanks at the end of the row.
    if len(group_thousands(texts[0])) <= 7:
        texts[0] = group_thousands(texts[0])
    end_blanks = 7 - min(7, max(0, len(texts[0]) - 7))
    pads = [pad_blanks(width, text) for width, text in zip(widths, texts)]
    if b.style != TEXT and row in (5, 7, 9, 11, 13):
        name_field = b.replace_char(keep_count(name_field), name_field,
                                    b" ", BULLET)
        pads = [b.replace_char(0, pad, b" ", BULLET) for pad in pads]
    texts = [zero_to_o(text) for text in texts]
    segments = [b.cursor(row), b.colour("BlackOnBlue"), b" " + VERTICAL + b" ",
                b.colour("BrightCyanOnBlue"), name_field]
    for pad, text in zip(pads, texts):
        segments += [b.colour("BrightBlueOnBlue"), pad,
                     b.colour("BrightCyanOnBlue"), text]
    segments += [b" " * end_blanks, b.colour("BrightBlueOnBlue"),
                 VERTICAL + b" ", b.colour("ResetColour")]
    return segments


def dead_player_row(b, row):
    return [b.cursor(row), b.colour("BlackOnBlue"),
            b" " + VERTICAL + b" " * 11,
            b.colour("GreyOnBlue"), b"The ", RANK_NAMES[row - 3],
            b" Player is Dead or too weak to matter.",
            b.colour("BrightBlueOnBlue"), b" " * 11 + VERTICAL + b" ",
            b.colour("ResetColour")]


def totals_row(b, totals):
    segments = [b.cursor(15), b.colour("BlackOnBlue"), b" " + VERTICAL,
                b.colour("BrightMagentaOnBlue"), b" Total"]
    for width, total in zip([22, 11, 15, 14], totals):
        text = zero_to_o(number_text(total))
        segments += [pad_blanks(width, text), text]
    segments += [b.colour("BrightBlueOnBlue"), b" " * 7 + VERTICAL + b" ",
                 b.colour("ResetColour")]
    return segments


def section_title_row(b, player_count):
    if player_count > 3:
        title = HORIZONTAL * 29 + b"[Top 3 Players]" + HORIZONTAL * 29 + b" "
    else:
        title = HORIZONTAL * 31 + b"[Survivors]" + HORIZONTAL * 31 + b" "
    assert len(title) == 74
    return [b.cursor(16), b.colour("BlackOnBlue"), b" " + VERTICAL + b" ",
            b.colour("GreenOnBlue"), title,
            b.colour("BrightBlueOnBlue"), VERTICAL + b" ",
            b.colour("ResetColour")]


def leaders_row(b, row, race, totals):
    segments = [b.cursor(row), b.colour("BlackOnBlue"), b" " + VERTICAL + b" ",
                b.colour("BrightMagentaOnBlue"), shown_name(race[0]),
                b"  Controls" if row == 17 else b" " * 10]
    for value, total, width in zip(race[2:6], totals, [6, 10, 14, 13]):
        segments += [b.colour("BrightMagentaOnBlue"),
                     percent_text(value, total, width),
                     b.colour("BrightRedOnBlue"), b"%"]
    segments += [b" " * 6, b.colour("BrightBlueOnBlue"), VERTICAL + b" ",
                 b.colour("ResetColour")]
    return segments


def fill_row(b, row):
    return [b.cursor(row), b.colour("BlackOnBlue"),
            b" " + VERTICAL + b" " * 11,
            b.colour("BrightMagentaOnBlue"), b" " * 53,
            b.colour("BrightBlueOnBlue"), b" " * 11 + VERTICAL + b" ",
            b.colour("ResetColour")]


def blank_frame_row(b):
    return [b.cursor(20), b.colour("BlackOnBlue"), b" " + VERTICAL, b" " * 74,
            b.colour("BrightBlueOnBlue"), b" " + VERTICAL + b" ",
            b.colour("ResetColour")]


def bottom_edge_row(b):
    return [b.cursor(21), b.colour("BlackOnBlue"), b" " + BOTTOM_LEFT,
            b.colour("BrightBlueOnBlue"), HORIZONTAL * 75 + BOTTOM_RIGHT + b" ",
            b.colour("ResetColour")]


def board_rows(style, game, turn, races):
    """The 21 rows. `races` holds (name, score, planets, starbases,
    capital ships, freighters) in Score.Log order, one to eleven of them."""
    b = Board(style)
    count = len(races)
    assert 1 <= count <= 11
    rows = [row_1(b), row_2(b, game, turn), row_3(b)]
    for row in range(4, count + 4):
        rows.append(race_row(b, row, races[row - 4]))
    for row in range(count + 4, 15):
        rows.append(dead_player_row(b, row))
    totals = [wrap32(sum(race[field] for race in races)) for field in range(2, 6)]
    rows.append(totals_row(b, totals))
    rows.append(section_title_row(b, count))
    leaders = min(count, 3)  # one race: its leaders row stands on row 17
    for i in range(1, leaders + 1):
        rows.append(leaders_row(b, 16 + i, races[i - 1], totals))
    for row in range(17 + leaders, 20):
        rows.append(fill_row(b, row))
    rows.append(blank_frame_row(b))
    rows.append(bottom_edge_row(b))
    assert len(rows) == 21
    return [b"".join(segments) for segments in rows]


# The PC text attribute of each slot, as in the WildCat! codes.
ATTRIBUTES = {slot: int(COLOURS[slot][2][1:3], 16) for slot in SLOTS}

PALETTE = ["#000", "#00a", "#0a0", "#0aa", "#a00", "#a0a", "#a50", "#aaa",
           "#555", "#55f", "#5f5", "#5ff", "#f55", "#f5f", "#ff5", "#fff"]


def page_row(row):
    """A row of marks and code page 437 characters as spans of one colour."""
    runs = []  # [attribute, text]
    attribute = None
    position = 0
    while position < len(row):
        if row[position] == 0:
            attribute = ATTRIBUTES[SLOTS[row[position + 1]]]
            position += 2
            continue
        character = row[position:position + 1].decode("cp437")
        if runs and runs[-1][0] == attribute:
            runs[-1][1] += character
        else:
            runs.append([attribute, character])
        position += 1
    return "".join('<span class="f%d b%d">%s</span>'
                   % (a & 15, a >> 4 & 7, html.escape(text, quote=False))
                   for a, text in runs)


def page(game, turn, rows):
    head = ["<!DOCTYPE html>", '<html lang="en">', "<head>",
            '<meta charset="utf-8">',
            '<meta name="viewport" content="width=device-width">',
            "<title>VGA Planets Game %d Turn %d</title>" % (game, turn),
            "<style>",
            "body { background: #000; color: #aaa; margin: 1em; }",
            'h1 { margin: 0 0 0.5em; font: bold 1.2em "DejaVu Sans", Verdana, sans-serif; '
            'color: #fff; }',
            # 79 columns and a margin of 1em on each side fit the window:
            # the type is made smaller where the window is narrower.
            'pre.board { margin: 0; font-family: "DejaVu Sans Mono", Consolas, '
            '"Courier New", monospace; line-height: 1.17; '
            'font-size: min(1em, calc((100vw - 2em) / 49)); }']
    head += [".f%d { color: %s; }" % (i, PALETTE[i]) for i in range(16)]
    head += [".b%d { background: %s; }" % (i, PALETTE[i]) for i in range(8)]
    head += ["</style>", "</head>", "<body>",
             "<h1>VGA Planets Game %d Turn %d</h1>" % (game, turn)]
    text = "\n".join(head) + '\n<pre class="board">'
    text += "".join(page_row(row) + "\n" for row in rows)
    text += "</pre>\n</body>\n</html>\n"
    return text.encode("utf-8")


def percent(value, total):
    if value == 0 or total == 0:
        return 0
    magnitude = (abs(value) * 200 + abs(total)) // (2 * abs(total))
    return -magnitude if (value < 0) != (total < 0) else magnitude


def board_json(game, turn, races):
    """The race table as data: one object a line, in the order the
    board's rows show them."""
    def name(race):
        return shown_name(race[0]).rstrip(b" ").decode("cp437")

    fields = ["planets", "starbases", "capitalShips", "freighters"]
    totals = [wrap32(sum(int(race[f]) for race in races)) for f in range(2, 6)]
    race_lines = [json.dumps({"slot": slot, "name": name(race), "score": int(race[1]),
                              "planets": int(race[2]), "starbases": int(race[3]),
                              "capitalShips": int(race[4]), "freighters": int(race[5])},
                             ensure_ascii=False)
                  for slot, race in enumerate(races, 1)]
    leader_lines = [json.dumps(dict([("slot", slot), ("name", name(race))] +
                                    [(f + "Percent", percent(int(race[2 + i]), totals[i]))
                                     for i, f in enumerate(fields)]),
                               ensure_ascii=False)
                    for slot, race in enumerate(races[:3], 1)]
    lines = ["{", '  "game": %d,' % game, '  "turn": %d,' % turn, '  "races": [']
    lines += ["    " + line + ("," if i < len(race_lines) - 1 else "")
              for i, line in enumerate(race_lines)]
    lines += ["  ],", '  "totals": ' + json.dumps(dict(zip(fields, totals))) + ",",
              '  "leaders": [']
    lines += ["    " + line + ("," if i < len(leader_lines) - 1 else "")
              for i, line in enumerate(leader_lines)]
    lines += ["  ]", "}"]
    return ("\n".join(lines) + "\n").encode("utf-8")


def sauce(style, game, turn, size, date):
    """The end-of-file byte and the 128-byte SAUCE record."""
    title = ("VGA Planets Game %d Turn %d" % (game, turn)).encode()[:35]
    return (b"\x1a" + b"SAUCE00" + title.ljust(35) + b" " * 40 + date
            + struct.pack("<I", size) + bytes([1, 1 if style == ANSI else 0])
            + struct.pack("<HHHH", 80, 21, 0, 0) + bytes([0, 0])
            + b"IBM VGA".ljust(22, b"\0"))


def board_file(style, game, turn, races, sauce_date=None):
    if style == JSON:
        return board_json(game, turn, races)
    if style == UTF8:
        return board_file(ANSI, game, turn, races).decode("cp437").encode("utf-8")
    rows = board_rows(style, game, turn, races)
    if style == HTML:
        return page(game, turn, rows)
    if sauce_date is not None:
        content = board_file(style, game, turn, races)
        return content + sauce(style, game, turn, len(content), sauce_date)
    if style != ANSI:
        return b"".join(row + CR_LF for row in rows)
    lines = [rows[0:3], rows[3:6], rows[6:14], rows[14:17], rows[17:21]]
    return b"".join(b"".join(line) + CR_LF for line in lines)


# --- Fixture logs ------------------------------------------------------------

def error_log(turn):
    # The turn stands in a window from column 18, left-aligned.
    line_4 = b"Host turn number " + number_text(turn).ljust(4) + b" done"
    assert line_4.index(number_text(turn)) == 17
    return CR_LF.join([b"VGA Planets HOST", b"Host started", b"Reading data",
                       line_4, b"Host ended"]) + CR_LF


class Spelt(int):
    """A number that the log spells its own way, such as $FFFFFF."""

    def __new__(cls, value, text):
        number = super().__new__(cls, value)
        number.text = text
        return number


def log_text(value):
    return getattr(value, "text", None) or number_text(int(value))


def score_line(race):
    name, score, planets, starbases, capital, freighters = race
    assert len(name) == 11
    line = (b" " + name + b"  " + log_text(score).rjust(7) + b"  "
            + number_text(planets).rjust(4) + b" " * 5
            + number_text(starbases).rjust(4) + b" " * 6
            + number_text(capital).rjust(5) + b" " * 5
            + number_text(freighters).rjust(5))
    assert len(line) == 57
    return line


def score_log(races):
    lines = [b" Race Name     Score  Planets  Bases  Warships  Freighters",
             b" ---------------------------------------------------------"]
    lines += [score_line(race) for race in races]
    return CR_LF.join(lines) + CR_LF


# --- The boards of the tests -------------------------------------------------

# Eleven races, game 10 at turn 100: every race row, bullets on rows 5, 7,
# 9, 11 and 13. Planets total 200, starbases 3, capital ships 8, freighters
# 250, so the leaders show 21 of 200 (11), 1 of 200 (1), 0 of 200 (O),
# 2 of 3 (67), 1 of 3 (33), 1 of 8 (13), 3 of 8 (38), 4 of 8 (5O),
# 250 of 250 (1OO) and 0 of 250 (O).
ELEVEN = [
    (b"Federation ", 999, 21, 0, 1, 250),      # row 4
    (b"Crystalline", 1000, 1, 2, 3, 0),        # row 5: k = 11
    (b"Robots     ", 40000, 0, 1, 4, 0),       # row 6
    (b"           ", 0, 0, 0, 0, 0),           # row 7: k = 0
    (b"Rebels     ", -100, 10, 0, 0, 0),       # row 8
    (b"Big Red    ", -1000, 100, 0, 0, 0),     # row 9: k = 7
    (b"Colonies   ", 1234567, 60, 0, 0, 0),    # row 10: score wider than 7
    (b"Privateers ", 10450, 20, 0, 0, 0),      # row 11
    (b"Cyborg     ", -5, -5, 0, 0, 0),         # row 12
    (b"  Gorbie   ", 10, -7, 0, 0, 0),         # row 13: leading blanks kept
    (b"Evil Empire", 101, 0, 0, 0, 0),         # row 14
]

# Three races in WildCat style: "[Survivors]", dead-player rows 7 to 14,
# bullets on row 5 only. Planets 5, 7 and -2 of 10 (5O, 7O, -2O);
# starbases 4, -4, 0 of a total 0 (O each); capital ships 1 and 2 of 3.
THREE = [
    (b"Lizards    ", 32767, 5, 4, 0, 100),
    (b"Big Red    ", 10000, 7, -4, 1, 0),
    (b"Birdmen    ", 7, -2, 0, 2, 0),
]

# Four races, in all three styles: "[Top 3 Players]" with the first three
# races of the table although the fourth has the highest score. Race 1 is
# the worked Alpha example of row 4, race 2 the same race on the bullet
# row 5. Planets 20 of 160 (12.5, so 13), freighters 40 and 1 of 250.
FOUR = [
    (b"Alpha      ", 10450, 20, 5, 103, 40),
    (b"Alpha      ", 10450, 20, 5, 103, 40),
    (b"Big Red    ", 0, 0, 40, 1, 1),
    (b"Borg Cube  ", 30000, 120, 0, 1, 169),
]

# One race: its leaders row on row 17, fill rows 18 and 19, "[Survivors]".
ONE = [
    (b"Lone Wolf  ", -32768, 0, -3, 7, 0),
]

# Built in memory by the test, not read from a log: names that no
# Score.Log line gives (shorter than 11, longer than 11) and 32-bit values.
# Race 2 stands on bullet row 5 with a name of 4 characters.
SHORT_NAMES = [
    (b"ABCDEFGHIJKLMNOPQRST", -2147483648, 2147483647, 1, -1, 250),
    (b"Tiny", 2147483647, 0, 0, 1, 0),
]

# Names as players choose them: board-program codes (@CLS@, a pipe code,
# a WildCat! colour, % and |), a name of one letter and one of blanks
# (on bullet row 7), code page 437 letters, HTML's and JSON's special
# characters, and control bytes.
NAMES = [
    (b"@CLS@      ", 1200, 10, 1, 5, 20),
    (b"|04Red     ", 900, 8, 2, 4, 10),        # row 5
    (b"@X1F%Pipes|", 700, 6, 0, 3, 5),
    (b"           ", 500, 4, 0, 0, 0),         # row 7: all fill
    (b"A          ", 300, 2, 1, 1, 1),
    (b"\xa5and\xa3 \xae&<>\xaf", 100, 1, 0, 0, 0),  # row 9: Ñandú «&<>»
    (b'Q"\\\x1b[2J\x07\xe1\xfe~', 50, 1, 0, 0, 0),
]

# The widest scores the log's 7 columns hold: 9999999 and $FFFFFF
# (16777215) written without commas, the second one column into the end
# blanks; 999999 still grouped; -$FFFFF (-1048575) one column over too.
BIG = [
    (b"Federation ", 9999999, 9999, 999, 9999, 9999),
    (b"Lizards    ", Spelt(0xFFFFFF, b"$FFFFFF"), 1, 1, 1, 1),  # row 5
    (b"Birdmen    ", 999999, 1, 1, 1, 1),
    (b"Fascists   ", -999999, 1, 1, 1, 1),
    (b"Privateers ", Spelt(-0xFFFFF, b"-$FFFFF"), 1, 1, 1, 1),
    (b"Cyborg     ", 1000000, 1, 1, 1, 1),
]

# Negative shares among positive totals. Starbases -1 of 250 (-0.4) and
# capital ships -821 of 199227 (-0.41) round to 0 and keep their sign,
# "-O"; freighters -1 of 199 (-0.5) round away from zero to -1. The JSON
# numbers of the first two are 0.
SIGN = [
    (b"Fascists   ", 2000, 30, -1, -821, 10),
    (b"Lizards    ", 1800, 100, 120, 99999, 0),   # row 5
    (b"Robots     ", 1500, 70, 131, 99999, -1),
    (b"Crystalline", 900, -1, 0, 50, 190),
]

# For /SORT: equal scores among six races, the highest last in the log.
# Sorted, the highest comes first and equal scores keep their log order
# (Python's sort is stable): Cyborg, Lizards, Rebels, Robots, Klingons,
# Colonies; the leaders are then the first three of that order.
TIES = [
    (b"Robots     ", 500, 5, 1, 3, 10),
    (b"Lizards    ", 900, 9, 2, 6, 20),
    (b"Klingons   ", 500, 4, 0, 6, 20),
    (b"Rebels     ", 900, 8, 1, 7, 30),
    (b"Colonies   ", -3, 0, 0, 0, 0),
    (b"Cyborg     ", 1200, 12, 3, 9, 40),
]
SORTED_TIES = sorted(TIES, key=lambda race: -int(race[1]))

# name: (style, game number, turn, races, from logs)
BOARDS = {
    "eleven.ans": (ANSI, 10, 100, ELEVEN, "eleven"),
    "three.bbs": (WILDCAT, 2, 7, THREE, "three"),
    "four.txt": (TEXT, 1, 45, FOUR, "four"),
    "four.ans": (ANSI, 1, 45, FOUR, "four"),
    "four.bbs": (WILDCAT, 1, 45, FOUR, "four"),
    "one.ans": (ANSI, 999, 1000, ONE, "one"),
    "short-names.ans": (ANSI, -3, -1000, SHORT_NAMES, None),
    "names.txt": (TEXT, 3, 12, NAMES, "names"),
    "names.ans": (ANSI, 3, 12, NAMES, "names"),
    "names.bbs": (WILDCAT, 3, 12, NAMES, "names"),
    "big.txt": (TEXT, 4, 9999, BIG, "big"),
    "big.ans": (ANSI, 4, 9999, BIG, "big"),
}
for _log_set, (_game, _turn, _races) in {"four": (1, 45, FOUR), "names": (3, 12, NAMES),
                                          "big": (4, 9999, BIG)}.items():
    for _extension, _style in [("utf8", UTF8), ("msg", SYNC), ("asc", PIPE),
                               ("html", HTML), ("json", JSON)]:
        BOARDS[_log_set + "." + _extension] = (_style, _game, _turn, _races, _log_set)
BOARDS["one.json"] = (JSON, 999, 1000, ONE, "one")
for _extension, _style in [("txt", TEXT), ("ans", ANSI), ("json", JSON)]:
    BOARDS["sign." + _extension] = (_style, 5, 77, SIGN, "sign")
# rankvold /SORT on the logs "ties", in every style.
for _extension, _style in [("txt", TEXT), ("ans", ANSI), ("bbs", WILDCAT), ("utf8", UTF8),
                           ("msg", SYNC), ("asc", PIPE), ("html", HTML), ("json", JSON)]:
    BOARDS["ties-sort." + _extension] = (_style, 5, 30, SORTED_TIES, None)
# Logs that only sorted boards come from: log set: (turn, races).
SORTED_LOGS = {"ties": (30, TIES)}

# With a SAUCE record dated 22 December 2026; the tests build these in
# memory with that date.
SAUCE_DATE = b"20261222"
SAUCE_BOARDS = {
    "four-sauce.ans": (ANSI, 1, 45, FOUR),
    "four-sauce.txt": (TEXT, 1, 45, FOUR),
}


def wanted_files():
    files = {}
    logs = {}
    for name, (style, game, turn, races, log_set) in BOARDS.items():
        files[os.path.join("expected", name)] = board_file(style, game, turn, races)
        if log_set is not None:
            logs[log_set] = (turn, races)
    for name, (style, game, turn, races) in SAUCE_BOARDS.items():
        files[os.path.join("expected", name)] = board_file(style, game, turn, races,
                                                           SAUCE_DATE)
    logs.update(SORTED_LOGS)
    for log_set, (turn, races) in logs.items():
        files[os.path.join("logs", log_set, "Error.Log")] = error_log(turn)
        files[os.path.join("logs", log_set, "Score.Log")] = score_log(races)
    return files


def main():
    check = "--check" in sys.argv[1:]
    stale = []
    for relative, content in sorted(wanted_files().items()):
        path = os.path.join(HERE, relative)
        if check:
            try:
                with open(path, "rb") as existing:
                    if existing.read() != content:
                        stale.append(relative)
            except FileNotFoundError:
                stale.append(relative)
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as out:
            out.write(content)
    for relative in stale:
        print("out of date: " + relative)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
