"""What a user's answers do in OX.exe, with the real mouse and keys: the program on a data
directory of the test's own (ox_reminder_list_fixture: MEIER's private single appointment
"Zahnarzt" reminded about now, the weekly series "Jour fixe" on the six Fridays from 18.12.2026 to
22.01.2027, the to-do "Ablage sortieren"), reminders in windows of their own with "Verschieben/
Verlegen um" 1 minute, message boxes shown as they are and answered by the test, the timer job
polling every second.

1. "Verschieben" in the reminder of "Zahnarzt": the entry is postponed (STATUS "D" beside its
   postponement copy "C", read with python3-dbfread), and the status bar says "Bereit" again. The
   reminder comes again a minute later; its timer ends while the window is open, which answers
   nothing yet (the entry stays "D", its copy "C"); then "Schließen": the entry and its copy are
   acknowledged (STATUS "N", the entry's REMIND "0"), the appointment list shows no bell.
   The second run has the reminders in the collective window: "Steuerberater", postponed before
   (its row "D" and its copy due now), falls due at the start; "Schließen" there acknowledges it
   and its copy. The list shows no bell for "Zahnarzt", and "Aktive Termine" does not list it.
2. In "Aufgaben" a click on the done cell of "Ablage sortieren": stored as done, and the status bar
   says "Bereit" again.
3. The day view on Friday 22.01.2027, the last date of "Jour fixe": a click on it, Entf. The
   question names that day (not the series' first one, 18.12.2026) and says that the whole series
   goes with all its dates; "Nein" keeps the series.
4. The tray icon's tip shows while the pointer rests on the icon; the pointer comes back to the
   icon and the right button opens the tray menu at once: no tip over the menu while it is open.
Screenshots to build/shots/reminders/ (reminder-again, series-delete-question, tray-menu)."""

import os
import subprocess
import sys
import time

import oxtest
import reminderkit
from oxtest import check, require
from shell_window_test import reg, set_setting, SETTINGS
from walkkit import ProbeServer, input_in_the_way, rows, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
REMINDER = "Erinnerung - Termin"
IDOK, IDNO = 1, 7
POSTPONE = 1065
APP_LIST, TODO_LIST = 1071, 1008
ID_VIEW_DAY, ID_VIEW_APP_LIST, ID_VIEW_TODOS = 32780, 32790, 32777
FILTER_APPOINTMENTS, ACTIVE_APPOINTMENTS = 1004, 3
BELL = "<1117>"
IDLE = "pane=Bereit"
SERIES_QUESTION = ("Wollen Sie diesen Eintrag wirklich l\u00f6schen?||Jour fixe|22.01.2027, 10:00 - 11:00||"
                   "Gel\u00f6scht wird der ganze Serientermin mit allen seinen Terminen.")
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "reminders"))

server = None
reminders = None


def probe(*args):
    return server.call(*args)


def rprobe(*args):
    return reminders.call(*args)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def click_point(answer, what):
    """A click on the point of a probe's answer "<word> <x> <y>"."""
    parts = answer.split()
    require(what + " found", True, len(parts) >= 3)
    xdotool("mousemove", parts[1], parts[2], "click", 1)


def row_of(data, subject):
    found = [r for r in rows(data) if r["BETREFF"].strip() == subject]
    return found[0] if found else None


def copies_of(data, record_id):
    return [r for r in rows(data) if str(r["MOVERECID"]).strip().lstrip("0") == str(record_id)]


def list_rows(control):
    """The rows of the list: (record id, cells) each."""
    shown = []
    for line in probe("listrows", control).splitlines()[1:]:
        parts = line.split(" ", 6)
        if len(parts) >= 6 and parts[0] == "row":
            shown.append((int(parts[3]), parts[6].split("|") if len(parts) == 7 else [""]))
    return shown


def bell_of(record_id):
    """Whether the appointment list shows the entry with its bell (None: the entry not listed)."""
    cells = [c for i, c in list_rows(APP_LIST) if i == int(record_id)]
    return (BELL in "|".join(cells[0])) if cells else None


def show_view(command, mode):
    require("view %d" % mode, True, probe("viewcmd", command).startswith("view=%d" % mode))


def start_ox(folder):
    process = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    require("window shows", "window 1", probe("wait"))
    require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
    return process


def end_ox(process, what):
    check(what + ": Datei > Beenden", "ended 1", probe("exit"))
    oxtest.ended(process, what)


def the_box(seconds):
    """The text of the message box shown (any caption; line breaks as "|"), or None."""
    answer = rprobe("box", "*", str(seconds))
    return answer[len("box "):].encode("latin-1").decode("cp1252") if answer.startswith("box ") else None


def postponed_reminder(folder, data, log, single):
    # 1. "Verschieben", the reminder again, "Schließen".
    require("the reminder shows", "window", rprobe("wait", REMINDER, "120").split(" ")[0])
    check("postponed by 1 minute", "text 1", rprobe("text", REMINDER, "1039"))
    click_point(rprobe("point", REMINDER, str(POSTPONE)), "Verschieben")
    require("the reminder window goes", "gone 1", rprobe("gone", REMINDER, "30"))
    entry = wait_for("the entry postponed", lambda: (lambda r: r if r and r["STATUS"] == "D" else None)(
        row_of(data, "Zahnarzt")), 30)
    copies = copies_of(data, single)
    require("one postponement copy", 1, len(copies))
    check("the copy carries the reminder", ("C", True), (copies[0]["STATUS"], copies[0]["REMIND"] in ("1", True)))
    copy = str(int(copies[0]["RECORDID"]))
    # The save's wait text gives way to the idle prompt once the program has nothing left to do.
    check("after Verschieben the status bar says Bereit", IDLE,
          oxtest.wait_until(lambda: probe("pane", 0), expected=IDLE, timeout=20))

    # The copy falls due within the minute (the timer polls every second); its one-time timer
    # ends at once after it.
    require("the reminder comes again", "window", rprobe("wait", REMINDER, "150").split(" ")[0])
    shot("reminder-again")
    require("its timer ended", True, wait_for("the copy's finished signal",
                                              lambda: "finished " + copy in oxtest.file_lines(log), 60))
    # Unanswered while its window is open, as an entry's own reminder is: no bell taken meanwhile.
    check("until it is answered the entry stays postponed and its copy due", ("D", ["C"]),
          ((row_of(data, "Zahnarzt") or {}).get("STATUS"), [r["STATUS"] for r in copies_of(data, single)]))
    click_point(rprobe("point", REMINDER, str(IDOK)), "Schlie\u00dfen")
    require("the reminder window goes", "gone 1", rprobe("gone", REMINDER, "30"))
    entry = oxtest.wait_until(lambda: row_of(data, "Zahnarzt"), done=lambda r: r and r["STATUS"] == "N", timeout=20)
    check("the entry acknowledged: STATUS, REMIND", ("N", False),
          (entry["STATUS"], entry["REMIND"] in ("1", True)) if entry else None)
    check("its copy acknowledged", ["N"], [r["STATUS"] for r in copies_of(data, single)])
    show_view(ID_VIEW_APP_LIST, 3)
    check("no bell in the list", False, oxtest.wait_until(lambda: bell_of(single), expected=False, timeout=20))


def collective_close(data, log, postponed, copy):
    # The collective reminder window: "Steuerberater", postponed before this run, falls due again
    # at the start; "Schließen" there acknowledges it as the reminder's own window does.
    one = "1 Erinnerung(en)"
    require("the collective window lists the reminder", "window", rprobe("wait", one, "120").split(" ")[0])
    require("its timer ended", True, wait_for("the copy's finished signal",
                                              lambda: "finished " + copy in oxtest.file_lines(log), 60))
    check("collective: until it is answered the entry stays postponed and its copy due", ("D", ["C"]),
          ((row_of(data, "Steuerberater") or {}).get("STATUS"), [r["STATUS"] for r in copies_of(data, postponed)]))
    click_point(rprobe("point", one, str(IDOK)), "Schlie\u00dfen")
    check("the collective window hides", "count 0",
          oxtest.wait_until(lambda: rprobe("count", one), expected="count 0", timeout=30))
    entry = oxtest.wait_until(lambda: row_of(data, "Steuerberater"), done=lambda r: r and r["STATUS"] == "N",
                              timeout=20)
    check("collective: the entry acknowledged: STATUS, REMIND", ("N", False),
          (entry["STATUS"], entry["REMIND"] in ("1", True)) if entry else None)
    check("collective: its copy acknowledged", ["N"], [r["STATUS"] for r in copies_of(data, postponed)])


def after_restart(single, weekly):
    show_view(ID_VIEW_APP_LIST, 3)
    check("after the restart: listed without a bell", False,
          oxtest.wait_until(lambda: bell_of(single), expected=False, timeout=30))
    check("Aktive Termine", "sel=%d" % ACTIVE_APPOINTMENTS, probe("choose", FILTER_APPOINTMENTS, ACTIVE_APPOINTMENTS))
    # (the series, never reminded, is active: the list shows the filter's entries once it lists it)
    listed = oxtest.wait_until(lambda: [i for i, _ in list_rows(APP_LIST)], done=lambda r: int(weekly) in r, timeout=30)
    check("Aktive Termine: the series listed, the acknowledged entry not", (True, False),
          (int(weekly) in listed, int(single) in listed))
    check("Alle Termine", "sel=0", probe("choose", FILTER_APPOINTMENTS, 0))


def ticked_todo(data, todo):
    # 2. The done cell of the to-do.
    show_view(ID_VIEW_TODOS, 4)
    row = oxtest.wait_until(lambda: [n for n, (i, _) in enumerate(list_rows(TODO_LIST)) if i == int(todo)],
                            timeout=20)
    require("the to-do listed", 1, len(row))
    point = probe("listpoint", TODO_LIST, row[0], 0).split()
    require("its done cell", 2, len(point))
    xdotool("mousemove", point[0], point[1], "click", 1)
    done = wait_for("the to-do stored as done", lambda: (lambda r: r if r and r["TODOSTAT"].strip() == "E" else None)(
        row_of(data, "Ablage sortieren")), 30)
    check("done: 100 percent", 100, done["PERCDONE"] if done else None)
    check("after the tick the status bar says Bereit", IDLE,
          oxtest.wait_until(lambda: probe("pane", 0), expected=IDLE, timeout=20))


def series_question(data, weekly):
    # 3. Entf on the last date of the series.
    require("22.01.2027 shown", "shown", probe("showday", 2027, 1, 22))
    show_view(ID_VIEW_DAY, 0)
    items = oxtest.wait_until(lambda: [line.split()[0] for line in probe("gridkeys").splitlines()
                                       if len(line.split()) == 2 and line.split()[1].lstrip("0") == str(weekly)],
                              timeout=20)
    require("the series on the day", 1, len(items))
    boxes = [line.split()[1:] for line in probe("griditems").splitlines() if line.split()[0] == items[0]]
    require("its box on the screen", 1, len(boxes))
    left, top, right, bottom = [int(v) for v in boxes[0]]
    xdotool("mousemove", (left + right) // 2, (top + bottom) // 2, "click", 1)
    # Entf goes where the display's keyboard focus is: the main window in front, no key held.
    require("nothing in the way of Entf", "",
            oxtest.wait_until(lambda: input_in_the_way(probe, MAIN_TITLE), expected="", timeout=20))
    xdotool("key", "Delete")
    text = the_box(20)
    check("the question names the day chosen and the whole series", SERIES_QUESTION, text)
    if text is not None:
        shot("series-delete-question")
        check("Nein", "posted", rprobe("boxanswer", "*", str(IDNO)))
        oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none", timeout=10)
    check("the series kept", True, row_of(data, "Jour fixe") is not None)


def tips():
    """The visible tips and menus of the desktop: (kind, (left, top, right, bottom), text) each."""
    shown = []
    for line in probe("tips").splitlines():
        parts = line.split(" ", 5)
        if parts[0] in ("tip", "menu") and len(parts) >= 5:
            shown.append((parts[0], tuple(int(v) for v in parts[1:5]), parts[5] if len(parts) > 5 else ""))
    return shown


def overlaps(a, b):
    return a[0] < b[2] and b[0] < a[2] and a[1] < b[3] and b[1] < a[3]


def tray_menu():
    # 4. The tray menu with the pointer resting on the icon. The main window moves down a little
    # and leaves the emulator's tray window free, which lies under its top left corner.
    spot = probe("trayspot").split()
    require("the tray icon on the screen", 3, len(spot))
    x, y = int(spot[1]), int(spot[2])
    require("the main window below the tray", "moved 1", probe("moveto", 0, y + 40))
    tip_shown = lambda: [t for t in tips() if t[0] == "tip" and t[2] == MAIN_TITLE]
    xdotool("mousemove", x + 60, y + 200)
    xdotool("mousemove", x, y)
    require("the icon's tip shows at rest", True, bool(oxtest.wait_until(tip_shown, timeout=20)))
    xdotool("mousemove", x + 60, y + 200)
    oxtest.wait_until(tip_shown, expected=[], timeout=20)
    # Back on the icon, the right button at once: the tip's delay runs out while the menu is open.
    xdotool("mousemove", x, y, "click", 3)
    menus = oxtest.wait_until(lambda: [t[1] for t in tips() if t[0] == "menu"], timeout=20)
    require("the tray menu open", 1, len(menus))
    # The hand on the mouse rests, but not quite still: the pointer stirs on the icon.
    xdotool("mousemove", x - 1, y)
    # A span in which the tip must not come (it comes half a second after the pointer stopped).
    covered = []
    end = time.monotonic() + oxtest.scaled(3)
    while time.monotonic() < end and not covered:
        covered = [t for t in tips() if t[0] == "tip" and t[2] and overlaps(t[1], menus[0])]
        time.sleep(0.2)
    check("no tip over the tray menu", [], covered)
    shot("tray-menu")
    # A click beside the menu, on the main window's caption, closes it (keys would go where the
    # display's keyboard focus is: on the tray's window after its click).
    left, top, right, _ = [int(v) for v in probe("windowrect").split()]
    xdotool("mousemove", (left + right) // 2, top + 10, "click", 1)
    check("a click beside it closes the tray menu", [],
          oxtest.wait_until(lambda: [t for t in tips() if t[0] == "menu"], expected=[], timeout=20))
    # The icon has its tip again.
    xdotool("mousemove", x + 60, y + 200)
    xdotool("mousemove", x, y)
    check("the tip back once the menu has closed", True, bool(oxtest.wait_until(tip_shown, timeout=20)))
    xdotool("mousemove", x + 60, y + 200)


def main():
    global server, reminders
    folder = oxtest.folder("ox_answers_walk_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    log = os.path.join(folder, "reminders.log")
    # the message boxes show as they are, for the test to read and answer
    os.environ.pop("VLCT11_UNATTENDED", None)
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    os.environ["OX_TEST_REMINDER_LOG"] = oxtest.winpath(log)
    written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), "single", "weekly", "todo", timeout=120)
    ids = dict(line.split() for line in written.splitlines() if len(line.split()) == 2)
    require("the fixture's entries", ["single", "todo", "weekly"], sorted(k for k in ids if ids[k] != "0"))
    server = ProbeServer()
    reminders = ProbeServer("ox_reminder_probe")
    process = None
    try:
        reminderkit.settings(data)
        set_setting("DefMoveSpan", "REG_DWORD", 1)
        set_setting("DefMoveUnit", "REG_DWORD", 0)
        process = start_ox(folder)
        postponed_reminder(folder, data, log, ids["single"])
        end_ox(process, "the first run")
        # The second run: the reminders in the collective window, one postponed before the start.
        written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), "postponed", timeout=120)
        later = dict(line.split() for line in written.splitlines() if len(line.split()) == 2)
        require("the postponed entry and its copy", ["postponed", "postponedcopy"],
                sorted(k for k in later if later[k] != "0"))
        set_setting("MultiReminderDlg", "REG_DWORD", 1)
        process = start_ox(folder)
        collective_close(data, log, later["postponed"], later["postponedcopy"])
        after_restart(ids["single"], ids["weekly"])
        ticked_todo(data, ids["todo"])
        series_question(data, ids["weekly"])
        tray_menu()
        end_ox(process, "the second run")
        process = None
    finally:
        if process is not None:
            probe("command", 32808)
            oxtest.ended(process, "the exit command ends OX")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        reminders.close()
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
