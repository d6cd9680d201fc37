"""Reminders closed in OX.exe with the real mouse and keys; the appointment list shown, the timer
job polling every second (OX_TEST_TIMER_POLL).

1. One reminder in its own window: the private single appointment "Zahnarzt" of MEIER reminded
   about now (ox_reminder_list_fixture single), "MultiReminderDlg" off. Once "Erinnerung - Termin"
   shows, the list shows the entry's bell; a click on "Schließen" acknowledges the row
   (python3-dbfread) and the list drops the bell without F5 (the list's own reload comes only
   every two minutes).
2. Many reminders at once in the collective reminder window: a schedule table of 40 single
   appointments of MEIER reminded about now (ox_reminder_list_fixture many=40; each due reminder
   takes the main frame half a second and more to take in, so the 173 of the report that asked
   for it would take minutes to arrive; each due signal is taken in 150 ms late, as on a busy
   machine, so that they pile up while one is shown), "MultiReminderDlg" on. Once the window
   lists all 40 (each with its bell in the list), the first row clicked, Shift+End selects them all,
   "Schließen" closes them: every row is acknowledged in the table (python3-dbfread), the
   appointment list shows no bell without F5, and the status bar ends with "Bereit", not
   "Moment bitte...".
Screenshots to build/shots/use-mends/ (reminder-one, reminder-one-closed, reminders-many,
reminders-closed)."""

import os
import subprocess
import sys
import time

import dbfread

import oxtest
from oxtest import check, require
from reminder_list_test import caption, lprobe
from reminders_test import probe as rprobe
from shell_window_test import clear_settings, reg, set_setting, SETTINGS
from walkkit import ProbeServer, xdotool

COUNT = 40
ONE = "Erinnerung - Termin"
APP_LIST = 1071
ID_VIEW_APP_LIST = 32790
BELL = "<1117>"
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "use-mends"))

server = None


def probe(*args):
    return server.call(*args)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def list_rows():
    """The appointment list's rows as the probe reads them (cells separated by "|")."""
    lines = probe("listrows", APP_LIST).splitlines()
    return [line for line in lines[1:] if line.startswith("row ")]


def bells():
    return len([row for row in list_rows() if BELL in row])


def table_rows(data):
    path = [os.path.join(data, n) for n in os.listdir(data) if n.upper() == "OX4.DBE"][0]
    return [{k.upper(): v for k, v in r.items()} for r in dbfread.DBF(path, encoding="cp858")]


def selected():
    """How many rows of the collective window are selected."""
    lines = lprobe("rows", caption(COUNT)).splitlines()
    return sum(int(line.split()[3]) for line in lines[1:] if line.startswith("row "))


def pane():
    answer = probe("pane", 0)
    return answer[len("pane="):] if answer.startswith("pane=") else answer


def taken_in(data):
    """How many due reminders the main frame has taken in (each plays its sound event)."""
    return len([line for line in oxtest.file_lines(data + "-sounds.log")
                if line.startswith("OX_Erinnerung")])


def collective_captions():
    found = subprocess.run(["xdotool", "search", "--name", "Erinnerung"], stdout=subprocess.PIPE, text=True).stdout
    names = []
    for window in found.split():
        names.append(subprocess.run(["xdotool", "getwindowname", window], stdout=subprocess.PIPE,
                                    text=True).stdout.strip())
    return names


def start_ox(folder, data, multi):
    """OX on the data directory, the reminders in one window each or in the collective one, the
    appointment list shown."""
    clear_settings()
    for name in ("ReminderToFront", "MultiReminderDlg", "LastActiveView"):
        reg("delete", SETTINGS, "/v", name, "/f")
    reg("delete", r"HKCU\Software\velmar\chronivo\BrwConfig", "/v", "RemindList", "/f")
    set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
    set_setting("CurrentUser", "REG_SZ", "MEIER")
    set_setting("PackOnStart", "REG_DWORD", 0)
    set_setting("MultiReminderDlg", "REG_DWORD", 1 if multi else 0)
    set_setting("ReminderToFront", "REG_DWORD", 1)
    os.environ["OX_TEST_SOUND_LOG"] = oxtest.winpath(data + "-sounds.log")
    process = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    require("window shows", "window 1", probe("wait"))
    check("the appointment list", True, probe("viewcmd", ID_VIEW_APP_LIST).startswith("view=3"))
    return process


def end_ox(process):
    """"Datei > Beenden": OX ends, and without a crash (exit code 0)."""
    check("Datei > Beenden", "ended 1", probe("exit"))
    oxtest.ended(process, "Datei > Beenden")


def one_reminder(folder):
    # 1. One reminder in its own window closed by "Schließen".
    data = os.path.join(folder, "one")
    os.mkdir(data)
    written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), "single", timeout=120)
    require("the fixture's entry", "single", written.strip().split(" ")[0])
    process = start_ox(folder, data, False)
    try:
        require("the reminder window shows", "window",
                oxtest.wait_until(lambda: rprobe("wait", ONE, "5").split(" ")[0], expected="window", timeout=120))
        check("the entry's bell in the list", 1, oxtest.wait_until(bells, expected=1, timeout=30))
        shot("reminder-one")
        x, y = [int(v) for v in rprobe("point", ONE, "1").split()[1:3]]
        xdotool("mousemove", x, y, "click", 1)
        check("the window closed", "gone 1", rprobe("gone", ONE, "30"))
        rows = oxtest.wait_until(lambda: table_rows(data), done=lambda r: r and r[0]["STATUS"] == "N", timeout=30)
        check("the reminder acknowledged", [("N", "0")], [(r["STATUS"], r["REMIND"]) for r in rows])
        # The list reloads by itself only every two minutes: a bell gone within seconds went
        # with the acknowledgement.
        check("the bell gone from the list, without F5", 0, oxtest.wait_until(bells, expected=0, timeout=20))
        check("the entry still listed", 1, len(list_rows()))
        shot("reminder-one-closed")
        end_ox(process)
        process = None
    finally:
        if process is not None:
            probe("command", 32808)
            try:
                process.wait(timeout=oxtest.scaled(30))
            except subprocess.TimeoutExpired:
                process.kill()


def many_reminders(folder):
    # 2. Many reminders closed at once in the collective window.
    data = os.path.join(folder, "many")
    os.mkdir(data)
    written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), "many=%d" % COUNT, timeout=300)
    require("the fixture's entries", "many %d" % COUNT, written.strip())
    # Each due signal taken in a little late, as on a busy machine: the signals pile up while a
    # reminder is shown, which once nested the showing of each in the one before.
    os.environ["OX_TEST_DUE_PAUSE"] = "150"
    try:
        process = start_ox(folder, data, True)
    finally:
        del os.environ["OX_TEST_DUE_PAUSE"]
    try:
        started = time.monotonic()
        listed = oxtest.wait_until(lambda: rprobe("count", caption(COUNT)), expected="count 1", timeout=240)
        print("the frame took in %d reminders in %.0f s" % (taken_in(data), time.monotonic() - started), flush=True)
        if listed != "count 1":
            # Late or lost: the frame's count of reminders taken in (its sound events), now and
            # after a further wait, and what the collective window's caption says.
            shot("reminders-not-all")
            late = oxtest.wait_until(lambda: taken_in(data), expected=COUNT, timeout=120)
            print("after a further wait: %d taken in; collective windows: %s" % (late, collective_captions()),
                  flush=True)
        require("the collective window lists all", "count 1", listed)
        check("every row with its bell", COUNT,
              oxtest.wait_until(bells, expected=COUNT, timeout=60))
        shot("reminders-many")

        require("the first row clicked", "clicked", lprobe("click", caption(COUNT), "0"))
        xdotool("key", "shift+End")
        require("all rows selected", COUNT, oxtest.wait_until(selected, expected=COUNT, timeout=20))
        x, y = [int(v) for v in rprobe("point", caption(COUNT), "1").split()[1:3]]
        xdotool("mousemove", x, y, "click", 1)

        # While the window works the status bar tells how far it is; the texts seen are printed.
        seen = []
        deadline = time.time() + oxtest.scaled(180)
        while time.time() < deadline:
            text = pane()
            if not seen or seen[-1] != text:
                seen.append(text)
            rows = table_rows(data)
            if len([r for r in rows if r["STATUS"] == "N"]) == COUNT:
                break
            time.sleep(0.2)
        print("the status bar showed: %s" % seen, flush=True)
        rows = table_rows(data)
        check("every reminder acknowledged", [("N", "0")] * COUNT,
              [(r["STATUS"], r["REMIND"]) for r in rows])
        check("the window gone from the screen", "count 0",
              oxtest.wait_until(lambda: rprobe("count", caption(COUNT)), expected="count 0", timeout=30))
        check("no bell left in the list, without F5", 0, oxtest.wait_until(bells, expected=0, timeout=30))
        check("the list keeps every entry", COUNT, len(list_rows()))
        check("the status bar ends with Bereit", "Bereit", oxtest.wait_until(pane, expected="Bereit", timeout=30))
        shot("reminders-closed")
        end_ox(process)
        process = None
    finally:
        if process is not None:
            probe("command", 32808)
            try:
                process.wait(timeout=oxtest.scaled(30))
            except subprocess.TimeoutExpired:
                process.kill()


def main():
    folder = oxtest.folder("ox_use_mends_reminders_")
    os.makedirs(SHOTS, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 4)
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    global server
    server = ProbeServer()
    try:
        one_reminder(folder)
        many_reminders(folder)
    finally:
        for name in ("MultiReminderDlg", "ReminderToFront"):
            reg("delete", SETTINGS, "/v", name, "/f")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
