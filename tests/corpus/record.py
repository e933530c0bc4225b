#!/usr/bin/env python3
"""Records the corpus anew from a build: the one way to change a record.

    tests/corpus/record.py [BUILD_DIR]      (default build-test)

Runs every case with the build's rankvold and dailyhost, prints what
changed case by case, and writes tests/corpus/cases/ only when
tests/corpus/CHANGES has gained a line that `git show
HEAD:tests/corpus/CHANGES` does not have: the line that names the rule
that changed, which a reviewer reads beside the diff. Needs root, as CI
runs the suite: some cases play another user against root's run.
Linux only; the Windows and ARM builds are compared with the records
this writes.
"""

import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # nothing written into the source tree

import corpus  # noqa: E402
import generate  # noqa: E402
import replay  # noqa: E402

TOP = os.path.dirname(os.path.dirname(HERE))
CHANGES = os.path.join(HERE, "CHANGES")


def new_change_lines():
    with open(CHANGES, encoding="utf-8") as f:
        now = [line.rstrip("\n") for line in f if line.strip() and not line.startswith("#")]
    shown = subprocess.run(["git", "-C", TOP, "show", "HEAD:tests/corpus/CHANGES"],
                           capture_output=True, text=True)
    before = set(shown.stdout.splitlines()) if shown.returncode == 0 else set()
    return [line for line in now if line not in before]


def programs_of(build):
    """The programs' paths as CMake wrote them into the build."""
    paths = {}
    with open(os.path.join(build, "tests", "corpus-programs.txt"), encoding="utf-8") as f:
        for line in f:
            name, _, path = line.rstrip("\n").partition("=")
            paths[name] = path
    return corpus.Programs(paths["rankvold"], paths["dailyhost"])


def what_changed(old, new):
    """The parts of a record that differ, briefly."""
    if old is None:
        return ["new"]
    parts = []
    if old.split("\nexit ", 1)[0] != new.split("\nexit ", 1)[0]:
        parts.append("what it is given")
    (old_exit, old_streams, old_entries) = corpus.parse_record(old)
    (new_exit, new_streams, new_entries) = corpus.parse_record(new)
    if old_exit != new_exit:
        parts.append("exit %s -> %s" % (old_exit, new_exit))
    for name in ("stdout", "stderr", "started"):
        if old_streams.get(name) != new_streams.get(name):
            parts.append(name)
    old_files = {e[2]: e for e in old_entries}
    new_files = {e[2]: e for e in new_entries}
    for path in sorted(set(old_files) | set(new_files)):
        if old_files.get(path) != new_files.get(path):
            if path not in new_files:
                parts.append("no longer " + old_files[path][0] + " " + path)
            elif path not in old_files:
                parts.append(new_files[path][0] + " " + path)
            else:
                parts.append("bytes of " + path)
    return parts


def main(argv):
    build = os.path.abspath(argv[0] if argv else os.path.join(TOP, "build-test"))
    if os.geteuid() != 0:
        print("record.py: run it as root, as CI does: some cases need another user")
        return 1
    programs = programs_of(build)
    os.umask(0o022)
    cases = generate.make_cases()
    outcomes = replay.run_all(cases, programs,
                              lambda case, work: corpus.run_case(case, programs, work),
                              min(8, os.cpu_count() or 1))
    texts = {case.name: corpus.record_text(case, outcome)
             for case, outcome in zip(cases, outcomes)}
    too_big = [name for name, text in texts.items()
               if len(text.encode("utf-8")) > corpus.MOST_RECORD_BYTES]
    for name in too_big:
        print("record.py: %s's record is over %d bytes" % (name, corpus.MOST_RECORD_BYTES))
    if too_big:
        return 1

    changed = 0
    for case in cases:
        path = replay.record_path(case)
        old = None
        if os.path.exists(path):
            with open(path, encoding="utf-8", newline="") as f:
                old = f.read()
        if old != texts[case.name]:
            changed += 1
            print("%s: %s" % (case.name, "; ".join(what_changed(old, texts[case.name]))))
    stale = []
    for directory, _, files in os.walk(replay.RECORDS):
        for name in files:
            full = os.path.join(directory, name)
            case_name = os.path.relpath(full, replay.RECORDS)[:-len(".txt")]
            if case_name not in texts:
                stale.append(full)
                print("%s: no longer a case" % case_name)
    print("%d of %d cases changed, %d records dropped" % (changed, len(cases), len(stale)))
    if not changed and not stale:
        return 0
    lines = new_change_lines()
    if not lines:
        print("record.py: nothing written. Add a line to tests/corpus/CHANGES that names the "
              "rule that changed (one not in git show HEAD:tests/corpus/CHANGES)")
        return 1
    for case in cases:
        path = replay.record_path(case)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(texts[case.name])
    for path in stale:
        os.remove(path)
    print("written, for: " + " / ".join(lines))
    missing = generate.unreached(cases, replay.RECORDS)
    for label in missing:
        print("NOT REACHED by any case: " + label)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
