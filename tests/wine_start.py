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
"""
import ctypes
import os
import signal
import subprocess
import sys
import threading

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
