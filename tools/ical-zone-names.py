#!/usr/bin/python3
"""Writes app/data/ical/ICalZoneNames.cpp: every IANA time-zone name with the Windows zone of the
same rules, for files that name their zones by IANA names without a VTIMEZONE.

Sources (Debian packages, tools/deps.sh installs them): unicode-cldr-core's
common/supplemental/windowsZones.xml (the Windows zones and the IANA names of each) and tzdata's
tzdata.zi (the links: every other name of a zone gets the Windows zone of the name it stands for),
plus the few names neither reaches (spellings newer than the CLDR's, zones younger than it, the
old POSIX-style names), each with the zone whose rules it follows today.

  python3 tools/ical-zone-names.py            writes the file
  python3 tools/ical-zone-names.py --check    answers 1 when the file differs from what it would write
"""
import os
import re
import sys

CLDR = "/usr/share/unicode/cldr/common/supplemental/windowsZones.xml"
TZDATA = "/usr/share/zoneinfo/tzdata.zi"
TARGET = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "app", "data", "ical", "ICalZoneNames.cpp")

# Names neither source maps, and the Windows zone whose rules each follows today.
EXTRA = {
    "Africa/Asmara": "E. Africa Standard Time",           # CLDR: Africa/Asmera
    "America/Atikokan": "SA Pacific Standard Time",       # CLDR: America/Coral_Harbour
    "Pacific/Chuuk": "West Pacific Standard Time",        # CLDR: Pacific/Truk
    "Pacific/Pohnpei": "Central Pacific Standard Time",   # CLDR: Pacific/Ponape
    "America/Ciudad_Juarez": "Mountain Standard Time",    # since 2022, the US rules
    "America/Coyhaique": "Magallanes Standard Time",      # since 2025, UTC-3 all year
    "CET": "W. Europe Standard Time",
    "MET": "W. Europe Standard Time",
    "EET": "FLE Standard Time",
    "WET": "GMT Standard Time",
    "EST": "SA Pacific Standard Time",
    "MST": "US Mountain Standard Time",
    "HST": "Hawaiian Standard Time",
}


def mapping():
    names = {}
    text = open(CLDR, encoding="utf-8").read()
    for windows, _, types in re.findall(r'<mapZone other="([^"]+)" territory="([^"]+)" type="([^"]+)"', text):
        for name in types.split():
            names.setdefault(name, windows)
    links = []
    for line in open(TZDATA, encoding="utf-8"):
        parts = line.split()
        if len(parts) == 3 and parts[0] == "L":
            links.append((parts[1], parts[2]))
    changed = True
    while changed:
        changed = False
        for target, alias in links:
            if target in names and alias not in names:
                names[alias] = names[target]
                changed = True
            elif alias in names and target not in names:
                names[target] = names[alias]
                changed = True
    for name, windows in EXTRA.items():
        names.setdefault(name, windows)
    return names


def source(names):
    rows = sorted(names.items(), key=lambda item: item[0].lower())
    lines = [
        "// Every IANA time-zone name with the Windows zone of the same rules (made by",
        "// tools/ical-zone-names.py from the Unicode CLDR's windowsZones.xml and tzdata's links; run it",
        "// again when those change). Sorted by name without regard to case.",
        '#include "ICalZoneNames.h"',
        "",
        "#include <string.h>",
        "",
        "namespace {",
        "",
        "const ical::ZoneName kNames[] = {",
    ]
    lines += ['    {"%s", "%s"},' % row for row in rows]
    lines += [
        "};",
        "",
        "} // namespace",
        "",
        "namespace ical {",
        "",
        "const ZoneName* ZoneNames(size_t& nCount)",
        "{",
        "    nCount = sizeof kNames / sizeof kNames[0];",
        "    return kNames;",
        "}",
        "",
        "const char* WindowsZoneOfIana(const char* pszName)",
        "{",
        "    size_t nLow = 0, nHigh = sizeof kNames / sizeof kNames[0];",
        "    while (nLow < nHigh) {",
        "        const size_t nMiddle = (nLow + nHigh) / 2;",
        "        const int nOrder = _stricmp(kNames[nMiddle].pszIana, pszName);",
        "        if (nOrder == 0)",
        "            return kNames[nMiddle].pszWindows;",
        "        if (nOrder < 0)",
        "            nLow = nMiddle + 1;",
        "        else",
        "            nHigh = nMiddle;",
        "    }",
        "    return nullptr;",
        "}",
        "",
        "} // namespace ical",
        "",
    ]
    return "\n".join(lines)


def main():
    text = source(mapping())
    if "--check" in sys.argv[1:]:
        old = open(TARGET, encoding="utf-8").read() if os.path.exists(TARGET) else ""
        return 0 if old == text else 1
    with open(TARGET, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
