"""OX.exe's main toolbar outgrowing a narrow window, as a new user gets there with real mouse and
keys through xdotool: four menu entries of "Ausgabe" dragged from "Anpassen..." → "Kommandos" to
the front of the toolbar, the window narrowed by its right edge until the view buttons hide
behind the chevron; the popup shows every hidden view button whole and with its picture, and
"Aufgaben" chosen in it switches the view to the to-dos.
Screenshot: build/shots/chevron/ox-narrow-popup.png."""

import os
import re
import sys

import oxtest
from oxtest import check
from shell_window_test import clear_settings, end_ox, probe, set_setting, start_ox
from user_toolbars_walk_ox_test import SHEET, click, click_control, drag_to, item_point, open_sheet, page, window_up
from walkkit import wait_for, xdotool

USER = "MEIER"
VIEW_BUTTONS = (32780, 32779, 32778, 32790, 32777)
ID_VIEW_TASKS = 32777
MENU_ENTRIES = ("Termin-Listen", "Aufgaben-Listen", "Termin-Karteikarten", "Aufgaben-Karteikarten")


def main_toolbar():
    """([(command, x, y, hidden)], chevron point or None) of the main toolbar."""
    buttons, chevron = [], None
    for line in probe("toolbar", 0xE800).splitlines():
        b = re.match(r"button \d+ (-?\d+) (-?\d+) (-?\d+) (\d)", line)
        if b:
            buttons.append((int(b.group(1)), int(b.group(2)), int(b.group(3)), b.group(4) == "1"))
        c = re.match(r"chevron (-?\d+) (-?\d+)", line)
        if c:
            chevron = (int(c.group(1)), int(c.group(2)))
    return buttons, chevron


def main():
    folder = oxtest.folder("ox_chevron_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "chevron"))
    os.makedirs(shots, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))

    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefRemind", "REG_DWORD", 0)
        process = start_ox(folder)
        probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768)
        check("in the day view", "view=0 1004=1 1005=1", probe("viewstate"))
        buttons, chevron = main_toolbar()
        count = len(buttons)
        check("the whole toolbar shows", [], [b[0] for b in buttons if b[3]])

        # the menu entries of "Ausgabe" dragged to the front of the toolbar
        check("\"Anpassen...\"", True, open_sheet())
        check("on \"Kommandos\"", True, page("Kommandos"))
        point = item_point(SHEET, 5505, "Ausgabe")
        check("category Ausgabe", True, point is not None)
        if point:
            click(*point)
        for entry in MENU_ENTRIES:
            start = wait_for(entry + " listed", lambda: item_point(SHEET, 5506, entry))
            buttons, _ = main_toolbar()
            if start and buttons:
                first = buttons[0]
                drag_to(start, (first[1] - 8, first[2]))
                wait_for(entry + " on the toolbar", lambda: len(main_toolbar()[0]) > len(buttons) or None)
        buttons, _ = main_toolbar()
        check("four menu buttons added", count + 4, len(buttons))
        click_control(SHEET, 2)  # "Schließen"
        wait_for("the sheet closed", lambda: not window_up(SHEET) or None, 10)

        # the window narrowed by its right edge
        left, top, right, bottom = (int(v) for v in probe("windowrect").split())
        y = (top + bottom) // 2
        args = ["mousemove", right - 2, y, "sleep", "0.2", "mousedown", 1]
        for step in range(1, 11):
            args += ["sleep", "0.05", "mousemove", right - 2 - (right - left - 560) * step // 10, y]
        args += ["sleep", "0.3", "mouseup", 1]
        xdotool(*args)
        narrowed = wait_for("the window narrowed", lambda: int(probe("windowrect").split()[2]) < right - 300 or None)
        check("the window is narrow", True, narrowed)
        hidden = wait_for("view buttons hidden",
                          lambda: [b[0] for b in main_toolbar()[0] if b[3] and b[0] in VIEW_BUTTONS] or None)
        check("\"Aufgaben\" among the hidden view buttons", True, bool(hidden) and ID_VIEW_TASKS in hidden)
        _, chevron = main_toolbar()
        check("the chevron shows", True, chevron is not None)
        if chevron:
            click(*chevron)
            target = wait_for("the chevron's popup", lambda: re.match(r"popupbutton (-?\d+) (-?\d+)",
                                                                      probe("popupbutton", ID_VIEW_TASKS)))
            # the popup paints its buttons after it shows
            wait_for("the popup's pictures", lambda: all(
                (lambda seen: len(seen) > 4 and int(seen[4]) >= 12)(probe("popupbutton", command).split())
                for command in hidden) or None)
            check("screenshot", "shot 1", probe("screen", oxtest.winpath(os.path.join(shots, "ox-narrow-popup.png"))))
            # every hidden view button lies inside the popup and shows its picture
            for command in hidden:
                seen = probe("popupbutton", command).split()
                check("view button %d inside the popup" % command, "1", seen[3] if len(seen) > 3 else seen)
                check("view button %d shows its picture" % command, True, len(seen) > 4 and int(seen[4]) >= 12)
            if target:
                click(int(target.group(1)), int(target.group(2)))
                wait_for("the view switched", lambda: probe("viewstate") == "view=4 1004=0 1005=1" or None)
                wait_for("the popup closed", lambda: probe("popupbutton", ID_VIEW_TASKS) == "popupbutton none" or None)
                check("\"Aufgaben\" switched the view", "view=4 1004=0 1005=1", probe("viewstate"))
                check("the popup closed", "popupbutton none", probe("popupbutton", ID_VIEW_TASKS))
        end_ox(process, "walk")
        process = None
    finally:
        if process is not None:
            end_ox(process, "walk")
        clear_settings()
        xdotool("mousemove", 1000, 700)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
