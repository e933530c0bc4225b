#!/usr/bin/python3
"""The HTML board in a real browser: headless Chromium.

Opens the sample game's page in a frame of a small harness page (the board
page itself has no script), reads the board as the browser reads it (the
text of its <pre class="board">, the computed colours of its spans), and
takes a screenshot, whose pixels must show the board's blue and its text
colours. In frames as wide as a phone (390 pixels) and a desktop's window
(1,280) the page is no wider than the frame, so nothing scrolls sideways:
the board in smaller type on the phone, in the page's own on the desktop,
under the page's one heading.

    board_page_test.py RANKVOLD EXAMPLES_DIR SCREENSHOT.png

Exit code 77 (skipped) when Chromium is not installed.
"""

import json
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

SKIP = 77

VGA = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
       (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
       (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]

HARNESS = """<!DOCTYPE html>
<html><body><iframe id="board" src="board.html" width="900" height="500"></iframe>
<script>
document.getElementById("board").addEventListener("load", function () {
  var page = this.contentDocument;
  var colours = {};
  page.querySelectorAll("pre.board span").forEach(function (span) {
    var style = page.defaultView.getComputedStyle(span);
    colours[span.className] = [style.color, style.backgroundColor];
  });
  var out = document.createElement("pre");
  out.id = "result";
  out.textContent = JSON.stringify({
    title: page.title,
    boards: page.querySelectorAll("pre.board").length,
    text: page.querySelector("pre.board").innerText,
    colours: colours});
  document.body.appendChild(out);
});
</script></body></html>
"""


# Per frame width, what the layout gives: the page's widths, its headings,
# the board's box and type size, and of the history section (when there is
# one) the table's box and every chart label with its box and the chart's.
LAYOUT_HARNESS = """<!DOCTYPE html>
<html><body>
%(frames)s
<script>
function box(element) {
  var r = element.getBoundingClientRect();
  return [r.left, r.top, r.right, r.bottom];
}
function layout(frame) {
  var page = frame.contentDocument, view = page.defaultView, root = page.documentElement;
  var board = page.querySelector("pre.board"), chart = page.querySelector("svg.chart");
  var table = page.querySelector("div.changes");
  return {
    width: frame.width | 0, innerWidth: view.innerWidth,
    scrollWidth: root.scrollWidth, clientWidth: root.clientWidth,
    headings: Array.from(page.querySelectorAll("h1")).map(function (h) { return h.textContent; }),
    board: box(board), boardFont: parseFloat(view.getComputedStyle(board).fontSize),
    table: table ? [table.scrollWidth, table.clientWidth] : null,
    chart: chart ? box(chart) : null,
    labels: chart ? Array.from(chart.querySelectorAll("text")).map(function (text) {
      return [text.textContent, box(text)];
    }) : [],
    axis: chart ? chart.querySelector("path.axis").getAttribute("d") : null};
}
var frames = Array.from(document.querySelectorAll("iframe")), loaded = 0;
frames.forEach(function (frame) {
  frame.addEventListener("load", function () {
    if (++loaded < frames.length) return;
    var out = document.createElement("pre");
    out.id = "result";
    out.textContent = JSON.stringify(frames.map(layout));
    document.body.appendChild(out);
  });
});
</script></body></html>
"""

PHONE, DESKTOP = 390, 1280


def layouts(browser, scratch, page, widths=(PHONE, DESKTOP), height=1400):
    """The page `page` of `scratch` laid out in a frame of each width."""
    frames = "\n".join('<iframe src="%s" width="%d" height="%d"></iframe>' % (page, width, height)
                       for width in widths)
    return harness_result(browser, scratch, LAYOUT_HARNESS % {"frames": frames})


def inside(inner, outer):
    return (inner[0] >= outer[0] and inner[1] >= outer[1] and inner[2] <= outer[2]
            and inner[3] <= outer[3])


def overlap(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def check_fits(layout, title, table_fits=True):
    """The page as wide as its window, nothing past its right edge, one h1;
    the change table within its box unless its numbers are the widest
    there are, when the box scrolls rather than the page."""
    width = layout["width"]
    assert layout["innerWidth"] == width, layout
    assert layout["clientWidth"] == width and layout["scrollWidth"] == width, (
        "%d px: the page is %d px wide" % (width, layout["scrollWidth"]))
    assert layout["headings"] == [title], layout["headings"]
    assert 0 < layout["board"][0] and layout["board"][2] < width, (width, layout["board"])
    if layout["table"] is not None and table_fits:
        scroll, client = layout["table"]
        assert scroll == client, "%d px: the change table is %d px of %d" % (width, scroll, client)
    labels = layout["labels"]
    for text, label in labels:
        assert inside(label, layout["chart"]), (width, text, label, layout["chart"])
    for i, (text, label) in enumerate(labels):
        for other, other_box in labels[i + 1:]:
            assert not overlap(label, other_box), (width, text, other)


def chromium():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    return None


def browse(browser, *arguments):
    # --no-sandbox: CI runs as root, where Chromium's sandbox cannot start.
    run = subprocess.run([browser, "--headless", "--no-sandbox", "--disable-gpu",
                          "--hide-scrollbars", *arguments],
                         stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=120,
                         check=False)
    assert run.returncode == 0, run.stderr.decode(errors="replace")[-2000:]
    return run.stdout.decode("utf-8")


def png_pixels(path):
    """Width, height and the RGB pixels of an 8-bit RGB or RGBA PNG."""
    with open(path, "rb") as png:
        data = png.read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    position, chunks, header = 8, b"", None
    while position < len(data):
        length, kind = struct.unpack(">I4s", data[position:position + 8])
        body = data[position + 8:position + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks += body
        position += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0, header
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(chunks)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            corner = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                guess = left + up - corner
                nearest = min((abs(guess - left), 0, left), (abs(guess - up), 1, up),
                              (abs(guess - corner), 2, corner))[2]
                line[x] = (line[x] + nearest) & 255
        rows.append(line)
        previous = line
    pixels = [tuple(row[x:x + 3]) for row in rows for x in range(0, stride, channels)]
    return width, height, pixels


def screenshot_colours(browser, width, height, url, screenshot):
    """Takes the page's screenshot at `width` x `height` into `screenshot`;
    how many of its pixels have each colour."""
    browse(browser, "--window-size=%d,%d" % (width, height), "--screenshot=" + screenshot, url)
    got_width, got_height, pixels = png_pixels(screenshot)
    assert (got_width, got_height) == (width, height), (got_width, got_height)
    counts = {}
    for pixel in pixels:
        counts[pixel] = counts.get(pixel, 0) + 1
    return counts


def rows_of_synchronet_board(data):
    """The screen's rows: the Ctrl-A codes taken out, code page 437 read."""
    text = re.sub(rb"\x01.", b"", data).decode("cp437")
    return text.split("\r\n")[:21]


def harness_result(browser, scratch, harness):
    """What the page `harness` (in `scratch`, beside board.html) found, as
    the JSON it writes into its <pre id="result">."""
    with open(os.path.join(scratch, "harness.html"), "w") as page:
        page.write(harness)
    dom = browse(browser, "--allow-file-access-from-files", "--virtual-time-budget=10000",
                 "--dump-dom", "file://" + os.path.join(scratch, "harness.html"))
    match = re.search(r'<pre id="result">(.*?)</pre>', dom, re.DOTALL)
    assert match, "the harness found no page:\n" + dom[-2000:]
    return json.loads(match.group(1).replace("&lt;", "<").replace("&gt;", ">")
                      .replace("&quot;", '"').replace("&amp;", "&"))


def rgb(css):
    match = re.fullmatch(r"rgba?\((\d+), (\d+), (\d+)(, [\d.]+)?\)", css)
    assert match, css
    return tuple(int(match.group(i)) for i in (1, 2, 3))


def main():
    rankvold, examples, screenshot = sys.argv[1:4]
    browser = chromium()
    if browser is None:
        print("Chromium is not installed (apt-get install chromium)")
        return SKIP
    game = os.path.join(examples, "game1") + "/"
    with tempfile.TemporaryDirectory() as scratch:
        page = os.path.join(scratch, "board.html")
        for option, name in (("/HTML", page), ("/SYNC", os.path.join(scratch, "board.msg"))):
            run = subprocess.run([rankvold, option, "/GDIR=" + game, "/NAME=" + name],
                                 stderr=subprocess.PIPE, check=False)
            assert run.returncode == 0, run.stderr
        with open(os.path.join(scratch, "board.msg"), "rb") as board:
            rows = rows_of_synchronet_board(board.read())
        result = harness_result(browser, scratch, HARNESS)
        checks = 0
        assert result["title"] == "VGA Planets Game 1 Turn 42", result["title"]
        assert result["boards"] == 1
        checks += 1
        # The text as the browser reads it: the board's 21 rows.
        assert result["text"].split("\n") == rows + [""], result["text"]
        checks += 1
        for name, (colour, background) in result["colours"].items():
            foreground, back = (int(n) for n in re.fullmatch(r"f(\d+) b(\d+)", name).groups())
            assert rgb(colour) == VGA[foreground], (name, colour)
            assert rgb(background) == VGA[back], (name, background)
        checks += 1

        # On a phone the board is scaled down to fit, on a desktop it keeps
        # the page's type: 16 pixels.
        phone, desktop = layouts(browser, scratch, "board.html")
        for layout in (phone, desktop):
            check_fits(layout, "VGA Planets Game 1 Turn 42")
        assert phone["boardFont"] < 8, phone["boardFont"]
        assert desktop["boardFont"] == 16, desktop["boardFont"]
        checks += 1

        width, height = 820, 440
        counts = screenshot_colours(browser, width, height, "file://" + page, screenshot)
        # The board's blue behind most of it; each text colour in the glyphs.
        assert counts.get(VGA[1], 0) > width * height // 3, counts.get(VGA[1], 0)
        for colour in (9, 11, 12, 13, 14, 2, 7):
            assert counts.get(VGA[colour], 0) > 20, "no pixel of colour %d" % colour
        checks += 1
    print("%d passed, 0 failed" % checks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
