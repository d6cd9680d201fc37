#!/usr/bin/env python3
"""OX's popup menus as a user meets them: the "Ansicht" popup and the tray menu in the flat look,
with their border, the joint to their title and their shadows. Screenshots go to
build/shots/popup-menus. Real mouse input, so alone. Start and settings as in the main-window
test."""
import os
import sys

import oxtest
import shell_window_test as main_window


def main():
    folder = oxtest.folder("ox_popup_menus_")
    data = os.path.join(folder, "data")
    os.mkdir(data)
    os.environ["VLCT11_UNATTENDED"] = "1"
    shots = os.path.abspath(os.path.join(os.environ["OX_BIN"], "..", "shots"))
    os.makedirs(os.path.join(shots, "popup-menus"), exist_ok=True)

    def shot(area, name):
        return oxtest.winpath(os.path.join(shots, area, name))

    try:
        main_window.clear_settings()
        main_window.set_setting("MainPath", "REG_SZ", oxtest.winpath(data))
        main_window.set_setting("PackOnStart", "REG_DWORD", 0)
        main_window.set_setting("CurrentUser", "REG_SZ", "MEIER")

        p = main_window.start_ox(folder)
        oxtest.check("Ansicht popup", True,
                     main_window.probe("menushot", shot("popup-menus", "ox-ansicht-flat.png"), 200).startswith("shot 1"))
        oxtest.check("tray menu 161", True,
                     main_window.probe("traymenu", shot("popup-menus", "ox-tray-161.png")).startswith("shot 1"))
        oxtest.check("starts in the day view", True, main_window.probe("viewstate").startswith("view=0 "))
        main_window.end_ox(p, "popup menus")
    finally:
        main_window.clear_settings()
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
