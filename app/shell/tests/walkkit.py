"""What the day and week walks share: real input through xdotool and the stored rows as
python3-dbfread reads them (code page 850)."""

import os
import struct
import subprocess
import tempfile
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
    folder = tempfile.mkdtemp(prefix=prefix)
    program = os.path.join(folder, "bin")
    os.mkdir(program)
    for name in os.listdir(os.environ["OX_BIN"]):
        os.symlink(os.path.join(os.environ["OX_BIN"], name), os.path.join(program, name))
    data = os.path.join(folder, "data")
    os.mkdir(data)
    return folder, program, data
