"""The tray icon brings up an open dialog, not the main window over it: OX.exe on a data directory
of the test's own, the user MEIER, on a desktop without a window manager (the emulator's own tray
window holds the icon).

1. The main window hidden by its close box; the tray menu's "Neuer &Termin..." (its key) opens
   "Termin" while the program stays in the tray.
2. A real click on the tray icon: the main window shows, and "Termin" is in front of it (before
   it in the Z order, nothing of it covered), and it takes a click and keys: the subject typed
   into it is there.
3. Hidden again (the close box) with the dialog open, the tray menu's "A&nzeigen...": the main
   window shows, and "Termin" is in front of it and the foreground window.
4. "Abbrechen": the dialog goes, the main window is enabled and in front.
Screenshot: build/shots/tray/tray-click-dialog.png."""

import os
import sys

import oxtest
from oxtest import check, require
from reminders_test import probe as dialog_probe
from shell_window_test import end_ox, probe, start_on_week
from walkkit import input_in_the_way, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
ENTRY = "Termin"
IDCANCEL = 2
IDC_APPT_SUBJECT = 1039


def tray_spot():
    spot = probe("trayspot").split()
    require("the tray icon on the screen", 3, len(spot))
    return int(spot[1]), int(spot[2])


def tray_menu(key):
    """The tray menu by a right click on the icon (the display's keyboard focus goes to the tray's
    window, whose keys the menu takes), then the item's key."""
    x, y = tray_spot()
    xdotool("mousemove", x, y, "click", 3)
    require("the tray menu opens", True,
            bool(wait_for("the tray menu", lambda: probe("popupmenu") not in ("popupmenu 0", ""))))
    xdotool("key", key)


def dialog_on_top(what, foreground=True):
    """Termin in front of the main window. (After a click on the icon the emulator's tray window
    takes the foreground back as the click ends, now and then after the program set it: only the
    menu's command is asked for the foreground.)"""
    if foreground:
        check(what + ": Termin is the foreground window", "front 1",
              oxtest.wait_until(lambda: dialog_probe("front", ENTRY), expected="front 1", timeout=20))
    check(what + ": Termin above the main window, nothing of it covered", "uncovered 1 above 1",
          oxtest.wait_until(lambda: probe("uncovered", ENTRY), expected="uncovered 1 above 1", timeout=20))


def main():
    folder = oxtest.folder("ox_tray_dialog_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "tray"))
    os.makedirs(shots, exist_ok=True)
    # the dialog stays open for the test's clicks and keys
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 8)
    process = None
    try:
        process = start_on_week(folder, data, USER)
        x, y = tray_spot()
        # the main window below the emulator's tray window, which lies under its top left corner
        require("the main window below the tray", "moved 1", probe("moveto", 0, y + 40))

        # 1. Hidden in the tray; "Neuer Termin..." from the tray menu.
        check("the close box hides the main window", "window 0", probe("syscmdclose"))
        tray_menu("t")
        require("Neuer Termin... opens Termin", "window", dialog_probe("wait", ENTRY, "30").split(" ")[0])
        check("the main window stays hidden", "window 0", probe("visible"))

        # 2. A click on the tray icon.
        xdotool("mousemove", x, y, "click", 1)
        check("the tray click shows the main window", "window 1",
              oxtest.wait_until(lambda: probe("visible"), expected="window 1", timeout=20))
        dialog_on_top("the tray click", foreground=False)
        check("screenshot", "shot 1", probe("screen", oxtest.winpath(os.path.join(shots, "tray-click-dialog.png"))))
        point = dialog_probe("point", ENTRY, str(IDC_APPT_SUBJECT)).split()
        require("the subject field", 3, len(point))
        xdotool("mousemove", point[1], point[2], "click", 1)
        check("the click puts the focus into the subject", "focus 1",
              oxtest.wait_until(lambda: probe("focus", ENTRY, IDC_APPT_SUBJECT), expected="focus 1", timeout=20))
        # The keys as typed keys arrive in the dialog's queue: the display's keyboard focus may stay
        # with the emulator's tray window after its click (no window manager moves it).
        cause = input_in_the_way(probe, ENTRY)
        if cause:
            print("keys posted, not typed on the display: %s" % cause, flush=True)
            check("keys posted", "typed", dialog_probe("type", ENTRY, str(IDC_APPT_SUBJECT), "Zahnarzt"))
        else:
            xdotool("type", "--delay", "60", "Zahnarzt")
        check("Termin takes the click and the keys", "text Zahnarzt",
              oxtest.wait_until(lambda: dialog_probe("text", ENTRY, str(IDC_APPT_SUBJECT)),
                                expected="text Zahnarzt", timeout=20))

        # 3. Hidden again with the dialog open; the tray menu's "Anzeigen...".
        check("the close box hides the main window again", "window 0", probe("syscmdclose"))
        tray_menu("n")
        check("Anzeigen... shows the main window", "window 1",
              oxtest.wait_until(lambda: probe("visible"), expected="window 1", timeout=20))
        dialog_on_top("Anzeigen...")
        check("the subject kept", "text Zahnarzt", dialog_probe("text", ENTRY, str(IDC_APPT_SUBJECT)))

        # 4. Abbrechen.
        point = dialog_probe("point", ENTRY, str(IDCANCEL)).split()
        require("Abbrechen", 3, len(point))
        xdotool("mousemove", point[1], point[2], "click", 1)
        check("Termin goes", "gone 1", dialog_probe("gone", ENTRY, "20"))
        check("the main window in front again", "front 1",
              oxtest.wait_until(lambda: dialog_probe("front", MAIN_TITLE), expected="front 1", timeout=20))
    finally:
        if process is not None:
            end_ox(process, "tray dialog")
        xdotool("mousemove", 1000, 700)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
