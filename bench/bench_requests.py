#!/usr/bin/python3
"""The Wine server requests of OX.exe per step, counted from the server's own trace.

    bash tools/bench.sh bench_requests
    OX_BENCH_BASE=<commit or another build's release folder> bash tools/bench.sh bench_requests

Under Wine nearly every step of a window is a request to the wineserver, and each costs two
wake-ups (tools/cpu-wake.py measures what one costs on this machine). This driver gives the
program a wineserver of its own that lists every request it handles (wineserver -d1, a copy of
the build's prefix, build/wineprefix-requests), runs bench_requests.exe there (bench/RequestsBench.cpp:
OX.exe's start until idle, a double click to its painted dialog, the to-do dialog, the five view
switches, each step marked in the trace; with OX_BENCH_BASE the base build's OX.exe in turn with
this one) and counts the requests of OX.exe's threads between the marks: per step the medians of
the runs, per thread (numbered in the order the process made them: 1 is the user-interface thread)
and per request type (the most frequent), base beside new.

OX_BENCH_ARGS: "rows=<n>" (the users' table, default 10,000 entries), "runs=<n>" (default 3),
"detail" (also the windows the requests of each step name, by class), "keep" (the trace stays in
build/bench-requests/trace.txt); "parse=<trace file>" counts a trace kept before without running;
"rounds=<n>" n rounds of the five view switches more at the end of each run: the USER objects they
made and freed (user handles: icons, cursors, menus; windows) from the trace, and the GDI objects
before and after them as bench_requests.exe reads them from OX's handle table.
"winedebug=<channels>" (with "keep"): Wine's debug output of OX and the driving program (their
WINEDEBUG) written into the trace between the server's lines, in the order both were written (a
client's line comes before the requests it leads to); "relay=<dll.function;...>" limits a relay
trace ("winedebug=+relay") to those functions: who asks for a request is the caller of the call
before it (its return address).
"""
import collections
import os
import re
import shutil
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WINESERVER = "/usr/lib/wine/wineserver"

STEPS = [
    ("start", "start until idle"),
    ("dblclick", "double click to the painted dialog"),
    ("todo", "to-do dialog, painted"),
    ("view-week", "switch to the week"),
    ("view-month", "switch to the month"),
    ("view-applist", "switch to the appointment list"),
    ("view-todolist", "switch to the to-do list"),
    ("view-day", "switch to the day"),
]

MARK = re.compile(r'name=L"OxBenchRequests:(\w+):([\w-]+):(\w+):(\d+)"')
REQUEST = re.compile(r"^([0-9a-f]{4,8}): (\w+)\( ")
REPLY = re.compile(r"^([0-9a-f]{4,8}): (\w+)\(\) = ")
FIRST_THREAD = re.compile(r"\{ pid=([0-9a-f]+), tid=([0-9a-f]+)")
NEW_THREAD = re.compile(r"\{ tid=([0-9a-f]+),")
PROCESS_PARAM = re.compile(r"process=([0-9a-f]+)")
WINDOW_PARAM = re.compile(r"\b(?:handle|window|win|hwnd)=([0-9a-f]{8})\b")
CLASS_PARAM = re.compile(r'class=L"([^"]*)"')
ATOM_PARAM = re.compile(r"\batom=([0-9a-f]{4})\b")
CREATED_WINDOW = re.compile(r"\{ handle=([0-9a-f]{8}),")
CLASS_NAME = re.compile(r'name=L"([^"]*)"')


def wine():
    return [w for w in os.environ.get("OX_WINE", "/usr/lib/wine/wine64").split(";") if w]


def winpath(path):
    return "Z:" + path.replace("/", "\\")


class Step:
    def __init__(self):
        self.total = 0
        self.threads = collections.Counter()
        self.types = collections.Counter()
        self.windows = collections.Counter()


def parse(path, detail):
    """{(program, step): [Step of each run]} from the trace."""
    tid_pid = {}           # thread id -> process id (both as the trace writes them)
    pid_threads = {}       # process id -> [thread ids in the order made]
    pending_process = {}   # thread id -> the process parameter of its new_thread request
    open_steps = {}        # process id -> (program, step, Step)
    before_start = {}      # process id -> Step of its requests before its start was marked
    runs = collections.defaultdict(list)
    windows = {}           # window handle -> class
    atoms = {}             # class atom -> name
    pending_class = {}     # thread id -> class named in its create_window / create_class request

    def count(pid, tid, name, line):
        where = open_steps.get(pid)
        step = where[2] if where else before_start.setdefault(pid, Step())
        step.total += 1
        threads = pid_threads.setdefault(pid, [])
        if tid not in threads:
            threads.append(tid)
        step.threads[threads.index(tid) + 1] += 1
        step.types[name] += 1
        if detail:
            m = WINDOW_PARAM.search(line)
            if m and m.group(1) in windows:
                step.windows[windows[m.group(1)]] += 1

    with open(path, "r", encoding="latin-1") as trace:
        for line in trace:
            m = REQUEST.match(line)
            if m:
                tid, name = m.group(1), m.group(2)
                if name == "create_event":
                    mark = MARK.search(line)
                    if mark:
                        edge, step, program, pid = mark.groups()
                        pid = "%04x" % int(pid)
                        if edge == "begin":
                            current = Step()
                            if step == "start":
                                # what the process asked before its start was marked is the start's
                                current = before_start.pop(pid, current)
                            open_steps[pid] = (program, step, current)
                        elif pid in open_steps:
                            program, step, current = open_steps.pop(pid)
                            runs[(program, step)].append(current)
                        continue
                if name == "new_thread":
                    p = PROCESS_PARAM.search(line)
                    pending_process[tid] = p.group(1) if p else ""
                if detail and name in ("create_window", "create_class"):
                    c = CLASS_PARAM.search(line) if name == "create_window" else CLASS_NAME.search(line)
                    a = ATOM_PARAM.search(line)
                    pending_class[tid] = (c.group(1) if c and c.group(1) else None, a.group(1) if a else None)
                pid = tid_pid.get(tid)
                if pid is not None:
                    count(pid, tid, name, line)
                continue
            m = REPLY.match(line)
            if not m:
                continue
            tid, name = m.group(1), m.group(2)
            if name == "init_first_thread":
                f = FIRST_THREAD.search(line)
                if f:
                    pid, new_tid = f.group(1), f.group(2)
                    tid_pid[new_tid] = pid
                    pid_threads[pid] = [new_tid]
                    if pid not in open_steps:
                        # (a process id used again: what the one before asked is gone)
                        before_start[pid] = Step()
                    # (its request came before the process was known)
                    count(pid, new_tid, name, line)
            elif name == "new_thread":
                f = NEW_THREAD.search(line)
                process = pending_process.pop(tid, "")
                if f and tid in tid_pid and process == "ffffffff":
                    new_tid = f.group(1)
                    pid = tid_pid[tid]
                    tid_pid[new_tid] = pid
                    threads = pid_threads.setdefault(pid, [])
                    if new_tid in threads:
                        threads.remove(new_tid)
                    threads.append(new_tid)
            elif detail and name == "create_class":
                named = pending_class.pop(tid, None)
                a = re.search(r"\{ atom=([0-9a-f]{4})", line)
                if named and a and named[0]:
                    atoms[a.group(1)] = named[0]
            elif detail and name == "create_window":
                named = pending_class.pop(tid, None)
                h = CREATED_WINDOW.search(line)
                if named and h:
                    windows[h.group(1)] = named[0] or atoms.get(named[1] or "", "#" + (named[1] or "?"))
    return runs


def median_run(steps):
    """The run whose total is the median (the lower one of an even count)."""
    ordered = sorted(steps, key=lambda s: s.total)
    return ordered[(len(ordered) - 1) // 2]


def report(runs, programs, detail, load):
    print("Wine server requests of OX.exe's threads per step (medians of the runs; base = the build before);"
          " load %s" % load)
    head = "  %-38s" % "step"
    for program in programs:
        head += " %9s" % program
    if len(programs) == 2:
        head += "  new/base"
    print(head)
    for step, title in STEPS:
        row = "  %-38s" % title
        medians = []
        for program in programs:
            steps = runs.get((program, step), [])
            if not steps:
                row += " %9s" % "-"
                medians.append(None)
                continue
            m = statistics.median_low([s.total for s in steps])
            medians.append(m)
            row += " %9d" % m
        if len(programs) == 2 and medians[0] and medians[1] is not None:
            row += "  %8.2f" % (medians[1] / medians[0])
        counts = ["/".join(str(s.total) for s in runs.get((p, step), [])) for p in programs]
        print(row + "   (runs: %s)" % "; ".join(counts))
    for step, title in STEPS:
        print("  %s:" % title)
        for program in programs:
            steps = runs.get((program, step), [])
            if not steps:
                continue
            s = median_run(steps)
            threads = ", ".join("%d: %d" % (t, n) for t, n in sorted(s.threads.items()) if n > 0)
            print("    %-4s by thread  %s" % (program, threads))
            types = ", ".join("%s %d" % (n, c) for n, c in s.types.most_common(12))
            print("    %-4s by request %s" % (program, types))
            if detail and s.windows:
                print("    %-4s by window  %s" % (program, ", ".join("%s %d" % (n, c) for n, c in s.windows.most_common(15))))
    if any(k[1] == "rounds" for k in runs):
        print("  the rounds of the five view switches: USER objects made / freed (each run)")
        for program in programs:
            for s in runs.get((program, "rounds"), []):
                print("    %-4s user handles %d / %d, windows %d / %d (%d requests)" % (
                    program, s.types["alloc_user_handle"], s.types["free_user_handle"], s.types["create_window"],
                    s.types["destroy_window"], s.total))


def options():
    args = os.environ.get("OX_BENCH_ARGS", "").split()
    opts = {"rows": "10000", "runs": "3", "detail": False, "keep": False, "parse": None, "rounds": "0"}
    for a in args:
        if "=" in a:
            k, v = a.split("=", 1)
            opts[k] = v
        else:
            opts[a] = True
    return opts


def server_socket(prefix):
    st = os.stat(prefix)
    return "/tmp/.wine-%d/server-%x-%x/socket" % (os.getuid(), st.st_dev, st.st_ino)


def main():
    opts = options()
    detail = bool(opts["detail"])
    if opts["parse"]:
        runs = parse(opts["parse"], detail)
        programs = [p for p in ("base", "new") if any(k[0] == p for k in runs)]
        report(runs, programs, detail, "unknown")
        return 0
    build = os.path.dirname(os.path.abspath(os.environ["OX_BIN"]))
    work = os.path.join(build, "bench-requests")
    os.makedirs(work, exist_ok=True)
    exe = os.path.join(os.environ["OX_BIN"], "bench_requests.exe")
    table_dir = winpath(work + "/")
    # The table is made in the benchmarks' own session (its requests are not traced).
    made = subprocess.run(wine() + [exe, "make", "rows=" + opts["rows"], "dir=" + table_dir], stdout=subprocess.PIPE,
                          text=True, encoding="latin-1")
    print(made.stdout.strip())
    if made.returncode != 0:
        return 1
    # A prefix of its own, a copy of the session's, with a wineserver that lists every request.
    main_prefix = os.environ["WINEPREFIX"]
    prefix = os.path.join(build, "wineprefix-requests")
    subprocess.run(["bash", "-c", 'source "$1/tools/wine-session.sh"; wine_prefix_copy "$2"', "-", ROOT, prefix],
                   check=True, env=dict(os.environ, WINEPREFIX=main_prefix))
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all")
    if opts.get("relay"):
        subprocess.run(wine() + ["reg", "add", r"HKCU\Software\Wine\Debug", "/v", "RelayInclude", "/d",
                                 opts["relay"], "/f"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run([WINESERVER, "-w"], env=env)
    trace_path = os.path.join(work, "trace.txt")
    subprocess.run([WINESERVER, "-k"], env=env, stderr=subprocess.DEVNULL)
    open(trace_path, "w").close()
    # (appended by the server and, with "winedebug", by the driven programs: one order of lines)
    with open(trace_path, "a") as trace:
        server = subprocess.Popen([WINESERVER, "-f", "-p", "-d1"], env=env, stderr=trace, stdout=subprocess.DEVNULL)
    load = open("/proc/loadavg").read().split()[:3]
    try:
        socket = server_socket(prefix)
        for _ in range(600):
            if os.path.exists(socket) or server.poll() is not None:
                break
            time.sleep(0.05)
        # (its standard error repeats the marks, for traces of OX's own that a person asks for)
        debug = opts.get("winedebug")
        client_err = open(trace_path, "a") if debug else subprocess.DEVNULL
        try:
            driven = subprocess.run(wine() + [exe, "runs=" + opts["runs"], "rounds=" + opts["rounds"],
                                              "dir=" + table_dir],
                                    env=dict(env, WINEDEBUG=debug) if debug else env,
                                    stdout=subprocess.PIPE, stderr=client_err, text=True, encoding="latin-1")
        finally:
            if debug:
                client_err.close()
        print(driven.stdout.strip())
    finally:
        subprocess.run([WINESERVER, "-k"], env=env, stderr=subprocess.DEVNULL)
        try:
            server.wait(timeout=60)
        except subprocess.TimeoutExpired:
            server.kill()
    runs = parse(trace_path, detail)
    programs = [p for p in ("base", "new") if any(k[0] == p for k in runs)]
    report(runs, programs, detail, " ".join(load))
    if not opts["keep"]:
        os.remove(trace_path)
    shutil.rmtree(os.path.join(work, "run"), ignore_errors=True)
    return driven.returncode


if __name__ == "__main__":
    sys.exit(main())
