// Reads an iCalendar file into components: a UTF-8 byte-order mark is skipped, lines end in CR LF,
// LF or a CR alone, folded lines are joined, property and parameter names are taken in any case,
// parameter values quoted or not. A line that is no content line marks the component it stands in as broken
// (its first such line is kept) and the rest of the file is read on; an END that closes an outer
// component closes the ones left open inside it, which are broken too.
#pragma once

#include <string>

#include "CICalComponent.h"

class CICalReader {
public:
    // The file's components go below root (one VCALENDAR each, normally one). false when the data
    // is no iCalendar file: its first content line is not BEGIN:VCALENDAR.
    static bool Parse(const std::string& strData, CICalComponent& root);
    // One content line into a property; false when it is none.
    static bool ParseLine(const std::string& strLine, CICalProperty& property);
};
