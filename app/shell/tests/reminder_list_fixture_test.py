#!/usr/bin/env python3
"""The collective reminder window in OX on a schedule table written beforehand
(ox_reminder_list_fixture): a daily series, an all-day appointment and a private single
appointment fall due together. One window "3 Erinnerung(en)", not activated ("ReminderToFront"
off); all three selected and moved by
"2" "Stunde(n)": only the single appointment moves (its start two hours later in the table, its
end at most 23:59), two rows stay; both closed: the window hides, the all-day row is marked done
(STATUS "N") and the series row has its next occurrence (D_NEXT_OC). The table is read as it is
stored (code page 850)."""
import datetime
import os
import struct
import subprocess
import sys

import oxtest
from reminder_list_test import caption, clear_settings, held_click, lprobe, probe, rows, set_setting

KEEP_ALIVE = r"""
var fso = new ActiveXObject("Scripting.FileSystemObject");
var o = new ActiveXObject("Orvex.Application");
var started = new Date().getTime();
while (!fso.FileExists("done.flag") && new Date().getTime() - started < KEEP_ALIVE_MS)
    o.GetOptions(1);
WScript.Echo("END");
"""


def table_rows(path):
    """The table's rows as dictionaries of their stored texts, by record id."""
    with open(path, "rb") as f:
        data = f.read()
    count = struct.unpack_from("<I", data, 4)[0]
    header, size = struct.unpack_from("<HH", data, 8)
    fields, offset, at = [], 1, 32
    while data[at] != 0x0D:
        fields.append((data[at:at + 11].split(b"\0")[0].decode("ascii"), offset, data[at + 16]))
        offset += data[at + 16]
        at += 32
    result = {}
    for n in range(count):
        record = data[header + n * size:header + (n + 1) * size]
        row = {name: record[o:o + length].decode("cp850").strip() for name, o, length in fields}
        result[int(row["RECORDID"] or 0)] = row
    return result


def start_of(row):
    day = datetime.datetime.strptime(row["D_FIRST_OC"], "%Y%m%d")
    return day + datetime.timedelta(minutes=int(row["T_BEGIN"]))


def main():
    folder = oxtest.folder("ox_reminder_list_fixture_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    table = os.path.join(data, "OX4.DBE")
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 4)
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    os.environ["OX_TEST_TIMER_POLL"] = "1"
    reminder_log = os.path.join(folder, "reminder.log")
    os.environ["OX_TEST_REMINDER_LOG"] = oxtest.winpath(reminder_log)
    try:
        written = oxtest.run("ox_reminder_list_fixture", oxtest.winpath(data), timeout=120)
        ids = {line.split()[0]: int(line.split()[1]) for line in written.splitlines() if len(line.split()) == 2}
        oxtest.check("fixture written", ["allday", "series", "single"], sorted(ids))
        if len(ids) != 3:
            return oxtest.report()
        before = table_rows(table)

        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", "MEIER")
        set_setting("MultiReminderDlg", "REG_DWORD", 1)
        set_setting("DefMoveSpan", "REG_DWORD", 15)
        set_setting("DefMoveUnit", "REG_DWORD", 0)
        # this time the reminders come behind the other windows, without taking the activation
        set_setting("ReminderToFront", "REG_DWORD", 0)
        oxtest.register_ox("registered")

        oxtest.write_script(folder, "alive.js", KEEP_ALIVE)
        client = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "alive.js"], cwd=folder,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        try:
            together = probe("wait", caption(3), "90").startswith("window")
            if not together:
                # what came instead: the reminder windows by their row counts, and the main window
                main_window = subprocess.run(oxtest.command("ox_shell_probe", "wait"), stdout=subprocess.PIPE,
                                             timeout=oxtest.scaled(120)).stdout.decode("cp1252").strip()
                print("instead:", [(n, probe("count", caption(n))) for n in range(4)], "main window:", main_window)
            oxtest.check("one window for the three", True, together)
            oxtest.check("not activated", "front 0", probe("front", caption(3)))
            oxtest.check("listed", sorted(ids.values()), sorted(i for i, _ in rows(3)))
            oxtest.check("screenshot", "shot ok", lprobe("shot", caption(3), "ox_series_allday_private"))

            # all three selected, moved by 2 hours: only the single appointment moves
            oxtest.check("click first", "clicked", lprobe("click", caption(3), "0"))
            oxtest.check("shift+click last", "clicked", held_click(3, 2, "shift"))
            oxtest.require("all selected", [1, 1, 1], oxtest.wait_until(
                lambda: [s for _, s in rows(3)], expected=[1, 1, 1], timeout=10))
            oxtest.check("count", "set", probe("settext", caption(3), "1039", "2"))
            oxtest.check("unit hours", "set", probe("select", caption(3), "1068", "1"))
            oxtest.check("moved", "clicked", probe("click", caption(3), "1071"))
            oxtest.check("series and all-day rows stay", sorted([ids["series"], ids["allday"]]),
                         sorted(i for i, _ in rows(2)))
            moved = table_rows(table)
            single_before, single_after = before[ids["single"]], moved[ids["single"]]
            oxtest.check("single moved by two hours", datetime.timedelta(hours=2),
                         start_of(single_after) - start_of(single_before))
            oxtest.check("its end at most 23:59", True, int(single_after["T_END"]) <= 1439)
            oxtest.check("series and all-day in place", True,
                         all(start_of(moved[ids[k]]) == start_of(before[ids[k]]) for k in ("series", "allday")))

            # both left, closed (after the timers' finished signals)
            oxtest.require("timer signals of both", True, oxtest.wait_until(
                lambda: {"next %d" % ids["series"], "finished %d" % ids["allday"]} <= set(oxtest.file_lines(reminder_log))))
            oxtest.check("click first of two", "clicked", lprobe("click", caption(2), "0"))
            oxtest.check("shift+click second", "clicked", held_click(2, 1, "shift"))
            oxtest.require("both selected", [1, 1], oxtest.wait_until(
                lambda: [s for _, s in rows(2)], expected=[1, 1], timeout=10))
            oxtest.check("closed", "clicked", probe("click", caption(2), "1"))
            hidden = lprobe("hidden", caption(0), "10")
            oxtest.check("the empty window hides", "hidden 1", hidden)
            if hidden != "hidden 1":
                # what is there instead: the reminder windows shown by their row counts
                print("instead:", [(n, probe("count", caption(n))) for n in range(3)], flush=True)
            closed = table_rows(table)
            oxtest.check("all-day marked done", "N", closed[ids["allday"]]["STATUS"])
            oxtest.check("series has its next occurrence", True, closed[ids["series"]]["D_NEXT_OC"] != "")
        finally:
            open(os.path.join(folder, "done.flag"), "w").close()
            oxtest.finish(client)
    finally:
        clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
