#!/usr/bin/python3
"""Times at daylight-saving changes against python3-dateutil. VTIMEZONEs of Berlin's, London's
and New York's rules, each with its observances beginning in 1601 (as the desktop programs write
them), in 1900 and in 1970, and an event at each of the 24 hours before both changes of 2025 in
each of them are imported through the data controller (ical_probe, the machine's zone
Europe/Berlin; each zone's file into a data directory of its own). For every event the stored day and time (read by python3-dbfread)
equal dateutil's reading of the same VTIMEZONE (tzical) converted to Europe/Berlin, and are the
same for the three observance years. A weekly series at noon across each change stays one series
in the zones of Berlin's and London's rules (their changes fall on Berlin's days), and becomes
single appointments at dateutil's times in New York's."""
import datetime
import io
import os
import subprocess
import sys

import dbfread
from dateutil import tz as dtz

import oxtest
from oxtest import check, require, winpath

BERLIN = dtz.gettz("Europe/Berlin")
YEARS = (1601, 1900, 1970)
# name: standard and daylight offsets (minutes), the changes (month, nth Sunday (-1 the last), hour
# of the wall time before the change), the real zone they stand for.
ZONES = {
    "Berlin": (60, 120, ((3, -1, 2), (10, -1, 3)), "Europe/Berlin"),
    "London": (0, 60, ((3, -1, 1), (10, -1, 2)), "Europe/London"),
    "NewYork": (-300, -240, ((3, 2, 2), (11, 1, 2)), "America/New_York"),
}


def sunday(year, month, nth):
    if nth < 0:
        day = datetime.date(year, month + 1, 1) - datetime.timedelta(days=1) if month < 12 else datetime.date(year, 12, 31)
        return day - datetime.timedelta(days=(day.weekday() + 1) % 7)
    day = datetime.date(year, month, 1)
    return day + datetime.timedelta(days=(6 - day.weekday()) % 7 + 7 * (nth - 1))


def offset(minutes):
    return "%s%02d%02d" % ("-" if minutes < 0 else "+", abs(minutes) // 60, abs(minutes) % 60)


def vtimezone(name, year):
    standard, daylight, (spring, autumn), _ = ZONES[name]

    def observance(kind, change, before, after):
        month, nth, hour = change
        start = datetime.datetime.combine(sunday(year, month, nth), datetime.time(hour))
        return ["BEGIN:" + kind, "DTSTART:" + start.strftime("%Y%m%dT%H%M%S"),
                "RRULE:FREQ=YEARLY;BYDAY=%dSU;BYMONTH=%d" % (nth, month), "TZOFFSETFROM:" + offset(before),
                "TZOFFSETTO:" + offset(after), "END:" + kind]
    return (["BEGIN:VTIMEZONE", "TZID:%s %d" % (name, year)] + observance("STANDARD", autumn, daylight, standard) +
            observance("DAYLIGHT", spring, standard, daylight) + ["END:VTIMEZONE"])


def events():
    """(subject, zone, year, wall time, weekly) of every event of the file."""
    out = []
    for name, (_, _, changes, _) in ZONES.items():
        for year in YEARS:
            for label, (month, nth, hour) in zip(("Fruehjahr", "Herbst"), changes):
                change = datetime.datetime.combine(sunday(2025, month, nth), datetime.time(hour))
                for hours in range(1, 25):
                    wall = change - datetime.timedelta(hours=hours)
                    out.append(("%s %d %s -%02dh" % (name, year, label, hours), name, year, wall, False))
                saturday = datetime.datetime.combine(sunday(2025, month, nth) - datetime.timedelta(days=8),
                                                     datetime.time(12))
                out.append(("Serie %s %d %s" % (name, year, label), name, year, saturday, True))
    return out


def calendar(items):
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//OX Test//Zonen//DE"]
    for name in ZONES:
        for year in YEARS:
            lines += vtimezone(name, year)
    for subject, name, year, wall, weekly in items:
        lines += ["BEGIN:VEVENT", "UID:%s@zonen.example" % subject.replace(" ", "-"), "DTSTAMP:20250101T000000Z",
                  "SUMMARY:" + subject, "DTSTART;TZID=%s %d:%s" % (name, year, wall.strftime("%Y%m%dT%H%M%S")),
                  "DURATION:PT30M"]
        if weekly:
            lines.append("RRULE:FREQ=WEEKLY;COUNT=4")
        lines.append("END:VEVENT")
    lines.append("END:VCALENDAR")
    return "\r\n".join(lines) + "\r\n"


def imported(folder, name, items):
    """The items as one file imported into a data directory of their own: the probe's lines and the
    rows of the appointment table."""
    data = os.path.join(folder, name)
    os.makedirs(data)
    path = os.path.join(folder, name + ".ics")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(calendar(items))
    env = dict(os.environ, TZ="Europe/Berlin", OX_TEST_ICAL_NOW="2025-01-01 08:00")
    out = subprocess.run(oxtest.command("ical_probe", winpath(data), "ANNA"),
                         input=("import %s\nquit\n" % winpath(path)).encode(), stdout=subprocess.PIPE,
                         timeout=oxtest.scaled(300), env=env).stdout.decode("utf-8")
    table = dbfread.DBF([os.path.join(data, n) for n in os.listdir(data) if n.upper() == "OX4.DBE"][0],
                        encoding="cp850")
    return out.splitlines(), [{k.upper(): v for k, v in r.items()} for r in table]


def main():
    folder = oxtest.folder("ical_zones_")
    items = events()
    text = calendar(items)
    zones = dtz.tzical(io.StringIO(text))
    # One data directory and file per zone's rules (the three observance years in each).
    rows, reports, counts = {}, [], []
    for name in ZONES:
        out, table = imported(folder, name, [i for i in items if i[1] == name])
        require("the import of " + name, True, any(l.startswith("imported ") for l in out))
        counts += [[int(n) for n in l.split()[1:4:2]] for l in out if l.startswith("imported ")]
        # (only New York's series are single appointments, and say so)
        reports += [l for l in out if l.startswith("report ") and not l.startswith("report Serie NewYork")]
        for r in table:
            rows.setdefault(r["BETREFF"].strip(), []).append(r)
    check("nothing else in the reports", [], reports)

    # The whole file at once (every event saved one after another into one table): every event
    # stored as in its zone's own import, no save refused, no blank row left.
    out, table = imported(folder, "All", items)
    check("the whole file imported", ["imported %d made %d" % tuple(map(sum, zip(*counts)))],
          [" ".join(l.split()[:4]) for l in out if l.startswith(("imported ", "failed "))])
    check("nothing else in the reports of the whole file", [],
          [l for l in out if l.startswith("report ") and not l.startswith("report Serie NewYork")])
    whole = {}
    for r in table:
        whole.setdefault(r["BETREFF"].strip(), []).append((r["D_FIRST_OC"], int(r["T_BEGIN"])))
    check("the whole file's rows: every event at its zone import's days and times, no blank row",
          {k: sorted((r["D_FIRST_OC"], int(r["T_BEGIN"])) for r in v) for k, v in rows.items()},
          {k: sorted(v) for k, v in whole.items()})

    # Every hour before every change: dateutil's time, the same for each observance year.
    wrong, by_year = [], {}
    for subject, name, year, wall, weekly in items:
        if weekly:
            continue
        expected = wall.replace(tzinfo=zones.get("%s %d" % (name, year))).astimezone(BERLIN)
        # (the real zone's reading of the same wall time agrees: the file's rules are its rules)
        require("dateutil: %s as %s" % (subject, ZONES[name][3]), expected,
                wall.replace(tzinfo=dtz.gettz(ZONES[name][3])).astimezone(BERLIN))
        stored = [(r["D_FIRST_OC"], int(r["T_BEGIN"])) for r in rows.get(subject, [])]
        want = [(expected.date(), expected.hour * 60 + expected.minute)]
        if stored != want:
            wrong.append("%s: stored %s, dateutil %s" % (subject, stored, want))
        by_year.setdefault(subject.replace(" %d " % year, " "), set()).add(tuple(stored))
    check("events stored at dateutil's times (%d events)" % sum(1 for i in items if not i[4]), [], wrong)
    check("the same times for observances from 1601, 1900 and 1970", [],
          sorted(k for k, v in by_year.items() if len(v) != 1))

    # The weekly series across the changes.
    for subject, name, year, wall, weekly in items:
        if not weekly:
            continue
        stored = rows.get(subject, [])
        zone = zones.get("%s %d" % (name, year))
        times = [(wall + datetime.timedelta(weeks=k)).replace(tzinfo=zone).astimezone(BERLIN) for k in range(4)]
        if name == "NewYork":
            check(subject + ": single appointments at dateutil's times",
                  sorted((t.date(), t.hour * 60 + t.minute) for t in times),
                  sorted((r["D_FIRST_OC"], int(r["T_BEGIN"])) for r in stored))
        else:
            check(subject + ": one series", [("1", times[0].date(), times[0].hour * 60 + times[0].minute)],
                  [(r["SERIE"].strip(), r["D_FIRST_OC"], int(r["T_BEGIN"])) for r in stored])
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
