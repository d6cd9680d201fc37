#!/usr/bin/python3
"""The table of OX's start and interaction times, this build beside a base build, on all CPUs and on one.

    OX_BENCH_BASE=<base build's bin folder or a commit> python3 bench/timing_table.py
    python3 bench/timing_table.py parse=<folder of the logs of an earlier run>

Runs `tools/bench.sh bench_shell_start bench_interaction` twice, once on the CPUs as the machine
gives them and once with OX_BENCH_CPUS=<one CPU> (runs=7 starts, rounds=7 in one start of each
program: medians of 7), keeps both outputs in build/bench-table/ and prints one Markdown table:
the start's ratio to the floor program at the painted window (empty directory, 50,000 entries),
the double click to the filled appointment dialog and the new to-do dialog at 50,000 entries, the
day, week and month switches at 50,000 and the appointment and to-do lists of 10,000, base and
new side by side with new/base.

Arguments: "one=<cpu>" (default 1) the CPU of the one-CPU column, "runs=<n>" (default 7) the
medians' size, "parse=<folder>" prints the table from the logs kept there without running.
"""
import os
import re
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# "       0 entries, new : window 200 ms = 1.20 x the floor; painted 230 ms = 1.30 x the floor's ..."
START = re.compile(r"^\s+(\d+) entries, (base|new)\s*: window [\d.]+ ms = [\d.]+ x the floor; "
                   r"painted ([\d.]+) ms = ([\d.]+) x the floor's")
SECTION = re.compile(r"^  (\d+) entries \(status bar")
TIMES = re.compile(r"\b(base|new)\s+([\d.]+) ms")

# (row title, source, entries, the figure's name in bench_interaction)
ROWS = [
    ("start, empty directory: ratio to the floor (painted)", "start", 0, None),
    ("start, 50,000 entries: ratio to the floor (painted)", "start", 50000, None),
    ("double click to the filled dialog, 50,000", "interaction", 50000, "entry by double click"),
    ("new to-do dialog, 50,000", "interaction", 50000, "new to-do dialog"),
    ("day switch, 50,000", "interaction", 50000, "to the day"),
    ("week switch, 50,000", "interaction", 50000, "to the week"),
    ("month switch, 50,000", "interaction", 50000, "to the month"),
    ("appointment list, 10,000", "interaction", 10000, "to the appointment list"),
    ("to-do list, 10,000", "interaction", 10000, "to the to-do list"),
]


def parse_log(text):
    """{(source, entries, name, program): value} from one output of tools/bench.sh."""
    values = {}
    entries = None
    for line in text.splitlines():
        m = START.match(line)
        if m:
            values[("start", int(m.group(1)), None, m.group(2))] = float(m.group(4))
            continue
        m = SECTION.match(line)
        if m:
            entries = int(m.group(1))
            continue
        if entries is not None and line.startswith("    ") and " ms" in line:
            name = line[4:].split(" base ")[0].split(" new ")[0].strip()
            for program, value in TIMES.findall(line):
                values[("interaction", entries, name, program)] = float(value)
    return values


def cell(values, source, entries, name, ratio):
    base = values.get((source, entries, name, "base"))
    new = values.get((source, entries, name, "new"))
    unit = " x" if ratio else " ms"
    fmt = "%.2f" if ratio else "%.0f"
    if new is None:
        return "-"
    if base is None:
        return (fmt % new) + unit
    return "%s / %s%s (%.2f)" % (fmt % base, fmt % new, unit, new / base if base else 0)


def print_table(logs):
    columns = [(title, parse_log(open(path, encoding="latin-1").read())) for title, path in logs]
    print("| | " + " | ".join("%s: base / new (new/base)" % title for title, _ in columns) + " |")
    print("|---|" + "---|" * len(columns))
    for title, source, entries, name in ROWS:
        print("| %s | %s |" % (title, " | ".join(cell(v, source, entries, name, source == "start")
                                                 for _, v in columns)))


def main():
    opts = {"one": "1", "runs": "7", "parse": None}
    for a in sys.argv[1:]:
        if "=" in a:
            k, v = a.split("=", 1)
            opts[k] = v
    if opts["parse"]:
        folder = opts["parse"]
    else:
        if not os.environ.get("OX_BENCH_BASE"):
            print("OX_BENCH_BASE names the base build (its bin folder or a commit)")
            return 1
        folder = os.path.join(os.environ.get("OX_BUILD_DIR", os.path.join(ROOT, "build")), "bench-table")
        os.makedirs(folder, exist_ok=True)
        runs = opts["runs"]
        for kind, cpus in (("all", None), ("one", opts["one"])):
            env = dict(os.environ, OX_BENCH_ARGS="runs=%s rounds=%s starts=1" % (runs, runs))
            env.pop("OX_BENCH_CPUS", None)
            if cpus:
                env["OX_BENCH_CPUS"] = cpus
            started = time.time()
            with open(os.path.join(folder, kind + ".txt"), "w") as log:
                done = subprocess.run(["bash", os.path.join(ROOT, "tools/bench.sh"), "bench_shell_start",
                                       "bench_interaction"], env=env, stdout=log, stderr=subprocess.STDOUT)
            print("%s CPUs: tools/bench.sh ended with %d after %.0f s (output in %s)" %
                  (cpus or "all", done.returncode, time.time() - started, log.name))
    logs = []
    for kind, title in (("all", "all CPUs"), ("one", "one CPU")):
        path = os.path.join(folder, kind + ".txt")
        if os.path.exists(path):
            cpu_line = re.search(r"; CPUs ([\d,-]+)", open(path, encoding="latin-1").read())
            logs.append(("%s (%s)" % (title, cpu_line.group(1) if cpu_line else "?"), path))
    print_table(logs)
    return 0


if __name__ == "__main__":
    sys.exit(main())
