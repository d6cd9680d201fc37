// The Windows zone of an IANA time-zone name ("Europe/Oslo" -> "W. Europe Standard Time"): a
// table of every IANA name (ICalZoneNames.cpp, made by tools/ical-zone-names.py).
#pragma once

#include <stddef.h>

namespace ical {

struct ZoneName {
    const char* pszIana;
    const char* pszWindows;
};

// The Windows zone's key name, or nullptr for a name the table does not hold (case is ignored).
const char* WindowsZoneOfIana(const char* pszName);
// The whole table, sorted by name without regard to case.
const ZoneName* ZoneNames(size_t& nCount);

} // namespace ical
