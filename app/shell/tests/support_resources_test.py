#!/usr/bin/env python3
"""The resource list and the support report in OX.exe, as a user meets them. The program runs from
a folder of links to the build's programs, so that its "ox_res.ini" stays in that folder.
"Konfiguration" > "&Ressourcen..." opens the list; real keys add "Beamer", an empty row and
"  Lager  ", delete "Raum 1", and a real click presses OK: the file holds the two names, the filter
bar offers them, also after a restart; "Abbrechen" leaves the file byte for byte. The About box's
"Support" button (Alt+H) shows the report: the program's modules with versions, user, data
directory, rights and the update-thread switch as OX runs. The controls library keeps the dialogs
open (KEEP) and logs its boxes. Screenshots go to build/shots/support-resources."""
import configparser
import os
import subprocess
import time
import urllib.parse

import oxtest
from walkkit import alt_key

SETTINGS = r"HKCU\Software\velmar\chronivo\Settings"
RESOURCES_TITLE = "Ressourcen Konfiguration"
ABOUT_TITLE = "Info \xfcber velmar chronivo"
SUPPORT_TITLE = "Informationen f\xfcr den Support"
FILTER_USER = 1003
SHOTS = os.path.join(os.path.dirname(os.environ["OX_BIN"]), "shots", "support-resources")
TEXT_SHOTS = os.path.join(os.path.dirname(os.environ["OX_BIN"]), "shots", "texts-and-dialogs")


def reg(*args):
    return oxtest.reg(*args)


def probe(*args):
    # titles with umlauts go as %XX of code page 1252 (see the probe)
    args = [urllib.parse.quote(a, safe=" :&()-\\/._", encoding="cp1252") if isinstance(a, str) else a for a in args]
    done = subprocess.run(oxtest.command("ox_shell_probe", *args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          timeout=oxtest.scaled(120))
    answer = done.stdout.decode("cp1252").strip()
    if not answer:
        # a probe that said nothing: how it ended and what it or Wine wrote on the error channel
        print("probe %s: no answer, exit %d %s" % (args[0], done.returncode, done.stderr.decode("latin-1")[-400:]))
    return answer


def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True)


def wait_for(what, condition, seconds=60):
    end = time.time() + seconds * float(os.environ.get("OX_TEST_SLOWDOWN", "1"))
    while True:
        value = condition()
        if value:
            return value
        if time.time() > end:
            oxtest.fail("timed out waiting for " + what)
            return None
        time.sleep(0.1)


def click_item(title, item):
    x, y = probe("itemcentre", title, item).split()
    xdotool("mousemove", x, y, "click", 1)


def dialog_gone(title):
    return lambda: probe("itemcentre", title, 1) == "0 0"


def resources(path):
    parser = configparser.RawConfigParser()
    parser.optionxform = str
    with open(path, encoding="cp1252") as f:
        parser.read_file(f)
    return dict(parser["chronivo Resources"]) if parser.has_section("chronivo Resources") else {}


def user_list(shot):
    """The filter bar's user list dropped down to the screenshot; its entry count. The pointer
    goes out of the list's way first: a list that drops under it takes the entry it rests on
    (where an earlier test left it)."""
    xdotool("mousemove", "1010", "760")
    answer = probe("dropshot", FILTER_USER, oxtest.winpath(os.path.join(SHOTS, shot + ".png")))
    oxtest.check(shot + ": shot", True, answer.startswith("shot 1"))
    return int(answer.rsplit("=", 1)[-1]) if "count=" in answer else -1


def open_dialog(command, title):
    """Posts the command and waits until its dialog is the active window, ready for keys."""
    probe("post", command)
    oxtest.check(title + ": open", "dialog 1", probe("dialog", title))
    active = wait_for(title + " to be active", lambda: probe("foreground", title) == "foreground 1")
    return active


def add_by_keys(text):
    """Alt+N, the text typed into the new row, Return. Each key waits until the list (or its
    editor) has the keyboard focus; Alt+N is pressed as walkkit.alt_key does (again only for a
    cause it sees and names), and not again once the list lost the focus."""
    wait_for("the list's focus", lambda: probe("focus", RESOURCES_TITLE, 1071) == "focus 1")
    editing = alt_key(probe, "n", RESOURCES_TITLE,
                      lambda: probe("editing", RESOURCES_TITLE, 1071) == "editing 1",
                      stop=lambda: None if probe("focus", RESOURCES_TITLE, 1071) == "focus 1" else "the list lost the focus")
    oxtest.require("Alt+N opened the new row's editor", True, bool(editing))
    if text:
        xdotool("type", "--delay", "30", text)
    xdotool("key", "Return")
    wait_for("the editor to close", lambda: probe("editing", RESOURCES_TITLE, 1071) == "editing 0")
    wait_for("the list's focus after the editor", lambda: probe("focus", RESOURCES_TITLE, 1071) == "focus 1")


def main():
    folder = oxtest.folder("ox_resources_", keep=True)
    program = os.path.join(folder, "bin")
    os.mkdir(program)
    for name in os.listdir(os.environ["OX_BIN"]):
        os.symlink(os.path.join(os.environ["OX_BIN"], name), os.path.join(program, name))
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.makedirs(SHOTS, exist_ok=True)
    os.makedirs(TEXT_SHOTS, exist_ok=True)
    ini = os.path.join(program, "ox_res.ini")
    with open(ini, "w", encoding="cp1252", newline="\r\n") as f:
        f.write("[chronivo Resources]\nRES_0=Raum 1\n")
    os.environ["VLCT11_UNATTENDED"] = "1"
    os.environ["VLCT11_DIALOGS"] = "|".join(["KEEP"] * 12)
    os.environ["VLCT11_LOG"] = oxtest.winpath(os.path.join(folder, "ctl.log"))
    ox = oxtest.wine() + [os.path.join(program, "OX.exe")]

    def start():
        p = subprocess.Popen(ox, cwd=folder, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        oxtest.check("window shows", "window 1", probe("wait"))
        return p

    def end(p):
        probe("exit")
        oxtest.ended(p, "OX's exit", timeout=60)

    reg("add", SETTINGS, "/v", "MainPath", "/t", "REG_SZ", "/d", oxtest.winpath(data), "/f")
    reg("add", SETTINGS, "/v", "CurrentUser", "/t", "REG_SZ", "/d", "MEIER", "/f")
    reg("add", SETTINGS, "/v", "CurrentRghts", "/t", "REG_SZ", "/d", "FFFFTTFF", "/f")
    reg("add", SETTINGS, "/v", "NOUPDTH", "/t", "REG_DWORD", "/d", "1", "/f")
    # No reorganisation at the start (a setting another test of the prefix may have left unset):
    # its progress box would take the activation from the dialog in the middle of the keys.
    reg("add", SETTINGS, "/v", "PackOnStart", "/t", "REG_DWORD", "/d", "0", "/f")
    p = None
    try:
        p = start()
        # " < Alle Benutzer >", MEIER (no linked application lists users here, but the filter in
        # force is MEIER's own) and the one resource
        before = user_list("ox-user-list-before")
        oxtest.check("filter bar before", 3, before)
        oxtest.check("filter bar shows the filter in force", "text=MEIER", probe("filtertext", FILTER_USER))

        # The list edited by keys, OK clicked.
        open_dialog(32857, RESOURCES_TITLE)
        click_item(RESOURCES_TITLE, 1071)
        add_by_keys("Beamer")
        add_by_keys("")
        add_by_keys("  Lager  ")
        xdotool("key", "Home")
        oxtest.check("resources: shot", "shot 1",
                     probe("windowshot", RESOURCES_TITLE, oxtest.winpath(os.path.join(SHOTS, "ox-resources.png"))))
        xdotool("key", "alt+l")
        click_item(RESOURCES_TITLE, 1)
        wait_for("the dialog to close", dialog_gone(RESOURCES_TITLE))
        oxtest.check("ox_res.ini after OK", {"RES_0": "Beamer", "RES_1": "Lager"}, resources(ini))
        oxtest.check("filter bar offers the two resources instead of one", before + 1,
                     user_list("ox-user-list-after"))
        oxtest.check("filter bar shot", "shot 1",
                     probe("shot", oxtest.winpath(os.path.join(SHOTS, "ox-after-resources.png"))))

        # "Abbrechen" after a change leaves the file as it was.
        with open(ini, "rb") as f:
            file_before = f.read()
        open_dialog(32857, RESOURCES_TITLE)
        click_item(RESOURCES_TITLE, 1071)
        add_by_keys("Werkstatt")
        click_item(RESOURCES_TITLE, 2)
        wait_for("the dialog to close", dialog_gone(RESOURCES_TITLE))
        with open(ini, "rb") as f:
            oxtest.check("cancel: file byte for byte", file_before, f.read())

        # The support report through the About box's visible button.
        open_dialog(57664, ABOUT_TITLE)
        oxtest.check("about: the support button shows", True, "enabled=1" in probe("control", ABOUT_TITLE, 1110))
        oxtest.check("about: shot", "shot 1",
                     probe("windowshot", ABOUT_TITLE, oxtest.winpath(os.path.join(TEXT_SHOTS, "about-box.png"))))
        click_item(ABOUT_TITLE, 1110)
        oxtest.check("support: dialog", "dialog 1", probe("dialog", SUPPORT_TITLE))
        report_file = os.path.join(folder, "report.txt")
        probe("itemtext", SUPPORT_TITLE, 1088, oxtest.winpath(report_file))
        with open(report_file, encoding="cp1252", newline="") as f:
            report = f.read()
        lines = report.split("\r\n")
        if "Host Apps:" not in lines:
            oxtest.fail("support report: %r" % report[:400])
        names = [line.split("\t")[0].rsplit("\\", 1)[-1] for line in lines if "\t" in line and line.startswith(("z:", "c:"))]
        for module in ("ox.exe", "vl32t1.dll", "vlct11.dll", "vldb07.dll"):
            oxtest.check("support: %s listed once" % module, 1, names.count(module))
        oxtest.check("support: user", True, "User:\tMEIER" in lines)
        main_path = [line[len("MainPath:\t"):] for line in lines if line.startswith("MainPath:\t")]
        oxtest.check("support: data directory", [(oxtest.winpath(data) + "\\").lower()],
                     [path.lower() for path in main_path])
        oxtest.check("support: rights", ["ja", "ja", "nein", "nein"],
                     [line.rsplit(" ", 1)[-1] for line in lines if line.startswith("Darf ")])
        oxtest.check("support: update thread off", True, "m_bNoUpdateThread: TRUE" in lines)
        oxtest.check("support: shot", "shot 1",
                     probe("windowshot", SUPPORT_TITLE, oxtest.winpath(os.path.join(SHOTS, "ox-support-report.png"))))
        oxtest.check("support: shot for the texts", "shot 1",
                     probe("windowshot", SUPPORT_TITLE, oxtest.winpath(os.path.join(TEXT_SHOTS, "support-information.png"))))
        click_item(SUPPORT_TITLE, 1)
        wait_for("the report to close", dialog_gone(SUPPORT_TITLE))
        probe("canceldialogs")
        end(p)

        # After a restart the filter bar still offers the new resources.
        p = start()
        oxtest.check("after restart", before + 1, user_list("ox-user-list-restart"))
        end(p)
    finally:
        if p is not None and p.poll() is None:
            # a stop on the way: OX does not outlive the test
            p.kill()
            p.wait()
        for name in ("MainPath", "CurrentUser", "CurrentRghts", "NOUPDTH", "PackOnStart"):
            reg("delete", SETTINGS, "/v", name, "/f")
    return oxtest.report()


if __name__ == "__main__":
    raise SystemExit(main())
