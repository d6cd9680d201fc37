"""The month view and the date navigator in OX.exe as a new user meets them: the program at
1024 x 768 on a data directory of the test's own with entries in the current week (written by
ox_days_probe), the user MEIER. Real mouse clicks through xdotool; ox_shell_probe tells where a
day's cell is on the screen (the calendars' test messages) and reads the document's ViewDate as
an automation client of the running program. Screenshots go to build/shots/month/ox-month-*.png:

0. "Monatsansicht" in the view bar: the month view of the current month;
1. a click on another day of the month: ViewDate is that day;
2. the "&Bearbeiten" menu over the chosen day;
3. a double click on a day: the day view on that day;
4. the week view, a click on a day of another week in the navigator (at 1024 x 768 it shows one
   month; the second calendar needs a wider side column): the week moves there;
5. "Zu Heute wechseln": today again.
"""

import datetime
import os
import subprocess
import sys

import oxtest
from oxtest import check
from shell_window_test import clear_settings, end_ox, probe, set_setting, start_ox
from walkkit import wait_for, xdotool

USER = "MEIER"
DAY_VIEW_ITEM, WEEK_VIEW_ITEM, MONTH_VIEW_ITEM = 0, 1, 2  # the view bar's items
ID_GOTO_TODAY = 32813
MENU_BEARBEITEN_X = 80  # the title "&Bearbeiten" on the menu bar

def serial(day):
    """The calendars' day number (days since 1.1.1900)."""
    return (day - datetime.date(1900, 1, 1)).days


def view_date(folder):
    """The document's ViewDate as an automation client of the running program reads it (None
    when it could not)."""
    answer = probe("viewdate")
    if not answer.startswith("date="):
        return None
    year, month, day = (int(v) for v in answer[len("date="):].split("-"))
    return datetime.date(year, month, day)


def day_point(which, day):
    answer = probe("calday", which, day)
    return [int(v) for v in answer.split()] if answer != "none" else None


def tip_title(day):
    """The title of a day's tip: "15.12.2026 Di."."""
    return "%s %s" % (day.strftime("%d.%m.%Y"), ["Mo.", "Di.", "Mi.", "Do.", "Fr.", "Sa.", "So."][day.weekday()])


def view_mode():
    return probe("viewstate").split(" ")[0]


def main():
    folder = oxtest.folder("ox_month_walk_ox_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "month"))
    os.makedirs(shots, exist_ok=True)
    os.environ["VLCT11_UNATTENDED"] = "1"

    def shot(step):
        check("screenshot %d" % step, "shot 1",
              probe("screen", oxtest.winpath(os.path.join(shots, "ox-month-%d.png" % step))))

    today = datetime.date.today()
    # a day of this month other than today, and one in another week of the month
    other = today.replace(day=15 if today.day != 15 else 16)
    far = today.replace(day=28 if today.day < 21 else 3)
    process = None
    try:
        check("the week's entries", "written", oxtest.run("ox_days_probe", oxtest.winpath(data), USER, "fixture").strip())
        clear_settings()
        set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        set_setting("CurrentUser", "REG_SZ", USER)
        set_setting("PackOnStart", "REG_DWORD", 0)
        process = start_ox(folder)
        check("OX at 1024 x 768", "shot 1", probe("shot", oxtest.winpath(os.path.join(folder, "start.png")), 1024, 768))

        # 0. "Monatsansicht" in the view bar.
        x, y = [int(v) for v in probe("viewbarpoint", MONTH_VIEW_ITEM).split()]
        xdotool("mousemove", x, y, "click", 1)
        check("the month view", "view=2", wait_for("the month view", lambda: view_mode() == "view=2" and view_mode()))
        wait_for("today's cell in the month grid", lambda: day_point("month", serial(today)))
        shot(0)

        # 1. Another day clicked.
        point = wait_for("the cell of %s" % other, lambda: day_point("month", serial(other)))
        if point:
            xdotool("mousemove", point[0], point[1], "click", 1)
        check("ViewDate after the click", other,
              wait_for("ViewDate %s" % other, lambda: (lambda d: d if d == other else None)(view_date(folder))))
        shot(1)

        # 2. The "Bearbeiten" menu over that day.
        answer = probe("menushot", oxtest.winpath(os.path.join(shots, "ox-month-2-bearbeiten.png")), MENU_BEARBEITEN_X)
        check("the Bearbeiten menu opens", True, answer.startswith("shot 1") and "items=0" not in answer)
        check("the user filter stays after the menu", "sel=0", probe("selection", 1003).split(" ")[0])
        check("the month view stays after the menu", "view=2", view_mode())
        check("ViewDate stays after the menu", other, view_date(folder))

        # 3. A double click on the day: the day view on it (a click first takes the grid's focus back
        # from the menu bar; the day's tip then opens under the resting mouse and must let the
        # double click through).
        if point:
            xdotool("mousemove", point[0], point[1], "click", 1)
            wait_for("the menu closed, the day chosen", lambda: view_date(folder) == other)
            # (the tip comes when the mouse enters a day: out to the next week's day and back. The
            # walk goes back once that day's tip shows that OX saw the mouse there: two moves sent
            # at once may reach a busy OX as one, and the day under the mouse would not change;
            # the tip of the click's day may have closed by then.)
            below_day = other + datetime.timedelta(days=7)
            below = day_point("month", serial(below_day))
            if below:
                xdotool("mousemove", below[0], below[1])
                check("the tip of the day below opens", "dialog 1", probe("dialog", tip_title(below_day)))
            xdotool("mousemove", point[0], point[1])
            check("the day's tip opens under the resting mouse", "dialog 1", probe("dialog", tip_title(other)))
            xdotool("click", "--repeat", 2, "--delay", 120, 1)
        check("the day view after the double click", "view=0",
              wait_for("the day view", lambda: view_mode() == "view=0" and view_mode()))
        check("ViewDate in the day view", other, view_date(folder))
        shot(3)

        # 4. The week view; a day of another week in the navigator.
        x, y = [int(v) for v in probe("viewbarpoint", WEEK_VIEW_ITEM).split()]
        xdotool("mousemove", x, y, "click", 1)
        check("the week view", "view=1", wait_for("the week view", lambda: view_mode() == "view=1" and view_mode()))
        point = wait_for("day %d in the navigator" % far.day, lambda: day_point("left", far.day))
        if point:
            xdotool("mousemove", point[0], point[1], "click", 1)
        check("ViewDate after the navigator's click", far,
              wait_for("ViewDate %s" % far, lambda: (lambda d: d if d == far else None)(view_date(folder))))
        check("still the week view", "view=1", view_mode())
        shot(4)

        # 5. "Zu Heute wechseln".
        # (today as the command finds it: the walk may have passed midnight since its start, or
        # pass it now)
        days = {datetime.date.today()}
        probe("command", ID_GOTO_TODAY)
        days.add(datetime.date.today())
        shown = wait_for("ViewDate today", lambda: (lambda d: d if d in days else None)(view_date(folder)))
        if shown is None:
            check("ViewDate today", max(days), view_date(folder))
        shot(5)
    finally:
        if process is not None:
            end_ox(process, "walk")
        subprocess.run(["xdotool", "mousemove", "1000", "700"], check=False)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
