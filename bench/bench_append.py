#!/usr/bin/python3
"""The shared append, and the pack of a table of the program's layout, beside the same of another
build's database library, in one run.

    OX_BENCH_BASE=<bin folder of another build> bash tools/bench.sh bench_append
    (or: OX_BIN=build/bin OX_WINE=/usr/lib/wine/wine64 OX_BENCH_BASE=... /usr/bin/python3 bench/bench_append.py)

bench_append.exe loads vlDB07.dll from the folder it is given and appends whole rows with a memo
to a shared table with two indexes, as the program makes a new entry, then seeks every row once by
its name on that table. This driver runs it on this build's library and on the base's (the folder
must hold that build's vlDB07.dll, vlUT11.dll and vlCT11.dll) in turn, each side RUNS times,
flushed as every shared write is and then opened with option 0x4000 (no flushing, where the system
calls of the append alone show); printed: the microseconds per append and per seek of each run,
the medians and the ratios (this build / base). Without OX_BENCH_BASE only this build runs.

Then the pack: the empty schedule table as the program creates it (termin_probe open, this build's)
is filled with OX_PACK_ROWS rows (50,000) of which OX_PACK_DELETED (3,000) are marked deleted,
spread over the table, opened exclusively without its indexes and packed with db_pack, as the
program's reorganize at its start does; the milliseconds of each side's runs, the medians and the
ratio. OX_APPEND_PARTS=append or pack runs one part only.
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile

RUNS = int(os.environ.get("OX_APPEND_RUNS", "5"))
ROWS = int(os.environ.get("OX_APPEND_ROWS", "2000"))
PACK_ROWS = int(os.environ.get("OX_PACK_ROWS", "50000"))
PACK_DELETED = int(os.environ.get("OX_PACK_DELETED", "3000"))
PARTS = os.environ.get("OX_APPEND_PARTS", "append,pack").split(",")


def winpath(path):
    """A folder of this machine as Windows names it; a Windows path (tools/bench.sh makes
    OX_BENCH_BASE one) as it is."""
    if len(path) > 1 and path[1] == ":":
        return path
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def wine():
    return [w for w in os.environ.get("OX_WINE", "/usr/lib/wine/wine64").split(";") if w]


def bench(folder, *args):
    """{first word of a line: its second word as a number} of one run of bench_append.exe."""
    command = wine() + [os.path.join(os.environ["OX_BIN"], "bench_append.exe"), winpath(folder)] + list(args)
    out = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, timeout=1800).stdout.decode()
    figures = {}
    for line in out.splitlines():
        words = line.split()
        if len(words) == 3 and words[0] in ("append", "seek", "pack"):
            figures[words[0]] = float(words[1])
    if not figures:
        raise RuntimeError("bench_append on %s: %s" % (folder, out.strip()))
    return figures


def run(folder, mode):
    """{"append": microseconds per append, "seek": microseconds per seek} of one run."""
    figures = bench(folder, str(ROWS), *([mode] if mode else []))
    if set(figures) != {"append", "seek"}:
        raise RuntimeError("bench_append on %s: %s" % (folder, figures))
    return figures


def layout():
    """The empty schedule table as the program creates it, in a folder of its own: its path as Windows
    names it."""
    folder = tempfile.mkdtemp(prefix="ox_bench_pack_")
    command = wine() + [os.path.join(os.environ["OX_BIN"], "termin_probe.exe"), "open", winpath(folder) + "\\"]
    subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=600, check=True)
    if not os.path.isfile(os.path.join(folder, "OX4.DBE")):
        raise RuntimeError("termin_probe made no schedule table in " + folder)
    return folder


def appends(sides, base):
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


def packs(sides):
    folder = layout()
    table = winpath(os.path.join(folder, "OX4.DBE"))
    print("the pack of %d rows of the program's layout, %d of them marked deleted; %d runs each, in turn" % (
        PACK_ROWS, PACK_DELETED, RUNS))
    times = {name: [] for name, _ in sides}
    for _ in range(RUNS):
        for name, bin_folder in sides:
            times[name].append(bench(bin_folder, str(PACK_ROWS), "pack", str(PACK_DELETED), table)["pack"])
    shutil.rmtree(folder, ignore_errors=True)
    for name, _ in sides:
        print("  %-11s %8.1f ms/pack (median; runs %s)" % (name, statistics.median(times[name]),
                                                          " ".join("%.1f" % t for t in times[name])))
    if len(sides) > 1:
        print("  ratio this build / base, pack: %.3f" % (statistics.median(times[sides[0][0]]) /
                                                        statistics.median(times[sides[1][0]])))


def main():
    sides = [("this build", os.environ["OX_BIN"])]
    base = os.environ.get("OX_BENCH_BASE")
    if base:
        sides.append(("base", base))
    if "append" in PARTS:
        appends(sides, base)
    if "pack" in PARTS:
        packs(sides)
    return 0


if __name__ == "__main__":
    sys.exit(main())
