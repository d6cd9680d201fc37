#!/usr/bin/python3
"""Exchanging entries with other calendars in OX.exe, as a user and as a script meet it, on a data
directory of the test's own (user MEIER, entries of this week made by ical_probe through the data
controller):

1. A JScript client under Wine's cscript calls ExportICalendar and reads ICalendarReport, then
   ImportICalendar on a file written by hand in the style of a web calendar's export; a file that
   is no iCalendar file and a target in a folder that does not exist raise automation errors with
   their German texts.
2. "Datei > Exportieren..." by keys into a folder whose path (file name included) is 200
   characters long: the window "Export nach iCalendar" with its summary, the long file name whole
   (ox-export-report.png), its help button opening the page "Exportieren" (help-exportieren.png);
   the file is read back by python3-icalendar, one component per entry. The same
   to a write-protected file: the German message, the file as it was and no file beside it.
3. "Datei > Importieren..." by keys: the report window with its summary and lines (screenshot
   build/shots/icalendar/ox-import-report.png), F1 there opening the page "Importieren"
   (help-importieren.png), then the imported entries in the week and the month
   view (ox-week.png, ox-month.png); the rows read by dbfread.
"""
import datetime
import os
import subprocess
import sys

import dbfread
import icalendar

import oxtest
from oxtest import check, require, winpath
from shell_window_test import clear_settings, end_ox, probe, set_setting, start_ox
from walkkit import input_in_the_way, menu_keys, rows, say_retry, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
WEEK_VIEW_ITEM, MONTH_VIEW_ITEM = 1, 2
REPORT_TITLE = "Import aus iCalendar"
EXPORT_TITLE = "Export nach iCalendar"
IDC_ICAL_SUMMARY, IDC_ICAL_LINES, HELP_BUTTON = 4711, 4712, 18
IDYES = 6


def help_shows(what, page, press, shot):
    """press() asks for help in a window: the help window shows the page (its caption), shot to
    shot; Escape closes it and gives the foreground back."""
    press()
    shown = oxtest.run("ox_help_probe", "title", "30", timeout=120).strip()
    check(what + ": the help shows", "title Hilfe - " + page, shown)
    if shown.startswith("title "):
        check(what + ": shot", "shot 1", oxtest.run("ox_help_probe", "shot", winpath(shot), timeout=120).strip())
        wait_for(what + ": the help in front", lambda: oxtest.run("ox_help_probe", "front", timeout=120).strip() == "front 1")
        xdotool("key", "Escape")
        check(what + ": the help closes", "gone 1", oxtest.run("ox_help_probe", "gone", "30", timeout=120).strip())


def enc(text):
    return text.replace("%", "%25").replace("\t", "%09").replace("\r", "%0D").replace("\n", "%0A")


def make_entries(data, today):
    """Entries of this week through the data controller (ical_probe)."""
    monday = today - datetime.timedelta(days=today.weekday())
    lines = []
    for i, (subject, minute) in enumerate((("Teamrunde", 540), ("Kundentermin M\u00fcller", 840),
                                           ("Zahnarzt", 1020))):
        lines.append("add subject=%s\tday=%s\tstart=%d\tend=%d\tplace=Raum %d" %
                     (enc(subject), (monday + datetime.timedelta(days=i)).isoformat(), minute, minute + 60, i))
    lines.append("add kind=todo\tsubject=Bericht schreiben\tday=%s\tdue=%s\tstart=720\tpriority=2\tstate=I\tpercent=20" %
                 (monday.isoformat(), (monday + datetime.timedelta(days=4)).isoformat()))
    lines.append("add subject=Wochenplanung\tday=%s\tstart=480\tend=510\tpattern=1 %s %s 0 1 0 0 1 0100000 1 0 0 0 0 1 0" %
                 (monday.isoformat(), monday.isoformat(), monday.isoformat()))
    env = dict(os.environ)
    out = subprocess.run(oxtest.command("ical_probe", winpath(data), USER), input=("\n".join(lines) + "\nquit\n").encode(),
                         stdout=subprocess.PIPE, timeout=oxtest.scaled(120), env=env).stdout.decode("utf-8")
    return out.count("entry ")


def import_file(path, today):
    """A file in the style of a web calendar's export: UTC times, a VTIMEZONE, a weekly series with
    an exception, an event over three days, a to-do, a journal entry and a broken event."""
    monday = today - datetime.timedelta(days=today.weekday())
    d = lambda n: (monday + datetime.timedelta(days=n)).strftime("%Y%m%d")
    t = lambda n: (today + datetime.timedelta(days=n)).strftime("%Y%m%d")
    text = "\r\n".join([
        "BEGIN:VCALENDAR", "PRODID:-//Beispiel//Webkalender 1.0//DE", "VERSION:2.0", "CALSCALE:GREGORIAN",
        "METHOD:PUBLISH", "X-WR-CALNAME:Privat", "X-WR-TIMEZONE:Europe/Berlin",
        "BEGIN:VTIMEZONE", "TZID:Europe/Berlin", "BEGIN:DAYLIGHT", "TZOFFSETFROM:+0100", "TZOFFSETTO:+0200",
        "TZNAME:CEST", "DTSTART:19700329T020000", "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU", "END:DAYLIGHT",
        "BEGIN:STANDARD", "TZOFFSETFROM:+0200", "TZOFFSETTO:+0100", "TZNAME:CET", "DTSTART:19701025T030000",
        "RRULE:FREQ=YEARLY;BYMONTH=10;BYDAY=-1SU", "END:STANDARD", "END:VTIMEZONE",
        "BEGIN:VEVENT", "DTSTART:%sT090000Z" % d(1), "DTEND:%sT100000Z" % d(1), "DTSTAMP:20240101T120000Z",
        "UID:0a1b2c3d4e5f@beispiel.example", "CREATED:20240101T120000Z", "LAST-MODIFIED:20240101T120000Z",
        "SEQUENCE:0", "STATUS:CONFIRMED", "SUMMARY:Mittagessen mit Jana", "LOCATION:Caf\u00e9 am Markt\\, Hamburg",
        "DESCRIPTION:Tisch ist reserviert.\\nBitte p\u00fcnktlich.", "TRANSP:OPAQUE",
        "BEGIN:VALARM", "ACTION:DISPLAY", "DESCRIPTION:This is an event reminder", "TRIGGER:-P0DT0H30M0S", "END:VALARM",
        "END:VEVENT",
        # (from tomorrow: the singles of a recurrence OX cannot hold begin on the day of the import)
        "BEGIN:VEVENT", "DTSTART;TZID=Europe/Berlin:%sT073000" % t(1), "DTEND;TZID=Europe/Berlin:%sT080000" % t(1),
        "RRULE:FREQ=DAILY;COUNT=5", "EXDATE;TZID=Europe/Berlin:%sT073000" % t(3), "DTSTAMP:20240101T120000Z",
        "UID:laufen-7788@beispiel.example", "SUMMARY:Laufen", "END:VEVENT",
        "BEGIN:VEVENT", "DTSTART;VALUE=DATE:%s" % d(2), "DTEND;VALUE=DATE:%s" % d(5), "DTSTAMP:20240101T120000Z",
        "UID:messe-2024@beispiel.example", "SUMMARY:Messe Leipzig", "END:VEVENT",
        "BEGIN:VTODO", "DTSTAMP:20240101T120000Z", "UID:todo-1@beispiel.example", "SUMMARY:Geschenk kaufen",
        "DUE;VALUE=DATE:%s" % d(4), "PRIORITY:1", "STATUS:NEEDS-ACTION", "END:VTODO",
        "BEGIN:VJOURNAL", "DTSTAMP:20240101T120000Z", "UID:journal-1@beispiel.example", "SUMMARY:Tagebuch",
        "END:VJOURNAL",
        "BEGIN:VEVENT", "UID:kaputt@beispiel.example", "SUMMARY:Kaputt", "DTSTART;VALUE=DATE:%s" % d(3),
        "DIESE ZEILE IST KEINE", "END:VEVENT",
        "END:VCALENDAR", ""])
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(text)


SCRIPT = r"""
var out = [];
function check(name, f) {
    try { out.push(name + "=" + f()); }
    catch (e) { out.push(name + "!" + e.description); }
}
function lines(text) { return String(text).replace(/\r\n/g, " | "); }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
check("export", function () { return o.ExportICalendar("%(export)s"); });
check("exportreport", function () { return "[" + lines(o.ICalendarReport) + "]"; });
check("import", function () { return o.ImportICalendar("%(import)s"); });
check("importreport", function () { return "[" + lines(o.ICalendarReport) + "]"; });
check("again", function () { return o.ImportICalendar("%(import)s"); });
check("notcalendar", function () { return o.ImportICalendar("%(nocal)s"); });
check("nofolder", function () { return o.ExportICalendar("%(nofolder)s"); });
// (the console would lose the German characters: the answers go to a Unicode file)
var fso = new ActiveXObject("Scripting.FileSystemObject");
var file = fso.CreateTextFile("%(answers)s", true, true);
file.Write(out.join("\n") + "\nEND\n");
file.Close();
WScript.Echo("END");
"""


def run_script(folder, paths):
    paths = dict(paths, answers=winpath(os.path.join(folder, "answers.txt")))
    text = SCRIPT % {k: v.replace("\\", "\\\\") for k, v in paths.items()}
    path = os.path.join(folder, "ical.js")
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(text)
    process = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "ical.js"], cwd=folder, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    oxtest.finish(process, timeout=300, started=("OX.exe",))
    answers_file = os.path.join(folder, "answers.txt")
    out = open(answers_file, encoding="utf-16").read() if os.path.exists(answers_file) else ""
    require("the script ran to its end", True, "END" in out)
    answers = {}
    for line in out.splitlines():
        for sep in ("=", "!"):
            if sep in line:
                key, value = line.split(sep, 1)
                answers[key.strip()] = sep + value.strip()
                break
    return answers


def components(path):
    cal = icalendar.Calendar.from_ical(open(path, "rb").read())
    return [c for c in cal.walk() if c.name in ("VEVENT", "VTODO")]


def ctl_lines(path):
    return oxtest.file_lines(path)


def dialog_keys(title, *keys):
    """Waits for the window of the title in front, then types the keys."""
    require(title + " opens", "dialog 1", probe("dialog", title))
    wait_for(title + " in front", lambda: probe("foreground", title) == "foreground 1")
    xdotool(*keys)


def main():
    folder = oxtest.folder("ox_icalendar_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "icalendar"))
    os.makedirs(shots, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    # A German user's machine: the file's zone is the machine's.
    os.environ["TZ"] = "Europe/Berlin"
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_LOG"] = winpath(ctl_log)
    today = datetime.date.today()
    made = make_entries(data, today)
    require("entries made", 5, made)
    source = os.path.join(folder, "webkalender.ics")
    import_file(source, today)
    nocal = os.path.join(folder, "notiz.ics")
    with open(nocal, "w") as f:
        f.write("Das ist keine Kalenderdatei.\r\n")
    process = None
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        oxtest.register_ox("registered")

        # ---- 1. a script ------------------------------------------------------------------------------
        script_export = os.path.join(folder, "skript.ics")
        answers = run_script(folder, {"export": winpath(script_export), "import": winpath(source),
                                      "nocal": winpath(nocal), "nofolder": winpath(os.path.join(folder, "fehlt", "x.ics"))})
        check("ExportICalendar answers the components written", "=5", answers.get("export"))
        check("nothing to report after the export", "=[]", answers.get("exportreport"))
        check("the script's file", 5, len(components(script_export)))
        check("ImportICalendar answers the entries made", "=7", answers.get("import"))
        report = answers.get("importreport", "")
        for part in ("Tagebuch: Journaleintr\u00e4ge (VJOURNAL) kann velmar chronivo nicht speichern",
                     "Kaputt: Zeile ", "Laufen: Die Wiederholung kann velmar chronivo nicht als Serie speichern (EXDATE)",
                     "Messe Leipzig: Der ganzt\u00e4gige Eintrag \u00fcber mehrere Tage wurde als t\u00e4gliche Serie"):
            check("ICalendarReport names " + part, True, part in report)
        check("a second import makes nothing", "=0", answers.get("again"))
        check("no iCalendar file: the German error",
              "!Die Datei \u201e%s\u201c ist keine iCalendar-Datei. Es wurde nichts \u00fcbernommen." % winpath(nocal),
              answers.get("notcalendar"))
        check("an export into a missing folder: the German error", True,
              answers.get("nofolder", "").startswith("!Die Datei \u201e") and "kann nicht geschrieben werden" in
              answers.get("nofolder", ""))
        stored = rows(data)
        check("rows after the script's import", 5 + 7, len(stored))

        # ---- 2. "Datei > Exportieren..." by keys --------------------------------------------------------
        process = start_ox(folder)
        long_dir = os.path.join(folder, "Kalender")
        target_name = "Termine.ics"
        # A folder whose path makes the whole target 200 characters long (as Windows writes it).
        while len(winpath(os.path.join(long_dir, "x" * 10, target_name))) < 200:
            long_dir = os.path.join(long_dir, "Unterordner_mit_langem_Namen"[: max(1, min(28, 200 - len(
                winpath(os.path.join(long_dir, target_name))) - 2))])
        remaining = 200 - len(winpath(os.path.join(long_dir, target_name))) - 1
        if remaining > 0:
            long_dir = os.path.join(long_dir, "z" * remaining)
        os.makedirs(long_dir, exist_ok=True)
        target = os.path.join(long_dir, target_name)
        require("the target's path has 200 characters", 200, len(winpath(target)))
        wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
        menu_keys(probe, "alt+d", "e")
        dialog_keys("Exportieren", "type", "--delay", "20", winpath(target))
        xdotool("key", "Return")
        wait_for("the exported file", lambda: os.path.exists(target) and os.path.getsize(target) > 0, 60)
        require("the export's window", "dialog 1", probe("dialog", EXPORT_TITLE))
        summary_file = os.path.join(folder, "export-summary.txt")
        probe("itemtext", EXPORT_TITLE, IDC_ICAL_SUMMARY, winpath(summary_file))
        check("the export's summary", "Exportiert: 10 Termine und Serien, 2 Aufgaben.\nDatei: " + winpath(target),
              open(summary_file, encoding="cp1252").read().replace("\r\n", "\n"))
        check("the export's window shot", "shot 1",
              probe("windowshot", EXPORT_TITLE, winpath(os.path.join(shots, "ox-export-report.png"))))
        wait_for("the export's window in front", lambda: probe("foreground", EXPORT_TITLE) == "foreground 1")

        def export_help_button():
            x, y = [int(v) for v in probe("itemcentre", EXPORT_TITLE, HELP_BUTTON).split()]
            xdotool("mousemove", x, y, "click", 1)
        help_shows("the export's help button", "Exportieren", export_help_button,
                   os.path.join(shots, "help-exportieren.png"))
        wait_for("the export's window in front", lambda: probe("foreground", EXPORT_TITLE) == "foreground 1")
        xdotool("key", "Return")
        check("the export's window closes", True, wait_for("the export's window closed",
                                                           lambda: probe("foreground", MAIN_TITLE) == "foreground 1"))
        exported = components(target)
        check("one component per entry", len(stored), len(exported))
        check("the exported subjects", sorted(r["BETREFF"].strip() for r in stored if r["TYPE"] != "TD") +
              sorted(r["BETREFF"].strip() for r in stored if r["TYPE"] == "TD"),
              sorted(str(c.get("SUMMARY")) for c in exported if c.name == "VEVENT") +
              sorted(str(c.get("SUMMARY")) for c in exported if c.name == "VTODO"))

        # A write-protected target: OX's German message, the file as it was.
        protected = os.path.join(folder, "Schreibgeschuetzt.ics")
        with open(protected, "w") as f:
            f.write("alt")
        subprocess.run(oxtest.wine() + ["cmd", "/c", "attrib", "+r", winpath(protected)], stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=oxtest.scaled(60))
        before = len(ctl_lines(ctl_log))
        folder_before = set(os.listdir(folder))
        wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
        menu_keys(probe, "alt+d", "e")
        dialog_keys("Exportieren", "type", "--delay", "20", winpath(protected))
        xdotool("key", "Return")
        # The file dialog asks whether to replace the file: "Ja" (Alt+J) once the question is in
        # front. Pressed again only for a cause in the input's way that the walk sees.
        def question():
            return probe("foreground", "Exportieren") == "foreground 1" and probe("control", "Exportieren", IDYES) != "none"
        for _ in range(3):
            require("the question whether to replace the file", True, wait_for("the question", question, 30))
            xdotool("key", "alt+j")
            if oxtest.wait_until(question, done=lambda shown: not shown, timeout=20) is False:
                break
            cause = input_in_the_way(probe, "Exportieren")
            require("Alt+J in the question, in front with nothing in the input's way: the question answered",
                    True, bool(cause))
            say_retry("Alt+J in the question", cause)
        refused = wait_for("the German message", lambda: any("kann nicht geschrieben werden" in line
                                                              for line in ctl_lines(ctl_log)[before:]), 60)
        check("the German message for a write-protected target", True, refused)
        check("the protected file unchanged", "alt", open(protected).read())
        # The controls library's log is the test's own and may first appear with this message.
        check("nothing left beside it", [], sorted(set(os.listdir(folder)) - folder_before - {"ctl.log"}))

        # ---- 3. "Datei > Importieren..." by keys ---------------------------------------------------------
        second = os.path.join(folder, "webkalender2.ics")
        with open(source, encoding="utf-8") as f:
            text = f.read()
        # The same file with one more event and a changed one (a later SEQUENCE).
        monday = today - datetime.timedelta(days=today.weekday())
        text = text.replace("SEQUENCE:0", "SEQUENCE:1").replace("Mittagessen mit Jana", "Mittagessen mit Jana und Tom")
        text = text.replace("END:VCALENDAR", "\r\n".join([
            "BEGIN:VEVENT", "DTSTART;TZID=Europe/Berlin:%sT160000" % (monday + datetime.timedelta(days=3)).strftime("%Y%m%d"),
            "DURATION:PT1H30M", "DTSTAMP:20240101T120000Z", "UID:neu-42@beispiel.example", "SUMMARY:Elternabend",
            "END:VEVENT", "END:VCALENDAR"]))
        with open(second, "w", encoding="utf-8", newline="") as f:
            f.write(text)
        wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
        menu_keys(probe, "alt+d", "i")
        dialog_keys("Importieren", "type", "--delay", "20", winpath(second))
        xdotool("key", "Return")
        require("the report window", "dialog 1", probe("dialog", REPORT_TITLE))
        summary_file = os.path.join(folder, "summary.txt")
        probe("itemtext", REPORT_TITLE, IDC_ICAL_SUMMARY, winpath(summary_file))
        # (the series' adjustments were listed at the first import: none now)
        check("the summary", "Neu: 1    Ge\u00e4ndert: 1    Unver\u00e4ndert: 6    Angepasst: 0    Nicht \u00fcbernommen: 2",
              open(summary_file, encoding="cp1252").read())
        lines_file = os.path.join(folder, "lines.txt")
        probe("itemtext", REPORT_TITLE, IDC_ICAL_LINES, winpath(lines_file))
        report_lines = open(lines_file, encoding="cp1252").read()
        check("the report's lines", True, "Tagebuch: Journaleintr\u00e4ge" in report_lines and "Kaputt: Zeile" in report_lines)
        check("the report window shot", "shot 1",
              probe("windowshot", REPORT_TITLE, winpath(os.path.join(shots, "ox-import-report.png"))))
        wait_for("the report in front", lambda: probe("foreground", REPORT_TITLE) == "foreground 1")
        help_shows("F1 in the import's window", "Importieren", lambda: xdotool("key", "F1"),
                   os.path.join(shots, "help-importieren.png"))
        wait_for("the report in front", lambda: probe("foreground", REPORT_TITLE) == "foreground 1")
        xdotool("key", "Return")
        check("the report window closes", True, wait_for("the report closed",
                                                         lambda: probe("foreground", MAIN_TITLE) == "foreground 1"))
        for item, name, mode in ((WEEK_VIEW_ITEM, "ox-week.png", "view=1"), (MONTH_VIEW_ITEM, "ox-month.png", "view=2")):
            x, y = [int(v) for v in probe("viewbarpoint", item).split()]
            xdotool("mousemove", x, y, "click", 1)
            check(name + " shown", mode, wait_for(name, lambda: probe("viewstate").split(" ")[0] == mode and mode))
            check(name, "shot 1", probe("screen", winpath(os.path.join(shots, name))))
    finally:
        if process is not None:
            end_ox(process, "walk")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        clear_settings()
    stored = rows(data)
    subjects = [r["BETREFF"].strip() for r in stored]
    check("the changed event", 1, subjects.count("Mittagessen mit Jana und Tom"))
    check("the old subject is gone", 0, subjects.count("Mittagessen mit Jana"))
    check("the new event", 1, subjects.count("Elternabend"))
    check("the series' occurrences without the exception", 4, subjects.count("Laufen"))
    messe = [r for r in stored if r["BETREFF"].strip() == "Messe Leipzig"]
    check("the event over three days: one daily series", [("AD", "1")], [(r["TYPE"], r["SERIE"]) for r in messe])
    check("its UID kept in APP_DAT2", True, bool(messe) and "UID:messe-2024@beispiel.example" in (messe[0]["APP_DAT2"] or ""))
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
