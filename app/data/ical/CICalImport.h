// Reads an iCalendar file into a user's entries: every VEVENT and VTODO becomes (or, for a UID
// imported or exported before, changes) entries through the data controller's save, as a dialog's
// save makes them (rights, user, stamps, footprint, companion notices, timers). A component whose
// entry holds the same already changes nothing; one that differs changes its entries only when it
// is a later version (SEQUENCE, then LAST-MODIFIED) than what OX holds, and an entry another
// station holds is left and listed. What was adjusted or skipped goes into the report.
#pragma once

#include <afx.h>

#include <functional>
#include <string>

class CDataController;
class CICalReport;

class CICalImport {
public:
    // The file into the user's entries. The number of entries made or changed; -1 with a German
    // text in strError when the file cannot be read or is no iCalendar file (nothing changed then).
    static long Run(CDataController& controller, const CString& strUser, const CString& strPath, CICalReport& report,
                    CString& strError);
    // The same for the file's bytes.
    static long RunData(CDataController& controller, const CString& strUser, const std::string& strData,
                        CICalReport& report, CString& strError);
    // Tests only: called once the import has looked the user's entries up, before its first save
    // (two test stations meet there, so that both import on what they found).
    static void SetLookedUpHook(std::function<void()> hook);
};
