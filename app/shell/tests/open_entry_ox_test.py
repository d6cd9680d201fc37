"""An entry open in its dialog in OX.exe, as a user meets it with the real mouse: the program on a
data directory of the test's own (ox_reminder_list_fixture: MEIER's daily series "Wochenbesprechung"
due at the start, and "Zahnarzt Lang" tomorrow 10:00, reminded 15 minutes before), message boxes
shown as they are and answered by the test. The timer job polls every second.

1. "Bearbeiten..." in the series' reminder, once its next occurrence has come, stores that date
   (python3-dbfread) and opens the dialog. Meanwhile the timer's signals of the series come again
   (its next occurrence, its finished reminder, sent by the probe): no box (nobody asked for
   anything), the row keeps the date while the dialog still has it, the reminder answered by
   "Bearbeiten..." is not taken for done (only "Schließen" acknowledges), and the dialog's OK with
   a subject typed keeps them.
2. "Zahnarzt Lang" opened from its reminder; the reminder falls due again while the dialog is open,
   and its timer ends. "Verschieben", "Verlegen", "Löschen" (confirmed), "OK" and "Bearbeiten..."
   in the reminder each say that the entry is open in a window, naming it (not that another user
   holds it); the reminder stays, and the row stays as it was. Once the dialog is cancelled,
   "Verlegen" moves the entry.
Screenshot build/shots/use-mends/open-entry-message.png."""

import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check, require
from reminders_test import probe as rprobe
from shell_window_test import clear_settings, reg, set_setting, SETTINGS
from walkkit import ProbeServer, rows, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
REMINDER = "Erinnerung - Termin"
SERIES, LATER = "Wochenbesprechung", "Zahnarzt Lang"
IDOK, IDCANCEL, IDYES = 1, 2, 6
IDC_APPT_SUBJECT = 1039
POSTPONE, MOVE, EDIT, DELETE = 1065, 1071, 1067, 161
DUE, FINISHED, NEXT = 1128, 1130, 1132
OPEN_TEXT = ("Der Eintrag \u201e%s\u201c ist in einem ge\u00f6ffneten Fenster in Bearbeitung. "
             "Schlie\u00dfen Sie dieses Fenster zuerst.")
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "use-mends"))

server = None


def probe(*args):
    return server.call(*args)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def click(title, item):
    """A real click on a control of the window of the title."""
    x, y = [int(v) for v in probe("itemcentre", title, item).split()]
    xdotool("mousemove", x, y, "click", 1)


def the_box(seconds):
    """The text of the message box shown (any caption), or None after the time."""
    answer = rprobe("box", "*", str(seconds))
    return answer[len("box "):].encode("latin-1").decode("cp1252") if answer.startswith("box ") else None


def boxes_after(seconds=20, answer=IDOK):
    """The texts of the boxes that come one after another, each answered (the first waited for up
    to the time, each further one a moment)."""
    texts = []
    text = the_box(seconds)
    while text is not None:
        texts.append(text)
        check("box answered", "posted", rprobe("boxanswer", "*", str(answer)))
        oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none", timeout=10)
        text = the_box(2)
    return texts


def row_of(data, subject):
    found = [r for r in rows(data) if r["BETREFF"].strip() == subject]
    return found[0] if found else None


def stored(row):
    """What the user's answers could change in a row."""
    return {k: row[k] for k in ("BETREFF", "T_BEGIN", "D_FIRST_OC", "STATUS", "REMIND", "FOOTPRINT")} if row else None


def copies_of(data, record_id):
    return [r for r in rows(data) if r["MOVERECID"] and int(r["MOVERECID"]) == record_id]


def signal(message, record_id):
    check("signal %d handled" % message, "handled 1", rprobe("signal", MAIN_TITLE, str(message), str(record_id)))


def open_from_reminder(what):
    """"Bearbeiten..." in the (only) reminder window: the dialog opens, the reminder goes."""
    click(REMINDER, EDIT)
    require(what + ": the dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
    require(what + ": the reminder gone", "gone 1", rprobe("gone", REMINDER, "20"))


def timer_signals_of_the_open_entry(data, series_id, reminder_log):
    # 1. The series falls due at the start; its next occurrence is known to the timer.
    require("the series' reminder", "window", rprobe("wait", REMINDER, "90").split(" ")[0])
    require("the next occurrence reported", True, bool(oxtest.wait_until(
        lambda: "next %d" % series_id in oxtest.file_lines(reminder_log), timeout=60)))
    open_from_reminder("the series")
    row = row_of(data, SERIES)
    require("the next occurrence the window had stored by Bearbeiten", (row["D_FIRST_OC"] + datetime.timedelta(days=1), ""),
            (row["D_NEXT_OC"], row["STATUS"].strip()))
    signal(NEXT, series_id)
    signal(FINISHED, series_id)
    check("no box for the timer's signals", [], boxes_after(3))
    row = row_of(data, SERIES)
    check("the next occurrence stored at once", row["D_FIRST_OC"] + datetime.timedelta(days=1), row["D_NEXT_OC"])
    check("the reminder answered by Bearbeiten is not marked done", "", row["STATUS"].strip())
    check("the dialog still open", "window", rprobe("wait", DIALOG, "5").split(" ")[0])
    click(DIALOG, IDC_APPT_SUBJECT)
    require("the focus in the subject", "focus 1", oxtest.wait_until(
        lambda: probe("focus", DIALOG, IDC_APPT_SUBJECT), expected="focus 1", timeout=10))
    xdotool("key", "End")
    xdotool("type", "--delay", 60, " neu")
    wait_for("the subject typed", lambda: rprobe("text", DIALOG, str(IDC_APPT_SUBJECT)) == "text " + SERIES + " neu")
    click(DIALOG, IDOK)
    require("the dialog closes", "gone 1", rprobe("gone", DIALOG, "30"))
    row = wait_for("the subject stored", lambda: row_of(data, SERIES + " neu"))
    if row:
        check("the dialog's OK keeps the next occurrence", row["D_FIRST_OC"] + datetime.timedelta(days=1),
              row["D_NEXT_OC"])
        check("the dialog's OK keeps the reminder as it was", "", row["STATUS"].strip())
    check("no box at the OK", [], boxes_after(2))
    # (a span in which nothing may happen: a series whose next occurrence was lost would remind of
    # the date just reminded again at the timer's next sweeps, a second apart)
    check("the series' date reminded: it does not come again", "none", rprobe("wait", REMINDER, "4"))
    # a reminder that came again (a failure above) is closed for the next step: one OK a window,
    # each of which closes its window
    left = int(rprobe("count", REMINDER).split()[1])
    for n in range(left - 1, -1, -1):
        click(REMINDER, IDOK)
        require("a reminder left closed by its OK", "count %d" % n,
                oxtest.wait_until(lambda: rprobe("count", REMINDER), expected="count %d" % n, timeout=10))


def answers_of_the_open_entry(data, later_id):
    # 2. The reminder of the entry whose dialog is open: every answer is refused, and says why.
    signal(DUE, later_id)
    require("its reminder", "window", rprobe("wait", REMINDER, "20").split(" ")[0])
    open_from_reminder(LATER)
    signal(DUE, later_id)
    require("its reminder again, the dialog open", "window", rprobe("wait", REMINDER, "20").split(" ")[0])
    signal(FINISHED, later_id)
    before = stored(row_of(data, LATER))
    require("the entry stored", True, before is not None)
    first = True
    for name, button in (("Verschieben", POSTPONE), ("Verlegen", MOVE), ("L\u00f6schen", DELETE), ("OK", IDOK),
                         ("Bearbeiten...", EDIT)):
        require(name + ": the reminder there", "count 1", rprobe("count", REMINDER))
        click(REMINDER, button)
        if button == DELETE:
            question = the_box(20)
            check(name + ": asked first", True, question is not None and question.startswith("Wollen Sie"))
            check(name + ": Ja", "posted", rprobe("boxanswer", "*", str(IDYES)))
            oxtest.wait_until(lambda: the_box(0), done=lambda text: text != question, timeout=10)
        told = the_box(20)
        check(name + ": the user told the entry is open in a window", OPEN_TEXT % LATER, told)
        if told is not None and first:
            shot("open-entry-message")
            first = False
        if told is not None:
            rprobe("boxanswer", "*", str(IDOK))
            oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none", timeout=10)
        check(name + ": no further box", [], boxes_after(2))
        check(name + ": the reminder stays", "count 1", rprobe("count", REMINDER))
        check(name + ": the row as it was", before, stored(row_of(data, LATER)))
        check(name + ": no postponement copy", [], copies_of(data, later_id))
        check(name + ": the dialog still open", "window", rprobe("wait", DIALOG, "5").split(" ")[0])
    click(DIALOG, IDCANCEL)
    require("the dialog cancelled", "gone 1", rprobe("gone", DIALOG, "30"))
    click(REMINDER, MOVE)
    check("the dialog closed: Verlegen moves it", "gone 1", rprobe("gone", REMINDER, "20"))
    moved = stored(row_of(data, LATER))
    check("moved by the reminder's 15 minutes", 615, moved["T_BEGIN"] if moved else None)
    check("no box for the move", [], boxes_after(2))


def main():
    folder = oxtest.folder("ox_open_entry_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    reminder_log = os.path.join(folder, "reminder.log")
    # Boxes show as they are: the test reads and answers them on the screen.
    os.environ.pop("VLCT11_UNATTENDED", None)
    os.environ.pop("VLCT11_ANSWERS", None)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    os.environ["OX_TEST_REMINDER_LOG"] = oxtest.winpath(reminder_log)
    global server
    server = ProbeServer()
    process = None
    try:
        written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), "series", "later", timeout=120)
        ids = {line.split()[0]: int(line.split()[1]) for line in written.splitlines() if len(line.split()) == 2}
        require("the fixture's entries", ["later", "series"], sorted(k for k, v in ids.items() if v > 0))
        clear_settings()
        for name in ("ReminderToFront", "MultiReminderDlg", "Window PositionWndPosAppointment"):
            reg("delete", SETTINGS, "/v", name, "/f")
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefMoveSpan", "REG_DWORD", 15)
        set_setting("DefMoveUnit", "REG_DWORD", 0)
        oxtest.register_ox("registered", required=True)
        process = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        require("window shows", "window 1", probe("wait"))
        require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))

        timer_signals_of_the_open_entry(data, ids["series"], reminder_log)
        answers_of_the_open_entry(data, ids["later"])
    finally:
        # a box left by a failed step would hold the exit
        for _ in range(5):
            if rprobe("box", "*", "0") == "none":
                break
            rprobe("boxanswer", "*", str(IDOK))
            oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none", timeout=5)
        if process is not None:
            probe("command", 32808)
            oxtest.ended(process, "the exit command ends OX")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
