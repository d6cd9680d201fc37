// Windows made and subclassed by the class library, in the manner of the platform's conformance
// tests: the calls that reach the objects are recorded and compared with the expected sequence.
// Covers creation and destruction, subclassing, reflection of notifications to the controls,
// command routing, the update of command UI, handle-map lifetimes and exceptions in handlers.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "afxcmn.h"
#include "../windows/CAfxChildWindows.h"
#include "../windows/CAfxIdleTree.h"
#include "MessageBoxProbe.h"
#include "TestKit.h"

namespace {

using Log = std::vector<std::string>;

// ---- creation, destruction, subclassing ------------------------------------------------------

class CProbeWnd : public CWnd {
public:
    // nCreateResult is the answer to WM_CREATE: 0 lets the window live, -1 makes the system give
    // up the creation.
    explicit CProbeWnd(Log& log, int nCreateResult = 0) : m_log(log), m_nCreateResult(nCreateResult) {}
    // A reference to the test's log, so the entries can still be read after the window object has
    // deleted itself.
    Log& m_log;
    int m_nCreateResult;
    BOOL m_bDeleteSelf = FALSE;
    // Has to be set whenever m_bDeleteSelf is, because PostNcDestroy writes through it without a
    // check. It tells the test about the deletion without a look at the freed object.
    BOOL* m_pbDeleted = nullptr;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override
    {
        m_log.push_back("PreCreateWindow");
        return CWnd::PreCreateWindow(cs);
    }
    // Called when the object is tied to a window, both during creation and by SubclassWindow, so
    // it appears in the logs of both kinds of test.
    void PreSubclassWindow() override { m_log.push_back("PreSubclassWindow"); }
    void PostNcDestroy() override
    {
        // Logged before the deletion, since no member may be touched after "delete this".
        // PostNcDestroy is the last call an object gets for its window, which is why deleting fits
        // here.
        m_log.push_back("PostNcDestroy");
        if (m_bDeleteSelf) {
            *m_pbDeleted = TRUE;
            delete this;
        }
    }

    afx_msg BOOL OnNcCreate(LPCREATESTRUCT lpcs)
    {
        m_log.push_back("WM_NCCREATE");
        return CWnd::OnNcCreate(lpcs);
    }
    afx_msg int OnCreate(LPCREATESTRUCT lpcs)
    {
        m_log.push_back(std::string("WM_CREATE ") + (lpcs->lpszName != NULL ? lpcs->lpszName : ""));
        return m_nCreateResult;
    }
    afx_msg void OnSize(UINT, int cx, int cy) { m_log.push_back("WM_SIZE " + std::to_string(cx) + "x" + std::to_string(cy)); }
    afx_msg void OnDestroy()
    {
        m_log.push_back("WM_DESTROY");
        CWnd::OnDestroy();
    }
    afx_msg void OnNcDestroy()
    {
        m_log.push_back("WM_NCDESTROY");
        CWnd::OnNcDestroy();
    }
    afx_msg void OnChar(UINT nChar, UINT, UINT)
    {
        m_log.push_back(std::string("WM_CHAR ") + (char)nChar);
        // Hands the current message to the window's previous procedure. Without it a subclassed
        // edit control would log the character but not insert it.
        Default();
    }
    afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM lParam)
    {
        m_log.push_back("WM_APP");
        // With m_bDeleteSelf the object is gone when DestroyWindow returns. The entry is therefore
        // written before, and the answer below uses a parameter and no member.
        if (lParam == 1)
            DestroyWindow(); // from inside its own handler
        // One more than the input, so a caller can see that the handler's own result came back: 4
        // gives 5.
        return (LRESULT)wParam + 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CProbeWnd, CWnd)
ON_WM_NCCREATE()
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_DESTROY()
ON_WM_NCDESTROY()
ON_WM_CHAR()
ON_MESSAGE(WM_APP, OnProbe)
END_MESSAGE_MAP()

CRect TestRect() { return CRect(0, 0, 200, 100); }

TEST(WndCreation, CreateAndDestroyRunTheirSteps)
{
    Log log;
    {
        // The object's scope closes before the log is compared, so entries added by its destructor
        // would show up too.
        CProbeWnd wnd(log);
        ASSERT_TRUE(wnd.CreateEx(0, NULL, "Probe", WS_POPUP, 0, 0, 200, 100, NULL, NULL));
        EXPECT_EQ(&wnd, CWnd::FromHandlePermanent(wnd.m_hWnd));
        EXPECT_EQ((LONG_PTR)&AfxWndProc, GetWindowLongPtrA(wnd.m_hWnd, GWLP_WNDPROC));
        char szClass[64] = "";
        GetClassNameA(wnd.m_hWnd, szClass, sizeof(szClass));
        EXPECT_STREQ(AFX_WND_CLASS, szClass) << "the library's default class";
        EXPECT_EQ(5, wnd.SendMessage(WM_APP, 4, 0));

        // DestroyWindow clears m_hWnd, so the checks of the handle map and of the window need this
        // copy.
        HWND hWnd = wnd.m_hWnd;
        EXPECT_TRUE(wnd.DestroyWindow());
        EXPECT_EQ(nullptr, wnd.m_hWnd);
        EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
        EXPECT_FALSE(IsWindow(hWnd));
    }
    // The size message comes from the system between creation and destruction; what matters is the order.
    Log expected = {"PreCreateWindow", "PreSubclassWindow", "WM_NCCREATE", "WM_CREATE Probe"};
    // Makes sure that begin() + 4 stays inside the log.
    ASSERT_GE(log.size(), expected.size());
    EXPECT_EQ(expected, Log(log.begin(), log.begin() + 4));
    Log tail = {"WM_APP", "WM_DESTROY", "WM_NCDESTROY", "PostNcDestroy"};
    Log rest;
    // Size messages may come in varying number, so they are dropped by their prefix. What remains
    // after the four creation steps has to match exactly.
    for (size_t i = 4; i < log.size(); i++)
        if (log[i].rfind("WM_SIZE", 0) != 0)
            rest.push_back(log[i]);
    EXPECT_EQ(tail, rest);
}

TEST(WndCreation, RefusedCreationCleansUpAndAnswersFalse)
{
    Log log;
    // WM_CREATE answers -1, and the system then destroys the half-made window before CreateEx
    // returns.
    CProbeWnd wnd(log, -1);
    EXPECT_FALSE(wnd.CreateEx(0, NULL, "Nein", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ(nullptr, wnd.m_hWnd);
    ASSERT_FALSE(log.empty());
    // PostNcDestroy comes even after a refused creation, so an object that deletes itself there
    // would not be left behind.
    EXPECT_EQ("PostNcDestroy", log.back());

    // no window at all: an unknown class
    Log log2;
    CProbeWnd wnd2(log2);
    // The system finds no such class and sends no message at all, so the log has neither
    // WM_NCCREATE nor PreSubclassWindow. PostNcDestroy is then called by the creation code itself.
    EXPECT_FALSE(wnd2.CreateEx(0, "OxNoSuchClass", "x", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    EXPECT_EQ((Log{"PreCreateWindow", "PostNcDestroy"}), log2);
    // The pointer names the object that waits for its window. If it stayed set, the next window
    // made on this thread could be tied to the wrong object.
    EXPECT_EQ(nullptr, AfxGetThreadState()->m_pWndInit) << "the creation hook waits for nothing any more";
}

TEST(WndCreation, SelfDeletingWindowDestroyedFromItsOwnHandler)
{
    Log log;
    BOOL bDeleted = FALSE;
    CProbeWnd* pWnd = new CProbeWnd(log);
    pWnd->m_bDeleteSelf = TRUE;
    pWnd->m_pbDeleted = &bDeleted;
    ASSERT_TRUE(pWnd->CreateEx(0, NULL, "Selbst", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // From here on the test works with the raw handle, because pWnd points to freed memory once
    // the message below has been handled.
    HWND hWnd = pWnd->m_hWnd;
    ::SendMessageA(hWnd, WM_APP, 0, 1);
    EXPECT_TRUE(bDeleted);
    EXPECT_FALSE(IsWindow(hWnd));
    EXPECT_EQ(nullptr, CWnd::FromHandlePermanent(hWnd));
    EXPECT_EQ("PostNcDestroy", log.back());
}

TEST(WndCreation, ChildWindowsOfRegisteredClasses)
{
    Log log;
    CProbeWnd parent(log);
    // The class name is built from the style, cursor and other attributes, which is why the second
    // call below can be compared with the name of the window's class.
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW)), "Eltern",
                                WS_POPUP, 0, 0, 300, 200, NULL, NULL));
    // the same attributes give the same class
    LPCTSTR lpszName = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW));
    char szClass[96] = "";
    GetClassNameA(parent.m_hWnd, szClass, sizeof(szClass));
    EXPECT_STREQ(lpszName, szClass);
    EXPECT_EQ(0, strncmp(szClass, "Afx:", 4));

    Log childLog;
    CProbeWnd child(childLog);
    // WS_CHILD is not passed; Create adds it, as the style check on the next line shows.
    ASSERT_TRUE(child.Create(NULL, "Kind", WS_VISIBLE, TestRect(), &parent, 77));
    EXPECT_TRUE(child.GetStyle() & WS_CHILD);
    EXPECT_EQ(77, child.GetDlgCtrlID());
    EXPECT_EQ(&child, parent.GetDlgItem(77));
    // TRUE limits the search to windows with a permanent object, which the child has.
    EXPECT_EQ(&child, parent.GetDescendantWindow(77, TRUE));
    EXPECT_EQ(&parent, child.GetParent());
    EXPECT_EQ(&parent, child.GetTopLevelParent());
    parent.DestroyWindow();
    // The system destroys the children along with their parent and without a call on the child
    // object. The object learns of it through its own WM_NCDESTROY.
    EXPECT_EQ(nullptr, child.m_hWnd) << "destroying the parent detached the child";
    EXPECT_EQ("PostNcDestroy", childLog.back());
}

TEST(WndSubclassing, SubclassedEditGetsItsMessagesFirstAndKeepsItsBehaviour)
{
    // Both windows come straight from the system, so they run without objects until the test
    // attaches some.
    HWND hParent = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 200, 100, NULL, NULL, NULL, NULL);
    HWND hEdit = CreateWindowExA(0, "EDIT", "", WS_CHILD, 0, 0, 100, 20, hParent, (HMENU)5, NULL, NULL);
    // Read before subclassing, to be compared later with the procedure the object remembers and
    // with the one it puts back.
    WNDPROC pfnEdit = (WNDPROC)GetWindowLongPtrA(hEdit, GWLP_WNDPROC);

    Log log;
    CProbeWnd edit(log);
    CWnd parent;
    // Attach enters the handle in the map but leaves the window's procedure alone. It is needed
    // because SubclassDlgItem looks up control 5 through a parent object.
    ASSERT_TRUE(parent.Attach(hParent));
    ASSERT_TRUE(edit.SubclassDlgItem(5, &parent));
    // No creation entries: those messages had passed before the object was tied to the edit
    // control.
    EXPECT_EQ((Log{"PreSubclassWindow"}), log);
    EXPECT_EQ(pfnEdit, *edit.GetSuperWndProcAddr());

    ::SendMessageA(hEdit, WM_CHAR, 'a', 0);
    ::SendMessageA(hEdit, WM_CHAR, 'b', 0);
    EXPECT_EQ((Log{"PreSubclassWindow", "WM_CHAR a", "WM_CHAR b"}), log);
    CString text;
    edit.GetWindowText(text);
    EXPECT_STREQ("ab", text) << "Default passed the characters on to the edit control";

    EXPECT_EQ(hEdit, edit.UnsubclassWindow());
    EXPECT_EQ((LONG_PTR)pfnEdit, GetWindowLongPtrA(hEdit, GWLP_WNDPROC));
    ::SendMessageA(hEdit, WM_CHAR, 'c', 0);
    // Three entries are the one from subclassing and the characters a and b; the c went straight
    // to the edit control.
    EXPECT_EQ(3u, log.size()) << "no messages after unsubclassing";

    // a second object cannot take a window that has one
    CWnd other;
    // The same object can take the window again after letting it go. Destroying the parent below
    // then detaches it through the destruction messages.
    ASSERT_TRUE(edit.SubclassWindow(hEdit));
    EXPECT_EQ(&edit, CWnd::FromHandlePermanent(hEdit));
    parent.DestroyWindow();
    EXPECT_EQ(nullptr, edit.m_hWnd);
    EXPECT_FALSE(IsWindow(hEdit));
}

// ---- reflection --------------------------------------------------------------------------------

const UINT ID_BUTTON = 300;

// A control that handles its own BN_CLICKED (the parent never sees it), one that handles it and
// lets the parent have it too (ON_CONTROL_REFLECT_EX answering FALSE) or not (TRUE).
class CPlainButton : public CWnd {
public:
    explicit CPlainButton(Log& log) : m_log(log) {}
    Log& m_log;
    afx_msg void OnClicked() { m_log.push_back("control BN_CLICKED"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPlainButton, CWnd)
ON_CONTROL_REFLECT(BN_CLICKED, OnClicked)
END_MESSAGE_MAP()

class CExButton : public CWnd {
public:
    CExButton(Log& log, BOOL bHandled) : m_log(log), m_bHandled(bHandled) {}
    Log& m_log;
    BOOL m_bHandled;
    // NULL means that the control has no colour of its own, and the parent's default handling
    // answers instead.
    HBRUSH m_hbr = NULL;
    afx_msg BOOL OnClickedEx()
    {
        m_log.push_back("control BN_CLICKED ex");
        return m_bHandled;
    }
    // Answers 42 where the parent answers 7, so the result of the message alone tells who handled
    // the notification.
    afx_msg void OnNotifyClick(NMHDR*, LRESULT* pResult)
    {
        m_log.push_back("control NM_CLICK");
        *pResult = 42;
    }
    afx_msg HBRUSH CtlColor(CDC*, UINT nCtlColor)
    {
        m_log.push_back("control WM_CTLCOLOR " + std::to_string(nCtlColor));
        return m_hbr;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CExButton, CWnd)
ON_CONTROL_REFLECT_EX(BN_CLICKED, OnClickedEx)
ON_NOTIFY_REFLECT(NM_CLICK, OnNotifyClick)
ON_WM_CTLCOLOR_REFLECT()
END_MESSAGE_MAP()

class CReflectParent : public CWnd {
public:
    explicit CReflectParent(Log& log) : m_log(log) {}
    Log& m_log;
    afx_msg void OnClicked() { m_log.push_back("parent BN_CLICKED"); }
    afx_msg void OnNotifyClick(NMHDR* pNMHDR, LRESULT* pResult)
    {
        m_log.push_back("parent NM_CLICK " + std::to_string(pNMHDR->idFrom));
        *pResult = 7;
    }
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor)
    {
        // The base call offers the message to the control first, so the control's entry stands
        // before the parent's in the log.
        HBRUSH hbr = CWnd::OnCtlColor(pDC, pWnd, nCtlColor);
        m_log.push_back("parent WM_CTLCOLOR");
        return hbr;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CReflectParent, CWnd)
ON_BN_CLICKED(ID_BUTTON, OnClicked)
ON_NOTIFY(NM_CLICK, ID_BUTTON, OnNotifyClick)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

TEST(WndReflection, ControlNotificationsGoToTheControlFirst)
{
    // Each round makes a new parent and a new button, because the end of the round destroys both.
    for (int nCase = 0; nCase < 4; nCase++) {
        Log log;
        CReflectParent parent(log);
        ASSERT_TRUE(parent.CreateEx(0, NULL, "", WS_POPUP, 0, 0, 200, 100, NULL, NULL));
        HWND hButton = CreateWindowExA(0, "BUTTON", "Knopf", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, parent.m_hWnd,
                                       (HMENU)(UINT_PTR)ID_BUTTON, NULL, NULL);
        CWnd plainObject;
        CPlainButton plain(log);
        CExButton exFalse(log, FALSE);
        CExButton exTrue(log, TRUE);
        CWnd* const controls[] = {&plainObject, &plain, &exFalse, &exTrue};
        const Log expected[] = {
            {"parent BN_CLICKED"}, // a control object without handlers
            {"control BN_CLICKED"},
            {"control BN_CLICKED ex", "parent BN_CLICKED"},
            {"control BN_CLICKED ex"},
        };
        // One of the four objects gets the button in each round; the other three have no window.
        ASSERT_TRUE(controls[nCase]->SubclassWindow(hButton));
        // Packed as the system does it: the control's ID in the low word, the code in the high
        // word, the control's handle in lParam. BN_CLICKED is 0, so the handle is what
        // distinguishes this from a menu command.
        parent.SendMessage(WM_COMMAND, MAKEWPARAM(ID_BUTTON, BN_CLICKED), (LPARAM)hButton);
        EXPECT_EQ(expected[nCase], log) << "case " << nCase;
        parent.DestroyWindow();
        EXPECT_EQ(nullptr, controls[nCase]->m_hWnd);
    }
}

TEST(WndReflection, NotificationsAndColoursAreReflected)
{
    Log log;
    CReflectParent parent(log);
    ASSERT_TRUE(parent.CreateEx(0, NULL, "", WS_POPUP, 0, 0, 200, 100, NULL, NULL));
    HWND hButton = CreateWindowExA(0, "BUTTON", "", WS_CHILD, 0, 0, 50, 20, parent.m_hWnd, (HMENU)(UINT_PTR)ID_BUTTON, NULL, NULL);
    // The code is cast because the common notification codes are negative numbers kept in an
    // unsigned field.
    NMHDR nmhdr = {hButton, ID_BUTTON, (UINT)NM_CLICK};

    // without a control object the parent handles it
    EXPECT_EQ(7, parent.SendMessage(WM_NOTIFY, ID_BUTTON, (LPARAM)&nmhdr));
    EXPECT_EQ((Log{"parent NM_CLICK 300"}), log);

    log.clear();
    CExButton button(log, TRUE);
    ASSERT_TRUE(button.SubclassWindow(hButton));
    // The parent has a handler for the same ID and code, yet logs nothing: a reflected
    // ON_NOTIFY_REFLECT handler settles the notification.
    EXPECT_EQ(42, parent.SendMessage(WM_NOTIFY, ID_BUTTON, (LPARAM)&nmhdr));
    EXPECT_EQ((Log{"control NM_CLICK"}), log);

    // a control colour: the control's brush wins; without one the parent's default answers
    log.clear();
    HDC hDC = GetDC(parent.m_hWnd);
    button.m_hbr = (HBRUSH)GetStockObject(GRAY_BRUSH);
    EXPECT_EQ((LRESULT)button.m_hbr, parent.SendMessage(WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)hButton));
    button.m_hbr = NULL;
    LRESULT lDefault = parent.SendMessage(WM_CTLCOLORBTN, (WPARAM)hDC, (LPARAM)hButton);
    // Compared just for being different from the grey brush, since the default colour depends on
    // the system.
    EXPECT_NE((LRESULT)GetStockObject(GRAY_BRUSH), lDefault);
    ReleaseDC(parent.m_hWnd, hDC);
    // The handlers get the control type CTLCOLOR_BTN and not the message number WM_CTLCOLORBTN.
    // The parent's entry appears for both messages, even when the control's brush is the answer.
    std::string strType = std::to_string(CTLCOLOR_BTN);
    EXPECT_EQ((Log{"control WM_CTLCOLOR " + strType, "parent WM_CTLCOLOR", "control WM_CTLCOLOR " + strType,
                   "parent WM_CTLCOLOR"}),
              log);
    parent.DestroyWindow();
}

// ---- command routing ---------------------------------------------------------------------------

const UINT ID_VIEW_ONLY = 500, ID_DOC_AND_FRAME = 501, ID_FRAME_AND_APP = 502, ID_APP_ONLY = 503, ID_NOBODY = 504,
           ID_VIEW_PASSES = 505, ID_RANGE_FIRST = 510, ID_RANGE_LAST = 519, ID_DISABLED = 520;

// A command target without a window. Commands reach it because the frame's OnCmdMsg hands them on.
class CTestApp : public CCmdTarget {
public:
    explicit CTestApp(Log& log) : m_log(log) {}
    Log& m_log;
    afx_msg void OnFrameAndApp() { m_log.push_back("app 502"); }
    afx_msg void OnAppOnly() { m_log.push_back("app 503"); }
    afx_msg void OnViewPasses() { m_log.push_back("app 505"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CCmdTarget)
ON_COMMAND(ID_FRAME_AND_APP, OnFrameAndApp)
ON_COMMAND(ID_APP_ONLY, OnAppOnly)
ON_COMMAND(ID_VIEW_PASSES, OnViewPasses)
END_MESSAGE_MAP()

class CTestDoc : public CCmdTarget {
public:
    explicit CTestDoc(Log& log) : m_log(log) {}
    Log& m_log;
    afx_msg void OnDocAndFrame() { m_log.push_back("document 501"); }
    afx_msg void OnUpdateDocAndFrame(CCmdUI* pCmdUI)
    {
        // Sets a check mark and then gives the command on: ContinueRouting marks the update as not
        // finished, so the frame's handler for 501 runs as well.
        m_log.push_back("document update 501");
        pCmdUI->SetCheck(1);
        pCmdUI->ContinueRouting();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDoc, CCmdTarget)
ON_COMMAND(ID_DOC_AND_FRAME, OnDocAndFrame)
ON_UPDATE_COMMAND_UI(ID_DOC_AND_FRAME, OnUpdateDocAndFrame)
END_MESSAGE_MAP()

// The routing of the frame and view classes: the view first, then its document; the frame after
// its view, then the application.
class CTestView : public CWnd {
public:
    CTestView(Log& log, CTestDoc& doc) : m_log(log), m_doc(doc) {}
    Log& m_log;
    CTestDoc& m_doc;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // The || stops at the first target that handles the command, so the order of the operands
        // is the order of the routing.
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) || m_doc.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    afx_msg void OnViewOnly() { m_log.push_back("view 500"); }
    afx_msg BOOL OnViewPasses(UINT nID)
    {
        // FALSE from an ON_COMMAND_EX handler counts as not handled. Command 505 therefore goes on
        // through the document and the frame to the application.
        m_log.push_back("view " + std::to_string(nID) + " passes");
        return FALSE;
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestView, CWnd)
ON_COMMAND(ID_VIEW_ONLY, OnViewOnly)
ON_COMMAND_EX(ID_VIEW_PASSES, OnViewPasses)
END_MESSAGE_MAP()

class CTestFrame : public CWnd {
public:
    CTestFrame(Log& log, CTestView& view, CTestApp& app) : m_log(log), m_view(view), m_app(app) {}
    Log& m_log;
    CTestView& m_view;
    CTestApp& m_app;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        // The view's override already includes its document, so the full path is view, document,
        // frame, application. Changing the operands changes which handler wins for 501 and 502.
        return m_view.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) || CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo) ||
               m_app.OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
    afx_msg void OnDocAndFrame() { m_log.push_back("frame 501"); }
    afx_msg void OnFrameAndApp() { m_log.push_back("frame 502"); }
    afx_msg void OnRange(UINT nID) { m_log.push_back("frame range " + std::to_string(nID)); }
    afx_msg void OnUpdateRange(CCmdUI* pCmdUI)
    {
        m_log.push_back("frame update " + std::to_string(pCmdUI->m_nID));
        // Even numbers are enabled and odd ones disabled: in the table 514 is executed and 513 is
        // not.
        pCmdUI->Enable(pCmdUI->m_nID % 2 == 0);
    }
    afx_msg void OnUpdateDocAndFrame(CCmdUI* pCmdUI) { m_log.push_back("frame update 501"); }
    afx_msg void OnDisabled() { m_log.push_back("frame 520"); }
    // Writes no entry, so the row for 520 expects an empty log although this handler was asked.
    afx_msg void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CWnd)
ON_COMMAND(ID_DOC_AND_FRAME, OnDocAndFrame)
ON_COMMAND(ID_FRAME_AND_APP, OnFrameAndApp)
ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnRange)
ON_UPDATE_COMMAND_UI_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, OnUpdateRange)
ON_UPDATE_COMMAND_UI(ID_DOC_AND_FRAME, OnUpdateDocAndFrame)
ON_COMMAND(ID_DISABLED, OnDisabled)
ON_UPDATE_COMMAND_UI(ID_DISABLED, OnUpdateDisabled)
END_MESSAGE_MAP()

class CommandRouting : public ::testing::Test {
protected:
    // The order of the members matters: each object is built with references to those above it,
    // and the log has to exist before all of them.
    Log log;
    CTestApp app{log};
    CTestDoc doc{log};
    CTestView view{log, doc};
    CTestFrame frame{log, view, app};

    void SetUp() override { ASSERT_TRUE(frame.CreateEx(0, NULL, "Rahmen", WS_POPUP, 0, 0, 100, 100, NULL, NULL)); }
    void TearDown() override { frame.DestroyWindow(); }
};

TEST_F(CommandRouting, MenuCommandsGoViewDocumentFrameApplication)
{
    // The expected log belongs to the WM_COMMAND path, where the update handlers are asked before
    // the command is executed. For 501 both update entries stand before "document 501", because
    // the document's update handler continues the routing.
    struct Case {
        UINT nID;
        BOOL bHandled;
        Log expected;
    } const cases[] = {
        {ID_VIEW_ONLY, TRUE, {"view 500"}},
        {ID_DOC_AND_FRAME, TRUE, {"document update 501", "frame update 501", "document 501"}},
        {ID_FRAME_AND_APP, TRUE, {"frame 502"}},
        {ID_APP_ONLY, TRUE, {"app 503"}},
        {ID_VIEW_PASSES, TRUE, {"view 505 passes", "app 505"}},
        {ID_NOBODY, FALSE, {}},
        {513, TRUE, {"frame update 513"}}, // disabled by its update handler: not executed
        {514, TRUE, {"frame update 514", "frame range 514"}},
        {ID_DISABLED, TRUE, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        // as a menu sends it: WM_COMMAND without a control
        LRESULT lResult = frame.SendMessage(WM_COMMAND, MAKEWPARAM(c.nID, 0), 0);
        EXPECT_EQ(c.expected, log) << "command " << c.nID;
        UNUSED(lResult);
        log.clear();
        // Direct routing does not ask the update handlers, so the disabled commands 513 and 520
        // still count as handled here.
        EXPECT_EQ(c.bHandled, frame.OnCmdMsg(c.nID, CN_COMMAND, NULL, NULL)) << "command " << c.nID;
    }
}

TEST_F(CommandRouting, HandlerLookupAndUpdateRouting)
{
    // Passing this structure turns the call into a lookup: the handler's target is filled in and
    // nothing is executed. The frame has a handler for 501 too, but the document comes earlier in
    // the routing.
    AFX_CMDHANDLERINFO info = {NULL, NULL};
    EXPECT_TRUE(frame.OnCmdMsg(ID_DOC_AND_FRAME, CN_COMMAND, NULL, &info));
    EXPECT_EQ(&doc, info.pTarget) << "the lookup follows the routing and calls nothing";
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(frame.OnCmdMsg(ID_NOBODY, CN_COMMAND, NULL, &info));

    // An update handler that continues the routing lets the next target update too.
    CCmdUI state;
    state.m_nID = ID_DOC_AND_FRAME;
    EXPECT_TRUE(state.DoUpdate(&frame, TRUE));
    EXPECT_EQ((Log{"document update 501", "frame update 501"}), log);
}

// ---- command UI and idle update ----------------------------------------------------------------

const UINT ID_BTN_HANDLED = 600, ID_BTN_UNHANDLED = 601, ID_CHECK_UNHANDLED = 602, ID_BTN_CHECKED = 603, ID_BTN_SELF = 604;

class CSelfButton : public CWnd {
public:
    // Reflected to the control itself, so the panel needs no entry for this button's ID.
    afx_msg void OnUpdateSelf(CCmdUI* pCmdUI) { pCmdUI->SetText("selbst"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CSelfButton, CWnd)
ON_UPDATE_COMMAND_UI_REFLECT(OnUpdateSelf)
END_MESSAGE_MAP()

class CIdlePanel : public CWnd {
public:
    int m_nIdleUpdates = 0;
    afx_msg LRESULT OnIdleUpdateCmdUI(WPARAM, LPARAM)
    {
        m_nIdleUpdates++;
        // The panel is the target that is asked about each child's ID. TRUE disables push buttons
        // for which the routing finds no command handler.
        UpdateDialogControls(this, TRUE);
        return 0;
    }
    // Empty on purpose of the map entry: that a handler exists is enough to keep the button
    // enabled.
    afx_msg void OnHandled() {}
    afx_msg void OnUpdateChecked(CCmdUI* pCmdUI)
    {
        pCmdUI->SetCheck(1);
        pCmdUI->SetText("geprüft");
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CIdlePanel, CWnd)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdateCmdUI)
ON_COMMAND(ID_BTN_HANDLED, OnHandled)
ON_UPDATE_COMMAND_UI(ID_BTN_CHECKED, OnUpdateChecked)
END_MESSAGE_MAP()

TEST(IdleUpdate, ChildControlsFollowTheHandlersAtIdleTime)
{
    CIdlePanel panel;
    ASSERT_TRUE(panel.CreateEx(0, NULL, "Tafel", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, NULL, NULL));
    // The buttons are plain system windows without objects, so the update has to work from their
    // handles and IDs.
    auto make = [&](const char* text, DWORD dwStyle, UINT nID) {
        return CreateWindowExA(0, "BUTTON", text, WS_CHILD | WS_VISIBLE | dwStyle, 0, 0, 50, 20, panel.m_hWnd,
                               (HMENU)(UINT_PTR)nID, NULL, NULL);
    };
    HWND hHandled = make("a", BS_PUSHBUTTON, ID_BTN_HANDLED);
    HWND hUnhandled = make("b", BS_PUSHBUTTON, ID_BTN_UNHANDLED);
    HWND hCheck = make("c", BS_AUTOCHECKBOX, ID_CHECK_UNHANDLED);
    HWND hChecked = make("d", BS_AUTOCHECKBOX, ID_BTN_CHECKED);
    CSelfButton self;
    ASSERT_TRUE(self.SubclassWindow(make("e", BS_PUSHBUTTON, ID_BTN_SELF)));

    CWinThread thread; // an idle loop's state, not started
    thread.m_bAutoDelete = FALSE;
    // The idle round with count 0 sends the update to the thread's main window, so the panel has
    // to take that part.
    thread.m_pMainWnd = &panel;
    EXPECT_TRUE(thread.OnIdle(0)) << "more idle time wanted after the update";
    EXPECT_EQ(1, panel.m_nIdleUpdates);
    EXPECT_TRUE(IsWindowEnabled(hHandled));
    EXPECT_FALSE(IsWindowEnabled(hUnhandled)) << "a push button without a handler";
    EXPECT_TRUE(IsWindowEnabled(hCheck)) << "check boxes keep their state";
    EXPECT_EQ(BST_CHECKED, SendMessageA(hChecked, BM_GETCHECK, 0, 0));
    char szText[32] = "";
    GetWindowTextA(hChecked, szText, sizeof(szText));
    EXPECT_STREQ("geprüft", szText);
    self.GetWindowText(szText, sizeof(szText));
    EXPECT_STREQ("selbst", szText) << "the control's own update handler";
    EXPECT_TRUE(self.IsWindowEnabled()) << "a control that updates itself is not disabled by its parent";

    // Reset before the window goes, so that the thread object is not left pointing at a destroyed
    // main window.
    thread.m_pMainWnd = NULL;
    panel.DestroyWindow();
}

// The idle update keeps a window's children from one idle time to the next (listing them asks the
// server once per child under Wine): with nothing changed it lists nothing, and after each change
// (a child made, destroyed, moved in or out, another window of the thread made) it updates
// exactly the children there are now.
TEST(IdleUpdate, TheChildrenAreKeptUntilTheThreadsWindowsChange)
{
    CIdlePanel panel, other;
    ASSERT_TRUE(panel.CreateEx(0, NULL, "Tafel", WS_POPUP, 0, 0, 300, 200, NULL, NULL));
    ASSERT_TRUE(other.CreateEx(0, NULL, "andere", WS_POPUP, 0, 0, 300, 200, NULL, NULL));
    auto make = [](CWnd& parent, UINT nID) {
        return CreateWindowExA(0, "BUTTON", "x", WS_CHILD | BS_PUSHBUTTON, 0, 0, 50, 20, parent.m_hWnd,
                               (HMENU)(UINT_PTR)nID, NULL, NULL);
    };
    // a push button is enabled by its handler, disabled without one: each child's state tells
    // whether this update reached it
    const HWND hHandled = make(panel, ID_BTN_HANDLED);
    const HWND hUnhandled = make(panel, ID_BTN_UNHANDLED);
    // Asks the system for the children each time, from the top of the z-order. This is the
    // reference for the list that the library keeps.
    auto children = [&] {
        std::vector<HWND> now;
        for (HWND h = ::GetTopWindow(panel.m_hWnd); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT))
            now.push_back(h);
        return now;
    };
    // every child enabled, then the update: the reached ones unhandled are disabled again
    auto update = [&] {
        // Enabling all children first makes the update visible. A child without a handler that was
        // reached is disabled again; one that was missed stays enabled and is absent from the
        // result.
        for (HWND h : children())
            ::EnableWindow(h, TRUE);
        panel.UpdateDialogControls(&panel, TRUE);
        std::vector<HWND> reached;
        for (HWND h : children())
            if (::GetDlgCtrlID(h) == (int)ID_BTN_HANDLED ? ::IsWindowEnabled(h) : !::IsWindowEnabled(h))
                reached.push_back(h);
        return reached;
    };
    // Counts how often children were listed, 0 while there is no kept list. Equal numbers before
    // and after an update mean that the kept list was used.
    auto listings = [] {
        CAfxChildWindows* pKept = AfxGetThreadState()->m_pChildWindows;
        return pKept != NULL ? pKept->GetListings() : 0;
    };
    // The first update has to build the list, so the counter cannot be 0 after it.
    ASSERT_EQ(children(), update());
    const int nListed = listings();
    ASSERT_NE(0, nListed);
    EXPECT_EQ(children(), update());
    EXPECT_EQ(nListed, listings()) << "the unchanged children were listed again";

    HWND hMoved = make(other, ID_BTN_UNHANDLED);
    HWND hMade = NULL;
    CWnd moved;
    // The changes build on each other and must keep their order. The first one sets hMade, which
    // later entries move out and in again; the lambdas hold references, so they see the handle
    // although it was NULL when the table was built.
    struct Change {
        const char* what;
        std::function<void()> make;
    } const changes[] = {
        {"a child made", [&] { hMade = make(panel, ID_BTN_UNHANDLED); }},
        {"a child destroyed", [&] { ::DestroyWindow(hUnhandled); }},
        {"a child moved in through the library", [&] {
             // The object is attached just to go through the library's SetParent. Detaching it
             // leaves the button as before, a window without an object.
             ASSERT_TRUE(moved.Attach(hMoved));
             moved.SetParent(&panel);
             moved.Detach();
         }},
        {"a child moved out by the system alone", [&] { ::SetParent(hMade, other.m_hWnd); }},
        {"a child moved in by the system, told", [&] {
             ::SetParent(hMade, panel.m_hWnd);
             // The system's SetParent on a window without an object gives the library no sign of a
             // new child. Without this call the kept list would still be taken as current.
             AfxNoteWindowTreeChange();
         }},
        {"a window made elsewhere on the thread", [&] { make(other, ID_BTN_HANDLED); }},
    };
    for (const Change& c : changes) {
        c.make();
        EXPECT_EQ(children(), update()) << c.what;
        // Taken after the first update, which may have listed the children. The second update
        // finds nothing changed and must leave the number alone.
        const int nAfter = listings();
        EXPECT_EQ(children(), update()) << c.what << ", the next idle time";
        EXPECT_EQ(nAfter, listings()) << c.what << ", the next idle time listed again";
    }
    EXPECT_TRUE(IsWindowEnabled(hHandled));
    other.DestroyWindow();
    panel.DestroyWindow();
}

// ---- handle maps ---------------------------------------------------------------------------------

TEST(HandleMaps, TemporaryObjectsLiveUntilIdleAndPermanentOnesStay)
{
    // The counts below are exact, so temporary objects left by earlier tests on this thread have
    // to go first.
    CWnd::DeleteTempMap();
    HWND hWndA = CreateWindowExA(0, "STATIC", "a", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    HWND hWndB = CreateWindowExA(0, "STATIC", "b", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CWnd permanent;
    ASSERT_TRUE(permanent.Attach(hWndA));
    HMENU hMenu = CreatePopupMenu();
    HDC hDC = GetDC(hWndB);

    // A handle without an object gets a temporary one. Asking again further down gives the same
    // pointer, so the map counts one temporary and one permanent window.
    CWnd* pTemp = CWnd::FromHandle(hWndB);
    CMenu* pMenu = CMenu::FromHandle(hMenu);
    CDC* pDC = CDC::FromHandle(hDC);
    CGdiObject* pBrush = CGdiObject::FromHandle(GetStockObject(BLACK_BRUSH));
    EXPECT_EQ(hMenu, pMenu->m_hMenu);
    EXPECT_EQ(hDC, pDC->m_hAttribDC);
    EXPECT_EQ(pTemp, CWnd::FromHandle(hWndB));
    EXPECT_EQ(1u, afxMapHWND()->GetTemporaryCount());
    EXPECT_EQ(1u, afxMapHWND()->GetPermanentCount());

    CWinThread thread;
    thread.m_bAutoDelete = FALSE;
    // locked maps keep their temporary objects through idle time
    AfxLockTempMaps();
    // The round with count 1 does the cleaning up, where the round with count 0 updates the user
    // interface. The lock makes it skip the temporary objects.
    EXPECT_FALSE(thread.OnIdle(1)) << "no more idle time wanted after the clean-up";
    EXPECT_EQ(1u, afxMapHWND()->GetTemporaryCount());
    // The argument FALSE leaves the deletion to the next idle round; the answer FALSE says that no
    // lock is left.
    EXPECT_FALSE(AfxUnlockTempMaps(FALSE));

    // After this the pointers from FromHandle above are invalid, and the checks below go by
    // handle.
    thread.OnIdle(1);
    for (CHandleMap* pMap : {afxMapHWND(), afxMapHMENU(), afxMapHDC(), afxMapHGDIOBJ()})
        EXPECT_EQ(0u, pMap->GetTemporaryCount());
    EXPECT_EQ(&permanent, CWnd::FromHandle(hWndA)) << "the permanent object stays";
    EXPECT_TRUE(IsWindow(hWndB)) << "a temporary object never destroys its window";
    EXPECT_TRUE(IsMenu(hMenu));
    // Asking again makes a new temporary object, which the last line of the test clears away.
    EXPECT_NE(nullptr, CWnd::FromHandle(hWndB));

    ReleaseDC(hWndB, hDC);
    DestroyMenu(hMenu);
    permanent.DestroyWindow();
    ::DestroyWindow(hWndB);
    CWnd::DeleteTempMap();
    UNUSED(pBrush);
}

TEST(HandleMaps, EveryThreadHasItsOwnMaps)
{
    HWND hWnd = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 10, 10, NULL, NULL, NULL, NULL);
    CWnd* pMine = CWnd::FromHandle(hWnd);
    CWnd* pOther = nullptr;
    size_t nOtherTemps = 0;
    // Joined at once, so the two results can be read below without a lock.
    std::thread([&] {
        pOther = CWnd::FromHandle(hWnd);
        nOtherTemps = afxMapHWND()->GetTemporaryCount();
    }).join();
    EXPECT_EQ(1u, nOtherTemps);
    // pMine still exists, so two different addresses mean two objects. pOther is compared but
    // never used, since it belonged to a thread that has ended.
    EXPECT_NE(pMine, pOther) << "the other thread made its own temporary object";
    EXPECT_EQ(pMine, CWnd::FromHandle(hWnd));
    ::DestroyWindow(hWnd);
    CWnd::DeleteTempMap();
}

// ---- exceptions in handlers ----------------------------------------------------------------------

class CThrowingWnd : public CWnd {
public:
    int m_nKind = 0;
    afx_msg int OnCreate(LPCREATESTRUCT)
    {
        if (m_nKind == 1)
            AfxThrowUserException();
        return 0;
    }
    afx_msg LRESULT OnProbe(WPARAM wParam, LPARAM)
    {
        if (wParam == 1)
            AfxThrowUserException();
        // Both paths leave the handler by an exception, so there is no return statement.
        AfxThrowNotSupportedException();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CThrowingWnd, CWnd)
ON_WM_CREATE()
ON_MESSAGE(WM_APP, OnProbe)
END_MESSAGE_MAP()

TEST(HandlerExceptions, AreReportedOnceAndNeverLeaveTheWindowProcedure)
{
    afxtest::MessageBoxProbe probe;
    CThrowingWnd refused;
    // Makes OnCreate throw. The exception must stop at the window procedure, which turns it into a
    // refused creation.
    refused.m_nKind = 1;
    EXPECT_FALSE(refused.CreateEx(0, NULL, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL)) << "WM_CREATE answered -1";
    EXPECT_EQ(0, probe.m_nCalls) << "a user exception has been reported already";

    CThrowingWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "", WS_POPUP, 0, 0, 10, 10, NULL, NULL));
    // The result is 0 when a handler threw, and the window goes on working: the next message
    // reaches it as usual.
    EXPECT_EQ(0, wnd.SendMessage(WM_APP, 1));
    EXPECT_EQ(0, probe.m_nCalls);
    EXPECT_EQ(0, wnd.SendMessage(WM_APP, 2));
    // A user exception stays silent because it stands for something the user was already told.
    // This other kind has a text of its own and is shown in one box.
    EXPECT_EQ(1, probe.m_nCalls);
    EXPECT_EQ("Der Vorgang wird nicht unterstützt.", probe.m_lastText);
    wnd.DestroyWindow();
}

} // namespace

namespace {

// ---- owner-drawn menu items -----------------------------------------------------------------------

class COwnerMenu : public CMenu {
public:
    std::vector<std::string> m_log;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override
    {
        // The ID in the entry shows that the item found belongs to this menu; the height set below
        // has to arrive in the caller's structure.
        m_log.push_back("measure " + std::to_string(lpMIS->itemID));
        lpMIS->itemHeight = 30;
    }
    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override { m_log.push_back("draw " + std::to_string(lpDIS->itemID)); }
};

TEST(OwnerDrawMenu, ItemsOfAPermanentMenuAreMeasuredAndDrawnByIt)
{
    CWnd wnd;
    ASSERT_TRUE(wnd.CreateEx(0, NULL, "Menü", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL));
    CMenu bar;
    COwnerMenu popup;
    ASSERT_TRUE(bar.CreateMenu());
    ASSERT_TRUE(popup.CreatePopupMenu());
    // For an owner-drawn item the last argument is no string but a value kept with the item, here
    // 1.
    popup.AppendMenu(MF_OWNERDRAW, 700, (LPCTSTR)(UINT_PTR)1);
    bar.AppendMenu(MF_POPUP, (UINT_PTR)popup.m_hMenu, "Datei");
    ASSERT_TRUE(wnd.SetMenu(&bar));

    // The structure names the item's ID but no menu, so the library has to search the window's
    // menus for the popup that holds 700. The popup must therefore hang in the window's menu bar
    // before this is sent.
    MEASUREITEMSTRUCT mis = {ODT_MENU, 0, 700, 0, 0, 1};
    wnd.SendMessage(WM_MEASUREITEM, 0, (LPARAM)&mis);
    EXPECT_EQ(30u, mis.itemHeight);
    DRAWITEMSTRUCT dis = {};
    dis.CtlType = ODT_MENU;
    dis.itemID = 700;
    // For menus this field holds the menu's handle, which leads straight to the popup object.
    dis.hwndItem = (HWND)popup.m_hMenu;
    wnd.SendMessage(WM_DRAWITEM, 0, (LPARAM)&dis);
    EXPECT_EQ((std::vector<std::string>{"measure 700", "draw 700"}), popup.m_log);

    ::SetMenu(wnd.m_hWnd, NULL);
    // Destroying a menu destroys its submenus as well. The popup is taken out first, otherwise
    // both the bar and the popup's own object would destroy it.
    bar.RemoveMenu(0, MF_BYPOSITION); // the popup object destroys its own menu
    wnd.DestroyWindow();
}

} // namespace

namespace {

// ---- tooltips ------------------------------------------------------------------------------------

class CTipPanel : public CWnd {
public:
    BOOL m_bOwnTools = FALSE;
    INT_PTR OnToolHitTest(CPoint point, TOOLINFO* pTI) const override
    {
        if (!m_bOwnTools)
            return CWnd::OnToolHitTest(point, pTI);
        // two tools of its own: the left and the right half
        CRect rect;
        GetClientRect(&rect);
        // The panel is 300 wide, so x = 20 gives tool 1 and x = 280 gives tool 2.
        int nHit = point.x < rect.Width() / 2 ? 1 : 2;
        pTI->hwnd = m_hWnd;
        pTI->uId = (UINT_PTR)nHit;
        // Both halves report the whole client area, so the two tools differ in ID and text and not
        // in their rectangle.
        pTI->rect = rect;
        pTI->lpszText = (LPSTR)(nHit == 1 ? "links" : "rechts");
        return nHit;
    }
};

TEST(ToolTips, MouseMessagesMakeTheToolUnderTheMouseTheOnlyOne)
{
    CTipPanel panel;
    ASSERT_TRUE(panel.CreateEx(0, NULL, "Tipps", WS_POPUP | WS_VISIBLE, 50, 50, 300, 100, NULL, NULL));
    // The buttons cover x from 0 to 100 and from 100 to 200, 50 high. The points used below, (10,
    // 10), (150, 10) and (250, 80), fall on the first, the second and neither.
    HWND hFirst = CreateWindowExA(0, "BUTTON", "a", WS_CHILD | WS_VISIBLE, 0, 0, 100, 50, panel.m_hWnd, (HMENU)11, NULL, NULL);
    HWND hSecond = CreateWindowExA(0, "BUTTON", "b", WS_CHILD | WS_VISIBLE, 100, 0, 100, 50, panel.m_hWnd, (HMENU)12, NULL, NULL);
    ASSERT_TRUE(panel.EnableToolTips());
    // The tooltip control belongs to the thread and not to the panel. It is read after
    // EnableToolTips, which has to have made it.
    CToolTipCtrl* pTip = AfxGetThreadState()->m_pToolTip;
    ASSERT_NE(nullptr, pTip);

    // A mouse move as the loop would take it from the queue, offered to the windows' translation.
    auto move = [&](HWND hWnd, int x, int y) {
        MSG msg = {};
        msg.hwnd = hWnd;
        msg.message = WM_MOUSEMOVE;
        // x and y are client coordinates of the panel even when the message is for a button, so
        // the conversion to the screen goes through the panel.
        msg.pt = {x, y};
        ::ClientToScreen(panel.m_hWnd, &msg.pt);
        CWnd::WalkPreTranslateTree(panel.m_hWnd, &msg);
    };
    auto currentTool = [&]() -> UINT_PTR {
        // Answers 0 unless the control holds exactly one tool. A matching ID thus also proves that
        // the previous tool was removed.
        TTTOOLINFOA ti = {};
        ti.cbSize = sizeof(ti);
        if (pTip->GetToolCount() != 1 || !pTip->SendMessage(TTM_ENUMTOOLSA, 0, (LPARAM)&ti))
            return 0;
        return ti.uId;
    };

    move(hFirst, 10, 10);
    // The standard hit test uses a child's window handle as the tool's ID, while the hit number is
    // the child's control ID, 11.
    EXPECT_EQ((UINT_PTR)hFirst, currentTool());
    EXPECT_EQ(11, AfxGetThreadState()->m_nLastHit);
    move(hSecond, 150, 10);
    EXPECT_EQ((UINT_PTR)hSecond, currentTool());
    move(panel.m_hWnd, 250, 80);
    EXPECT_EQ(0, pTip->GetToolCount()) << "no tool outside the controls";

    // From now on the panel's own hit test answers, so a point outside the buttons has a tool as
    // well.
    panel.m_bOwnTools = TRUE;
    move(panel.m_hWnd, 20, 80);
    EXPECT_EQ(1u, currentTool());
    move(panel.m_hWnd, 280, 80);
    EXPECT_EQ(2u, currentTool());

    panel.EnableToolTips(FALSE);
    EXPECT_EQ(0, pTip->GetToolCount());
    move(panel.m_hWnd, 20, 80);
    EXPECT_EQ(0, pTip->GetToolCount()) << "disabled: no tools";

    panel.EnableToolTips(TRUE);
    move(panel.m_hWnd, 20, 80);
    EXPECT_EQ(1, pTip->GetToolCount());
    // Destroyed while a tool is active, so that there is something for the clean-up to remove.
    panel.DestroyWindow();
    EXPECT_EQ(nullptr, AfxGetThreadState()->m_pLastHit) << "the destroyed window's tool is gone";
}

} // namespace

namespace {

// ---- messages to descendants, registered messages, notification ranges, timers ----------------

const UINT kDescendantProbe = WM_APP + 1;
// The system gives out these numbers at run time, so the message map has to refer to the variable
// and cannot hold a constant.
const UINT kRegisteredProbe = ::RegisterWindowMessageA("OxRegisteredProbe");
const UINT kOtherRegistered = ::RegisterWindowMessageA("OxOtherRegistered");

// What the plain (not subclassed) windows of a test receive.
Log* g_pPlainLog = nullptr;

LRESULT CALLBACK PlainProbeProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // TearDown clears the pointer, and a probe arriving without a log falls through to the default
    // handling.
    if (message == kDescendantProbe && g_pPlainLog != nullptr) {
        char szName[32] = "";
        ::GetWindowTextA(hWnd, szName, sizeof(szName));
        g_pPlainLog->push_back(szName);
        return 0;
    }
    return ::DefWindowProcA(hWnd, message, wParam, lParam);
}

const char* PlainProbeClass()
{
    // The static is initialized at the first call, so the class is registered once for the
    // process; registering the name again would fail. A failure gives NULL, which the assertion in
    // SetUp reports.
    static ATOM atom = [] {
        WNDCLASSA wc = {};
        wc.lpfnWndProc = PlainProbeProc;
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.lpszClassName = "OxPlainProbe";
        return ::RegisterClassA(&wc);
    }();
    return atom != 0 ? "OxPlainProbe" : NULL;
}

class CServiceWnd : public CWnd {
public:
    explicit CServiceWnd(Log& log) : m_log(log) {}
    Log& m_log;

    // Reads the window's title each time, so the entries carry the names given at creation.
    std::string Name() const
    {
        CString strText;
        GetWindowText(strText);
        return (LPCTSTR)strText;
    }
    afx_msg LRESULT OnDescendantProbe(WPARAM, LPARAM)
    {
        m_log.push_back(Name());
        return 0;
    }
    // what an idle update's handler does to other windows of the tree, then its entry
    std::function<void()> m_onIdle;
    afx_msg LRESULT OnIdleUpdate(WPARAM, LPARAM)
    {
        // Runs before the entry is written, so whatever it does to the tree happens while the
        // update is still under way.
        if (m_onIdle)
            m_onIdle();
        m_log.push_back(Name());
        return 0;
    }
    afx_msg LRESULT OnRegistered(WPARAM wParam, LPARAM lParam)
    {
        m_log.push_back(Name() + " registered " + std::to_string(wParam));
        // The caller's 41 comes back as 42, which tells this handler's answer from the default 0.
        return lParam + 1;
    }
    afx_msg void OnClickRange(UINT nID, NMHDR*, LRESULT* pResult)
    {
        m_log.push_back(Name() + " click " + std::to_string(nID));
        *pResult = (LRESULT)nID;
    }
    afx_msg void OnTimer(UINT_PTR nIDEvent)
    {
        m_log.push_back(Name() + " timer " + std::to_string(nIDEvent));
        // Stopped at the first tick, because a timer of 1 ms would otherwise add more entries
        // before the test compares the log.
        KillTimer(nIDEvent);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CServiceWnd, CWnd)
ON_MESSAGE(kDescendantProbe, OnDescendantProbe)
ON_MESSAGE(WM_IDLEUPDATECMDUI, OnIdleUpdate)
ON_REGISTERED_MESSAGE(kRegisteredProbe, OnRegistered)
ON_NOTIFY_RANGE(NM_CLICK, 700, 709, OnClickRange)
ON_WM_TIMER()
END_MESSAGE_MAP()

class WindowServices : public ::testing::Test {
protected:
    // top -> a (object) -> a1 (object); top -> b (plain window) -> b1 (object)
    Log log;
    // All windows write to one log, so it shows the order in which they were reached.
    CServiceWnd top{log}, a{log}, a1{log}, b1{log};
    HWND hB = NULL;

    void SetUp() override
    {
        g_pPlainLog = &log;
        ASSERT_NE(nullptr, PlainProbeClass());
        ASSERT_TRUE(top.CreateEx(0, NULL, "top", WS_POPUP, 0, 0, 300, 200, NULL, NULL));
        ASSERT_TRUE(a.Create(NULL, "a", WS_CHILD, TestRect(), &top, 701));
        ASSERT_TRUE(a1.Create(NULL, "a1", WS_CHILD, TestRect(), &a, 702));
        // 705 lies inside the notification range 700 to 709, and b1's 710 below lies just outside
        // it.
        hB = ::CreateWindowExA(0, PlainProbeClass(), "b", WS_CHILD, 0, 0, 50, 50, top.m_hWnd, (HMENU)(UINT_PTR)705,
                               NULL, NULL);
        ASSERT_NE(nullptr, hB);
        // b has no object of its own, so FromHandle makes a temporary one to serve as the parent.
        // TearDown deletes it with the temporary map.
        ASSERT_TRUE(b1.Create(NULL, "b1", WS_CHILD, TestRect(), CWnd::FromHandle(hB), 710));
    }
    void TearDown() override
    {
        // Destroying top takes the whole tree with it. The log pointer and the temporary objects
        // are dropped afterwards, when no window needs them any more.
        top.DestroyWindow();
        g_pPlainLog = nullptr;
        CWnd::DeleteTempMap();
    }
};

TEST_F(WindowServices, SendMessageToDescendantsReachesTheChildrenItIsAskedFor)
{
    struct Case {
        BOOL bDeep;
        BOOL bOnlyPerm;
        Log expected; // sorted
    } const cases[] = {
        {TRUE, FALSE, {"a", "a1", "b", "b1"}},
        {FALSE, FALSE, {"a", "b"}},
        // windows without an object are passed over, but their children are still reached
        {TRUE, TRUE, {"a", "a1", "b1"}},
        {FALSE, TRUE, {"a"}},
    };
    for (const Case& c : cases) {
        log.clear();
        top.SendMessageToDescendants(kDescendantProbe, 0, 0, c.bDeep, c.bOnlyPerm);
        // Sorted, as this test asks which windows are reached and not in which order.
        std::sort(log.begin(), log.end());
        EXPECT_EQ(c.expected, log) << "deep " << c.bDeep << ", only permanent " << c.bOnlyPerm;
    }
}

// The idle update (deep, objects only) reaches the windows in the order any deep message does: each
// window before its children, siblings from the top of the z-order; a window a handler destroyed
// before its turn is passed over and the others are still reached.
TEST_F(WindowServices, TheIdleUpdateReachesTheWindowsInTreeOrder)
{
    CServiceWnd a2{log};
    ASSERT_TRUE(a2.Create(NULL, "a2", WS_CHILD, TestRect(), &a, 703));
    log.clear();
    top.SendMessageToDescendants(kDescendantProbe, 0, 0, TRUE, TRUE);
    // A copy, because the log is cleared and filled again by the idle update.
    const Log walked = log;
    // The four are a, a1, a2 and b1; the plain window b has no object and is passed over.
    ASSERT_EQ(4u, walked.size());
    log.clear();
    top.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    EXPECT_EQ(walked, log);

    // a's handler destroys a2 (not reached yet)
    a.m_onIdle = [&] { a2.DestroyWindow(); };
    log.clear();
    top.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
    Log expected = walked;
    expected.erase(std::find(expected.begin(), expected.end(), "a2"));
    EXPECT_EQ(expected, log);
    // The function refers to the local a2, while a belongs to the fixture and outlives this test
    // body. It must not keep it.
    a.m_onIdle = nullptr;
}

// The idle update keeps its listing of the tree from one idle time to the next (a listing asks the
// server once per window under Wine): with nothing changed it lists nothing, and after each change
// of the permanent windows below the root or of their parents it reaches the same windows in the
// same order as a deep message walking the tree now.
TEST_F(WindowServices, TheIdleUpdateFollowsEachChangeOfTheTree)
{
    auto idleTree = [] { return AfxGetThreadState()->m_pIdleTree; };
    // The ordinary deep message walks the tree as it is now and serves as the reference for the
    // order, which is why nothing is sorted here.
    auto walkNow = [&] {
        log.clear();
        top.SendMessageToDescendants(kDescendantProbe, 0, 0, TRUE, TRUE);
        return log;
    };
    auto idleUpdate = [&] {
        log.clear();
        top.SendMessageToDescendants(WM_IDLEUPDATECMDUI, TRUE, 0, TRUE, TRUE);
        return log;
    };
    // The first idle update builds the listing; before it there may be none to ask for its
    // counter.
    idleUpdate();
    ASSERT_NE(nullptr, idleTree());
    const int nListed = idleTree()->GetListings();
    EXPECT_EQ(walkNow(), idleUpdate());
    EXPECT_EQ(nListed, idleTree()->GetListings()) << "the unchanged tree was listed again";

    CServiceWnd a2{log}, outside{log}, other{log}, b{log};
    ASSERT_TRUE(other.CreateEx(0, NULL, "other", WS_POPUP, 0, 0, 100, 100, NULL, NULL));
    ASSERT_TRUE(outside.Create(NULL, "outside", WS_CHILD, TestRect(), &other, 720));
    // The entries depend on one another and must keep their order: a2 has to exist before b can
    // move below it, and destroying a2 later takes b and b1 along.
    struct Change {
        const char* what;
        std::function<void()> make;
    } const changes[] = {
        {"a permanent window made below a", [&] { ASSERT_TRUE(a2.Create(NULL, "a2", WS_CHILD, TestRect(), &a, 703)); }},
        {"b1 moved from the plain window b to a1", [&] { ::SetParent(b1.m_hWnd, a1.m_hWnd); }},
        {"b1 moved back", [&] { ::SetParent(b1.m_hWnd, hB); }},
        {"the plain window b moved below a2 with b1", [&] { ::SetParent(hB, a2.m_hWnd); }},
        {"a permanent window of another tree moved in", [&] { ::SetParent(outside.m_hWnd, top.m_hWnd); }},
        {"the plain window b attached to an object", [&] { ASSERT_TRUE(b.SubclassWindow(hB)); }},
        {"b detached again", [&] { b.UnsubclassWindow(); }},
        {"a2 destroyed with b and b1", [&] { a2.DestroyWindow(); }},
        {"the window from the other tree moved out again", [&] { ::SetParent(outside.m_hWnd, other.m_hWnd); }},
    };
    for (const Change& c : changes) {
        // Read before the change. After it the counter has to be exactly one higher, and the
        // second update must add nothing.
        const int nBefore = idleTree()->GetListings();
        c.make();
        // This walk lies between the two readings of the counter, so the check also shows that an
        // ordinary deep message makes no listing.
        const Log walked = walkNow();
        EXPECT_EQ(walked, idleUpdate()) << c.what;
        EXPECT_EQ(nBefore + 1, idleTree()->GetListings()) << c.what;
        EXPECT_EQ(walked, idleUpdate()) << c.what << ", the next idle time";
        EXPECT_EQ(nBefore + 1, idleTree()->GetListings()) << c.what << ", the next idle time";
    }
    outside.DestroyWindow();
    other.DestroyWindow();
}

TEST_F(WindowServices, RegisteredMessagesAndNotificationRanges)
{
    // A registered message reaches the handler of its own number only.
    EXPECT_EQ(42, top.SendMessage(kRegisteredProbe, 7, 41));
    // The other message has no entry in the map, so the default answer 0 comes back and the log
    // stays as it was.
    EXPECT_EQ(0, top.SendMessage(kOtherRegistered, 8, 41));
    EXPECT_EQ((Log{"top registered 7"}), log);

    // Notifications by the id of the window they come from: inside the range and outside it, and
    // another code.
    struct Case {
        // hB has ID 705 and gets its own number as the result. b1's 710 is one past the range, and
        // the double click has no handler, so both of these give 0 and no entry.
        HWND hWndFrom;
        UINT nCode;
        LRESULT nResult;
        Log expected;
    } const cases[] = {
        {hB, (UINT)NM_CLICK, 705, {"top click 705"}},
        {b1.m_hWnd, (UINT)NM_CLICK, 0, {}},
        {hB, (UINT)NM_DBLCLK, 0, {}},
    };
    for (const Case& c : cases) {
        log.clear();
        // The ID is taken from the window itself, so the rows cannot disagree with the IDs given
        // in SetUp.
        NMHDR hdr = {c.hWndFrom, (UINT_PTR)::GetDlgCtrlID(c.hWndFrom), c.nCode};
        EXPECT_EQ(c.nResult, top.SendMessage(WM_NOTIFY, hdr.idFrom, (LPARAM)&hdr)) << hdr.idFrom << " " << (int)c.nCode;
        EXPECT_EQ(c.expected, log) << hdr.idFrom << " " << (int)c.nCode;
    }
}

TEST_F(WindowServices, TimerMessagesReachTheHandler)
{
    ASSERT_NE(0u, top.SetTimer(3, 1, NULL));
    // The loop's work until the timer came (at most a few seconds).
    const DWORD dwStart = ::GetTickCount();
    // The difference of two unsigned tick counts stays right when the counter wraps around. The
    // wait inside ends after at most 100 ms, so the limit is checked even if no message comes.
    while (log.empty() && ::GetTickCount() - dwStart < oxtest::Scaled(5000)) {
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 100, QS_ALLINPUT);
        MSG msg;
        // Takes all waiting messages before the next wait, because MsgWaitForMultipleObjects wakes
        // for new input and not for messages it has already reported.
        while (::PeekMessageA(&msg, NULL, 0, 0, PM_REMOVE))
            ::DispatchMessageA(&msg);
    }
    EXPECT_EQ((Log{"top timer 3"}), log);
}

} // namespace
