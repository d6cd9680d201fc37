"""A new series shows at once in the view it was made in and in the navigator: OX.exe at 1024 x 768
on a data directory of the test's own (entries in the current week written by ox_days_probe), the
user MEIER, no periodic refresh, the update thread passing over the table every 200 ms. A second
station (data_controller_probe, the same user) writes long series and appointments meanwhile, which
OX's passes take in, and deletes each series of the walk after its round.

1. 21 rounds (those of OX_SERIES_ROUNDS, "first-last", in this run; the rest in the other part),
   the views and the kinds in turn (day, week, month view; daily and weekly with the
   dialog's end ten years on, monthly without end: each has more than 200 occurrences): the view
   shows the round's day (ViewDate through a script, the views reloaded), Ctrl+Shift+T, a subject,
   12:00 to 13:00 typed, "Serientermin", the kind in "Terminserie ", OK, OK. Then, with no F5 and
   no other update: the day and week grid hold the series' items (their keys are the row's record
   id) on exactly its days and columns, the month view's cells name it on every day of the month
   from its start on and not the day before, and the navigator beside the day and week views marks
   exactly those days of its month.
2. In the part with the last round, three rounds in which the second station saves a daily
   series on the shown day and OX's F5 ("Aktualisieren") shows it at once in the day, week and
   month view and the navigator.
Screenshots: build/shots/series-views/ (week view with the navigator, month view, day view)."""

import datetime
import os

import oxtest
from oxtest import check
from reminders_test import probe as dialog_probe
from shell_window_test import end_ox, probe, start_on_week
from walkkit import row_of, wait_for, xdotool

import sys
sys.path.insert(0, os.path.join(os.environ["OX_SOURCE_DIR"], "app", "data", "tests"))
from stations import Station  # noqa: E402

USER = "MEIER"
MAIN_TITLE = "velmar chronivo"
ENTRY, SERIES = "Termin", "Terminserie "
IDOK = 1
IDC_APPT_SUBJECT, IDC_APPT_SERIES, IDC_APPT_START, IDC_APPT_END = 1039, 1046, 1013, 1014
IDC_REC_DAILY, IDC_REC_WEEKLY, IDC_REC_MONTHLY = 1018, 1019, 1020
IDC_REC_NUMBER, IDC_REC_MONTH_INTERVAL, IDC_REC_NO_END, IDC_REC_WEDNESDAY = 1026, 1036, 1023, 1030
ID_REFRESH = 32784
VIEWS = [("day", 0, "view=0"), ("week", 1, "view=1"), ("month", 2, "view=2")]  # the view bar's items
KINDS = ["daily", "weekly", "monthly"]
ROUNDS = 21
DATA = None


def serial(day):
    """The day serial of a date (days since 01.01.1900)."""
    return (day - datetime.date(1900, 1, 1)).days


def occurs(kind, start, day):
    """Whether a series of the kind that starts on start (a Wednesday) has the day."""
    if day < start:
        return False
    if kind == "daily":
        return True
    if kind == "weekly":
        return (day - start).days % 7 == 0
    return day.day == start.day


def round_day(n):
    """The Wednesday of round n: a month of its own from two months on, away from the fixture's
    week and from every other round."""
    today = datetime.date.today()
    month = today.month - 1 + 2 + n
    first = datetime.date(today.year + month // 12, month % 12 + 1, 8)
    return first + datetime.timedelta(days=(2 - first.weekday()) % 7)


def click_item(caption, item_id, what):
    point = dialog_probe("point", caption, str(item_id)).split()
    oxtest.require(what + ": found", "point", point[0] if point else "")
    xdotool("mousemove", point[1], point[2], "click", 1)


def typed_time(item_id, text, shown):
    click_item(ENTRY, item_id, "the time field")
    check("time typed", "typed", dialog_probe("type", ENTRY, str(item_id), text))
    check("time " + shown, shown, wait_for("the time " + shown, lambda: (lambda t: t if t == shown else None)(
        dialog_probe("text", ENTRY, str(item_id))[len("text "):])))


def make_series(subject, kind, day, station, n):
    """The series made through the dialogs as a user makes it; the second station writes meanwhile.
    The row's record id (None when it was not stored)."""
    check("Ctrl+Shift+T", "pressed 1", dialog_probe("newkey", MAIN_TITLE))
    oxtest.require("Termin opens", "window", dialog_probe("wait", ENTRY, "30").split(" ")[0])
    check("subject", "set", dialog_probe("settext", ENTRY, str(IDC_APPT_SUBJECT), subject))
    typed_time(IDC_APPT_START, "1200", "12:00")
    typed_time(IDC_APPT_END, "1300", "13:00")
    click_item(ENTRY, IDC_APPT_SERIES, "Serientermin")
    oxtest.require("Terminserie opens", "window", dialog_probe("wait", SERIES, "30").split(" ")[0])
    click_item(SERIES, {"daily": IDC_REC_DAILY, "weekly": IDC_REC_WEEKLY, "monthly": IDC_REC_MONTHLY}[kind], kind)
    if kind == "monthly":
        check("day of month", "set", dialog_probe("settext", SERIES, str(IDC_REC_NUMBER), str(day.day)))
        check("every month", "set", dialog_probe("settext", SERIES, str(IDC_REC_MONTH_INTERVAL), "1"))
        click_item(SERIES, IDC_REC_NO_END, "Kein Enddatum")
    else:
        check("every day or week", "set", dialog_probe("settext", SERIES, str(IDC_REC_NUMBER), "1"))
        if kind == "weekly" and dialog_probe("checked", SERIES, str(IDC_REC_WEDNESDAY)).split()[-1] != "1":
            click_item(SERIES, IDC_REC_WEDNESDAY, "Mittwoch")
    # the second station meanwhile: a long series and an appointment far off, which OX's passes
    # take in (and spread) while this series is saved
    far = serial(datetime.date(2090, 1, 1)) + 40 * n
    check("the station's long series", "ok", station.run("series Fremdserie%d %d 5" % (n, far)).split(" ")[0])
    click_item(SERIES, IDOK, "Terminserie's OK")
    check("Terminserie closes", "gone 1", dialog_probe("gone", SERIES, "20"))
    check("the station's appointment", "ok", station.run("new Fremdtermin%d %d 600" % (n, far + 3)).split(" ")[0])
    click_item(ENTRY, IDOK, "Termin's OK")
    check("Termin closes", "gone 1", dialog_probe("gone", ENTRY, "20"))
    row = wait_for("the row of " + subject, lambda: row_of(DATA, subject))
    return int(row["RECORDID"]) if row else None


def grid_columns(day, view):
    """The days the day or week grid shows for the view date, with their columns' screen boxes."""
    monday = day if view == "day" else day - datetime.timedelta(days=day.weekday())
    columns = []
    while True:
        box = probe("gridcolumn", len(columns) + 1)
        if box == "none":
            return columns
        columns.append((monday + datetime.timedelta(days=len(columns)), [int(v) for v in box.split()]))


def grid_shows(record_id, kind, start, columns):
    """The grid holds the series' items on exactly its days (visible items in their day's column):
    None when it does, else what it holds."""
    wanted = sorted(n for n, (d, _) in enumerate(columns, 1) if occurs(kind, start, d))
    items = [[int(v) for v in line.split()] for line in probe("gridkeys").splitlines() if len(line.split()) == 2]
    boxes = {int(line.split()[0]): [int(v) for v in line.split()[1:]] for line in probe("griditems").splitlines()
             if len(line.split()) == 5}
    found = []
    for item, key in items:
        if key != record_id:
            continue
        # an item out of the grid's vertical view has no box (0): it counts, on whichever day
        box = boxes.get(item)
        x = (box[0] + box[2]) // 2 if box else None
        column = [n for n, (_, (left, _, right, _)) in enumerate(columns, 1) if left <= x < right] if box else [0]
        found.append(column[0] if column else -1)
    seen = sorted(c for c in found if c != 0)
    right = len(found) == len(wanted) and len(set(seen)) == len(seen) and all(c in wanted for c in seen)
    return None if right else "columns %s (0: not in the grid's view), wanted %s" % (found, wanted)


def month_days(start):
    last = (start.replace(day=28) + datetime.timedelta(days=4)).replace(day=1) - datetime.timedelta(days=1)
    return [start.replace(day=d) for d in range(1, last.day + 1)]


def month_shows(subject, kind, start):
    days = month_days(start)
    named, day = {}, None
    for line in probe("daylines", serial(days[0]), len(days)).splitlines():
        if line.startswith("day "):
            day = int(line[4:])
            named[day] = False
        elif line.startswith("line ") and day is not None and subject in line:
            named[day] = True
    wrong = [d.day for d in days if named.get(serial(d)) != occurs(kind, start, d)]
    return None if not wrong else "days %s" % wrong


def navigator_marks(kind, start):
    """The navigator's left calendar shows the series' month with one mark on each of its days
    (the walk's days hold nothing else)."""
    wanted = "marks " + " ".join("1" if occurs(kind, start, d) else "0" for d in month_days(start))
    marks = probe("daymarks", "left")
    return None if marks == wanted else "%s, wanted %s" % (marks, wanted)


def check_views(what, view, record_id, subject, kind, start):
    """Every check waits for its condition (a view that lags shows it only on the next update,
    which none of these sends)."""
    def settled(name, condition):
        check("%s: %s" % (what, name), None, oxtest.wait_until(condition, done=lambda v: v is None, timeout=10))
    if view in ("day", "week"):
        columns = grid_columns(start, view)
        check("%s: the %s grid's days" % (what, view), True, len(columns) >= (1 if view == "day" else 5))
        settled("the %s grid holds the series" % view, lambda: grid_shows(record_id, kind, start, columns))
        settled("the navigator marks the series' days", lambda: navigator_marks(kind, start))
    else:
        settled("the month view names the series", lambda: month_shows(subject, kind, start))


def choose_view(item, state, view):
    """The view bar's item clicked as a user clicks it (the keys typed next go to OX)."""
    x, y = [int(v) for v in probe("viewbarpoint", item).split()]
    xdotool("mousemove", x, y, "click", 1)
    check("the %s view" % view, state, wait_for("the %s view" % view, lambda: (lambda t: t if t == state else None)(
        probe("viewstate").split(" ")[0])))


def show_day(day):
    check("the views on %s" % day, "shown", probe("showday", day.year, day.month, day.day))


def main():
    global DATA
    folder = oxtest.folder("ox_series_views_")
    DATA = os.path.join(folder, "data")
    os.mkdir(DATA)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "series-views"))
    os.makedirs(shots, exist_ok=True)
    os.environ["OX_TEST_RELOAD_INTERVAL"] = "200"
    # the dialogs stay open for the walk's clicks and keys
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * (2 * ROUNDS + 20))

    def shot(name):
        check("screenshot " + name, "shot 1", probe("screen", oxtest.winpath(os.path.join(shots, name + ".png"))))

    process = station = None
    shot_of = set()
    try:
        # no periodic refresh: the views show what the save told them, or nothing
        process = start_on_week(folder, DATA, USER, [("AutoUpdate", "REG_DWORD", 0)])
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))
        station = Station(oxtest.winpath(DATA), USER)

        # 1. Series made in OX while the station writes.
        first, last = (int(v) for v in os.environ.get("OX_SERIES_ROUNDS", "0-%d" % (ROUNDS - 1)).split("-"))
        for n in range(first, last + 1):
            view, item, state = VIEWS[n % 3]
            kind = KINDS[(n // 3) % 3]
            day = round_day(n)
            subject = "Serie%d %s" % (n, kind)
            choose_view(item, state, view)
            show_day(day)
            record_id = make_series(subject, kind, day, station, n)
            if record_id is None:
                continue
            check_views("round %d (%s view, %s from %s)" % (n, view, kind, day), view, record_id, subject, kind, day)
            if view not in shot_of:
                shot_of.add(view)
                shot("%s-%s" % (view, kind))
            check("the station deletes %s" % subject, "ok", station.run("delete %d" % record_id))

        # 2. The station's series, OX's F5.
        for n, (view, item, state) in enumerate(VIEWS if last == ROUNDS - 1 else []):
            day = round_day(ROUNDS + n)
            subject = "Stationsserie%d" % n
            choose_view(item, state, view)
            show_day(day)
            answer = station.run("series %s %d 5" % (subject, serial(day))).split()
            check("the station's series on %s" % day, "ok", answer[0] if answer else "")
            if answer[:1] == ["ok"]:
                check("F5", "done", probe("command", ID_REFRESH))
                check_views("F5 after the station's series (%s view)" % view, view, int(answer[1]), subject, "daily", day)
                if n == 0:
                    shot("f5-%s" % view)
                station.run("delete %s" % answer[1])
    finally:
        if station is not None:
            station.close()
        if process is not None:
            end_ox(process, "series views")
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
