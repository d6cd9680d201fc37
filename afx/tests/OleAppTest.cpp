// The application's side of an automation server: the object count and how it ends a server
// that a client started, the message filter's answers to COM, the class factory and the
// registration below HKEY_CLASSES_ROOT.
#include <gtest/gtest.h>

#include <thread>

#include "MessageBoxProbe.h"
#include "OleTestSupport.h"

namespace {

// ---- the object count ------------------------------------------------------------------------------

class CQuitProbe : public CWnd {
public:
    // Set once the window is gone. The object itself lives on, because PostNcDestroy here does not
    // delete it, so a case can still read the flag after the library destroyed the window; EndCase
    // deletes the object.
    BOOL m_bDestroyed = FALSE;
    void PostNcDestroy() override { m_bDestroyed = TRUE; }
};

using afxtest::QuitPosted;

// A case's main window (not yet the application's).
CQuitProbe* NewMainWindow()
{
    // The caller owns the result and passes it to EndCase. The window is created without
    // WS_VISIBLE, so nothing appears on the screen.
    CQuitProbe* pMain = new CQuitProbe;
    if (!pMain->CreateEx(0, NULL, "Hauptfenster", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, NULL, NULL)) {
        delete pMain;
        return NULL;
    }
    return pMain;
}

// Puts back what a case changed: its main window gone, the user in control, no quit message left.
void EndCase(CWinApp& app, CQuitProbe* pMain)
{
    // The end of the server may have destroyed the window already, so only one that is left is
    // destroyed here; the C++ object is deleted in both cases.
    if (!pMain->m_bDestroyed)
        pMain->DestroyWindow();
    delete pMain;
    app.m_pMainWnd = NULL;
    // The flag outlives the case's CWinApp. Left at FALSE, the release of a last object in a later
    // test would start the end of a server.
    AfxOleSetUserCtrl(TRUE);
    // Called for its side effect: it takes a pending WM_QUIT out of the queue, so that the next
    // case does not see this one's.
    QuitPosted();
}

// Each row takes the object count from 0 to 2 and back. The step from 2 to 1 must change nothing;
// only the step from 1 to 0 may end the server, and only when the user is not in control and the
// main window is not disabled.
TEST(OleApp, TheLastObjectEndsAServerThatTheUserDoesNotControl)
{
    struct Case {
        const char* pszWhat;
        BOOL bUserCtrl;
        BOOL bMainWindow;
        BOOL bDisabled;
        BOOL bWindowGone; // the main window was destroyed
        BOOL bQuit;       // WM_QUIT came
    };
    // A disabled main window stands for a modal dialog, which disables its owner. In the rows
    // without a main window pMain still exists but the application does not know it, so it must
    // survive even where WM_QUIT comes.
    const Case cases[] = {
        {"a user's program goes on", TRUE, TRUE, FALSE, FALSE, FALSE},
        {"a server's main window goes, and with it the loop", FALSE, TRUE, FALSE, TRUE, TRUE},
        {"a modal dialog keeps the window", FALSE, TRUE, TRUE, FALSE, FALSE},
        {"a server without a window ends its loop", FALSE, FALSE, FALSE, FALSE, TRUE},
        {"a user's program without a window goes on", TRUE, FALSE, FALSE, FALSE, FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app("OX Zähler");
        CQuitProbe* pMain = NewMainWindow();
        ASSERT_TRUE(pMain != NULL);
        if (c.bMainWindow)
            app.m_pMainWnd = pMain;
        if (c.bDisabled)
            pMain->EnableWindow(FALSE);
        AfxOleSetUserCtrl(c.bUserCtrl);
        // Drops a quit message left from before, so that the checks below see only what the
        // unlocking posts.
        QuitPosted();

        AfxOleLockApp();
        AfxOleLockApp();
        EXPECT_FALSE(AfxOleCanExitApp()) << c.pszWhat;
        AfxOleUnlockApp();
        EXPECT_FALSE(QuitPosted()) << c.pszWhat << ": an object is left";
        EXPECT_FALSE(pMain->m_bDestroyed) << c.pszWhat;
        AfxOleUnlockApp();
        EXPECT_TRUE(AfxOleCanExitApp()) << c.pszWhat;

        EXPECT_EQ(c.bWindowGone, pMain->m_bDestroyed) << c.pszWhat;
        EXPECT_EQ(c.bQuit, QuitPosted()) << c.pszWhat;
        // the loop goes on until WM_QUIT: messages of other windows still pass the translation
        CWnd other;
        ASSERT_TRUE(other.CreateEx(0, NULL, "Anderes", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, NULL, NULL));
        // Filled by hand and handed straight to the translation, without going through the queue.
        // FALSE means that the message was not consumed and would be dispatched as usual.
        MSG msg = {other.m_hWnd, WM_KEYDOWN, 'A', 0, 0, {0, 0}};
        EXPECT_FALSE(app.PreTranslateMessage(&msg)) << c.pszWhat;
        other.DestroyWindow();
        // Where the server's end was carried out, the user flag has gone from FALSE to TRUE, which
        // keeps a later release from starting the end again. The row with the dialog is left out
        // because its end is still held back.
        if (!c.bUserCtrl && !c.bDisabled) {
            EXPECT_TRUE(AfxOleGetUserCtrl()) << c.pszWhat << ": the end is taken once";
        }
        EndCase(app, pMain);
    }
}

// The count may reach 0 on a thread that has neither the main window nor the application's message
// loop. The quit message must then arrive in the queue of the thread that runs the test, with or
// without a main window.
TEST(OleApp, TheLastObjectReleasedOnAnotherThreadEndsTheApplicationsLoop)
{
    struct Case {
        const char* pszWhat;
        BOOL bMainWindow;
    };
    const Case cases[] = {
        {"the main window's thread", TRUE},
        // without a main window the quit message must still reach the application's loop, not
        // the thread that let go of the object
        {"no main window (it went with its document)", FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app("OX Zähler");
        CQuitProbe* pMain = NewMainWindow();
        ASSERT_TRUE(pMain != NULL);
        if (c.bMainWindow)
            app.m_pMainWnd = pMain;
        AfxOleSetUserCtrl(FALSE);
        QuitPosted();
        AfxOleLockApp();
        BOOL bQuitOnReleasingThread = FALSE;
        // The thread looks into its own queue before it finishes, since the queue goes with it.
        // join() makes the flag readable without a lock, but it handles no messages: an unlock
        // that sent a message to the main window and waited for the answer would hang here.
        std::thread([&bQuitOnReleasingThread] {
            AfxOleUnlockApp();
            MSG msg;
            bQuitOnReleasingThread = PeekMessageA(&msg, NULL, WM_QUIT, WM_QUIT, PM_REMOVE);
        }).join();
        EXPECT_FALSE(pMain->m_bDestroyed) << c.pszWhat << ": a window is destroyed only by its own thread";
        EXPECT_FALSE(bQuitOnReleasingThread) << c.pszWhat;
        EXPECT_TRUE(QuitPosted()) << c.pszWhat;
        EndCase(app, pMain);
    }
}

// The end is tried when the count falls to 0, held back by the disabled window and tried again
// from OnIdle. By then an object or the user's control may have come back, and both call it off.
TEST(OleApp, AnEndThatAModalDialogHeldBackComesWhenTheProgramIsIdleAgain)
{
    struct Case {
        const char* pszWhat;
        BOOL bObjectBack;  // a client made an object while the dialog was up
        BOOL bUserTookCtrl; // the user took control while the dialog was up
        BOOL bEndsWhenIdle;
    };
    const Case cases[] = {
        {"the dialog is gone", FALSE, FALSE, TRUE},
        {"an object came back", TRUE, FALSE, FALSE},
        {"the user took control", FALSE, TRUE, FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app("OX Zähler");
        CQuitProbe* pMain = NewMainWindow();
        ASSERT_TRUE(pMain != NULL);
        app.m_pMainWnd = pMain;
        AfxOleSetUserCtrl(FALSE);
        QuitPosted();

        pMain->EnableWindow(FALSE); // the dialog comes
        // The count goes from 0 to 1 and back to 0, which asks for the end while the window is
        // disabled. The OnIdle call that follows must not carry it out yet.
        AfxOleLockApp();
        AfxOleUnlockApp();
        app.OnIdle(0);
        EXPECT_FALSE(pMain->m_bDestroyed) << c.pszWhat << ": the dialog keeps the window";
        EXPECT_FALSE(QuitPosted()) << c.pszWhat;
        if (c.bObjectBack)
            AfxOleLockApp();
        if (c.bUserTookCtrl)
            AfxOleSetUserCtrl(TRUE);
        pMain->EnableWindow(TRUE); // and goes
        // The first idle call after the dialog. Only the row with no object and no user control
        // ends here; the other two keep their window and get no WM_QUIT.
        app.OnIdle(0);
        EXPECT_EQ(c.bEndsWhenIdle, pMain->m_bDestroyed) << c.pszWhat;
        EXPECT_EQ(c.bEndsWhenIdle, QuitPosted()) << c.pszWhat;
        // With the window enabled again, the release of the returned object ends the program at
        // once, without waiting for another OnIdle.
        if (c.bObjectBack) {
            AfxOleUnlockApp();
            EXPECT_TRUE(pMain->m_bDestroyed) << c.pszWhat << ": its release ends the program";
            EXPECT_TRUE(QuitPosted()) << c.pszWhat;
        }
        app.OnIdle(0);
        EXPECT_FALSE(QuitPosted()) << c.pszWhat << ": the end is taken once";
        EndCase(app, pMain);
    }
}

TEST(OleApp, AMainWindowThatGoesWhileObjectsAreInUseLeavesTheEndToTheLastObject)
{
    struct Case {
        const char* pszWhat;
        BOOL bClose;         // closed by the user (WM_CLOSE), else destroyed
        BOOL bWindowStays;   // the window is still there, hidden, until the last object goes
    };
    const Case cases[] = {
        {"the user closes the main frame", TRUE, TRUE},
        {"the main window is destroyed", FALSE, FALSE},
    };
    for (const Case& c : cases) {
        CWinApp app("OX Zähler");
        // A CFrameWnd deletes itself when its window is destroyed, so it must be on the heap and
        // is not deleted here. After the close or the destruction the case asks by hWnd only, as
        // pFrame may be dangling.
        CFrameWnd* pFrame = new CFrameWnd;
        ASSERT_TRUE(pFrame->Create(NULL, "Hauptrahmen"));
        pFrame->ShowWindow(SW_SHOW);
        app.m_pMainWnd = pFrame;
        HWND hWnd = pFrame->m_hWnd;
        AfxOleSetUserCtrl(TRUE);
        QuitPosted();

        AfxOleLockApp();
        if (c.bClose)
            pFrame->SendMessage(WM_CLOSE);
        else
            pFrame->DestroyWindow();
        EXPECT_FALSE(QuitPosted()) << c.pszWhat << ": an object is in use";
        EXPECT_EQ(c.bWindowStays, ::IsWindow(hWnd)) << c.pszWhat;
        // Holds for both rows: the closed frame is only hidden, and a destroyed window's handle
        // does not count as visible.
        EXPECT_FALSE(::IsWindowVisible(hWnd)) << c.pszWhat;
        // The flag was TRUE before the window went. Its change to FALSE is what lets the unlock
        // below end the program, as the last object of a server does.
        EXPECT_FALSE(AfxOleGetUserCtrl()) << c.pszWhat << ": the user can no longer end the program";

        AfxOleUnlockApp();
        EXPECT_TRUE(QuitPosted()) << c.pszWhat << ": the last object ends the program";
        EXPECT_FALSE(::IsWindow(hWnd)) << c.pszWhat;
        EXPECT_EQ(nullptr, app.m_pMainWnd) << c.pszWhat;
        AfxOleSetUserCtrl(TRUE);
    }
}

// ---- the message filter ----------------------------------------------------------------------------

TEST(OleMessageFilter, AnswersIncomingCallsByItsBusyState)
{
    // The interface pointer belongs to the filter on the stack and is not released here; it may be
    // used only while the filter lives.
    COleMessageFilter filter;
    IMessageFilter* pFilter = (IMessageFilter*)filter.GetInterface(&IID_IMessageFilter);
    ASSERT_NE(nullptr, pFilter);
    EXPECT_EQ((DWORD)SERVERCALL_ISHANDLED, pFilter->HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL));
    filter.BeginBusyState();
    filter.BeginBusyState();
    EXPECT_EQ((DWORD)SERVERCALL_RETRYLATER, pFilter->HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL));
    // The reply can change while the filter is busy. The count is 2 here, so one EndBusyState
    // leaves it at 1 and the next call gets the new reply.
    filter.SetBusyReply(SERVERCALL_REJECTED);
    filter.EndBusyState();
    EXPECT_EQ((DWORD)SERVERCALL_REJECTED, pFilter->HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL));
    filter.EndBusyState();
    filter.EndBusyState(); // one too many changes nothing
    EXPECT_EQ((DWORD)SERVERCALL_ISHANDLED, pFilter->HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL));
    // Shows that the extra EndBusyState did not count: from 0 this call gives 1, which is busy.
    // From -1 it would give only 0, and the call would be handled. The reply set above is still in
    // force.
    filter.BeginBusyState();
    EXPECT_EQ((DWORD)SERVERCALL_REJECTED, pFilter->HandleInComingCall(CALLTYPE_TOPLEVEL, NULL, 0, NULL))
        << "the count stays at 0 below";
}

// The elapsed time is passed in as a number, so no step really waits. A reply of RETRY tells COM
// to wait that many milliseconds and call again, and (DWORD)-1 cancels the call.
TEST(OleMessageFilter, RetriesABusyCallUntilTheDelayThenAsksTheUser)
{
    struct Step {
        DWORD dwTick;
        DWORD dwRejectType;
        int nAnswer;   // the box's answer, 0 when no box may come
        DWORD dwReply; // what COM is told
    };
    struct Case {
        const char* pszWhat;
        BOOL bEnableBusy;
        std::vector<Step> steps;
    };
    const DWORD RETRY = 250;
    // With the delay of 1000 set below, 999 is still retried silently and 1000 brings the box.
    // After IDRETRY at 1000 the next box is due at 1000 + 1000 = 2000, so 1500 passes without one.
    const Case cases[] = {
        {"retried within the delay", TRUE, {{0, SERVERCALL_RETRYLATER, 0, RETRY}, {999, SERVERCALL_RETRYLATER, 0, RETRY}}},
        {"a rejected call is cancelled at once", TRUE, {{0, SERVERCALL_REJECTED, 0, (DWORD)-1}}},
        {"after the delay the user cancels",
         TRUE,
         {{500, SERVERCALL_RETRYLATER, 0, RETRY}, {1000, SERVERCALL_RETRYLATER, IDCANCEL, (DWORD)-1}}},
        {"the user retries: another delay before the next box",
         TRUE,
         {{1000, SERVERCALL_RETRYLATER, IDRETRY, RETRY},
          {1500, SERVERCALL_RETRYLATER, 0, RETRY},
          {2000, SERVERCALL_RETRYLATER, IDCANCEL, (DWORD)-1}}},
        {"without the box: retried for ever", FALSE, {{5000, SERVERCALL_RETRYLATER, 0, RETRY}}},
    };
    for (const Case& c : cases) {
        // One filter serves the steps of a case, because the time of the next box is kept in it
        // from one step to the next; a new case must start without it.
        COleMessageFilter filter;
        filter.SetMessagePendingDelay(1000);
        filter.SetRetryReply(RETRY);
        filter.EnableBusyDialog(c.bEnableBusy);
        IMessageFilter* pFilter = (IMessageFilter*)filter.GetInterface(&IID_IMessageFilter);
        for (const Step& step : c.steps) {
            // A new probe for each step, so m_nCalls is 0 or 1 for that step alone.
            afxtest::MessageBoxProbe boxes(step.nAnswer);
            EXPECT_EQ(step.dwReply, pFilter->RetryRejectedCall(NULL, step.dwTick, step.dwRejectType))
                << c.pszWhat << " at " << step.dwTick;
            EXPECT_EQ(step.nAnswer != 0 ? 1 : 0, boxes.m_nCalls) << c.pszWhat << " at " << step.dwTick;
            if (boxes.m_nCalls != 0) {
                EXPECT_NE(std::string::npos, boxes.m_lastText.find("beschäftigt"));
                // The masks keep only the buttons and the icon, so other flags of the box, such as
                // its modality, do not matter.
                EXPECT_EQ((UINT)(MB_RETRYCANCEL | MB_ICONEXCLAMATION), boxes.m_lastType & (MB_TYPEMASK | MB_ICONMASK));
            }
        }
    }
}

// The box needs three things together: the delay is over, a key waits in the thread's queue and
// the dialog is enabled. The rows take away one at a time, and without a box the reply is
// PENDINGMSG_WAITDEFPROCESS.
TEST(OleMessageFilter, AsksWhetherToWaitOnWhenTheUserPressesAKeyDuringALongCall)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "Warten", WS_OVERLAPPEDWINDOW, 0, 0, 50, 50, NULL, NULL));
    struct Case {
        DWORD dwTick;
        BOOL bKey;
        BOOL bEnable;
        int nAnswer;
        DWORD dwResult;
    };
    const Case cases[] = {
        {500, TRUE, TRUE, 0, PENDINGMSG_WAITDEFPROCESS},             // not long yet
        {2000, FALSE, TRUE, 0, PENDINGMSG_WAITDEFPROCESS},           // long, but no input
        {2000, TRUE, TRUE, IDCANCEL, PENDINGMSG_CANCELCALL},
        {2000, TRUE, TRUE, IDRETRY, PENDINGMSG_WAITDEFPROCESS},
        {2000, TRUE, FALSE, 0, PENDINGMSG_WAITDEFPROCESS},           // the box is off
    };
    for (const Case& c : cases) {
        // Empties the queue first. The key posted for the row at 500 may still be waiting, and the
        // next row expects that there is no input.
        afxtest::PumpMessages();
        COleMessageFilter filter;
        filter.SetMessagePendingDelay(1000);
        filter.EnableNotRespondingDialog(c.bEnable);
        IMessageFilter* pFilter = (IMessageFilter*)filter.GetInterface(&IID_IMessageFilter);
        if (c.bKey)
            PostMessageA(wnd.m_hWnd, WM_KEYDOWN, 'A', 0);
        afxtest::MessageBoxProbe boxes(c.nAnswer);
        EXPECT_EQ(c.dwResult, pFilter->MessagePending(NULL, c.dwTick, PENDINGTYPE_TOPLEVEL)) << c.dwTick << c.bKey;
        EXPECT_EQ(c.nAnswer != 0 ? 1 : 0, boxes.m_nCalls) << c.dwTick << c.bKey;
        // A second call at 2000 + 100 = 2100 with the same probe: its count must stay at 1.
        if (c.nAnswer == IDRETRY) {
            // the key that raised the box does not raise it again
            EXPECT_EQ(c.dwResult, pFilter->MessagePending(NULL, c.dwTick + 100, PENDINGTYPE_TOPLEVEL));
            EXPECT_EQ(1, boxes.m_nCalls);
        }
    }
    wnd.DestroyWindow();
}

TEST(OleMessageFilter, AfxOleInitRegistersTheApplicationsFilter)
{
    // the program's OLE environment called AfxOleInit
    COleMessageFilter* pFilter = AfxOleGetMessageFilter();
    ASSERT_NE(nullptr, pFilter);
    LPMESSAGEFILTER lpOld = NULL;
    // COM offers no call that only reads the filter, so it is taken out by registering NULL and
    // put back below. Without that second call the rest of the test program would run without its
    // filter.
    ASSERT_EQ(S_OK, CoRegisterMessageFilter(NULL, &lpOld));
    EXPECT_EQ(pFilter->GetMessageFilter(), lpOld) << "COM holds the application's filter";
    LPMESSAGEFILTER lpNone = NULL;
    CoRegisterMessageFilter(lpOld, &lpNone);
    // COM handed the old filter over with a reference of its own, which has to be released even
    // though the filter is registered again.
    if (lpOld != NULL)
        lpOld->Release();
}

// ---- the class factory and registration ----------------------------------------------------------

int g_nMade = 0;

// An automation object that counts itself in g_nMade, so a test can tell whether the factory's
// objects are really destroyed and not merely released.
class CMade : public CCmdTarget {
    DECLARE_DYNCREATE(CMade)
public:
    CMade()
    {
        // Gives the object its IDispatch. Without it the factory could create a CMade but not
        // answer a request for IID_IDispatch.
        EnableAutomation();
        g_nMade++;
    }
    ~CMade() { g_nMade--; }
    long m_nValue = 5;
    DECLARE_DISPATCH_MAP()
};

IMPLEMENT_DYNCREATE(CMade, CCmdTarget)

BEGIN_DISPATCH_MAP(CMade, CCmdTarget)
DISP_PROPERTY(CMade, "Value", m_nValue, VT_I4)
END_DISPATCH_MAP()

// A class that is no command target.
class CNotTarget : public CObject {
    // The factory can create the class by its runtime class but gets no CCmdTarget from it, and so
    // has no interface to hand out.
    DECLARE_DYNCREATE(CNotTarget)
};

IMPLEMENT_DYNCREATE(CNotTarget, CObject)

// {A3E0C5B1-6D2F-4E8A-B7C9-1F2E3D4C5B01}
const CLSID CLSID_Made = {0xa3e0c5b1, 0x6d2f, 0x4e8a, {0xb7, 0xc9, 0x1f, 0x2e, 0x3d, 0x4c, 0x5b, 0x01}};
const char kMadeProgID[] = "OX.Test.Made";
// Must stay the text form of CLSID_Made, with capital hex digits and braces: the registration
// tests compare it with the strings in the registry.
const char kMadeClsid[] = "{A3E0C5B1-6D2F-4E8A-B7C9-1F2E3D4C5B01}";

TEST(OleObjectFactory, CreatesObjectsWhoseOnlyReferenceIsTheClients)
{
    COleObjectFactory factory(CLSID_Made, RUNTIME_CLASS(CMade), FALSE, kMadeProgID);
    IClassFactory* pFactory = factory.GetClassFactory();

    IDispatch* pDispatch = NULL;
    ASSERT_EQ(S_OK, pFactory->CreateInstance(NULL, IID_IDispatch, (void**)&pDispatch));
    EXPECT_EQ(1, g_nMade);
    // A new CCmdTarget starts with one reference and the returned interface adds another. The
    // factory has to give up its own, or the client's single Release below would leave the object
    // alive.
    EXPECT_EQ(1, CCmdTarget::FromIDispatch(pDispatch)->m_dwRef);
    afxtest::CallResult r;
    // 1 is the dispatch ID of the first entry in CMade's map, the property Value, whose initial
    // value is 5.
    afxtest::Call(r, pDispatch, 1, DISPATCH_PROPERTYGET);
    EXPECT_EQ(5, r.result.v.lVal);
    pDispatch->Release();
    EXPECT_EQ(0, g_nMade);

    // Starts as a pointer that is not null, so the check for nullptr proves that the failing call
    // cleared it.
    void* pObject = &factory;
    EXPECT_EQ(E_NOINTERFACE, pFactory->CreateInstance(NULL, IID_IClassFactory, &pObject));
    EXPECT_EQ(nullptr, pObject);
    EXPECT_EQ(0, g_nMade) << "an object without the interface is gone again";
    // The factory's own pointer serves only as some outer object that is not null; aggregation is
    // refused whatever it is.
    EXPECT_EQ(CLASS_E_NOAGGREGATION, pFactory->CreateInstance(pFactory, IID_IUnknown, &pObject));

    COleObjectFactory notTarget(CLSID_Made, RUNTIME_CLASS(CNotTarget), FALSE, NULL);
    EXPECT_EQ(E_OUTOFMEMORY, notTarget.GetClassFactory()->CreateInstance(NULL, IID_IUnknown, &pObject));

    EXPECT_TRUE(AfxOleCanExitApp());
    pFactory->LockServer(TRUE);
    EXPECT_FALSE(AfxOleCanExitApp()) << "a locked factory keeps the server";
    pFactory->LockServer(FALSE);
    EXPECT_TRUE(AfxOleCanExitApp());

    // The module's factories are kept in one list.
    int nFound = 0;
    // The list may hold other factories of the program, so only the two of this test are counted.
    for (COleObjectFactory* p = COleObjectFactory::GetFirstFactory(); p != NULL; p = p->m_pNextFactory)
        nFound += (p == &factory || p == &notTarget) ? 1 : 0;
    EXPECT_EQ(2, nFound);
}

TEST(OleObjectFactory, RegisteredFactoriesServeCreationRequests)
{
    COleObjectFactory factory(CLSID_Made, RUNTIME_CLASS(CMade), FALSE, kMadeProgID);
    EXPECT_FALSE(factory.IsRegistered());
    ASSERT_TRUE(factory.Register());
    EXPECT_TRUE(factory.IsRegistered());
    IDispatch* pDispatch = NULL;
    ASSERT_EQ(S_OK, CoCreateInstance(CLSID_Made, NULL, CLSCTX_LOCAL_SERVER, IID_IDispatch, (void**)&pDispatch));
    // The counter is a variable of this process, so 1 shows that COM came to this factory and did
    // not start another server.
    EXPECT_EQ(1, g_nMade);
    pDispatch->Release();
    factory.Revoke();
    EXPECT_FALSE(factory.IsRegistered());
    EXPECT_NE(S_OK, CoCreateInstance(CLSID_Made, NULL, CLSCTX_LOCAL_SERVER, IID_IDispatch, (void**)&pDispatch))
        << "a revoked factory serves nobody";
    EXPECT_EQ(0, g_nMade);
}

TEST(OleRegistration, WritesAnAutomationServersKeysAndRemovesThem)
{
    char szPath[MAX_PATH];
    GetModuleFileNameA(NULL, szPath, MAX_PATH);
    // Removes what an interrupted run may have left; the result does not matter, since usually
    // there is nothing.
    AfxOleUnregisterClass(CLSID_Made, kMadeProgID);

    COleObjectFactory factory(CLSID_Made, RUNTIME_CLASS(CMade), FALSE, kMadeProgID);
    ASSERT_TRUE(factory.UpdateRegistry(TRUE));
    std::string strValue;
    struct Key {
        std::string strKey;
        std::string strValue;
    };
    // The factory is given no separate type names, so its ProgID also appears as the readable
    // name. LocalServer32 holds this test program's own path with the switch for a start by COM.
    const Key keys[] = {
        {kMadeProgID, kMadeProgID},
        {std::string(kMadeProgID) + "\\CLSID", kMadeClsid},
        {std::string("CLSID\\") + kMadeClsid, kMadeProgID},
        {std::string("CLSID\\") + kMadeClsid + "\\ProgID", kMadeProgID},
        {std::string("CLSID\\") + kMadeClsid + "\\LocalServer32", std::string(szPath) + " /Automation"},
    };
    for (const Key& key : keys) {
        EXPECT_TRUE(afxtest::ReadClassesValue(key.strKey, &strValue)) << key.strKey;
        EXPECT_EQ(key.strValue, strValue) << key.strKey;
    }
    CLSID clsid;
    // Has to come before the keys are removed: the ProgID is looked up through the CLSID key that
    // was just written.
    ASSERT_EQ(S_OK, AfxGetClassIDFromString(kMadeProgID, &clsid));
    EXPECT_TRUE(IsEqualCLSID(CLSID_Made, clsid)) << "COM finds the class by its ProgID";

    ASSERT_TRUE(factory.UpdateRegistry(FALSE));
    for (const Key& key : keys)
        EXPECT_FALSE(afxtest::ReadClassesValue(key.strKey, &strValue)) << key.strKey << " is gone";
    EXPECT_TRUE(AfxOleUnregisterClass(CLSID_Made, kMadeProgID)) << "removing what is not there is no error";
}

TEST(OleRegistration, AddsEntriesWithPlaceholdersAndKeepsValuesOnlyWhereAsked)
{
    AfxOleUnregisterClass(CLSID_Made, kMadeProgID);
    // a value that exists already
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueA(HKEY_CLASSES_ROOT, (std::string(kMadeProgID) + "\\Vorhanden").c_str(),
                                          REG_SZ, "alt", 3));
    // An entry is two strings in one literal, the key and after \0 its value; NULL ends the table.
    // %1 is the CLSID, %2 the ProgID, %4 the short and %5 the long type name, so the second entry
    // writes "{A3E0...} Kurz" below OX.Test.Made\Neu. A value must not begin with an octal digit
    // directly after \0, as the compiler would read it as part of the escape.
    LPCTSTR rglpszRegister[] = {"%2\\Vorhanden\0neu", "%2\\Neu\0%1 %4", NULL};
    LPCTSTR rglpszOverwrite[] = {"%2\\Immer\0%5", NULL};
    ASSERT_TRUE(AfxOleRegisterServerClass(CLSID_Made, kMadeProgID, "Kurz", "Ein langer Name", OAT_DISPATCH_OBJECT,
                                          rglpszRegister, rglpszOverwrite));
    std::string strValue;
    EXPECT_TRUE(afxtest::ReadClassesValue(std::string(kMadeProgID) + "\\Vorhanden", &strValue));
    EXPECT_EQ("alt", strValue) << "a registration entry keeps an existing value";
    EXPECT_TRUE(afxtest::ReadClassesValue(std::string(kMadeProgID) + "\\Neu", &strValue));
    EXPECT_EQ(std::string(kMadeClsid) + " Kurz", strValue);
    EXPECT_TRUE(afxtest::ReadClassesValue(std::string(kMadeProgID) + "\\Immer", &strValue));
    EXPECT_EQ("Ein langer Name", strValue);
    EXPECT_TRUE(afxtest::ReadClassesValue(kMadeProgID, &strValue));
    EXPECT_EQ("Ein langer Name", strValue) << "the long type name";
    EXPECT_TRUE(AfxOleUnregisterClass(CLSID_Made, kMadeProgID));
    // Immer came from the caller's table and not from the standard entries, yet it goes with the
    // ProgID's key.
    EXPECT_FALSE(afxtest::ReadClassesValue(std::string(kMadeProgID) + "\\Immer", &strValue));

    // Other kinds of servers are refused and write nothing.
    EXPECT_FALSE(AfxOleRegisterServerClass(CLSID_Made, kMadeProgID, "Kurz", "Lang", OAT_INPLACE_SERVER));
    // The ProgID's key was removed above, so finding nothing here proves that the refused call
    // wrote nothing.
    EXPECT_FALSE(afxtest::ReadClassesValue(kMadeProgID, &strValue));
    EXPECT_FALSE(AfxOleRegisterServerClass(CLSID_Made, NULL, "Kurz", "Lang", OAT_DISPATCH_OBJECT));
}

} // namespace
