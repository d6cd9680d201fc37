/*
 * Collects the texts for one day from the data controller and shows them in a balloon at the
 * cursor. Show tests the cursor, builds the texts, lets waiting messages run and then tests again,
 * because those messages may have closed the view or opened a menu. The balloon and the view it
 * belongs to are kept in two variables shared by all callers. Hide compares against them, so a
 * view can only close a tip that it showed itself.
 */
#include "CViewDayTip.h"

#include "CBalloonTip.h"
#include "CDataAppointment.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "DataStrings.h"
#include "MfxText.h"
#include "MultiReminderResource.h"
#include "ViewHolidays.h"
#include "ViewsResource.h"

namespace {

// The last tip shown and the view it was shown for.
HWND g_hTip = NULL;
// Set together with g_hTip and cleared with it, so the pair always describes the same tip.
HWND g_hTipView = NULL;

CString ResourceString(UINT nId)
{
    CString s;
    s.LoadString(nId);
    return s;
}

} // namespace

// Both conditions are needed: the user's own private entries and other users' public ones stay
// readable. The names are compared exactly, with case.
BOOL CViewDayTip::IsHidden(CDataController& controller, const CDataAppointment& entry)
{
    return entry.m_bPrivate && entry.m_strUser != controller.GetCurrentUser();
}

// 1439 is 23:59 (23 * 60 + 59). Values beyond the day count too, so a start of -1 with an end of
// 1440 is also all day.
BOOL CViewDayTip::IsAllDay(const CDataAppointment& entry)
{
    return entry.m_pattern.m_nStartTime <= 0 && entry.m_pattern.m_nEndTime >= 1439;
}

// The two input lists are sorted in place, and whatever the result list held before is dropped.
void CViewDayTip::SortDayLines(CStringList& allDay, CStringList& timed, CStringList& sorted)
{
    MfxSortStringList(allDay);
    MfxSortStringList(timed);
    sorted.RemoveAll();
    sorted.AddTail(&allDay);
    sorted.AddTail(&timed);
}

void CViewDayTip::GetTexts(CDataController& controller, long nDay, CString& strTitle, CString& strBody)
{
    strTitle = CDateValue(nDay, 0).Format(ResourceString(IDS_LIST_DATE_FORMAT));
    // This count can be higher than the number of lines below it, since entries that cannot be
    // read are skipped there.
    strBody.Format(ResourceString(IDS_DAYTIP_COUNT), controller.GetDayItemCount(nDay));
    std::vector<CHolidays::Day> holidays;
    // First and last day are the same, so only this day is asked for; if it has several holidays,
    // the first one's name is used.
    GetViewHolidays(nDay, nDay, holidays);
    if (!holidays.empty())
        strBody = holidays.front().strName + "\n" + strBody;

    const CString strTimeFormat = ResourceString(IDS_TIME_FORMAT);
    CStringList allDay, timed;
    POSITION pos = controller.GetDayItemHeadPosition(nDay);
    // The loop relies on the call moving pos forward even when it answers FALSE; otherwise the
    // continue would ask for the same entry forever.
    while (pos != NULL) {
        CDataAppointment entry;
        if (!controller.GetNextDayAppointment(nDay, pos, entry, FALSE))
            continue;
        // A hidden entry keeps its line, with its time but an empty subject, so the day still
        // shows as taken.
        const CString strSubject = IsHidden(controller, entry) ? CString() : entry.m_strSubject.Left(kSubjectChars);
        CString strLine;
        if (IsAllDay(entry)) {
            strLine.Format("%s ", (LPCTSTR)strSubject);
            allDay.AddTail(strLine);
            continue;
        }
        int nMinute = entry.m_pattern.m_nStartTime;
        // Keeps the time inside the day: -1 becomes 00:00 and 1500 becomes 23:59.
        nMinute = nMinute < 0 ? 0 : nMinute > 1439 ? 1439 : nMinute;
        const CString strTime = CDateValue(nDay, nMinute).Format(strTimeFormat);
        strLine.Format("%s  %s ", (LPCTSTR)strTime, (LPCTSTR)strSubject);
        timed.AddTail(strLine);
    }
    CStringList lines;
    // The timed lines begin with their time text, so sorting them as text orders them by time
    // first and by subject second.
    SortDayLines(allDay, timed, lines);
    for (POSITION p = lines.GetHeadPosition(); p != NULL;)
        strBody += "\n" + lines.GetNext(p);
    strBody += "\n";
}

// Without a view only the menu and mouse button tests apply.
BOOL CViewDayTip::IsBlocked(const CWnd* pView)
{
    // A modal box or dialog disables the window it belongs to.
    CWnd* pTop = pView != NULL ? pView->GetTopLevelParent() : NULL;
    if (pTop != NULL && !pTop->IsWindowEnabled())
        return TRUE;
    // A menu is open (the context menu, the menu bar's or the system menu).
    GUITHREADINFO info = {sizeof info};
    if (::GetGUIThreadInfo(::GetCurrentThreadId(), &info) &&
        (info.flags & (GUI_INMENUMODE | GUI_POPUPMENUMODE | GUI_SYSTEMMENUMODE)) != 0)
        return TRUE;
    // A button is down: a click or a drag is under way.
    return ::GetKeyState(VK_LBUTTON) < 0 || ::GetKeyState(VK_RBUTTON) < 0 || ::GetKeyState(VK_MBUTTON) < 0;
}

BOOL CViewDayTip::Show(CWnd* pView, long nDay, std::shared_ptr<bool> pAlive)
{
    // A day of -1 means that the mouse is over no day.
    if (nDay == -1 || pView == NULL || pView->m_hWnd == NULL)
        return FALSE;
    CPoint ptCursor;
    ::GetCursorPos(&ptCursor);
    CRect rectClient;
    pView->GetClientRect(&rectClient);
    pView->ClientToScreen(&rectClient);
    // The mouse may have left the view between the start of the timer and now.
    if (!rectClient.PtInRect(ptCursor))
        return FALSE;
    CDataApplication* pApp = CDataApplication::Get();
    CDataController* pController = pApp != NULL ? dynamic_cast<CDataController*>(pApp->GetUserSource()) : NULL;
    if (pController == NULL)
        return FALSE;
    CString strTitle, strBody;
    // The texts are complete before any message runs, so the controller is not needed again after
    // the loop.
    GetTexts(*pController, nDay, strTitle, strBody);

    // What is waiting goes first (a click, a key); it may replace the view.
    MSG msg;
    while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE)) {
        // PeekMessage has taken the quit message out of the queue. It is posted again so that the
        // program's main loop still ends.
        if (msg.message == WM_QUIT) {
            ::PostQuitMessage((int)msg.wParam);
            break;
        }
        ::TranslateMessage(&msg);
        ::DispatchMessageA(&msg);
    }
    // The flag must be tested first: once it is cleared, pView may point to a deleted view and
    // must not be touched.
    if (!*pAlive || !::IsWindow(pView->m_hWnd) || IsBlocked(pView))
        return FALSE;
    // Every x64 system is Windows XP or later: the balloon takes the system's information icon.
    g_hTip = CBalloonTip::LaunchBalloon(strTitle, strBody, ptCursor, 32516, 0x24, pView, "", 5000);
    g_hTipView = pView->m_hWnd;
    return TRUE;
}

// Does nothing for a view whose tip has since been replaced by another view's.
void CViewDayTip::Hide(CWnd* pView)
{
    if (pView == NULL || pView->m_hWnd == NULL || pView->m_hWnd != g_hTipView)
        return;
    // The balloon may have closed by itself, so the handle is checked before it is destroyed.
    if (CBalloonTip::IsBalloon(g_hTip))
        ::DestroyWindow(g_hTip);
    // With both cleared, a second call finds no tip.
    g_hTip = g_hTipView = NULL;
}
