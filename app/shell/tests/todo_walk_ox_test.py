"""A to-do made and finished in OX.exe as a new user does it: the program at 1024 x 768 on a data
directory of the test's own (the week's entries of ox_days_probe), the user MEIER. Real keys and
mouse through xdotool; ox_reminder_probe finds the dialog's controls and puts in the subject
(umlauts do not pass xdotool's keyboard reliably). python3-dbfread reads the stored row (code page
850); screenshots go to build/shots/todo-dialog/ox-walk-N.png:

0. Strg+Umschalt+A opens "Aufgabe"; "Angebot schreiben" as subject; "Fällig am:" three days on by
   the drop-down (F4, three days right, Return); 16:30 from the time list (16:00 typed, F4,
   one down); "In Bearbeitung", priority "2" and "40" by the keyboard, the reminder on, a bold word in the notes; OK: the row holds TYPE "TD",
   TODOSTAT "I", PRIO "2", PERCDONE 40, the due day in D_LAST_OC, T_BEGIN 990; the pane says
   "Aufgaben: 1"; `unrtf --html` of NOTIZEN shows the word bold;
1. the to-do falls due: "&Bearbeiten..." in "Erinnerung - Aufgabe" opens "Aufgabe" with it;
   "Erledigt" chosen, OK: TODOSTAT "E", PERCDONE 100.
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
from walkkit import row_of, wait_for, xdotool

USER = "MEIER"
SUBJECT = "Angebot schreiben"
DIALOG = "Aufgabe"
REMINDER = "Erinnerung - Aufgabe"
MAIN_TITLE = "velmar chronivo"
IDOK = 1
IDC_SUBJECT = 1039
IDC_START_DATE = 1015
IDC_DUE_DATE = 1016
IDC_DUE_TIME = 1013
IDC_STATUS = 1086
IDC_PRIORITY = 1087
IDC_PERCENT = 1088
IDC_REMIND = 1070
IDC_NOTES = 1047
IDC_BOLD = 142
IDC_REMINDER_EDIT = 1067


def point(control):
    values = dialog_probe("point", DIALOG, str(control)).split()
    check("control %d found" % control, "point", values[0] if values else "")
    return (int(values[1]), int(values[2])) if len(values) == 3 else None


def click(control, until=None, what=None):
    """A click on the control; then what shows that OX took it: the given condition, or else the
    keyboard focus in the control (keys that follow go to it)."""
    where = point(control)
    if where:
        xdotool("mousemove", where[0], where[1], "click", 1)
        if until is None:
            until = lambda: probe("focus", DIALOG, control) == "focus 1" or None
        wait_for(what or "the click on %d taken" % control, until)


def click_list(control):
    """A click on a drop-down list: its list shows."""
    click(control, lambda: probe("dropped", DIALOG, control) == "dropped 1" or None, "the list of %d" % control)


def calendar_open():
    """The calendar under a date field is in front of the dialog."""
    return dialog_probe("front", DIALOG) == "front 0" or None


def time_list_open():
    return dialog_probe("popup", "1").startswith("popup") or None


def text(control):
    return dialog_probe("text", DIALOG, str(control))[len("text "):]


def key(*keys):
    for k in keys:
        xdotool("key", "--delay", 60, k)


def wait_text(what, control, wanted):
    return wait_for(what, lambda: text(control) == wanted or None)


def main():
    folder = oxtest.folder("ox_todo_walk_ox_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "todo-dialog"))
    os.makedirs(shots, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    # the dialogs and the drop-downs are the controls library's: left open for the walk
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 12)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)

    def shot(step):
        check("screenshot %d" % step, "shot 1",
              probe("screen", oxtest.winpath(os.path.join(shots, "ox-walk-%d.png" % step))))

    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefRemind", "REG_DWORD", 0)
        process = start_ox(folder)
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
        check("no to-do yet", "pane=Aufgaben: 0", probe("pane", 3))

        # 0. A new to-do by the keyboard.
        key("ctrl+shift+a")
        check("Strg+Umschalt+A opens the to-do dialog", "window",
              dialog_probe("wait", DIALOG, "30").split(" ")[0])
        check("subject", "set", dialog_probe_utf8("settext", DIALOG, str(IDC_SUBJECT), SUBJECT))
        start = datetime.datetime.strptime(text(IDC_START_DATE), "%d.%m.%Y").date()
        due = start + datetime.timedelta(days=3)
        check("a new to-do is due on its start day", start.strftime("%d.%m.%Y"), text(IDC_DUE_DATE))
        click(IDC_DUE_DATE)
        key("F4")
        wait_for("the calendar", calendar_open)
        key("Right", "Right", "Right", "Return")
        wait_text("the due date from the drop-down", IDC_DUE_DATE, due.strftime("%d.%m.%Y"))
        # (the list takes the entry the selection moves to: 16:00 typed, then one down in the list)
        click(IDC_DUE_TIME)
        key("Home", "1", "6", "0", "0")
        wait_text("16:00 typed", IDC_DUE_TIME, "16:00")
        key("F4")
        wait_for("the time list", time_list_open)
        # the arrow moves the list's highlight; Return takes it
        key("Down", "Return")
        wait_text("16:30 from the time list", IDC_DUE_TIME, "16:30")
        click_list(IDC_STATUS)
        key("Down", "Return")
        wait_text("the state", IDC_STATUS, "In Bearbeitung")
        click_list(IDC_PRIORITY)
        key("Down", "Return")
        wait_text("the priority", IDC_PRIORITY, "2")
        click(IDC_PERCENT)
        key("End", "BackSpace", "BackSpace", "BackSpace", "4", "0")
        wait_text("the percentage", IDC_PERCENT, "40")
        check("the state stays", "In Bearbeitung", text(IDC_STATUS))
        click(IDC_REMIND, lambda: dialog_probe("checked", DIALOG, str(IDC_REMIND)) == "checked 1" or None, "reminder on")
        check("reminder on", "checked 1", dialog_probe("checked", DIALOG, str(IDC_REMIND)))
        # a bold word in the notes: typed, selected, ":Fett"
        click(IDC_NOTES)
        xdotool("type", "--delay", 60, "Wichtig")
        key("shift+Home")
        # (what follows comes after the click in OX's queue; the stored notes show the bold word)
        click(IDC_BOLD, lambda: True)
        shot(0)
        click(IDOK, lambda: True)
        check("the dialog closes", "gone 1", dialog_probe("gone", DIALOG, "20"))
        row = wait_for("the new row", lambda: row_of(data, SUBJECT))
        if row:
            check("TYPE", "TD", row["TYPE"].strip())
            check("TODOSTAT", "I", row["TODOSTAT"].strip())
            check("PRIO", "2", row["PRIO"].strip())
            check("PERCDONE", 40, row["PERCDONE"])
            check("D_LAST_OC", due, row["D_LAST_OC"])
            check("T_BEGIN", 990, row["T_BEGIN"])
            check("USER", USER, row["USER"].strip())
            check("REMIND", "1", row["REMIND"].strip())
            notes = row["NOTIZEN"] or ""
            check("NOTIZEN is RTF", "{\\rtf", notes[:5])
            html = subprocess.run(["unrtf", "--html"], input=notes.encode("cp850"), capture_output=True).stdout
            check("the notes' bold word as another program reads it", True,
                  b"<b>Wichtig</b>" in html or b"<b><font" in html and b"Wichtig" in html)
        wait_for("the pane counts the to-do", lambda: probe("pane", 3) == "pane=Aufgaben: 1" or None)
        shot(1)

        # 1. Due: the reminder window's "Bearbeiten..." opens the to-do dialog.
        if row:
            check("due signalled", "queued 1", dialog_probe("due", MAIN_TITLE, str(int(row["RECORDID"]))))
            check("the to-do's reminder window", "window", dialog_probe("wait", REMINDER, "40").split(" ")[0])
            edit = dialog_probe("edit", REMINDER, str(IDC_REMINDER_EDIT), DIALOG, "30").split()
            check("Bearbeiten... opens the to-do dialog", "dialog", edit[0] if edit else "")
            check("the dialog holds the to-do", SUBJECT, text(IDC_SUBJECT))
            check("its state", "In Bearbeitung", text(IDC_STATUS))
            click_list(IDC_STATUS)
            key("Down", "Return")
            wait_text("done", IDC_STATUS, "Erledigt")
            check("done sets 100", "100", text(IDC_PERCENT))
            shot(2)
            click(IDOK, lambda: True)
            check("the dialog closes again", "gone 1", dialog_probe("gone", DIALOG, "20"))
            row = wait_for("the row done",
                           lambda: (lambda r: r if r and r["TODOSTAT"].strip() == "E" else None)(row_of(data, SUBJECT)))
            if row:
                check("PERCDONE when done", 100, row["PERCDONE"])
                check("still a to-do", "TD", row["TYPE"].strip())
        with open(ctl_log, encoding="cp1252", errors="replace") as f:
            boxes = [line.split("\t") for line in f if line.startswith("MessageBox")]
        check("no box on the way", [], [b[2].strip() for b in boxes if len(b) > 2])
    finally:
        if process is not None:
            end_ox(process, "walk")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
