"""A reminder's answer under way in OX.exe while a script switches the data directory (the root
object's DatabaseDirectory, which any modal loop of the program dispatches), on the test clock:
directory A of the test's own (ox_reminder_fixture "rows": "Zahnarzt" due at the start, "Vorlage"
tomorrow with a reminder), B a copy of it (the same record ids), user MEIER, the timer job polling
every second, another station (data_controller_probe) on A, message boxes shown as they are (the
test reads and answers them), rows read with python3-dbfread. In every case the box or dialog of
the old directory's reminder is answered after the switch, once the new directory's reminder of
the same id shows its own window: OX stays alive, nothing of either directory changes through the
old window, and the new directory's window stays.

One start, single windows:
1. "Löschen" on A's "Zahnarzt": its question open; switch to B; "Ja".
2. "Verschieben" on B's "Zahnarzt" with the count 0: the box about the span open; switch to A; OK.
3. "Verlegen" on A's "Zahnarzt", which the other station deleted: the main frame's box (the entry
   no longer exists) open; switch to B; OK.
4. "Bearbeiten..." on B's "Vorlage" (its due sent): the entry's dialog open; switch to A; OK: the
   dialog writes its own row in B, A's "Vorlage" stays as it was.
A second start, the collective window:
5. "Löschen" on B's "Vorlage" (its due sent) in the collective window: its question open; switch
   to A; "Ja"."""

import os
import shutil
import sys

import oxtest
import reminderkit
from oxtest import check, require
from automation_saves_test import Station
from reminderkit import REMINDER, USER
from shell_window_test import end_ox, set_setting, start_ox
from walkkit import ProbeServer

MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
COLLECTIVE = "1 Erinnerung(en)"
MSG_DUE = 1128
IDOK, IDYES = 1, 6
INFO, COUNT, POSTPONE, EDIT, MOVE, DELETE = 1005, 1039, 1065, 1067, 1071, 161

reminders = None


def rprobe(*args):
    return reminders.call(*args)


def row(data, record_id):
    """The stored row of the id (None: none, or deleted)."""
    return reminderkit.row_of_id(data, record_id)


def shown(caption, subject):
    """How many visible windows of the caption show the subject in their panel (a box of the same
    caption has none), as "count <n>"."""
    texts = rprobe("texts", caption, str(INFO)) if rprobe("count", caption) != "count 0" else ""
    return "count %d" % sum(subject in line for line in texts.splitlines())


def press(what, caption, button):
    """The button's click, as the user's: the window brought to the front (the click activates
    it, and a box takes its caption from the active window), the click through the queue (a box
    it opens does not hold the probe)."""
    require(what + ": the window in front", "front 1", rprobe("activate", caption))
    require(what, "posted", rprobe("post", caption, str(button)))


def box_open(what, seconds=20):
    answer = rprobe("box", "*", str(seconds))
    require(what + ": the box open", "box", answer.split(" ")[0])
    return answer[len("box "):].encode("latin-1").decode("cp1252")


def switched(other, what):
    """The data directory switched through the root object while the box or dialog stays open."""
    answer = rprobe("datadir", oxtest.winpath(other))
    require(what + ": the data directory switched (%s)" % answer, True,
            answer.lower().rstrip("\\").endswith(oxtest.winpath(other).lower().rstrip("\\")))


def answered_after_switch(what, new, old, record_id, caption, subject, answer, due=False):
    """The switch to the new directory with the old window's box or dialog open; the new
    directory's reminder of the id shows (its due sent when due); then the answer. Nothing of
    either directory changes, OX runs on, the new window stays."""
    kept_new, kept_old = row(new, record_id), row(old, record_id)
    switched(new, what)
    if due:
        require(what + ": the new directory's due sent", "handled 1",
                rprobe("signal", MAIN_TITLE, str(MSG_DUE), str(record_id)))
    require(what + ": the new directory's reminder of the id shows", "count 1",
            oxtest.wait_until(lambda: shown(caption, subject), expected="count 1", timeout=30))
    answer()
    check(what + ": OX runs on, the new window stays", "count 1", shown(caption, subject))
    check(what + ": no box left", "none", rprobe("box", "*", "0"))
    check(what + ": the new directory's row of the id stays", kept_new, row(new, record_id))
    check(what + ": the old directory's row stays", kept_old, row(old, record_id))


def answer_box(what, button):
    def answer():
        # (its window's object stays while the box is open: the box with it)
        still = rprobe("box", "*", "0").split(" ")[0]
        check(what + ": the box still open after the switch", "box", still)
        if still != "box":
            return
        require(what + ": answered", "posted", rprobe("boxanswer", "*", str(button)))
        require(what + ": the box goes", "none", oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none",
                                                                      timeout=20))
    return answer


def main():
    global reminders
    folder = oxtest.folder("ox_reminder_answer_switch_")
    a, b = os.path.join(folder, "a"), os.path.join(folder, "b")
    os.mkdir(a)
    log = os.path.join(folder, "reminders.log")
    reminderkit.environment(log)
    # the message boxes show as they are, for the test to read and answer
    os.environ.pop("VLCT11_UNATTENDED", None)
    station = process = None
    try:
        reminderkit.settings(a)
        oxtest.register_ox("registered", required=True)
        written = oxtest.run("ox_reminder_fixture", oxtest.winpath(a), "rows", timeout=60)
        ids = {line.split()[0]: int(line.split()[1]) for line in written.splitlines() if len(line.split()) == 2}
        require("fixture written", ["closed", "dentist", "switched", "waiting"], sorted(k for k, v in ids.items() if v))
        shutil.copytree(a, b)
        dentist, template = ids["dentist"], ids["switched"]
        station = Station(a, USER)
        reminders = ProbeServer("ox_reminder_probe")
        process = start_ox(folder)
        require("A's Zahnarzt reminds at the start", "count 1",
                oxtest.wait_until(lambda: shown(REMINDER, "Zahnarzt"), expected="count 1", timeout=60))

        # 1. The reminder window's delete question.
        what = "Loeschen's question"
        press(what + ": Loeschen", REMINDER, DELETE)
        check(what + ": it names the entry", True, "Zahnarzt" in box_open(what))
        answered_after_switch(what, b, a, dentist, REMINDER, "Zahnarzt", answer_box(what, IDYES))

        # 2. The reminder window's box about the span.
        what = "the span's box"
        require(what + ": the count 0", "set", rprobe("settext", REMINDER, str(COUNT), "0"))
        press(what + ": Verschieben", REMINDER, POSTPONE)
        check(what + ": it names the span", True, "Zeitraum" in box_open(what))
        answered_after_switch(what, a, b, dentist, REMINDER, "Zahnarzt", answer_box(what, IDOK))

        # 3. The main frame's box: the entry is gone.
        what = "the frame's box"
        require(what + ": the other station deletes A's Zahnarzt", "ok", station.run("delete %d" % dentist))
        press(what + ": Verlegen", REMINDER, MOVE)
        check(what + ": it says the entry is gone", True, "existiert nicht mehr" in box_open(what))
        answered_after_switch(what, b, a, dentist, REMINDER, "Zahnarzt", answer_box(what, IDOK))

        # 4. The entry's dialog from "Bearbeiten...".
        what = "the entry's dialog"
        require(what + ": Schliessen on B's Zahnarzt", "clicked", rprobe("click", REMINDER, str(IDOK)))
        require(what + ": its window goes", "gone 1", rprobe("gone", REMINDER, "20"))
        require(what + ": B's Vorlage due", "handled 1", rprobe("signal", MAIN_TITLE, str(MSG_DUE), str(template)))
        require(what + ": its window", "count 1",
                oxtest.wait_until(lambda: shown(REMINDER, "Vorlage"), expected="count 1", timeout=30))
        require(what + ": Bearbeiten...", "dialog", rprobe("edit", REMINDER, str(EDIT), DIALOG, "30").split(" ")[0])
        edited = row(b, template)

        def ok():
            require(what + ": OK", "posted", rprobe("post", DIALOG, str(IDOK)))
            require(what + ": the dialog goes", "gone 1", rprobe("gone", DIALOG, "30"))

        kept_new = row(a, template)
        switched(a, what)
        require(what + ": A's Vorlage due", "handled 1", rprobe("signal", MAIN_TITLE, str(MSG_DUE), str(template)))
        require(what + ": A's reminder of the id shows", "count 1",
                oxtest.wait_until(lambda: shown(REMINDER, "Vorlage"), expected="count 1", timeout=30))
        ok()
        check(what + ": OX runs on, the new window stays", "count 1", shown(REMINDER, "Vorlage"))
        check(what + ": A's row of the id stays", kept_new, row(a, template))
        check(what + ": the dialog's own row stays in B", True, row(b, template) is not None and edited is not None)
        end_ox(process, "the first run")
        process = None

        # 5. The collective window's delete question.
        set_setting("MultiReminderDlg", "REG_DWORD", 1)
        set_setting("MainPath", "REG_SZ", oxtest.winpath(b))
        process = start_ox(folder)
        what = "the collective window's question"
        require(what + ": B's Vorlage due", "handled 1", rprobe("signal", MAIN_TITLE, str(MSG_DUE), str(template)))
        require(what + ": listed", "window", rprobe("wait", COLLECTIVE, "30").split(" ")[0])
        press(what + ": Loeschen", COLLECTIVE, DELETE)
        check(what + ": it names the entry", True, "Vorlage" in box_open(what))
        answered_after_switch(what, a, b, template, COLLECTIVE, "Vorlage", answer_box(what, IDYES), due=True)
        end_ox(process, "the second run")
        process = None
    finally:
        # a box left by a failed step would hold the exit
        for _ in range(5):
            if reminders is None or process is None or rprobe("box", "*", "0") == "none":
                break
            rprobe("boxanswer", "*", str(IDOK))
            oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none", timeout=5)
        reminderkit.tidy(process, reminders, station)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
