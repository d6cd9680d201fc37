"""A script's calls and the user's own work in OX.exe at once. A JScript client under cscript
starts OX, sets the appointments' filter to the user WEG again and again, then removes WEG's 200
entries with RemoveAll; meanwhile the user MEIER works in the day view of 4 March 2031 with the
real mouse and keyboard (xdotool). Message boxes show as they are; the test reads and answers them.
The entries: 200 of WEG on 5 March 2031 (data_controller_probe "burst"), and WEG's "Gesperrt" at
08:00 on the 4th, which the script saves.

1. While the filters run: a double click at 10:00 opens "Termin"; OK with an empty subject asks
   "... Trotzdem speichern?" over the dialog; "Ja": the entry is stored, the dialog closes.
2. While the filters run: another station (data_controller_probe) holds the row of "Gesperrt";
   a double click on it tells the user that the row is in use; the entry does not open, and the
   script's filters go on.
3. Keys and clicks while the script's filters dispatch the waiting messages mean what they mean
   without a script: Return in the user's "Termin" (opened at 10:30 while the script held its
   filters, which then go on inside the dialog) brings the question, "Ja" stores the entry;
   Ctrl+Shift+T on the day view opens a new "Termin"; the tray menu (opened while the script held
   its filters, which then go on inside the menu's loop): a click on "Neuer Termin..." closes the
   menu and opens "Termin". The script's filters go on while the dialog or the menu is open.
4. While RemoveAll runs (it has not returned, entries of the 200 are still there): the same as 1
   at 11:00.
5. Every call of the script answered true without an error (none with the user's text), and
   there were such calls during the dialogs; WEG's entries are gone, the user's three stay.
Screenshots build/shots/script/: the question over the dialog during the filters, after Return and
during RemoveAll, the refusal, the dialog Ctrl+Shift+T opened, the tray menu and the dialog its
item opened. The day grid is emptied and filled again by every filter of the script, so it is
measured before the filters begin (and moved with the main window, which leaves the tray free); a
double click on "Gesperrt" that meets the grid emptied opens a new entry, which is cancelled and
the click made again. Nothing is waited for by the clock: a step that must not happen is judged
once the script's filters have gone on past it. Where the walk stops, the whole display goes to
stopped.png in the test's folder and the script's output to the log."""

import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check, require
from days_walk_ox_test import Grid, item_at
from reminders_test import probe as rprobe
from shell_window_test import clear_settings, probe, set_setting
from walkkit import input_in_the_way, menu_open, rows, say_retry, wait_for, wait_quietly, xdotool

USER, OTHER = "MEIER", "WEG"
DAY = (datetime.date(2031, 3, 5) - datetime.date(1900, 1, 1)).days  # (the 200 entries' day serial)
DIALOG = "Termin"
MAIN_TITLE = "velmar chronivo"
IDOK, IDCANCEL, IDYES = 1, 2, 6
QUESTION = "Der Eintrag hat keinen Betreff und erscheint in den Ansichten als leerer Block. Trotzdem speichern?"
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "script"))

SCRIPT = r"""
var fs = new ActiveXObject("Scripting.FileSystemObject");
var out = [], errors = [];
function mark(name, text) { var f = fs.CreateTextFile(name, true); f.Write(text); f.Close(); }
function ole(y, mo, d, h, mi) { return Date.UTC(y, mo - 1, d, h, mi, 0) / 86400000 + 25569; }
// Each call's answer; an error is the script's error of the call (its text).
function call(name, f) {
    try { var r = f(); if (r !== true) out.push(name + "=" + r); return r; }
    catch (e) { errors.push(name + "!" + e.description); return null; }
}
var o = new ActiveXObject("Orvex.Application");
try {
    o.CurrentUserRights = "TTTTTTTTTT";
    var g = o.Appointments.Add();
    g.Subject = "Gesperrt"; g.User = "WEG"; g.Reminder = false;
    g.Start = ole(2031, 3, 4, 8, 0); g.End = ole(2031, 3, 4, 9, 0);
    call("save", function () { return g.Save(); });
    mark("held.id", g.UniqueID);
    var c = o.Appointments;
    call("filter", function () { return c.SetFilter(4, "", "", "WEG"); });
    o.ActiveView = 0;
    o.ViewDate = ole(2031, 3, 4, 0, 0);
    o.UpdateViewsDeterministic();
    o.Visible = true;
    // The driver measures the day grid on "Gesperrt" while the view stands still.
    mark("shown", "1");
    // (a call into OX passes the time: the script host has no WScript.Sleep)
    while (!fs.FileExists("measured") && !fs.FileExists("remove.go")) o.GetOptions(1);
    // 1-3: the filters, counted, until the driver says go on.
    var n = 0;
    mark("filtering", "1");
    while (!fs.FileExists("remove.go")) {
        // (the driver holds the filters while it opens the user's dialog or menu)
        if (fs.FileExists("hold")) {
            mark("held", "1");
            while (fs.FileExists("hold")) o.GetOptions(1);
            continue;
        }
        call("filter", function () { return c.SetFilter(4, "", "", "WEG"); });
        mark("filters.n", String(++n));
    }
    out.push("filters=" + n);
    // 4: RemoveAll over the 200 and "Gesperrt".
    out.push("before=" + c.Count);
    mark("removing", "1");
    call("removeall", function () { return c.RemoveAll(); });
    mark("removed", "1");
    out.push("after=" + c.Count);
} catch (e) { errors.push("fatal!" + e.description); }
for (var i = 0; i < errors.length; i++) out.push(errors[i]);
out.push("errors=" + errors.length);
WScript.Echo(out.join("\n"));
WScript.Echo("END");
// OX stays for the driver's last look (it ends when this client lets it go).
var until = new Date().getTime() + KEEP_ALIVE_MS;
while (!fs.FileExists("end.go") && new Date().getTime() < until) o.GetOptions(1);
"""


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def the_box(seconds):
    """The text of the message box shown (any caption), or None after the time."""
    answer = rprobe("box", "*", str(seconds))
    return answer[len("box "):].encode("latin-1").decode("cp1252") if answer.startswith("box ") else None


def answer_box(answer):
    check("box answered", "posted", rprobe("boxanswer", "*", str(answer)))
    oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none", timeout=20)


def click(title, item):
    point = rprobe("point", title, str(item)).split()
    require(title + ": button %d found" % item, "point", point[0] if point else "")
    xdotool("mousemove", point[1], point[2], "click", 1)


def double_click(x, y):
    xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)


def open_dialog(grid, minute):
    """A double click at the minute; whether the dialog came. One double click: the views filled
    again by the script's filter or delete between its two clicks do not make the day view forget
    the range the first click chose."""
    double_click(*grid.point(1, minute))
    return rprobe("wait", DIALOG, "60").split(" ")[0]


def user_rows(data):
    return sorted((r["T_BEGIN"], r["BETREFF"].strip()) for r in rows(data) if r["USER"].strip() == USER)


def other_rows(data):
    return [r for r in rows(data) if r["USER"].strip() == OTHER]


def lines(path):
    return oxtest.file_lines(path) if os.path.exists(path) else []


def filters_done(path):
    """How many filters the script has called so far (its counter file)."""
    counted = lines(path)
    return int(counted[0]) if counted and counted[0].strip().isdigit() else 0


def measured_grid(seen):
    """The day grid measured on its item, or None while the day view is not there yet (its column
    not found: "none") or shows no item yet; seen[0] keeps what the probes answered last."""
    try:
        return Grid()
    except (RuntimeError, ValueError, TypeError) as e:
        seen[:] = ["%s; column 1: %s; items: %s" % (e, probe("gridcolumn", 1), probe("griditems").replace("\n", " | "))]
        return None


def refused(grid, minute):
    """A double click on the held entry at the minute; the box it brings, or None. A click that met
    the grid while a filter of the script had emptied it opens a new entry: that dialog is
    cancelled and the click made again."""
    for _ in range(3):
        oxtest.wait_until(lambda: item_at(*grid.point(1, minute)) is not None, timeout=60)
        double_click(*grid.point(1, minute))
        answer = wait_for("a box or the dialog after the double click", lambda: the_box(0) or (
            DIALOG if rprobe("wait", DIALOG, "0").startswith("window") else None), 60)
        if answer != DIALOG:
            return answer
        click(DIALOG, IDCANCEL)
        check("the new entry's dialog closes", "gone 1", rprobe("gone", DIALOG, "60"))
    return None


def empty_subject_saved(data, grid, minute, name, during):
    """A double click at the minute, OK with the empty subject: the question over the dialog,
    "Ja", the entry stored. during(): what the script is doing meanwhile, checked while the
    question shows."""
    before = user_rows(data)
    require(name + ": the dialog opens", "window", open_dialog(grid, minute))
    click(DIALOG, IDOK)
    question = the_box(60)
    check(name + ": the question shows", QUESTION, question)
    if question is None:
        return
    during()
    shot(name)
    answer_box(IDYES)
    check(name + ": the dialog closes", "gone 1", rprobe("gone", DIALOG, "60"))
    stored = wait_for(name + ": the entry stored", lambda: [r for r in user_rows(data) if r not in before], 60)
    check(name + ": one entry at its minute, without a subject", [(minute, "")], stored)



def filters_go_on(filters, what):
    """Two more filters of the script: its calls run (inside whatever loop the user's dialog or
    menu holds)."""
    counted = filters_done(filters)
    check(what, True, bool(wait_for(what, lambda: filters_done(filters) >= counted + 2, 120)))


class Hold:
    """The script's filters held (its calls dispatch nothing) while the user opens a dialog or a
    menu, so that the thread's own loop opens it; the filters then go on inside its loop."""

    def __init__(self, folder):
        self.folder = folder
        open(os.path.join(folder, "hold"), "w").close()
        require("the script holds its filters", True, oxtest.wait_for_file(os.path.join(folder, "held"), timeout=240))

    def release(self):
        for name in ("hold", "held"):
            if os.path.exists(os.path.join(self.folder, name)):
                os.remove(os.path.join(self.folder, name))


def press(title, keys, what):
    """Real keys (xdotool) into the window of the title, once nothing the walk can see is in their
    way: the window in front, no modifier down, the display's keyboard focus on it (else the step
    stops and says what is in the way)."""
    cause = [""]

    def clear():
        cause[0] = input_in_the_way(probe, title)
        return not cause[0]

    require(what + ": nothing in the keys' way", "", "" if wait_quietly(clear, 30) else cause[0])
    xdotool("key", keys)


def return_in_the_dialog(data, grid, folder, filters):
    """3a. Return in the user's "Termin" while the script filters inside its loop."""
    before = user_rows(data)
    hold = Hold(folder)
    require("return: the dialog opens", "window", open_dialog(grid, 630))
    hold.release()
    filters_go_on(filters, "return: the script filters while the dialog is open")
    press(DIALOG, "Return", "return: Return in the dialog")
    question = the_box(60)
    check("return: the question shows", QUESTION, question)
    if question is None:
        # (the dialog goes, for the next steps)
        click(DIALOG, IDCANCEL)
        check("return: the dialog cancelled", "gone 1", rprobe("gone", DIALOG, "60"))
        return
    shot("return-during-filters")
    answer_box(IDYES)
    check("return: the dialog closes", "gone 1", rprobe("gone", DIALOG, "60"))
    stored = wait_for("return: the entry stored", lambda: [r for r in user_rows(data) if r not in before], 60)
    check("return: one entry at 10:30, without a subject", [(630, "")], stored)


def accelerator_on_the_day(grid, filters):
    """3b. Ctrl+Shift+T on the day view while the script filters: a new "Termin"."""
    # (the day view takes the keys: a click on its free noon, which chooses a range there)
    xdotool("mousemove", *grid.point(1, 720))
    xdotool("click", 1)
    check("accelerator: the day view has the keys", True,
          bool(wait_quietly(lambda: probe("viewfocus").startswith("viewfocus 1"), 20)))
    press(MAIN_TITLE, "ctrl+shift+t", "accelerator: Ctrl+Shift+T on the day view")
    opened = rprobe("wait", DIALOG, "60").split(" ")[0]
    check("accelerator: the dialog opens", "window", opened)
    if opened != "window":
        return
    shot("accelerator-during-filters")
    click(DIALOG, IDCANCEL)
    check("accelerator: the dialog closes", "gone 1", rprobe("gone", DIALOG, "60"))
    filters_go_on(filters, "accelerator: the script filters on")


def tray_new_appointment(grid, folder, filters):
    """3c. The tray menu's "Neuer Termin..." while the script filters inside the menu's loop."""
    spot = probe("trayspot").split()
    require("tray: the icon on the screen", 3, len(spot))
    x, y = int(spot[1]), int(spot[2])
    # The main window leaves the emulator's tray window free (it lies under its top left corner);
    # the grid measured before moves with it.
    top = int(probe("windowrect").split()[1])
    require("tray: the main window below the tray", "moved 1", probe("moveto", 0, y + 40))
    grid.top += int(probe("windowrect").split()[1]) - top
    grid.columns = {}
    hold = Hold(folder)
    xdotool("mousemove", x, y, "click", 3)
    require("tray: the menu opens", True, bool(wait_quietly(lambda: menu_open(probe), 30)))
    hold.release()
    filters_go_on(filters, "tray: the script filters while the menu is open")
    shot("tray-during-filters")
    item = probe("menuitem", 2, 0, 2).split()
    require("tray: \"Neuer Termin...\" found (the first item after the second separator)", 2, len(item))
    xdotool("mousemove", item[0], item[1], "click", 1)
    check("tray: the menu closes", True, bool(wait_quietly(lambda: not menu_open(probe), 30)))
    require("tray: the dialog opens", "window", rprobe("wait", DIALOG, "60").split(" ")[0])
    shot("tray-new-appointment")
    click(DIALOG, IDCANCEL)
    check("tray: the dialog closes", "gone 1", rprobe("gone", DIALOG, "60"))
    filters_go_on(filters, "tray: the script filters on")


def main():
    folder = oxtest.folder("ox_script_user_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    # Boxes show as they are: the test reads and answers them on the screen.
    os.environ.pop("VLCT11_UNATTENDED", None)
    os.environ.pop("VLCT11_ANSWERS", None)
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    with open(os.path.join(os.environ["OX_SOURCE_DIR"], "app", "data", "DataStrings.rc"), encoding="utf-8") as f:
        in_use = [line.split(None, 1)[1].strip().strip('"') for line in f if line.split()[:1] == ["IDS_DB_RECORD_IN_USE"]]
    require("the text of a row in use", 1, len(in_use))
    script = station = None
    try:
        station = subprocess.Popen(oxtest.command("data_controller_probe", oxtest.winpath(data) + "\\", OTHER),
                                   stdin=subprocess.PIPE, stdout=subprocess.PIPE)

        def ask(text):
            station.stdin.write((text + "\n").encode("latin-1"))
            station.stdin.flush()
            return station.stdout.readline().decode("latin-1").strip()

        require("the other station starts", "ready", station.stdout.readline().decode("latin-1").strip())
        # (one line for each entry written, then "done")
        written = [ask("burst Weg 200 %d" % DAY)]
        while written[-1].startswith("ok "):
            written.append(station.stdout.readline().decode("latin-1").strip())
        require("the 200 entries written", (200, "done"), (len(written) - 1, written[-1]))
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        oxtest.register_ox("registered", required=True)
        oxtest.write_script(folder, "calls.js", SCRIPT)
        script = subprocess.Popen(oxtest.wine() + ["cscript", "//nologo", "calls.js"], cwd=folder,
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
        require("the script shows the day", True, oxtest.wait_for_file(os.path.join(folder, "shown"), timeout=240))
        require("window shows", "window 1", probe("wait"))
        held = open(os.path.join(folder, "held.id")).read().strip()
        seen = []
        grid = wait_for("the day grid measured on Gesperrt", lambda: measured_grid(seen), 120)
        require("Gesperrt shown on the day (else what the probes answered)", "shown",
                "shown" if grid is not None else (seen[0] if seen else "no answer"))
        open(os.path.join(folder, "measured"), "w").close()
        require("the script filters", True, oxtest.wait_for_file(os.path.join(folder, "filtering"), timeout=240))
        filters = os.path.join(folder, "filters.n")

        # 1. The question while the filters run.
        counted = lines(filters)
        empty_subject_saved(data, grid, 600, "question-during-filters", lambda: None)
        check("the script filtered meanwhile", True, lines(filters) != counted)

        # 2. A row another station holds: the user is told.
        require("the other station holds the row", "ok", ask("hold %s" % held))
        told = refused(grid, 480 + 30)
        check("the refusal shows", in_use[0], told)
        if told is not None:
            shot("refused-while-filtering")
            answer_box(IDOK)
        # Two more filters of the script after the answer: the click's handling has ended by then
        # (a dialog it opened would stand there now).
        answered = filters_done(filters)
        check("the script filters on after the refusal", True,
              bool(wait_for("two filters after the refusal", lambda: filters_done(filters) >= answered + 2, 120)))
        check("no further box", "none", rprobe("box", "*", "0"))
        check("the held entry does not open", "none", rprobe("wait", DIALOG, "0"))
        require("the other station lets go", "ok", ask("release"))

        # 3. Keys and clicks while the script's filters pump.
        return_in_the_dialog(data, grid, folder, filters)
        accelerator_on_the_day(grid, filters)
        tray_new_appointment(grid, folder, filters)

        # 4. The question while RemoveAll runs.
        open(os.path.join(folder, "remove.go"), "w").close()
        require("the script removes", True, oxtest.wait_for_file(os.path.join(folder, "removing"), timeout=240))

        def inside_remove_all():
            check("RemoveAll has not returned while the question shows", False,
                  os.path.exists(os.path.join(folder, "removed")))
            check("entries of the 200 still there", True, len(other_rows(data)) > 0)

        empty_subject_saved(data, grid, 660, "question-during-removeall", inside_remove_all)
        require("RemoveAll returns", True, oxtest.wait_for_file(os.path.join(folder, "removed"), timeout=300))

        # 5. The script's answers, the rows.
        open(os.path.join(folder, "end.go"), "w").close()
        out = oxtest.finish(script, timeout=300, started=("OX.exe",)).decode("cp850", "replace")
        script = None
        require("the script ran to its end", True, "END" in out or out[-800:])
        said = [line.strip() for line in out.splitlines()[:out.splitlines().index("END")]] if "END" in out else []
        answers = dict(line.split("=", 1) for line in said if "=" in line)
        check("no call of the script failed", "0", answers.get("errors"))
        check("no call answered the user's text", [], [line for line in said if "Trotzdem" in line])
        check("every call answered true", ["after", "before", "errors", "filters"], sorted(said_names(said)))
        check("the script filtered before RemoveAll", True, int(answers.get("filters", "0")) > 0)
        check("RemoveAll over the 200 and Gesperrt", ("201", "0"), (answers.get("before"), answers.get("after")))
        check("WEG's entries gone", [], other_rows(data))
        check("the user's three entries kept", [(600, ""), (630, ""), (660, "")], user_rows(data))
    finally:
        if sys.exc_info()[0] is not None:
            # what the screen shows where the walk stopped (kept with the test's folder; the
            # whole display: OX may have no window yet)
            subprocess.run(["import", "-window", "root", os.path.join(folder, "stopped.png")], check=False,
                           timeout=oxtest.scaled(60))
        for _ in range(5):
            if rprobe("box", "*", "0") == "none":
                break
            rprobe("boxanswer", "*", str(IDOK))
            oxtest.wait_until(lambda: rprobe("box", "*", "0"), expected="none", timeout=5)
        if rprobe("wait", DIALOG, "0").startswith("window"):
            point = rprobe("point", DIALOG, str(IDCANCEL)).split()
            if len(point) == 3:
                xdotool("mousemove", point[1], point[2], "click", 1)
        for name in ("hold", "held"):
            if os.path.exists(os.path.join(folder, name)):
                os.remove(os.path.join(folder, name))
        open(os.path.join(folder, "remove.go"), "w").close()
        open(os.path.join(folder, "end.go"), "w").close()
        if script is not None:
            said = oxtest.finish(script, timeout=120, started=("OX.exe",), expected=None)
            sys.stderr.write("the script said: %s\n" % said.decode("cp850", "replace")[-1500:])
        if station is not None:
            try:
                station.stdin.write(b"quit\n")
                station.stdin.flush()
            except OSError:
                pass
            oxtest.ended(station, "the other station's quit", timeout=60)
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        clear_settings()
    return oxtest.report()


def said_names(said):
    """The names of the script's lines: a call's answer other than true (name=answer), its error
    (name!text), or the counts."""
    return [line.replace("!", "=").split("=", 1)[0] for line in said if "=" in line or "!" in line]


if __name__ == "__main__":
    sys.exit(main())
