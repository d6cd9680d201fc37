#!/usr/bin/python3
"""A large iCalendar file imported in slices under the table's file lock, against other stations
and an end in the middle of a slice. ical_probe imports through the data controller; the rows are
read by python3-dbfread, the record-id index by a fresh station through the engine.

- Two stations: while A imports 1,200 events (several write slices), B, an ordinary station,
  appends entries and opens one of its entries after the other in a dialog (record lock) and saves
  a new place into it; meanwhile the table is read again and again. Every read is a whole table
  (the header's count of records in the file, no record id twice, none seen before gone, every
  entry B wrote before the read began there); B's dialogs get their row while A imports (A's
  saves in a slice are made slow, so that the slices fill the import; a slice leaves a gap longer
  than B's retries); at the end A's and B's entries are all there, B's places in
  their rows, and every row is found through the record-id index.
- A ends (TerminateProcess) in the middle of its second slice: the header's count is the number of
  records in the file, every record is a whole entry, and every record id is found through the
  record-id index.
- Two stations import the same file at the same moment (both have looked the user's entries up
  before either saves): every event's entry is there once, with its fields, and the two reports
  together account for every entry (each made by one station, found unchanged by the other); both
  importing it once more at the same moment make nothing. Once while the stations write in slices,
  once while a third station holds an entry in a dialog throughout (no slice can be taken: every
  entry is saved the ordinary way).
"""
import os
import time
import queue
import subprocess
import sys
import threading

import dbfread

import oxtest
from oxtest import check, require, winpath

EVENTS = 1200


def events_file(path, count, prefix):
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Test//DE"]
    for i in range(count):
        day = "202503%02d" % (1 + i % 28)
        lines += ["BEGIN:VEVENT", "UID:%s-%d@example.org" % (prefix, i), "DTSTAMP:20250101T120000Z",
                  "SUMMARY:Termin %d" % i, "DESCRIPTION:Notiz %d" % i,
                  "DTSTART:%sT%02d0000Z" % (day, 6 + i % 10), "DTEND:%sT%02d3000Z" % (day, 6 + i % 10)]
        if i % 4 == 0:
            lines += ["BEGIN:VALARM", "ACTION:DISPLAY", "TRIGGER:-PT10M", "END:VALARM"]
        lines.append("END:VEVENT")
    lines.append("END:VCALENDAR")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


class Probe:
    """ical_probe on a data directory; its answers read by a thread, so that a command may run while
    the driver does other things."""

    def __init__(self, directory, user, env=None):
        self.process = subprocess.Popen(oxtest.command("ical_probe", winpath(directory), user), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, env=dict(os.environ, TZ="Europe/Berlin",
                                                                          OX_TEST_ICAL_NOW="2025-01-01 08:00", **(env or {})))
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        require("probe started", "ready", self.lines.get(timeout=oxtest.scaled(60)))

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.decode("utf-8").rstrip("\r\n"))
        self.lines.put(None)

    def send(self, text):
        self.process.stdin.write((text + "\n").encode("utf-8"))
        self.process.stdin.flush()

    def answer(self, timeout):
        """The lines of one command's answer (None when the probe ended first)."""
        lines = []
        while True:
            line = self.lines.get(timeout=timeout)
            if line is None:
                return None
            if line == "done":
                return lines
            lines.append(line)

    def ask(self, text):
        self.send(text)
        return self.answer(oxtest.scaled(120))

    def close(self):
        if self.process.returncode is not None:
            return  # (its end judged already)
        try:
            self.send("quit")
        except OSError:
            pass  # (a probe that has ended already: its exit code tells)
        oxtest.ended(self.process, "the probe's quit", timeout=60)


def table(directory):
    """(header count, records the file holds, rows) of OX4.DBE. This reader takes no lock: a row
    being written at that moment can be read half old, half new (an appended row is written blank
    first, then with its fields), and a field of it then does not parse; the table is read again."""
    path = os.path.join(directory, "OX4.DBE")
    for attempt in range(200):
        try:
            dbf = dbfread.DBF(path, encoding="cp850", char_decode_errors="replace")
            held = (os.path.getsize(path) - dbf.header.headerlen) // dbf.header.recordlen
            return dbf.header.numrecords, held, [{k.upper(): v for k, v in r.items()} for r in dbf]
        except ValueError:
            if attempt == 199:
                raise
            time.sleep(0.01)


def ids(rows):
    return [int(r["RECORDID"]) for r in rows if r["RECORDID"]]


def two_stations(folder):
    data = os.path.join(folder, "stations")
    os.mkdir(data)
    path = os.path.join(folder, "viele.ics")
    events_file(path, EVENTS, "viele")
    # A's saves within a slice take 4 ms longer (a slow share): the slices fill most of the import.
    a, b = Probe(data, "ANNA", env={"OX_TEST_SLICE_SAVE_MS": "4"}), Probe(data, "BERT")
    try:
        places = {}
        for k in range(3):
            answer = b.ask("add subject=B %d\tday=2025-03-03\tstart=600\tend=660" % k)
            require("B's entry before the import", True, bool(answer) and answer[0].startswith("entry "))
            places[int(answer[0].split()[1])] = ""
        a.send("import " + winpath(path))
        seen = set()
        reads = holds = k = 0
        during = 0
        while a.lines.empty():
            # A read of the table while A imports: B's entries written so far, everything seen before.
            written = set(places)
            count, held, rows = table(data)
            reads += 1
            now = ids(rows)
            require("read %d: the header counts the records the file holds" % reads, True, count <= held)
            require("read %d: no record id twice" % reads, len(now), len(set(now)))
            require("read %d: no entry seen before gone" % reads, set(), seen - set(now))
            require("read %d: B's entries there" % reads, set(), written - set(now))
            seen |= set(now)
            k += 1
            answer = b.ask("add subject=B %d\tday=2025-03-04\tstart=600\tend=660" % (k + 2))
            require("B's new entry %d" % k, True, bool(answer) and answer[0].startswith("entry "))
            places[int(answer[0].split()[1])] = ""
            target = sorted(places)[k % len(places)]
            require("B's dialog %d gets its row between A's slices" % k, ["held"], b.ask("hold %d" % target))
            require("B's save %d" % k, ["written"], b.ask("place %d Ort %d" % (target, k)))
            places[target] = "Ort %d" % k
            holds += 1
            during += a.lines.empty()
        lines = a.answer(oxtest.scaled(300))
        words = lines[0].split() if lines else []
        require("A's import", ["imported", str(EVENTS), "made", str(EVENTS)], words[:4])
        slices = [int(l.split()[1]) for l in lines if l.startswith("slices ")]
        check("A wrote in several slices", True, bool(slices) and slices[0] >= 3)
        check("B's dialogs saved while A imported", True, during >= 5)
        print("A: %d events in %s write slices; B: %d entries, %d dialogs saved (%d while A imported); %d reads"
              % (EVENTS, slices[0] if slices else "no", len(places), holds, during, reads))
        count, held, rows = table(data)
        check("the header counts every record", (EVENTS + len(places), EVENTS + len(places)), (count, held))
        check("no record id twice", len(rows), len(set(ids(rows))))
        check("A's entries", EVENTS, len([r for r in rows if r["USER"].strip() == "ANNA"]))
        check("B's entries with their places", places,
              {int(r["RECORDID"]): r["ORT"].strip() for r in rows if r["USER"].strip() == "BERT"})
        check("every row found through the record-id index", ["found %d" % len(rows)],
              a.ask("find " + " ".join(str(n) for n in ids(rows))))
    finally:
        a.close()
        b.close()


def end_in_a_slice(folder):
    data = os.path.join(folder, "ended")
    os.mkdir(data)
    path = os.path.join(folder, "ende.ics")
    events_file(path, 600, "ende")
    flag = os.path.join(folder, "in_slice")
    # Saves made 2 ms slower within a slice: the first slice ends long before the 600 events.
    a = Probe(data, "ANNA", env={"OX_TEST_END_IN_SLICE": "2,5," + winpath(flag), "OX_TEST_SLICE_SAVE_MS": "2"})
    try:
        require("A ended in its second slice", None, a.ask("import " + winpath(path)))
        require("A had made the flag", True, os.path.exists(flag))
        # (the hook ends the process with TerminateProcess(9))
        oxtest.ended(a.process, "A's end in its slice", timeout=60, expected=9)
    finally:
        a.close()
    count, held, rows = table(data)
    check("the header counts the records the file holds", held, count)
    check("every record a whole entry", [], [r["RECORDID"] for r in rows if not r["RECORDID"]
                                             or not r["BETREFF"].startswith("Termin ")])
    check("the second slice's entries written", True, len(rows) > 5)
    fresh = Probe(data, "ANNA")
    try:
        check("every row found through the record-id index", ["found %d" % len(rows)],
              fresh.ask("find " + " ".join(str(n) for n in ids(rows))))
    finally:
        fresh.close()


SAME_EVENTS, SAME_TODOS = 300, 30
# The weekly event with an excluded day: single appointments of its five other occurrences.
SERIES_DAYS = ["2025-04-07", "2025-04-21", "2025-04-28", "2025-05-05", "2025-05-12"]


def same_file(path):
    lines = ["BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Test//DE"]
    for i in range(SAME_EVENTS):
        day = "202503%02d" % (1 + i % 28)
        lines += ["BEGIN:VEVENT", "UID:gleich-%d@example.org" % i, "DTSTAMP:20250101T120000Z",
                  "SUMMARY:Termin %d" % i, "LOCATION:Raum %d" % (i % 7),
                  "DTSTART:%sT%02d0000" % (day, 7 + i % 10), "DTEND:%sT%02d3000" % (day, 7 + i % 10), "END:VEVENT"]
    for i in range(SAME_TODOS):
        lines += ["BEGIN:VTODO", "UID:aufgabe-%d@example.org" % i, "DTSTAMP:20250101T120000Z",
                  "SUMMARY:Aufgabe %d" % i, "DUE;VALUE=DATE:202504%02d" % (1 + i % 28), "END:VTODO"]
    lines += ["BEGIN:VEVENT", "UID:reihe@example.org", "DTSTAMP:20250101T120000Z", "SUMMARY:Reihe",
              "DTSTART:20250407T100000", "DTEND:20250407T110000", "RRULE:FREQ=WEEKLY;COUNT=6",
              "EXDATE:20250414T100000", "END:VEVENT", "END:VCALENDAR"]
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines) + "\r\n")


def exchange(row):
    """(UID, part) kept in the row's APP_DAT2."""
    text = row["APP_DAT2"] or ""
    values = dict(line.split(":", 1) for line in text.replace("\r", "").split("\n") if ":" in line)
    return values.get("UID"), values.get("PART", "")


def import_counts(lines):
    words = lines[0].split() if lines else []
    require("an import's answer", "imported", words[0] if words else None)
    counts = dict(zip(words[2::2], (int(w) for w in words[3::2])))
    counts["slices"] = [int(l.split()[1]) for l in lines if l.startswith("slices ")][0]
    return counts


def same_file_at_once(folder):
    path = os.path.join(folder, "gleich.ics")
    same_file(path)
    expected = {"gleich-%d@example.org" % i: 1 for i in range(SAME_EVENTS)}
    expected.update({"aufgabe-%d@example.org" % i: 1 for i in range(SAME_TODOS)})
    expected["reihe@example.org"] = len(SERIES_DAYS)
    entries = sum(expected.values())
    for case, dialog in (("slices", False), ("dialog open", True)):
        data = os.path.join(folder, "gleich_" + case.replace(" ", "_"))
        meet = os.path.join(folder, "treffen_" + case.replace(" ", "_"))
        os.mkdir(data)
        os.mkdir(meet)
        env = {"OX_TEST_IMPORT_MEET": "2," + winpath(meet)}
        a, b, c = Probe(data, "ANNA", env=env), Probe(data, "ANNA", env=env), None
        try:
            if dialog:
                c = Probe(data, "CARL")
                answer = c.ask("add subject=C\tday=2025-03-03\tstart=600\tend=660")
                require(case + ": C's entry", True, bool(answer) and answer[0].startswith("entry "))
                require(case + ": C's dialog open", ["held"], c.ask("hold " + answer[0].split()[1]))
            for round in ("first import", "second import"):
                a.send("import " + winpath(path))
                b.send("import " + winpath(path))
                ca, cb = import_counts(a.answer(oxtest.scaled(300))), import_counts(b.answer(oxtest.scaled(300)))
                name = "%s, %s: " % (case, round)
                print(name + "A %r, B %r" % (ca, cb))
                made = ca["made"] + cb["made"]
                check(name + "each entry made by one station", entries if round == "first import" else 0, made)
                check(name + "every entry counted by A", entries, ca["made"] + ca["changed"] + ca["unchanged"])
                check(name + "every entry counted by B", entries, cb["made"] + cb["changed"] + cb["unchanged"])
                check(name + "nothing changed", (0, 0), (ca["changed"], cb["changed"]))
                if dialog:
                    check(name + "no slice while C holds its row", (0, 0), (ca["slices"], cb["slices"]))
                elif round == "first import":
                    check(name + "the stations wrote in slices", True, ca["slices"] + cb["slices"] > 0)
                count, held, rows = table(data)
                mine = [r for r in rows if r["USER"].strip() == "ANNA"]
                keys = [exchange(r) for r in mine]
                uids = {}
                for uid, _ in keys:
                    uids[uid] = uids.get(uid, 0) + 1
                check(name + "the header counts the records", held, count)
                check(name + "every (UID, part) once", len(keys), len(set(keys)))
                check(name + "every event's entries (the UIDs with another number)", {},
                      {uid: uids.get(uid, 0) for uid in set(uids) | set(expected) if uids.get(uid) != expected.get(uid)})
                wrong = []
                for r, (uid, _) in zip(mine, keys):
                    if uid.startswith("gleich-"):
                        i = int(uid.split("-")[1].split("@")[0])
                        want = ("Termin %d" % i, "Raum %d" % (i % 7), "2025-03-%02d" % (1 + i % 28), (7 + i % 10) * 60,
                                (7 + i % 10) * 60 + 30)
                        got = (r["BETREFF"].strip(), r["ORT"].strip(), str(r["D_FIRST_OC"]), int(r["T_BEGIN"]),
                               int(r["T_END"]))
                    elif uid.startswith("aufgabe-"):
                        want = "Aufgabe %s" % uid.split("-")[1].split("@")[0]
                        got = r["BETREFF"].strip()
                    else:
                        continue
                    if got != want:
                        wrong.append((uid, got, want))
                check(name + "every event's fields", [], wrong[:5])
                check(name + "the series' days", SERIES_DAYS,
                      sorted(str(r["D_FIRST_OC"]) for r, (uid, _) in zip(mine, keys) if uid == "reihe@example.org"))
        finally:
            for p in (a, b, c):
                if p is not None:
                    p.close()


def main():
    folder = oxtest.folder("ical_slices_")
    same_file_at_once(folder)
    two_stations(folder)
    end_in_a_slice(folder)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
