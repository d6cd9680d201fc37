#!/usr/bin/python3
"""A station killed at any write into an index (or into its table) leaves nothing the next station
cannot find and repair. The table is the program's schedule table cut to the fields of its two orders: order 1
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

Four parts kill the victim after its n-th write into the table, a pack's side file or an index
file (killat write n), for operations that give the table a new ticket of their own before they
change what the indexes name; after each kill one process plays a station that only reads (it may
refuse the table while a pack is half done, error 1, and an index that lags or whose build has not
ended, error 35, but what it reads it reads right), a station that opens the table shared (it
completes what the victim left and builds what lags), and the read-only station again, which now
reads everything:

- maintenance: the program's reorganize at its start over five rows of which the second is marked
  deleted (the table opened exclusively without its indexes, packed, both indexes made anew, closed):
  the table is as it was or packed, never with a row twice or one missing, whatever write the kill
  came after (the pack's side file, its copy back, its header, its cut, the builds), and no side
  file is left; a zap of six rows, after which the station that opens the table appends a row.
- exclusive: an exclusive station's two appends (the first splits pages up to a new root) and its
  change of a row whose delete joins pages up to the root, kept in its cache until its close (killed
  before the close and at each write of it); and an exclusive station that read the table and closed
  its files while a shared append was killed at each of its writes, and opens its files again: it
  reads every row.
- readonly-builds: the indexes of seven rows lag their table (an append killed after its header), a
  station builds them as it opens them and is killed at each of its writes.
- paths: the pack of the maintenance's table (opened exclusively without its indexes, packed,
  closed) by a station that opened it by a relative name and changed its current folder since, and
  by a station that named it by a short path (a link) while the stations that judge name it by a
  path of 257 characters, beside which no side file's name fits: they refuse the table while it may
  be half copied back (error 1), read right whatever they open, and change the keys of one row that
  the pack moves (its ticket one on), a change the station at the short path keeps when it opens
  the table next.

Each station that reads walks each order from its first key and seeks every record by its stored
key (verify): every record of the table is met once by both. Then python3-dbfread reads the table
and Perl's XBase::Index walks both index files: every record once, under the key its fields give,
in key order.

OX_INDEX_KILL_PART=ops, open-builds, write-builds, failures, maintenance, exclusive, readonly-builds or
paths runs one part (CTest runs each as a test of its own); without it all run."""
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


def table_records(folder):
    """Every counted record of the table in record order, as (fields, deleted): python3-dbfread reads
    the fields, the deleted flag is the record's first byte in the file."""
    path = table_of(folder)
    table = dbfread.DBF(path, encoding="cp850", load=True, char_decode_errors="strict")
    with open(path, "rb") as f:
        image = f.read()
    count, header, length = struct.unpack_from("<IHH", image, 4)
    live, dead = iter(table.records), iter(table.deleted)
    return [(next(dead, None), True) if image[header + n * length] == ord("*") else (next(live, None), False)
            for n in range(count)]


def rows_of(folder):
    """The fields of every counted record, deleted ones too (the indexes hold them all)."""
    return [row for row, _ in table_records(folder)]


def expected_order(folder, slot):
    """The record numbers in the order of the slot's keys, as the table's fields give them."""
    return [n for _, n in sorted((key_of(slot, row), n) for n, row in enumerate(rows_of(folder), 1))]


def verified(what, reader, folder, slots=None, refusable=False):
    """A station reads both orders (walk and seeks): every record of the table once, in key order.
    refusable: a station that only reads may refuse an index it cannot read right (error 35)."""
    count = len(rows_of(folder))
    for slot, _, _ in INDEXES:
        if slots is not None and slot not in slots:
            continue
        answer = reader.run("verify %d" % slot).split()
        if refusable and answer[:2] == ["-1", "35"]:
            continue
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
    check(what + ": dbfread reads every counted record", [], [n for n, row in enumerate(rows, 1) if row is None])
    if None in rows:
        return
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


def dies_at_each_write(what, run_once, writes="index writes"):
    """run_once(n) plays the case with the victim killed at its n-th write (an index write, unless
    writes says otherwise) and judges it; it answers False once the victim lived through its steps.
    At least one kill is wanted."""
    n = 1
    while run_once(n):
        n += 1
        oxtest.require(what + ": fewer than 40 " + writes, True, n < 40)
    check(what + ": the operation makes " + writes, True, n > 1)
    print("%s: killed after each of %d %s" % (what, n - 1, writes))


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


# ---- the stations that come after a kill at any write -------------------------------------------

WRITES = "writes into the table, a side file or an index"

def readonly_reads(what, reader, folder, may_refuse):
    """The station reader opens the table read-only with both indexes and reads both orders. While
    it may refuse, it may refuse the table (a pack half done: error 1) or an index (one that lags or
    whose build did not end: error 35); whatever it reads, it reads right."""
    opened = reader.run("readonly " + winpath(table_of(folder)))
    if opened != "1 0":
        check(what + ": the table opens" + (", or is refused with error 1" if may_refuse else ""),
              "0 1" if may_refuse else "1 0", opened)
        return
    slots = []
    for slot, path in indexes_of(folder):
        answer = reader.run("index %d %s" % (slot, winpath(path)))
        # The index opens; its first read refuses an index it cannot read right (error 35), which
        # the open's positioning meets already.
        if answer == "1 0" or (may_refuse and answer == "1 35"):
            slots.append(slot)
        else:
            check(what + ": index %d opens" % slot + (", or is refused with error 35" if may_refuse else ""),
                  "0 35" if may_refuse else "1 0", answer)
    verified(what, reader, folder, slots, refusable=may_refuse)
    reader.require("close")


def judge(case, folder, then=()):
    """What the stations that come after a kill read, played by one process in turn: a station that
    only reads (it may refuse what it cannot read right), a station that opens the table shared (it
    completes what the killed station left, builds the indexes that lag, plays the steps then, and
    reads both orders right), the read-only station again (it reads everything now); then the
    oracle."""
    reader = Station()
    readonly_reads(case + ", a read-only station first", reader, folder, True)
    reader.require("use " + winpath(table_of(folder)))
    opened = [reader.run("index %d %s" % (slot, winpath(path))) for slot, path in indexes_of(folder)]
    check(case + ": a station that opens the table opens both indexes", ["1 0", "1 0"], opened)
    for step in then:
        reader.require(step)
    verified(case + ", a station that opens the table", reader, folder)
    reader.require("close")
    readonly_reads(case + ", the read-only station afterwards", reader, folder, False)
    reader.close()
    oracle(case, folder)


def identities(folder):
    """(record id, deleted) of every counted record, in record order."""
    return [(row["RECORDID"] if row else None, deleted) for row, deleted in table_records(folder)]


def each_write(what, base, root, steps, judged, folder=None):
    """The victim plays steps(folder) on a fresh copy of the base (in folder, by default "case" below
    root) and is killed after its n-th write into the table, a pack's side file or an index file, for
    n = 1, 2, ... until it lives through them; judged(case, folder, killed) judges what it left."""
    folder = folder or os.path.join(root, "case")

    def once(n):
        fresh_copy(base, folder)
        victim = Station()
        victim.require("killat write %d" % n)
        if play(victim, steps(folder)):
            victim.close()
            judged(what + ", not killed", folder, False)
            return False
        case = "%s, killed after write %d" % (what, n)
        check(case + ": the victim's end", 9, victim.died())
        judged(case, folder, True)
        return True

    dies_at_each_write(what, once, WRITES)


def exclusive_steps(folder):
    return ["exclusive " + winpath(table_of(folder))] + ["index %d %s" % (slot, winpath(path))
                                                         for slot, path in indexes_of(folder)]


# ---- maintenance: the program's reorganize at its start, a zap ----------------------------------

def reorganize_steps(folder):
    """The program's reorganize at its start (its removal of dead rows marked them deleted before,
    through a shared station): the table opened exclusively without its indexes, packed, each index
    made anew where it stands (db_index_on), closed."""
    return (["exclusive " + winpath(table_of(folder)), "pack"] +
            ["indexon %d %s %s" % (slot, winpath(os.path.join(folder, name)), expression)
             for slot, name, expression in INDEXES] + ["close"])


def dead_row_base(root):
    """Five rows, the second one dead (marked deleted by a shared station, as the program's removal of
    dead rows marks them): a pack moves rows 3 to 5 one place up. Answers (the folder, the identities
    of its rows, those of the rows once packed)."""
    base = os.path.join(root, "reorganize")
    if not os.path.isdir(base):
        make_base(base, 5)
        marker = station(base)
        for step in ("goto 2", "rlock 0", "delete", "unlock 0"):
            marker.require(step)
        marker.close()
    original = identities(base)
    return base, original, [(n, False) for n, deleted in original if not deleted]


def packed_or_not(case, folder, killed, original, packed):
    """The table as it was or packed, never with a row twice or one missing; no side file left."""
    found = identities(folder)
    check(case + ": the table as it was or packed, no row twice, none missing", True, found in (original, packed))
    if not killed:
        check(case + ": packed", packed, found)
    check(case + ": no side file is left", sorted([TABLE, "NT0.NTX", "NT1.NTX"]), sorted(os.listdir(folder)))


def maintenance(root):
    base, original, packed = dead_row_base(root)

    def reorganized(case, folder, killed):
        judge(case, folder)
        packed_or_not(case, folder, killed, original, packed)

    each_write("the reorganize at the start (pack, both indexes built)", base, root, reorganize_steps, reorganized)

    # A zap of six rows; after the kill a station appends a row.
    base = os.path.join(root, "base6")
    if not os.path.isdir(base):
        make_base(base, 6)
    before = identities(base)
    added = (1007, False)

    def zapped(case, folder, killed):
        judge(case, folder, append_steps(7, 14))
        check(case + ": the six rows or none, then the new one", True,
              identities(folder) in (before + [added], [added]))

    each_write("a zap", base, root, lambda folder: [
        "use " + winpath(table_of(folder))] + ["index %d %s" % (slot, winpath(path)) for slot, path in indexes_of(folder)
                                              ] + ["zap", "close"], zapped)


# ---- exclusive: appends and a root collapse kept until the close, a reopen -----------------------

def exclusive(root):
    for what, count, steps, expected in [
        ("an exclusive station's two appends, the first splitting pages up to a new root", 6,
         append_steps(7, 14) + append_steps(8, 16), (2, 3, False)),
        ("an exclusive station's change whose delete joins pages up to the root", 7, change_steps(1, 15),
         (3, 2, True)),
    ]:
        base = os.path.join(root, "base%d" % count)
        if not os.path.isdir(base):
            make_base(base, count)
        depth = Ntx(os.path.join(base, "NT1.NTX")).depth()

        def closed(case, folder, killed):
            if not killed:
                after = Ntx(os.path.join(folder, "NT1.NTX"))
                check(case + ": the premise (depth before, after, a page freed)", expected,
                      (depth, after.depth(), after.free != 0))
            judge(case, folder)

        each_write(what, base, root, lambda folder: exclusive_steps(folder) + steps + ["close"], closed)

    # An exclusive station reads, closes its files; a shared station's append is killed at each of
    # its writes; the exclusive station opens its files again and reads.
    what = "an exclusive station that opens its files again after a shared append"
    base = os.path.join(root, "base6")
    if not os.path.isdir(base):
        make_base(base, 6)

    def once(n):
        folder = os.path.join(root, "case")
        fresh_copy(base, folder)
        keeper = Station()
        for step in exclusive_steps(folder):
            keeper.require(step)
        verified(what + ": the exclusive station before", keeper, folder)
        keeper.require("filesclose")
        victim = station(folder)
        victim.require("killat write %d" % n)
        lived = play(victim, append_steps(7, 14))
        case = "%s, not killed" % what if lived else "%s, killed after write %d" % (what, n)
        if lived:
            victim.close()
        else:
            check(case + ": the victim's end", 9, victim.died())
        check(case + ": the exclusive station opens its files again", "1 0", keeper.run("filesopen"))
        verified(case + ", the exclusive station after", keeper, folder)
        keeper.close()
        judge(case, folder)
        return not lived

    dies_at_each_write(what, once, WRITES)


# ---- paths: the side file named from the table's full path; tables at the longest paths ---------

def long_folder(root, length):
    """A folder below root (made) in which the table's path, as the stations name it, has length
    characters."""
    parts = [os.path.join(root, "long")]
    missing = length - len(winpath(os.path.join(parts[0], TABLE)))
    while missing > 0:
        if missing == 1:
            parts[-1] += "d"
            missing = 0
        else:
            width = min(missing - 1, 200)
            parts.append("d" * width)
            missing -= width + 1
    folder = os.path.join(*parts)
    os.makedirs(folder)
    return folder


# The row whose keys the station at the long path changes (the third, which a pack moves one place
# up) and the day it gets.
MOVED_ROW = 1003
MOVED_ROW_DAY = 30


def paths(root):
    """A pack killed at each of its writes (the table opened exclusively without its indexes, packed,
    closed; the indexes stay closed), by a station that named the table by a relative name and changed
    its current folder since, and by a station that named it by a short path while other stations name
    it by a path of 257 characters, beside which "<name>.pack" does not fit. The side file lies beside
    the table, where the next station that opens it finds it; a station that cannot name the side file
    refuses a table that may be half copied back (error 1) and reads any other right, the indexes
    that lag built again, and changes the keys of one row the pack moves, which the station at the
    short path keeps as it completes or throws away what the victim left."""
    base, original, packed = dead_row_base(root)

    elsewhere = os.path.join(root, "elsewhere")

    def relative_steps(folder):
        shutil.rmtree(elsewhere, ignore_errors=True)
        os.makedirs(elsewhere)
        return ["cd " + winpath(folder), "exclusive " + TABLE, "cd " + winpath(elsewhere), "pack", "close"]

    def relative(case, folder, killed):
        check(case + ": nothing in the victim's current folder", [], os.listdir(elsewhere))
        judge(case, folder)
        packed_or_not(case, folder, killed, original, packed)

    each_write("a pack by a relative name after a change of the current folder", base, root, relative_steps,
               relative)

    deep = long_folder(root, 257)
    short = os.path.join(root, "short")
    os.symlink(deep, short)
    oxtest.require("a table path of 257 characters", 257, len(winpath(table_of(deep))))

    def long_steps(folder):
        return ["exclusive " + winpath(os.path.join(short, TABLE)), "pack", "close"]

    def at_length(case, folder, killed):
        what = case + ", a station at the path of 257 characters"
        reader = Station()
        readonly_reads(what + " that only reads", reader, folder, True)
        opened = reader.run("use " + winpath(table_of(folder)))
        changed = False
        if opened == "1 0":
            answers = [reader.run("index %d %s" % (slot, winpath(path))) for slot, path in indexes_of(folder)]
            check(what + ": both indexes open", ["1 0", "1 0"], answers)
            verified(what, reader, folder)
            # One change of keys of a row the pack moves: the table's ticket moves on by one (after a
            # kill right after the side file's seal, to the very ticket of the pack's copy back).
            recno = [n for n, (ident, _) in enumerate(identities(folder), 1) if ident == MOVED_ROW][0]
            for step in change_steps(recno, MOVED_ROW_DAY):
                reader.require(step)
            changed = True
            verified(what + ", after its change of keys", reader, folder)
            reader.require("close")
        else:
            check(what + ": the table opens, or is refused with error 1", "0 1", opened)
            with open(table_of(folder), "rb") as f:
                check(what + ": refused only while the table is marked as half copied back", b"\0\0\0",
                      f.read(4)[1:4])
        reader.close()
        # A station at the short path completes what the victim left, then every station reads.
        Station(os.path.join(short, TABLE)).close()
        judge(case, folder)
        packed_or_not(case, folder, killed, original, packed)
        if changed:
            days = [row["D_FIRST_OC"].strftime("%Y%m%d") for row in rows_of(folder) if row["RECORDID"] == MOVED_ROW]
            check(case + ": the change of keys of the station at the long path is kept", [day(MOVED_ROW_DAY)], days)

    each_write("a pack by a short path, read at a path of 257 characters", base, root, long_steps, at_length,
               folder=deep)


# ---- a read-only station after a build killed at each write -------------------------------------

def readonly_builds(root):
    rows = 7
    base, lagging = lagging_table(root, rows)
    what = "a build of %d rows on opening" % rows

    def steps(folder):
        # The table as a station killed after the header of its append left it.
        with open(table_of(folder), "r+b") as f:
            f.write(lagging)
        return ["use " + winpath(table_of(folder))] + ["index %d %s" % (slot, winpath(path))
                                                     for slot, path in indexes_of(folder)]

    each_write(what, base, root, steps, lambda case, folder, killed: judge(case, folder))


PARTS = ("ops", "open-builds", "write-builds", "failures", "maintenance", "exclusive", "readonly-builds", "paths")


def main():
    part = os.environ.get("OX_INDEX_KILL_PART", "")
    if part not in ("",) + PARTS:
        print("OX_INDEX_KILL_PART must be one of %s, not %r" % (", ".join(PARTS), part))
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
        if part in ("", "maintenance"):
            maintenance(root)
        if part in ("", "exclusive"):
            exclusive(root)
        if part in ("", "readonly-builds"):
            readonly_builds(root)
        if part in ("", "paths"):
            paths(root)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
