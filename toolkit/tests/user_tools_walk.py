#!/usr/bin/env python3
"""The demo frame's user tools as a new user works them, with real keys and clicks through
xdotool, and the stored value "Tools" read with the system's registry tool:
- a value of two records and a byte gives two tools; two openings and closings of the customize
  sheet keep them and their order;
- "Anpassen..." > "Werkzeuge": a new tool "Notizen" whose command writes a file, "Schließen",
  "&Werkzeuge" > "Notizen" runs it (the file appears);
- after a restart of the demo the tool is still there and runs again."""
import os
import re
import struct
import subprocess
import time

import oxtest
from oxtest import check

KEY = "OxUserToolsWalk-%d" % os.getpid()
SECTION = "HKCU\\Software\\%s\\tk_frame_demo\\Settings" % KEY
RECORD = 780
TITLE = "Termine - Werkzeugrahmen"
NOTEPAD = "C:\\windows\\notepad.exe"


def reg(*args):
    return oxtest.reg(*args, status=True)


def record(cmd, text, command, args=""):
    def field(value, size):
        raw = value.encode("cp1252")
        return raw + b"\0" * (size - len(raw))
    return struct.pack("<I", cmd) + field(text, 128) + field(args, 128) + field(command, 260) + field("", 260)


def stored_tools():
    """(id, text, command, arguments) of each stored record, in stored order; None without value."""
    code, out = reg("query", SECTION, "/v", "Tools")
    if code != 0:
        return None
    m = re.search(r"Tools\s+REG_BINARY\s+([0-9A-Fa-f]*)", out)
    data = bytes.fromhex(m.group(1)) if m else b""
    tools = []
    for at in range(0, len(data) - RECORD + 1, RECORD):
        def text(offset, size):
            return data[at + offset:at + offset + size].split(b"\0")[0].decode("cp1252")
        tools.append((struct.unpack_from("<I", data, at)[0], text(4, 128), text(260, 260), text(132, 128)))
    return tools


def xdotool(*args):
    done = subprocess.run(["xdotool"] + [str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    return done.stdout.decode("latin-1").split()


def window(title):
    """The visible window of that title, or None. A search that meets a window being destroyed
    ends with an X error and finds nothing: only three searches without it in a row say None."""
    for _ in range(3):
        found = xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(title))
        if found:
            return found[0]
        time.sleep(0.1)
    return None


def wait_window(title, present=True, seconds=30):
    return oxtest.wait_until(lambda: window(title), done=(bool if present else (lambda w: w is None)),
                             timeout=seconds)


def start_demo():
    process = subprocess.Popen(oxtest.command("tk_frame_demo", "/key:" + KEY), stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    oxtest.require("the demo frame shows", True, wait_window(TITLE) is not None)
    return process


def geometry(win):
    out = xdotool("getwindowgeometry", win)
    x, y = re.search(r"(\d+),(\d+)", " ".join(out)).groups()
    cx, cy = re.search(r"(\d+)x(\d+)", " ".join(out)).groups()
    return int(x), int(y), int(cx), int(cy)


def visible_windows():
    """The names of the visible top-level windows, for a failure that lost the demo frame."""
    names = []
    for win in xdotool("search", "--onlyvisible", "--name", "."):
        done = subprocess.run(["xdotool", "getwindowname", win], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        names.append(done.stdout.decode("latin-1").strip())
    return names


def demo_window():
    win = wait_window(TITLE, seconds=10)
    if win is None:
        oxtest.require("the demo frame is on the desktop", TITLE, visible_windows())
    return win


def activate_demo():
    """A click into the frame's empty client area makes it the active window; the X focus on its
    window shows that it is."""
    win = demo_window()
    x, y, cx, cy = geometry(win)
    xdotool("mousemove", x + cx // 2, y + cy // 2, "click", 1)
    oxtest.wait_until(lambda: xdotool("getwindowfocus"), done=lambda focus: focus == [win], timeout=10)


def visible_ids():
    """The X windows shown now (any name)."""
    return set(xdotool("search", "--onlyvisible", "--name", ""))


def pid_of(win):
    found = xdotool("getwindowpid", win)
    return found[0] if found else None


def menu_command(keys, done, what, seconds=30, menu="alt+w"):
    """"&Werkzeuge" (or the menu of the key given) opened by Alt+W and an item chosen by keys, until
    done() holds. The item's keys wait until the menu's popup window is shown (they would go to
    the frame before it): a new window of the demo's process, not one of another program (the
    console of the tool just run may come up late and take the focus). A menu that did not open
    is tried again only when the display's focus is seen elsewhere than on the frame (the keys
    went to another window), and the test says so."""
    for attempt in range(3):
        activate_demo()
        demo_pid = pid_of(demo_window())
        before = visible_ids()
        xdotool("key", menu)
        popup = oxtest.wait_until(lambda: [w for w in visible_ids() - before if pid_of(w) == demo_pid], timeout=10)
        if not popup:
            focus = xdotool("getwindowfocus")
            if focus == [demo_window()]:
                oxtest.fail("%s: %s opened no menu, with the keyboard focus on the frame" % (what, menu))
                return False
            names = [" ".join(xdotool("getwindowname", w)) or "?" for w in focus]
            print("harness retry: %s: the display's keyboard focus was on %s (%s), not the frame"
                  % (menu, focus, ", ".join(names)), flush=True)
            continue
        xdotool("key", *keys)
        return bool(oxtest.wait_until(done, timeout=seconds))
    return False


def open_sheet():
    """"&Werkzeuge" > "Anpassen..." (its last item)."""
    oxtest.require("the customize sheet opens", True,
                   menu_command(["Up", "Return"], lambda: window("Anpassen") is not None, "Anpassen"))
    # the sheet's first page gets its controls before keys reach it
    time.sleep(oxtest.scaled(0.5))


def close_sheet():
    xdotool("key", "Escape")
    oxtest.require("the sheet closes", True, wait_window("Anpassen", present=False) is None)


def tool_processes():
    """The command processors of this test's Wine prefix still running (the tool's cmd.exe and the
    console host Wine gives it)."""
    prefix = [w for w in oxtest.wine() if w.startswith("WINEPREFIX=")]
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/cmdline" % pid, "rb") as f:
                cmdline = f.read().replace(b"\0", b" ").decode("latin-1").lower()
            if "cmd.exe" not in cmdline and "conhost.exe" not in cmdline:
                continue
            with open("/proc/%s/environ" % pid, "rb") as f:
                environ = f.read().decode("latin-1").split("\0")
        except OSError:
            continue
        if not prefix or prefix[0] in environ:
            found.append(pid)
    return found


def run_last_tool(out_file):
    """"&Werkzeuge" > its last tool (Up from the first item or from none both reach "Anpassen...",
    the next Up the last tool); waits for its file, then for the tool's processes to end: the
    console Wine makes for it may come up late and take the display's focus from the frame, and
    the next keys would go there."""
    if os.path.exists(out_file):
        os.remove(out_file)
    ran = menu_command(["Up", "Up", "Return"], lambda: os.path.exists(out_file), "the last tool")
    left = oxtest.wait_until(tool_processes, done=lambda found: not found, timeout=30)
    check("the tool's processes ended", [], left)
    return ran


def end_demo(process, by_menu=False):
    """Ends the demo by its close box or by "&Datei" > "&Beenden" (the menu's last item; a greyed
    "Beenden" never ends it)."""
    if by_menu:
        menu_command(["Up", "Return"], lambda: process.poll() is not None, "Beenden", menu="alt+d")
    else:
        x, y, cx, cy = geometry(demo_window())
        activate_demo()
        xdotool("mousemove", x + cx - 12, y + 10, "click", 1)  # the close box
    oxtest.finish(process, timeout=30)


def main():
    folder = oxtest.folder("ox_user_tools_")
    out_file = os.path.join(folder, "notizen.txt")
    process = None
    try:
        value = record(53000, "Alpha", NOTEPAD) + record(53001, "Beta", "http://example.org/") + b"\x5a"
        check("a value of 1,561 bytes", 1561, len(value))
        reg("add", SECTION, "/v", "Tools", "/t", "REG_BINARY", "/d", value.hex().upper(), "/f")

        process = start_demo()
        for opening in range(2):
            open_sheet()
            close_sheet()
        check("two tools kept in their order after two closings",
              [(53000, "Alpha", NOTEPAD, ""), (53001, "Beta", "http://example.org/", "")], stored_tools())

        # a new tool, typed as a user does: Alt+M to the list, Insert, its name, Enter, the fields
        open_sheet()
        xdotool("key", "alt+m")
        time.sleep(oxtest.scaled(0.3))
        xdotool("key", "Insert")
        time.sleep(oxtest.scaled(0.5))
        xdotool("type", "--delay", "40", "Notizen")
        xdotool("key", "Return")
        time.sleep(oxtest.scaled(0.5))
        xdotool("key", "alt+k")
        xdotool("type", "--delay", "20", "C:\\windows\\system32\\cmd.exe")
        xdotool("key", "alt+a")
        xdotool("type", "--delay", "20", "/c echo Notiz > " + oxtest.winpath(out_file))
        time.sleep(oxtest.scaled(0.3))
        close_sheet()
        tools = stored_tools() or []
        check("three tools stored", 3, len(tools))
        if len(tools) == 3:
            check("the new tool last, with an id of its own", (53002, "Notizen", "C:\\windows\\system32\\cmd.exe"),
                  tools[2][:3])
        check("\"Notizen\" runs from the menu", True, run_last_tool(out_file))
        end_demo(process)
        process = None

        process = start_demo()
        check("after the restart \"Notizen\" still runs", True, run_last_tool(out_file))
        end_demo(process, by_menu=True)
        process = None
        check("the value unchanged by the restart", 3, len(stored_tools() or []))
    finally:
        if process is not None:
            process.kill()
            process.wait()
        reg("delete", "HKCU\\Software\\%s" % KEY, "/f")
    return oxtest.report()


if __name__ == "__main__":
    raise SystemExit(main())
