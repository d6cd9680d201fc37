#!/usr/bin/env python3
"""The "Ausgabe" menu of OX.exe as a user meets it, with the report engine answering its dialogs
unattended: the appointment list to a PDF file through a new project, the to-do cards to HTML,
"Abbrechen" in the options, the list designer; the files checked with pdftotext, qpdf and
html.parser, the project's folder kept in "DefPrnPath"."""
import html.parser
import os
import shutil
import subprocess
import sys
import tempfile
import time

import oxtest

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"


def reg(*args):
    return subprocess.run(oxtest.wine() + ["reg"] + list(args), stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          timeout=60).stdout.decode("latin-1")


def setting(name):
    for line in reg("query", SETTINGS, "/v", name).splitlines():
        if "REG_SZ" in line:
            return line.split("REG_SZ", 1)[1].strip()
    return None


def probe(*args):
    return oxtest.run("ox_shell_probe", *args, timeout=180).strip()


def wait_file(path, seconds=120):
    deadline = time.time() + seconds
    while time.time() < deadline:
        if os.path.exists(path) and os.path.getsize(path) > 0:
            time.sleep(0.5)
            return True
        time.sleep(0.2)
    return False


def run_command(folder, command_id, dialogs, filename, wait_for=None, seconds=120, before=None):
    """Starts OX with the engine's answers (the controls library reads them in OX's process),
    sends the command, waits for the file and ends OX."""
    print("command", command_id, flush=True)
    os.environ["VLCT11_DIALOGS"] = dialogs
    os.environ["VLCT11_FILENAME"] = filename
    p = subprocess.Popen(oxtest.command("OX"), cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    written = False
    try:
        oxtest.check("window for %d" % command_id, "window 1", probe("wait"))
        if before:
            before()
        probe("command", str(command_id))
        written = wait_file(wait_for, seconds) if wait_for else False
        oxtest.check("exit after %d" % command_id, "ended 1", probe("exit"))
    finally:
        try:
            p.wait(timeout=30)
        except subprocess.TimeoutExpired:
            p.kill()
    return written


def esc(text):
    return text.replace("\\", "\\\\")


class Cards(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.text = []

    def handle_data(self, data):
        self.text.append(data)


def main():
    if shutil.which("pdftotext") is None or shutil.which("qpdf") is None:
        print("pdftotext or qpdf missing")
        return 77
    folder = tempfile.mkdtemp(prefix="ox_reports_")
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

    # "Abbrechen" in the options: no file.
    cancelled = os.path.join(folder, "abgebrochen.pdf")
    run_command(folder, 32823, "IDCANCEL;1020=" + esc(oxtest.winpath(cancelled)), oxtest.winpath(project))
    oxtest.check("cancel writes nothing", False, os.path.exists(cancelled))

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
