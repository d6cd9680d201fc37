// OLE control containment with a real control (afx_test_control.dll, registered for the tests):
// CreateControl, the control's properties and methods through its CWnd, its events (by-reference
// arguments included) through the event sink maps and the command routing, ambient properties,
// controls in dialog and form templates with their initial data, and their end with their
// windows.
#include <gtest/gtest.h>

#include <afxext.h>

#include "InitialUpdateLog.h"
#include "MessageBoxProbe.h"
#include "OleTestResource.h"
#include "OleTestSupport.h"
#include "TestControlShared.h"

namespace {

// Set once by SetUpTestSuite before the first test. LiveControls, TearDownTestSuite and the class
// object hook look up the library's exports through it.
HMODULE g_hControlDll = NULL;

// Asks the library itself how many of its objects are alive. When the export is not found the
// answer is -1, which matches none of the expected counts, so a missing export shows up as a
// failure and not as "no controls left".
LONG LiveControls()
{
    OXTC_OBJECTCOUNT pfnCount = reinterpret_cast<OXTC_OBJECTCOUNT>(GetProcAddress(g_hControlDll, "OxTestControlObjects"));
    return pfnCount != NULL ? pfnCount() : -1;
}

// Client coordinates of the parent as left, top, right, bottom: a control 120 wide and 30 high at
// (10, 20).
const RECT kRect = {10, 20, 130, 50};

// A window that receives the events of its controls 1 and 2.
class CHost : public CWnd {
public:
    // One text for each handler call, in the order of the calls. Tests compare the whole list, so
    // an event delivered twice or in the wrong order is noticed as well.
    std::vector<std::string> m_events;
    short m_nCorrectDay = 0; // written into DateChanged's day
    int m_nThrow = 0;        // 1: CUserException, 2: a dispatch exception from the handlers
    long m_nBackColor = -1;  // the ambient back colour answered, when not -1

    // The host is made without WS_VISIBLE and stays hidden. Tests therefore look at the style bits
    // of a control; IsWindowVisible would answer FALSE for a child of a hidden window.
    BOOL Make()
    {
        return CreateEx(0, NULL, "Behälter", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0, 400, 300, NULL, NULL);
    }
    void Record(const std::string& strEvent)
    {
        // The event is recorded before anything is thrown, so the list shows that the handler ran
        // even when it then fails.
        m_events.push_back(strEvent);
        if (m_nThrow == 1)
            AfxThrowUserException();
        if (m_nThrow == 2)
            AfxThrowOleDispatchException(5, "Fehler im Ereignis");
    }
    void OnChanged() { Record("changed"); }
    void OnSpin(short nDirection) { Record("spin " + std::to_string(nDirection)); }
    // The pointers lead to the control's own variables, so what is written here goes back to it.
    // The values are recorded before they are changed: 31.5.2024 is recorded as such, then the
    // year becomes 2025, and the day changes only when m_nCorrectDay is not 0. When Record throws,
    // nothing is changed.
    void OnDateChanged(short* pUnused, short* pDay, short* pMonth, short* pYear)
    {
        Record("date " + std::to_string(*pUnused) + " " + std::to_string(*pDay) + "." + std::to_string(*pMonth) + "." +
               std::to_string(*pYear));
        if (m_nCorrectDay != 0)
            *pDay = m_nCorrectDay;
        *pYear += 1;
    }
    void OnItemChanged(short nItem, LPCTSTR lpszKey, long x)
    {
        Record("item " + std::to_string(nItem) + " " + lpszKey + " " + std::to_string(x));
    }
    void OnOtherSpin(short nDirection) { Record("other spin " + std::to_string(nDirection)); }
    // TRUE means that pvar holds the answer. Only the back colour is answered here, and only when
    // a test has set one; other ambient properties, the user mode among them, get the base class's
    // answer.
    BOOL OnAmbientProperty(COleControlSite* pSite, DISPID dispid, VARIANT* pvar) override
    {
        if (dispid == DISPID_AMBIENT_BACKCOLOR && m_nBackColor != -1) {
            pvar->vt = VT_I4;
            pvar->lVal = m_nBackColor;
            return TRUE;
        }
        return CWnd::OnAmbientProperty(pSite, dispid, pvar);
    }
    DECLARE_EVENTSINK_MAP()
};

// An entry is chosen by control id and event id together, so the spin events of controls 1 and 2
// go to different handlers. The VTS list must match the handler's parameters in number, order and
// type, because the arguments are unpacked by it: VTS_PI2 stands for a short*, VTS_BSTR arrives as
// LPCTSTR.
BEGIN_EVENTSINK_MAP(CHost, CWnd)
ON_EVENT(CHost, 1, OXTC_EVENT_CHANGED, OnChanged, VTS_NONE)
ON_EVENT(CHost, 1, OXTC_EVENT_SPIN, OnSpin, VTS_I2)
ON_EVENT(CHost, 1, OXTC_EVENT_DATECHANGED, OnDateChanged, VTS_PI2 VTS_PI2 VTS_PI2 VTS_PI2)
ON_EVENT(CHost, 1, OXTC_EVENT_ITEMCHANGED, OnItemChanged, VTS_I2 VTS_BSTR VTS_I4)
ON_EVENT(CHost, 2, OXTC_EVENT_SPIN, OnOtherSpin, VTS_I2)
END_EVENTSINK_MAP()

// A derived window keeps its base class's entries and adds its own.
class CDerivedHost : public CHost {
public:
    void OnSecondChanged() { Record("second changed"); }
    // answered FALSE: not handled
    BOOL OnSecondItem(short, LPCTSTR, long)
    {
        Record("second item");
        // The result says only that the event was not handled. The handler has run by then, so its
        // record is still found in the list.
        return FALSE;
    }
    DECLARE_EVENTSINK_MAP()
};

// Naming CHost as the base map is what links the two: an event with no entry here, such as the
// spin of control 1, is looked up in CHost's map next.
BEGIN_EVENTSINK_MAP(CDerivedHost, CHost)
ON_EVENT(CDerivedHost, 2, OXTC_EVENT_CHANGED, OnSecondChanged, VTS_NONE)
ON_EVENT(CDerivedHost, 2, OXTC_EVENT_ITEMCHANGED, OnSecondItem, VTS_I2 VTS_BSTR VTS_I4)
END_EVENTSINK_MAP()

// Events reach another command target when the window routes its commands there.
class CEventTarget : public CCmdTarget {
public:
    std::vector<std::string> m_events;
    void OnSpin(short nDirection) { m_events.push_back("target spin " + std::to_string(nDirection)); }
    DECLARE_EVENTSINK_MAP()
};

// The target has no window and no controls of its own. The 1 is the id that the control has in the
// window that routes its events here.
BEGIN_EVENTSINK_MAP(CEventTarget, CCmdTarget)
ON_EVENT(CEventTarget, 1, OXTC_EVENT_SPIN, OnSpin, VTS_I2)
END_EVENTSINK_MAP()

class CRoutingHost : public CWnd {
public:
    // Not owned. The target has to live as long as the window may still pass events on to it.
    CCmdTarget* m_pTarget = nullptr;
    // Control events travel through OnCmdMsg like commands, with their arguments behind pExtra.
    // The target is asked first, and its TRUE ends the search; otherwise the window looks in its
    // own maps.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override
    {
        if (m_pTarget != nullptr && m_pTarget->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
            return TRUE;
        return CWnd::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    }
};

class ControlContainerTest : public ::testing::Test {
protected:
    // Runs once for the suite. Registering comes before any test because CreateControl finds the
    // control's class by its id or ProgID in the registry.
    static void SetUpTestSuite()
    {
        g_hControlDll = LoadLibraryA(OXTC_DLL);
        ASSERT_NE(nullptr, g_hControlDll);
        auto pfnRegister = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(g_hControlDll, "DllRegisterServer"));
        ASSERT_NE(nullptr, pfnRegister);
        ASSERT_EQ(S_OK, pfnRegister());
    }
    static void TearDownTestSuite()
    {
        auto pfnUnregister = reinterpret_cast<HRESULT(WINAPI*)()>(GetProcAddress(g_hControlDll, "DllUnregisterServer"));
        // The export may be missing when the set-up failed half-way, as this function runs in that
        // case too.
        if (pfnUnregister != NULL)
            pfnUnregister();
    }
    void TearDown() override
    {
        // The order matters: messages still waiting are handled first, then the temporary CWnd
        // objects that GetDlgItem and the like have made are dropped, which MFC otherwise does in
        // its idle processing. Only after that is the count of living controls taken.
        afxtest::PumpMessages();
        CWnd::DeleteTempMap();
        EXPECT_EQ(0, LiveControls()) << "every control is released with its window";
    }

    // Fires an event of the control and answers what the sink told it.
    static HRESULT Fire(CWnd& ctl, short nEvent, short nArg)
    {
        // The control's method takes two shorts, the number of the event and a value from which
        // the control makes the event's arguments.
        static const BYTE parms[] = VTS_I2 VTS_I2;
        ctl.InvokeHelper(OXTC_FIRE, DISPATCH_METHOD, VT_EMPTY, NULL, parms, nEvent, nArg);
        // A failing handler does not make the call above fail. The control keeps the result it got
        // from the sink, and it is read back here in a second call. The event has been delivered
        // by then, so callers can look at the recorded events at once, without pumping messages.
        long nResult = 0;
        ctl.GetProperty(OXTC_LASTRESULT, VT_I4, &nResult);
        return (HRESULT)nResult;
    }
};

TEST_F(ControlContainerTest, CreateControlMakesTheControlAChildWindowOfItsParent)
{
    CHost host;
    ASSERT_TRUE(host.Make());
    struct Case {
        const char* pszWhat;
        int nHow; // 0 CLSID, 1 ProgID, 2 "{...}" text
        DWORD dwStyle;
    };
    // Each way of naming the class is paired with a different mix of styles, so that visible, tab
    // stop and disabled are each seen both set and not set.
    const Case cases[] = {
        {"by class id", 0, WS_VISIBLE | WS_TABSTOP},
        {"by ProgID", 1, WS_VISIBLE},
        {"by class id text", 2, WS_TABSTOP | WS_DISABLED},
    };
    for (const Case& c : cases) {
        CWnd ctl;
        BOOL bCreated = c.nHow == 0   ? ctl.CreateControl(CLSID_OxTestControl, "Probe", c.dwStyle, kRect, &host, 1)
                        : c.nHow == 1 ? ctl.CreateControl(OXTC_PROGID, "Probe", c.dwStyle, kRect, &host, 1)
                                      : ctl.CreateControl("{8E21C6A1-3B7D-4F52-A0C4-6D1E9B7F2A11}", "Probe", c.dwStyle,
                                                          kRect, &host, 1);
        ASSERT_TRUE(bCreated) << c.pszWhat;
        EXPECT_EQ(1, LiveControls());
        ASSERT_NE(nullptr, ctl.m_hWnd);
        EXPECT_EQ(host.m_hWnd, ::GetParent(ctl.m_hWnd)) << c.pszWhat;
        EXPECT_EQ(1, ::GetDlgCtrlID(ctl.m_hWnd));
        // The caller's CWnd is itself the permanent object for the control's window, not a
        // temporary wrapper around it.
        EXPECT_EQ(&ctl, CWnd::FromHandlePermanent(ctl.m_hWnd));
        DWORD dwStyle = (DWORD)::GetWindowLongA(ctl.m_hWnd, GWL_STYLE);
        // Only the three bits that the cases vary are compared. The control's window has further
        // styles, such as those of a child window, that were not asked for here.
        EXPECT_EQ(c.dwStyle & (WS_VISIBLE | WS_TABSTOP | WS_DISABLED), dwStyle & (WS_VISIBLE | WS_TABSTOP | WS_DISABLED))
            << c.pszWhat;
        CRect rect;
        ctl.GetWindowRect(&rect);
        // GetWindowRect answers screen coordinates; both corners are brought back to the host's
        // client area, in which kRect was given.
        host.ScreenToClient(&rect);
        EXPECT_EQ(CRect(kRect), rect) << c.pszWhat;

        IOleObject* pObject = NULL;
        ASSERT_NE(nullptr, ctl.GetControlUnknown());
        ASSERT_EQ(S_OK, ctl.GetControlUnknown()->QueryInterface(IID_IOleObject, (void**)&pObject));
        CLSID clsid;
        pObject->GetUserClassID(&clsid);
        EXPECT_TRUE(IsEqualCLSID(CLSID_OxTestControl, clsid));
        // QueryInterface has added a reference. Without this release the control would outlive its
        // window and the count below would be 1 instead of 0.
        pObject->Release();
        EXPECT_EQ(nullptr, host.GetControlUnknown()) << "the container is no control";

        // The host stays alive, so the checks that follow show what the control's own end does.
        // The next case can then use id 1 again.
        EXPECT_TRUE(ctl.DestroyWindow());
        EXPECT_EQ(nullptr, ctl.m_hWnd);
        EXPECT_EQ(nullptr, ctl.m_pCtrlSite);
        EXPECT_EQ(0, LiveControls()) << c.pszWhat << ": the control goes with its window";
        EXPECT_EQ(nullptr, ::GetWindow(host.m_hWnd, GW_CHILD));
    }
    host.DestroyWindow();
}

TEST_F(ControlContainerTest, AControlThatCannotBeMadeLeavesNothingBehind)
{
    CHost host;
    ASSERT_TRUE(host.Make());
    // The same object goes through every failing attempt, so a failure must leave it unattached
    // and ready for the next one.
    CWnd ctl;
    EXPECT_FALSE(ctl.CreateControl(CLSID_OxNoSuchControl, "", WS_VISIBLE, kRect, &host, 1));
    EXPECT_FALSE(ctl.CreateControl("OX.Gibt.Es.Nicht", "", WS_VISIBLE, kRect, &host, 1));
    EXPECT_FALSE(ctl.CreateControl("{kein Klassenbezeichner}", "", WS_VISIBLE, kRect, &host, 1));
    EXPECT_FALSE(ctl.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, kRect, NULL, 1)) << "no parent";
    EXPECT_EQ(nullptr, ctl.m_hWnd);
    EXPECT_EQ(nullptr, ::GetWindow(host.m_hWnd, GW_CHILD));
    // The host's container object is there although no control was made. What must not remain is
    // an entry in its list for an attempt that failed.
    ASSERT_NE(nullptr, host.m_pCtrlCont);
    EXPECT_TRUE(host.m_pCtrlCont->m_listSites.IsEmpty()) << "no site is left";

    // Without control containment there are no controls.
    COccManager* pOccManager = AfxGetOccManager();
    // The manager is state of the whole program, not of a window. Without it CreateControl fails
    // even for the registered class that works elsewhere, and the parent gets no container object.
    AfxSetOccManager(NULL);
    CHost plain;
    ASSERT_TRUE(plain.Make());
    EXPECT_FALSE(ctl.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, kRect, &plain, 1));
    EXPECT_EQ(nullptr, plain.m_pCtrlCont);
    plain.DestroyWindow();
    // Put back before the test ends, because the controls of the other tests depend on it.
    AfxSetOccManager(pOccManager);
    host.DestroyWindow();
}

TEST_F(ControlContainerTest, PropertiesAndMethodsReachTheControl)
{
    CHost host;
    ASSERT_TRUE(host.Make());
    CWnd ctl;
    ASSERT_TRUE(ctl.CreateControl(CLSID_OxTestControl, "Probe", WS_VISIBLE, kRect, &host, 1));

    // The arguments of SetProperty are variadic, so the VT code alone says how the value is read.
    // A VT_I4 value is passed as a long for this reason, as 45356L below.
    ctl.SetProperty(OXTC_VALUE, VT_I2, 1439);
    short nValue = 0;
    ctl.GetProperty(OXTC_VALUE, VT_I2, &nValue);
    EXPECT_EQ(1439, nValue);
    ctl.SetProperty(OXTC_CAPTION, VT_BSTR, "Wochenübersicht");
    CString strCaption;
    // With VT_BSTR the result goes into a CString, which takes the text over; there is no BSTR for
    // the caller to free.
    ctl.GetProperty(OXTC_CAPTION, VT_BSTR, &strCaption);
    EXPECT_EQ(CString("Wochenübersicht"), strCaption);
    char szText[64] = "";
    ::GetWindowTextA(ctl.m_hWnd, szText, sizeof(szText));
    EXPECT_STREQ("Wochenübersicht", szText) << "the control shows what it was given";
    ctl.SetProperty(OXTC_DAY, VT_I4, 45356L);
    long nDay = 0;
    ctl.GetProperty(OXTC_DAY, VT_I4, &nDay);
    EXPECT_EQ(45356, nDay);
    // VT_BOOL takes and gives a BOOL here, not a VARIANT_BOOL. The helper converts, so the value
    // read back is TRUE (1) and not -1.
    ctl.SetProperty(OXTC_FLAG, VT_BOOL, TRUE);
    BOOL bFlag = FALSE;
    ctl.GetProperty(OXTC_FLAG, VT_BOOL, &bFlag);
    EXPECT_EQ(TRUE, bFlag);

    // methods and indexed properties
    static const BYTE parmsAdd[] = VTS_I2 VTS_BSTR;
    // The method's answers are 1 and then 2, and the keys are numbered from 1 as well: index 2
    // below reads the key of the second item.
    short nItem = 0;
    ctl.InvokeHelper(OXTC_ADDITEM, DISPATCH_METHOD, VT_I2, &nItem, parmsAdd, (short)600, "0000004711");
    EXPECT_EQ(1, nItem);
    ctl.InvokeHelper(OXTC_ADDITEM, DISPATCH_METHOD, VT_I2, &nItem, parmsAdd, (short)660, "0000004712");
    EXPECT_EQ(2, nItem);
    static const BYTE parmsIndex[] = VTS_I2;
    CString strKey;
    // An index of a property is passed like a method's argument. The key comes back with its
    // leading zeros, so it has stayed text.
    ctl.InvokeHelper(OXTC_ITEMKEY, DISPATCH_PROPERTYGET, VT_BSTR, &strKey, parmsIndex, (short)2);
    EXPECT_EQ(CString("0000004712"), strKey);
    static const BYTE parmsPut[] = VTS_I2 VTS_BSTR;
    // For a property put the index comes first and the new value last; the helper hands the last
    // argument over as the value to be set.
    ctl.InvokeHelper(OXTC_ITEMKEY, DISPATCH_PROPERTYPUT, VT_EMPTY, NULL, parmsPut, (short)1, "neu");
    ctl.InvokeHelper(OXTC_ITEMKEY, DISPATCH_PROPERTYGET, VT_BSTR, &strKey, parmsIndex, (short)1);
    EXPECT_EQ(CString("neu"), strKey);

    // the control's errors
    try {
        // A control that reports DISP_E_EXCEPTION with a description surfaces as
        // COleDispatchException, which carries the code, text and source it gave.
        ctl.InvokeHelper(OXTC_RAISE, DISPATCH_METHOD, VT_EMPTY, NULL, NULL);
        ADD_FAILURE() << "no exception";
    } catch (COleDispatchException* e) {
        EXPECT_EQ(OXTC_RAISE_CODE, e->m_wCode);
        EXPECT_EQ(CString("Steuerelementfehler"), e->m_strDescription);
        EXPECT_EQ(CString("OxTestControl"), e->m_strSource);
        e->Delete();
    }
    try {
        // There are two items, so 9 is out of range. A plain error code comes as COleException
        // with the code in m_sc. The two exception classes are not derived from each other, so
        // each catch takes only its own kind. Both are caught by pointer and deleted by the
        // catcher.
        ctl.InvokeHelper(OXTC_ITEMKEY, DISPATCH_PROPERTYGET, VT_BSTR, &strKey, parmsIndex, (short)9);
        ADD_FAILURE() << "no exception";
    } catch (COleException* e) {
        EXPECT_EQ(DISP_E_BADINDEX, e->m_sc);
        e->Delete();
    }

    // A temporary CWnd of the control's window reaches it too; a window that is no control
    // does not.
    short nTemp = 0;
    // GetDlgItem finds the control by its child id. The value 1439 set through ctl comes back, so
    // both lead to the same control.
    host.GetDlgItem(1)->GetProperty(OXTC_VALUE, VT_I2, &nTemp);
    EXPECT_EQ(1439, nTemp);
    try {
        host.GetProperty(OXTC_VALUE, VT_I2, &nTemp);
        ADD_FAILURE() << "the container is no control";
    } catch (COleException* e) {
        EXPECT_EQ(CO_E_OBJNOTCONNECTED, e->m_sc);
        e->Delete();
    }
    // This time the parent goes first while ctl is still in scope, and ctl has to be left detached
    // from the window and from its site.
    host.DestroyWindow();
    EXPECT_EQ(nullptr, ctl.m_hWnd) << "the container's end takes its controls";
    EXPECT_EQ(nullptr, ctl.m_pCtrlSite);
}

TEST_F(ControlContainerTest, EventsReachTheSinkMapOfTheirControlsParent)
{
    CHost host;
    ASSERT_TRUE(host.Make());
    CWnd controlOne, controlTwo;
    ASSERT_TRUE(controlOne.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, kRect, &host, 1));
    ASSERT_TRUE(controlTwo.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, CRect(10, 60, 130, 90), &host, 2));

    struct Case {
        CWnd* pCtl;
        short nEvent;
        short nArg;
        const char* pszRecorded; // NULL: no handler ran
        HRESULT hr;
    };
    // The recorded texts show how the control makes its arguments: an item event fired with 3
    // arrives as item 3 with the key "K3" and the number 3000.
    const Case cases[] = {
        {&controlOne, OXTC_EVENT_CHANGED, 0, "changed", S_OK},
        {&controlOne, OXTC_EVENT_SPIN, -1, "spin -1", S_OK},
        {&controlOne, OXTC_EVENT_ITEMCHANGED, 3, "item 3 K3 3000", S_OK},
        {&controlTwo, OXTC_EVENT_SPIN, 1, "other spin 1", S_OK},  // the entry of control 2
        {&controlTwo, OXTC_EVENT_CHANGED, 0, NULL, S_OK},         // no entry: no error for the control
    };
    for (const Case& c : cases) {
        // Emptied for each case, so that the expected size of one, or none, counts this event
        // alone.
        host.m_events.clear();
        EXPECT_EQ(c.hr, Fire(*c.pCtl, c.nEvent, c.nArg)) << c.nEvent;
        if (c.pszRecorded != NULL) {
            ASSERT_EQ(1u, host.m_events.size()) << c.pszRecorded;
            EXPECT_EQ(std::string(c.pszRecorded), host.m_events[0]);
        } else {
            EXPECT_TRUE(host.m_events.empty());
        }
    }

    // By-reference arguments: the handler sees the control's values and corrects them.
    host.m_events.clear();
    // Fired with 31, the event arrives as 31.5.2024. The handler writes 28 into the day and adds 1
    // to the year, so the control holds 28, 5 and 2025 afterwards; the month shows that an
    // argument left alone keeps its value.
    host.m_nCorrectDay = 28;
    EXPECT_EQ(S_OK, Fire(controlOne, OXTC_EVENT_DATECHANGED, 31));
    ASSERT_EQ(1u, host.m_events.size());
    EXPECT_EQ("date 0 31.5.2024", host.m_events[0]);
    short nDay = 0, nMonth = 0, nYear = 0;
    controlOne.GetProperty(OXTC_LASTDAY, VT_I2, &nDay);
    controlOne.GetProperty(OXTC_LASTMONTH, VT_I2, &nMonth);
    controlOne.GetProperty(OXTC_LASTYEAR, VT_I2, &nYear);
    EXPECT_EQ(28, nDay) << "the corrected day reaches the control";
    EXPECT_EQ(5, nMonth);
    EXPECT_EQ(2025, nYear);

    // Handlers that fail: the control hears of it; the user is told unless it is a user exception
    // (which the handler has reported itself).
    struct Throw {
        int nThrow;
        int nBoxes;
    };
    for (const Throw& t : {Throw{1, 0}, Throw{2, 1}}) {
        // A new probe for each pass starts its count at 0 and keeps a real message box from
        // stopping the test.
        afxtest::MessageBoxProbe boxes;
        host.m_nThrow = t.nThrow;
        // The exception does not travel through the control's code. It ends at the sink, and the
        // control gets DISP_E_EXCEPTION as the result of its event.
        EXPECT_EQ(DISP_E_EXCEPTION, Fire(controlOne, OXTC_EVENT_SPIN, 0)) << t.nThrow;
        EXPECT_EQ(t.nBoxes, boxes.m_nCalls) << t.nThrow;
        if (t.nBoxes != 0) {
            EXPECT_EQ("Fehler im Ereignis", boxes.m_lastText);
        }
    }
    host.m_nThrow = 0;
    host.DestroyWindow();
}

TEST_F(ControlContainerTest, DerivedClassesAndCommandRoutingReachTheirEntries)
{
    CDerivedHost host;
    ASSERT_TRUE(host.Make());
    CWnd controlOne, controlTwo;
    ASSERT_TRUE(controlOne.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, kRect, &host, 1));
    ASSERT_TRUE(controlTwo.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, CRect(10, 60, 130, 90), &host, 2));
    Fire(controlOne, OXTC_EVENT_SPIN, 4); // the base class's entry
    Fire(controlTwo, OXTC_EVENT_CHANGED, 0);
    Fire(controlTwo, OXTC_EVENT_ITEMCHANGED, 1); // a handler that answers FALSE
    // Each of the three events appears exactly once: the first through CHost's map, the other two
    // through the derived one.
    EXPECT_EQ((std::vector<std::string>{"spin 4", "second changed", "second item"}), host.m_events);
    host.DestroyWindow();

    CRoutingHost routing;
    CEventTarget target;
    // Set before the control exists, so the target is in place for its first event.
    routing.m_pTarget = &target;
    ASSERT_TRUE(routing.CreateEx(0, NULL, "Umleitung", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, NULL, NULL));
    CWnd ctl;
    ASSERT_TRUE(ctl.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, kRect, &routing, 1));
    EXPECT_EQ(S_OK, Fire(ctl, OXTC_EVENT_SPIN, 7));
    // The routing window has no event map of its own, so the record can only have come by way of
    // OnCmdMsg.
    EXPECT_EQ((std::vector<std::string>{"target spin 7"}), target.m_events);
    routing.DestroyWindow();
}

TEST_F(ControlContainerTest, ControlsAskTheirContainerForAmbientProperties)
{
    for (long nBackColor : {-1L, 0x123456L}) {
        CHost host;
        // Set before the control is made, so the answer is right whenever the control asks for it.
        // With -1 the base class answers, and the expected colour is that of a button face; with
        // 0x123456 the host's own answer is expected.
        host.m_nBackColor = nBackColor;
        ASSERT_TRUE(host.Make());
        CWnd ctl;
        ASSERT_TRUE(ctl.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, kRect, &host, 1));
        BOOL bUserMode = FALSE;
        ctl.GetProperty(OXTC_USERMODE, VT_BOOL, &bUserMode);
        EXPECT_EQ(TRUE, bUserMode) << "controls run, they are not designed";
        long nColor = 0;
        ctl.GetProperty(OXTC_BACKCOLOR, VT_I4, &nColor);
        EXPECT_EQ(nBackColor != -1 ? nBackColor : (long)GetSysColor(COLOR_BTNFACE), nColor);
        host.DestroyWindow();
    }
}

// ---- dialog templates ------------------------------------------------------------------------------

class CTemplateDialog : public CDialog {
public:
    // The template id given here also ends up in m_nIDHelp, which DoDataExchange uses to tell the
    // templates apart.
    explicit CTemplateDialog(UINT nID = IDD_OLE_CONTROLS) : CDialog(nID) {}
    CWnd m_ctl1;
    std::vector<std::string> m_events;
    BOOL m_bEndAtOnce = FALSE;
    BOOL OnInitDialog() override
    {
        // The base class must come first: it runs the data exchange that attaches m_ctl1. Before
        // that m_ctl1 has no control, and reading a property from it throws.
        CDialog::OnInitDialog();
        if (m_bEndAtOnce) {
            short nValue = 0;
            m_ctl1.GetProperty(OXTC_VALUE, VT_I2, &nValue);
            // The value is carried out of the modal loop in the result, for example 100 + 7 = 107.
            // The offset keeps it clear of IDOK, IDCANCEL and the -1 of a dialog that could not be
            // made.
            EndDialog(100 + nValue);
        }
        return TRUE;
    }
    void DoDataExchange(CDataExchange* pDX) override
    {
        // DDX_Control needs the control to be there. A template such as IDD_OLE_PLAIN has no
        // IDC_OLE_CTL1, so the exchange is left out for it.
        if (m_nIDHelp == IDD_OLE_CONTROLS)
            DDX_Control(pDX, IDC_OLE_CTL1, m_ctl1);
    }
    void OnSpin(short nDirection) { m_events.push_back("spin " + std::to_string(nDirection)); }
    DECLARE_EVENTSINK_MAP()
};

BEGIN_EVENTSINK_MAP(CTemplateDialog, CDialog)
ON_EVENT(CTemplateDialog, IDC_OLE_CTL1, OXTC_EVENT_SPIN, OnSpin, VTS_I2)
END_EVENTSINK_MAP()

// The ids of a window's children in Z order.
std::vector<int> ChildIds(HWND hWnd)
{
    // Starts at the topmost child and goes down; grandchildren are not visited. A window without
    // children gives an empty list.
    std::vector<int> ids;
    for (HWND hChild = ::GetWindow(hWnd, GW_CHILD); hChild != NULL; hChild = ::GetWindow(hChild, GW_HWNDNEXT))
        ids.push_back(::GetDlgCtrlID(hChild));
    return ids;
}

TEST_F(ControlContainerTest, TemplatesGetTheirControlsInPlaceWithTheirInitialData)
{
    CTemplateDialog dlg;
    ASSERT_TRUE(dlg.Create(IDD_OLE_CONTROLS));
    EXPECT_EQ(2, LiveControls());
    EXPECT_EQ((std::vector<int>{IDC_OLE_EDIT1, IDC_OLE_CTL1, IDC_OLE_EDIT2, IDC_OLE_CTL2, IDC_OLE_LIST, IDC_OLE_COMBO}),
              ChildIds(dlg.m_hWnd))
        << "the template's order is the tab order";

    // the first control: its place, its state from the initialisation data, its CWnd
    CRect rectExpected(10, 30, 110, 50);
    // Template positions are in dialog units, whose size in pixels depends on the dialog's font.
    // The expected rectangle is converted by the dialog itself and not written down in pixels.
    dlg.MapDialogRect(&rectExpected);
    CRect rect;
    ::GetWindowRect(dlg.GetDlgItem(IDC_OLE_CTL1)->m_hWnd, &rect);
    dlg.ScreenToClient(&rect);
    EXPECT_EQ(rectExpected, rect);
    ASSERT_EQ(dlg.GetDlgItem(IDC_OLE_CTL1)->m_hWnd, dlg.m_ctl1.m_hWnd) << "DDX_Control attached the control";
    EXPECT_NE(nullptr, dlg.m_ctl1.GetControlUnknown());
    short nValue = 0;
    dlg.m_ctl1.GetProperty(OXTC_VALUE, VT_I2, &nValue);
    EXPECT_EQ(7, nValue);
    CString strCaption;
    dlg.m_ctl1.GetProperty(OXTC_CAPTION, VT_BSTR, &strCaption);
    EXPECT_EQ(CString("Aus Vorlage"), strCaption);
    // Starts as the opposite of what is expected, so the value must have come from the control.
    // For the second control it is still TRUE from here when FALSE is expected.
    BOOL bLoaded = FALSE;
    dlg.m_ctl1.GetProperty(OXTC_LOADED, VT_BOOL, &bLoaded);
    EXPECT_TRUE(bLoaded);
    EXPECT_TRUE(::IsWindowEnabled(dlg.m_ctl1.m_hWnd));
    EXPECT_TRUE(::GetWindowLongA(dlg.m_ctl1.m_hWnd, GWL_STYLE) & WS_TABSTOP);

    // the second control: without data it starts empty; it is disabled as its template says
    CWnd* pCtl2 = dlg.GetDlgItem(IDC_OLE_CTL2);
    pCtl2->GetProperty(OXTC_LOADED, VT_BOOL, &bLoaded);
    EXPECT_FALSE(bLoaded);
    EXPECT_FALSE(::IsWindowEnabled(pCtl2->m_hWnd));

    // the list and combo box strings of the same data
    EXPECT_EQ(2, dlg.SendDlgItemMessage(IDC_OLE_LIST, LB_GETCOUNT));
    char szText[32] = "";
    // List box indices start at 0, so 1 is the second of the two strings.
    dlg.SendDlgItemMessage(IDC_OLE_LIST, LB_GETTEXT, 1, (LPARAM)szText);
    EXPECT_STREQ("Zwei", szText);
    EXPECT_EQ(1, dlg.SendDlgItemMessage(IDC_OLE_COMBO, CB_GETCOUNT));
    dlg.SendDlgItemMessage(IDC_OLE_COMBO, CB_GETLBTEXT, 0, (LPARAM)szText);
    EXPECT_STREQ("Drei", szText);

    // events of a template control reach the dialog's map
    EXPECT_EQ(S_OK, Fire(dlg.m_ctl1, OXTC_EVENT_SPIN, 0));
    EXPECT_EQ((std::vector<std::string>{"spin 0"}), dlg.m_events);

    dlg.DestroyWindow();
    EXPECT_EQ(0, LiveControls());
    EXPECT_EQ(nullptr, dlg.m_ctl1.m_hWnd);
    EXPECT_EQ(nullptr, dlg.m_ctl1.GetControlUnknown());
}

// After the template's strings each child of the dialog gets WM_INITIALUPDATE once, in the order
// of the children, the OLE controls where the container placed them among the others.
TEST_F(ControlContainerTest, EveryChildOfATemplateGetsItsInitialUpdateInItsPlace)
{
    // Made before the dialog, because the messages to be logged are sent while the dialog is being
    // created.
    CInitialUpdateLog log;
    ASSERT_TRUE(log.IsLogging());
    CTemplateDialog dlg;
    // The result is kept and checked only after the log has stopped, so a failed creation does not
    // leave this function with the logging still on.
    const BOOL bCreated = dlg.Create(IDD_OLE_CONTROLS);
    log.Stop();
    ASSERT_TRUE(bCreated);
    std::vector<int> updated;
    // Only direct children of the dialog are kept. GetParent needs living windows, which is why
    // the dialog is destroyed at the very end.
    for (HWND hWnd : CInitialUpdateLog::Windows())
        if (::GetParent(hWnd) == dlg.m_hWnd)
            updated.push_back(::GetDlgCtrlID(hWnd));
    EXPECT_EQ((std::vector<int>{IDC_OLE_EDIT1, IDC_OLE_CTL1, IDC_OLE_EDIT2, IDC_OLE_CTL2, IDC_OLE_LIST, IDC_OLE_COMBO}),
              updated);
    EXPECT_EQ(ChildIds(dlg.m_hWnd), updated);
    dlg.DestroyWindow();
}

TEST_F(ControlContainerTest, ModalDialogsAndOldTemplatesHaveTheirControlsBeforeOnInitDialog)
{
    CTemplateDialog dlg;
    dlg.m_bEndAtOnce = TRUE;
    EXPECT_EQ(107, dlg.DoModal()) << "OnInitDialog read the control's value 7";
    EXPECT_EQ(0, LiveControls());

    CTemplateDialog plain(IDD_OLE_PLAIN);
    ASSERT_TRUE(plain.Create(IDD_OLE_PLAIN));
    EXPECT_EQ((std::vector<int>{IDC_OLE_CTL3, IDC_OLE_EDIT1}), ChildIds(plain.m_hWnd));
    // TRUE beforehand, so that FALSE can only be the control's answer: this template brings no
    // initial state for it.
    BOOL bLoaded = TRUE;
    plain.GetDlgItem(IDC_OLE_CTL3)->GetProperty(OXTC_LOADED, VT_BOOL, &bLoaded);
    EXPECT_FALSE(bLoaded);
    plain.DestroyWindow();
}

TEST_F(ControlContainerTest, ADialogWhoseControlCannotBeMadeFails)
{
    CTemplateDialog modal(IDD_OLE_MISSING);
    // DoModal answers -1 when the dialog could not be created, which no button id can be mistaken
    // for.
    EXPECT_EQ(-1, modal.DoModal());
    EXPECT_EQ(nullptr, modal.m_hWnd);
    CTemplateDialog modeless(IDD_OLE_MISSING);
    EXPECT_FALSE(modeless.Create(IDD_OLE_MISSING));
    EXPECT_EQ(nullptr, modeless.m_hWnd);
    // Searches the top-level windows by title. It would find a dialog whose window was made before
    // its control failed and was then left standing.
    EXPECT_EQ(nullptr, ::FindWindowA(NULL, "Fehlt")) << "no dialog window is left";
}

// ---- form views ------------------------------------------------------------------------------------

// A form with an OLE control in its template; it attaches the control and receives its events.
class CControlForm : public CFormView {
    DECLARE_DYNCREATE(CControlForm)
public:
    CControlForm() : CFormView(IDD_OLE_FORM) {}
    CWnd m_ctl;
    std::vector<std::string> m_events;
    // Called in the form's initial update, not when its window is created. m_ctl is therefore
    // attached only once InitialUpdateFrame has run.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_OLE_CTL1, m_ctl); }
    void OnSpin(short nDirection) { m_events.push_back("form spin " + std::to_string(nDirection)); }
    DECLARE_EVENTSINK_MAP()
};

IMPLEMENT_DYNCREATE(CControlForm, CFormView)

BEGIN_EVENTSINK_MAP(CControlForm, CFormView)
ON_EVENT(CControlForm, IDC_OLE_CTL1, OXTC_EVENT_SPIN, OnSpin, VTS_I2)
END_EVENTSINK_MAP()

// Forms that cannot be made: one whose template names a control that nobody serves, one
// without a template.
int g_nFailingForms = 0;

class CMissingControlForm : public CFormView {
    DECLARE_DYNCREATE(CMissingControlForm)
public:
    // Counted up here and down in the destructor, so 0 after a failed creation means that the view
    // object was deleted too.
    CMissingControlForm() : CFormView(IDD_OLE_FORM_MISSING) { g_nFailingForms++; }
    ~CMissingControlForm() override { g_nFailingForms--; }
};

IMPLEMENT_DYNCREATE(CMissingControlForm, CFormView)

class CMissingTemplateForm : public CFormView {
    DECLARE_DYNCREATE(CMissingTemplateForm)
public:
    // Uses the same counter as the other failing form. The cases run one after the other and each
    // has to bring it back to 0.
    CMissingTemplateForm() : CFormView(IDD_OLE_FORM_NONE) { g_nFailingForms++; }
    ~CMissingTemplateForm() override { g_nFailingForms--; }
};

IMPLEMENT_DYNCREATE(CMissingTemplateForm, CFormView)

// A frame whose pane is a view of the class; NULL when the frame could not be made.
CFrameWnd* MakeFormFrame(CRuntimeClass* pViewClass, LPCTSTR lpszTitle)
{
    CCreateContext context;
    // The frame makes its view from this runtime class while it is being created, which is why the
    // form classes are declared with DYNCREATE.
    context.m_pNewViewClass = pViewClass;
    // Must come from the heap: the frame deletes itself when its window is destroyed, so callers
    // end it with DestroyWindow and never delete it.
    CFrameWnd* pFrame = new CFrameWnd;
    if (!pFrame->Create(NULL, lpszTitle, WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), NULL, NULL, 0, &context))
        return NULL; // the frame has deleted itself
    // Sends the initial update to the views, and with it the data exchange that attaches a form's
    // controls. Without this step pForm->m_ctl would have no window.
    pFrame->InitialUpdateFrame(NULL, TRUE);
    return pFrame;
}

TEST_F(ControlContainerTest, FormViewsGetTheControlsOfTheirTemplateAsDialogsDo)
{
    CFrameWnd* pFrame = MakeFormFrame(RUNTIME_CLASS(CControlForm), "Formular");
    ASSERT_NE(nullptr, pFrame);
    // The view carries the id of the first pane. TRUE limits the search to permanent objects, so
    // what is found is the view object itself and the check of its class and the cast below are
    // meaningful.
    CWnd* pPane = pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE);
    ASSERT_NE(nullptr, pPane);
    ASSERT_TRUE(pPane->IsKindOf(RUNTIME_CLASS(CControlForm)));
    CControlForm* pForm = (CControlForm*)pPane;
    EXPECT_EQ(1, LiveControls());
    EXPECT_EQ((std::vector<int>{IDC_OLE_EDIT1, IDC_OLE_CTL1, IDC_OLE_LIST}), ChildIds(pForm->m_hWnd))
        << "the control in its template order";

    CRect rectExpected(10, 30, 110, 50);
    ::MapDialogRect(pForm->m_hWnd, &rectExpected);
    CRect rect;
    ::GetWindowRect(pForm->GetDlgItem(IDC_OLE_CTL1)->m_hWnd, &rect);
    pForm->ScreenToClient(&rect);
    EXPECT_EQ(rectExpected, rect);
    ASSERT_EQ(pForm->GetDlgItem(IDC_OLE_CTL1)->m_hWnd, pForm->m_ctl.m_hWnd) << "DDX_Control attached the control";
    short nValue = 0;
    pForm->m_ctl.GetProperty(OXTC_VALUE, VT_I2, &nValue);
    EXPECT_EQ(12, nValue) << "the state of the initialisation data";
    CString strCaption;
    pForm->m_ctl.GetProperty(OXTC_CAPTION, VT_BSTR, &strCaption);
    EXPECT_EQ(CString("Formular"), strCaption);
    EXPECT_EQ(1, pForm->SendDlgItemMessage(IDC_OLE_LIST, LB_GETCOUNT)) << "the list's string of the same data";

    // the control's events reach the form's map
    EXPECT_EQ(S_OK, Fire(pForm->m_ctl, OXTC_EVENT_SPIN, 3));
    EXPECT_EQ((std::vector<std::string>{"form spin 3"}), pForm->m_events);

    // Deletes the frame object and its view as well, so neither pFrame nor pForm may be used after
    // this line.
    pFrame->DestroyWindow();
    EXPECT_EQ(0, LiveControls()) << "the control goes with its form";
}

TEST_F(ControlContainerTest, AFormThatCannotBeMadeFailsItsViewAndFrame)
{
    struct Case {
        const char* pszWhat;
        CRuntimeClass* pViewClass;
    };
    const Case cases[] = {
        {"a control nobody serves", RUNTIME_CLASS(CMissingControlForm)},
        {"no template", RUNTIME_CLASS(CMissingTemplateForm)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(nullptr, MakeFormFrame(c.pViewClass, "Formular, das fehlschlägt")) << c.pszWhat;
        EXPECT_EQ(0, g_nFailingForms) << c.pszWhat << ": the view has gone";
        EXPECT_EQ(nullptr, ::FindWindowA(NULL, "Formular, das fehlschlägt")) << c.pszWhat << ": no frame is left";
    }
}

// ---- the class object through the program's import -------------------------------------------------

typedef HRESULT(WINAPI* PFN_COGETCLASSOBJECT)(REFCLSID, DWORD, LPVOID, REFIID, LPVOID*);
// The system's function, kept while the import slot leads to the hook. It must be set before the
// slot is replaced, since PatchImports looks for the slot by this address and the hook calls on
// through it.
PFN_COGETCLASSOBJECT g_pfnRealCoGetClassObject = NULL;
int g_nHookCalls = 0;

// Serves the control that is registered nowhere straight from its library, as a program may.
HRESULT WINAPI HookedCoGetClassObject(REFCLSID rclsid, DWORD dwClsContext, LPVOID pServerInfo, REFIID riid, LPVOID* ppv)
{
    g_nHookCalls++;
    if (IsEqualCLSID(rclsid, CLSID_OxTestControlPrivate)) {
        // The library's own entry point gives the class object without the registry being asked.
        // The other arguments have no meaning for it and are dropped.
        auto pfn = reinterpret_cast<LPFNGETCLASSOBJECT>(GetProcAddress(g_hControlDll, "DllGetClassObject"));
        return pfn(rclsid, riid, ppv);
    }
    // Called through the saved pointer: by its name the call would go through the replaced slot
    // and come straight back here without end.
    return g_pfnRealCoGetClassObject(rclsid, dwClsContext, pServerInfo, riid, ppv);
}

// Replaces every import slot of the program that holds pfnOld; answers how many it replaced.
int PatchImports(PFN_COGETCLASSOBJECT pfnOld, PFN_COGETCLASSOBJECT pfnNew)
{
    // NULL means the program's own image, so imports of other loaded modules are not touched. The
    // offsets in the headers below are relative to this base.
    BYTE* pBase = (BYTE*)GetModuleHandleA(NULL);
    IMAGE_NT_HEADERS* pNt = (IMAGE_NT_HEADERS*)(pBase + ((IMAGE_DOS_HEADER*)pBase)->e_lfanew);
    IMAGE_DATA_DIRECTORY& dir = pNt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    int nPatched = 0;
    // The table of imported libraries ends with an entry whose Name is 0. FirstThunk leads to the
    // slots that the loader has filled with real addresses, up to a zero slot, so they can be
    // compared directly with a function pointer.
    for (IMAGE_IMPORT_DESCRIPTOR* pDesc = (IMAGE_IMPORT_DESCRIPTOR*)(pBase + dir.VirtualAddress); pDesc->Name != 0;
         pDesc++) {
        for (IMAGE_THUNK_DATA* pThunk = (IMAGE_THUNK_DATA*)(pBase + pDesc->FirstThunk); pThunk->u1.Function != 0;
             pThunk++) {
            if (pThunk->u1.Function != reinterpret_cast<ULONG_PTR>(pfnOld))
                continue;
            DWORD dwOld;
            // The slots may lie in a read-only page. Only the one pointer is made writable, and
            // its former protection is restored after the write; the second call needs a place for
            // the old value as well, so dwOld serves for both.
            VirtualProtect(&pThunk->u1.Function, sizeof(pThunk->u1.Function), PAGE_READWRITE, &dwOld);
            pThunk->u1.Function = reinterpret_cast<ULONG_PTR>(pfnNew);
            VirtualProtect(&pThunk->u1.Function, sizeof(pThunk->u1.Function), dwOld, &dwOld);
            nPatched++;
        }
    }
    return nPatched;
}

TEST_F(ControlContainerTest, TheControlsClassObjectIsAskedForThroughTheProgramsImport)
{
    CHost host;
    ASSERT_TRUE(host.Make());
    CWnd ctl;
    // Shows first that the class cannot be made without the hook, so that its later success can
    // only be due to the hook.
    EXPECT_FALSE(ctl.CreateControl(CLSID_OxTestControlPrivate, "", WS_VISIBLE, kRect, &host, 1))
        << "registered nowhere";

    g_pfnRealCoGetClassObject = &CoGetClassObject;
    // Exactly one slot is expected. With none the hook would never be called and the test could
    // prove nothing.
    ASSERT_EQ(1, PatchImports(g_pfnRealCoGetClassObject, &HookedCoGetClassObject));
    g_nHookCalls = 0;
    BOOL bCreated = ctl.CreateControl(CLSID_OxTestControlPrivate, "", WS_VISIBLE, kRect, &host, 1);
    CWnd registered;
    BOOL bRegistered = registered.CreateControl(CLSID_OxTestControl, "", WS_VISIBLE, CRect(0, 60, 50, 90), &host, 2);
    // Nothing between the two patches leaves the function early: the results are stored and
    // checked only after the slot has its old address again, so a failed check cannot leave the
    // hook in place for other tests.
    PatchImports(&HookedCoGetClassObject, g_pfnRealCoGetClassObject);

    EXPECT_TRUE(bCreated) << "the program's own class object served it";
    EXPECT_TRUE(bRegistered) << "other classes pass on to the system";
    // One call for each of the two controls: the private class is served by the hook itself, the
    // registered one is passed on.
    EXPECT_EQ(2, g_nHookCalls);
    EXPECT_EQ(2, LiveControls());
    host.DestroyWindow();
}

} // namespace
