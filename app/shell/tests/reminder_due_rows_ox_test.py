"""What a reminder acknowledges or stores in OX.exe is of the due its window showed, on the test
clock: the program on a data directory of the test's own (ox_reminder_fixture "rows"; user MEIER,
reminders in windows of their own, the timer job polling every second, the update thread waking
every second), another station (data_controller_probe) changing rows meanwhile, the timer's
signals sent by ox_reminder_probe for entries whose own timers fall due only tomorrow (or taken
from the running timer, read from the program's reminder log), the rows read with
python3-dbfread.

1. "Zahnarzt" falls due at the start and its timer ends; another station moves it to tomorrow;
   "Schließen" on the window leaves the moved row's reminder (no "N", REMIND kept).
2. "Kundenbesuch" falls due, but its window cannot be made (OX_TEST_REFUSED_REMINDER_WINDOW with a
   file: as long as it exists); another station moves it to the day after tomorrow; tried again,
   the reminder goes without a window (the reminder log's "dropped").
3. "Telefonat" closed at once, before its timer's end, and due once more (registered again): the
   close stands, no window comes again, and the timer's end acknowledges it.
4. A series' date answered by "Bearbeiten..." once its next date has come, the entry's dialog
   ended with OK and with "Abbrechen" (a table): the next date stored either way, and the date
   does not remind again.
5. "Vorlage" closed at once; the data directory switched through the root object
   (DatabaseDirectory) to one whose row of the same record id is another entry (ox_reminder_fixture
   "otherrows"); the old timer's end changes nothing there."""

import datetime
import os
import sys

import oxtest
import reminderkit
from oxtest import check, require
from automation_saves_test import Station
from reminderkit import REMINDER, USER, serial, signals
from shell_window_test import end_ox, start_ox
from walkkit import ProbeServer

MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
MSG_DUE, MSG_FINISHED = 1128, 1130
IDOK, IDCANCEL = 1, 2
EDIT = 1067

reminders = None


def rprobe(*args):
    return reminders.call(*args)


def state(data, record_id):
    """(STATUS, REMIND, first day, D_NEXT_OC) of the row."""
    r = reminderkit.row_of_id(data, record_id)
    return (r["STATUS"].strip(), r["REMIND"] in ("1", True), r["D_FIRST_OC"], r["D_NEXT_OC"]) if r else None


def footprint(data, record_id):
    r = reminderkit.row_of_id(data, record_id)
    return str(r["FOOTPRINT"]).strip() if r else None


def due(record_id):
    return rprobe("signal", MAIN_TITLE, str(MSG_DUE), str(record_id))


def finished(record_id):
    return rprobe("signal", MAIN_TITLE, str(MSG_FINISHED), str(record_id))


def window_of(subject, timeout=30):
    """Waits for the reminder window of the subject."""
    return oxtest.wait_until(lambda: rprobe("count", REMINDER) != "count 0" and subject in rprobe("texts", REMINDER, "1005"),
                             timeout=timeout)


def close_window():
    """"Schließen" on the reminder window, once it has gone."""
    rprobe("click", REMINDER, str(IDOK))
    rprobe("gone", REMINDER, "20")


def closed_at_once(subject, record_id):
    """The reminder due (the probe's signal), its window shown and closed at once, before its
    timer's end."""
    require(subject + ": due", "handled 1", due(record_id))
    require(subject + ": its window", "window", rprobe("wait", REMINDER, "20").split(" ")[0])
    require(subject + ": Schlie\u00dfen at once", "clicked", rprobe("click", REMINDER, str(IDOK)))
    require(subject + ": its window goes", "gone 1", rprobe("gone", REMINDER, "20"))


def moved_meanwhile(data, log, station, ids, tomorrow):
    # 1. The window stays open while another station moves its entry.
    dentist = ids["dentist"]
    require("Zahnarzt reminds at the start", True, window_of("Zahnarzt", 60))
    require("Zahnarzt: its timer ends", True,
            oxtest.wait_until(lambda: "finished" in signals(log, dentist), timeout=30))
    require("another station moves Zahnarzt to tomorrow", "ok",
            station.run("change %d Zahnarzt %d" % (dentist, serial(tomorrow))))
    check("Zahnarzt: Schlie\u00dfen", "clicked", rprobe("click", REMINDER, str(IDOK)))
    require("Zahnarzt: its window goes", "gone 1", rprobe("gone", REMINDER, "20"))
    check("Zahnarzt moved meanwhile: its reminder kept for tomorrow", ("", True, tomorrow),
          (state(data, dentist) or (None,) * 4)[:3])


def waited_meanwhile(data, log, station, ids, flag, later):
    # 2. The window cannot be made while the file exists.
    waiting = ids["waiting"]
    require("Kundenbesuch: due", "handled 1", due(waiting))
    require("Kundenbesuch: no window while it cannot be made", "count 0", rprobe("count", REMINDER))
    require("another station moves Kundenbesuch", "ok", station.run("change %d Kundenbesuch %d" % (waiting, serial(later))))
    os.remove(flag)
    # tried again within the retry clock's seconds: shown, or gone
    outcome = oxtest.wait_until(
        lambda: "window" if rprobe("count", REMINDER) != "count 0" else
        "dropped" if "dropped" in signals(log, waiting) else None, timeout=30)
    check("Kundenbesuch moved while it waited: it goes without a window", "dropped", outcome)
    if outcome == "window":
        close_window()
    check("Kundenbesuch: its reminder kept for its new day", ("", True, later), (state(data, waiting) or (None,) * 4)[:3])


def closed_and_due_again(data, ids):
    # 3. "Schließen" before the timer's end, then the same reminder due once more.
    closed = ids["closed"]
    closed_at_once("Telefonat", closed)
    require("Telefonat: due again", "handled 1", due(closed))
    shown = rprobe("count", REMINDER)
    check("Telefonat closed: it does not show again", "count 0", shown)
    require("Telefonat: its timer ends", "handled 1", finished(closed))
    check("Telefonat: acknowledged by its Schlie\u00dfen", ("N", False), (state(data, closed) or (None,) * 4)[:2])
    if shown != "count 0":
        close_window()


def edited_series_date(data, log, station, today):
    # 4. "Bearbeiten..." on a series' date whose next date has come: the dialog's OK and its
    # "Abbrechen" alike.
    tomorrow = today + datetime.timedelta(days=1)
    for name, button in (("OK", IDOK), ("Abbrechen", IDCANCEL)):
        subject = "Rundgang" + name
        answer = station.run("daily %s %d 3 480" % (subject, serial(today))).split()
        require(subject + ": saved by the other station", "ok", answer[0] if answer else answer)
        record_id = int(answer[1])
        require(subject + ": today's date reminds", True, window_of(subject, 60))
        require(subject + ": its next date came", True,
                oxtest.wait_until(lambda: "next" in signals(log, record_id), timeout=30))
        require(subject + ": Bearbeiten opens the entry's dialog", "dialog",
                rprobe("edit", REMINDER, str(EDIT), DIALOG, "30").split(" ")[0])
        before = footprint(data, record_id)
        require(subject + ": " + name, "posted", rprobe("post", DIALOG, str(button)))
        require(subject + ": the dialog goes", "gone 1", rprobe("gone", DIALOG, "30"))
        if button == IDOK:
            # (the dialog's window goes before its row is written)
            require(subject + ": the OK writes the row", True,
                    oxtest.wait_until(lambda: footprint(data, record_id) != before, timeout=20))
        check(subject + ": the next date stored", ("", True, today, tomorrow), state(data, record_id))
        again = rprobe("wait", REMINDER, "3")
        check(subject + ": today's date does not remind again", "none", again)
        if again != "none":
            close_window()


def switched_directory(other, ids):
    # 5. A close waiting for its timer's end, and the data directory switched.
    switched = ids["switched"]
    closed_at_once("Vorlage", switched)
    answer = rprobe("datadir", oxtest.winpath(other))
    require("the data directory switched (%s)" % answer, True,
            answer.lower().rstrip("\\").endswith(oxtest.winpath(other).lower().rstrip("\\")))
    require("Vorlage's timer ends after the switch", "handled 1", finished(switched))
    check("the other directory's entry of that id keeps its reminder", ("", True),
          (state(other, switched) or (None,) * 4)[:2])


def main():
    global reminders
    folder = oxtest.folder("ox_reminder_due_rows_")
    data = os.path.join(folder, "data")
    other = os.path.join(folder, "other")
    os.mkdir(data)
    os.mkdir(other)
    log = os.path.join(folder, "reminders.log")
    flag = os.path.join(folder, "refused.flag")
    reminderkit.environment(log)
    station = process = None
    try:
        reminderkit.settings(data)
        oxtest.register_ox("registered", required=True)
        today = datetime.date.today()
        written = oxtest.run("ox_reminder_fixture", oxtest.winpath(data), "rows", timeout=60)
        ids = {line.split()[0]: int(line.split()[1]) for line in written.splitlines() if len(line.split()) == 2}
        require("fixture written", ["closed", "dentist", "switched", "waiting"], sorted(k for k, v in ids.items() if v))
        written = oxtest.run("ox_reminder_fixture", oxtest.winpath(other), "otherrows", str(ids["switched"]), timeout=60)
        require("the other directory's row of the same record id", "entry %d" % ids["switched"], written.strip())
        open(flag, "w").close()
        os.environ["OX_TEST_REFUSED_REMINDER_WINDOW"] = "%d@%s" % (ids["waiting"], oxtest.winpath(flag))

        station = Station(data, USER)
        reminders = ProbeServer("ox_reminder_probe")
        process = start_ox(folder)
        moved_meanwhile(data, log, station, ids, today + datetime.timedelta(days=1))
        closed_and_due_again(data, ids)
        waited_meanwhile(data, log, station, ids, flag, today + datetime.timedelta(days=2))
        edited_series_date(data, log, station, today)
        switched_directory(other, ids)
        end_ox(process, "the run")
        process = None
    finally:
        reminderkit.tidy(process, reminders, station)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
