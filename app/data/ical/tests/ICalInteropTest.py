#!/usr/bin/python3
"""The exported iCalendar file against independent readers. ical_probe makes a table of entries of
every kind through the data controller (appointments with and without times, series of every kind
the recurrence dialog makes with each end rule, to-dos of every state) on a data directory under
the zone Europe/Berlin, and exports them:

- python3-icalendar reads the file; every component is compared field by field with what was
  saved (subject, place and notes with umlauts, comma, semicolon, backslash and line breaks,
  private, participants, times in the zone, reminders, to-do fields);
- every series' RRULE (with EXDATE and RDATE) is expanded by python3-dateutil over three years
  from its first day and compared day by day with OX's own expansion of the same entry;
- the file's VTIMEZONE read by dateutil's tzical gives Europe/Berlin's offsets;
- every physical line ends in CR LF and holds at most 75 octets; the 140-character subject folds;
- a second export writes the same bytes but DTSTAMP, the export's time (the same UIDs); a series
  that shows no day is listed and not written; an unwritable target is refused with the German
  text and leaves no file; a target whose path is 259 characters long (the limit) is written;
- a to-do's DUE lies after its DTSTART (a to-do due on its start day has no DTSTART), a done one
  has COMPLETED.
"""
import datetime
import os
import subprocess
import sys

import icalendar
from dateutil import tz as dtz
from dateutil.rrule import rrulestr, rruleset

import oxtest
from oxtest import check, require, winpath

BERLIN = dtz.gettz("Europe/Berlin")


def enc(text):
    return text.replace("%", "%25").replace("\t", "%09").replace("\r", "%0D").replace("\n", "%0A")


class Probe:
    def __init__(self, directory, user, zone="Europe/Berlin"):
        env = dict(os.environ, TZ=zone)
        self.process = subprocess.Popen(oxtest.command("ical_probe", winpath(directory), user), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=env)
        require("probe started", "ready", self.process.stdout.readline().decode("utf-8").strip())

    def ask(self, text):
        self.process.stdin.write((text + "\n").encode("utf-8"))
        self.process.stdin.flush()
        lines = []
        while True:
            line = self.process.stdout.readline().decode("utf-8")
            if not line:
                raise RuntimeError("the probe ended at %r" % text)
            line = line.rstrip("\r\n")
            if line == "done":
                return lines
            lines.append(line)

    def add(self, **fields):
        answer = self.ask("add " + "\t".join("%s=%s" % (k, enc(str(v))) for k, v in fields.items()))
        require("saved %s" % fields.get("subject"), True, len(answer) == 1 and answer[0].startswith("entry "))
        return int(answer[0].split()[1])

    def close(self):
        try:
            self.process.stdin.write(b"quit\n")
            self.process.stdin.flush()
        except OSError:
            pass  # (a probe that has ended already: its exit code tells)
        oxtest.ended(self.process, "the probe's quit", timeout=60)


SPECIAL = "M\u00fcller; Meier, Back\\slash \u00e4\u00f6\u00fc\u00df"
NOTES = "Zeile 1: a,b;c\\d\r\nZeile 2 \u00c4rger\r\n\r\nEnde"
LONG = ("Sehr langer Betreff mit \u00dcberl\u00e4nge, der bei 75 Oktetten gefaltet werden muss; "
        "er enth\u00e4lt Umlaute \u00e4\u00f6\u00fc und geht weiter bis 140 Zeichen.")[:140].ljust(140, "x")

# Series: (subject, pattern: type start end noend default daily workday weekly days byday monthly dom
# instance weekday bydate month, start minute, end minute)
SERIES = [
    ("alle 2 Tage", "0 2024-02-27 2024-06-30 0 0 2 0 0 0000000 1 0 0 0 0 1 0", 480, 540),
    ("Werktags", "0 2024-03-02 2024-03-02 1 0 0 1 0 0000000 1 0 0 0 0 1 0", 450, 465),
    ("2-woechentlich Mo Mi ab Mi", "1 2024-01-03 2025-03-31 0 0 0 0 2 0101000 1 0 0 0 0 1 0", 600, 660),
    ("woechentlich Di Do Sa 10 Jahre", "1 2024-05-01 2024-05-01 0 1 0 0 1 0010101 1 0 0 0 0 1 0", 1020, 1080),
    ("monatlich am 31.", "2 2024-01-31 2024-01-31 1 0 0 0 0 0000000 1 1 31 0 0 1 0", 540, 600),
    ("alle 2 Monate am 30.", "2 2023-12-30 2027-12-31 0 0 0 0 0 0000000 1 2 30 0 0 1 0", 540, 600),
    ("monatlich am 15. ab dem 20.", "2 2024-03-20 2026-12-31 0 0 0 0 0 0000000 1 1 15 0 0 1 0", 700, 730),
    ("zweiter Dienstag", "2 2024-01-01 2026-12-31 0 0 0 0 0 0000000 0 1 0 2 3 1 0", 900, 960),
    ("letzter Freitag alle 3 Monate", "2 2024-02-01 2024-02-01 1 0 0 0 0 0000000 0 3 0 5 6 1 0", 840, 900),
    ("29. Februar ab Schaltjahr", "3 2024-01-10 2024-01-10 1 0 0 0 0 0000000 1 0 29 0 0 1 2", 480, 510),
    ("29. Februar ab 2025", "3 2025-01-10 2031-12-31 0 0 0 0 0 0000000 1 0 29 0 0 1 2", 480, 510),
    ("dritter Montag im Oktober", "3 2024-01-01 2024-01-01 1 0 0 0 0 0000000 1 0 0 3 2 0 10", 600, 720),
    ("letzter Sonntag im Maerz", "3 2024-04-01 2034-12-31 0 0 0 0 0 0000000 1 0 0 5 1 0 3", 600, 660),
    ("Intervall 0 woechentlich", "1 2024-06-05 2024-12-31 0 0 0 0 0 0100100 1 0 0 0 0 1 0", 600, 630),
    ("ganztaegig taeglich", "0 2024-10-20 2024-11-10 0 0 1 0 0 0000000 1 0 0 0 0 1 0", 0, 1439),
    ("Ende vor Beginn", "2 2024-07-10 2024-07-01 0 0 0 0 0 0000000 1 1 12 0 0 1 0", 600, 660),
]


def as_date(value):
    return value.date() if isinstance(value, datetime.datetime) else value


def rule_days(component, first, last, zone):
    """The component's occurrences by dateutil (RRULE, RDATE, EXDATE) between first and last (dates),
    its wall times in the file's zone as dateutil's tzical reads it."""
    start = component.decoded("DTSTART")
    naive = not isinstance(start, datetime.datetime)
    if naive:
        start = datetime.datetime(start.year, start.month, start.day)
    else:
        start = start.replace(tzinfo=zone)
    rules = rruleset()
    rules.rrule(rrulestr(component.get("RRULE").to_ical().decode(), dtstart=start))
    for name, add in (("EXDATE", rules.exdate), ("RDATE", rules.rdate)):
        values = component.get(name)
        if values is None:
            continue
        for value in values if isinstance(values, list) else [values]:
            for d in value.dts:
                dt = d.dt
                if naive and not isinstance(dt, datetime.datetime):
                    dt = datetime.datetime(dt.year, dt.month, dt.day)
                elif not naive:
                    dt = dt.replace(tzinfo=zone)
                add(dt)
    low = datetime.datetime(first.year, first.month, first.day)
    high = datetime.datetime(last.year, last.month, last.day, 23, 59, 59)
    if not naive:
        low, high = low.replace(tzinfo=start.tzinfo), high.replace(tzinfo=start.tzinfo)
    return [as_date(d.astimezone(BERLIN) if not naive else d) for d in rules.between(low, high, inc=True)]


def local_day(value):
    return as_date(value.astimezone(BERLIN) if isinstance(value, datetime.datetime) else value)


def day(text):
    return datetime.date(int(text[0:4]), int(text[4:6]), int(text[6:8]))


def main():
    folder = oxtest.folder("ical_interop_")
    data = os.path.join(folder, "data")
    os.makedirs(data)
    probe = Probe(data, "ANNA")
    try:
        ids = {}
        ids["special"] = probe.add(subject=SPECIAL, place="Raum 3, Geb\u00e4ude A; Nord", notes=NOTES,
                                   day="2024-03-01", start=540, end=615, remind=1, lead=15, private=1,
                                   **{"with": "Frau M\u00fcller, Herr \u00d6z"})
        ids["long"] = probe.add(subject=LONG, day="2024-03-04", start=600, end=660)
        ids["allday"] = probe.add(subject="Betriebsausflug", day="2024-07-01", start=0, end=1439)
        ids["summer"] = probe.add(subject="Sommerzeit", day="2024-07-15", start=1410, end=1439, remind=1, lead=30)
        ids["rtf"] = probe.add(subject="Notiz RTF", day="2024-03-05", start=480, end=490,
                               notes="{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Fett \\b wichtig\\b0\\par zweite Zeile}")
        # Notes that are empty once their trailing line breaks go: no DESCRIPTION at all; other
        # notes lose only their trailing line breaks.
        blank_notes = {
            "RTF leer": ("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 }", None),
            "RTF nur Umbr\u00fcche": ("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\par\\par\\par }", None),
            "Text nur Umbr\u00fcche": ("\r\n\r\n", None),
            "Text mit Umbr\u00fcchen am Ende": ("Erste\r\n\r\nZweite\r\n\r\n", "Erste\n\nZweite"),
            "RTF mit Umbr\u00fcchen am Ende": ("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0 Oben\\par\\par\\par }", "Oben"),
        }
        for subject, (notes, _) in blank_notes.items():
            ids[subject] = probe.add(subject=subject, day="2024-03-06", start=480, end=490, notes=notes)
        todos = [("Aufgabe N", "N", "1", 0), ("Aufgabe I", "I", "2", 40), ("Aufgabe E", "E", "3", 100),
                 ("Aufgabe W", "W", "4", 10), ("Aufgabe Z", "Z", "5", 0), ("Aufgabe ohne", "", "", 0)]
        for subject, state, prio, percent in todos:
            ids[subject] = probe.add(kind="todo", subject=subject, day="2024-04-01", due="2024-04-10", start=720,
                                     state=state, priority=prio, percent=percent, remind=1, lead=60)
        # Due on their start day: without a time, at midnight, later that day.
        same_day = {"Aufgabe am Tag": -1, "Aufgabe um Mitternacht": 0, "Aufgabe am Abend": 1080}
        for subject, minute in same_day.items():
            ids[subject] = probe.add(kind="todo", subject=subject, day="2024-04-02", due="2024-04-02", start=minute,
                                     state="N")
        for subject, pattern, start, end in SERIES:
            ids[subject] = probe.add(subject=subject, pattern=pattern, start=start, end=end)
        nothing = probe.add(subject="Serie ohne Tag", pattern="1 2024-01-01 2024-12-31 0 0 0 0 1 0000000 1 0 0 0 0 1 0",
                            start=600, end=660)

        target = os.path.join(folder, "Termine.ics")
        answer = probe.ask("export " + winpath(target))
        require("export", "exported %d" % (len(ids)), answer[0])
        check("the series without a day is listed", ["report Serie ohne Tag: Die Serie hat keinen Tag und wurde nicht exportiert."],
              answer[1:])
        raw = open(target, "rb").read()
        text = raw.decode("utf-8")
        lines = raw.split(b"\r\n")
        check("the file ends in CR LF", b"", lines[-1])
        check("no bare LF", raw.count(b"\n"), raw.count(b"\r\n"))
        check("no line longer than 75 octets", [], [l for l in lines if len(l) > 75])
        check("the header", ["BEGIN:VCALENDAR", "VERSION:2.0"], text.split("\r\n")[:2])
        for line in ("CALSCALE:GREGORIAN", "PRODID:"):
            check("header " + line, True, ("\r\n" + line) in text)

        cal = icalendar.Calendar.from_ical(raw)
        components = {}
        for c in cal.walk():
            if c.name in ("VEVENT", "VTODO"):
                uid = str(c.get("UID"))
                check("UID unique %s" % uid, False, uid in components)
                components[uid] = c
        check("components", len(ids), len(components))
        uids = {}
        for key, nid in ids.items():
            uid = probe.ask("uid %d" % nid)[0].split(" ", 1)[1]
            uids[key] = uid
            check("component of %s" % key, True, uid in components)
        require("every entry written", True, all(u in components for u in uids.values()))
        check("no component for the series without a day", False,
              any(str(c.get("SUMMARY")) == "Serie ohne Tag" for c in components.values()))

        # Field by field.
        e = components[uids["special"]]
        check("subject", SPECIAL, str(e.get("SUMMARY")))
        check("place", "Raum 3, Geb\u00e4ude A; Nord", str(e.get("LOCATION")))
        check("notes", NOTES.replace("\r\n", "\n"), str(e.get("DESCRIPTION")))
        check("private", "PRIVATE", str(e.get("CLASS")))
        check("participants", "Frau M\u00fcller, Herr \u00d6z", str(e.get("X-OX-WITH")))
        start, end = e.decoded("DTSTART"), e.decoded("DTEND")
        check("start", datetime.datetime(2024, 3, 1, 9, 0, tzinfo=BERLIN), start.astimezone(BERLIN))
        check("start in UTC", datetime.datetime(2024, 3, 1, 8, 0), start.astimezone(dtz.UTC).replace(tzinfo=None))
        check("end", datetime.datetime(2024, 3, 1, 10, 15, tzinfo=BERLIN), end.astimezone(BERLIN))
        alarms = [a for a in e.walk() if a.name == "VALARM"]
        check("one alarm", 1, len(alarms))
        check("alarm action", "DISPLAY", str(alarms[0].get("ACTION")))
        check("alarm trigger", datetime.timedelta(minutes=-15), alarms[0].decoded("TRIGGER"))
        check("the long subject", LONG, str(components[uids["long"]].get("SUMMARY")))
        check("the long subject folds", True, len([l for l in lines if l.startswith(b" ")]) > 0)
        a = components[uids["allday"]]
        check("all day start", datetime.date(2024, 7, 1), a.decoded("DTSTART"))
        check("all day end", datetime.date(2024, 7, 2), a.decoded("DTEND"))
        s = components[uids["summer"]]
        check("summer time in UTC", datetime.datetime(2024, 7, 15, 21, 30),
              s.decoded("DTSTART").astimezone(dtz.UTC).replace(tzinfo=None))
        check("notes of RTF as text", "Fett wichtig\nzweite Zeile", str(components[uids["rtf"]].get("DESCRIPTION")))
        for subject, (_, expected) in blank_notes.items():
            description = components[uids[subject]].get("DESCRIPTION")
            check("notes of " + subject, expected, None if description is None else str(description))
        check("no empty DESCRIPTION line", False, "\r\nDESCRIPTION:\r\n" in text)
        check("no alarm without a reminder", [], [x for x in components[uids["long"]].walk() if x.name == "VALARM"])

        statuses = {"N": "NEEDS-ACTION", "I": "IN-PROCESS", "E": "COMPLETED", "W": "NEEDS-ACTION", "Z": "CANCELLED",
                    "": "NEEDS-ACTION"}
        for subject, state, prio, percent in todos:
            t = components[uids[subject]]
            check(subject + " kind", "VTODO", t.name)
            check(subject + " status", statuses[state], str(t.get("STATUS")))
            check(subject + " state", state, str(t.get("X-OX-STATE")) if t.get("X-OX-STATE") is not None else None)
            check(subject + " priority", {"": None, "1": 1, "2": 3, "3": 5, "4": 7, "5": 9}[prio], t.get("PRIORITY"))
            check(subject + " percent", percent, t.get("PERCENT-COMPLETE"))
            check(subject + " due", datetime.datetime(2024, 4, 10, 12, 0, tzinfo=BERLIN), t.decoded("DUE").astimezone(BERLIN))
            check(subject + " start", datetime.date(2024, 4, 1), t.decoded("DTSTART").astimezone(BERLIN).date())
            alarm = [x for x in t.walk() if x.name == "VALARM"]
            check(subject + " alarm before due", ("END", datetime.timedelta(minutes=-60)),
                  (alarm[0]["TRIGGER"].params.get("RELATED"), alarm[0].decoded("TRIGGER")) if alarm else None)

        # DUE after DTSTART (RFC 5545 3.8.2.3); COMPLETED of the done one.
        for c in components.values():
            if c.name == "VTODO" and c.get("DTSTART") is not None:
                start, due = c.decoded("DTSTART"), c.decoded("DUE")
                if not isinstance(start, datetime.datetime):
                    start, due = datetime.datetime.combine(start, datetime.time()), datetime.datetime.combine(due, datetime.time())
                check("%s: DUE after DTSTART" % c.get("SUMMARY"), True, due > start)
        check("a to-do due on its start day: DTSTART only when earlier",
              {"Aufgabe am Tag": None, "Aufgabe um Mitternacht": None, "Aufgabe am Abend": datetime.date(2024, 4, 2)},
              {s: (local_day(components[uids[s]].decoded("DTSTART"))
                   if components[uids[s]].get("DTSTART") is not None else None) for s in same_day})
        check("the due times of those", [datetime.date(2024, 4, 2), datetime.datetime(2024, 4, 2, 0, 0, tzinfo=BERLIN),
                                         datetime.datetime(2024, 4, 2, 18, 0, tzinfo=BERLIN)],
              [components[uids["Aufgabe am Tag"]].decoded("DUE")] +
              [components[uids[s]].decoded("DUE").astimezone(BERLIN) for s in ("Aufgabe um Mitternacht", "Aufgabe am Abend")])
        check("COMPLETED of the done to-do only", {"Aufgabe E"},
              {str(c.get("SUMMARY")) for c in components.values() if c.get("COMPLETED") is not None})

        # Series: dateutil's days over three years equal OX's.
        zones = dtz.tzical(target)
        file_zone = zones.get(zones.keys()[0])
        for subject, pattern, start_minute, end_minute in SERIES:
            c = components[uids[subject]]
            ox_days = [day(d) for d in probe.ask("days %d" % ids[subject])[0].split()[2].split(",")]
            first = ox_days[0]
            last = first.replace(year=first.year + 3) if not (first.month == 2 and first.day == 29) else \
                datetime.date(first.year + 3, 2, 28)
            expected = [d for d in ox_days if d <= last]
            oxtest.check_list("days of %s (%s)" % (subject, c.get("RRULE").to_ical().decode()), expected,
                              rule_days(c, first, last, file_zone))
            start = c.decoded("DTSTART")
            check("first day of %s" % subject, first, as_date(start))
            if start_minute == 0 and end_minute == 1439:
                check("%s has dates" % subject, False, isinstance(start, datetime.datetime))
            else:
                check("%s time" % subject, (start_minute // 60, start_minute % 60),
                      (start.astimezone(BERLIN).hour, start.astimezone(BERLIN).minute))
        check("the weekly series counts its weeks from Wednesday", "WE",
              components[uids["2-woechentlich Mo Mi ab Mi"]].get("RRULE")["WKST"][0])
        check("the clamped monthly day", ("28,29,30,31", "-1"),
              tuple(",".join(str(v) for v in components[uids["monatlich am 31."]].get("RRULE")[k]) for k in ("BYMONTHDAY", "BYSETPOS")))

        # The zone as dateutil reads the VTIMEZONE.
        zone = file_zone
        for when in (datetime.datetime(2024, 1, 15, 12), datetime.datetime(2024, 7, 15, 12),
                     datetime.datetime(2031, 3, 30, 3, 30), datetime.datetime(2031, 10, 26, 1, 30)):
            check("zone offset at %s" % when, BERLIN.utcoffset(when), zone.utcoffset(when))

        # The same bytes again, but the export's time.
        def without_stamps(data):
            return [l for l in data.split(b"\r\n") if not l.startswith(b"DTSTAMP:")]
        again = os.path.join(folder, "nochmal.ics")
        before = datetime.datetime.utcnow().replace(microsecond=0)
        require("second export", "exported %d" % len(ids), probe.ask("export " + winpath(again))[0])
        after = datetime.datetime.utcnow().replace(microsecond=0) + datetime.timedelta(seconds=1)
        again_raw = open(again, "rb").read()
        check("a second export writes the same bytes but DTSTAMP", without_stamps(raw), without_stamps(again_raw))
        stamps = {l for l in again_raw.split(b"\r\n") if l.startswith(b"DTSTAMP:")}
        check("one DTSTAMP, the export's time", True, len(stamps) == 1 and
              before <= datetime.datetime.strptime(stamps.pop().decode()[8:], "%Y%m%dT%H%M%SZ") <= after)

        # A target at the length limit of a path (259 characters): its temporary file fits too.
        deep = os.path.join(folder, "tief")
        while len(winpath(os.path.join(deep, "x" * 60))) < 259 - 20:
            deep = os.path.join(deep, "Ordner_mit_langem_Namen")
        os.makedirs(deep)
        name = "T" * (259 - len(winpath(deep)) - 1 - 4) + ".ics"
        at_limit = os.path.join(deep, name)
        require("the target's path has 259 characters", 259, len(winpath(at_limit)))
        check("a target at the limit is written", "exported %d" % len(ids), probe.ask("export " + winpath(at_limit))[0])
        check("nothing else in its folder", [name], os.listdir(deep))

        # Targets that cannot be written.
        protected = os.path.join(folder, "geschuetzt.ics")
        with open(protected, "w") as f:
            f.write("alt")
        subprocess.run(oxtest.wine() + ["cmd", "/c", "attrib", "+r", winpath(protected)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=oxtest.scaled(60))
        answer = probe.ask("export " + winpath(protected))
        check("a write-protected target", "failed Die Datei \u201e%s\u201c kann nicht geschrieben werden." % winpath(protected),
              answer[0])
        check("the protected file unchanged", "alt", open(protected).read())
        missing = os.path.join(folder, "fehlt", "Termine.ics")
        answer = probe.ask("export " + winpath(missing))
        check("a folder that does not exist", True, answer[0].startswith("failed Die Datei"))
        check("nothing left beside the targets", sorted(["data", "Termine.ics", "nochmal.ics", "geschuetzt.ics", "tief"]),
              sorted(os.listdir(folder)))
    finally:
        probe.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
