// Resource ids of the window that sums up an iCalendar export or import.
#pragma once

#define IDD_ICAL_REPORT 4710
#define IDC_ICAL_SUMMARY 4711
#define IDC_ICAL_LINES 4712
#define IDC_ICAL_LINES_LABEL 4713
#define IDC_ICAL_HELP 18

// Help ids: the import's window has its template's, the export's one of its own.
#define IDH_ICAL_IMPORT IDD_ICAL_REPORT
#define IDH_ICAL_EXPORT 4714
