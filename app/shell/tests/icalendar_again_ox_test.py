#!/usr/bin/python3
"""OX's own iCalendar file imported again in OX.exe with real keys, on a data directory of the test's
own (user MEIER, the machine in Berlin's zone):

1. "Datei > Importieren..." of a file of recurrences and events OX keeps as single appointments
   (app/data/ical/tests/icalcases.py: an EXDATE, a moved occurrence, hourly, a monthly rule of two
   weekdays, a New York weekly rule, events over several days; an all-day event over four days and
   a weekly series beside them, and an event whose end lies before its start): the report names the
   product as the title bar does and lists the event at its start without length (T_BEGIN = T_END).
2. "Datei > Exportieren..." of them; the file read by python3-icalendar: no UID twice, the PRODID
   names the product, the singles at python3-dateutil's times of the original rules.
3. "Datei > Importieren..." of that file, twice: "Neu: 0", every entry unchanged, the status bar's
   count and the table's rows as they were (shots build/shots/ical/reimport-1.png, -2.png); then
   the original file again: "Neu: 0" (reimport-original.png).
4. "Datei > Exportieren..." again: the same components, no UID twice.
"""
import datetime
import os
import sys

import oxtest
from oxtest import check, require, winpath
from icalendar_ox_test import dialog_keys
from shell_window_test import clear_settings, end_ox, probe, set_setting, start_ox
from walkkit import menu_keys, rows, wait_for, xdotool

sys.path.insert(0, os.path.join(os.environ["OX_SOURCE_DIR"], "app", "data", "ical", "tests"))
import icalcases  # noqa: E402  (the cases the data tests import too)

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
REPORT_TITLE = "Import aus iCalendar"
EXPORT_TITLE = "Export nach iCalendar"
IDC_ICAL_SUMMARY, IDC_ICAL_LINES = 4711, 4712
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "ical"))


def item_text(folder, title, item):
    """A control's text as the program holds it (code page 1252)."""
    path = os.path.join(folder, "item.txt")
    if os.path.exists(path):
        os.remove(path)
    probe("itemtext", title, item, winpath(path))
    with open(path, "rb") as f:
        return f.read().decode("cp1252").replace("\r\n", "\n")


def close_in_front(title):
    """Return in the window of the title (in front): the main window comes back to the front."""
    wait_for(title + " in front", lambda: probe("foreground", title) == "foreground 1")
    xdotool("key", "Return")
    check(title + " closes", True, wait_for(title + " closed", lambda: probe("foreground", MAIN_TITLE) == "foreground 1"))


def import_by_keys(folder, path, shot):
    """"Datei > Importieren..." of the file: the report's summary and lines (a shot of the window)."""
    wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
    menu_keys(probe, "alt+d", "i")
    dialog_keys("Importieren", "type", "--delay", "20", winpath(path))
    xdotool("key", "Return")
    require("the report window", "dialog 1", probe("dialog", REPORT_TITLE))
    summary, lines = item_text(folder, REPORT_TITLE, IDC_ICAL_SUMMARY), item_text(folder, REPORT_TITLE, IDC_ICAL_LINES)
    check(shot + " shot", "shot 1", probe("windowshot", REPORT_TITLE, winpath(os.path.join(SHOTS, shot + ".png"))))
    close_in_front(REPORT_TITLE)
    return summary, lines


def export_by_keys(path):
    wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
    menu_keys(probe, "alt+d", "e")
    dialog_keys("Exportieren", "type", "--delay", "20", winpath(path))
    xdotool("key", "Return")
    wait_for("the exported file " + os.path.basename(path), lambda: os.path.exists(path) and os.path.getsize(path) > 0, 60)
    require("the export's window", "dialog 1", probe("dialog", EXPORT_TITLE))
    close_in_front(EXPORT_TITLE)


def summary_of(made, changed, unchanged, adjusted, skipped):
    return ("Neu: %d    Ge\u00e4ndert: %d    Unver\u00e4ndert: %d    Angepasst: %d    Nicht \u00fcbernommen: %d" %
            (made, changed, unchanged, adjusted, skipped))


def main():
    folder = oxtest.folder("ox_icalendar_again_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["TZ"] = "Europe/Berlin"
    today = datetime.date.today()
    # (the Monday after today: the singles of a recurrence begin on the day of the import)
    monday = today + datetime.timedelta(days=7 - today.weekday())
    march = icalcases.march_monday(monday)
    cases = icalcases.cases(monday, march)
    source, first, second = (os.path.join(folder, n) for n in ("andere.ics", "eigene.ics", "eigene2.ics"))
    with open(source, "w", encoding="utf-8", newline="") as f:
        f.write(icalcases.calendar(cases))
    made = sum(n for _, _, _, n in cases)
    process = None
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        process = start_ox(folder)

        # ---- 1. another calendar's file -----------------------------------------------------------------
        summary, lines = import_by_keys(folder, source, "import-original")
        # (every case but the weekly series OX holds whole is adjusted)
        check("the first import makes every case's entries", summary_of(made, 0, 0, len(cases) - 1, 0), summary)
        check("the report names the product as the title bar does", True,
              "Weekly with EXDATE: Die Wiederholung kann velmar chronivo nicht als Serie speichern (EXDATE); sie wurde "
              "als 5 einzelne Termine \u00fcbernommen." in lines.split("\n"))
        check("the report names no other product", [], [l for l in lines.split("\n") if " OX " in l + " "])
        count = wait_for("the status bar's count", lambda: probe("pane", "2").startswith("pane=Termine: ") and
                         probe("pane", "2"))
        require("the rows made", made, len(rows(data)))
        check("an end before the start: listed", True, icalcases.END_BEFORE_START_LINE in lines.split("\n"))
        check("an end before the start: at the start without length", [(1380, 1380)],
              [(int(r["T_BEGIN"]), int(r["T_END"])) for r in rows(data) if r["BETREFF"].strip() == icalcases.END_BEFORE_START])

        # ---- 2. OX's own file ---------------------------------------------------------------------------
        export_by_keys(first)
        check("the exported file: no UID twice", [], icalcases.uids_twice(first))
        check("one component per entry", made, len(icalcases.events(first)))
        prodid = str(icalcases.calendar_of(first).get("PRODID"))
        check("the PRODID names the product as the title bar does", True, MAIN_TITLE in prodid and "OX" not in prodid)
        exported = icalcases.starts(first)
        for subject, days in icalcases.expected_starts(monday, march).items():
            check("%s: the singles at dateutil's times" % subject, [d.astimezone(icalcases.BERLIN) for d in days],
                  exported.get(subject))

        # ---- 3. imported again, twice, and the original again --------------------------------------------
        for n in (1, 2):
            summary, lines = import_by_keys(folder, first, "reimport-%d" % n)
            check("OX's own file, import %d: nothing new, every entry unchanged" % n, summary_of(0, 0, made, 0, 0),
                  summary)
            check("import %d: nothing to report" % n, "Alle Eintr\u00e4ge wurden unver\u00e4ndert \u00fcbernommen.",
                  lines.strip())
            check("import %d: the status bar's count as it was" % n, count, probe("pane", "2"))
            check("import %d: the rows as they were" % n, made, len(rows(data)))
        summary, lines = import_by_keys(folder, source, "reimport-original")
        check("the original file again: nothing new", summary_of(0, 0, made, 0, 0), summary)
        check("the original again: the rows as they were", made, len(rows(data)))

        # ---- 4. a second export --------------------------------------------------------------------------
        export_by_keys(second)
        check("the second export: no UID twice", [], icalcases.uids_twice(second))
        check("the second export: the same components", icalcases.components(first), icalcases.components(second))
    finally:
        if process is not None:
            end_ox(process, "walk")
        clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
