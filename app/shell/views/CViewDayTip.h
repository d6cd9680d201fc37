// The day tip of the month view and of the month-calendar navigator: a balloon at the cursor
// with the day as its title, the day's holiday, and every readable entry of the day as a line
// "time  subject" (an all-day entry's without a time, before the others), sorted. Each view keeps
// its own hover day and timer; this class makes the texts and shows the balloon.
#pragma once

#include <afxwin.h>

#include <memory>

class CDataAppointment;
class CDataController;

class CViewDayTip {
public:
    // Subjects are cut to this many characters in a line.
    enum { kSubjectChars = 50 };

    // Title "%d.%m.%Y %a" and body "Termine:  <count>\n" (after the name of the day's holiday and
    // "\n" on a holiday of the views' region) followed by the sorted lines and a closing "\n".
    // The count is the day index's; lines come from the entries that can be read.
    static void GetTexts(CDataController& controller, long nDay, CString& strTitle, CString& strBody);
    // The entry is another user's private one: its subject is not shown.
    static BOOL IsHidden(CDataController& controller, const CDataAppointment& entry);
    // The entry lasts the whole day (00:00 to 23:59): the views show it without a time.
    static BOOL IsAllDay(const CDataAppointment& entry);
    // Sorts the lines of a day, byte by byte, the all-day entries' (without a time) first.
    static void SortDayLines(CStringList& allDay, CStringList& timed, CStringList& sorted);
    // No tip may open now: a modal box or dialog disabled the view's top-level window, a menu is
    // open (context menu, menu bar, system menu) or a mouse button is down.
    static BOOL IsBlocked(const CWnd* pView);
    // Shows the tip of the day for the view when the cursor lies in the view's client area.
    // Waiting messages are handled first: when the view went away meanwhile (pAlive cleared)
    // or the tip is blocked, nothing is shown. The flag is taken by value: the caller's may be a
    // member of the view that the waiting messages delete. Answers whether the balloon was
    // launched.
    static BOOL Show(CWnd* pView, long nDay, std::shared_ptr<bool> pAlive);
    // The tip the view showed last goes now, when it is still there (the month under it changed).
    static void Hide(CWnd* pView);
};
