#!/usr/bin/env python3
"""Reminders falling due in OX, started by an automation client (JScript under Wine's script host)
on a schedule table written before it starts (ox_reminder_fixture), user MEIER, the timer job
polling every second:
- a to-do due now opens "Erinnerung - Aufgabe" with its deadline ("Frist:");
- a postponement copy due now opens the window of the entry it was made for (its place, not the
  copy's), and postponing it again rewrites that copy instead of adding a second one;
- an appointment the client saves without a reminder but with an automatic action calls the
  linked application (fake_linked_app, registered as linked applications are) and opens no
  window;
- a window closed before the timer's finished signal ends as one closed after it: the row
  acknowledged (STATUS "N", REMIND "0"). The two signals are sent by ox_reminder_probe, in both
  orders, for entries whose own timers fall due only tomorrow;
- a postponement copy falling due while its entry's window shows the series' own date waits, also
  past its timer's end, and shows once that window has been closed; "Schließen" then acknowledges
  the copy;
- a reminder whose window cannot be made (OX_TEST_REFUSED_REMINDER_WINDOW) stays due past its
  timer's end and shows when it is tried again;
- "Bearbeiten..." clicked while the timer's finished signal is taken: the entry's dialog does not
  hold another reminder falling due meanwhile, and the reminder is not acknowledged.
The table is read as another program reads it (dbfread, code page 850)."""
import datetime
import os
import subprocess
import sys
import time

import dbfread

import oxtest
import shell_window_test

ROOT = r"HKCU\Software\velmar\chronivo"
SETTINGS = ROOT + r"\Settings"
APP_KEY = ROOT + r"\Apps\FAKE"
PROGID = "OX.FakeLinkedApp"
CLSID = "{7C3D2A51-4E8B-4F1C-9A6D-2B5E8F0C1D71}"
MAIN_TITLE = "velmar chronivo"
TERMIN = "Erinnerung - Termin"
DIALOG = "Termin"
AUFGABE = "Erinnerung - Aufgabe"
MSG_DUE, MSG_FINISHED = 1128, 1130

# The client: an appointment whose action runs by itself when it falls due (now), no reminder.
CLIENT = r"""
var fso = new ActiveXObject("Scripting.FileSystemObject");
function ole(d) { return Date.UTC(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()) / 86400000 + 25569; }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
var a = o.Appointments.Add();
a.Subject = "Datensicherung";
a.ActionID = "FAKEACT";
a.ActionType = 0;
a.ActionData = "Band 3";
a.Start = ole(new Date(new Date().getTime() + 120000));
a.ReminderMinutesBeforeStart = 2;
a.Reminder = false;
var f = fso.CreateTextFile("auto.txt", true);
f.Write(a.Save() ? a.UniqueID : "fail");
f.Close();
// a to-do whose action runs by itself as well: the linked application gets a to-do object
var t = o.Todos.Add();
t.Subject = "Ablage scannen";
t.ActionID = "FAKEACT";
t.ActionType = 0;
t.ActionData = "Ordner 7";
t.Importance = 4;
t.Start = ole(new Date(new Date().getTime() + 120000));
t.ReminderMinutesBeforeStart = 2;
t.Reminder = false;
f = fso.CreateTextFile("autotodo.txt", true);
f.Write(t.Save() ? t.UniqueID : "fail");
f.Close();
var started = new Date().getTime();
while (!fso.FileExists("done.flag") && new Date().getTime() - started < KEEP_ALIVE_MS)
    o.GetOptions(1);
WScript.Echo("END");
"""


def reg(*args):
    return oxtest.reg(*args)


def set_value(key, name, kind, value):
    reg("add", key, "/v", name, "/t", kind, "/d", str(value), "/f")


def clear_registry():
    # the program's defaults, its linked applications too
    shell_window_test.clear_settings()
    reg("delete", r"HKCR\%s" % PROGID, "/f")
    reg("delete", r"HKCR\CLSID\%s" % CLSID, "/f")


def register_linked_application():
    """The fake linked application "FAKE" with its action "FAKEACT", found by its ProgID."""
    set_value(APP_KEY, "Title", "REG_SZ", "Kundendatei")
    set_value(APP_KEY, "ProgID", "REG_SZ", PROGID)
    set_value(APP_KEY + r"\Actions\FAKEACT", "Title", "REG_SZ", "Band sichern")
    reg("add", r"HKCR\%s\CLSID" % PROGID, "/ve", "/d", CLSID, "/f")
    reg("add", r"HKCR\CLSID\%s\ProgID" % CLSID, "/ve", "/d", PROGID, "/f")
    reg("add", r"HKCR\CLSID\%s\LocalServer32" % CLSID, "/ve", "/d",
        oxtest.winpath(os.path.join(os.environ["OX_BIN"], "fake_linked_app.exe")), "/f")


def probe(*args):
    return oxtest.run("ox_reminder_probe", *args, timeout=120).strip()


def table_rows(data):
    """The table's live rows as dbfread reads them."""
    path = [os.path.join(data, n) for n in os.listdir(data) if n.upper() == "OX4.DBE"][0]
    return [{k.upper(): v for k, v in row.items()} for row in dbfread.DBF(path, encoding="cp850")]


def record_id(row):
    return int(str(row["RECORDID"]).strip() or 0)


def row_of(data, wanted):
    rows = [r for r in table_rows(data) if record_id(r) == wanted]
    return rows[0] if len(rows) == 1 else None


def reminder_state(data, wanted):
    row = row_of(data, wanted)
    return (row["STATUS"].strip(), row["REMIND"].strip()) if row is not None else None


def wait_until(condition, seconds):
    """Whether the condition holds within the time (looked at every 0.2 s)."""
    end = time.time() + oxtest.scaled(seconds)
    while time.time() < end:
        if condition():
            return True
        time.sleep(0.2)
    return condition()


def linked_calls(path):
    if not os.path.exists(path):
        return []
    with open(path, encoding="cp1252", errors="replace") as f:
        return [line.rstrip("\n") for line in f if line.startswith("OX")]


def duplicate_ids(data):
    ids = [record_id(r) for r in table_rows(data)]
    return sorted({i for i in ids if ids.count(i) > 1})


def todo_falls_due(ids):
    oxtest.check("todo: window", "window", probe("wait", AUFGABE, "40").split(" ")[0])
    panel = probe("text", AUFGABE, "1005")
    oxtest.check("todo: deadline shown", True, "b:Frist:~" in panel)
    oxtest.check("todo: subject shown", True, "Betreff:~.f,2~.tf(Arial,8):Angebot abschicken" in panel)
    oxtest.check("todo: screenshot", "shot ok", probe("shot", AUFGABE, "todo-ox"))
    oxtest.check("todo: closed", "clicked", probe("click", AUFGABE, "1"))
    oxtest.check("todo: window gone", "gone 1", probe("gone", AUFGABE, "10"))


def copy_shows_its_target(data, ids):
    target, copy = ids["target"], ids["copy"]
    oxtest.check("moved: window", "window", probe("wait", TERMIN, "40").split(" ")[0])
    # the automatic action's entry has no reminder: the copy's is the only window
    oxtest.check("moved: one window", "count 1", probe("count", TERMIN))
    panel = probe("text", TERMIN, "1005")
    oxtest.check("moved: shows the entry's subject", True, "Umzugsplanung" in panel)
    oxtest.check("moved: shows the entry's place, not the copy's", (True, False),
                 ("Ort:~.f,2~.tf(Arial,8):Zielraum" in panel, "Kopie" in panel))
    oxtest.check("moved: screenshot", "shot ok", probe("shot", TERMIN, "moved-ox"))
    # postponed again by ten minutes, longer than the walk's remaining steps take on a busy machine
    # (by two, a walk slowed so could see the copy due again at the last check for no window): the copy
    # that fired is rewritten
    oxtest.check("moved: count ten", "set", probe("settext", TERMIN, "1039", "10"))
    oxtest.check("moved: unit minutes", "set", probe("select", TERMIN, "1068", "0"))
    before = datetime.datetime.now().replace(second=0, microsecond=0)
    oxtest.check("moved: postponed", "clicked", probe("click", TERMIN, "1065"))
    after = datetime.datetime.now().replace(second=0, microsecond=0)
    oxtest.check("moved: window gone", "gone 1", probe("gone", TERMIN, "10"))
    rows = table_rows(data)
    copies = [r for r in rows if str(r["MOVERECID"]).strip().lstrip("0") == str(target)]
    oxtest.check("moved: still the one copy", [copy], [record_id(r) for r in copies])
    if len(copies) == 1:
        c = copies[0]
        due = datetime.datetime.combine(c["D_FIRST_OC"], datetime.time()) + datetime.timedelta(minutes=c["T_BEGIN"])
        oxtest.check("moved: the copy is due ten minutes on", True,
                     before + datetime.timedelta(minutes=10) <= due <= after + datetime.timedelta(minutes=10))
        oxtest.check("moved: the copy carries the reminder", ("C", "1", 0),
                     (c["STATUS"].strip(), c["REMIND"].strip(), c["T_REMSPAN"]))
    entry = row_of(data, target)
    oxtest.check("moved: the entry stays postponed where it was", ("D", "Zielraum", 600),
                 (entry["STATUS"].strip(), entry["ORT"].strip(), entry["T_BEGIN"]) if entry else None)


def automatic_action_runs(data, ids, log):
    row = row_of(data, ids["auto"])
    oxtest.check("action: saved without a reminder, with the action", (True, False),
                 (row is not None, row is not None and row["REMIND"].strip() == "1"))
    # the two entries fall due at the same minute, in either order: each call is waited for
    oxtest.check("action: the linked application is called", True,
                 wait_until(lambda: any(c.startswith("OXExecuteAction|") and ":Datensicherung|" in c
                                        for c in linked_calls(log)), 40))
    oxtest.check("action: the to-do's call too", True,
                 wait_until(lambda: any(":Ablage scannen|" in c for c in linked_calls(log)), 40))
    calls = [c.split("|") for c in linked_calls(log) if c.startswith("OXExecuteAction|")]
    oxtest.check("action: once, with the action, the entry and its parameter",
                 [("FAKEACT", True, "8:Band 3")],
                 [(c[1], c[2].endswith(":Datensicherung"), c[4]) for c in calls if len(c) >= 5 and "Datensicherung" in c[2]])
    # the to-do's action gets a to-do object: its kind and its importance read back
    oxtest.check("action: the to-do's call with a to-do object (its importance readable)",
                 [("FAKEACT", True, "8:Ordner 7", "Importance=4")],
                 [(c[1], c[2].endswith(":Ablage scannen"), c[4], c[5]) for c in calls
                  if len(c) >= 6 and "Ablage scannen" in c[2]])
    oxtest.check("action: the appointment's object has no importance", [5],
                 [len(c) for c in calls if "Datensicherung" in c[2]])
    # no reminder window for it, and the row is done with once the timer has finished
    oxtest.check("action: no window", "none", probe("wait", TERMIN, "2"))
    oxtest.check("action: row acknowledged", True,
                 wait_until(lambda: reminder_state(data, ids["auto"]) == ("N", "0"), 15))


def close_before_and_after_finished(data, ids):
    """Closed before the finished signal: the signal acknowledges the row. Closed after it: the
    close does. Either way the row ends alike."""
    first, second = str(ids["before"]), str(ids["after"])
    oxtest.check("before: due", "handled 1", probe("signal", MAIN_TITLE, str(MSG_DUE), first))
    oxtest.check("before: window", "window", probe("wait", TERMIN, "20").split(" ")[0])
    oxtest.check("before: its subject", True, "Vorher" in probe("text", TERMIN, "1005"))
    oxtest.check("before: closed", "clicked", probe("click", TERMIN, "1"))
    oxtest.check("before: window gone", "gone 1", probe("gone", TERMIN, "10"))
    oxtest.check("before: finished", "handled 1", probe("signal", MAIN_TITLE, str(MSG_FINISHED), first))

    oxtest.check("after: due", "handled 1", probe("signal", MAIN_TITLE, str(MSG_DUE), second))
    oxtest.check("after: window", "window", probe("wait", TERMIN, "20").split(" ")[0])
    oxtest.check("after: its subject", True, "Nachher" in probe("text", TERMIN, "1005"))
    oxtest.check("after: finished", "handled 1", probe("signal", MAIN_TITLE, str(MSG_FINISHED), second))
    oxtest.check("after: the window stays until closed", "count 1", probe("count", TERMIN))
    oxtest.check("after: closed", "clicked", probe("click", TERMIN, "1"))
    oxtest.check("after: window gone", "gone 1", probe("gone", TERMIN, "10"))

    oxtest.check("before and after end alike", [("N", "0"), ("N", "0")],
                 [reminder_state(data, ids[k]) for k in ("before", "after")])
    back = probe("wait", TERMIN, "2")
    oxtest.check("no window comes back%s" % ("" if back == "none" else " (%s)" % probe("text", TERMIN, "1005")),
                 "none", back)


def copy_waits_for_its_entrys_window(data, ids):
    """The series' own date is shown; its postponement copy falls due meanwhile and its timer ends:
    the copy waits (not acknowledged) and shows when the series' window has gone."""
    series, copy = str(ids["series"]), str(ids["seriescopy"])
    oxtest.check("waits: the series due", "handled 1", probe("signal", MAIN_TITLE, str(MSG_DUE), series))
    oxtest.check("waits: the series' window", "window", probe("wait", TERMIN, "20").split(" ")[0])
    oxtest.check("waits: the copy due", "handled 1", probe("signal", MAIN_TITLE, str(MSG_DUE), copy))
    oxtest.check("waits: the copy's timer ends", "handled 1", probe("signal", MAIN_TITLE, str(MSG_FINISHED), copy))
    oxtest.check("waits: one window, the series'", "count 1", probe("count", TERMIN))
    oxtest.check("waits: the copy still reminds, the series stays postponed", [("C", "1"), ("D", "1")],
                 [reminder_state(data, ids[k]) for k in ("seriescopy", "series")])
    oxtest.check("waits: the series' window closed", "clicked", probe("click", TERMIN, "1"))
    oxtest.check("waits: the copy's reminder shows once the way is free", "window",
                 probe("wait", TERMIN, "20").split(" ")[0])
    oxtest.check("waits: it shows the series", True, "Wochenplanung" in probe("text", TERMIN, "1005"))
    oxtest.check("waits: the copy's window closed", "clicked", probe("click", TERMIN, "1"))
    oxtest.check("waits: its window gone", "gone 1", probe("gone", TERMIN, "10"))
    oxtest.check("waits: the copy acknowledged, the series reminds on", [("N", "0"), ("D", "1")],
                 [reminder_state(data, ids[k]) for k in ("seriescopy", "series")])


def refused_window_shows_later(data, ids):
    """The window of "Kundenbesuch" cannot be made at its due signal: the reminder stays due past
    its timer's end and shows when it is tried again."""
    refused = str(ids["refused"])
    oxtest.check("refused: due", "handled 1", probe("signal", MAIN_TITLE, str(MSG_DUE), refused))
    oxtest.check("refused: no window at once", "count 0", probe("count", TERMIN))
    oxtest.check("refused: its timer ends", "handled 1", probe("signal", MAIN_TITLE, str(MSG_FINISHED), refused))
    oxtest.check("refused: still due", ("", "1"), reminder_state(data, ids["refused"]))
    oxtest.check("refused: the reminder shows when tried again", "window", probe("wait", TERMIN, "30").split(" ")[0])
    oxtest.check("refused: its entry", True, "Kundenbesuch" in probe("text", TERMIN, "1005"))
    oxtest.check("refused: closed", "clicked", probe("click", TERMIN, "1"))
    oxtest.check("refused: window gone", "gone 1", probe("gone", TERMIN, "10"))
    oxtest.check("refused: acknowledged by Schließen", ("N", "0"), reminder_state(data, ids["refused"]))


def editor_beside_the_finished_signal(data, ids):
    """"Bearbeiten..." clicked while the timer's finished signal is being taken (the click waits in
    the queue behind it): the entry's dialog opens, another reminder falling due shows above it,
    and the edited reminder is not acknowledged."""
    editing, beside = str(ids["editing"]), str(ids["beside"])
    oxtest.check("editor: due", "handled 1", probe("signal", MAIN_TITLE, str(MSG_DUE), editing))
    oxtest.check("editor: its window", "window", probe("wait", TERMIN, "20").split(" ")[0])
    oxtest.check("editor: Bearbeiten behind the finished signal", "queued 1",
                 probe("postfinished", TERMIN, "1067", MAIN_TITLE, editing))
    oxtest.check("editor: the dialog opens", "window", probe("wait", DIALOG, "30").split(" ")[0])
    oxtest.check("editor: another reminder due", "handled 1", probe("signal", MAIN_TITLE, str(MSG_DUE), beside))
    oxtest.check("editor: it shows while the dialog is open", "window", probe("wait", TERMIN, "20").split(" ")[0])
    oxtest.check("editor: the other entry's", True, "Telefonat" in probe("text", TERMIN, "1005"))
    oxtest.check("editor: the dialog cancelled", "clicked", probe("click", DIALOG, "2"))
    oxtest.check("editor: the dialog gone", "gone 1", probe("gone", DIALOG, "20"))
    oxtest.check("editor: the other reminder's timer ends", "handled 1",
                 probe("signal", MAIN_TITLE, str(MSG_FINISHED), beside))
    oxtest.check("editor: the other reminder closed", "clicked", probe("click", TERMIN, "1"))
    oxtest.check("editor: its window gone", "gone 1", probe("gone", TERMIN, "10"))
    oxtest.check("editor: the edited reminder not acknowledged, the other one by Schließen", [("", "1"), ("N", "0")],
                 [reminder_state(data, ids[k]) for k in ("editing", "beside")])


def main():
    folder = oxtest.folder("ox_reminders_due_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    log = os.path.join(folder, "linked.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    # every dialog stays for the test to answer (the reminder windows and the entry's dialog)
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 24)
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    # the linked application started by OX inherits it
    os.environ["OX_FAKE_LINKED_LOG"] = oxtest.winpath(log)
    client = None
    try:
        clear_registry()
        set_value(SETTINGS, "MainPath", "REG_SZ", oxtest.winpath(data))
        set_value(SETTINGS, "CurrentUser", "REG_SZ", "MEIER")
        register_linked_application()
        oxtest.register_ox("registered")
        # The entries due now are written for the current minute and must be loaded (and saved) by
        # OX within it (their timers are then registered with the due time just passed, as after
        # any save): with less of the minute left than OX's start takes (20 s, scaled by the
        # harness's slowdown; at most the whole minute), the next one is waited for.
        now = datetime.datetime.now()
        if now.second + now.microsecond / 1e6 > 60 - min(oxtest.scaled(20), 59.5):
            time.sleep(60.5 - now.second - now.microsecond / 1e6)
        written = oxtest.run("ox_reminder_fixture", oxtest.winpath(data), "due", timeout=60)
        ids = {line.split()[0]: line.split()[1] for line in written.splitlines() if len(line.split()) == 2}
        names = ["after", "before", "beside", "copy", "editing", "refused", "series", "seriescopy", "target", "todo"]
        oxtest.check("fixture written", names, sorted(k for k, v in ids.items() if v != "0"))
        if sorted(ids) != names:
            return oxtest.report()
        ids = {k: int(v) for k, v in ids.items()}
        os.environ["OX_TEST_REFUSED_REMINDER_WINDOW"] = str(ids["refused"])

        oxtest.write_script(folder, "client.js", CLIENT)
        # The client's output goes to a file: OX, started by the client's activation, and the
        # application OX starts inherit it and hold it open after the client has ended.
        client_out = open(os.path.join(folder, "client.out"), "wb")
        client = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "client.js"], cwd=folder,
                                  stdout=client_out, stderr=subprocess.STDOUT)
        client_out.close()
        saved = os.path.join(folder, "auto.txt")
        oxtest.check("client saved", True, wait_until(lambda: os.path.exists(saved) and os.path.getsize(saved) > 0, 60))
        auto = open(saved).read().strip() if os.path.exists(saved) else ""
        oxtest.check("client saved an entry", True, auto.isdigit() and int(auto) > 0)
        ids["auto"] = int(auto) if auto.isdigit() else 0

        todo_falls_due(ids)
        copy_shows_its_target(data, ids)
        automatic_action_runs(data, ids, log)
        close_before_and_after_finished(data, ids)
        copy_waits_for_its_entrys_window(data, ids)
        refused_window_shows_later(data, ids)
        editor_beside_the_finished_signal(data, ids)
        # one row per record id throughout (a second row under an id would be a lost update)
        oxtest.check("no record id twice", [], duplicate_ids(data))
    finally:
        if os.path.exists(log) and any(line.startswith("start") for line in open(log, errors="replace")):
            oxtest.check("linked application ended", "quit 1", probe("quit", PROGID))
            # every instance of it: none may be left running for a later test of this prefix (the
            # probe quits one registered instance a call, "quit 0" once none answers)
            oxtest.check("no linked application left", True, wait_until(lambda: probe("quit", PROGID) == "quit 0", 30))
        if client is not None:
            open(os.path.join(folder, "done.flag"), "w").close()
            oxtest.ended(client, "the client", timeout=60)
            with open(os.path.join(folder, "client.out"), "rb") as f:
                out = f.read().decode("cp1252", "replace")
            oxtest.check("client ended", "END", out.strip()[-3:])
        clear_registry()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
