"""The report engine printing to real print queues: the private print server of the test run
(tools/cups-session.sh) with the queues OX-PDF (default) and OX-PDF-2, which write every job as a
PDF into OX_CUPS_OUT/<queue>/. report_probe runs the print runs as the program does; the jobs are
read by pdfinfo, pdftotext and qpdf. Skips (exit 77) when the print server is not running, and
fails instead under CI=true (where tools/deps.sh installs the print system)."""

import glob
import os
import re
import shutil
import subprocess
import sys
import time

import oxtest
from oxtest import check, check_list, fail, winpath

SKIP = 77

LIST_PROJECT = """VLRP11 project 1
type = list
font = 7 12
rows = 50
header = "Terminliste"
column = Beginn | Beginn | 28 | left
column = Betreff | Betreff | 45 | left
column = Mit | Mit | 30 | left
footer = "Seite " + Seite
"""

CARD_PROJECT = """VLRP11 project 1
type = card
header = "Termin-Karteikarten"
line = Betreff | Betreff
line = Beginn | Beginn
line = Notizen | Notizen.unformatiert
footer = "Seite " + Seite
"""

SUBJECTS = ["Termin %03d" % i for i in range(1, 121)]
QUEUES = ("OX-PDF", "OX-PDF-2")


def tool(*args):
    done = subprocess.run([str(a) for a in args], stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    return done.returncode, done.stdout.decode("utf-8", "replace")


def probe(*args, env=None):
    """Runs report_probe; answers its exit code and output (a failed run is a result here)."""
    done = subprocess.run(oxtest.command("report_probe", *args), stdout=subprocess.PIPE, timeout=300,
                          env=env if env is not None else os.environ)
    return done.returncode, done.stdout.decode("latin-1")


def value(output, key):
    for line in output.splitlines():
        if line.startswith(key + " "):
            return line[len(key) + 1:]
    return None


def jobs(queue):
    return sorted(glob.glob(os.path.join(os.environ["OX_CUPS_OUT"], queue, "job_*.pdf")))


def queue_empty():
    code, out = tool("lpstat", "-o")
    return code == 0 and out.strip() == ""


def new_jobs(before, expected, what):
    """Waits until the queues hold `expected` new files each ({queue: count}) and nothing is
    pending; answers the new files of each queue."""
    deadline = time.time() + 120
    while True:
        now = {q: [j for j in jobs(q) if j not in before[q]] for q in QUEUES}
        done = all(len(now[q]) >= expected.get(q, 0) for q in QUEUES) and queue_empty()
        if done or time.time() > deadline:
            break
        time.sleep(0.2)
    check(what + ": new jobs per queue", expected, {q: len(now[q]) for q in QUEUES if now[q] or expected.get(q)})
    return now


def snapshot():
    return {q: jobs(q) for q in QUEUES}


def pdf_info(pdf):
    code, out = tool("pdfinfo", "-f", "1", "-l", "1", pdf)
    pages = re.search(r"^Pages:\s+(\d+)", out, re.M)
    size = re.search(r"^Page\s+1 size:\s+([\d.]+) x ([\d.]+)", out, re.M)
    rot = re.search(r"^Page\s+1 rot:\s+(\d+)", out, re.M)
    return (int(pages.group(1)) if pages else 0,
            (round(float(size.group(1))), round(float(size.group(2)))) if size else None,
            int(rot.group(1)) if rot else 0)


def text_of(pdf):
    return tool("pdftotext", "-layout", "-enc", "UTF-8", pdf, "-")[1]


def picture(pdf, name, shots, page=1):
    code, _ = tool("pdftoppm", "-png", "-r", "60", "-f", page, "-l", page, "-singlefile", pdf, os.path.join(shots, name))
    check("pdftoppm " + name, 0, code)


def near(size, expected):
    return size is not None and abs(size[0] - expected[0]) <= 2 and abs(size[1] - expected[1]) <= 2


def landscape(info):
    """Across: a wide page, or an upright one turned by 90 degrees."""
    pages, size, rot = info
    return size is not None and (size[0] > size[1] or rot in (90, 270))


def list_runs(work, shots, project):
    before = snapshot()
    code, out = probe("prn", winpath(project), "list", 120)
    check("list to the default queue: result", "result 0 step 0", out.splitlines()[0] if out else out)
    check("list: printer information", "Drucker OX-PDF", value(out, "device"))
    check("list: the printer's port", True, "OX-PDF" in (value(out, "port") or ""))
    pdf = new_jobs(before, {"OX-PDF": 1}, "list")["OX-PDF"]
    if pdf:
        pdf = pdf[0]
        check("list: qpdf --check", 0, tool("qpdf", "--check", pdf)[0])
        check("list: 3 pages, A4 upright", (3, True, False), (pdf_info(pdf)[0], near(pdf_info(pdf)[1], (595, 842)),
                                                             landscape(pdf_info(pdf))))
        text = text_of(pdf)
        for word in ("Betreff", "Müller", "Terminliste", "Seite 3"):
            check("list shows " + word, True, word in text)
        check_list("list: the 120 subjects in order", SUBJECTS, re.findall(r"Termin \d{3}", text))
        picture(pdf, "queue-list-page1", shots)

    before = snapshot()
    code, out = probe("prn", winpath(project), "list", 120, "copies=2")
    check("two copies: result", 0, code)
    pdf = new_jobs(before, {"OX-PDF": 1}, "two copies")["OX-PDF"]
    if pdf:
        check("two copies: 6 pages", 6, pdf_info(pdf[0])[0])
        check("two copies: every subject twice", 2, text_of(pdf[0]).count("Termin 120"))

    before = snapshot()
    code, out = probe("prn", winpath(project), "list", 10, "printer=OX-PDF-2")
    check("second queue chosen: result", 0, code)
    check("second queue: printer information", "Drucker OX-PDF-2", value(out, "device"))
    new_jobs(before, {"OX-PDF-2": 1}, "second queue")


def card_runs(work):
    project = os.path.join(work, "karte.ctd")
    open(project, "wb").write(CARD_PROJECT.encode("cp1252"))
    before = snapshot()
    code, out = probe("prn", winpath(project), "cards", 4, "notes=300")
    check("cards: result", 0, code)
    pdf = new_jobs(before, {"OX-PDF": 1}, "cards")["OX-PDF"]
    if pdf:
        text = text_of(pdf[0])
        check("cards: every card", ["Termin 001", "Termin 002", "Termin 003", "Termin 004"],
              sorted(set(re.findall(r"Termin \d{3}", text))))
        check("cards: the long card spans pages", True, pdf_info(pdf[0])[0] >= 4)
        check_list("cards: every note line once, in order", [str(i) for i in range(1, 301)],
                   re.findall(r"Notizzeile (\d+)", text))


def page_runs(work, shots, project):
    # "Querformat" in the printer set-up turns this run's pages.
    before = snapshot()
    setup_bmp = os.path.join(work, "setup.bmp")
    code, out = probe("prn", winpath(project), "list", 60, "setup=landscape", "shot=" + winpath(setup_bmp))
    check("set-up: the dialog was driven", "1", value(out, "setup"))
    check("set-up: result", 0, code)
    pdf = new_jobs(before, {"OX-PDF": 1}, "landscape")["OX-PDF"]
    if pdf:
        check("set-up: landscape pages", True, landscape(pdf_info(pdf[0])))
        picture(pdf[0], "queue-landscape-page1", shots)
    if os.path.exists(setup_bmp):
        tool("convert", setup_bmp, os.path.join(shots, "printer-setup.png"))

    # The set-up's settings belong to its printer: another printer chosen afterwards prints upright.
    before = snapshot()
    code, out = probe("prn", winpath(project), "list", 10, "printer=OX-PDF-2", "setup=landscape", "switch=OX-PDF")
    check("another printer after the set-up: result", 0, code)
    pdf = new_jobs(before, {"OX-PDF": 1}, "another printer after the set-up")["OX-PDF"]
    if pdf:
        check("another printer's settings are not used", False, landscape(pdf_info(pdf[0])))

    # A project on A5 prints A5 on the printer and in the PDF writer's file.
    a5 = os.path.join(work, "a5.ltd")
    open(a5, "wb").write((LIST_PROJECT + "page = 148 210\nmargins = 10 10 10 10\n").encode("cp1252"))
    before = snapshot()
    code, out = probe("prn", winpath(a5), "list", 30)
    check("A5 to the printer: result", 0, code)
    pdf = new_jobs(before, {"OX-PDF": 1}, "A5")["OX-PDF"]
    if pdf:
        check("A5 on the printer: 420 x 595 pt", True, near(pdf_info(pdf[0])[1], (420, 595)))
    own = os.path.join(work, "a5.pdf")
    code, out = probe("list", "pdf", winpath(a5), winpath(own), 30)
    check("A5 to PDF: 420 x 595 pt", True, near(pdf_info(own)[1], (420, 595)))

    # A5 across (as the designer saves it), to the queue.
    across = os.path.join(work, "a5quer.ltd")
    open(across, "wb").write((LIST_PROJECT + "page = 210 148\nmargins = 10 10 10 10\n").encode("cp1252"))
    before = snapshot()
    code, out = probe("prn", winpath(across), "list", 30)
    pdf = new_jobs(before, {"OX-PDF": 1}, "A5 across")["OX-PDF"]
    if pdf:
        info = pdf_info(pdf[0])
        check("A5 across on the printer", True, landscape(info) and (near(info[1], (595, 420)) or near(info[1], (420, 595))))
        picture(pdf[0], "queue-a5-landscape", shots)


def preview_run(work, shots, project):
    folder = os.path.join(work, "vorschau")
    os.makedirs(folder)
    open(os.path.join(folder, "vorher.txt"), "w").write("bleibt")
    listing = sorted(os.listdir(folder))
    before = snapshot()
    code, out = probe("preview-print", winpath(project), 120, winpath(folder), "OX-PDF", 2, 3, winpath(work))
    check("preview: result", 0, code)
    check("preview: pages shown", "|Seite 1 von 3|Seite 3 von 3", value(out, "seen"))
    pdf = new_jobs(before, {"OX-PDF": 1}, "preview pages 2 to 3")["OX-PDF"]
    if pdf:
        check("preview: 2 pages printed", 2, pdf_info(pdf[0])[0])
        text = text_of(pdf[0])
        check("preview: pages 2 and 3", (False, True, True), ("Termin 050" in text, "Termin 051" in text, "Termin 120" in text))
    check("preview: the temporary folder as found", listing, sorted(os.listdir(folder)))
    for name in ("preview-whole-page", "preview-100"):
        bmp = os.path.join(work, name + ".bmp")
        check(name + " picture", 0, tool("convert", bmp, os.path.join(shots, name + ".png"))[0])


def refused_input(work, project):
    """Bad input is refused with a German message; nothing reaches a queue."""
    log = os.path.join(work, "ctl.log")
    env = dict(os.environ, VLCT11_LOG=winpath(log))
    cases = [
        ("empty printer name", ["answers=IDOK;1040=|IDCANCEL"], "Bitte w\u00e4hlen Sie einen Drucker aus."),
        ("unknown printer", ["answers=IDOK;1040=Gibt es nicht|IDCANCEL"], "Der Drucker \"Gibt es nicht\" ist nicht eingerichtet."),
        ("0 copies", ["answers=IDOK;1030=0|IDCANCEL"], "Exemplare eine Zahl von 1 bis 999"),
    ]
    for name, args, message in cases:
        if os.path.exists(log):
            os.remove(log)
        before = snapshot()
        code, out = probe("prn", winpath(project), "list", 10, *args, env=env)
        check(name + ": cancelled", "result -99 step 2", out.splitlines()[0] if out else out)
        text = open(log, encoding="cp1252").read() if os.path.exists(log) else ""
        check(name + ": message", True, message in text)
        new_jobs(before, {}, name)
    # Pages 5 to 2 in the preview's print dialog.
    if os.path.exists(log):
        os.remove(log)
    folder = os.path.join(work, "leer")
    os.makedirs(folder)
    before = snapshot()
    code, out = probe("preview-print", winpath(project), 120, winpath(folder), "OX-PDF", 5, 2, winpath(work), env=env)
    text = open(log, encoding="cp1252").read() if os.path.exists(log) else ""
    check("pages 5 to 2: message", True, "die erste Seite darf nicht hinter der letzten liegen" in text)
    new_jobs(before, {}, "pages 5 to 2")


def failing_queue(work, project):
    # A queue that is stopped and takes no jobs: the run fails, nothing is left in the queue.
    tool("cupsdisable", "OX-PDF-2")
    tool("cupsreject", "OX-PDF-2")
    try:
        before = snapshot()
        code, out = probe("prn", winpath(project), "list", 10, "printer=OX-PDF-2")
        result = int(re.search(r"result (-?\d+)", out).group(1)) if re.search(r"result (-?\d+)", out) else 0
        check("refusing queue: an error code", True, result < 0)
        new_jobs(before, {}, "refusing queue")
        check("refusing queue: no job left", True, queue_empty())
    finally:
        tool("cupsenable", "OX-PDF-2")
        tool("cupsaccept", "OX-PDF-2")
    # A printer removed between its choice and the run: an error, nothing printed anywhere.
    before = snapshot()
    code, out = probe("prn", winpath(project), "list", 10, "printer=OX-PDF-2", "remove=OX-PDF-2")
    check("removed printer: it was removed", "1", value(out, "removed"))
    check("removed printer: no printer", "-11 step 4", value(out, "result"))
    new_jobs(before, {}, "removed printer")


def no_server(work, shots, project):
    """Without the print server no printer is installed. The prefix is shared with the other runs,
    which add the printers again when they start: the state is asked until a run saw none."""
    env = dict(os.environ, CUPS_SERVER=os.path.join(work, "kein-server.sock"))
    # Both runs must meet the prefix without printers: on a busy machine another program may have
    # added them again in between, so the pair is tried until it did (a minute at most).
    deadline = time.time() + oxtest.scaled(60)
    while True:
        code, out = probe("shot", winpath(os.path.join(work, "ohne.bmp")), "prn", env=env)
        state = value(out, "prn-enabled")
        result = None
        if state and state.startswith("0 printers 0"):
            code, out = probe("prn", winpath(project), "list", 10, "answers=IDOK", env=env)
            result = out.splitlines()[0] if out else out
            if result == "result -11 step 2":
                break
        if time.time() > deadline:
            break
    check("no printer: \"Drucker\" disabled, none listed", "0 printers 0", state and state[:12])
    check("no printer: PRN answers -11", "result -11 step 2", result)
    # The next program of the shared prefix finds the printers again.
    probe("shot", winpath(os.path.join(work, "wieder.bmp")), "pdf")


def options_shot(work, shots):
    bmp = os.path.join(work, "options.bmp")
    code, out = probe("shot", winpath(bmp), "prn")
    check("options: \"Drucker\" can be chosen, both queues listed", "1 printers 2 printer OX-PDF", value(out, "prn-enabled"))
    check("options picture", 0, tool("convert", bmp, os.path.join(shots, "options-printer.png"))[0])


def main():
    if not os.environ.get("CUPS_SERVER") or not os.environ.get("OX_CUPS_OUT") or tool("lpstat", "-r")[0] != 0:
        if os.environ.get("CI", "").lower() in ("true", "1", "yes"):
            # CI installs the print system (tools/deps.sh): its absence there is a fault of the run.
            print("FAILED: no private print server under CI=true (tools/cups-session.sh did not start cupsd: "
                  "cupsd, the cups-pdf printer description or ghostscript missing?)")
            return 1
        print("SKIPPED: no private print server (tools/cups-session.sh did not start cupsd)")
        return SKIP
    shots = os.path.join(os.path.dirname(os.environ["OX_BIN"]), "shots", "report")
    os.makedirs(shots, exist_ok=True)
    work = oxtest.folder("vlrp11_queue_")
    try:
        project = os.path.join(work, "liste.ltd")
        open(project, "wb").write(LIST_PROJECT.encode("cp1252"))
        options_shot(work, shots)
        list_runs(work, shots, project)
        card_runs(work)
        page_runs(work, shots, project)
        preview_run(work, shots, project)
        refused_input(work, project)
        failing_queue(work, project)
        no_server(work, shots, project)
    except Exception as error:  # a failed run of the probe
        fail("%s: %s" % (type(error).__name__, error))
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
