#!/usr/bin/env python3
"""The failure summary that tools/test.sh prints after a failed run: from a ctest log with a
passed test, a test program with one failed case among passed ones, a driver stopped at a
precondition, a test that ended inside a case and one that printed nothing, it names the failed tests only, each with its
failing lines (the assertion, the stopping message), and nothing of the passed cases. The list of
the run's slowest tests that follows names the steps made again for the harness's sake."""
import os
import subprocess
import sys
import tempfile
from pathlib import Path

import oxtest

ROOT = Path(__file__).resolve().parent.parent
FIXTURE = Path(__file__).resolve().parent / "fixtures" / "LastTest.log"


def main():
    with tempfile.TemporaryDirectory() as build:
        temp = Path(build) / "Testing" / "Temporary"
        temp.mkdir(parents=True)
        (temp / "LastTest.log").write_bytes(FIXTURE.read_bytes())
        out = subprocess.run([sys.executable, str(ROOT / "tools" / "failure-summary.py"), build],
                             capture_output=True, text=True, timeout=60).stdout
        empty = subprocess.run([sys.executable, str(ROOT / "tools" / "failure-summary.py"),
                                str(Path(build) / "none")],
                               capture_output=True, text=True, timeout=60).stdout
        slowest = subprocess.run([sys.executable, str(ROOT / "tools" / "slowest-tests.py"), build],
                                 capture_output=True, text=True, timeout=60).stdout
    print(out)
    print(slowest)
    # (what, expected, seen)
    cases = [
        ("the passed test is not named", False, "---- platform_test" in out),
        ("the failed test program is named", True, "---- toolkit_test" in out),
        ("its failed case and assertion are shown", True,
         "ToolBarTest.Tooltips" in out and "Which is: 2" in out),
        ("its passed cases are not", False, "ToolBarTest.ChevronPlace" in out),
        ("the stopped driver's message is shown", True,
         "stopped at a failed precondition: the edited row left" in out),
        ("the driver's passing lines are not", False, "checks so far" in out),
        ("a program that ended inside a case says so", True,
         "(the program ended inside this case)" in out and "MenuBarTest.Shots" in out),
        ("a program that printed nothing is named with its time", True,
         "---- dock_test\n  (it printed nothing; Test time =   0.61 sec)" in out),
        ("no log: nothing printed", "", empty),
        ("the retries of passed tests are listed with their tests", True,
         "Steps made again for the harness's sake: 1\n  platform_test: harness retry: Alt+D: a window of another "
         "program holds the foreground" in slowest),
    ]
    for what, expected, seen in cases:
        oxtest.check(what, expected, seen)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
