"""A daily series' dates in OX.exe, on the test clock (a Wednesday morning): the program on a data
directory of the test's own (user MEIER, reminders in windows of their own, the timer job polling
every second, the update thread waking every second), the series written by another station
(data_controller_probe) before OX starts, yesterday's dates pending. The timer's signals taken
are read from the program's reminder log, the rows with python3-dbfread.

1. Yesterday's dates remind at the start; each series' timer goes on to today's date ("next", also
   for the series whose last day is today), and "Schließen" stores today as the next occurrence:
   no series is acknowledged.
2. Today's dates remind at their minute, the last day of "Abschluss" (yesterday to today) as well
   as "Kontrolle" (yesterday to tomorrow); "Schließen" after the timer's end acknowledges the
   ended series, the other goes on to tomorrow.
3. With reminders switched off through the root object (ShowReminder false), today's dates of two
   series answered at the start ("Wochenblick" without end, "Quartal" ending today) and of one
   never shown ("Ungesehen") fall due unseen: nothing is acknowledged or advanced, no window.
4. At the next start the three dates nobody saw remind.
Screenshot build/shots/reminders/series-last-date.png."""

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

reminders = None


def rprobe(*args):
    return reminders.call(*args)


def wait_signals(log, ids, counts, timeout):
    """Waits until each record has taken its count of signals; answers each one's signals."""
    oxtest.wait_until(lambda: all(len(signals(log, ids[n])) >= c for n, c in counts.items()), timeout=timeout)
    return {n: signals(log, ids[n]) for n in counts}


def row_states(data, ids, names):
    """(STATUS, REMIND, D_NEXT_OC) of each series."""
    found = {}
    for name in names:
        r = reminderkit.row_of_id(data, ids[name])
        found[name] = (r["STATUS"].strip(), r["REMIND"] in ("1", True), r["D_NEXT_OC"]) if r else None
    return found


def main():
    global reminders
    folder = oxtest.folder("ox_reminder_series_dates_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    log = os.path.join(folder, "reminders.log")
    reminderkit.environment(log)
    station = process = None
    try:
        reminderkit.settings(data)
        oxtest.register_ox("registered", required=True)

        now = datetime.datetime.now()
        today = now.date()
        # Today's dates come at two minutes still to come: the first once the start's windows have
        # been answered, the second once the first ones have.
        first = reminderkit.minute_after(now, oxtest.scaled(90))
        second = reminderkit.minute_after(first, oxtest.scaled(75))
        require("the test's minutes lie in one day", today, second.date())
        at = {"first": first.hour * 60 + first.minute, "second": second.hour * 60 + second.minute}
        # name: first day, days (0: without end), minute
        series = {
            "Abschluss": (today - datetime.timedelta(days=1), 2, "first"),
            "Kontrolle": (today - datetime.timedelta(days=1), 3, "first"),
            "Wochenblick": (today - datetime.timedelta(days=1), 0, "second"),
            "Quartal": (today - datetime.timedelta(days=1), 2, "second"),
            "Ungesehen": (today, 0, "second"),
        }
        station = Station(data, USER)
        ids = {}
        for name, (day, days, minute) in series.items():
            answer = station.run("daily %s %d %d %d" % (name, serial(day), days, at[minute])).split()
            require("the other station saves " + name, "ok", answer[0] if answer else answer)
            ids[name] = int(answer[1])
        reminders = ProbeServer("ox_reminder_probe")
        process = start_ox(folder)

        # 1. Yesterday's dates pending at the start.
        pending = ["Abschluss", "Kontrolle", "Quartal", "Wochenblick"]
        require("yesterday's dates remind at the start", pending,
                oxtest.wait_until(lambda: reminderkit.shown_subjects(rprobe, series), expected=pending, timeout=60))
        taken = wait_signals(log, ids, {n: 1 for n in pending}, 30)
        check("yesterday's dates: each series' timer goes on to today",
              {n: ["next"] for n in pending}, taken)
        reminderkit.close_all(rprobe, "yesterday's dates")
        today_next = {n: ("", True, today) for n in pending}
        check("yesterday's dates closed: today stored, nothing acknowledged", today_next,
              oxtest.wait_until(lambda: row_states(data, ids, pending), expected=today_next, timeout=20))

        # 2. Today's first minute: the last day of "Abschluss" reminds as "Kontrolle" does.
        require("the start's windows answered before today's first minute", True, datetime.datetime.now() < first)
        wait = (first - datetime.datetime.now()).total_seconds() + 45
        both = ["Abschluss", "Kontrolle"]
        check("today's dates remind, the series' last day too", both,
              oxtest.wait_until(lambda: reminderkit.shown_subjects(rprobe, series), expected=both, timeout=wait))
        check("screenshot", "shot ok", rprobe("shot", REMINDER, "series-last-date", "all"))
        taken = wait_signals(log, ids, {"Abschluss": 2, "Kontrolle": 2}, 30)
        check("today's dates: the last one's timer ends, the other goes on",
              {"Abschluss": ["next", "finished"], "Kontrolle": ["next", "next"]}, taken)
        reminderkit.close_all(rprobe, "today's dates")
        ended = {"Abschluss": ("N", True, today), "Kontrolle": ("", True, today + datetime.timedelta(days=1))}
        check("today's dates closed: the ended series acknowledged, the other on to tomorrow", ended,
              oxtest.wait_until(lambda: row_states(data, ids, both), expected=ended, timeout=20))

        # 3. Reminders switched off: today's second minute falls due unseen.
        require("reminders switched off", "set 0", rprobe("showreminder", "0"))
        require("today's first dates answered before the second minute", True, datetime.datetime.now() < second)
        unseen = ["Wochenblick", "Quartal", "Ungesehen"]
        wait = (second - datetime.datetime.now()).total_seconds() + 45
        taken = wait_signals(log, ids, {"Wochenblick": 2, "Quartal": 2, "Ungesehen": 1}, wait)
        check("the unseen dates' timers go on or end",
              {"Wochenblick": ["next", "next"], "Quartal": ["next", "finished"], "Ungesehen": ["next"]}, taken)
        check("reminders off: no window", "count 0", rprobe("count", REMINDER))
        kept = {"Wochenblick": ("", True, today), "Quartal": ("", True, today), "Ungesehen": ("", True, None)}
        check("reminders off: nothing acknowledged or advanced", kept, row_states(data, ids, unseen))

        # 4. The next start: the dates nobody saw remind.
        end_ox(process, "the first run")
        process = None
        process = start_ox(folder)
        check("the next start: the dates nobody saw remind", sorted(unseen),
              oxtest.wait_until(lambda: reminderkit.shown_subjects(rprobe, series), expected=sorted(unseen),
                                timeout=60))
        reminderkit.close_all(rprobe, "the next start's dates")
        end_ox(process, "the second run")
        process = None
    finally:
        reminderkit.tidy(process, reminders, station)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
