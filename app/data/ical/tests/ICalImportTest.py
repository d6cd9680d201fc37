#!/usr/bin/python3
"""iCalendar files imported into a user's entries, against independent readers. ical_probe imports
through the data controller (under the zone Europe/Berlin, user ANNA) files written by hand in the
styles of a web calendar, a desktop program and a phone (fixtures/); the rows are read by
python3-dbfread and compared field by field, the report line by line:

- times in UTC, with a VTIMEZONE, with a well-known zone and with an unknown one; DURATION; all
  day; a weekly series with UNTIL and a yearly and a monthly one OX holds as series; a series
  with EXDATE and an overridden occurrence, a monthly rule of two weekdays and an hourly one as
  single appointments (the monthly one checked day by day against python3-dateutil); an all-day
  event over five days as a daily series, a night over two days as two appointments; reminders
  before the start and at a moment, one after the start left; participants from ATTENDEEs;
  private; to-dos with priority, state, percentage and due time; a subject cut to 140 characters
  and characters the table cannot hold replaced (the euro sign kept); a journal, free/busy data and a broken
  component listed; the UID kept in APP_DAT2;
- the same files again change nothing; a later SEQUENCE changes the entry, an older version
  afterwards is listed and changes nothing; a file that is no iCalendar file changes no byte;
- a round trip: entries of every kind exported, imported into an empty data directory and
  exported again give the same components;
- two stations: while station B holds an entry's row (its dialog open), A imports a change of the
  entry: A lists it as busy and leaves it; B's save is in the row;
- a calendar with a past (fixtures/vergangenheit.ics, imported at 15.12.2026 10:00): a monthly
  series since 2012 that OX cannot hold becomes the singles of two years from the day of the import
  (today's with its reminder stored acknowledged, STATUS "N"), one it holds reminds from its next
  occurrence (D_NEXT_OC), a past single's reminder is stored acknowledged, a future one's is not,
  the report counts them; a yearly birthday from 1850 is a series from 1900; a timed event over 40
  days is 31 appointments; a to-do without dates is listed; DTSTART off its rule counts in COUNT;
  zones by IANA names (Europe/Oslo, America/Halifax) at dateutil's times; the same file again is
  unchanged and lists nothing; a file whose lines end in a CR alone reads as with CR LF;
- exchange within the same minute: station A exports, B imports, A changes the place and exports
  again at once, B imports: B has the new place (SEQUENCE grew, DTSTAMP is the export's time); B's
  change goes back to A the same way;
- OX's own file of the cases of icalcases.py (recurrences and events that become single
  appointments: an EXDATE, a moved occurrence, hourly, two weekdays a month, New York's zone, over
  several days) imported again twice, then the original file: nothing made or changed, the table's
  bytes as they were; a second export writes the same components and no UID twice; the singles at
  dateutil's times; an event whose end lies before its start at its start without length, listed;
- entries that imports of former builds made twice (an occurrence's single and its copies): the
  export writes no UID twice, and its file imported again makes nothing.
"""
import datetime
import hashlib
import os
import struct
import subprocess
import sys

import dbfread
import icalendar
from dateutil.rrule import MONTHLY, TU, rrule
from dateutil.tz import gettz

import icalcases
import oxtest
from oxtest import check, require, winpath

FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures")
TERMIN = [("version", "H"), ("start_minute", "h"), ("end_minute", "h"), ("start", "l"), ("end", "l"),
          ("no_end", "l"), ("ten_years", "l"), ("kind", "l"), ("daily", "H"), ("workdays", "l"), ("weekly", "H")] + \
         [("day%d" % i, "l") for i in range(7)] + [("by_day", "l"), ("monthly", "H"), ("day_of_month", "H"),
                                                  ("instance", "H"), ("weekday", "H"), ("by_date", "l"), ("month", "H")]


def pattern(row):
    data = bytes.fromhex(row["TERMIN"].strip())
    fmt = "<" + "".join(code for _, code in TERMIN)
    return dict(zip((name for name, _ in TERMIN), struct.unpack(fmt, data)))


def serial(day):
    return (day - datetime.date(1900, 1, 1)).days


class Probe:
    def __init__(self, directory, user="ANNA", now="2025-01-01 08:00"):
        # (the fixtures' dates lie ahead of the import's "now")
        env = dict(os.environ, TZ="Europe/Berlin", OX_TEST_ICAL_NOW=now)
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

    def import_file(self, path):
        lines = self.ask("import " + winpath(path))
        counts = {}
        words = lines[0].split() if lines else []
        if words and words[0] == "imported":
            counts = dict(zip(words[2::2], (int(w) for w in words[3::2])))
            counts["taken"] = int(words[1])
        return lines[0] if lines else "", counts, [l[len("report "):] for l in lines[1:] if l.startswith("report ")]

    def close(self):
        try:
            self.process.stdin.write(b"quit\n")
            self.process.stdin.flush()
        except OSError:
            pass  # (a probe that has ended already: its exit code tells)
        oxtest.ended(self.process, "the probe's quit", timeout=60)


def rows(directory):
    path = [os.path.join(directory, n) for n in os.listdir(directory) if n.upper() == "OX4.DBE"][0]
    # The table's text is code page 850 with the euro sign where code page 858 has it.
    return [{k.upper(): v for k, v in r.items()} for r in dbfread.DBF(path, encoding="cp858")]


def by_subject(table, subject):
    return [r for r in table if r["BETREFF"].strip() == subject]


def fields(r):
    return (r["TYPE"], r["SERIE"].strip(), r["D_FIRST_OC"], r["D_LAST_OC"], int(r["T_BEGIN"]), int(r["T_END"]))


def digest(directory):
    h = hashlib.sha256()
    for name in sorted(os.listdir(directory)):
        with open(os.path.join(directory, name), "rb") as f:
            h.update(name.encode() + f.read())
    return h.hexdigest()


D = datetime.date


def fixtures(folder):
    data = os.path.join(folder, "fixtures")
    os.mkdir(data)
    probe = Probe(data)
    try:
        line, counts, report = probe.import_file(os.path.join(FIXTURES, "webkalender.ics"))
        check("web calendar: entries made", 39, counts.get("made"))
        check("web calendar: report", [
            "Team: Die Wiederholung kann velmar chronivo nicht als Serie speichern (RECURRENCE-ID); sie wurde als 5 einzelne Termine \u00fcbernommen.",
            "Urlaub: Der ganzt\u00e4gige Eintrag \u00fcber mehrere Tage wurde als t\u00e4gliche Serie vom 14.04.2025 bis 18.04.2025 \u00fcbernommen.",
            "Nachtzug nach Wien: Der Eintrag \u00fcber mehrere Tage (01.05.2025 bis 02.05.2025) wurde als 2 Termine \u00fcbernommen, einer je Tag.",
            "Stammtisch: Die Wiederholung kann velmar chronivo nicht als Serie speichern (FREQ=MONTHLY;BYDAY=1TU,3TU;UNTIL=20251231T230000Z); sie wurde als 24 einzelne Termine \u00fcbernommen.",
            "Tabletten: Die Wiederholung kann velmar chronivo nicht als Serie speichern (FREQ=HOURLY;INTERVAL=2;COUNT=3); sie wurde als 3 einzelne Termine \u00fcbernommen.",
        ], report)
        line, counts, report = probe.import_file(os.path.join(FIXTURES, "buerokalender.ics"))
        check("desktop program: entries made", 4, counts.get("made"))
        long_subject = ("Sehr langer Betreff mit vielen W\u00f6rtern, der l\u00e4nger ist als die 140 Zeichen, die OX f\u00fcr "
                        "einen Betreff hat; " * 2).strip()[:140]
        check("desktop program: report", [long_subject + ": Der Betreff wurde auf 140 Zeichen gek\u00fcrzt."], report)
        line, counts, report = probe.import_file(os.path.join(FIXTURES, "telefon.ics"))
        check("phone: counts", (3, 2, 3), (counts.get("made"), counts.get("adjusted"), counts.get("skipped")))
        arzt = "Arzttermin Kinderarzt mit einem Betreff\tder \u00fcber eine Zeile hinaus gefaltet ist"
        check("phone: report", [
            "Notiz vom Urlaub: Journaleintr\u00e4ge (VJOURNAL) kann velmar chronivo nicht speichern; nicht \u00fcbernommen.",
            "(ohne Betreff): Frei/Belegt-Angaben (VFREEBUSY) kann velmar chronivo nicht speichern; nicht \u00fcbernommen.",
            "Kaputter Termin: Zeile 49 ist fehlerhaft; der Eintrag wurde nicht \u00fcbernommen.",
            "Fr\u00fchst\u00fcck mit ? f\u00fcr 10 \u20ac: Ein Zeichen, das velmar chronivo nicht speichern kann, wurde durch \u201e?\u201c ersetzt.",
            arzt + ": Die Zeitzone \u201eMars/Olympus_Mons\u201c ist unbekannt; die Zeiten wurden als Ortszeit \u00fcbernommen.",
            arzt + ": Die Erinnerung (DISPLAY PT10M) kann velmar chronivo nicht speichern; ohne diese Erinnerung \u00fcbernommen.",
        ], report)

        table = rows(data)
        check("every row the user's", {"ANNA"}, {r["USER"].strip() for r in table})
        z = by_subject(table, "Zahnarzt")
        check("UTC times as local time (CET)", [("AF", "", D(2025, 3, 10), D(2025, 3, 10), 540, 600)], [fields(r) for r in z])
        check("place and notes", ("Praxis Dr. Wei\u00df, Lindenstra\u00dfe 4", "Kontrolle\r\nVersichertenkarte mitnehmen!"),
              (z[0]["ORT"].strip(), z[0]["NOTIZEN"]) if z else None)
        check("a reminder 30 minutes before", ("1", 30), (z[0]["REMIND"], int(z[0]["T_REMSPAN"])) if z else None)
        check("the UID kept", True, bool(z) and "UID:7kq2c1r0a9p3m5n8@webkalender.example" in z[0]["APP_DAT2"])
        y = by_subject(table, "Yoga")
        check("a weekly series", [("AW", "1", D(2025, 3, 3), D(2025, 6, 30), 1110, 1170)], [fields(r) for r in y])
        if y:
            p = pattern(y[0])
            check("weekly on Monday every week", (1, 1, 1, 0, 0), (p["kind"], p["weekly"], p["day1"], p["day0"], p["no_end"]))
        team = sorted((r["D_FIRST_OC"], int(r["T_BEGIN"]), r["BETREFF"].strip()) for r in table if r["BETREFF"].startswith("Team"))
        check("the series with an exception and an override", [
            (D(2025, 3, 4), 600, "Team"), (D(2025, 3, 18), 840, "Team (verschoben)"), (D(2025, 3, 25), 600, "Team"),
            (D(2025, 4, 1), 600, "Team"), (D(2025, 4, 8), 600, "Team")], team)
        check("an all-day event over five days", [("AD", "1", D(2025, 4, 14), D(2025, 4, 18), 0, 1439)],
              [fields(r) for r in by_subject(table, "Urlaub")])
        check("a night over two days", [("AF", "", D(2025, 5, 1), D(2025, 5, 1), 1320, 1439),
                                         ("AF", "", D(2025, 5, 2), D(2025, 5, 2), 0, 420)],
              sorted(fields(r) for r in by_subject(table, "Nachtzug nach Wien")))
        oma = by_subject(table, "Geburtstag Oma")
        check("a yearly all-day series without an end", [("AY", "1", 0, 1439)],
              [(r["TYPE"], r["SERIE"].strip(), int(r["T_BEGIN"]), int(r["T_END"])) for r in oma])
        if oma:
            p = pattern(oma[0])
            check("yearly on 12 April", (3, 1, 4, 12, 1, serial(D(1950, 4, 12))),
                  (p["kind"], p["by_date"], p["month"], p["day_of_month"], p["no_end"], p["start"]))
        m = by_subject(table, "Monatsabschluss")
        if m:
            p = pattern(m[0])
            check("monthly on the last Friday", (2, 0, 1, 5, 6, 1),
                  (p["kind"], p["by_day"], p["monthly"], p["instance"], p["weekday"], p["no_end"]))
        check("one row for the monthly series", 1, len(m))
        expected = [d.date() for d in rrule(MONTHLY, dtstart=datetime.datetime(2025, 1, 7, 20),
                                            until=datetime.datetime(2025, 12, 31, 23), byweekday=(TU(1), TU(3)))]
        check("the monthly rule of two weekdays, day by day (dateutil)", expected,
              sorted(r["D_FIRST_OC"] for r in by_subject(table, "Stammtisch")))
        check("the hourly rule", [(D(2025, 3, 20), 540, 555), (D(2025, 3, 20), 660, 675), (D(2025, 3, 20), 780, 795)],
              sorted((r["D_FIRST_OC"], int(r["T_BEGIN"]), int(r["T_END"])) for r in by_subject(table, "Tabletten")))

        pb = by_subject(table, "Projektbesprechung")
        check("the desktop program's event", [("AF", "", D(2025, 6, 12), D(2025, 6, 12), 840, 930)], [fields(r) for r in pb])
        if pb:
            check("private, participants, reminder", ("1", "Anna Schmidt, Bernd Kraus", "1", 15),
                  (pb[0]["PRIVAT"], pb[0]["WITH"].strip(), pb[0]["REMIND"], int(pb[0]["T_REMSPAN"])))
            check("notes with escapes", "Tagesordnung:\r\n1. Stand, Termine; Kosten\r\n2. C:\\Projekte\\Angebot",
                  pb[0]["NOTIZEN"])
        check("the subject cut to 140 characters", 1, len(by_subject(table, long_subject)))
        todo = by_subject(table, "Angebot schreiben")
        check("a to-do", [("TD", D(2025, 6, 15), D(2025, 6, 20), 1020, "1", "I", 50, "1", 60)],
              [(r["TYPE"], r["D_FIRST_OC"], r["D_LAST_OC"], int(r["T_BEGIN"]), r["PRIO"], r["TODOSTAT"],
                int(r["PERCDONE"]), r["REMIND"], int(r["T_REMSPAN"])) for r in todo])
        check("a completed to-do due on a day", [("TD", D(2025, 6, 25), -1, "5", "E")],
              [(r["TYPE"], r["D_LAST_OC"], int(r["T_BEGIN"]), r["PRIO"], r["TODOSTAT"])
               for r in by_subject(table, "Rechnung bezahlen")])

        f = by_subject(table, "Fr\u00fchst\u00fcck mit ? f\u00fcr 10 \u20ac")
        check("the phone's event", [("AF", "", D(2025, 7, 2), D(2025, 7, 2), 510, 570)], [fields(r) for r in f])
        check("a reminder at a moment (08:15 local): 15 minutes", ("1", 15),
              (f[0]["REMIND"], int(f[0]["T_REMSPAN"])) if f else None)
        a = by_subject(table, arzt)
        check("an unknown zone as local time, DURATION", [("AF", "", D(2025, 7, 3), D(2025, 7, 3), 615, 660)],
              [fields(r) for r in a])
        check("the reminder after the start left", "", a[0]["REMIND"].strip() if a else None)
        check("an all-day event of one day", [("AF", "", D(2025, 7, 6), D(2025, 7, 6), 0, 1439)],
              [fields(r) for r in by_subject(table, "Grillen")])
        check("nothing of the journal, free/busy and the broken event", [],
              [r["BETREFF"] for r in table if r["BETREFF"].strip() in ("Notiz vom Urlaub", "Kaputter Termin")])

        # Again: nothing changes.
        before = digest(data)
        for name, total in (("webkalender.ics", 39), ("buerokalender.ics", 4), ("telefon.ics", 3)):
            line, counts, report = probe.import_file(os.path.join(FIXTURES, name))
            check("%s again: nothing made or changed" % name, (0, 0, total),
                  (counts.get("made"), counts.get("changed"), counts.get("unchanged")))
            # (what was adjusted was listed at the first import; the skipped are listed again)
            check("%s again: nothing adjusted" % name, 0, counts.get("adjusted"))
            check("%s again: only the skipped listed" % name, counts.get("skipped"), len(report))
        check("the table as it was after the second imports", before, digest(data))

        # A later version changes the entry; the older one afterwards changes nothing.
        with open(os.path.join(FIXTURES, "webkalender.ics"), encoding="utf-8", newline="") as f:
            text = f.read()
        newer = text.replace("SEQUENCE:0\r\nSTATUS:CONFIRMED\r\nSUMMARY:Zahnarzt",
                             "SEQUENCE:1\r\nSTATUS:CONFIRMED\r\nSUMMARY:Zahnarzt (verlegt)").replace(
                             "DTSTART:20250310T080000Z\r\nDTEND:20250310T090000Z", "DTSTART:20250312T130000Z\r\nDTEND:20250312T140000Z")
        require("the fixture changed", True, newer != text)
        path = os.path.join(folder, "neuer.ics")
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(newer)
        # Meanwhile OX's user changes the place (as a dialog's OK writes it).
        zahnarzt = by_subject(rows(data), "Zahnarzt")[0]
        require("OX's change", ["held", "written"], probe.ask("hold %d" % int(zahnarzt["RECORDID"])) +
                probe.ask("place %d Praxis am Markt" % int(zahnarzt["RECORDID"])))
        line, counts, report = probe.import_file(path)
        check("a later SEQUENCE: one entry changed", (0, 1), (counts.get("made"), counts.get("changed")))
        table = rows(data)
        check("the changed entry", [("AF", "", D(2025, 3, 12), D(2025, 3, 12), 840, 900)],
              [fields(r) for r in by_subject(table, "Zahnarzt (verlegt)")])
        check("the place OX's user changed stays (the other calendar did not change it)", ["Praxis am Markt"],
              [r["ORT"].strip() for r in by_subject(table, "Zahnarzt (verlegt)")])
        check("no copy of the old one", [], by_subject(table, "Zahnarzt"))
        line, counts, report = probe.import_file(path)
        check("the later version again: nothing changed, nothing listed for it", (0, 0, []),
              (counts.get("made"), counts.get("changed"), [l for l in report if l.startswith("Zahnarzt")]))
        line, counts, report = probe.import_file(os.path.join(FIXTURES, "webkalender.ics"))
        check("the older version: nothing changed", (0, 0), (counts.get("made"), counts.get("changed")))
        check("the older version listed", True, any(l.startswith("Zahnarzt: Der Eintrag in velmar chronivo weicht ab") for l in report))

        # No iCalendar file: nothing changes.
        before = digest(data)
        bad = os.path.join(folder, "kaputt.ics")
        with open(bad, "wb") as f:
            f.write(b"BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Anna\r\nEND:VCARD\r\n")
        line, counts, report = probe.import_file(bad)
        check("no iCalendar file", "failed Die Datei \u201e%s\u201c ist keine iCalendar-Datei. Es wurde nichts \u00fcbernommen." %
              winpath(bad), line)
        line, counts, report = probe.import_file(os.path.join(folder, "fehlt.ics"))
        check("a missing file", "failed Die Datei \u201e%s\u201c kann nicht gelesen werden." % winpath(os.path.join(folder, "fehlt.ics")),
              line)
        check("the table unchanged after the broken files", before, digest(data))
    finally:
        probe.close()


def round_trip(folder):
    first, second = os.path.join(folder, "a"), os.path.join(folder, "b")
    os.mkdir(first)
    os.mkdir(second)
    probe = Probe(first)
    try:
        specs = [
            "subject=Termin\tday=2025-03-10\tstart=540\tend=600\tplace=Raum 1\twith=Jana\tnotes=Zeile 1%0D%0AZeile 2\tremind=1\tlead=10\tprivate=1",
            "subject=Ganzer Tag\tday=2025-03-11\tstart=0\tend=1439",
            "subject=T\u00e4glich\tday=2025-03-01\tstart=480\tend=510\tpattern=0 2025-03-01 2025-05-31 0 0 3 0 0 0000000 1 0 0 0 0 1 0",
            "subject=Werktags\tday=2025-03-01\tstart=450\tend=465\tpattern=0 2025-03-01 2025-03-01 1 0 0 1 0 0000000 1 0 0 0 0 1 0",
            "subject=Alle zwei Wochen\tday=2025-03-05\tstart=600\tend=660\tpattern=1 2025-03-05 2026-03-05 0 0 0 0 2 0101000 1 0 0 0 0 1 0",
            "subject=Am 31.\tday=2025-01-31\tstart=540\tend=600\tpattern=2 2025-01-31 2025-01-31 1 0 0 0 0 0000000 1 1 31 0 0 1 0",
            "subject=Zweiter Dienstag\tday=2025-01-01\tstart=900\tend=960\tpattern=2 2025-01-01 2025-01-01 0 1 0 0 0 0000000 0 1 0 2 3 1 0",
            "subject=29. Februar\tday=2024-01-10\tstart=480\tend=510\tpattern=3 2024-01-10 2024-01-10 1 0 0 0 0 0000000 1 0 29 0 0 1 2",
            "subject=Letzter Sonntag im M\u00e4rz\tday=2025-01-01\tstart=600\tend=660\tpattern=3 2025-01-01 2035-01-01 0 0 0 0 0 0000000 1 0 0 5 1 0 3",
            "kind=todo\tsubject=Aufgabe\tday=2025-04-01\tdue=2025-04-10\tstart=720\tpriority=3\tstate=W\tpercent=10\tremind=1\tlead=30",
            "kind=todo\tsubject=Ohne Status\tday=2025-04-01\tdue=2025-04-02\tstart=-1",
        ]
        for spec in specs:
            require("made " + spec.split("\t")[0], True, probe.ask("add kind=appointment\t" + spec if not spec.startswith("kind")
                                                                   else "add " + spec)[0].startswith("entry "))
        exported = os.path.join(folder, "a.ics")
        require("exported", "exported %d" % len(specs), probe.ask("export " + winpath(exported))[0])
    finally:
        probe.close()
    probe = Probe(second)
    try:
        line, counts, report = probe.import_file(exported)
        check("the round trip's import", (len(specs), []), (counts.get("made"), report))
        again = os.path.join(folder, "b.ics")
        require("exported again", "exported %d" % len(specs), probe.ask("export " + winpath(again))[0])
    finally:
        probe.close()

    def components(path):
        cal = icalendar.Calendar.from_ical(open(path, "rb").read())
        result = {}
        for c in cal.walk():
            if c.name in ("VEVENT", "VTODO"):
                lines = [l for l in c.to_ical().decode().replace("\r\n ", "").split("\r\n")
                         if l and not l.startswith(("DTSTAMP", "CREATED", "LAST-MODIFIED"))]
                result[str(c.get("UID"))] = sorted(lines)
        return result

    a, b = components(exported), components(again)
    check("the same UIDs", sorted(a), sorted(b))
    for uid in sorted(a):
        check("the same component " + uid, a[uid], b.get(uid))


def two_stations(folder):
    data = os.path.join(folder, "stations")
    os.mkdir(data)
    a, b = Probe(data), Probe(data)
    try:
        line, counts, report = a.import_file(os.path.join(FIXTURES, "buerokalender.ics"))
        require("imported at A", 4, counts.get("made"))
        entry = by_subject(rows(data), "Projektbesprechung")[0]
        require("B opens the entry's dialog", ["held"], b.ask("hold %d" % int(entry["RECORDID"])))
        with open(os.path.join(FIXTURES, "buerokalender.ics"), encoding="utf-8", newline="") as f:
            text = f.read()
        changed = text.replace("SEQUENCE:0", "SEQUENCE:2").replace("SUMMARY;LANGUAGE=de-de:Projektbesprechung",
                                                                    "SUMMARY;LANGUAGE=de-de:Projektbesprechung (neu)")
        path = os.path.join(folder, "geaendert.ics")
        with open(path, "w", encoding="utf-8", newline="") as f:
            f.write(changed)
        line, counts, report = a.import_file(path)
        check("A's import leaves the held entry", (0, 0), (counts.get("made"), counts.get("changed")))
        check("A lists it as busy", ["Projektbesprechung (neu): Der Eintrag wird gerade von einem anderen Benutzer bearbeitet "
                                     "oder wurde inzwischen ge\u00e4ndert; nicht ge\u00e4ndert."], report[:1])
        check("B's save", ["written"], b.ask("place %d Raum 7" % int(entry["RECORDID"])))
        row = [r for r in rows(data) if r["RECORDID"] == entry["RECORDID"]]
        check("B's change is in the row, A's change was listed", ("Raum 7", "Projektbesprechung"),
              (row[0]["ORT"].strip(), row[0]["BETREFF"].strip()) if row else None)
    finally:
        a.close()
        b.close()


def a_calendar_with_a_past(folder):
    data = os.path.join(folder, "vergangenheit")
    os.mkdir(data)
    probe = Probe(data, now="2026-12-15 10:00")
    try:
        line, counts, report = probe.import_file(os.path.join(FIXTURES, "vergangenheit.ics"))
        table = rows(data)
        treffen = sorted(by_subject(table, "Monatstreffen"), key=lambda r: r["D_FIRST_OC"])
        check("the monthly series since 2012 OX cannot hold: singles of two years from the import day",
              [D(2026 + (11 + k) // 12, (11 + k) % 12 + 1, 15) for k in range(24)], [r["D_FIRST_OC"] for r in treffen])
        check("today's single, its reminder before the import: acknowledged, the reminder kept",
              [("N", "1", 5)] + [("", "1", 5)] * 23,
              [(r["STATUS"].strip(), r["REMIND"], int(r["T_REMSPAN"])) for r in treffen])
        sprech = by_subject(table, "Sprechstunde")
        check("the monthly series OX holds: one series reminding from its next occurrence",
              [("1", D(2012, 1, 10), D(2027, 1, 10), "", "1")],
              [(r["SERIE"].strip(), r["D_FIRST_OC"], r["D_NEXT_OC"], r["STATUS"].strip(), r["REMIND"]) for r in sprech])
        check("a past single's reminder acknowledged, a coming one's not", [("N", "1"), ("", "1")],
              [(r["STATUS"].strip(), r["REMIND"]) for s in ("Vorstandssitzung", "Kassenpr\u00fcfung")
               for r in by_subject(table, s)])
        opa = by_subject(table, "Geburtstag Urgro\u00dfvater")
        check("a yearly birthday from 1850: a series from 1900", [("AY", "1", D(1900, 4, 12), 0, 1439)],
              [(r["TYPE"], r["SERIE"].strip(), r["D_FIRST_OC"], int(r["T_BEGIN"]), int(r["T_END"])) for r in opa])
        kur = sorted(by_subject(table, "Kur in Bad W\u00f6rishofen"), key=lambda r: r["D_FIRST_OC"])
        check("a timed event over 40 days: its first 31 days", (31, D(2027, 1, 1), 600, D(2027, 1, 31), 1439),
              (len(kur), kur[0]["D_FIRST_OC"], int(kur[0]["T_BEGIN"]), kur[-1]["D_FIRST_OC"], int(kur[-1]["T_END"]))
              if kur else None)
        check("a to-do without dates: due on the import day", [("TD", D(2026, 12, 15))],
              [(r["TYPE"], r["D_LAST_OC"]) for r in by_subject(table, "Fotos sortieren")])
        check("DTSTART off its rule is the first of COUNT", [D(2027, 3, 3), D(2027, 3, 8), D(2027, 3, 15)],
              sorted(r["D_FIRST_OC"] for r in by_subject(table, "Yoga")))
        for subject, zone in (("Fjordrundfahrt", "Europe/Oslo"), ("Anruf Halifax", "America/Halifax")):
            at = datetime.datetime(2027, 6, 15, 9, 0, tzinfo=gettz(zone)).astimezone(gettz("Europe/Berlin"))
            check("%s (%s, no VTIMEZONE) at dateutil's time" % (subject, zone), [(at.date(), at.hour * 60 + at.minute)],
                  [(r["D_FIRST_OC"], int(r["T_BEGIN"])) for r in by_subject(table, subject)])
        check("the report", [
            "Bei 2 \u00fcbernommenen Eintr\u00e4gen lag die Zeit der Erinnerung schon vor dem Import: ihre Erinnerungen "
            "wurden als erledigt gespeichert und erscheinen nicht.",
            "Monatstreffen: Die Wiederholung kann velmar chronivo nicht als Serie speichern (EXDATE); sie wurde als 24 einzelne Termine "
            "\u00fcbernommen.",
            "Monatstreffen: \u00dcbernommen wurden die Termine vom 15.12.2026 bis 14.12.2028, h\u00f6chstens zwei Jahre und "
            "500 Termine ab dem Tag des Imports (oder ab dem ersten Termin, wenn er sp\u00e4ter liegt); die Wiederholung hat kein "
            "Ende: 178 fr\u00fchere Termine und alle sp\u00e4teren fehlen.",
            "Geburtstag Urgro\u00dfvater: Die Serie beginnt am 12.04.1850; velmar chronivo zeigt Tage erst ab 1900 und hat sie ab dem "
            "12.04.1900 \u00fcbernommen. Die 50 Termine davor fehlen.",
            "Kur in Bad W\u00f6rishofen: Der Eintrag \u00fcber mehrere Tage (01.01.2027 bis 09.02.2027) wurde als 31 Termine "
            "\u00fcbernommen, einer je Tag bis zum 31.01.2027; die \u00fcbrigen 9 Tage fehlen.",
            "Fotos sortieren: Die Aufgabe hat weder Beginn noch F\u00e4lligkeit; sie wurde als am Tag des Imports "
            "(15.12.2026) f\u00e4llig \u00fcbernommen.",
            "Yoga: Die Wiederholung kann velmar chronivo nicht als Serie speichern (FREQ=WEEKLY;BYDAY=MO;COUNT=3); sie wurde als 3 "
            "einzelne Termine \u00fcbernommen.",
        ], report)
        made = counts.get("made")
        line, counts, report = probe.import_file(os.path.join(FIXTURES, "vergangenheit.ics"))
        check("the same file again: unchanged, nothing adjusted, nothing listed", (0, 0, made, 0, []),
              (counts.get("made"), counts.get("changed"), counts.get("unchanged"), counts.get("adjusted"), report))

        # Lines ending in a CR alone.
        with open(os.path.join(FIXTURES, "vergangenheit.ics"), encoding="utf-8", newline="") as f:
            text = f.read()
        mac = os.path.join(folder, "mac.ics")
        with open(mac, "w", encoding="utf-8", newline="") as f:
            f.write(text.replace("\r\n", "\r").replace("geburtstag-opa@", "mac-opa@"))
        line, counts, report = probe.import_file(mac)
        check("a file of CR line ends: the same entries (one new UID)", (1, made - 1), (counts.get("made"), counts.get("unchanged")))
    finally:
        probe.close()


def same_minute(folder):
    """Station A exports, B imports, A changes the place and exports again at once, B imports."""
    a_data, b_data = os.path.join(folder, "station_a"), os.path.join(folder, "station_b")
    os.mkdir(a_data)
    os.mkdir(b_data)
    a, b = Probe(a_data), Probe(b_data)
    try:
        require("A's entry", True, a.ask("add subject=Vereinsabend\tday=2025-03-10\tstart=1140\tend=1260\tplace=Raum 1")[0]
                .startswith("entry "))
        entry = int(by_subject(rows(a_data), "Vereinsabend")[0]["RECORDID"])
        first, second = os.path.join(folder, "a1.ics"), os.path.join(folder, "a2.ics")
        before = datetime.datetime.utcnow().replace(microsecond=0)
        require("A exports", "exported 1", a.ask("export " + winpath(first))[0])
        line, counts, report = b.import_file(first)
        require("B imports", 1, counts.get("made"))
        require("A changes the place", ["held", "written"], a.ask("hold %d" % entry) + a.ask("place %d Raum 2" % entry))
        require("A exports again", "exported 1", a.ask("export " + winpath(second))[0])
        after = datetime.datetime.utcnow().replace(microsecond=0) + datetime.timedelta(seconds=1)
        line, counts, report = b.import_file(second)
        check("B takes the change", (0, 1, []), (counts.get("made"), counts.get("changed"), report))
        check("B's entry has the new place", ["Raum 2"], [r["ORT"].strip() for r in by_subject(rows(b_data), "Vereinsabend")])
        events = [next(c for c in icalendar.Calendar.from_ical(open(p, "rb").read()).walk() if c.name == "VEVENT")
                  for p in (first, second)]
        check("SEQUENCE grows with the change", (None, 1), tuple(e.get("SEQUENCE") for e in events))
        for e in events:
            stamp = e.decoded("DTSTAMP").replace(tzinfo=None)
            check("DTSTAMP is the export's time", True, before <= stamp <= after)
            check("LAST-MODIFIED not after DTSTAMP", True, e.decoded("LAST-MODIFIED") <= e.decoded("DTSTAMP"))

        # Back: B changes the entry and exports, A imports.
        b_entry = int(by_subject(rows(b_data), "Vereinsabend")[0]["RECORDID"])
        back = os.path.join(folder, "b1.ics")
        require("B changes the place", ["held", "written"], b.ask("hold %d" % b_entry) + b.ask("place %d Saal" % b_entry))
        require("B exports", "exported 1", b.ask("export " + winpath(back))[0])
        line, counts, report = a.import_file(back)
        check("A takes B's change", (0, 1), (counts.get("made"), counts.get("changed")))
        check("A's entry has B's place", ["Saal"], [r["ORT"].strip() for r in by_subject(rows(a_data), "Vereinsabend")])
        # A's earlier file now is an older version at B: nothing changes there.
        line, counts, report = b.import_file(second)
        check("the earlier file changes nothing at B", (0, 0), (counts.get("made"), counts.get("changed")))
        check("B's place stays", ["Saal"], [r["ORT"].strip() for r in by_subject(rows(b_data), "Vereinsabend")])
    finally:
        a.close()
        b.close()


def own_file_again(folder):
    """OX's own file of single appointments cut from recurrences and from events over several days
    (icalcases), imported again, twice, and the original file again: nothing new, nothing changed;
    a second export writes what the first wrote, no UID twice; the singles at dateutil's times."""
    data = os.path.join(folder, "own_file")
    os.mkdir(data)
    source, first, second = (os.path.join(folder, n) for n in ("einzeltermine.ics", "eigene.ics", "eigene2.ics"))
    monday = D(2027, 1, 4)
    cases = icalcases.cases(monday, icalcases.march_monday(monday))
    with open(source, "w", encoding="utf-8", newline="") as f:
        f.write(icalcases.calendar(cases))
    made = sum(n for _, _, _, n in cases)
    probe = Probe(data, now="2027-01-04 08:00")
    try:
        line, counts, report = probe.import_file(source)
        check("the cases' rows made", made, counts.get("made"))
        table = rows(data)
        for subject, _, _, n in cases:
            check("%s: rows" % subject, n, len([r for r in table if r["BETREFF"].startswith(subject)]))
        check("an end before the start: at the start without length, and listed", ([(1380, 1380)], True),
              ([(int(r["T_BEGIN"]), int(r["T_END"])) for r in by_subject(table, icalcases.END_BEFORE_START)],
               icalcases.END_BEFORE_START_LINE in report))
        require("exported", "exported %d" % made, probe.ask("export " + winpath(first))[0])
        check("the file: no UID twice", [], icalcases.uids_twice(first))
        before = digest(data)
        for n in (1, 2):
            line, counts, report = probe.import_file(first)
            check("OX's own file, import %d: nothing made or changed, every entry unchanged" % n, (0, 0, made, 0, []),
                  (counts.get("made"), counts.get("changed"), counts.get("unchanged"), counts.get("adjusted"), report))
        check("the table as it was", before, digest(data))
        line, counts, report = probe.import_file(source)
        check("the original file again: nothing made or changed", (0, 0, made),
              (counts.get("made"), counts.get("changed"), counts.get("unchanged")))
        check("the table still as it was", before, digest(data))
        require("exported again", "exported %d" % made, probe.ask("export " + winpath(second))[0])
        check("the second file: no UID twice", [], icalcases.uids_twice(second))
        check("the second export: the same components", icalcases.components(first), icalcases.components(second))
    finally:
        probe.close()
    exported = icalcases.starts(first)
    for subject, days in icalcases.expected_starts(monday, icalcases.march_monday(monday)).items():
        check("%s: the exported singles at dateutil's times" % subject, [d.astimezone(icalcases.BERLIN) for d in days],
              exported.get(subject))


def copies_of_former_builds(folder):
    """Entries that imports of former builds made twice (an occurrence's single and the copy its own
    file made of it; two copies): each gets a UID of its own in the file, and the file imported
    again makes nothing."""
    data = os.path.join(folder, "copies")
    os.mkdir(data)
    first, second = os.path.join(folder, "kopien.ics"), os.path.join(folder, "kopien2.ics")
    info = "X-OX-ICALENDAR:1\r\nUSER:ANNA\r\nUID:%s\r\nSEQUENCE:0" + "%s"
    occurrence = "serie@beispiel.example"
    probe = Probe(data, now="2027-01-04 08:00")
    try:
        for exchange in (info % (occurrence, "\r\nPART:R:20270301T090000"),
                         info % (occurrence + "-R20270301T090000", ""), info % (occurrence + "-R20270301T090000", ""),
                         None):
            fields = "subject=Stammtisch\tday=2027-03-01\tstart=540\tend=600"
            if exchange is not None:
                fields += "\texchange=" + exchange.replace("%", "%25").replace("\r", "%0D").replace("\n", "%0A")
            require("an entry made", True, probe.ask("add " + fields)[0].startswith("entry "))
        require("exported", "exported 4", probe.ask("export " + winpath(first))[0])
        check("no UID twice", [], icalcases.uids_twice(first))
        before = digest(data)
        line, counts, report = probe.import_file(first)
        check("the file again: nothing made or changed", (0, 0, 4), (counts.get("made"), counts.get("changed"),
                                                                      counts.get("unchanged")))
        check("the table as it was", before, digest(data))
        require("exported again", "exported 4", probe.ask("export " + winpath(second))[0])
        check("the copies' second export: the same components", icalcases.components(first),
              icalcases.components(second))
    finally:
        probe.close()


def main():
    folder = oxtest.folder("ical_import_")
    fixtures(folder)
    round_trip(folder)
    two_stations(folder)
    a_calendar_with_a_past(folder)
    same_minute(folder)
    own_file_again(folder)
    copies_of_former_builds(folder)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
