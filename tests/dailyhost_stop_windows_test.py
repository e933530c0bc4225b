#!/usr/bin/python3
"""Ctrl+C in the console of a Windows night, under Wine: typed into the
console's terminal while the first game's host runs, it reaches the host
from the console itself; dailyhost waits for it, starts nothing more, says
so on the console and leaves the pending list it took for the next run.

Wine gives a console to a program started on a terminal, and passes a
Ctrl+C typed there to the programs on that console as a console control
event: the same event a sysop's Ctrl+C in a console window sends.

usage: dailyhost_stop_windows_test.py DAILYHOST.EXE FAKE_PROGRAM.EXE
"""
import os
import pty
import select
import shutil
import sys
import tempfile
import time

try:
    import pyte
except ImportError:
    print("pyte is not installed: python3-pyte")
    sys.exit(77)
if shutil.which("wine") is None:
    print("no wine")
    sys.exit(77)

DAILYHOST, FAKE_PROGRAM = (os.path.abspath(path) for path in sys.argv[1:3])
STOPPED = "The run was stopped: the games not hosted wait for the next run."


def windows(path):
    """The name Wine's drive Z: gives a path of this machine."""
    return "Z:" + path.replace("/", "\\")


def lines(*texts):
    return "".join(text + "\r\n" for text in texts).encode("ascii")


def write(path, data):
    with open(path, "wb") as file:
        file.write(data)


def read(path):
    """The file's bytes, or None when there is none."""
    try:
        with open(path, "rb") as file:
            return file.read()
    except FileNotFoundError:
        return None


def run_on_a_terminal(door, notes, started):
    """Runs the launcher in `door` on a new terminal; types Ctrl+C once the
    file `started` is there. Returns its exit status and what the terminal
    got."""
    pid, terminal = pty.fork()
    if pid == 0:
        os.chdir(door)
        os.environ["DOOR_NOTES"] = windows(notes)
        os.execvp("wine", ["wine", DAILYHOST, "--log=" + windows(notes + "/night.log")])
    shown = b""
    typed = False
    deadline = time.monotonic() + 60
    while time.monotonic() < deadline:
        if not typed and os.path.exists(started):
            os.write(terminal, b"\x03")
            typed = True
        ready, _, _ = select.select([terminal], [], [], 0.1)
        if ready:
            try:
                got = os.read(terminal, 4096)
            except OSError:  # the terminal's last holder has gone
                break
            if not got:
                break
            shown += got
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status), typed, shown


def main():
    failures = []

    def expect(what, got, want):
        if got != want:
            failures.append(f"{what}:\n  got  {got!r}\n  want {want!r}")

    with tempfile.TemporaryDirectory() as notes:
        door = os.path.join(notes, "door")
        os.mkdir(door)
        for game in ("GAME1", "GAME2"):
            os.mkdir(os.path.join(door, game))
        write(os.path.join(door, "KTDDOOR.CFG"),
              lines("1", "ABCD", "2", "4", "XYZ", "6", "7", "Eighth", "Ninth", "Tenth"))
        write(os.path.join(door, "KTDPGFS.DAT"), lines("/", "/"))
        write(os.path.join(door, "GAMENAME.CFG"), lines("1111111", "1111111"))
        for program in ("CPLAYER.EXE", "HOST.EXE"):
            shutil.copy(FAKE_PROGRAM, os.path.join(door, program))
        # The host marks its start, then waits (10 s at most) for a file
        # that never comes: only the Ctrl+C ends it early.
        write(os.path.join(notes, "HOST.EXE.behaviour"), b"mark started\nwait never\nexit 0\n")
        today = time.strftime("%Y-%m-%d")
        code, typed, shown = run_on_a_terminal(door, notes, os.path.join(notes, "started"))

        expect("Ctrl+C typed", typed, True)
        screen = pyte.Screen(80, 25)
        pyte.ByteStream(screen).feed(shown)
        # The terminal echoes the Ctrl+C as ^C, as it does for any program.
        expect("the screen", [row.rstrip() for row in screen.display if row.strip()],
               ["^C" + STOPPED])
        # The status of a program ended by Ctrl+C, 0xC000013A, as far as
        # a Linux exit status holds it.
        expect("exit status", code, 0xC000013A & 0xFF)
        expect("programs started", read(os.path.join(notes, "starts.log")),
               f"{windows(door)}\\HOST.EXE in {windows(door)}: [{windows(door)}\\GAME1]\n"
               .encode())
        expect("the door", sorted(os.listdir(door)),
               [".dailyhost-journal", ".dailyhost-lock", ".dailyhost-pending", "CPLAYER.EXE",
                "GAME1", "GAME2", "GAMENAME.CFG", "HOST.EXE", "KTDDOOR.CFG"])
        expect("the list kept", read(os.path.join(door, ".dailyhost-pending")), lines("/", "/"))
        expect("the journal", read(os.path.join(door, ".dailyhost-journal")),
               lines(today + " GAME1"))
        # The log's last two lines without their times. How many games
        # count as hosted depends on the host's status, which Wine's end of
        # a program by Ctrl+C gives as 0, where Windows gives 0xC000013A.
        log = (read(os.path.join(notes, "night.log")) or b"").decode("utf-8").splitlines()
        last = [line.split(" ", 1)[-1] for line in log[-2:]]
        expect("the stop in the log", last[:1],
               ["stopped by Ctrl+C: no further program was started; the list stays"])
        expect("the log's end", [(line[:27], line[-9:]) for line in last[1:]],
               [("end: exit code -1073741510;", "; stopped")])

    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
