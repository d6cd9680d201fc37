// What an export or import did: its counts and one German line per component that was adjusted
// or skipped ("<subject>: <reason>").
#pragma once

#include <afx.h>
#include <afxcoll.h>

class CICalReport {
public:
    CICalReport();

    void Clear();
    // A line for the component of that subject (the program's ANSI text); bSkipped: it was not
    // written or not taken, otherwise it was adjusted. Adjusted counts a component once however
    // many lines it gets.
    void Add(const CString& strSubject, const CString& strReason, BOOL bSkipped);
    // The next lines belong to a component of its own (for the count of adjusted components).
    void NextComponent() { m_bCounted = FALSE; }
    // A line of no component (about the whole import), before the components' lines.
    void AddGeneral(const CString& strLine);

    // The export's summary for the file strPath: its counts of appointments and series and of
    // to-dos, each in the singular for one.
    CString GetExportSummary(const CString& strPath) const;
    // The lines, joined by CR LF (empty without lines).
    CString GetText() const;
    const CStringArray& GetLines() const { return m_lines; }

    int m_nWritten = 0;     // export: components written
    int m_nAppointments = 0; // export: VEVENTs; import: entries made or changed that are appointments
    int m_nTodos = 0;
    int m_nMade = 0;
    int m_nChanged = 0;
    int m_nUnchanged = 0;
    int m_nAdjusted = 0;
    int m_nSkipped = 0;
    int m_nDeleted = 0;
    int m_nPastReminders = 0; // import: entries made or changed whose reminders lay before it

private:
    CStringArray m_lines;
    int m_nGeneral = 0; // the general lines at the head of m_lines
    BOOL m_bCounted = FALSE;
};
