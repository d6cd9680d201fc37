#!/usr/bin/python3
"""A calendar with a past imported through "Datei > Importieren..." in OX.exe brings no reminder
windows of past occurrences (user MEIER, an empty data directory, the timer job polling every
second). The file is written by the test around the time it runs, in the manner of a club's public
calendar: a monthly meeting since 2012 with an exception (which OX cannot hold as a series: its
single appointments begin on the day of the import, today's with its reminder time already past),
a monthly consultation since 2012 that OX holds as a series, yesterday's board meeting, all with a
reminder 5 or 15 minutes ahead, and a control appointment whose reminder falls due two minutes
after the file was written.

- The report window names what the import did with the past occurrences and their reminders
  (build/shots/icalendar/ox-import-past-report.png);
- no reminder window comes until shortly before the control's reminder time, then the control's
  comes (build/shots/icalendar/ox-import-past-reminder.png);
- the rows (python3-dbfread): the singles from the import day on, today's and yesterday's
  reminders stored acknowledged (STATUS "N") with their lead kept, the series reminding from its
  next occurrence (D_NEXT_OC).
"""
import datetime
import os
import subprocess
import sys

from dateutil import tz

import oxtest
from oxtest import check, require, winpath
from shell_window_test import clear_settings, end_ox, probe, set_setting, start_ox
from walkkit import menu_keys, rows, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
REPORT_TITLE = "Import aus iCalendar"
REMINDER_TITLE = "Erinnerung - Termin"
IDC_ICAL_SUMMARY, IDC_ICAL_LINES = 4711, 4712


def reminder_probe(*args, timeout=120):
    return oxtest.run("ox_reminder_probe", *args, timeout=timeout).strip()


def sample_calendar(path, now):
    """The club's calendar as of now (local time): the meeting on today's day of the month, the
    consultation on the first."""
    day = now.day
    stamp = lambda t: t.strftime("%Y%m%dT%H%M%S")
    yesterday = now - datetime.timedelta(days=1)
    # (seven minutes on from the instant, not from the wall time: at the change to summer time
    # 02:06 does not exist; the zone's offsets are whole hours, so the minute is the same in both)
    control_utc = (utc_now() + datetime.timedelta(minutes=7)).replace(second=0, microsecond=0)
    control = control_utc.astimezone(BERLIN).replace(tzinfo=None)
    if (control.hour, control.minute) == (23, 59):
        # (no room for it before midnight: a minute later, on the next day)
        control_utc += datetime.timedelta(minutes=1)
        control = control_utc.astimezone(BERLIN).replace(tzinfo=None)
    # The control ends on its own day: an entry over midnight is taken as one appointment a day,
    # which the walk does not look at (the half hour, less when it begins after 23:29).
    control_end = min(control + datetime.timedelta(minutes=30), control.replace(hour=23, minute=59))
    alarm = lambda minutes: ["BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:Erinnerung",
                             "TRIGGER:-PT%dM" % minutes, "END:VALARM"]
    lines = ["BEGIN:VCALENDAR", "PRODID:-//Beispiel//Vereinskalender 4.1//DE", "VERSION:2.0", "METHOD:PUBLISH",
             "BEGIN:VEVENT", "UID:treffen-2012@verein.example", "DTSTAMP:20120101T100000Z", "SUMMARY:Monatstreffen",
             "DTSTART:201201%02dT000500" % day, "DTEND:201201%02dT010000" % day,
             "RRULE:FREQ=MONTHLY;BYMONTHDAY=%d" % day, "EXDATE:201301%02dT000500" % day] + alarm(5) + ["END:VEVENT",
             "BEGIN:VEVENT", "UID:sprechstunde-2012@verein.example", "DTSTAMP:20120101T100000Z", "SUMMARY:Sprechstunde",
             "DTSTART:20120101T000500", "DTEND:20120101T003000", "RRULE:FREQ=MONTHLY"] + alarm(5) + ["END:VEVENT",
             "BEGIN:VEVENT", "UID:vorstand@verein.example", "DTSTAMP:20120101T100000Z", "SUMMARY:Vorstandssitzung",
             "DTSTART:" + stamp(yesterday.replace(hour=19, minute=0, second=0, microsecond=0)),
             "DURATION:PT2H"] + alarm(15) + ["END:VEVENT",
             "BEGIN:VEVENT", "UID:kontrolle@verein.example", "DTSTAMP:20120101T100000Z", "SUMMARY:Kontrolle",
             "DTSTART:" + stamp(control), "DTEND:" + stamp(control_end)] + alarm(5) + ["END:VEVENT", "END:VCALENDAR", ""]
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\r\n".join(lines))
    return control_utc - datetime.timedelta(minutes=5)


BERLIN = tz.gettz("Europe/Berlin")


def utc_now():
    return datetime.datetime.now(datetime.timezone.utc)


def local_now():
    """The wall time of the machine's zone (Europe/Berlin), which the file's floating times are."""
    return utc_now().astimezone(BERLIN).replace(tzinfo=None)


def main():
    folder = oxtest.folder("ox_icalendar_reminders_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "icalendar"))
    os.makedirs(shots, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["TZ"] = "Europe/Berlin"
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    # (the reminder windows stay for the walk to see: unattended, the control library would answer them)
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 4)
    source = os.path.join(folder, "verein.ics")
    process = None
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("MultiReminderDlg", "REG_DWORD", 0)
        process = start_ox(folder)
        wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
        now = local_now()
        due = sample_calendar(source, now)
        menu_keys(probe, "alt+d", "i")
        require("Importieren opens", "dialog 1", probe("dialog", "Importieren"))
        wait_for("Importieren in front", lambda: probe("foreground", "Importieren") == "foreground 1")
        xdotool("type", "--delay", "20", winpath(source))
        xdotool("key", "Return")
        require("the report window", "dialog 1", probe("dialog", REPORT_TITLE))
        require("imported before the control's reminder time", True, utc_now() < due)
        summary_file, lines_file = os.path.join(folder, "summary.txt"), os.path.join(folder, "lines.txt")
        probe("itemtext", REPORT_TITLE, IDC_ICAL_SUMMARY, winpath(summary_file))
        probe("itemtext", REPORT_TITLE, IDC_ICAL_LINES, winpath(lines_file))
        summary = open(summary_file, encoding="cp1252").read()
        report = open(lines_file, encoding="cp1252").read().replace("\r\n", "\n").split("\n")
        check("the summary: the meeting adjusted, nothing skipped", True,
              summary.startswith("Neu: ") and summary.endswith("Angepasst: 1    Nicht \u00fcbernommen: 0"))
        check("the report's first line: the past reminders",
              "Bei 2 \u00fcbernommenen Eintr\u00e4gen lag die Zeit der Erinnerung schon vor dem Import: ihre Erinnerungen "
              "wurden als erledigt gespeichert und erscheinen nicht.", report[0] if report else None)
        check("the report names the occurrences left out", True,
              any(l.startswith("Monatstreffen: \u00dcbernommen wurden die Termine vom %s" % now.strftime("%d.%m.%Y")) and
                  " fr\u00fchere Termine und alle sp\u00e4teren fehlen." in l for l in report))
        check("the report window shot", "shot 1",
              probe("windowshot", REPORT_TITLE, winpath(os.path.join(shots, "ox-import-past-report.png"))))
        wait_for("the report in front", lambda: probe("foreground", REPORT_TITLE) == "foreground 1")
        xdotool("key", "Return")
        wait_for("the report closed", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")

        # Until shortly before the control's reminder time no reminder window comes (the timer job
        # polls every second: a past occurrence's reminder would have come at once); then the
        # control's comes.
        quiet = int((due - utc_now()).total_seconds()) - 10
        if quiet > 5:
            # (the probe counts its waits, which a loaded machine draws out past the control's
            # time: a window seen from then on is the control's)
            early = reminder_probe("wait", REMINDER_TITLE, str(quiet), timeout=quiet + 60)
            seen = utc_now()
            if early != "none":
                # what came, and when (the window's picture beside the shots)
                print("a reminder window at %s, the control's due at %s" % (seen.astimezone(BERLIN), due.astimezone(BERLIN)))
                probe("windowshot", REMINDER_TITLE, winpath(os.path.join(shots, "ox-import-first-reminder.png")))
            check("no reminder window before the control's", "none", early if seen < due else "none")
        # The control's own window comes, and stays until it is answered.
        wait = int(oxtest.scaled(max(30, int((due - utc_now()).total_seconds())) + 120))
        shown = reminder_probe("wait", REMINDER_TITLE, str(wait), timeout=wait + 60)
        check("the control's reminder window", True, shown.startswith("window "))
        check("it stays", "count 1", reminder_probe("count", REMINDER_TITLE))
        check("the screen shot", "shot 1", probe("screen", winpath(os.path.join(shots, "ox-import-past-reminder.png"))))
        # its "OK" acknowledges it (checked below with the stored rows)
        check("OK clicked", "clicked", reminder_probe("click", REMINDER_TITLE, "1"))
        check("the control's window closed", "gone 1", reminder_probe("gone", REMINDER_TITLE, "20"))
    finally:
        if process is not None:
            end_ox(process, "reminders")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        clear_settings()
    stored = rows(data)
    treffen = sorted((r for r in stored if r["BETREFF"].strip() == "Monatstreffen"), key=lambda r: r["D_FIRST_OC"])
    check("the monthly meeting from the import day on", True, bool(treffen) and treffen[0]["D_FIRST_OC"] == now.date())
    check("today's meeting: its reminder acknowledged, its lead kept", ("N", "1", 5),
          (treffen[0]["STATUS"].strip(), treffen[0]["REMIND"], int(treffen[0]["T_REMSPAN"])) if treffen else None)
    check("the later meetings: reminders to come", {""}, {r["STATUS"].strip() for r in treffen[1:]})
    board = [r for r in stored if r["BETREFF"].strip() == "Vorstandssitzung"]
    check("yesterday's board meeting: acknowledged", ["N"], [r["STATUS"].strip() for r in board])
    control = [r for r in stored if r["BETREFF"].strip() == "Kontrolle"]
    check("the control's reminder fell due (acknowledged since)", ["N"], [r["STATUS"].strip() for r in control])
    series = [r for r in stored if r["BETREFF"].strip() == "Sprechstunde"]
    check("the series reminds from its next occurrence", True,
          len(series) == 1 and series[0]["SERIE"] == "1" and series[0]["D_NEXT_OC"] is not None and
          series[0]["D_NEXT_OC"] > now.date())
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
