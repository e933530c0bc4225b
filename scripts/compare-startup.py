#!/usr/bin/env python3
"""Compares whole runs of rankvold and dailyhost with a program that does
nothing, built with the same flags: alternately, many times. Prints the
ratio of their median wall times and of their peak resident memory.

    scripts/compare-startup.py [BUILD_DIR] [RUNS]

BUILD_DIR defaults to build-bench (cmake -S . -B build-bench && cmake --build build-bench).
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
build = os.path.abspath(sys.argv[1]) if len(sys.argv) > 1 else os.path.join(root, "build-bench")
runs = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
quiet = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
         (os.POSIX_SPAWN_OPEN, 2, os.devnull, os.O_WRONLY, 0)]


def wall_time(argv):
    start = time.perf_counter()
    pid = os.posix_spawn(argv[0], argv, os.environ, file_actions=quiet)
    _, status = os.waitpid(pid, 0)
    elapsed = time.perf_counter() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit(f"{argv[0]} failed")
    return elapsed


def peak_memory(argv):
    # GNU time forks a small child of its own, so the figure is the
    # program's, not this interpreter's.
    result = subprocess.run(["/usr/bin/time", "-f", "%M", *argv], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, errors="replace")
    return int(result.stderr.strip().splitlines()[-1])


def compare(name, program, baseline, cwd, before_each=lambda: None):
    os.chdir(cwd)
    times = ([], [])
    for _ in range(runs):
        for i, argv in enumerate((program, baseline)):
            before_each()
            times[i].append(wall_time(argv))
    memory = ([], [])
    for _ in range(21):
        for i, argv in enumerate((program, baseline)):
            before_each()
            memory[i].append(peak_memory(argv))
    os.chdir(root)
    t_p, t_b = statistics.median(times[0]), statistics.median(times[1])
    m_p, m_b = statistics.median(memory[0]), statistics.median(memory[1])
    print(f"{name}: median {t_p * 1e6:.0f} us, empty program {t_b * 1e6:.0f} us, ratio {t_p / t_b:.3f}; "
          f"median peak RSS {m_p:.0f} KB, empty program {m_b:.0f} KB, ratio {m_p / m_b:.3f}")


def main():
    rankvold = os.path.join(build, "rankvold")
    empty = os.path.join(build, "tests", "baseline_empty")
    if not (os.path.exists(rankvold) and os.path.exists(empty)):
        sys.exit(f"build first: cmake -S . -B {build} && cmake --build {build}")
    with tempfile.TemporaryDirectory() as game:
        for log in ("Error.Log", "Score.Log"):
            shutil.copy(os.path.join(root, "examples", "game1", log), game)
        compare("rankvold /ANSI", [rankvold, "/ANSI"], [empty], game)
        # The same run with the board on standard output: the program's own
        # work, without the file system's cost of replacing a file safely.
        compare("rankvold /ANSI /NAME=", [rankvold, "/ANSI", "/NAME="], [empty], game)

    dailyhost = os.path.join(build, "hostrun", "dailyhost")
    localtime = os.path.join(build, "tests", "baseline_localtime")
    door = os.path.join(root, "examples", "door")
    if os.path.exists(dailyhost) and os.path.isdir(door):
        with tempfile.TemporaryDirectory() as work:
            scratch = os.path.join(work, "door")
            shutil.copytree(door, scratch, symlinks=True)
            # Programs that do nothing, so that only the launcher is measured.
            for program in ("CPLAYER.EXE", "HOST.EXE"):
                path = os.path.join(scratch, program)
                if os.path.lexists(path):
                    os.remove(path)
                with open(path, "w") as f:
                    f.write("#!/bin/sh\n")
                os.chmod(path, 0o755)
            pending = os.path.join(scratch, "KTDPGFS.DAT")
            with open(pending, "rb") as f:
                content = f.read()

            def restore_pending():
                # Each run deletes the list, as it should.
                with open(pending, "wb") as f:
                    f.write(content)

            compare("dailyhost, started programs doing nothing", [dailyhost], [localtime], scratch,
                    restore_pending)


main()
