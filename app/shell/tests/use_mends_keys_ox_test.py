"""The keys and what OX.exe shows reach the user as they should, with the real mouse and keys: the
program at 1024 x 768 on a data directory of the test's own (MEIER's week written by ox_days_probe,
three entries made by a script: "Zahnarzt Müller" 14:00 - 15:00 on another day of this week than
today, two with a reminder).

1. A reminder falls due while the appointment dialog is open and keys are typed into its subject:
   the reminder shows above the dialog without taking the focus, every key lands in the subject
   (read back with python3-dbfread after OK), the reminder's "Verschieben/Verlegen um" keeps 15,
   and the reminder lies above the main window once the dialog has closed.
2. With two reminders open, the delete question of one names its entry (subject, day, times);
   "Nein" keeps it.
3. The week at 1024 x 768: "Zahnarzt Müller" of one hour shows its whole subject over the lines of
   its box (the lines the grid drew, read from OX's process).
4. "Ausgabe > Termin-Listen > Vorschau..." by keys, the options dialog's OK, the preview's end: the
   main window is in front, and Alt+A opens its "Ausgabe" menu at once.
5. "Erweitert..." of the to-do and of the appointment filter cancelled: the filter bar's list shows
   the choice in force again.
6. After every view switch away from a list that had the keyboard focus, by a toolbar click, by a
   view-bar click and by the "Ansicht" menu's keys, into each of the five views: the new view has
   the focus, Strg+Umschalt+T opens the appointment dialog at once, and once the dialog is closed
   (Escape) the view has the focus again. At the start the view has the focus too.
Screenshots to build/shots/use-mends/ (reminder-over-dialog, week-wrapped)."""

import os
import subprocess
import sys
import time

import oxtest
from oxtest import check, require
from reminders_test import probe as rprobe
from reminders_test import probe_utf8 as rprobe_utf8
from shell_window_test import clear_settings, reg, set_setting, SETTINGS
from walkkit import ProbeServer, menu_keys, menu_open, row_of, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
REMINDER = "Erinnerung - Termin"
OPTIONS = "Terminliste ausgeben"
TODO_FILTER, APPOINTMENT_FILTER = "Aufgaben Filter", "Termin Filter"
SUBJECT = "Zahnarzt M\u00fcller"
IDOK, IDCANCEL = 1, 2
IDC_APPT_SUBJECT = 1039
IDC_REMINDER_COUNT, IDC_REMINDER_DELETE = 1039, 161
FILTER_APPOINTMENTS, FILTER_TODOS = 1004, 1005
WEEK_ITEM = 1
APP_LIST, TODO_LIST = 1071, 1008
ID_RESET_FILTERS = 32816
# The views by mode (the view bar's items in this order) and their keys in "Ansicht".
VIEW_NAMES = ["Tagesansicht", "Wochenansicht", "Monatsansicht", "Terminliste", "Aufgaben"]
VIEW_KEYS = ["g", "w", "m", "l", "f"]
VIEW_BUTTONS = [32780, 32779, 32778, 32790, 32777]
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "use-mends"))

SCRIPT = r"""
function ole(y, mo, d, h, mi, s) { return Date.UTC(y, mo - 1, d, h, mi, s) / 86400000 + 25569; }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
var t = new Date();
// A day of this week that is not today (its Monday, or Tuesday on a Monday), at an hour no other
// entry takes: the entry step 1 makes in the dialog starts at the time of day the test runs.
var w = new Date(t.getTime() - ((t.getDay() + 6) % 7) * 86400000);
if (w.getDate() == t.getDate())
    w = new Date(w.getTime() + 86400000);
var z = o.Appointments.Add();
z.Subject = "Zahnarzt M\u00fcller";
z.Start = ole(w.getFullYear(), w.getMonth() + 1, w.getDate(), 14, 0, 0);
z.End = ole(w.getFullYear(), w.getMonth() + 1, w.getDate(), 15, 0, 0);
z.Reminder = false;
WScript.Echo("week=" + (z.Save() ? z.UniqueID : "0"));
var n = new Date(t.getTime() + 2 * 86400000);
// the reminders' day as the delete question names it (the test may pass midnight before it asks)
WScript.Echo("due=" + (n.getDate() < 10 ? "0" : "") + n.getDate() + "." + (n.getMonth() < 9 ? "0" : "") +
             (n.getMonth() + 1) + "." + n.getFullYear());
var subjects = ["Lieferung pruefen", "Steuer abgeben"];
for (var i = 0; i < 2; i++) {
    var r = o.Appointments.Add();
    r.Subject = subjects[i];
    r.Start = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 9 + 2 * i, 0, 0);
    r.End = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 9 + 2 * i, 30, 0);
    r.Reminder = true;
    r.ReminderMinutesBeforeStart = 15;
    WScript.Echo("reminder" + i + "=" + (r.Save() ? r.UniqueID : "0"));
}
var todo = o.Todos.Add();
todo.Subject = "Ablage sortieren";
WScript.Echo("todo=" + (todo.Save() ? todo.UniqueID : "0"));
WScript.Echo("END");
"""

server = None


def probe(*args):
    return server.call(*args)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def run_script(folder):
    path = os.path.join(folder, "mends.js")
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(SCRIPT)
    out = subprocess.run(oxtest.wine() + ["cscript", "//nologo", "mends.js"], cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=oxtest.scaled(120)).stdout.decode("cp1252", "replace")
    require("mends.js ran to its end", True, "END" in out)
    return dict(line.strip().split("=", 1) for line in out.splitlines() if "=" in line)


def boxes(ctl_log):
    if not os.path.exists(ctl_log):
        return []
    with open(ctl_log, encoding="cp1252", errors="replace") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.startswith("MessageBox")]


def click_item(title, item):
    x, y = [int(v) for v in probe("itemcentre", title, item).split()]
    xdotool("mousemove", x, y, "click", 1)


def reminder_over_dialog(data, reminder_id):
    # 1. The appointment dialog, its subject typed while the reminder falls due.
    check("Strg+Umschalt+T", "pressed 1", rprobe("newkey", MAIN_TITLE))
    require("the dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
    click_item(DIALOG, IDC_APPT_SUBJECT)
    require("the focus in the subject", "focus 1", oxtest.wait_until(lambda: probe("focus", DIALOG, IDC_APPT_SUBJECT),
                                                                     expected="focus 1", timeout=10))
    xdotool("type", "--delay", 60, "Termin um ")
    # (the probe's answer loses its trailing blank)
    wait_for("the first keys", lambda: rprobe("text", DIALOG, str(IDC_APPT_SUBJECT)) == "text Termin um" or None)
    check("due while the dialog is open", "handled 1", rprobe("signal", MAIN_TITLE, "1128", reminder_id))
    require("the reminder shows", "window", rprobe("wait", REMINDER, "20").split(" ")[0])
    check("the dialog keeps the foreground", "foreground 1", probe("foreground", DIALOG))
    check("the dialog keeps the focus", "focus 1", probe("focus", DIALOG, IDC_APPT_SUBJECT))
    xdotool("type", "--delay", 60, "2 Uhr")
    typed = wait_for("every key in the subject", lambda: rprobe("text", DIALOG, str(IDC_APPT_SUBJECT)) ==
                     "text Termin um 2 Uhr" or None)
    check("every key in the subject", "text Termin um 2 Uhr", rprobe("text", DIALOG, str(IDC_APPT_SUBJECT)))
    check("the reminder's span untouched", "text 15", rprobe("text", REMINDER, str(IDC_REMINDER_COUNT)))
    shot("reminder-over-dialog")
    point = rprobe("point", DIALOG, str(IDOK)).split()
    require("OK found", "point", point[0] if point else "")
    xdotool("mousemove", point[1], point[2], "click", 1)
    require("the dialog closes", "gone 1", rprobe("gone", DIALOG, "30"))
    row = wait_for("the row", lambda: row_of(data, "Termin um 2 Uhr"))
    check("the subject stored as typed", True, bool(typed) and row is not None)
    check("the reminder above the main window after the dialog", "above 1", rprobe("above", REMINDER, "20"))
    check("the reminder's span still 15", "text 15", rprobe("text", REMINDER, str(IDC_REMINDER_COUNT)))


def named_delete_question(ctl_log, second_id, day):
    # 2. Two reminders; the delete question of the front one names its entry.
    check("a second reminder", "handled 1", rprobe("signal", MAIN_TITLE, "1128", second_id))
    require("two reminder windows", "count 2",
            oxtest.wait_until(lambda: rprobe("count", REMINDER), expected="count 2", timeout=20))
    front = rprobe("texts", REMINDER, "1005").splitlines()[0]
    before = len(boxes(ctl_log))
    check("delete asked", "clicked", rprobe("click", REMINDER, str(IDC_REMINDER_DELETE)))
    asked = wait_for("the question", lambda: boxes(ctl_log)[before:] or None)
    named = {"Lieferung pruefen": "Lieferung pruefen\\n%s, 09:00 - 09:30" % day,
             "Steuer abgeben": "Steuer abgeben\\n%s, 11:00 - 11:30" % day}
    subject = next((s for s in named if s in front), None)
    require("the front window's entry", True, subject is not None)
    check("the question names the front window's entry",
          "Wollen Sie diesen Eintrag wirklich l\u00f6schen?\\n\\n" + named.get(subject, ""),
          asked[0][2] if asked and len(asked[0]) > 2 else "")
    check("'Nein' keeps both", "count 2", rprobe("count", REMINDER))
    for _ in range(2):
        check("reminder closed", "clicked", rprobe("click", REMINDER, str(IDOK)))
    check("the reminders gone", "gone 1", rprobe("gone", REMINDER, "20"))


def week_wrapped(week_id):
    # 3. The week at 1024 x 768: the hour-long entry's subject over its lines.
    x, y = [int(v) for v in probe("viewbarpoint", WEEK_ITEM).split()]
    xdotool("mousemove", x, y, "click", 1)
    require("the week view", "view=1", oxtest.wait_until(lambda: probe("viewstate").split(" ")[0], expected="view=1"))
    items = [int(line.split()[0]) for line in probe("gridkeys").splitlines()
             if len(line.split()) == 2 and int(line.split()[1]) == int(week_id)]
    require("the entry in the week", 1, len(items))
    box = [line.split()[1:] for line in probe("griditems").splitlines() if line.split()[0] == str(items[0])]
    require("the entry shown", 1, len(box))
    width = int(box[0][2]) - int(box[0][0])
    lines = [line[len("line "):] for line in probe("gridlines", items[0]).splitlines() if line.startswith("line ")]
    # Its whole subject, every word whole: over two lines where the box is narrow (the entry shares
    # its day with another), on one where the day's column is the entry's alone (how wide depends
    # on the day of the week the test runs on).
    check("the whole subject over its lines in a box %d px wide" % width, True,
          lines in (["Zahnarzt", "M\u00fcller"], ["Zahnarzt M\u00fcller"]))
    if width < 80:  # (too narrow for the 15 letters on one line in any font the grid uses)
        check("a box %d px wide wraps the subject" % width, ["Zahnarzt", "M\u00fcller"], lines)
    shot("week-wrapped")


def keys_after_preview(folder):
    # 4. The list's preview by keys; its end leaves the main window with the keys.
    # a click into the grid (the week's last column the grid has: six or seven, by the settings)
    columns = [probe("gridcolumn", c) for c in (7, 6, 5)]
    column = next((c for c in columns if c != "none"), "none")
    require("a column of the week", True, column != "none")
    x, y = [int(v) for v in column.split()][0:2]
    xdotool("mousemove", x + 20, y + 20, "click", 1)
    xdotool("key", "alt+a")
    wait_for("the Ausgabe menu", lambda: menu_open(probe))
    xdotool("key", "--delay", 100, "t", "v")
    require("the options dialog", "dialog 1", probe("dialog", OPTIONS))
    check("the options' OK", "pressed 1", probe("press", OPTIONS, IDOK))
    check("the options closed", True, oxtest.wait_until(lambda: probe("control", OPTIONS, IDOK), expected="none",
                                                        timeout=60) == "none")
    check("the main window in front after the preview", "foreground 1",
          oxtest.wait_until(lambda: probe("foreground", MAIN_TITLE), expected="foreground 1", timeout=20))
    xdotool("key", "alt+a")
    opened = oxtest.wait_until(lambda: menu_open(probe), expected=True, timeout=10)
    check("Alt+A opens the Ausgabe menu at once", True, opened)
    xdotool("key", "Escape", "Escape")
    oxtest.wait_until(lambda: menu_open(probe), expected=False, timeout=10)


def cancelled_filter():
    # 5. "Erweitert..." cancelled: the list shows the choice in force again.
    for combo, title, keys, chosen in ((FILTER_TODOS, TODO_FILTER, ["Home", "Down", "Down", "Down", "Down", "Down"],
                                        "Priorit\u00e4t 1"),
                                       (FILTER_APPOINTMENTS, APPOINTMENT_FILTER, ["Home", "Down", "Down", "Down"],
                                        "Aktive Termine")):
        x, y = [int(v) for v in probe("filterpoint", combo).split()]
        xdotool("mousemove", x, y, "click", 1)
        wait_for("the filter list %d dropped" % combo, lambda: probe("filterdropped", combo) == "dropped 1" or None)
        xdotool("key", "--delay", 80, *keys, "Return")
        check("the filter chosen", "text=" + chosen,
              oxtest.wait_until(lambda: probe("filtertext", combo), expected="text=" + chosen, timeout=30))
        xdotool("mousemove", x, y, "click", 1)
        wait_for("the filter list %d dropped" % combo, lambda: probe("filterdropped", combo) == "dropped 1" or None)
        xdotool("key", "--delay", 80, "End", "Return")
        require(title + " opens", "dialog 1", probe("dialog", title))
        click_item(title, IDCANCEL)
        check(title + " cancelled", "none",
              oxtest.wait_until(lambda: probe("control", title, IDCANCEL), expected="none", timeout=20))
        check(title + " cancelled: the list shows the filter in force", "text=" + chosen,
              oxtest.wait_until(lambda: probe("filtertext", combo), expected="text=" + chosen, timeout=10))


def show_view(mode, by_menu=False):
    """The view of the mode by a view-bar click, by the "Ansicht" menu's keys ("menu") or by a
    toolbar click ("toolbar")."""
    if by_menu == "toolbar":
        x, y = [int(v) for v in probe("toolbutton", VIEW_BUTTONS[mode]).split()[1:3]]
        xdotool("mousemove", x, y, "click", 1)
    elif by_menu:
        menu_keys(probe, "alt+i", VIEW_KEYS[mode])
    else:
        x, y = [int(v) for v in probe("viewbarpoint", mode).split()]
        xdotool("mousemove", x, y, "click", 1)
    require(VIEW_NAMES[mode] + " shown", "view=%d" % mode,
            oxtest.wait_until(lambda: probe("viewstate").split(" ")[0], expected="view=%d" % mode, timeout=20))


def view_focused(seconds):
    """Whether the focus comes into the main view within the time (else says where it is)."""
    focus = oxtest.wait_until(lambda: probe("viewfocus"), done=lambda v: v.startswith("viewfocus 1"), timeout=seconds)
    if not focus.startswith("viewfocus 1"):
        print("the focus is on: " + focus.split(" ", 2)[-1])
    return focus.startswith("viewfocus 1")


def keys_after_view_switch():
    # 6. From a list with the focus into each view: the new view has the focus, the keys work.
    check("the filters reset", "done", probe("command", ID_RESET_FILTERS))
    for by_menu in ("toolbar", False, True):
        how = "by the menu's keys" if by_menu is True else "by the toolbar" if by_menu else "by the view bar"
        for source, target in ((source, target) for source in (3, 4) for target in range(5) if target != source):
            show_view(source)
            control = APP_LIST if source == 3 else TODO_LIST
            point = oxtest.wait_until(lambda: probe("listpoint", control, 0, 3).split(), done=lambda p: len(p) == 2,
                                      timeout=20)
            require("%s: a row to click" % VIEW_NAMES[source], 2, len(point))
            x, y = [int(v) for v in point]
            xdotool("mousemove", x, y, "click", 1)
            require("%s: the focus in the list" % VIEW_NAMES[source], True, view_focused(10))
            what = "%s to %s %s" % (VIEW_NAMES[source], VIEW_NAMES[target], how)
            show_view(target, by_menu)
            check(what + ": the new view has the focus", True, view_focused(5))
            xdotool("key", "ctrl+shift+t")
            opened = rprobe("wait", DIALOG, "10").split(" ")[0]
            check(what + ": Strg+Umschalt+T opens the appointment dialog", "window", opened)
            if opened == "window":
                xdotool("key", "Escape")
                require(what + ": the dialog cancelled", "gone 1", rprobe("gone", DIALOG, "20"))
                check(what + ": the view has the focus again once the dialog is closed", True, view_focused(5))


def main():
    folder = oxtest.folder("ox_use_mends_keys_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    # every dialog of the controls library (the entry's, the reminders, the options, the filters)
    # is left open for the walk
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 40)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    # the walk's one box: the reminder's delete question, "Nein"
    os.environ["VLCT11_ANSWERS"] = "IDNO"
    # the list's project, made new by the report engine
    os.environ["VLCT11_FILENAME"] = oxtest.winpath(os.path.join(folder, "liste.ltd"))
    global server
    server = ProbeServer()
    process = None
    try:
        require("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        for name in ("WidthDayView", "HeightMonthCal", "ReminderToFront", "MultiReminderDlg",
                     "Window PositionWndPosAppointment"):
            reg("delete", SETTINGS, "/v", name, "/f")
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefRemind", "REG_DWORD", 0)
        oxtest.register_ox("registered", required=True)
        answers = run_script(folder)
        ids = [answers.get(k, "0") for k in ("week", "reminder0", "reminder1")]
        require("the script's entries", True, all(i not in ("0", "") for i in ids))
        require("the script's OX ended", True, probe("gone") in ("ended 1", "nowindow"))
        process = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        require("window shows", "window 1", probe("wait"))
        require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
        check("at the start the view has the focus", True, view_focused(10))

        reminder_over_dialog(data, ids[1])
        named_delete_question(ctl_log, ids[2], answers.get("due", ""))
        week_wrapped(ids[0])
        keys_after_preview(folder)
        cancelled_filter()
        keys_after_view_switch()
    finally:
        if process is not None:
            probe("command", 32808)
            oxtest.ended(process, "the exit command ends OX")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
