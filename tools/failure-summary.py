#!/usr/bin/env python3
"""Prints what failed in the last ctest run, briefly, from ctest's own log.

    python3 tools/failure-summary.py BUILD_DIR

ctest's --output-on-failure puts a failed test's output in the middle of hundreds of lines; a
CI page that keeps only the head and the tail of the log then loses the check that failed. This
repeats, after the run, for each failed test: the failed test programs' cases with the lines
between a case's start and its failure (the assertion and its values), a driver's failed checks
and its stopping message, or else the tail of the output.
"""
import re
import sys
from pathlib import Path

PER_TEST_LINES = 40
GTEST_CASE_LINES = 14
DRIVER_MARKERS = re.compile(
    r"FAIL|stopped at|Traceback|Error|error:|expected|Timeout|timed out|failed \(", re.I)


def sections(log_text):
    """Yields (name, output lines, passed, its "Test time" line) per test in ctest's LastTest.log."""
    parts = re.split(r"^\d+/\d+ Testing: ", log_text, flags=re.M)
    for part in parts[1:]:
        lines = part.splitlines()
        name = lines[0].strip() if lines else "?"
        out = []
        inside = False
        passed = "Test Passed." in part
        for line in lines:
            if line.startswith("<end of output>"):
                inside = False
            if inside:
                out.append(line)
            if line.startswith("Output:"):
                inside = None  # the dashed line follows
                continue
            if inside is None:
                inside = True
        timing = next((line.strip() for line in lines if line.startswith("Test time")), "")
        yield name, out, passed, timing


def gtest_failures(out):
    """The failed cases of a test program's output, each with its lines up to the failure."""
    picked = []
    case = []
    for line in out:
        if line.startswith("[ RUN      ]"):
            case = [line]
            continue
        if case:
            case.append(line)
        if line.startswith("[  FAILED  ]") and case:
            if len(case) > GTEST_CASE_LINES:
                case = case[:3] + ["   ..."] + case[-(GTEST_CASE_LINES - 4):]
            picked.extend(case)
            case = []
        elif line.startswith("[       OK ]"):
            case = []
    if case:  # a case that never ended: the program stopped or hung inside it
        picked.extend(["(the program ended inside this case)"] + case[-GTEST_CASE_LINES:])
    return picked


def summary(out):
    picked = gtest_failures(out)
    if not picked:
        picked = [line for line in out if DRIVER_MARKERS.search(line)]
    if not picked:
        picked = out[-PER_TEST_LINES:]
    if len(picked) > PER_TEST_LINES:
        picked = picked[:PER_TEST_LINES // 2] + ["   ..."] + picked[-(PER_TEST_LINES // 2):]
    return picked


def main():
    build = Path(sys.argv[1] if len(sys.argv) > 1 else "build")
    log = build / "Testing" / "Temporary" / "LastTest.log"
    if not log.exists():
        return 0
    failed = [(name, out, timing) for name, out, passed, timing in
              sections(log.read_text(errors="replace")) if not passed]
    if not failed:
        return 0
    print()
    print("==== what failed (from %s) ====" % log)
    for name, out, timing in failed:
        print("---- %s" % name)
        if not any(line.strip() for line in out):
            # (a program that Wine could not start ends so, and one that died before its first line)
            print("  (it printed nothing; %s)" % (timing or "no time recorded"))
        for line in summary(out):
            print("  " + line[:300])
    return 0


if __name__ == "__main__":
    sys.exit(main())
