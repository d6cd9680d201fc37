"""The week view in OX.exe itself as a new user meets it: the program at 1024 x 768 on a data
directory of the test's own with entries in the current week (written by ox_days_probe), the user
MEIER. Real mouse and keys through xdotool; ox_shell_probe tells where the view bar's items and
the grid's columns and items are on the screen, ox_reminder_probe reads and fills the appointment
dialog's fields (umlauts do not pass xdotool's keyboard reliably) and finds its OK button. After
each step python3-dbfread reads the stored row (code page 850) and a screenshot goes to
build/shots/day-week/ox-walk-N.png:

0. "Wochenansicht" clicked in the view bar: the week view;
1. a double click on Tuesday 09:00 opens "Termin" on that day, 09:00 - 09:30; "Zahnarzt Müller"
   as subject, OK: the row holds it, Tuesday, 540 - 570, the user as its creator and changer;
2. the item dragged one hour down: 600 - 630;
3. a double click on the item opens it at 10:00 - 10:30; "Praxis Dr. Müller" as "Ort", OK;
4. the item dragged to Thursday;
5. the item selected, Delete, "Ja" to the question 41003 (naming the entry): the row is deleted.
"""

import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check
from reminders_test import probe as dialog_probe
from reminders_test import probe_utf8 as dialog_probe_utf8
from shell_window_test import clear_settings, end_ox, probe, set_setting, start_ox
from walkkit import drag, row_of, rows, wait_for, xdotool

USER = "MEIER"
SUBJECT = "Zahnarzt Müller"
PLACE = "Praxis Dr. Müller"
DIALOG = "Termin"
IDOK = 1
IDC_APPT_SUBJECT = 1039
IDC_APPT_PLACE = 1040
IDC_APPT_DATE = 1015
IDC_APPT_START = 1013
IDC_APPT_END = 1014
WEEK_VIEW_ITEM = 1  # "Wochenansicht" in the view bar
FIXTURE_SUBJECTS = {"Wochenplanung", "Kundentermin Fa. Berger", "Mittagessen mit Jens", "Messe Stuttgart"}


def box(text):
    values = [int(v) for v in text.split()]
    return values if len(values) == 4 else None


def items():
    """The grid's visible items: {item: [left, top, right, bottom]} on the screen."""
    found = {}
    for line in probe("griditems").splitlines():
        parts = line.split()
        if len(parts) == 5:
            found[int(parts[0])] = [int(v) for v in parts[1:]]
    return found


def item_at(x, y):
    """The item whose box holds the screen point, or None."""
    for number, (left, top, right, bottom) in items().items():
        if left <= x < right and top <= y < bottom:
            return number, [left, top, right, bottom]
    return None


def centre(edges):
    return (edges[0] + edges[2]) // 2, (edges[1] + edges[3]) // 2


class Grid:
    """Minutes and day columns of the week's timed grid on the screen, measured on the fixture's
    Monday entry "Wochenplanung" 08:00 - 09:00 (the first item of column 1 from the top)."""

    def __init__(self):
        self.columns = {}
        monday = self.column(1)
        ref = sorted((e for e in items().values() if monday[0] <= centre(e)[0] < monday[2]), key=lambda e: e[1])
        if not ref:
            raise RuntimeError("no entry on Monday to measure the grid on")
        self.top, self.per_minute = ref[0][1], (ref[0][3] - ref[0][1]) / 60.0

    def column(self, number):
        if number not in self.columns:
            self.columns[number] = box(probe("gridcolumn", number))
        return self.columns[number]

    def point(self, number, minute):
        """A point just below the start of the minute in the day column."""
        edges = self.column(number)
        return (edges[0] + edges[2]) // 2, self.top + int((minute - 480) * self.per_minute + 0.5) + 3


def dialog_fields():
    return tuple(dialog_probe("text", DIALOG, str(i))[len("text "):]
                 for i in (IDC_APPT_DATE, IDC_APPT_START, IDC_APPT_END, IDC_APPT_SUBJECT, IDC_APPT_PLACE))


def wait_dialog(what):
    check(what + " opens", "window", dialog_probe("wait", DIALOG, "30").split(" ")[0])


def confirm_dialog(what):
    point = dialog_probe("point", DIALOG, str(IDOK)).split()
    check(what + ": OK found", "point", point[0] if point else "")
    if len(point) == 3:
        xdotool("mousemove", point[1], point[2], "click", 1)
    check(what + ": the dialog closes", "gone 1", dialog_probe("gone", DIALOG, "20"))


def main():
    folder = oxtest.folder("ox_days_walk_ox_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "day-week"))
    os.makedirs(shots, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    # the appointment dialog is one of the controls library's: left open for the walk
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 8)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    # the one box of the walk: the question before the delete
    os.environ["VLCT11_ANSWERS"] = "IDYES"

    def shot(step):
        check("screenshot %d" % step, "shot 1",
              probe("screen", oxtest.winpath(os.path.join(shots, "ox-walk-%d.png" % step))))

    today = datetime.date.today()
    monday = today - datetime.timedelta(days=today.weekday())
    tuesday, thursday = monday + datetime.timedelta(days=1), monday + datetime.timedelta(days=3)
    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        process = start_ox(folder)
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))

        # 0. "Wochenansicht" in the view bar.
        x, y = [int(v) for v in probe("viewbarpoint", WEEK_VIEW_ITEM).split()]
        xdotool("mousemove", x, y, "click", 1)
        check("the week view", "view=1", probe("viewstate").split(" ")[0])
        check("seven day columns", True, box(probe("gridcolumn", 7)) is not None)
        grid = Grid()
        shot(0)

        # 1. A double click on Tuesday 09:00: a new entry there.
        x, y = grid.point(2, 540)
        xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
        wait_dialog("the new entry's dialog")
        date, start, end, _, _ = dialog_fields()
        check("the dialog's day", tuesday.strftime("%d.%m.%Y"), date)
        check("the dialog's times", ("09:00", "09:30"), (start, end))
        check("subject", "set", dialog_probe_utf8("settext", DIALOG, str(IDC_APPT_SUBJECT), SUBJECT))
        shot(1)
        confirm_dialog("new entry")
        row = wait_for("the new row", lambda: row_of(data, SUBJECT))
        if row:
            check("D_FIRST_OC", tuesday, row["D_FIRST_OC"])
            check("T_BEGIN/T_END", (540, 570), (row["T_BEGIN"], row["T_END"]))
            check("ERF_USER", USER, row["ERF_USER"].strip())
            check("L_USER", USER, row["L_USER"].strip())
            check("ORT empty", "", row["ORT"].strip())
        item = wait_for("the new item on Tuesday 09:00", lambda: item_at(x, y))
        shot(2)

        # 2. Dragged one hour down.
        if item:
            x, y = centre(item[1])
            drag(x, y, 0, int(60 * grid.per_minute + 0.5))
        row = wait_for("the row at 10:00", lambda: (lambda r: r if r and r["T_BEGIN"] == 600 else None)(row_of(data, SUBJECT)))
        if row:
            check("T_BEGIN/T_END after the drag", (600, 630), (row["T_BEGIN"], row["T_END"]))
            check("D_FIRST_OC after the drag", tuesday, row["D_FIRST_OC"])
        shot(3)

        # 3. Opened by a double click; the place given.
        x, y = grid.point(2, 600)
        item = wait_for("the item at 10:00", lambda: item_at(x, y))
        xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
        wait_dialog("the entry's dialog")
        _, start, end, subject, _ = dialog_fields()
        check("the opened entry's times", ("10:00", "10:30"), (start, end))
        check("the opened entry's subject", SUBJECT, subject)
        check("place", "set", dialog_probe_utf8("settext", DIALOG, str(IDC_APPT_PLACE), PLACE))
        shot(4)
        confirm_dialog("edited entry")
        row = wait_for("the place", lambda: (lambda r: r if r and r["ORT"].strip() else None)(row_of(data, SUBJECT)))
        if row:
            check("ORT", PLACE, row["ORT"].strip())
            check("T_BEGIN/T_END kept", (600, 630), (row["T_BEGIN"], row["T_END"]))
            check("L_USER after the edit", USER, row["L_USER"].strip())

        # 4. Dragged to Thursday.
        item = wait_for("the item after the edit", lambda: item_at(x, y))
        if item:
            x, y = centre(item[1])
            drag(x, y, grid.point(4, 600)[0] - x, 0)
        row = wait_for("the row on Thursday",
                       lambda: (lambda r: r if r and r["D_FIRST_OC"] == thursday else None)(row_of(data, SUBJECT)))
        if row:
            check("T_BEGIN/T_END on Thursday", (600, 630), (row["T_BEGIN"], row["T_END"]))
            check("ORT kept", PLACE, row["ORT"].strip())
        shot(5)

        # 5. Selected, Delete, "Ja".
        x, y = grid.point(4, 600)
        if wait_for("the item on Thursday", lambda: item_at(x, y)):
            xdotool("mousemove", x, y, "click", 1)
            xdotool("key", "Delete")
        wait_for("the row deleted", lambda: row_of(data, SUBJECT) is None)
        deleted = [r for r in rows(data, deleted=True) if r["BETREFF"].strip() == SUBJECT]
        check("the row is marked deleted", 1, len(deleted))
        check("the item is gone", None, item_at(x, y))
        with open(ctl_log, encoding="cp1252", errors="replace") as f:
            boxes = [line.split("\t") for line in f if line.startswith("MessageBox")]
        # (the log writes a line break as "\\n")
        check("the one question, naming the entry",
              ["Wollen Sie diesen Eintrag wirklich löschen?\\n\\n%s\\n%s, 10:00 - 10:30" % (SUBJECT, thursday.strftime("%d.%m.%Y"))],
              [b[2].strip() for b in boxes if len(b) > 2])
        check("the other entries stay", FIXTURE_SUBJECTS, {r["BETREFF"].strip() for r in rows(data)})
        shot(6)
    finally:
        if process is not None:
            end_ox(process, "walk")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
