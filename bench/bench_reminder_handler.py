#!/usr/bin/python3
"""The main frame's handler of a due reminder, in OX itself, with 100 reminder windows open.

    bash tools/bench.sh bench_reminder_handler

ox_reminder_fixture writes 110 appointments of MEIER with reminders due only tomorrow into a fresh
data folder; OX starts on it (the controller's map holds the 110) and bench_reminder_handler.exe
sends the due message for each id and waits for it: the first 100 fill the reminder window map,
the last 10 open their windows beside 100 others, then all 110 are sent again (windows open: the
handler only looks the id up). Each figure is a sent message's round trip between the two
processes; the WM_NULL line is the floor of such a round trip.
"""
import os
import shutil
import subprocess
import sys
import tempfile

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
MAP_SIZE = 100
ENTRIES = 110


def wine():
    return [w for w in os.environ.get("OX_WINE", "/usr/lib/wine/wine64").split(";") if w]


def program(name, *args):
    return wine() + [os.path.join(os.environ["OX_BIN"], name + ".exe")] + list(args)


def winpath(path):
    return "Z:" + path.replace("/", "\\")


def reg(*args):
    subprocess.run(wine() + ["reg"] + list(args), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)


def main():
    folder = tempfile.mkdtemp(prefix="bench_reminder_handler_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * (2 * ENTRIES))
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", winpath(data), "/f")
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    ox = None
    try:
        written = subprocess.run(program("ox_reminder_fixture", winpath(data), "many", str(ENTRIES)),
                                 stdout=subprocess.PIPE, timeout=120).stdout.decode("latin-1")
        ids = [line.split()[1] for line in written.splitlines() if line.startswith("entry ")]
        if len(ids) != ENTRIES or "0" in ids:
            print("fixture failed: " + written[-400:])
            return 1
        with open(os.path.join(folder, "ids.txt"), "w") as f:
            f.write(" ".join(ids))
        ox = subprocess.Popen(program("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        done = subprocess.run(program("bench_reminder_handler", "velmar chronivo",
                                      winpath(os.path.join(folder, "ids.txt")), str(MAP_SIZE)),
                              stdout=subprocess.PIPE, timeout=600)
        print(done.stdout.decode("latin-1"), end="")
    finally:
        if ox is not None:
            ox.kill()
            ox.wait(timeout=60)
        reg("delete", SETTINGS, "/v", "MainPath", "/f")
        reg("delete", SETTINGS, "/v", "CurrentUser", "/f")
        shutil.rmtree(folder, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
