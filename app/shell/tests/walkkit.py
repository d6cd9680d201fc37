"""What the day and week walks share: real input through xdotool and the stored rows as
python3-dbfread reads them (code page 850)."""

import os
import struct
import subprocess
import time

import dbfread

import oxtest


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def drag(x, y, dx, dy):
    """A press on (x, y), a move in small steps by (dx, dy), the release, as a hand drags."""
    args = ["mousemove", x, y, "mousedown", 1]
    for step in range(1, 9):
        args += ["sleep", "0.03", "mousemove", x + dx * step // 8, y + dy * step // 8]
    args += ["sleep", "0.05", "mouseup", 1]
    xdotool(*args)


def table_file(folder):
    for entry in os.listdir(folder):
        if entry.upper() == "OX4.DBE":
            return os.path.join(folder, entry)
    return None


def rows(folder, deleted=False):
    table = dbfread.DBF(table_file(folder), encoding="cp850", ignore_missing_memofile=True)
    return [{k.upper(): v for k, v in r.items()} for r in (table.deleted if deleted else table)]


def wait_for(what, condition, seconds=20):
    """Polls the condition until it answers a value (then answers it), or fails after the time."""
    end = time.time() + oxtest.scaled(seconds)
    while True:
        value = condition()
        if value:
            return value
        if time.time() > end:
            oxtest.fail("timed out waiting for " + what)
            return None
        time.sleep(0.1)


def letter_in_open_list(probe, title, item, letter, shown, wanted, then_ok=False):
    """The list of the dialog that has the keyboard focus dropped by F4, the letter typed into the
    open list: the entry that begins with it is chosen (shown() answers the list's text) and the
    list stays open; Return closes the list alone, the dialog stays open with the entry. With
    then_ok a second Return presses the dialog's OK: the dialog goes. (The probe is OX's shell
    probe, or one that answers "focus", "dropped" and "control" alike.)"""
    wait_for("the focus in list %d" % item, lambda: probe("focus", title, item) == "focus 1")
    xdotool("key", "F4")
    oxtest.require("F4 drops list %d" % item, True,
                   bool(wait_for("list %d dropped" % item, lambda: probe("dropped", title, item) == "dropped 1")))
    xdotool("key", letter)
    # (the choice and a closing come in one message: once the entry shows, the list's state is the
    # one the letter left)
    oxtest.check("'%s' in list %d chooses %r" % (letter, item, wanted), wanted,
                 oxtest.wait_until(shown, expected=wanted, timeout=10))
    oxtest.check("list %d stays open after '%s'" % (item, letter), "dropped 1", probe("dropped", title, item))
    xdotool("key", "Return")
    oxtest.check("Return closes list %d" % item, "dropped 0",
                 oxtest.wait_until(lambda: probe("dropped", title, item), expected="dropped 0", timeout=10))
    oxtest.check("%s still open after Return in list %d, with %r" % (title, item, wanted), (True, wanted),
                 (probe("control", title, item) != "none", shown()))
    if then_ok:
        xdotool("key", "Return")
        oxtest.check("a second Return presses OK: %s goes" % title, "none",
                     oxtest.wait_until(lambda: probe("control", title, item), expected="none", timeout=30))


def menu_open(probe):
    """A popup menu shows on the desktop (the probe of the test's OX asked: "popupmenu")."""
    answer = probe("popupmenu")
    return answer.startswith("popupmenu ") and answer != "popupmenu 0"


def wait_quietly(condition, seconds):
    """wait_for without a failure: the value, or None after the (scaled) time."""
    end = time.time() + oxtest.scaled(seconds)
    while True:
        value = condition()
        if value or time.time() > end:
            return value
        time.sleep(0.1)


def x_focus():
    """The X window that holds the display's keyboard focus (where xdotool's keys go): (id, name)."""
    done = subprocess.run(["xdotool", "getwindowfocus"], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=oxtest.scaled(10))
    win = done.stdout.decode().strip()
    name = subprocess.run(["xdotool", "getwindowname", win], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                          timeout=oxtest.scaled(10)).stdout.decode("latin-1").strip() if win else ""
    return win, name


def input_in_the_way(probe, title):
    """A cause in the way of real input to the window of the title that the walk can see (the
    probe of the test's OX asked), or "" when it sees none: the window is not in front, a modifier
    key is down in the program's keyboard state (the walk holds none between its steps), or the
    display's keyboard focus, where xdotool's keys go, is on another window."""
    if probe("foreground", title) != "foreground 1":
        return "\"%s\" is not in front" % title
    keys = probe("keys")
    if keys != "keys none":
        return "%s down in the program's keyboard state, not held by the walk" % keys[len("keys "):]
    win, name = x_focus()
    if name != title:
        return "the display's keyboard focus is on another window (%s \"%s\")" % (win, name)
    return ""


def say_retry(step, cause):
    """A step made again for a cause in the input's way that the walk has seen: said in the log."""
    print("harness retry: %s: %s" % (step, cause), flush=True)


def alt_key(probe, letter, title, done, stop=None):
    """Alt+<letter> pressed in the window of the title (the probe of the test's OX asked: "keys",
    "foreground"), until done() answers a value (answered; None when it never did). Alt is held
    until the program's keyboard state holds it (the prefix's GetAsyncKeyState) before the letter
    comes: the late focus events of an activation can take a modifier pressed on the display.
    The press is made again only for a cause in the input's way that is seen, and the test says
    so ("harness retry"): Alt never reached the program, the window lost the foreground, or the
    display's keyboard focus is on another window. One that reached the window in front with its
    Alt and did nothing is the program's fault: no second press. stop(), when given, answers a
    text when a press that did nothing must not be made again for another reason."""
    what = "Alt+" + letter.upper()
    for attempt in range(3):
        if probe("foreground", title) != "foreground 1":
            wait_for(title + " to be active", lambda: probe("foreground", title) == "foreground 1")
        xdotool("keydown", "alt")
        alt = wait_quietly(lambda: probe("keys") == "keys Alt", 20)
        if alt:
            xdotool("key", letter)
        xdotool("keyup", "alt")
        if alt:
            value = wait_quietly(done, 20)
            if value:
                return value
        foreground = probe("foreground", title) == "foreground 1"
        win, name = x_focus()
        if not alt:
            why = "Alt pressed on the display did not reach the program's keyboard state"
        elif not foreground:
            why = "the window lost the foreground"
        elif name != title:
            why = "the display's keyboard focus is on another window"
        else:
            print("%s: nothing happened, with Alt down in the program, \"%s\" in front and the display's focus on "
                  "it (%s); the program's focus: %s" % (what, title, win, probe("threadfocus", title)), flush=True)
            return None
        reason = stop() if stop else None
        if reason:
            print("%s: nothing happened, and %s (the display's focus: %s \"%s\")" % (what, reason, win, name),
                  flush=True)
            return None
        print("harness retry: %s: %s (the display's focus: %s \"%s\")" % (what, why, win, name), flush=True)
    return None


def menu_keys(probe, opening, *keys):
    """The key that opens a menu, then, once the menu shows, the keys that choose in it (keys that
    came before the menu would go to the window behind it)."""
    xdotool("key", opening)
    if wait_for("the menu of " + opening, lambda: menu_open(probe)):
        xdotool("key", *keys)


# The pattern's image in TERMIN: little-endian, in member order (name, struct code).
TERMIN_LAYOUT = [("version", "H"), ("start_minute", "h"), ("end_minute", "h"), ("start_date", "l"),
                 ("end_date", "l"), ("no_end", "l"), ("ten_years", "l"), ("kind", "l"), ("daily_interval", "H"),
                 ("every_workday", "l"), ("weekly_interval", "H")] + [("day%d" % i, "l") for i in range(7)] + [
                 ("monthly_by_day", "l"), ("monthly_interval", "H"), ("day_of_month", "H"), ("instance", "H"),
                 ("weekday", "H"), ("yearly_by_date", "l"), ("month", "H")]


def decode_termin(text):
    """The pattern stored in a row's TERMIN field as a dict of TERMIN_LAYOUT's names (None when
    the text is not such an image)."""
    data = bytes.fromhex(text.strip())
    fmt = "<" + "".join(code for _, code in TERMIN_LAYOUT)
    if len(data) != struct.calcsize(fmt):
        return None
    return dict(zip((name for name, _ in TERMIN_LAYOUT), struct.unpack(fmt, data)))


def row_of(folder, subject):
    found = [r for r in rows(folder) if r["BETREFF"].strip() == subject]
    return found[0] if found else None


def linked_program(prefix):
    """A folder of the test's own with "bin" (links to the build's programs, so that what OX keeps
    beside itself stays in the folder) and an empty "data"; answers the three paths."""
    folder = oxtest.folder(prefix, keep=True)
    program = os.path.join(folder, "bin")
    os.mkdir(program)
    for name in os.listdir(os.environ["OX_BIN"]):
        os.symlink(os.path.join(os.environ["OX_BIN"], name), os.path.join(program, name))
    data = os.path.join(folder, "data")
    os.mkdir(data)
    return folder, program, data


class ProbeServer:
    """One running probe program (ox_shell_probe, ox_reminder_probe) answering command after
    command ("serve"): a walk asking hundreds of questions starts one Windows process instead of
    one per question. call() answers as oxtest.run would (the output stripped; a non-zero exit code
    raises RuntimeError)."""

    def __init__(self, program="ox_shell_probe"):
        self.program = program
        self.process = subprocess.Popen(oxtest.command(program, "serve"), stdin=subprocess.PIPE,
                                        stdout=subprocess.PIPE)

    def call(self, *args):
        self.process.stdin.write(("\t".join(str(a) for a in args) + "\n").encode("latin-1"))
        self.process.stdin.flush()
        lines = []
        while True:
            line = self.process.stdout.readline()
            if not line:
                raise RuntimeError("%s serve ended during %s" % (self.program, args))
            text = line.decode("latin-1").rstrip("\r\n")
            if text.startswith("\x01"):
                if text[1:] != "0":
                    raise RuntimeError("%s %s failed (%s): %s" % (self.program, args[0], text[1:], "\n".join(lines)))
                return "\n".join(lines).strip()
            lines.append(text)

    def close(self):
        self.process.stdin.close()
        oxtest.ended(self.process, self.program + " serve")
