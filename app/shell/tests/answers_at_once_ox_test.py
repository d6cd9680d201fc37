"""Reminders answered at once in OX.exe, with real clicks: the program on a data directory of the
test's own (user MEIER, reminders in windows of their own, "Verschieben/Verlegen um" 1 minute,
the timer job polling every second, the update thread waking at its own interval). The entries
are saved through the running program's root object, their reminders due ten minutes ago, so
each falls due at the timer's next sweep. The timer's "finished" comes some 350 ms after the due
signal; a click within 150 ms of the window showing (the reminder probe clicks through the input
queue as soon as it sees the window) answers before it. Rows read with python3-dbfread.

1. "Verlegen" at once: the entry moved (STATUS "C"), its reminder kept; it reminds again (still
   due), and "Schließen" answered late acknowledges it.
2. "Bearbeiten..." at once: the entry's dialog opens; its OK keeps the reminder (no "N"); the
   reminder comes again, and "Schließen" acknowledges it.
3. "Verschieben" at once on the entry's own window, a few seconds before a minute begins: the
   entry "D" and its postponement copy "C" in every read until the copy's reminder shows, within
   15 s of its minute; "Verschieben" at once on the copy's window: the same copy rewritten, "D"
   and "C" again.
4. The control, answered late: "Verschieben" of another entry after its timer's "finished". Both
   copies remind at their minute; "Schließen" on each acknowledges the entries and their copies.
Screenshots to build/shots/reminders/ (answered-moved-again, answered-edited-again,
answered-copies-again)."""

import datetime
import os
import subprocess
import sys
import threading
import time

import oxtest
import reminderkit
from oxtest import check, require
from shell_window_test import set_setting
from walkkit import ProbeServer, rows, wait_for, xdotool

USER = "MEIER"
REMINDER = "Erinnerung - Termin"
DIALOG = "Termin"
IDOK = 1
POSTPONE, MOVE, EDIT = 1065, 1071, 1067
AT_ONCE_MS = 150
# the reminder of a postponement comes at its minute, within the timer's poll (a second here) and
# the time the program takes to show it on a busy machine
ON_TIME_S = 15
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
    """A real click on the point of a probe's answer "point <x> <y>"."""
    parts = answer.split()
    require(what + " found", True, len(parts) >= 3)
    xdotool("mousemove", parts[1], parts[2], "click", 1)


def row(data, record_id):
    found = [r for r in rows(data) if int(str(r["RECORDID"]).strip() or 0) == int(record_id)]
    return found[0] if len(found) == 1 else None


def state(data, record_id):
    """(STATUS, REMIND) of the row."""
    r = row(data, record_id)
    return (r["STATUS"].strip(), r["REMIND"] in ("1", True)) if r else None


def copies_of(data, record_id):
    return [r for r in rows(data) if str(r["MOVERECID"]).strip().lstrip("0") == str(record_id)]


def due_of(copy):
    return datetime.datetime.combine(copy["D_FIRST_OC"], datetime.time()) + datetime.timedelta(minutes=copy["T_BEGIN"])


def finished(log, record_id):
    """How many of the record's timer ends the program has taken."""
    return oxtest.file_lines(log).count("finished %d" % int(record_id))


def wait_finished(log, record_id, count, what):
    require(what + ": its timer's end taken", True,
            bool(oxtest.wait_until(lambda: finished(log, record_id) >= count, timeout=30)))


def add(subject, button=None):
    """The entry saved through the root object: (record id, ms from the window's showing to the click
    on the button, or None without one)."""
    args = ["add", subject, -10, 0] + (["answer", REMINDER, button, 60] if button else [])
    lines = rprobe(*args).splitlines()
    added = [int(line.split()[1]) for line in lines if line.startswith("added ")]
    require(subject + " saved", 1, len(added))
    answered = [int(line.split()[1]) for line in lines if line.startswith("answered ")]
    if button:
        require(subject + ": its reminder showed and was answered", 1, len(answered))
        print("%s: answered %d ms after its window showed" % (subject, answered[0]))
        check(subject + ": answered within %d ms of showing" % AT_ONCE_MS, True, answered[0] <= AT_ONCE_MS)
    return added[0]


def no_box(what):
    check(what + ": no message box", "none", rprobe("box", "*", "0"))


def close_late(data, log, record_id, count, what):
    """Once the reminder's timer has ended "Schließen" acknowledges it."""
    wait_finished(log, record_id, count, what)
    click_point(rprobe("point", REMINDER, str(IDOK)), "Schlie\u00dfen")
    require(what + ": the window goes", "gone 1", rprobe("gone", REMINDER, "30"))
    check(what + ": acknowledged", ("N", False),
          oxtest.wait_until(lambda: state(data, record_id), expected=("N", False), timeout=20))


def moved_at_once(data, log):
    # 1. "Verlegen" before the timer's end.
    entry = add("Lieferung", MOVE)
    wait_finished(log, entry, 1, "Verlegen")
    # The move's row may land a moment after the timer's end was logged.
    check("Verlegen at once: the entry moved, its reminder kept", ("C", True),
          oxtest.wait_until(lambda: state(data, entry), expected=("C", True), timeout=20))
    again = rprobe("wait", REMINDER, "30").split(" ")[0]
    check("Verlegen at once: the moved entry reminds again", "window", again)
    if again == "window":
        shot("answered-moved-again")
        close_late(data, log, entry, 2, "the moved entry")
    no_box("Verlegen")


def edited_at_once(data, log):
    # 2. "Bearbeiten..." before the timer's end; the dialog's OK.
    entry = add("Rundgang", EDIT)
    require("Bearbeiten at once: the dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
    wait_finished(log, entry, 1, "Bearbeiten")
    click_point(rprobe("point", DIALOG, str(IDOK)), "OK")
    require("Bearbeiten at once: the dialog closes", "gone 1", rprobe("gone", DIALOG, "30"))
    check("Bearbeiten at once: the OK keeps the reminder", ("", True), state(data, entry))
    again = rprobe("wait", REMINDER, "30").split(" ")[0]
    check("Bearbeiten at once: the entry reminds again", "window", again)
    if again == "window":
        shot("answered-edited-again")
        close_late(data, log, entry, 2, "the edited entry")
    no_box("Bearbeiten")


def rows_of(data, entries):
    """(STATUS, REMIND) of each entry with the STATUS of its copies."""
    try:
        return tuple((state(data, e), tuple(r["STATUS"].strip() for r in copies_of(data, e))) for e in entries)
    except Exception as e:  # a read beside the program's write: read again
        return ("unreadable", type(e).__name__)


def seconds_until(moment):
    return max(0, int((moment - datetime.datetime.now()).total_seconds()))


def postponed_at_once(data, log):
    """Returns the entry, its copy and whether the copy reminded."""
    # 3. "Verschieben" before the timer's end, a few seconds before a minute begins: the copy is
    # due at that minute.
    oxtest.wait_until(lambda: 44 <= datetime.datetime.now().second < 50, timeout=70, poll=0.2)
    entry = add("Zahnarzt", POSTPONE)
    wait_finished(log, entry, 1, "Verschieben")
    copies = copies_of(data, entry)
    check("Verschieben at once: the entry postponed, one copy reminding",
          (("D", True), ["C"]), (state(data, entry), [r["STATUS"].strip() for r in copies]))
    require("a postponement copy", 1, len(copies))
    copy, due = int(copies[0]["RECORDID"]), due_of(copies[0])
    # The copy's window, answered at once again ("Verschieben"); the rows read until it shows.
    seen, result = set(), {}

    def watch():
        result["answer"] = rprobe("answernew", REMINDER, POSTPONE, seconds_until(due) + 45)
        result["at"] = datetime.datetime.now()

    watcher = threading.Thread(target=watch)
    watcher.start()
    while watcher.is_alive():
        seen.add(rows_of(data, [entry]))
        watcher.join(0.3)
    check("until the copy reminds: the entry D, its copy C", {((("D", True), ("C",)),)}, seen)
    answer = result["answer"].split()
    check("the copy reminds", "answered", answer[0])
    if answer[0] != "answered":
        return entry, copy, False
    print("the copy reminded %.1f s after its minute; answered %s ms after it showed"
          % ((result["at"] - due).total_seconds(), answer[1]))
    check("the copy's window answered within %d ms of showing" % AT_ONCE_MS, True, int(answer[1]) <= AT_ONCE_MS)
    check("the copy reminds at its minute (within %d s)" % ON_TIME_S, True,
          datetime.timedelta(0) <= result["at"] - due <= datetime.timedelta(seconds=ON_TIME_S))
    wait_finished(log, copy, 1, "Verschieben on the copy's window")
    copies = copies_of(data, entry)
    check("Verschieben at once on the copy: the entry D, the same copy rewritten",
          (("D", True), [(copy, "C")]), (state(data, entry), [(int(r["RECORDID"]), r["STATUS"].strip()) for r in copies]))
    return entry, copy, True


def late_control_and_both_again(data, log, first, first_copy, first_again):
    # 4. The control: "Verschieben" once the timer has ended.
    entry = add("Friseur")
    require("the control: its reminder", "window", rprobe("wait", REMINDER, "30").split(" ")[0])
    wait_finished(log, entry, 1, "the control")
    click_point(rprobe("point", REMINDER, str(POSTPONE)), "Verschieben")
    require("the control: the window goes", "gone 1", rprobe("gone", REMINDER, "30"))
    copies = wait_for("the control's copy", lambda: copies_of(data, entry), 20)
    require("the control's copy", 1, len(copies or []))
    control_copy = int(copies[0]["RECORDID"])
    subjects = {entry: "Friseur"}
    if first_again:
        subjects[first] = "Zahnarzt"
    dues = {record_id: due_of(copies_of(data, record_id)[0]) for record_id in subjects}
    # The copies remind at their minute; the rows stay postponed until then.
    arrived, seen = {}, {record_id: set() for record_id in subjects}
    end = max(dues.values()) + datetime.timedelta(seconds=oxtest.scaled(45))
    while len(arrived) < len(subjects) and datetime.datetime.now() < end:
        for record_id in subjects:
            if record_id not in arrived:
                seen[record_id].add(rows_of(data, [record_id]))
        shown = rprobe("texts", REMINDER, "1005") if rprobe("count", REMINDER) != "count 0" else ""
        now = datetime.datetime.now()
        for record_id, subject in subjects.items():
            if record_id not in arrived and subject in shown:
                arrived[record_id] = now
        time.sleep(0.3)
    for record_id, name in ((first, "at once"), (entry, "late")):
        if record_id not in subjects:
            continue
        check("postponed %s: until it reminds the entry D, its copy C" % name, {((("D", True), ("C",)),)},
              seen[record_id])
        at = arrived.get(record_id)
        if at is not None:
            print("postponed %s: the copy reminded %.1f s after its minute" % (name, (at - dues[record_id]).total_seconds()))
        check("postponed %s: the copy reminds at its minute (within %d s)" % (name, ON_TIME_S), True,
              at is not None and datetime.timedelta(0) <= at - dues[record_id] <= datetime.timedelta(seconds=ON_TIME_S))
    if not arrived:
        return
    shot("answered-copies-again")
    # "Schließen" on each once the copies' timers have ended.
    if first in arrived:
        wait_finished(log, first_copy, 2, "the copy postponed at once")
    if entry in arrived:
        wait_finished(log, control_copy, 1, "the control's copy")
    for left in range(int(rprobe("count", REMINDER).split()[1]) - 1, -1, -1):
        click_point(rprobe("point", REMINDER, str(IDOK)), "Schlie\u00dfen")
        require("a window closed", "count %d" % left,
                oxtest.wait_until(lambda: rprobe("count", REMINDER), expected="count %d" % left, timeout=20))
    for record_id, name in ((first, "at once"), (entry, "late")):
        if record_id in arrived:
            check("postponed %s: the entry and its copy acknowledged" % name, ((("N", False), ("N",)),),
                  oxtest.wait_until(lambda: rows_of(data, [record_id]), expected=((("N", False), ("N",)),), timeout=20))
    no_box("Verschieben")


def main():
    global server, reminders
    folder = oxtest.folder("ox_answers_at_once_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    log = os.path.join(folder, "reminders.log")
    # the message boxes show as they are: none is expected
    os.environ.pop("VLCT11_UNATTENDED", None)
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    os.environ["OX_TEST_REMINDER_LOG"] = oxtest.winpath(log)
    # (the table, with an entry that does not remind)
    oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), "weekly", timeout=120)
    server = ProbeServer()
    reminders = ProbeServer("ox_reminder_probe")
    process = None
    try:
        reminderkit.settings(data)
        set_setting("DefMoveSpan", "REG_DWORD", 1)
        set_setting("DefMoveUnit", "REG_DWORD", 0)
        oxtest.register_ox("registered", required=True)
        process = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        require("window shows", "window 1", probe("wait"))
        moved_at_once(data, log)
        edited_at_once(data, log)
        first, first_copy, first_again = postponed_at_once(data, log)
        late_control_and_both_again(data, log, first, first_copy, first_again)
        check("Datei > Beenden", "ended 1", probe("exit"))
        oxtest.ended(process, "OX")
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
