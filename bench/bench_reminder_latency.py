#!/usr/bin/python3
"""Latency from a reminder falling due to its window on the screen, through the program.

    bash tools/bench.sh bench_reminder_latency

A JScript client (Wine's script host) starts OX through "Orvex.Application" on a fresh data folder,
saves an appointment whose reminder is due at once (start in two minutes, two minutes' lead) and
writes the moment of the save (milliseconds since 1970, the system clock); bench_reminder_latency.exe
watches for "Erinnerung - Termin" and writes the moment it became visible. Printed per run: the
latency, for the timer job's poll of 1 s (OX_TEST_TIMER_POLL=1) and of its 30 s default. The first
run of each starts OX cold; the figures include the timer job's next poll after the save.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"

SCRIPT = r"""
var fso = new ActiveXObject("Scripting.FileSystemObject");
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
function ole(d) { return Date.UTC(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds()) / 86400000 + 25569; }
var a = o.Appointments.Add();
a.Subject = "Messung";
a.Start = ole(new Date(new Date().getTime() + 120000));
a.ReminderMinutesBeforeStart = 2;
a.Reminder = true;
var ok = a.Save();
var saved = new Date().getTime();
var f = fso.CreateTextFile("saved.txt", true);
f.Write(ok ? String(saved) : "fail");
f.Close();
var started = new Date().getTime();
while (!fso.FileExists("done.flag") && new Date().getTime() - started < 120000)
    o.GetOptions(1);
"""


def wine():
    return [w for w in os.environ.get("OX_WINE", "/usr/lib/wine/wine64").split(";") if w]


def program(name, *args):
    return wine() + [os.path.join(os.environ["OX_BIN"], name + ".exe")] + list(args)


def winpath(path):
    return "Z:" + path.replace("/", "\\")


def reg(*args):
    subprocess.run(wine() + ["reg"] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def one_run(folder, poll):
    data = os.path.join(folder, "data")
    shutil.rmtree(data, ignore_errors=True)
    os.mkdir(data)
    for name in ("saved.txt", "done.flag"):
        if os.path.exists(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", winpath(data), "/f")
    if poll is None:
        os.environ.pop("OX_TEST_TIMER_POLL", None)
    else:
        os.environ["OX_TEST_TIMER_POLL"] = str(poll)
    watch = subprocess.Popen(program("bench_reminder_latency", "Erinnerung - Termin", "120"), stdout=subprocess.PIPE)
    client = subprocess.Popen(wine() + ["cscript", "//nologo", "due.js"], cwd=folder, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    seen = watch.communicate(timeout=180)[0].decode("latin-1").split()
    open(os.path.join(folder, "done.flag"), "w").close()
    client.wait(timeout=120)
    saved = open(os.path.join(folder, "saved.txt")).read().strip() if os.path.exists(os.path.join(folder, "saved.txt")) else ""
    if len(seen) != 2 or not saved.isdigit():
        return None
    return int(seen[1]) - int(saved)


def main():
    folder = tempfile.mkdtemp(prefix="bench_reminder_")
    with open(os.path.join(folder, "due.js"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write(SCRIPT)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "KEEP"
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    subprocess.run(program("OX", "/regserver"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)
    try:
        for poll, runs in ((1, 3), (None, 2)):
            label = "poll %s s" % (poll if poll is not None else "30 (default)")
            for n in range(runs):
                latency = one_run(folder, poll)
                print("%-20s run %d: %s" % (label, n + 1, "no window" if latency is None else "%d ms" % latency))
                sys.stdout.flush()
    finally:
        reg("delete", SETTINGS, "/v", "MainPath", "/f")
        reg("delete", SETTINGS, "/v", "CurrentUser", "/f")
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
