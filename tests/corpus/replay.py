#!/usr/bin/env python3
"""Replays every case of the corpus and compares it with its record.

    replay.py --rankvold PATH --dailyhost PATH [--emulator=WORD]...
              [--windows --fake-program PATH] [--sanitized] [--cases DIR]
              [--only TEXT] [--jobs N]

Exit status 0 when every case that can run here gives its recorded
outcome byte for byte and every requirement of generate.REQUIRED is
reached by a record; 1 otherwise, with the differences.

The programs built with the sanitizers (--sanitized) run every case but
the one with four open files: the sanitizers' checks need files too.

On Linux every case runs, but those that need root when not run by root
(they say so) and, under an emulator (qemu-user), the failed starts of
programs, which it cannot report. Under Wine (--windows) the cases that
Windows cannot make or that differ there by rule (each says why) are
left out; of the others the boards must be byte-identical, and the
console, standard output, exit status and the programs started identical
once CR LF is read as LF.
"""

import argparse
import concurrent.futures
import difflib
import os
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # nothing written into the source tree

import corpus  # noqa: E402
import generate  # noqa: E402

RECORDS = os.path.join(HERE, "cases")


def record_path(case, records=RECORDS):
    return os.path.join(records, case.name + ".txt")


def why_not_here(case, programs):
    """None when the case runs here, else why not."""
    root = os.geteuid() == 0
    if programs.windows:
        if case.posix_only:
            return "Windows: " + case.posix_only
        if case.other_user or case.open_files is not None or case.hold_lock:
            return "Windows: POSIX users, limits and locks"
        if case.stdout == "full":
            return "Windows: no full device"
        if any(isinstance(e, (corpus.Link, corpus.HardLink, corpus.Fifo))
               for e in case.given.values()):
            return "Windows: links and FIFOs"
        if any(getattr(e, "owner", None) not in (None, 0) for e in case.given.values()):
            return "Windows: owners"
        if any(f.killed or f.stop or f.mode != 0o755 for f in case.fakes.values()):
            return "Windows: signals and execute bits"
        return None
    needs_root = any(isinstance(e, (corpus.Link, corpus.File, corpus.Dir)) and
                     getattr(e, "owner", None) not in (None, 0)
                     for e in case.given.values()) or "group-writable" in case.name or \
        "others-may-write" in case.name
    if needs_root and not root:
        return "needs root"
    if programs.emulator and not case.emulated:
        return "qemu-user: a failed start is not reported"
    if programs.sanitized and case.open_files is not None:
        return "the sanitizers need files of their own"
    return None


def windows_view(parsed, programs):
    """What the Windows runs must match: the boards' bytes, and the console,
    standard output, exit status and starts with LF line ends."""
    exit_status, streams, entries = parsed
    view = {"exit": exit_status}
    for name, data in streams.items():
        view[name] = data.replace(b"\r\n", b"\n")
    boards = []
    for change, kind, path, mode, content in entries:
        if os.path.basename(path).lower().startswith("rankvold.") and \
                not path.lower().endswith(".csv"):
            boards.append((change, kind, path.lower(), content))
    view["boards"] = boards
    return view


def failed_under_wine(outcome):
    """Whether Wine, on a busy machine, failed to start a program: with its
    internal error (ERROR_INTERNAL_ERROR, 1359) for one that the launcher
    starts, or, for the program itself, with exit status 1 and not a byte
    written anywhere (WINEDEBUG=-all keeps Wine's own message back)."""
    return b"System error 1359" in outcome.stderr or (
        outcome.exit == 1 and not outcome.stdout and not outcome.stderr and
        not outcome.started and not outcome.entries)


def compare(case, programs, work, records):
    """None when the case gives its record, else the difference."""
    path = record_path(case, records)
    if not os.path.exists(path):
        return "no record " + os.path.relpath(path, HERE)
    with open(path, encoding="utf-8", newline="") as f:
        want = f.read()
    outcome = corpus.run_case(case, programs, work)
    for _ in range(2):
        if not programs.windows or not failed_under_wine(outcome) or \
                windows_view(corpus.outcome_of(outcome), programs) == \
                windows_view(corpus.parse_record(want), programs):
            break
        print("%s: Wine did not start a program, run again" % case.name)
        outcome = corpus.run_case(case, programs, work)
    got = corpus.record_text(case, outcome)
    if programs.windows:
        mine = windows_view(corpus.outcome_of(outcome), programs)
        theirs = windows_view(corpus.parse_record(want), programs)
        if mine == theirs:
            return None
        lines = []
        for key in mine:
            if mine[key] != theirs[key]:
                lines.append("%s: recorded %r, got %r" % (key, theirs[key], mine[key]))
        return "\n".join(lines)
    if got == want:
        return None
    return "".join(difflib.unified_diff(want.splitlines(True), got.splitlines(True),
                                        "recorded", "this run", n=2))


def options(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--rankvold", required=True)
    parser.add_argument("--dailyhost", required=True)
    parser.add_argument("--emulator", action="append", default=[])
    parser.add_argument("--windows", action="store_true")
    parser.add_argument("--fake-program")
    parser.add_argument("--sanitized", action="store_true")
    parser.add_argument("--cases", default=RECORDS)
    parser.add_argument("--only", default="")
    parser.add_argument("--jobs", type=int)
    return parser.parse_args(argv)


def programs_of(args):
    programs = corpus.Programs(os.path.abspath(args.rankvold), os.path.abspath(args.dailyhost),
                               args.emulator, args.windows,
                               os.path.abspath(args.fake_program) if args.fake_program else None)
    programs.sanitized = args.sanitized
    return programs


def run_all(cases, programs, action, jobs):
    """action(case, work) for every case, in parallel; results in order."""
    with tempfile.TemporaryDirectory(prefix="corpus-") as work:
        work = os.path.realpath(work)
        os.chmod(work, 0o755)
        with concurrent.futures.ThreadPoolExecutor(jobs) as pool:
            return list(pool.map(lambda case: action(case, work), cases))


def main(argv):
    args = options(argv)
    # The modes of what the cases make, whatever the caller's umask.
    os.umask(0o022)
    programs = programs_of(args)
    cases = [c for c in generate.make_cases() if args.only in c.name]
    runnable = []
    skipped = {}
    for case in cases:
        reason = why_not_here(case, programs)
        if reason is None:
            runnable.append(case)
        else:
            skipped[reason] = skipped.get(reason, 0) + 1
    # Wine on a busy machine fails more starts: fewer at a time.
    jobs = args.jobs or min(4 if programs.windows else 8, os.cpu_count() or 1)
    results = run_all(runnable, programs,
                      lambda case, work: compare(case, programs, work, args.cases), jobs)
    failed = 0
    for case, difference in zip(runnable, results):
        if difference is not None:
            failed += 1
            print("FAILED %s\n%s" % (case.name, difference))
    unreached = [] if args.only else generate.unreached(cases, args.cases)
    for label in unreached:
        print("NOT REACHED by any case: " + label)
    print("%d cases given their records, %d differ; left out here: %s" % (
        len(runnable) - failed, failed,
        ", ".join("%d (%s)" % (n, reason) for reason, n in sorted(skipped.items())) or "none"))
    return 1 if failed or unreached else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
