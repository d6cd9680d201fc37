"""Scripts' saves through OX.exe and Wine's cscript, the rows read by dbfread, the message boxes of
OX read from its controls library's log:

- an appointment and a to-do saved again and again by one object: subject Alpha, Beta, Alpha
  (every Save true, the row holds Alpha) and Alpha, Beta, Gamma (the row holds Gamma);
- every call that would have shown a box of OX while a script waits for it ends with the script's
  error instead, its German text in the error, and OX shows no box: Save of an entry another
  station holds (40011), has deleted (40074), has changed where the script changed it (40190),
  another user's private entry (40075, also its Remove);
  Remove of an entry another station holds, the collection's Remove of it, RemoveAll over it;
  DatabaseDirectory set to a folder that does not exist (the directory stays, the next save goes
  there);
- the other station is data_controller_probe on the same data directory;
- a table cut in the middle of its last row: the script's SetFilter ends with the engine's read
  error as its error and OX shows no box; the same reload outside a script's call (the main
  window's "reset filters" command, ox_shell_probe) shows the error's boxes.
"""
import os
import subprocess
import sys

import dbfread

import oxtest

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
DAY = 38000
ID_RESET_FILTERS = 32816


def set_setting(name, kind, value):
    oxtest.reg("add", SETTINGS, "/v", name, "/t", kind, "/d", str(value), "/f")


def clear_settings():
    for name in ("MainPath", "CurrentUser"):
        oxtest.reg("delete", SETTINGS, "/v", name, "/f")


def rows(data):
    path = [os.path.join(data, n) for n in os.listdir(data) if n.upper() == "OX4.DBE"][0]
    return [{k.upper(): v for k, v in row.items()} for row in dbfread.DBF(path, encoding="cp850")]


def row_of(data, record_id):
    found = [r for r in rows(data) if int(r["RECORDID"] or 0) == int(record_id)]
    return found[0] if found else None


def text_of(data_strings, name):
    """The German text of a string of DataStrings.rc, as the program has it."""
    for line in data_strings:
        words = line.strip().split(None, 1)
        if len(words) == 2 and words[0] == name:
            return words[1].strip().strip('"').replace('""', '"')
    raise KeyError(name)


PROLOGUE = r"""
var out = [];
var fs = new ActiveXObject("Scripting.FileSystemObject");
function check(name, f) {
    try { out.push(name + "=" + f()); }
    catch (e) { out.push(name + "!" + e.description); }
}
// The driver's step between two calls: this script says where it is and waits for the driver.
function step(name) {
    var f = fs.CreateTextFile(name + ".ready", true); f.Write("1"); f.Close();
    // (the script host has no WScript.Sleep: a call into OX passes the time)
    while (!fs.FileExists(name + ".go")) o.GetOptions(1);
}
function ole(y, mo, d, h, mi) { return Date.UTC(y, mo - 1, d, h, mi, 0) / 86400000 + 25569; }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
try {
"""

EPILOGUE = r"""
} catch (e) { out.push("fatal!" + (e.number >>> 0).toString(16) + " " + e.description); }
WScript.Echo(out.join("\n"));
WScript.Echo("END");
"""

# One object saved three times; the row as read after each save.
SAVED_AGAIN = PROLOGUE + r"""
var x = o.%(coll)s.Add();
x.Start = ole(2031, 3, 5, 9, 0); x.End = ole(2031, 3, 5, 10, 0);
var subjects = ["Alpha", "Beta", "%(third)s"];
for (var i = 0; i < 3; i++) {
    x.Subject = subjects[i];
    check("save" + i, function () { return x.Save(); });
    check("id" + i, function () { return x.UniqueID; });
}
""" + EPILOGUE


class Script:
    """A client script run by cscript in the folder, its answers read when it ends."""

    def __init__(self, folder, name, text):
        self.folder = folder
        with open(os.path.join(folder, name), "w", encoding="cp1252", newline="\r\n") as f:
            f.write(text)
        self.process = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", name], cwd=folder,
                                        stdout=subprocess.PIPE, stderr=subprocess.STDOUT)

    def at(self, step):
        """Waits until the script stands at the step."""
        if not oxtest.wait_for_file(os.path.join(self.folder, step + ".ready"), timeout=240):
            self.process.kill()
            oxtest.require("the script came to " + step, "there", self.process.communicate()[0][-800:])

    def go(self, step):
        open(os.path.join(self.folder, step + ".go"), "w").close()

    def answers(self):
        # cscript writes to a pipe in the OEM code page.
        out = self.process.communicate(timeout=oxtest.scaled(300))[0].decode("cp850", "replace")
        oxtest.require("the script ran to its end", True, "END" in out or out[-800:])
        answers = {}
        for line in out.splitlines():
            for sep in ("=", "!"):
                if sep in line:
                    key, value = line.split(sep, 1)
                    answers[key.strip()] = sep + value.strip()
                    break
        return answers


def run(folder, name, text):
    return Script(folder, name, text).answers()


class Station:
    """data_controller_probe on the data directory: the other station."""

    def __init__(self, data, user="MEIER"):
        self.process = subprocess.Popen(oxtest.command("data_controller_probe", oxtest.winpath(data) + "\\", user),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE)
        oxtest.require("the other station starts", "ready", self.line())

    def line(self):
        return self.process.stdout.readline().decode("latin-1").strip()

    def run(self, text):
        self.process.stdin.write((text + "\n").encode("latin-1"))
        self.process.stdin.flush()
        return self.line()

    def close(self):
        """"quit": the station ends, and without a crash (exit code 0)."""
        try:
            self.run("quit")
        except OSError:
            pass  # (a station that ended before: its exit code tells how)
        oxtest.ended(self.process, "the other station's quit", timeout=60)


def boxes(ctl_log):
    """The boxes OX showed so far (its controls library's log), then the log starts anew."""
    if not os.path.exists(ctl_log):
        return []
    with open(ctl_log, encoding="cp1252", errors="replace") as f:
        lines = [line.rstrip("\r\n") for line in f if line.startswith("MessageBox")]
    os.remove(ctl_log)
    return lines


def saved_again(folder, data, ctl_log):
    for coll in ("Appointments", "Todos"):
        for third in ("Alpha", "Gamma"):
            what = "%s Alpha, Beta, %s" % (coll, third)
            answers = run(folder, "again.js", SAVED_AGAIN % {"coll": coll, "third": third})
            oxtest.check(what + ": every Save true", ["=true"] * 3, [answers.get("save%d" % i) for i in range(3)])
            ids = {answers.get("id%d" % i) for i in range(3)}
            oxtest.check(what + ": one entry", 1, len(ids))
            row = row_of(data, ids.pop()[1:])
            oxtest.check(what + ": the row holds the last save", third, row["BETREFF"] if row else None)
            oxtest.check(what + ": no box of OX", [], boxes(ctl_log))


# The refusals: each call's answer or the error the script got.
REFUSED = PROLOGUE + r"""
var c = o.Appointments;
var held = c.ItemByUniqueID("%(held)s");
var gone = c.ItemByUniqueID("%(gone)s");
var changed = c.ItemByUniqueID("%(changed)s");
var secret = c.ItemByUniqueID("%(secret)s");
step("read");
secret.Subject = "Gelesen";
check("saveprivate", function () { return secret.Save(); });
check("removeprivate", function () { return secret.Remove(); });
held.Subject = "Von mir";
check("saveheld", function () { return held.Save(); });
check("removeheld", function () { return held.Remove(); });
c.SetFilter(4, "", "", "MEIER");
var at = 0;
for (var i = 1; i <= c.Count; i++) if (c.Item(i).UniqueID == "%(held)s") at = i;
check("collectionremoveheld", function () { return at > 0 && c.Remove(at); });
gone.Subject = "Noch da?";
check("savegone", function () { return gone.Save(); });
changed.Subject = "Auch von mir";
check("savechanged", function () { return changed.Save(); });
check("changedkept", function () { return c.ItemByUniqueID("%(changed)s").Subject; });
var dir = o.DatabaseDirectory;
check("missingdir", function () { o.DatabaseDirectory = dir + "gibtesnicht"; return "set"; });
check("dirkept", function () { return o.DatabaseDirectory == dir; });
check("removeall", function () { return c.RemoveAll(); });
var n = o.Appointments.Add();
n.Subject = "Danach"; n.Start = ole(2031, 3, 6, 9, 0);
check("saveafter", function () { return n.Save(); });
check("idafter", function () { return n.UniqueID; });
""" + EPILOGUE


def refused(folder, data, ctl_log, strings):
    station = Station(data)
    try:
        ids = {}
        for name in ("Gehalten", "Geloescht", "Geaendert", "Andere"):
            answer = station.run("new %s %d 600" % (name, DAY)).split()
            oxtest.require("the other station saves " + name, "ok", answer[0] if answer else answer)
            ids[name] = answer[1]
        other_user = Station(data, "SCHULZ")
        answer = other_user.run("private Geheim %d 600" % DAY).split()
        other_user.close()
        oxtest.require("another user saves a private entry", "ok", answer[0] if answer else answer)
        ids["Geheim"] = answer[1]
        boxes(ctl_log)
        script = Script(folder, "refused.js", REFUSED % {"held": ids["Gehalten"], "gone": ids["Geloescht"],
                                                         "changed": ids["Geaendert"], "secret": ids["Geheim"]})
        script.at("read")
        oxtest.require("the other station deletes", "ok", station.run("delete %s" % ids["Geloescht"]))
        oxtest.require("the other station changes", "ok", station.run("change %s Anders %d" % (ids["Geaendert"], DAY)))
        # The hold last: a write of another row on the station's table would end its record lock.
        oxtest.require("the other station holds the row", "ok", station.run("hold %s" % ids["Gehalten"]))
        script.go("read")
        answers = script.answers()
        station.run("release")
    finally:
        station.close()
    in_use = "!" + text_of(strings, "IDS_DB_RECORD_IN_USE")
    expected = {
        "saveheld": in_use, "removeheld": in_use, "collectionremoveheld": in_use, "removeall": in_use,
        "savegone": "!" + text_of(strings, "IDS_ENTRY_GONE"),
        "savechanged": "!" + text_of(strings, "IDS_ENTRY_CHANGED_MEANWHILE"),
        "missingdir": '!Das Datenverzeichnis "%sgibtesnicht" existiert nicht. Es wird weiter mit dem bisherigen '
                      'Datenverzeichnis gearbeitet.' % (oxtest.winpath(data) + "\\"),
        "dirkept": "=true", "saveafter": "=true", "changedkept": "=Anders",
        "saveprivate": "!" + text_of(strings, "IDS_PRIVATE_ENTRY"),
        "removeprivate": "!" + text_of(strings, "IDS_PRIVATE_ENTRY"),
    }
    oxtest.check("refused: the script ran through its calls", None, answers.get("fatal"))
    for name, value in expected.items():
        oxtest.check("refused: " + name, value, answers.get(name))
    oxtest.check("refused: no box of OX while the script called", [], boxes(ctl_log))
    oxtest.check("refused: the held entry kept", "Gehalten", (row_of(data, ids["Gehalten"]) or {}).get("BETREFF"))
    oxtest.check("refused: RemoveAll removed the others", [None, None],
                 [row_of(data, ids["Andere"]), row_of(data, ids["Geaendert"])])
    after = answers.get("idafter", "=0")[1:]
    oxtest.check("refused: the save after the missing directory went to the directory kept", "Danach",
                 (row_of(data, after) or {}).get("BETREFF"))


# The table damaged under the script: its filters' answers.
DAMAGED = PROLOGUE + r"""
var c = o.Appointments;
function said(name, f) {
    try { out.push(name + "=" + f()); }
    catch (e) { out.push(name + "!" + e.description.replace(/\r?\n/g, "\\n")); }
}
step("cut");
said("filter", function () { return c.SetFilter(4, "", "", "MEIER"); });
said("filteragain", function () { return c.SetFilter(4, "", "", "MEIER"); });
step("user");
""" + EPILOGUE


def cut_last_row(data):
    """The schedule table cut in the middle of its last row (its header still counts it)."""
    path = [os.path.join(data, n) for n in os.listdir(data) if n.upper() == "OX4.DBE"][0]
    with open(path, "rb") as f:
        header = f.read(12)
    count = int.from_bytes(header[4:8], "little")
    size, length = int.from_bytes(header[8:10], "little"), int.from_bytes(header[10:12], "little")
    oxtest.require("the table has rows", True, count > 0)
    os.truncate(path, size + (count - 1) * length + length // 2)


def damaged(folder, data, ctl_log):
    script = Script(folder, "damaged.js", DAMAGED)
    script.at("cut")
    boxes(ctl_log)
    cut_last_row(data)
    script.go("cut")
    script.at("user")
    oxtest.check("damaged: no box of OX while the script filtered", [], boxes(ctl_log))
    # The same reload outside a script's call: the main window's "reset filters".
    oxtest.check("damaged: the filters reset by the user", "posted 1",
                 oxtest.run("ox_shell_probe", "post", str(ID_RESET_FILTERS), timeout=120).strip())
    shown = oxtest.wait_until(lambda: boxes_so_far(ctl_log, 2), timeout=120)
    script.go("user")
    answers = script.answers()
    read_error = "Fehlercode: 29\\n(Lesefehler)"
    oxtest.check("damaged: the script ran through its calls", None, answers.get("fatal"))
    oxtest.check("damaged: SetFilter ends with the read error", "!" + read_error, answers.get("filter"))
    oxtest.check("damaged: again", "!" + read_error, answers.get("filteragain"))
    oxtest.check("damaged: the user's reload shows the read error and the repair hint",
                 [("FEHLER BEI: DBF-RuntimeError (OX4)", read_error),
                  ("Lesefehler", "Achtung, die Datenbank ist in einem instabilen Zustand! Versuchen Sie "
                                 "Datei>Reparatur>Reindex, beenden das Programm und starten es erneut!")],
                 [tuple(line.split("\t")[1:3]) for line in (shown or [])[:2]])


def boxes_so_far(ctl_log, count):
    """The boxes of the log once it holds count of them (the log kept), else None."""
    if not os.path.exists(ctl_log):
        return None
    with open(ctl_log, encoding="cp1252", errors="replace") as f:
        lines = [line.rstrip("\r\n") for line in f if line.startswith("MessageBox")]
    return lines if len(lines) >= count else None


def main():
    folder = oxtest.folder("ox_automation_saves_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    with open(os.path.join(os.environ["OX_SOURCE_DIR"], "app", "data", "DataStrings.rc"), encoding="utf-8") as f:
        strings = f.read().splitlines()
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", "MEIER")
        oxtest.register_ox("registered", required=True)
        saved_again(folder, data, ctl_log)
        refused(folder, data, ctl_log, strings)
        damaged(folder, data, ctl_log)
    finally:
        clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
