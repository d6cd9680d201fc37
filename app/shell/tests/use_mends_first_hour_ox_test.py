"""What a newcomer meets in the first hour of OX.exe, with the real mouse and keys: the program at
1024 x 768 on an empty data directory of the test's own, started in a folder that is neither its
own nor its data's (as a file dialog leaves the current directory).

1. A new appointment by Strg+Umschalt+T: "Kosten 50 € Anzahlung" typed into "Betreff", "Kasse
   50 €" into "Ort"; 11:59 typed into "Beginnt um", 12:14 into "bis", then 1204 into "Beginnt
   um": the end follows to 12:19. After OK python3-dbfread reads the row: the euro signs stored as
   code page 858 keeps them (the byte 0xD5), 12:04 to 12:19.
2. After a restart the entry opened from the "Terminliste" shows both euro signs.
3. "Ausgabe > Termin-Listen > PDF...": "Druckdefinition wählen" offers OX's data folder (the file
   the controls library was asked to propose), the PDF is written; after it, after "Drucker..."
   and after the designer ("Konfiguration > Druck > Listen > Termine..."), the main window is in
   front and Alt+A opens its "Ausgabe" menu at once.
Screenshots to build/shots/use-mends/ (euro-dialog, euro-after-restart, euro-list)."""

import os
import subprocess
import sys

import dbfread

import oxtest
from oxtest import check, require
from reminders_test import probe as rprobe
from shell_window_test import clear_settings, reg, set_setting, SETTINGS
from walkkit import ProbeServer, menu_keys, menu_open, wait_for, x_focus, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
OPTIONS = "Terminliste ausgeben"
DESIGNER = "Terminlisten konfigurieren"
SUBJECT = "Kosten 50 \u20ac Anzahlung"
PLACE = "Kasse 50 \u20ac"
IDOK = 1
IDC_APPT_SUBJECT, IDC_APPT_PLACE, IDC_APPT_START, IDC_APPT_END = 1039, 1040, 1013, 1014
APP_LIST = 1071
ID_VIEW_APP_LIST = 32790
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "use-mends"))

server = None


def probe(*args):
    return server.call(*args)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def item_text(folder, title, item):
    """A control's text as the program holds it (code page 1252)."""
    path = os.path.join(folder, "item.txt")
    if os.path.exists(path):
        os.remove(path)
    probe("itemtext", title, item, oxtest.winpath(path))
    with open(path, "rb") as f:
        return f.read().decode("cp1252")


def click_item(title, item):
    x, y = [int(v) for v in probe("itemcentre", title, item).split()]
    xdotool("mousemove", x, y, "click", 1)


def type_into(folder, title, item, text, expected=None):
    """A click into the control, its text typed by the keyboard (the whole field: Home first for
    the time fields' hour); waits until the control shows what is expected."""
    click_item(title, item)
    require("the focus in %d" % item, "focus 1",
            oxtest.wait_until(lambda: probe("focus", title, item), expected="focus 1", timeout=10))
    xdotool("key", "Home")
    # (xdotool reads the text in the locale's character set: one that holds the euro sign)
    subprocess.run(["xdotool", "type", "--delay", "80", text], check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
    wanted = expected if expected is not None else text
    got = oxtest.wait_until(lambda: item_text(folder, title, item), expected=wanted, timeout=10)
    if got != wanted and "\u20ac" in text and got == wanted.replace("\u20ac", ""):
        # The keyboard has no euro key: xdotool binds a spare key code to the sign for each one
        # typed and takes it back at once; under load Wine can read that key before the new
        # mapping and drop it. Typed once more, the whole field replaced.
        print("harness retry: the display dropped the euro key typed into %d (%r)" % (item, got))
        xdotool("key", "Home", "shift+End", "BackSpace")
        subprocess.run(["xdotool", "type", "--delay", "80", text], check=True, env=dict(os.environ, LC_ALL="C.UTF-8"))
        got = oxtest.wait_until(lambda: item_text(folder, title, item), expected=wanted, timeout=10)
    return got


def table_rows(data, encoding):
    path = [os.path.join(data, n) for n in os.listdir(data) if n.upper() == "OX4.DBE"][0]
    return [{k.upper(): v for k, v in r.items()} for r in dbfread.DBF(path, encoding=encoding)]


def start_ox(folder, where):
    """OX started in the folder where (its current directory)."""
    process = subprocess.Popen(oxtest.command("OX"), cwd=where, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    require("window shows", "window 1", probe("wait"))
    require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
    return process


def end_ox(process):
    """"Datei > Beenden": OX ends, and without a crash (exit code 0)."""
    check("Datei > Beenden", "ended 1", probe("exit"))
    oxtest.ended(process, "Datei > Beenden")


def new_entry(folder, data):
    # 1. The appointment dialog by its keys; the euro sign typed; a start typed keeps the length.
    check("Strg+Umschalt+T", "pressed 1", rprobe("newkey", MAIN_TITLE))
    require("the dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
    check("the subject typed", SUBJECT, type_into(folder, DIALOG, IDC_APPT_SUBJECT, SUBJECT))
    check("the place typed", PLACE, type_into(folder, DIALOG, IDC_APPT_PLACE, PLACE))
    check("11:59 typed", "11:59", type_into(folder, DIALOG, IDC_APPT_START, "1159", "11:59"))
    check("12:14 typed as the end", "12:14", type_into(folder, DIALOG, IDC_APPT_END, "1214", "12:14"))
    check("12:04 typed as the start", "12:04", type_into(folder, DIALOG, IDC_APPT_START, "1204", "12:04"))
    check("the end kept the length of a quarter hour", "12:19",
          oxtest.wait_until(lambda: item_text(folder, DIALOG, IDC_APPT_END), expected="12:19", timeout=10))
    check("dialog shot", "shot 1", probe("windowshot", DIALOG, oxtest.winpath(os.path.join(SHOTS, "euro-dialog.png"))))
    click_item(DIALOG, IDOK)
    require("the dialog closed", "gone 1", rprobe("gone", DIALOG, "30"))
    rows = oxtest.wait_until(lambda: table_rows(data, "cp858"), done=lambda r: len(r) == 1, timeout=20)
    require("one row", 1, len(rows))
    check("subject and place as code page 858 reads them (dbfread)", (SUBJECT, PLACE),
          (rows[0]["BETREFF"].rstrip(), rows[0]["ORT"].rstrip()))
    check("12:04 to 12:19 stored", (724, 739), (int(rows[0]["T_BEGIN"]), int(rows[0]["T_END"])))
    raw = table_rows(data, "latin-1")[0]
    check("the euro sign stored as the byte 0xD5", ("Kosten 50 \xd5 Anzahlung", "Kasse 50 \xd5"),
          (raw["BETREFF"].rstrip(), raw["ORT"].rstrip()))


def entry_after_restart(folder):
    # 2. The list's row opened by a double click: both euro signs.
    check("Terminliste", True, probe("viewcmd", ID_VIEW_APP_LIST).startswith("view=3"))
    point = oxtest.wait_until(lambda: probe("listpoint", APP_LIST, 0, 3).split(), done=lambda p: len(p) == 2,
                              timeout=20)
    require("a row to open", 2, len(point))
    shot("euro-list")
    x, y = [int(v) for v in point]
    xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
    require("the entry's dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
    check("the subject after the restart", SUBJECT, item_text(folder, DIALOG, IDC_APPT_SUBJECT))
    check("the place after the restart", PLACE, item_text(folder, DIALOG, IDC_APPT_PLACE))
    check("dialog shot", "shot 1",
          probe("windowshot", DIALOG, oxtest.winpath(os.path.join(SHOTS, "euro-after-restart.png"))))
    xdotool("key", "Escape")
    require("the dialog cancelled", "gone 1", rprobe("gone", DIALOG, "20"))


def keys_back(what):
    """The main window is in front and Alt+A opens its "Ausgabe" menu at once."""
    shot("keys-" + what.replace(" ", "-"))
    print("%s: the display's focus on %s, OX's focus %s" % (what, x_focus(), probe("viewfocus")), flush=True)
    front = oxtest.wait_until(lambda: probe("foreground", MAIN_TITLE), expected="foreground 1", timeout=30)
    if front != "foreground 1":
        focus = x_focus()[0]
        info = subprocess.run(["xwininfo", "-id", focus], stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
        tree = subprocess.run(["xwininfo", "-root", "-tree"], stdout=subprocess.PIPE, stderr=subprocess.STDOUT).stdout
        print("the focus window:\n%s\nthe windows:\n%s" % (info.decode("latin-1"), tree.decode("latin-1")[:4000]),
              flush=True)
    check(what + ": the main window in front", "foreground 1", front)
    xdotool("key", "alt+a")
    check(what + ": Alt+A opens the Ausgabe menu", True,
          oxtest.wait_until(lambda: menu_open(probe), expected=True, timeout=10))
    xdotool("key", "Escape", "Escape")
    oxtest.wait_until(lambda: menu_open(probe), expected=False, timeout=10)


def logged(ctl_log, kind):
    """The controls library's log lines of the kind, split at their tabs."""
    if not os.path.exists(ctl_log):
        return []
    with open(ctl_log, encoding="cp1252", errors="replace") as f:
        return [line.rstrip("\n").split("\t") for line in f if line.startswith(kind + "\t")]


def answered(ctl_log, title):
    """How often the dialog of the title was answered."""
    return len([line for line in logged(ctl_log, "Dialog") if len(line) > 1 and line[1] == title])


def output_paths(folder, data, ctl_log, pdf):
    # 3. A PDF through a first project, the printer, the designer: the keys come back each time.
    wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
    menu_keys(probe, "alt+a", "t", "p")
    check("the PDF written", True, oxtest.wait_for_file(pdf))
    asked = logged(ctl_log, "GetNameDlg")
    require("Druckdefinition wählen asked", True, len(asked) >= 1)
    proposed = asked[0][5] if len(asked[0]) > 5 else ""
    check("it opens in OX's data folder", oxtest.winpath(data).lower(),
          os.path.dirname(proposed.replace("\\", "/")).replace("/", "\\").lower())
    keys_back("after the PDF")

    wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
    menu_keys(probe, "alt+a", "t", "d")
    wait_for("the printer's options answered", lambda: answered(ctl_log, OPTIONS) >= 2, 60)
    keys_back("after the printer")

    wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
    menu_keys(probe, "alt+k", "d", "l", "t")
    require("the designer opens", "dialog 1", probe("dialog", DESIGNER))
    check("the designer's OK", "pressed 1", probe("press", DESIGNER, IDOK))
    check("the designer closed", "none",
          oxtest.wait_until(lambda: probe("control", DESIGNER, IDOK), expected="none", timeout=30))
    keys_back("after the designer")


def main():
    folder = oxtest.folder("ox_use_mends_first_hour_")
    data = os.path.join(folder, "data")
    elsewhere = os.path.join(folder, "Import")
    os.mkdir(data)
    os.mkdir(elsewhere)
    os.makedirs(SHOTS, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    pdf = os.path.join(folder, "termine.pdf")
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    global server
    server = ProbeServer()
    process = None
    try:
        clear_settings()
        for name in ("DefPrnPath", "ReminderToFront", "MultiReminderDlg", "Window PositionWndPosAppointment"):
            reg("delete", SETTINGS, "/v", name, "/f")
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefRemind", "REG_DWORD", 0)
        # The entry's dialog twice, left open for the walk.
        os.environ["VLCT11_DIALOGS"] = "KEEP|KEEP"
        process = start_ox(folder, elsewhere)
        new_entry(folder, data)
        end_ox(process)
        process = start_ox(folder, elsewhere)
        entry_after_restart(folder)
        end_ox(process)
        # The options dialog answered: the PDF (its file named), the printer; the designer left
        # open for the walk; the project chosen is the one proposed in the data folder.
        os.environ["VLCT11_DIALOGS"] = "IDOK;1020=%s|IDOK|KEEP" % oxtest.winpath(pdf).replace("\\", "\\\\")
        os.environ["VLCT11_FILENAME"] = oxtest.winpath(os.path.join(data, "Terminliste.ltd"))
        process = start_ox(folder, elsewhere)
        output_paths(folder, data, ctl_log, pdf)
        check("the project made in the data folder", True, os.path.exists(os.path.join(data, "Terminliste.ltd")))
        check("nothing written into the current directory", [], os.listdir(elsewhere))
        end_ox(process)
        process = None
    finally:
        if process is not None:
            probe("command", 32808)
            try:
                process.wait(timeout=oxtest.scaled(30))
            except subprocess.TimeoutExpired:
                process.kill()
        for name in ("VLCT11_DIALOGS", "VLCT11_FILENAME"):
            os.environ.pop(name, None)
        reg("delete", SETTINGS, "/v", "DefPrnPath", "/f")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
