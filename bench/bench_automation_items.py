#!/usr/bin/env python3
"""The appointment collection's Item walk through the automation interface, from JScript under
Wine's cscript (out of process: each call crosses to OX.exe):

- Item(1 ... Count) over 10,000 appointments (the cached position: each step reads one row);
- Item(Count ... 1) at 1,000 and 2,000 (each step walks from the head: quadratic, kept so);
- 1,000 Item + Subject calls, beside as many calls that read nothing (the cross-process cost),
  and those calls made the same way to the class library's test document server
  (afx_test_docserver: a hidden document/view program of its own, each call a property of its
  document), in the same run: what OX's own message loop adds to a cross-process call.

ox_reminder_fixture writes the appointments of MEIER (tomorrow) into a fresh data folder; the
script times itself and prints the figures.

    bash tools/bench.sh bench_automation_items
    OX_BENCH_ARGS="subject reverse" bash tools/bench.sh bench_automation_items

The reverse walks also print OX's anonymous memory before and after them (the walks' copies of
the keys); "reverse1000" runs the first of them alone.
"""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import oxtest  # noqa: E402

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"

SCRIPT = r"""
// (the driver reads OX's memory while the script waits: it writes <name>.ready, waits for <name>.go)
var fso = new ActiveXObject("Scripting.FileSystemObject");
function handOver(name) {
    fso.CreateTextFile(name + ".ready", true).Close();
    // (a busy wait: Wine's cscript has no WScript.Sleep)
    var end = new Date().getTime() + 60000;
    while (!fso.FileExists(name + ".go") && new Date().getTime() < end) {}
}
var o = new ActiveXObject("Orvex.Application");
var c = o.Appointments;
var n = c.Count, t0, got, i;
var mode = "%(mode)s";
if (mode == "forward") {
    t0 = new Date().getTime(); got = 0;
    for (i = 1; i <= n; i++) if (c.Item(i) != null) got++;
    WScript.Echo("forward " + n + " " + got + " " + (new Date().getTime() - t0));
} else if (mode == "reverse") {
    handOver("before");
    t0 = new Date().getTime(); got = 0;
    for (i = n; i >= 1; i--) if (c.Item(i) != null) got++;
    WScript.Echo("reverse " + n + " " + got + " " + (new Date().getTime() - t0));
    handOver("after");
} else {
    t0 = new Date().getTime(); got = 0;
    for (i = 1; i <= 1000 && i <= n; i++) if (c.Item(i).Subject != "") got++;
    WScript.Echo("subject " + n + " " + got + " " + (new Date().getTime() - t0));
    // the cross-process call alone: 2,000 calls that read nothing (two per Item + Subject pair)
    t0 = new Date().getTime(); got = 0;
    for (i = 1; i <= 1000; i++) if (c.Count > 0 && o.CurrentUser != "") got++;
    WScript.Echo("calls " + n + " " + got + " " + (new Date().getTime() - t0));
}
WScript.Echo("END");
"""

# The same 2,000 calls reading nothing, to the test document server.
DOC_SCRIPT = r"""
var d = new ActiveXObject("OX.TestDocServer");
var t0 = new Date().getTime(), got = 0, i;
for (i = 1; i <= 1000; i++) if (d.Visible != null && d.Title != "") got++;
WScript.Echo("calls " + got + " " + (new Date().getTime() - t0));
WScript.Echo("END");
"""


def load():
    return "%.1f" % os.getloadavg()[0]


def reg(*args):
    subprocess.run(oxtest.wine() + ["reg"] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)


def ox_memory():
    """The anonymous resident memory (kB) of the OX.exe of this Wine prefix, None when none runs."""
    prefix = os.environ.get("WINEPREFIX", "")
    found = None
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                if b"ox.exe" not in f.read().lower():
                    continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                if ("WINEPREFIX=" + prefix).encode() not in f.read().split(b"\0"):
                    continue
            with open("/proc/%s/status" % pid) as f:
                for line in f:
                    if line.startswith("RssAnon:"):
                        found = int(line.split()[1])
        except OSError:
            continue
    return found


def docserver_calls(folder):
    """Milliseconds of the 2,000 calls to the test document server; None when they did not run."""
    oxtest.run("afx_test_docserver", "/RegServer")
    try:
        with open(os.path.join(folder, "docserver.js"), "w", encoding="cp1252", newline="\r\n") as f:
            f.write(DOC_SCRIPT)
        out = subprocess.run(oxtest.wine() + ["cscript", "//nologo", "docserver.js"], cwd=folder,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                             timeout=600).stdout.decode("cp1252", "replace")
    finally:
        oxtest.run("afx_test_docserver", "/UnregServer")
    line = [l for l in out.splitlines() if l.startswith("calls ")]
    if not line or "END" not in out:
        print("the test document server's calls did not finish: %s" % out[-400:])
        return None
    return int(line[0].split()[2])


def measure(folder, count, mode):
    data = os.path.join(folder, "data%d" % count)
    if not os.path.isdir(data):
        os.mkdir(data)
        t = time.time()
        oxtest.run("ox_reminder_fixture", oxtest.winpath(data), "many", count, timeout=3600)
        print("fixture: %d appointments written in %.1f s" % (count, time.time() - t))
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(data), "/f")
    name = "%s%d.js" % (mode, count)
    with open(os.path.join(folder, name), "w", encoding="cp1252", newline="\r\n") as f:
        f.write(SCRIPT % {"mode": mode})
    process = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", name], cwd=folder, stdout=subprocess.PIPE,
                               stderr=subprocess.STDOUT)
    memory = {}
    if mode == "reverse":
        for moment in ("before", "after"):
            ready = os.path.join(folder, moment + ".ready")
            for _ in range(72000):
                if os.path.exists(ready) or process.poll() is not None:
                    break
                time.sleep(0.05)
            memory[moment] = ox_memory()
            if os.path.exists(ready):
                os.remove(ready)
            open(os.path.join(folder, moment + ".go"), "w").close()
    out = process.communicate(timeout=3600)[0].decode("cp1252", "replace")
    for moment in ("before", "after"):
        if os.path.exists(os.path.join(folder, moment + ".go")):
            os.remove(os.path.join(folder, moment + ".go"))
    line = [l for l in out.splitlines() if l.startswith(mode + " ")]
    if not line or "END" not in out:
        print("%s at %d: did not finish: %s" % (mode, count, out[-400:]))
        return
    _, n, got, ms = line[0].split()
    what = {"forward": "Item(1 ... Count)", "reverse": "Item(Count ... 1)", "subject": "1,000 Item + Subject"}[mode]
    print("%s, %s entries (%s objects): %.2f s; machine load %s" % (what, n, got, int(ms) / 1000.0, load()))
    if memory.get("before") and memory.get("after"):
        print("  OX's anonymous memory before the walk %.1f MB, after it %.1f MB (%+.1f MB)" %
              (memory["before"] / 1024.0, memory["after"] / 1024.0, (memory["after"] - memory["before"]) / 1024.0))
    calls = [l for l in out.splitlines() if l.startswith("calls ")]
    if calls:
        _, n, got, base = calls[0].split()
        print("  the same count of calls reading nothing (Count + CurrentUser): %.2f s; "
              "what Item and Subject add: %.2f s" % (int(base) / 1000.0, (int(ms) - int(base)) / 1000.0))
        doc = docserver_calls(folder)
        if doc is not None:
            print("  the same 2,000 calls to the test document server: %.2f s; OX's take %.2f times as long; "
                  "machine load %s" % (doc / 1000.0, int(base) / max(doc, 1), load()))
    # OX started by COM ends after its last client; the next run must not meet it still ending.
    for _ in range(6):
        if oxtest.run("ox_shell_probe", "gone", timeout=120).strip() == "ended 1":
            break


def main():
    folder = tempfile.mkdtemp(prefix="ox_bench_automation_")
    os.environ["VLCT11_UNATTENDED"] = "1"
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    done = subprocess.run(oxtest.command("OX", "/regserver"), cwd=folder, stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL, timeout=60)
    if done.returncode != 0:
        print("registration failed")
        return 1
    # OX_BENCH_ARGS may name the measurements to take: forward, subject, reverse
    wanted = os.environ.get("OX_BENCH_ARGS", "").split() or ["forward", "subject", "reverse"]
    if "forward" in wanted:
        measure(folder, 10000, "forward")
    if "subject" in wanted:
        measure(folder, 10000, "subject")
    if "reverse" in wanted or "reverse1000" in wanted:
        measure(folder, 1000, "reverse")
    if "reverse" in wanted:
        measure(folder, 2000, "reverse")
    return 0


if __name__ == "__main__":
    sys.exit(main())
