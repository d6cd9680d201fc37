"""Recurrences and events OX keeps as single appointments, as another calendar writes them, for the
tests that import them and OX's own file of them again: a weekly rule with an EXDATE, one with a
moved occurrence (RECURRENCE-ID), an hourly one, a monthly one of two weekdays, a New York weekly
rule across the weeks in which New York has changed its clocks and Berlin not yet, an event over
three days, a weekly one over two days; beside them an all-day event over four days (a daily
series), a weekly series OX holds whole and an event whose end lies before its start. The days
follow a first day (a Monday) and the Monday of a March's first week; python3-icalendar reads the
files, python3-dateutil gives the times."""
import datetime

import icalendar
from dateutil.rrule import MONTHLY, TU, WEEKLY, rrule
from dateutil.tz import gettz

BERLIN, NEW_YORK = gettz("Europe/Berlin"), gettz("America/New_York")
# An event whose end lies before its start (at 23:00, its end at 00:01 of the same day).
END_BEFORE_START = "Ende vor Beginn"
END_BEFORE_START_LINE = ("Ende vor Beginn: Das Ende liegt vor dem Beginn; der Termin wurde nur mit seinem Beginn "
                         "\u00fcbernommen.")


def march_monday(after):
    """The Monday of the first week of the first March after the day (a Monday from 1 to 7 March)."""
    year = after.year if after < datetime.date(after.year, 3, 1) else after.year + 1
    day = datetime.date(year, 3, 1)
    return day + datetime.timedelta(days=(7 - day.weekday()) % 7)


def monthly_start(first):
    """The first Tuesday at 20:00 from the day after the first day on that is its month's first or third."""
    start = datetime.datetime.combine(first + datetime.timedelta(days=1), datetime.time(20), BERLIN)
    return rrule(MONTHLY, count=1, byweekday=(TU(1), TU(3)), dtstart=start)[0]


def cases(first, march):
    """(subject, the component's lines from DTSTART on, the overriding components' lines, the rows
    the import makes of it)."""
    def at(day, offset, time):
        return (day + datetime.timedelta(days=offset)).strftime("%Y%m%d") + ("T" + time if time else "")

    def utc(offset, hour):
        local = datetime.datetime.combine(first + datetime.timedelta(days=offset), datetime.time(hour), BERLIN)
        return local.astimezone(datetime.timezone.utc).strftime("%Y%m%dT%H%M%SZ")

    berlin = "TZID=Europe/Berlin:"
    return [
        ("Weekly with EXDATE", ["DTSTART;" + berlin + at(first, 0, "090000"), "DTEND;" + berlin + at(first, 0, "100000"),
                                "RRULE:FREQ=WEEKLY;COUNT=6", "EXDATE;" + berlin + at(first, 14, "090000")], [], 5),
        ("Moved occurrence", ["DTSTART:" + utc(1, 14), "DTEND:" + utc(1, 15), "RRULE:FREQ=WEEKLY;COUNT=4"],
         [["RECURRENCE-ID:" + utc(8, 14), "DTSTART:" + utc(9, 16), "DTEND:" + utc(9, 17),
           "SUMMARY:Moved occurrence (verschoben)"]], 4),
        ("Hourly", ["DTSTART;" + berlin + at(first, 3, "090000"), "DURATION:PT15M",
                    "RRULE:FREQ=HOURLY;INTERVAL=2;COUNT=3"], [], 3),
        ("Monthly BYDAY list", ["DTSTART;" + berlin + monthly_start(first).strftime("%Y%m%dT%H%M%S"), "DURATION:PT2H",
                                "RRULE:FREQ=MONTHLY;BYDAY=1TU,3TU;COUNT=6"], [], 6),
        ("Timed over three days", ["DTSTART;" + berlin + at(first, 4, "220000"),
                                   "DTEND;" + berlin + at(first, 6, "070000")], [], 3),
        ("Weekly over two days", ["DTSTART;" + berlin + at(first, 11, "220000"),
                                  "DTEND;" + berlin + at(first, 12, "060000"), "RRULE:FREQ=WEEKLY;COUNT=3"], [], 6),
        ("All day over four days", ["DTSTART;VALUE=DATE:" + at(first, 7, ""), "DTEND;VALUE=DATE:" + at(first, 11, "")],
         [], 1),
        ("New York weekly", ["DTSTART;TZID=America/New_York:" + at(march, 0, "120000"),
                             "DTEND;TZID=America/New_York:" + at(march, 0, "130000"), "RRULE:FREQ=WEEKLY;COUNT=6"],
         [], 6),
        ("Weekly series", ["DTSTART;" + berlin + at(first, 2, "180000"), "DTEND;" + berlin + at(first, 2, "190000"),
                           "RRULE:FREQ=WEEKLY;COUNT=8"], [], 1),
        (END_BEFORE_START, ["DTSTART;" + berlin + at(first, 2, "230000"), "DTEND;" + berlin + at(first, 2, "000100")],
         [], 1),
    ]


def calendar(case_list):
    """The file's text (CR LF)."""
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Beispiel//Kalender//DE"]
    for n, (subject, own, overrides, _) in enumerate(case_list):
        uid = "case-%d@beispiel.example" % n
        lines += ["BEGIN:VEVENT", "UID:" + uid, "DTSTAMP:20261201T120000Z", "SUMMARY:" + subject] + own + ["END:VEVENT"]
        for override in overrides:
            lines += ["BEGIN:VEVENT", "UID:" + uid, "DTSTAMP:20261201T120000Z"] + override + ["END:VEVENT"]
    return "\r\n".join(lines + ["END:VCALENDAR", ""])


def expected_starts(first, march):
    """The starts of the singles of three rules, as dateutil expands them."""
    monday = datetime.datetime.combine(first, datetime.time(9), BERLIN)
    return {
        "Weekly with EXDATE": [d for d in rrule(WEEKLY, count=6, dtstart=monday)
                               if d.date() != first + datetime.timedelta(days=14)],
        "New York weekly": list(rrule(WEEKLY, count=6, dtstart=datetime.datetime.combine(march, datetime.time(12),
                                                                                           NEW_YORK))),
        "Monthly BYDAY list": list(rrule(MONTHLY, count=6, byweekday=(TU(1), TU(3)), dtstart=monthly_start(first))),
    }


def calendar_of(path):
    with open(path, "rb") as f:
        return icalendar.Calendar.from_ical(f.read())


def events(path):
    return [c for c in calendar_of(path).walk() if c.name in ("VEVENT", "VTODO")]


def uids_twice(path):
    """The UIDs of the file that more than one component without RECURRENCE-ID carries."""
    uids = [str(c.get("UID")) for c in events(path) if c.get("RECURRENCE-ID") is None]
    return sorted({u for u in uids if uids.count(u) > 1})


def components(path):
    """The file's components by UID: their lines but the times of the export and of the changes."""
    result = {}
    for c in events(path):
        lines = [l for l in c.to_ical().decode().replace("\r\n ", "").split("\r\n")
                 if l and not l.startswith(("DTSTAMP", "CREATED", "LAST-MODIFIED"))]
        result[str(c.get("UID"))] = sorted(lines)
    return result


def starts(path):
    """The components' starts by subject, in Berlin's time, in order."""
    result = {}
    for c in events(path):
        start = c.decoded("DTSTART")
        if isinstance(start, datetime.datetime):
            result.setdefault(str(c.get("SUMMARY")), []).append(start.astimezone(BERLIN))
    return {k: sorted(v) for k, v in result.items()}
