#!/usr/bin/python3
"""The page of a game with its score history, in headless Chromium.

Plays a game of five turns by rewriting its logs (scores up and down, the
line order changing, a race dying), runs rankvold /HTML /HIST each night,
and reads back from the last page, as the browser reads it: the board's
rows, the change table (text and colour class of every cell) and the
chart's polylines (names and points) and legend. Takes a screenshot.

Then lays the page out as wide as a phone (390 pixels) and a desktop's
window (1,280), for that game and for a long one whose scores reach the
widest the log holds ($FFFFFF, 16,777,215) and the lowest (-$FFFFF): the
page no wider than its window, every label of the chart inside the chart
and clear of the others, the turns labelled at a step of 1, 2 or 5 times a
power of ten.

    board_history_page_test.py RANKVOLD SCREENSHOT.png

Exit code 77 (skipped) when Chromium is not installed.
"""

import os
import re
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from board_page_test import (SKIP, VGA, check_fits, chromium, harness_result,  # noqa: E402
                             layouts, rows_of_synchronet_board, screenshot_colours)

HARNESS = """<!DOCTYPE html>
<html><body><iframe id="board" src="board.html" width="900" height="1200"></iframe>
<script>
document.getElementById("board").addEventListener("load", function () {
  var page = this.contentDocument;
  var view = page.defaultView;
  var out = document.createElement("pre");
  out.id = "result";
  out.textContent = JSON.stringify({
    board: page.querySelector("pre.board").innerText,
    heading: page.querySelector("section.history h2").textContent,
    table: Array.from(page.querySelectorAll("table.changes tbody tr")).map(function (row) {
      return Array.from(row.cells).map(function (cell) {
        return [cell.textContent, cell.className, view.getComputedStyle(cell).color];
      });
    }),
    lines: Array.from(page.querySelectorAll("svg.chart polyline")).map(function (line) {
      return [line.getAttribute("data-name"), line.getAttribute("points"),
              view.getComputedStyle(line).stroke];
    }),
    legend: Array.from(page.querySelectorAll("ul.legend li")).map(function (item) {
      return item.textContent;
    })});
  document.body.appendChild(out);
});
</script></body></html>
"""

# Per turn, the Score.Log lines in order: name, score, planets, starbases,
# capital ships, freighters.
TURNS = [
    (1, [("The Feds", 1000, 10, 2, 20, 5), ("Lizards", 900, 9, 1, 18, 4),
         ("Borg", 500, 5, 1, 10, 2), ("Robots", 300, 3, 0, 6, 1)]),
    (2, [("Lizards", 1300, 13, 2, 26, 6), ("The Feds", 950, 10, 2, 19, 5),
         ("Borg", 700, 7, 1, 14, 3), ("Robots", 200, 2, 0, 4, 1)]),
    (3, [("Lizards", 1800, 18, 3, 36, 9), ("Borg", 1200, 12, 2, 24, 6),
         ("The Feds", 900, 9, 2, 18, 4), ("Robots", 100, 1, 0, 2, 0)]),
    (4, [("Lizards", 2500, 25, 5, 50, 12), ("Borg", 2000, 20, 4, 40, 10),
         ("The Feds", 1000, 10, 2, 20, 5)]),
    (5, [("Borg", 3100, 31, 6, 62, 15), ("Lizards", 2900, 29, 5, 58, 14),
         ("The Feds", 1100, 9, 2, 22, 5)]),
]

GREEN, RED, GREY = "rgb(85, 255, 85)", "rgb(255, 85, 85)", "rgb(136, 136, 136)"
CYAN = "rgb(85, 255, 255)"

# Turn 5 against turn 4: race, five changes, rank then, rank now.
EXPECTED_TABLE = [
    [["Borg", "name", CYAN], ["+1100", "up", GREEN], ["+11", "up", GREEN], ["+2", "up", GREEN],
     ["+22", "up", GREEN], ["+5", "up", GREEN], ["2", "", ""], ["1", "", ""]],
    [["Lizards", "name", CYAN], ["+400", "up", GREEN], ["+4", "up", GREEN], ["0", "same", GREY],
     ["+8", "up", GREEN], ["+2", "up", GREEN], ["1", "", ""], ["2", "", ""]],
    [["The Feds", "name", CYAN], ["+100", "up", GREEN], ["-1", "down", RED], ["0", "same", GREY],
     ["+2", "up", GREEN], ["0", "same", GREY], ["3", "", ""], ["3", "", ""]],
]


def score_log(races):
    lines = [" Race Name     Score  Planets  Bases  Warships  Freighters",
             " ---------------------------------------------------------"]
    for name, score, planets, bases, ships, freighters in races:
        lines.append(" %-13s%7s  %4d     %4d      %5d     %5d"
                     % (name, score, planets, bases, ships, freighters))
    return "\r\n".join(lines) + "\r\n"


def drawing_area(axis):
    """Left, top, bottom and right of the axes' path "M<left> <top>
    V<bottom> H<right>"."""
    match = re.fullmatch(r"M(\d+) (\d+) V(\d+) H(\d+)", axis)
    assert match, axis
    return [int(n) for n in match.groups()]


def expected_lines(axis):
    """The chart's polylines: the first turn at the left of the drawing
    area, the last at its right; score 0 (the lowest) at its bottom, the
    highest at its top."""
    left, top, bottom, right = drawing_area(axis)
    high = max(race[1] for _, races in TURNS for race in races)
    first, last = TURNS[0][0], TURNS[-1][0]
    lines = []
    for name in ("Borg", "Lizards", "The Feds", "Robots"):
        points = []
        for turn, races in TURNS:
            for race in races:
                if race[0] == name:
                    x = left + (turn - first) * (right - left) // (last - first)
                    points.append("%d,%d" % (x, bottom - race[1] * (bottom - top) // high))
        lines.append([name, " ".join(points)])
    return lines


# A long game: turns 1 to 140 recorded, scores from -1048575 to 16777215.
LONG_LAST_TURN = 140


def long_game(scratch):
    """The history of turns 1 to 139 as Rankvold.csv, and turn 140's logs."""
    lines = ["turn,name,score,planets,starbases,capitalShips,freighters"]
    for turn in range(1, LONG_LAST_TURN):
        lines.append("%d,Lizards,%d,1,1,1,1" % (turn, turn * 119837))
        lines.append("%d,Privateers,%d,1,1,1,1" % (turn, -turn * 7490))
        lines.append("%d,The Feds,%d,1,1,1,1" % (turn, 5000 - turn * 30))
    with open(os.path.join(scratch, "Rankvold.csv"), "w", newline="") as csv:
        csv.write("\r\n".join(lines) + "\r\n")
    # The log's own spelling of the widest numbers its score columns hold.
    write_logs(scratch, LONG_LAST_TURN, [("Lizards", "$FFFFFF", 1, 1, 1, 1),
                                         ("Privateers", "-$FFFFF", 1, 1, 1, 1),
                                         ("The Feds", 800, 1, 1, 1, 1)])


def write_logs(scratch, turn, races):
    with open(os.path.join(scratch, "Error.Log"), "w", newline="") as log:
        log.write("VGA Planets HOST\r\nHost started\r\nReading data\r\n"
                  "Host turn number %d   done\r\nHost ended\r\n" % turn)
    with open(os.path.join(scratch, "Score.Log"), "w", newline="") as log:
        log.write(score_log(races))


def check_turn_labels(layout, first, last):
    """Turn labels under the axis: every multiple of one step from the
    first turn to the last, the step 1, 2 or 5 times a power of ten."""
    # The labels wholly below the axis, which is at 270 of the 330 units.
    top, bottom = layout["chart"][1], layout["chart"][3]
    turns = [int(text) for text, box in layout["labels"]
             if text.isdigit() and box[1] > top + (bottom - top) * 270 / 330]
    assert len(turns) >= 2, turns
    step = turns[1] - turns[0]
    assert any(step == m * 10 ** p for m in (1, 2, 5) for p in range(8)), turns
    assert turns == list(range(turns[0], last + 1, step)), turns
    assert turns[0] - step < first, turns


def main():
    rankvold, screenshot = sys.argv[1:3]
    browser = chromium()
    if browser is None:
        print("Chromium is not installed (apt-get install chromium)")
        return SKIP
    with tempfile.TemporaryDirectory() as scratch:
        for turn, races in TURNS:
            write_logs(scratch, turn, races)
            for option in ("/HTML", "/SYNC"):
                run = subprocess.run([rankvold, option, "/HIST"], cwd=scratch,
                                     stderr=subprocess.PIPE, check=False)
                assert run.returncode == 0, run.stderr
        os.rename(os.path.join(scratch, "Rankvold.html"), os.path.join(scratch, "board.html"))
        with open(os.path.join(scratch, "Rankvold.msg"), "rb") as board:
            rows = rows_of_synchronet_board(board.read())
        result = harness_result(browser, scratch, HARNESS)
        checks = 0
        # The board stays the board: its 21 rows as the browser reads them.
        assert result["board"].split("\n") == rows + [""], result["board"]
        checks += 1
        assert result["heading"] == "Since turn 4", result["heading"]
        table = [[[text, kind, colour if kind else ""] for text, kind, colour in row]
                 for row in result["table"]]
        assert table == EXPECTED_TABLE, table
        checks += 1
        phone, desktop = layouts(browser, scratch, "board.html")
        lines = [[name, points] for name, points, _ in result["lines"]]
        assert lines == expected_lines(desktop["axis"]), lines
        strokes = [stroke for _, _, stroke in result["lines"]]
        assert len(set(strokes)) == len(strokes), strokes
        assert result["legend"] == ["Borg", "Lizards", "The Feds", "Robots"], result["legend"]
        checks += 1
        for layout in (phone, desktop):
            check_fits(layout, "VGA Planets Game 1 Turn 5")
            check_turn_labels(layout, 1, 5)
        checks += 1

        width, height = 820, 1000
        counts = screenshot_colours(browser, width, height,
                                    "file://" + os.path.join(scratch, "board.html"), screenshot)
        # The board's blue, and the gains' green and the losses' red below it.
        assert counts.get(VGA[1], 0) > width * height // 10, counts.get(VGA[1], 0)
        for colour in (10, 12):
            assert counts.get(VGA[colour], 0) > 20, "no pixel of colour %d" % colour
        checks += 1
    with tempfile.TemporaryDirectory() as scratch:
        long_game(scratch)
        run = subprocess.run([rankvold, "/HTML", "/HIST", "/NAME=board.html"], cwd=scratch,
                             stderr=subprocess.PIPE, check=False)
        assert run.returncode == 0, run.stderr
        for layout in layouts(browser, scratch, "board.html"):
            check_fits(layout, "VGA Planets Game 1 Turn %d" % LONG_LAST_TURN, table_fits=False)
            check_turn_labels(layout, 1, LONG_LAST_TURN)
            texts = [text for text, _ in layout["labels"]]
            assert "16777215" in texts and "-1048575" in texts, texts
        checks += 1
    print("%d passed, 0 failed" % checks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
