#!/usr/bin/python3
"""Two stations on one data directory, released at the same moment: two data_controller_probe
processes, each armed with a command that waits for a flag file (looked for every millisecond);
the test creates the file and reads both answers, then reads the rows with dbfread, deleted ones
included. Twenty rounds of each race, on entries made for the round:

- save vs delete: A saves a changed place, B deletes the entry. A never answers "ok" for a save
  whose row B had deleted before A locked it: either A's save landed in the live row (A had the row
  locked before B's delete ended, and the deleted row holds A's place) or it was refused.
- move vs save: A delegates the entry to CARLA with the move option, B saves a changed place.
  Either the move completed (the original deleted, one copy for CARLA) or it was undone or refused
  (the original live, no copy); a place B saved is in the live row.
- postpone vs postpone, a single entry and a daily series: exactly one postponement copy
  (MOVERECID = the entry's id) is live after the round, and exactly one station answered "ok".

Then a reminder A postponed for an entry that B deletes once its update thread has loaded the
copy: no copy of it is left.
"""
import datetime
import sys
import tempfile

import oxtest
from oxtest import check, winpath
from stations import Station, copies_of, of_id, race, rows, text

ROUNDS = 20
DAY = (datetime.date(2005, 3, 1) - datetime.date(1900, 1, 1)).days + 2


def save_vs_delete(folder, a, b, counter):
    bad = 0
    for r in range(ROUNDS):
        record_id = a.number("new Loeschen%d %d 600" % (r, DAY))
        if record_id <= 0:
            oxtest.fail("save vs delete %d: no entry" % r)
            continue
        (saved, locked_at, _), (removed, _, removed_at) = race(
            folder, a, b, "setplace %d Ort%d" % (record_id, r), "delete %d" % record_id, next(counter))
        check("save vs delete %d: the delete" % r, "ok", removed)
        live, deleted = rows(folder)
        check("save vs delete %d: no live row" % r, [], of_id(live, record_id))
        gone = of_id(deleted, record_id)
        check("save vs delete %d: one deleted row" % r, 1, len(gone))
        if saved == "ok":
            if locked_at > removed_at:
                bad += 1
                oxtest.fail("save vs delete %d: the save answered ok for a row deleted before its lock" % r)
            elif gone:
                check("save vs delete %d: the saved place went with the delete" % r, "Ort%d" % r, text(gone[0], "ORT"))
        else:
            check("save vs delete %d: a refused save" % r, "fail", saved)
    print("save vs delete: %d of %d rounds with a save into a deleted row" % (bad, ROUNDS))


def move_vs_save(folder, a, b, counter):
    moved = undone = 0
    for r in range(ROUNDS):
        subject = "Uebergabe%d" % r
        record_id = a.number("new %s %d 540" % (subject, DAY))
        if record_id <= 0:
            oxtest.fail("move vs save %d: no entry" % r)
            continue
        (done, _, _), (saved, _, _) = race(
            folder, a, b, "delegate %d CARLA" % record_id, "setplace %d Platz%d" % (record_id, r), next(counter))
        check("move vs save %d: the delegation ran" % r, "done", done)
        live, _ = rows(folder)
        original = of_id(live, record_id)
        copies = [row for row in live if text(row, "BETREFF") == subject and text(row, "USER") == "CARLA"]
        if original:
            undone += 1
            check("move vs save %d: kept original, no copy" % r, 0, len(copies))
            place_row = original[0]
        else:
            moved += 1
            check("move vs save %d: moved, one copy" % r, 1, len(copies))
            place_row = copies[0] if copies else {}
        if saved == "ok":
            check("move vs save %d: the saved place is in the live row" % r, "Platz%d" % r, text(place_row, "ORT"))
    print("move vs save: %d moved, %d kept" % (moved, undone))


def postpone_vs_postpone(folder, a, b, counter, series):
    kind = "series" if series else "single"
    doubles = 0
    for r in range(ROUNDS):
        if series:
            record_id = a.number("series Reihe%d %d 30" % (r, DAY))
        else:
            record_id = a.number("new Spaeter%d %d 600" % (r, DAY))
        if record_id <= 0:
            oxtest.fail("postpone %s %d: no entry" % (kind, r))
            continue
        # Both reminder windows open when the reminder falls due, before either is answered.
        check("postpone %s %d: reminders" % (kind, r), ("ok", "ok"),
              (a.run("remind %d" % record_id), b.run("remind %d" % record_id)))
        (first, _, _), (second, _, _) = race(
            folder, a, b, "postpone %d 15" % record_id, "postpone %d 15" % record_id, next(counter))
        live, _ = rows(folder)
        copies = copies_of(live, record_id)
        if len(copies) > 1:
            doubles += 1
        check("postpone %s %d: one copy" % (kind, r), 1, len(copies))
        check("postpone %s %d: one station postponed" % (kind, r), ["fail", "ok"], sorted([first, second]))
        entry = of_id(live, record_id)
        check("postpone %s %d: the entry postponed" % (kind, r), "D", text(entry[0], "STATUS") if entry else None)
    print("postpone vs postpone (%s): %d of %d rounds with two copies" % (kind, doubles, ROUNDS))


def deleted_entry_takes_its_copy(folder, a, b):
    record_id = a.number("new Vorbei %d 600" % DAY)
    check("postponed by A", "ok", a.run("postpone %d 30" % record_id))
    live, _ = rows(folder)
    check("the copy is there", 1, len(copies_of(live, record_id)))
    # B's update thread has loaded the copy (one pass, as it runs them).
    check("B's pass", "ok", b.run("reload"))
    check("deleted by B", "ok", b.run("delete %d" % record_id))
    live, deleted = rows(folder)
    check("no live copy after the delete", [], copies_of(live, record_id))
    check("the copy deleted with it", 1, len(copies_of(deleted, record_id)))


def main():
    with tempfile.TemporaryDirectory() as folder:
        directory = winpath(folder) + "\\"
        a = Station(directory)
        b = Station(directory)
        try:
            check("station A ready", "ready", a.greeting)
            check("station B ready", "ready", b.greeting)
            counter = iter(range(1, 1000))
            save_vs_delete(folder, a, b, counter)
            move_vs_save(folder, a, b, counter)
            postpone_vs_postpone(folder, a, b, counter, False)
            postpone_vs_postpone(folder, a, b, counter, True)
            deleted_entry_takes_its_copy(folder, a, b)
        finally:
            a.close()
            b.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
