// The working area as a user meets it, for the end-to-end walk of days_walk_test.py: a window of
// 1024 x 768 at the top left of the desktop with the inner frame (day and week view beside the side
// view), the real grid and date fields, the program's appointment dialog and a data controller on
// the data directory of the command line (first argument; the second is the user). At the start it
// writes a few entries into the current week.
//
// The driver gives the real input (xdotool) and asks the probe, one line on standard input each,
// where things are and what they show; every answer is one line on standard output:
//   mode N              the view mode N                                     -> ok
//   cell COLUMN MINUTE  screen point of the week's day column at that minute  -> x y
//   hour                pixels of one hour in the grid                       -> pixels
//   item SUBJECT        screen box of the entry's item                        -> x y left top right bottom | none
//   dialog              the open appointment dialog: date, start, end, subject, place (TAB between) | none
//   type ID TEXT        the dialog's field ID gets the focus and the characters of TEXT
//   button ID           screen centre of the dialog's control ID              -> x y | none
//   answers TEXT        the controls library's answers of the next boxes      -> ok
//   boxes               the texts of the boxes shown so far (TAB between)
//   shot NAME           screenshot build/shots/day-week/NAME.png              -> path
//   quit
// With a third argument "fixture" it only writes the entries and ends ("written"), for a walk in
// the program itself.
#include <afxwin.h>
#include <afxdisp.h>

#include <stdio.h>

#include <memory>
#include <string>

#include "AppointmentResource.h"
#include "AppointmentRows.h"
#include "CAppSettings.h"
#include "CAppointmentDialog.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CProgramDialogs.h"
#include "CServedClassObject.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTestDataApp.h"
#include "CTestViewDocument.h"
#include "CViewDays.h"
#include "CViewSubSplitter.h"
#include "CtlLog.h"
#include "TestKit.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

class CProbeApp : public CTestDataApp {
public:
    CDataUserSource* GetUserSource() override
    {
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataDocument* GetDocument() override { return &m_doc; }
    CDataDialogs* GetDialogs() override { return &m_programDialogs; }
    CDataController* m_pController = NULL;
    CTestViewDocument m_doc;
    CProgramDialogs m_programDialogs;
};

CProbeApp* g_pApp = NULL;
CFrameWnd* g_pFrame = NULL;
CViewSubSplitter* g_pInner = NULL;
oxtest::CtlLog* g_pLog = NULL;
const UINT kCommandMessage = WM_APP + 7;

struct Command {
    std::string text;
    std::string reply;
};

CViewDays* DaysView()
{
    return g_pInner != NULL ? dynamic_cast<CViewDays*>(g_pInner->GetSplitter().GetPane(0, 0)) : NULL;
}

CAppointmentDialog* OpenDialog()
{
    struct Find {
        CAppointmentDialog* pFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (pWnd != NULL && ::IsWindowVisible(hWnd) && pWnd->IsKindOf(RUNTIME_CLASS(CAppointmentDialog))) {
                ((Find*)lParam)->pFound = (CAppointmentDialog*)pWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find;
    EnumThreadWindows(GetCurrentThreadId(), &Find::Each, (LPARAM)&find);
    return find.pFound;
}

// The client box of the grid item (left, top, right, bottom); false when it is not visible.
bool ItemBox(CViewDays* pView, short nItem, int edges[4])
{
    IDispatch* pDispatch = NULL;
    if (FAILED(pView->m_grid.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch)))
        return false;
    bool bVisible = true;
    for (short i = 0; i < 4; ++i) {
        VARIANTARG args[2];
        args[0].vt = VT_I2;
        args[0].iVal = i;
        args[1].vt = VT_I2;
        args[1].iVal = nItem;
        DISPPARAMS params = {args, NULL, 2, 0};
        VARIANT result;
        VariantInit(&result);
        if (FAILED(pDispatch->Invoke(QZ_MDAY_TEST_ITEMRECT, IID_NULL, 0, DISPATCH_PROPERTYGET, &params, &result, NULL,
                                     NULL)) ||
            result.vt != VT_I2 || result.iVal < 0)
            bVisible = false;
        else
            edges[i] = result.iVal;
    }
    pDispatch->Release();
    return bVisible;
}

// The grid item of the entry with that subject (0: none) with its times.
short FindItem(const CString& strSubject, int& nStart, int& nEnd)
{
    CViewDays* pView = DaysView();
    CDataController* pController = g_pApp->m_pController;
    if (pView == NULL || pController == NULL)
        return 0;
    CString strKey;
    POSITION pos = pController->GetAppointmentStartPosition();
    while (pos != NULL && strKey.IsEmpty()) {
        CDataAppointment entry;
        CTerminRecordBuffer buffer(pController->GetAppointmentTable());
        if (pController->GetNextAppointment(pos, entry, buffer) && entry.m_strSubject == strSubject) {
            strKey.Format("%010ld", atol(entry.m_strRecordId));
            nStart = entry.m_pattern.m_nStartTime;
            nEnd = entry.m_pattern.m_nEndTime;
        }
    }
    if (strKey.IsEmpty())
        return 0;
    try {
        for (short n = 1; n < 1000; ++n)
            if (pView->m_grid.GetItemKey(n) == strKey)
                return n;
    } catch (CException* e) {
        e->Delete();
    }
    return 0;
}

std::string Handle(const std::string& text)
{
    char szReply[256] = "";
    const std::string verb = text.substr(0, text.find(' '));
    const std::string rest = text.size() > verb.size() ? text.substr(verb.size() + 1) : "";
    if (verb == "mode") {
        g_pInner->SetViewMode(atoi(rest.c_str()));
        return "ok";
    }
    if (verb == "item" || verb == "cell" || verb == "hour") {
        CViewDays* pView = DaysView();
        if (pView == NULL)
            return "none";
        // The reference: the fixture's entry on Monday at 08:00 - 09:00.
        int nRefStart = 0, nRefEnd = 0, ref[4];
        const short nRef = FindItem("Wochenplanung", nRefStart, nRefEnd);
        if (nRef <= 0 || !ItemBox(pView, nRef, ref))
            return "none";
        const double dPerMinute = double(ref[3] - ref[1]) / (nRefEnd - nRefStart);
        if (verb == "hour")
            return std::to_string((int)(dPerMinute * 60 + 0.5));
        if (verb == "cell") {
            int nColumn = 0, nMinute = 0, column[4];
            sscanf(rest.c_str(), "%d %d", &nColumn, &nMinute);
            if (!ItemBox(pView, (short)-nColumn, column))
                return "none";
            CPoint pt((column[0] + column[2]) / 2, ref[1] + (int)((nMinute - nRefStart) * dPerMinute + 0.5) + 3);
            pView->m_grid.ClientToScreen(&pt);
            snprintf(szReply, sizeof szReply, "%d %d", pt.x, pt.y);
            return szReply;
        }
        int nStart = 0, nEnd = 0, box[4];
        const short nItem = FindItem(rest.c_str(), nStart, nEnd);
        if (nItem <= 0 || !ItemBox(pView, nItem, box))
            return "none";
        CRect rect(box[0], box[1], box[2], box[3]);
        pView->m_grid.ClientToScreen(&rect);
        snprintf(szReply, sizeof szReply, "%d %d %d %d %d %d", rect.CenterPoint().x, rect.CenterPoint().y, rect.left,
                 rect.top, rect.right, rect.bottom);
        return szReply;
    }
    if (verb == "dialog") {
        CAppointmentDialog* pDialog = OpenDialog();
        if (pDialog == NULL)
            return "none";
        std::string reply;
        for (int nId : {IDC_APPT_DATE, IDC_APPT_START, IDC_APPT_END, IDC_APPT_SUBJECT, IDC_APPT_PLACE}) {
            CString s;
            pDialog->GetDlgItemText(nId, s);
            reply += (reply.empty() ? "" : "\t") + std::string((LPCTSTR)s);
        }
        return reply;
    }
    if (verb == "type" || verb == "button") {
        CAppointmentDialog* pDialog = OpenDialog();
        const int nId = atoi(rest.c_str());
        CWnd* pItem = pDialog != NULL ? pDialog->GetDlgItem(nId) : NULL;
        if (pItem == NULL)
            return "none";
        if (verb == "button") {
            CRect rect;
            pItem->GetWindowRect(&rect);
            snprintf(szReply, sizeof szReply, "%d %d", rect.CenterPoint().x, rect.CenterPoint().y);
            return szReply;
        }
        // A combo box's text goes into its edit field, as the keyboard's would.
        HWND hTarget = ::GetWindow(pItem->m_hWnd, GW_CHILD);
        if (hTarget == NULL)
            hTarget = pItem->m_hWnd;
        ::SetFocus(hTarget);
        const std::string typed = rest.substr(rest.find(' ') + 1);
        for (char c : typed)
            ::SendMessageA(hTarget, WM_CHAR, (BYTE)c, 1);
        return "ok";
    }
    if (verb == "answers") {
        g_pLog->SetAnswers(rest);
        return "ok";
    }
    if (verb == "boxes") {
        std::string reply;
        for (const auto& box : g_pLog->Records("MessageBox"))
            reply += (reply.empty() ? "" : "\t") + (box.size() > 2 ? box[2] : std::string());
        return reply;
    }
    if (verb == "shot") {
        ::RedrawWindow(NULL, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        oxtest::PumpMessages();
        HDC hdc = ::GetDC(NULL);
        const std::string path = oxtest::SaveShot(hdc, 0, 0, 1024, 768, "day-week", rest);
        ::ReleaseDC(NULL, hdc);
        return path.empty() ? "failed" : path;
    }
    if (verb == "quit") {
        g_pFrame->DestroyWindow();
        ::PostQuitMessage(0);
        return "ok";
    }
    return "unknown";
}

LRESULT CALLBACK CommandWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kCommandMessage) {
        Command* pCommand = (Command*)lParam;
        try {
            pCommand->reply = Handle(pCommand->text);
        } catch (CException* e) {
            e->Delete();
            pCommand->reply = "error";
        }
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

// Reads the driver's lines; each is handled on the user-interface thread, also while a dialog or
// a drag runs its own message loop there.
UINT ReadCommands(LPVOID pParam)
{
    HWND hCommandWnd = (HWND)pParam;
    char szLine[512];
    while (fgets(szLine, sizeof szLine, stdin) != NULL) {
        Command command;
        command.text = szLine;
        while (!command.text.empty() && (command.text.back() == '\n' || command.text.back() == '\r'))
            command.text.pop_back();
        ::SendMessageA(hCommandWnd, kCommandMessage, 0, (LPARAM)&command);
        printf("%s\n", command.reply.c_str());
        fflush(stdout);
        if (command.text == "quit")
            break;
    }
    return 0;
}

// Entries of the current week the user finds already there.
bool WriteWeek(const std::string& path, const char* pszUser, long nMonday)
{
    CDbSession session;
    CTerminTable table(&session, FALSE);
    table.SetUserName(pszUser);
    if (table.OpenMain(path.c_str(), 0, 0) == DB_OPEN_FAILED)
        return false;
    struct Item {
        const char* subject;
        int nDay, nStart, nEnd;
        const char* place;
    } items[] = {
        {"Wochenplanung", 0, 480, 540, "Raum 4"},
        {"Kundentermin Fa. Berger", 2, 600, 690, "B\xFCro Nord"},
        {"Mittagessen mit Jens", 3, 720, 780, "Kantine"},
        {"Messe Stuttgart", 4, 0, 1439, ""},
    };
    for (const Item& item : items) {
        CDataAppointment a;
        a.m_strSubject = item.subject;
        a.m_strPlace = item.place;
        a.m_strUser = pszUser;
        a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = nMonday + item.nDay;
        a.m_pattern.m_bDefaultEnd = FALSE;
        a.m_pattern.m_nStartTime = (short)item.nStart;
        a.m_pattern.m_nEndTime = (short)item.nEnd;
        if (!WriteAppointmentRow(table, a))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        printf("usage: ox_days_probe <data directory> <user>\n");
        return 2;
    }
    std::string path = argv[1];
    if (path.back() != '\\')
        path += '\\';
    const char* pszUser = argv[2];
    CDateValue today = COleDateTime::GetCurrentTime();
    today.SetDate(today.GetYear(), today.GetMonth(), today.GetDay());
    const CDateValue monday = today.GetDayOfWeek() == 2 ? today : today.GetPreviousWeekday(2);
    if (argc > 3 && strcmp(argv[3], "fixture") == 0) {
        const bool bWritten = WriteWeek(path, pszUser, monday.GetDaySerial());
        printf(bWritten ? "written\n" : "the entries could not be written\n");
        return bWritten ? 0 : 1;
    }
    CProbeApp app;
    g_pApp = &app;
    AfxWinInit(GetModuleHandleA(NULL), NULL, GetCommandLineA(), SW_SHOW);
    AfxOleInit();
    AfxEnableControlContainer();
    oxtest::CtlLog log;
    g_pLog = &log;
    log.SetDialogAnswers("KEEP|KEEP|KEEP|KEEP|KEEP|KEEP");
    CtlJobOpen();
    afxtest::CServedClassObject multiDayControl, dateControl, monthControl;
    if (!multiDayControl.Serve(QZ_MDAY_DLL, CLSID_QzMultiDay) || !dateControl.Serve(QZ_DEDIT_DLL, CLSID_QzDEdit) ||
        !monthControl.Serve(QZ_MONTH_DLL, CLSID_QzMonth)) {
        printf("the controls could not be served\n");
        return 1;
    }
    app.m_users.m_strCurrentUser = pszUser;
    CAppSettings& settings = app.CreateSettings();
    settings.m_bDefRemind = FALSE;
    settings.m_nWidthDayView = 760;

    if (!WriteWeek(path, pszUser, monday.GetDaySerial())) {
        printf("the entries could not be written\n");
        return 1;
    }
    CControllerTimings timings;
    auto controller = std::make_unique<CDataController>(path.c_str(), pszUser, (CTimerLibrary*)NULL, &timings);
    if (!controller->IsOpen()) {
        printf("the tables did not open\n");
        return 1;
    }
    app.m_pController = controller.get();
    app.m_doc.SelectDay(today.GetYear(), today.GetMonth(), today.GetDay());

    CCreateContext context;
    context.m_pNewViewClass = RUNTIME_CLASS(CViewSubSplitter);
    context.m_pCurrentDoc = &app.m_doc;
    g_pFrame = new CFrameWnd;
    if (!g_pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0,
                          &context)) {
        printf("the window could not be made\n");
        return 1;
    }
    app.m_pMainWnd = g_pFrame;
    g_pFrame->InitialUpdateFrame(&app.m_doc, TRUE);
    g_pInner = dynamic_cast<CViewSubSplitter*>(CWnd::FromHandlePermanent(::GetDlgItem(g_pFrame->m_hWnd, AFX_IDW_PANE_FIRST)));
    if (g_pInner == NULL) {
        printf("no inner frame\n");
        return 1;
    }
    // The program selects the day view at its start.
    g_pInner->SetViewMode(CViewSubSplitter::modeDay);
    g_pFrame->SetForegroundWindow();

    WNDCLASSA wc = {};
    wc.lpfnWndProc = CommandWndProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "OxDaysProbeCommands";
    RegisterClassA(&wc);
    HWND hCommandWnd = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    printf("ready\n");
    fflush(stdout);
    AfxBeginThread(ReadCommands, hCommandWnd);

    MSG msg;
    while (GetMessageA(&msg, NULL, 0, 0) > 0) {
        if (!app.PreTranslateMessage(&msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    app.m_pMainWnd = NULL;
    app.m_pController = NULL;
    controller.reset();
    DestroyWindow(hCommandWnd);
    CtlJobClose();
    return 0;
}
