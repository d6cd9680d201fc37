"""OX.exe's main toolbar customized as a new user does it: "Neuer Termin" dragged off the docked
toolbar with Alt held (real keys and mouse through xdotool), OX ended by its exit command and
started again: the button stays away, its layout kept in "<profile>-Bar59392" under "Settings".
Screenshots: build/shots/toolbar-customize/ox-alt-drag-N.png."""

import os
import re
import subprocess
import sys
import time

import oxtest
from oxtest import check
from shell_window_test import SETTINGS, clear_settings, end_ox, probe, reg, set_setting, start_ox
from walkkit import wait_for, xdotool

USER = "MEIER"
ID_NEW_APPOINTMENT = 32775
ID_NEW_TASK = 32776


def button(command):
    """The screen centre of a toolbar button, or None when the toolbar lacks it."""
    m = re.match(r"toolbutton (-?\d+) (-?\d+)", probe("toolbutton", command))
    return (int(m.group(1)), int(m.group(2))) if m else None


def layout_values():
    out = reg("query", SETTINGS)
    return re.findall(r"(\S+-Bar59392)\s+REG_BINARY", out)


def main():
    folder = oxtest.folder("ox_toolbar_customize_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "toolbar-customize"))
    os.makedirs(shots, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))

    def shot(step):
        check("screenshot %d" % step, "shot 1",
              probe("shot", oxtest.winpath(os.path.join(shots, "ox-alt-drag-%d.png" % step)), 1024, 768))

    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        check("no saved toolbar layout", [], layout_values())
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefRemind", "REG_DWORD", 0)
        process = start_ox(folder)
        shot(0)
        where = button(ID_NEW_APPOINTMENT)
        check("\"Neuer Termin\" on the toolbar", True, where is not None)
        if where:
            # Alt held, the button pressed and dragged down into the day view, released there
            x, y = where
            args = ["mousemove", x, y, "keydown", "alt", "mousedown", 1]
            for step in range(1, 9):
                args += ["sleep", "0.05", "mousemove", x + 4 * step, y + 25 * step]
            args += ["sleep", "0.2", "mouseup", 1, "keyup", "alt"]
            xdotool(*args)
            wait_for("the button gone", lambda: button(ID_NEW_APPOINTMENT) is None or None)
            check("\"Neue Aufgabe\" stays", True, button(ID_NEW_TASK) is not None)
            xdotool("key", "Escape")
            time.sleep(0.5)  # (only the picture waits for the repaint)
            shot(1)
        end_ox(process, "first run")
        process = None
        check("the layout saved", 1, len(layout_values()))

        process = start_ox(folder)
        check("after the restart \"Neuer Termin\" stays away", None, button(ID_NEW_APPOINTMENT))
        check("\"Neue Aufgabe\" is there", True, button(ID_NEW_TASK) is not None)
        shot(2)
        end_ox(process, "second run")
        process = None
    finally:
        if process is not None:
            end_ox(process, "walk")
        for name in layout_values():
            reg("delete", SETTINGS, "/v", name, "/f")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
