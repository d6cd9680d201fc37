#!/usr/bin/python3
"""The table of IANA zone names (app/data/ical/ICalZoneNames.cpp) against its sources, read here
independently: every name of the Unicode CLDR's windowsZones.xml has its Windows zone there, every
name of tzdata's zone.tab (the zones of today's tzdata) is in the table, and every link of
tzdata.zi whose alias the CLDR does not name gives both names the same Windows zone."""
import os
import re
import sys

import oxtest
from oxtest import check

SOURCE = os.environ.get("OX_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", ".."))
TABLE = os.path.join(SOURCE, "app", "data", "ical", "ICalZoneNames.cpp")
CLDR = "/usr/share/unicode/cldr/common/supplemental/windowsZones.xml"
ZONES = "/usr/share/zoneinfo/zone.tab"
TZDATA = "/usr/share/zoneinfo/tzdata.zi"
# Zones of no Windows zone's rules.
UNMAPPED = {"Antarctica/Troll"}


def main():
    table = dict(re.findall(r'\{"([^"]+)", "([^"]+)"\}', open(TABLE, encoding="utf-8").read()))
    check("the table holds names", True, len(table) > 550)
    cldr = {}
    for windows, _, types in re.findall(r'<mapZone other="([^"]+)" territory="([^"]+)" type="([^"]+)"',
                                        open(CLDR, encoding="utf-8").read()):
        for name in types.split():
            cldr.setdefault(name, windows)
    check("every CLDR name with its Windows zone", [],
          sorted("%s: %s, not %s" % (n, w, table.get(n)) for n, w in cldr.items() if table.get(n) != w))
    zones = [line.split("\t")[2].strip() for line in open(ZONES, encoding="utf-8") if line[:1] not in ("#", "")]
    check("every zone of zone.tab in the table", [], sorted(z for z in zones if z not in table and z not in UNMAPPED))
    # (a name the CLDR maps keeps its mapping: it may differ from its link's zone on purpose)
    links = [line.split()[1:3] for line in open(TZDATA, encoding="utf-8") if line.startswith("L ")]
    check("a link and its zone alike", [], sorted("%s -> %s" % (alias, target) for target, alias in links
                                                 if target in table and alias in table and alias not in cldr and
                                                 table[alias] != table[target]))
    return oxtest.report()


if __name__ == "__main__":
    sys.exit(main())
