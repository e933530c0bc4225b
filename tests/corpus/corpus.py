"""Runs the cases of the corpus and writes and reads their records.

A case (generate.py makes them) is a scratch directory to set up, one run
of rankvold or dailyhost in it, and stand-ins for CPLAYER.EXE and HOST.EXE.
Its outcome is the exit status, standard output and error, the programs
started with their arguments, and every entry of the scratch directory
that the run added, changed or removed, with its bytes and mode.

Nothing of an outcome may depend on the day or the clock: the scratch
directory's path is written as <root>, and the night log's times, the
journal's dates, a dated backup's name, the durations and the SAUCE
record's date are checked to be of the run's day and written as fixed
tokens.

A record is text, one file per case: header lines, then each file, stream
or list as a header "KIND NAME ... ENCODING LENGTH" followed by its bytes
on lines indented by two blanks. The bytes are spelt in ASCII, in UTF-8,
or as code page 437 characters, whichever the bytes are (the header says
which); every control byte, a backslash and a blank that ends a line are
escapes (\\n, \\r, \\t, \\e, \\\\, \\xNN, and \\u{N} for a character that
is not printable), and a line of the record ends after each \\n. No file
is compressed: the cases keep every output small (the recorder refuses a
record above MOST_RECORD_BYTES).

Standard library only.
"""

import datetime
import errno
import fcntl
import os
import re
import resource
import shutil
import signal
import stat
import subprocess
import tempfile
import threading
import time

MOST_RECORD_BYTES = 256 * 1024
NOBODY = 65534  # the other user of the runs that need one, when root runs them
TIME_LIMIT_SECONDS = 60


# --- Bytes as text ------------------------------------------------------------

def encoding_of(data):
    if all(b < 0x80 for b in data):
        return "ascii"
    try:
        data.decode("utf-8")
        return "utf-8"
    except UnicodeDecodeError:
        return "cp437"


NAMED_ESCAPES = {"\\": "\\\\", "\n": "\\n", "\r": "\\r", "\t": "\\t", "\x1b": "\\e"}


def spell(data):
    """The record lines (without their indent) that spell `data`, and the
    encoding they use."""
    encoding = encoding_of(data)
    text = data.decode("cp437" if encoding == "cp437" else "utf-8")
    lines = []
    line = []
    for c in text:
        if c in NAMED_ESCAPES:
            line.append(NAMED_ESCAPES[c])
        elif ord(c) < 0x20 or ord(c) == 0x7F:
            line.append("\\x%02x" % ord(c))
        elif not c.isprintable():
            if encoding == "cp437":
                line.append("\\x%02x" % c.encode("cp437")[0])
            else:
                line.append("\\u{%x}" % ord(c))
        else:
            line.append(c)
        if c == "\n":
            lines.append(line)
            line = []
    if line:
        lines.append(line)
    spelt = []
    for pieces in lines:
        if pieces[-1] in (" ", "\t"):
            pieces[-1] = "\\x20" if pieces[-1] == " " else "\\t"
        spelt.append("".join(pieces))
    return encoding, spelt


ESCAPE = re.compile(r"\\(\\|n|r|t|e|x[0-9a-f]{2}|u\{[0-9a-f]+\})")


def unspell(encoding, lines):
    codec = "cp437" if encoding == "cp437" else "utf-8"
    out = bytearray()
    for line in lines:
        at = 0
        for match in ESCAPE.finditer(line):
            out += line[at:match.start()].encode(codec)
            code = match.group(1)
            if code == "\\":
                out += b"\\"
            elif code in ("n", "r", "t", "e"):
                out += {"n": b"\n", "r": b"\r", "t": b"\t", "e": b"\x1b"}[code]
            elif code[0] == "x":
                out.append(int(code[1:], 16))
            else:
                out += chr(int(code[2:-1], 16)).encode(codec)
            at = match.end()
        out += line[at:].encode(codec)
    return bytes(out)


def quoted(word):
    """A word of a header line, in double quotes, with its bytes spelt."""
    data = word.encode("utf-8", "surrogateescape") if isinstance(word, str) else word
    encoding, lines = spell(data)
    inner = "".join(lines).replace('"', '\\x22')
    if encoding == "cp437" and any(ord(c) >= 0x80 for c in inner):
        # A header line is UTF-8: such a word is spelt byte by byte.
        inner = "".join(c if ord(c) < 0x80 else "\\x%02x" % c.encode("cp437")[0] for c in inner)
    return '"' + inner + '"'


def unquoted(text):
    assert text[0] == '"' and text[-1] == '"', text
    return unspell("utf-8", [text[1:-1].replace("\\x22", '"')])


# --- Cases --------------------------------------------------------------------

class File:
    def __init__(self, data, mode=0o644, mtime=None, owner=None):
        self.data, self.mode, self.mtime, self.owner = data, mode, mtime, owner


class Dated(File):
    """A file whose bytes hold @DAY+N@ tokens, each the run's local date
    N days on (N may be negative), as YYYY-MM-DD."""


class Dir:
    def __init__(self, mode=0o755, mtime=None, owner=None):
        self.mode, self.mtime, self.owner = mode, mtime, owner


class Link:
    def __init__(self, target, owner=None):
        self.target, self.owner = target, owner


class HardLink:
    """A second name of the given file `target` (a path below the root),
    made by root, whatever the machine's protected_hardlinks says."""

    def __init__(self, target):
        self.target = target


class Fifo:
    pass


class Sparse:
    """A file of `size` zero bytes, none of them on the disk."""

    def __init__(self, size):
        self.size = size


class Fake:
    """A stand-in for CPLAYER.EXE or HOST.EXE: it records its start (its
    path, its directory and its arguments) and then does what is asked."""

    def __init__(self, exit=0, killed=False, error_log=None, remove=None, stop=False,
                 sleep=False, text=None, mode=0o755):
        self.exit = exit
        self.killed = killed          # ends by SIGKILL (POSIX)
        self.error_log = error_log    # bytes the host leaves as its game's Error.Log
        self.remove = remove          # a name in its directory that it deletes
        self.stop = stop              # sends SIGTERM to the launcher and waits (POSIX)
        self.sleep = sleep            # runs for 30 s
        self.text = text              # instead: a file of these bytes, no program
        self.mode = mode

    def describe(self):
        if self.text is not None:
            return "not a program, mode %o" % self.mode
        words = ["exit %d" % self.exit]
        if self.killed:
            words.append("killed")
        if self.error_log is not None:
            words.append("leaves Error.Log " + quoted(self.error_log))
        if self.remove:
            words.append("removes " + quoted(self.remove))
        if self.stop:
            words.append("stops the launcher")
        if self.sleep:
            words.append("runs 30 s")
        if self.mode != 0o755:
            words.append("mode %o" % self.mode)
        return ", ".join(words)


class Case:
    def __init__(self, name, program, arguments, given=None, directory="", fakes=None,
                 stdout="pipe", other_user=False, open_files=None, hold_lock=False,
                 posix_only=None, emulated=True, padded_to=None, file_size_limit=None):
        self.name = name
        self.program = program          # "rankvold" or "dailyhost"
        self.arguments = arguments
        self.given = given or {}        # path below the root: File, Dir, Link, ...
        self.directory = directory      # where it runs, below the root
        self.fakes = fakes or {}        # path below the root: Fake
        self.stdout = stdout            # "pipe", or "full" for /dev/full
        self.other_user = other_user    # run as another user than root
        self.open_files = open_files    # the most files it may have open
        self.hold_lock = hold_lock      # the door's lock held by another process
        # Why the case is not made on Windows (it cannot be, or its outcome
        # differs there by rule), or None.
        self.posix_only = posix_only
        # False: a case that qemu-user cannot run as the system would (it
        # needs descriptors of its own).
        self.emulated = emulated
        # The root is so deep that the directory of the run has this many bytes.
        self.padded_to = padded_to
        # The largest file the run may write, as on a full disk.
        self.file_size_limit = file_size_limit


# --- Running a case -----------------------------------------------------------

class Programs:
    """The built programs and how to start them."""

    def __init__(self, rankvold, dailyhost, emulator=(), windows=False, fake_program=None):
        self.paths = {"rankvold": rankvold, "dailyhost": dailyhost}
        self.emulator = list(emulator)
        self.windows = windows
        self.fake_program = fake_program
        self.sanitized = False

    def words(self, program, copies=None):
        path = (copies or self.paths)[program]
        return self.emulator + [path]


class Outcome:
    def __init__(self):
        self.exit = None        # an exit code, or "signal N"
        self.stdout = b""
        self.stderr = b""
        self.started = b""
        self.entries = []       # (change, path, (kind, mode, bytes))


def local_date(moment):
    return time.strftime("%Y-%m-%d", time.localtime(moment))


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def fake_script(fake, notes, name):
    lines = ["#!/bin/sh",
             "{",
             "  printf '%s in %s:' \"$0\" \"$(pwd -P)\"",
             "  for word in \"$@\"; do printf ' [%s]' \"$word\"; done",
             "  printf '\\n'",
             "} >> '%s/starts.log'" % notes]
    if fake.error_log is not None:
        lines.append("[ -d \"$1\" ] && cp '%s/%s.error-log' \"$1/Error.Log\" 2>/dev/null"
                     % (notes, name))
    if fake.remove:
        lines.append("rm -f '%s'" % fake.remove)
    if fake.stop:
        # The shell may say how the sleep it waits for ended: not on the console.
        lines += ["exec 2>/dev/null", "trap 'exit 3' TERM", "kill -TERM $PPID", "n=0",
                  "while [ $n -lt 200 ]; do sleep 0.05; n=$((n+1)); done"]
    if fake.sleep:
        lines.append("sleep 30")
    if fake.killed:
        lines.append("kill -KILL $$")
    lines.append("exit %d" % fake.exit)
    return ("\n".join(lines) + "\n").encode()


def fake_behaviour(fake):
    """The steps of tests/support/fake_program_win32.cpp."""
    steps = []
    if fake.error_log is not None:
        steps.append("errorlog NAME.error-log")
    if fake.remove:
        steps.append("remove " + fake.remove)
    if fake.sleep:
        steps.append("wait never-made")
    steps.append("exit %d" % fake.exit)
    return "\n".join(steps) + "\n"


# Held while a case writes its files and while a program is started (up to
# its exec): a child forked by one case's thread holds every descriptor open
# at that moment until it execs, and a program file still open for writing
# cannot be run (ETXTBSY, which the launcher reports as Access denied).
SPAWNING = threading.Lock()


def make_given(root, case, day):
    for path in sorted(case.given):
        entry = case.given[path]
        full = os.path.join(root, path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if isinstance(entry, Dir):
            os.makedirs(full, exist_ok=True)
        elif isinstance(entry, File):
            data = entry.data
            if isinstance(entry, Dated):
                today = datetime.date.fromtimestamp(day)
                data = re.sub(rb"@DAY([+-]\d+)@", lambda m: (today + datetime.timedelta(
                    days=int(m.group(1)))).isoformat().encode(), data)
            with open(full, "wb") as out:
                out.write(data)
        elif isinstance(entry, Link):
            os.symlink(entry.target, full)
            if entry.owner is not None:
                os.lchown(full, entry.owner, entry.owner)
        elif isinstance(entry, Fifo):
            os.mkfifo(full)
        elif isinstance(entry, Sparse):
            with open(full, "wb") as out:
                out.truncate(entry.size)
    # Second names once every file is there.
    for path in sorted(case.given):
        entry = case.given[path]
        if isinstance(entry, HardLink):
            os.link(os.path.join(root, entry.target), os.path.join(root, path))
    # Owners, modes and times last, the deepest first, so that a closed
    # directory was filled before.
    for path in sorted(case.given, reverse=True):
        entry = case.given[path]
        full = os.path.join(root, path)
        if isinstance(entry, (File, Dir)):
            if entry.owner is not None:
                os.chown(full, entry.owner, entry.owner)
            os.chmod(full, entry.mode)
            if entry.mtime is not None:
                os.utime(full, (entry.mtime, entry.mtime))


def make_fakes(root, notes, case, programs):
    for path, fake in sorted(case.fakes.items()):
        full = os.path.join(root, path)
        name = os.path.basename(path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        if fake.error_log is not None:
            with open(os.path.join(notes, name + ".error-log"), "wb") as out:
                out.write(fake.error_log)
        if fake.text is not None:
            with open(full, "wb") as out:
                out.write(fake.text)
        elif programs.windows:
            shutil.copyfile(programs.fake_program, full)
            with open(os.path.join(notes, name + ".behaviour"), "w") as out:
                out.write(fake_behaviour(fake).replace("NAME", name))
        else:
            with open(full, "wb") as out:
                out.write(fake_script(fake, notes, name))
        os.chmod(full, fake.mode)


def snapshot(root):
    """Every entry below `root`: path -> (kind, mode, content)."""
    entries = {}
    for directory, dirs, files in os.walk(root):
        for name in sorted(dirs + files):
            full = os.path.join(directory, name)
            path = os.path.relpath(full, root)
            info = os.lstat(full)
            mode = stat.S_IMODE(info.st_mode)
            if stat.S_ISLNK(info.st_mode):
                entries[path] = ("link", None, os.readlink(full).encode("utf-8", "surrogateescape"))
            elif stat.S_ISDIR(info.st_mode):
                entries[path] = ("dir", mode, b"")
            elif stat.S_ISREG(info.st_mode):
                if info.st_size > 1 << 20:
                    content = ("%d bytes" % info.st_size).encode()
                else:
                    with open(full, "rb") as f:
                        content = f.read()
                entries[path] = ("file", mode, content)
            elif stat.S_ISFIFO(info.st_mode):
                entries[path] = ("fifo", mode, b"")
            else:
                entries[path] = ("other", mode, b"")
        # Into directories that are links: no.
        dirs[:] = [d for d in dirs if not os.path.islink(os.path.join(directory, d))]
    return entries


def open_up(root):
    """Lets the cleanup in, whatever modes a case left."""
    for directory, dirs, _ in os.walk(root):
        for name in dirs:
            full = os.path.join(directory, name)
            if not os.path.islink(full):
                os.chmod(full, 0o755)


def run_case(case, programs, work):
    """Sets the case up below `work`, runs it and gives its outcome."""
    base = tempfile.mkdtemp(prefix="case-", dir=work)
    os.chmod(base, 0o755)
    root = os.path.join(base, "root")
    notes = os.path.join(base, "notes")
    os.mkdir(root)
    os.mkdir(notes)
    if case.padded_to is not None:
        # Each part adds its bytes and a separator.
        rest = case.padded_to - len(os.path.join(root, case.directory))
        parts = []
        while rest > 0:
            part = min(rest - 1, 200)
            if rest - (part + 1) == 1:
                part -= 1
            parts.append("p" * part)
            rest -= part + 1
        root = os.path.join(root, *parts)
        os.makedirs(root)
    os.chmod(notes, 0o777)
    try:
        for attempt in range(2):
            outcome = run_in(case, programs, base, root, notes)
            # Past midnight the day changed halfway: once more, on one day.
            if outcome is not None:
                return outcome
            open_up(base)
            shutil.rmtree(root)
            shutil.rmtree(notes)
            os.mkdir(root)
            os.mkdir(notes)
            os.chmod(notes, 0o777)
        raise RuntimeError("the day changed during both runs of " + case.name)
    finally:
        open_up(base)
        shutil.rmtree(base, ignore_errors=True)


def run_in(case, programs, base, root, notes):
    day = time.time()
    with SPAWNING:
        make_given(root, case, day)
        make_fakes(root, notes, case, programs)
    if os.path.exists(os.path.join(notes, "starts.log")):
        os.remove(os.path.join(notes, "starts.log"))
    before = snapshot(root)

    as_other = case.other_user and os.geteuid() == 0
    paths = None
    if as_other:
        # The build may lie below a directory that only its owner enters.
        paths = {}
        for program, path in programs.paths.items():
            copy = os.path.join(base, program + os.path.splitext(path)[1])
            with SPAWNING:
                shutil.copy(path, copy)
            os.chmod(copy, 0o755)
            paths[program] = copy
    words = programs.words(case.program, paths)
    env = {"PATH": "/usr/bin:/bin"}
    for name in ("TZ", "HOME", "WINEPREFIX", "WINEDEBUG", "WINEARCH", "WINEDLLOVERRIDES",
                 "WINESERVER", "ASAN_OPTIONS", "UBSAN_OPTIONS"):
        if name in os.environ:
            env[name] = os.environ[name]
    if programs.windows:
        env["DOOR_NOTES"] = windows_path(notes)

    def set_up_child():
        os.umask(0o022)
        if case.open_files is not None:
            resource.setrlimit(resource.RLIMIT_NOFILE, (case.open_files, case.open_files))
        if case.file_size_limit is not None:
            signal.signal(signal.SIGXFSZ, signal.SIG_IGN)
            resource.setrlimit(resource.RLIMIT_FSIZE, (case.file_size_limit,) * 2)
        if as_other:
            os.setgroups([])
            os.setgid(NOBODY)
            os.setuid(NOBODY)

    lock = None
    if case.hold_lock:
        # Taken after the snapshot: a process's record lock goes when it
        # closes any descriptor of the file, as reading it would.
        lock_path = os.path.join(root, case.directory, ".dailyhost-lock")
        with open(lock_path, "a"):
            pass
        before = snapshot(root)
        lock = open(lock_path, "a")
        fcntl.lockf(lock, fcntl.LOCK_EX)
    stdout = open("/dev/full", "wb") if case.stdout == "full" else subprocess.PIPE
    started = time.time()
    try:
        for attempt in range(20):
            try:
                with SPAWNING:
                    child = subprocess.Popen(
                        words + list(case.arguments), cwd=os.path.join(root, case.directory),
                        stdin=subprocess.DEVNULL, stdout=stdout, stderr=subprocess.PIPE,
                        env=env, preexec_fn=set_up_child, start_new_session=True)
                try:
                    out, err = child.communicate(timeout=TIME_LIMIT_SECONDS)
                except subprocess.TimeoutExpired:
                    child.kill()
                    child.communicate()
                    raise
                process = subprocess.CompletedProcess(child.args, child.returncode, out, err)
                break
            except OSError as error:
                # A program copied for another user may still be open for
                # writing in a child that another case's thread forked
                # meanwhile, until that child execs.
                if error.errno != errno.ETXTBSY or attempt == 19:
                    raise
                time.sleep(0.05)
    finally:
        if stdout is not subprocess.PIPE:
            stdout.close()
        if lock is not None:
            lock.close()
    ended = time.time()
    if local_date(started) != local_date(ended) or local_date(day) != local_date(ended):
        return None

    outcome = Outcome()
    code = process.returncode
    outcome.exit = code if code >= 0 else "signal %d" % -code
    outcome.stdout = process.stdout or b""
    outcome.stderr = process.stderr
    started_log = os.path.join(notes, "starts.log")
    if os.path.exists(started_log):
        with open(started_log, "rb") as f:
            outcome.started = f.read()
    after = snapshot(root)
    for path in sorted(set(before) | set(after)):
        if path not in after:
            outcome.entries.append(("removed", path, before[path]))
        elif path not in before:
            outcome.entries.append(("added", path, after[path]))
        elif after[path] != before[path]:
            outcome.entries.append(("changed", path, after[path]))
    # The preview of tonight names today.
    today_shown = "--dry-run" in case.arguments and not any(
        a.startswith("--day") for a in case.arguments)
    normalize(outcome, root, programs, ended, today_shown)
    return outcome


# --- Tokens for what depends on the directory and the clock -------------------

WEEKDAYS = ["Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"]


def day_offset(date, moment):
    """`date` (YYYY-MM-DD) as days from the local date of `moment`, or
    None for a text that is no date."""
    try:
        then = datetime.date.fromisoformat(date)
    except ValueError:
        return None
    return (then - datetime.date.fromtimestamp(moment)).days


def normalize(outcome, root, programs, moment, today_shown=False):
    today = local_date(moment)
    weekday = WEEKDAYS[time.localtime(moment).tm_wday]
    dates = re.escape(today)
    compact = re.escape(today.replace("-", ""))
    roots = [root.encode()]
    if programs.windows:
        roots.insert(0, windows_path(root).encode())

    def tokens(data, is_log=False):
        for form in roots:
            if b"\\" in form:
                # The separators after the root are Windows's too.
                data = re.sub(re.escape(form) + rb"((?:\\[^\\\s:\"\]]*)*)",
                              lambda m: b"<root>" + m.group(1).replace(b"\\", b"/"), data)
            data = data.replace(form, b"<root>")
        data = re.sub(rb"(?m)^(?:%s)T\d\d:\d\d:\d\d[+-]\d\d:\d\d " % dates.encode(), b"<time> ",
                      data)
        def journal_day(match):
            offset = day_offset(match.group(1).decode(), moment)
            if offset is None or abs(offset) > 60:
                return match.group(0)
            token = "<day>" if offset == 0 else "<day%+d>" % offset
            return token.encode() + match.group(2)
        data = re.sub(rb"(?m)^(\d{4}-\d\d-\d\d)( GAME\d+\r\n)", journal_day, data)
        data = re.sub(rb"date-(?:%s)T\d{4}" % dates.encode(), b"date-<time>", data)
        # The door's overview is dated today.
        data = data.replace(today.encode(), b"<date>")
        if is_log:
            data = re.sub(rb" after \d+\.\d s", b" after <seconds>", data)
            data = re.sub(rb"(?m)^(<time> .* on )%s\b" % weekday.encode(), rb"\1<weekday>",
                          data)
        return data

    def sauce(data):
        if len(data) >= 129 and data[-128:-121] == b"SAUCE00" and data[-129] == 0x1A:
            date = data[-128 + 82:-128 + 90]
            if re.fullmatch(compact.encode(), date):
                data = data[:-128 + 82] + b"CCYYMMDD" + data[-128 + 90:]
        return data

    outcome.stdout = sauce(tokens(outcome.stdout))
    if today_shown:
        outcome.stdout = re.sub(rb"(?m)^(GAME\d+: (?:not )?due on )%s\b" % weekday.encode(),
                                rb"\1<weekday>", outcome.stdout)
    outcome.stderr = tokens(outcome.stderr)
    outcome.started = tokens(outcome.started)
    entries = []
    for change, path, (kind, mode, content) in outcome.entries:
        path = tokens(path.encode("utf-8", "surrogateescape")).decode("utf-8", "surrogateescape")
        if kind == "file":
            content = sauce(tokens(content, is_log=True))
        entries.append((change, path, (kind, mode, content)))
    outcome.entries = entries


# --- Records ------------------------------------------------------------------

def blob(header, data):
    encoding, lines = spell(data)
    out = ["%s %s %d" % (header, encoding, len(data))]
    out += ["  " + line for line in lines]
    return out


def describe_given(case):
    out = []
    for path in sorted(set(case.given) | set(case.fakes)):
        if path in case.fakes:
            out.append("given program %s %s" % (quoted(path), case.fakes[path].describe()))
            continue
        entry = case.given[path]
        if isinstance(entry, Dir):
            out.append("given dir %s %o%s%s" % (quoted(path), entry.mode,
                                                " dated" if entry.mtime is not None else "",
                                                owned_by(entry)))
        elif isinstance(entry, File):
            kind = "dated" if isinstance(entry, Dated) else "file"
            out += blob("given %s %s %o%s" % (kind, quoted(path), entry.mode, owned_by(entry)),
                        entry.data)
        elif isinstance(entry, HardLink):
            out.append("given hard link %s -> %s" % (quoted(path), quoted(entry.target)))
        elif isinstance(entry, Link):
            owner = " owned by another user" if entry.owner not in (None, 0) else ""
            out.append("given link %s -> %s%s" % (quoted(path), quoted(entry.target), owner))
        elif isinstance(entry, Fifo):
            out.append("given fifo %s" % quoted(path))
        elif isinstance(entry, Sparse):
            out.append("given sparse %s %d" % (quoted(path), entry.size))
    return out


def owned_by(entry):
    return " owned by another user" if entry.owner not in (None, 0) else ""


def record_text(case, outcome):
    out = ["case " + case.name,
           "run " + " ".join([case.program] + [quoted(a) for a in case.arguments])]
    if case.directory:
        out.append("in " + quoted(case.directory))
    notes = []
    if case.other_user:
        notes.append("the rights of another user")
    if case.open_files is not None:
        notes.append("at most %d open files" % case.open_files)
    if case.file_size_limit is not None:
        notes.append("files of at most %d bytes" % case.file_size_limit)
    if case.padded_to is not None:
        notes.append("the root so deep that the directory has %d bytes" % case.padded_to)
    if case.hold_lock:
        notes.append("the lock held by another process")
    if case.stdout == "full":
        notes.append("standard output a full device")
    if notes:
        out.append("with " + "; ".join(notes))
    out += describe_given(case)
    out.append("exit %s" % outcome.exit)
    out += blob("stdout", outcome.stdout)
    out += blob("stderr", outcome.stderr)
    out += blob("started", outcome.started)
    for change, path, (kind, mode, content) in outcome.entries:
        if change == "removed":
            out.append("removed %s %s" % (kind, quoted(path)))
        elif kind == "file":
            out += blob("%s file %s %o" % (change, quoted(path), mode), content)
        elif kind == "link":
            out.append("%s link %s -> %s" % (change, quoted(path), quoted(content)))
        else:
            out.append("%s %s %s %o" % (change, kind, quoted(path), mode))
    return "\n".join(out) + "\n"


def parse_record(text):
    """The outcome a record holds: (exit, {stream: bytes}, [(change, kind,
    path, mode, bytes)])."""
    lines = text.split("\n")
    exit_status = None
    streams = {}
    entries = []
    i = 0
    while i < len(lines):
        line = lines[i]
        i += 1
        content = []
        while i < len(lines) and lines[i].startswith("  "):
            content.append(lines[i][2:])
            i += 1
        words = line.split(" ")
        if words[0] == "exit":
            status = line[5:]
            exit_status = int(status) if status.lstrip("-").isdigit() else status
        elif words[0] in ("stdout", "stderr", "started"):
            streams[words[0]] = unspell(words[1], content)
        elif words[0] in ("added", "changed"):
            match = re.fullmatch(r'(\w+) (\w+) ("(?:[^"])*")(?: (.*))?', line)
            change, kind, path, rest = match.groups()
            path = unquoted(path).decode("utf-8", "surrogateescape")
            if kind == "file":
                mode, encoding, _ = rest.split(" ")
                entries.append((change, kind, path, int(mode, 8), unspell(encoding, content)))
            elif kind == "link":
                entries.append((change, kind, path, None, unquoted(rest[3:])))
            else:
                entries.append((change, kind, path, int(rest, 8), b""))
        elif words[0] == "removed":
            entries.append(("removed", words[1], unquoted(" ".join(words[2:])).decode(
                "utf-8", "surrogateescape"), None, b""))
    return exit_status, streams, entries


def outcome_of(outcome):
    """An outcome as parse_record gives it."""
    entries = []
    for change, path, (kind, mode, content) in outcome.entries:
        if change == "removed":
            entries.append(("removed", kind, path, None, b""))
        else:
            entries.append((change, kind, path, mode, content if kind in ("file", "link") else b""))
    return (outcome.exit, {"stdout": outcome.stdout, "stderr": outcome.stderr,
                           "started": outcome.started}, entries)
