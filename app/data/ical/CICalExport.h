// Writes every entry of a user (appointments, series, to-dos; no postponement copies) as one
// iCalendar file: VCALENDAR with VERSION, PRODID and CALSCALE, the machine's VTIMEZONE when a time
// carries it, then a VEVENT or VTODO per entry. The file is written under a temporary name beside
// the target, no longer than the target's own, and then moved into its place, so a failure leaves
// no partial file (and an existing target as it was).
#pragma once

#include <afx.h>

#include <string>
#include <vector>

#include "CDataAppointment.h"
#include "CICalMapping.h"

class CDataController;
class CICalReport;

class CICalExport {
public:
    // The user's entries from the controller's data directory to the file. The number of
    // components written; -1 with a German text in strError when the tables cannot be read or the
    // file cannot be written.
    static long Run(CDataController& controller, const CString& strUser, const CString& strPath, CICalReport& report,
                    CString& strError);
    // Every entry of the user from the data directory's schedule table (its own instance of it), in
    // the order of the composite key; false when the table does not open.
    static bool ReadEntries(CDataController& controller, const CString& strUser, std::vector<CDataAppointment>& entries);
    // A user's name as the table's rows are compared by it (upper case, no trailing blanks).
    static CString UserKey(const CString& strUser);
    // The file's bytes for the entries.
    static std::string Build(const std::vector<CDataAppointment>& entries, CICalMapping::ExportContext& context,
                             CICalReport& report);
    // The bytes into the file, through a temporary file beside it whose name is no longer than the
    // target's; false with the Win32 error.
    static bool WriteFile(const CString& strPath, const std::string& strData, DWORD& dwError);
};
