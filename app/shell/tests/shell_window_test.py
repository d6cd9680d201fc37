#!/usr/bin/env python3
"""The main window as a user meets it: the first start on a small fixture (three appointments of
the user MEIER) at 1024 x 768 and 1280 x 1024, the view commands and view-bar clicks with the
filters they disable, the view bar hidden and shown again, the "Ansicht" and tray menus, the
filter bar dragged to the bottom with the mouse and found there at the next start, starts with
damaged settings, each of which must give a usable window, and a start on one CPU (the entries
load after the window there). Screenshots go to build/shots/main-window. The window is driven by
ox_shell_probe; real mouse input, so alone."""
import os
import subprocess
import sys
import time

import oxtest

ROOT = r"HKCU\Software\velmar\chronivo"
SETTINGS = ROOT + r"\Settings"

# The view commands: the mode each sets and whether the appointment (1004) and to-do (1005)
# filters stay enabled.
VIEWS = [
    (32780, "view=0 1004=1 1005=1"),
    (32779, "view=1 1004=1 1005=1"),
    (32778, "view=2 1004=1 1005=0"),
    (32790, "view=3 1004=1 1005=0"),
    (32777, "view=4 1004=0 1005=1"),
]

TRAY_MENU = ["+&Hilfe", "-", "32809:A&nzeigen...", "32805:Anzeige Ta&gesansicht...",
             "32806:Anzeige &Wochenansicht...", "32807:Anzeige Au&fgaben...", "-", "32781:Neuer &Termin...",
             "32782:Neue &Aufgabe...", "-", "32819:Alle Erinnerungen &verschieben...", "-", "32804:&Konfigurieren...",
             "-", "32808:&Beenden"]
VIEW_MENU = ["32780:Ta&gesansicht", "32779:&Wochenansicht", "32778:&Monatsansicht", "32790:Termin&liste",
             "32777:Au&fgaben", "-", "59392:&Symbolleiste", "59397:F&ilterleiste", "59393:S&tatusleiste",
             "32773:&Ansichtenleiste", "-", "32784:A&ktualisieren\tF5", "-",
             "32813:Zu &Heute wechseln\tStrg+Umschalt+Z", "-", "32816:Alle Filter &zur\xfccksetzen"]

FIXTURE = r"""
function ole(y, mo, d, h, mi, s) { return Date.UTC(y, mo - 1, d, h, mi, s) / 86400000 + 25569; }
try {
    var o = new ActiveXObject("Orvex.Application");
    o.CurrentUser = "MEIER";
    var subjects = ["Besprechung", "Zahnarzt", "Projekt Abgabe"];
    var saved = 0;
    for (var i = 0; i < subjects.length; i++) {
        var a = o.Appointments.Add();
        a.Subject = subjects[i];
        a.Start = ole(2030, 3, 4 + i, 9 + i, 0, 0);
        a.End = ole(2030, 3, 4 + i, 10 + i, 0, 0);
        if (a.Save()) saved++;
    }
    WScript.Echo("saved=" + saved);
} catch (e) { WScript.Echo("fatal!" + (e.number >>> 0).toString(16) + " " + e.description); }
WScript.Echo("END");
"""


REMOVED = r"""
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
var a = o.Appointments.Add();
a.Subject = "Verworfen";
a.Start = 47000;
WScript.Echo("saved=" + a.Save());
WScript.Echo("removed=" + a.Remove());
WScript.Echo("END");
"""

# An automation client that keeps its (hidden) OX for 4 s, past the reorganisation's 2 s.
CLIENT = r"""
var o = new ActiveXObject("Orvex.Application");
var begin = new Date().getTime();
while (new Date().getTime() - begin < 4000) {}
WScript.Echo("user=" + o.CurrentUser);
WScript.Echo("END");
"""


def run_script(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(text)
    return subprocess.run(oxtest.wine() + ["cscript", "//nologo", name], cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=oxtest.scaled(120)).stdout.decode("cp1252").split()


def wait_smaller(path, size, seconds):
    """Polls the file's size (the reorganisation runs on a timer of the program)."""
    end = time.time() + oxtest.scaled(seconds)
    while time.time() < end:
        if os.path.getsize(path) < size:
            return True
        time.sleep(0.2)
    return False


def reg(*args):
    return oxtest.reg(*args)


def set_setting(name, kind, value):
    reg("add", SETTINGS, "/v", name, "/t", kind, "/d", str(value), "/f")


def get_setting(name):
    for line in reg("query", SETTINGS, "/v", name).splitlines():
        parts = line.split()
        if parts and parts[0] == name and len(parts) >= 3:
            return parts[-1]
    return None


def clear_settings():
    """The program's defaults: its whole key goes (every setting, the saved bar arrangement
    "BarStates3-...", the toolbars' buttons "<profile>-Bar59392", the linked applications). A
    setting another test of the prefix left behind (one stopped at its time limit before its
    cleanup: "WeekViewRows" 5 gave the week five days) would change what the walk sees."""
    reg("delete", ROOT, "/f")


def probe(*args):
    return oxtest.run("ox_shell_probe", *args, timeout=120).strip()


def start_ox(folder, prefix=()):
    """OX started in folder (through the command prefix, e.g. taskset's), once its main window
    shows. A start that shows no window stops the test with what became of the program: still
    running (and which windows the display shows) or ended (its exit code and what it or Wine said
    on the error channel, kept in ox-start.log)."""
    log_path = os.path.join(folder, "ox-start.log")
    with open(log_path, "ab") as log:
        process = subprocess.Popen(list(prefix) + oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL,
                                   stderr=log)
    seen = oxtest.run("ox_shell_probe", "wait", timeout=120, check=False).strip()
    if seen == "nowindow" and process.poll() is None:
        # a start slowed by a busy machine gets a second wait
        sys.stderr.write("[no main window within the first wait; OX still runs: waiting once more]\n")
        seen = oxtest.run("ox_shell_probe", "wait", timeout=120, check=False).strip()
    if seen != "window 1":
        if process.poll() is None:
            shown = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], stdout=subprocess.PIPE,
                                   stderr=subprocess.DEVNULL, timeout=oxtest.scaled(30)).stdout.decode().split()
            names = [subprocess.run(["xdotool", "getwindowname", w], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                                    timeout=oxtest.scaled(30)).stdout.decode("latin-1").strip() for w in shown[:20]]
            seen += " (OX still runs; windows on the display: %s)" % names
        else:
            with open(log_path, "rb") as log:
                said = log.read().decode("latin-1").strip()[-400:]
            seen += " (OX ended with exit code %d; its error channel: %r)" % (process.returncode, said)
    oxtest.require("window shows", "window 1", seen)
    return process


def start_on_week(folder, data, user, settings=()):
    """OX started in folder on the data directory data, which gets the week's entries
    (ox_days_probe), with the program's defaults but the data directory, the user, no
    reorganisation at the start, no reminder by default and the settings given as (name, kind,
    value)."""
    oxtest.check("the week's entries", "written",
                 oxtest.run("ox_days_probe", oxtest.winpath(data), user, "fixture").strip())
    clear_settings()
    set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
    set_setting("CurrentUser", "REG_SZ", user)
    set_setting("PackOnStart", "REG_DWORD", 0)
    set_setting("DefRemind", "REG_DWORD", 0)
    for name, kind, value in settings:
        set_setting(name, kind, value)
    return start_ox(folder)


def end_ox(process, what):
    """The tray menu's exit command: OX ends, and without a crash (exit code 0). A main window
    already gone is a failure, and how the program ended (or that it still runs) is told."""
    told = oxtest.run("ox_shell_probe", "command", "32808", timeout=120, check=False).strip()
    if told == "nowindow":
        state = "still running" if process.poll() is None else "ended with exit code %d" % process.returncode
        oxtest.fail("%s: OX's main window was gone before the exit command (OX %s)" % (what, state))
    oxtest.ended(process, what + ": the exit command ends OX")


def main():
    folder = oxtest.folder("ox_shell_window_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "main-window"))
    os.makedirs(shots, exist_ok=True)

    def shot(name):
        return oxtest.winpath(os.path.join(shots, name))

    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("PackOnStart", "REG_DWORD", 0)
        # The script starts OX through its registration: this build's OX registers itself first
        # (another test may have left another program file registered in the prefix).
        oxtest.register_ox("OX registered for the fixture")
        path = os.path.join(folder, "fixture.js")
        with open(path, "w", encoding="cp1252", newline="\r\n") as f:
            f.write(FIXTURE)
        out = subprocess.run(oxtest.wine() + ["cscript", "//nologo", "fixture.js"], cwd=folder,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=oxtest.scaled(120)).stdout.decode("cp1252")
        oxtest.check("fixture stored", "saved=3", out.strip().splitlines()[0] if out.strip() else out)
        oxtest.check("the fixture's OX ended", True, probe("gone") in ("ended 1", "nowindow"))
        set_setting("CurrentUser", "REG_SZ", "MEIER")

        # First start: the user and the counts in the status bar, the three filter lists.
        p = start_ox(folder)
        oxtest.check("first start 1280x1024", "shot 1", probe("shot", shot("first-start-1280x1024.png"), 1280, 1024))
        oxtest.check("first start 1024x768", "shot 1", probe("shot", shot("first-start-1024x768.png"), 1024, 768))
        oxtest.check("user pane", "pane=MEIER", probe("pane", 1))
        oxtest.check("appointments pane", "pane=Termine: 3", probe("pane", 2))
        oxtest.check("to-dos pane", "pane=Aufgaben: 0", probe("pane", 3))
        oxtest.check("starts in the day view", "view=0 1004=1 1005=1", probe("viewstate"))

        # The lists of the filter bar: the user alone (no right to see others), seven appointment
        # and nine to-do filters. Today's appointments: none of the fixture's; the reset brings
        # them back and the first entries.
        oxtest.check("user list", "sel=0 count=1", probe("selection", 1003))
        oxtest.check("appointment filters", "sel=0 count=7", probe("selection", 1004))
        oxtest.check("to-do filters", "sel=0 count=9", probe("selection", 1005))
        oxtest.check("today's appointments chosen", "sel=1", probe("choose", 1004, 1))
        oxtest.check("no appointment today", "pane=Termine: 0", probe("pane", 2))
        oxtest.check("to-dos due this week chosen", "sel=3", probe("choose", 1005, 3))
        oxtest.check("filters reset", "done", probe("command", 32816))
        oxtest.check("appointments back", "pane=Termine: 3", probe("pane", 2))
        oxtest.check("appointment filter back to its first entry", "sel=0 count=7", probe("selection", 1004))
        oxtest.check("to-do filter back to its first entry", "sel=0 count=9", probe("selection", 1005))

        # Commands whose dialogs are not there yet, and going to today, leave a usable window.
        for command in (32775, 32776, 32781, 32782, 32813, 32784):
            oxtest.check("command %d" % command, "done", probe("command", command))
        oxtest.check("window alive after the commands", "view=0 1004=1 1005=1", probe("viewstate"))

        # The view commands and the view bar's items set the mode and the filters it allows.
        for command, state in VIEWS:
            oxtest.check("view command %d" % command, state, probe("viewcmd", command))
        for item, state in ((2, VIEWS[2][1]), (4, VIEWS[4][1]), (3, VIEWS[3][1]), (1, VIEWS[1][1])):
            oxtest.check("view bar item %d" % item, state, probe("viewbarclick", item))

        # The view bar hidden and shown again keeps its width.
        before = probe("viewbar")
        oxtest.check("view bar shown", True, before.startswith("visible=1 width="))
        probe("command", 32773)
        oxtest.check("view bar hidden", True, probe("viewbar").startswith("visible=0"))
        probe("command", 32773)
        oxtest.check("view bar back with its width", before, probe("viewbar"))

        # The menus.
        oxtest.check("Ansicht menu", True, probe("menushot", shot("menu-ansicht.png"), 200) in
                     ("shot 1", "shot 1 items=16"))
        oxtest.check("tray menu", True, probe("traymenu", shot("menu-tray.png")) in
                     ("shot 1", "shot 1 default=32809 A&nzeigen..."))
        program = oxtest.winpath(os.path.join(os.environ["OX_BIN"], "OX.exe"))
        oxtest.check_list("tray menu 161", TRAY_MENU, probe("menu", program, 161).splitlines())
        oxtest.check_list("menu Ansicht", VIEW_MENU, probe("menu", program, 128, 3).splitlines())

        # The filter bar dragged to the bottom with the mouse stays there at the next start.
        probe("viewcmd", 32777)
        oxtest.check("filter bar dragged", "dragged 1", probe("dragbar", 59397))
        top, bottom, client = [int(part.split("=")[1]) for part in probe("barrect", 59397).split()]
        oxtest.check("filter bar docked at the bottom", True, top > client // 2)
        # the drag went over the view bar: its release there must not have chosen another view
        oxtest.check("view unchanged by the drag", VIEWS[4][1], probe("viewstate"))
        end_ox(p, "first start")
        oxtest.check("LastActiveView stored", "0x4", get_setting("LastActiveView"))
        oxtest.check("RectDlgMain stored", True, (get_setting("RectDlgMain") or "0;0;0;0") != "0;0;0;0")

        set_setting("ShowViewBar", "REG_DWORD", 0)
        p = start_ox(folder)
        top, bottom, client = [int(part.split("=")[1]) for part in probe("barrect", 59397).split()]
        oxtest.check("filter bar still at the bottom", True, top > client // 2)
        oxtest.check("filter bar at the bottom", "shot 1", probe("shot", shot("filter-bar-bottom.png"), 1024, 768))
        oxtest.check("ShowViewBar 0: one column", True, probe("viewbar").startswith("visible=0"))
        # Without the view bar the main frame's first update takes the day view for its active
        # view too; each view that replaces it must leave the frame nothing of the one gone.
        for command, state in VIEWS + VIEWS[:1]:
            oxtest.check("view bar hidden, view %d" % command, state, probe("viewcmd", command))
        oxtest.check("view bar hidden: OX runs after the views' switches", None, p.poll())
        probe("command", 32773)
        oxtest.check("view bar shown by its command", True, probe("viewbar").startswith("visible=1"))
        end_ox(p, "second start")
        oxtest.check("ShowViewBar stored", "0x1", get_setting("ShowViewBar"))

        # Damaged settings: each start gives a usable window on the screen.
        damaged = [
            ("RectDlgMain off the screen", "RectDlgMain", "REG_SZ", "5000;5000;5800;5600"),
            ("RectDlgMain inverted", "RectDlgMain", "REG_SZ", "900;700;100;50"),
            ("WidthViewBar wider than the window", "WidthViewBar", "REG_DWORD", 5000),
            ("UpdateViewTimer 0", "UpdateViewTimer", "REG_DWORD", 0),
        ]
        set_setting("AutoUpdate", "REG_DWORD", 1)
        for what, name, kind, value in damaged:
            set_setting(name, kind, value)
            p = start_ox(folder)
            left, top, right, bottom = [int(v) for v in probe("windowrect").split()]
            oxtest.check(what + ": window on the screen", True,
                         0 <= left < right <= 1280 and 0 <= top < bottom <= 1024 and right - left >= 540)
            visible, width, client = [int(part.split("=")[1]) for part in probe("viewbar").split()]
            oxtest.check(what + ": the views keep room", True, visible == 1 and 0 < width < client - 50)
            oxtest.check(what + ": the bars", "59480=1 59392=1 59397=1 59393=1",
                         " ".join(probe("bars").split()[:4]))
            end_ox(p, what)
            reg("delete", SETTINGS, "/v", name, "/f")

        # Reorganising after the start: a removed appointment leaves a deleted row in the table.
        # An automation start never packs it; a normal start packs it about 2 s after the start.
        oxtest.check("removed appointment", ["saved=true", "removed=true", "END"], run_script(folder, "removed.js", REMOVED))
        oxtest.check("the script's OX ended", True, probe("gone") in ("ended 1", "nowindow"))
        table = os.path.join(data, "OX4.DBE")
        size = os.path.getsize(table)
        set_setting("PackOnStart", "REG_DWORD", 1)
        oxtest.check("automation client", ["user=MEIER", "END"], run_script(folder, "client.js", CLIENT))
        oxtest.check("the client's OX ended", True, probe("gone") in ("ended 1", "nowindow"))
        oxtest.check("no reorganisation after an automation start", size, os.path.getsize(table))
        p = start_ox(folder)
        oxtest.check("reorganised after a normal start", True, wait_smaller(table, size, 15))
        oxtest.check("appointments after the reorganisation", "pane=Termine: 3", probe("pane", 2))
        end_ox(p, "reorganising start")

        # A process that may run on one CPU only: the entries load once the window is painted,
        # and come all the same.
        p = start_ox(folder, ["taskset", "-c", str(min(os.sched_getaffinity(0)))])
        oxtest.check("one CPU: appointments", "pane=Termine: 3", probe("pane", 2))
        oxtest.check("one CPU: to-dos", "pane=Aufgaben: 0", probe("pane", 3))
        end_ox(p, "start on one CPU")
    finally:
        clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
