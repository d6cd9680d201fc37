"""A weekly series made in OX.exe as a new user makes it: the program at 1024 x 768 on a data
directory of the test's own with entries in the current week (written by ox_days_probe), the user
MEIER, the week view. Real keys and clicks through xdotool; ox_reminder_probe finds the dialogs'
items and reads them (umlauts do not pass xdotool's keyboard reliably). The stored row is read by
python3-dbfread (code page 850) and its TERMIN decoded by the pattern's 80-byte layout.

1. Ctrl+Shift+T opens "Termin"; a subject; a click on "Serientermin" opens "Terminserie ";
   "Wöchentlich", "Dienstag" and "Donnerstag", the start typed as this week's Monday, "Endet am:"
   four weeks on by the end date's calendar (four times down a week, Enter); OK, OK: the row holds
   SERIE "1", TYPE "AW" and the pattern; the week view shows the series on Tuesday and Thursday.
2. The Tuesday item opened by a double click; "Serientyp..." shows the same pattern; "Abbrechen"
   there and in "Termin" leaves the row byte for byte.
3. Opened once more, "Serientyp...", "Monatlich" chosen; the administrator's marker OX.SHT beside
   the program (OX runs from a folder of links to the build's programs) ends OX past both dialogs:
   no crash, the row byte for byte.
Screenshots: build/shots/recurrence-dialog/ox-*.png.
"""

import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check
from reminders_test import probe as dialog_probe
from reminders_test import probe_utf8 as dialog_probe_utf8
from reminders_test import SETTINGS, reg
from shell_window_test import clear_settings, end_ox, probe, set_setting
from walkkit import decode_termin, row_of, rows, wait_for, xdotool

USER = "MEIER"
SUBJECT = "Teamsitzung Serie"
ENTRY = "Termin"
SERIES = "Terminserie "
MAIN_TITLE = "velmar chronivo"
IDOK, IDCANCEL = 1, 2
IDC_APPT_SUBJECT, IDC_APPT_SERIES, IDC_APPT_SERIES_TYPE = 1039, 1046, 1042
IDC_APPT_START, IDC_APPT_END = 1013, 1014
IDC_REC_WEEKLY, IDC_REC_MONTHLY, IDC_REC_START_DATE, IDC_REC_END_DATE, IDC_REC_END_ON = 1019, 1020, 1015, 1016, 1025
WEEKDAY_BOXES = {"Sonntag": 1027, "Montag": 1028, "Dienstag": 1029, "Mittwoch": 1030, "Donnerstag": 1031,
                 "Freitag": 1032, "Samstag": 1033}
WEEK_VIEW_ITEM = 1

def serial(day):
    """The day serial of a date (days since 01.01.1900)."""
    return (day - datetime.date(1900, 1, 1)).days


def items():
    found = {}
    for line in probe("griditems").splitlines():
        parts = line.split()
        if len(parts) == 5:
            found[int(parts[0])] = [int(v) for v in parts[1:]]
    return found


def column_of(edges, columns):
    x = (edges[0] + edges[2]) // 2
    for number, (left, _, right, _) in columns.items():
        if left <= x < right:
            return number
    return None


def items_per_column():
    columns = {n: [int(v) for v in probe("gridcolumn", n).split()] for n in range(1, 8)}
    counts = {n: 0 for n in range(1, 8)}
    boxes = {n: [] for n in range(1, 8)}
    for edges in items().values():
        number = column_of(edges, columns)
        if number is not None:
            counts[number] += 1
            boxes[number].append(edges)
    return counts, boxes


def click_item(caption, item_id, what):
    point = dialog_probe("point", caption, str(item_id)).split()
    check(what + ": found", "point", point[0] if point else "")
    if len(point) == 3:
        xdotool("mousemove", point[1], point[2], "click", 1)


def wait_window(caption, what):
    check(what + " opens", "window", dialog_probe("wait", caption, "30").split(" ")[0])


def checked(caption, item_id):
    return dialog_probe("checked", caption, str(item_id)).split()[-1]


def main():
    folder = oxtest.folder("ox_series_walk_", keep=True)
    data = os.path.join(folder, "data")
    os.mkdir(data)
    # the program from a folder of links: the marker beside it stays in the test's folder
    program = os.path.join(folder, "bin")
    os.mkdir(program)
    for name in os.listdir(os.environ["OX_BIN"]):
        os.symlink(os.path.join(os.environ["OX_BIN"], name), os.path.join(program, name))
    marker = os.path.join(program, "OX.SHT")
    os.environ["OX_TEST_MARKER_INTERVAL"] = "200"
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "recurrence-dialog"))
    os.makedirs(shots, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 8)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)

    def shot(name):
        check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(shots, name + ".png"))))

    today = datetime.date.today()
    monday = today - datetime.timedelta(days=today.weekday())
    end = today + datetime.timedelta(days=28)
    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        # no reminder by default: the series' past days would open reminder windows over the walk
        set_setting("DefRemind", "REG_DWORD", 0)
        process = subprocess.Popen(oxtest.wine() + [os.path.join(program, "OX.exe")], cwd=folder,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check("window shows", "window 1", probe("wait"))
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
        x, y = [int(v) for v in probe("viewbarpoint", WEEK_VIEW_ITEM).split()]
        xdotool("mousemove", x, y, "click", 1)
        check("the week view", "view=1", probe("viewstate").split(" ")[0])
        counts_before, _ = items_per_column()

        # 1. Ctrl+Shift+T, a subject, "Serientermin".
        check("Ctrl+Shift+T", "pressed 1", dialog_probe("newkey", MAIN_TITLE))
        wait_window(ENTRY, "the new entry's dialog")
        check("subject", "set", dialog_probe_utf8("settext", ENTRY, str(IDC_APPT_SUBJECT), SUBJECT))
        # 10:00 to 11:00, typed (the grid shows the working hours)
        for item_id, text, shown in ((IDC_APPT_START, "1000", "10:00"), (IDC_APPT_END, "1100", "11:00")):
            click_item(ENTRY, item_id, "the time field")
            check("time typed", "typed", dialog_probe("type", ENTRY, str(item_id), text))
            check("time " + shown, shown, wait_for("the time", lambda: (lambda t: t if t == shown else None)(
                dialog_probe("text", ENTRY, str(item_id))[len("text "):])))
        click_item(ENTRY, IDC_APPT_SERIES, "Serientermin")
        wait_window(SERIES, "the recurrence dialog")
        click_item(SERIES, IDC_REC_WEEKLY, "Wöchentlich")
        for day in ("Dienstag", "Donnerstag"):
            click_item(SERIES, WEEKDAY_BOXES[day], day)
        # the start: this week's Monday, typed
        click_item(SERIES, IDC_REC_START_DATE, "the start date")
        check("start typed", "typed", dialog_probe("type", SERIES, str(IDC_REC_START_DATE), monday.strftime("%d%m%Y")))
        # the end: four weeks after today by the calendar under the end date
        click_item(SERIES, IDC_REC_END_ON, "Endet am")
        click_item(SERIES, IDC_REC_END_DATE, "the end date")
        xdotool("key", "F4")
        # the calendar popup puts itself in front of the dialog
        check("the calendar opens", "front 0", wait_for("the calendar", lambda: (lambda t: t if t == "front 0" else None)(
            dialog_probe("front", SERIES))))
        xdotool("key", "Down", "Down", "Down", "Down", "Return")
        check("the end date chosen", end.strftime("%d.%m.%Y"),
              wait_for("the end date", lambda: (lambda t: t if t == end.strftime("%d.%m.%Y") else None)(
                  dialog_probe("text", SERIES, str(IDC_REC_END_DATE))[len("text "):])))
        check("Endet am", "1", checked(SERIES, IDC_REC_END_ON))
        check("Dienstag, Donnerstag", ["0", "1", "0", "1"],
              [checked(SERIES, WEEKDAY_BOXES[d]) for d in ("Montag", "Dienstag", "Mittwoch", "Donnerstag")])
        shot("ox-weekly-dialog")
        click_item(SERIES, IDOK, "the recurrence dialog's OK")
        check("the recurrence dialog closes", "gone 1", dialog_probe("gone", SERIES, "20"))
        check("Serientermin ticked", "1", checked(ENTRY, IDC_APPT_SERIES))
        click_item(ENTRY, IDOK, "the entry's OK")
        check("the entry's dialog closes", "gone 1", dialog_probe("gone", ENTRY, "20"))

        row = wait_for("the series row", lambda: row_of(data, SUBJECT))
        if row:
            check("SERIE", "1", row["SERIE"].strip())
            check("TYPE", "AW", row["TYPE"].strip())
            check("D_FIRST_OC", monday, row["D_FIRST_OC"])
            check("D_LAST_OC", end, row["D_LAST_OC"])
            pattern = decode_termin(row["TERMIN"])
            check("TERMIN decodes", True, pattern is not None)
            if pattern:
                check("kind weekly", 1, pattern["kind"])
                check("every week", 1, pattern["weekly_interval"])
                check("the weekday flags (Sunday first)", [0, 0, 1, 0, 1, 0, 0], [pattern["day%d" % i] for i in range(7)])
                check("no end / ten years", (0, 0), (pattern["no_end"], pattern["ten_years"]))
                check("the dates", (serial(monday), serial(end)), (pattern["start_date"], pattern["end_date"]))
                check("the times", (row["T_BEGIN"], row["T_END"]), (pattern["start_minute"], pattern["end_minute"]))

        # The week view: one more item on Tuesday and on Thursday, none elsewhere.
        def grown():
            counts, boxes = items_per_column()
            return (counts, boxes) if counts[2] == counts_before[2] + 1 and counts[4] == counts_before[4] + 1 else None
        found = wait_for("the series in the week view", grown)
        if found:
            counts, boxes = found
            check("the other days keep their items", {n: counts_before[n] for n in (1, 3, 5, 6, 7)},
                  {n: counts[n] for n in (1, 3, 5, 6, 7)})
        shot("ox-week-series")

        # 2. Opened again: "Serientyp..." shows the pattern; Cancel leaves the row.
        before = row_of(data, SUBJECT)
        if found and before:
            new_boxes = [b for b in boxes[2]]
            # the series item on Tuesday: the one whose double click opens the subject
            for edges in new_boxes:
                x, y = (edges[0] + edges[2]) // 2, (edges[1] + edges[3]) // 2
                xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
                wait_window(ENTRY, "an entry's dialog")
                subject = dialog_probe("text", ENTRY, str(IDC_APPT_SUBJECT))[len("text "):]
                if subject == SUBJECT:
                    break
                click_item(ENTRY, IDCANCEL, "another entry's Abbrechen")
                dialog_probe("gone", ENTRY, "20")
            click_item(ENTRY, IDC_APPT_SERIES_TYPE, "Serientyp...")
            wait_window(SERIES, "the recurrence dialog again")
            check("reopened: Wöchentlich", "1", checked(SERIES, IDC_REC_WEEKLY))
            check("reopened: the days", ["0", "1", "0", "1", "0", "0", "0"],
                  [checked(SERIES, WEEKDAY_BOXES[d]) for d in
                   ("Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag", "Sonntag")])
            check("reopened: Endet am", "1", checked(SERIES, IDC_REC_END_ON))
            check("reopened: the end", "text " + end.strftime("%d.%m.%Y"), dialog_probe("text", SERIES, str(IDC_REC_END_DATE)))
            click_item(SERIES, IDCANCEL, "the recurrence dialog's Abbrechen")
            check("the recurrence dialog closes again", "gone 1", dialog_probe("gone", SERIES, "20"))
            click_item(ENTRY, IDCANCEL, "the entry's Abbrechen")
            check("the entry's dialog closes again", "gone 1", dialog_probe("gone", ENTRY, "20"))
            after = row_of(data, SUBJECT)
            check("the row byte for byte", before, after)

            # 3. Both dialogs open, the marker: OX ends past them and stores nothing.
            xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
            wait_window(ENTRY, "the entry's dialog for the marker")
            click_item(ENTRY, IDC_APPT_SERIES_TYPE, "Serientyp... for the marker")
            wait_window(SERIES, "the recurrence dialog for the marker")
            click_item(SERIES, IDC_REC_MONTHLY, "Monatlich")
            check("Monatlich chosen", "1", checked(SERIES, IDC_REC_MONTHLY))
            open(marker, "w").close()
            check("the marker ends OX past both dialogs", True, probe("gone") in ("ended 1", "nowindow"))
            oxtest.ended(process, "the marker ends OX")
            process = None
            check("the row after the marker, byte for byte", before, row_of(data, SUBJECT))
    finally:
        if process is not None:
            end_ox(process, "series walk")
        reg("delete", SETTINGS, "/v", "DefRemind", "/f")
        if os.path.exists(marker):
            os.remove(marker)
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
