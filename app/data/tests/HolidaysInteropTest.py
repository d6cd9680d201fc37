#!/usr/bin/python3
"""Checks the public holidays of every region against python3-holidays, and Easter against
python3-dateutil.

holiday_probe.exe lists, for each region (none, nationwide, the sixteen states) and each day of
1990-2035, the holiday's name as the program answers it for that day. python3-holidays computes
Germany's holidays by state and, without a state, the nationwide ones; the days are compared as
(date, name) lists, the library's names mapped to the program's where they differ. The rules that
came after the library's release are written out here by their dates:
- Internationaler Frauentag (8 March) in Mecklenburg-Vorpommern from 2023;
- 8 May 2025 in Berlin, the 80th anniversary of the end of the war in Europe (as 8 May 2020, which
  the library knows).
The region "none" has no holiday at all. Easter Sunday of 1900-2199 is compared with
dateutil.easter (the revised Gregorian method), a computation of its own.
"""
import datetime
import sys

import holidays
from dateutil.easter import easter

import oxtest

FIRST, LAST = 1990, 2035
EASTER_FIRST, EASTER_LAST = 1900, 2199
STATES = ["BW", "BY", "BE", "BB", "HB", "HH", "HE", "MV", "NI", "NW", "RP", "SL", "SN", "ST", "SH", "TH"]
# the library's names -> the program's
NAMES = {
    "Erster Mai": "Tag der Arbeit",
    "Erster Weihnachtstag": "1. Weihnachtstag",
    "Zweiter Weihnachtstag": "2. Weihnachtstag",
}
# the library's names of the anniversaries of 8 May begin with their number
ANNIVERSARY = "Jahrestag der Befreiung"


def program_name(name):
    """The program's name of one of the library's holidays (a day with two: both, ", " between)."""
    parts = []
    for part in name.split(", "):
        part = NAMES.get(part, part)
        if ANNIVERSARY in part:
            part = "Tag der Befreiung"
        parts.append(part)
    return canonical(", ".join(parts))


def canonical(name):
    """Two holidays of one day in the order of their names (the library names the later rule first)."""
    return ", ".join(sorted(name.split(", ")))


def library(state):
    """The library's holidays of a state (None: the nationwide ones) over the years."""
    years = range(FIRST, LAST + 1)
    try:
        return holidays.DE(subdiv=state, years=years)
    except TypeError:  # the library before "subdiv"
        return holidays.DE(prov=state, years=years)


def expected_days(state):
    days = {day: program_name(name) for day, name in library(state).items() if FIRST <= day.year <= LAST}
    later = []
    if state == "MV":
        later += [(datetime.date(year, 3, 8), "Internationaler Frauentag") for year in range(2023, LAST + 1)]
    if state == "BE":
        later.append((datetime.date(2025, 5, 8), "Tag der Befreiung"))
    for day, name in later:
        days[day] = canonical(days[day] + ", " + name) if days.get(day, name) != name else name
    return sorted("%s %s" % (day.isoformat(), name) for day, name in days.items())


def main():
    out = oxtest.run("holiday_probe", "days", FIRST, LAST, timeout=600)
    actual = {}
    for line in out.splitlines():
        code, day, name = line.split(" ", 2)
        actual.setdefault(code, []).append("%s %s" % (day, canonical(name)))
    compared = 0
    oxtest.check_list("region none", [], actual.get("-", []))
    for code in ["DE"] + STATES:
        expected = expected_days(None if code == "DE" else code)
        compared += len(expected)
        oxtest.check_list("region %s, %d-%d" % (code, FIRST, LAST), expected, sorted(actual.get(code, [])))
    # the written-out rules are there, and the library's knowledge of the newer ones
    for code, day in (("MV", "2023-03-08 Internationaler Frauentag"), ("BE", "2025-05-08 Tag der Befreiung"),
                      ("BE", "2020-05-08 Tag der Befreiung"), ("TH", "2019-09-20 Weltkindertag"),
                      ("NI", "2018-10-31 Reformationstag"), ("BY", "2017-10-31 Reformationstag"),
                      ("SN", "2035-11-21 Buß- und Bettag")):
        oxtest.check("%s has %s" % (code, day), True, day in actual.get(code, []))
    oxtest.check("Buß- und Bettag 1995 only in Sachsen", ["SN"],
                 sorted(c for c, days in actual.items() if "1995-11-22 Buß- und Bettag" in days))

    easters = oxtest.run("holiday_probe", "easter", EASTER_FIRST, EASTER_LAST).split()
    oxtest.check_list("Easter %d-%d" % (EASTER_FIRST, EASTER_LAST),
                      [easter(year).isoformat() for year in range(EASTER_FIRST, EASTER_LAST + 1)], easters)
    return oxtest.report("%d holidays of %d regions and %d Easter dates, %d checks, %d failures" %
                         (compared, 1 + len(STATES), len(easters), oxtest.checks, len(oxtest.failures)))


if __name__ == "__main__":
    sys.exit(main())
