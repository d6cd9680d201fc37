#!/usr/bin/python3
"""The iCalendar exchange on 10,000 entries (goals: export under 2 s, import under 10 s):
bench_icalendar.exe (ICalendarBench.cpp) in turn with the same program of another build.

    bash tools/bench.sh bench_icalendar
    OX_BENCH_BASE=<the bin folder of another build> bash tools/bench.sh bench_icalendar

Without OX_BENCH_BASE it runs this build's program once and prints its lines. With it, both
programs run alternately (OX_ICAL_ROUNDS rounds, default 3, the base first in odd rounds), each on
data directories of its own, and the medians of each figure are printed side by side with their
ratio (this build / the base). OX_ICAL_COUNT (default 10,000) goes to both.
"""
import os
import re
import statistics
import subprocess
import sys

FIGURES = (
    ("export", re.compile(r"^export: .*median (\d+) ms")),
    ("import into an empty directory", re.compile(r"^import into an empty directory: .*: (\d+) ms")),
    ("import of the same file again", re.compile(r"^import of the same file again: .*: (\d+) ms")),
)


def wine():
    return [w for w in os.environ.get("OX_WINE", "/usr/lib/wine/wine64").split(";") if w]


def run(folder):
    out = subprocess.run(wine() + [os.path.join(folder, "bench_icalendar.exe")], cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=3600, env=dict(os.environ, LC_ALL="de_DE.UTF-8"))
    text = out.stdout.decode("utf-8", "replace")
    figures = {}
    for line in text.splitlines():
        for name, pattern in FIGURES:
            m = pattern.match(line)
            if m:
                figures[name] = int(m.group(1))
    return text, figures


def main():
    here = os.environ["OX_BIN"]
    base = os.environ.get("OX_BENCH_BASE")
    if not base:
        text, _ = run(here)
        print(text, end="")
        return 0
    rounds = int(os.environ.get("OX_ICAL_ROUNDS", "3"))
    results = {"base": [], "this build": []}
    for k in range(rounds):
        order = (("base", base), ("this build", here)) if k % 2 == 0 else (("this build", here), ("base", base))
        for label, folder in order:
            text, figures = run(folder)
            if len(figures) != len(FIGURES):
                print("%s did not print its figures:\n%s" % (label, text[-1500:]))
                return 1
            print("round %d, %s: %s" % (k + 1, label, ", ".join("%s %d ms" % (n, figures[n]) for n, _ in FIGURES)))
            results[label].append(figures)
    print("medians of %d rounds, %s entries: base | this build | ratio" % (rounds, os.environ.get("OX_ICAL_COUNT", "10000")))
    for name, _ in FIGURES:
        b = statistics.median(r[name] for r in results["base"])
        h = statistics.median(r[name] for r in results["this build"])
        print("  %-32s %7.0f ms | %7.0f ms | %.2f" % (name, b, h, h / b if b else float("nan")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
