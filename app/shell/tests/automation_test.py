"""Scripts against OX under Wine's cscript: the to-do object's rules, the recurrence pattern of an
appointment, Display of a to-do, the euro sign through the setters, and the two collections walked, filtered
and emptied (a moved entry, another user's entries and the status pane included); the rows checked as another
program reads them (dbfread)."""
import datetime
import os
import subprocess
import sys
import time

import dbfread

import oxtest
import shell_window_test

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"


def reg(*args):
    return oxtest.reg(*args)


def set_setting(name, kind, value):
    reg("add", SETTINGS, "/v", name, "/t", kind, "/d", str(value), "/f")


def clear_settings():
    # the program's defaults (a setting another test left would change what this one sees)
    shell_window_test.clear_settings()


def run_script(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "w", encoding="cp1252", newline="\r\n") as f:
        f.write(text)
    done = subprocess.run(oxtest.wine() + ["cscript", "//nologo", name], cwd=folder, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, timeout=300)
    out = done.stdout.decode("cp1252", "replace")
    if "END" not in out:
        oxtest.fail("%s did not run to its end: %s" % (name, out[-800:]))
    answers = {}
    for line in out.splitlines():
        for sep in ("=", "!"):
            if sep in line:
                key, value = line.split(sep, 1)
                answers[key.strip()] = sep + value.strip()
                break
    return answers


def rows(data, encoding="cp850"):
    path = [os.path.join(data, n) for n in os.listdir(data) if n.upper() == "OX4.DBE"][0]
    return [{k.upper(): v for k, v in row.items()} for row in dbfread.DBF(path, encoding=encoding)]


PROLOGUE = r"""
var out = [];
function check(name, f) {
    try { out.push(name + "=" + f()); }
    catch (e) { out.push(name + "!" + (e.number >>> 0).toString(16)); }
}
function ole(y, mo, d, h, mi, s) { return Date.UTC(y, mo - 1, d, h, mi, s) / 86400000 + 25569; }
// Dates come back as dates of the local time zone.
function show(v) { var d = new Date(v);
    return d.getFullYear() + "-" + (d.getMonth() + 1) + "-" + d.getDate() + " " + d.getHours() + ":" + d.getMinutes(); }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
try {
"""

EPILOGUE = r"""
} catch (e) { out.push("fatal!" + (e.number >>> 0).toString(16) + " " + e.description); }
WScript.Echo(out.join("\n"));
WScript.Echo("END");
"""

TODO = PROLOGUE + r"""
var t = o.Todos.Add();
t.Start = 0;
check("start0", function () { return show(t.Start); });
t.Start = ole(2024, 5, 2, 9, 0, 0);
t.End = ole(2024, 5, 10, 17, 30, 0);
check("startmoved", function () { return show(t.Start); });
check("end", function () { return show(t.End); });
t.PercentComplete = 150;
check("pc150", function () { return t.PercentComplete; });
t.PercentComplete = -3;
check("pcneg", function () { return t.PercentComplete; });
t.PercentComplete = 40;
check("pc40", function () { return t.PercentComplete; });
t.Importance = 0;
check("imp0", function () { return t.Importance; });
t.Importance = 9;
check("imp9", function () { return t.Importance; });
t.ActionDataString = "Parameter";
t.ActionData = 42;
check("actiondata", function () { return t.ActionDataString; });
check("nolocation", function () { return "[" + t.Location + "]"; });
check("badstart", function () { t.Start = "kein Datum"; return "set"; });
check("startkept", function () { return show(t.Start); });
var n = o.Todos.Add();
n.Subject = "Ohne Datum";
n.Importance = 2;
n.PercentComplete = 0;
n.PercentComplete = 40;
check("save", function () { return n.Save(); });
check("savedstart", function () { return show(n.Start); });
check("savedid", function () { return n.UniqueID; });
check("byid", function () { return o.Todos.ItemByUniqueID(n.UniqueID).Subject; });
check("byidzeros", function () { return o.Todos.ItemByUniqueID(("0000000000" + n.UniqueID).slice(-10)).Subject; });
check("byidneg", function () { return o.Todos.ItemByUniqueID("-5") == null; });
check("byidabc", function () { return o.Todos.ItemByUniqueID("abc") == null; });
check("byid11", function () { return o.Todos.ItemByUniqueID("12345678901") == null; });
// A new to-do begins "N"; 40 percent of a new one is "I".
var fresh = o.Todos.Add();
fresh.Subject = "Neu aus Skript";
check("freshsave", function () { return fresh.Save(); });
var part = o.Todos.Add();
part.Subject = "Teils erledigt";
part.PercentComplete = 40;
check("partsave", function () { return part.Save(); });
""" + EPILOGUE

PATTERN = PROLOGUE + r"""
var a = o.Appointments.Add();
a.Start = ole(2024, 5, 2, 10, 0, 0);
a.End = ole(2024, 5, 2, 11, 30, 0);
var p = a.RecurrencePattern;
check("type", function () { return p.RecurrenceType; });
check("interval", function () { return p.Interval; });
check("mask", function () { return p.DayOfWeekMask; });
check("starttime", function () { return show(p.StartTime); });
check("duration", function () { return p.Duration; });
p.RecurrenceType = 1; p.DayOfWeekMask = 42;
check("weekly", function () { return a.IsRecurring + "/" + p.DayOfWeekMask; });
p.RecurrenceType = 0; p.DayOfWeekMask = 127;
check("daily127", function () { return p.DayOfWeekMask; });
p.DayOfWeekMask = 60;
check("daily60", function () { return p.DayOfWeekMask; });
p.RecurrenceType = 3; p.DayOfWeekMask = 20;
check("nth20", function () { return p.DayOfWeekMask; });
p.RecurrenceType = 4;
check("type4", function () { return p.RecurrenceType; });
p.StartTime = ole(2024, 5, 2, 10, 0, 0);
p.Duration = 2000;
check("duration2000", function () { return p.Duration + "/" + show(p.EndTime); });
p.Duration = 2147483647;
check("durationmax", function () { return p.Duration + "/" + show(p.EndTime); });
p.NoEndDate = true;
p.PatternEndDate = ole(2300, 1, 1, 0, 0, 0);
check("enddate", function () { return show(p.PatternEndDate) + "/" + p.NoEndDate; });
p.RecurrenceType = 2; p.MonthOfYear = 3;
check("monthly", function () { return p.Interval; });
check("second", function () { return a.RecurrencePattern.Interval; });
""" + EPILOGUE

# The pattern keeps its appointment object alive after the client let it go.
KEEPALIVE = r"""
Set o = CreateObject("Orvex.Application")
Set a = o.Appointments.Add()
Set p = a.RecurrencePattern
Set a = Nothing
p.RecurrenceType = 0
p.Interval = 3
WScript.Echo "kept=" & p.Interval
Set p = Nothing
WScript.Echo "END"
"""

COLLECTION = PROLOGUE + r"""
var c = o.%(coll)s;
var base = c.Count;
check("count0", function () { return base; });
var made = [];
for (var i = 0; i < 4; i++) {
    var e = c.Add(); e.Subject = "E" + i; e.Start = ole(2031, 1, 6 + i, 9, 0, 0); e.End = ole(2031, 1, 6 + i, 10, 0, 0);
    e.Save(); made.push(e.UniqueID);
}
check("countadd", function () { return c.Count - base; });
var seen = {}, dup = 0, got = 0;
for (var i = 1; i <= c.Count; i++) { var x = c.Item(i); if (x != null) { got++; if (seen[x.UniqueID]) dup++; seen[x.UniqueID] = 1; } }
check("walk", function () { return got + "/" + dup + "/" + (got == c.Count); });
check("item0", function () { return c.Item(0) == null; });
check("itemover", function () { return c.Item(c.Count + 1) == null; });
check("itemneg", function () { return c.Item(-1) == null; });
check("itemabc", function () { return c.Item("abc") == null; });
check("itemagain", function () { return c.Item(3).UniqueID == c.Item(3).UniqueID; });
var third = c.Item(3).UniqueID;
check("remove2", function () { return c.Remove(2); });
check("after", function () { return c.Item(2).UniqueID == third; });
check("filter0", function () { return c.SetFilter(0, "", "", "") + "/" + c.Count; });
var long = ""; for (var i = 0; i < 300; i++) long += "X";
check("filterlong", function () { return c.SetFilter(4, "", "", long) + "/" + c.Count; });
check("filtermeier", function () { return c.SetFilter(4, "", "", "MEIER") + "/" + c.Count; });
check("argcount", function () { return c.Item(); });
check("removeall", function () { return c.RemoveAll() + "/" + c.Count; });
""" + EPILOGUE


# Bad input from a client: each call answers FALSE, no object or a dispatch error, and OX runs on.
BAD_INPUT = PROLOGUE + r"""
var c = o.Appointments;
c.SetFilter(4, "", "", "MEIER");
var n = c.Count;
check("count", function () { return n > 0; });
check("itemabc", function () { return c.Item("abc") == null; });
var first = c.Item(1);
var before = first.Start;
check("badstart", function () { first.Start = "kein Datum"; return "set"; });
check("startkept", function () { return first.Start - before; });
var long = ""; for (var i = 0; i < 300; i++) long += "X";
check("filterlong", function () { return c.SetFilter(4, "", "", long) + "/" + c.Count; });
check("noargs", function () { return c.Item(); });
check("twoargs", function () { return c.Item(1, 2); });
check("filterargs", function () { return c.SetFilter(4); });
check("runson", function () { return c.SetFilter(4, "", "", "MEIER") + "/" + (c.Count == n); });
""" + EPILOGUE


def bad_input(folder, data):
    stored = sorted(tuple(sorted((k, str(v)) for k, v in r.items())) for r in rows(data))
    answers = run_script(folder, "bad.js", BAD_INPUT)
    oxtest.check("bad input: entries to walk", "=true", answers.get("count"))
    oxtest.check("bad input: Item('abc') gives no object or an error", True,
                 answers.get("itemabc") == "=true" or answers.get("itemabc", "").startswith("!"))
    oxtest.check("bad input: Start 'kein Datum' refused, the start kept", (True, "=0"),
                 (answers.get("badstart", "").startswith("!"), answers.get("startkept")))
    oxtest.check("bad input: a 300-character user filters to nothing", "=true/0", answers.get("filterlong"))
    oxtest.check("bad input: wrong argument counts are dispatch errors", [True, True, True],
                 [answers.get(k, "").startswith("!") for k in ("noargs", "twoargs", "filterargs")])
    oxtest.check("bad input: OX runs on", "=true/true", answers.get("runson"))
    oxtest.check("bad input: no row changed", stored,
                 sorted(tuple(sorted((k, str(v)) for k, v in r.items())) for r in rows(data)))


# Item from 1 to Count, then 3 and 2: OX (started with OX_TEST_ITEM_LOG) logs the rows each call
# read.
READS = PROLOGUE + r"""
var t = o.Todos;
for (var i = 0; i < 4; i++) {
    var e = t.Add(); e.Subject = "Lesen " + i; e.Start = ole(2033, 3, 1 + i, 9, 0, 0); e.Save();
}
t.SetFilter(4, "", "", "MEIER");
var n = t.Count;
for (var i = 1; i <= n; i++) t.Item(i);
t.Item(3);
t.Item(2);
check("count", function () { return n; });
""" + EPILOGUE


def reads_per_item(folder, item_log):
    """Counting up reads one row per call; any other order reads from the start."""
    if os.path.exists(item_log):
        os.remove(item_log)
    answers = run_script(folder, "reads.js", READS)
    n = int(answers.get("count", "=0")[1:])
    oxtest.check("reads: to-dos to walk", True, n >= 4)
    logged = [tuple(int(v) for v in line.split()) for line in oxtest.file_lines(item_log) if line.strip()]
    oxtest.check("reads: one row per call counting up, from the start otherwise",
                 [(i, 1) for i in range(1, n + 1)] + [(3, 3), (2, 2)], logged)


# Walks the collection from 1 to Count again and again while another client adds and deletes
# entries and the update thread reloads the maps; each object must be a real entry.
WALKER = PROLOGUE + r"""
var c = o.Appointments, fs = new ActiveXObject("Scripting.FileSystemObject");
var walks = 0, items = 0, bad = 0;
var ready = fs.CreateTextFile("walker.ready", true);
ready.Write("1");
ready.Close();
while (!fs.FileExists("mutator.done") || walks < 3) {
    var n = c.Count;
    for (var i = 1; i <= n; i++) {
        var x = c.Item(i);
        if (x == null) continue;
        items++;
        if (x.UniqueID == "0" || x.Subject.charAt(0) != "F") bad++;
    }
    walks++;
    if (walks > 30) break;
}
check("walks", function () { return walks >= 3; });
check("items", function () { return items > 0; });
check("bad", function () { return bad; });
""" + EPILOGUE

MUTATOR = PROLOGUE + r"""
var c = o.Appointments, kept = [];
for (var i = 0; i < 40; i++) {
    var e = c.Add(); e.Subject = "F" + i; e.Start = ole(2032, 2, 1 + i % 20, 8, 0, 0); e.End = ole(2032, 2, 1 + i % 20, 9, 0, 0);
    e.Save();
    if (i % 2 == 1) e.Remove(); else kept.push(e);
}
for (var i = 0; i < kept.length; i += 3) kept[i].Remove();
check("mutated", function () { return true; });
""" + EPILOGUE


# Rows written beforehand (ox_reminder_fixture others): a moved entry of MEIER and its target, an
# appointment and a to-do of SCHULZ. The script waits for "pane.done" while the test reads the
# status pane.
OTHERS = PROLOGUE + r"""
var fs = new ActiveXObject("Scripting.FileSystemObject");
var c = o.Appointments;
check("moved", function () { return c.ItemByUniqueID("%(copy)s").Location + "/" + c.ItemByUniqueID("%(copy10)s").UniqueID; });
var walked = [];
for (var i = 1; i <= c.Count; i++) { var x = c.Item(i); if (x != null) walked.push(x.Location); }
check("walk", function () { return walked.join(","); });
check("filterschulz", function () { return c.SetFilter(4, "", "", "SCHULZ") + "/" + c.Count; });
var ready = fs.CreateTextFile("pane.ready", true);
ready.Write("1");
ready.Close();
while (!fs.FileExists("pane.done")) o.GetOptions(1);
check("removeall", function () { return c.RemoveAll() + "/" + c.Count; });
check("countafter", function () { return c.Count; });
var t = o.Todos;
check("todofilter", function () { return t.SetFilter(4, "", "", "SCHULZ") + "/" + t.Count; });
check("todoremoveall", function () { return t.RemoveAll() + "/" + t.Count; });
check("todocountafter", function () { return t.Count; });
c.SetFilter(4, "", "", "MEIER");
""" + EPILOGUE


def others(folder, data):
    """A moved entry by its id and left out of the walk; SetFilter by user shows in pane 2;
    RemoveAll over another user's entries without the right to manage them ends and keeps them."""
    written = subprocess.run(oxtest.command("ox_reminder_fixture", oxtest.winpath(data), "others"),
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120).stdout.decode("latin-1")
    ids = dict(line.split() for line in written.splitlines() if len(line.split()) == 2)
    with open(os.path.join(folder, "others.js"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write(OTHERS % {"copy": ids.get("copy", "0"), "copy10": "%010d" % int(ids.get("copy", "0"))})
    script = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "others.js"], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    pane = ""
    deadline = time.monotonic() + 240
    while time.monotonic() < deadline and not os.path.exists(os.path.join(folder, "pane.ready")):
        time.sleep(0.2)
    while time.monotonic() < deadline:
        pane = subprocess.run(oxtest.command("ox_shell_probe", "pane", "2"), stdout=subprocess.PIPE,
                              stderr=subprocess.STDOUT, timeout=120).stdout.decode("cp1252", "replace").strip()
        if pane == "pane=Termine: 1":
            break
        time.sleep(0.2)
    open(os.path.join(folder, "pane.done"), "w").close()
    out = script.communicate(timeout=600)[0].decode("cp1252", "replace")
    oxtest.check_exit("others.js", script.returncode)
    if "END" not in out:
        oxtest.fail("others.js did not run to its end: " + out[-800:])
    answers = {line.split("=", 1)[0]: line.split("=", 1)[1] for line in out.splitlines() if "=" in line}
    errors = {line.split("!", 1)[0]: "!" + line.split("!", 1)[1] for line in out.splitlines()
              if "!" in line and "=" not in line}
    oxtest.check("moved entry by its id", "Kopie/%d" % int(ids.get("copy", "0")), answers.get("moved"))
    oxtest.check("the walk leaves the moved entry out", "Zielraum", answers.get("walk"))
    oxtest.check("SetFilter by user", "true/1", answers.get("filterschulz"))
    oxtest.check("pane 2 says so", "pane=Termine: 1", pane)
    # (the refusal is the script's error; the entry stays)
    oxtest.check("RemoveAll without the right is refused, the entry stays", (True, "1"),
                 ("removeall" in errors, answers.get("countafter")))
    oxtest.check("to-dos: SetFilter by user", "true/1", answers.get("todofilter"))
    oxtest.check("to-dos: RemoveAll refused, the entry stays", (True, "1"),
                 ("todoremoveall" in errors, answers.get("todocountafter")))
    kept = [r["TYPE"] for r in rows(data) if r["USER"] == "SCHULZ"]
    oxtest.check("SCHULZ's rows stay", ["TD", "AF"], sorted(kept, reverse=True))


# Display of a to-do opens the to-do dialog (answered Cancel by the controls library unattended):
# nothing is saved.
DISPLAY = PROLOGUE + r"""
var t = o.Todos.Add();
t.Subject = "Nur angezeigt";
t.Importance = 4;
check("display", function () { return t.Display(); });
""" + EPILOGUE


def display_todo(folder, data, ctl_log):
    answers = run_script(folder, "display.js", DISPLAY)
    oxtest.check("to-do Display: cancelled", "=false", answers.get("display"))
    lines = open(ctl_log, encoding="cp1252", errors="replace").read().splitlines() if os.path.exists(ctl_log) else []
    oxtest.check("to-do Display: the to-do dialog, cancelled", True,
                 any(line.startswith("Dialog\tAufgabe\t2") for line in lines))
    oxtest.check("to-do Display: nothing saved", [], [r for r in rows(data) if r["BETREFF"] == "Nur angezeigt"])


# The euro sign through the scripts' setters of an appointment and a to-do (subject, place,
# participants, plain notes): kept in the table as code page 858 has it (0xD5 of code page 850),
# read back as the euro sign by a new object of the entry.
EURO = PROLOGUE + r"""
var text = "Kosten 50 \u20AC Anzahlung";
var a = o.Appointments.Add();
a.Subject = text; a.Location = "Kasse \u20AC"; a.Contact = "\u20AC-Team"; a.BodyPlain = "Betrag: 50 \u20AC";
a.Start = ole(2031, 3, 4, 10, 0, 0); a.End = ole(2031, 3, 4, 11, 0, 0);
check("saved", function () { return a.Save(); });
var t = o.Todos.Add();
t.Subject = text;
check("todosaved", function () { return t.Save(); });
var b = o.Appointments.ItemByUniqueID(a.UniqueID);
check("subject", function () { return b.Subject == text; });
check("euro", function () { return b.Subject.charCodeAt(10); });
check("place", function () { return b.Location == "Kasse \u20AC"; });
check("contact", function () { return b.Contact == "\u20AC-Team"; });
check("body", function () { return b.BodyPlain == "Betrag: 50 \u20AC"; });
check("todo", function () { return o.Todos.ItemByUniqueID(t.UniqueID).Subject == text; });
check("id", function () { return a.UniqueID; });
""" + EPILOGUE


def euro_sign(folder, data):
    answers = run_script(folder, "euro.js", EURO)
    for name in ("saved", "todosaved", "subject", "place", "contact", "body", "todo"):
        oxtest.check("euro sign: " + name, "=true", answers.get(name))
    oxtest.check("euro sign: read back as U+20AC", "=8364", answers.get("euro"))
    record_id = answers.get("id", "=0")[1:]
    raw = [r for r in rows(data, "latin-1") if str(r["RECORDID"]).lstrip("0") == record_id]
    oxtest.check("euro sign: stored as the byte 0xD5", ["Kosten 50 \xd5 Anzahlung"], [r["BETREFF"].rstrip() for r in raw])
    stored = [(r["BETREFF"].rstrip(), r["ORT"].rstrip(), r["WITH"].rstrip()) for r in rows(data, "cp858")
              if r["BETREFF"].startswith("Kosten 50")]
    oxtest.check("euro sign: code page 858 reads it (python3 dbfread)",
                 [("Kosten 50 \u20ac Anzahlung", "Kasse \u20ac", "\u20ac-Team"), ("Kosten 50 \u20ac Anzahlung", "", "")],
                 sorted(stored, reverse=True))


def concurrent_walk(folder):
    """F17: the walker's objects stay real entries while the maps change under it."""
    for name, text in (("walker.js", WALKER), ("mutator.js", MUTATOR)):
        with open(os.path.join(folder, name), "w", encoding="cp1252", newline="\r\n") as f:
            f.write(text)
    seed = run_script(folder, "seed.js", PROLOGUE + r"""
var c = o.Appointments;
for (var i = 0; i < 20; i++) { var e = c.Add(); e.Subject = "F-" + i; e.Start = ole(2032, 1, 1 + i, 8, 0, 0); e.Save(); }
check("seeded", function () { return c.Count; });
""" + EPILOGUE)
    oxtest.check("seeded", "=20", seed.get("seeded"))
    holder = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "walker.js"], cwd=folder,
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    # The mutator's program starts once the walker's has: two activations of the server at the
    # same moment race (one client may get no object).
    if not oxtest.wait_for_file(os.path.join(folder, "walker.ready")):
        holder.kill()
        oxtest.require("the walker connected", "walker.ready", holder.communicate()[0].decode("cp1252", "replace"))
    mutated = run_script(folder, "mutator.js", MUTATOR)
    open(os.path.join(folder, "mutator.done"), "w").close()
    out = holder.communicate(timeout=600)[0].decode("cp1252", "replace")
    oxtest.check_exit("walker.js", holder.returncode)
    if "END" not in out:
        oxtest.fail("walker.js did not run to its end: " + out[-800:])
    oxtest.check("mutator ran", "=true", mutated.get("mutated", str(mutated)))
    answers = {line.split("=", 1)[0]: line.split("=", 1)[1] for line in out.splitlines() if "=" in line}
    oxtest.check("walker walked", "true", answers.get("walks"))
    oxtest.check("walker got objects", "true", answers.get("items"))
    oxtest.check("every object a real entry", "0", answers.get("bad"))


def main():
    folder = oxtest.folder("ox_automation_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["OX_TEST_RELOAD_INTERVAL"] = "200"
    item_log = os.path.join(folder, "items.log")
    os.environ["OX_TEST_ITEM_LOG"] = oxtest.winpath(item_log)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", "MEIER")
        oxtest.register_ox("registered")

        answers = run_script(folder, "todo.js", TODO)
        today = datetime.date.today()
        expected = {
            "start0": "=1900-12-31 0:0", "startmoved": "=2024-5-2 17:30", "end": "=2024-5-10 17:30",
            "pc150": "=100", "pcneg": "=0", "pc40": "=40", "imp0": "=1", "imp9": "=5",
            "actiondata": "=Parameter", "startkept": "=2024-5-2 17:30", "save": "=true",
            "freshsave": "=true", "partsave": "=true", "byid": "=Ohne Datum", "byidzeros": "=Ohne Datum", "byidneg": "=true", "byidabc": "=true",
            "byid11": "=true",
        }
        for name, value in expected.items():
            oxtest.check("todo " + name, value, answers.get(name))
        # (the script host answers an unknown member with an error or with undefined)
        oxtest.check("todo has no location", True,
                     answers.get("nolocation", "") == "=[undefined]" or answers.get("nolocation", "").startswith("!"))
        oxtest.check("todo bad start refused", True, answers.get("badstart", "").startswith("!"))
        oxtest.check("todo saved today", True,
                     answers.get("savedstart", "").startswith("=%d-%d-%d " % (today.year, today.month, today.day)))
        record_id = answers.get("savedid", "=0")[1:]
        stored = [r for r in rows(data) if str(r["RECORDID"]).lstrip("0") == record_id]
        oxtest.check("todo row", [("TD", "2", 40, "I")],
                     [(r["TYPE"], str(r["PRIO"]).strip(), int(r["PERCDONE"]), r["TODOSTAT"]) for r in stored])
        oxtest.check("a script's new to-dos: state N, and I at 40 percent", [("Neu aus Skript", "N", 0),
                                                                             ("Teils erledigt", "I", 40)],
                     sorted((r["BETREFF"].strip(), r["TODOSTAT"], int(r["PERCDONE"])) for r in rows(data)
                            if r["BETREFF"].strip() in ("Neu aus Skript", "Teils erledigt")))

        answers = run_script(folder, "pattern.js", PATTERN)
        expected = {
            "type": "=-1", "interval": "=0", "mask": "=0", "starttime": "=1899-12-30 0:0", "duration": "=90",
            "weekly": "=true/42", "daily127": "=62", "daily60": "=0", "nth20": "=4", "type4": "=3",
            "duration2000": "=839/2024-5-2 23:59", "durationmax": "=839/2024-5-2 23:59",
            "enddate": "=2199-12-31 0:0/false", "monthly": "=3", "second": "=3",
        }
        for name, value in expected.items():
            oxtest.check("pattern " + name, value, answers.get(name))

        answers = run_script(folder, "keep.vbs", KEEPALIVE)
        oxtest.check("pattern keeps its appointment", "=3", answers.get("kept"))

        others(folder, data)
        display_todo(folder, data, ctl_log)
        euro_sign(folder, data)
        bad_input(folder, data)
        reads_per_item(folder, item_log)

        for coll in ("Appointments", "Todos"):
            answers = run_script(folder, coll + ".js", COLLECTION % {"coll": coll})
            base = int(answers.get("count0", "=0")[1:])
            expected = {
                "countadd": "=4", "walk": "=%d/0/true" % (base + 4), "item0": "=true", "itemover": "=true",
                "itemneg": "=true", "itemagain": "=true", "remove2": "=true", "after": "=true",
                "filter0": "=true/%d" % (base + 3), "filtermeier": "=true/%d" % (base + 3),
                "removeall": "=true/0",
            }
            for name, value in expected.items():
                oxtest.check(coll + " " + name, value, answers.get(name))
            oxtest.check(coll + " Item('abc') answers no object or an error", True,
                         answers.get("itemabc") in ("=true",) or answers.get("itemabc", "").startswith("!"))
            oxtest.check(coll + " wrong argument count is an error", True, answers.get("argcount", "").startswith("!"))
            oxtest.check(coll + " long user filter runs on", True, answers.get("filterlong", "").startswith(("=", "!")))

        concurrent_walk(folder)
    finally:
        clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
