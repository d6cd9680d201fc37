#!/usr/bin/env python3
"""The test drivers' own helpers where they meet a busy machine: a program that failed raises, and
so does one killed by a signal the test did not send (its exit code is lost); a cleanup that
runs while the driver stops does not wait long for a client that hangs, and one that runs after
the steps waits for the client to end; a program the test ends must end, and with the exit code
expected. The Windows programs are stood in for by shell commands
(OX_WINE is the command that runs them)."""
import os
import subprocess
import sys
import tempfile
import time

import oxtest

# The stand-in "emulator": a shell that runs the command given here with the program path as $1
# (OX_WINE's words are separated by ';': the commands are joined by &&).
SHELL = "/bin/sh;-c;%s;sh"


def run_as(script, *args):
    os.environ["OX_WINE"] = SHELL % script
    try:
        return "ok", oxtest.run("probe", *args, timeout=30)
    except RuntimeError as e:
        return "raised", str(e)


def main():
    saved = os.environ.get("OX_WINE", "")
    try:
        # (what the program did, the outcome of run())
        oxtest.check("printed and ended", ("ok", "whole\n"), run_as("echo whole && exit 0"))
        outcome, text = run_as("echo whole && kill -KILL $$")
        oxtest.check("printed, then killed: raises", "raised", outcome)
        oxtest.check("and says it was killed", True, "SIGKILL" in text and "whole" in text)
        # With check=False the kill is a failure of the driver all the same.
        os.environ["OX_WINE"] = SHELL % "echo whole && kill -KILL $$"
        before = len(oxtest.failures)
        oxtest.check("unchecked: the output", "whole\n", oxtest.run("probe", timeout=30, check=False))
        oxtest.check("unchecked: the kill is a failure", 1, len(oxtest.failures) - before)
        oxtest.check("which names the kill", True, "SIGKILL" in "".join(oxtest.failures[before:]))
        del oxtest.failures[before:]
        outcome, text = run_as("echo half && echo why >&2 && exit 3")
        oxtest.check("a failing program raises", "raised", outcome)
        oxtest.check("its exit code, output and error channel are named", True,
                     "(3)" in text and "half" in text and "why" in text)

        # Wine that could not start the program (it ends with 1 before loading anything) for the
        # first `fails` starts: started again, up to START_TRIES times in all.
        wine_error = "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"
        with tempfile.TemporaryDirectory() as temp:
            # (what, starts that fail, the program's own error instead of Wine's,
            #  outcome, starts made)
            start_cases = [
                ("Wine failed to start it once", 1, False, ("ok", "ran 2\n"), 2),
                ("Wine failed every start", oxtest.START_TRIES, False, "raised", oxtest.START_TRIES),
                ("the program itself ended with 1", 1, True, "raised", 1),
            ]
            for n, (what, fails, own, expected, starts) in enumerate(start_cases):
                counter = os.path.join(temp, "starts%d" % n)
                said = "failed in main" if own else wine_error
                script = ("n=$(cat %s 2>/dev/null || echo 0)\nn=$((n+1))\necho $n > %s\n"
                          "if [ $n -le %d ]\nthen echo '%s' >&2\nexit 1\nfi\necho ran $n"
                          % (counter, counter, fails, said))
                outcome = run_as(script)
                oxtest.check(what, expected, outcome if expected != "raised" else outcome[0])
                with open(counter) as f:
                    oxtest.check(what + ": starts", starts, int(f.read()))
            oxtest.check("a failed start is told apart", (True, False, False),
                         (oxtest.never_started(1, wine_error),
                          oxtest.never_started(1, wine_error + "\n0024:trace:loaddll:x Loaded"),
                          oxtest.never_started(0, wine_error)))
    finally:
        os.environ["OX_WINE"] = saved

    # A client that hangs: the cleanup of a stopping driver gives up after ENDING_WAIT.
    oxtest.ENDING_WAIT = 1
    hanging = subprocess.Popen(["sleep", "600"], stdout=subprocess.PIPE)
    before = len(oxtest.failures)
    started = time.time()
    try:
        try:
            raise oxtest.Stop("a precondition failed")
        finally:
            oxtest.finish(hanging, timeout=600)
    except oxtest.Stop:
        pass
    waited = time.time() - started
    oxtest.check("the stopping cleanup ended the client", True, hanging.poll() is not None)
    oxtest.check("and did not wait its whole time", True, waited < oxtest.scaled(60))
    # (the killed client is a failure of its own: drop it, it was the point here)
    oxtest.check("the killed client is reported", 1, len(oxtest.failures) - before)
    del oxtest.failures[before:]

    # Without a stop the cleanup waits for a client that takes longer than ENDING_WAIT.
    slow = subprocess.Popen(["sh", "-c", "sleep 3; echo done"], stdout=subprocess.PIPE)
    oxtest.check("a client that ends is waited for", b"done\n", oxtest.finish(slow, timeout=120))

    # A program told to end: how it ended is judged, a crash or a kill on its way out fails.
    # (what the program does, the exit code expected, failures, the answer)
    end_cases = [
        ("ends with 0", "exit 0", 0, 0, 0),
        ("ends with 5, as Wine ends a process on an access violation", "exit 5", 0, 1, 5),
        ("killed on its way out", "kill -KILL $$", 0, 1, -9),
        ("ends with the code expected", "exit 9", 9, 0, 9),
        ("does not end", "exec sleep 600", 0, 1, None),
    ]
    for what, script, expected, failed, answer in end_cases:
        before = len(oxtest.failures)
        program = subprocess.Popen(["sh", "-c", script])
        oxtest.check(what + ": the answer", answer, oxtest.ended(program, what, timeout=2, expected=expected))
        oxtest.check(what + ": failures", failed, len(oxtest.failures) - before)
        oxtest.check(what + ": not left running", True, program.poll() is not None)
        del oxtest.failures[before:]
    before = len(oxtest.failures)
    crashed = subprocess.Popen(["sh", "-c", "echo half; exit 5"], stdout=subprocess.PIPE)
    oxtest.check("finish: the output of a client that crashed", b"half\n", oxtest.finish(crashed, timeout=30))
    oxtest.check("finish: and its exit code is a failure", ["sh -c echo half; exit 5: how it ended: expected "
                                                            "'exit code 0', got 'exit code 5'"], oxtest.failures[before:])
    del oxtest.failures[before:]
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
