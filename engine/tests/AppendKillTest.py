#!/usr/bin/python3
"""A station killed in the middle of a write leaves the table as before or after that write, never
a blank, half-written or unindexed row. engine_write_probe serve writes a shared table (NAME C 20,
NOTE M) with two indexes (NAME; RIGHT(NAME,5)+LEFT(NAME,3)): an append of a whole row (db_blank,
NAME, the NOTE memo, db_insert) or a change of a row's NAME (db_write, both keys change). The
station ends itself, as a killed one, at a chosen step of the write (the engine's write probe,
RecordWrite.h): the record written, the header with count and write ticket, the keys changed in
the cache, the table flushed, an index page written, an index header written. Then another
station takes the table on: a new one that opens it (the open of each index checks the index's
write ticket), or one that had it open before and writes next (the write checks). Then
python3-dbfread reads the table and Perl's XBase::Index walks both index files (the oracle):
every record in both indexes exactly once under the key its NAME gives, every NOTE whole, the
killed row there whole (after) or not at all (before), and every write a station was told was
done is there. Then fifty stations appending one row after another are killed at random moments
while a second station appends beside them, and the same oracle reads the end.

OX_APPEND_KILL_PART=chosen or random runs one of the two halves (CTest runs them as two tests, so
that each stays well within its time limit on a machine running two suites at once); without it
both run."""
import os
import random
import shutil
import sys
import tempfile
import time

import dbf
import dbfread

import oxtest
from oxtest import check, winpath
from writestations import Station, walk

FILES = ("t.dbf", "t.dbt", "A.NTX", "B.NTX")
EXPRESSIONS = {"A.NTX": "NAME", "B.NTX": "RIGHT(NAME,5)+LEFT(NAME,3)"}


def key_of(index, name):
    padded = name.ljust(20)[:20]
    return padded if index == "A.NTX" else padded[15:20] + padded[:3]


def note_of(name):
    # Memos of one to three blocks.
    return "Notiz " + name + " " + "n" * (len(name) * 97 % 1200)


def station(folder, indexes=True):
    """A station on the folder's table, with both indexes open (or none)."""
    return Station(os.path.join(folder, "t.dbf"),
                   [(1, os.path.join(folder, "A.NTX")), (2, os.path.join(folder, "B.NTX"))] if indexes else [])


def oracle(what, folder, killed=None, done=(), renamed=None):
    """Reads the folder's table as other programs do; answers the rows' names by record number.
    renamed: record number -> the name whose note a renamed row keeps."""
    path = os.path.join(folder, "t.dbf")
    image = open(path, "rb").read()
    count = int.from_bytes(image[4:8], "little")
    records = list(dbfread.DBF(path, encoding="cp850", load=True, char_decode_errors="strict").records)
    check(what + ": dbfread reads every counted record", count, len(records))
    names = [r["NAME"] or "" for r in records]
    check(what + ": no blank row", [], [n for n, name in enumerate(names, 1) if not name.strip()])
    renamed = renamed or {}
    check(what + ": every note whole", [],
          [name for n, (name, r) in enumerate(zip(names, records), 1)
           if (r["NOTE"] or "") != note_of(renamed.get(n, name))])
    for index in ("A.NTX", "B.NTX"):
        entries = walk(os.path.join(folder, index))
        check(what + ": " + index + " walks to its end", True, entries is not None)
        expected = sorted((key_of(index, name), n) for n, name in enumerate(names, 1))
        check(what + ": every record in " + index + " once, under its key", expected, sorted(entries or []))
    if killed is not None:
        check(what + ": the killed write's row is there whole or not at all", True, names.count(killed) <= 1)
    check(what + ": every write that was done is there", [], [name for name in done if name not in names])
    return names


def make_base(folder):
    table = dbf.Table(os.path.join(folder, "t.dbf"), "NAME C(20); NOTE M", dbf_type="db3", codepage="cp850")
    table.open(dbf.READ_WRITE)
    table.close()
    writer = station(folder, indexes=False)
    for slot, name in ((1, "A.NTX"), (2, "B.NTX")):
        writer.require("indexon %d %s %s" % (slot, winpath(os.path.join(folder, name)), EXPRESSIONS[name]))
    for i in range(1, 61):
        writer.require("appendnote r%02d %s" % (i, note_of("r%02d" % i)))
    writer.close()
    oracle("the base table", folder)


def fresh_copy(base, folder):
    os.makedirs(folder)
    for name in FILES:
        shutil.copyfile(os.path.join(base, name), os.path.join(folder, name))


# (what the killed station does, the step it dies at, at the how-many-th time)
CASES = [(op, step, nth) for op in ("append", "change")
         for step, nth in (("record", 1), ("header", 1), ("keys", 1), ("flushed", 1), ("page", 1), ("page", 2),
                           ("iheader", 1), ("iheader", 2), ("page", 7), ("header", 5))]


def chosen_points(base, root):
    for number, (op, step, nth) in enumerate(CASES):
        for repair in ("open", "write"):
            what = "%s killed at %s %d, taken on by a station that %ss" % (op, step, nth, repair)
            folder = os.path.join(root, "case%d%s" % (number, repair))
            fresh_copy(base, folder)
            other = station(folder) if repair == "write" else None
            victim = station(folder)
            victim.require("killat %s %d" % (step, nth))
            done, killed = [], None
            for i in range(1, 30):
                name = "k%02d" % i
                if op == "append":
                    victim.send("appendnote %s %s" % (name, note_of(name)))
                else:
                    # The i-th row of the base gets a new name (both its keys change); its note
                    # stays the old name's.
                    victim.send("goto %d" % i)
                    victim.send("rlock 0")
                    victim.send("replace %s" % name)
                    victim.send("unlock 0")
                killed = name
                answers = [victim.answer() for _ in range(1 if op == "append" else 4)]
                if any(not a for a in answers):
                    break
                done.append(name)
            code = victim.died()
            check(what + ": the station died at the step", (9, False), (code, killed in done))
            if other is None:
                other = station(folder)
            other.require("appendnote after %s" % note_of("after"))
            other.close()
            renamed = {n: "r%02d" % n for n in range(1, len(done) + 2)} if op == "change" else None
            names = oracle(what, folder, killed if op == "append" else None, done, renamed)
            if op == "change":
                # The changed row holds the old name or the new one, with the matching note; the
                # oracle checked notes and keys against the name the row holds.
                row = len(done) + 1
                check(what + ": the changed row", True, names[row - 1] in ("r%02d" % row, killed))


def random_kills(base, root, rounds=50):
    folder = os.path.join(root, "random")
    fresh_copy(base, folder)
    rng = random.Random(120)
    other = station(folder)
    done, serial = [], 0
    other_done, other_serial = [], 0
    for round_no in range(rounds):
        victim = station(folder)
        names = []
        for _ in range(40):
            serial += 1
            names.append("v%04d" % serial)
            victim.send("appendnote %s %s" % (names[-1], note_of(names[-1])))
        for _ in range(3):
            other_serial += 1
            other.send("appendnote o%04d %s" % (other_serial, note_of("o%04d" % other_serial)))
        # The kill comes while the station appends (its first answers show it began).
        victim.answer()
        done.append(names[0])
        time.sleep(rng.uniform(0, 0.05))   # the kill point: any moment of the appends
        victim.process.kill()
        victim.process.wait()
        for _ in range(3):
            answer = other.answer()
            oxtest.require("the other station's append", True, bool(answer) and answer.split()[0] not in ("0", "-1"))
        other_done.extend("o%04d" % n for n in range(other_serial - 2, other_serial + 1))
    other.require("appendnote after %s" % note_of("after"))
    other.close()
    names = oracle("after %d random kills" % rounds, folder, None, done + other_done)
    killed_rows = len([n for n in names if n.startswith("v")])
    print("random kills: %d rounds, %d rows of the killed stations, %d of the other" %
          (rounds, killed_rows, len(other_done)))


def main():
    with tempfile.TemporaryDirectory() as root:
        base = os.path.join(root, "base")
        os.makedirs(base)
        make_base(base)
        part = os.environ.get("OX_APPEND_KILL_PART", "")
        if part not in ("", "chosen", "random"):
            print("OX_APPEND_KILL_PART must be chosen or random, not %r" % part)
            return 2
        if part in ("", "chosen"):
            chosen_points(base, root)
        if part in ("", "random"):
            random_kills(base, root)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
