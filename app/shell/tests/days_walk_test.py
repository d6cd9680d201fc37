"""The week view as a new user meets it, with the real mouse and keys (xdotool) on the probe that
holds the working area at 1024 x 768 with the program's appointment dialog, entries of the current
week in a data directory of the test's own. After each step python3-dbfread reads the stored row
(code page 850) and the probe takes a screenshot (build/shots/day-week/walk-*.png):

1. the week view; a double click on Tuesday 09:00 opens "Termin" on that day, 09:00 - 09:30;
   "Zahnarzt Müller" typed, OK: the row holds the subject, Tuesday, 540 - 570, and the user as its
   creator and changer;
2. the item dragged one hour down: 600 - 630;
3. a double click on the item opens it at 10:00 - 10:30; "Praxis Dr. Müller" typed as "Ort", OK;
4. the item dragged to Thursday;
5. the item selected, Delete, "Ja" to the question 41003: the row is deleted.
"""

import datetime
import queue
import subprocess
import sys
import threading

import oxtest
from oxtest import check
from walkkit import drag, row_of, rows, wait_for, xdotool

USER = "Anna"
IDOK = 1
IDC_APPT_SUBJECT = 1039
IDC_APPT_PLACE = 1040


class Probe:
    def __init__(self, folder):
        self.process = subprocess.Popen(oxtest.command("ox_days_probe", oxtest.winpath(folder), USER),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        first = self.lines.get(timeout=oxtest.scaled(60))
        if first != "ready":
            raise RuntimeError("the probe did not start: %r" % first)

    def _read(self):
        for line in self.process.stdout:
            self.lines.put(line.decode("latin-1").rstrip("\r\n"))

    def ask(self, text):
        self.process.stdin.write((text + "\n").encode("latin-1"))
        self.process.stdin.flush()
        answer = self.lines.get(timeout=oxtest.scaled(60))
        print("%s -> %s" % (text, answer))
        return answer

    def point(self, text):
        answer = self.ask(text)
        if answer in ("none", "error", "unknown"):
            raise RuntimeError("%s: %s" % (text, answer))
        return [int(v) for v in answer.split()]


def main():
    folder = oxtest.folder("ox_days_walk_")
    probe = Probe(folder)
    today = datetime.date.today()
    monday = today - datetime.timedelta(days=today.weekday())
    tuesday, thursday = monday + datetime.timedelta(days=1), monday + datetime.timedelta(days=3)
    subject = "Zahnarzt Müller"
    try:
        # The week view (the view bar's "Wochenansicht" selects mode 1).
        check("week view", "ok", probe.ask("mode 1"))
        probe.ask("shot walk-0-week")

        # 1. A double click on Tuesday 09:00.
        x, y = probe.point("cell 2 540")
        xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
        shown = wait_for("the new appointment's dialog", lambda: (lambda a: a if a != "none" else None)(probe.ask("dialog")))
        if shown:
            date, start, end, _, _ = shown.split("\t")
            check("the dialog's day", tuesday.strftime("%d.%m.%Y"), date)
            check("the dialog's times", ("09:00", "09:30"), (start, end))
        probe.ask("type %d %s" % (IDC_APPT_SUBJECT, subject))
        probe.ask("shot walk-1-new")
        x, y = probe.point("button %d" % IDOK)
        xdotool("mousemove", x, y, "click", 1)
        row = wait_for("the new row", lambda: row_of(folder, subject))
        if row:
            check("D_FIRST_OC", tuesday, row["D_FIRST_OC"])
            check("T_BEGIN/T_END", (540, 570), (row["T_BEGIN"], row["T_END"]))
            check("ERF_USER", USER, row["ERF_USER"].strip())
            check("L_USER", USER, row["L_USER"].strip())
        wait_for("the item", lambda: probe.ask("item " + subject) != "none")
        probe.ask("shot walk-1-saved")

        # 2. Dragged one hour down.
        hour = probe.point("hour")[0]
        x, y = probe.point("item " + subject)[:2]
        drag(x, y, 0, hour)
        row = wait_for("the row at 10:00", lambda: (lambda r: r if r and r["T_BEGIN"] == 600 else None)(row_of(folder, subject)))
        if row:
            check("T_BEGIN/T_END after the drag", (600, 630), (row["T_BEGIN"], row["T_END"]))
            check("D_FIRST_OC after the drag", tuesday, row["D_FIRST_OC"])
        probe.ask("shot walk-2-moved")

        # 3. Opened by a double click; the place typed.
        x, y = probe.point("item " + subject)[:2]
        xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
        shown = wait_for("the entry's dialog", lambda: (lambda a: a if a != "none" else None)(probe.ask("dialog")))
        if shown:
            _, start, end, shown_subject, _ = shown.split("\t")
            check("the opened entry's times", ("10:00", "10:30"), (start, end))
            check("the opened entry's subject", subject, shown_subject)
        probe.ask("type %d %s" % (IDC_APPT_PLACE, "Praxis Dr. Müller"))
        probe.ask("shot walk-3-edit")
        x, y = probe.point("button %d" % IDOK)
        xdotool("mousemove", x, y, "click", 1)
        row = wait_for("the place", lambda: (lambda r: r if r and r["ORT"].strip() else None)(row_of(folder, subject)))
        if row:
            check("ORT", "Praxis Dr. Müller", row["ORT"].strip())
            check("T_BEGIN/T_END kept", (600, 630), (row["T_BEGIN"], row["T_END"]))
        wait_for("the item again", lambda: probe.ask("item " + subject) != "none")
        probe.ask("shot walk-3-saved")

        # 4. Dragged to Thursday.
        x, y, left, _, _, _ = probe.point("item " + subject)
        x2 = probe.point("cell 4 600")[0]
        drag(x, y, x2 - x, 0)
        row = wait_for("the row on Thursday",
                       lambda: (lambda r: r if r and r["D_FIRST_OC"] == thursday else None)(row_of(folder, subject)))
        if row:
            check("T_BEGIN/T_END on Thursday", (600, 630), (row["T_BEGIN"], row["T_END"]))
            check("ORT kept", "Praxis Dr. Müller", row["ORT"].strip())
        probe.ask("shot walk-4-thursday")

        # 5. Selected, Delete, "Ja".
        probe.ask("answers IDYES")
        x, y = wait_for("the item on Thursday", lambda: (lambda a: a if a != "none" else None)(probe.ask("item " + subject))).split()[:2]
        xdotool("mousemove", x, y, "click", 1)
        xdotool("key", "Delete")
        wait_for("the row deleted", lambda: row_of(folder, subject) is None)
        deleted = [r for r in rows(folder, deleted=True) if r["BETREFF"].strip() == subject]
        check("the row is marked deleted", 1, len(deleted))
        # the question names the entry (the log writes a line break as "\\n")
        check("the question", ["Wollen Sie diesen Eintrag wirklich löschen?\\n\\n%s\\n%s, 10:00 - 10:30" % (
            subject, thursday.strftime("%d.%m.%Y"))], probe.ask("boxes").split("\t"))
        probe.ask("shot walk-5-deleted")
        check("the other entries stay", {"Wochenplanung", "Kundentermin Fa. Berger", "Mittagessen mit Jens", "Messe Stuttgart"},
              {r["BETREFF"].strip() for r in rows(folder)})
    finally:
        try:
            probe.ask("quit")
        except Exception as e:  # noqa: BLE001
            oxtest.fail("the probe's quit: %s" % e)
        oxtest.ended(probe.process, "the probe's quit")
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
