"""OX.exe as a new user meets it in the first minutes, with the real mouse and keys: the program at
1024 x 768 on a data directory of the test's own (the week's entries written by ox_days_probe, two
more by a script), the user MEIER, message boxes shown as they are (not answered by the controls
library), so that the delete question can be read and photographed.

1. A script's single appointment is stored as the dialog stores one: D_LAST_OC = D_FIRST_OC.
2. "Neuer Termin" opens over the main window; in its start field F4 drops the time list down, Down,
   Down only move the highlight, Return takes 10:00 (the dialog stays open); F4, Down, Escape keep
   10:00; OK stores T_BEGIN 600.
3. The week view at the first start shows the new entry's subject; after a reload nothing is
   selected: the toolbar's delete is greyed and Entf on the grid asks nothing and deletes nothing.
   An entry clicked: its delete question names it; "Nein" keeps it.
4. A reminder falling due while the About box is open lies above the main window once the box has
   closed.
5. A stored "WidthDayView" of 5000 or -3 at 801 x 601: both columns of the working area show.
Screenshots go to build/shots/program-mends (and the week to build/shots/main-window)."""

import datetime
import os
import subprocess
import sys
import time

import oxtest
from oxtest import check
from days_walk_ox_test import Grid, centre, items
from reminders_test import probe as rprobe
from reminders_test import probe_utf8 as rprobe_utf8
from shell_window_test import clear_settings, end_ox, probe, reg, set_setting, start_ox, SETTINGS
from walkkit import menu_keys, menu_open, row_of, rows, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
ABOUT = "Info \u00fcber velmar chronivo"
REMINDER = "Erinnerung - Termin"
SUBJECT = "Zahnarzt M\u00fcller"
# (the probe's answer is read as UTF-8: the prompt's start has no umlaut)
NO_RIGHT_PROMPT = "Gesperrt: Ihnen fehlt das Recht, Eintr"
IDOK, IDNO = 1, 7
IDC_APPT_SUBJECT, IDC_APPT_START, IDC_APPT_REMIND, IDC_APPT_DATE = 1039, 1013, 1070, 1015
ID_DELETE_ENTRY, ID_REFRESH, ID_VIEW_WEEK, ID_APP_ABOUT = 32787, 32784, 32779, 0xE140
VK_DELETE = 0x2E

SCRIPT = r"""
function ole(y, mo, d, h, mi, s) { return Date.UTC(y, mo - 1, d, h, mi, s) / 86400000 + 25569; }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
var a = o.Appointments.Add();
a.Subject = "Per Skript";
a.Start = ole(2030, 3, 5, 10, 0, 0);
a.End = ole(2030, 3, 5, 11, 0, 0);
WScript.Echo("saved=" + a.Save());
var r = o.Appointments.Add();
r.Subject = "Lieferung pruefen";
var n = new Date(new Date().getTime() + 2 * 86400000);
r.Start = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 9, 0, 0);
r.End = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 9, 30, 0);
r.Reminder = true;
r.ReminderMinutesBeforeStart = 15;
WScript.Echo("reminder=" + (r.Save() ? r.UniqueID : "0"));
WScript.Echo("END");
"""


def run_script(folder):
    path = os.path.join(folder, "mends.js")
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(SCRIPT)
    out = subprocess.run(oxtest.wine() + ["cscript", "//nologo", "mends.js"], cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=120).stdout.decode("cp1252", "replace")
    answers = {}
    for line in out.splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            answers[key.strip()] = value.strip()
    if "END" not in out:
        oxtest.fail("mends.js did not run to its end: " + out[-600:])
    return answers


def boxes(ctl_log):
    if not os.path.exists(ctl_log):
        return []
    with open(ctl_log, encoding="cp1252", errors="replace") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.startswith("MessageBox")]


def near_centre(what, offset, tolerance=40):
    """The window's centre lies near the main window's ("offset dx dy")."""
    parts = offset.split()
    ok = len(parts) == 3 and abs(int(parts[1])) <= tolerance and abs(int(parts[2])) <= tolerance
    check(what + " over the main window's middle (" + offset + ")", True, ok)


def columns():
    parts = dict(p.split("=") for p in probe("columns").split())
    return int(parts.get("grid", 0)), int(parts.get("side", 0))


def main():
    folder = oxtest.folder("ox_first_minutes_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    bin_dir = os.environ["OX_BIN"]
    shots = os.path.abspath(os.path.join(bin_dir, "..", "shots", "program-mends"))
    window_shots = os.path.abspath(os.path.join(bin_dir, "..", "shots", "main-window"))
    os.makedirs(shots, exist_ok=True)
    os.makedirs(window_shots, exist_ok=True)
    text_shots = os.path.abspath(os.path.join(bin_dir, "..", "shots", "texts-and-dialogs"))
    os.makedirs(text_shots, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    # Boxes show as they are: the delete question is read on the screen.
    os.environ.pop("VLCT11_UNATTENDED", None)
    os.environ.pop("VLCT11_ANSWERS", None)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)

    def shot(name, folder_=shots):
        check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(folder_, name + ".png"))))

    started = today = datetime.date.today()
    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        # (a placement another test left would put the appointment dialog where it was; rights
        # another test gave its user would let this one delegate)
        for name in ("WidthDayView", "HeightMonthCal", "ReminderToFront", "Window PositionWndPosAppointment",
                     "CurrentRghts"):
            reg("delete", SETTINGS, "/v", name, "/f")
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        oxtest.register_ox("registered")

        # 1. The script's appointment: its last day is its first.
        answers = run_script(folder)
        check("script saved", "true", answers.get("saved"))
        reminder_id = answers.get("reminder", "0")
        check("reminder entry saved", True, reminder_id not in ("0", ""))
        check("the script's OX ended", True, probe("gone") in ("ended 1", "nowindow"))
        row = row_of(data, "Per Skript")
        if row:
            check("script: D_FIRST_OC", datetime.date(2030, 3, 5), row["D_FIRST_OC"])
            check("script: D_LAST_OC = D_FIRST_OC", row["D_FIRST_OC"], row["D_LAST_OC"])

        process = start_ox(folder)
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))

        # 1a. Without rights "Delegieren..." is greyed, and its prompt in the status bar says why.
        # (Down moves the highlight item by item, greyed ones too; each item's prompt shows below)
        menu_keys(probe, "alt+b", "Down")
        seen = []
        for _ in range(8):
            text = ""
            deadline = time.time() + oxtest.scaled(2)
            while time.time() < deadline:
                text = probe("pane", 0)
                if text.startswith("pane=" + NO_RIGHT_PROMPT):
                    break
                time.sleep(0.2)
            seen.append(text)
            if text.startswith("pane=" + NO_RIGHT_PROMPT):
                break
            xdotool("key", "Down")
        check("the greyed delegate command says why (prompts seen: %r)" % seen, True,
              seen[-1].startswith("pane=" + NO_RIGHT_PROMPT))
        xdotool("key", "Escape")
        wait_for("the menu closed", lambda: not menu_open(probe))

        # 2. The appointment dialog over the main window; the time list walked by keys.
        check("Strg+Umschalt+T", "pressed 1", rprobe("newkey", MAIN_TITLE))
        check("the dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
        near_centre("the appointment dialog", rprobe("centre", DIALOG, MAIN_TITLE))
        shot("dialog-over-main")
        # The new entry's day is the one the dialog shows: today as the walk started, or the next
        # day where midnight passed since (the walk takes minutes).
        shown = rprobe("text", DIALOG, str(IDC_APPT_DATE))
        try:
            day = datetime.datetime.strptime(shown[len("text "):], "%d.%m.%Y").date()
        except ValueError:
            day = None
        check("the dialog shows today (%s)" % shown, True, day is not None and started <= day <= datetime.date.today())
        today = day or today
        check("start typed", "typed", rprobe("type", DIALOG, str(IDC_APPT_START), "0900"))
        wait_for("the start 09:00", lambda: rprobe("text", DIALOG, str(IDC_APPT_START)) == "text 09:00")
        point = rprobe("point", DIALOG, str(IDC_APPT_START)).split()
        if len(point) == 3:
            # the field's hour part (its buttons are at the right)
            xdotool("mousemove", int(point[1]) - 15, point[2], "click", 1)
        xdotool("key", "F4")
        check("F4 drops the time list down at 09:00", "popup 09:00", rprobe("popup", "20"))
        shot("time-list-open")
        xdotool("key", "Down")
        check("Down moves the highlight, the list stays", "popup 09:30", rprobe("popup", "10"))
        xdotool("key", "Down")
        check("Down again", "popup 10:00", rprobe("popup", "10"))
        xdotool("key", "Return")
        check("Return closes the list", "gone 1", rprobe("popup", "20", "gone"))
        check("the field takes 10:00", "text 10:00", rprobe("text", DIALOG, str(IDC_APPT_START)))
        check("the dialog stays open after Return", "count 1", rprobe("count", DIALOG))
        xdotool("key", "F4")
        check("F4 again", "popup 10:00", rprobe("popup", "20"))
        xdotool("key", "Down")
        check("Down", "popup 10:30", rprobe("popup", "10"))
        xdotool("key", "Escape")
        check("Escape closes the list", "gone 1", rprobe("popup", "20", "gone"))
        check("Escape keeps the field", "text 10:00", rprobe("text", DIALOG, str(IDC_APPT_START)))
        check("the dialog stays open after Escape", "count 1", rprobe("count", DIALOG))
        # 2a. OK without a subject asks first; "Nein" keeps the dialog.
        check("OK without a subject", "posted", rprobe("post", DIALOG, str(IDOK)))
        check("the question shows", True, bool(wait_for("the question", lambda: rprobe("count", DIALOG) == "count 2")))
        texts = rprobe_utf8("texts", DIALOG, "65535")
        check("the question's text", True, "Trotzdem speichern?" in texts)
        check("screenshot empty-subject-question", "shot 1",
              probe("screen", oxtest.winpath(os.path.join(text_shots, "empty-subject-question.png"))))
        xdotool("key", "n")
        check("Nein closes the question", True, bool(wait_for("the question gone", lambda: rprobe("count", DIALOG) == "count 1")))
        check("no row without a subject", None, row_of(data, ""))
        check("subject", "set", rprobe_utf8("settext", DIALOG, str(IDC_APPT_SUBJECT), SUBJECT))
        # The entry's reminder (on by default) would fall due at a moment that depends on the time
        # of day and the machine's speed, and its window would take the keys meant for the main
        # window (seen: the Delete key of step 3 went to it). The reminder of step 4 is the script's.
        if rprobe("checked", DIALOG, str(IDC_APPT_REMIND)) == "checked 1":
            rprobe("bmclick", DIALOG, str(IDC_APPT_REMIND))
        check("the entry without reminder", True,
              bool(wait_for("the reminder box cleared",
                            lambda: rprobe("checked", DIALOG, str(IDC_APPT_REMIND)) == "checked 0")))
        check("OK", "posted", rprobe("post", DIALOG, str(IDOK)))
        check("the dialog closes", "gone 1", rprobe("gone", DIALOG, "20"))
        row = wait_for("the new row", lambda: row_of(data, SUBJECT))
        # the end follows the dialog's rules from the time it opened: read back for the question
        end = "%02d:%02d" % divmod(row["T_END"], 60) if row else "?"
        if row:
            check("dialog: T_BEGIN", 600, row["T_BEGIN"])
            check("dialog: D_FIRST_OC", today, row["D_FIRST_OC"])
            check("dialog: D_LAST_OC = D_FIRST_OC", row["D_FIRST_OC"], row["D_LAST_OC"])

        # 3. The week at the first start; a reload selects nothing.
        check("the week view", "view=1", probe("viewcmd", ID_VIEW_WEEK).split(" ")[0])
        grid = Grid()
        x, y = grid.point(today.weekday() + 1, 600)
        found = wait_for("the new entry in the week",
                         lambda: next((e for e in items().values() if e[0] <= x < e[2] and e[1] <= y < e[3]), None))
        if found:
            # the side column at the navigator's width leaves a week column of about 90 pixels: the
            # entry shows its subject ("Zahnarzt M..."), not "Zahn...". The week's other entries
            # lie on fixed days of the week; one at the same hour of today's (Wednesday's 10:00,
            # Friday's whole day) shares the column with it, so the entry is judged only alone.
            column = grid.column(today.weekday() + 1)
            check("the week's column at its first start (%d px)" % (column[2] - column[0]), True,
                  column[2] - column[0] >= 80)
            beside = [e for e in items().values()
                      if e != found and column[0] <= centre(e)[0] < column[2] and e[1] < found[3] and found[1] < e[3]]
            if not beside:
                check("the week's entry at its first start (%d px)" % (found[2] - found[0]), True,
                      found[2] - found[0] >= 80)
            else:
                check("the week's entry beside %d others (%d of %d px)" % (len(beside), found[2] - found[0],
                                                                           column[2] - column[0]),
                      True, found[2] - found[0] >= (column[2] - column[0]) // (len(beside) + 1) - 8)
        shot("first-start-week", window_shots)
        subjects = sorted(r["BETREFF"].strip() for r in rows(data))
        check("reload", "done", probe("command", ID_REFRESH))
        check("nothing selected: delete greyed", "button=0", probe("button", ID_DELETE_ENTRY))
        before = len(boxes(ctl_log))
        check("Entf on the grid", "posted 1", probe("gridkey", VK_DELETE))
        check("delete command", "done", probe("command", ID_DELETE_ENTRY))
        check("no question without a selection", [], boxes(ctl_log)[before:])
        check("all entries stay", subjects, sorted(r["BETREFF"].strip() for r in rows(data)))

        # The entry clicked, Entf: the question names it; "Nein" keeps it.
        if found:
            cx, cy = centre(found)
            xdotool("mousemove", cx, cy, "click", 1)
        check("the entry selected: delete enabled", "button=1", probe("button", ID_DELETE_ENTRY))
        xdotool("key", "Delete")
        text = rprobe("box", MAIN_TITLE, "20")
        expected = "box Wollen Sie diesen Eintrag wirklich l\xf6schen?||%s|%s, 10:00 - %s" % (
            SUBJECT, today.strftime("%d.%m.%Y"), end)
        check("the question names the entry", expected, text)
        shot("delete-question")
        check("Nein", "posted", rprobe("boxanswer", MAIN_TITLE, str(IDNO)))
        wait_for("the answer logged", lambda: len(boxes(ctl_log)) > before)
        check("the entry stays", True, row_of(data, SUBJECT) is not None)

        # 4. A reminder due while the About box is open comes above the main window.
        check("About box asked for", "posted", rprobe("post", MAIN_TITLE, str(ID_APP_ABOUT)))
        check("the About box opens", "window", rprobe_utf8("wait", ABOUT, "20").split(" ")[0])
        near_centre("the About box", rprobe_utf8("centre", ABOUT, MAIN_TITLE))
        shot("about-over-main")
        check("due while the box is open", "handled 1", rprobe("signal", MAIN_TITLE, "1128", reminder_id))
        check("the reminder shows", "window", rprobe("wait", REMINDER, "20").split(" ")[0])
        check("the About box in front again", "front 1", rprobe_utf8("activate", ABOUT))
        check("the About box closed", "clicked", rprobe_utf8("click", ABOUT, str(IDOK)))
        check("the About box gone", "gone 1", rprobe_utf8("gone", ABOUT, "20"))
        check("the reminder lies above the main window", "above 1", rprobe("above", REMINDER, "20"))
        shot("reminder-after-box")
        end_ox(process, "first minutes")
        process = None

        # 5. Stored column widths that would leave no side column, at 801 x 601.
        for stored in (5000, -3):
            set_setting("WidthDayView", "REG_DWORD", stored)
            set_setting("RectDlgMain", "REG_SZ", "0;0;801;601")
            set_setting("MaximizedDlgMain", "REG_DWORD", 0)
            set_setting("LastActiveView", "REG_DWORD", 1)
            process = start_ox(folder)
            probe("viewcmd", ID_VIEW_WEEK)
            cx_grid, cx_side = columns()
            check("WidthDayView %d: the week shows (%d px)" % (stored, cx_grid), True, cx_grid >= 150)
            check("WidthDayView %d: the side column shows (%d px)" % (stored, cx_side), True, cx_side >= 120)
            shot("width-day-view-%s" % ("wide" if stored > 0 else "damaged"))
            end_ox(process, "WidthDayView %d" % stored)
            process = None
    finally:
        if process is not None:
            end_ox(process, "first minutes")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
