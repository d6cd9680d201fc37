"""Helpers of the Linux-side test drivers (ox_add_script_test): starting the Windows programs
under Wine and collecting checks. The environment gives OX_BIN (the folder of the programs) and
OX_WINE (the emulator command, words separated by ';').

Deadlines: every timeout a driver waits with is written for an idle machine and goes through
scaled() (or wait_until, run, which scale themselves): OX_TEST_SLOWDOWN (default 1) multiplies it.
Preconditions: a check that later steps rely on is require(): when it fails, the driver stops
there with the check's name, the value seen and the value expected (no traceback from a later
line that assumed it)."""

import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import traceback

failures = []
checks = 0
folders = []


def slowdown():
    """The number in OX_TEST_SLOWDOWN (default 1, never below 1)."""
    try:
        return max(1.0, float(os.environ.get("OX_TEST_SLOWDOWN", "1")))
    except ValueError:
        return 1.0


def scaled(seconds):
    """A deadline of seconds on this machine."""
    return seconds * slowdown()


class Stop(BaseException):
    """A failed precondition: the driver ends (its finally blocks run) and reports."""


def _report_stop(kind, value, tb):
    stop = value
    while stop is not None and not isinstance(stop, Stop):
        stop = stop.__context__
    if stop is None:
        # an error of the driver itself: its traceback, then the checks that had failed before it
        _excepthook(kind, value, tb)
        for f in failures:
            print(f)
        print("%d checks, %d failures before the error" % (checks, len(failures)))
        sys.stdout.flush()
        return
    if stop is not value:
        # a cleanup failed after the stop: its traceback first, the precondition last
        _excepthook(kind, value, tb)
    for f in failures:
        print(f)
    print("%d checks, %d failures" % (checks, len(failures)))
    sys.stdout.flush()


_excepthook = sys.excepthook
sys.excepthook = _report_stop


def require(what, expected, actual):
    """A check the following steps rely on: when it fails, the driver stops here."""
    check(what, expected, actual)
    if expected != actual:
        stop = Stop("%s: expected %r, got %r" % (what, expected, actual))
        # said at once: a cleanup that hangs afterwards must not hide it
        print("stopped at a failed precondition: %s" % stop, flush=True)
        raise stop
    return actual


def wait_until(read, done=bool, timeout=30, poll=0.2, expected=None):
    """Calls read() until done(value) holds (or, with expected given, until the value equals it)
    for at most scaled(timeout) seconds; answers the last value read."""
    if expected is not None:
        done = lambda value: value == expected
    deadline = time.monotonic() + scaled(timeout)
    while True:
        value = read()
        if done(value) or time.monotonic() >= deadline:
            return value
        time.sleep(poll)


def wait_for_file(path, timeout=60, nonempty=True):
    """True once the file exists (and is not empty) within scaled(timeout) seconds."""
    return wait_until(lambda: os.path.exists(path) and (not nonempty or os.path.getsize(path) > 0),
                      timeout=timeout, poll=0.1)


def file_lines(path, encoding="cp1252"):
    """The lines of a text file (without line ends); empty while it does not exist."""
    try:
        with open(path, encoding=encoding, errors="replace") as f:
            return f.read().splitlines()
    except FileNotFoundError:
        return []


def check(what, expected, actual):
    global checks
    checks += 1
    if expected != actual:
        failures.append("%s: expected %r, got %r" % (what, expected, actual))


def check_list(what, expected, actual):
    """Long lists: reports the first entry that differs, or the lengths."""
    global checks
    checks += 1
    for i, (e, a) in enumerate(zip(expected, actual)):
        if e != a:
            failures.append("%s: entry %d of %d: expected %r, got %r" % (what, i, len(expected), e, a))
            return
    if len(expected) != len(actual):
        failures.append("%s: expected %d entries, got %d" % (what, len(expected), len(actual)))


def fail(text):
    failures.append(text)


def wine():
    return [w for w in os.environ["OX_WINE"].split(";") if w]


def winpath(path):
    """A Linux path as the Windows programs see it (drive Z: is the root)."""
    return "Z:" + path.replace("/", "\\")


def command(program, *args):
    """The command line that runs a Windows program of the build under Wine."""
    return wine() + [os.path.join(os.environ["OX_BIN"], program + ".exe")] + [str(a) for a in args]


# Wine now and then cannot set up a new process (a busy machine's mappings stand where the
# process's shared page must go): the process ends with 1 before any library of it is loaded, so
# nothing of the program ran. Such a start is tried again (the emulator, wine_start.py, does the
# same for every program; run() and reg() see the loader's lines and so tell it apart for sure).
from wine_start import (START_TRIES, FAKETIME_LIBRARY, NoDesktop, never_started, session_environment,  # noqa: E402,F401
                        test_clock_offset)


def _desktop():
    """A test that ctest gave a desktop of the session runs its programs there (wine_start.py
    moves them to the desktop's prefix): the driver's own tools (xdotool, import) go to that
    desktop's display as well."""
    words = [w for w in os.environ.get("OX_WINE", "").split(";") if w]
    prefix = next((w.split("=", 1)[1] for w in words if w.startswith("WINEPREFIX=")), os.environ.get("WINEPREFIX"))
    if not prefix:
        return
    try:
        os.environ.update(session_environment(dict(os.environ, WINEPREFIX=prefix)))
    except NoDesktop as e:
        sys.exit("oxtest: %s" % e)


def _shift_clock(offset):
    """Every clock read of the driver (time.time and the calls that take the current time by
    default, datetime's today and now) answers the real time plus offset seconds. The monotonic
    clock and the sleeps and timed waits on it stay real: a driver under libfaketime hung in every
    threaded wait with a time limit (Event.wait, Thread.join, Lock.acquire: the interpreter waits
    on the monotonic clock, which libfaketime shifted but the kernel did not), and with that clock
    left real libfaketime broke time.sleep."""
    real_time, real_time_ns = time.time, time.time_ns
    real_localtime, real_gmtime, real_ctime = time.localtime, time.gmtime, time.ctime
    real_asctime, real_strftime = time.asctime, time.strftime
    time.time = lambda: real_time() + offset
    time.time_ns = lambda: real_time_ns() + offset * 1000000000
    time.localtime = lambda secs=None: real_localtime(time.time() if secs is None else secs)
    time.gmtime = lambda secs=None: real_gmtime(time.time() if secs is None else secs)
    time.ctime = lambda secs=None: real_ctime(time.time() if secs is None else secs)
    time.asctime = lambda t=None: real_asctime(time.localtime() if t is None else t)
    time.strftime = lambda form, t=None: real_strftime(form, time.localtime() if t is None else t)
    # date.today() and datetime.today() read time.time(); datetime.now() and utcnow() read the
    # system clock themselves, so datetime.datetime becomes a subclass that reads time.time()
    # (an instance of the real class still counts as one of it: isinstance, issubclass).
    real = datetime.datetime

    class ClockType(type):
        def __instancecheck__(cls, instance):
            return isinstance(instance, real)

        def __subclasscheck__(cls, subclass):
            return issubclass(subclass, real)

    class ClockDateTime(real, metaclass=ClockType):
        @classmethod
        def now(cls, tz=None):
            return cls.fromtimestamp(time.time(), tz)

        @classmethod
        def utcnow(cls):
            return cls.fromtimestamp(time.time(), datetime.timezone.utc).replace(tzinfo=None)

    ClockDateTime.__name__ = ClockDateTime.__qualname__ = "datetime"
    ClockDateTime.__module__ = "datetime"
    datetime.datetime = ClockDateTime


def _test_clock():
    """With OX_TEST_CLOCK (tests/wine_start.py) the driver runs on the test's clock: its own dates
    and times (_shift_clock) and those of every Windows program it starts (wine_start.py takes
    the shift from FAKETIME, set here) are the test's; the driver's other tools (xdotool, import)
    run on the real clock. The driver itself never runs under libfaketime: one started so (its
    parent on the test clock passed LD_PRELOAD on) starts again without it."""
    if not os.environ.get("OX_TEST_CLOCK"):
        return
    preload = os.environ.get("LD_PRELOAD", "").split()
    if FAKETIME_LIBRARY in preload:
        os.environ["LD_PRELOAD"] = " ".join(p for p in preload if p != FAKETIME_LIBRARY)
        sys.stdout.flush()
        # the interpreter's own command line: a driver run as "python3 -c <code>" or "-m <module>"
        # has lost those words from sys.argv
        os.execv(sys.executable, [sys.executable] + sys.orig_argv[1:])
    try:
        offset = test_clock_offset(os.environ)
        seconds = int(offset)
    except NoDesktop as e:
        sys.exit("oxtest: %s" % e)
    except ValueError:
        sys.exit("oxtest: FAKETIME=%s is no shift in seconds (+<s> or -<s>, as tests/wine_start.py gives it)" % offset)
    os.environ["FAKETIME"] = offset
    _shift_clock(seconds)


_test_clock()
_desktop()


def _near_time_limit():
    """Said a few seconds before ctest stops the test at its time limit (OX_TEST_TIMEOUT, set by
    cmake/OxTesting.cmake): where the driver waits (its stack) and the checks failed so far, so
    that a test stopped there does not end having printed nothing."""
    frame = sys._current_frames().get(threading.main_thread().ident)
    library = os.path.dirname(os.__file__)
    stack = [f for f in traceback.extract_stack(frame) if not f.filename.startswith(library)] if frame else []
    where = "".join(traceback.format_list(stack[-8:])) or "(unknown)\n"
    sys.stdout.write("[near the time limit (%s s) after %d checks, %d failures so far; the driver waits here:]\n%s"
                     % (os.environ.get("OX_TEST_TIMEOUT"), checks, len(failures), where))
    for f in failures:
        sys.stdout.write(f + "\n")
    sys.stdout.flush()


def _watch_time_limit():
    try:
        limit = float(os.environ.get("OX_TEST_TIMEOUT", ""))
    except ValueError:
        return
    watch = threading.Timer(max(1.0, limit - max(3.0, limit * 0.03)), _near_time_limit)
    watch.daemon = True
    watch.start()


_watch_time_limit()


def run(program, *args, stdin=None, timeout=300, check=True):
    """Runs a program and returns its output (latin-1); a non-zero exit raises RuntimeError
    (with check=False it returns the output all the same)."""
    # Wine reports the libraries it loads and every error: a program that ends without output then
    # shows how far it came (the loader, our code). The loader's lines are dropped after a success.
    # (The emulator's command line may set the channels itself: that word is replaced.)
    channels = "WINEDEBUG=-all,err+all,+loaddll"
    argv = [channels if word.startswith("WINEDEBUG=") else word for word in command(program, *args)]
    env = dict(os.environ, WINEDEBUG=channels.split("=", 1)[1])
    for attempt in range(1, START_TRIES + 1):
        done = subprocess.run(argv, input=stdin, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              timeout=scaled(timeout), env=env)
        if attempt == START_TRIES or not never_started(done.returncode, done.stderr.decode("latin-1")):
            break
        sys.stderr.write("[%s %s: Wine could not start it (%s); started again]\n"
                         % (program, args[0] if args else "", done.stderr.decode("latin-1").strip()[-200:]))
    out = done.stdout.decode("latin-1")
    if done.returncode == -signal.SIGKILL:
        # Killed, and not by this test (a program that overruns the timeout raises above): whether
        # its work was whole cannot be told, its exit code is lost. A failure, with check=False as
        # well (the caller sees no exit code).
        killed = "%s %s was killed (SIGKILL, not by the test): its exit code is lost" % (
            program, args[0] if args else "")
        if check:
            raise RuntimeError("%s; output: %s [stderr: %s]" % (killed, out[-400:],
                                                               done.stderr.decode("latin-1")[-1200:]))
        fail(killed)
        return out
    if done.returncode != 0 and not check and not out.strip():
        sys.stderr.write("[%s %s ended with exit code %d and no output; Wine: %s]\n"
                         % (program, args[0] if args else "", done.returncode,
                            done.stderr.decode("latin-1")[-1200:]))
    if done.returncode != 0 and check:
        # what the program or Wine said on the error channel tells why a program ended without output
        err = done.stderr.decode("latin-1")
        raise RuntimeError("%s %s failed (%d): %s%s" % (program, args[0] if args else "", done.returncode, out[-400:],
                                                      (" [stderr: %s]" % err[-1200:]) if err.strip() else ""))
    err = "".join(line for line in done.stderr.decode("latin-1").splitlines(True) if ":loaddll:" not in line)
    if err:
        sys.stderr.write(err)
    return out


def register_ox(what="OX registered", required=False):
    """Registers the build's OX.exe for automation clients (OX.exe /regserver, tried again when Wine
    could not start it, as by run()) and checks that it ended with 0: the check what, a
    precondition with required. A script's "Orvex.Application" starts the program its prefix has
    registered, and a prefix registers nothing until an OX of the build ran in it (a desktop's
    prefix starts as a copy of the session's), so every test registers before its first script."""
    try:
        run("OX", "/regserver", timeout=60)
        ended = 0
    except RuntimeError as error:
        ended = str(error)
    (require if required else check)(what, 0, ended)


def reg(*args, status=False):
    """Runs Wine's reg tool in the test's prefix and returns what it printed (latin-1), with
    status=True (exit code, output). Its error channel is kept apart (and passed on to the log after
    a success): Wine's messages in the same pipe could split a value's line, and the value would
    seem gone."""
    for attempt in range(1, START_TRIES + 1):
        done = subprocess.run(wine() + ["reg"] + [str(a) for a in args], stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, timeout=scaled(60))
        if attempt == START_TRIES or not never_started(done.returncode, done.stderr.decode("latin-1")):
            break
    err = done.stderr.decode("latin-1")
    if err.strip() and done.returncode == 0:
        # (a failure's message, such as a value not found, is the caller's business)
        sys.stderr.write("[reg %s: %s]\n" % (" ".join(str(a) for a in args[:4]), err.strip()[-400:]))
    out = done.stdout.decode("latin-1")
    return (done.returncode, out) if status else out


# The longest a cleanup waits for a client while the driver ends on a failed precondition or an
# error of its own: the client may be held by a dialog the stopped steps would have closed.
ENDING_WAIT = 20


def finish(process, timeout=180, started=(), expected=0):
    """The output (bytes) of a started process once it has ended; one that has not ended within
    scaled(timeout) seconds is killed and counts as a failure. started: the programs (image names,
    "OX.exe") the process had started through COM; they are ended with it, since a server whose
    client was killed keeps running and would stand in the next test's way. Called from a finally
    block while the driver stops (a require() that failed, an error of the driver), it waits at
    most ENDING_WAIT seconds, so that the stop is reported and the test ends within its time.
    A process that ends with another exit code than expected (a script's error, a crash; None:
    not judged) is a failure too."""
    if sys.exc_info()[0] is not None:
        timeout = min(timeout, ENDING_WAIT)
    try:
        out = process.communicate(timeout=scaled(timeout))[0] or b""
        if expected is not None:
            check_exit(" ".join(str(a) for a in process.args[-2:]), process.returncode, expected)
        return out
    except subprocess.TimeoutExpired:
        process.kill()
        fail("%s did not end within %g s" % (" ".join(str(a) for a in process.args[-2:]), scaled(timeout)))
        for image in started:
            subprocess.run(wine() + ["taskkill", "/f", "/im", image], stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=scaled(60))
        return process.communicate()[0] or b""


def how_it_ended(code):
    """An exit code as a driver names it: "exit code 0", "killed by SIGKILL", "exit code 5"."""
    if code is None:
        return "still running"
    if code < 0:
        try:
            return "killed by %s" % signal.Signals(-code).name
        except ValueError:
            return "killed by signal %d" % -code
    return "exit code %d" % code


def check_exit(what, code, expected=0):
    """A check of how a program ended (its exit code, or the signal that killed it)."""
    check(what + ": how it ended", how_it_ended(expected), how_it_ended(code))


def ended(process, what, timeout=30, expected=0):
    """Judges the end of a program the test has told to end (its exit command, a quit, its input
    closed): it ends within scaled(timeout) seconds, with the exit code expected. A program that
    crashed or was killed on its way out ends all the same, and only its exit code tells: under
    Wine an unhandled exception ends a process with the low byte of its code (0xC0000005: 5), a
    signal ends the wrapper with it. One that does not end is killed; each is a failure named with
    what. Called from a finally block while the driver stops, it waits at most ENDING_WAIT
    seconds. Answers the exit code (None when the program had to be killed)."""
    if sys.exc_info()[0] is not None:
        timeout = min(timeout, ENDING_WAIT)
    try:
        code = process.wait(timeout=scaled(timeout))
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        fail("%s: the program did not end within %g s (killed)" % (what, scaled(timeout)))
        return None
    check_exit(what, code, expected)
    return code


def write_script(folder, name, text):
    """Writes a Windows script (code page 1252, CRLF lines) into the folder. KEEP_ALIVE_MS in the
    text becomes a scaled five minutes: the longest a client that keeps OX running waits for its
    test's flag file (the test writes the flag when it ends; the limit only ends a client whose
    test went away, and under load a fixed short limit ended OX in the middle of a test)."""
    text = text.replace("KEEP_ALIVE_MS", str(int(scaled(300) * 1000)))
    with open(os.path.join(folder, name), "w", encoding="cp1252", newline="\r\n") as f:
        f.write(text)


def folder(prefix, keep=False):
    """A new temporary folder of the driver's own: report() removes it when every check passed,
    a failed run keeps it (its logs and tables) for a look. keep: never removed (a folder that
    holds links to the build's programs: OX started from there registers that path as the
    automation server, and clients of later tests start the program through it)."""
    path = tempfile.mkdtemp(prefix=prefix)
    if not keep:
        folders.append(path)
    return path


def report(summary=None):
    """Prints the failures and a closing line; answers the exit code."""
    for f in failures:
        print(f)
    print(summary if summary else "%d checks, %d failures" % (checks, len(failures)))
    if not failures:
        for path in folders:
            shutil.rmtree(path, ignore_errors=True)
    return 1 if failures else 0
