"""The dates of weekly series on several weekdays in OX.exe, on the test clock (a Tuesday morning):
the program on a data directory of the test's own (user MEIER, reminders in windows of their own,
the timer job polling every second, the update thread at its own interval), the series written by
another station (data_controller_probe) before OX starts, each on today's minute M still to come;
the rows read with python3-dbfread, the timer's signals taken from the program's reminder log.

1. Yesterday's (Monday's) dates remind at the start: "Wochenrunde" (Monday and Tuesday),
   "Rundgang" (Monday and Tuesday; another station adds Thursday while its window is open) and
   "Schlusswoche" (Monday and Tuesday, ending today: Monday's timer ends without a signal).
   "Schließen" on each stores the series' next date on any of its days, today (not next Monday,
   nor nothing for the changed days or the ended weekday).
2. F5 reads the changed "Rundgang": its answered date does not remind again. The end of a timer of
   a due nobody saw ("finished" of "Schlusswoche", sent by ox_reminder_probe as the timer sends it
   after a due dropped while reminders are switched off) acknowledges nothing.
3. "Teambesprechung" (Tuesdays for a year, answered up to today) gets Wednesday in its dialog
   (opened through the running program's root object, "Serientyp...", "Mittwoch", OK, OK): no past
   date falls due, its next date stays today.
4. Minute M: today's dates remind, "Wochenrunde", "Rundgang", "Schlusswoche" (its last date) and
   "Teambesprechung" as "Dienstagsrunde" (Tuesdays, the control). "Schließen" on each: the next
   dates are each series' next day (the added Wednesday, the added Thursday), the ended series is
   acknowledged.
5. A reminder of the directory is open (its due sent by the probe) when the data directory is
   switched through the root object (DatabaseDirectory) to one whose row of the same record id is
   another entry (ox_reminder_fixture "otherrows"): the window goes with the switch; nothing of the
   other directory changes, nor of the old one.
6. Started again with "Erinnerungen in Sammeldialog": no date answered reminds again; a reminder in
   the collective window goes with a switch of the directory as well.
Screenshot build/shots/reminders/series-weekdays.png."""

import datetime
import os
import subprocess
import sys

import oxtest
import reminderkit
from oxtest import check, require
from automation_saves_test import Station
from reminderkit import REMINDER, USER, serial, signals
from shell_window_test import end_ox, set_setting, start_ox
from walkkit import ProbeServer

MAIN_TITLE = "velmar chronivo"
ENTRY, SERIES = "Termin", "Terminserie "
MSG_DUE, MSG_FINISHED = 1128, 1130
IDOK = 1
IDC_APPT_SERIES_TYPE, IDC_REC_WEDNESDAY = 1042, 1030
REFRESH = "32784"
# weekday flags, Sunday first
MONDAY_TUESDAY, TUESDAY, MONDAY_TUESDAY_THURSDAY = "0110000", "0010000", "0110100"

reminders = None


def rprobe(*args):
    return reminders.call(*args)


def row_states(data, ids, names):
    """(STATUS, D_NEXT_OC) of each series."""
    found = {}
    for name in names:
        r = reminderkit.row_of_id(data, ids[name])
        found[name] = (r["STATUS"].strip(), r["D_NEXT_OC"]) if r else None
    return found


def row_state(data, record_id):
    """(BETREFF, STATUS, REMIND) of the row of the id."""
    r = reminderkit.row_of_id(data, record_id)
    return (r["BETREFF"].strip(), r["STATUS"].strip(), r["REMIND"] in ("1", True)) if r else None


def signal(message, record_id):
    return rprobe("signal", MAIN_TITLE, str(message), str(record_id))


def add_wednesday(record_id):
    """The series' dialog through the root object: "Serientyp...", "Mittwoch", OK, OK."""
    client = subprocess.Popen(oxtest.command("ox_reminder_probe", "display", str(record_id)), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT)
    try:
        require("Teambesprechung: its dialog", "window", rprobe("wait", ENTRY, "40").split(" ")[0])
        require("Serientyp...", "posted", rprobe("post", ENTRY, str(IDC_APPT_SERIES_TYPE)))
        require("the recurrence dialog", "window", rprobe("wait", SERIES, "30").split(" ")[0])
        require("Mittwoch", "posted", rprobe("bmclick", SERIES, str(IDC_REC_WEDNESDAY)))
        require("Mittwoch ticked", "checked 1",
                oxtest.wait_until(lambda: rprobe("checked", SERIES, str(IDC_REC_WEDNESDAY)), expected="checked 1"))
        require("the recurrence dialog's OK", "posted", rprobe("post", SERIES, str(IDOK)))
        require("the recurrence dialog goes", "gone 1", rprobe("gone", SERIES, "20"))
        require("the dialog's OK", "posted", rprobe("post", ENTRY, str(IDOK)))
        require("the dialog goes", "gone 1", rprobe("gone", ENTRY, "20"))
    finally:
        out = oxtest.finish(client, 60).decode("latin-1").strip()
    check("Teambesprechung: the dialog ended with OK", "display 1", out)


def switched(other, what):
    """The data directory switched to the other one through the root object."""
    answer = rprobe("datadir", oxtest.winpath(other))
    require(what + ": the data directory switched (%s)" % answer, True,
            answer.lower().rstrip("\\").endswith(oxtest.winpath(other).lower().rstrip("\\")))


def main():
    global reminders
    folder = oxtest.folder("ox_reminder_series_weekdays_")
    data = os.path.join(folder, "data")
    others = [os.path.join(folder, "other1"), os.path.join(folder, "other2")]
    os.mkdir(data)
    for other in others:
        os.mkdir(other)
    log = os.path.join(folder, "reminders.log")
    reminderkit.environment(log)
    # The update thread at its own interval: another station's change is read when F5 asks for it.
    os.environ.pop("OX_TEST_RELOAD_INTERVAL", None)
    station = process = None
    try:
        reminderkit.settings(data)
        oxtest.register_ox("registered", required=True)

        now = datetime.datetime.now()
        today = now.date()
        yesterday = today - datetime.timedelta(days=1)
        require("the test clock's day is a Tuesday", 1, today.weekday())
        minute = reminderkit.minute_after(now, oxtest.scaled(50))
        require("the test's minute lies in its day", today, minute.date())
        at = minute.hour * 60 + minute.minute
        # name: first day, last day (None: without end), weekdays, next date (None: none)
        series = {
            "Wochenrunde": (yesterday, None, MONDAY_TUESDAY, None),
            "Rundgang": (yesterday, None, MONDAY_TUESDAY, None),
            "Schlusswoche": (today - datetime.timedelta(days=15), today, MONDAY_TUESDAY, yesterday),
            "Dienstagsrunde": (today - datetime.timedelta(days=7), None, TUESDAY, today),
            "Teambesprechung": (today - datetime.timedelta(days=364), None, TUESDAY, today),
        }
        station = Station(data, USER)
        ids = {}
        for name, (first, last, days, next_day) in series.items():
            answer = station.run("weekly %s %d %d %s %d %d" % (name, serial(first), serial(last) if last else 0, days,
                                                               at, serial(next_day) if next_day else 0)).split()
            require("the other station saves " + name, "ok", answer[0] if answer else answer)
            ids[name] = int(answer[1])
        # The other directories' rows under the ids of the reminders open at the switches.
        for other, name in zip(others, ("Wochenrunde", "Dienstagsrunde")):
            written = oxtest.run("ox_reminder_fixture", oxtest.winpath(other), "otherrows", str(ids[name]), timeout=60)
            require("another directory's row of %s's record id" % name, "entry %d" % ids[name], written.strip())
        reminders = ProbeServer("ox_reminder_probe")
        process = start_ox(folder)

        # 1. Monday's dates.
        mondays = ["Rundgang", "Schlusswoche", "Wochenrunde"]
        require("Monday's dates remind at the start", mondays,
                oxtest.wait_until(lambda: reminderkit.shown_subjects(rprobe, series), expected=mondays, timeout=60))
        require("another station adds Thursday to Rundgang", "ok",
                station.run("weekdays %d %s" % (ids["Rundgang"], MONDAY_TUESDAY_THURSDAY)))
        reminderkit.close_all(rprobe, "Monday's dates")
        answered = {n: ("", today) for n in mondays}
        check("Monday's dates closed: the next date is today's, on another weekday", answered,
              oxtest.wait_until(lambda: row_states(data, ids, mondays), expected=answered, timeout=20))

        # 2. Rundgang's change read; the end of Schlusswoche's timer after a due nobody saw.
        require("F5", "done", oxtest.run("ox_shell_probe", "command", REFRESH, timeout=120).strip())
        check("Rundgang read again: Monday's date does not remind again", "none", rprobe("wait", REMINDER, "5"))
        require("Schlusswoche: the timer's end of a due nobody saw", "handled 1",
                signal(MSG_FINISHED, ids["Schlusswoche"]))
        check("Schlusswoche: nothing acknowledged", {"Schlusswoche": ("", today)},
              row_states(data, ids, ["Schlusswoche"]))

        # 3. Teambesprechung gets Wednesday.
        add_wednesday(ids["Teambesprechung"])
        check("Teambesprechung with Wednesday: the next date stays today's", {"Teambesprechung": ("", today)},
              oxtest.wait_until(lambda: row_states(data, ids, ["Teambesprechung"]),
                                expected={"Teambesprechung": ("", today)}, timeout=20))
        check("Teambesprechung with Wednesday: no past date falls due", "none", rprobe("wait", REMINDER, "5"))
        check("Teambesprechung: no signal of its timer", [], signals(log, ids["Teambesprechung"]))

        # 4. Minute M.
        require("the answers given before the minute", True, datetime.datetime.now() < minute)
        everyone = sorted(series)
        check("today's dates remind, on every series' day", everyone,
              oxtest.wait_until(lambda: reminderkit.shown_subjects(rprobe, series), expected=everyone,
                                timeout=(minute - datetime.datetime.now()).total_seconds() + 45))
        check("screenshot", "shot ok", rprobe("shot", REMINDER, "series-weekdays", "all"))
        reminderkit.close_all(rprobe, "today's dates")
        week = lambda n: today + datetime.timedelta(days=n)
        nexts = {"Wochenrunde": ("", week(6)), "Rundgang": ("", week(2)), "Dienstagsrunde": ("", week(7)),
                 "Teambesprechung": ("", week(1)), "Schlusswoche": ("N", today)}
        check("today's dates closed: each series' next day, the ended one acknowledged", nexts,
              oxtest.wait_until(lambda: row_states(data, ids, everyone), expected=nexts, timeout=20))

        # 5. A reminder open when the data directory is switched.
        round_id = ids["Wochenrunde"]
        require("a reminder of Wochenrunde (its due sent)", "handled 1", signal(MSG_DUE, round_id))
        require("Wochenrunde's window", ["Wochenrunde"],
                oxtest.wait_until(lambda: reminderkit.shown_subjects(rprobe, series), expected=["Wochenrunde"]))
        kept_other, kept_own = row_state(others[0], round_id), row_state(data, round_id)
        switched(others[0], "the single window")
        shown = oxtest.wait_until(lambda: rprobe("count", REMINDER), expected="count 0", timeout=10)
        check("the switch: the old directory's reminder window goes", "count 0", shown)
        if shown != "count 0":
            # (what a window left would do: its close answered in the other directory)
            rprobe("click", REMINDER, str(IDOK))
            rprobe("gone", REMINDER, "20")
        check("the switch: the other directory's entry of that id stays", kept_other, row_state(others[0], round_id))
        check("the switch: the old directory's entry stays", kept_own, row_state(data, round_id))
        end_ox(process, "the first run")
        process = None

        # 6. Again, with the collective window.
        set_setting("MultiReminderDlg", "REG_DWORD", 1)
        taken = len(oxtest.file_lines(log))
        process = start_ox(folder)
        collective = "1 Erinnerung(en)"
        check("the next start: no reminder", "none", rprobe("wait", collective, "8"))
        check("the next start: no date answered falls due again", [], oxtest.file_lines(log)[taken:])
        weekly = ids["Dienstagsrunde"]
        require("a reminder of Dienstagsrunde (its due sent)", "handled 1", signal(MSG_DUE, weekly))
        require("the collective window lists it", "window", rprobe("wait", collective, "30").split(" ")[0])
        kept_other, kept_own = row_state(others[1], weekly), row_state(data, weekly)
        switched(others[1], "the collective window")
        check("the switch: the collective window goes", "count 0",
              oxtest.wait_until(lambda: rprobe("count", collective), expected="count 0", timeout=10))
        check("the switch: the other directory's entry of that id stays", kept_other, row_state(others[1], weekly))
        check("the switch: the old directory's entry stays", kept_own, row_state(data, weekly))
        end_ox(process, "the second run")
        process = None
    finally:
        reminderkit.tidy(process, reminders, station)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
