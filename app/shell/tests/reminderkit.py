"""What the reminder walks of OX.exe share: the program's settings for them, the test programs'
environment, the table's day numbers and minutes, the timer's signals the program has taken (its
reminder log), the reminder windows' subjects and their closing, a row read back with
python3-dbfread, and the tidying up after a walk."""

import datetime
import os

import oxtest
from shell_window_test import clear_settings, set_setting
from walkkit import rows

USER = "MEIER"
REMINDER = "Erinnerung - Termin"


def settings(data):
    """The program's defaults but for the data directory, the user MEIER, no pack at the start and
    reminders in windows of their own, brought to the front."""
    clear_settings()
    set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
    set_setting("CurrentUser", "REG_SZ", USER)
    set_setting("PackOnStart", "REG_DWORD", 0)
    set_setting("MultiReminderDlg", "REG_DWORD", 0)
    set_setting("ReminderToFront", "REG_DWORD", 1)


def environment(log):
    """The programs started from here: every reminder window and dialog stays for the test to
    answer, the timer job polls every second, the update thread wakes every second, and the
    program logs the timer's signals it has taken to the file."""
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 24)
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    os.environ["OX_TEST_RELOAD_INTERVAL"] = "1000"
    os.environ["OX_TEST_REMINDER_LOG"] = oxtest.winpath(log)


def serial(day):
    """The table's day number (days since 1.1.1900)."""
    return (day - datetime.date(1900, 1, 1)).days


def minute_after(moment, seconds):
    """The first whole minute at least the seconds after the moment."""
    later = moment + datetime.timedelta(seconds=seconds)
    return later.replace(second=0, microsecond=0) + datetime.timedelta(minutes=1)


def shown_subjects(probe, names):
    """Which of the subjects the open reminder windows show (probe: the reminder probe's call)."""
    texts = probe("texts", REMINDER, "1005") if probe("count", REMINDER) != "count 0" else ""
    return sorted(n for n in names if n in texts)


def close_all(probe, what):
    """"Schließen" on every reminder window, one after the other."""
    left = int(probe("count", REMINDER).split()[1])
    while left > 0:
        oxtest.require(what + ": Schlie\u00dfen", "clicked", probe("click", REMINDER, "1"))
        left -= 1
        oxtest.require(what + ": a window gone", "count %d" % left,
                       oxtest.wait_until(lambda: probe("count", REMINDER), expected="count %d" % left, timeout=20))


def signals(log, record_id):
    """What the program has taken for the record, in order: "finished", "next" (the timer's
    signals), "dropped" (a waiting reminder gone)."""
    return [line.split()[0] for line in oxtest.file_lines(log) if line.split()[1:] == [str(record_id)]]


def row_of_id(data, record_id):
    """The row of the record id (None unless there is exactly one)."""
    found = [r for r in rows(data) if int(str(r["RECORDID"]).strip() or 0) == int(record_id)]
    return found[0] if len(found) == 1 else None


def tidy(process, probe, station):
    """After a walk: OX ended by its exit command when it still runs, the probe server and the
    other station ended (those there are), the program's settings back to its defaults."""
    if process is not None:
        oxtest.run("ox_shell_probe", "command", "32808", timeout=120, check=False)
        oxtest.ended(process, "the exit command ends OX")
    if probe is not None:
        probe.close()
    if station is not None:
        station.close()
    clear_settings()
