#!/usr/bin/python3
"""The SAUCE record as ansilove reads it, and the board it renders from it.

Makes the sample game's Ansi and Text boards with /SAUCE, has ansilove
show the record (-s) and render the board by it (-S), and checks the
fields it read and that the picture is 80 columns of 8 pixels by 21 lines
of 16.

    board_ansilove_test.py RANKVOLD EXAMPLES_DIR

Exit code 77 (skipped) when ansilove is not installed.
"""

import datetime
import os
import shutil
import struct
import subprocess
import sys
import tempfile

SKIP = 77


def png_size(path):
    with open(path, "rb") as png:
        data = png.read(24)
    assert data[:8] == b"\x89PNG\r\n\x1a\n" and data[12:16] == b"IHDR", "not a PNG"
    return struct.unpack(">II", data[16:24])


def ansilove(*arguments):
    run = subprocess.run(["ansilove", *arguments], stdout=subprocess.PIPE,
                         stderr=subprocess.PIPE, timeout=60, check=False)
    assert run.returncode == 0, run.stderr
    return run.stdout.decode("utf-8", errors="replace")


def fields(report):
    found = {}
    for line in report.splitlines():
        key, colon, value = line.partition(": ")
        if colon:
            found[key.strip()] = value
    return found


def main():
    rankvold, examples = sys.argv[1:3]
    if shutil.which("ansilove") is None:
        print("ansilove is not installed (apt-get install ansilove)")
        return SKIP
    checks = 0
    with tempfile.TemporaryDirectory() as scratch:
        for option, name, file_type in (("/ANSI", "board.ans", "1"),
                                        ("/TEXT", "board.txt", "0")):
            board = os.path.join(scratch, name)
            before = datetime.date.today().strftime("%Y%m%d")
            run = subprocess.run([rankvold, option, "/SAUCE",
                                  "/GDIR=" + os.path.join(examples, "game1") + "/",
                                  "/NAME=" + board], stderr=subprocess.PIPE, check=False)
            after = datetime.date.today().strftime("%Y%m%d")
            assert run.returncode == 0, run.stderr
            record = fields(ansilove("-s", board))
            assert record["Id"] == "SAUCE v00", record
            assert record["Title"].rstrip() == "VGA Planets Game 1 Turn 42", record
            assert record["Date"] in (before, after), record
            assert record["Datatype"] == "1" and record["Filetype"] == file_type, record
            assert record["Tinfo1"] == "80" and record["Tinfo2"] == "21", record
            assert record["Tinfos"] == "IBM VGA", record
            checks += 1
            picture = os.path.join(scratch, name + ".png")
            report = ansilove("-S", board, "-o", picture)
            assert "SAUCE info used" in report, report
            assert png_size(picture) == (80 * 8, 21 * 16), png_size(picture)
            checks += 1
    print("%d passed, 0 failed" % checks)
    return 0


if __name__ == "__main__":
    sys.exit(main())
