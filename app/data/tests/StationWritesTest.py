#!/usr/bin/python3
"""Writes of two stations on one data directory that must never lose one another's change: two
data_controller_probe processes A and B of user ANNA (C of user BERT for the delegations), the rows
read with dbfread (deleted ones included) and each station's message boxes from its controls
library's log.

- A's dialog is open on X; meanwhile A answers a reminder of Y (postpones it), or gets a timer's
  finished signal of Y, or its next-occurrence signal of a series Y; then B saves X with another
  place; then A's OK with another subject. The dialog holds X's row until its OK: B is refused
  (40011), and X holds A's subject; a change B was told it saved is in the row, a refused OK says
  so (40190) and keeps B's change; X's footprint counts the writes. The same with B deleting X:
  refused while A's dialog holds X; were it not, A's OK would say 40074 and write nothing.
- A save of an X that B deleted before A locked it (a record A kept, saved without a dialog; a
  dialog opened from a view that still shows X): 40074, nothing written, and X gone from A's maps,
  day index and views at once.
- A delegation with the move option: a to-do of BERT's (which A's filter does not load, so A reads
  it through its appointment instance) moves; a private appointment of BERT's does not, nothing is
  written (40075). Never both the original and its copy after a move.
- A's postponement copy of X's reminder, X deleted by B, which never loaded the copy: the next pass
  of either station, a station's start, or the copy's due reminder on A deletes the copy, and
  neither station shows a reminder window of X for it.
- A series postponed at an earlier occurrence (STATUS "D") whose row B changes while A's reminder
  window is open: A's postponement, refused once (40062) at most, succeeds at the next try, and B's
  change stays.
- A's dialog open on X, and meanwhile the timer's signals of X itself (its next occurrence, its
  finished reminder): stored through the dialog's row without a message (nobody asked for them), the
  row still held (B refused), and kept by the dialog's OK beside the user's subject. A's own
  answers of X meanwhile (postpone, a save, a delete) are refused with the text that names the
  open window, not another user, and change nothing.

Twenty rounds of each dialog case; the other cases, which do not depend on timing, a few each.
"""
import datetime
import os
import sys
import tempfile

import oxtest
from oxtest import check, winpath
from stations import Station, copies_of, of_id, rows, text

ROUNDS = 20
FEW = 4
DAY = (datetime.date(2005, 3, 1) - datetime.date(1900, 1, 1)).days + 2

# The messages, as far as the checks need them.
IN_USE = "von einem anderen Benutzer bearbeitet und kann daher nicht"
GONE = "existiert nicht mehr"
CHANGED = "wurde inzwischen von einem anderen Benutzer"
UNDONE = "Die Übertragung wurde rückgängig gemacht"
PRIVATE = "Private Termine/Aufgaben anderer Benutzer"
NOT_POSTPONED = "konnte(n) nicht verschoben werden"
OWN_DIALOG = "ist in einem geöffneten Fenster in Bearbeitung. Schließen Sie dieses Fenster zuerst."


def shown(boxes, fragment):
    return any(fragment in box for box in boxes)


def footprint(row):
    value = row.get("FOOTPRINT")
    return int(value) if value not in (None, "") else 0


def dialog_holds_its_row(folder, a, b, meanwhile, deleting=False):
    """meanwhile: what A does while its dialog is open ("postpone", "finished", "next")."""
    case = "%s, B %s" % (meanwhile, "deletes" if deleting else "saves")
    lost = 0
    for r in range(ROUNDS):
        what = "%s %d" % (case, r)
        x = a.number("new Dialog%d %d 600" % (r, DAY))
        y = a.number(("series Folge%d %d 30" if meanwhile == "next" else "new Erinnerung%d %d 660") % (r, DAY))
        if x <= 0 or y <= 0:
            oxtest.fail("%s: no entries" % what)
            continue
        a.boxes()
        b.boxes()
        oxtest.require("%s: A's dialog open" % what, "open", a.run("edit %d" % x))
        answer = a.run({"postpone": "postpone %d 15" % y, "finished": "finished %d" % y,
                        "next": "next %d %d" % (y, DAY + 1)}[meanwhile])
        check("%s: A's answer of Y while the dialog is open" % what, "ok", answer)
        by_b = b.run(("delete %d" if deleting else "setplace %d Ort%d") % ((x,) if deleting else (x, r)))
        b_boxes = b.boxes()
        a_ok = a.run("ok Betreff%d" % r)
        a_boxes = a.boxes()
        live, deleted = rows(folder)
        check("%s: B refused while A's dialog holds X" % what, "fail", by_b)
        if by_b == "fail":
            check("%s: B told why" % what, True, shown(b_boxes, IN_USE))
        if deleting:
            if by_b == "ok":
                # The row is gone: A's OK says so and writes nothing into the deleted row.
                check("%s: A's OK after the delete" % what, "fail", a_ok)
                check("%s: A told the entry is gone" % what, True, shown(a_boxes, GONE))
                gone = of_id(deleted, x)
                check("%s: nothing written into the deleted row" % what, ["Dialog%d" % r],
                      [text(row, "BETREFF") for row in gone])
            else:
                check("%s: A's OK" % what, "ok", a_ok)
                row = of_id(live, x)
                check("%s: A's subject" % what, ["Betreff%d" % r], [text(row, "BETREFF") for row in row])
            continue
        row = of_id(live, x)
        if not row:
            oxtest.fail("%s: X is gone" % what)
            continue
        row = row[0]
        if a_ok == "ok":
            check("%s: A's subject" % what, "Betreff%d" % r, text(row, "BETREFF"))
        else:
            check("%s: A refused, with the message" % what, True, shown(a_boxes, CHANGED))
        if by_b == "ok" and text(row, "ORT") != "Ort%d" % r:
            lost += 1
            oxtest.fail("%s: B's place was lost (the row holds %r)" % (what, text(row, "ORT")))
        writes = [a_ok, by_b].count("ok")
        check("%s: the footprint counts every write" % what, writes, footprint(row))
    print("dialog open while %s: B's change lost in %d of %d rounds" % (case, lost, ROUNDS))


def saves_into_a_deleted_entry(folder, a, b):
    a.run("views")
    for r in range(FEW):
        for how in ("without a dialog", "through a dialog"):
            what = "%s %d" % (how, r)
            x = a.number("new Weg%d %d 600" % (r, DAY))
            if x <= 0:
                oxtest.fail("%s: no entry" % what)
                continue
            if how == "without a dialog":
                check("%s: A keeps the record" % what, "ok", a.run("read %d" % x))
            check("%s: A shows X" % what, "ok 1 1 0", a.run("known %d" % x))
            check("%s: B deletes X" % what, "ok", b.run("delete %d" % x))
            a.boxes()
            answer = a.run(("setplace %d Ort%d" % (x, r)) if how == "without a dialog" else ("edit %d" % x))
            check("%s: the save" % what, "fail", answer)
            check("%s: A told the entry is gone" % what, True, shown(a.boxes(), GONE))
            check("%s: X gone from A's map, day index and views" % what, "ok 0 0 1", a.run("known %d" % x))
            live, deleted = rows(folder)
            check("%s: no live row" % what, [], of_id(live, x))
            check("%s: nothing written into the deleted row" % what, [""],
                  [text(row, "ORT") or "" for row in of_id(deleted, x)])


def delegation_moves(folder, a, c):
    check("A may delegate other users' entries", "ok", a.run("rights FFFFTFFT"))
    for r in range(FEW):
        for kind in ("todo", "private"):
            what = "%s %d" % (kind, r)
            subject = "Weitergabe%s%d" % (kind, r)
            entry = c.number("%s %s %d 600" % (kind, subject, DAY))
            if entry <= 0:
                oxtest.fail("%s: no entry of BERT's" % what)
                continue
            a.boxes()
            check("%s: delegated" % what, "done", a.run("delegate %d CARLA" % entry))
            boxes = a.boxes()
            live, _ = rows(folder)
            original = of_id(live, entry)
            copies = [row for row in live if text(row, "BETREFF") == subject and text(row, "USER") == "CARLA"]
            check("%s: never the original and a copy" % what, False, bool(original) and bool(copies))
            if kind == "todo":
                # Nothing stands in the way of this move: it completes.
                check("%s: the original moved" % what, [], original)
                check("%s: one copy for CARLA" % what, 1, len(copies))
                check("%s: the copy is a to-do" % what, ["TD"], [text(row, "TYPE") for row in copies])
            else:
                check("%s: the private original stays" % what, 1, len(original))
                check("%s: no copy" % what, [], copies)
                check("%s: A told why" % what, True, shown(boxes, PRIVATE) or shown(boxes, UNDONE))


def copy_of_a_deleted_entry(folder, directory, a, b):
    for r in range(FEW):
        for who in ("A's pass", "B's pass", "A's due reminder", "a station's start"):
            what = "%s %d" % (who, r)
            x = a.number("new Kopie%d %d 600" % (r, DAY))
            if x <= 0:
                oxtest.fail("%s: no entry" % what)
                continue
            check("%s: postponed by A" % what, "ok", a.run("postpone %d 0" % x))
            live, _ = rows(folder)
            copies = copies_of(live, x)
            oxtest.require("%s: the copy" % what, 1, len(copies))
            copy = int(text(copies[0], "RECORDID"))
            # B never loaded the copy: its delete does not know it.
            check("%s: deleted by B" % what, "ok", b.run("delete %d" % x))
            if who == "A's pass":
                check("%s: A's pass" % what, "ok", a.run("reload"))
            elif who == "B's pass":
                check("%s: B's pass" % what, "ok", b.run("reload"))
            elif who == "A's due reminder":
                check("%s: A's reminder of the copy" % what, "none", a.run("due %d" % copy))
            else:
                third = Station(directory)
                check("%s: the station started" % what, "ready", third.greeting)
                third.close()
            live, _ = rows(folder)
            check("%s: no live copy" % what, [], copies_of(live, x))
            check("%s: no window on A" % what, "none", a.run("due %d" % copy))
            check("%s: no window on B" % what, "none", b.run("due %d" % copy))


def series_postponed_again(folder, a, b):
    for r in range(FEW):
        what = "series %d" % r
        s = a.number("series Wieder%d %d 30" % (r, DAY))
        if s <= 0:
            oxtest.fail("%s: no entry" % what)
            continue
        check("%s: an earlier occurrence postponed" % what, "ok", a.run("postpone %d 60" % s))
        check("%s: the reminder window reads the row" % what, "ok", a.run("remind %d" % s))
        check("%s: B changes the row" % what, "ok", b.run("setplace %d Raum%d" % (s, r)))
        a.boxes()
        first = a.run("postpone %d 15" % s)
        second = first if first == "ok" else a.run("postpone %d 15" % s)
        boxes = a.boxes()
        check("%s: postponed at the latest at the second try" % what, "ok", second)
        if first != "ok":
            check("%s: the refusal said so" % what, True, shown(boxes, NOT_POSTPONED))
        live, _ = rows(folder)
        check("%s: two copies" % what, 2, len(copies_of(live, s)))
        row = of_id(live, s)
        check("%s: B's change stays" % what, ["Raum%d" % r], [text(row, "ORT") for row in row])
        check("%s: postponed" % what, ["D"], [text(row, "STATUS") for row in row])


def own_dialog_keeps_its_entry(folder, a, b):
    for r in range(FEW):
        what = "own entry %d" % r
        x = a.number("series Eigen%d %d 30" % (r, DAY))
        if x <= 0:
            oxtest.fail("%s: no entry" % what)
            continue
        a.boxes()
        b.boxes()
        oxtest.require("%s: A's dialog open" % what, "open", a.run("edit %d" % x))
        # The timer's signals: no box, the update kept.
        check("%s: the next occurrence while the dialog is open" % what, "ok", a.run("next %d %d" % (x, DAY + 1)))
        check("%s: the finished reminder while the dialog is open" % what, "ok", a.run("finished %d" % x))
        check("%s: no box for the timer's signals" % what, [], a.boxes())
        # A's own answers: refused, and said why.
        for command in ("postpone %d 15", "setplace %d Ort", "delete %d"):
            check("%s: A's %s refused" % (what, command.split()[0]), "fail", a.run(command % x))
            check("%s: A told its own window holds the entry" % what,
                  ["Der Eintrag \u201eEigen%d\u201c %s" % (r, OWN_DIALOG)], a.boxes())
        check("%s: B refused while A's dialog holds X" % what, "fail", b.run("setplace %d Ort%d" % (x, r)))
        check("%s: B told another user holds it" % what, True, shown(b.boxes(), IN_USE))
        check("%s: A's OK" % what, "ok", a.run("ok Betreff%d" % r))
        live, _ = rows(folder)
        row = of_id(live, x)
        check("%s: one row" % what, 1, len(row))
        if not row:
            continue
        row = row[0]
        check("%s: A's subject" % what, "Betreff%d" % r, text(row, "BETREFF"))
        first = row.get("D_FIRST_OC")
        check("%s: the next occurrence kept (the day after the first)" % what,
              first + datetime.timedelta(days=1) if first else "a first day", row.get("D_NEXT_OC"))
        check("%s: the acknowledgement kept" % what, "N", text(row, "STATUS"))
        check("%s: nothing of the refused answers" % what, ("", []), (text(row, "ORT") or "", copies_of(live, x)))
        check("%s: the footprint counts the two signals and the OK" % what, 3, footprint(row))


def main():
    with tempfile.TemporaryDirectory() as folder:
        directory = winpath(folder) + "\\"
        a = Station(directory, "ANNA", os.path.join(folder, "boxes_a.log"))
        b = Station(directory, "ANNA", os.path.join(folder, "boxes_b.log"))
        c = Station(directory, "BERT", os.path.join(folder, "boxes_c.log"))
        try:
            check("station A ready", "ready", a.greeting)
            check("station B ready", "ready", b.greeting)
            check("station C ready", "ready", c.greeting)
            for meanwhile in ("postpone", "finished", "next"):
                dialog_holds_its_row(folder, a, b, meanwhile)
            dialog_holds_its_row(folder, a, b, "postpone", deleting=True)
            saves_into_a_deleted_entry(folder, a, b)
            delegation_moves(folder, a, c)
            copy_of_a_deleted_entry(folder, directory, a, b)
            series_postponed_again(folder, a, b)
            own_dialog_keeps_its_entry(folder, a, b)
        finally:
            a.close()
            b.close()
            c.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
