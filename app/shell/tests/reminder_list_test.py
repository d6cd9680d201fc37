#!/usr/bin/env python3
"""The collective reminder window in OX, tried as a user would: with "MultiReminderDlg" on, a
script stores four appointments due now; one window "4 Erinnerung(en)" lists them (no window of
their own), the first row selected and its panel filled. Ctrl+click selects a second row (the
multi-selection panel). A postponement while a second station holds the entry's row fails (40062)
and keeps the row; once the row is free it is postponed and its row goes. One row is moved by
2 hours, one opened for editing by a double click, the last closed, which hides the window. The
script then finds the moved entry two hours later, the others in place and the closed one's
reminder off. The timer job polls every second (OX_TEST_TIMER_POLL)."""
import os
import struct
import subprocess
import sys

import oxtest
import shell_window_test
from walkkit import decode_termin, rows as table_rows

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
LAYOUTS = r"HKCU\Software\velmar\chronivo\BrwConfig"
SINGLE = "Erinnerung - Termin"


def caption(n):
    return "%d Erinnerung(en)" % n


def reg(*args):
    return oxtest.reg(*args)


def set_setting(name, kind, value):
    reg("add", SETTINGS, "/v", name, "/t", kind, "/d", str(value), "/f")


def clear_settings():
    # the program's defaults (a setting another test left would change what this one sees)
    shell_window_test.clear_settings()
    # the window's list layout, with its sort column: the rows in the order they came
    reg("delete", LAYOUTS, "/v", "RemindList", "/f")


def answers_of(out):
    answers = {}
    for line in out.splitlines():
        if "=" in line:
            key, value = line.split("=", 1)
            answers[key.strip()] = value.strip()
    return answers


def probe(*args):
    return oxtest.run("ox_reminder_probe", *args, timeout=120).strip()


def lprobe(*args):
    return oxtest.run("ox_reminder_list_probe", *args, timeout=120).strip()


def held_click(n, row, key):
    """A click on the row of the window with n rows while the display holds key ("ctrl" or
    "shift") down (see the probe's ctrlheld)."""
    subprocess.run(["xdotool", "keydown", key], check=True)
    try:
        return lprobe("click", caption(n), str(row), key + "held")
    finally:
        subprocess.run(["xdotool", "keyup", key], check=True)


def rows(n):
    """(id, selected) of each row of the window with n rows (the window must be there)."""
    lines = lprobe("rows", caption(n)).splitlines()
    oxtest.require("window %r there" % caption(n), "rows", lines[0].split()[0] if lines else "")
    return [(int(line.split()[2]), int(line.split()[3])) for line in lines[1:]]


DUE = r"""
var out = [];
function ole(y, mo, d, h, mi, s) { return Date.UTC(y, mo - 1, d, h, mi, s) / 86400000 + 25569; }
var fso = new ActiveXObject("Scripting.FileSystemObject");
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
var subjects = ["Angebot Weber", "Besprechung Lager", "Zahnarzt", "Telefonat Berger"];
var ids = [];
try {
for (var i = 0; i < subjects.length; i++) {
    var a = o.Appointments.Add();
    a.Subject = subjects[i];
    a.Location = "Raum " + (i + 1);
    a.Private = i == 2;
    if (i == 3) {
        // linked to an outside record, with the program's own mail action run on request
        a.ActionID = "OXMAIL";
        a.ActionType = 1;
        a.HostID = "ADRION";
        a.HostDatabase = "C:\\Daten\\kunden.dbf";
        a.HostRecordID = 17;
    }
    var n = new Date(new Date().getTime() + 120000);
    a.Start = ole(n.getFullYear(), n.getMonth() + 1, n.getDate(), n.getHours(), n.getMinutes(), 0);
    a.ReminderMinutesBeforeStart = 2;
    a.Reminder = true;
    out.push("saved" + i + "=" + a.Save());
    ids.push(a.UniqueID);
    out.push("id" + i + "=" + a.UniqueID);
}
var f = fso.CreateTextFile("ids.txt", true);
f.Write(ids.join(" "));
f.Close();
var started = new Date().getTime();
while (!fso.FileExists("done.flag") && new Date().getTime() - started < KEEP_ALIVE_MS)
    o.GetOptions(1);
for (var i = 0; i < ids.length; i++)
    out.push("remind" + i + "=" + o.Appointments.ItemByUniqueID(ids[i]).Reminder);
} catch (e) { out.push("fatal=" + (e.number >>> 0).toString(16) + " " + e.description); }
WScript.Echo(out.join("\n"));
WScript.Echo("END");
"""

def starts(data, ids):
    """Each entry's start in minutes, read from its row. (A script's CreateObject would start a
    second, hidden program on the data, whose timers then acknowledge the reminders this window
    shows: the rows would change under the walk.)"""
    found = {}
    for row in table_rows(data):
        pattern = decode_termin(row["TERMIN"])
        if int(row["RECORDID"] or 0) in ids and pattern is not None:
            found[int(row["RECORDID"])] = pattern["start_date"] * 1440 + pattern["start_minute"]
    return {i: found.get(i, 0) for i in ids}


class Station:
    """A second station on the schedule table (engine_write_probe serve), one command a line."""

    def __init__(self, table):
        self.table = table
        self.process = subprocess.Popen(oxtest.command("engine_write_probe", "serve"), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.run("use " + oxtest.winpath(table))

    def run(self, line):
        self.process.stdin.write((line + "\r\n").encode("cp1252"))
        self.process.stdin.flush()
        return self.process.stdout.readline().decode("cp1252").strip()

    def recno(self, record_id):
        """The number of the entry's row, read from the table file (0 for none)."""
        with open(self.table, "rb") as f:
            data = f.read()
        header, size = struct.unpack_from("<HH", data, 8)
        count = struct.unpack_from("<I", data, 4)[0]
        offset, field = 1, 32
        while data[field] != 0x0D:
            name = data[field:field + 11].split(b"\0")[0]
            length = data[field + 16]
            if name == b"RECORDID":
                for n in range(count):
                    start = header + n * size + offset
                    text = data[start:start + length].strip()
                    if text.isdigit() and int(text) == record_id:
                        return n + 1
                return 0
            offset += length
            field += 32
        return 0

    def lock(self, record_id):
        """Locks the entry's row; answers the lock's result line."""
        recno = self.recno(record_id)
        if recno == 0 or not self.run("goto %d" % recno).startswith("1"):
            return "no row"
        return self.run("rlock 0")

    def close(self):
        self.process.stdin.close()
        oxtest.ended(self.process, "the table probe's end", timeout=60)


def main():
    folder = oxtest.folder("ox_reminder_list_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    # the collective window is a dialog of the controls library: left open for the probe
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 8)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    reminder_log = os.path.join(folder, "reminder.log")
    os.environ["OX_TEST_REMINDER_LOG"] = oxtest.winpath(reminder_log)
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", "MEIER")
        set_setting("MultiReminderDlg", "REG_DWORD", 1)
        set_setting("DefMoveSpan", "REG_DWORD", 15)
        set_setting("DefMoveUnit", "REG_DWORD", 0)
        oxtest.register_ox("registered")

        oxtest.write_script(folder, "due.js", DUE)
        client = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "due.js"], cwd=folder,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        ids = []
        closed = [0]
        try:
            oxtest.require("one window for four reminders", True, probe("wait", caption(4), "60").startswith("window"))
            ids_file = os.path.join(folder, "ids.txt")
            oxtest.require("ids written", True, oxtest.wait_for_file(ids_file))
            with open(ids_file) as f:
                ids = [int(x) for x in f.read().split()]
            before = starts(data, ids)
            oxtest.check("brought to the front", "front 1", probe("front", caption(4)))
            oxtest.check("no window of their own", "singles 0", lprobe("singles", SINGLE))
            listed = rows(4)
            oxtest.check("four rows", sorted(ids), sorted(i for i, _ in listed))
            oxtest.check("the first row selected", [1, 0, 0, 0], [s for _, s in listed])
            subject = dict(zip(ids, ["Angebot Weber", "Besprechung Lager", "Zahnarzt", "Telefonat Berger"]))
            panel = probe("text", caption(4), "1005")
            oxtest.check("panel of the first row", True,
                         "Betreff:~.f,2~.tf(Arial,8):" + subject[listed[0][0]] in panel)
            oxtest.check("screenshot", "shot ok", lprobe("shot", caption(4), "ox_four_rows"))

            oxtest.check("ctrl+click", "clicked", held_click(4, 1, "ctrl"))
            oxtest.check("two selected", [1, 1, 0, 0],
                         oxtest.wait_until(lambda: [s for _, s in rows(4)], expected=[1, 1, 0, 0], timeout=10))
            oxtest.check("multi-selection panel", True, "<Multiselektion>" in probe("text", caption(4), "1005"))
            oxtest.check("screenshot of the selection", "shot ok", lprobe("shot", caption(4), "ox_multi_selection"))

            # the linked entry with an action: its action row and its link buttons (help, delete,
            # edit, move, postpone, close, run, jump, append notes)
            buttons = ["18", "161", "1067", "1071", "1065", "1", "1066", "98", "183"]
            oxtest.check("click linked", "clicked", lprobe("click", caption(4), "3"))
            oxtest.check("action row", "text Senden einer eMail Benachrichtigung", probe("text", caption(4), "1070"))
            oxtest.check("buttons of the linked entry", "enabled 1 1 1 1 1 1 1 1 1",
                         lprobe("enabled", caption(4), *buttons))
            oxtest.check("click unlinked", "clicked", lprobe("click", caption(4), "1"))
            oxtest.check("no action", "text < keine Aktion ausgewählt >", probe("text", caption(4), "1070"))
            oxtest.check("buttons of an unlinked entry", "enabled 1 1 1 1 1 1 0 0 0",
                         lprobe("enabled", caption(4), *buttons))

            # a postponement while another station holds the row fails: the row and its entry stay
            oxtest.check("click first", "clicked", lprobe("click", caption(4), "0"))
            postponed = rows(4)[0][0]
            station = Station(os.path.join(data, "OX4.DBE"))
            try:
                oxtest.check("row held by a second station", "1 0", station.lock(postponed))
                open(ctl_log, "w").close()
                # postponed by an hour: a shorter span would bring the reminder back into the
                # window while a slow machine is still at the later steps
                oxtest.check("count one", "set", probe("settext", caption(4), "1039", "1"))
                oxtest.check("unit hours", "set", probe("select", caption(4), "1068", "1"))
                oxtest.check("postpone held row", "clicked", probe("click", caption(4), "1065"))
                with open(ctl_log, encoding="cp1252", errors="replace") as f:
                    boxes = [line for line in f if line.startswith("MessageBox")]
                # (the row lock's own message comes first)
                oxtest.check("40062 shown", True,
                             any("Die Erinnerung(en) konnte(n) nicht verschoben werden." in b for b in boxes))
                oxtest.check("the row stays", True, postponed in [i for i, _ in rows(4)])
                station.run("unlock 0")
            finally:
                station.close()
            oxtest.check("postpone free row", "clicked", probe("click", caption(4), "1065"))
            oxtest.check("the postponed row left", False, postponed in [i for i, _ in rows(3)])

            # the last row alone, moved by 2 hours
            oxtest.check("click", "clicked", lprobe("click", caption(3), "2"))
            moved = rows(3)[2][0]
            oxtest.check("count", "set", probe("settext", caption(3), "1039", "2"))
            oxtest.check("unit hours", "set", probe("select", caption(3), "1068", "1"))
            oxtest.check("moved", "clicked", probe("click", caption(3), "1071"))
            left = rows(2)
            oxtest.check("the moved row left", False, moved in [i for i, _ in left])

            # a double click opens the editor after its row left; cancelled, the entry stays as it was
            edited = left[0][0]
            oxtest.check("double click", "clicked", lprobe("click", caption(2), "0", "double"))
            if not probe("wait", caption(1), "30").startswith("window"):
                # what came instead: the windows by their captions, the rows left, the foreground
                print("instead:", [(c, probe("count", c)) for c in (caption(2), caption(1), "Termin")],
                      "rows:", lprobe("rows", caption(2)).splitlines(), "front:", probe("front", caption(2)))
            closed = [i for i, _ in rows(1)]
            oxtest.require("the edited row left", True, len(closed) == 1 and closed[0] != edited)
            oxtest.check("the editor opens", "window", probe("wait", "Termin", "40").split(" ")[0])
            oxtest.check("the editor cancelled", "clicked", probe("click", "Termin", "2"))
            oxtest.check("the editor closed", "gone 1", probe("gone", "Termin", "10"))

            # the timer's finished signal comes with the due one; closing then acknowledges
            oxtest.require("finished signal of the last", True, oxtest.wait_until(
                lambda: "finished %d" % closed[0] in oxtest.file_lines(reminder_log)))
            oxtest.check("closed", "clicked", probe("click", caption(1), "1"))
            oxtest.check("the empty window hides", "hidden 1", lprobe("hidden", caption(0), "10"))
            oxtest.check("no window of their own at the end", "singles 0", lprobe("singles", SINGLE))

            after = starts(data, ids)
            oxtest.check("moved by two hours", 120, after[moved] - before[moved])
            oxtest.check("the others stay", True, all(after[i] == before[i] for i in ids if i != moved))
        finally:
            open(os.path.join(folder, "done.flag"), "w").close()
            out = oxtest.finish(client, started=("OX.exe",)).decode("cp1252", "replace")
        answers = answers_of(out)
        if "END" not in out:
            oxtest.fail("due.js did not run to its end: " + out[-800:])
        for i in range(4):
            oxtest.check("saved %d" % i, "true", answers.get("saved%d" % i))
        if ids:
            index = {int(answers.get("id%d" % i, "0")): i for i in range(4)}
            oxtest.check("the closed entry's reminder is off", "false", answers.get("remind%d" % index.get(closed[0], 0)))
    finally:
        clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
