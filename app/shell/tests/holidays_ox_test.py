#!/usr/bin/env python3
"""The public holidays in OX.exe: the root object's HolidayRegion and HolidayName from a JScript
client under Wine's cscript, and the setting "Feiertage" chosen in "Konfiguration" by real keys
and clicks, which the views follow at once and OX keeps over a restart. OX runs at 1024 x 768 on
an empty data directory of the test's own; ox_shell_probe sets the views' date through the
running object and asks the calendar controls which days they show as holidays. Screenshots go
to build/shots/holidays/ox-*.png.

1. The script's own OX (started for automation) on a damaged "HolidayRegion": "DE"; holidays by
   date with the region set in capitals or not, none on an ordinary day or before 1990; an
   unknown code refused with an error that names the codes, the region kept; "" none; a region
   set is in the registry at once (read by the script while OX runs); "BE" stored when OX ends.
2. OX started by the user on June 2026: the month view shows no Fronleichnam in Berlin;
   "Konfiguration" shows "Berlin", "Bayern" chosen: the month view, then the week view and the
   navigator show Fronleichnam (4 June) without a restart; "Datei" > "Beenden": "BY" stored.
3. The next start shows Fronleichnam at once; "keine" chosen: no holiday in any view; "" stored.
"""
import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check
from config_walk_ox_test import choose_by_keys, click_item, dialog_gone, dialog_open, shown, TITLE
from shell_window_test import clear_settings, end_ox, get_setting, probe, set_setting, start_ox
from walkkit import menu_keys, wait_for

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
HOLIDAYS = 1112  # the list "Feiertage" in "Konfiguration"
IDOK = 1
ID_VIEW_WEEK, ID_VIEW_MONTH = 32779, 32778
FRONLEICHNAM = datetime.date(2026, 6, 4)
SHOTS = os.path.join(os.path.dirname(os.environ["OX_BIN"]), "shots", "holidays")

SCRIPT = r"""
var out = [];
function check(name, f) {
    try { out.push(name + "=" + f()); }
    catch (e) { out.push(name + "!" + (e.number >>> 0).toString(16) + " " + e.description); }
}
function ole(y, mo, d) { return Date.UTC(y, mo - 1, d, 0, 0, 0) / 86400000 + 25569; }
function name(y, mo, d) { return "[" + o.HolidayName(ole(y, mo, d)) + "]"; }
var o = new ActiveXObject("Orvex.Application");
o.CurrentUser = "MEIER";
check("damaged", function () { return o.HolidayRegion; });
check("pfingstmontag", function () { return name(2026, 5, 25); });
check("fronleichnam-de", function () { return name(2026, 6, 4); });
check("ordinary", function () { return name(2026, 5, 26); });
check("evening", function () { return "[" + o.HolidayName(ole(2026, 12, 25) + 0.75) + "]"; });
o.HolidayRegion = "by";
check("by", function () { return o.HolidayRegion; });
check("stored-at-once", function () {
    return new ActiveXObject("WScript.Shell").RegRead("HKCU\\Software\\velmar\\chronivo\\Settings\\HolidayRegion");
});
check("fronleichnam-by", function () { return name(2026, 6, 4); });
check("unknown", function () { o.HolidayRegion = "XX"; return "set"; });
check("state-name", function () { o.HolidayRegion = "Bayern"; return "set"; });
check("kept", function () { return o.HolidayRegion; });
o.HolidayRegion = "";
check("none", function () { return "[" + o.HolidayRegion + "]"; });
check("christmas-none", function () { return name(2026, 12, 25); });
o.HolidayRegion = " be ";
check("be", function () { return o.HolidayRegion; });
check("frauentag", function () { return name(2026, 3, 8); });
check("befreiung-2025", function () { return name(2025, 5, 8); });
check("befreiung-2026", function () { return name(2026, 5, 8); });
check("two-in-one", function () { return name(2008, 5, 1); });
check("before-1990", function () { return name(1985, 12, 25); });
check("no-date", function () { return o.HolidayName("kein Datum"); });
WScript.Echo(out.join("\n"));
WScript.Echo("END");
"""

WANTED = {
    "damaged": "=DE",
    "pfingstmontag": "=[Pfingstmontag]",
    "fronleichnam-de": "=[]",
    "ordinary": "=[]",
    "evening": "=[1. Weihnachtstag]",
    "by": "=BY",
    "stored-at-once": "=BY",
    "fronleichnam-by": "=[Fronleichnam]",
    "kept": "=BY",
    "none": "=[]",
    "christmas-none": "=[]",
    "be": "=BE",
    "frauentag": "=[Internationaler Frauentag]",
    "befreiung-2025": "=[Tag der Befreiung]",
    "befreiung-2026": "=[]",
    "two-in-one": "=[Tag der Arbeit, Christi Himmelfahrt]",
    "before-1990": "=[]",
}


def serial(day):
    return (day - datetime.date(1900, 1, 1)).days


def holiday(which, day):
    """The length of the day's holiday name in the control (the navigator: 1), -1 not shown."""
    answer = probe("holiday", which, day)
    return int(answer.split()[1]) if answer.startswith("holiday ") else None


def expect_holiday(what, which, day, expected):
    """Waits until the control shows the day as expected (the views reload on their own time)."""
    seen = [None]

    def read():
        seen[0] = holiday(which, day)
        return seen[0] == expected

    wait_for(what, read)
    check(what, expected, seen[0])


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def konfiguration(region, expected_before, keys, screenshot=None):
    """"Konfiguration" by its menu keys; the list "Feiertage" shows the region before; the keys
    choose in it; OK."""
    wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
    menu_keys(probe, "alt+k", "a")
    dialog_open(TITLE)
    check("Feiertage before", expected_before, shown(HOLIDAYS))
    choose_by_keys(HOLIDAYS, *keys)
    check("Feiertage chosen", region, shown(HOLIDAYS))
    if screenshot:
        shot(screenshot)
    click_item(TITLE, IDOK)
    dialog_gone(TITLE)


def main():
    folder = oxtest.folder("ox_holidays_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 4)
    process = None
    june = serial(FRONLEICHNAM)
    try:
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("HolidayRegion", "REG_SZ", "Atlantis")

        # ---- 1. the script ------------------------------------------------------------------------
        oxtest.register_ox("OX registered for the script")
        oxtest.write_script(folder, "holidays.js", SCRIPT)
        client = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "holidays.js"], cwd=folder,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        out = oxtest.finish(client, 120, started=("OX.exe",)).decode("cp1252", "replace")
        if "END" not in out:
            print("the script printed:\n" + out[-1500:])
        oxtest.require("the script ran to its end", True, "END" in out)
        answers = {}
        for line in out.splitlines():
            for sep in ("=", "!"):
                if sep in line:
                    key, value = line.split(sep, 1)
                    answers[key.strip()] = sep + value.strip()
                    break
        check("the script's answers", WANTED, {key: answers.get(key) for key in WANTED})
        for key in ("unknown", "state-name"):
            check(key + ": an error with the allowed codes", True,
                  answers.get(key, "").startswith("!80070057 Unbekannter Feiertagsbereich") and "BW, BY, BE" in answers[key])
        check("no date: a type error", True, answers.get("no-date", "").startswith("!80020005"))
        check("the script's OX ended", True, probe("gone") in ("ended 1", "nowindow"))
        check("BE stored when it ended", "BE", get_setting("HolidayRegion"))

        # ---- 2. Konfiguration: Bayern, the views follow -------------------------------------------
        process = start_ox(folder)
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
        check("June 2026", "shown", probe("showday", 2026, 6, 4))
        probe("viewcmd", ID_VIEW_MONTH)
        expect_holiday("Berlin: no Fronleichnam in the month view", "month", june, 0)
        konfiguration("Bayern", "Berlin", ("Home", "Down", "Down", "Down"), "ox-config-holidays")
        expect_holiday("Bayern: Fronleichnam in the month view at once", "month", june, len("Fronleichnam"))
        shot("ox-month-june-bayern")
        probe("viewcmd", ID_VIEW_WEEK)
        expect_holiday("the week view too", "grid", june, len("Fronleichnam"))
        check("the navigator too", 1, holiday("left", FRONLEICHNAM.day))
        shot("ox-week-june-bayern")
        wait_for("OX in front", lambda: probe("foreground", MAIN_TITLE) == "foreground 1")
        menu_keys(probe, "alt+d", "b")
        oxtest.ended(process, "Datei > Beenden: OX ends", timeout=60)
        process = None
        check("BY stored", "BY", get_setting("HolidayRegion"))

        # ---- 3. the next start; keine -------------------------------------------------------------
        process = start_ox(folder)
        check("June 2026 again", "shown", probe("showday", 2026, 6, 4))
        # (the navigator shows the view date's month when the week view is put in place; a date
        # set by a script moves only the day and week view)
        probe("viewcmd", ID_VIEW_MONTH)
        probe("viewcmd", ID_VIEW_WEEK)
        expect_holiday("kept over the restart: the week", "grid", june, len("Fronleichnam"))
        check("kept over the restart: the navigator", 1, holiday("left", FRONLEICHNAM.day))
        konfiguration("keine", "Bayern", ("Home",))
        expect_holiday("keine: no holiday in the week", "grid", june, 0)
        check("keine: none in the navigator", 0, holiday("left", FRONLEICHNAM.day))
        probe("viewcmd", ID_VIEW_MONTH)
        expect_holiday("keine: none in the month", "month", june, 0)
        end_ox(process, "keine")
        process = None
        check("none stored as an empty text", "", get_setting("HolidayRegion") or "")
        check("as a text value", True, "REG_SZ" in oxtest.reg("query", r"HKCU\Software\velmar\chronivo\Settings", "/v",
                                                             "HolidayRegion"))
    finally:
        if process is not None:
            end_ox(process, "the walk's end")
        subprocess.run(oxtest.command("ox_shell_probe", "canceldialogs"), stdout=subprocess.DEVNULL,
                       stderr=subprocess.DEVNULL, timeout=oxtest.scaled(120))
        clear_settings()
        oxtest.reg("delete", r"HKCU\Software\velmar\chronivo\Settings", "/v", "HolidayRegion", "/f")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
