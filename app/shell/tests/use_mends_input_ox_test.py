"""Lists, dates and columns in OX.exe as a new user meets them, with the real mouse and keys: the
program at 1024 x 768 on a data directory of the test's own (two to-dos of MEIER written by
ox_lists_fixture), every setting at its default.

1. A new appointment (Strg+Umschalt+T): "21.01.2027" typed into "Am:"; the reminder's unit opened
   by Alt+Down, "s" typed into the open list: "Stunde(n)" is chosen and the list stays open; Return
   closes the list and only the list (the dialog stays open, "Stunde(n)" chosen).
2. "Serientermin", "Endet am:", and the end date typed three ways, "26.03.2027", "26.3.2027" and
   "26032027" (each after "01122027"): each gives 26.03.2027. OK, OK: python3-dbfread reads the
   row's pattern: from 21.01.2027 to 26.03.2027, and a reminder an hour ahead.
3. A new to-do: its status opened by Alt+Down, "e": "Erledigt" chosen in the open list, "%
   erledigt" 100; Return closes the list alone; OK stores status "E".
4. "Aufgaben" in the maximised window: every column of the to-do's own, up to "% erledigt", lies
   in the list, none narrower than a date.
5. The pane beside the day view, wider in the maximised window at the end, after a restart in a
   window of 1024 x 768: its subjects show.
Screenshots to build/shots/input/ (open-list-after-letter, list-closed-after-return,
typed-dates, open-status-after-letter) and build/shots/views/ (todo-list-maximised,
pane-after-restart, month-headings)."""

import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check, require
from shell_window_test import clear_settings, set_setting
from walkkit import ProbeServer, decode_termin, rows, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
DIALOG, TODO_DIALOG, SERIES = "Termin", "Aufgabe", "Terminserie "
IDOK = 1
IDC_APPT_SUBJECT, IDC_APPT_DATE, IDC_APPT_SERIES, IDC_APPT_LEAD_UNIT = 1039, 1015, 1046, 1068
IDC_REC_END_ON, IDC_REC_END_DATE = 1025, 1016
IDC_TODO_STATUS, IDC_TODO_PERCENT = 1086, 1088
ID_NEW_TASK = 32776
DAY_ITEM, MONTH_ITEM, TODOS_ITEM = 0, 2, 4
TODO_LIST = 1008
TODO_SUBJECT, TODO_PERCENT = 4, 9
SUBJECT = "Zahnarzt Serie"
# a date with its day ("30.12.2026 Mi.") and the cell's margins
DATE_WIDTH = 90
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots"))

server = dialogs = None


def probe(*args):
    return server.call(*args)


def dprobe(*args):
    return dialogs.call(*args)


def shot(area, name):
    """The whole screen to build/shots/<area>/<name>.png (a maximised window is wider than the
    probe's 1024 x 768)."""
    path = os.path.join(SHOTS, area, name + ".png")
    done = subprocess.run(["import", "-window", "root", path], stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=oxtest.scaled(60))
    check("screenshot " + name, 0, done.returncode)


def item_text(folder, title, item):
    """A control's text as the program holds it (code page 1252)."""
    path = os.path.join(folder, "item.txt")
    if os.path.exists(path):
        os.remove(path)
    probe("itemtext", title, item, oxtest.winpath(path))
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


def click_item(title, item):
    x, y = [int(v) for v in probe("itemcentre", title, item).split()]
    xdotool("mousemove", x, y, "click", 1)


def focus(title, item):
    click_item(title, item)
    require("the focus in %d" % item, "focus 1",
            oxtest.wait_until(lambda: probe("focus", title, item), expected="focus 1", timeout=10))


def type_date(folder, title, item, typed, expected):
    """The date field's day clicked (Home: its first part), the text typed by the keyboard; answers
    what the field shows once it shows what is expected (or what it shows at the end of the wait)."""
    focus(title, item)
    xdotool("key", "Home")
    xdotool("type", "--delay", 80, typed)
    return oxtest.wait_until(lambda: item_text(folder, title, item), expected=expected, timeout=10)


def selection(title, item):
    """The selected entry of a list of the window, -1 for none, None when the control is gone."""
    answer = probe("control", title, item)
    parts = dict(p.split("=", 1) for p in answer.split() if "=" in p)
    return int(parts["sel"]) if "sel" in parts else None


def dropped(title, item):
    return probe("dropped", title, item) == "dropped 1"


def letter_in_open_list(title, item, letter, chosen, area_shot):
    """The list opened by Alt+Down, the letter typed into the open list: the entry chosen and the
    list still open; Return then closes the list, and the dialog stays open with the entry."""
    # (a click drops the list: Escape closes it, the focus stays)
    click_item(title, item)
    require("%d dropped by the click" % item, True, bool(wait_for("the list dropped", lambda: dropped(title, item))))
    xdotool("key", "Escape")
    require("%d closed by Escape" % item, True, bool(wait_for("the list closed", lambda: not dropped(title, item))))
    require("the dialog open after Escape in the list", True, selection(title, item) is not None)
    xdotool("key", "alt+Down")
    require("Alt+Down opens list %d" % item, True, bool(wait_for("the list dropped", lambda: dropped(title, item))))
    xdotool("key", letter)
    check("'%s' chooses entry %d" % (letter, chosen), chosen,
          oxtest.wait_until(lambda: selection(title, item), expected=chosen, timeout=10))
    # (the system's list closed itself as it took the letter's choice, before the choice showed)
    check("the list stays open after '%s'" % letter, True, dropped(title, item))
    shot("input", area_shot)
    xdotool("key", "Return")
    check("Return closes the list", False,
          oxtest.wait_until(lambda: dropped(title, item), expected=False, timeout=10))
    check("the dialog still open after Return, the entry chosen", chosen, selection(title, item))


def new_appointment(folder, data):
    # 1. The date typed, a letter in the reminder's open unit list, Return.
    check("Strg+Umschalt+T", "pressed 1", dprobe("newkey", MAIN_TITLE))
    require("the dialog opens", "window", dprobe("wait", DIALOG, "30").split(" ")[0])
    check("the subject", "set", dprobe("settext", DIALOG, IDC_APPT_SUBJECT, SUBJECT))
    check("21.01.2027 typed into Am:", "21.01.2027", type_date(folder, DIALOG, IDC_APPT_DATE, "21.01.2027", "21.01.2027"))
    require("the reminder's unit enabled", True, "enabled=1" in probe("control", DIALOG, IDC_APPT_LEAD_UNIT))
    letter_in_open_list(DIALOG, IDC_APPT_LEAD_UNIT, "s", 1, "open-list-after-letter")
    check("dialog shot", "shot 1", probe("windowshot", DIALOG, oxtest.winpath(
        os.path.join(SHOTS, "input", "list-closed-after-return.png"))))

    # 2. The series' end typed three ways.
    click_item(DIALOG, IDC_APPT_SERIES)
    require("the series dialog opens", "window", dprobe("wait", SERIES, "30").split(" ")[0])
    click_item(SERIES, IDC_REC_END_ON)
    for typed in ("26.03.2027", "26.3.2027", "26032027"):
        require("01122027 typed first", "01.12.2027", type_date(folder, SERIES, IDC_REC_END_DATE, "01122027", "01.12.2027"))
        check(typed + " typed into the end", "26.03.2027",
              type_date(folder, SERIES, IDC_REC_END_DATE, typed, "26.03.2027"))
    check("series shot", "shot 1", probe("windowshot", SERIES, oxtest.winpath(
        os.path.join(SHOTS, "input", "typed-dates.png"))))
    click_item(SERIES, IDOK)
    require("the series dialog closed", "gone 1", dprobe("gone", SERIES, "30"))
    click_item(DIALOG, IDOK)
    require("the dialog closed", "gone 1", dprobe("gone", DIALOG, "30"))
    row = wait_for("the row", lambda: next((r for r in rows(data) if r["BETREFF"].strip() == SUBJECT), None))
    pattern = decode_termin(row["TERMIN"]) if row else None
    require("the row's pattern", True, pattern is not None)
    first = datetime.date(1900, 1, 1)
    check("stored from 21.01.2027 to 26.03.2027", ((datetime.date(2027, 1, 21) - first).days,
                                                   (datetime.date(2027, 3, 26) - first).days),
          (pattern["start_date"], pattern["end_date"]))
    check("the reminder an hour ahead (Stunde(n))", 60 * 15, int(row["T_REMSPAN"]))


def new_todo(data):
    # 3. A letter in the to-do's open status list.
    check("Neue Aufgabe", "posted 1", probe("post", ID_NEW_TASK))
    require("the to-do dialog opens", "window", dprobe("wait", TODO_DIALOG, "30").split(" ")[0])
    check("the subject", "set", dprobe("settext", TODO_DIALOG, IDC_APPT_SUBJECT, "Steuer abgeben"))
    letter_in_open_list(TODO_DIALOG, IDC_TODO_STATUS, "e", 2, "open-status-after-letter")
    check("% erledigt follows", "text 100", dprobe("text", TODO_DIALOG, IDC_TODO_PERCENT))
    click_item(TODO_DIALOG, IDOK)
    require("the to-do dialog closed", "gone 1", dprobe("gone", TODO_DIALOG, "30"))
    row = wait_for("the to-do's row", lambda: next((r for r in rows(data) if r["BETREFF"].strip() == "Steuer abgeben"),
                                                   None))
    check("stored as done", "E", row["TODOSTAT"].strip() if row else None)


def view_bar(item, mode):
    x, y = [int(v) for v in probe("viewbarpoint", item).split()]
    xdotool("mousemove", x, y, "click", 1)
    require("view mode %d" % mode, "view=%d" % mode,
            oxtest.wait_until(lambda: probe("viewstate").split(" ")[0], expected="view=%d" % mode, timeout=20))


def widths(control):
    """(list width, column widths) of the list."""
    answer = probe("listwidths", control).split()
    if not answer or not answer[0].startswith("client="):
        return 0, []
    return int(answer[0][len("client="):]), [int(v) for v in answer[1:]]


def maximise():
    """A double click on the main window's caption; waits until the window covers the screen."""
    screen = [int(v) for v in subprocess.run(["xdotool", "getdisplaygeometry"], stdout=subprocess.PIPE,
                                             check=True).stdout.split()]
    left, top, right, _ = [int(v) for v in probe("windowrect").split()]
    xdotool("mousemove", (left + right) // 2, top + 8, "click", "--repeat", 2, "--delay", 100, 1)
    covered = oxtest.wait_until(lambda: [int(v) for v in probe("windowrect").split()],
                                done=lambda r: r[2] - r[0] >= screen[0], timeout=20)
    require("the window maximised", True, covered[2] - covered[0] >= screen[0])


def start(folder):
    process = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    require("window shows", "window 1", probe("wait"))
    # the walk's entries would fall due at a moment that depends on the time of day
    require("reminders off", "set 1", probe("rootset", "ShowReminder", "0"))
    require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
    return process


def end(process, what):
    check(what + ": Datei > Beenden", "ended 1", probe("exit"))
    oxtest.ended(process, what + ": Datei > Beenden")


def main():
    folder = oxtest.folder("ox_use_mends_input_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    for area in ("input", "views"):
        os.makedirs(os.path.join(SHOTS, area), exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    # the entry dialogs and the series dialog are the controls library's: left open for the walk
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 20)
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    global server, dialogs
    server = ProbeServer()
    dialogs = ProbeServer("ox_reminder_probe")
    process = None
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("AutoUpdate", "REG_DWORD", 0)
        for subject in ("Bericht schreiben", "Ablage sortieren"):
            require("a to-do " + subject, True,
                    int(oxtest.run("ox_lists_fixture", oxtest.winpath(data), "add", USER, subject, "todo").strip() or 0) > 0)
        process = start(folder)
        new_appointment(folder, data)
        new_todo(data)

        # 4. The to-do list in the maximised window.
        view_bar(TODOS_ITEM, 4)
        maximise()
        client, columns = oxtest.wait_until(lambda: widths(TODO_LIST), done=lambda w: w[0] > 1000, timeout=20)
        require("the list's columns", True, len(columns) > TODO_PERCENT)
        check("the to-do's columns up to %% erledigt lie in the list (%s of %d px)" % (columns[:TODO_PERCENT + 1], client),
              True, sum(columns[:TODO_PERCENT + 1]) <= client)
        check("none of them narrower than a date", [], [w for w in columns[TODO_SUBJECT:TODO_PERCENT + 1] if w < DATE_WIDTH])
        shot("views", "todo-list-maximised")

        # 5. The pane beside the day view, wider at the end than at the next start.
        view_bar(DAY_ITEM, 0)
        pane_at_the_end, _ = oxtest.wait_until(lambda: widths(TODO_LIST), done=lambda w: w[0] > 0, timeout=20)
        end(process, "the maximised window")
        process = start(folder)
        pane, columns = oxtest.wait_until(lambda: widths(TODO_LIST), done=lambda w: w[0] > 0, timeout=20)
        require("the pane narrower after the restart (%d px, %d at the end)" % (pane, pane_at_the_end), True,
                0 < pane < pane_at_the_end)
        check("the pane's subjects show (%s in %d px)" % (columns, pane), True, sum(columns[:TODO_SUBJECT]) + 40 <= pane)
        shot("views", "pane-after-restart")
        view_bar(MONTH_ITEM, 2)
        shot("views", "month-headings")
        end(process, "the walk")
        process = None
    finally:
        if process is not None:
            probe("command", 32808)
            oxtest.ended(process, "the exit command ends OX")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        dialogs.close()
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
