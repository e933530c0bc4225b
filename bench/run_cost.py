#!/usr/bin/env python3
"""The cost of whole runs of rankvold and dailyhost against C programs that
do only the job's I/O (limit_board, limit_launcher, built beside this).

    run_cost.py counts [PATHS] CASE...   counts that do not drift with the
                                         machine's load, against margins;
                                         exit 1 when one is passed, 77 when
                                         strace is missing
    run_cost.py times [PATHS] [--runs N] [CASE...]
                                         medians of N alternating runs (at
                                         least 300), as ratios; no margin

PATHS: --rankvold, --dailyhost and --limits (the directory of the two C
programs). A CASE is a board style (text ansi cat utf8 sync pipe html json),
optionally with "+hist" (a history of 1,000 turns of 11 races), or
"dailyhost". The margins are those of docs/development.md.
"""
import argparse
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

STYLES = {
    "text": "Rankvold.TXT", "ansi": "Rankvold.ANS", "cat": "Rankvold.BBS",
    "utf8": "Rankvold.utf8", "sync": "Rankvold.msg", "pipe": "Rankvold.asc",
    "html": "Rankvold.html", "json": "Rankvold.json",
}

# The margins: a program's count may pass its limit program's by this much.
FAULT_MARGIN = 32                 # minor page faults
FAULTS_PER_FURTHER_FILE = 8       # each file written past the first: the
                                  # code that reads, merges and writes it
FAULTS_PER_PROGRAM = 16           # the launcher's stack, given back before
                                  # each wait, faulted in again after it
SYSCALLS_AT_START = 8             # the standard descriptors checked, SIGPIPE
                                  # ignored, the console asked for a terminal
SYSCALLS_PER_FILE_READ = 12       # its path looked at first and walked a
                                  # component at a time under the link rule,
                                  # the descriptor's blocking flag cleared,
                                  # its size
SYSCALLS_PER_FILE_WRITTEN = 32    # the directory held, the old file's mode and
                                  # owner copied, old temporaries looked for,
                                  # the stop signals held around the rename
SYSCALLS_PER_PROGRAM = 24         # the owners of its path checked, its
                                  # process group, the wait for its end
DIRTY_MARGIN_KB = 88              # Private_Dirty + Swap while a host runs:
                                  # the launcher holds about 20 texts and
                                  # buffers of path size (4 KB, a page each)

RACES = ["The Feds", "Lizards", "Bird Men", "Fascists", "Privateers", "Cyborg",
         "Crystals", "Evil Empire", "Robots", "Rebels", "Colonies"]
TURNS = 1000

QUIET = [(os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0),
         (os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
         (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]


def write(path, text):
    with open(path, "w", newline="") as f:
        f.write(text)


def error_log(turn):
    return ("Host run started\r\nChecking player files\r\nAll turn files received\r\n"
            f"Processing turn: {turn}\r\nHost run complete\r\n")


def figures(race, turn):
    return (1000 + 37 * race * turn % 50000, 10 + race + turn % 7, race % 4 + turn % 3,
            20 + 3 * race + turn % 11, 5 + race + turn % 5)


def score_log(turn):
    lines = ["Race         Score     Planets  Bases     Ships     Freighters",
             "-" * 61]
    for i, name in enumerate(RACES):
        s, p, b, c, f = figures(i, turn)
        lines.append(f" {name:<13}{s:>7}  {p:>4}     {b:>4}      {c:>5}     {f:>5}")
    return "\r\n".join(lines) + "\r\n"


def history_csv(turns):
    lines = ["turn,name,score,planets,starbases,capitalShips,freighters"]
    for turn in range(1, turns + 1):
        for i, name in enumerate(RACES):
            lines.append(",".join([str(turn), name] + [str(v) for v in figures(i, turn)]))
    return "\r\n".join(lines) + "\r\n"


class BoardCase:
    """A game directory of 11 races at turn 1001, with or without the
    history of turns 1 to 1,000; the program and its limit each run in a
    directory of their own, put back as it was before every run."""

    def __init__(self, name, paths, root):
        style, _, extra = name.partition("+")
        if style not in STYLES or extra not in ("", "hist"):
            sys.exit(f"unknown case {name}")
        self.name = name
        self.history = extra == "hist"
        self.board = STYLES[style]
        self.csv = history_csv(TURNS) if self.history else None
        self.dirs = []
        for side in ("program", "limit"):
            d = os.path.join(root, side)
            os.mkdir(d)
            write(os.path.join(d, "Error.Log"), error_log(TURNS + 1))
            write(os.path.join(d, "Score.Log"), score_log(TURNS + 1))
            self.dirs.append(d)
        self.program = [paths.rankvold, "/" + style.upper()] + (["/HIST"] if self.history else [])
        self.reset()
        # The limit writes as many bytes as the program's board.
        os.waitpid(spawn(self.program, self.dirs[0]), 0)
        size = os.path.getsize(os.path.join(self.dirs[0], self.board))
        self.limit = [os.path.join(paths.limits, "limit_board"), self.board, str(size)]
        if self.history:
            self.limit.append("Rankvold.csv")
        os.waitpid(spawn(self.limit, self.dirs[1]), 0)
        # Files the job opens: both logs, the board; the history read and
        # written.
        self.reads = 3 if self.history else 2
        self.writes = 2 if self.history else 1
        self.programs = 0

    def reset(self):
        if self.history:
            for d in self.dirs:
                write(os.path.join(d, "Rankvold.csv"), self.csv)

    def sides(self):
        return [(self.program, self.dirs[0]), (self.limit, self.dirs[1])]


class NightCase:
    """A door of two games due every day, each with its computer player and
    host (shell scripts: the host advances the turn); KTDPGFS.DAT, the
    games' logs and the journal put back before every run."""

    name = "dailyhost"

    def __init__(self, paths, root):
        self.root = root
        self.dirs = []
        for side in ("program", "limit"):
            d = os.path.join(root, side)
            os.mkdir(d)
            write(os.path.join(d, "KTDDOOR.CFG"), "1996\r\nHKTD\r\n2\r\n10\r\nON \r\n7\r\n30\r\n")
            write(os.path.join(d, "GAMENAME.CFG"), "First game 1111111\r\nSecond game 1111111\r\n")
            for game in (1, 2):
                os.mkdir(os.path.join(d, f"GAME{game}"))
                write(os.path.join(d, f"GAME{game}", "Score.Log"), score_log(42))
            self.dirs.append(d)
        self.program = [paths.dailyhost]
        self.limit = [os.path.join(paths.limits, "limit_launcher"), "2"]
        self.fake_programs(False)
        self.reads = 3      # KTDDOOR.CFG, KTDPGFS.DAT, GAMENAME.CFG
        self.writes = 1     # KTDPGFS.DAT deleted
        self.programs = 4

    @staticmethod
    def hold_files(d):
        return os.path.join(d, "host-ready"), os.path.join(d, "host-hold")

    def fake_programs(self, first_host_waits):
        for d in self.dirs:
            write(os.path.join(d, "CPLAYER.EXE"), "#!/bin/sh\n")
            ready, hold = self.hold_files(d)
            waits = (f"if [ ! -e {ready} ]; then : >{ready}; read line <{hold}; fi\n"
                     if first_host_waits else "")
            # Started with the game directory; the limit names it relative
            # to the door.
            write(os.path.join(d, "HOST.EXE"),
                  "#!/bin/sh\n" + waits + f"printf '{error_log(43)}' >\"$1/Error.Log\"\n")
            for program in ("CPLAYER.EXE", "HOST.EXE"):
                os.chmod(os.path.join(d, program), 0o755)

    def reset(self):
        for d in self.dirs:
            write(os.path.join(d, "KTDPGFS.DAT"), "GAME1 3 7 11\r\nGAME2 4\r\n")
            for game in (1, 2):
                write(os.path.join(d, f"GAME{game}", "Error.Log"), error_log(42))
            for leftover in (".dailyhost-journal", ".dailyhost-pending", "host-ready"):
                if os.path.exists(os.path.join(d, leftover)):
                    os.remove(os.path.join(d, leftover))

    def sides(self):
        return [(self.program, self.dirs[0]), (self.limit, self.dirs[1])]


def spawn(argv, cwd):
    """Starts argv in cwd with posix_spawn, which starts nothing else: the
    child's counts are the program's own."""
    here = os.getcwd()
    os.chdir(cwd)
    try:
        return os.posix_spawn(argv[0], argv, os.environ, file_actions=QUIET)
    finally:
        os.chdir(here)


def count_faults(case, argv, cwd):
    # The least of five runs: a run's count moves by a page or two with
    # where the system places the program.
    best = None
    for _ in range(5):
        case.reset()
        _, _, usage = os.wait4(spawn(argv, cwd), 0)
        best = usage.ru_minflt if best is None else min(best, usage.ru_minflt)
    return best


def count_syscalls(case, argv, cwd):
    case.reset()
    with tempfile.NamedTemporaryFile("r") as summary:
        subprocess.run(["strace", "-f", "-c", "-o", summary.name] + argv, cwd=cwd,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        text = summary.read()
    match = re.search(r"^[\d.\s]*?(\d+)\s+(?:\d+\s+)?total$", text, re.M)
    if not match:
        sys.exit(f"no strace summary for {argv[0]}:\n{text}")
    return int(match.group(1))


def count_heap(case, argv, cwd):
    case.reset()
    with tempfile.NamedTemporaryFile("r") as log:
        subprocess.run(["valgrind", f"--log-file={log.name}"] + argv, cwd=cwd,
                       stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, check=False)
        text = log.read()
    match = re.search(r"total heap usage: ([\d,]+) allocs, [\d,]+ frees, ([\d,]+) bytes", text)
    if not match:
        sys.exit(f"no valgrind heap summary for {argv[0]}:\n{text}")
    return int(match.group(1).replace(",", "")), int(match.group(2).replace(",", ""))


def private_memory(case, argv, cwd):
    """Private_Dirty + Swap and Private_Clean of the launcher, in KB, while
    the first host waits on a pipe."""
    case.reset()
    ready, hold = case.hold_files(cwd)
    os.mkfifo(hold)
    pid = spawn(argv, cwd)
    try:
        while not os.path.exists(ready):
            if os.waitpid(pid, os.WNOHANG) != (0, 0):
                sys.exit(f"{argv[0]} ended before its host started")
            time.sleep(0.01)
        rollup = {}
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[2] == "kB":
                    rollup[parts[0].rstrip(":")] = int(parts[1])
    finally:
        with open(hold, "w") as f:
            f.write("go\n")
        os.waitpid(pid, 0)
        os.remove(hold)
    return rollup["Private_Dirty"] + rollup.get("Swap", 0), rollup["Private_Clean"]


def settle(paths):
    # A program file still dirty in the page cache, as one just linked is,
    # would count its mapped pages as private dirty memory.
    for program in (paths.rankvold, paths.dailyhost, os.path.join(paths.limits, "limit_board"),
                    os.path.join(paths.limits, "limit_launcher")):
        fd = os.open(program, os.O_RDONLY)
        os.fsync(fd)
        os.close(fd)


def counts(paths, names):
    if shutil.which("strace") is None:
        print("strace is not installed: no counts")
        return 77
    settle(paths)
    failed = False

    def judge(case, what, program, limit, allowed, unit=""):
        nonlocal failed
        ok = program <= allowed
        failed |= not ok
        print(f"{case.name}: {what}: {program}{unit}, limit program {limit}{unit}, "
              f"allowed {allowed}{unit}: {'ok' if ok else 'TOO MANY'}")

    for name in names:
        with tempfile.TemporaryDirectory(prefix="cost-", dir="/tmp") as root:
            # Under /tmp, so that the door's path has the same depth on
            # every machine: the launcher checks each directory of it.
            case = NightCase(paths, root) if name == "dailyhost" else BoardCase(name, paths, root)
            (program, program_dir), (limit, limit_dir) = case.sides()
            p = count_faults(case, program, program_dir)
            l = count_faults(case, limit, limit_dir)
            judge(case, "minor page faults", p, l,
                  l + FAULT_MARGIN + FAULTS_PER_FURTHER_FILE * max(case.writes - 1, 0) +
                  FAULTS_PER_PROGRAM * case.programs)
            p = count_syscalls(case, program, program_dir)
            l = count_syscalls(case, limit, limit_dir)
            allowed = (l + SYSCALLS_AT_START + SYSCALLS_PER_FILE_READ * case.reads +
                       SYSCALLS_PER_FILE_WRITTEN * case.writes +
                       SYSCALLS_PER_PROGRAM * case.programs)
            judge(case, "system calls", p, l, allowed)
            if shutil.which("valgrind") is not None:
                p_allocs, p_bytes = count_heap(case, program, program_dir)
                l_allocs, l_bytes = count_heap(case, limit, limit_dir)
                judge(case, "heap allocations", p_allocs, l_allocs, l_allocs)
                judge(case, "heap bytes", p_bytes, l_bytes, l_bytes)
            else:
                print(f"{case.name}: valgrind is not installed: no heap counts")
            if isinstance(case, NightCase):
                case.fake_programs(True)
                p_dirty, p_clean = private_memory(case, program, program_dir)
                l_dirty, l_clean = private_memory(case, limit, limit_dir)
                judge(case, "Private_Dirty + Swap while the host runs", p_dirty, l_dirty,
                      l_dirty + DIRTY_MARGIN_KB, " KB")
                print(f"{case.name}: Private_Clean while the host runs: {p_clean} KB, "
                      f"limit program {l_clean} KB")
    return 1 if failed else 0


def times(paths, names, runs):
    settle(paths)
    for name in names:
        with tempfile.TemporaryDirectory(prefix="cost-", dir="/tmp") as root:
            case = NightCase(paths, root) if name == "dailyhost" else BoardCase(name, paths, root)
            sides = case.sides()
            spent = ([], [])
            for _ in range(runs):
                for i, (argv, cwd) in enumerate(sides):
                    case.reset()
                    start = time.perf_counter()
                    os.waitpid(spawn(argv, cwd), 0)
                    spent[i].append(time.perf_counter() - start)
            p, l = statistics.median(spent[0]), statistics.median(spent[1])
            print(f"{case.name}: median {p * 1e6:.0f} us, limit program {l * 1e6:.0f} us, "
                  f"ratio {p / l:.3f}", flush=True)
    return 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("mode", choices=["counts", "times"])
    parser.add_argument("--rankvold", required=True)
    parser.add_argument("--dailyhost", required=True)
    parser.add_argument("--limits", required=True)
    parser.add_argument("--runs", type=int, default=300)
    parser.add_argument("cases", nargs="*")
    args = parser.parse_intermixed_args()
    # The programs start in the cases' directories.
    for path in ("rankvold", "dailyhost", "limits"):
        setattr(args, path, os.path.abspath(getattr(args, path)))
    names = args.cases or [s + h for s in STYLES for h in ("", "+hist")] + ["dailyhost"]
    if args.mode == "counts":
        return counts(args, names)
    if args.runs < 300:
        sys.exit("times: at least 300 runs")
    return times(args, names, args.runs)


if __name__ == "__main__":
    sys.exit(main())
