"""Stations on one data directory for the two-station drivers: data_controller_probe processes
driven a command a line (see ControllerProbe.cpp), races released by one flag file, the rows read
with dbfread (deleted ones included), and the message boxes each station showed (its controls
library's log)."""
import os
import subprocess

import dbfread

import oxtest
from oxtest import winpath


class Station:
    def __init__(self, directory, user="ANNA", log=None):
        env = dict(os.environ)
        self.log = log
        if log:
            env["VLCT11_LOG"] = winpath(log)
        self.read_boxes = 0
        self.process = subprocess.Popen(oxtest.command("data_controller_probe", directory, user),
                                        stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
        self.greeting = self.line()

    def line(self):
        return self.process.stdout.readline().decode("latin-1").strip()

    def send(self, text):
        self.process.stdin.write((text + "\n").encode("latin-1"))
        self.process.stdin.flush()

    def run(self, text):
        self.send(text)
        return self.line()

    def number(self, text):
        words = self.run(text).split()
        return int(words[1]) if len(words) == 2 and words[0] == "ok" else -1

    def boxes(self):
        """The texts of the message boxes shown since the last call."""
        if not self.log or not os.path.exists(self.log):
            return []
        with open(self.log, encoding="cp1252", errors="replace") as f:
            lines = [line.rstrip("\r\n").split("\t") for line in f]
        texts = [fields[2].replace("\\n", "\n") for fields in lines if len(fields) > 2 and fields[0].startswith("MessageBox")]
        new = texts[self.read_boxes:]
        self.read_boxes = len(texts)
        return new

    def close(self):
        try:
            self.send("quit")
        except OSError:
            pass  # (a station that has ended already: its exit code tells)
        oxtest.ended(self.process, "the station's quit", timeout=60)


def race(folder, a, b, command_a, command_b, round_no):
    """Both commands released by one flag; the answers as (word, t1, t2)."""
    flag = os.path.join(folder, "go%d" % round_no)
    a.send("race %s %s" % (winpath(flag), command_a))
    b.send("race %s %s" % (winpath(flag), command_b))
    armed = (a.line(), b.line())
    if armed != ("armed", "armed"):
        oxtest.fail("round %d: not armed: %r" % (round_no, armed))
    open(flag, "w").close()
    answers = []
    for station in (a, b):
        words = station.line().split()
        answers.append((words[0], int(words[-2]), int(words[-1])) if len(words) >= 3 else (" ".join(words), 0, 0))
    os.remove(flag)
    return answers


def rows(folder):
    """(live rows, deleted rows) of OX4.DBE."""
    path = os.path.join(folder, "OX4.DBE")
    table = dbfread.DBF(path, encoding="cp850", char_decode_errors="replace")
    live = [dict(row) for row in table]
    deleted = [dict(row) for row in table.deleted]
    return live, deleted


def text(row, name):
    value = row.get(name)
    return value.strip() if isinstance(value, str) else value


def of_id(table, record_id):
    return [row for row in table if text(row, "RECORDID") and int(text(row, "RECORDID")) == record_id]


def copies_of(table, record_id):
    return [row for row in table if text(row, "MOVERECID") not in (None, "", "0") and int(text(row, "MOVERECID")) == record_id]
