#!/usr/bin/python3
"""A station killed at any write into an index leaves nothing the next station cannot find and
repair. The table is the program's schedule table cut to the fields of its two orders: order 1
RECORDID, order 2 the program's composite key of 226 bytes (two keys a page, so that a handful
of rows makes a tree of three levels). engine_write_probe serve stations write it; the victim
ends itself, as a killed station, after its n-th write into an index file (a page, a build's
block of pages, a header: killat iwrite n), for n = 1, 2, ... until the operation ends before
its n-th write. After each kill the index must lag its table (or be whole), so that the next
station that locks it builds it again, never reads it as it is:

- ops: a change of a row's key whose delete joins pages up to the root (the root gives way to its
  child), an append that splits pages up to a new root, a change whose delete borrows a key from
  a full leaf (each premise checked with this driver's own reader of the NTX layout on a run
  without a kill). A reading station opens the table before the victim and reads both orders;
  after the kill it reads them again first (its cached pages and the counter of the index header
  unchanged by the killed station), then a new station opens the table.
- open-builds, write-builds: tables of 3, 6 and 9 rows (each leaves the tree writer a pending key
  that is added through the b-tree after the bottom-up pass). The indexes lag the table as a
  station killed right after the header of its append leaves them (the row counted, its keys
  nowhere; the table's bytes put under the stations that hold it open); then a station builds them
  again when it opens them, or inside its next append (it had them open before), and is killed at
  each of its writes into them. The next station opens the table, then the reading station that
  held it open through everything reads.
- failures: a change whose delete meets an unreadable sibling page fails, and leaves the index
  lagging its table (shared, and opened exclusively); and an index written by another program,
  whose bytes 297-298 hold the table's ticket by chance but which lacks rows, is built again when
  a station opens it.

Each station that reads walks each order from its first key and seeks every record by its stored
key (verify): every record of the table is met once by both. Then python3-dbfread reads the table
and Perl's XBase::Index walks both index files: every record once, under the key its fields give,
in key order.

OX_INDEX_KILL_PART=ops, open-builds, write-builds or failures runs one part (CTest runs each as a
test of its own); without it all run."""
import datetime
import os
import shutil
import struct
import sys
import tempfile

import dbf
import dbfread

import oxtest
from oxtest import check, winpath
from writestations import Ntx, Station, walk

TABLE = "OX4.DBF"
# The program's orders of its schedule table.
ORDER2 = ("UPPER(USER+DTOORD(D_FIRST_OC)+STR(T_BEGIN,4,0)+TYPE+PRIO+APP_ID+STR(DB_RECID,10,0)+TODOSTAT+STATUS+"
          "DTOORD(D_LAST_OC)+PRIVAT+SERIE+LEFT(BETREFF,30)+LEFT(WITH,30)+REMIND+RIGHT(RTRIM(DB_PATH),100))")
INDEXES = ((1, "NT0.NTX", "RECORDID"), (2, "NT1.NTX", ORDER2))
FIELDS = ("RECORDID N(10,0); USER C(20); D_FIRST_OC D; T_BEGIN N(4,0); TYPE C(2); PRIO C(1); APP_ID C(8); "
          "DB_RECID N(10,0); TODOSTAT C(1); STATUS C(1); D_LAST_OC D; PRIVAT C(1); SERIE C(1); BETREFF C(140); "
          "WITH C(100); REMIND C(1); DB_PATH C(255)")
FIRST_DAY = datetime.date(2005, 3, 1)


def table_of(folder):
    return os.path.join(folder, TABLE)


def indexes_of(folder):
    return [(slot, os.path.join(folder, name)) for slot, name, _ in INDEXES]


def station(folder):
    return Station(table_of(folder), indexes_of(folder))


def newcomer_reads(what, folder):
    """A station opens the table and its indexes and reads both orders."""
    newcomer = Station(table_of(folder))
    opened = [newcomer.run("index %d %s" % (slot, winpath(path))) for slot, path in indexes_of(folder)]
    check(what + ": both indexes open", ["1 0", "1 0"], opened)
    if opened == ["1 0", "1 0"]:
        verified(what, newcomer, folder)
    newcomer.close()


def day(n):
    return (FIRST_DAY + datetime.timedelta(days=n)).strftime("%Y%m%d")


def row_steps(serial, day_number):
    """The steps that fill the buffer with an entry: its record id and subject from the serial, its
    first day (which orders it in order 2) from the day number."""
    return ["field RECORDID %d" % (1000 + serial), "field USER ANNA", "field D_FIRST_OC " + day(day_number),
            "field T_BEGIN 600", "field TYPE T", "field PRIO 2", "field APP_ID OXAPP", "field DB_RECID %d" % serial,
            "field TODOSTAT A", "field STATUS N", "field D_LAST_OC " + day(day_number), "field PRIVAT 0",
            "field SERIE 0", "field BETREFF Termin %02d mit Beratung" % serial, "field WITH Frau Berger",
            "field REMIND 1", "field DB_PATH C:\\DATEN\\AKTEN\\%04d" % serial]


def append_steps(serial, day_number):
    return ["blank"] + row_steps(serial, day_number) + ["insert"]


def change_steps(recno, day_number):
    """The row's first and last day move: its order-2 key changes, its record id stays."""
    return ["goto %d" % recno, "rlock 0", "read", "field D_FIRST_OC " + day(day_number),
            "field D_LAST_OC " + day(day_number), "write", "unlock 0"]


def key_of(slot, row):
    """The stored key of a row, computed from its fields as the expressions say."""
    if slot == 1:
        return ("%d" % row["RECORDID"]).rjust(10, "0")

    def text(name, width):
        return (row[name] or "").ljust(width)[:width]

    def ordinal(value):
        return value.strftime("%Y%m%d") if value else "99999999"

    def number(value, width):
        return ("%d" % value).rjust(width) if value is not None else " " * width

    path = (row["DB_PATH"] or "").rstrip()
    key = (text("USER", 20) + ordinal(row["D_FIRST_OC"]) + number(row["T_BEGIN"], 4) + text("TYPE", 2) +
           text("PRIO", 1) + text("APP_ID", 8) + number(row["DB_RECID"], 10) + text("TODOSTAT", 1) +
           text("STATUS", 1) + ordinal(row["D_LAST_OC"]) + text("PRIVAT", 1) + text("SERIE", 1) +
           text("BETREFF", 140)[:30] + text("WITH", 100)[:30] + text("REMIND", 1) + path[-100:])
    return key.upper().ljust(226)


def rows_of(folder):
    return list(dbfread.DBF(table_of(folder), encoding="cp850", load=True, char_decode_errors="strict").records)


def expected_order(folder, slot):
    """The record numbers in the order of the slot's keys, as the table's fields give them."""
    return [n for _, n in sorted((key_of(slot, row), n) for n, row in enumerate(rows_of(folder), 1))]


def verified(what, reader, folder):
    """A station reads both orders (walk and seeks): every record of the table once, in key order."""
    count = len(rows_of(folder))
    for slot, _, _ in INDEXES:
        answer = reader.run("verify %d" % slot).split()
        if len(answer) != 4 or answer[1] != "0":
            check(what + ": order %d reads without an error" % slot, "%d 0 walked:... missed:" % count,
                  " ".join(answer))
            continue
        walked = [int(n) for n in answer[2][len("walked:"):].split(",") if n]
        missed = answer[3][len("missed:"):]
        check(what + ": order %d walked once through every record, in key order" % slot,
              expected_order(folder, slot), walked)
        check(what + ": order %d seeks meet every record once" % slot, "", missed)


def oracle(what, folder):
    """dbfread reads the table, Perl walks both indexes: every record once, under its key, in order."""
    rows = rows_of(folder)
    image = open(table_of(folder), "rb").read()
    check(what + ": dbfread reads every counted record", int.from_bytes(image[4:8], "little"), len(rows))
    for slot, name, _ in INDEXES:
        entries = walk(os.path.join(folder, name)) or []
        check(what + ": Perl walks " + name + " to its end", True, entries is not None)
        expected = sorted((key_of(slot, row), n) for n, row in enumerate(rows, 1))
        check(what + ": Perl meets every record in " + name + " once, in key order", [n for _, n in expected],
              [n for _, n in entries])
        keys = dict((n, key) for key, n in expected)
        check(what + ": Perl finds every record in " + name + " under the key its fields give", [],
              [n for key, n in entries if keys.get(n) != key])


def make_base(folder, count):
    """A table of count rows, appended in the order of their keys, with both indexes."""
    os.makedirs(folder)
    table = dbf.Table(table_of(folder), FIELDS, dbf_type="db3", codepage="cp850")
    table.open(dbf.READ_WRITE)
    table.close()
    writer = Station(table_of(folder))
    for slot, name, expression in INDEXES:
        writer.require("indexon %d %s %s" % (slot, winpath(os.path.join(folder, name)), expression))
    for serial in range(1, count + 1):
        for step in append_steps(serial, 2 * serial):
            writer.require(step)
    writer.close()
    oracle("the base of %d rows" % count, folder)


def fresh_copy(base, folder):
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(base, folder)


def play(victim, steps):
    """Sends the steps; False when the station died on the way (a step got no answer)."""
    for step in steps:
        victim.send(step)
    answers = [victim.answer() for _ in steps]
    if any(not a for a in answers):
        return False
    oxtest.require("the steps of the victim", [], [(s, a) for s, a in zip(steps, answers) if a.split()[0] in ("0", "-1")])
    return True


def kill_case(what, n, base, root):
    """A fresh copy of the base for the case of a kill after index write n, and a reading station
    that holds the table open from before the kill (its reads checked): (case name, folder, reader)."""
    case = "%s, killed after index write %d" % (what, n)
    folder = os.path.join(root, "case")
    fresh_copy(base, folder)
    reader = station(folder)
    verified(case + ", the reader before", reader, folder)
    return case, folder, reader


def dies_at_each_write(what, run_once):
    """run_once(n) plays the case with the victim killed at its n-th index write and judges it;
    it answers False once the victim lived through its steps. At least one kill is wanted."""
    n = 1
    while run_once(n):
        n += 1
        oxtest.require(what + ": fewer than 40 index writes", True, n < 40)
    check(what + ": the operation writes into its indexes", True, n > 1)
    print("%s: killed after each of %d index writes" % (what, n - 1))


# ---- ops ----------------------------------------------------------------------------------------

# (what, base rows, the victim's steps, premise on order 2's tree: (depth before, depth after, a page freed))
OPS = [
    ("a change whose delete joins pages up to the root", 7, change_steps(1, 15), (3, 2, True)),
    ("an append that splits pages up to a new root", 6, append_steps(7, 14), (2, 3, False)),
    ("a change whose delete borrows from a full leaf", 8, change_steps(5, 1), (3, 3, False)),
]


def premise(what, base, root, steps, expected):
    folder = os.path.join(root, "premise")
    fresh_copy(base, folder)
    before = Ntx(os.path.join(folder, "NT1.NTX"))
    victim = station(folder)
    oxtest.require(what + ": the steps without a kill", True, play(victim, steps))
    victim.close()
    after = Ntx(os.path.join(folder, "NT1.NTX"))
    check(what + ": the premise (depth before, after, a page freed)", expected,
          (before.depth(), after.depth(), after.free != 0))
    oracle(what + ", not killed", folder)


def ops(root):
    bases = {}
    for what, count, steps, expected in OPS:
        if count not in bases:
            bases[count] = os.path.join(root, "base%d" % count)
            make_base(bases[count], count)
        base = bases[count]
        premise(what, base, root, steps, expected)

        def once(n):
            case, folder, reader = kill_case(what, n, base, root)
            victim = station(folder)
            victim.require("killat iwrite %d" % n)
            if play(victim, steps):
                victim.close()
                reader.close()
                return False
            check(case + ": the victim's end", 9, victim.died())
            verified(case + ", the station that had the table open", reader, folder)
            reader.close()
            newcomer_reads(case + ", a station that opens the table", folder)
            oracle(case, folder)
            return True

        dies_at_each_write(what, once)


# ---- builds -------------------------------------------------------------------------------------

def lagging_table(root, rows):
    """The bytes of the table of rows - 1 rows after an append of the last row that was killed right
    after its header: the row counted, the ticket moved on, its keys in no index."""
    base = os.path.join(root, "base%d" % (rows - 1))
    if not os.path.isdir(base):
        make_base(base, rows - 1)
    folder = os.path.join(root, "lagging%d" % rows)
    fresh_copy(base, folder)
    lagger = station(folder)
    lagger.require("killat header 1")
    oxtest.require("the append killed after its header", False, play(lagger, append_steps(rows, 2 * rows)))
    lagger.died()
    with open(table_of(folder), "rb") as f:
        return base, f.read()


def builds(root, where):
    """where: "open", a station builds the lagging indexes again as it opens them; "write", one that
    had them open before builds them inside its next append."""
    for rows in (3, 6, 9):
        base, lagging = lagging_table(root, rows)
        what = "%d rows built again %s" % (rows, "when opened" if where == "open" else "inside an append")

        def once(n):
            case, folder, reader = kill_case(what, n, base, root)
            builder = station(folder) if where == "write" else Station(table_of(folder))
            # The table as the killed append left it, under the stations that hold it open.
            with open(table_of(folder), "r+b") as f:
                f.write(lagging)
            builder.require("killat iwrite %d" % n)
            steps = (["index %d %s" % (slot, winpath(path)) for slot, path in indexes_of(folder)]
                     if where == "open" else append_steps(rows + 1, 2 * rows + 2))
            if play(builder, steps):
                builder.close()
                newcomer_reads(what + ", not killed", folder)
                reader.close()
                oracle(what + ", not killed", folder)
                return False
            check(case + ": the builder's end", 9, builder.died())
            newcomer_reads(case + ", a station that opens the table", folder)
            verified(case + ", the station that had the table open", reader, folder)
            reader.close()
            oracle(case, folder)
            return True

        dies_at_each_write(what, once)


# ---- failures -----------------------------------------------------------------------------------

def tickets(folder, name):
    """(the table's write ticket, the index's ticket) as the files hold them."""
    with open(table_of(folder), "rb") as f:
        table = struct.unpack_from("<H", f.read(14), 12)[0]
    return table, Ntx(os.path.join(folder, name)).ticket


def failures(root):
    base = os.path.join(root, "base7")
    if not os.path.isdir(base):
        make_base(base, 7)
    # The change of row 1 empties its leaf; the leaf beside it cannot be read. On a shared table, and
    # on one opened exclusively (written without tickets).
    for mode in ("use", "exclusive"):
        what = "a change whose delete meets an unreadable page (%s)" % ("shared" if mode == "use" else "exclusive")
        folder = os.path.join(root, "unreadable-" + mode)
        fresh_copy(base, folder)
        path = os.path.join(folder, "NT1.NTX")
        tree = Ntx(path)
        left = tree.items(tree.root)[0][0][0]
        sibling = tree.items(left)[1]
        with open(path, "r+b") as f:
            f.seek(sibling)
            f.write(struct.pack("<H", 0xFFFF))
        victim = Station()
        victim.require("%s %s" % (mode, winpath(table_of(folder))))
        for slot, index in indexes_of(folder):
            victim.require("index %d %s" % (slot, winpath(index)))
        answers = [victim.run(step) for step in change_steps(1, 15)]
        victim.close()
        check(what + ": the write fails with error 35", "0 35", answers[5])
        table, index = tickets(folder, "NT1.NTX")
        check(what + ": the index lags its table", True, table != index)
        newcomer_reads(what + ", a station that opens the table", folder)
        oracle(what, folder)

    # Another program's index of the table, made before its last two rows, whose bytes 297 to 1,023
    # hold data of its own: bytes 297-298 equal the table's ticket.
    what = "an index written by another program"
    folder = os.path.join(root, "foreign")
    fresh_copy(base, folder)
    shorter = os.path.join(root, "base5")
    if not os.path.isdir(shorter):
        make_base(shorter, 5)
    with open(os.path.join(shorter, "NT1.NTX"), "rb") as f:
        image = bytearray(f.read())
    image[297:1024] = b"Q" * (1024 - 297)
    with open(os.path.join(folder, "NT1.NTX"), "wb") as f:
        f.write(image)
    with open(table_of(folder), "r+b") as f:
        f.seek(12)
        f.write(b"QQ")
    newcomer_reads(what + ", a station that opens the table", folder)
    oracle(what, folder)


def main():
    part = os.environ.get("OX_INDEX_KILL_PART", "")
    if part not in ("", "ops", "open-builds", "write-builds", "failures"):
        print("OX_INDEX_KILL_PART must be ops, open-builds, write-builds or failures, not %r" % part)
        return 2
    with tempfile.TemporaryDirectory() as root:
        if part in ("", "ops"):
            ops(root)
        if part in ("", "open-builds"):
            builds(root, "open")
        if part in ("", "write-builds"):
            builds(root, "write")
        if part in ("", "failures"):
            failures(root)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
