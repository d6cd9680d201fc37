/*
 * Serves the document as the automation root object. A script's calls come in through the dispatch
 * map and go on to the data controller, the main frame or the application object, which are looked
 * up anew in each call because they may not exist yet or any more. The document itself keeps the
 * viewed day, a few flags, the running-object cookie and the two collections, which are made on
 * first use. Closing goes through AskToClose and then OnCloseDocument. The two switches that hold
 * back updating each remember whether they raised a busy counter, so that it is lowered once for
 * each raise.
 */
#include "COrvexDoc.h"

#include <shellapi.h>
#include <stdio.h>

#include "CAppSettings.h"
#include "CDataController.h"
#include "CExternalConnection.h"
#include "CMainFrame.h"
#include "COrvexApp.h"
#include "COLEAppointmentItemList.h"
#include "COleTodoItemList.h"
#include "CMfxString.h"
#include "CScriptCall.h"
#include "MfxMessageBox.h"
#include "MfxStartMarks.h"
#include "ShellResource.h"

IMPLEMENT_DYNCREATE(COrvexDoc, CDocument)

BEGIN_MESSAGE_MAP(COrvexDoc, CDocument)
ON_COMMAND(ID_FILE_SEND_MAIL, OnFileSendMail)
END_MESSAGE_MAP()

// The members' positions are their DISPIDs (1-18; the holidays' 19-20, COrvexDocHolidays.cpp;
// the iCalendar files' 21-23, COrvexDocICalendar.cpp).
BEGIN_DISPATCH_MAP(COrvexDoc, CDocument)
DISP_PROPERTY_EX(COrvexDoc, "CurrentUser", GetCurrentUser, SetCurrentUser, VT_BSTR)
DISP_PROPERTY_EX(COrvexDoc, "ActiveView", GetActiveView, SetActiveView, VT_I4)
DISP_PROPERTY_EX(COrvexDoc, "ViewDate", GetViewDate, SetViewDate, VT_DATE)
DISP_PROPERTY_EX(COrvexDoc, "Visible", GetVisible, SetVisible, VT_BOOL)
DISP_PROPERTY_EX(COrvexDoc, "CurrentUserRights", GetCurrentUserRights, SetCurrentUserRights, VT_BSTR)
DISP_PROPERTY_EX(COrvexDoc, "Appointments", GetAppointments, SetAppointments, VT_DISPATCH)
DISP_PROPERTY_EX(COrvexDoc, "Todos", GetTodos, SetTodos, VT_DISPATCH)
DISP_PROPERTY_EX(COrvexDoc, "HostID", GetHostID, SetHostID, VT_BSTR)
DISP_PROPERTY_EX(COrvexDoc, "DatabaseDirectory", GetDatabaseDirectory, SetDatabaseDirectory, VT_BSTR)
DISP_PROPERTY_EX(COrvexDoc, "ShowReminder", GetShowReminder, SetShowReminder, VT_BOOL)
DISP_PROPERTY_EX(COrvexDoc, "VisibleInTray", GetVisibleInTray, SetVisibleInTray, VT_BOOL)
DISP_FUNCTION(COrvexDoc, "SetOptions", SetOptions, VT_EMPTY, VTS_I4 VTS_I4)
DISP_FUNCTION(COrvexDoc, "GetOptions", GetOptions, VT_I4, VTS_I4)
DISP_FUNCTION(COrvexDoc, "SetOptionStrings", SetOptionStrings, VT_EMPTY, VTS_I4 VTS_BSTR)
DISP_FUNCTION(COrvexDoc, "GetOptionStrings", GetOptionStrings, VT_BSTR, VTS_I4)
DISP_FUNCTION(COrvexDoc, "UpdateViews", UpdateViews, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(COrvexDoc, "UpdateViewsDeterministic", UpdateViewsDeterministic, VT_EMPTY, VTS_NONE)
DISP_FUNCTION(COrvexDoc, "EnableUpdateThread", EnableUpdateThread, VT_EMPTY, VTS_I4)
DISP_PROPERTY_EX(COrvexDoc, "HolidayRegion", GetHolidayRegion, SetHolidayRegion, VT_BSTR)
DISP_FUNCTION(COrvexDoc, "HolidayName", HolidayName, VT_BSTR, VTS_DATE)
DISP_FUNCTION(COrvexDoc, "ExportICalendar", ExportICalendar, VT_I4, VTS_BSTR)
DISP_FUNCTION(COrvexDoc, "ImportICalendar", ImportICalendar, VT_I4, VTS_BSTR)
DISP_PROPERTY_EX(COrvexDoc, "ICalendarReport", GetICalendarReport, SetICalendarReport, VT_BSTR)
END_DISPATCH_MAP()

namespace {

// Tests name a file (OX_TEST_BUSY_LOG) that gets the controller's and the frame's busy counters
// before and after each EnableUpdateThread call.
void LogBusyCounters(long nEnable, LONG nControllerBefore, LONG nFrameBefore, LONG nControllerAfter, LONG nFrameAfter)
{
    char szLog[MAX_PATH];
    if (::GetEnvironmentVariableA("OX_TEST_BUSY_LOG", szLog, MAX_PATH) == 0)
        return;
    // Opened for appending, so the calls of one test run add up line by line. A frame value of -1
    // means that there was no main frame.
    FILE* f = fopen(szLog, "a");
    if (f != NULL) {
        fprintf(f, "%ld: %ld %ld -> %ld %ld\n", nEnable, (long)nControllerBefore, (long)nFrameBefore,
                (long)nControllerAfter, (long)nFrameAfter);
        fclose(f);
    }
}

} // namespace

// {AC47253D-62EA-11D4-9CE1-0060086FEFC0}
static const CLSID kClsidApplication = {0xAC47253D, 0x62EA, 0x11D4, {0x9C, 0xE1, 0x00, 0x60, 0x08, 0x6F, 0xEF, 0xC0}};

// The flags must be set before the object registers itself below, since from then on the
// application hands it out. The viewed day starts as today.
COrvexDoc::COrvexDoc()
    : m_pAppointments(NULL), m_pTodos(NULL), m_dwActiveObjectCookie(0), m_bHoldReloads(FALSE), m_bOption1(FALSE), m_nOpenDialogs(0), m_bShowReminders(TRUE),
      m_bVisibleInTray(TRUE), m_bUpdateThreadSuspended(FALSE), m_bSessionEnding(FALSE), m_bHoldRaised(FALSE), m_bClosing(FALSE),
      m_bCloseAgreed(FALSE)
{
    EnableAutomation();
    // Counts the document as a reason for the program to stay loaded; the destructor takes the
    // count back, so the two must stay paired.
    AfxOleLockApp();
    COleDateTime today = COleDateTime::GetCurrentTime();
    m_nViewYear = today.GetYear();
    m_nViewMonth = today.GetMonth();
    m_nViewDay = today.GetDay();
    theApp.SetOrvexDocument(this);
    m_pExternalConnection =
        new CExternalConnection(this, CExternalConnection::CommandLineIsEmbedded(AfxGetApp()->m_lpCmdLine));
}

COrvexDoc::~COrvexDoc()
{
    // Cleared only if the application still points here; a document registered later keeps its
    // place.
    if (theApp.GetOrvexDocument() == this)
        theApp.SetOrvexDocument(NULL);
    if (m_pAppointments != NULL)
        m_pAppointments->Release();
    if (m_pTodos != NULL)
        m_pTodos->Release();
    // Given up, not deleted: the object is reference counted, and this is the reference the
    // constructor got. The unlocking stays last because MFC may begin to end the program when the
    // count reaches zero.
    m_pExternalConnection->Release();
    AfxOleUnlockApp();
}

// MFC asks this hook before it searches its own interface maps; NULL sends it on to them. No
// reference is added here, as MFC adds one for the caller once it has a pointer.
LPUNKNOWN COrvexDoc::GetInterfaceHook(const void* piid)
{
    return IsEqualIID(*(const IID*)piid, IID_IExternalConnection) ? m_pExternalConnection : NULL;
}

long COrvexDoc::GetConnections() const
{
    return m_pExternalConnection->GetConnections();
}

void COrvexDoc::GetSelectedDay(int& nYear, int& nMonth, int& nDay) const
{
    nYear = m_nViewYear;
    nMonth = m_nViewMonth;
    nDay = m_nViewDay;
}

// Stores the three numbers unchecked and tells no view. SetViewDate tests the date before it calls
// this; any other caller must pass a real day.
void COrvexDoc::SetViewDay(int nYear, int nMonth, int nDay)
{
    m_nViewYear = nYear;
    m_nViewMonth = nMonth;
    m_nViewDay = nDay;
}

BOOL COrvexDoc::OnNewDocument()
{
    if (!CDocument::OnNewDocument())
        return FALSE;
    // A single-document template uses the same document object again for each new file, so the
    // cookie test keeps a second File New from making a second running-object entry.
    if (m_dwActiveObjectCookie == 0) {
        // The program's own CLSID when the ProgID is not registered (a start with "/noregserver").
        CLSID clsid;
        if (FAILED(::CLSIDFromProgID(L"Orvex.Application", &clsid)))
            clsid = kClsidApplication;
        // The weak registration does not keep the document alive by itself. On failure the cookie
        // stays 0, so closing revokes nothing and the next new document tries again.
        if (FAILED(::RegisterActiveObject(GetControllingUnknown(), clsid, ACTIVEOBJECT_WEAK, &m_dwActiveObjectCookie)))
            m_dwActiveObjectCookie = 0;
    }
    SetTitle("");
    MfxStartMark("newdocument");
    return TRUE;
}

// Settles whether the document may close and notes a yes in m_bCloseAgreed, so that an
// OnCloseDocument following it does not ask again. With the shutdown marker present or the session
// ending, nothing is asked and the answer is yes.
BOOL COrvexDoc::AskToClose()
{
    if (!AdminShutdownMarkerExists() && !m_bSessionEnding) {
        CWnd* pMainWnd = AfxGetMainWnd();
        CString strCaption;
        if (pMainWnd != NULL)
            pMainWnd->GetWindowText(strCaption);
        // A counted dialog, or any modal loop over the main window (a dialog of the system's, the
        // export's file dialog, disables it too): ended under it, the program would return into a
        // document and a frame that are gone.
        if (m_nOpenDialogs != 0 || (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && !pMainWnd->IsWindowEnabled())) {
            CString strText;
            strText.LoadString(IDS_DIALOGS_OPEN);
            MfxMessageBox(pMainWnd, strText, strCaption, MB_OK | MB_ICONEXCLAMATION);
            return FALSE;
        }
        // Outside programs still hold the object, so the user decides. No is the default button,
        // and whatever is not a clear Yes keeps the document open.
        if (GetConnections() > 0) {
            CString strText;
            strText.LoadString(IDS_OLE_SERVER_CLOSE);
            if (MfxMessageBox(pMainWnd, strText, strCaption, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) != IDYES)
                return FALSE;
        }
    }
    m_bCloseAgreed = TRUE;
    return TRUE;
}

void COrvexDoc::OnCloseDocument()
{
    // An agreement counts for one close only: it is taken over and cleared here, and cleared again
    // below because AskToClose sets it anew.
    const BOOL bAgreed = m_bCloseAgreed;
    m_bCloseAgreed = FALSE;
    if (!bAgreed && !AskToClose())
        return;
    m_bCloseAgreed = FALSE;
    // Kept in a local because the message at the end is shown when the members no longer exist.
    const BOOL bMarker = AdminShutdownMarkerExists();
    // Giving up the running-object entry may release the last reference, whose final release
    // comes back here: that nested call returns at once, and this one closes the frames and
    // deletes the document (a close that skipped it would leave the program running hidden).
    if (m_bClosing)
        return;
    m_bClosing = TRUE;
    if (m_dwActiveObjectCookie != 0) {
        // The member is zeroed before the entry is revoked, since revoking can lead back into this
        // method and the entry must not be revoked twice.
        DWORD dwCookie = m_dwActiveObjectCookie;
        m_dwActiveObjectCookie = 0;
        ::RevokeActiveObject(dwCookie, NULL);
    }
    CDocument::OnCloseDocument(); // the document is gone after this
    // From here on only locals and globals may be used.
    if (bMarker) {
        CString strProgram = theApp.GetProgramDirectory() + "MSGBOX.EXE";
        ::ShellExecuteA(NULL, "open", strProgram,
                        "/f:0 /c:velmar chronivo /t:Der chronivo wurde vom Systemverwalter beendet.", ".", SW_SHOWNORMAL);
    }
}

BSTR COrvexDoc::GetCurrentUser()
{
    CDataController* pController = theApp.GetDataController();
    CString strUser = pController != NULL ? pController->GetCurrentUser() : CString();
    // The caller owns the returned string and frees it. Without a controller it gets an empty one,
    // not an error.
    return strUser.AllocSysString();
}

void COrvexDoc::SetCurrentUser(LPCTSTR lpszUser)
{
    CDataController* pController = theApp.GetDataController();
    if (lpszUser == NULL || *lpszUser == '\0' || pController == NULL)
        return;
    pController->SetCurrentUser(lpszUser);
    // The pane shows the name read back from the controller, not the argument, so both agree
    // whatever the controller made of it.
    if (CMainFrame* pFrame = GetMainFrame())
        pFrame->SetUserPane(pController->GetCurrentUser());
}

long COrvexDoc::GetActiveView()
{
    CMainFrame* pFrame = GetMainFrame();
    return pFrame != NULL ? pFrame->GetViewMode() : 0;
}

void COrvexDoc::SetActiveView(long nView)
{
    CMainFrame* pFrame = GetMainFrame();
    // The mode already shown is not selected again. The change is posted, so ActiveView read
    // straight afterwards can still give the old mode.
    if (pFrame != NULL && nView != pFrame->GetViewMode())
        pFrame->SelectViewMode((int)nView);
}

DATE COrvexDoc::GetViewDate()
{
    // The time of day is not kept: 45000.75 (15 March 2023, 18:00) set as ViewDate is read back as
    // 45000.0.
    COleDateTime date(m_nViewYear, m_nViewMonth, m_nViewDay, 0, 0, 0);
    return date.m_dt;
}

void COrvexDoc::SetViewDate(DATE date)
{
    COleDateTime value(date);
    // A date outside the valid range leaves the viewed day as it was, and the script gets no
    // error.
    if (value.GetStatus() != COleDateTime::valid)
        return;
    SetViewDay(value.GetYear(), value.GetMonth(), value.GetDay());
}

BOOL COrvexDoc::GetVisible()
{
    CAppSettings* pSettings = theApp.GetSettings();
    return pSettings != NULL ? pSettings->m_bVisible : FALSE;
}

void COrvexDoc::SetVisible(BOOL bVisible)
{
    if (CMainFrame* pFrame = GetMainFrame())
        pFrame->ShowMainWindow(bVisible);
}

// Rights can be set but not read back: the answer is an empty string whatever was set.
BSTR COrvexDoc::GetCurrentUserRights()
{
    return CString().AllocSysString();
}

void COrvexDoc::SetCurrentUserRights(LPCTSTR lpszRights)
{
    CDataController* pController = theApp.GetDataController();
    if (pController != NULL && lpszRights != NULL)
        pController->SetRights(lpszRights);
}

LPDISPATCH COrvexDoc::GetAppointments()
{
    // The reference from creation belongs to the document and is released in its destructor;
    // GetIDispatch(FALSE) adds none. The AddRef below is the caller's, so after the first call the
    // count is 2. Later calls return the same collection.
    if (m_pAppointments == NULL)
        m_pAppointments = (new COLEAppointmentItemList)->GetIDispatch(FALSE);
    if (m_pAppointments != NULL)
        m_pAppointments->AddRef();
    return m_pAppointments;
}

// The collection cannot be replaced; an assignment is accepted and ignored.
void COrvexDoc::SetAppointments(LPDISPATCH) {}

LPDISPATCH COrvexDoc::GetTodos()
{
    // Same ownership as in GetAppointments: one reference for the document, one more for each
    // caller.
    if (m_pTodos == NULL)
        m_pTodos = (new COleTodoItemList)->GetIDispatch(FALSE);
    if (m_pTodos != NULL)
        m_pTodos->AddRef();
    return m_pTodos;
}

void COrvexDoc::SetTodos(LPDISPATCH) {}

BSTR COrvexDoc::GetHostID()
{
    CDataController* pController = theApp.GetDataController();
    CString strId = pController != NULL ? pController->GetHostId() : CString();
    return strId.AllocSysString();
}

void COrvexDoc::SetHostID(LPCTSTR lpszHostId)
{
    CDataController* pController = theApp.GetDataController();
    // Unlike in SetCurrentUser, an empty string is passed on; only NULL is dropped.
    if (pController != NULL && lpszHostId != NULL)
        pController->SetHostId(lpszHostId);
}

BSTR COrvexDoc::GetDatabaseDirectory()
{
    CDataController* pController = theApp.GetDataController();
    CString strDir = pController != NULL ? pController->GetDatabaseDirectory() : CString();
    return strDir.AllocSysString();
}

void COrvexDoc::SetDatabaseDirectory(LPCTSTR lpszDirectory)
{
    CDataController* pController = theApp.GetDataController();
    if (pController == NULL || lpszDirectory == NULL)
        return;
    // A folder that does not exist changes nothing, and the script is told: it would otherwise go
    // on writing into the directory it believes it has left.
    const DWORD dwAttributes = ::GetFileAttributesA(lpszDirectory);
    // The failure value must be tested by itself: it has all bits set, so the directory bit alone
    // would take a missing path for a folder.
    if (dwAttributes == INVALID_FILE_ATTRIBUTES || (dwAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
        CMfxString strText;
        strText.FormatId(IDS_SCRIPT_DATA_DIR_MISSING, lpszDirectory);
        CScriptCall::Raise(strText, IDS_SCRIPT_DATA_DIR_MISSING);
    }
    // Made before the controller starts work and questioned after it, so that the check covers the
    // whole change of directory.
    CScriptCall call;
    pController->SetDataPath(lpszDirectory);
    call.FailOnBox();
}

BOOL COrvexDoc::GetShowReminder()
{
    return m_bShowReminders;
}

void COrvexDoc::SetShowReminder(BOOL bShow)
{
    m_bShowReminders = bShow;
}

BOOL COrvexDoc::GetVisibleInTray()
{
    return m_bVisibleInTray;
}

void COrvexDoc::SetVisibleInTray(BOOL bVisible)
{
    // Any nonzero value becomes 1, so that the comparison below sees real changes only; a raw -1
    // would differ from a stored TRUE.
    bVisible = bVisible != FALSE;
    CMainFrame* pFrame = GetMainFrame();
    // The icon is added (0) or deleted (2) only on a change. Without a main frame just the wish is
    // stored.
    if (bVisible != m_bVisibleInTray && pFrame != NULL)
        theApp.SetTrayIcon(bVisible ? 0 : 2, pFrame);
    m_bVisibleInTray = bVisible;
}

void COrvexDoc::SetOptions(long nOption, long nValue)
{
    CDataController* pController = theApp.GetDataController();
    if (nOption == 0) {
        // Only the value 1 switches the hold on; any other number switches it off.
        m_bHoldReloads = nValue == 1;
        if (pController == NULL)
            return;
        // m_bHoldRaised tells whether this option raised the counter. With the values 1, 1, 0 and
        // an idle controller, the first raises it, the second does nothing and the third lowers it
        // once. If the controller is already busy, the option is noted but the counter is left
        // alone, and a later 0 then lowers nothing.
        if (m_bHoldReloads && !m_bHoldRaised && *pController->GetBusyCounter() == 0) {
            pController->EnterBusy();
            m_bHoldRaised = TRUE;
        } else if (!m_bHoldReloads && m_bHoldRaised) {
            pController->LeaveBusy();
            m_bHoldRaised = FALSE;
        }
    } else if (nOption == 1) {
        m_bOption1 = nValue == 1;
    }
}

long COrvexDoc::GetOptions(long nOption)
{
    switch (nOption) {
    case 0:
        return m_bHoldReloads;
    case 1:
        return m_bOption1;
    default:
        return 0;
    }
}

void COrvexDoc::SetOptionStrings(long, LPCTSTR) {}

BSTR COrvexDoc::GetOptionStrings(long)
{
    return CString().AllocSysString();
}

void COrvexDoc::UpdateViews()
{
    // Posted, so the script goes on before the refresh has run; UpdateViewsDeterministic calls the
    // controller directly and returns after it.
    if (CMainFrame* pFrame = GetMainFrame())
        pFrame->PostMessage(WM_COMMAND, CMainFrame::kRefreshCommand);
}

void COrvexDoc::UpdateViewsDeterministic()
{
    if (CDataController* pController = theApp.GetDataController()) {
        CScriptCall call;
        pController->ReloadAll();
        call.FailOnBox();
    }
}

// Suspends the updating with 0 and resumes it with any other value. Calls do not nest: after 0, 0,
// 1 the counters have been raised once and lowered once, because m_bUpdateThreadSuspended lets
// only a change of state through.
void COrvexDoc::EnableUpdateThread(long nEnable)
{
    CDataController* pController = theApp.GetDataController();
    if (pController == NULL)
        return;
    CMainFrame* pFrame = GetMainFrame();
    // Both counters are read before anything changes, for the log line at the end.
    const LONG nControllerBefore = *pController->GetBusyCounter();
    const LONG nFrameBefore = pFrame != NULL ? *pFrame->GetBusyCounter() : -1;
    if (nEnable == 0 && !m_bUpdateThreadSuspended) {
        // The controller comes first, and the frame's counter is raised only once the call has
        // returned. The frame's counter is changed with interlocked calls, as other threads may
        // touch it.
        pController->WaitIdleEnterBusy();
        m_bUpdateThreadSuspended = TRUE;
        if (pFrame != NULL)
            ::InterlockedIncrement(pFrame->GetBusyCounter());
    } else if (nEnable != 0 && m_bUpdateThreadSuspended) {
        pController->LeaveBusy();
        m_bUpdateThreadSuspended = FALSE;
        if (pFrame != NULL)
            ::InterlockedDecrement(pFrame->GetBusyCounter());
    }
    LogBusyCounters(nEnable, nControllerBefore, nFrameBefore, *pController->GetBusyCounter(),
                    pFrame != NULL ? *pFrame->GetBusyCounter() : -1);
}
