#!/usr/bin/env python3
"""OX started on a data directory whose schedule table a reorganisation left half copied back: its
pack was killed in the copy back (the table's header marked with the date 0.0.0 and the write
ticket one on, as the pack leaves it), and its side file "ox4.dbe.pack" is gone; then with a folder
in the side file's place. OX says in German what happened and what to do, naming the table and the
side file, and ends; the table stays byte for byte as it was, and nothing is made beside it. The box
is the real one (the controls library attended), photographed for review: build/shots/pack-left.
A window on the screen and the real keyboard, so alone."""
import os
import subprocess
import sys

import oxtest
from oxtest import check
from shell_window_test import clear_settings, set_setting

USER = "MEIER"
TABLE = "OX4.DBE"
CAPTION = "Fehler beim \u00d6ffnen der Datenbank!"
HAPPENED = ("Die Datenbank\\n{table}\\nwurde gerade reorganisiert, als das Programm beendet wurde. Zum "
            "Abschluss der Reorganisation wird ihre Hilfsdatei\\n{side}\\ndaneben gebraucht; diese ")
NOT_OPENED = "\\n\\nDie Datenbank wird nicht ge\u00f6ffnet und bleibt unver\u00e4ndert. Bitte "
CASES = [
    ("missing", False,
     "fehlt." + NOT_OPENED + "stellen Sie die Hilfsdatei oder die Datenbank aus einer Datensicherung wieder her "
     "und starten Sie das Programm dann erneut."),
    ("folder", True,
     "kann nicht gelesen werden (ein anderes Programm h\u00e4lt sie ge\u00f6ffnet, an ihrer Stelle steht ein "
     "Ordner, oder sie ist besch\u00e4digt)." + NOT_OPENED + "beenden Sie das Programm, das die Hilfsdatei "
     "ge\u00f6ffnet h\u00e4lt, oder stellen Sie die Hilfsdatei oder die Datenbank aus einer Datensicherung "
     "wieder her und starten Sie das Programm dann erneut."),
]


def xdotool(*args, timeout=30):
    """xdotool's answer as words; none when it did not answer within scaled(timeout) seconds."""
    try:
        return subprocess.run(["xdotool"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                              timeout=oxtest.scaled(timeout)).stdout.decode().split()
    except subprocess.TimeoutExpired:
        return []


def mark_half_copied(path):
    """The header as a pack killed in its copy back leaves it: the date 0.0.0, the ticket one on."""
    with open(path, "r+b") as f:
        header = bytearray(f.read(14))
        header[1:4] = b"\0\0\0"
        ticket = (header[12] | header[13] << 8) + 1
        header[12:14] = bytes((ticket & 0xFF, ticket >> 8 & 0xFF))
        f.seek(0)
        f.write(header)


def box_of(log_path):
    """The message boxes the controls library logged: (caption, text) each."""
    if not os.path.exists(log_path):
        return []
    return [tuple(line.split("\t")[1:3]) for line in oxtest.file_lines(log_path) if line.startswith("MessageBox\t")]


def main():
    folder = oxtest.folder("ox_pack_left_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "pack-left"))
    os.makedirs(shots, exist_ok=True)
    # The boxes show as they are: the user's box is read on the screen.
    os.environ.pop("VLCT11_UNATTENDED", None)
    os.environ.pop("VLCT11_ANSWERS", None)
    table = os.path.join(data, TABLE)
    process = None
    try:
        oxtest.require("the week's entries", "written",
                       oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        mark_half_copied(table)
        with open(table, "rb") as f:
            before = f.read()
        files = sorted(os.listdir(data))
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        # The side file's name as the engine forms it: the table's full path in lower case.
        side = (oxtest.winpath(table) + ".pack").lower()
        for name, in_place, reason in CASES:
            side_path = table + ".pack"
            if in_place:
                os.mkdir(side_path)
            log_path = os.path.join(folder, "ctl-%s.log" % name)
            os.environ["VLCT11_LOG"] = oxtest.winpath(log_path)
            with open(os.path.join(folder, "ox-%s.log" % name), "ab") as log:
                process = subprocess.Popen(oxtest.command("OX", "/noregserver"), cwd=folder,
                                           stdout=subprocess.DEVNULL, stderr=log)
            # Wine gives a program's windows its name as their X class; the box is OX's one window.
            found = xdotool("search", "--sync", "--onlyvisible", "--class", "^ox", timeout=40)
            oxtest.require(name + ": OX shows a window (OX %s)" % oxtest.how_it_ended(process.poll()), True,
                           len(found) > 0)
            window = found[0]
            shot = os.path.join(shots, "side-file-%s.png" % name)
            subprocess.run(["import", "-window", window, shot], timeout=oxtest.scaled(30), check=True)
            check(name + ": screenshot written", True, os.path.getsize(shot) > 0)
            # Return on the box. One that did not end the program is pressed again only when the
            # display's focus is seen elsewhere, and the test says so.
            for attempt in range(5):
                subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=oxtest.scaled(10))
                subprocess.run(["xdotool", "key", "Return"], timeout=oxtest.scaled(10), check=True)
                if oxtest.wait_until(lambda: box_of(log_path), timeout=10):
                    break
                focus = " ".join(xdotool("getwindowfocus", timeout=10))
                if focus == window:
                    break
                print("harness retry: Return: the display's keyboard focus was on window %s, not the box %s"
                      % (focus, window), flush=True)
            oxtest.ended(process, name + ": OX ends after the box", timeout=20)
            process = None
            check(name + ": the box, its caption and its text",
                  [(CAPTION, HAPPENED.format(table=oxtest.winpath(table), side=side) + reason)], box_of(log_path))
            with open(table, "rb") as f:
                check(name + ": the table byte for byte as it was", True, f.read() == before)
            if in_place:
                check(name + ": the folder stays", True, os.path.isdir(side_path))
                os.rmdir(side_path)
            check(name + ": nothing made beside the table", files, sorted(os.listdir(data)))
    finally:
        if process is not None and process.poll() is None:
            process.kill()
            process.wait()
        clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
