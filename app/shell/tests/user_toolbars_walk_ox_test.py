"""A toolbar of the user's own in OX.exe, made as a new user makes it, with real mouse and keys
through xdotool: the toolbar's context menu "Anpassen...", "Neu..." with the proposed name
"Angepaßt 1", two commands dragged from "Kommandos" onto the new bar, renamed to "Meine Leiste",
"Schließen", OX ended and started again: the bar is back with both buttons and its name; both
times its floating frame lies above the main window. The sheet has OX's two pages, and Ctrl+Tab
and Ctrl+Shift+Tab change between them.
"CustomBars-Info" (section "BarStates3") and the bar's layout "<profile>-Bar59394" are read with
`reg query` and checked byte by byte; deleting the bar in a later run leaves neither.
Screenshots: build/shots/customize/ox-*.png."""

import os
import re
import struct
import sys
import time
import zlib

import oxtest
from oxtest import check
from shell_window_test import ROOT, SETTINGS, clear_settings, end_ox, probe, reg, set_setting, start_ox
from walkkit import menu_open, wait_for, xdotool

USER = "MEIER"
SHEET = "Anpassen"
NAME_DIALOG = "Neue Symbolleiste"
USER_BAR_ID = 0xE802  # 0xE800 is the toolbar, 0xE801 the status bar
ID_NEW_APPOINTMENT = 32775
ID_VIEW_TASKS = 32777


def toolbar(bar_id):
    """(visible, rect, title, [(command, x, y, text)]) of an OX toolbar, None when it has none
    (toolbar_buttons gives hidden flags and the chevron too)."""
    lines = probe("toolbar", bar_id).splitlines()
    m = re.match(r"bar (\d) (-?\d+) (-?\d+) (-?\d+) (-?\d+) (\d+) ?(.*)", lines[0] if lines else "")
    if not m:
        return None
    buttons = []
    for line in lines[1:]:
        b = re.match(r"button \d+ (-?\d+) (-?\d+) (-?\d+) \d ?(.*)", line)
        if b:
            buttons.append((int(b.group(1)), int(b.group(2)), int(b.group(3)), b.group(4)))
    rect = tuple(int(m.group(i)) for i in range(2, 6))
    return m.group(1) == "1", rect, m.group(7), buttons


def list_items(title, control):
    """[(x, y, selected, text)] of a list box of the window of the title."""
    items = []
    for line in probe("dlglist", title, control).splitlines():
        m = re.match(r"item \d+ (-?\d+) (-?\d+) (\d) ?(.*)", line)
        if m:
            items.append((int(m.group(1)), int(m.group(2)), m.group(3) == "1", m.group(4)))
    return items


def item_point(title, control, text):
    for x, y, _, t in list_items(title, control):
        if t == text:
            return x, y
    return None


def control(title, control_id):
    """(x, y, enabled, text) of a control of the window of the title, None when it is missing."""
    m = re.match(r"item (-?\d+) (-?\d+) (\d) ?(.*)", probe("dlgitem", title, control_id))
    if not m or m.group(4) == "none":
        return None
    return int(m.group(1)), int(m.group(2)), m.group(3) == "1", m.group(4)


def click(x, y, button=1):
    xdotool("mousemove", x, y, "sleep", "0.1", "click", button)


def click_control(title, control_id):
    where = control(title, control_id)
    check("%s: control %d there" % (title, control_id), True, where is not None)
    if where:
        click(where[0], where[1])


def drag_to(start, target):
    """A press on start, a move in small steps onto target, a rest there, the release."""
    x, y = start
    tx, ty = target
    args = ["mousemove", x, y, "sleep", "0.1", "mousedown", 1]
    for step in range(1, 11):
        args += ["sleep", "0.05", "mousemove", x + (tx - x) * step // 10, y + (ty - y) * step // 10]
    args += ["sleep", "0.1", "mousemove", tx + 1, ty, "sleep", "0.1", "mousemove", tx, ty, "sleep", "0.3",
             "mouseup", 1]
    xdotool(*args)


def window_up(title):
    return "dialog 1" in probe("dialog", title)


def reg_binary(key, name):
    """The bytes of a REG_BINARY value, None when it is missing."""
    for line in reg("query", key, "/v", name).splitlines():
        parts = line.split()
        if len(parts) >= 3 and parts[0] == name and parts[1] == "REG_BINARY":
            return bytes.fromhex(parts[2])
    return None


def archive_string(data, pos):
    n = data[pos]
    pos += 1
    if n == 0xFF:
        n = struct.unpack_from("<H", data, pos)[0]
        pos += 2
    return data[pos:pos + n].decode("cp1252"), pos + n


def custom_bars_info():
    """[(id, title)] of "CustomBars-Info", or a string saying what is wrong with it."""
    data = reg_binary(ROOT + r"\BarStates3", "CustomBars-Info")
    if data is None:
        return None
    crc, version, count = struct.unpack_from("<III", data, 0)
    if crc != zlib.crc32(data[4:]) & 0xFFFFFFFF:
        return "bad CRC"
    if version != 1:
        return "version %d" % version
    bars, pos = [], 12
    for _ in range(count):
        bar_id = struct.unpack_from("<I", data, pos)[0]
        title, pos = archive_string(data, pos + 4)
        bars.append((bar_id, title))
    return bars if pos == len(data) else "%d bytes left" % (len(data) - pos)


def layout_name():
    for line in reg("query", SETTINGS).splitlines():
        parts = line.split()
        if parts and parts[0].endswith("-Bar%d" % USER_BAR_ID):
            return parts[0]
    return None


def layout_buttons(name):
    """The commands of a saved toolbar layout (CRC of the rest, CRC of the default, count, block:
    version 1, list style, record size 40, n x {id, style, image, flags, [record]}, texts)."""
    data = reg_binary(SETTINGS, name)
    if data is None:
        return None
    if struct.unpack_from("<I", data, 0)[0] != zlib.crc32(data[4:]) & 0xFFFFFFFF:
        return "bad CRC"
    length = struct.unpack_from("<H", data, 8)[0]
    block = data[10:10 + length]
    version, _list_style, record_size, count = struct.unpack_from("<HHHH", block, 0)
    if version != 1 or record_size != 40:
        return "version %d record %d" % (version, record_size)
    ids, pos = [], 8
    for _ in range(count):
        bar_id, _style, _image, flags = struct.unpack_from("<IBIH", block, pos)
        pos += 11 + (40 if flags & 1 else 0)
        ids.append(bar_id)
    return ids


def floating_bar_seen(what):
    """Checks that the user bar's floating frame is shown, owned by the main window, above it, and
    that nothing covers the bar's centre (probe "floatbar": visible, owned, above, hit, then the
    stacking of OX's windows from the top)."""
    expected = ["floatbar", "1", "1", "1", "1"]
    seen = oxtest.wait_until(lambda: probe("floatbar", USER_BAR_ID).split(), done=lambda words: words[:5] == expected,
                             timeout=10)
    check("%s: the floating bar is seen above the main window (stacking %s)" % (what, " ".join(seen[5:])), expected,
          seen[:5])


def open_sheet():
    """The toolbar's context menu: a right click on its gripper, "Anpassen..." chosen."""
    _, (left, top, _, bottom), _, _ = toolbar(0xE800)
    click(left + 4, (top + bottom) // 2, 3)
    # the context menu's last item is "Anpassen..."
    if wait_for("the toolbar's context menu", lambda: menu_open(probe)):
        xdotool("key", "Up", "key", "Return")
    return wait_for("the sheet \"Anpassen\"", lambda: window_up(SHEET))


def page(tab_text):
    """Switches the sheet to a page by a click on its tab."""
    index, wanted = {"Symbolleisten": (0, 5504), "Kommandos": (1, 5505)}[tab_text]
    if control(SHEET, wanted) is None:
        m = re.match(r"tab (-?\d+) (-?\d+)", probe("tabpoint", SHEET, index))
        if m:
            click(int(m.group(1)), int(m.group(2)))
    return wait_for("the page " + tab_text, lambda: control(SHEET, wanted) is not None, 10)


def main():
    folder = oxtest.folder("ox_user_toolbars_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "customize"))
    os.makedirs(shots, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))

    def shot(name):
        check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(shots, name + ".png"))))

    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        check("no user toolbars at first", None, custom_bars_info())
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("DefRemind", "REG_DWORD", 0)
        process = start_ox(folder)
        probe("shot", oxtest.winpath(os.path.join(shots, "ox-start.png")), 1024, 768)

        check("\"Anpassen...\" opens the sheet", True, open_sheet())
        check("on \"Symbolleisten\"", True, page("Symbolleisten"))
        check("the toolbar is listed", True, item_point(SHEET, 5504, "Symbolleiste") is not None)
        shot("ox-sheet-toolbars")
        # OX keeps user tools off: its sheet has just these two pages
        check("two pages", "tabs 2 0", probe("tabs", SHEET))
        # Ctrl+Tab and Ctrl+Shift+Tab change pages, as in every property sheet
        xdotool("key", "ctrl+Tab")
        check("Ctrl+Tab shows \"Kommandos\"", "tabs 2 1",
              oxtest.wait_until(lambda: probe("tabs", SHEET), done=lambda t: t == "tabs 2 1", timeout=10))
        xdotool("key", "ctrl+shift+Tab")
        check("Ctrl+Shift+Tab goes back", "tabs 2 0",
              oxtest.wait_until(lambda: probe("tabs", SHEET), done=lambda t: t == "tabs 2 0", timeout=10))

        click_control(SHEET, 5517)  # "&Neu..."
        check("the name dialog", True, wait_for("the name dialog", lambda: window_up(NAME_DIALOG)))
        name_file = os.path.join(folder, "name.txt")
        probe("itemtext", NAME_DIALOG, 5502, oxtest.winpath(name_file))
        with open(name_file, "rb") as f:
            check("the proposed name", "Angepaßt 1", f.read().decode("cp1252"))
        shot("ox-name-dialog")
        xdotool("key", "Return")
        bar = wait_for("the new bar", lambda: (toolbar(USER_BAR_ID) or (False,))[0] and toolbar(USER_BAR_ID))
        check("the new bar is titled", "Angepaßt 1", bar[2] if bar else None)
        check("and listed", True, item_point(SHEET, 5504, "Angepaßt 1") is not None)

        # two commands dragged onto it from "Kommandos"
        check("on \"Kommandos\"", True, page("Kommandos"))
        dropped = 0
        for category, command, command_id in (("Bearbeiten", "Neuer Termin...", ID_NEW_APPOINTMENT),
                                              ("Ansicht", "Aufgaben", ID_VIEW_TASKS)):
            point = item_point(SHEET, 5505, category)
            check("category " + category, True, point is not None)
            if point:
                click(*point)
            start = wait_for(command + " listed", lambda: item_point(SHEET, 5506, command))
            bar = toolbar(USER_BAR_ID)
            if start and bar:
                left, top, right, bottom = bar[1]
                drag_to(start, ((left + right) // 2 + 8, (top + bottom) // 2))
                dropped += 1
                got = wait_for(command + " on the bar",
                               lambda: command_id in [b[0] for b in toolbar(USER_BAR_ID)[3]] or None)
                check(command + " became a button", True, got)
        check("two commands dragged", 2, dropped)
        bar = toolbar(USER_BAR_ID)
        check("both buttons on the new bar", [ID_NEW_APPOINTMENT, ID_VIEW_TASKS], sorted(b[0] for b in bar[3]))

        # the description of the selected command in its tip
        point = item_point(SHEET, 5505, "Bearbeiten")
        if point:
            click(*point)
        point = wait_for("\"Neuer Termin...\"", lambda: item_point(SHEET, 5506, "Neuer Termin..."))
        if point:
            click(*point)
        wait_for("\"Beschreibung\" enabled", lambda: (control(SHEET, 5527) or (0, 0, False))[2])
        click_control(SHEET, 5527)
        time.sleep(0.5)  # (only the picture waits for the tip)
        shot("ox-sheet-commands")

        # renamed on "Symbolleisten"
        label = control(SHEET, 5508)  # a click beside ends the tip (a key would close the sheet)
        if label:
            click(label[0], label[1])
        check("back on \"Symbolleisten\"", True, page("Symbolleisten"))
        point = item_point(SHEET, 5504, "Angepaßt 1")
        if point:
            click(point[0] + 20, point[1])
        wait_for("\"Umbenennen...\" enabled", lambda: (control(SHEET, 5525) or (0, 0, False))[2])
        click_control(SHEET, 5525)
        check("the name dialog for the rename", True, wait_for("the name dialog", lambda: window_up(NAME_DIALOG)))
        xdotool("key", "ctrl+a", "type", "--delay", "50", "Meine Leiste")
        xdotool("key", "Return")
        bar = wait_for("the renamed bar", lambda: toolbar(USER_BAR_ID)[2] == "Meine Leiste" and toolbar(USER_BAR_ID))
        check("renamed", "Meine Leiste", bar[2] if bar else None)
        check("listed under its new name", True, item_point(SHEET, 5504, "Meine Leiste") is not None)
        click_control(SHEET, 2)  # "Schließen"
        check("the sheet closes", True, wait_for("the sheet closed", lambda: not window_up(SHEET) or None, 10))
        floating_bar_seen("after the sheet closed")
        shot("ox-new-bar")
        end_ox(process, "first run")
        process = None

        check("\"CustomBars-Info\"", [(USER_BAR_ID, "Meine Leiste")], custom_bars_info())
        name = layout_name()
        check("the bar's layout value", True, name is not None and name.endswith("-Bar59394"))
        if name:
            check("its buttons", [ID_NEW_APPOINTMENT, ID_VIEW_TASKS], sorted(layout_buttons(name)))

        process = start_ox(folder)
        bar = wait_for("the bar after the restart", lambda: toolbar(USER_BAR_ID))
        check("back after the restart", True, bool(bar and bar[0]))
        check("with its name", "Meine Leiste", bar[2] if bar else None)
        check("and both buttons", [ID_NEW_APPOINTMENT, ID_VIEW_TASKS], sorted(b[0] for b in bar[3]) if bar else None)
        floating_bar_seen("after the restart")
        shot("ox-after-restart")
        end_ox(process, "second run")
        process = None

        # a later run deletes it
        process = start_ox(folder)
        check("\"Anpassen...\" again", True, open_sheet())
        check("on \"Symbolleisten\" again", True, page("Symbolleisten"))
        point = item_point(SHEET, 5504, "Meine Leiste")
        if point:
            click(point[0] + 20, point[1])
        wait_for("\"Löschen\" enabled", lambda: (control(SHEET, 5518) or (0, 0, False))[2])
        click_control(SHEET, 5518)
        # "Sind Sie sicher, ...?" in front of the sheet, answered with OK
        wait_for("the question in front", lambda: probe("foreground", SHEET) == "foreground 0" or None)
        xdotool("key", "Return")
        check("the bar is gone", True, wait_for("the bar deleted", lambda: toolbar(USER_BAR_ID) is None or None))
        check("and no longer listed", None, item_point(SHEET, 5504, "Meine Leiste"))
        click_control(SHEET, 2)
        wait_for("the sheet closed", lambda: not window_up(SHEET) or None, 10)
        end_ox(process, "third run")
        process = None
        check("no \"CustomBars-Info\" left", None, custom_bars_info())
        check("no layout value left", None, layout_name())
    finally:
        if process is not None:
            end_ox(process, "walk")
        clear_settings()
        xdotool("mousemove", 1000, 700)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
