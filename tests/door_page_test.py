#!/usr/bin/python3
"""The door's overview page (Games.html) in headless Chromium.

A door of three games, one without logs; its page and each game's page
(gameN.html, as the nightly names them) are written beside each other.
In frames as wide as a phone (390 pixels) and a desktop's window (1,280)
the page is no wider than the frame, has one h1, its table within the
page; every game's name is a link, which the browser follows to that
game's page.

    door_page_test.py RANKVOLD EXAMPLES_DIR

Exit code 77 (skipped) when Chromium is not installed.
"""

import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import board_page_test as page_test  # noqa: E402

HARNESS = """<!DOCTYPE html>
<html><body>
%(frames)s
<iframe id="followed" width="900" height="300"></iframe>
<script>
function box(element) {
  var r = element.getBoundingClientRect();
  return [r.left, r.top, r.right, r.bottom];
}
function layout(frame) {
  var page = frame.contentDocument, view = page.defaultView, root = page.documentElement;
  return {
    width: frame.width | 0, innerWidth: view.innerWidth,
    scrollWidth: root.scrollWidth, clientWidth: root.clientWidth,
    headings: Array.from(page.querySelectorAll("h1")).map(function (h) { return h.textContent; }),
    table: box(page.querySelector("table.games")),
    box: [page.querySelector("div.games").scrollWidth, page.querySelector("div.games").clientWidth],
    links: Array.from(page.querySelectorAll("td.name a")).map(function (a) {
      return [a.textContent, a.href];
    }),
    rows: Array.from(page.querySelectorAll("tbody tr")).map(function (tr) {
      return Array.from(tr.cells).map(function (td) { return td.textContent; });
    })};
}
var frames = Array.from(document.querySelectorAll("iframe.overview")), loaded = 0;
var followed = document.getElementById("followed");
frames.forEach(function (frame) {
  frame.addEventListener("load", function () {
    if (++loaded < frames.length) return;
    // Follows the first frame's links to the games that have pages, one
    // after the other, in a frame of their own, and reads each page's title.
    var results = frames.map(layout), titles = [];
    var links = results[0].links.slice(0, %(pages)d), next = 0;
    function follow() {
      if (next == links.length) {
        var out = document.createElement("pre");
        out.id = "result";
        out.textContent = JSON.stringify({layouts: results, titles: titles});
        document.body.appendChild(out);
        return;
      }
      followed.onload = function () {
        titles.push(followed.contentDocument.title);
        follow();
      };
      followed.src = links[next++][1];
    }
    follow();
  });
});
</script>
</body></html>
"""


def run(rankvold, *arguments, cwd):
    result = subprocess.run([rankvold] + list(arguments), cwd=cwd, env=dict(os.environ, TZ="UTC"),
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    assert result.returncode == 0, result.stderr


def main():
    rankvold, examples = sys.argv[1:3]
    browser = page_test.chromium()
    if browser is None:
        print("Chromium is not installed (apt-get install chromium)")
        return page_test.SKIP
    with tempfile.TemporaryDirectory() as scratch:
        door = os.path.join(scratch, "door")
        os.makedirs(door)
        shutil.copyfile(os.path.join(examples, "door", "KTDDOOR.CFG"),
                        os.path.join(door, "KTDDOOR.CFG"))
        lines = open(os.path.join(door, "KTDDOOR.CFG"), "rb").read().split(b"\r\n")
        lines[2] = b"3"
        open(os.path.join(door, "KTDDOOR.CFG"), "wb").write(b"\r\n".join(lines))
        open(os.path.join(door, "GAMENAME.CFG"), "wb").write(
            b"Cosmic Conquest of the Far Reaches 1111111\r\nOdd Days 0101010\r\n"
            b"No logs yet 0000000\r\n")
        for game in (1, 2):
            shutil.copytree(os.path.join(examples, "game1"), os.path.join(door, "GAME%d" % game))
        web = os.path.join(scratch, "web")
        os.makedirs(web)
        run(rankvold, "/HTML", "/DOOR=" + door, "/SITE=Nebula",
            "/NAME=" + os.path.join(web, "Games.html"), cwd=door)
        for game in (1, 2):
            run(rankvold, "/HTML", "/GDIR=" + os.path.join(door, "GAME%d" % game) + "/",
                "/GNUM=%d" % game, "/NAME=" + os.path.join(web, "game%d.html" % game), cwd=door)
        frames = "\n".join('<iframe class="overview" src="Games.html" width="%d" height="900"></iframe>' % width
                           for width in (page_test.PHONE, page_test.DESKTOP))
        found = page_test.harness_result(browser, web, HARNESS % {"frames": frames, "pages": 2})
    failed = 0
    for layout in found["layouts"]:
        width = layout["width"]
        try:
            assert layout["innerWidth"] == width, layout
            assert layout["scrollWidth"] == width == layout["clientWidth"], (
                "%d px: the page is %d px wide" % (width, layout["scrollWidth"]))
            assert layout["headings"] == ["VGA Planets games on Nebula"], layout["headings"]
            assert 0 < layout["table"][0] and layout["table"][2] < width, layout["table"]
            assert layout["box"][0] == layout["box"][1], "the table scrolls: %r" % layout["box"]
            names = [name for name, _ in layout["links"]]
            assert names == ["Cosmic Conquest of the Far Reaches", "Odd Days", "No logs yet"], names
            hrefs = [href.rsplit("/", 1)[1] for _, href in layout["links"]]
            assert hrefs == ["game1.html", "game2.html", "game3.html"], hrefs
            assert layout["rows"][2][3] == "no logs yet", layout["rows"][2]
            assert layout["rows"][1][4] == "Cyborg", layout["rows"][1]
            print("ok      %d px" % width)
        except AssertionError as error:
            failed += 1
            print("FAILED  %d px: %s" % (width, error))
    # Followed: the two games' pages; the third has none yet.
    titles = found["titles"]
    if titles[:2] != ["VGA Planets Game 1 Turn 42", "VGA Planets Game 2 Turn 42"]:
        failed += 1
        print("FAILED  the links lead to %r" % titles)
    else:
        print("ok      the links")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
