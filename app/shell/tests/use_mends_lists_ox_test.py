"""The appointment and to-do lists of OX.exe show what is stored at every moment they are shown,
as a user meets them with the real mouse and keys: the program at 1024 x 768 on a data directory of
the test's own (MEIER's week written by ox_days_probe, the resource "Raum 1" beside the program),
MEIER allowed to see the other users' entries and to delegate. After each step the list's rows
(read from OX's process), the count "Termine: n" and the rows python3-dbfread reads agree.

1. "Terminliste" once, then the week: a new entry (Strg+Umschalt+T, a subject, OK), the entry
   edited (a double click, a new subject), dragged one hour down, deleted (Entf, "Ja"), a new
   series ("Serientermin" ticked, the pattern's OK): back in "Terminliste" after each, the list
   shows exactly the stored entries.
2. Another station adds one entry and deletes one; F5 shows both changes.
3. Another station deletes an entry the list still shows: a double click answers that it no longer
   exists (40074), and its row and its count go at once.
4. "Aufgaben" at the start: the user's own to-dos (not SCHULZ's), and the filter bar's user list
   shows "MEIER", not " < Alle Benutzer >". Then with " < Alle Benutzer >", a to-do delegated to "[\xaeRaum 1]": the copy shows at once,
   in the list and in "Aufgaben: n".
5. The to-do list's "Betreff" widened by a drag of its divider: after a restart the list has the
   same columns (the narrow to-do pane beside the week keeps its own); a stored layout of the
   pane's narrow columns fills the list; a damaged one gives the list's defaults.
Screenshots to build/shots/use-mends/ (lists-after-walk, todo-after-restart)."""

import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check, require
from reminders_test import probe as rprobe
from reminders_test import probe_utf8 as rprobe_utf8
from shell_window_test import ROOT, clear_settings, reg, set_setting
from days_walk_ox_test import Grid
from walkkit import ProbeServer, drag, linked_program, menu_keys, rows, wait_for, xdotool

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
DIALOG = "Termin"
SERIES_DIALOG = "Terminserie "
DELEGATE = "Delegieren eines Termins / Aufgabe"
APP_LIST, TODO_LIST = 1071, 1008
WEEK_ITEM, APPOINTMENTS_ITEM, TODOS_ITEM = 1, 3, 4
FILTER_USER = 1003
IDOK = 1
IDC_APPT_SUBJECT, IDC_APPT_START, IDC_APPT_END, IDC_APPT_SERIES = 1039, 1013, 1014, 1046
DELEGATE_USERS = 1097
TODO_SUBJECT_COLUMN = 4
SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "use-mends"))

server = None


def probe(*args):
    return server.call(*args)


def shot(name):
    check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))


def list_ids(control):
    """The record ids of the rows the list shows."""
    return sorted(int(line.split()[3]) for line in probe("listrows", control).splitlines()[1:]
                  if line.startswith("row "))


def list_cells(control):
    """{record id: cells} of the rows shown."""
    shown = {}
    for line in probe("listrows", control).splitlines()[1:]:
        parts = line.split(" ", 6)
        if len(parts) == 7:
            shown[int(parts[3])] = parts[6].split("|")
    return shown


def stored(data, todo=False):
    """{record id: row} of the stored entries of the kind (appointments or to-dos)."""
    return {int(r["RECORDID"]): r for r in rows(data) if (r["TYPE"].strip() == "TD") == todo}


def view_bar(item, mode):
    x, y = [int(v) for v in probe("viewbarpoint", item).split()]
    xdotool("mousemove", x, y, "click", 1)
    require("view mode %d" % mode, "view=%d" % mode,
            oxtest.wait_until(lambda: probe("viewstate").split(" ")[0], expected="view=%d" % mode, timeout=20))


def list_agrees(what, data, control=APP_LIST, todo=False):
    """The list shows exactly the stored entries of the kind, and the status bar counts them."""
    expected = sorted(stored(data, todo))
    shown = oxtest.wait_until(lambda: list_ids(control), expected=expected, timeout=30)
    check(what + ": the list's rows are the stored entries", expected, shown)
    label = "Aufgaben" if todo else "Termine"
    wanted = "pane=%s: %d" % (label, len(expected))
    check(what + ": " + wanted, wanted, oxtest.wait_until(lambda: probe("pane", 3 if todo else 2), expected=wanted,
                                                          timeout=30))


def items():
    """{item: [left, top, right, bottom]} of the grid's visible items."""
    found = {}
    for line in probe("griditems").splitlines():
        parts = line.split()
        if len(parts) == 5:
            found[int(parts[0])] = [int(v) for v in parts[1:]]
    return found


def item_of(record_id):
    """The screen box of the entry's item in the week, or None."""
    keys = [int(line.split()[0]) for line in probe("gridkeys").splitlines()
            if len(line.split()) == 2 and int(line.split()[1]) == record_id]
    boxes = items()
    return next((boxes[k] for k in keys if k in boxes), None)


def centre(edges):
    return (edges[0] + edges[2]) // 2, (edges[1] + edges[3]) // 2


def click_grid():
    """A click into an empty part of the week (Sunday's evening), so that its keys reach OX."""
    left, top, right, bottom = [int(v) for v in probe("gridcolumn", 7).split()]
    x, y = (left + right) // 2, bottom - 5
    xdotool("mousemove", x, y, "click", 1)
    # taken once the grid shows the unit under the click chosen (the press ended: the grid has the
    # focus and the view the range)
    def chosen():
        box = probe("gridrange").split()
        return len(box) == 4 and int(box[0]) <= x < int(box[2]) and int(box[1]) <= y < int(box[3])
    require("the click's unit chosen in the grid", True, bool(wait_for("the click's unit chosen", chosen)))


def new_entry_by_keys(subject, start, end):
    """Strg+Umschalt+T in the week, the subject and the times typed into the dialog's fields."""
    click_grid()
    check("Strg+Umschalt+T", "pressed 1", rprobe("newkey", MAIN_TITLE))
    require("the appointment dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
    # (the end first: a start after the old end would move the end)
    for field, time_text in ((IDC_APPT_END, end), (IDC_APPT_START, start)):
        check("time typed", "typed", rprobe("type", DIALOG, str(field), time_text))
        wait_for("the time " + time_text, lambda: rprobe("text", DIALOG, str(field)) == "text %s:%s" % (
            time_text[:2], time_text[2:]))
    check("subject", "set", rprobe_utf8("settext", DIALOG, str(IDC_APPT_SUBJECT), subject))


def confirm_dialog(what):
    point = rprobe("point", DIALOG, str(IDOK)).split()
    require(what + ": OK found", "point", point[0] if point else "")
    xdotool("mousemove", point[1], point[2], "click", 1)
    require(what + ": the dialog closes", "gone 1", rprobe("gone", DIALOG, "30"))


def row_by_subject(data, subject):
    found = [r for r in rows(data) if r["BETREFF"].strip() == subject]
    return found[0] if found else None


def widths(control):
    """(list width, column widths) of the list."""
    answer = probe("listwidths", control).split()
    if not answer or not answer[0].startswith("client="):
        return 0, []
    return int(answer[0][len("client="):]), [int(v) for v in answer[1:]]


def start(folder, program):
    process = subprocess.Popen(oxtest.wine() + [os.path.join(program, "OX.exe")], cwd=folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    require("window shows", "window 1", probe("wait"))
    # The reminders of the entries made in the walk would fall due at a moment that depends on the
    # time of day: their windows are not what this walk is about.
    require("reminders off", "set 1", probe("rootset", "ShowReminder", "0"))
    require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
    return process


def end(process, what):
    probe("command", 32808)
    oxtest.ended(process, what + ": the exit command ends OX")


def appointments_walk(folder, data):
    # 1. The list once, then the week's changes, the list after each.
    view_bar(APPOINTMENTS_ITEM, 3)
    list_agrees("the list at the start", data)

    view_bar(WEEK_ITEM, 1)
    new_entry_by_keys("Neu aus der Woche", "1100", "1130")
    confirm_dialog("the new entry")
    row = wait_for("the new row", lambda: row_by_subject(data, "Neu aus der Woche"))
    require("the new row", True, row is not None)
    check("the new entry at 11:00", 660, row["T_BEGIN"])
    new_id = int(row["RECORDID"])
    view_bar(APPOINTMENTS_ITEM, 3)
    list_agrees("after the new entry", data)

    view_bar(WEEK_ITEM, 1)
    box = wait_for("the new entry in the week", lambda: item_of(new_id))
    require("the new entry in the week", True, box is not None)
    x, y = centre(box)
    xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
    require("the entry's dialog opens", "window", rprobe("wait", DIALOG, "30").split(" ")[0])
    check("subject", "set", rprobe_utf8("settext", DIALOG, str(IDC_APPT_SUBJECT), "Neu und geändert"))
    confirm_dialog("the edited entry")
    wait_for("the new subject stored", lambda: row_by_subject(data, "Neu und geändert"))
    view_bar(APPOINTMENTS_ITEM, 3)
    list_agrees("after the edit", data)
    check("the new subject shown", "Neu und geändert",
          oxtest.wait_until(lambda: list_cells(APP_LIST).get(new_id, [""] * 4)[3], expected="Neu und geändert"))

    view_bar(WEEK_ITEM, 1)
    box = wait_for("the edited entry in the week", lambda: item_of(new_id))
    require("the edited entry in the week", True, box is not None)
    x, y = centre(box)
    drag(x, y, 0, int(60 * Grid().per_minute + 0.5))
    moved = wait_for("the row an hour later", lambda: (lambda r: r if r and r["T_BEGIN"] == 720 else None)(
        row_by_subject(data, "Neu und geändert")))
    check("dragged to 12:00", True, moved is not None)
    view_bar(APPOINTMENTS_ITEM, 3)
    list_agrees("after the drag", data)
    check("the new start shown", "12:00",
          oxtest.wait_until(lambda: list_cells(APP_LIST).get(new_id, [""] * 9)[8], expected="12:00"))

    view_bar(WEEK_ITEM, 1)
    box = wait_for("the moved entry in the week", lambda: item_of(new_id))
    require("the moved entry in the week", True, box is not None)
    x, y = centre(box)
    xdotool("mousemove", x, y, "click", 1)
    wait_for("the entry selected", lambda: probe("button", 32787) == "button=1" or None)
    xdotool("key", "Delete")
    wait_for("the row deleted", lambda: new_id not in stored(data) or None)
    view_bar(APPOINTMENTS_ITEM, 3)
    list_agrees("after the delete", data)

    view_bar(WEEK_ITEM, 1)
    new_entry_by_keys("Jour fixe", "0800", "0830")
    check("Serientermin ticked", "posted", rprobe("bmclick", DIALOG, str(IDC_APPT_SERIES)))
    require("the recurrence dialog opens", "window", rprobe("wait", SERIES_DIALOG, "30").split(" ")[0])
    check("the pattern's OK", "clicked", rprobe("click", SERIES_DIALOG, str(IDOK)))
    require("the recurrence dialog closes", "gone 1", rprobe("gone", SERIES_DIALOG, "30"))
    confirm_dialog("the series")
    series = wait_for("the series stored", lambda: row_by_subject(data, "Jour fixe"))
    check("a series", "1", series["SERIE"].strip() if series else "")
    view_bar(APPOINTMENTS_ITEM, 3)
    list_agrees("after the series", data)
    shot("lists-after-walk")

    # 2. Another station's changes: F5 reads them.
    added = int(oxtest.run("ox_lists_fixture", oxtest.winpath(data), "add", USER, "Von nebenan").strip() or 0)
    gone = next(i for i, r in stored(data).items() if r["BETREFF"].strip() == "Wochenplanung")
    check("deleted elsewhere", "deleted 1", oxtest.run("ox_lists_fixture", oxtest.winpath(data), "delete", str(gone)).strip())
    # (a click on the list first: the key goes to it)
    x, y = [int(v) for v in probe("listpoint", APP_LIST, 0, 3).split()]
    xdotool("mousemove", x, y, "click", 1)
    xdotool("key", "F5")
    list_agrees("F5 after another station's changes", data)
    check("the other station's entry shown, its deleted one gone", (True, False),
          (added in list_ids(APP_LIST), gone in list_ids(APP_LIST)))

    # 3. A row another station deleted: the answer lets it go.
    stale = next(i for i, r in stored(data).items() if r["BETREFF"].strip() == "Messe Stuttgart")
    check("deleted elsewhere", "deleted 1", oxtest.run("ox_lists_fixture", oxtest.winpath(data), "delete", str(stale)).strip())
    order = list_order(APP_LIST)
    require("the deleted entry still listed", True, stale in order)
    before = len(boxes_shown(folder))
    x, y = [int(v) for v in probe("listpoint", APP_LIST, order.index(stale), 3).split()]
    xdotool("mousemove", x, y, "click", "--repeat", 2, "--delay", 120, 1)
    answered = wait_for("the answer", lambda: boxes_shown(folder)[before:] or None)
    check("it no longer exists (40074)", ["Der Termin/Aufgabe existiert nicht mehr. Evtl. wurde der Datensatz bereits "
                                          "gelöscht. Bitte aktualisieren Sie die Ansicht."], answered)
    list_agrees("after the answer", data)
    check("its row gone", False, stale in list_ids(APP_LIST))


def list_order(control):
    """The record ids of the rows in row order."""
    return [int(line.split()[3]) for line in probe("listrows", control).splitlines()[1:] if line.startswith("row ")]


def boxes_shown(folder):
    """The texts of the boxes the controls library answered, in order."""
    path = os.path.join(folder, "ctl.log")
    if not os.path.exists(path):
        return []
    with open(path, encoding="cp1252", errors="replace") as f:
        return [line.split("\t")[2].strip() for line in f if line.startswith("MessageBox") and line.count("\t") >= 2]


def delegation_walk(folder, data):
    # 4. "Aufgaben" of every user; a to-do handed to "Raum 1" shows at once.
    view_bar(TODOS_ITEM, 4)
    # At the start only the user's own entries are loaded, and the filter bar says so.
    own = sorted(i for i, r in stored(data, True).items() if r["USER"].strip() == USER)
    require("another user's to-do stored", True, len(own) < len(stored(data, True)))
    check("at the start: the user's own to-dos", own, oxtest.wait_until(lambda: list_ids(TODO_LIST), expected=own,
                                                                        timeout=30))
    check("at the start: the filter bar shows the user whose entries are shown", "text=" + USER,
          probe("filtertext", FILTER_USER))
    check("every user's entries", "sel=0", probe("choose", FILTER_USER, 0))
    list_agrees("the to-dos of every user", data, TODO_LIST, True)
    order = list_order(TODO_LIST)
    todos = stored(data, True)
    target = next(i for i, r in todos.items() if r["BETREFF"].strip() == "Bericht schreiben")
    x, y = [int(v) for v in probe("listpoint", TODO_LIST, order.index(target), TODO_SUBJECT_COLUMN).split()]
    xdotool("mousemove", x, y, "click", 1)
    wait_for("the to-do current", lambda: probe("listrows", TODO_LIST).split()[3] == str(order.index(target)) or None)
    menu_keys(probe, "alt+b", "d")
    require("the delegate dialog opens", "dialog 1", probe("dialog", DELEGATE))
    x, y = [int(v) for v in probe("itemcentre", DELEGATE, DELEGATE_USERS).split()]
    xdotool("mousemove", x, y, "click", 1)
    wait_for("the list dropped", lambda: probe("dropped", DELEGATE, DELEGATE_USERS) == "dropped 1" or None)
    xdotool("key", "--delay", 80, "End", "Return")
    wait_for("Raum 1 chosen", lambda: text_of(folder, DELEGATE, DELEGATE_USERS) == "[\xaeRaum 1]" or None)
    x, y = [int(v) for v in probe("itemcentre", DELEGATE, IDOK).split()]
    xdotool("mousemove", x, y, "click", 1)
    copy = wait_for("the copy stored", lambda: next((i for i, r in stored(data, True).items()
                                                      if r["BETREFF"].strip() == "Bericht schreiben"
                                                      and r["USER"].strip() == "Raum 1"), None))
    require("the copy stored", True, copy is not None)
    list_agrees("the copy at once", data, TODO_LIST, True)
    check("the copy shown", True, copy in list_ids(TODO_LIST))


def text_of(folder, title, item):
    path = os.path.join(folder, "item.txt")
    probe("itemtext", title, item, oxtest.winpath(path))
    with open(path, encoding="cp1252") as f:
        return f.read()


def widen_subject():
    """The to-do list's "Betreff" widened by a drag of its divider; the widths after it."""
    before = widths(TODO_LIST)[1]
    x, y = [int(v) for v in probe("listpoint", TODO_LIST, -1, TODO_SUBJECT_COLUMN).split()]
    right = x + before[TODO_SUBJECT_COLUMN] // 2
    drag(right - 1, y, 120, 0)
    after = oxtest.wait_until(lambda: widths(TODO_LIST)[1],
                              done=lambda w: len(w) > TODO_SUBJECT_COLUMN and
                              w[TODO_SUBJECT_COLUMN] >= before[TODO_SUBJECT_COLUMN] + 100, timeout=10)
    require("Betreff widened by the drag", True, after[TODO_SUBJECT_COLUMN] >= before[TODO_SUBJECT_COLUMN] + 100)
    return after


def main():
    folder, program, data = linked_program("ox_use_mends_lists_")
    global server
    os.makedirs(SHOTS, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    # the dialogs are the controls library's: left open for the walk
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 40)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    # the walk's boxes: the delete question ("Ja"), then each box's default
    os.environ["VLCT11_ANSWERS"] = "IDYES"
    server = ProbeServer()
    process = None
    try:
        require("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        with open(os.path.join(program, "ox_res.ini"), "w", encoding="cp1252", newline="\r\n") as f:
            f.write("[chronivo Resources]\nRES_0=Raum 1\n")
        clear_settings()
        reg("delete", ROOT + r"\BrwConfig", "/f")
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        # may see other users' entries and delegate
        set_setting("CurrentRghts", "REG_SZ", "FFFFTTFF")
        set_setting("PackOnStart", "REG_DWORD", 0)
        set_setting("AutoUpdate", "REG_DWORD", 0)
        for user, subject in ((USER, "Bericht schreiben"), (USER, "Ablage sortieren"), ("SCHULZ", "Urlaub eintragen")):
            require("a to-do " + subject, True,
                    int(oxtest.run("ox_lists_fixture", oxtest.winpath(data), "add", user, subject, "todo").strip() or 0) > 0)
        process = start(folder, program)
        appointments_walk(folder, data)
        delegation_walk(folder, data)

        # 5. The to-do list's columns as the user left them, over a restart.
        widened = widen_subject()
        view_bar(WEEK_ITEM, 1)
        pane_before = widths(TODO_LIST)
        end(process, "the to-do list widened")
        process = None
        layout = reg("query", ROOT + r"\BrwConfig", "/v", "ViewTodoList")
        check("the to-do list's layout stored", True, "REG_BINARY" in layout)
        process = start(folder, program)
        view_bar(WEEK_ITEM, 1)
        check("the pane beside the week keeps its own columns", pane_before, widths(TODO_LIST))
        view_bar(TODOS_ITEM, 4)
        check("the to-do list's columns after the restart", widened,
              oxtest.wait_until(lambda: widths(TODO_LIST)[1], expected=widened, timeout=20))
        shot("todo-after-restart")
        end(process, "the restart")
        process = None

        # The pane's narrow columns stored as the list's (as one name for both left them): the
        # columns fill the list; a damaged value: the defaults, which fill it as well.
        pane_value = [line for line in reg("query", ROOT + r"\BrwConfig", "/v", "ViewTodoPane").splitlines()
                      if "REG_BINARY" in line]
        require("the pane's layout stored", 1, len(pane_value))
        for what, value in (("the pane's narrow columns", pane_value[0].split("REG_BINARY", 1)[1].strip()),
                            ("a damaged layout", "0102030405")):
            reg("add", ROOT + r"\BrwConfig", "/v", "ViewTodoList", "/t", "REG_BINARY", "/d", value, "/f")
            process = start(folder, program)
            view_bar(TODOS_ITEM, 4)
            client, columns = oxtest.wait_until(lambda: widths(TODO_LIST), done=lambda w: w[0] > 0, timeout=20)
            check(what + ": the columns fill the list (%d of %d px)" % (sum(columns), client), True,
                  sum(columns) >= client)
            check(what + ": Betreff readable (%d px)" % columns[TODO_SUBJECT_COLUMN], True,
                  columns[TODO_SUBJECT_COLUMN] >= 80)
            end(process, what)
            process = None
    finally:
        if process is not None:
            end(process, "walk")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
