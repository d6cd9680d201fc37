"""What a newcomer meets in the first hour of OX.exe, with the real mouse and keys (xdotool): the
program at 1024 x 768 on a data directory of the test's own (MEIER's week written by
ox_days_probe; a script adds an entry of this week and one with a reminder). ox_shell_probe reads
the views' state from outside (the grids' test messages, the document's ViewDate as an automation
client), ox_reminder_probe sends the reminder's due signal and reads the dialogs. Screenshots go to
build/shots/first-hour/:

1. month-after-start: "Monatsansicht" in the view bar right after the start; the grid fills its view.
2. month-after-switch: the week view, then the month view by its toolbar button; the grid fills it.
3. month-pagedown: Bild ab in the month grid shows the next month (the day kept where the month
   has it); month-wheel: the wheel turned toward the user once more, then away; month-grey-day: a
   click on a grey day of the month before shows that month.
4. month-holidays, week-holidays: 3 October and Christmas in the month and week views; every
   holiday name whole.
5. week-next: Strg+Rechts and Alt+Rechts in the week view go a week on each, Strg+Links back.
6. week-right-click-menu: a right click on an entry of the week opens its menu with its commands
   enabled: the key of "&Bearbeiten..." opens that entry's dialog.
7. reminder-while-typing: a reminder falls due while keys are typed in the main window: it shows
   above the main window, which keeps the keys, and Strg+Umschalt+T opens the appointment dialog;
   reminder-idle: after some seconds without a key or click the next one takes the focus.
"""

import datetime
import os
import subprocess
import sys
import time

import oxtest
from oxtest import check, require
from reminders_test import probe as rprobe
from shell_window_test import clear_settings, reg, set_setting, SETTINGS
from walkkit import ProbeServer, menu_open, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
REMINDER = "Erinnerung - Termin"
IDOK = 1
IDC_APPT_SUBJECT = 1039
DAY_ITEM, WEEK_ITEM, MONTH_ITEM = 0, 1, 2  # the view bar's items
ID_MONTH_VIEW, ID_GOTO_TODAY = 32778, 32813
WORKING_SPAN = 10  # seconds after a key or click in which a due reminder leaves the keys alone
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "first-hour"))
WEEK_SUBJECT = "Steuerberater"

SCRIPT = r"""
function ole(y, mo, d, h, mi, s) { return Date.UTC(y, mo - 1, d, h, mi, s) / 86400000 + 25569; }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
var t = new Date();
// Wednesday of this week at 16:00: no entry of the week's fixture takes that hour
var w = new Date(t.getTime() + (3 - (t.getDay() + 6) % 7 - 1) * 86400000);
var a = o.Appointments.Add();
a.Subject = "Steuerberater";
a.Start = ole(w.getFullYear(), w.getMonth() + 1, w.getDate(), 16, 0, 0);
a.End = ole(w.getFullYear(), w.getMonth() + 1, w.getDate(), 17, 0, 0);
a.Reminder = false;
WScript.Echo("week=" + (a.Save() ? a.UniqueID : "0"));
var n = new Date(t.getTime() + 2 * 86400000);
var r = o.Appointments.Add();
r.Subject = "Rueckruf Kunde";
r.Start = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 9, 0, 0);
r.End = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 9, 30, 0);
r.Reminder = true;
r.ReminderMinutesBeforeStart = 15;
WScript.Echo("reminder=" + (r.Save() ? r.UniqueID : "0"));
// a second reminder for the idle program: the first one's due, closed, stays closed when it comes again
var q = o.Appointments.Add();
q.Subject = "Rueckruf Lieferant";
q.Start = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 10, 0, 0);
q.End = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), 10, 30, 0);
q.Reminder = true;
q.ReminderMinutesBeforeStart = 15;
WScript.Echo("idle=" + (q.Save() ? q.UniqueID : "0"));
WScript.Echo("END");
"""

server = None


def probe(*args):
    return server.call(*args)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def serial(day):
    """The calendars' day number (days since 1.1.1900)."""
    return (day - datetime.date(1900, 1, 1)).days


def view_date():
    answer = probe("viewdate")
    if not answer.startswith("date="):
        return None
    year, month, day = (int(v) for v in answer[len("date="):].split("-"))
    return datetime.date(year, month, day)


def wait_view_date(day, what):
    return check(what, day, oxtest.wait_until(view_date, expected=day, timeout=20))


def months_on(day, n):
    """The day n months on, the day of the month kept where the month has it."""
    index = day.year * 12 + day.month - 1 + n
    year, month = index // 12, index % 12 + 1
    last = (datetime.date(year + month // 12, month % 12 + 1, 1) - datetime.timedelta(days=1)).day
    return datetime.date(year, month, min(day.day, last))


def view_mode():
    return probe("viewstate").split(" ")[0]


def show_view(mode, how="viewbar"):
    if how == "toolbar":
        x, y = [int(v) for v in probe("toolbutton", ID_MONTH_VIEW).split()[1:3]]
    else:
        x, y = [int(v) for v in probe("viewbarpoint", mode).split()]
    xdotool("mousemove", x, y, "click", 1)
    require("view %d shown" % mode, "view=%d" % mode,
            oxtest.wait_until(lambda: view_mode(), expected="view=%d" % mode, timeout=20))


def grid_fills_view(what):
    """The month grid's rectangle is the whole of its view."""
    answer = probe("monthgrid").split()
    require(what + ": a month grid", "grid", answer[0] if answer else "")
    x, y, cx, cy = (int(v) for v in answer[1:5])
    view = (int(answer[6]), int(answer[7]))
    check(what + ": the grid fills its view %d x %d" % view, (0, 0) + view, (x, y, cx, cy))


def run_script(folder):
    path = os.path.join(folder, "first-hour.js")
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(SCRIPT)
    out = subprocess.run(oxtest.wine() + ["cscript", "//nologo", "first-hour.js"], cwd=folder, stdout=subprocess.PIPE,
                         stderr=subprocess.STDOUT, timeout=oxtest.scaled(120)).stdout.decode("cp1252", "replace")
    require("first-hour.js ran to its end", True, "END" in out)
    return dict(line.strip().split("=", 1) for line in out.splitlines() if "=" in line)


def month_views():
    # 1. The month view right after the start; 2. after a switch by the toolbar button.
    show_view(MONTH_ITEM)
    wait_for("today's cell", lambda: probe("calday", "month", serial(datetime.date.today())) != "none")
    grid_fills_view("the month view after the start")
    shot("month-after-start")
    show_view(WEEK_ITEM)
    show_view(MONTH_ITEM, "toolbar")
    grid_fills_view("the month view after a switch")
    shot("month-after-switch")


def month_paging():
    # 3. Bild ab, the wheel, a grey day.
    today = datetime.date.today()
    point = [int(v) for v in probe("calday", "month", serial(today)).split()]
    xdotool("mousemove", point[0], point[1], "click", 1)
    wait_view_date(today, "today chosen in the grid")
    xdotool("key", "Next")
    wait_view_date(months_on(today, 1), "Bild ab: the next month")
    check("the next month's 15th in the grid", True,
          probe("calday", "month", serial(months_on(today, 1).replace(day=15))) != "none")
    grid_fills_view("the month view after Bild ab")
    shot("month-pagedown")

    point = [int(v) for v in probe("calday", "month", serial(months_on(today, 1).replace(day=15))).split()]
    xdotool("mousemove", point[0], point[1], "click", 5)
    # (each step goes a month on from the day shown: from 30 January, Bild ab shows 28 February and
    # the wheel then 28 March)
    wait_view_date(months_on(months_on(today, 1), 1), "the wheel toward the user: the month after")
    shot("month-wheel")
    xdotool("click", 4)
    wait_view_date(months_on(today, 1), "the wheel away from the user: the month before")

    # the grid's first day lies in the month before: the Monday before the first of the month
    first = months_on(today, 1).replace(day=1)
    grey = first - datetime.timedelta(days=first.weekday() if first.weekday() != 0 else 7)
    point = [int(v) for v in probe("calday", "month", serial(grey)).split()]
    require("the grey day %s shown" % grey, 2, len(point))
    xdotool("mousemove", point[0], point[1], "click", 1)
    wait_view_date(grey, "a click on the grey day")
    check("the grey day's month shown: its 15th", True,
          probe("calday", "month", serial(grey.replace(day=15))) != "none")
    shot("month-grey-day")


def holidays():
    # 4. Holiday names whole at the start's size in the month and the week view.
    year = datetime.date.today().year
    days = [datetime.date(year, 10, 3), datetime.date(year, 12, 25), datetime.date(year, 12, 26)]
    for day, name in ((days[0], "month-holidays-october"), (days[1], "month-holidays")):
        require("the views on %s" % day, True, probe("showday", day.year, day.month, day.day).startswith("shown"))
        for holiday in (d for d in days if d.month == day.month):
            check("%s: its name whole in the month grid" % holiday, True,
                  int(probe("holiday", "month", serial(holiday), "whole").split()[1]) > 0)
        shot(name)
    show_view(WEEK_ITEM)
    for day, name in ((days[0], "week-holidays-october"), (days[1], "week-holidays")):
        require("the views on %s" % day, True, probe("showday", day.year, day.month, day.day).startswith("shown"))
        for holiday in (d for d in days if d.month == day.month and (d - day).days < 7):
            check("%s: its name whole in the week's header" % holiday, True,
                  int(probe("holiday", "grid", serial(holiday), "whole").split()[1]) > 0)
        shot(name)


def week_keys():
    # 5. Strg+Rechts, Alt+Rechts, Strg+Links in the week view.
    check("Zu Heute wechseln", "done", probe("command", ID_GOTO_TODAY))
    today = datetime.date.today()
    wait_view_date(today, "today")
    x, y = [int(v) for v in probe("gridcolumn", 1).split()][0:2]
    xdotool("mousemove", x + 20, y + 20, "click", 1)
    week = datetime.timedelta(days=7)
    for keys, day in (("ctrl+Right", today + week), ("alt+Right", today + 2 * week), ("ctrl+Left", today + week)):
        xdotool("key", keys)
        wait_view_date(day, keys + " in the week view")
    check("still the week view", "view=1", view_mode())
    shot("week-next")
    xdotool("key", "ctrl+shift+z")
    wait_view_date(today, "Strg+Umschalt+Z: today")


def right_click_menu(week_id):
    # 6. A right click on the week's entry: its menu's commands enabled, Bearbeiten opens it.
    items = [int(line.split()[0]) for line in probe("gridkeys").splitlines()
             if len(line.split()) == 2 and int(line.split()[1]) == int(week_id)]
    require("the week's entry in the grid", 1, len(items))
    box = [line.split()[1:] for line in probe("griditems").splitlines() if line.split()[0] == str(items[0])]
    require("the entry shown", 1, len(box))
    left, top, right, bottom = (int(v) for v in box[0])
    xdotool("mousemove", (left + right) // 2, (top + bottom) // 2, "click", 3)
    require("the entry's menu opens", True, bool(wait_for("the menu", lambda: menu_open(probe))))
    shot("week-right-click-menu")
    xdotool("key", "b")
    opened = rprobe("wait", DIALOG, "20").split(" ")[0]
    check("Bearbeiten chosen in the right click's menu opens the dialog", "window", opened)
    if opened == "window":
        check("the dialog is the right-clicked entry's", "text " + WEEK_SUBJECT,
              rprobe("text", DIALOG, str(IDC_APPT_SUBJECT)))
        xdotool("key", "Escape")
        require("the dialog closed", "gone 1", rprobe("gone", DIALOG, "20"))


def reminder_while_typing(reminder_id, idle_id):
    # 7. Keys typed in the main window while the reminder falls due; then after some idle seconds.
    today = datetime.date.today()
    x, y = [int(v) for v in probe("gridcolumn", 1).split()][0:2]
    xdotool("mousemove", x + 20, y + 20, "click", 1)
    xdotool("key", "Next")
    wait_view_date(today + datetime.timedelta(days=7), "Bild ab: the next week")
    check("due while the user types", "handled 1", rprobe("signal", MAIN_TITLE, "1128", reminder_id))
    require("the reminder shows", "window", rprobe("wait", REMINDER, "20").split(" ")[0])
    check("the main window keeps the foreground", "foreground 1", probe("foreground", MAIN_TITLE))
    check("the reminder above the main window", "above 1", rprobe("above", REMINDER, "20"))
    shot("reminder-while-typing")
    xdotool("key", "ctrl+shift+t")
    opened = rprobe("wait", DIALOG, "20").split(" ")[0]
    check("Strg+Umschalt+T opens the appointment dialog while the reminder shows", "window", opened)
    if opened == "window":
        xdotool("key", "Escape")
        require("the dialog closed", "gone 1", rprobe("gone", DIALOG, "20"))
    check("the reminder closed", "clicked", rprobe("click", REMINDER, str(IDOK)))
    require("the reminder gone", "gone 1", rprobe("gone", REMINDER, "20"))

    # the program idle past the span (the wait is the behaviour under test): the reminder takes
    # the focus
    time.sleep(WORKING_SPAN + 2)
    check("due while the program is idle", "handled 1", rprobe("signal", MAIN_TITLE, "1128", idle_id))
    require("the idle program's reminder shows", "window", rprobe("wait", REMINDER, "20").split(" ")[0])
    check("the idle program's reminder takes the foreground", "foreground 1",
          oxtest.wait_until(lambda: probe("foreground", REMINDER), expected="foreground 1", timeout=10))
    shot("reminder-idle")
    check("the reminder closed", "clicked", rprobe("click", REMINDER, str(IDOK)))
    rprobe("gone", REMINDER, "20")


def main():
    folder = oxtest.folder("ox_first_hour_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    # every dialog of the controls library (the entry's, the reminders) is left open for the walk
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 20)
    global server
    server = ProbeServer()
    process = None
    try:
        require("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        for name in ("WidthDayView", "HeightMonthCal", "ReminderToFront", "MultiReminderDlg", "HolidayRegion",
                     "Window PositionWndPosAppointment", "Window PositionWndPosReminder"):
            reg("delete", SETTINGS, "/v", name, "/f")
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefRemind", "REG_DWORD", 0)
        oxtest.register_ox("registered", required=True)
        ids = run_script(folder)
        require("the script's entries", True, all(ids.get(k, "0") not in ("0", "") for k in ("week", "reminder", "idle")))
        require("the script's OX ended", True, probe("gone") in ("ended 1", "nowindow"))
        process = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        require("window shows", "window 1", probe("wait"))
        require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))

        month_views()
        month_paging()
        holidays()
        week_keys()
        right_click_menu(ids["week"])
        reminder_while_typing(ids["reminder"], ids["idle"])
    finally:
        if process is not None:
            probe("command", 32808)
            oxtest.ended(process, "the exit command ends OX")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
