#!/usr/bin/env python3
"""OX.exe's "Ausgabe" commands on 10,000 appointments of the filter user: "Termin-Listen > PDF..."
and "> HTML..." with the report engine answering unattended. Figures: the time from the command
to the finished file, during which the main window is blocked (the run is synchronous)."""
import os
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import oxtest  # noqa: E402

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
COUNT = int(os.environ.get("OX_BENCH_ROWS", "10000"))


def reg(*args):
    subprocess.run(oxtest.wine() + ["reg"] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)


def probe(*args):
    return oxtest.run("ox_shell_probe", *args, timeout=600).strip()


def finished(path, seconds=900):
    """Waits for the file to exist and keep its size for a second; its completion time."""
    deadline = time.time() + seconds
    size, since = -1, None
    while time.time() < deadline:
        now = os.path.getsize(path) if os.path.exists(path) else -1
        if now > 0 and now == size:
            if time.time() - since >= 1.0:
                return since
        else:
            size, since = now, time.time()
        time.sleep(0.05)
    return None


def run(folder, command_id, target, project):
    os.environ["VLCT11_DIALOGS"] = "IDOK;1020=" + oxtest.winpath(target).replace("\\", "\\\\")
    os.environ["VLCT11_FILENAME"] = oxtest.winpath(project)
    p = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        probe("wait")
        start = time.time()
        subprocess.Popen(oxtest.command("ox_shell_probe", "command", command_id), stdout=subprocess.DEVNULL)
        done = finished(target)
        probe("exit")
    finally:
        try:
            p.wait(timeout=60)
        except subprocess.TimeoutExpired:
            p.kill()
    return None if done is None else done - start


def main():
    folder = tempfile.mkdtemp(prefix="ox_bench_reports_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(data), "/f")
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    t = time.time()
    oxtest.run("ox_reminder_fixture", oxtest.winpath(data), "many", COUNT, timeout=3600)
    print("fixture: %d appointments written in %.1f s" % (COUNT, time.time() - t))
    for command_id, name in ((32823, "liste.pdf"), (32796, "liste.html")):
        seconds = run(folder, command_id, os.path.join(folder, name), os.path.join(folder, "liste.ltd"))
        print("%s: %d appointments, command to finished file (window blocked): %s" %
              (name, COUNT, "no file" if seconds is None else "%.1f s" % seconds))
    return 0


if __name__ == "__main__":
    sys.exit(main())
