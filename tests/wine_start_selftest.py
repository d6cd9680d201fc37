#!/usr/bin/env python3
"""The emulator's wrapper (wine_start.py) with stand-in programs (shell commands, no Wine): a start
that Wine could not set up is made again, every other end passes through unchanged, and the
program neither outlives the wrapper nor keeps it waiting after its end. A test that ctest gave a
desktop of the session runs its programs in the prefix of the same kind on that desktop and on its
display, and a driver's own tools (oxtest) use that display too."""
import os
import subprocess
import sys
import tempfile
import time

import oxtest
import wine_start

WRAPPER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "wine_start.py")
# A driver on the test clock (OX_TEST_CLOCK): its clock reads, its timed waits, and the clocks of a
# program it starts through the wrapper (argv[1]) and of a tool it runs itself.
CLOCK_DRIVER = r"""
import datetime, os, subprocess, sys, threading, time
import oxtest

def hours():
    print(datetime.datetime.now().strftime("%Y-%m-%d %H"))
    print(datetime.date.today().isoformat() + datetime.datetime.fromtimestamp(time.time()).strftime(" %H"))
    print(time.strftime("%Y-%m-%d %H"))

def timed_out(wait, seconds):
    try:
        wait(timeout=seconds)
    except subprocess.TimeoutExpired:
        return None
    return "ended"

def ended(wait, seconds=0.5):
    started = time.monotonic()
    result = wait(seconds)
    took = time.monotonic() - started
    print("waits ended" if seconds - 0.05 <= took < oxtest.scaled(5) and not result else
          "%r after %.2f s" % (result, took))

hours()
ended(threading.Event().wait)
blocked = threading.Thread(target=threading.Event().wait, daemon=True)
blocked.start()
ended(lambda s: blocked.join(s) or blocked.is_alive() is False)
held = threading.Lock()
held.acquire()
ended(lambda s: held.acquire(timeout=s))
ended(time.sleep)
sleeper = subprocess.Popen(["sleep", "30"])
ended(lambda s: timed_out(sleeper.wait, s))
sleeper.kill()
sleeper.wait()
time.sleep(4)
hours()
read = lambda argv: int(subprocess.run(argv, stdout=subprocess.PIPE, check=True).stdout)
shared = abs(read([sys.executable, sys.argv[1], "/bin/date", "+%s"]) - time.time()) < oxtest.scaled(5)
print("the program's clock: " + ("the driver's" if shared else "another"))
real = abs(read(["/bin/date", "+%s"]) - (time.time() - int(os.environ["FAKETIME"]))) < oxtest.scaled(5)
print("its tool's clock: " + ("the real one" if real else "another"))
"""
WINE_ERROR = "err:virtual:virtual_alloc_first_teb wine: failed to map the shared user data: c0000018"


def wrapped(script, env=None, timeout=60):
    """Runs a shell script through the wrapper; returns (exit status, output, error channel)."""
    done = subprocess.run([sys.executable, WRAPPER, "/bin/sh", "-c", script, "sh"],
                          stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=oxtest.scaled(timeout), env=dict(os.environ, **(env or {})))
    return done.returncode, done.stdout.decode(), done.stderr.decode()


def alive(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().split(") ", 1)[1][0] != "Z"
    except OSError:
        return False


def main():
    with tempfile.TemporaryDirectory() as temp:
        # (what, starts that fail, the program's own error instead of Wine's, exit status, output,
        #  starts made)
        cases = [
            ("Wine failed to start it once", 1, False, 0, "ran 2\n", 2),
            ("Wine failed every start", wine_start.START_TRIES, False, 1, "", wine_start.START_TRIES),
            ("the program itself ended with 1", 1, True, 1, "", 1),
            ("the program ran at once", 0, False, 0, "ran 1\n", 1),
        ]
        for n, (what, fails, own, status, output, starts) in enumerate(cases):
            counter = os.path.join(temp, "starts%d" % n)
            said = "failed in main" if own else WINE_ERROR
            script = ("n=$(cat %s 2>/dev/null || echo 0)\nn=$((n+1))\necho $n > %s\n"
                      "if [ $n -le %d ]\nthen echo '%s' >&2\nexit 1\nfi\necho ran $n"
                      % (counter, counter, fails, said))
            got_status, got_output, err = wrapped(script)
            oxtest.check(what, (status, output), (got_status, got_output))
            with open(counter) as f:
                oxtest.check(what + ": starts", starts, int(f.read()))
            oxtest.check(what + ": the error channel passed on", fails > 0, said in err)
            oxtest.check(what + ": a new start is told", starts > 1, "started again" in err)

        # other ends pass through as they are
        oxtest.check("an exit code", (3, "half\n"), wrapped("echo half; exit 3")[:2])
        oxtest.check("a signal", -9, wrapped("kill -KILL $$")[0])
        oxtest.check("Wine's memory errors are added to the channels", "-all,err+winediag,err+virtual\n",
                     wrapped("echo $WINEDEBUG", env={"WINEDEBUG": "-all,err+winediag"})[1])

        # A server the program started and that keeps the error channel open does not keep the
        # wrapper waiting after the program's end.
        started = time.time()
        status, output, _ = wrapped("sleep 30 >/dev/null & echo done", timeout=120)
        oxtest.check("a program whose child holds the error channel: its end", (0, "done\n"), (status, output))
        oxtest.check("and the wrapper did not wait for the child", True, time.time() - started < 20)

        # Desktops: (what, the emulator's prefix, the desktop ctest gave, expected exit status and
        # output "<WINEPREFIX> <DISPLAY>")
        build = os.path.join(temp, "build")
        for prefix, display in (("wineprefix", ":55"), ("desktops/2/wineprefix", ":77"),
                                ("desktops/2/wineprefix-allocator1", ":77")):
            os.makedirs(os.path.join(build, prefix))
            with open(os.path.join(build, prefix, ".ox-display"), "w") as f:
                f.write(display + "\n")
        desktop_cases = [
            ("no desktop: the prefix's own display", "wineprefix", None, (0, "%s/wineprefix :55\n" % build)),
            ("desktop 2", "wineprefix", "2", (0, "%s/desktops/2/wineprefix :77\n" % build)),
            ("desktop 2, allocator kind 1", "wineprefix-allocator1", "2",
             (0, "%s/desktops/2/wineprefix-allocator1 :77\n" % build)),
            ("a desktop the session did not start", "wineprefix", "3", (1, "")),
        ]
        for what, prefix, desktop, expected in desktop_cases:
            env = {"WINEPREFIX": os.path.join(build, prefix), "DISPLAY": ":99", "CTEST_RESOURCE_GROUP_COUNT": "0"}
            if desktop:
                env.update({"CTEST_RESOURCE_GROUP_COUNT": "1", "CTEST_RESOURCE_GROUP_0": "desktop",
                            "CTEST_RESOURCE_GROUP_0_DESKTOP": "id:%s,slots:1" % desktop})
            status, output, err = wrapped('echo "$WINEPREFIX $DISPLAY"', env=env)
            oxtest.check(what, expected, (status, output))
            if status != 0:
                oxtest.check(what + ": says so", True, "desktop 3" in err)
            # a driver (oxtest) on the same desktop: its own tools go to the desktop's display
            driver_env = dict(os.environ, **env)
            driver_env["OX_WINE"] = "/usr/bin/env;WINEPREFIX=%s;/bin/true" % os.path.join(build, prefix)
            driver = subprocess.run([sys.executable, "-c", "import os, oxtest; print(os.environ['DISPLAY'])"],
                                    stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=driver_env,
                                    timeout=oxtest.scaled(60))
            oxtest.check(what + ": the driver's display", (expected[0], expected[1].split(" ")[-1] if status == 0 else ""),
                         (driver.returncode, driver.stdout.decode()))

        # The test clock: the program starts at the moment given (local time of TZ) and its clock
        # goes on as the real one does: across midnight and the year's end, and across the change
        # to summer time (02:00 becomes 03:00). (FAKETIME emptied: a run on a test clock of its
        # own passes its shift on to the driver's programs, which these cases must not take.)
        # (what, the moment, the program's clock at its start and 8 s later)
        clock_cases = [
            ("the year's end", "2026-12-31 23:59:55", "2026-12-31 23:59 CET\n2027-01-01 00:00 CET\n"),
            ("the change to summer time", "2027-03-28 01:59:55", "2027-03-28 01:59 CET\n2027-03-28 03:00 CEST\n"),
        ]
        for what, moment, expected in clock_cases:
            env = {"OX_TEST_CLOCK": moment, "TZ": "Europe/Berlin", "FAKETIME": ""}
            status, output, err = wrapped("date '+%F %H:%M %Z'; sleep 8; date '+%F %H:%M %Z'", env=env)
            oxtest.check("the test clock over " + what, (0, expected), (status, output))
        # A driver on the test clock: its own dates and times are the test's and go on across the
        # year's end and the change to summer time; its timed waits end (they hung under
        # libfaketime); a program it starts through the wrapper shares its clock, a tool it runs
        # itself keeps the real one. Run as "python3 -c", and once with libfaketime passed on to it
        # (a parent on the test clock), which it must shed.
        # (what, the moment, libfaketime preloaded, the hour at the start and 4 s later)
        driver_cases = [
            ("the year's end", "2026-12-31 23:59:58", False, "2026-12-31 23", "2027-01-01 00"),
            ("the change to summer time", "2027-03-28 01:59:58", False, "2027-03-28 01", "2027-03-28 03"),
            ("the year's end, libfaketime passed on", "2026-12-31 23:59:58", True, "2026-12-31 23", "2027-01-01 00"),
        ]
        for what, moment, preloaded, first, later in driver_cases:
            env = dict(os.environ, OX_TEST_CLOCK=moment, TZ="Europe/Berlin", FAKETIME="", PYTHONUNBUFFERED="1")
            if preloaded:
                env["LD_PRELOAD"] = wine_start.FAKETIME_LIBRARY
            try:
                driver = subprocess.run([sys.executable, "-c", CLOCK_DRIVER, WRAPPER], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE, timeout=oxtest.scaled(60), env=env)
                answer = (driver.returncode, driver.stdout.decode().splitlines())
            except subprocess.TimeoutExpired as e:
                answer = ("hung after: %r" % (e.stdout or b"").decode(), [])
            oxtest.check("a driver on the test clock over " + what,
                         (0, [first] * 3 + ["waits ended"] * 5 + [later] * 3 + ["the program's clock: the driver's",
                                                                                "its tool's clock: the real one"]),
                         answer)

        # A wrapper killed (a test's time limit) takes the program with it.
        pid_file = os.path.join(temp, "pid")
        wrapper = subprocess.Popen([sys.executable, WRAPPER, "/bin/sh", "-c", "echo $$ > %s; exec sleep 600" % pid_file],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        oxtest.require("the program started", True,
                       oxtest.wait_until(lambda: os.path.exists(pid_file) and open(pid_file).read().strip() != "",
                                         timeout=30))
        pid = int(open(pid_file).read())
        wrapper.kill()
        wrapper.wait()
        oxtest.check("the killed wrapper's program ended", True, oxtest.wait_until(lambda: not alive(pid), timeout=30))
        if alive(pid):
            os.kill(pid, 9)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
