#!/usr/bin/python3
"""Many stations on one data directory, this build beside another build, in one run.

    OX_BENCH_BASE=<bin folder of another build> bash tools/bench.sh bench_stations
    OX_BENCH_ARGS="stations=5,20,50,100 seconds=60 pause=200-500 mixed=1" (the defaults: 5,20,50,100;
    30 s; 200-500 ms; mixed=1 adds a run whose stations alternate between the two builds)

Each station is a data_controller_probe process (a data controller of its own, as a station of
the program has, without its pauses after a save) of user ANNA on one fresh directory. Every
station, for the given seconds, pauses a random time within the pause range and then saves: a new
appointment (with its reminder), a change of one of its entries (subject and day), a postponement
of the reminder of one not postponed yet, or a delete. A save's time is from the command to its answer. Afterwards the
files are read from outside as other programs read them (python3-dbfread the rows, Perl's
XBase::Index the record-id index) and every acknowledged save is looked for:

- an entry acknowledged as new or changed: its row is live with the last acknowledged subject and
  is in the record-id index under its id, once;
- a postponement acknowledged: a live copy of the entry (MOVERECID) or the entry's own row
  changed, as long as the entry lives;
- a delete acknowledged: no live row of the id.

Printed per count and side: acknowledged, refused (and how many without a message box), lost,
the median and 99th percentile of a save, the slowest, and each station's last answer (every one
must have come). The sides run one after the other at each count (this build first). For this
build, where the time went: per kind of save its count, median and 99th percentile, and per lock
kind the engine took for it (the probe's "locktimes": header, record, file, index, memo read, memo
write) the locks per save, the share that waited, and the mean wait and hold per save; the time
of a save that no lock wait explains is the save's own work and the program's retries.
"""
import os
import random
import shutil
import statistics
import subprocess
import sys
import tempfile
import threading
import time

import dbfread

DAY = 38000   # 2004-01-16
PERL_WALK = r"""
use XBase::Index;
my $index = new XBase::Index $ARGV[0], type => "N" or die XBase::Index->errstr;
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) { print "$key $recno\n"; }
"""


def winpath(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def options():
    given = dict(word.split("=", 1) for word in (os.environ.get("OX_BENCH_ARGS", "").split() + sys.argv[1:])
                 if "=" in word)
    low, high = (int(n) for n in given.get("pause", "200-500").split("-"))
    return ([int(n) for n in given.get("stations", "5,20,50,100").split(",")], float(given.get("seconds", "30")),
            low, high, given.get("mixed", "0") != "0")


class Station(threading.Thread):
    """One probe process and the thread that drives it."""

    def __init__(self, number, binary, folder, deadline_box, pause):
        super().__init__(daemon=True)
        self.number = number
        self.binary = binary
        self.log = os.path.join(folder, "..", "boxes%d.log" % number)
        env = dict(os.environ, VLCT11_UNATTENDED="1", VLCT11_LOG=winpath(self.log))
        wine = [w for w in os.environ.get("OX_WINE", "/usr/lib/wine/wine64").split(";") if w]
        self.process = subprocess.Popen(wine + [os.path.join(binary, "data_controller_probe.exe"), winpath(folder) + "\\",
                                                "ANNA"], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, env=env)
        self.deadline_box = deadline_box
        self.pause = pause
        self.random = random.Random(number)
        self.times = []        # seconds of every save
        self.kinds = []        # the command of every save, beside its time
        self.locks = {}        # command -> [runs, {lock kind: figures}] (this build's stations)
        self.acknowledged = 0
        self.refused = 0
        self.last = None       # the last answer
        self.subjects = {}     # id -> the last acknowledged subject (None: deleted)
        self.postponed = set()
        self.greeting = None

    def line(self):
        return self.process.stdout.readline().decode("latin-1").strip()

    def ask(self, text):
        self.process.stdin.write((text + "\n").encode("latin-1"))
        self.process.stdin.flush()
        start = time.perf_counter()
        answer = self.line()
        self.times.append(time.perf_counter() - start)
        self.kinds.append(text.split()[0])
        self.last = answer
        return answer

    def run(self):
        n = 0
        while time.monotonic() < self.deadline_box[0]:
            time.sleep(self.random.uniform(*self.pause) / 1000.0)
            live = [i for i, s in self.subjects.items() if s is not None]
            what = self.random.random() if live else 0.0
            n += 1
            subject = "S%dn%d" % (self.number, n)
            day = DAY + self.random.randrange(60)
            if what < 0.3:
                answer = self.ask("new %s %d %d" % (subject, day, self.random.randrange(480, 1080)))
                if answer.startswith("ok "):
                    self.subjects[int(answer.split()[1])] = subject
            else:
                target = self.random.choice(live)
                if what < 0.6 or (what < 0.8 and not [i for i in live if i not in self.postponed]):
                    answer = self.ask("change %d %s %d" % (target, subject, day))
                    if answer == "ok":
                        self.subjects[target] = subject
                elif what < 0.8 and [i for i in live if i not in self.postponed]:
                    # A reminder is postponed once: a second postponement of a single entry's
                    # reminder is refused by design (its copy reminds already).
                    target = self.random.choice([i for i in live if i not in self.postponed])
                    answer = self.ask("postpone %d %d" % (target, self.random.randrange(5, 120)))
                    if answer == "ok":
                        self.postponed.add(target)
                else:
                    answer = self.ask("delete %d" % target)
                    if answer == "ok":
                        self.subjects[target] = None
                        self.postponed.discard(target)
            if answer.startswith("ok"):
                self.acknowledged += 1
            elif answer == "fail":
                self.refused += 1
            else:
                break   # the station ended or answered something else: its last answer says so

    def lock_times(self):
        """The engine's lock times by command (the probe's "locktimes"), read before the end."""
        try:
            self.process.stdin.write(b"locktimes\n")
            self.process.stdin.flush()
            answer = self.line().split()
        except Exception:
            return
        if not answer or answer[0] != "ok":
            return
        for word in answer[1:]:
            parts = word.split(":")
            kinds = {}
            for part in parts[2:]:
                kind, figures = part.split("=")
                kinds[kind] = [int(n) for n in figures.split("/")]
            self.locks[parts[0]] = [int(parts[1]), kinds]

    def boxes(self):
        """The texts of the message boxes the station showed."""
        if not os.path.exists(self.log):
            return []
        with open(self.log, encoding="cp1252", errors="replace") as f:
            fields = [line.rstrip("\r\n").split("\t") for line in f if line.startswith("MessageBox")]
        return [f[2].replace("\\n", " ") if len(f) > 2 else "" for f in fields]

    def close(self):
        try:
            self.process.stdin.write(b"quit\n")
            self.process.stdin.flush()
            self.process.wait(timeout=120)
        except Exception:
            self.process.kill()


def named(folder, suffix):
    return [os.path.join(folder, n) for n in os.listdir(folder) if n.upper() == "OX4." + suffix][0]


def text(row, name):
    value = row.get(name)
    return value.strip() if isinstance(value, str) else value


def number(row, name):
    value = text(row, name)
    try:
        return int(value) if value not in (None, "") else 0
    except ValueError:
        return 0


def lost_saves(folder, stations):
    """The acknowledged saves the files do not hold, and what the index misses."""
    table = dbfread.DBF(named(folder, "DBE"), encoding="cp850", char_decode_errors="replace", load=True)
    live = {}
    # dbfread leaves the deleted rows out of records: their numbers come from the file's flags.
    image = open(named(folder, "DBE"), "rb").read()
    count = int.from_bytes(image[4:8], "little")
    header = int.from_bytes(image[8:10], "little")
    size = int.from_bytes(image[10:12], "little")
    flags = [image[header + i * size:header + i * size + 1] for i in range(count)]
    live_numbers = [n for n, flag in enumerate(flags, 1) if flag != b"*"]
    rows = list(table.records)
    for recno, row in zip(live_numbers, rows):
        live.setdefault(number(row, "RECORDID"), []).append((recno, row))
    copies = {number(row, "MOVERECID") for row in rows if number(row, "MOVERECID")}
    walk = subprocess.run(["perl", "-e", PERL_WALK, copy_ntx(named(folder, "NT0"))],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=600)
    index = {}
    for line in walk.stdout.decode("latin-1").splitlines():
        key, recno = line.split()
        index.setdefault(int(float(key)), []).append(int(recno))
    lost = []
    for station in stations:
        for record_id, subject in station.subjects.items():
            rows_of = [(recno, row) for recno, row in live.get(record_id, []) if not number(row, "MOVERECID")]
            if subject is None:
                if rows_of:
                    lost.append("delete of %d (station %d): the row lives" % (record_id, station.number))
                continue
            if len(rows_of) != 1:
                lost.append("%d (station %d): %d live rows" % (record_id, station.number, len(rows_of)))
                continue
            recno, row = rows_of[0]
            if text(row, "BETREFF") != subject:
                lost.append("%d (station %d): subject %r, acknowledged %r" % (record_id, station.number,
                                                                               text(row, "BETREFF"), subject))
            if index.get(record_id, []).count(recno) != 1:
                lost.append("%d (station %d): the record-id index holds %r for record %d" % (
                    record_id, station.number, index.get(record_id), recno))
            if record_id in station.postponed and record_id not in copies and text(row, "STATUS") in ("", None):
                lost.append("postponement of %d (station %d): neither a copy nor the row changed" % (
                    record_id, station.number))
    if walk.returncode != 0:
        lost.append("the record-id index cannot be walked: " + walk.stderr.decode("latin-1")[:200])
    return lost


def copy_ntx(path):
    # XBase::Index knows an NTX file by its extension.
    copy = path + ".ntx"
    shutil.copyfile(path, copy)
    return copy


def percentile(values, share):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(share * len(ordered)))] if ordered else 0.0


LOCK_KINDS = ("header", "record", "file", "index", "memoread", "memowrite")


def breakdown(stations):
    """Where the time of this build's saves went: lines per kind of save."""
    lines = []
    for command in ("new", "change", "postpone", "delete"):
        times = [t for s in stations for k, t in zip(s.kinds, s.times) if k == command]
        if not times:
            continue
        lines.append("  %-8s %5d saves  median %5.0f ms  p99 %5.0f ms" % (
            command, len(times), statistics.median(times) * 1000, percentile(times, 0.99) * 1000))
        runs = sum(s.locks.get(command, [0, {}])[0] for s in stations)
        if not runs:
            continue
        waits = 0.0
        for kind in LOCK_KINDS:
            sums = [0] * 7
            for s in stations:
                figures = s.locks.get(command, [0, {}])[1].get(kind)
                if figures:
                    for i in range(5):
                        sums[i] += figures[i]
                    sums[5] = max(sums[5], figures[5])
                    sums[6] = max(sums[6], figures[6])
            taken, waited, missed, wait_us, hold_us, most_wait, most_hold = sums
            if taken + missed == 0:
                continue
            waits += wait_us / runs / 1000.0
            lines.append("    %-9s %4.1f a save, %3.0f%% waited, %3d missed; wait %6.1f ms, hold %6.1f ms a save "
                         "(longest wait %5.0f ms, hold %5.0f ms)" % (
                             kind, taken / runs, 100.0 * waited / max(1, taken), missed, wait_us / runs / 1000.0,
                             hold_us / runs / 1000.0, most_wait / 1000.0, most_hold / 1000.0))
        lines.append("    waiting for locks %.1f ms of a mean save of %.1f ms" % (
            waits, 1000.0 * sum(times) / len(times)))
    return lines


def run(binaries, count, seconds, pause):
    """binaries: the bin folders the stations take in turn (two: the stations of both builds
    alternate on the one directory)."""
    root = tempfile.mkdtemp(prefix="ox-stations-")
    folder = os.path.join(root, "data")
    os.mkdir(folder)
    try:
        deadline_box = [float("inf")]
        # The first station makes the table; the others open it.
        stations = [Station(0, binaries[0], folder, deadline_box, pause)]
        stations[0].greeting = stations[0].line()
        stations += [Station(n, binaries[n % len(binaries)], folder, deadline_box, pause) for n in range(1, count)]
        for station in stations[1:]:
            station.greeting = station.line()
        started = [s for s in stations if s.greeting]
        deadline_box[0] = time.monotonic() + seconds
        for station in started:
            station.start()
        for station in started:
            station.join(seconds + 600)
        for station in started:
            if station.binary == os.environ.get("OX_BIN") and not station.is_alive():
                station.lock_times()
        for station in stations:
            station.close()
        times = [t for s in stations for t in s.times]
        refused = sum(s.refused for s in stations)
        boxes = [text for s in stations for text in s.boxes()]
        lost = lost_saves(folder, stations)
        unanswered = [s.number for s in stations if s.last not in ("ok", "fail") and not (s.last or "").startswith("ok ")]
        return {
            "started": len(started), "acknowledged": sum(s.acknowledged for s in stations), "refused": refused,
            "silent": max(0, refused - len(boxes)), "boxes": boxes,
            "checked": sum(len(s.subjects) for s in stations), "lost": lost, "median": statistics.median(times) if times else 0,
            "p99": percentile(times, 0.99), "max": max(times) if times else 0, "unanswered": unanswered,
            "breakdown": breakdown(stations),
        }
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    counts, seconds, low, high, mixed = options()
    sides = [("this build", [os.environ["OX_BIN"]])]
    base = os.environ.get("OX_BENCH_BASE")
    if base:
        sides.append(("base", [base]))
        if mixed:
            sides.append(("both", [os.environ["OX_BIN"], base]))
    print("stations of user ANNA on one directory, %g s each, a save every %d-%d ms per station" % (seconds, low, high))
    print("%-8s %-11s %7s %6s %8s %7s %6s %8s %8s %8s  %s" % ("stations", "side", "started", "acked", "refused",
                                                              "silent", "lost", "median", "p99", "slowest",
                                                              "last answers missing"))
    failed = False
    for count in counts:
        figures = {}
        for name, binaries in sides:
            f = run(binaries, count, seconds, (low, high))
            figures[name] = f
            print("%-8d %-11s %7d %6d %7d %s %7d %6d %6.0f ms %5.0f ms %5.0f ms  %s" % (
                count, name, f["started"], f["acknowledged"], f["refused"],
                "(%4.1f%%)" % (100.0 * f["refused"] / max(1, f["acknowledged"] + f["refused"])), f["silent"],
                len(f["lost"]), f["median"] * 1000, f["p99"] * 1000, f["max"] * 1000, f["unanswered"] or "none"),
                flush=True)
            print("    entries checked from outside: %d" % f["checked"])
            for line in f["lost"][:10]:
                print("    lost: " + line)
            for box in sorted(set(f["boxes"])):
                print("    %dx refused with: %s" % (f["boxes"].count(box), box[:150]))
            if name == "this build" and f["breakdown"]:
                print("    where the time went (this build's saves; per save of the kind):")
                for line in f["breakdown"]:
                    print("  " + line)
            failed = failed or bool(f["lost"]) and name != "base"
        if base:
            a, b = figures["this build"], figures["base"]
            print("%-8d ratio this build / base: median %.2f, p99 %.2f" % (
                count, a["median"] / max(b["median"], 1e-9), a["p99"] / max(b["p99"], 1e-9)), flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
