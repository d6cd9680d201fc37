// Reads an iCalendar file into a user's entries: every VEVENT and VTODO becomes (or, for a UID
// imported or exported before, changes) entries through the data controller's save, as a dialog's
// save makes them (rights, user, stamps, footprint, companion notices, timers). A component whose
// entry holds the same already changes nothing; one that differs changes its entries only when it
// is a later version (SEQUENCE, then LAST-MODIFIED) than what OX holds, and an entry another
// station holds is left and listed. An entry whose every reminder time lies before the import is
// stored acknowledged (CICalMapping::SettleReminder), so that no reminder window comes for it. What
// was adjusted or skipped goes into the report (adjustments only when the entries were made or
// changed: the same file again lists nothing).
#pragma once

#include <afx.h>
#include <afxdisp.h>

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
    // Tests only: the local time the imports take for now (which reminders lie before it, where
    // the singles of a recurrence begin); a null time gives the clock's back.
    static void SetNowForTests(const COleDateTime& now);
};
