#!/usr/bin/env python3
"""The settings of OX.exe edited in "Konfiguration" as a new user would: OX at 1024 x 768 on a data
directory of the test's own (an appointment of the resource "Lager" on this week's Monday), run
from a folder of links to the build's programs so that its resource list and the administrator's
marker stay in that folder. The controls library runs unattended, keeps the program's dialogs open
(KEEP) and logs its boxes.

1. "Konfiguration" > "&Allgemein..." by keys; every control changed by real clicks and keys, the
   colour of "[\xaeLager]" chosen in the colour dialog; every drop-down list reached by keys (Tab
   or its label's Alt+letter), dropped by F4, a letter typed into the open list: the entry chosen,
   the list still open; Return closes the list alone, the dialog stays open (the colour lists,
   whose entries have no text, keep theirs at a letter and take an arrow key); after the last
   list a second Return presses OK: the week view shows five columns and
   60-minute rows, the new work-day colour and Lager's entry in its colour, the filter bar's
   swatch too; "Neuer Termin" presets the new lead time; "Datei" > "Beenden": the registry holds
   the 18 values as set, each a REG_DWORD.
2. The main window hidden in the tray by its close box, the tray menu opened: Escape closes it
   (screenshot); the menu again, its "&Konfigurieren..." by its letter opens the same dialog; a close request under it is refused with
   40072; changes and a colour, then "Abbrechen": every value and the user colours as before.
3. The administrator's marker while the dialog is open with a new colour chosen: OX ends, the
   user colours as before.
4. Three single reminder windows: "Erinnerungen in &Sammeldialog" switched on gives one window
   "3 Erinnerung(en)", and the tray menu's "Alle Erinnerungen verschieben..." is enabled while it
   holds them (Escape closes that menu too); switched off the three single windows again.
Screenshots go to build/shots/configuration."""
import os
import subprocess

import oxtest
from oxtest import check, require
from reminders_test import probe as reminder_probe
from walkkit import ProbeServer, letter_in_open_list, linked_program, menu_keys, wait_for, xdotool

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
COLORS = SETTINGS + r"\UserColors"
MAIN_TITLE = "velmar chronivo"
TITLE = "Konfiguration"
COLOR_TITLE = "Farbe"
APPOINTMENT = "Termin"
LAGER = "[\xaeLager]"
SINGLE = "Erinnerung - Termin"
COLLECTIVE = "3 Erinnerung(en)"
DIALOGS_OPEN = "Ein oder mehrere Dialoge wurden noch nicht beendet."
ASK_POSTPONE_ALL = "Wollen Sie wirklich alle aktiven Erinnerungen verschieben ?"
IDOK, IDCANCEL, ID_VIEW_WEEK = 1, 2, 32779
FILTER_USER = 1003
CHECKS = (1077, 1082, 1078, 1079, 1085, 1074, 1084, 1070)
# the values the walk sets (the fixture stores "PackOnStart" 0 first)
WANTED = {
    "ReminderToFront": 0, "MultiReminderDlg": 1, "ShowWeekNr": 1, "ShowDataTip": 0, "MarkFilterUser": 1,
    "AutoUpdate": 1, "PackOnStart": 1, "DefRemind": 0, "DefRemindSpan": 45, "DefRemindUnit": 1, "DefMoveSpan": 3,
    "DefMoveUnit": 2, "WorkDayStart": 480, "WorkDayEnd": 990, "DayView_TimeUnits": 4, "WeekViewRows": 5,
    "ColorDayViewWorkTime": 0x66FF99, "ColorDayViewBgnd": 0xFFFFDE,
}
WORK_COLOR = "99ff66"  # 0x66FF99 as red, green, blue
LAGER_COLOR = (200, 30, 60)
SHOTS = os.path.join(os.path.dirname(os.environ["OX_BIN"]), "shots", "configuration")


def reg(*args):
    return oxtest.reg(*args)


last_query = {}  # key -> what reg printed for it last (shown when a read-back differs)


def values(key):
    """The values of the key: name -> (type, data as reg prints it)."""
    found = {}
    last_query[key] = reg("query", key)
    for line in last_query[key].splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) == 3 and parts[1].startswith("REG_"):
            found[parts[0]] = (parts[1], parts[2])
    return found


# The walk's running probes: a busy machine starts each Wine program slowly, and the walk asks
# some hundreds of questions. (Another walk that borrows these helpers asks through a probe
# process for each question.)
server = None
reminder_server = None


def probe(*args):
    if server is None:
        return oxtest.run("ox_shell_probe", *args, timeout=120).strip()
    return server.call(*args)


def rprobe(*args):
    if reminder_server is None:
        return reminder_probe(*args)
    return reminder_server.call(*args)


def probe_quietly(*args):
    """The probe where OX may be gone already (its answer is not looked at)."""
    subprocess.run(oxtest.command("ox_shell_probe", *args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=120)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def click_item(title, item):
    x, y = probe("itemcentre", title, item).split()
    xdotool("mousemove", x, y, "click", 1)


def dialog_open(title):
    check(title + " opens", "dialog 1", probe("dialog", title))
    wait_for(title + " in front", lambda: probe("foreground", title) == "foreground 1")


def dialog_gone(title):
    check(title + " closes", "gone 1", rprobe("gone", title, "60"))


def choose_by_keys(item, *keys):
    """A drop-down list opened by a click, the keys pressed in it (Home, Down, Up leave it open),
    and Return while the list is still open: the list closes, the dialog stays open."""
    click_item(TITLE, item)
    wait_for("the list of %d" % item, lambda: probe("dropped", TITLE, item) == "dropped 1")
    xdotool("key", *keys, "Return")
    wait_for("the list of %d to close" % item, lambda: probe("dropped", TITLE, item) == "dropped 0")
    check("the dialog open after Return in list %d" % item, True, probe("control", TITLE, item) != "none")


def letter_in(item, focus_keys, letter, wanted, then_ok=False):
    """The list reached by keys (Tab from the field before it, or its label's Alt+letter), dropped
    by F4, the letter typed into the open list: see walkkit.letter_in_open_list."""
    xdotool("key", focus_keys)
    letter_in_open_list(probe, TITLE, item, letter, lambda: shown(item), wanted, then_ok)


def colour_by_keys(item, focus_keys, arrow):
    """A colour list reached by its label's Alt+letter and dropped by F4: a letter typed into the
    open list (its entries have no text) keeps the entry and leaves the list open; the arrow key
    chooses the next colour, Return closes the list alone."""
    xdotool("key", focus_keys)
    wait_for("the focus in list %d" % item, lambda: probe("focus", TITLE, item) == "focus 1")
    xdotool("key", "F4")
    wait_for("the list of %d" % item, lambda: probe("dropped", TITLE, item) == "dropped 1")
    before = selected(item)
    xdotool("key", "a", arrow)
    wait_for("the arrow taken by %d" % item,
             lambda: selected(item) != before or probe("dropped", TITLE, item) == "dropped 0")
    check("colour list %d stays open after a letter and %s" % (item, arrow), "dropped 1", probe("dropped", TITLE, item))
    xdotool("key", "Return")
    wait_for("the list of %d to close" % item, lambda: probe("dropped", TITLE, item) == "dropped 0")
    check("the dialog open after Return in list %d" % item, True, probe("control", TITLE, item) != "none")


def selected(item):
    """The index of the entry a list of the dialog has chosen (None when the dialog is gone)."""
    parts = dict(p.split("=", 1) for p in probe("control", TITLE, item).split() if "=" in p)
    return int(parts["sel"]) if "sel" in parts else None


def shown(item):
    return rprobe("text", TITLE, str(item))[len("text "):]


def time_by_list(item):
    """The time field's hour part clicked, F4 drops the time list down."""
    point = rprobe("point", TITLE, str(item)).split()
    check("time field %d" % item, 3, len(point))
    if len(point) == 3:
        xdotool("mousemove", int(point[1]) - 15, point[2], "click", 1)
    xdotool("key", "F4")
    check("F4 drops the time list down under %d" % item, True, rprobe("popup", "20").startswith("popup "))


def grid_items():
    boxes = []
    for line in probe("griditems").splitlines():
        parts = line.split()
        if len(parts) == 5:
            boxes.append(tuple(int(p) for p in parts[1:]))
    return boxes


def colours(rect, rgb):
    answer = probe("colours", *[str(v) for v in rect], rgb)
    return int(answer.split()[1]) if answer.startswith("colours ") else -1


def choose_lager_colour(rgb, name=None):
    """"[\xaeLager]" chosen in the user list, "Farbauswahl..." clicked, the colour dialog's red,
    green and blue fields filled and its OK clicked."""
    # (through the dropped list: the text read before OX took the keys would be the old one)
    choose_by_keys(1097, "Home")
    check("user list shows Lager", LAGER, shown(1097))
    click_item(TITLE, 11)
    dialog_open(COLOR_TITLE)
    for item, value in zip((706, 707, 708), rgb):
        check("colour field %d" % item, "set", rprobe("settext", COLOR_TITLE, str(item), str(value)))
    if name:
        shot(name)
    click_item(COLOR_TITLE, IDOK)
    dialog_gone(COLOR_TITLE)


def main():
    global server, reminder_server
    server = ProbeServer()
    reminder_server = ProbeServer("ox_reminder_probe")
    try:
        return walk()
    finally:
        reminder_server.close()
        server.close()


def walk():
    folder, program, data = linked_program("ox_config_")
    os.makedirs(SHOTS, exist_ok=True)
    marker = os.path.join(program, "OX.SHT")
    with open(os.path.join(program, "ox_res.ini"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write("[chronivo Resources]\nRES_0=Lager\n")
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 12)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    os.environ["OX_TEST_MARKER_INTERVAL"] = "300"
    ox = oxtest.wine() + [os.path.join(program, "OX.exe")]

    def start():
        p = subprocess.Popen(ox, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        check("window shows", "window 1", probe("wait"))
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
        return p

    def wait_end(p, what):
        oxtest.ended(p, what + ": OX ends", timeout=60)

    def count_log(text):
        if not os.path.exists(ctl_log):
            return 0
        with open(ctl_log, encoding="cp1252", errors="replace") as f:
            return len([line for line in f if text in line])

    names = list(WANTED) + ["MainPath", "CurrentUser", "CurrentRghts", "NOUPDTH", "FilterUser", "HolidayRegion", "Visible"]
    for name in names:
        reg("delete", SETTINGS, "/v", name, "/f")
    reg("delete", COLORS, "/f")
    check("fixture", True, oxtest.run("ox_reminder_fixture", oxtest.winpath(data), "resource").startswith("entry "))
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(data), "/f")
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    reg("add", SETTINGS, "/v", "CurrentRghts", "/t", "REG_SZ", "/d", "FFFFTTFF", "/f")
    reg("add", SETTINGS, "/v", "NOUPDTH", "/t", "REG_DWORD", "/d", "1", "/f")
    reg("add", SETTINGS, "/v", "PackOnStart", "/t", "REG_DWORD", "/d", "0", "/f")
    try:
        # ---- 1. every control changed, OK --------------------------------------------------------
        p = start()
        check("all users in the filter bar", "sel=0", probe("choose", FILTER_USER, 0))
        probe("viewcmd", ID_VIEW_WEEK)
        before = wait_for("Lager's entry in the week", grid_items)
        check("seven columns before", True, probe("gridcolumn", 7) != "none")
        column = [int(v) for v in probe("gridcolumn", 1).split()]
        check("no new work-day colour before", 0, colours(column, WORK_COLOR))

        wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
        menu_keys(probe, "alt+k", "a")
        dialog_open(TITLE)
        shot("ox-config-open")

        for item in CHECKS:
            click_item(TITLE, item)
        for field, digits, unit, letter, wanted in ((1081, "45", 1068, "s", "Stunde(n)"), (1083, "3", 1069, "t", "Tage(n)")):
            click_item(TITLE, field)
            xdotool("key", "End", "BackSpace", "BackSpace")
            xdotool("type", "--delay", "50", digits)
            letter_in(unit, "Tab", letter, wanted)
        time_by_list(1013)
        shot("ox-config-time-list")
        xdotool("key", "Down", "Down", "Return")
        check("the time list closes", "gone 1", rprobe("popup", "20", "gone"))
        time_by_list(1014)
        xdotool("key", "Up", "Up", "Up", "Return")
        check("the second time list closes", "gone 1", rprobe("popup", "20", "gone"))
        letter_in(1073, "alt+t", "6", "60 Minuten")
        letter_in(1080, "alt+o", "m", "Montag - Freitag")
        colour_by_keys(1076, "alt+f", "Up")
        colour_by_keys(1075, "alt+h", "Down")
        choose_lager_colour(LAGER_COLOR, "ox-config-colour-dialog")
        letter_in(1097, "alt+b", "m", "MEIER")
        shown_now = {item: shown(item) for item in (1081, 1083, 1013, 1014, 1073, 1080)}
        check("the dialog shows the choices",
              {1081: "45", 1083: "3", 1013: "08:00", 1014: "16:30", 1073: "60 Minuten", 1080: "Montag - Freitag"},
              shown_now)
        shot("ox-config-changed")
        # The last list: no holidays; a second Return presses OK.
        letter_in(1112, "alt+i", "k", "keine", then_ok=True)
        dialog_gone(TITLE)

        def laid_out_anew():
            """The week after OK as the settings make it: five columns, the hour's entry half as
            high and in Lager's colour, the work-day colour. (The dialog is gone before OX has
            laid the week out anew: a look right then sees the old week.)"""
            if probe("gridcolumn", 5) == "none" or probe("gridcolumn", 6) != "none":
                return None
            items = grid_items()
            if not items or not before:
                return items
            if items[0][3] - items[0][1] >= 0.75 * (before[0][3] - before[0][1]):
                return None
            if colours(items[0], "%02x%02x%02x" % LAGER_COLOR) <= 0:
                return None
            column = [int(v) for v in probe("gridcolumn", 1).split()]
            return items if colours(column, WORK_COLOR) > 0 else None

        wait_for("the week laid out anew", laid_out_anew)
        after = grid_items()
        check("five columns after OK", "none", probe("gridcolumn", 6))
        if before and after:
            check("60-minute rows: the hour's entry half as high", True,
                  after[0][3] - after[0][1] < 0.75 * (before[0][3] - before[0][1]))
            check("Lager's entry in its new colour", True, colours(after[0], "%02x%02x%02x" % LAGER_COLOR) > 0)
        column = [int(v) for v in probe("gridcolumn", 1).split()]
        check("the new work-day colour", True, colours(column, WORK_COLOR) > 0)
        shot("ox-week-after-ok")
        # the filter bar's swatch of Lager (the last entry of its list)
        count = int(probe("selection", FILTER_USER).split("count=")[1])
        probe("choose", FILTER_USER, count - 1)
        shot("ox-filter-bar-lager")
        check("the filter bar's swatch", True, colours((0, 0, 1024, 140), "%02x%02x%02x" % LAGER_COLOR) > 0)
        probe("choose", FILTER_USER, 0)

        check("Strg+Umschalt+T", "pressed 1", rprobe("newkey", MAIN_TITLE))
        check("the appointment dialog opens", "window", rprobe("wait", APPOINTMENT, "30").split(" ")[0])
        check("the new lead time", ("text 45", "text Stunde(n)"),
              (rprobe("text", APPOINTMENT, "1041"), rprobe("text", APPOINTMENT, "1068")))
        check("appointment dialog cancelled", "posted", rprobe("post", APPOINTMENT, str(IDCANCEL)))
        check("the appointment dialog closes", "gone 1", rprobe("gone", APPOINTMENT, "20"))

        wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
        menu_keys(probe, "alt+d", "b")
        wait_end(p, "Datei > Beenden")
        stored = values(SETTINGS)
        check("the 18 values as set, each a REG_DWORD",
              {name: ("REG_DWORD", "0x%x" % value) for name, value in WANTED.items()},
              {name: stored.get(name) for name in WANTED})
        colours_after_ok = values(COLORS)
        # (reg prints the resource mark in its console's code page)
        check("Lager's colour stored", [("REG_DWORD", "0x%x" % (LAGER_COLOR[0] | LAGER_COLOR[1] << 8 | LAGER_COLOR[2] << 16))],
              [value for name, value in colours_after_ok.items() if name.endswith("Lager]")])

        # ---- 2. the tray's command; a close request; Abbrechen ------------------------------------
        # (no reorganisation at the start, which would run under the dialog)
        reg("add", SETTINGS, "/v", "PackOnStart", "/t", "REG_DWORD", "/d", "0", "/f")
        stored = values(SETTINGS)
        p = start()
        # Hidden in the tray, the tray menu closes by Escape (the icon's right click as the shell
        # tells it to the program).
        check("the close box hides the main window", "window 0", probe("syscmdclose"))
        for attempt in ("Escape", "k"):
            require("the tray menu opens (%s)" % attempt, "menu 1", probe("trayopen", "hidden"))
            xdotool("key", attempt)
            if attempt == "Escape":
                check("Escape closes the tray menu", "popupmenu 0",
                      oxtest.wait_until(lambda: probe("popupmenu"), expected="popupmenu 0", timeout=20))
                shot("ox-tray-menu-closed-by-escape")
        dialog_open(TITLE)
        for item in CHECKS[:4]:
            click_item(TITLE, item)
        letter_in(1073, "alt+t", "1", "10 Minuten")
        choose_lager_colour((1, 2, 3))
        refused = count_log(DIALOGS_OPEN)
        check("a close request under the dialog is refused", "ended 0", probe("sendclose"))
        check("40072 shown", refused + 1, count_log(DIALOGS_OPEN))
        wait_for("the dialog in front again", lambda: probe("foreground", TITLE) == "foreground 1")
        click_item(TITLE, IDCANCEL)
        dialog_gone(TITLE)
        check("a click on the tray icon shows the main window again", "window 1", probe("tray"))
        check("exit", "ended 1", probe("exit"))
        wait_end(p, "exit after Abbrechen")
        stored_query = last_query[SETTINGS]
        after = values(SETTINGS)
        check("Abbrechen: the settings as before", {name: stored.get(name) for name in WANTED},
              {name: after.get(name) for name in WANTED})
        if any(stored.get(name) != after.get(name) for name in WANTED):
            # (once a value seemed gone here while OX writes none of them on Abbrechen)
            print("reg query before OX started:\n%s\nand after it ended:\n%s" % (stored_query, last_query[SETTINGS]))
        check("Abbrechen: the user colours as before", colours_after_ok, values(COLORS))

        # ---- 3. the administrator's marker while the dialog is open -------------------------------
        p = start()
        probe("post", 32788)
        dialog_open(TITLE)
        choose_lager_colour((4, 5, 6))
        open(marker, "w").close()
        check("the marker ends OX past the dialog", True, probe("gone") in ("ended 1", "nowindow"))
        wait_end(p, "marker")
        check("marker: the user colours as before", colours_after_ok, values(COLORS))
        os.remove(marker)

        # ---- 3a. OK, then the process killed: the setting is there at the next start ---------------
        p = start()
        probe("post", 32788)
        dialog_open(TITLE)
        check("Wochennummern before", "checked 1", rprobe("checked", TITLE, "1078"))
        rprobe("bmclick", TITLE, "1078")
        wait_for("the check box", lambda: rprobe("checked", TITLE, "1078") == "checked 0")
        rprobe("post", TITLE, str(IDOK))
        dialog_gone(TITLE)
        check("OK: in the registry at once", ("REG_DWORD", "0x0"),
              wait_for("the value stored", lambda: values(SETTINGS).get("ShowWeekNr") == ("REG_DWORD", "0x0")
                       and values(SETTINGS).get("ShowWeekNr")))
        p.kill()
        p.wait(timeout=oxtest.scaled(60))
        # (the probe exits with 1 when it finds no window)
        wait_for("the killed OX's window gone",
                 lambda: oxtest.run("ox_shell_probe", "gone", timeout=120, check=False).strip() in ("ended 1", "nowindow"))
        check("after the kill: still stored", ("REG_DWORD", "0x0"), values(SETTINGS).get("ShowWeekNr"))
        p = start()
        probe("post", 32788)
        dialog_open(TITLE)
        check("the next start shows it", "checked 0", rprobe("checked", TITLE, "1078"))
        click_item(TITLE, IDCANCEL)
        dialog_gone(TITLE)
        check("exit", "ended 1", probe("exit"))
        wait_end(p, "exit after the kill")

        # ---- 4. the collective window switched on and off under three reminder windows ------------
        reminders = os.path.join(folder, "reminders")
        os.mkdir(reminders)
        written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(reminders), timeout=120)
        check("three reminders written", 3, len([line for line in written.splitlines() if len(line.split()) == 2]))
        reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(reminders), "/f")
        reg("add", SETTINGS, "/v", "MultiReminderDlg", "/t", "REG_DWORD", "/d", "0", "/f")
        reg("add", SETTINGS, "/v", "ReminderToFront", "/t", "REG_DWORD", "/d", "0", "/f")
        os.environ["OX_TEST_TIMER_POLL"] = "1"
        # (the question of "Alle Erinnerungen verschieben..." answered "Nein")
        os.environ["VLCT11_ANSWERS"] = "IDNO"
        p = start()
        check("three reminder windows", "count 3",
              wait_for("three reminder windows", lambda: rprobe("count", SINGLE) == "count 3" and "count 3", 90))
        for switched, wanted in ((1, "collective"), (0, "single")):
            probe("post", 32788)
            dialog_open(TITLE)
            check("Sammeldialog", "checked %d" % (1 - switched), rprobe("checked", TITLE, "1082"))
            rprobe("bmclick", TITLE, "1082")
            wait_for("the check box", lambda: rprobe("checked", TITLE, "1082") == "checked %d" % switched)
            rprobe("post", TITLE, str(IDOK))
            dialog_gone(TITLE)
            if wanted == "collective":
                check("one window for the three", True, rprobe("wait", COLLECTIVE, "60").startswith("window"))
                check("no single window left", "count 0", rprobe("count", SINGLE))
                # The tray menu's "Alle Erinnerungen &verschieben..." acts on what the collective
                # window holds: enabled, its letter asks the question ("Nein" keeps the three).
                asked = count_log(ASK_POSTPONE_ALL)
                check("the tray menu opens", "menu 1", probe("trayopen"))
                xdotool("key", "v")
                check("the tray menu's 'Alle Erinnerungen verschieben...' is enabled: its question", asked + 1,
                      oxtest.wait_until(lambda: count_log(ASK_POSTPONE_ALL), expected=asked + 1, timeout=20))
                check("the collective window stays", True, rprobe("wait", COLLECTIVE, "10").startswith("window"))
                check("the tray menu opens again", "menu 1", probe("trayopen"))
                xdotool("key", "Escape")
                check("Escape closes the tray menu", "popupmenu 0",
                      oxtest.wait_until(lambda: probe("popupmenu"), expected="popupmenu 0", timeout=20))
            else:
                check("three single windows again", "count 3",
                      wait_for("three windows again", lambda: rprobe("count", SINGLE) == "count 3" and "count 3", 60))
                check("the collective window gone", "gone 1", rprobe("gone", COLLECTIVE, "30"))
        check("exit", "ended 1", probe("exit"))
        wait_end(p, "exit after the reminders")
    finally:
        if os.path.exists(marker):
            os.remove(marker)
        probe_quietly("canceldialogs")
        probe_quietly("exit")
        for name in names:
            reg("delete", SETTINGS, "/v", name, "/f")
        reg("delete", COLORS, "/f")
    return oxtest.report()


if __name__ == "__main__":
    raise SystemExit(main())
