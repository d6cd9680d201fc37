#!/usr/bin/env python3
"""The help of OX.exe as a user opens it, with real keys and clicks (xdotool): OX at 1024 x 768 on a
data directory of the test's own (three entries of MEIER reminded about now), run from a folder of
links to the build's programs. The controls library runs unattended and keeps the program's dialogs
open (KEEP). After each press the help window's caption names the page shown; Escape closes it
(a window of the report engine runs a loop of its own, which the help's keys do not pass: there the
help is closed by its command).

1. F1 in the main window, "?" > "Hilfethemen" and the tray menu's "Hilfe" > "Hilfethemen": the
   contents.
2. Every dialog with a help button, its button clicked: "Termin" (and F1), "Terminserie",
   "Aufgabe", "Termin Filter", "Aufgaben Filter" (F1), "Konfiguration", "Ressourcen
   Konfiguration", the toolkit's sheet "Anpassen" (its "Hilfe" button, F1 on a page) and its name
   dialog "Neue Symbolleiste" (F1); F1 in the report engine's "Drucken" and "Druckdefinition".
3. The single reminder window and, after a restart with "MultiReminderDlg" 1, the collective one.
Screenshots go to build/shots/help (the contents and the pages of "Termin" and "Konfiguration")."""
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.join(os.environ["OX_SOURCE_DIR"], "app", "shell", "tests"))

import oxtest  # noqa: E402
from oxtest import check, require  # noqa: E402
from walkkit import (ProbeServer, input_in_the_way, linked_program, menu_keys, menu_open, say_retry,  # noqa: E402
                     wait_for, xdotool)

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
MAIN_TITLE = "velmar chronivo"
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "help"))
CONTENTS = "Inhalt"
HELP_BUTTON, IDHELP, IDCANCEL = 18, 9, 2
IDC_TK_BAR_NEW = 5517  # "Neu..." of the customize sheet's page "Symbolleisten"
FILTER_APPOINTMENTS, FILTER_TASKS = 1004, 1005
# the settings this walk sets, removed at its end
SET_HERE = ("MainPath", "CurrentUser", "CurrentRghts", "NOUPDTH", "PackOnStart", "MultiReminderDlg", "ReminderToFront",
            "Window PositionWndPosHelp")
server = None


def probe(*args):
    return server.call(*args)


def hprobe(*args):
    return oxtest.run("ox_help_probe", *args, timeout=120).strip()


def rprobe(*args):
    return oxtest.run("ox_reminder_probe", *args, timeout=120).strip()


def click_item(title, item):
    x, y = [int(v) for v in probe("itemcentre", title, item).split()]
    xdotool("mousemove", x, y, "click", 1)


def in_front(title):
    return wait_for(title + " in front", lambda: probe("foreground", title) == "foreground 1")


def dialog_open(title):
    require(title + " opens", "dialog 1", probe("dialog", title))
    in_front(title)


def dialog_closed(title, button=IDCANCEL):
    click_item(title, button)
    check(title + " closes", "gone 1", rprobe("gone", title, "30"))


def help_shows(what, page, press, close_by_key=True, shot=None):
    """press() asks for help: the help window shows the page (its caption); it is shot when asked,
    then closed by Escape (or by its command) and gives the foreground back."""
    press()
    shown = hprobe("title", "30")
    check(what + ": the help shows", "title Hilfe - " + page, shown)
    if not shown.startswith("title "):
        probe("screen", oxtest.winpath(os.path.join(SHOTS, "failed-" + page.split()[0].lower() + ".png")))
        return
    if shot:
        check(what + ": shot", "shot 1", hprobe("shot", oxtest.winpath(os.path.join(SHOTS, shot + ".png"))))
    if close_by_key:
        wait_for(what + ": the help in front", lambda: hprobe("front") == "front 1")
        xdotool("key", "Escape")
    else:
        rprobe("post", shown[len("title "):], str(IDCANCEL))
    check(what + ": the help closes", "gone 1", hprobe("gone", "30"))


def f1_in(title):
    def press():
        in_front(title)
        xdotool("key", "F1")
    return press


def button_of(title, item=HELP_BUTTON):
    def press():
        in_front(title)
        click_item(title, item)
    return press


def reminder_in_front(title):
    """A reminder window of the title made the active window (they show without taking it)."""
    def front():
        if rprobe("front", title) == "front 1":
            return True
        rprobe("activate", title)
        return False
    wait_for(title + " in front", front)


def reminder_f1(title):
    def press():
        reminder_in_front(title)
        xdotool("key", "F1")
    return press


def reminder_button(title):
    def press():
        reminder_in_front(title)
        click_item(title, HELP_BUTTON)
    return press


def popups():
    """The left edges of the shown popup menus, the topmost first."""
    answer = hprobe("popup").split()[1:]
    return [int(x) for x in answer] if answer != ["none"] else []


def help_menu():
    """"?" > "Hilfethemen" by keys: "Datei" opened by Alt+D, Left to the last title "?" (its popup
    shown elsewhere than the one of "Datei"), then H. Keys that did not open the menus are pressed
    again only for a cause in the input's way that the walk sees (and says); keys that reached OX
    in front with nothing in the way and did nothing fail the walk."""
    for _ in range(3):
        in_front(MAIN_TITLE)
        xdotool("key", "alt+d")
        first = oxtest.wait_until(popups, timeout=20)
        shown = []
        if first:
            xdotool("key", "Left")
            shown = oxtest.wait_until(popups, done=lambda p: len(p) == 1 and p != first, timeout=10)
            if len(shown) == 1 and shown != first:
                xdotool("key", "h")
                return
        cause = input_in_the_way(probe, MAIN_TITLE)
        xdotool("key", "Escape", "Escape")
        step = "Left in the menu \"Datei\"" if first else "Alt+D"
        if not cause:
            require(step + " with OX in front and nothing in the input's way: the menu it opens",
                    "shown", "none (the popups shown: %s, then %s)" % (first, shown))
        say_retry(step, cause)
    require("the menu \"?\" opens", True, False)


def tray_help():
    """The tray menu, its submenu "Hilfe" by H (a second popup shows), "Hilfethemen" by H."""
    require("the tray menu opens", "menu 1", probe("trayopen"))
    xdotool("key", "h")
    require("the submenu \"Hilfe\"", 2, len(oxtest.wait_until(popups, done=lambda p: len(p) == 2, timeout=10)))
    xdotool("key", "h")


def open_advanced(combo, title):
    """The filter bar's list dropped by a click, its last entry "Erweitert..." taken by keys."""
    x, y = [int(v) for v in probe("filterpoint", combo).split()]
    xdotool("mousemove", x, y, "click", 1)
    wait_for("the filter list %d dropped" % combo, lambda: probe("filterdropped", combo) == "dropped 1" or None)
    xdotool("key", "--delay", 80, "End", "Return")
    dialog_open(title)


def open_sheet():
    """The toolbar's context menu by a right click on its gripper, its last item "Anpassen..."."""
    m = re.match(r"bar \d (-?\d+) (-?\d+) (-?\d+) (-?\d+)", probe("toolbar", 0xE800))
    require("the toolbar", True, m is not None)
    left, top, _, bottom = (int(v) for v in m.groups())
    xdotool("mousemove", left + 4, (top + bottom) // 2, "click", 3)
    if wait_for("the toolbar's context menu", lambda: menu_open(probe)):
        xdotool("key", "Up", "Return")
    dialog_open("Anpassen")


def start(folder, program):
    process = subprocess.Popen(oxtest.wine() + [os.path.join(program, "OX.exe")], cwd=folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    require("window shows", "window 1", probe("wait"))
    require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
    return process


def end(process, what):
    check(what + ": exit", "ended 1", probe("exit"))
    oxtest.finish(process, 60, started=("OX.exe",))


def main():
    global server
    folder, program, data = linked_program("ox_help_")
    os.makedirs(SHOTS, exist_ok=True)
    with open(os.path.join(program, "ox_res.ini"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write("[chronivo Resources]\nRES_0=Lager\n")
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 40)
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    # the report engine's project, chosen in the controls library's file dialog (a new one: the
    # engine's default list)
    os.environ["VLCT11_FILENAME"] = oxtest.winpath(os.path.join(folder, "termine.ltd"))
    written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), timeout=120)
    require("three entries written", 3, len([line for line in written.splitlines() if len(line.split()) == 2]))
    for name in ("MainPath", "CurrentUser", "CurrentRghts", "Window PositionWndPosHelp", "FilterUser"):
        oxtest.reg("delete", SETTINGS, "/v", name, "/f")
    oxtest.reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(data), "/f")
    oxtest.reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    oxtest.reg("add", SETTINGS, "/v", "CurrentRghts", "/t", "REG_SZ", "/d", "FFFFTTFF", "/f")
    for name, value in (("NOUPDTH", 1), ("PackOnStart", 0), ("MultiReminderDlg", 0), ("ReminderToFront", 0)):
        oxtest.reg("add", SETTINGS, "/v", name, "/t", "REG_DWORD", "/d", str(value), "/f")
    server = ProbeServer()
    process = None
    try:
        # ---- 1. the contents from the main window --------------------------------------------------
        process = start(folder, program)
        # the entries' reminders are not what this part is about (their windows would take the keys)
        require("reminders off", "set 1", probe("rootset", "ShowReminder", "0"))
        in_front(MAIN_TITLE)
        help_shows("F1 in the main window", CONTENTS, f1_in(MAIN_TITLE), shot="ox-help-inhalt")
        help_shows("\"?\" > \"Hilfethemen\"", CONTENTS, help_menu)
        help_shows("the tray's \"Hilfe\" > \"Hilfethemen\"", CONTENTS, tray_help)

        # ---- 2. the dialogs ----------------------------------------------------------------------
        in_front(MAIN_TITLE)
        xdotool("key", "ctrl+shift+t")
        dialog_open("Termin")
        help_shows("F1 in \"Termin\"", "Termin", f1_in("Termin"), shot="ox-help-termin")
        help_shows("the help button of \"Termin\"", "Termin", button_of("Termin"))
        # "Serientermin" ticked opens the series' dialog
        in_front("Termin")
        xdotool("key", "alt+m")
        dialog_open("Terminserie ")
        help_shows("the help button of \"Terminserie\"", "Terminserie", button_of("Terminserie "))
        dialog_closed("Terminserie ")
        dialog_closed("Termin")

        in_front(MAIN_TITLE)
        xdotool("key", "ctrl+shift+a")
        dialog_open("Aufgabe")
        help_shows("the help button of \"Aufgabe\"", "Aufgabe", button_of("Aufgabe"))
        dialog_closed("Aufgabe")

        filters = "Termin Filter und Aufgaben Filter"
        open_advanced(FILTER_APPOINTMENTS, "Termin Filter")
        help_shows("the help button of \"Termin Filter\"", filters, button_of("Termin Filter"))
        dialog_closed("Termin Filter")
        open_advanced(FILTER_TASKS, "Aufgaben Filter")
        help_shows("the help button of \"Aufgaben Filter\"", filters, button_of("Aufgaben Filter"))
        help_shows("F1 in \"Aufgaben Filter\"", filters, f1_in("Aufgaben Filter"))
        dialog_closed("Aufgaben Filter")

        in_front(MAIN_TITLE)
        menu_keys(probe, "alt+k", "a")
        dialog_open("Konfiguration")
        help_shows("the help button of \"Konfiguration\"", "Konfiguration", button_of("Konfiguration"),
                   shot="ox-help-konfiguration")
        dialog_closed("Konfiguration")

        in_front(MAIN_TITLE)
        menu_keys(probe, "alt+k", "r")
        dialog_open("Ressourcen Konfiguration")
        help_shows("the help button of \"Ressourcen Konfiguration\"", "Ressourcen",
                   button_of("Ressourcen Konfiguration"))
        dialog_closed("Ressourcen Konfiguration")

        in_front(MAIN_TITLE)
        open_sheet()
        help_shows("the button \"Hilfe\" of \"Anpassen\"", "Anpassen", button_of("Anpassen", IDHELP))
        help_shows("F1 in \"Anpassen\"", "Anpassen", f1_in("Anpassen"))
        # "Neu..." of the page "Symbolleisten" (the sheet opens on the page it showed last)
        require("the page \"Symbolleisten\"", "page 1", probe("sheetpage", "Anpassen", 0))
        click_item("Anpassen", IDC_TK_BAR_NEW)
        dialog_open("Neue Symbolleiste")
        help_shows("F1 in \"Neue Symbolleiste\"", "Anpassen", f1_in("Neue Symbolleiste"))
        dialog_closed("Neue Symbolleiste")
        dialog_closed("Anpassen")

        # the report engine's windows: their help ids through the main window's F1
        printing = "Drucken und Exportieren"
        # (opened by their commands, as the walk of the reports opens them)
        probe("post", 32794)
        dialog_open("Terminliste ausgeben")
        help_shows("F1 in \"Drucken\"", printing, f1_in("Terminliste ausgeben"), close_by_key=False)
        dialog_closed("Terminliste ausgeben")
        probe("post", 32802)
        dialog_open("Terminlisten konfigurieren")
        help_shows("F1 in \"Druckdefinition\"", printing, f1_in("Terminlisten konfigurieren"), close_by_key=False)
        dialog_closed("Terminlisten konfigurieren")
        end(process, "the dialogs")
        process = None

        # ---- 3. the reminder windows, single and collective ----------------------------------------
        os.environ["OX_TEST_TIMER_POLL"] = "1"
        single = "Erinnerung - Termin"
        process = start(folder, program)
        require("the three reminder windows", "count 3",
                wait_for("three reminder windows", lambda: rprobe("count", single) == "count 3" and "count 3", 90))
        help_shows("the help button of a reminder window", "Erinnerungen", reminder_button(single))
        help_shows("F1 in a reminder window", "Erinnerungen", reminder_f1(single))
        end(process, "the single windows")
        process = None
        oxtest.reg("add", SETTINGS, "/v", "MultiReminderDlg", "/t", "REG_DWORD", "/d", "1", "/f")
        collective = "3 Erinnerung(en)"
        process = start(folder, program)
        require("the collective window", "window", rprobe("wait", collective, "90").split(" ")[0])
        help_shows("the help button of the collective window", "Erinnerungen", reminder_button(collective))
        help_shows("F1 in the collective window", "Erinnerungen", reminder_f1(collective))
        end(process, "the collective window")
        process = None
    finally:
        if process is not None:
            subprocess.run(oxtest.command("ox_shell_probe", "exit"), stdout=subprocess.DEVNULL,
                           stderr=subprocess.DEVNULL, timeout=120)
            oxtest.finish(process, 60, started=("OX.exe",))
        server.close()
        for name in SET_HERE:
            oxtest.reg("delete", SETTINGS, "/v", name, "/f")
    return oxtest.report()


if __name__ == "__main__":
    raise SystemExit(main())
