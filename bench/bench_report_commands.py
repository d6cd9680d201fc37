#!/usr/bin/env python3
"""OX.exe's "Ausgabe" commands on 10,000 appointments of the filter user: "Termin-Listen > PDF..."
and "> HTML..." with the report engine answering unattended. Figures: the time the main window is
blocked by the command (the run is synchronous: the probe sends the command and times the
answer), the time from the command to the finished file, and the same command in a copy of the
program folder whose report engine is the recording one with its log off (it answers every call
at once and writes nothing): that run is the program's own share (reading the rows, building the
values, the calls); the rest of the first run is the engine's. The reads alone come from
bench_report_reads (the filtered list walked and read by id in a process of its own)."""
import os
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests"))
import oxtest  # noqa: E402

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
COUNT = int(os.environ.get("OX_BENCH_ROWS", "10000"))


def reg(*args):
    subprocess.run(oxtest.wine() + ["reg"] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                   timeout=60)


def probe(*args):
    return oxtest.run("ox_shell_probe", *args, timeout=1800).strip()


def finished(path, stop, seconds=900):
    """Waits for the file to exist and keep its size for a second; its completion time."""
    deadline = time.time() + seconds
    size, since = -1, None
    while time.time() < deadline:
        now = os.path.getsize(path) if os.path.exists(path) else -1
        if now > 0 and now == size:
            if time.time() - since >= 1.0 or stop.is_set():
                return since
        else:
            size, since = now, time.time()
        time.sleep(0.02)
    return None


def blocked_ms(answer):
    parts = answer.split()
    return float(parts[3]) / 1000.0 if len(parts) == 4 and parts[1] == "1" else None


def run(folder, program, command_id, target, project):
    """(seconds blocked, seconds to the finished file or None)."""
    os.environ["VLCT11_DIALOGS"] = "IDOK;1020=" + oxtest.winpath(target).replace("\\", "\\\\")
    os.environ["VLCT11_FILENAME"] = oxtest.winpath(project)
    p = subprocess.Popen(oxtest.wine() + [program], cwd=folder, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL)
    try:
        probe("wait")
        stop = threading.Event()
        result = {}
        watcher = threading.Thread(target=lambda: result.update(done=finished(target, stop)))
        start = time.time()
        if target:
            watcher.start()
        blocked = blocked_ms(probe("timedcommand", command_id))
        stop.set()
        if target:
            watcher.join()
        done = result.get("done")
        probe("exit")
    finally:
        try:
            p.wait(timeout=60)
        except subprocess.TimeoutExpired:
            p.kill()
    return blocked, None if done is None else done - start


def recorder_copy(folder):
    """The program folder with the recording engine in place of the report engine."""
    bin_dir = os.environ["OX_BIN"]
    copy = os.path.join(folder, "bin-recorder")
    os.mkdir(copy)
    for name in os.listdir(bin_dir):
        if name.lower() != "vlrp11.dll":
            os.symlink(os.path.join(bin_dir, name), os.path.join(copy, name))
    shutil.copy(os.path.join(bin_dir, "rprecorder", "VLRP11.dll"), os.path.join(copy, "VLRP11.dll"))
    return os.path.join(copy, "OX.exe")


def figure(seconds):
    return "no answer" if seconds is None else "%.1f s" % seconds


def main():
    folder = tempfile.mkdtemp(prefix="ox_bench_reports_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ.pop("RPRECORDER_LOG", None)
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(data), "/f")
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    t = time.time()
    oxtest.run("ox_reminder_fixture", oxtest.winpath(data), "many", COUNT, timeout=3600)
    print("fixture: %d appointments written in %.1f s" % (COUNT, time.time() - t))
    # The reads alone, in a process of their own: the filtered list walked and read by id.
    print(oxtest.run("bench_report_reads", oxtest.winpath(data), "MEIER", timeout=1800).strip())
    program = os.path.join(os.environ["OX_BIN"], "OX.exe")
    recorder = recorder_copy(folder)
    for command_id, name, goal in ((32823, "liste.pdf", 5.0), (32796, "liste.html", 4.0)):
        target = os.path.join(folder, name)
        project = os.path.join(folder, "liste.ltd")
        # The copy first: the program started last is the build's own (it registers its server).
        own, _ = run(folder, recorder, str(command_id), "", project)
        blocked, written = run(folder, program, str(command_id), target, project)
        engine = None if blocked is None or own is None else blocked - own
        print("%s: %d appointments: window blocked %s (goal under %.0f s: %s), file finished after %s; "
              "reads and values (recording engine) %s, engine %s" %
              (name, COUNT, figure(blocked), goal, "met" if blocked is not None and blocked < goal else "missed",
               figure(written), figure(own), figure(engine)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
