#!/usr/bin/env python3
"""Prints the slowest tests of the last ctest run with their time limits (ctest's LastTest.log),
then the steps the run's tests made again for the harness's sake ("harness retry: <step>: <cause>").

    python3 tools/slowest-tests.py BUILD_DIR [COUNT]

tools/test.sh prints the ten slowest at its end: where a run's time goes, and how close a test
came to its limit; and every retry with its test, so that a cause that comes often is seen.
"""
import re
import sys
from pathlib import Path


def test_times(log_text):
    """(name, seconds) per test in ctest's LastTest.log, in the order they ended."""
    times = []
    for part in re.split(r"^\d+/\d+ Testing: ", log_text, flags=re.M)[1:]:
        name = part.splitlines()[0].strip()
        found = re.search(r"^Test time =\s*([0-9.]+) sec", part, flags=re.M)
        if found:
            times.append((name, float(found.group(1))))
    return times


def retries(log_text):
    """(test, line) for every "harness retry:" line of the tests' output in ctest's LastTest.log."""
    found = []
    for part in re.split(r"^\d+/\d+ Testing: ", log_text, flags=re.M)[1:]:
        name = part.splitlines()[0].strip()
        found += [(name, line.strip()) for line in part.splitlines() if line.lstrip().startswith("harness retry:")]
    return found


def time_limits(build):
    """The TIMEOUT of each test, from the CTestTestfile.cmake files that ctest reads (ctest -N would
    overwrite LastTest.log)."""
    limits = {}
    for testfile in Path(build).rglob("CTestTestfile.cmake"):
        text = testfile.read_text(encoding="utf-8", errors="replace")
        for found in re.finditer(r'^set_tests_properties\(\[=\[(.+?)\]=\] PROPERTIES .*? TIMEOUT "([0-9.]+)"',
                                 text, flags=re.M):
            limits[found.group(1)] = float(found.group(2))
    return limits


def main(argv):
    build = Path(argv[1]) if len(argv) > 1 else Path("build")
    count = int(argv[2]) if len(argv) > 2 else 10
    log = build / "Testing" / "Temporary" / "LastTest.log"
    if not log.exists():
        return 0
    text = log.read_text(encoding="utf-8", errors="replace")
    times = sorted(test_times(text), key=lambda t: -t[1])
    if not times:
        return 0
    limits = time_limits(build)
    print("The %d slowest tests of %d (seconds; time limit):" % (min(count, len(times)), len(times)))
    for name, seconds in times[:count]:
        limit = limits.get(name)
        print("  %7.1f  %-44s %s" % (seconds, name, "%d" % limit if limit else "-"))
    made_again = retries(text)
    print("Steps made again for the harness's sake: %d" % len(made_again))
    for name, line in made_again:
        print("  %s: %s" % (name, line))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
