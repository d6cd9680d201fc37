#!/usr/bin/python3
"""The shared append beside the same append of another build's database library, in one run.

    OX_BENCH_BASE=<bin folder of another build> bash tools/bench.sh bench_append
    (or: OX_BIN=build/bin OX_WINE=/usr/lib/wine/wine64 OX_BENCH_BASE=... /usr/bin/python3 bench/bench_append.py)

bench_append.exe loads vlDB07.dll from the folder it is given and appends whole rows with a memo
to a shared table with two indexes, as the program makes a new entry, then seeks every row once by
its name on that table. This driver runs it on this build's library and on the base's (the folder
must hold that build's vlDB07.dll, vlUT11.dll and vlCT11.dll) in turn, each side RUNS times,
flushed as every shared write is and then opened with option 0x4000 (no flushing, where the system
calls of the append alone show); printed: the microseconds per append and per seek of each run,
the medians and the ratios (this build / base). Without OX_BENCH_BASE only this build runs.
"""
import os
import statistics
import subprocess
import sys

RUNS = int(os.environ.get("OX_APPEND_RUNS", "5"))
ROWS = int(os.environ.get("OX_APPEND_ROWS", "2000"))


def winpath(path):
    """A folder of this machine as Windows names it; a Windows path (tools/bench.sh makes
    OX_BENCH_BASE one) as it is."""
    if len(path) > 1 and path[1] == ":":
        return path
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def run(folder, mode):
    """{"append": microseconds per append, "seek": microseconds per seek} of one run."""
    wine = [w for w in os.environ.get("OX_WINE", "/usr/lib/wine/wine64").split(";") if w]
    command = wine + [os.path.join(os.environ["OX_BIN"], "bench_append.exe"), winpath(folder), str(ROWS)]
    if mode:
        command.append(mode)
    out = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=1800).stdout.decode()
    figures = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3 and words[0] in ("append", "seek"):
            figures[words[0]] = float(words[1])
    if set(figures) != {"append", "seek"}:
        raise RuntimeError("bench_append on %s: %s" % (folder, out.strip()))
    return figures


def main():
    sides = [("this build", os.environ["OX_BIN"])]
    base = os.environ.get("OX_BENCH_BASE")
    if base:
        sides.append(("base", base))
    print("%d appends of a whole row with a 700-byte memo, shared table, two indexes, then %d seeks by name; "
          "%d runs each, in turn" % (ROWS, ROWS, RUNS))
    for mode, title in (("", "flushed after each write"), ("noflush", "option 0x4000, no flushing")):
        times = {(name, what): [] for name, _ in sides for what in ("append", "seek")}
        for _ in range(RUNS):
            for name, folder in sides:
                figures = run(folder, mode)
                for what in ("append", "seek"):
                    times[(name, what)].append(figures[what])
        print(title + ":")
        for what in ("append", "seek"):
            for name, _ in sides:
                print("  %-11s %8.1f us/%s (median; runs %s)" % (
                    name, statistics.median(times[(name, what)]), what,
                    " ".join("%.1f" % t for t in times[(name, what)])))
            if base:
                print("  ratio this build / base, %s: %.3f" % (what, statistics.median(times[("this build", what)]) /
                                                              statistics.median(times[("base", what)])))
    return 0


if __name__ == "__main__":
    sys.exit(main())
