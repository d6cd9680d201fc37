#!/usr/bin/python3
"""Stations killed while they save never leave a blank or half-written row, nor one missing from
an index: station A (data_controller_probe) saves new appointments one after another, each with
notes, through the data controller as a script's save does, and is killed at a random moment,
fifty times, a new station A starting after each kill, while station B saves beside it. Then a
station starts on the directory and saves once more, and the oracle reads the files as other
programs do: python3-dbfread the rows, Perl's XBase::Index each index. Every row is a whole entry
a station was asked to save (user, subject, record id, notes); every row is in the record-id
index once under its RECORDID and in the other index once under a key that begins with its user;
every save a station reported is there."""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import time

import dbfread

import oxtest
from oxtest import check, winpath
from stations import Station

ROUNDS = 50
DAY = 38000   # 2004-01-16


def notes_of(subject):
    """The notes the probe's burst gives the entry of that subject (prefix, then the number)."""
    number = int(subject.rsplit("x", 1)[1])
    return "Notiz %s %s" % (subject, "n" * (number % 7 * 300))


PERL_WALK = r"""
use XBase::Index;
my ($file, $type) = @ARGV;
my $index = new XBase::Index $file, type => $type or die XBase::Index->errstr;
$index->prepare_select;
while (my ($key, $recno) = $index->fetch) { print(($type eq "C" ? unpack("H*", $key) : $key), " $recno\n"); }
"""


def walk(path, kind):
    # XBase::Index knows an NTX file by its extension.
    copy = path + ".ntx"
    shutil.copyfile(path, copy)
    run = subprocess.run(["perl", "-e", PERL_WALK, copy, kind], stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                         timeout=oxtest.scaled(120))
    oxtest.require("Perl walks " + os.path.basename(path), 0,
                   run.returncode if run.returncode == 0 else (run.returncode, run.stderr.decode("latin-1")))
    entries = []
    for line in run.stdout.decode("latin-1").splitlines():
        key, recno = line.split()
        entries.append((bytes.fromhex(key).decode("cp850") if kind == "C" else int(float(key)), int(recno)))
    return entries


def named(folder, suffix):
    return [os.path.join(folder, n) for n in os.listdir(folder) if n.upper() == "OX4." + suffix][0]


def read_saved(station, saved):
    """Reads the station's answers of a burst until it is done; answers whether it ended."""
    while True:
        line = station.line()
        if line.startswith("ok "):
            _, record_id, subject = line.split()
            saved[int(record_id)] = subject
        elif line == "done":
            return True
        else:
            return False


def oracle(folder, saved, asked):
    table = dbfread.DBF(named(folder, "DBE"), encoding="cp850", char_decode_errors="strict", load=True)
    records = list(table.records)
    check("no deleted rows", 0, len(table.deleted))
    header = open(named(folder, "DBE"), "rb").read(8)
    count = int.from_bytes(header[4:8], "little")
    check("dbfread reads every counted record", count, len(records))
    bad = []
    for n, r in enumerate(records, 1):
        subject = (r["BETREFF"] or "").strip()
        whole = (subject in asked and (r["USER"] or "").strip() == asked[subject] and int(r["RECORDID"] or 0) > 0 and
                 (r["NOTIZEN"] or "") == notes_of(subject))
        if not whole:
            bad.append((n, subject, r["USER"], r["RECORDID"]))
    check("every row a whole entry that was asked for", [], bad)
    ids = [int(r["RECORDID"] or 0) for r in records]
    check("record ids once each", len(ids), len(set(ids)))
    check("every save reported is there", [], sorted(i for i, s in saved.items()
                                                     if not any(int(r["RECORDID"] or 0) == i and r["BETREFF"].strip() == s
                                                                for r in records)))
    by_id = walk(named(folder, "NT0"), "N")
    check("the record-id index holds every row once under its id",
          sorted((ids[n - 1], n) for n in range(1, len(ids) + 1)), sorted(by_id))
    by_user = walk(named(folder, "NT1"), "C")
    check("the other index holds every row once", list(range(1, len(records) + 1)), sorted(n for _, n in by_user))
    check("under a key that begins with its user", [],
          [(n, key[:20]) for key, n in by_user
           if 0 < n <= len(records) and key[:20] != (records[n - 1]["USER"] or "").upper().ljust(20)[:20]])
    return len(records)


def main():
    rng = random.Random(1200)
    with tempfile.TemporaryDirectory() as folder:
        directory = winpath(folder) + "\\"
        saved, asked = {}, {}
        b = Station(directory, "BERT")
        try:
            oxtest.require("station B ready", "ready", b.greeting)
            kills = 0
            for round_no in range(ROUNDS):
                a = Station(directory, "ANNA")
                oxtest.require("station A of round %d ready" % round_no, "ready", a.greeting)
                prefix_a, prefix_b = "a%02dx" % round_no, "b%02dx" % round_no
                for i in range(40):
                    asked[prefix_a + str(i)] = "ANNA"
                for i in range(3):
                    asked[prefix_b + str(i)] = "BERT"
                a.send("burst %s 40 %d" % (prefix_a, DAY))
                b.send("burst %s 3 %d" % (prefix_b, DAY))
                # A is killed in the middle of its saves: after its first one or a few, at any
                # moment of the next.
                for _ in range(rng.randint(1, 3)):
                    line = a.line()
                    oxtest.require("station A saves", "ok", line.split()[0] if line else line)
                    saved[int(line.split()[1])] = line.split()[2]
                time.sleep(rng.uniform(0, 0.04))   # the kill point
                a.process.kill()
                a.process.wait()
                kills += 1
                oxtest.require("station B's saves of round %d" % round_no, True, read_saved(b, saved))
            last = Station(directory, "ANNA")
            oxtest.require("a station after the kills", "ready", last.greeting)
            asked["zx0"] = "ANNA"
            last.send("burst zx 1 %d" % DAY)
            oxtest.require("its save", True, read_saved(last, saved))
            last.close()
        finally:
            b.close()
        rows = oracle(folder, saved, asked)
        print("%d kills, %d rows, %d saves reported" % (kills, rows, len(saved)))
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
