"""The appointment list and the to-do list in OX.exe as a new user meets them: the program at
1024 x 768 on a data directory of the test's own (ox_lists_fixture: MEIER's entries and some of
SCHULZ, one of them private), the user MEIER with the right to see other users' entries but not to
change them. Real mouse and keys through xdotool; the probe reads the list's rows from OX's process;
python3-dbfread reads the stored rows (code page 850). Screenshots to build/shots/lists/:

0. "Terminliste" in the view bar: every appointment, sorted by "Beginn"; SCHULZ's private entry
   without subject and with-text; a click on "Betreff" sorts by subject without regard to case;
   the right button opens the list's menu (lists-0 mode 3, lists-1 menu open); its "D&rucken..."
   prints the current entry's card to the test run's print queue, "Privat" and "Erinnerung" with
   their values (build/shots/reports/list-printed-card.png);
1. another station adds and deletes entries: after the next pass the lists follow;
2. three rows chosen with Ctrl, Entf: one question (41006), the three rows deleted in the table;
   with SCHULZ's row among the next three the deleting stops there; Return with two rows chosen
   does nothing;
3. "Aufgaben": the priority icons; "% erledigt" sorts 9 before 10; a click on the done cell of a
   "N" to-do stores "E" and 100, of a done one "I" with its percent; SCHULZ's to-do stays as it
   is after message 40066 (lists-2);
4. the week view with the to-do pane beside it (lists-3);
5. restart: the sort orders and the column layouts come back; a damaged layout value and a sort
   order of 999 give the defaults without harm.
"""

import datetime
import glob
import os
import subprocess
import sys
import time

import oxtest
from oxtest import check
from reportcards import card_flags, pdf_cards
from shell_window_test import ROOT, SETTINGS, clear_settings, end_ox, get_setting, reg, set_setting, start_ox
from reminders_test import probe as rprobe
from walkkit import ProbeServer, menu_open, rows, wait_for, xdotool

USER = "MEIER"
OTHER = "SCHULZ"
APP_LIST = 1071
TODO_LIST = 1008
APPOINTMENTS_ITEM = 3
TODOS_ITEM = 4
WEEK_ITEM = 1
FILTER_USER = 1003


server = None


def probe(*args):
    return server.call(*args)


def list_rows(control):
    """The rows shown: (record id, selected, cells) per row, and the current row."""
    lines = probe("listrows", control).splitlines()
    if not lines or not lines[0].startswith("count"):
        return [], -1
    current = int(lines[0].split()[3])
    shown = []
    for line in lines[1:]:
        parts = line.split(" ", 6)
        if len(parts) == 7:
            shown.append((int(parts[3]), parts[5] == "1", parts[6].split("|")))
        elif len(parts) == 6:
            shown.append((int(parts[3]), parts[5] == "1", [""]))
    return shown, current


def column(control, index):
    return [cells[index] if index < len(cells) else "" for _, _, cells in list_rows(control)[0]]


def point(control, row, col):
    answer = probe("listpoint", control, row, col).split()
    check("cell %d/%d found" % (row, col), 2, len(answer))
    return (int(answer[0]), int(answer[1])) if len(answer) == 2 else None


def click(control, row, col, *modifiers, button=1, until=None, what=None):
    """A click on the cell; then, given, the condition that shows OX has taken it is waited for
    (OX takes the display's events after xdotool returned)."""
    where = point(control, row, col)
    if where:
        args = ["mousemove", where[0], where[1]]
        for m in modifiers:
            args += ["keydown", m]
        args += ["click", button]
        for m in modifiers:
            args += ["keyup", m]
        xdotool(*args)
        if until is not None:
            wait_for(what or "the click on %d/%d taken" % (row, col), until)


def chosen(control):
    """How many rows are selected."""
    return sum(1 for _, sel, _ in list_rows(control)[0] if sel)


def choose(control, rows_wanted, col):
    """The rows chosen one after the other, the first by a click, the others by Ctrl clicks, each
    click's selection waited for."""
    for n, row in enumerate(rows_wanted):
        click(control, row, col, *(["ctrl"] if n else []),
              until=lambda n=n, row=row: chosen(control) == n + 1 and (n or list_rows(control)[1] == row) or None,
              what="%d rows chosen" % (n + 1))


def menu_shown():
    return menu_open(probe)


def sorted_by(control, index, order):
    """The column's cells, when their order is the one wanted (order: the sort key of a cell)."""
    cells = [c for c in column(control, index) if c]
    return cells if cells and sorted(cells, key=order) == cells else None


def key(*keys):
    for k in keys:
        xdotool("key", "--delay", 80, k)


def view_bar(item, mode):
    x, y = [int(v) for v in probe("viewbarpoint", item).split()]
    xdotool("mousemove", x, y, "click", 1)
    wait_for("view mode %d" % mode, lambda: probe("viewstate").split(" ")[0] == "view=%d" % mode or None)
    return check("view mode %d" % mode, "view=%d" % mode, probe("viewstate").split(" ")[0])


def boxes(ctl_log):
    if not os.path.exists(ctl_log):
        return []
    with open(ctl_log, encoding="cp1252", errors="replace") as f:
        return [line.split("\t")[2].strip() for line in f if line.startswith("MessageBox") and line.count("\t") >= 2]


def dialogs(ctl_log):
    """The captions of the controls library's dialogs shown, in order."""
    if not os.path.exists(ctl_log):
        return []
    with open(ctl_log, encoding="cp1252", errors="replace") as f:
        return [line.split("\t")[1] for line in f if line.startswith("Dialog") and line.count("\t") >= 1]


def printed_jobs():
    out = os.environ.get("OX_CUPS_OUT")
    return set(glob.glob(os.path.join(out, "OX-PDF", "job_*.pdf"))) if out else set()


def stored(data):
    return {r["BETREFF"].strip(): r for r in rows(data)}


def wait_column(what, control, index, wanted, seconds=30):
    return wait_for(what, lambda: column(control, index) == wanted or None, seconds)


def main():
    folder = oxtest.folder("ox_lists_walk_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "lists"))
    os.makedirs(shots, exist_ok=True)
    report_shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "reports"))
    os.makedirs(report_shots, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    # the card printed from the list: a new layout of the report engine's in the test's folder
    os.environ["VLCT11_FILENAME"] = oxtest.winpath(os.path.join(folder, "karte.crd"))
    # the dialogs of the walk: the entry's dialog opened by a double click, the card's print options
    os.environ["VLCT11_DIALOGS"] = "IDCANCEL|IDOK"
    global server
    server = ProbeServer()

    def shot(name):
        check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(shots, name + ".png"))))

    fixture = oxtest.run("ox_lists_fixture", oxtest.winpath(data), "fixture").strip()
    ids = dict(line.rsplit("\t", 1) for line in fixture.splitlines() if "\t" in line)
    ids = {k: int(v) for k, v in ids.items()}
    check("fixture written", 18, len([v for v in ids.values() if v > 0]))
    clear_settings()
    for value in ("SortOrderAppBrw", "SortOrderTodoBrw"):
        reg("delete", SETTINGS, "/v", value, "/f")
    reg("delete", ROOT + r"\BrwConfig", "/f")
    set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
    set_setting("CurrentUser", "REG_SZ", USER)
    # may see other users' entries (and delegate), may not change them
    set_setting("CurrentRghts", "REG_SZ", "FFFFTTFF")
    set_setting("PackOnStart", "REG_DWORD", 0)
    set_setting("AutoUpdate", "REG_DWORD", 0)
    process = None
    try:
        process = start_ox(folder)
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
        check("every user's entries", "sel=0", probe("choose", FILTER_USER, 0))

        # 0. The appointment list, sorted by "Beginn".
        view_bar(APPOINTMENTS_ITEM, 3)
        shown = wait_for("the appointment list", lambda: (lambda r: r if len(r[0]) == 12 else None)(list_rows(APP_LIST)))
        if shown:
            check("15 columns", [15] * 12, [len(cells) for _, _, cells in shown[0]])
            by_id = {i: cells for i, _, cells in shown[0]}
            secret = by_id.get(ids["Arzttermin"], [])
            check("SCHULZ's private entry: icons, no subject, no with-text",
                  ["<4000>", "<1117>", "", ""], secret[1:5] if len(secret) > 4 else secret)
            check("SCHULZ's entry's user", OTHER, secret[14] if len(secret) > 14 else "")
            check("Dauer of 179 minutes", "179 Minuten", by_id.get(ids["Zahnarzt"], [""] * 8)[7])
            check("Dauer of 10 hours", "10,0 Stunden", by_id.get(ids["Messe Hannover"], [""] * 8)[7])
            check("a series without end", "kein Ende", by_id.get(ids["Postrunde"], [""] * 8)[6])
        begins = column(APP_LIST, 5)
        days = [b.split(" ")[0] for b in begins]
        check("sorted by Beginn", sorted(days, key=lambda d: (d[6:10], d[3:5], d[0:2])), days)
        shot("lists-0")
        # the right button on a row: the list's menu
        click(APP_LIST, 1, 3, button=3, until=menu_shown, what="the list's menu")
        time.sleep(0.3)  # the menu paints itself after it shows (only the picture depends on it)
        shot("lists-1")
        key("Escape")

        # "Betreff" by a header click: case does not count.
        before_sort = column(APP_LIST, 3)
        click(APP_LIST, -1, 3, until=lambda: column(APP_LIST, 3) != before_sort or None, what="the list sorted again")
        subjects = column(APP_LIST, 3)
        named = [s for s in subjects if s]
        check("sorted by Betreff without regard to case", sorted(named, key=str.lower), named)
        # the columns on the right, scrolled into sight
        point(APP_LIST, -1, 14)
        shot("lists-0b")

        # 1. Another station adds one and deletes one; F5 (a pass) brings them.
        added = int(oxtest.run("ox_lists_fixture", oxtest.winpath(data), "add", OTHER, "Beiratssitzung").strip() or 0)
        added_todo = int(oxtest.run("ox_lists_fixture", oxtest.winpath(data), "add", OTHER, "Protokoll pruefen",
                                    "todo").strip() or 0)
        check("deleted elsewhere", "deleted 1",
              oxtest.run("ox_lists_fixture", oxtest.winpath(data), "delete", str(ids["Jahresgespräch"])).strip())
        check("a to-do deleted elsewhere", "deleted 1",
              oxtest.run("ox_lists_fixture", oxtest.winpath(data), "delete", str(ids["Ablage sortieren"])).strip())
        key("F5")
        ids_shown = wait_for("the list follows the other station",
                             lambda: (lambda s: s if added in s and ids["Jahresgespräch"] not in s else None)(
                                 {i for i, _, _ in list_rows(APP_LIST)[0]}), 60)
        check("the added entry shown, the deleted one gone", True, bool(ids_shown))

        # 2. Three rows by Ctrl clicks, Entf: one question, the three deleted.
        shown, _ = list_rows(APP_LIST)
        mine = [n for n, (i, _, cells) in enumerate(shown) if cells[14] == USER][:3]
        targets = [shown[n][0] for n in mine]
        choose(APP_LIST, mine[:2], 3)
        check("two chosen", 2, chosen(APP_LIST))
        before, dialogs_before = len(boxes(ctl_log)), len(dialogs(ctl_log))
        key("Return")
        # nothing may come: the span in which no dialog and no box opens (a wait that is the check)
        time.sleep(oxtest.scaled(1))
        check("Return with two rows: no box, no dialog", ([], []),
              (boxes(ctl_log)[before:], dialogs(ctl_log)[dialogs_before:]))
        click(APP_LIST, mine[2], 3, "ctrl", until=lambda: chosen(APP_LIST) == 3 or None, what="three rows chosen")
        check("three chosen", 3, chosen(APP_LIST))
        key("Delete")
        wait_for("the rows go", lambda: not ({i for i, _, _ in list_rows(APP_LIST)[0]} & set(targets)) or None)
        check("one question", ["Wollen Sie wirklich die markierten Einträge löschen?"], boxes(ctl_log)[before:])
        left = {int(r["RECORDID"]) for r in rows(data)}
        check("the three rows deleted in the table", [], sorted(set(targets) & left))

        # SCHULZ's row among the next three: the loop stops there.
        shown, _ = list_rows(APP_LIST)
        order = [(n, cells[14]) for n, (_, _, cells) in enumerate(shown)]
        users = [user for _, user in order]
        other_at = next((k for k, user in enumerate(users)
                         if user == OTHER and USER in users[:k] and USER in users[k + 1:]), None)
        if other_at is not None:
            before_other = max(n for n in range(other_at) if users[n] == USER)
            after_other = min(n for n in range(other_at + 1, len(users)) if users[n] == USER)
            three = [before_other, other_at, after_other]
            three_ids = [shown[n][0] for n in three]
            choose(APP_LIST, three, 3)
            before = len(boxes(ctl_log))
            key("Delete")
            wait_for("the first row goes", lambda: three_ids[0] not in {i for i, _, _ in list_rows(APP_LIST)[0]} or None)
            # the refusal at SCHULZ's row ends the deleting
            wait_for("the question and the refusal", lambda: len(boxes(ctl_log)) >= before + 2 or None)
            left = {int(r["RECORDID"]) for r in rows(data)}
            check("before SCHULZ's deleted, SCHULZ's and the next kept", [False, True, True],
                  [i in left for i in three_ids])
            check("the question, then the refusal", 2, len(boxes(ctl_log)[before:]))

        # A double click opens the entry's dialog (the controls library answers it unattended).
        shown, _ = list_rows(APP_LIST)
        row_of_id = {i: n for n, (i, _, _) in enumerate(shown)}
        before = len(dialogs(ctl_log))
        where = point(APP_LIST, row_of_id[ids["Messe Hannover"]], 3)
        xdotool("mousemove", where[0], where[1], "click", "--repeat", 2, "--delay", 120, 1)
        opened = wait_for("the entry's dialog", lambda: dialogs(ctl_log)[before:] or None)
        check("double click: the entry's dialog, once", ["Termin"], opened)
        # (the controls library closes it unattended; a click while it is still open lands on it)
        oxtest.require("the entry's dialog closes", "gone 1", rprobe("gone", "Termin", "60"))

        # "D&rucken..." of the list's menu: one index card of the current entry to the printer.
        if os.environ.get("OX_CUPS_OUT"):
            jobs = printed_jobs()
            row = row_of_id[ids["Messe Hannover"]]
            click(APP_LIST, row, 3, until=lambda: list_rows(APP_LIST)[1] == row or None, what="Messe Hannover current")
            click(APP_LIST, row, 3, button=3, until=menu_shown, what="the list's menu")
            key("r")
            new = wait_for("the printed card", lambda: printed_jobs() - jobs or None, 120)
            if new:
                job = sorted(new)[0]
                oxtest.wait_until(lambda: os.path.getsize(job), done=lambda size: size > 0, timeout=10)
                text = subprocess.run(["pdftotext", "-enc", "UTF-8", job, "-"],
                                      stdout=subprocess.PIPE).stdout.decode("utf-8")
                check("one job", 1, len(new))
                check("the card holds the entry and no other", (True, False, False),
                      ("Messe Hannover" in text, "Zahnarzt" in text, "Postrunde" in text))
                # the entry reminds and is not private: the card says so in words
                check("the card's flags", ("Nein", "Ja"), card_flags(pdf_cards(job), "Messe Hannover"))
                check("picture of the printed card", 0, subprocess.run(
                    ["pdftoppm", "-r", "90", "-png", "-f", "1", "-l", "1", "-singlefile", job,
                     os.path.join(report_shots, "list-printed-card")]).returncode)
        else:
            print("no print server: the printed card left out", flush=True)

        # 3. The to-do list: priorities, numeric percent, the done cell.
        view_bar(TODOS_ITEM, 4)
        todos = wait_for("the to-do list", lambda: (lambda r: r if len(r[0]) == 6 else None)(list_rows(TODO_LIST)))
        if todos:
            by_id = {i: cells for i, _, cells in todos[0]}
            check("priority 5", "<4015>5", by_id[ids["Angebot Stadtwerke schreiben"]][1])
            check("no priority", "<4011>", by_id[ids["Lieferanten anrufen"]][1])
            check("X waits", "Wartend", by_id[ids["Lieferanten anrufen"]][8])
        click(TODO_LIST, -1, 9, until=lambda: sorted_by(TODO_LIST, 9, int), what="sorted by % erledigt")
        percents = [int(p) for p in column(TODO_LIST, 9)]
        check("% erledigt numeric", sorted(percents), percents)
        shown, _ = list_rows(TODO_LIST)
        row_of = {i: n for n, (i, _, _) in enumerate(shown)}
        click(TODO_LIST, row_of[ids["Reisekosten abrechnen"]], 0)
        done = wait_for("the done state stored", lambda: (lambda r: r if r["TODOSTAT"].strip() == "E" else None)(
            stored(data)["Reisekosten abrechnen"]))
        if done:
            check("done: 100 percent", 100, done["PERCDONE"])
        shown, _ = list_rows(TODO_LIST)
        row_of = {i: n for n, (i, _, _) in enumerate(shown)}
        click(TODO_LIST, row_of[ids["Präsentation vorbereiten"]], 0)
        wait_for("the second done", lambda: stored(data)["Präsentation vorbereiten"]["TODOSTAT"].strip() == "E" or None)
        # (the second click on the cell comes after the double-click time: two clicks, not a double)
        time.sleep(0.6)
        click(TODO_LIST, row_of[ids["Präsentation vorbereiten"]], 0)
        back = wait_for("done again undone", lambda: (lambda r: r if r["TODOSTAT"].strip() == "I" else None)(
            stored(data)["Präsentation vorbereiten"]))
        if back:
            check("undone keeps the percent", 100, back["PERCDONE"])
        before = len(boxes(ctl_log))
        shown, _ = list_rows(TODO_LIST)
        row_of = {i: n for n, (i, _, _) in enumerate(shown)}
        click(TODO_LIST, row_of[ids["Lieferanten anrufen"]], 0)
        wait_for("the refusal", lambda: len(boxes(ctl_log)) > before or None)
        check("SCHULZ's to-do: 40066", ["Es dürfen momentan nur Datensätze des aktuellen Benutzers geändert werden. "
                                        "Bitte fragen Sie diesbezüglich Ihren Systemverwalter."], boxes(ctl_log)[before:])
        check("SCHULZ's to-do unchanged", "X", stored(data)["Lieferanten anrufen"]["TODOSTAT"].strip())
        check("the added to-do shown, the deleted one gone", (True, False),
              (added_todo in {i for i, _, _ in list_rows(TODO_LIST)[0]},
               ids["Ablage sortieren"] in {i for i, _, _ in list_rows(TODO_LIST)[0]}))
        shot("lists-2")

        # 4. The week view with the to-do pane.
        view_bar(WEEK_ITEM, 1)
        check("the to-do pane beside the week", 6, len(list_rows(TODO_LIST)[0]))
        shot("lists-3")
        # A day chosen in the navigator moves the week; the to-do pane is left as it was (a load
        # would make its last row current).
        click(TODO_LIST, 0, 4, until=lambda: list_rows(TODO_LIST)[1] == 0 or None, what="the first to-do current")
        check("the first to-do current", 0, list_rows(TODO_LIST)[1])
        # (a day of the month the navigator shows, the view's; today may have passed midnight)
        date_before = probe("viewdate")
        shown_day = datetime.date(*(int(v) for v in date_before[len("date="):].split("-")))
        other_day = shown_day + datetime.timedelta(days=7 if shown_day.day <= 14 else -7)
        answer = probe("calday", "left", other_day.day).split()
        if len(answer) == 2:
            xdotool("mousemove", answer[0], answer[1], "click", 1)
            wait_for("the week moved", lambda: probe("viewdate") != date_before or None)
            check("the navigator's day taken", "date=%d-%d-%d" % (other_day.year, other_day.month, other_day.day),
                  probe("viewdate"))
            check("the to-do pane left as it was", (6, 0), (len(list_rows(TODO_LIST)[0]), list_rows(TODO_LIST)[1]))
        else:
            oxtest.fail("the navigator's day %d not found: %s" % (other_day.day, answer))
        view_bar(APPOINTMENTS_ITEM, 3)
        wait_for("the list again", lambda: list_rows(APP_LIST)[0] or None)

        # A client of the running program (as a script's `o.CurrentUser = "SCHULZ"`) makes SCHULZ
        # the current user; after F5 the private subjects follow him.
        by_id = {i: cells for i, _, cells in list_rows(APP_LIST)[0]}
        check("as MEIER: his private subject, not SCHULZ's", ("Zahnarzt", ""),
              (by_id.get(ids["Zahnarzt"], [""] * 4)[3], by_id.get(ids["Arzttermin"], [""] * 4)[3]))
        check("the client's new user", "set 1", probe("rootset", "CurrentUser", OTHER))
        key("F5")
        subjects = wait_for("the subjects as SCHULZ sees them", lambda: (lambda b: (
            b.get(ids["Zahnarzt"], [""] * 4)[3], b.get(ids["Arzttermin"], [""] * 4)[3]) if b.get(
            ids["Arzttermin"], [""] * 4)[3] else None)({i: cells for i, _, cells in list_rows(APP_LIST)[0]}))
        check("as SCHULZ: his private subject, not MEIER's", ("", "Arzttermin"), subjects)
        check("back to MEIER", "set 1", probe("rootset", "CurrentUser", USER))
    finally:
        if process is not None:
            end_ox(process, "walk")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)

    # 5. Restart: the orders and the layouts come back.
    check("SortOrderAppBrw stored", "0x4", get_setting("SortOrderAppBrw"))
    check("SortOrderTodoBrw stored", "0xa", get_setting("SortOrderTodoBrw"))
    layout = reg("query", ROOT + r"\BrwConfig", "/v", "ViewAppList")
    check("the appointment list's layout stored", True, "REG_BINARY" in layout)
    process = None
    try:
        process = start_ox(folder)
        view_bar(APPOINTMENTS_ITEM, 3)
        subjects = wait_for("the list after the restart", lambda: [s for s in column(APP_LIST, 3) if s] or None)
        if subjects:
            check("still by Betreff", sorted(subjects, key=str.lower), subjects)
    finally:
        if process is not None:
            end_ox(process, "restart")

    # A damaged layout and an order of no column: the defaults.
    reg("add", ROOT + r"\BrwConfig", "/v", "ViewAppList", "/t", "REG_BINARY", "/d", "0102030405", "/f")
    set_setting("SortOrderAppBrw", "REG_DWORD", 999)
    process = None
    try:
        process = start_ox(folder)
        view_bar(APPOINTMENTS_ITEM, 3)
        begins = wait_for("the list with the defaults", lambda: column(APP_LIST, 5) or None)
        if begins:
            days = [b.split(" ")[0] for b in begins]
            check("by Beginn again", sorted(days, key=lambda d: (d[6:10], d[3:5], d[0:2])), days)
    finally:
        if process is not None:
            end_ox(process, "damaged layout")
    check("the default order stored", "0x6", get_setting("SortOrderAppBrw"))
    server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
