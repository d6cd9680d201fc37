"""The advanced appointment and to-do filters and the delegation in OX.exe as a new user meets
them: the program at 1024 x 768 in the week view on a week of the test's own (ox_lists_fixture
week: entries of MEIER, SCHULZ and the resources "Raum 1" and 'Lager "Süd"', private or not,
series or not, done or not, subjects with quotes), the user MEIER. Real mouse and keys through
xdotool; the probe reads the status panes, the week's items and the dialogs' controls from OX's
process; python3-dbfread reads the stored rows (code page 850). Screenshots to
build/shots/filter-dialogs/:

1. "Erweitert..." of "Termine:", boxes clicked, OK: pane 2 and the week show the chosen entries,
   row by row (all users, private, not private, series, active, done, subject prefix, quoted
   subjects, a resource, every user, "Abbrechen"); "Benutzer:" ticked, Tab, F4, "s" typed into the
   open list: SCHULZ chosen, the list still open; Return closes the list alone, a second Return
   presses OK: SCHULZ's entries; reopened, the dialog shows its defaults; 31
   typed characters keep 30; a close request meanwhile is refused with 40072 (ox-termin-filter,
   ox-week-private);
2. "Erweitert..." of "Aufgaben:": the priority lists keep from <= to, the status filters its
   letter, the priority box off leaves no priority condition; pane 3 and the to-do pane follow
   (ox-aufgaben-filter); every list (priorities, status, user) reached by Tab and dropped by F4
   takes a typed character in its open list and stays open, Return closes it alone, a second
   Return presses OK (the user list: "s" for SCHULZ, a space for every user);
   new to-dos saved through "Aufgabe" under "Priorität 2": one of priority 1 is written but neither
   shown nor counted, one of priority 2 shows at once; "Alle Aufgaben" shows both
   (ox-aufgabe-gespeichert-gefiltert);
3. "Bearbeiten" > "&Delegieren..." on an entry of the week: the entry handed to "Raum 1" and
   deleted, another copied to SCHULZ (F4, "s", Return in the user list, then a second Return for
   OK), "Abbrechen" writes nothing (ox-delegieren);
4. a restart without the right to see other users' entries and without any user or resource to
   hand over to: OK shows MEIER's entries only; the delegate dialog's OK on its empty list says so
   and writes nothing.
"""

import os
import subprocess
import sys
import time

import oxtest
from oxtest import check, require
from shell_window_test import ROOT, clear_settings, end_ox, reg, set_setting
from walkkit import (ProbeServer, input_in_the_way, letter_in_open_list, linked_program, menu_keys, rows, say_retry,
                     table_file, wait_for, xdotool)

USER = "MEIER"
APP_KEY = ROOT + r"\Apps\WALK"
WEEK_ITEM = 1
FILTER_USER, FILTER_APPOINTMENTS, FILTER_TODOS = 1003, 1004, 1005
TODO_LIST = 1008
TERMIN, AUFGABEN = "Termin Filter", "Aufgaben Filter"
TODO = "Aufgabe"
TODO_SUBJECT, TODO_PRIORITY = 1039, 1087
DELEGATE = "Delegieren eines Termins / Aufgabe"
# the dialogs' controls
SUBJECT_ON, WITH_ON, USER_ON, SUBJECT, WITH, USERS = 1093, 1094, 1096, 1039, 1043, 1076
PRIVATE, REMINDER, SERIES, ACTIVE = 1064, 1070, 1046, 1071
PRIORITY_ON, PRIORITY_FROM, PRIORITY_TO, UNTIL_LABEL, STATUS_ON, STATUS = 1097, 1108, 1109, 1058, 1098, 1086
DELEGATE_USERS, DELETE_ORIGINAL = 1097, 1093
ALL_USERS = " < Alle Benutzer >"
DIALOGS_OPEN = "Ein oder mehrere Dialoge wurden noch nicht beendet."
NO_TARGET = "Bitte wählen Sie den Benutzer oder die Ressource, an die delegiert wird."


SHOTS = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "filter-dialogs"))
server = None
STARTED = time.monotonic()


def probe(*args):
    return server.call(*args)




def control(title, item):
    """{check, enabled, sel, count} of a control of the dialog; {} when it is not there."""
    answer = probe("control", title, item)
    return {k: int(v) for k, v in (p.split("=") for p in answer.split())} if "=" in answer else {}


def text_of(folder, title, item):
    path = os.path.join(folder, "item.txt")
    probe("itemtext", title, item, oxtest.winpath(path))
    with open(path, encoding="cp1252") as f:
        return f.read()


# The prefix's double-click time (Windows' default): a press on the spot of the last one within it
# reaches the control as a double click (a closed drop-down list does not open on one), so the
# next click on that spot waits it out, with a margin for the display's event times.
DOUBLE_CLICK_TIME = 0.5
last_clicks = {}


def click_item(title, item):
    """A click on the control (whoever calls waits for what it brings); a click on the spot of the
    one before comes after the double-click time: two clicks, not a double."""
    x, y = [int(v) for v in probe("itemcentre", title, item).split()]
    before = last_clicks.get((x, y))
    if before is not None:
        time.sleep(max(0.0, before + DOUBLE_CLICK_TIME + 0.15 - time.monotonic()))
    xdotool("mousemove", x, y, "click", 1)
    last_clicks[(x, y)] = time.monotonic()


def toggle(title, item):
    """A click on a check box: its state changes."""
    before = control(title, item).get("check")
    click_item(title, item)
    wait_for("box %d clicked" % item, lambda: control(title, item).get("check") != before or None)


def focus_item(title, item):
    """A click into a field: the keyboard focus is there."""
    click_item(title, item)
    wait_for("the focus in %d" % item, lambda: probe("focus", title, item) == "focus 1" or None)


def drop(title, item):
    """The list dropped down by a click; clicked again only for a cause in the input's way that
    the walk sees (and says)."""
    for _ in range(3):
        click_item(title, item)
        if oxtest.wait_until(lambda: probe("dropped", title, item), expected="dropped 1", timeout=10) == "dropped 1":
            return
        cause = input_in_the_way(probe, title)
        if not cause:
            break
        say_retry("the click on list %d" % item, cause)
    require("list %d dropped down by a click, with nothing in the input's way" % item, "dropped 1",
            probe("dropped", title, item))


def choose_by_keys(title, item, *keys):
    """Drops the list down by a click and picks the entry by keys, then closes it by Return."""
    drop(title, item)
    xdotool("key", "--delay", 80, *keys, "Return")
    require("list %d closed" % item, "dropped 0",
            oxtest.wait_until(lambda: probe("dropped", title, item), expected="dropped 0", timeout=5))
    require("%s still open after list %d" % (title, item), True, bool(control(title, 1)))


def letter_in(folder, title, item, tabs, letter, wanted, then_ok=False):
    """The list reached by Tab from the control that has the focus (shift+Tab for a negative
    count), dropped by F4, the character typed into it: walkkit.letter_in_open_list."""
    if tabs:
        xdotool("key", *(["Tab"] * tabs if tabs > 0 else ["shift+Tab"] * -tabs))
    letter_in_open_list(probe, title, item, letter, lambda: text_of(folder, title, item), wanted, then_ok)


def nth(n):
    """The keys that pick entry n (from 0) of a dropped list."""
    return ["Home"] + ["Down"] * n


def choose_text(folder, title, item, wanted):
    """Steps through the list by Down from its first entry until it shows the text."""
    choose_by_keys(title, item, "Home")
    for _ in range(control(title, item).get("count", 0)):
        if text_of(folder, title, item) == wanted:
            return
        choose_by_keys(title, item, "Down")
    require("%r in list %d" % (wanted, item), wanted, text_of(folder, title, item))


def open_advanced(combo, title):
    """The filter bar's list dropped by a click, its last entry "Erweitert..." taken by keys."""
    x, y = [int(v) for v in probe("filterpoint", combo).split()]
    xdotool("mousemove", x, y, "click", 1)
    wait_for("the filter list %d dropped" % combo, lambda: probe("filterdropped", combo) == "dropped 1" or None)
    xdotool("key", "--delay", 80, "End", "Return")
    opened = probe("dialog", title)
    if opened != "dialog 1":
        probe("screen", oxtest.winpath(os.path.join(SHOTS, "failed-to-open.png")))
    require("%s opens" % title, "dialog 1", opened)


def close_dialog(title, button):
    click_item(title, button)
    return require("%s closed" % title, {}, oxtest.wait_until(lambda: control(title, 1), done=lambda c: not c,
                                                             timeout=20))


def pane(n):
    return probe("pane", n)


def week_keys():
    """The record ids of the week view's items (a series once)."""
    keys = set()
    for line in probe("gridkeys").splitlines():
        parts = line.split()
        if len(parts) == 2:
            keys.add(int(parts[1]))
    return keys


def todo_keys():
    lines = probe("listrows", TODO_LIST).splitlines()
    return {int(line.split()[3]) for line in lines[1:] if line.startswith("row ")}


# A three-state box's click brings the next state of its cycle: unchecked, checked, undecided.
NEXT_STATE = {0: 1, 1: 2, 2: 0}


def set_tristate(title, item, state):
    """Clicks the three-state box along its cycle until it shows the state: each click must bring
    the cycle's next state (a lost or a doubled click fails, it is not made up by another)."""
    current = control(title, item).get("check")
    while current != state:
        require("box %d: a three-state box's state" % item, True, current in NEXT_STATE)
        toggle(title, item)
        after = control(title, item).get("check")
        require("box %d: a click from %d" % (item, current), NEXT_STATE[current], after)
        current = after


def type_into(folder, title, box, edit, text, kept=30):
    """The box checked, the text typed into the field, which keeps its first `kept` characters
    (the keys are handled in OX's process after xdotool returned)."""
    toggle(title, box)
    focus_item(title, edit)
    xdotool("type", "--delay", 40, text)
    wait_for("the typed text", lambda: text_of(folder, title, edit) == text[:kept] or None)


def shown(what, count_pane, expected_ids, keys, label):
    """The pane's count and the shown entries once both follow the filter."""
    print("%.1f s: %s" % (time.monotonic() - STARTED, what), flush=True)
    wanted = "pane=%s: %d" % (label, len(expected_ids))
    check(what + ": " + wanted, wanted, oxtest.wait_until(lambda: pane(count_pane), expected=wanted, timeout=30))
    check(what + ": the entries shown", sorted(expected_ids),
          sorted(oxtest.wait_until(keys, expected=set(expected_ids), timeout=30)))


def log_boxes(ctl_log, text):
    return sum(1 for line in oxtest.file_lines(ctl_log) if line.startswith("MessageBox") and text in line)


def refused_close(ctl_log, title):
    """A close request while the dialog is open: 40072 once, OX and the dialog stay."""
    before = log_boxes(ctl_log, DIALOGS_OPEN)
    check("%s: close refused" % title, "ended 0", probe("sendclose"))
    check("%s: 40072 once" % title, before + 1,
          oxtest.wait_until(lambda: log_boxes(ctl_log, DIALOGS_OPEN), expected=before + 1, timeout=10))
    check("%s: still open" % title, True, bool(control(title, 1)))
    check("%s: the main window still shown" % title, "window 1", probe("wait"))


def start(folder, program):
    process = subprocess.Popen(oxtest.wine() + [os.path.join(program, "OX.exe")], cwd=folder,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    require("window shows", "window 1", probe("wait"))
    # The week's entries with a reminder are past due: their windows are not what this walk is
    # about (they would take the keys), so reminders are switched off as a script switches them.
    require("reminders off", "set 1", probe("rootset", "ShowReminder", "0"))
    require("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
    x, y = [int(v) for v in probe("viewbarpoint", WEEK_ITEM).split()]
    xdotool("mousemove", x, y, "click", 1)
    require("the week view", "view=1", probe("viewstate").split(" ")[0])
    return process


def appointment_rows(folder, ctl_log, ids, shot):
    """The table of choices in "Termin Filter"."""
    everyone = set(ids[s] for s in ("Projekt Alpha", 'Projekt "Beta"', "O'Neil Termin", "Wochenplanung",
                                     "Kundenbesuch Köln", "Teamrunde", "Abnahme Lager", "Schulung Buchhaltung",
                                     "Raum gesperrt", "Inventur Süd"))

    def of(*subjects):
        return {ids[s] for s in subjects}

    def row(what, choose, expected):
        open_advanced(FILTER_APPOINTMENTS, TERMIN)
        choose()
        close_dialog(TERMIN, 1)
        shown(what, 2, expected, week_keys, "Termine")

    def user(name):
        def choose():
            toggle(TERMIN, USER_ON)
            choose_text(folder, TERMIN, USERS, name)
        return choose

    # Every user first: the rows below act on all users' entries.
    row("every user", user(ALL_USERS), everyone)
    row("private", lambda: set_tristate(TERMIN, PRIVATE, 1), of("Projekt Alpha", "Kundenbesuch Köln"))
    shot("ox-week-private")

    # Reopened: the defaults, not the filter in force.
    open_advanced(FILTER_APPOINTMENTS, TERMIN)
    check("reopened: undecided boxes", [2, 2, 2, 2], [control(TERMIN, i).get("check") for i in
                                                      (PRIVATE, REMINDER, SERIES, ACTIVE)])
    check("reopened: the fields off", [(0, 0), (0, 0), (0, 0)],
          [(control(TERMIN, box).get("check"), control(TERMIN, field).get("enabled"))
           for box, field in ((SUBJECT_ON, SUBJECT), (WITH_ON, WITH), (USER_ON, USERS))])
    set_tristate(TERMIN, PRIVATE, 0)
    close_dialog(TERMIN, 1)
    shown("not private", 2, everyone - of("Projekt Alpha", "Kundenbesuch Köln"), week_keys, "Termine")

    row("series", lambda: set_tristate(TERMIN, SERIES, 1), of('Projekt "Beta"', "Teamrunde"))
    row("active", lambda: set_tristate(TERMIN, ACTIVE, 1), everyone - of("O'Neil Termin", "Abnahme Lager"))
    row("done", lambda: set_tristate(TERMIN, ACTIVE, 0), of("O'Neil Termin", "Abnahme Lager"))
    row("subject prefix in any case", lambda: type_into(folder, TERMIN, SUBJECT_ON, SUBJECT, "projekt"),
        of("Projekt Alpha", 'Projekt "Beta"'))
    row("subject with double quotes", lambda: type_into(folder, TERMIN, SUBJECT_ON, SUBJECT, 'Projekt "Beta"'),
        of('Projekt "Beta"'))
    row("subject with an apostrophe", lambda: type_into(folder, TERMIN, SUBJECT_ON, SUBJECT, "O'Neil"), of("O'Neil Termin"))

    # A resource: the user list dropped down over undecided boxes (the screenshot), "[®Raum 1]".
    open_advanced(FILTER_APPOINTMENTS, TERMIN)
    toggle(TERMIN, USER_ON)
    drop(TERMIN, USERS)
    shot("ox-termin-filter")
    xdotool("key", "Escape")
    require("the user list closed", "dropped 0",
            oxtest.wait_until(lambda: probe("dropped", TERMIN, USERS), expected="dropped 0", timeout=5))
    choose_text(folder, TERMIN, USERS, "[\xaeRaum 1]")
    check("the user list: every user, the linked users, the resources", 5, control(TERMIN, USERS).get("count"))
    close_dialog(TERMIN, 1)
    shown("the resource Raum 1", 2, of("Schulung Buchhaltung", "Raum gesperrt"), week_keys, "Termine")
    check("the filter bar shows the resource", "text=[\xaeRaum 1]", probe("filtertext", FILTER_USER))

    row('the resource Lager "Süd"', user('[\xaeLager "Süd"]'), of("Inventur Süd"))
    check('the filter bar shows Lager "Süd"', 'text=[\xaeLager "Süd"]', probe("filtertext", FILTER_USER))
    # "Benutzer:" ticked, Tab to its list, F4, "s", Return, Return: SCHULZ's entries.
    open_advanced(FILTER_APPOINTMENTS, TERMIN)
    toggle(TERMIN, USER_ON)
    letter_in(folder, TERMIN, USERS, 1, "s", "SCHULZ", then_ok=True)
    shown("SCHULZ by a letter and two Returns", 2, of("Kundenbesuch Köln", "Teamrunde", "Abnahme Lager"), week_keys,
          "Termine")
    row("every user again", user(ALL_USERS), everyone)

    # "Abbrechen" changes nothing; 31 typed characters keep 30; a close request is refused.
    open_advanced(FILTER_APPOINTMENTS, TERMIN)
    set_tristate(TERMIN, SERIES, 1)
    type_into(folder, TERMIN, SUBJECT_ON, SUBJECT, "abcdefghijklmnopqrstuvwxyz01234")
    check("31 typed, 30 kept", "abcdefghijklmnopqrstuvwxyz0123", text_of(folder, TERMIN, SUBJECT))
    refused_close(ctl_log, TERMIN)
    close_dialog(TERMIN, 2)
    shown("Abbrechen", 2, everyone, week_keys, "Termine")
    return everyone


def todo_rows(folder, ctl_log, ids, shot):
    everyone_subjects = ["Angebot schreiben", "Rechnung prüfen", "Bericht abgeben", "Lieferung abwarten", "Umzug planen",
                         "Messe vorbereiten"]
    everyone = {ids[s] for s in everyone_subjects}

    def row(what, choose, expected, ok_by_return=False):
        open_advanced(FILTER_TODOS, AUFGABEN)
        choose()
        if not ok_by_return:
            close_dialog(AUFGABEN, 1)
        shown(what, 3, {ids[s] for s in expected}, todo_keys, "Aufgaben")

    def lower_four_upper_two():
        # (the box ticked has the focus: Tab, Tab to the upper list, shift+Tab back to the lower)
        toggle(AUFGABEN, PRIORITY_ON)
        letter_in(folder, AUFGABEN, PRIORITY_TO, 2, "2", "2")
        letter_in(folder, AUFGABEN, PRIORITY_FROM, -1, "4", "4")
        check("lower 4 with upper 2: upper 4", ("4", "4"),
              (text_of(folder, AUFGABEN, PRIORITY_FROM), text_of(folder, AUFGABEN, PRIORITY_TO)))
        shot("ox-aufgaben-filter")

    def upper_one_lower_three():
        toggle(AUFGABEN, PRIORITY_ON)
        choose_by_keys(AUFGABEN, PRIORITY_FROM, *nth(2))
        choose_by_keys(AUFGABEN, PRIORITY_TO, *nth(0))
        check("upper 1 with lower 3: lower 1", ("1", "1"),
              (text_of(folder, AUFGABEN, PRIORITY_FROM), text_of(folder, AUFGABEN, PRIORITY_TO)))

    def status(letter, text, then_ok=False):
        def choose():
            toggle(AUFGABEN, STATUS_ON)
            letter_in(folder, AUFGABEN, STATUS, 1, letter, text, then_ok)
        return choose

    def user(letter, name):
        def choose():
            toggle(AUFGABEN, USER_ON)
            letter_in(folder, AUFGABEN, USERS, 1, letter, name, then_ok=True)
        return choose

    def priority_off():
        toggle(AUFGABEN, PRIORITY_ON)
        toggle(AUFGABEN, PRIORITY_ON)
        check("priority box off: lists and 'bis' disabled", [0, 0, 0],
              [control(AUFGABEN, i).get("enabled") for i in (PRIORITY_FROM, PRIORITY_TO, UNTIL_LABEL)])
        refused_close(ctl_log, AUFGABEN)

    row("priority 4 to 4", lower_four_upper_two, ["Lieferung abwarten"])
    row("priority 1 to 1", upper_one_lower_three, ["Angebot schreiben"])
    row("Zurückgestellt", status("z", "Zurückgestellt"), ["Umzug planen", "Messe vorbereiten"])
    row("Erledigt", status("e", "Erledigt", then_ok=True), ["Bericht abgeben"], ok_by_return=True)
    open_advanced(FILTER_TODOS, AUFGABEN)
    priority_off()
    close_dialog(AUFGABEN, 1)
    shown("no priority condition", 3, everyone, todo_keys, "Aufgaben")
    row("SCHULZ by a letter", user("s", "SCHULZ"), ["Messe vorbereiten"], ok_by_return=True)
    row("every user by a space", user("space", ALL_USERS), everyone_subjects, ok_by_return=True)


def choose_filter(combo, n, wanted):
    """The filter bar's list dropped by a click, its entry n taken by keys."""
    x, y = [int(v) for v in probe("filterpoint", combo).split()]
    xdotool("mousemove", x, y, "click", 1)
    wait_for("the filter list %d dropped" % combo, lambda: probe("filterdropped", combo) == "dropped 1" or None)
    xdotool("key", "--delay", 80, *nth(n), "Return")
    require("the filter bar shows " + wanted, "text=" + wanted,
            oxtest.wait_until(lambda: probe("filtertext", combo), expected="text=" + wanted, timeout=20))


def new_todo(folder, data, subject, priority_keys=None):
    """Strg+Umschalt+A, the subject typed (and a priority chosen), OK: the stored row's id."""
    xdotool("key", "ctrl+shift+a")
    require("Strg+Umschalt+A opens " + TODO, "dialog 1",
            oxtest.wait_until(lambda: probe("dialog", TODO), expected="dialog 1", timeout=30))
    focus_item(TODO, TODO_SUBJECT)
    xdotool("type", "--delay", 40, subject)
    wait_for("the subject typed", lambda: text_of(folder, TODO, TODO_SUBJECT) == subject or None)
    if priority_keys:
        choose_by_keys(TODO, TODO_PRIORITY, *priority_keys)
    priority = text_of(folder, TODO, TODO_PRIORITY)
    close_dialog(TODO, 1)
    row = wait_for("the row of " + subject, lambda: [r for r in rows(data) if r["BETREFF"].strip() == subject] or None)
    if row:
        check(subject + ": its priority stored", priority, row[0]["PRIO"].strip())
    return int(row[0]["RECORDID"]) if row else 0


def saved_todos(folder, data, ids, shot):
    """New to-dos saved under "Priorität 2": the one of priority 1 the filter excludes is written and
    not shown (nor counted); the one of priority 2 is shown at once; "Alle Aufgaben" shows both."""
    choose_filter(FILTER_TODOS, 6, "Priorität 2")
    second = {ids["Rechnung prüfen"]}
    shown("Priorität 2", 3, second, todo_keys, "Aufgaben")
    excluded = new_todo(folder, data, "Neu Prio eins")
    shown("a new to-do of priority 1 under Priorität 2", 3, second, todo_keys, "Aufgaben")
    included = new_todo(folder, data, "Neu Prio zwei", nth(1))
    # (saved after the first one: once it shows, the first one's save has ended)
    shown("a new to-do of priority 2 under Priorität 2", 3, second | {included}, todo_keys, "Aufgaben")
    shot("ox-aufgabe-gespeichert-gefiltert")
    choose_filter(FILTER_TODOS, 0, "Alle Aufgaben")
    everyone = {ids[s] for s in ("Angebot schreiben", "Rechnung prüfen", "Bericht abgeben", "Lieferung abwarten",
                                 "Umzug planen", "Messe vorbereiten")}
    shown("Alle Aufgaben: both new to-dos", 3, everyone | {excluded, included}, todo_keys, "Aufgaben")


def select_in_week(record_id):
    """A click on the entry's item in the week view."""
    items = {}
    for line in probe("griditems").splitlines():
        parts = line.split()
        if len(parts) == 5:
            items[int(parts[0])] = [int(v) for v in parts[1:]]
    numbers = [int(line.split()[0]) for line in probe("gridkeys").splitlines()
               if len(line.split()) == 2 and int(line.split()[1]) == record_id]
    boxes = [items[n] for n in numbers if n in items]
    require("the entry %d in the week" % record_id, True, bool(boxes))
    left, top, right, bottom = boxes[0]
    xdotool("mousemove", (left + right) // 2, (top + bottom) // 2, "click", 1)


def open_delegate(record_id):
    select_in_week(record_id)
    # (the menu's keys come after the click in OX's queue)
    menu_keys(probe, "alt+b", "d")
    opened = probe("dialog", DELEGATE)
    if opened != "dialog 1":
        probe("screen", oxtest.winpath(os.path.join(SHOTS, "failed-to-open.png")))
        xdotool("key", "Escape", "Escape")
    require("the delegate dialog opens", "dialog 1", opened)


def delegation(folder, data, ctl_log, ids, shot):
    original = {int(r["RECORDID"]): r for r in rows(data)}
    planning = original[ids["Wochenplanung"]]

    # "Wochenplanung" to "[®Raum 1]", the original deleted.
    open_delegate(ids["Wochenplanung"])
    users = control(DELEGATE, DELEGATE_USERS)
    check("the delegate list: the linked users and the resources", 4, users.get("count"))
    check("MEIER sorts first: SCHULZ preselected", "SCHULZ", text_of(folder, DELEGATE, DELEGATE_USERS))
    refused_close(ctl_log, DELEGATE)
    choose_text(folder, DELEGATE, DELEGATE_USERS, "[\xaeRaum 1]")
    toggle(DELEGATE, DELETE_ORIGINAL)
    check("Ursprünglichen Termin / Aufgabe löschen", 1, control(DELEGATE, DELETE_ORIGINAL).get("check"))
    shot("ox-delegieren")
    close_dialog(DELEGATE, 1)
    moved = wait_for("the delegated row", lambda: [r for r in rows(data) if r["BETREFF"].strip() == "Wochenplanung"
                                                   and r["USER"].strip() == "Raum 1"] or None)
    if moved:
        copy = moved[0]
        check("one copy", 1, len(moved))
        check("the copy: same subject, pattern and notes, a new id",
              (planning["BETREFF"], planning["TERMIN"], planning["NOTIZEN"], True),
              (copy["BETREFF"], copy["TERMIN"], copy["NOTIZEN"], int(copy["RECORDID"]) != ids["Wochenplanung"]))
    # (the copy is written before the original is deleted: the deletion may come a moment later)
    check("the original deleted", False, ids["Wochenplanung"] in oxtest.wait_until(
        lambda: {int(r["RECORDID"]) for r in rows(data)}, done=lambda kept: ids["Wochenplanung"] not in kept))
    check("the original among the deleted rows", True,
          ids["Wochenplanung"] in {int(r["RECORDID"]) for r in rows(data, deleted=True)})

    # "Projekt Alpha" to SCHULZ, kept: both rows.
    wait_for("the week without Wochenplanung", lambda: ids["Wochenplanung"] not in week_keys() or None)
    open_delegate(ids["Projekt Alpha"])
    check("without löschen", 0, control(DELEGATE, DELETE_ORIGINAL).get("check"))
    # (the list is the dialog's first control: it has the focus)
    letter_in(folder, DELEGATE, DELEGATE_USERS, 0, "s", "SCHULZ", then_ok=True)
    both = wait_for("the copy to SCHULZ", lambda: (lambda r: r if len(r) == 2 else None)(
        sorted((r["USER"].strip(), int(r["RECORDID"])) for r in rows(data) if r["BETREFF"].strip() == "Projekt Alpha")))
    check("Projekt Alpha: MEIER's and SCHULZ's", ["MEIER", "SCHULZ"], [user for user, _ in both or []])

    # The copies are other users' new rows: the next pass (F5) brings them into the week.
    copies = {record_id for user, record_id in both or [] if user == "SCHULZ"}
    copies |= {int(r["RECORDID"]) for r in moved or []}
    xdotool("key", "F5")
    check("after F5 the copies in the week", True,
          copies <= oxtest.wait_until(week_keys, done=lambda k: copies <= k, timeout=20))

    # "Abbrechen": the table byte for byte.
    before = open(table_file(data), "rb").read()
    open_delegate(ids["Teamrunde"])
    choose_text(folder, DELEGATE, DELEGATE_USERS, "[\xaeRaum 1]")
    toggle(DELEGATE, DELETE_ORIGINAL)
    close_dialog(DELEGATE, 2)
    # the span in which a wrong write would come (a wait that is the check)
    time.sleep(oxtest.scaled(1))
    check("Abbrechen: the table unchanged", True, before == open(table_file(data), "rb").read())


def restricted(folder, program, data, ctl_log):
    """No right to see other users' entries, nobody to hand over to."""
    set_setting("CurrentRghts", "REG_SZ", "FFFFTFFT")
    reg("delete", APP_KEY, "/f")
    os.remove(os.path.join(program, "ox_res.ini"))
    process = start(folder, program)
    try:
        mine = {int(r["RECORDID"]) for r in rows(data) if r["USER"].strip() == USER and r["TYPE"].strip() != "TD"}
        open_advanced(FILTER_APPOINTMENTS, TERMIN)
        check("without the right: the user list holds MEIER alone", 1, control(TERMIN, USERS).get("count"))
        close_dialog(TERMIN, 1)
        shown("without the right, as opened", 2, mine, week_keys, "Termine")

        before = open(table_file(data), "rb").read()
        boxes = log_boxes(ctl_log, NO_TARGET)
        open_delegate(sorted(mine)[0])
        check("nobody to hand over to", 0, control(DELEGATE, DELEGATE_USERS).get("count"))
        click_item(DELEGATE, 1)
        check("OK on the empty list: the message", boxes + 1,
              oxtest.wait_until(lambda: log_boxes(ctl_log, NO_TARGET), expected=boxes + 1, timeout=10))
        check("the dialog stays", True, bool(control(DELEGATE, 1)))
        close_dialog(DELEGATE, 2)
        check("nothing written", True, before == open(table_file(data), "rb").read())
    finally:
        end_ox(process, "restricted")


def main():
    folder, program, data = linked_program("ox_filter_walk_")
    global server
    os.makedirs(SHOTS, exist_ok=True)
    ctl_log = os.path.join(folder, "ctl.log")
    os.environ["VLCT11_UNATTENDED"] = "1"
    # the dialogs are the controls library's: left open for the walk
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 80)
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)

    def shot(name):
        check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(SHOTS, name + ".png"))))

    written = oxtest.run("ox_lists_fixture", oxtest.winpath(data), "week")
    ids = {k: int(v) for k, v in (line.rsplit("\t", 1) for line in written.splitlines() if "\t" in line)}
    require("the week written", 16, len([v for v in ids.values() if v > 0]))
    # the resources beside the program; the linked users as the files of a users folder
    with open(os.path.join(program, "ox_res.ini"), "w", encoding="cp1252", newline="\r\n") as f:
        f.write('[chronivo Resources]\nRES_0=Raum 1\nRES_1=Lager "Süd"\n')
    users = os.path.join(folder, "users")
    os.mkdir(users)
    for name in ("MEIER", "SCHULZ"):
        open(os.path.join(users, name + ".rbi"), "w").close()
    clear_settings()
    reg("delete", APP_KEY, "/f")
    reg("add", APP_KEY, "/v", "Title", "/t", "REG_SZ", "/d", "Personalliste", "/f")
    reg("add", APP_KEY, "/v", "RbiDir", "/t", "REG_SZ", "/d", oxtest.winpath(users), "/f")
    set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
    set_setting("CurrentUser", "REG_SZ", USER)
    set_setting("CurrentRghts", "REG_SZ", "FFFFTTFT")
    set_setting("PackOnStart", "REG_DWORD", 0)
    set_setting("AutoUpdate", "REG_DWORD", 0)
    process = None
    server = ProbeServer()
    try:
        process = start(folder, program)
        appointment_rows(folder, ctl_log, ids, shot)
        todo_rows(folder, ctl_log, ids, shot)
        saved_todos(folder, data, ids, shot)
        delegation(folder, data, ctl_log, ids, shot)
        end_ox(process, "walk")
        process = None
        restricted(folder, program, data, ctl_log)
    finally:
        if process is not None:
            end_ox(process, "walk")
        reg("delete", APP_KEY, "/f")
        set_setting("CurrentRghts", "REG_SZ", "")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
        server.close()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
