#!/usr/bin/env python3
"""Runs a Windows program under Wine for CTest and starts it again when Wine could not set up its
process.

    python3 wine_start.py WINE PROGRAM [ARGS...]

Wine now and then cannot set up a new process on a busy machine (its mappings stand where the
process's shared page must go): the process ends with 1 before any library of it is loaded, and
nothing of the program ran. A test program that ends so printed nothing and failed for no fault
of its own. This wrapper adds Wine's memory errors to the error channel (WINEDEBUG), passes the
program's output and error channel through as they come, and starts the program again (up to
START_TRIES starts in all) when it ended with Wine's message of such a start. Any other end is
passed on as it is: the exit code, or the signal that ended the program.

The program dies with the wrapper (a test's time limit kills the wrapper), and TERM, INT and HUP
are passed on to it.

A test that ctest gave a desktop of the session (resource "desktop", tools/wine-session.sh) runs
its programs in the prefix of the same kind on that desktop, build/desktops/<n>/<prefix's name>,
and every program runs on the display its prefix's desktop runs on (<prefix>/.ox-display).

The test clock: with OX_TEST_CLOCK="<YYYY-MM-DD HH:MM:SS>" (local time, TZ as given) every test
starts at that moment: its programs run with libfaketime (Debian's faketime package) shifted by
the difference from the real clock, taken once at the test's start, so that the test's programs
share one clock that goes on as the real one does (a run at 23:59:30 on 31 December crosses midnight
and the year's end 30 s into each test). Monotonic clocks stay real.
"""
import ctypes
import os
import signal
import subprocess
import sys
import threading
import time

# Wine's messages of a process it could not set up.
WINE_START_FAILURES = ("failed to map the shared user data",)
START_TRIES = 3
# The error channel is searched in its first bytes only (the message comes before anything else).
SEARCHED = 64 * 1024
# After the program's end, its error channel is passed on until it closes or this many seconds
# pass (a server the program started may hold it open for long).
DRAIN_SECONDS = 2.0


def die_with_parent():
    """(In the child before exec) ends the child when the wrapper ends, even by SIGKILL."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
    except (OSError, AttributeError):
        pass


def desktop_of(env):
    """The number of the desktop ctest gave the test ("id:2,slots:1" in the variable of its
    resource group "desktop"), or None."""
    for group in range(int(env.get("CTEST_RESOURCE_GROUP_COUNT", "0") or 0)):
        if env.get("CTEST_RESOURCE_GROUP_%d" % group) == "desktop":
            fields = dict(field.split(":", 1) for field in
                          env.get("CTEST_RESOURCE_GROUP_%d_DESKTOP" % group, "").split(",") if ":" in field)
            return fields.get("id")
    return None


class NoDesktop(Exception):
    """The desktop ctest gave the test was not started (ctest run outside tools/test.sh?)."""


def session_environment(env):
    """WINEPREFIX and DISPLAY for the test's programs (a dict of the two, those known): on the
    test's desktop the prefix of the same kind there; the display the prefix's desktop runs on."""
    prefix = env.get("WINEPREFIX")
    if not prefix:
        return {}
    changed = {}
    desktop = desktop_of(env)
    if desktop is not None:
        name = os.path.basename(prefix.rstrip("/"))
        build = os.path.dirname(prefix.rstrip("/"))
        if os.path.basename(os.path.dirname(build)) == "desktops":
            build = os.path.dirname(os.path.dirname(build))  # already on a desktop
        prefix = os.path.join(build, "desktops", desktop, name)
        if not os.path.isfile(os.path.join(prefix, ".ox-display")):
            raise NoDesktop("desktop %s of the session has no prefix %s (tools/test.sh starts the desktops; "
                            "ctest alone: --resource-spec-file build/desktops.json in a session)" % (desktop, prefix))
        changed["WINEPREFIX"] = prefix
    try:
        with open(os.path.join(prefix, ".ox-display")) as f:
            display = f.read().strip()
        if display:
            changed["DISPLAY"] = display
    except OSError:
        pass
    return changed


FAKETIME_LIBRARY = "/usr/lib/x86_64-linux-gnu/faketime/libfaketimeMT.so.1"


def test_clock_offset(env):
    """The test clock's shift from the real clock: FAKETIME when the test has one already (a
    driver passes its own on to the programs it starts), else taken now from OX_TEST_CLOCK ("+<s>"
    or "-<s>"); None without a test clock."""
    if env.get("FAKETIME"):
        return env["FAKETIME"]
    clock = env.get("OX_TEST_CLOCK")
    if not clock:
        return None
    if not os.path.exists(FAKETIME_LIBRARY):
        raise NoDesktop("OX_TEST_CLOCK needs %s (Debian's faketime package, tools/deps.sh)" % FAKETIME_LIBRARY)
    # (mktime reads the time as local time of the process's TZ)
    saved = os.environ.get("TZ")
    if env.get("TZ"):
        os.environ["TZ"] = env["TZ"]
    time.tzset()
    try:
        target = time.mktime(time.strptime(clock, "%Y-%m-%d %H:%M:%S"))
    finally:
        if saved is None:
            os.environ.pop("TZ", None)
        else:
            os.environ["TZ"] = saved
        time.tzset()
    return "%+d" % round(target - time.time())


def test_clock_environment(env):
    """The variables that run a program on the test's clock (a dict; empty without a test clock):
    libfaketime preloaded with the test clock's shift. The monotonic clocks stay real (Wine's
    server keeps timeouts and message times on the real one). (A Python driver runs on the real
    clocks and shifts its own reads: tests/oxtest.py.)"""
    offset = test_clock_offset(env)
    if offset is None:
        return {}
    preload = [p for p in env.get("LD_PRELOAD", "").split() if p != FAKETIME_LIBRARY]
    return {"FAKETIME": offset, "FAKETIME_DONT_FAKE_MONOTONIC": "1",
            "LD_PRELOAD": " ".join([FAKETIME_LIBRARY] + preload)}


def with_memory_errors(winedebug):
    """WINEDEBUG with Wine's memory errors on (the channel of the start failure's message)."""
    if not winedebug:
        return winedebug  # Wine's default shows every error already
    return winedebug + ",err+virtual"


def run_once(argv, env):
    """Runs the program once; returns (exit status as subprocess gives it, first error bytes)."""
    child = subprocess.Popen(argv, env=env, stderr=subprocess.PIPE, preexec_fn=die_with_parent)
    forwarded = {}
    for signum in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        forwarded[signum] = signal.signal(signum, lambda s, _f: child.send_signal(s))
    seen = bytearray()

    def relay():
        fd = child.stderr.fileno()
        while True:
            try:
                chunk = os.read(fd, 65536)
            except OSError:
                return
            if not chunk:
                return
            if len(seen) < SEARCHED:
                seen.extend(chunk[:SEARCHED - len(seen)])
            try:
                os.write(2, chunk)
            except OSError:
                pass

    reader = threading.Thread(target=relay, daemon=True)
    reader.start()
    try:
        status = child.wait()
    finally:
        for signum, handler in forwarded.items():
            signal.signal(signum, handler)
    reader.join(DRAIN_SECONDS)
    return status, bytes(seen)


def never_started(status, err):
    """Whether a program's end (exit status, its error channel's text) is Wine failing to start it
    (with Wine's library-load trace on, a loaded library says that it did start)."""
    return status != 0 and ":loaddll:" not in err and any(f in err for f in WINE_START_FAILURES)


def main(argv):
    if not argv:
        sys.stderr.write(__doc__)
        return 2
    env = dict(os.environ)
    try:
        env.update(session_environment(env))
        env.update(test_clock_environment(env))
    except NoDesktop as e:
        sys.stderr.write("wine_start: %s\n" % e)
        return 1
    if "WINEDEBUG" in env:
        env["WINEDEBUG"] = with_memory_errors(env["WINEDEBUG"])
    for attempt in range(1, START_TRIES + 1):
        status, err = run_once(argv, env)
        if attempt == START_TRIES or not never_started(status, err.decode("latin-1")):
            break
        program = next((a for a in argv if a.lower().endswith(".exe")), argv[0])
        sys.stderr.write("[%s: Wine could not start it; started again]\n" % os.path.basename(program))
        sys.stderr.flush()
    if status < 0:
        # ended by a signal: end the same way, so the caller sees what it would have seen
        if -status not in (signal.SIGKILL, signal.SIGSTOP):
            signal.signal(-status, signal.SIG_DFL)
        os.kill(os.getpid(), -status)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
