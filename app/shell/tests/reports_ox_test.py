#!/usr/bin/env python3
"""The "Ausgabe" menu of OX.exe as a user meets it, with the report engine answering its dialogs
unattended: the appointment list to a PDF file through a new project, the to-do cards to HTML,
"Abbrechen" in the options, the list designer; the files checked with pdftotext, qpdf and
html.parser, the project's folder kept in "DefPrnPath", both busy counters back at 0 after each
run (read through the running program's root object). Screenshots of the options dialog, a list
preview and the designer."""
import glob
import html.parser
import os
import shutil
import subprocess
import sys
import struct
import time
import zlib

import oxtest
from reportcards import card_flags, pdf_cards

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"


def reg(*args):
    return oxtest.reg(*args)


def setting(name):
    for line in reg("query", SETTINGS, "/v", name).splitlines():
        if "REG_SZ" in line:
            return line.split("REG_SZ", 1)[1].strip()
    return None


def probe(*args):
    return oxtest.run("ox_shell_probe", *args, timeout=180).strip()


def file_complete(path):
    """The file is there and written to its end: a PDF up to its end mark, a BMP up to the size its
    header gives; any other file once it is not empty (the command's end, which the caller waits
    for through the busy counters, closes it)."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except OSError:
        return False
    if not data:
        return False
    if path.lower().endswith(".pdf"):
        return data.rstrip().endswith(b"%%EOF")
    if path.lower().endswith(".bmp"):
        return len(data) >= 6 and len(data) >= struct.unpack_from("<I", data, 2)[0]
    return True


def wait_file(path, seconds=120):
    deadline = time.time() + oxtest.scaled(seconds)
    while time.time() < deadline:
        if file_complete(path):
            return True
        time.sleep(0.2)
    return False


def busy_counters(folder, seconds=120):
    """The controller's and the frame's busy counters as the running OX finds them when the probe
    calls the root object's EnableUpdateThread(1) (which changes neither); asked again while OX
    is still inside the run (the call is refused or a counter is up) until the deadline."""
    log = os.path.join(folder, "busy.log")
    deadline = time.time() + seconds
    last = None
    while time.time() < deadline:
        if probe("busy") == "called 1" and os.path.exists(log):
            lines = open(log).read().splitlines()
            last = lines[-1] if lines else None
            if last == "1: 0 0 -> 0 0":
                break
        time.sleep(0.5)
    return last


def start_ox(folder, dialogs, filename):
    os.environ["VLCT11_DIALOGS"] = dialogs
    os.environ["VLCT11_FILENAME"] = filename
    os.environ["OX_TEST_BUSY_LOG"] = oxtest.winpath(os.path.join(folder, "busy.log"))
    return subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def run_command(folder, command_id, dialogs, filename, wait_for=None, seconds=120, before=None):
    """Starts OX with the engine's answers (the controls library reads them in OX's process),
    sends the command, waits for the file, reads the busy counters and ends OX."""
    print("command", command_id, flush=True)
    p = start_ox(folder, dialogs, filename)
    written = False
    try:
        oxtest.check("window for %d" % command_id, "window 1", probe("wait"))
        if before:
            before()
        probe("command", str(command_id))
        written = wait_file(wait_for, seconds) if wait_for else False
        oxtest.check("counters 0 after %d" % command_id, "1: 0 0 -> 0 0", busy_counters(folder))
        oxtest.check("exit after %d" % command_id, "ended 1", probe("exit"))
    finally:
        oxtest.ended(p, "OX after %d" % command_id)
    return written


def bmp_to_png(source, target):
    """The engine's 24-bit preview picture (BMP) as a PNG."""
    data = open(source, "rb").read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        return False
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        start = offset + (abs(height) - 1 - y if height > 0 else y) * stride
        bgr = data[start:start + width * 3]
        rgb = bytearray(len(bgr))
        rgb[0::3], rgb[1::3], rgb[2::3] = bgr[2::3], bgr[1::3], bgr[0::3]
        rows.append(b"\0" + bytes(rgb))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xffffffff)

    with open(target, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, abs(height), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(b"".join(rows), 6)) + chunk(b"IEND", b""))
    return True


def dialog_shots(folder, project, shots):
    """The options dialog and the designer kept open ("KEEP") for their screenshots, then answered
    by their buttons; the list preview's picture written by the engine."""
    picture = os.path.join(folder, "vorschau.bmp")
    os.environ["VLRP11_PREVIEW_PICTURE"] = oxtest.winpath(picture)
    p = start_ox(folder, "KEEP|KEEP", oxtest.winpath(project))
    try:
        oxtest.check("window for the shots", "window 1", probe("wait"))
        # "Termin-Listen > Vorschau...": the options dialog, then the preview.
        probe("post", "32795")
        oxtest.check("options dialog open", "dialog 1", probe("dialog", "Terminliste ausgeben"))
        oxtest.check("options dialog shot", "shot 1", probe("windowshot", "Terminliste ausgeben",
                                                            oxtest.winpath(os.path.join(shots, "options-dialog.png"))))
        oxtest.check("options dialog OK", "pressed 1", probe("press", "Terminliste ausgeben", "1"))
        oxtest.check("preview picture", True, wait_file(picture))
        if os.path.exists(picture):
            oxtest.check("preview shot", True, bmp_to_png(picture, os.path.join(shots, "list-preview.png")))
        oxtest.check("counters 0 after the preview", "1: 0 0 -> 0 0", busy_counters(folder))
        # "Termin-Listen > Konfigurieren...": the designer, left by "Abbrechen".
        probe("post", "32802")
        oxtest.check("designer open", "dialog 1", probe("dialog", "Terminlisten konfigurieren"))
        oxtest.check("designer shot", "shot 1", probe("windowshot", "Terminlisten konfigurieren",
                                                      oxtest.winpath(os.path.join(shots, "designer.png"))))
        oxtest.check("designer cancelled", "pressed 1", probe("press", "Terminlisten konfigurieren", "2"))
        oxtest.check("counters 0 after the designer", "1: 0 0 -> 0 0", busy_counters(folder))
        oxtest.check("exit after the shots", "ended 1", probe("exit"))
    finally:
        del os.environ["VLRP11_PREVIEW_PICTURE"]
        oxtest.ended(p, "OX after the shots")


def esc(text):
    return text.replace("\\", "\\\\")


class Cards(html.parser.HTMLParser):
    """The text of an HTML report, and each card's lines as a dict of label to value."""
    def __init__(self):
        super().__init__()
        self.text = []
        self.cards = []
        self.tag = None
        self.label = None

    def handle_starttag(self, tag, attrs):
        if tag == "div" and ("class", "card") in attrs:
            self.cards.append({})
        if tag in ("dt", "dd"):
            self.tag = tag
            if tag == "dt":
                self.label = ""
            elif self.cards:
                self.cards[-1][self.label] = ""

    def handle_endtag(self, tag):
        if tag == self.tag:
            self.tag = None

    def handle_data(self, data):
        self.text.append(data)
        if self.tag == "dt":
            self.label += data
        elif self.tag == "dd" and self.cards:
            self.cards[-1][self.label] += data


def main():
    if shutil.which("pdftotext") is None or shutil.which("qpdf") is None:
        print("pdftotext or qpdf missing")
        return 77
    folder = oxtest.folder("ox_reports_")
    print("folder", folder, flush=True)
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    reg("delete", SETTINGS, "/v", "DefPrnPath", "/f")
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(data), "/f")
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    oxtest.run("ox_reminder_fixture", oxtest.winpath(data), "reports")
    # "Termin-Listen > PDF...": a new project, the PDF medium preselected, the file named.
    project = os.path.join(folder, "termine.ltd")
    pdf = os.path.join(folder, "termine.pdf")
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots", "reports"))
    os.makedirs(shots, exist_ok=True)

    def menu_shot():
        answer = probe("menushot", oxtest.winpath(os.path.join(shots, "menu-ausgabe.png")), 140)
        oxtest.check("Ausgabe menu", True, answer in ("shot 1", "shot 1 items=4"))

    oxtest.check("pdf written", True,
                 run_command(folder, 32823, "IDOK;1020=" + esc(oxtest.winpath(pdf)), oxtest.winpath(project), pdf,
                             before=menu_shot))
    if os.path.exists(pdf):
        text = subprocess.run(["pdftotext", "-enc", "UTF-8", pdf, "-"], stdout=subprocess.PIPE).stdout.decode("utf-8")
        oxtest.check("Meier's appointments", (True, True), ("Zahnarzt Dr. Müller" in text, "Besprechung Größe" in text))
        oxtest.check("no to-dos in the appointment list", False, "Angebot" in text)
        oxtest.check("no appointment of another user", False, "Kundentermin Schulz" in text)
        oxtest.check("qpdf --check", 0, subprocess.run(["qpdf", "--check", pdf], stdout=subprocess.DEVNULL).returncode)
    # The settings keep the chosen project's folder.
    oxtest.check("DefPrnPath is the project's folder", oxtest.winpath(folder + "/").lower(),
                 (setting("DefPrnPath") or "").lower())

    # "Termin-Listen > Drucker...": the job reaches the test run's default queue (OX-PDF), whose
    # PDF holds the list.
    out = os.environ.get("OX_CUPS_OUT")
    if out:
        queued = os.path.join(out, "OX-PDF")
        before = set(glob.glob(os.path.join(queued, "job_*.pdf")))
        run_command(folder, 32794, "IDOK", oxtest.winpath(project))
        deadline = time.time() + 120
        jobs = []
        while time.time() < deadline and not jobs:
            jobs = [j for j in glob.glob(os.path.join(queued, "job_*.pdf")) if j not in before and wait_file(j, 5)]
            time.sleep(0.2)
        oxtest.check("one job in the queue", 1, len(jobs))
        if jobs:
            text = subprocess.run(["pdftotext", "-enc", "UTF-8", jobs[0], "-"], stdout=subprocess.PIPE).stdout.decode(
                "utf-8")
            oxtest.check("the printed list", (True, True, False), ("Zahnarzt Dr. Müller" in text,
                                                                   "Besprechung Größe" in text,
                                                                   "Kundentermin Schulz" in text))
    else:
        print("no print server: the printer run left out", flush=True)

    # "Aufgaben-Karteikarten > HTML...": one card per to-do, umlauts whole.
    cards = os.path.join(folder, "karten.html")
    oxtest.check("html written", True, run_command(folder, 32841, "IDOK;1020=" + esc(oxtest.winpath(cards)),
                                                   oxtest.winpath(os.path.join(folder, "aufgaben.cad")), cards))
    if os.path.exists(cards):
        raw = open(cards, "rb").read()
        parser = Cards()
        try:
            parser.feed(raw.decode("utf-8"))
        except UnicodeDecodeError:
            parser.feed(raw.decode("cp1252"))
        text = "".join(parser.text)
        oxtest.check("card of each to-do", (1, 1), (text.count("Angebot prüfen"), text.count("Rechnung überweisen")))
        oxtest.check("no appointment cards", False, "Zahnarzt" in text)
        oxtest.check("private reminding to-do card", ("Ja", "Ja"), card_flags(parser.cards, "Angebot prüfen"))
        oxtest.check("plain to-do card", ("Nein", "Nein"), card_flags(parser.cards, "Rechnung überweisen"))

    # "Termin-Karteikarten > PDF...": a card of each of Meier's appointments that names whether it
    # is private and reminds.
    card_pdf = os.path.join(folder, "termine-karten.pdf")
    oxtest.check("card pdf written", True,
                 run_command(folder, 32838, "IDOK;1020=" + esc(oxtest.winpath(card_pdf)),
                             oxtest.winpath(os.path.join(folder, "termine.ctd")), card_pdf))
    if os.path.exists(card_pdf):
        cards = pdf_cards(card_pdf)
        oxtest.check("appointment cards", ["Besprechung Größe", "Zahnarzt Dr. Müller"],
                     sorted(c.get("Betreff") for c in cards))
        oxtest.check("private reminding appointment card", ("Ja", "Ja"), card_flags(cards, "Besprechung Größe"))
        oxtest.check("plain appointment card", ("Nein", "Nein"), card_flags(cards, "Zahnarzt Dr. Müller"))
        subprocess.run(["pdftoppm", "-r", "90", "-png", "-f", "1", "-l", "1", "-singlefile", card_pdf,
                        os.path.join(shots, "appointment-cards")])

    # "Abbrechen" in the options: no file.
    cancelled = os.path.join(folder, "abgebrochen.pdf")
    run_command(folder, 32823, "IDCANCEL;1020=" + esc(oxtest.winpath(cancelled)), oxtest.winpath(project))
    oxtest.check("cancel writes nothing", False, os.path.exists(cancelled))

    dialog_shots(folder, project, shots)

    # The list designer: a heading changed by item 2010 is in the project.
    designed = os.path.join(folder, "entwurf.ltd")
    oxtest.check("designer saved", True,
                 run_command(folder, 32802, "IDOK;2010=Termin-Betreff", oxtest.winpath(designed), designed, 60))
    if os.path.exists(designed):
        oxtest.check("heading in the project", True, b"Termin-Betreff" in open(designed, "rb").read())
    # An empty schedule: "Drucker..." says there is nothing to print; the designer still opens.
    empty = os.path.join(folder, "leer")
    os.mkdir(empty)
    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(empty), "/f")
    ctl_log = os.path.join(folder, "ctl-leer.log")
    os.environ["VLCT11_LOG"] = oxtest.winpath(ctl_log)
    run_command(folder, 32794, "IDOK", oxtest.winpath(project))
    boxes = [line for line in open(ctl_log, "rb").read().decode("cp1252").splitlines()
             if line.startswith("MessageBox")] if os.path.exists(ctl_log) else []
    oxtest.check("no records", True, any("Es sind keine Datensätze vorhanden!" in line for line in boxes))
    blank = os.path.join(folder, "leer.ltd")
    oxtest.check("designer on an empty list", True,
                 run_command(folder, 32802, "IDOK;2010=Leere Liste", oxtest.winpath(blank), blank, 60))
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
