// The day and week view and the frames of the main window's working area, on a schedule table of
// the test's own with a data controller on it:
// - the grid calls per entry, recorded by the recording control in place of the grid;
// - reloads (start day, week caption, day count, selection kept by record id, progress step,
//   stored values the grid cannot show, view dates the grid cannot show);
// - the grid's events raised through its test member (moves saved or put back, new entries in a
//   selected range, keys, the data tip);
// - the inner frame and the side view: pane sizes and the view modes.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxdisp.h>

#include <malloc.h>
#include <string.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "CAppSettings.h"
#include "CDataCardPrinter.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CHolidays.h"
#include "CScriptedDialogs.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTestDataApp.h"
#include "CTestViewDocument.h"
#include "CViewAppList.h"
#include "CViewDays.h"
#include "CViewDayTip.h"
#include "CViewMonth.h"
#include "CViewMonthCalendar.h"
#include "CViewSplitTodoMonthCal.h"
#include "CViewSubSplitter.h"
#include "CViewTodoList.h"
#include "CBrowserViewList.h"
#include "CRowCache.h"
#include "CRowsAhead.h"
#include "MultiReminderResource.h"
#include "ViewsResource.h"
#include "vlBR11.h"
#include <locale.h>
#include "CHeldTimerLibrary.h"
#include "ControllerTestKit.h"
#include "DataStrings.h"
#include "DataTestKit.h"
#include "DaySerials.h"
#include "OleTestSupport.h"
#include "QzRecorderApi.h"
#include "TestKit.h"
#include "qzcontrols.h"
#include "vlCT11.h"

// The frees of this program (the class library's code in it included) fill the freed block while
// g_bFillFreed is set: a read of a freed object then meets the filler (a pointer in it faults)
// instead of the values it had.
namespace {
volatile bool g_bFillFreed = false;
} // namespace

void operator delete(void* p) noexcept
{
    if (p != nullptr && g_bFillFreed) {
        // (written through a volatile pointer: a plain fill of a block about to be freed is left
        // out by the compiler)
        volatile unsigned char* pBytes = (volatile unsigned char*)p;
        const size_t nSize = _msize(p);
        for (size_t i = 0; i < nSize; ++i)
            pBytes[i] = 0xDD;
    }
    free(p);
}

void operator delete(void* p, size_t) noexcept { ::operator delete(p); }

namespace {

using afxtest::Var;
using controllertest::Entry;
using controllertest::IdText;
using datatest::Day;

const char kUser[] = "Anna";
const char kOther[] = "Bert";

// The document of the tests: its view date and the channel to the views, and how often the views
// set the date.
class CViewsTestDoc : public CTestViewDocument {
public:
    void SetViewDay(int nYear, int nMonth, int nDay) override
    {
        SelectDay(nYear, nMonth, nDay);
        m_nSetViewDay++;
    }
    void SetViewDay(const char* pszDate)
    {
        CDateValue date(datatest::Day(pszDate), 0);
        SelectDay(date.GetYear(), date.GetMonth(), date.GetDay());
    }
    int m_nSetViewDay = 0;
};

// The application of the tests: the data controller as the user source, the test's document.
class CViewsTestApp : public CTestDataApp {
public:
    CDataUserSource* GetUserSource() override
    {
        return m_pController != NULL ? (CDataUserSource*)m_pController : (CDataUserSource*)&m_users;
    }
    CDataDocument* GetDocument() override { return m_pDocument; }
    CDataController* m_pController = NULL;
    CViewsTestDoc* m_pDocument = NULL;
};

// The rectangle a test property of the control answers for the key (an item or a day), read edge
// by edge (left, top, right, bottom) in the control's client coordinates.
CRect TestRect(CWnd& control, DISPID dispid, const Var& key)
{
    IDispatch* pDispatch = NULL;
    control.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
    int edges[4];
    for (int i = 0; i < 4; ++i) {
        afxtest::CallResult r;
        afxtest::Call(r, pDispatch, dispid, DISPATCH_PROPERTYGET, {key, Var::I2((short)i)});
        edges[i] = r.result.v.iVal;
    }
    pDispatch->Release();
    return CRect(edges[0], edges[1], edges[2], edges[3]);
}

class ViewsTest : public datatest::DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        CtlJobOpen();
        m_app.m_users.m_strCurrentUser = kUser;
        m_app.CreateSettings();
        m_app.m_pDocument = &m_doc;
        m_strPath = m_dir->Path() + "\\";
        CViewDays::s_timings.dwEditPause = CViewDays::s_timings.dwKeyEditPause = 0;
        CViewDays::s_timings.dwMovePause = 0;
        CViewDays::s_timings.nDataTipDelay = 30;
        CViewMonth::s_nDayTipDelay = CViewMonthCalendar::s_nDayTipDelay = 30;
        m_log.SetDialogAnswers("");
        // the month view's grid and the navigator's calendars, which the frames make
        ASSERT_TRUE(m_month.Serve(QZ_MONTH_DLL, CLSID_QzMonth));
        ASSERT_TRUE(m_calendar.Serve(QZ_CALEND_DLL, CLSID_QzCalendar));
    }
    void TearDown() override
    {
        if (m_pFrame != NULL && ::IsWindow(m_hFrame))
            m_pFrame->DestroyWindow();
        m_pFrame = NULL;
        oxtest::PumpMessages();
        m_app.m_pController = NULL;
        m_controller.reset();
        m_grid.Revoke();
        m_month.Revoke();
        m_calendar.Revoke();
        CtlJobClose();
    }

    // Serves the grid's class id from the library (the real grid or the recording control).
    void ServeGrid(const char* pszDll, const CLSID& clsid = CLSID_QzMultiDay)
    {
        ASSERT_TRUE(m_grid.Serve(pszDll, clsid));
        if (std::string(pszDll) == "qzrecorder.dll") {
            m_pfnCount = (PFN_QzRecorderCount)GetProcAddress(m_grid.Module(), "QzRecorderCount");
            m_pfnLine = (PFN_QzRecorderLine)GetProcAddress(m_grid.Module(), "QzRecorderLine");
            m_pfnReset = (PFN_QzRecorderReset)GetProcAddress(m_grid.Module(), "QzRecorderReset");
            m_pfnAnswer = (PFN_QzRecorderAnswer)GetProcAddress(m_grid.Module(), "QzRecorderAnswer");
            m_pfnFail = (PFN_QzRecorderFail)GetProcAddress(m_grid.Module(), "QzRecorderFail");
            ASSERT_TRUE(m_pfnCount && m_pfnLine && m_pfnReset && m_pfnAnswer && m_pfnFail);
            m_pfnReset();
        }
    }

    void Write(const std::vector<Entry>& entries)
    {
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (const Entry& e : entries) {
            CTerminRecordBuffer row(&table);
            ASSERT_EQ(0, row.AttachFields());
            CDataAppointment a = controllertest::Record(e);
            row.PutAppointment(a);
            ASSERT_EQ(0, row.WriteRecord()) << e.subject;
            m_ids[e.subject] = atol(table.FieldValue("RECORDID", TRUE));
            row.UnlockRecord();
        }
    }
    CDataController& Start()
    {
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_timers, &m_timings);
        m_app.m_pController = m_controller.get();
        return *m_controller;
    }
    long Id(const std::string& subject) { return m_ids.at(subject); }
    // A top-level frame whose client (800 x 600) is the inner frame, as the main frame's pane.
    CViewSubSplitter* MakeInnerFrame()
    {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CViewSubSplitter);
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        CRect rect(0, 0, 800, 600);
        ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
        rect.OffsetRect(-rect.left, -rect.top);
        if (!m_pFrame->Create(NULL, "Rahmen", WS_OVERLAPPEDWINDOW | WS_VISIBLE, rect, NULL, NULL, 0, &context)) {
            m_pFrame = NULL;
            return NULL;
        }
        m_hFrame = m_pFrame->m_hWnd;
        m_pFrame->InitialUpdateFrame(&m_doc, TRUE);
        m_pFrame->RecalcLayout();
        oxtest::PumpMessages();
        return dynamic_cast<CViewSubSplitter*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hFrame, AFX_IDW_PANE_FIRST)));
    }
    bool StoredRow(long nId, CDataAppointment& record)
    {
        CTerminTable table(m_session.get(), TRUE);
        if (table.OpenMain(m_strPath.c_str(), 0, 0) == DB_OPEN_FAILED)
            return false;
        const long nRecNo = table.FindRecordById(IdText(nId).c_str());
        if (nRecNo <= 0)
            return false;
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        if (row.ReadRecord(nRecNo) != 0)
            return false;
        row.GetAppointment(record);
        return true;
    }

    // The entries written and the controller started, then a day view of 7 January 2008 from 08:00
    // on the grid of the library (the data tip tests); NULL when the view could not be made.
    CViewDays* DayViewOfJanuary7(const std::vector<Entry>& entries)
    {
        Write(entries);
        Start();
        ServeGrid(QZ_MDAY_DLL);
        m_doc.SetViewDay("2008-01-07");
        CViewDays* pView = MakeDaysView(0);
        if (pView != NULL)
            pView->m_grid.SetTopMinute(480);
        return pView;
    }

    // A screenshot of the test's frame, repainted first, in build/shots/<area>/<name>.png.
    void FrameShot(const char* pszArea, const char* pszName)
    {
        m_pFrame->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        oxtest::PumpMessages();
        CRect r;
        m_pFrame->GetWindowRect(&r);
        HDC hdc = ::GetDC(NULL);
        const std::string path = oxtest::SaveShot(hdc, r.left, r.top, r.Width(), r.Height(), pszArea, pszName);
        ::ReleaseDC(NULL, hdc);
        EXPECT_FALSE(path.empty()) << pszName;
    }

    // A frame of 1024 x 768 whose only view is a day and week view in the mode, put in place as the
    // inner frame does it.
    CViewDays* MakeDaysView(int nMode)
    {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CViewDays);
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(NULL, "Tagesansicht", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL,
                              0, &context)) {
            m_pFrame = NULL;
            return NULL;
        }
        m_hFrame = m_pFrame->m_hWnd;
        m_pFrame->RecalcLayout();
        CViewDays* pView = dynamic_cast<CViewDays*>(m_pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView == NULL)
            return NULL;
        m_pFrame->SetActiveView(pView, FALSE);
        pView->OnInitialUpdate();
        pView->m_nMode = nMode;
        pView->SetDayCountByMode();
        pView->OnInitialUpdate();
        oxtest::PumpMessages();
        return pView;
    }

    // The recorded calls from the last reload's ClearItems on (without it), up to the selection.
    std::vector<std::wstring> Lines()
    {
        std::vector<std::wstring> lines;
        for (int i = 0; i < m_pfnCount(); ++i)
            lines.push_back(m_pfnLine(i));
        return lines;
    }
    std::vector<std::wstring> ItemLines()
    {
        std::vector<std::wstring> all = Lines(), items;
        size_t nFrom = 0;
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i] == L"133 method")
                nFrom = i + 1;
        for (size_t i = nFrom; i < all.size() && all[i].rfind(L"57 put", 0) != 0; ++i)
            if (all[i].rfind(L"41 get", 0) != 0)
                items.push_back(all[i]);
        return items;
    }
    void Answer(DISPID dispid, const Var& value) { m_pfnAnswer(dispid, &value.v); }

    // Raises the grid's event through its test member; the sinks reached.
    int Fire(CViewDays* pView, DISPID event, std::vector<Var> args)
    {
        args.insert(args.begin(), Var::I2((short)event));
        IDispatch* pDispatch = NULL;
        pView->m_grid.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
        afxtest::CallResult r;
        afxtest::Call(r, pDispatch, QZ_TEST_FIRE, DISPATCH_METHOD, args);
        pDispatch->Release();
        EXPECT_EQ(S_OK, r.hr);
        return r.result.v.vt == VT_I2 ? r.result.v.iVal : -1;
    }

    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : m_log.Records("MessageBox"))
            texts.push_back(box.size() > 2 ? box[2] : "");
        return texts;
    }
    static std::string Text(UINT nId)
    {
        CString s;
        s.LoadString(nId);
        return (LPCTSTR)s;
    }

    CViewsTestApp m_app;
    CViewsTestDoc m_doc;
    afxtest::CServedClassObject m_grid;
    afxtest::CServedClassObject m_month;
    afxtest::CServedClassObject m_calendar;
    CRecordingTimerLibrary m_timers;
    CControllerTimings m_timings = controllertest::TestTimings();
    std::string m_strPath;
    std::map<std::string, long> m_ids;
    std::unique_ptr<CDataController> m_controller;
    CFrameWnd* m_pFrame = NULL;
    HWND m_hFrame = NULL;
    PFN_QzRecorderCount m_pfnCount = NULL;
    PFN_QzRecorderLine m_pfnLine = NULL;
    PFN_QzRecorderReset m_pfnReset = NULL;
    PFN_QzRecorderAnswer m_pfnAnswer = NULL;
    PFN_QzRecorderFail m_pfnFail = NULL;
};

std::wstring W(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// A key message as the message loop hands it to the view's pre-translation, with Strg held in the
// thread's keyboard state when asked; whether the view took it.
BOOL PreTranslateKey(CView* pView, HWND hTarget, UINT message, WPARAM vk, bool bCtrl, bool bAlt)
{
    BYTE keys[256] = {}, saved[256] = {};
    ::GetKeyboardState(saved);
    memcpy(keys, saved, sizeof keys);
    keys[VK_CONTROL] = bCtrl ? 0x80 : 0;
    keys[VK_MENU] = bAlt ? 0x80 : 0;
    ::SetKeyboardState(keys);
    MSG msg = {hTarget, message, vk, bAlt ? (LPARAM)(1L << 29) : 0};
    const BOOL bTaken = pView->PreTranslateMessage(&msg);
    ::SetKeyboardState(saved);
    return bTaken;
}


// ---- the grid calls of one entry ---------------------------------------------------------------------

TEST_F(ViewsTest, EachEntryIsMappedToItsGridCallsByKind)
{
    const std::wstring white = std::to_wstring(::GetSysColor(COLOR_WINDOW));
    const std::wstring black = std::to_wstring(::GetSysColor(COLOR_WINDOWTEXT));
    struct Case {
        const char* name;
        Entry entry;
        int nMode;
        const char* rights;
        std::vector<std::wstring> expected; // {id} stands for the record id, {day} for the day
    };
    auto series = [] {
        Entry e{"Jour fixe"};
        e.series = true;
        e.start = "2008-01-07";
        e.end = "2008-01-11";
        e.startTime = 540;
        e.endTime = 570;
        e.pattern = controllertest::Daily(1);
        return e;
    };
    auto timed = [](const char* subject, const char* user, bool isPrivate, const char* place) {
        Entry e{subject};
        e.user = user;
        e.isPrivate = isPrivate;
        e.place = place;
        e.start = e.end = "2008-01-07";
        e.startTime = 600;
        e.endTime = 660;
        e.remind = true;
        return e;
    };
    Entry allDay{"Urlaub"};
    allDay.start = allDay.end = "2008-01-07";
    allDay.startTime = 0;
    allDay.endTime = 1439;
    Entry resource = timed("Besprechung", "Raum 1", false, "");
    Entry noColour = timed("Lieferung", "Carl", false, "");
    const std::vector<Case> cases = {
        {"all-day, day view", allDay, 0, "",
         {L"135 method I2=0 I2=1439 I4={day} BSTR=Urlaub BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=FALSE", L"184 put I2=3 BOOL=FALSE", L"183 put I2=3 BOOL=FALSE", L"196 put I2=3 BOOL=TRUE",
          L"210 put I2=3 BOOL=TRUE", L"178 put I2=3 I4=" + black, L"177 put I2=3 I4=" + white,
          L"189 put I2=3 BOOL=TRUE", L"182 put I2=3 I4=255"}},
        {"another user's private entry", timed("Arzt", kOther, true, "Praxis"), 1, "",
         {L"135 method I2=600 I2=660 I4={day} BSTR= BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=TRUE", L"184 put I2=3 BOOL=TRUE", L"183 put I2=3 BOOL=TRUE", L"196 put I2=3 BOOL=FALSE",
          L"182 put I2=3 I4=65280", L"189 put I2=3 BOOL=TRUE", L"188 put I2=3 BOOL=TRUE", L"196 put I2=3 BOOL=TRUE"}},
        {"another user's entry without rights bit 4", timed("Kunde", kOther, false, "Büro"), 1, "",
         {L"135 method I2=600 I2=660 I4={day} BSTR=Kunde BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=TRUE", L"184 put I2=3 BOOL=FALSE", L"183 put I2=3 BOOL=TRUE", L"196 put I2=3 BOOL=FALSE",
          L"187 put I2=3 BSTR=B\u00FCro", L"182 put I2=3 I4=65280", L"189 put I2=3 BOOL=TRUE",
          L"188 put I2=3 BOOL=TRUE", L"196 put I2=3 BOOL=TRUE"}},
        {"another user's entry with rights bit 4", timed("Kunde", kOther, false, "Büro"), 1, "FFFFFFFT",
         {L"135 method I2=600 I2=660 I4={day} BSTR=Kunde BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=TRUE", L"184 put I2=3 BOOL=FALSE", L"183 put I2=3 BOOL=TRUE", L"196 put I2=3 BOOL=FALSE",
          L"187 put I2=3 BSTR=B\u00FCro", L"182 put I2=3 I4=65280"}},
        {"own private entry, week view", timed("Bank", kUser, true, ""), 1, "",
         {L"135 method I2=600 I2=660 I4={day} BSTR=Bank BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=TRUE", L"184 put I2=3 BOOL=TRUE", L"183 put I2=3 BOOL=FALSE", L"196 put I2=3 BOOL=FALSE",
          L"182 put I2=3 I4=255"}},
        {"series in the week", series(), 1, "",
         {L"135 method I2=540 I2=570 I4={day} BSTR=Jour fixe BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=FALSE", L"184 put I2=3 BOOL=FALSE", L"183 put I2=3 BOOL=FALSE", L"208 put I2=3 I2=1",
          L"196 put I2=3 BOOL=TRUE", L"182 put I2=3 I4=255"}},
        {"colour of a resource", resource, 1, "FFFFFFFT",
         {L"135 method I2=600 I2=660 I4={day} BSTR=Besprechung BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=TRUE", L"184 put I2=3 BOOL=FALSE", L"183 put I2=3 BOOL=FALSE", L"196 put I2=3 BOOL=FALSE",
          L"182 put I2=3 I4=16711935"}},
        {"no colour", noColour, 1, "FFFFFFFT",
         {L"135 method I2=600 I2=660 I4={day} BSTR=Lieferung BSTR={id} ->", L"188 put I2=3 BOOL=TRUE",
          L"185 put I2=3 BOOL=TRUE", L"184 put I2=3 BOOL=FALSE", L"183 put I2=3 BOOL=FALSE", L"196 put I2=3 BOOL=FALSE"}},
    };
    ServeGrid("qzrecorder.dll");
    m_doc.SetViewDay("2008-01-07");
    CAppSettings* pSettings = m_app.GetSettings();
    // One day in either mode: a series shows once.
    pSettings->m_nWeekViewRows = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_dir = std::make_unique<oxtest::TempDir>("views");
        m_strPath = m_dir->Path() + "\\";
        Write({c.entry});
        CDataController& controller = Start();
        controller.SetRights(c.rights);
        controller.SetFilterUser("");
        pSettings->m_userColors.RemoveAll();
        pSettings->m_userColors[kUser] = 0x0000FF;
        pSettings->m_userColors[kOther] = 0x00FF00;
        pSettings->m_userColors["[\xAERaum 1]"] = 0xFF00FF;
        Answer(QZ_MDAY_ADDITEM, Var::I2(3));
        Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
        CViewDays* pView = MakeDaysView(c.nMode);
        ASSERT_NE(nullptr, pView);
        m_pfnReset();
        Answer(QZ_MDAY_ADDITEM, Var::I2(3));
        Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
        m_doc.UpdateAllViews(NULL);
        std::vector<std::wstring> expected;
        for (std::wstring line : c.expected) {
            size_t n;
            if ((n = line.find(L"{id}")) != std::wstring::npos)
                line.replace(n, 4, W(IdText(Id(c.entry.subject))));
            if ((n = line.find(L"{day}")) != std::wstring::npos)
                line.replace(n, 5, std::to_wstring(Day("2008-01-07")));
            expected.push_back(line);
        }
        EXPECT_EQ(expected, ItemLines());
        m_pFrame->DestroyWindow();
        m_pFrame = NULL;
        m_app.m_pController = NULL;
        m_controller.reset();
    }
}

// ---- reload ----------------------------------------------------------------------------------------

// A week view on Sunday 13 January 2008 starts on Monday the 7th (day 39452) in week 2 and walks the
// "WeekViewRows" days only; the progress step follows the first day's entries.
TEST_F(ViewsTest, WeekReloadStartsOnMondayAndWalksTheConfiguredDays)
{
    std::vector<Entry> entries;
    const char* days[] = {"2008-01-07", "2008-01-08", "2008-01-09", "2008-01-10", "2008-01-11", "2008-01-12"};
    for (const char* day : days) {
        Entry e{std::string("Termin ") + day};
        e.start = e.end = day;
        e.startTime = 600;
        e.endTime = 630;
        entries.push_back(e);
    }
    Entry second{"Zweiter Termin am Montag"};
    second.start = second.end = "2008-01-07";
    entries.push_back(second);
    Write(entries);
    Start();
    m_app.GetSettings()->m_nWeekViewRows = 5;
    ServeGrid("qzrecorder.dll");
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(39452));
    m_doc.SetViewDay("2008-01-13");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    const std::vector<std::wstring> lines = Lines();
    auto has = [&](const std::wstring& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); };
    EXPECT_TRUE(has(L"37 put I2=5")) << "five columns";
    EXPECT_TRUE(has(L"59 put BSTR=KW 2"));
    const std::vector<std::wstring> header = {L"51 put BSTR=D, N.", L"44 put I2=2008", L"43 put I2=1", L"42 put I2=7",
                                              L"41 put I4=39452"};
    EXPECT_NE(lines.end(), std::search(lines.begin(), lines.end(), header.begin(), header.end()));
    std::vector<std::wstring> added = ItemLines();
    int nAdded = 0;
    const std::wstring saturday = L" I4=" + std::to_wstring(Day("2008-01-12")) + L" ";
    for (const std::wstring& line : added)
        if (line.rfind(L"135 method", 0) == 0) {
            ++nAdded;
            EXPECT_EQ(std::wstring::npos, line.find(saturday)) << "Saturday is the sixth day";
        }
    EXPECT_EQ(6, nAdded) << "Monday's two entries and one a day until Friday";
    EXPECT_DOUBLE_EQ(100.0 / (5 * 2), pView->GetLastProgressStep());

    // An empty first day: the smallest step, no division by zero.
    m_doc.SetViewDay("2008-01-14");
    Answer(QZ_MDAY_STARTDATE, Var::I4(39459));
    m_doc.UpdateAllViews(NULL);
    EXPECT_DOUBLE_EQ(0.05, pView->GetLastProgressStep());
}

// A view is put in place as the inner frame does it: first updated before its mode is set, then
// again with it. Its entries are read and the grid filled once, for the mode it shows.
TEST_F(ViewsTest, AViewReadsItsEntriesOnceItHasItsMode)
{
    Entry monday{"Termin am Montag"};
    monday.start = monday.end = "2008-01-07";
    monday.startTime = 600;
    monday.endTime = 630;
    Write({monday});
    Start();
    ServeGrid("qzrecorder.dll");
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    m_doc.SetViewDay("2008-01-07");
    ASSERT_NE(nullptr, MakeDaysView(0));
    const std::vector<std::wstring> lines = Lines();
    EXPECT_EQ(1, std::count(lines.begin(), lines.end(), L"133 method")) << "the grid emptied once";
    EXPECT_EQ(1, std::count_if(lines.begin(), lines.end(), [](const std::wstring& l) { return l.rfind(L"135 method", 0) == 0; }))
        << "the entry added once";
}

// The day view sets the header after the date; a view date the grid cannot show (before 1900,
// after 2199), as a script may set it, leaves the grid's dates as they are.
TEST_F(ViewsTest, DayReloadSetsTheDateOnlyWhenTheGridCanShowIt)
{
    Start();
    ServeGrid("qzrecorder.dll");
    m_doc.SetViewDay("2008-01-13");
    CViewDays* pView = MakeDaysView(0);
    ASSERT_NE(nullptr, pView);
    m_pfnReset();
    m_doc.UpdateAllViews(NULL);
    std::vector<std::wstring> lines = Lines();
    const std::vector<std::wstring> header = {L"44 put I2=2008", L"43 put I2=1", L"42 put I2=13", L"41 put I4=39458",
                                              L"51 put BSTR=D, N. M Y"};
    EXPECT_NE(lines.end(), std::search(lines.begin(), lines.end(), header.begin(), header.end()));
    for (int nYear : {1850, 1899, 2200, 9999}) {
        SCOPED_TRACE(nYear);
        m_doc.m_nYear = nYear;
        m_pfnReset();
        m_doc.UpdateAllViews(NULL);
        for (const std::wstring& line : Lines()) {
            EXPECT_NE(0u, line.rfind(L"41 put", 0)) << "no start day";
            EXPECT_NE(0u, line.rfind(L"44 put", 0)) << "no start year";
            EXPECT_NE(0u, line.rfind(L"51 put", 0)) << "no header";
        }
        EXPECT_NE(std::vector<std::wstring>{}, Lines()) << "the items are still reloaded";
    }
}

// Stored times outside the day are clamped into it; a row whose pattern cannot be decoded is left
// out; neither row is written.
TEST_F(ViewsTest, EntriesTheGridCannotShowAsStoredAreClampedOrLeftOut)
{
    Entry early{"Frueh"}, late{"Spaet"}, broken{"Kaputt"};
    early.start = early.end = late.start = late.end = broken.start = broken.end = "2008-01-07";
    early.startTime = -3;
    early.endTime = 600;
    late.startTime = 1300;
    late.endTime = 1500;
    Write({early, late, broken});
    {
        CTerminTable table(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        ASSERT_EQ(0, row.LockAndRead(table.FindRecordById(IdText(Id("Kaputt")).c_str())));
        row.SetFieldValue("TERMIN", "nicht lesbar");
        ASSERT_EQ(0, row.WriteRecord());
        row.UnlockRecord();
    }
    const std::string before = oxtest::ReadFileText(m_dir->File("OX4.DBE"));
    Start();
    ServeGrid("qzrecorder.dll");
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    m_doc.SetViewDay("2008-01-07");
    ASSERT_NE(nullptr, MakeDaysView(0));
    std::vector<std::wstring> added;
    for (const std::wstring& line : ItemLines())
        if (line.rfind(L"135 method", 0) == 0)
            added.push_back(line.substr(0, line.find(L" I4=")));
    EXPECT_EQ((std::vector<std::wstring>{L"135 method I2=0 I2=600", L"135 method I2=1300 I2=1439"}), added);
    EXPECT_EQ(before, oxtest::ReadFileText(m_dir->File("OX4.DBE")));
}

// After a reload the selected entry stays selected by record id when a new earlier entry shifts its
// item number; when it is gone, nothing is selected (no command may act on an entry the user did
// not choose).
TEST_F(ViewsTest, TheSelectionFollowsTheRecordId)
{
    Entry a{"Montag"}, b{"Dienstag"};
    a.start = a.end = "2008-01-07";
    b.start = b.end = "2008-01-08";
    Write({a, b});
    CDataController& controller = Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(W(IdText(Id("Dienstag"))), std::wstring(W((LPCTSTR)pView->m_grid.GetItemKey(2))));
    pView->m_grid.SetSelectedItem(2);

    // A new entry on Monday comes before Tuesday's.
    CDataAppointment earlier = controllertest::Record([] {
        Entry e{"Neu am Montag"};
        e.start = e.end = "2008-01-07";
        e.startTime = 480;
        e.endTime = 510;
        return e;
    }());
    CString strNewId;
    ASSERT_TRUE(controller.SaveAppointment(earlier, strNewId, TRUE, TRUE));
    ASSERT_EQ(3, pView->m_grid.GetSelectedItem());
    EXPECT_EQ(IdText(Id("Dienstag")), std::string((LPCTSTR)pView->m_grid.GetItemKey(3)));

    ASSERT_NE(0, controller.DeleteAppointment(IdText(Id("Dienstag")).c_str(), FALSE));
    EXPECT_EQ(0, pView->m_grid.GetSelectedItem());
}

// A reload stopped by the grid's error keeps what was loaded, ends the progress and leaves the
// data controller's busy counter as it was.
TEST_F(ViewsTest, AGridErrorStopsTheReloadInTheView)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-07";
    Write({e});
    CDataController& controller = Start();
    ServeGrid("qzrecorder.dll");
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    const LONG nBusyBefore = *controller.GetBusyCounter();
    m_pfnReset();
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    m_pfnFail(QZ_MDAY_ITEMREMINDER, E_FAIL, L"kaputt");
    m_doc.UpdateAllViews(NULL);
    EXPECT_EQ(nBusyBefore, (LONG)*controller.GetBusyCounter());
    EXPECT_TRUE(::IsWindow(pView->m_hWnd));
    const std::vector<std::wstring> lines = Lines();
    auto starts = [&](const wchar_t* prefix) {
        return std::find_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(prefix, 0) == 0; }) !=
               lines.end();
    };
    EXPECT_TRUE(starts(L"135 method")) << "the item was added";
    EXPECT_FALSE(starts(L"184 put")) << "nothing after the failed call";
    EXPECT_FALSE(starts(L"59 put")) << "no week caption";
}

// ---- events ----------------------------------------------------------------------------------------

// A moved single entry is saved with its new day and times; a moved occurrence of a series keeps
// the series' dates and changes only the times. Another station's change to the row stays.
TEST_F(ViewsTest, AMovedItemIsSaved)
{
    Entry single{"Zahnarzt"};
    single.start = single.end = "2008-01-08";
    single.startTime = 540;
    single.endTime = 570;
    Entry series{"Jour fixe"};
    series.series = true;
    series.start = "2008-01-07";
    series.end = "2008-01-11";
    series.startTime = 480;
    series.endTime = 510;
    series.pattern = controllertest::Daily(1);
    Write({single, series});
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    {
        // Another station changes the place meanwhile.
        CTerminTable table(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        ASSERT_EQ(0, row.LockAndRead(table.FindRecordById(IdText(Id("Zahnarzt")).c_str())));
        row.SetFieldValue("ORT", "Praxis");
        ASSERT_EQ(0, row.WriteRecord());
        row.UnlockRecord();
    }
    Fire(pView, QZ_MDAY_EV_ITEMCHANGED,
         {Var::I2(1), Var::Ansi(IdText(Id("Zahnarzt")).c_str()), Var::I2(600), Var::I2(630), Var::I2(4)});
    CDataAppointment stored;
    ASSERT_TRUE(StoredRow(Id("Zahnarzt"), stored));
    EXPECT_EQ(Day("2008-01-10"), stored.m_pattern.m_nPatternStart) << "Thursday";
    EXPECT_EQ(600, stored.m_pattern.m_nStartTime);
    EXPECT_EQ(630, stored.m_pattern.m_nEndTime);
    EXPECT_STREQ("Praxis", stored.m_strPlace);

    Fire(pView, QZ_MDAY_EV_ITEMCHANGED,
         {Var::I2(2), Var::Ansi(IdText(Id("Jour fixe")).c_str()), Var::I2(720), Var::I2(750), Var::I2(3)});
    ASSERT_TRUE(StoredRow(Id("Jour fixe"), stored));
    EXPECT_EQ(Day("2008-01-07"), stored.m_pattern.m_nPatternStart);
    EXPECT_EQ(Day("2008-01-11"), stored.m_pattern.m_nPatternEnd);
    EXPECT_EQ(720, stored.m_pattern.m_nStartTime);
    EXPECT_EQ(750, stored.m_pattern.m_nEndTime);
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts());
}

// A move whose row another station holds, or that another station deleted, is not saved: the item
// goes back, the user is told in German, the row stays as it was.
TEST_F(ViewsTest, AMoveThatCannotBeSavedPutsTheItemBack)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-08";
    e.startTime = 540;
    e.endTime = 570;
    Write({e});
    const long nId = Id("Zahnarzt");
    Start();
    ServeGrid("qzrecorder.dll");
    Answer(QZ_MDAY_ADDITEM, Var::I2(4));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    Answer(QZ_MDAY_GETCOLUMNDATE, Var::I4(Day("2008-01-10")));
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    const std::string before = oxtest::ReadFileText(m_dir->File("OX4.DBE"));
    {
        CTerminTable table(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        ASSERT_EQ(0, row.LockAndRead(table.FindRecordById(IdText(nId).c_str())));
        m_pfnReset();
        m_log.Clear();
        pView->OnGridItemChanged(4, IdText(nId).c_str(), 600, 630, 4);
        row.UnlockRecord();
    }
    const std::vector<std::wstring> back = {L"180 put I2=4 I2=540", L"181 put I2=4 I2=570",
                                            L"191 put I2=4 I4=" + std::to_wstring(Day("2008-01-08"))};
    const std::vector<std::wstring> lines = Lines();
    EXPECT_NE(lines.end(), std::search(lines.begin(), lines.end(), back.begin(), back.end()));
    EXPECT_EQ(std::vector<std::string>{Text(IDS_DB_RECORD_IN_USE)}, BoxTexts());
    EXPECT_EQ(before, oxtest::ReadFileText(m_dir->File("OX4.DBE")));

    // The row is gone: said so, and the grid shows again what can be read.
    {
        CTerminTable table(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        ASSERT_EQ(0, row.LockAndRead(table.FindRecordById(IdText(nId).c_str())));
        ASSERT_TRUE(table.DeleteRecord());
        row.UnlockRecord();
    }
    m_pfnReset();
    m_log.Clear();
    pView->OnGridItemChanged(4, IdText(nId).c_str(), 600, 630, 4);
    EXPECT_EQ(std::vector<std::string>{Text(IDS_ENTRY_GONE)}, BoxTexts());
    const std::vector<std::wstring> after = Lines();
    EXPECT_NE(after.end(), std::find(after.begin(), after.end(), L"133 method")) << "reloaded";
    CDataAppointment stored;
    EXPECT_FALSE(StoredRow(nId, stored));
}

// Return without a selected item or range does nothing; with a selected range it makes an
// appointment at the range's first minute on the range's day. A double click opens an all-day item.
TEST_F(ViewsTest, KeysAndDoubleClicksMakeAndOpenEntries)
{
    Entry allDay{"Urlaub"};
    allDay.start = allDay.end = "2008-01-14";
    allDay.startTime = 0;
    allDay.endTime = 1439;
    Write({allDay});
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    ASSERT_GE(0, pView->m_grid.GetSelectedItem()) << "an empty week";
    Fire(pView, QZ_EV_KEYDOWN, {Var::I2(VK_RETURN), Var::I2(0)});
    EXPECT_TRUE(m_app.m_dialogs.m_calls.empty());

    CScriptedDialogs::Step step{CScriptedDialogs::appointment, IDOK};
    step.editRecord = [](CDataAppointment& r) { r.m_strSubject = "Zahnarzt"; };
    step.users = {kUser};
    m_app.m_dialogs.Expect(step);
    Fire(pView, QZ_MDAY_EV_RANGESELECTED, {Var::I2(600), Var::I2(630), Var::I2(2)});
    Fire(pView, QZ_EV_KEYDOWN, {Var::I2(VK_RETURN), Var::I2(0)});
    ASSERT_EQ(1u, m_app.m_dialogs.m_calls.size());
    EXPECT_TRUE(m_app.m_dialogs.m_calls[0].bNew);
    long nNew = 0;
    {
        CTerminTable table(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        table.SetOrder(0);
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        for (table.GoTo(0); !table.IsEof(); table.Skip(1))
            if (row.ReadRecord((long)table.GetRecNo()) == 0 && CString(row.FieldValue("BETREFF")) == "Zahnarzt")
                nNew = atol(row.FieldValue("RECORDID"));
    }
    CDataAppointment stored;
    ASSERT_TRUE(StoredRow(nNew, stored));
    EXPECT_EQ(Day("2008-01-08"), stored.m_pattern.m_nPatternStart) << "Tuesday, the range's column";
    EXPECT_EQ(600, stored.m_pattern.m_nStartTime);
    EXPECT_EQ(-1, pView->m_nRangeStart) << "the reload forgot the range";

    // The all-day entry of the next week opens on a double click.
    m_doc.SetViewDay("2008-01-14");
    m_doc.UpdateAllViews(NULL);
    ASSERT_EQ(0, pView->m_grid.GetSelectedItem()) << "nothing chosen yet";
    pView->m_grid.SetSelectedItem(1); // the double click's first press selects the item
    ASSERT_TRUE(pView->m_grid.IsItemAllDay(1));
    m_app.m_dialogs.Expect({CScriptedDialogs::appointment, IDCANCEL});
    Fire(pView, QZ_EV_DBLCLICK, {});
    ASSERT_EQ(2u, m_app.m_dialogs.m_calls.size());
    EXPECT_FALSE(m_app.m_dialogs.m_calls[1].bNew);
    EXPECT_EQ("Urlaub", m_app.m_dialogs.m_calls[1].strSubject);
}

// The view's commands act on the selected item: delete asks first (41003, naming the entry), edit
// opens the dialog; print hands the item's id to the card printer once (busy counter raised
// meanwhile); delegate needs the right to delegate and hands the item to the delegation; without a
// selected item (so after loading, before the user chose one) nothing is enabled.
TEST_F(ViewsTest, CommandsActOnTheSelectedItem)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-08";
    e.endTime = 600;
    Write({e});
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);

    struct CProbeCmdUI : CCmdUI {
        void Enable(BOOL bOn) override
        {
            m_bEnabled = bOn;
            m_bEnableChanged = TRUE;
        }
        BOOL m_bEnabled = -1;
    };
    auto enabled = [&](UINT nId) {
        CProbeCmdUI ui;
        ui.m_nID = nId;
        ui.DoUpdate(pView, FALSE);
        return ui.m_bEnabled;
    };
    ASSERT_EQ(0, pView->m_grid.GetSelectedItem()) << "loaded: nothing chosen";
    EXPECT_EQ(FALSE, enabled(32787));
    EXPECT_EQ(FALSE, enabled(32812));
    m_log.Clear();
    pView->SendMessage(WM_COMMAND, 32787);
    Fire(pView, QZ_EV_KEYDOWN, {Var::I2(VK_DELETE), Var::I2(0)});
    EXPECT_EQ(std::vector<std::string>{}, BoxTexts()) << "nothing asked, nothing deleted";
    pView->m_grid.SetSelectedItem(1);
    EXPECT_EQ(TRUE, enabled(32787));
    EXPECT_EQ(TRUE, enabled(32812));
    EXPECT_EQ(TRUE, enabled(32818));
    EXPECT_EQ(FALSE, enabled(32821)) << "no right to delegate";
    EXPECT_EQ(TRUE, enabled(32845));
    m_controller->SetRights("FFFFTFFF");
    EXPECT_EQ(TRUE, enabled(32821));
    m_app.m_dialogs.Expect({CScriptedDialogs::delegate, IDCANCEL});
    pView->SendMessage(WM_COMMAND, 32821);
    ASSERT_EQ(1u, m_app.m_dialogs.m_calls.size());
    EXPECT_EQ(CScriptedDialogs::delegate, m_app.m_dialogs.m_calls[0].kind);
    m_app.m_dialogs.m_calls.clear();

    struct CRecordingCardPrinter : CDataCardPrinter {
        void PrintCard(CDataController& controller, LPCTSTR lpszRecordId, BOOL bTodo) override
        {
            // the id as a number: a row's RECORDID text may or may not carry its leading zero
            m_cards.push_back(std::to_string(atol(lpszRecordId)) + (bTodo ? " to-do" : " appointment") +
                              (*controller.GetBusyCounter() > 0 ? " busy" : ""));
        }
        std::vector<std::string> m_cards;
    } printer;
    m_app.m_pCardPrinter = &printer;
    pView->SendMessage(WM_COMMAND, 32845);
    m_app.m_pCardPrinter = NULL;
    EXPECT_EQ(std::vector<std::string>{std::to_string(Id("Zahnarzt")) + " appointment busy"}, printer.m_cards);
    EXPECT_EQ(0, *m_controller->GetBusyCounter());

    m_app.m_dialogs.Expect({CScriptedDialogs::appointment, IDCANCEL});
    pView->SendMessage(WM_COMMAND, 32812);
    ASSERT_EQ(1u, m_app.m_dialogs.m_calls.size());
    EXPECT_EQ("Zahnarzt", m_app.m_dialogs.m_calls[0].strSubject);

    m_log.SetAnswers("IDNO");
    m_log.Clear();
    pView->SendMessage(WM_COMMAND, 32787);
    EXPECT_EQ(std::vector<std::string>{Text(IDS_ASK_DELETE) + "\\n\\nZahnarzt\\n08.01.2008, 09:00 - 10:00"}, BoxTexts());
    CDataAppointment stored;
    EXPECT_TRUE(StoredRow(Id("Zahnarzt"), stored)) << "No keeps it";
    m_log.SetAnswers("IDYES");
    pView->SendMessage(WM_COMMAND, 32787);
    EXPECT_FALSE(StoredRow(Id("Zahnarzt"), stored)) << "Yes deletes it";

    // The week is empty now: nothing to act on.
    EXPECT_GE(0, pView->m_grid.GetSelectedItem());
    EXPECT_EQ(FALSE, enabled(32787));
    EXPECT_EQ(FALSE, enabled(32812));
    EXPECT_EQ(FALSE, enabled(32845));
    EXPECT_EQ(FALSE, enabled(32821));
    pView->SendMessage(WM_COMMAND, 32812);
    EXPECT_EQ(1u, m_app.m_dialogs.m_calls.size());
}

// Bild ab / Bild auf (alone, with Strg or Alt) and Strg or Alt with an arrow go to the next or
// previous day in the day view and week in the week view; the grid shows it at once.
TEST_F(ViewsTest, PageKeysAndStrgOrAltArrowsGoToTheNextDayOrWeek)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    for (int nMode : {0, 1}) {
        m_doc.SetViewDay("2008-01-07");
        CViewDays* pView = MakeDaysView(nMode);
        ASSERT_NE(nullptr, pView);
        const HWND hGrid = pView->m_grid.m_hWnd;
        const int nStep = nMode == 1 ? 7 : 1;
        struct Case {
            const char* pszWhat;
            UINT message;
            WPARAM vk;
            bool bCtrl, bAlt;
            int nSteps; // periods on from 7 January after the key; -99: the key is not the view's
        };
        const Case cases[] = {
            {"Bild ab", WM_KEYDOWN, VK_NEXT, false, false, 1},
            {"Bild ab", WM_KEYDOWN, VK_NEXT, false, false, 2},
            {"Bild auf", WM_KEYDOWN, VK_PRIOR, false, false, 1},
            {"Strg+Bild ab", WM_KEYDOWN, VK_NEXT, true, false, 2},
            {"Strg+Links", WM_KEYDOWN, VK_LEFT, true, false, 1},
            {"Alt+Links", WM_SYSKEYDOWN, VK_LEFT, false, true, 0},
            {"Alt+Rechts", WM_SYSKEYDOWN, VK_RIGHT, false, true, 1},
            {"Strg+Rechts", WM_KEYDOWN, VK_RIGHT, true, false, 2},
            {"Rechts alone", WM_KEYDOWN, VK_RIGHT, false, false, -99},
        };
        int nAt = 2;
        for (const Case& c : cases) {
            const BOOL bTaken = PreTranslateKey(pView, hGrid, c.message, c.vk, c.bCtrl, c.bAlt);
            // (a key that is no period key goes on to the dialog keys, which hand it to the grid)
            if (c.nSteps != -99)
                EXPECT_TRUE(bTaken) << c.pszWhat << " in mode " << nMode;
            if (c.nSteps != -99)
                nAt = c.nSteps;
            const long nDay = Day("2008-01-07") + nAt * nStep;
            CDateValue date(nDay, 0);
            EXPECT_EQ(date.GetDay(), m_doc.m_nDay) << c.pszWhat << " in mode " << nMode;
            EXPECT_EQ(date.GetMonth(), m_doc.m_nMonth) << c.pszWhat << " in mode " << nMode;
            EXPECT_EQ(nDay, pView->m_grid.GetStartDate()) << c.pszWhat << " in mode " << nMode;
        }
        m_pFrame->DestroyWindow();
        m_pFrame = NULL;
    }
}

// A right press on an item selects it before the context menu opens: the menu's commands act on
// that item and are enabled; a right press beside the items keeps the selection.
TEST_F(ViewsTest, ARightPressSelectsTheItemForTheMenu)
{
    Entry a{"Zahnarzt"}, b{"Friseur"};
    a.start = a.end = b.start = b.end = "2008-01-07";
    a.startTime = 540;
    a.endTime = 600;
    b.startTime = 720;
    b.endTime = 780;
    CViewDays* pView = DayViewOfJanuary7({a, b});
    ASSERT_NE(nullptr, pView);
    short nFriseur = 0;
    for (short n = 1; n <= 2; ++n)
        if (atol(pView->m_grid.GetItemKey(n)) == Id("Friseur"))
            nFriseur = n;
    ASSERT_NE(0, nFriseur);
    pView->m_grid.SetSelectedItem(0);
    ASSERT_GE(0, pView->m_grid.GetSelectedItem());
    struct CProbeCmdUI : CCmdUI {
        void Enable(BOOL bOn) override
        {
            m_bEnabled = bOn;
            m_bEnableChanged = TRUE;
        }
        BOOL m_bEnabled = -1;
    };
    // the menu is closed from a timer; its state read while it is open
    static CViewDays* s_pView;
    static BOOL s_bEditEnabled;
    static short s_nSelectedInMenu;
    s_pView = pView;
    s_bEditEnabled = -1;
    s_nSelectedInMenu = -1;
    auto pressRight = [&](CPoint pt) {
        UINT_PTR nTimer = ::SetTimer(NULL, 0, 200, [](HWND, UINT, UINT_PTR id, DWORD) {
            ::KillTimer(NULL, id);
            CProbeCmdUI ui;
            ui.m_nID = 32812;
            ui.DoUpdate(s_pView, FALSE);
            s_bEditEnabled = ui.m_bEnabled;
            s_nSelectedInMenu = s_pView->m_grid.GetSelectedItem();
            ::EndMenu();
        });
        Fire(pView, QZ_EV_MOUSEDOWN, {Var::I2(2), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
        ::KillTimer(NULL, nTimer);
    };
    const CRect rect = TestRect(pView->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(nFriseur));
    ASSERT_GE(rect.left, 0) << "the item is visible";
    pressRight(rect.CenterPoint());
    EXPECT_EQ(nFriseur, s_nSelectedInMenu) << "selected while the menu is open";
    EXPECT_EQ(TRUE, s_bEditEnabled) << "Bearbeiten... enabled in the menu";
    EXPECT_EQ(nFriseur, pView->m_grid.GetSelectedItem());

    // beside the items (the left edge of the grid, above them): the selection stays
    pressRight(CPoint(rect.left + 2, TestRect(pView->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(nFriseur)).top - 40));
    EXPECT_EQ(nFriseur, pView->m_grid.GetSelectedItem());
    ::SetCursorPos(1200, 1000);
}

// The Delete key deletes the selected item after the question; Return on the form is consumed and
// opens it, Escape, Space and characters are consumed.
TEST_F(ViewsTest, KeysOnTheFormAreTakenByTheView)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-08";
    e.startTime = 0;
    e.endTime = 1439;
    Write({e});
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    pView->m_grid.SetSelectedItem(1);
    MSG msg = {pView->m_grid.m_hWnd, WM_KEYDOWN, VK_RETURN, 0};
    m_app.m_dialogs.Expect({CScriptedDialogs::appointment, IDCANCEL});
    EXPECT_TRUE(pView->PreTranslateMessage(&msg));
    EXPECT_EQ(1u, m_app.m_dialogs.m_calls.size());
    for (WPARAM key : {(WPARAM)VK_ESCAPE, (WPARAM)VK_SPACE}) {
        msg.wParam = key;
        EXPECT_TRUE(pView->PreTranslateMessage(&msg)) << key;
    }
    msg.message = WM_CHAR;
    msg.wParam = 'a';
    EXPECT_TRUE(pView->PreTranslateMessage(&msg));

    m_log.SetAnswers("IDYES");
    m_log.Clear();
    Fire(pView, QZ_EV_KEYDOWN, {Var::I2(VK_DELETE), Var::I2(0)});
    // an entry of the whole day: named without times
    EXPECT_EQ(std::vector<std::string>{Text(IDS_ASK_DELETE) + "\\n\\nZahnarzt\\n08.01.2008"}, BoxTexts());
    CDataAppointment stored;
    EXPECT_FALSE(StoredRow(Id("Zahnarzt"), stored));
}

// ---- data tip --------------------------------------------------------------------------------------

TEST_F(ViewsTest, TheDataTipShowsTimesAndDetailsButNothingOfAHiddenEntry)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    CViewDays* pView = MakeDaysView(0);
    ASSERT_NE(nullptr, pView);
    struct Case {
        const char* name;
        const char* user;
        bool isPrivate;
        const char* subject;
        const char* partner;
        const char* place;
        int nStart, nEnd;
        const char* title;
        const char* body;
    };
    const Case cases[] = {
        {"everything", kUser, false, "Zahnarzt", "Dr. Müller", "Praxis", 540, 600, "09:00 - 10:00",
         "Zahnarzt\n\nMit: Dr. Müller\nOrt: Praxis\n"},
        {"subject only", kUser, false, "Zahnarzt", "", "", 0, 1439, "00:00 - 23:59", "Zahnarzt\n"},
        {"nothing", kUser, false, "", "", "", 600, 630, "10:00 - 10:30", ""},
        {"own private", kUser, true, "Bank", "", "Filiale", 600, 630, "10:00 - 10:30", "Bank\n\nOrt: Filiale\n"},
        {"another user's private", kOther, true, "Arzt", "Dr. Ohr", "Praxis", 600, 630, "10:00 - 10:30", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataAppointment a;
        a.m_strUser = c.user;
        a.m_bPrivate = c.isPrivate;
        a.m_strSubject = c.subject;
        a.m_strParticipants = c.partner;
        a.m_strPlace = c.place;
        a.m_pattern.m_nStartTime = (short)c.nStart;
        a.m_pattern.m_nEndTime = (short)c.nEnd;
        CString strTitle, strBody;
        pView->GetDataTipTexts(a, strTitle, strBody);
        EXPECT_STREQ(c.title, strTitle);
        EXPECT_STREQ(c.body, strBody);
    }
}

// The mouse at rest on an item brings the balloon with the entry's times.
TEST_F(ViewsTest, TheMouseAtRestOnAnItemBringsTheDataTip)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-07";
    e.startTime = 540;
    e.endTime = 600;
    CViewDays* pView = DayViewOfJanuary7({e});
    ASSERT_NE(nullptr, pView);
    const CRect rect = TestRect(pView->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(1));
    ASSERT_GE(rect.left, 0) << "the item is visible";
    CPoint pt = rect.CenterPoint();
    CPoint ptScreen = pt;
    pView->m_grid.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    Fire(pView, QZ_EV_MOUSEMOVE, {Var::I2(0), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    EXPECT_EQ(1, pView->m_nHoverItem);
    HWND hBalloon = NULL;
    const DWORD dwStart = GetTickCount();
    while (hBalloon == NULL && GetTickCount() - dwStart < oxtest::Scaled(5000)) {
        oxtest::PumpMessages();
        hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
        if (hBalloon == NULL)
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    ASSERT_NE(nullptr, hBalloon);
    char szTitle[64] = "";
    ::GetWindowTextA(hBalloon, szTitle, sizeof szTitle);
    EXPECT_STREQ("09:00 - 10:00", szTitle);
    ::DestroyWindow(hBalloon);
}

// The mouse rests on an entry that is then deleted: after the reload its item number names the next
// entry, which must not get the data tip meant for the deleted one.
TEST_F(ViewsTest, AReloadForgetsTheItemUnderTheRestingMouse)
{
    Entry gone{"Zahnarzt"}, next{"Besprechung"};
    gone.start = gone.end = next.start = next.end = "2008-01-07";
    gone.startTime = 540;
    gone.endTime = 600;
    next.startTime = 660;
    next.endTime = 720;
    CViewDays* pView = DayViewOfJanuary7({gone, next});
    ASSERT_NE(nullptr, pView);
    CDataController& controller = *m_controller;
    ASSERT_EQ(IdText(Id("Zahnarzt")), std::string((LPCTSTR)pView->m_grid.GetItemKey(1)));
    const CRect rect = TestRect(pView->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(1));
    ASSERT_GE(rect.left, 0) << "the item is visible";
    CPoint pt = rect.CenterPoint(), ptScreen = pt;
    pView->m_grid.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    Fire(pView, QZ_EV_MOUSEMOVE, {Var::I2(0), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    ASSERT_EQ(1, pView->m_nHoverItem);

    ASSERT_NE(0, controller.DeleteAppointment(IdText(Id("Zahnarzt")).c_str(), FALSE));
    ASSERT_EQ(IdText(Id("Besprechung")), std::string((LPCTSTR)pView->m_grid.GetItemKey(1)));
    EXPECT_GE(0, pView->m_nHoverItem);
    // Well past the data tip's delay: no balloon for "Besprechung".
    for (int i = 0; i < 15; ++i) {
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    HWND hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
    char szTitle[64] = "";
    if (hBalloon != NULL) {
        ::GetWindowTextA(hBalloon, szTitle, sizeof szTitle);
        ::DestroyWindow(hBalloon);
    }
    EXPECT_STREQ("", szTitle) << "a data tip for the entry now under the old item number";
    ::SetCursorPos(1200, 1000);
}

// A data tip never comes over a menu or a box: a mouse press stops the pending one, the context
// menu stops it before it opens, and none comes while the window is disabled by a modal box.
TEST_F(ViewsTest, NoDataTipAfterAPressOrWhileAMenuOrABoxIsOpen)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-07";
    e.startTime = 540;
    e.endTime = 600;
    CViewDays* pView = DayViewOfJanuary7({e});
    ASSERT_NE(nullptr, pView);
    const CRect rect = TestRect(pView->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(1));
    ASSERT_GE(rect.left, 0) << "the item is visible";
    CPoint pt = rect.CenterPoint(), ptScreen = pt;
    pView->m_grid.ClientToScreen(&ptScreen);
    // Waits well past the tip's delay; answers the balloon's title ("" for none) and closes it.
    auto balloonAfterWaiting = [] {
        for (int i = 0; i < 15; ++i) {
            oxtest::PumpMessages();
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
        char szTitle[64] = "";
        if (HWND hBalloon = ::FindWindowA("BalloonHelpClass", NULL)) {
            ::GetWindowTextA(hBalloon, szTitle, sizeof szTitle);
            ::DestroyWindow(hBalloon);
        }
        return std::string(szTitle);
    };
    auto rest = [&] {
        ::SetCursorPos(ptScreen.x, ptScreen.y);
        Fire(pView, QZ_EV_MOUSEMOVE, {Var::I2(0), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    };
    CWnd* pTop = pView->GetTopLevelParent();
    ASSERT_NE(nullptr, pTop);

    // the mouse at rest brings the tip (the case the others differ from)
    rest();
    EXPECT_EQ("09:00 - 10:00", balloonAfterWaiting());

    // a left press on the item
    rest();
    Fire(pView, QZ_EV_MOUSEDOWN, {Var::I2(1), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    EXPECT_EQ("", balloonAfterWaiting()) << "after a press";

    // a modal box: the frame is disabled while the tip's time comes
    rest();
    pTop->EnableWindow(FALSE);
    const std::string strWhileDisabled = balloonAfterWaiting();
    pTop->EnableWindow(TRUE);
    EXPECT_EQ("", strWhileDisabled) << "while a box is open";
    EXPECT_EQ("", balloonAfterWaiting()) << "after the box";

    // the context menu (right press): no tip while it is open; it is closed from a timer
    static std::string s_strInMenu;
    s_strInMenu = "menu not open";
    rest();
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 300, [](HWND, UINT, UINT_PTR id, DWORD) {
        ::KillTimer(NULL, id);
        char szTitle[64] = "";
        if (HWND hBalloon = ::FindWindowA("BalloonHelpClass", NULL))
            ::GetWindowTextA(hBalloon, szTitle, sizeof szTitle);
        s_strInMenu = szTitle;
        ::EndMenu();
    });
    Fire(pView, QZ_EV_MOUSEDOWN, {Var::I2(2), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ("", s_strInMenu) << "while the menu is open";
    EXPECT_EQ("", balloonAfterWaiting()) << "after the menu";
    ::SetCursorPos(1200, 1000);
}

// ---- frames ----------------------------------------------------------------------------------------

class FramesTest : public ViewsTest {
protected:
    static int ColumnWidth(CSplitterWnd& s, int col)
    {
        int cx = 0, cxMin = 0;
        s.GetColumnInfo(col, cx, cxMin);
        return cx;
    }
    static int RowHeight(CSplitterWnd& s, int row)
    {
        int cy = 0, cyMin = 0;
        s.GetRowInfo(row, cy, cyMin);
        return cy;
    }
};

// The left column's width: the stored one while both columns keep their minimum, otherwise the
// side column as wide as its calendar needs (at most half).
TEST(DayViewWidth, BothColumnsKeepRoom)
{
    const struct {
        int nStored, cxClient, cxExpected;
    } cases[] = {
        {0, 880, 700},    // first start: the side column as wide as the navigator's 180 pixels
        {0, 300, 150},    // a narrow window: half each
        {500, 880, 500},  // stored
        {760, 880, 760},  // the side column keeps 120 pixels
        {761, 880, 700},  // more than the client leaves
        {5000, 670, 490}, // a wider window's width after a restart at 801 x 601
        {-3, 670, 490},   // damaged
        {149, 880, 700},  // the day view keeps 150 pixels
        {150, 880, 150},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cxExpected, CViewSubSplitter::DayViewWidth(c.nStored, c.cxClient)) << c.nStored << " " << c.cxClient;
}

// First start: the side column takes the width of its calendar, the navigator a third of it.
TEST_F(FramesTest, OnFirstStartTheSideColumnTakesItsCalendarsWidthAndTheNavigatorAThird)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_app.GetSettings()->m_nWidthDayView = 0;
    m_app.GetSettings()->m_nHeightMonthCal = 0;
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CRect rectInner;
    pInner->GetClientRect(&rectInner);
    EXPECT_EQ(CViewSubSplitter::DayViewWidth(0, rectInner.Width()), ColumnWidth(pInner->GetSplitter(), 0));
    CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(pInner->GetSplitter().GetPane(0, 1));
    ASSERT_NE(nullptr, pSide);
    CRect rectSide;
    pSide->GetClientRect(&rectSide);
    EXPECT_NEAR(rectSide.Height() / 3, RowHeight(pSide->GetSplitter(), 0), 3);
    EXPECT_NE(nullptr, dynamic_cast<CViewMonthCalendar*>(pSide->GetSplitter().GetPane(0, 0)));
    EXPECT_NE(nullptr, dynamic_cast<CViewTodoList*>(pSide->GetSplitter().GetPane(1, 0)));
    EXPECT_NE(nullptr, dynamic_cast<CViewDays*>(pInner->GetSplitter().GetPane(0, 0)));

    // A wider window gives the room to the day view; the side column keeps its width.
    CRect rectSideColumn;
    pSide->GetWindowRect(&rectSideColumn);
    const int cxLeft = ColumnWidth(pInner->GetSplitter(), 0);
    CRect rectFrame;
    m_pFrame->GetWindowRect(&rectFrame);
    m_pFrame->SetWindowPos(NULL, 0, 0, rectFrame.Width() + 200, rectFrame.Height(), SWP_NOMOVE | SWP_NOZORDER);
    oxtest::PumpMessages();
    EXPECT_EQ(cxLeft + 200, ColumnWidth(pInner->GetSplitter(), 0));
    CRect rectWider;
    pSide->GetWindowRect(&rectWider);
    EXPECT_EQ(rectSideColumn.Width(), rectWider.Width());
}

// The main window passes its side column through several sizes while it builds its bars, and a user
// through others: whatever came before (heights too small to share, larger and smaller ones, sizes
// before or after the views' first update), the column's panes, the to-do list and its list
// control end as the last size alone gives them, the form showing no scroll bar of its own. The
// navigator keeps the height it took at the first size the two panes could share.
TEST_F(FramesTest, TheSideColumnsLayoutFollowsItsLastSizeAlone)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_app.GetSettings()->m_nWidthDayView = 0;
    m_app.GetSettings()->m_nHeightMonthCal = 0;
    struct Geometry {
        CRect navigator, todoView, todoClient, list;
        DWORD dwBars;
        bool operator==(const Geometry& o) const
        {
            return navigator == o.navigator && todoView == o.todoView && todoClient == o.todoClient && list == o.list &&
                   dwBars == o.dwBars;
        }
    };
    auto describe = [](const Geometry& g) {
        char sz[256];
        snprintf(sz, sizeof sz, "navigator %ld,%ld-%ld,%ld to-dos %ld,%ld-%ld,%ld client %ldx%ld list %ld,%ld-%ld,%ld bars %lx",
                 g.navigator.left, g.navigator.top, g.navigator.right, g.navigator.bottom, g.todoView.left, g.todoView.top,
                 g.todoView.right, g.todoView.bottom, g.todoClient.Width(), g.todoClient.Height(), g.list.left, g.list.top,
                 g.list.right, g.list.bottom, (unsigned long)g.dwBars);
        return std::string(sz);
    };
    // Client sizes of the frame before and after the views' first update; each sequence ends at
    // 800 x 600 and first lets the panes share a height at 800 x 600.
    const CSize last(800, 600);
    const struct {
        const char* pszName;
        std::vector<CSize> before, after;
    } cases[] = {
        {"the last size only, before the first update", {last}, {}},
        {"the last size only, after the first update", {}, {last}},
        {"slivers first", {CSize(800, 20), CSize(800, 60), last}, {}},
        {"smaller and larger before the update", {last, CSize(800, 483), CSize(1000, 750), last}, {}},
        {"smaller and larger around the update", {last, CSize(800, 560)}, {CSize(960, 700), CSize(800, 500), last}},
        {"a tiny size last but one", {last}, {CSize(800, 40), last}},
    };
    std::vector<Geometry> found;
    for (const auto& c : cases) {
        CCreateContext context;
        context.m_pNewViewClass = RUNTIME_CLASS(CViewSubSplitter);
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        auto frameSize = [](CSize client) {
            CRect rect(0, 0, client.cx, client.cy);
            ::AdjustWindowRectEx(&rect, WS_OVERLAPPEDWINDOW, FALSE, WS_EX_CLIENTEDGE);
            return rect.Size();
        };
        // made hidden at no size, as the main window is made before its layout
        ASSERT_TRUE(m_pFrame->Create(NULL, "Rahmen", WS_OVERLAPPEDWINDOW, CRect(0, 0, 0, 0), NULL, NULL, 0, &context));
        m_hFrame = m_pFrame->m_hWnd;
        auto resize = [&](CSize client) {
            const CSize size = frameSize(client);
            m_pFrame->SetWindowPos(NULL, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
            m_pFrame->RecalcLayout();
        };
        for (const CSize& size : c.before)
            resize(size);
        m_pFrame->InitialUpdateFrame(&m_doc, TRUE);
        for (const CSize& size : c.after)
            resize(size);
        oxtest::PumpMessages();
        CViewSubSplitter* pInner =
            dynamic_cast<CViewSubSplitter*>(CWnd::FromHandlePermanent(::GetDlgItem(m_hFrame, AFX_IDW_PANE_FIRST)));
        ASSERT_NE(nullptr, pInner) << c.pszName;
        CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(pInner->GetSplitter().GetPane(0, 1));
        ASSERT_NE(nullptr, pSide) << c.pszName;
        CWnd* pNavigator = pSide->GetSplitter().GetPane(0, 0);
        CViewEntryList* pTodos = dynamic_cast<CViewEntryList*>(pSide->GetSplitter().GetPane(1, 0));
        ASSERT_NE(nullptr, pNavigator) << c.pszName;
        ASSERT_NE(nullptr, pTodos) << c.pszName;
        ASSERT_NE(nullptr, pTodos->GetList()) << c.pszName;
        Geometry g;
        pNavigator->GetWindowRect(&g.navigator);
        pSide->ScreenToClient(&g.navigator);
        pTodos->GetWindowRect(&g.todoView);
        pSide->ScreenToClient(&g.todoView);
        pTodos->GetClientRect(&g.todoClient);
        ::GetWindowRect(pTodos->GetList()->GetControl(), &g.list);
        pTodos->ScreenToClient(&g.list);
        g.dwBars = pTodos->GetStyle() & (WS_HSCROLL | WS_VSCROLL);
        // the list fills the to-do view; the form shows no bar of its own
        EXPECT_EQ(g.todoClient, g.list) << c.pszName << ": " << describe(g);
        EXPECT_EQ(0u, g.dwBars) << c.pszName << ": " << describe(g);
        CRect rectSide;
        pSide->GetClientRect(&rectSide);
        EXPECT_NEAR(rectSide.Height() / 3, RowHeight(pSide->GetSplitter(), 0), 3) << c.pszName;
        if (!found.empty())
            EXPECT_TRUE(found.front() == g) << c.pszName << ": " << describe(g) << "\n  first case: " << describe(found.front());
        found.push_back(g);
        m_pFrame->DestroyWindow();
        m_pFrame = NULL;
        m_hFrame = NULL;
        oxtest::PumpMessages();
    }
}

// The start makes the main window while the tables load behind it: the views made meanwhile (the
// day view of the start's mode, the navigator, the side column's to-dos) read nothing, so making
// them does not wait for the load; the start's update of all views, once it has taken the load in,
// fills each of them once.
TEST_F(FramesTest, ViewsMadeWhileTheTablesLoadAreFilledOnceTheLoadHasEnded)
{
    std::vector<Entry> entries;
    for (int i = 0; i < 3; ++i) {
        Entry e{"Termin " + std::to_string(i)};
        e.start = e.end = "2008-01-07";
        e.startTime = 600 + 60 * i;
        e.endTime = 630 + 60 * i;
        e.remind = true;
        entries.push_back(e);
    }
    for (int i = 0; i < 2; ++i) {
        Entry t{"Aufgabe " + std::to_string(i)};
        t.todo = true;
        t.start = t.end = "2008-01-07";
        entries.push_back(t);
    }
    Write(entries);
    CHeldTimerLibrary timers;
    m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &timers, &m_timings, TRUE);
    m_app.m_pController = m_controller.get();
    ASSERT_TRUE(timers.WaitHeld(oxtest::Scaled(30000)));
    ServeGrid("qzrecorder.dll");
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    m_doc.SetViewDay("2008-01-07");
    // A view that waited for the load would wait for ever: the load goes on after a while anyway.
    std::thread release = timers.ReleaseAfter(oxtest::Scaled(20000));
    CViewSubSplitter* pInner = MakeInnerFrame();
    if (pInner != NULL)
        pInner->SetViewMode(CViewSubSplitter::modeDay);
    oxtest::PumpMessages();
    const BOOL bLoadedMeanwhile = m_controller->IsFirstLoadDone();
    timers.Release();
    release.join();
    ASSERT_NE(nullptr, pInner);
    EXPECT_FALSE(bLoadedMeanwhile) << "making the views waited for the load";
    CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(pInner->GetSplitter().GetPane(0, 1));
    ASSERT_NE(nullptr, pSide);
    CViewTodoList* pTodos = dynamic_cast<CViewTodoList*>(pSide->GetSplitter().GetPane(1, 0));
    ASSERT_NE(nullptr, pTodos);
    auto count = [](const std::vector<std::wstring>& lines, const wchar_t* pszCall) {
        return std::count_if(lines.begin(), lines.end(), [&](const std::wstring& l) { return l.rfind(pszCall, 0) == 0; });
    };
    EXPECT_EQ(0, count(Lines(), L"135 method")) << "no entry before the load has ended";
    EXPECT_EQ(0, pTodos->GetList()->GetCount()) << "no to-do before the load has ended";

    m_controller->AwaitFirstLoad();
    EXPECT_TRUE(m_controller->AreEntriesLoaded());
    m_pfnReset();
    Answer(QZ_MDAY_ADDITEM, Var::I2(1));
    Answer(QZ_MDAY_STARTDATE, Var::I4(Day("2008-01-07")));
    m_doc.UpdateAllViews(NULL, 0, NULL);
    oxtest::PumpMessages();
    const std::vector<std::wstring> lines = Lines();
    EXPECT_EQ(1, count(lines, L"133 method")) << "the grid emptied once";
    EXPECT_EQ(3, count(lines, L"135 method")) << "each entry of the day added once";
    EXPECT_EQ(2, pTodos->GetList()->GetCount()) << "every to-do listed";

    // The frame and the controller go before the timer library.
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    oxtest::PumpMessages();
    m_app.m_pController = NULL;
    m_controller.reset();
}

// Week to month stores the week view's width and hides the side column; back to the week view
// restores both, and the new view shows the document's view date.
TEST_F(FramesTest, ModesReplaceTheLeftViewAndKeepTheWidth)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-13");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CInnerSplitterWnd& splitter = pInner->GetSplitter();
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    splitter.SetColumnInfo(0, 530, 0);
    splitter.RecalcLayout();
    oxtest::PumpMessages();
    ASSERT_EQ(530, ColumnWidth(splitter, 0));

    pInner->SetViewMode(CViewSubSplitter::modeMonth);
    EXPECT_EQ(530, m_app.GetSettings()->m_nWidthDayView);
    EXPECT_EQ(1, splitter.GetHiddenColumn());
    EXPECT_NE(nullptr, dynamic_cast<CViewMonth*>(splitter.GetPane(0, 0)));

    for (int nMode : {CViewSubSplitter::modeAppointments, CViewSubSplitter::modeTodos}) {
        pInner->SetViewMode(nMode);
        EXPECT_EQ(1, splitter.GetHiddenColumn()) << nMode;
    }
    EXPECT_NE(nullptr, dynamic_cast<CViewTodoList*>(splitter.GetPane(0, 0)));
    EXPECT_TRUE(splitter.GetPane(0, 0)->GetStyle() & WS_CLIPCHILDREN);

    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    EXPECT_EQ(-1, splitter.GetHiddenColumn());
    EXPECT_EQ(530, ColumnWidth(splitter, 0));
    CViewDays* pDays = dynamic_cast<CViewDays*>(splitter.GetPane(0, 0));
    ASSERT_NE(nullptr, pDays);
    EXPECT_EQ(1, pDays->m_nMode);
    EXPECT_EQ(&m_doc, pDays->GetDocument());
    EXPECT_EQ(39452, pDays->m_grid.GetStartDate()) << "the Monday of the document's view date";

    // A mode number above 4 changes the stored mode only.
    CWnd* pBefore = splitter.GetPane(0, 0);
    pInner->SetViewMode(7);
    EXPECT_EQ(7, pInner->GetViewMode());
    EXPECT_EQ(pBefore, splitter.GetPane(0, 0));
    EXPECT_EQ(-1, splitter.GetHiddenColumn());
}

// The month grid fills its view as soon as the view is shown, at the first showing and after
// every switch, without a later resize of the window.
TEST_F(FramesTest, TheMonthGridFillsItsViewAsSoonAsItIsShown)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2010-02-10");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    for (int nMode : {CViewSubSplitter::modeMonth, CViewSubSplitter::modeWeek, CViewSubSplitter::modeMonth,
                      CViewSubSplitter::modeAppointments, CViewSubSplitter::modeMonth}) {
        pInner->SetViewMode(nMode);
        if (nMode != CViewSubSplitter::modeMonth)
            continue;
        CViewMonth* pMonth = dynamic_cast<CViewMonth*>(pInner->GetSplitter().GetPane(0, 0));
        ASSERT_NE(nullptr, pMonth);
        CRect rectView, rectGrid;
        pMonth->GetClientRect(&rectView);
        pMonth->m_calendar.GetWindowRect(&rectGrid);
        pMonth->ScreenToClient(&rectGrid);
        EXPECT_GT(rectView.Width(), 500);
        EXPECT_EQ(rectView, rectGrid) << "the grid " << rectGrid.Width() << " x " << rectGrid.Height() << " in the view "
                                      << rectView.Width() << " x " << rectView.Height();
    }
}

// The columns of a list as they are drawn (their widths) and the width of the list.
std::vector<int> ColumnWidths(CViewEntryList* pView)
{
    std::vector<int> widths;
    for (int i = 0; pView != NULL && i < pView->GetList()->GetColumnCount(); ++i) {
        BRCOLUMN column;
        pView->GetList()->GetColumn(i, &column);
        widths.push_back(column.width);
    }
    return widths;
}

int ListWidth(CViewEntryList* pView)
{
    CRect rect;
    ::GetClientRect(pView->GetList()->GetControl(), &rect);
    return rect.Width();
}

// Each list keeps its own columns as the user left them: the appointment list's over a switch to
// the week view and back (it is not shrunk first and stored so), the to-do list of view mode 4
// apart from the narrow to-do pane beside the week, over the end of the frames; a stored layout
// whose columns end before the list's edge (made for a narrower list) is widened to fill the list.
TEST_F(FramesTest, EachListKeepsItsOwnColumns)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CInnerSplitterWnd& splitter = pInner->GetSplitter();
    auto mainList = [&] { return dynamic_cast<CViewEntryList*>(splitter.GetPane(0, 0)); };
    auto sidePane = [&] {
        CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(splitter.GetPane(0, 1));
        return pSide != NULL ? dynamic_cast<CViewEntryList*>(pSide->GetSplitter().GetPane(1, 0)) : NULL;
    };

    // the appointment list's first widths (the defaults, at the list's width) come back after the
    // week view, whose side column would shrink it before it goes
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    oxtest::PumpMessages();
    ASSERT_NE(nullptr, mainList());
    const std::vector<int> appWidths = ColumnWidths(mainList());
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    oxtest::PumpMessages();
    EXPECT_EQ(appWidths, ColumnWidths(mainList())) << "the appointment list after the week view";

    // the to-do list's subject widened by the user; the narrow pane beside the week keeps its own
    pInner->SetViewMode(CViewSubSplitter::modeTodos);
    oxtest::PumpMessages();
    ASSERT_NE(nullptr, mainList());
    BRCOLUMN subject;
    mainList()->GetList()->GetColumn(CViewTodoList::colSubject, &subject);
    subject.width = 333;
    mainList()->GetList()->SetColumn(&subject);
    const std::vector<int> todoWidths = ColumnWidths(mainList());
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    oxtest::PumpMessages();
    ASSERT_NE(nullptr, sidePane());
    const std::vector<int> paneWidths = ColumnWidths(sidePane());
    EXPECT_NE(333, paneWidths[CViewTodoList::colSubject]) << "the pane does not take the list's columns";
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    oxtest::PumpMessages();

    // after a restart of the frames (the pane stored last) each list has its own columns again
    pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CInnerSplitterWnd& again = pInner->GetSplitter();
    CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(again.GetPane(0, 1));
    ASSERT_NE(nullptr, pSide);
    EXPECT_EQ(paneWidths, ColumnWidths(dynamic_cast<CViewEntryList*>(pSide->GetSplitter().GetPane(1, 0))))
        << "the pane's own columns";
    pInner->SetViewMode(CViewSubSplitter::modeTodos);
    oxtest::PumpMessages();
    CViewEntryList* pTodos = dynamic_cast<CViewEntryList*>(again.GetPane(0, 0));
    ASSERT_NE(nullptr, pTodos);
    EXPECT_EQ(todoWidths, ColumnWidths(pTodos)) << "the to-do list's columns as the user left them";

    // columns narrower than the list together (a layout made for the pane): widened to fill it
    for (int i = 0; i < pTodos->GetList()->GetColumnCount(); ++i) {
        BRCOLUMN column;
        pTodos->GetList()->GetColumn(i, &column);
        column.width = 20;
        pTodos->GetList()->SetColumn(&column);
    }
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    pInner->SetViewMode(CViewSubSplitter::modeTodos);
    oxtest::PumpMessages();
    pTodos = dynamic_cast<CViewEntryList*>(again.GetPane(0, 0));
    ASSERT_NE(nullptr, pTodos);
    const std::vector<int> widened = ColumnWidths(pTodos);
    CRect rectView;
    pTodos->GetClientRect(&rectView);
    EXPECT_EQ(rectView.Width(), ListWidth(pTodos)) << "the list fills its view";
    EXPECT_GT(rectView.Width(), 700) << "the view has the frame's width (no side column)";
    int nTotal = 0;
    for (int n : widened)
        nTotal += n;
    EXPECT_EQ(ListWidth(pTodos), nTotal) << "the columns fill the list";
    // in proportion: equal columns stay equal (one takes the rounding's rest)
    std::vector<int> sorted = widened;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted.front(), sorted[sorted.size() - 2]) << "in proportion";
    EXPECT_LT(sorted.back() - sorted.front(), (int)sorted.size()) << "in proportion";
}

// A view replaced while its data tip dispatches the waiting messages shows no balloon (and touches
// nothing of itself afterwards).
std::function<void()> g_whilePumped;

LRESULT CALLBACK RunWhilePumped(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_APP && g_whilePumped) {
        auto f = std::move(g_whilePumped);
        g_whilePumped = nullptr;
        f();
        return 0;
    }
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

TEST_F(FramesTest, AViewReplacedWhileItsDataTipWaitsShowsNoBalloon)
{
    Entry e{"Zahnarzt"};
    e.start = e.end = "2008-01-07";
    e.startTime = 540;
    e.endTime = 600;
    Write({e});
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    pInner->SetViewMode(CViewSubSplitter::modeDay);
    CViewDays* pView = dynamic_cast<CViewDays*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pView);
    pView->m_grid.SetTopMinute(480);
    const CRect rect = TestRect(pView->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(1));
    CPoint pt = rect.CenterPoint(), ptScreen = pt;
    pView->m_grid.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);

    WNDCLASSA wc = {};
    wc.lpfnWndProc = RunWhilePumped;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ViewsTestWhilePumped";
    RegisterClassA(&wc);
    HWND hHelper = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
    ASSERT_NE(nullptr, hHelper);
    Fire(pView, QZ_EV_MOUSEMOVE, {Var::I2(0), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    // The data tip's timer is handled while a message that replaces the view waits.
    bool bReplaced = false;
    g_whilePumped = [&] {
        pInner->SetViewMode(CViewSubSplitter::modeMonth);
        bReplaced = true;
    };
    MSG timer = {};
    const DWORD dwStart = GetTickCount();
    while (!::PeekMessageA(&timer, pView->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE) && GetTickCount() - dwStart < oxtest::Scaled(5000))
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_TIMER);
    ASSERT_EQ((UINT)WM_TIMER, timer.message);
    ASSERT_EQ((WPARAM)CViewDays::kTimerDataTip, timer.wParam);
    ::PostMessageA(hHelper, WM_APP, 0, 0);
    // (what the replaced view freed is filled: a read of it faults)
    g_bFillFreed = true;
    ::DispatchMessageA(&timer);
    g_bFillFreed = false;
    EXPECT_TRUE(bReplaced) << "replaced while the data tip dispatched";
    oxtest::PumpMessages();
    EXPECT_NE(nullptr, dynamic_cast<CViewMonth*>(pInner->GetSplitter().GetPane(0, 0)));
    for (int i = 0; i < 10; ++i) {
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    // the month view that took its place may show its own day tip, never the replaced view's
    HWND hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
    char szTitle[64] = "";
    if (hBalloon != NULL)
        ::GetWindowTextA(hBalloon, szTitle, sizeof szTitle);
    EXPECT_STRNE("09:00 - 10:00", szTitle);
    if (hBalloon != NULL)
        ::DestroyWindow(hBalloon);
    ::DestroyWindow(hHelper);
    ::SetCursorPos(1200, 1000);
}

// Screenshots of the working area at 1024 x 768 with a realistic week: day and week view, a data
// tip, the month view and the appointment list (build/shots/day-week).
TEST_F(FramesTest, ScreenshotsOfAWeek)
{
    const char* days[] = {"2008-01-07", "2008-01-08", "2008-01-09", "2008-01-10", "2008-01-11", "2008-01-12", "2008-01-13"};
    struct Item {
        const char* subject;
        int nStart, nEnd;
        const char* place;
        const char* user;
        bool isPrivate;
    };
    const Item work[] = {
        {"Kundentermin Fa. Berger", 600, 690, "Büro Nord", kUser, false},
        {"Mittagessen mit Jens", 720, 780, "Kantine", kUser, false},
        {"Angebot Stadtwerke prüfen", 840, 930, "", kUser, false},
        {"Arzttermin", 960, 1020, "Praxis Dr. Weiß", kOther, true},
    };
    const Item weekend[] = {
        {"Wochenmarkt", 540, 600, "Marktplatz", kUser, false},
        {"Laufen am See", 600, 660, "", kUser, false},
        {"Geburtstag Oma Hilde", 900, 1080, "Grünwald", kUser, false},
        {"Kino mit Bert", 1200, 1320, "Filmpalast", kOther, false},
    };
    std::vector<Entry> entries;
    for (int d = 0; d < 7; ++d) {
        const Item* items = d < 5 ? work : weekend;
        for (int i = 0; i < 4; ++i) {
            Entry e{std::string(items[i].subject) + " " + std::to_string(d)};
            e.start = e.end = days[d];
            e.startTime = items[i].nStart;
            e.endTime = items[i].nEnd;
            e.place = items[i].place;
            e.user = items[i].user;
            e.isPrivate = items[i].isPrivate;
            e.remind = i == 0;
            entries.push_back(e);
        }
    }
    Entry series{"Teambesprechung"};
    series.series = true;
    series.start = "2008-01-07";
    series.end = "2008-01-11";
    series.startTime = 510;
    series.endTime = 570;
    series.place = "Raum 4";
    series.pattern = controllertest::Daily(1);
    entries.push_back(series);
    Entry holiday{"Urlaub Bert"};
    holiday.user = kOther;
    holiday.start = holiday.end = "2008-01-12";
    holiday.startTime = 0;
    holiday.endTime = 1439;
    entries.push_back(holiday);
    Entry fair{"Messe Stuttgart"};
    fair.start = fair.end = "2008-01-13";
    fair.startTime = 0;
    fair.endTime = 1439;
    entries.push_back(fair);
    // Subjects as a user writes them: without the day number.
    Write(entries);
    {
        CTerminTable table(m_session.get(), FALSE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (const Entry& e : entries) {
            std::string subject = e.subject;
            const size_t n = subject.find_last_of(' ');
            if (n == std::string::npos || !isdigit((unsigned char)subject[n + 1]))
                continue;
            CTerminRecordBuffer row(&table);
            row.AttachFields();
            ASSERT_EQ(0, row.LockAndRead(table.FindRecordById(IdText(Id(e.subject)).c_str())));
            row.SetFieldValue("BETREFF", subject.substr(0, n).c_str());
            ASSERT_EQ(0, row.WriteRecord());
            row.UnlockRecord();
        }
    }
    CDataController& controller = Start();
    controller.SetFilterUser("");
    CAppSettings* pSettings = m_app.GetSettings();
    pSettings->m_userColors[kUser] = RGB(0, 90, 200);
    pSettings->m_userColors[kOther] = RGB(0, 150, 70);
    pSettings->m_nWidthDayView = 0;
    pSettings->m_nHeightMonthCal = 0;
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-09");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CRect rect(0, 0, 1024, 768);
    m_pFrame->MoveWindow(&rect);
    auto shot = [&](const char* name) { FrameShot("day-week", name); };
    m_pFrame->SetWindowText("Termine - Tagesansicht");
    pInner->SetViewMode(CViewSubSplitter::modeDay);
    shot("mode0-day");
    // The user widened the week's column.
    m_pFrame->SetWindowText("Termine - Wochenansicht");
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    pInner->GetSplitter().SetColumnInfo(0, 700, 0);
    pInner->GetSplitter().RecalcLayout();
    CViewDays* pWeek = dynamic_cast<CViewDays*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pWeek);
    pWeek->m_grid.SetTopMinute(480);
    shot("mode1-week");

    // A data tip over Wednesday's customer appointment.
    short nItem = 0;
    for (short n = 1; n < 60 && nItem == 0; ++n)
        if (pWeek->m_grid.GetItemKey(n) == IdText(Id("Kundentermin Fa. Berger 2")).c_str())
            nItem = n;
    ASSERT_GT(nItem, 0);
    const CRect itemRect = TestRect(pWeek->m_grid, QZ_MDAY_TEST_ITEMRECT, Var::I2(nItem));
    CPoint pt = itemRect.CenterPoint();
    CPoint ptScreen = pt;
    pWeek->m_grid.ClientToScreen(&ptScreen);
    ::SetCursorPos(ptScreen.x, ptScreen.y);
    Fire(pWeek, QZ_EV_MOUSEMOVE, {Var::I2(0), Var::I2(0), Var::I4(pt.x), Var::I4(pt.y)});
    HWND hBalloon = NULL;
    const DWORD dwStart = GetTickCount();
    while ((hBalloon == NULL || !::IsWindowVisible(hBalloon)) && GetTickCount() - dwStart < oxtest::Scaled(5000)) {
        oxtest::PumpMessages();
        hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    ASSERT_NE(nullptr, hBalloon);
    // Let the balloon fade in.
    for (int i = 0; i < 40; ++i) {
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    shot("mode1-week-datatip");
    ::DestroyWindow(hBalloon);
    ::SetCursorPos(1200, 1000);

    m_pFrame->SetWindowText("Termine - Monatsansicht");
    pInner->SetViewMode(CViewSubSplitter::modeMonth);
    shot("mode2-month");
    m_pFrame->SetWindowText("Termine - Terminliste");
    pInner->SetViewMode(CViewSubSplitter::modeAppointments);
    shot("mode3-appointments");
}

} // namespace

// ---- the month view and the month-calendar navigator ---------------------------------------------

namespace {

class MonthViewsTest : public ViewsTest {
protected:
    // A frame of 1024 x 768 whose only view is of the class, put in place as the frames do it.
    template <class TView> TView* MakeView(CRuntimeClass* pClass)
    {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(NULL, "Monat", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0,
                              &context)) {
            m_pFrame = NULL;
            return NULL;
        }
        m_hFrame = m_pFrame->m_hWnd;
        m_pFrame->RecalcLayout();
        TView* pView = dynamic_cast<TView*>(m_pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView == NULL)
            return NULL;
        m_pFrame->SetActiveView(pView, FALSE);
        pView->OnInitialUpdate();
        oxtest::PumpMessages();
        return pView;
    }
    CViewMonth* MakeMonthView() { return MakeView<CViewMonth>(RUNTIME_CLASS(CViewMonth)); }
    CViewMonthCalendar* MakeNavigator() { return MakeView<CViewMonthCalendar>(RUNTIME_CLASS(CViewMonthCalendar)); }
    // The calendar's recorded calls whose DISPID is one of the list.
    std::vector<std::wstring> LinesOf(std::initializer_list<int> dispids)
    {
        std::vector<std::wstring> lines;
        for (const std::wstring& line : Lines())
            for (int id : dispids)
                if (line.rfind(std::to_wstring(id) + L" ", 0) == 0)
                    lines.push_back(line);
        return lines;
    }
    static Entry At(const char* subject, const char* day, int nStart)
    {
        Entry e{subject};
        e.start = e.end = day;
        e.startTime = nStart;
        e.endTime = nStart + 30;
        return e;
    }
};

// The shown range: Monday before the first to Sunday after the last; the set-up and reload calls.
TEST_F(MonthViewsTest, TheRangeRunsFromTheMondayBeforeToTheSundayAfterTheMonth)
{
    struct Case {
        const char* pszViewDay;
        long nFirst, nLast;
    };
    const Case cases[] = {
        {"2010-02-10", 40201, 40242}, // February 2010 begins on a Monday and ends on a Sunday
        {"2010-03-15", 40229, 40270}, // March 2010 begins on a Monday: the whole week before
        {"2008-01-13", Day("2007-12-31"), Day("2008-02-03")},
    };
    for (const Case& c : cases) {
        long nFirst = 0, nLast = 0;
        CDateValue date(Day(c.pszViewDay), 0);
        CViewMonth::GetShownRange(date.GetYear(), date.GetMonth(), nFirst, nLast);
        EXPECT_EQ(c.nFirst, nFirst) << c.pszViewDay;
        EXPECT_EQ(c.nLast, nLast) << c.pszViewDay;
    }

    Start();
    m_calendar.Revoke();
    ServeGrid("qzrecorder.dll", CLSID_QzCalendar);
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    m_pfnReset();
    m_doc.UpdateAllViews(NULL);
    EXPECT_EQ((std::vector<std::wstring>{L"104 method", L"8 put I4=40201", L"7 put I4=40242", L"99 put I2=2010",
                                         L"98 put I2=2", L"118 method I4=40217 BOOL=FALSE ->", L"16 put I4=40217",
                                         L"8 get ->", L"7 get ->"}),
              LinesOf({104, 8, 7, 99, 98, 118, 16}));
    m_pfnReset();
    m_doc.SetViewDay("2010-03-15");
    m_doc.UpdateAllViews(NULL);
    std::vector<std::wstring> puts;
    for (const std::wstring& line : LinesOf({8, 7}))
        if (line.find(L" put ") != std::wstring::npos)
            puts.push_back(line);
    EXPECT_EQ((std::vector<std::wstring>{L"8 put I4=40229", L"7 put I4=40270"}), puts);
}

// A day's cell: three sorted lines on the info colour and the picture of its flags.
TEST_F(MonthViewsTest, EachDayGetsItsSortedLinesAndThePictureOfItsFlags)
{
    const std::wstring info = std::to_wstring(::GetSysColor(COLOR_INFOBK));
    std::vector<Entry> entries = {At("Zahnarzt", "2010-02-01", 570), At("Fr\xfchst\xfc" "ck", "2010-02-01", 480),
                                  At("Vertrieb", "2010-02-01", 840), At("Nachbereitung", "2010-02-01", 960),
                                  At("Post", "2010-02-02", 600)};
    Entry hidden = At("Geheim", "2010-02-03", 600);
    hidden.user = kOther;
    hidden.isPrivate = true;
    Entry reminded = At("Jour fixe", "2010-02-04", 540);
    reminded.remind = true;
    reminded.series = true;
    reminded.end = "2010-02-04";
    reminded.pattern = controllertest::Daily(1);
    entries.push_back(hidden);
    entries.push_back(reminded);
    // a day with an all-day entry: its line has no time and comes before the timed ones
    Entry allDay = At("Betriebsausflug", "2010-02-05", 0);
    allDay.endTime = 1439;
    entries.push_back(allDay);
    entries.push_back(At("Abfahrt", "2010-02-05", 420));
    Write(entries);
    Start().SetFilterUser(""); // every user's entries
    m_calendar.Revoke();
    ServeGrid("qzrecorder.dll", CLSID_QzCalendar);
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);

    struct Case {
        const char* pszDay;
        std::vector<std::wstring> lines;
    };
    auto text = [&](int n, long nDay, const wchar_t* psz) {
        return std::to_wstring(127 + n) + L" put I4=" + std::to_wstring(nDay) + L" BSTR=" + psz;
    };
    auto color = [&](int n, long nDay) {
        return std::to_wstring(124 + n) + L" put I4=" + std::to_wstring(nDay) + L" I4=" + info;
    };
    auto image = [](long nDay, int n) { return L"121 put I4=" + std::to_wstring(nDay) + L" I2=" + std::to_wstring(n); };
    const long d1 = Day("2010-02-01"), d2 = Day("2010-02-02"), d3 = Day("2010-02-03"), d4 = Day("2010-02-04");
    const long d5 = Day("2010-02-05");
    const Case cases[] = {
        {"2010-02-01",
         {text(1, d1, L"08:00 Fr\u00fchst\u00fcck"), color(1, d1), text(2, d1, L"09:30 Zahnarzt"), color(2, d1),
          text(3, d1, L"14:00 Vertrieb"), color(3, d1), image(d1, 8)}},
        {"2010-02-02", {text(1, d2, L"10:00 Post"), color(1, d2), image(d2, 0)}},
        {"2010-02-03", {text(1, d3, L"10:00 "), color(1, d3), image(d3, 3)}},
        {"2010-02-04", {text(1, d4, L"09:00 Jour fixe"), color(1, d4), image(d4, 5)}},
        {"2010-02-05", {text(1, d5, L"Betriebsausflug"), color(1, d5), text(2, d5, L"07:00 Abfahrt"), color(2, d5),
                        image(d5, 0)}},
    };
    for (const Case& c : cases) {
        m_pfnReset();
        pView->FillDay(Day(c.pszDay));
        EXPECT_EQ(c.lines, LinesOf({121, 125, 126, 127, 128, 129, 130})) << c.pszDay;
    }
    // a day without entries gets no call
    m_pfnReset();
    pView->FillDay(Day("2010-02-06"));
    EXPECT_EQ(0, m_pfnCount());

    // the picture table: each of the fifteen combinations has its row and bitmap
    EXPECT_EQ(0, CViewMonth::GetPictureIndex(FALSE, FALSE, FALSE, FALSE));
    EXPECT_EQ(15, CViewMonth::GetPictureIndex(TRUE, TRUE, TRUE, TRUE));
    EXPECT_EQ(12, CViewMonth::GetPictureIndex(TRUE, TRUE, FALSE, TRUE));
    EXPECT_EQ(32392u, CViewMonth::GetPictureBitmap(15));
    EXPECT_EQ(157u, CViewMonth::GetPictureBitmap(1));
    // the fifteen pictures were added in the table's order at the set-up
    for (int i = 1; i <= 15; ++i)
        EXPECT_NE(nullptr, ::LoadImageA(::GetModuleHandleA(NULL), MAKEINTRESOURCEA(CViewMonth::GetPictureBitmap(i)),
                                         IMAGE_BITMAP, 0, 0, 0))
            << i;
}

// The day tip: "Termine:  n" and every entry's line, sorted, subjects cut to 50 characters; the
// setting rules whether the timer starts at all.
TEST_F(MonthViewsTest, TheDayTipListsEveryEntrySortedWithSubjectsCut)
{
    const std::string strLong(70, 'x');
    Entry allDay = At("Familienfest", "2010-12-25", 0);
    allDay.endTime = 1439;
    Write({At("Zahnarzt", "2010-02-10", 570), At(strLong.c_str(), "2010-02-10", 480), At("Vertrieb", "2010-02-10", 840),
           At("Nachbereitung", "2010-02-10", 960), At("Abendessen", "2010-02-10", 1140), At("Kirche", "2010-12-25", 600),
           allDay});
    CDataController& controller = Start();
    CString strTitle, strBody;
    CViewDayTip::GetTexts(controller, Day("2010-02-10"), strTitle, strBody);
    EXPECT_STREQ(("Termine:  5\n\n08:00  " + std::string(50, 'x') + " \n09:30  Zahnarzt \n14:00  Vertrieb \n"
                  "16:00  Nachbereitung \n19:00  Abendessen \n")
                     .c_str(),
                 (LPCTSTR)strBody);
    EXPECT_EQ(0, strTitle.Find("10.02.2010")) << (LPCTSTR)strTitle;

    // a holiday of the region with an all-day entry: the holiday's name first, the all-day entry
    // without a time before the timed one
    m_app.GetSettings()->m_nHolidayRegion = CHolidays::kNationwide;
    CViewDayTip::GetTexts(controller, Day("2010-12-25"), strTitle, strBody);
    EXPECT_STREQ("1. Weihnachtstag\nTermine:  2\n\nFamilienfest \n10:00  Kirche \n", (LPCTSTR)strBody);
    EXPECT_EQ(0, strTitle.Find("25.12.2010")) << (LPCTSTR)strTitle;
    m_app.GetSettings()->m_nHolidayRegion = CHolidays::kNone;
    CViewDayTip::GetTexts(controller, Day("2010-12-25"), strTitle, strBody);
    EXPECT_STREQ("Termine:  2\n\nFamilienfest \n10:00  Kirche \n", (LPCTSTR)strBody) << "no region, no holiday";

    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    for (BOOL bOn : {FALSE, TRUE}) {
        m_app.GetSettings()->m_bShowDataTip = bOn;
        pView->m_nHoverDay = -1;
        pView->OnDayHover(Day("2010-02-10"));
        EXPECT_EQ(bOn ? Day("2010-02-10") : -1, pView->m_nHoverDay) << bOn;
        MSG msg;
        const DWORD dwStart = GetTickCount();
        BOOL bTimer = FALSE;
        while (!bTimer && GetTickCount() - dwStart < (bOn ? 5000u : 300u)) {
            bTimer = ::PeekMessageA(&msg, pView->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE);
            if (!bTimer)
                ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_TIMER);
        }
        EXPECT_EQ(bOn, bTimer) << "the tip's timer";
        pView->KillTimer(CViewMonth::kTimerDayTip);
    }
    // the cursor outside the view: nothing
    ::SetCursorPos(1200, 1000);
    EXPECT_FALSE(CViewDayTip::Show(pView, Day("2010-02-10"), std::make_shared<bool>(true)));
    // a day of no serial: nothing
    pView->m_nHoverDay = -1;
    pView->OnDayHover(0);
    EXPECT_EQ(-1, pView->m_nHoverDay);
}

// The month view and the navigator replaced while their day tip dispatches the waiting messages
// (a double click on a day, a click on the view bar) show no balloon and read nothing of the
// freed view: the frees of the test fill what they free.
TEST_F(MonthViewsTest, AViewReplacedWhileItsDayTipWaitsShowsNoBalloonAndReadsNothingFreed)
{
    Write({At("Zahnarzt", "2010-02-10", 570)});
    Start();
    m_app.GetSettings()->m_bShowDataTip = TRUE;
    m_doc.SetViewDay("2010-02-10");
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RunWhilePumped;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "ViewsTestWhilePumpedMonth";
    RegisterClassA(&wc);
    struct Case {
        const char* pszView;
        std::function<CView*()> make;
        std::function<void(CView*)> hover;
    };
    const Case cases[] = {
        {"month view", [&] { return (CView*)MakeMonthView(); },
         [](CView* p) { static_cast<CViewMonth*>(p)->OnDayHover(Day("2010-02-10")); }},
        {"navigator", [&] { return (CView*)MakeNavigator(); },
         [](CView* p) {
             short nDay = 10;
             static_cast<CViewMonthCalendar*>(p)->DayHover(TRUE, &nDay);
         }},
    };
    for (const Case& c : cases) {
        CView* pView = c.make();
        ASSERT_NE(nullptr, pView) << c.pszView;
        CRect rect;
        pView->GetClientRect(&rect);
        pView->ClientToScreen(&rect);
        ::SetCursorPos(rect.CenterPoint().x, rect.CenterPoint().y);
        HWND hHelper = CreateWindowA(wc.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, NULL, wc.hInstance, NULL);
        ASSERT_NE(nullptr, hHelper);
        c.hover(pView);
        MSG timer = {};
        const DWORD dwStart = GetTickCount();
        while (!::PeekMessageA(&timer, pView->m_hWnd, WM_TIMER, WM_TIMER, PM_REMOVE) &&
               GetTickCount() - dwStart < oxtest::Scaled(5000))
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 10, QS_TIMER);
        ASSERT_EQ((UINT)WM_TIMER, timer.message) << c.pszView;
        ASSERT_EQ((WPARAM)4, timer.wParam) << c.pszView;
        // the tip's timer is handled while a message that takes the view away waits
        bool bGone = false;
        g_whilePumped = [&] {
            m_pFrame->DestroyWindow();
            m_pFrame = NULL;
            bGone = true;
        };
        ::PostMessageA(hHelper, WM_APP, 0, 0);
        g_bFillFreed = true;
        ::DispatchMessageA(&timer);
        g_bFillFreed = false;
        EXPECT_TRUE(bGone) << c.pszView << ": gone while the tip dispatched";
        for (int i = 0; i < 10; ++i) {
            oxtest::PumpMessages();
            ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        }
        EXPECT_EQ(nullptr, ::FindWindowA("BalloonHelpClass", NULL)) << c.pszView << ": no balloon";
        if (HWND hBalloon = ::FindWindowA("BalloonHelpClass", NULL))
            ::DestroyWindow(hBalloon);
        ::DestroyWindow(hHelper);
    }
    ::SetCursorPos(1200, 1000);
}

// Selecting a day sets the view date without an update; opening it asks for the day view.
TEST_F(MonthViewsTest, ASelectedDayBecomesTheViewDateAndAnOpenedOneGoesToTheDayView)
{
    Start();
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    static int s_nMode = -1;
    CViewMonth::s_pfnSelectViewMode = [](int nMode) { s_nMode = nMode; };
    pView->OnDaySelected(Day("2010-02-17"));
    EXPECT_EQ(17, m_doc.m_nDay);
    EXPECT_EQ(-1, s_nMode);
    pView->OnDayOpened(Day("2010-02-18"));
    EXPECT_EQ(18, m_doc.m_nDay);
    EXPECT_EQ(0, s_nMode);
    CViewMonth::s_pfnSelectViewMode = NULL;
}

// The grid's text line of a day as the grid holds it ("" for none).
std::string GridLine(CctCalendar& grid, long nDay, int nLine)
{
    IDispatch* pDispatch = NULL;
    grid.GetControlUnknown()->QueryInterface(IID_IDispatch, (void**)&pDispatch);
    afxtest::CallResult r;
    afxtest::Call(r, pDispatch, QZ_CALEND_DAYLINETEXT1 + nLine - 1, DISPATCH_PROPERTYGET, {Var::I4(nDay)});
    pDispatch->Release();
    if (r.hr != S_OK || r.result.v.vt != VT_BSTR)
        return "";
    CString str(r.result.v.bstrVal);
    return (LPCTSTR)str;
}

// The month view goes to other months: by Bild ab / Bild auf (alone, with Strg or Alt), by Strg or
// Alt with an arrow, by the wheel, by a day of another month chosen in the grid (a grey day
// clicked, an arrow past the grid's edge); the day of the month is kept where the month has it.
TEST_F(MonthViewsTest, KeysTheWheelAndDaysOfOtherMonthsShowTheirMonth)
{
    Write({At("Zahnarzt", "2010-03-10", 570)});
    Start();
    m_doc.SetViewDay("2010-01-31");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    const HWND hGrid = pView->m_calendar.m_hWnd;
    auto shows = [&](const char* pszDay) {
        CDateValue day(Day(pszDay), 0);
        long nFirst = 0, nLast = 0;
        CViewMonth::GetShownRange(day.GetYear(), day.GetMonth(), nFirst, nLast);
        std::string strWhy;
        if (m_doc.m_nYear != day.GetYear() || m_doc.m_nMonth != day.GetMonth() || m_doc.m_nDay != day.GetDay())
            strWhy += " view date " + std::to_string(m_doc.m_nDay) + "." + std::to_string(m_doc.m_nMonth) + "." +
                      std::to_string(m_doc.m_nYear);
        if (pView->GetShownMonth() != day.GetMonth() || pView->GetShownYear() != day.GetYear())
            strWhy += " shown month " + std::to_string(pView->GetShownMonth());
        if (pView->m_calendar.GetFirstDay() != nFirst || pView->m_calendar.GetLastDay() != nLast)
            strWhy += " grid from " + std::to_string(pView->m_calendar.GetFirstDay());
        return strWhy.empty() ? std::string(pszDay) : strWhy;
    };
    struct Case {
        const char* pszWhat;
        UINT message;
        WPARAM vk;
        bool bCtrl, bAlt;
        int bTaken; // -1: either
        const char* pszShows;
    };
    const Case cases[] = {
        {"Bild ab (31 January: the last of February)", WM_KEYDOWN, VK_NEXT, false, false, TRUE, "2010-02-28"},
        {"Bild ab", WM_KEYDOWN, VK_NEXT, false, false, TRUE, "2010-03-28"},
        {"Strg+Bild auf", WM_KEYDOWN, VK_PRIOR, true, false, TRUE, "2010-02-28"},
        {"Strg+Bild ab", WM_KEYDOWN, VK_NEXT, true, false, TRUE, "2010-03-28"},
        {"Alt+Bild auf", WM_SYSKEYDOWN, VK_PRIOR, false, true, TRUE, "2010-02-28"},
        {"Strg+Rechts", WM_KEYDOWN, VK_RIGHT, true, false, TRUE, "2010-03-28"},
        {"Alt+Links", WM_SYSKEYDOWN, VK_LEFT, false, true, TRUE, "2010-02-28"},
        {"Alt+Rechts", WM_SYSKEYDOWN, VK_RIGHT, false, true, TRUE, "2010-03-28"},
        // no period keys: the dialog keys hand them to the grid, which moves its selection a day
        {"Rechts alone moves in the grid", WM_KEYDOWN, VK_RIGHT, false, false, -1, "2010-03-29"},
        {"Strg+Alt+Rechts (AltGr)", WM_KEYDOWN, VK_RIGHT, true, true, -1, "2010-03-30"},
    };
    for (const Case& c : cases) {
        const BOOL bTaken = PreTranslateKey(pView, hGrid, c.message, c.vk, c.bCtrl, c.bAlt);
        if (c.bTaken != -1)
            EXPECT_EQ(c.bTaken, bTaken) << c.pszWhat;
        EXPECT_EQ(c.pszShows, shows(c.pszShows)) << c.pszWhat;
    }
    EXPECT_EQ("09:30 Zahnarzt", GridLine(pView->m_calendar, Day("2010-03-10"), 1)) << "the new month filled";

    // the wheel: a notch toward the user goes on, two away go back; half notches add up
    auto wheel = [&](short nDelta) {
        MSG msg = {hGrid, WM_MOUSEWHEEL, MAKEWPARAM(0, (WORD)nDelta), 0};
        return pView->PreTranslateMessage(&msg);
    };
    EXPECT_TRUE(wheel(-WHEEL_DELTA));
    EXPECT_EQ("2010-04-30", shows("2010-04-30"));
    EXPECT_TRUE(wheel(2 * WHEEL_DELTA));
    EXPECT_EQ("2010-02-28", shows("2010-02-28"));
    EXPECT_TRUE(wheel(-WHEEL_DELTA / 2));
    EXPECT_EQ("2010-02-28", shows("2010-02-28")) << "half a notch";
    EXPECT_TRUE(wheel(-WHEEL_DELTA / 2));
    EXPECT_EQ("2010-03-28", shows("2010-03-28")) << "the second half";

    // a day of another month chosen in the grid: the grey 1 April of the March grid, then an
    // arrow down from the last shown day of April (2 May) past the grid's edge
    pView->OnDaySelected(Day("2010-04-01"));
    EXPECT_EQ("2010-04-01", shows("2010-04-01"));
    pView->OnDaySelected(Day("2010-04-20"));
    EXPECT_EQ("2010-04-20", shows("2010-04-20")) << "a day of the month shown";
    pView->m_calendar.SelectDay(Day("2010-05-02"), FALSE);
    pView->m_calendar.SendMessage(WM_KEYDOWN, VK_DOWN, 0);
    EXPECT_EQ("2010-05-09", shows("2010-05-09")) << "the arrow past the grid's edge";

    // the end of the grid's years: nothing moves
    m_doc.SetViewDay("2199-12-15");
    m_doc.UpdateAllViews(NULL);
    EXPECT_TRUE(PreTranslateKey(pView, hGrid, WM_KEYDOWN, VK_NEXT, false, false));
    EXPECT_EQ("2199-12-15", shows("2199-12-15"));
}

// A click on a grey day shows that day's month at once; the double click it begins opens the day
// clicked first in the day view, not the day that then lies under the mouse.
TEST_F(MonthViewsTest, ADoubleClickOnAGreyDayOpensThatDay)
{
    Start();
    m_doc.SetViewDay("2010-02-10");
    CViewMonth* pView = MakeMonthView();
    ASSERT_NE(nullptr, pView);
    static int s_nMode = -1;
    s_nMode = -1;
    CViewMonth::s_pfnSelectViewMode = [](int nMode) { s_nMode = nMode; };
    const long nGrey = Day("2010-03-03"); // in the last week of February's grid
    const CRect rect = TestRect(pView->m_calendar, QZ_CALEND_TEST_DAYRECT, Var::I4(nGrey));
    ASSERT_GT(rect.Width(), 0) << "the grey day is shown";
    const LPARAM lPoint = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
    pView->m_calendar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
    pView->m_calendar.SendMessage(WM_LBUTTONUP, 0, lPoint);
    EXPECT_EQ(3, pView->GetShownMonth()) << "the click shows March";
    EXPECT_EQ(-1, s_nMode);
    pView->m_calendar.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lPoint);
    CViewMonth::s_pfnSelectViewMode = NULL;
    EXPECT_EQ(0, s_nMode) << "the day view";
    EXPECT_EQ(3, m_doc.m_nDay) << "3 March, the day clicked first";
    EXPECT_EQ(3, m_doc.m_nMonth);
}

// The navigator: partners follow each other over the year's end, a day the month lacks is
// lowered, a date that is none is ignored.
TEST_F(MonthViewsTest, TheNavigatorsCalendarsFollowEachOther)
{
    Start();
    m_doc.SetViewDay("2010-12-15");
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(12, pView->m_left.GetMonth());
    EXPECT_EQ(1, pView->m_right.GetMonth());
    EXPECT_EQ(2011, pView->m_right.GetYear());

    struct Case {
        const char* pszWhat;
        BOOL bLeft;
        short nDay, nMonth, nYear;
        short nDayAfter;           // what the reference holds afterwards
        int nPartnerMonth, nPartnerYear; // 0: unchanged
        int nViewDay;              // the document's day afterwards; 0: unchanged
    };
    const Case cases[] = {
        {"left December", TRUE, 10, 12, 2010, 10, 1, 2011, 10},
        {"right January", FALSE, 5, 1, 2011, 5, 12, 2010, 5},
        {"31 April", TRUE, 31, 4, 2011, 30, 5, 2011, 30},
        {"31 February of a leap year", TRUE, 31, 2, 2012, 29, 3, 2012, 29},
        {"month 13", TRUE, 15, 13, 2011, 1, 0, 0, 0},
        {"year 0", FALSE, 12, 5, 0, 12, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const int nLeftMonth = pView->m_left.GetMonth(), nRightMonth = pView->m_right.GetMonth();
        m_doc.m_nDay = 0;
        short nUnused = 0, nDay = c.nDay, nMonth = c.nMonth, nYear = c.nYear;
        pView->DateChanged(c.bLeft, &nUnused, &nDay, &nMonth, &nYear);
        EXPECT_EQ(c.nDayAfter, nDay) << c.pszWhat;
        CctMonth& partner = c.bLeft ? pView->m_right : pView->m_left;
        if (c.nPartnerMonth != 0) {
            EXPECT_EQ(c.nPartnerMonth, partner.GetMonth()) << c.pszWhat;
            EXPECT_EQ(c.nPartnerYear, partner.GetYear()) << c.pszWhat;
        } else {
            EXPECT_EQ(c.bLeft ? nRightMonth : nLeftMonth, partner.GetMonth()) << c.pszWhat;
        }
        EXPECT_EQ(c.nViewDay, m_doc.m_nDay) << c.pszWhat;
    }
    // a hover or click on a day that is none: nothing
    for (short nBad : {(short)0, (short)40}) {
        short n = nBad;
        pView->m_nHoverDay = -1;
        pView->DayHover(TRUE, &n);
        EXPECT_EQ(-1, pView->m_nHoverDay);
        m_doc.m_nSetViewDay = 0;
        pView->DayClicked(TRUE, &n);
        EXPECT_EQ(0, m_doc.m_nSetViewDay);
    }
}

// A view date set by another view (the day and week views' keys) is shown: selected where a
// calendar shows its month, else the left calendar goes to its month and the right one follows.
TEST_F(MonthViewsTest, TheNavigatorShowsAViewDateOtherViewsSet)
{
    Start();
    m_doc.SetViewDay("2010-12-15");
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    struct Case {
        const char* pszDay;
        int nLeftMonth, nLeftYear, nRightMonth, nRightYear;
        long nSelectedLeft; // the left calendar's selected day serial; 0: the right one's
    };
    const Case cases[] = {
        {"2010-12-22", 12, 2010, 1, 2011, Day("2010-12-22")},
        {"2011-01-05", 12, 2010, 1, 2011, 0},
        {"2011-02-02", 2, 2011, 3, 2011, Day("2011-02-02")},
        {"2010-11-30", 11, 2010, 12, 2010, Day("2010-11-30")},
    };
    for (const Case& c : cases) {
        m_doc.SetViewDay(c.pszDay);
        m_doc.UpdateAllViews(NULL);
        EXPECT_EQ(c.nLeftMonth, pView->m_left.GetMonth()) << c.pszDay;
        EXPECT_EQ(c.nLeftYear, pView->m_left.GetYear()) << c.pszDay;
        EXPECT_EQ(c.nRightMonth, pView->m_right.GetMonth()) << c.pszDay;
        EXPECT_EQ(c.nRightYear, pView->m_right.GetYear()) << c.pszDay;
        if (c.nSelectedLeft != 0)
            EXPECT_EQ(c.nSelectedLeft, pView->m_left.GetDate()) << c.pszDay;
        else
            EXPECT_EQ(Day(c.pszDay), pView->m_right.GetDate()) << c.pszDay;
    }
}

// Marks A / ABA / ABABA for 1, 2 and 3+ entries, today's colours; a narrow navigator hides the
// right calendar but marks it still; its own broadcast reloads it once.
TEST_F(MonthViewsTest, TheNavigatorMarksDaysAndTodayOnBothCalendars)
{
    EXPECT_EQ(0, CViewMonthCalendar::GetMarkCount(0));
    EXPECT_EQ(1, CViewMonthCalendar::GetMarkCount(1));
    EXPECT_EQ(3, CViewMonthCalendar::GetMarkCount(2));
    EXPECT_EQ(5, CViewMonthCalendar::GetMarkCount(3));
    EXPECT_EQ(5, CViewMonthCalendar::GetMarkCount(40));

    const COleDateTime now = COleDateTime::GetCurrentTime();
    CString strToday;
    strToday.Format("%04d-%02d-%02d", now.GetYear(), now.GetMonth(), now.GetDay());
    COleDateTime next = now;
    next.SetDate(now.GetMonth() == 12 ? now.GetYear() + 1 : now.GetYear(), now.GetMonth() == 12 ? 1 : now.GetMonth() + 1, 3);
    CString strNext;
    strNext.Format("%04d-%02d-03", next.GetYear(), next.GetMonth());
    std::vector<Entry> entries = {At("Eins", strToday, 600)};
    for (int i = 0; i < 4; ++i)
        entries.push_back(At("Drei", strNext, 600 + i * 60));
    Write(entries);
    Start();
    m_pfnCount = NULL;
    // the recorder in place of the calendars: their calls are logged
    m_month.Revoke();
    ServeGrid("qzrecorder.dll", CLSID_QzMonth);
    Answer(QZ_MONTH_MARKCOLORA, Var::I4(0xAA));
    Answer(QZ_MONTH_MARKCOLORB, Var::I4(0xBB));
    Answer(QZ_MONTH_MONTH, Var::I2((short)now.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)now.GetYear()));
    m_doc.SetViewDay(strToday);
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    m_pfnReset();
    Answer(QZ_MONTH_MARKCOLORA, Var::I4(0xAA));
    Answer(QZ_MONTH_MARKCOLORB, Var::I4(0xBB));
    Answer(QZ_MONTH_MONTH, Var::I2((short)now.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)now.GetYear()));
    m_doc.UpdateAllViews(NULL);
    const std::wstring strDay = std::to_wstring(now.GetDay());
    std::vector<std::wstring> marks = LinesOf({QZ_MONTH_ADDDAYMARK, QZ_MONTH_DAYBACKCOLOR, QZ_MONTH_DAYTEXTCOLOR});
    // both calendars answer the same month here: each writes today's one mark and colours
    const std::vector<std::wstring> today = {L"126 method I2=" + strDay + L" I4=170 ->",
                                             L"133 put I2=" + strDay + L" I4=" + std::to_wstring(::GetSysColor(COLOR_BTNFACE)),
                                             L"141 put I2=" + strDay + L" I4=" + std::to_wstring(::GetSysColor(COLOR_WINDOWTEXT))};
    std::vector<std::wstring> twice = today;
    twice.insert(twice.end(), today.begin(), today.end());
    EXPECT_EQ(twice, marks);

    // its own broadcast is not applied to it a second time
    m_pfnReset();
    Answer(QZ_MONTH_MONTH, Var::I2((short)now.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)now.GetYear()));
    m_doc.UpdateAllViews(pView);
    EXPECT_EQ(0u, LinesOf({QZ_MONTH_CLEARDAYMARKS}).size());

    // the month after: A, B, A, B, A on the 3rd
    m_pfnReset();
    Answer(QZ_MONTH_MARKCOLORA, Var::I4(0xAA));
    Answer(QZ_MONTH_MARKCOLORB, Var::I4(0xBB));
    Answer(QZ_MONTH_MONTH, Var::I2((short)next.GetMonth()));
    Answer(QZ_MONTH_YEAR, Var::I2((short)next.GetYear()));
    m_doc.UpdateAllViews(NULL);
    std::vector<std::wstring> five;
    for (int i = 0; i < 5; ++i)
        five.push_back(L"126 method I2=3 I4=" + std::wstring(i % 2 == 0 ? L"170" : L"187") + L" ->");
    std::vector<std::wstring> fiveTwice = five;
    fiveTwice.insert(fiveTwice.end(), five.begin(), five.end());
    EXPECT_EQ(fiveTwice, LinesOf({QZ_MONTH_ADDDAYMARK}));
}

// The calendars' sizes: cell width over seven or eight columns, row spacing at least 2, as the
// formulas give them; a narrow navigator shows one calendar.
TEST_F(MonthViewsTest, TheNavigatorsLayoutFollowsTheFormulas)
{
    struct Case {
        int cx, cy;
        BOOL bWeekNumbers;
        short nCellWidth, nSpacing; // computed by hand: ((cx - 4) / cols) - 2, ((cy - 4) / 8 - 13 - 3) / 5
    };
    const Case cases[] = {
        {150, 212, FALSE, (146 / 7) - 2, (26 - 16) / 5},
        {150, 212, TRUE, (146 / 8) - 2, 2},
        {300, 420, FALSE, (296 / 7) - 2, (52 - 16) / 5},
        {300, 420, TRUE, (296 / 8) - 2, (52 - 16) / 5},
        {60, 60, FALSE, (56 / 7) - 2, 2}, // spacing never below 2
        {70000, 100, FALSE, (short)((short)(69996 % 65536) / 7 - 2), 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.nCellWidth, CViewMonthCalendar::GetCellWidth(c.cx, c.bWeekNumbers, 1)) << c.cx << " " << c.bWeekNumbers;
        EXPECT_EQ(std::max<short>(c.nSpacing, 2), CViewMonthCalendar::GetRowSpacing(c.cy, 13, 3)) << c.cy;
    }

    Start();
    m_doc.SetViewDay("2010-02-10");
    CViewMonthCalendar* pView = MakeNavigator();
    ASSERT_NE(nullptr, pView);
    const int nDesign = pView->m_rectDesign.Width();
    ASSERT_GT(nDesign, 0);
    pView->MoveWindow(0, 0, 2 * nDesign + 10, 300);
    oxtest::PumpMessages();
    EXPECT_TRUE(pView->m_right.IsWindowVisible());
    pView->MoveWindow(0, 0, 2 * nDesign - 10, 300);
    oxtest::PumpMessages();
    EXPECT_FALSE(pView->m_right.IsWindowVisible());
    CRect rect, client;
    pView->m_left.GetWindowRect(&rect);
    pView->GetClientRect(&client);
    EXPECT_EQ(client.Width(), rect.Width()) << "one calendar fills the view";

    // "HeightMonthCal": the left calendar's height when the navigator goes, unless a layout never
    // applied left a sliver
    for (int cy : {60, 300}) {
        m_app.GetSettings()->m_nHeightMonthCal = 0;
        CViewMonthCalendar* pNavigator = cy == 60 ? pView : nullptr;
        if (pNavigator == nullptr) {
            m_pFrame->DestroyWindow();
            m_pFrame = NULL;
            pNavigator = MakeNavigator();
            ASSERT_NE(nullptr, pNavigator);
        }
        pNavigator->m_left.MoveWindow(0, 0, 200, cy);
        m_pFrame->SetActiveView(NULL, FALSE);
        pNavigator->DestroyWindow();
        EXPECT_EQ(cy >= 100 ? cy : 0, m_app.GetSettings()->m_nHeightMonthCal) << cy;
    }
}

} // namespace

namespace {

// Screenshots of February 2010 at 1024 x 768 (build/shots/month): the month view with realistic
// entries and pictures, its day tip, the navigator of the week view with two months, marks and
// week numbers, and a narrow navigator with one.
TEST_F(FramesTest, ScreenshotsOfAMonth)
{
    struct Item {
        const char* day;
        const char* subject;
        int nStart;
        bool remind, isPrivate, other;
    };
    const Item items[] = {
        {"2010-02-01", "Fr\xfchst\xfc" "ck mit Kunden", 480, false, false, false},
        {"2010-02-01", "Zahnarzt", 570, true, false, false},
        {"2010-02-01", "Vertrieb", 840, false, false, false},
        {"2010-02-01", "Nachbereitung", 960, false, false, false},
        {"2010-02-03", "Kundentermin Fa. Berger", 600, true, false, false},
        {"2010-02-05", "Angebot Stadtwerke pr\xfc" "fen", 840, false, false, false},
        {"2010-02-09", "Arzttermin", 960, false, true, true},
        {"2010-02-10", "Mittagessen mit Jens", 720, false, false, false},
        {"2010-02-10", "Abteilungsleitersitzung", 600, true, false, false},
        {"2010-02-14", "Valentinstag: Essen im Ratskeller", 1140, false, true, false},
        {"2010-02-15", "Rosenmontagszug", 660, false, false, false},
        {"2010-02-18", "Messe Stuttgart", 540, false, false, false},
        {"2010-02-18", "R\xfc" "ckfahrt", 1080, false, false, false},
        {"2010-02-22", "Quartalsplanung", 540, true, false, false},
        {"2010-02-22", "Budgetrunde", 660, false, false, false},
        {"2010-02-22", "Telefonkonferenz Hamburg", 840, false, false, false},
        {"2010-02-25", "Schulung Buchhaltung", 510, false, false, false},
    };
    std::vector<Entry> entries;
    for (const Item& i : items) {
        Entry e = {i.subject};
        e.start = e.end = i.day;
        e.startTime = i.nStart;
        e.endTime = i.nStart + 60;
        e.remind = i.remind;
        e.isPrivate = i.isPrivate;
        if (i.other)
            e.user = kOther;
        entries.push_back(e);
    }
    Entry series{"Teambesprechung"};
    series.series = true;
    series.start = "2010-02-01";
    series.end = "2010-02-26";
    series.startTime = 510;
    series.endTime = 570;
    series.pattern = controllertest::Daily(7);
    entries.push_back(series);
    Write(entries);
    CDataController& controller = Start();
    controller.SetFilterUser("");
    CAppSettings* pSettings = m_app.GetSettings();
    pSettings->m_nWidthDayView = 0;
    pSettings->m_nHeightMonthCal = 0;
    pSettings->m_bShowWeekNr = TRUE;
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2010-02-10");
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    CRect rect(0, 0, 1024, 768);
    m_pFrame->MoveWindow(&rect);
    auto shot = [&](const char* name) { FrameShot("month", name); };

    // the week view with the navigator: two months, marks, week numbers
    m_pFrame->SetWindowText("Termine - Wochenansicht");
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    m_doc.UpdateAllViews(NULL);
    shot("navigator-two-months");

    // the month view
    m_pFrame->SetWindowText("Termine - Monatsansicht");
    pInner->SetViewMode(CViewSubSplitter::modeMonth);
    CViewMonth* pMonth = dynamic_cast<CViewMonth*>(pInner->GetSplitter().GetPane(0, 0));
    ASSERT_NE(nullptr, pMonth);
    m_doc.UpdateAllViews(NULL);
    ::SetCursorPos(1200, 1000);
    shot("month-february-2010");

    // the day tip of 22 February
    const CRect dayRect = TestRect(pMonth->m_calendar, QZ_CALEND_TEST_DAYRECT, Var::I4(Day("2010-02-22")));
    CPoint pt = dayRect.CenterPoint();
    pMonth->m_calendar.ClientToScreen(&pt);
    ::SetCursorPos(pt.x, pt.y);
    EXPECT_TRUE(CViewDayTip::Show(pMonth, Day("2010-02-22"), std::make_shared<bool>(true)));
    HWND hBalloon = NULL;
    for (DWORD dwStart = GetTickCount(); hBalloon == NULL && GetTickCount() - dwStart < 5000;) {
        oxtest::PumpMessages();
        hBalloon = ::FindWindowA("BalloonHelpClass", NULL);
    }
    ASSERT_NE(nullptr, hBalloon);
    for (int i = 0; i < 20 && !::IsWindowVisible(hBalloon); ++i) {
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    for (DWORD dwStart = GetTickCount(); GetTickCount() - dwStart < 400;) { // the balloon fades in
        oxtest::PumpMessages();
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
    }
    CRect r;
    m_pFrame->GetWindowRect(&r);
    HDC hdc = ::GetDC(NULL);
    EXPECT_FALSE(oxtest::SaveShot(hdc, r.left, r.top, r.Width(), r.Height(), "month", "day-tip").empty());
    ::ReleaseDC(NULL, hdc);
    ::DestroyWindow(hBalloon);
    ::SetCursorPos(1200, 1000);

    // a narrow navigator: the side column at 260 pixels shows one month
    m_pFrame->SetWindowText("Termine - Wochenansicht");
    pInner->SetViewMode(CViewSubSplitter::modeWeek);
    pInner->GetSplitter().SetColumnInfo(0, 1024 - 260, 0);
    pInner->GetSplitter().RecalcLayout();
    m_doc.UpdateAllViews(NULL);
    shot("navigator-narrow");
}

} // namespace

// ---- the appointment list and the to-do list ------------------------------------------------------------

int g_nListViewMode = 4;
int ListViewMode() { return g_nListViewMode; }

class ListViewsTest : public ViewsTest {
protected:
    void SetUp() override
    {
        ViewsTest::SetUp();
        // The program's locale: the decimal comma and the German day names.
        setlocale(LC_ALL, "German");
        g_nListViewMode = 4;
        CViewEntryList::s_pfnGetViewMode = &ListViewMode;
    }
    void TearDown() override
    {
        ViewsTest::TearDown();
        CViewEntryList::s_pfnGetViewMode = NULL;
        setlocale(LC_ALL, "C");
    }

    // A frame of 1024 x 768 whose only view is a list of the class, put in place as the inner frame
    // does it.
    CViewEntryList* MakeListOf(CRuntimeClass* pClass, std::function<void(CViewEntryList*)> beforeUpdate = nullptr)
    {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(NULL, "Liste", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, 1024, 768), NULL, NULL, 0,
                              &context)) {
            m_pFrame = NULL;
            return NULL;
        }
        m_hFrame = m_pFrame->m_hWnd;
        m_pFrame->RecalcLayout();
        CViewEntryList* pView = dynamic_cast<CViewEntryList*>(m_pFrame->GetDescendantWindow(AFX_IDW_PANE_FIRST, TRUE));
        if (pView == NULL)
            return NULL;
        m_pFrame->SetActiveView(pView, FALSE);
        if (beforeUpdate)
            beforeUpdate(pView);
        static_cast<CView*>(pView)->OnInitialUpdate();
        oxtest::PumpMessages();
        return pView;
    }
    static std::string Cell(CViewEntryList* pView, int nRow, int nColumn)
    {
        CString s;
        pView->GetList()->GetCellText(nRow, nColumn, s);
        return (LPCTSTR)s;
    }
    static int RowOf(CViewEntryList* pView, long nId)
    {
        int nRow = -1;
        return pView->GetList()->FindItemData((LPARAM)nId, nRow) ? nRow : -1;
    }
    // The subjects in row order.
    static std::vector<std::string> Column(CViewEntryList* pView, int nColumn)
    {
        std::vector<std::string> cells;
        for (int i = 0; i < pView->GetList()->GetCount(); ++i)
            cells.push_back(Cell(pView, i, nColumn));
        return cells;
    }
    // The rows as the cache holds them.
    static std::vector<std::string> RowEntries(CViewEntryList* pView)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < pView->GetList()->GetCount(); ++i) {
            CString s;
            pView->GetList()->GetTextCopy(i, s);
            rows.push_back((LPCTSTR)CRowCache::MakeEntry(s, (long)pView->GetList()->GetItemData(i)));
        }
        return rows;
    }
    std::vector<std::string> CacheEntries(BOOL bTodo)
    {
        std::vector<CString> entries;
        CRowCache& cache = bTodo ? m_controller->GetTaskRowCache() : m_controller->GetAppointmentRowCache();
        cache.Get(m_controller->GetRowCacheEpoch(bTodo), entries);
        std::vector<std::string> out;
        for (const CString& s : entries)
            out.push_back((LPCTSTR)s);
        return out;
    }
    // Changes the stored row as another station would, behind the controller's back.
    void ChangeStored(long nId, const std::function<void(CDataAppointment&)>& change)
    {
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kOther);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        const long nRecNo = table.FindRecordById(IdText(nId).c_str());
        ASSERT_GT(nRecNo, 0);
        CTerminRecordBuffer row(&table);
        ASSERT_EQ(0, row.AttachFields());
        ASSERT_EQ(0, row.LockAndRead(nRecNo));
        CDataAppointment a;
        row.GetAppointment(a);
        change(a);
        row.PutAppointment(a);
        ASSERT_EQ(0, row.WriteRecord());
        row.UnlockRecord();
    }
    // The controller with every user's entries (the filter user emptied).
    CDataController& StartAllUsers()
    {
        CDataController& controller = Start();
        controller.SetFilterUser("");
        return controller;
    }
    void Hint(LPARAM lHint, std::vector<long> ids, CView* pSender = NULL)
    {
        CStringList list;
        for (long n : ids)
            list.AddTail(IdText(n).c_str());
        m_doc.UpdateAllViews(pSender, lHint, ids.empty() ? NULL : &list);
    }
    static void Select(CViewEntryList* pView, std::vector<int> rows)
    {
        CBrowserViewList* pList = pView->GetList();
        for (int i = 0; i < pList->GetCount(); ++i)
            pList->SetSel(i, FALSE);
        for (int nRow : rows)
            pList->SetSel(nRow, TRUE);
        if (!rows.empty())
            pList->SetCurrentRow(rows.back());
        pView->SendMessage(WM_BROWSE_SELCHANGE, 0, 0);
    }
};

TEST_F(ListViewsTest, AppointmentRowsShowEachKindOfEntry)
{
    Entry single{"Zahnarzt"};
    single.start = single.end = "2008-01-08";
    single.startTime = 600;
    single.endTime = 779; // 179 minutes
    single.remind = true;
    single.partner = "Dr. Weber";
    Entry three{"Workshop"};
    three.start = three.end = "2008-01-09";
    three.startTime = 480;
    three.endTime = 660; // 180 minutes
    Entry hidden{"Geheim", kOther};
    hidden.isPrivate = true;
    hidden.remind = true;
    hidden.partner = "Niemand";
    Entry tenYears{"Jour fixe"};
    tenYears.series = true;
    tenYears.start = "2008-01-07";
    tenYears.end = "2008-03-31";
    tenYears.pattern = controllertest::DefaultEnd(controllertest::Weekly(1, "0100000"));
    Entry noEnd{"Yoga"};
    noEnd.series = true;
    noEnd.start = "2008-01-10";
    noEnd.end = "2008-01-10";
    noEnd.pattern = controllertest::NoEnd(controllertest::Daily(2));
    Entry dated{"Quartal"};
    dated.series = true;
    dated.start = "2008-01-15";
    dated.end = "2008-12-15";
    dated.pattern = [](CDataSerienTermin& p) {
        controllertest::MonthlyByDay(3, 15)(p);
        p.m_bDefaultEnd = FALSE;
    };
    Write({single, three, hidden, tenYears, noEnd, dated});
    StartAllUsers();
    CViewAppList* pView = dynamic_cast<CViewAppList*>(MakeListOf(RUNTIME_CLASS(CViewAppList)));
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(6, pView->GetList()->GetCount());
    EXPECT_EQ(15, pView->GetList()->GetColumnCount());

    const struct {
        const char* subject;
        int column;
        std::string cell;
    } cases[] = {
        {"Zahnarzt", 0, "\x02" "1124\x02 "},
        {"Zahnarzt", 1, "\x02" "0\x02 "},
        {"Zahnarzt", 2, "\x02" "1117\x02"},
        {"Zahnarzt", 3, "Zahnarzt"},
        {"Zahnarzt", 4, "Dr. Weber"},
        {"Zahnarzt", 5, "08.01.2008 Di."},
        {"Zahnarzt", 6, ""},
        {"Zahnarzt", 7, "179 Minuten"},
        {"Zahnarzt", 8, "10:00"},
        {"Zahnarzt", 9, ""},
        {"Zahnarzt", 14, kUser},
        {"Workshop", 7, "3,0 Stunden"},
        {"Workshop", 8, "08:00"},
        {"Geheim", 1, "\x02" "4000\x02"},
        {"Geheim", 2, "\x02" "1117\x02"},
        {"Geheim", 3, ""},
        {"Geheim", 4, ""},
        {"Geheim", 5, "01.03.2005 Di."},
        {"Geheim", 14, kOther},
        {"Jour fixe", 0, "\x02" "1141\x02"},
        {"Jour fixe", 6, "07.01.2018 So."},
        {"Jour fixe", 9, "Wöchentlich"},
        {"Yoga", 6, "kein Ende"},
        {"Yoga", 9, "Täglich"},
        {"Quartal", 6, "15.12.2008 Mo."},
        {"Quartal", 9, "Monatlich"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.cell, Cell(pView, RowOf(pView, Id(c.subject)), c.column)) << c.subject << " column " << c.column;
}

TEST_F(ListViewsTest, TodoRowsShowStateAndPriority)
{
    const struct {
        const char* subject;
        const char* state;
        const char* priority;
        std::string done, priorityCell, status;
    } cases[] = {
        {"Bericht", "E", "3", "T", "\x02" "4013\x02" "3", "Erledigt"},
        {"Angebot", "I", "5", "F", "\x02" "4015\x02" "5", "In Bearbeitung"},
        {"Umzug", "N", "", "F", "\x02" "4011\x02", "Nicht begonnen"},
        {"Steuer", "Z", "1", "F", "\x02" "4011\x02" "1", "Zurückgestellt"},
        {"Rasen", "X", "2", "F", "\x02" "4012\x02" "2", "Wartend"},
    };
    std::vector<Entry> entries;
    for (const auto& c : cases) {
        Entry e{c.subject};
        e.todo = true;
        e.todoState = c.state;
        e.priority = c.priority;
        e.start = "2008-01-07";
        e.end = "2008-01-11";
        entries.push_back(e);
    }
    Write(entries);
    Start();
    CViewTodoList* pView = dynamic_cast<CViewTodoList*>(MakeListOf(RUNTIME_CLASS(CViewTodoList)));
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(5, pView->GetList()->GetCount());
    for (const auto& c : cases) {
        const int nRow = RowOf(pView, Id(c.subject));
        EXPECT_EQ(c.done, Cell(pView, nRow, 0)) << c.subject;
        EXPECT_EQ(c.priorityCell, Cell(pView, nRow, 1)) << c.subject;
        EXPECT_EQ(c.status, Cell(pView, nRow, 8)) << c.subject;
        EXPECT_EQ("07.01.2008 Mo.", Cell(pView, nRow, 6)) << c.subject;
        EXPECT_EQ("11.01.2008 Fr.", Cell(pView, nRow, 7)) << c.subject;
    }
}

// Date columns by date, then user, start date and start time; text columns without regard to case;
// the percent as a number.
TEST_F(ListViewsTest, RowsCompareByTheirColumnsRules)
{
    Start();
    CViewAppList* pApps = dynamic_cast<CViewAppList*>(MakeListOf(RUNTIME_CLASS(CViewAppList)));
    ASSERT_NE(nullptr, pApps);
    auto row = [](std::vector<std::string> cells) {
        return [cells](int n) { return CString(n < (int)cells.size() ? cells[n].c_str() : ""); };
    };
    auto app = [&](const char* begin, const char* time, const char* user, const char* subject) {
        return row({"", "", "", subject, "", begin, "", "", time, "", "", "", "", "", user});
    };
    const struct {
        int column;
        std::function<CString(int)> a, b;
        int expected;
    } appCases[] = {
        {5, app("08.01.2008 Di.", "10:00", "Anna", "x"), app("07.01.2009 Mi", "09:00", "Anna", "x"), -1},
        {5, app("08.01.2008 Di.", "10:00", "Bert", "x"), app("08.01.2008 Di.", "09:00", "Anna", "x"), 1},
        {5, app("08.01.2008 Di.", "10:00", "Anna", "x"), app("08.01.2008 Di.", "09:00", "Anna", "x"), 1},
        {5, app("08.01.2008 Di.", "09:00", "Anna", "x"), app("08.01.2008 Di.", "09:00", "Anna", "y"), 0},
        {3, app("", "", "", "besprechung"), app("", "", "", "Besprechung"), 0},
        {3, app("", "", "", "abend"), app("", "", "", "Zahnarzt"), -1},
    };
    for (const auto& c : appCases)
        EXPECT_EQ(c.expected, pApps->CompareRows(c.column, c.a, c.b)) << c.column;
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;

    CViewTodoList* pTodos = dynamic_cast<CViewTodoList*>(MakeListOf(RUNTIME_CLASS(CViewTodoList)));
    ASSERT_NE(nullptr, pTodos);
    auto todo = [&](const char* subject, const char* percent, const char* due) {
        return row({"F", "", "", "", subject, "", "01.01.2008 Di", due, "", percent, "", "", "", "", "Anna"});
    };
    const struct {
        int column;
        std::function<CString(int)> a, b;
        int expected;
    } todoCases[] = {
        {9, todo("a", "9", ""), todo("a", "10", ""), -1},
        {9, todo("a", "100", ""), todo("a", "10", ""), 1},
        {9, todo("a", "50", ""), todo("b", "50", ""), 0},
        {4, todo("umzug", "", ""), todo("Umzug", "", ""), 0},
        {6, todo("a", "", "05.01.2008 Sa"), todo("a", "", "03.01.2008 Do"), 1},
    };
    for (const auto& c : todoCases)
        EXPECT_EQ(c.expected, pTodos->CompareRows(c.column, c.a, c.b)) << c.column;
}

// A header click sorts through the view: "% erledigt" puts 9 before 10, and the order is kept.
TEST_F(ListViewsTest, SortingByPercentIsNumericAndTheOrderIsStored)
{
    std::vector<Entry> entries;
    for (const char* subject : {"Zehn", "Neun", "Hundert"}) {
        Entry e{subject};
        e.todo = true;
        e.todoState = "I";
        entries.push_back(e);
    }
    Write(entries);
    ChangeStored(Id("Zehn"), [](CDataAppointment& a) { a.m_nPercentDone = 10; });
    ChangeStored(Id("Neun"), [](CDataAppointment& a) { a.m_nPercentDone = 9; });
    ChangeStored(Id("Hundert"), [](CDataAppointment& a) { a.m_nPercentDone = 100; });
    Start();
    CViewTodoList* pView = dynamic_cast<CViewTodoList*>(MakeListOf(RUNTIME_CLASS(CViewTodoList)));
    ASSERT_NE(nullptr, pView);
    pView->GetList()->SetSortOrder(10);
    EXPECT_EQ((std::vector<std::string>{"9", "10", "100"}), Column(pView, 9));
    pView->SendMessage(WM_BROWSE_SORTCHANGED, 0, 0);
    EXPECT_EQ(10, m_app.GetSettings()->m_nSortOrderTodoBrw);
    pView->GetList()->SetSortOrder(-10);
    EXPECT_EQ((std::vector<std::string>{"100", "10", "9"}), Column(pView, 9));
}

// The side view's to-do pane and the to-do list of view mode 4 keep an order each: a sort of one
// is stored in its own setting and leaves the other's; each loads with its own (the pane starts
// with the list's when it has none of its own yet).
TEST_F(ListViewsTest, TheToDoPaneAndTheToDoListKeepTheirOwnSortOrders)
{
    std::vector<Entry> entries;
    for (const char* subject : {"Zehn", "Neun", "Hundert"}) {
        Entry e{subject};
        e.todo = true;
        e.todoState = "I";
        entries.push_back(e);
    }
    Write(entries);
    ChangeStored(Id("Zehn"), [](CDataAppointment& a) { a.m_nPercentDone = 10; });
    ChangeStored(Id("Neun"), [](CDataAppointment& a) { a.m_nPercentDone = 9; });
    ChangeStored(Id("Hundert"), [](CDataAppointment& a) { a.m_nPercentDone = 100; });
    CAppSettings* pSettings = m_app.GetSettings();
    pSettings->m_nSortOrderTodoBrw = 5;
    pSettings->m_nSortOrderTodoPane = 10;
    Start();
    const auto sidePane = [](CViewEntryList* pView) { static_cast<CViewTodoList*>(pView)->SetSidePane(); };

    CViewEntryList* pPane = MakeListOf(RUNTIME_CLASS(CViewTodoList), sidePane);
    ASSERT_NE(nullptr, pPane);
    EXPECT_EQ(10, pPane->GetList()->GetSortOrder()) << "the pane loads with its own order";
    EXPECT_EQ((std::vector<std::string>{"9", "10", "100"}), Column(pPane, 9));
    pPane->GetList()->SetSortOrder(-10);
    pPane->SendMessage(WM_BROWSE_SORTCHANGED, 0, 0);
    EXPECT_EQ(-10, pSettings->m_nSortOrderTodoPane);
    EXPECT_EQ(5, pSettings->m_nSortOrderTodoBrw) << "the list's order stays";
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    oxtest::PumpMessages();
    EXPECT_EQ(-10, pSettings->m_nSortOrderTodoPane) << "stored again as the pane goes";
    EXPECT_EQ(5, pSettings->m_nSortOrderTodoBrw);

    CViewEntryList* pList = MakeListOf(RUNTIME_CLASS(CViewTodoList));
    ASSERT_NE(nullptr, pList);
    EXPECT_EQ(5, pList->GetList()->GetSortOrder()) << "the list loads with its own order";
    pList->GetList()->SetSortOrder(10);
    pList->SendMessage(WM_BROWSE_SORTCHANGED, 0, 0);
    EXPECT_EQ(10, pSettings->m_nSortOrderTodoBrw);
    EXPECT_EQ(-10, pSettings->m_nSortOrderTodoPane) << "the pane's order stays";
    m_pFrame->DestroyWindow();
    m_pFrame = NULL;
    oxtest::PumpMessages();

    pPane = MakeListOf(RUNTIME_CLASS(CViewTodoList), sidePane);
    ASSERT_NE(nullptr, pPane);
    EXPECT_EQ(-10, pPane->GetList()->GetSortOrder());
    EXPECT_EQ((std::vector<std::string>{"100", "10", "9"}), Column(pPane, 9));
}

// A sort through the list (its comparisons answered by the view without a message each, every
// date read once per sort) puts the rows in the order a stable sort by the view's own comparison
// of their cells gives: on 180 appointments and to-dos with many ties (days, users, times,
// subjects differing in case), loaded from the table and from the cache, then sorted by other
// columns ascending and descending, and after a row was replaced.
TEST_F(ListViewsTest, SortedRowsFollowTheViewsComparison)
{
    const char* users[] = {kUser, kOther, "Zentrale"};
    const char* days[] = {"2008-01-07", "2008-01-08", "2008-01-09", "2008-02-01", "2007-12-31"};
    const char* subjects[] = {"Besprechung", "besprechung", "Zahnarzt", "\xC4rger", "abend"};
    std::vector<Entry> entries;
    for (int n = 0; n < 180; ++n) {
        Entry e{std::string(subjects[n % 5]) + " " + std::to_string(n % 7)};
        while (m_ids.count(e.subject) != 0 || std::any_of(entries.begin(), entries.end(),
                                                          [&](const Entry& o) { return o.subject == e.subject; }))
            e.subject += "+";
        e.user = users[(n / 5) % 3];
        e.start = days[(n * 7) % 5];
        e.end = strcmp(days[(n * 3) % 5], e.start) > 0 ? days[(n * 3) % 5] : e.start;
        e.startTime = n % 4 == 0 ? -1 : 480 + (n % 3) * 60;
        e.endTime = e.startTime + 30;
        e.todo = n % 2 == 1;
        entries.push_back(e);
    }
    Write(entries);
    StartAllUsers();
    // The rows before a sort and the order a stable sort by the view's comparison makes of them.
    auto rowsOf = [](CViewEntryList* pView) {
        std::vector<std::pair<long, std::vector<CString>>> rows;
        for (int i = 0; i < pView->GetList()->GetCount(); ++i) {
            CString s;
            pView->GetList()->GetTextCopy(i, s);
            rows.emplace_back((long)pView->GetList()->GetItemData(i), CViewEntryList::SplitCells(s));
        }
        return rows;
    };
    auto sorted = [](CViewEntryList* pView, std::vector<std::pair<long, std::vector<CString>>> rows, int nOrder) {
        const int nColumn = abs(nOrder) - 1;
        std::stable_sort(rows.begin(), rows.end(), [&](const auto& a, const auto& b) {
            auto cells = [](const std::vector<CString>& c) {
                return [&c](int n) { return n >= 0 && n < (int)c.size() ? c[n] : CString(); };
            };
            const int nCompare = pView->CompareRows(nColumn, cells(a.second), cells(b.second));
            return nOrder > 0 ? nCompare < 0 : nCompare > 0;
        });
        std::vector<long> ids;
        for (const auto& row : rows)
            ids.push_back(row.first);
        return ids;
    };
    auto shown = [](CViewEntryList* pView) {
        std::vector<long> ids;
        for (int i = 0; i < pView->GetList()->GetCount(); ++i)
            ids.push_back((long)pView->GetList()->GetItemData(i));
        return ids;
    };
    const struct {
        CRuntimeClass* pClass;
        BOOL bTodo;
        std::vector<int> orders;
    } lists[] = {
        {RUNTIME_CLASS(CViewAppList), FALSE, {-6, 4, -4, 9, -11, 15, 6}},
        {RUNTIME_CLASS(CViewTodoList), TRUE, {-7, 8, -8, 5, -5, 15, 7}},
    };
    for (const auto& list : lists) {
        SCOPED_TRACE(list.pClass->m_lpszClassName);
        int& nSetting = list.bTodo ? m_app.GetSettings()->m_nSortOrderTodoBrw : m_app.GetSettings()->m_nSortOrderAppBrw;
        nSetting = list.orders.back();
        CViewEntryList* pView = dynamic_cast<CViewEntryList*>(MakeListOf(list.pClass));
        ASSERT_NE(nullptr, pView);
        ASSERT_EQ(90, pView->GetList()->GetCount());
        // Loaded from the table: the cache holds the rows in the order they were read.
        auto cached = [&] {
            std::vector<std::pair<long, std::vector<CString>>> rows;
            for (const std::string& entry : CacheEntries(list.bTodo)) {
                CString strRow;
                long nId = 0;
                CRowCache::SplitEntry(entry.c_str(), strRow, nId);
                rows.emplace_back(nId, CViewEntryList::SplitCells(strRow));
            }
            return rows;
        };
        EXPECT_EQ(sorted(pView, cached(), nSetting), shown(pView)) << "from the table";
        for (int nOrder : list.orders) {
            const auto before = rowsOf(pView);
            pView->GetList()->SetSortOrder(nOrder);
            pView->SendMessage(WM_BROWSE_SORTCHANGED, 0, 0);
            EXPECT_EQ(sorted(pView, before, nOrder), shown(pView)) << "sorted by " << nOrder;
        }
        // From the cache, in another order.
        nSetting = list.orders.front();
        m_doc.UpdateAllViews(NULL, 0);
        EXPECT_EQ(sorted(pView, cached(), nSetting), shown(pView)) << "from the cache";
        // A replaced row, then a sort that needs its new cells.
        const long nId = (long)pView->GetList()->GetItemData(0);
        ChangeStored(nId, [](CDataAppointment& a) {
            a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = Day("2008-01-08");
            a.m_strUser = "Aaron";
        });
        Hint(list.bTodo ? CDataDocument::hintTodoChanged : CDataDocument::hintAppointmentChanged, {nId});
        const auto before = rowsOf(pView);
        pView->GetList()->SetSortOrder(list.orders.back());
        pView->SendMessage(WM_BROWSE_SORTCHANGED, 0, 0);
        EXPECT_EQ(sorted(pView, before, list.orders.back()), shown(pView)) << "after a replaced row";
        m_pFrame->DestroyWindow();
        m_pFrame = NULL;
        oxtest::PumpMessages();
    }
}

TEST_F(ListViewsTest, AStoredSortOrderOfNoColumnGivesTheDefault)
{
    Start();
    m_app.GetSettings()->m_nSortOrderAppBrw = 999;
    CViewAppList* pView = dynamic_cast<CViewAppList*>(MakeListOf(RUNTIME_CLASS(CViewAppList)));
    ASSERT_NE(nullptr, pView);
    EXPECT_EQ(6, pView->GetList()->GetSortOrder());
}

// Hints 101 and 102 change single rows and keep the cache equal to the rows; 102 with two ids loads
// the list anew from the cache, without reading the table.
TEST_F(ListViewsTest, SingleRowHintsChangeOnlyTheirRows)
{
    std::vector<Entry> entries;
    for (const char* subject : {"Anna 1", "Anna 2", "Anna 3", "Anna 4"})
        entries.push_back(Entry{subject});
    Write(entries);
    Start();
    CViewAppList* pView = dynamic_cast<CViewAppList*>(MakeListOf(RUNTIME_CLASS(CViewAppList)));
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(4, pView->GetList()->GetCount());
    EXPECT_EQ(RowEntries(pView), CacheEntries(FALSE));

    // Changed behind the views' back: only a read of the table shows it.
    ChangeStored(Id("Anna 2"), [](CDataAppointment& a) { a.m_strSubject = "Anna 2 neu"; });
    ChangeStored(Id("Anna 3"), [](CDataAppointment& a) { a.m_strSubject = "Anna 3 neu"; });
    Hint(CDataDocument::hintAppointmentChanged, {Id("Anna 2"), Id("Anna 3")});
    EXPECT_EQ(4, pView->GetList()->GetCount());
    EXPECT_EQ("Anna 2", Cell(pView, RowOf(pView, Id("Anna 2")), 3)) << "two ids: a load from the cache";

    const int nRow = RowOf(pView, Id("Anna 3"));
    Hint(CDataDocument::hintAppointmentChanged, {Id("Anna 3")});
    EXPECT_EQ(nRow, RowOf(pView, Id("Anna 3"))) << "replaced in place";
    EXPECT_EQ("Anna 3 neu", Cell(pView, nRow, 3));
    EXPECT_EQ("Anna 2", Cell(pView, RowOf(pView, Id("Anna 2")), 3));
    EXPECT_EQ(RowEntries(pView), CacheEntries(FALSE));

    Hint(CDataDocument::hintAppointmentDeleted, {Id("Anna 1"), Id("Anna 4")});
    EXPECT_EQ(2, pView->GetList()->GetCount());
    EXPECT_EQ(-1, RowOf(pView, Id("Anna 1")));
    EXPECT_EQ(-1, RowOf(pView, Id("Anna 4")));
    EXPECT_EQ(RowEntries(pView), CacheEntries(FALSE));
    EXPECT_EQ(0, *m_controller->GetBusyCounter());

    // To-do hints are not this list's; a new appointment empties the cache and reads the table.
    Hint(CDataDocument::hintTodoDeleted, {Id("Anna 2")});
    EXPECT_EQ(2, pView->GetList()->GetCount());
    Hint(CDataDocument::hintAppointmentCreated, {});
    EXPECT_EQ(4, pView->GetList()->GetCount()) << "the controller's map still holds all four";
    EXPECT_EQ("Anna 2 neu", Cell(pView, RowOf(pView, Id("Anna 2")), 3));
}

// Rows another station changed and a new current user void the cache: a reload never shows what
// was kept from before.
TEST_F(ListViewsTest, ThePassesAndANewUserVoidTheCache)
{
    Entry mine{"Eigenes"};
    Entry secret{"Geheimnis", kOther};
    secret.isPrivate = true;
    Write({mine, secret});
    StartAllUsers();
    CViewAppList* pView = dynamic_cast<CViewAppList*>(MakeListOf(RUNTIME_CLASS(CViewAppList)));
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(2, pView->GetList()->GetCount());
    EXPECT_EQ("", Cell(pView, RowOf(pView, Id("Geheimnis")), 3));

    Entry added{"Neu von Bert", kOther};
    Write({added});
    ChangeStored(Id("Eigenes"), [](CDataAppointment& a) { a.m_strSubject = "Eigenes geändert"; });
    m_controller->ReloadAppointments();
    Hint(CDataDocument::hintPeriodicRefresh, {});
    ASSERT_EQ(3, pView->GetList()->GetCount());
    EXPECT_EQ("Eigenes geändert", Cell(pView, RowOf(pView, Id("Eigenes")), 3));
    EXPECT_EQ("Neu von Bert", Cell(pView, RowOf(pView, Id("Neu von Bert")), 3));

    m_controller->SetCurrentUser(kOther);
    Hint(CDataDocument::hintReloaded, {});
    EXPECT_EQ("Geheimnis", Cell(pView, RowOf(pView, Id("Geheimnis")), 3)) << "the new user's own entry";
}

// A list that is not shown when an entry changes (the user is in the day view) shows the change
// when it is shown again, whichever way the entry changed: new, edited, moved, deleted, a new
// series, a script's save that tells the views nothing, a new to-do.
TEST_F(ListViewsTest, AListShownAgainShowsEveryChangeMadeWhileItWasGone)
{
    Entry anna{"Anna"}, bert{"Bert"}, carl{"Carl"}, todo{"Aufgabe"};
    todo.todo = true;
    Write({anna, bert, carl, todo});
    CDataController& controller = Start();
    auto save = [&](const std::function<void(CDataAppointment&)>& change, long nId, BOOL bTellViews) {
        CDataAppointment record;
        CString strId;
        if (nId != 0) {
            CTerminRecordBuffer row(controller.GetAppointmentTable());
            ASSERT_TRUE(controller.ReadAppointment(IdText(nId).c_str(), record, row));
            strId = IdText(nId).c_str();
        } else {
            record = controllertest::Record(Entry{"?"});
        }
        change(record);
        ASSERT_TRUE(controller.SaveAppointment(record, strId, TRUE, bTellViews));
    };
    struct Change {
        const char* pszWhat;
        std::function<void()> make;
    };
    const Change changes[] = {
        {"a new entry", [&] { save([](CDataAppointment& a) { a.m_strSubject = "Neu"; }, 0, TRUE); }},
        {"an edited subject", [&] { save([](CDataAppointment& a) { a.m_strSubject = "Anna neu"; }, Id("Anna"), TRUE); }},
        {"a moved entry", [&] {
             save([](CDataAppointment& a) {
                 a.m_pattern.m_nStartTime = 720;
                 a.m_pattern.m_nEndTime = 780;
             }, Id("Bert"), TRUE);
         }},
        {"a deleted entry", [&] { ASSERT_NE(0, controller.DeleteAppointment(IdText(Id("Carl")).c_str(), FALSE)); }},
        {"a new series", [&] {
             Entry e{"Serie"};
             e.series = true;
             e.start = "2008-01-07";
             e.end = "2008-01-11";
             e.pattern = controllertest::Daily(1);
             CDataAppointment series = controllertest::Record(e);
             CString strId;
             ASSERT_TRUE(controller.SaveAppointment(series, strId, TRUE, TRUE));
         }},
        {"a script's save", [&] { save([](CDataAppointment& a) { a.m_strSubject = "Bert still"; }, Id("Bert"), FALSE); }},
    };
    // The subjects the controller holds and the start times, as the list must show them.
    auto held = [&](BOOL bTodo) {
        std::multiset<std::string> subjects;
        POSITION pos = bTodo ? controller.GetTaskStartPosition() : controller.GetAppointmentStartPosition();
        CRowsAhead ahead(FALSE);
        while (pos != NULL) {
            CDataAppointment entry;
            if (bTodo ? controller.GetNextTask(pos, entry, ahead) : controller.GetNextAppointment(pos, entry, ahead)) {
                CString strStart;
                strStart.Format(" %d", (int)entry.m_pattern.m_nStartTime);
                subjects.insert((LPCTSTR)(entry.m_strSubject + (bTodo ? CString() : strStart)));
            }
        }
        return subjects;
    };
    // "hh:mm" as a minute of the day
    auto MinuteOf = [](const std::string& strTime) {
        return strTime.size() >= 5 ? atoi(strTime.substr(0, 2).c_str()) * 60 + atoi(strTime.substr(3, 2).c_str()) : -1;
    };
    auto shown = [&](CViewEntryList* pView, BOOL bTodo) {
        std::multiset<std::string> subjects;
        for (int i = 0; i < pView->GetList()->GetCount(); ++i)
            subjects.insert(bTodo ? Cell(pView, i, 4) : Cell(pView, i, 3) + " " + std::to_string(MinuteOf(Cell(pView, i, 8))));
        return subjects;
    };
    auto listOnce = [&](CRuntimeClass* pClass, BOOL bTodo, const char* pszWhen) {
        CViewEntryList* pView = MakeListOf(pClass);
        ASSERT_NE(nullptr, pView);
        EXPECT_EQ(held(bTodo), shown(pView, bTodo)) << pszWhen;
        // another view takes its place
        m_pFrame->DestroyWindow();
        m_pFrame = NULL;
        oxtest::PumpMessages();
    };
    listOnce(RUNTIME_CLASS(CViewAppList), FALSE, "at the start");
    for (const Change& change : changes) {
        change.make();
        listOnce(RUNTIME_CLASS(CViewAppList), FALSE, change.pszWhat);
    }
    listOnce(RUNTIME_CLASS(CViewTodoList), TRUE, "the to-dos at the start");
    CDataAppointment newTodo = controllertest::Record([] {
        Entry e{"Neue Aufgabe"};
        e.todo = true;
        return e;
    }());
    CString strTodoId;
    ASSERT_TRUE(controller.SaveTask(newTodo, strTodoId, TRUE, TRUE));
    listOnce(RUNTIME_CLASS(CViewTodoList), TRUE, "a new to-do");
}

// The side column shown again beside the day view (after the month or a list) shows what a load
// of its to-dos shows: the kept rows with only the last kept row selected and current when
// nothing changed, a to-do another station added while the appointment list was shown, the order
// the to-do list was sorted by meanwhile; and its navigator shows the day picked meanwhile with
// that month's marks.
TEST_F(ListViewsTest, TheSideColumnShownAgainShowsWhatALoadShows)
{
    std::vector<Entry> entries;
    for (const char* pszSubject : {"Auto", "Bank", "Chor", "Dach", "Eis"}) {
        Entry t{pszSubject};
        t.todo = true;
        t.start = t.end = "2008-01-07";
        entries.push_back(t);
    }
    for (int i = 0; i < 3; ++i) {
        Entry e{"März " + std::to_string(i)};
        e.start = e.end = "2008-03-10";
        e.startTime = 600 + 60 * i;
        e.endTime = 630 + 60 * i;
        entries.push_back(e);
    }
    Write(entries);
    CDataController& controller = Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    g_nListViewMode = CViewSubSplitter::modeDay;
    CViewSubSplitter* pInner = MakeInnerFrame();
    ASSERT_NE(nullptr, pInner);
    auto mode = [&](int nMode) {
        g_nListViewMode = nMode;
        pInner->SetViewMode(nMode);
        oxtest::PumpMessages();
    };
    mode(CViewSubSplitter::modeDay);
    CViewSplitTodoMonthCal* pSide = dynamic_cast<CViewSplitTodoMonthCal*>(pInner->GetSplitter().GetPane(0, 1));
    ASSERT_NE(nullptr, pSide);
    CViewTodoList* pTodos = dynamic_cast<CViewTodoList*>(pSide->GetSplitter().GetPane(1, 0));
    CViewMonthCalendar* pNavigator = dynamic_cast<CViewMonthCalendar*>(pSide->GetSplitter().GetPane(0, 0));
    ASSERT_TRUE(pTodos != NULL && pNavigator != NULL);
    ASSERT_EQ(5, pTodos->GetList()->GetCount());
    // What a load from the kept rows shows: those rows, the last of them current and alone selected.
    // (After a load from the table, the current row is the one that was current before.)
    auto expectAsLoaded = [&](const char* pszWhen, bool bFromKept) {
        const std::vector<std::string> kept = CacheEntries(TRUE);
        ASSERT_FALSE(kept.empty()) << pszWhen;
        std::vector<std::string> rows = RowEntries(pTodos), sortedKept = kept;
        std::sort(rows.begin(), rows.end());
        std::sort(sortedKept.begin(), sortedKept.end());
        EXPECT_EQ(sortedKept, rows) << pszWhen;
        CString strRow;
        long nLastId = 0;
        ASSERT_TRUE(CRowCache::SplitEntry(kept.back().c_str(), strRow, nLastId));
        if (bFromKept) {
            EXPECT_EQ(nLastId, pTodos->GetCurrentId()) << pszWhen;
        }
        EXPECT_EQ(1, pTodos->GetList()->GetSelCount()) << pszWhen;
        EXPECT_EQ(1, pTodos->GetSelectedCount()) << pszWhen;
    };
    expectAsLoaded("after the start", true);

    struct Visit {
        const char* pszWhat;
        int nMode;
        bool bFromKept;
        std::function<void()> meanwhile;
        std::function<void()> check;
    };
    const Visit visits[] = {
        {"nothing changed, other rows selected before", CViewSubSplitter::modeAppointments, true, [] {}, [] {}},
        {"a to-do another station added while the appointment list was shown", CViewSubSplitter::modeAppointments, false,
         [&] {
             Entry t{"Fenster"};
             t.todo = true;
             Write({t});
             controller.ReloadTasks();
             Hint(CDataDocument::hintReloaded, {});
         },
         [&] {
             const std::vector<std::string> subjects = Column(pTodos, 4);
             EXPECT_NE(subjects.end(), std::find(subjects.begin(), subjects.end(), "Fenster"));
         }},
        {"the to-do list sorted by its subjects, the other way", CViewSubSplitter::modeTodos, true,
         [&] {
             CViewEntryList* pList = dynamic_cast<CViewEntryList*>(pInner->GetSplitter().GetPane(0, 0));
             ASSERT_NE(nullptr, pList);
             pList->GetList()->SetSortOrder(-5);
             pList->SendMessage(WM_BROWSE_SORTCHANGED, 0, 0);
         },
         [&] {
             // The side column's to-do pane keeps an order of its own.
             EXPECT_EQ(-5, m_app.GetSettings()->m_nSortOrderTodoBrw);
             EXPECT_NE(-5, pTodos->GetList()->GetSortOrder());
         }},
        {"a day in March picked in the month view", CViewSubSplitter::modeMonth, true,
         [&] { m_doc.SetViewDay("2008-03-10"); },
         [&] {
             EXPECT_EQ(3, pNavigator->m_left.GetMonth());
             EXPECT_EQ(10, pNavigator->m_left.GetDay());
             // three entries: the day has every mark it can show
             bool bFull = false;
             try {
                 pNavigator->m_left.AddDayMark(10, 0xAA);
             } catch (COleException* e) {
                 bFull = true;
                 e->Delete();
             } catch (COleDispatchException* e) {
                 bFull = true;
                 e->Delete();
             }
             EXPECT_TRUE(bFull) << "the marks of March";
         }},
    };
    for (const Visit& visit : visits) {
        Select(pTodos, {0, 2});
        ASSERT_EQ(2, pTodos->GetSelectedCount());
        mode(visit.nMode);
        visit.meanwhile();
        mode(CViewSubSplitter::modeDay);
        expectAsLoaded(visit.pszWhat, visit.bFromKept);
        visit.check();
    }
}

// The "no longer exists" answer to an entry another station deleted lets its row go at once (and
// the entry leaves the controller's count): asked again, it would say the same.
TEST_F(ListViewsTest, AnEntryThatNoLongerExistsLeavesTheList)
{
    Write({Entry{"Anna"}, Entry{"Bert"}});
    CDataController& controller = Start();
    CViewAppList* pView = dynamic_cast<CViewAppList*>(MakeListOf(RUNTIME_CLASS(CViewAppList)));
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ(2, pView->GetList()->GetCount());
    {
        // another station deletes Bert's entry
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kOther);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        const long nRecNo = table.FindRecordById(IdText(Id("Bert")).c_str());
        ASSERT_GT(nRecNo, 0);
        ASSERT_EQ(nRecNo, table.GoTo(nRecNo));
        ASSERT_TRUE(table.DeleteRecord(TRUE));
    }
    m_log.Clear();
    m_log.SetAnswers("IDOK");
    Select(pView, {RowOf(pView, Id("Bert"))});
    pView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLIST_BROWSER, 2), (LPARAM)pView->GetList()->GetControl());
    EXPECT_EQ(std::vector<std::string>{Text(IDS_ENTRY_GONE)}, BoxTexts());
    EXPECT_EQ((std::vector<std::string>{"Anna"}), Column(pView, 3)) << "the row went with the answer";
    EXPECT_EQ(1, (int)controller.GetAppointmentMap().GetCountWithoutMoved());
}

TEST_F(ListViewsTest, TheTodoListIgnoresOthersHintsAndKeepsTheCurrentTodo)
{
    std::vector<Entry> entries;
    for (const char* subject : {"B", "D", "F"}) {
        Entry e{subject};
        e.todo = true;
        entries.push_back(e);
    }
    Write(entries);
    Start();
    m_app.GetSettings()->m_nSortOrderTodoBrw = 5; // by subject
    CViewTodoList* pView = dynamic_cast<CViewTodoList*>(MakeListOf(RUNTIME_CLASS(CViewTodoList)));
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ((std::vector<std::string>{"B", "D", "F"}), Column(pView, 4));
    Select(pView, {RowOf(pView, Id("D"))});

    Entry e{"A"};
    e.todo = true;
    Write({e});
    m_controller->ReloadTasks();
    for (int nMode : {2, 3}) {
        g_nListViewMode = nMode;
        Hint(CDataDocument::hintReloaded, {});
        EXPECT_EQ(3, pView->GetList()->GetCount()) << "F5 in mode " << nMode;
    }
    Hint(CDataDocument::hintAppointmentCreated, {});
    EXPECT_EQ(3, pView->GetList()->GetCount());
    g_nListViewMode = 4;
    // A day chosen in the navigator updates the other views, not this list.
    std::unique_ptr<CObject> navigator(RUNTIME_CLASS(CViewMonthCalendar)->CreateObject());
    Hint(CDataDocument::hintFilterChanged, {}, (CView*)navigator.get());
    EXPECT_EQ(3, pView->GetList()->GetCount()) << "the navigator's update";
    Hint(CDataDocument::hintReloaded, {});
    ASSERT_EQ((std::vector<std::string>{"A", "B", "D", "F"}), Column(pView, 4));
    EXPECT_EQ(RowOf(pView, Id("D")), pView->GetList()->GetCurrentRow()) << "the same to-do, one row further down";
}

TEST_F(ListViewsTest, TheDoneCellTogglesTheStoredState)
{
    Entry open{"Offen"};
    open.todo = true;
    open.todoState = "N";
    Entry done{"Fertig"};
    done.todo = true;
    done.todoState = "E";
    Entry foreign{"Fremd", kOther};
    foreign.todo = true;
    foreign.todoState = "N";
    Write({open, done, foreign});
    ChangeStored(Id("Fertig"), [](CDataAppointment& a) { a.m_nPercentDone = 100; });
    StartAllUsers();
    CViewTodoList* pView = dynamic_cast<CViewTodoList*>(MakeListOf(RUNTIME_CLASS(CViewTodoList)));
    ASSERT_NE(nullptr, pView);

    auto toggle = [&](const char* subject) {
        BRCHECK check = {sizeof check, RowOf(pView, Id(subject)), 0, 0};
        return pView->SendMessage(WM_BROWSE_CHECKING, 0, (LPARAM)&check);
    };
    CDataAppointment stored;
    EXPECT_EQ(1, toggle("Offen"));
    ASSERT_TRUE(StoredRow(Id("Offen"), stored));
    EXPECT_EQ("E", std::string(stored.m_strTodoState));
    EXPECT_EQ(100, stored.m_nPercentDone);
    EXPECT_EQ("T", Cell(pView, RowOf(pView, Id("Offen")), 0)) << "the row follows the hint";

    toggle("Fertig");
    ASSERT_TRUE(StoredRow(Id("Fertig"), stored));
    EXPECT_EQ("I", std::string(stored.m_strTodoState));
    EXPECT_EQ(100, stored.m_nPercentDone) << "the percent stays";
    EXPECT_EQ("In Bearbeitung", Cell(pView, RowOf(pView, Id("Fertig")), 8));

    m_log.Clear();
    toggle("Fremd");
    EXPECT_EQ(std::vector<std::string>{Text(IDS_DELEGATE_OWN_ONLY)}, BoxTexts());
    ASSERT_TRUE(StoredRow(Id("Fremd"), stored));
    EXPECT_EQ("N", std::string(stored.m_strTodoState));
}

// Delete asks once and deletes the selected entries in row order; a refused one ends it. Return
// edits only one selected row; a double click edits.
TEST_F(ListViewsTest, CommandsActOnTheSelectedRows)
{
    Write({Entry{"A1"}, Entry{"A2"}, Entry{"B1", kOther}, Entry{"A3"}, Entry{"A4"}});
    StartAllUsers();
    m_app.GetSettings()->m_nSortOrderAppBrw = 4; // by subject
    CViewAppList* pView = dynamic_cast<CViewAppList*>(MakeListOf(RUNTIME_CLASS(CViewAppList)));
    ASSERT_NE(nullptr, pView);
    ASSERT_EQ((std::vector<std::string>{"A1", "A2", "A3", "A4", "B1"}), Column(pView, 3));

    struct CProbeCmdUI : CCmdUI {
        void Enable(BOOL bOn) override { m_bEnabled = bOn; }
        BOOL m_bEnabled = -1;
    };
    auto enabled = [&](UINT nId) {
        CProbeCmdUI ui;
        ui.m_nID = nId;
        ui.DoUpdate(pView, FALSE);
        return ui.m_bEnabled;
    };
    m_app.m_dialogs.Expect({CScriptedDialogs::appointment, IDCANCEL});
    Select(pView, {0, 1});
    const struct {
        UINT nId;
        BOOL bTwoRows, bOneRow;
    } rules[] = {{32787, TRUE, TRUE}, {32812, FALSE, TRUE}, {32818, FALSE, TRUE}, {32845, FALSE, TRUE},
                 {32821, FALSE, FALSE}}; // delegating needs rights bit 2
    for (const auto& r : rules)
        EXPECT_EQ(r.bTwoRows, enabled(r.nId)) << r.nId << " with two rows";
    EXPECT_EQ(0, pView->SendMessage(WM_BROWSE_KEY, 0, MAKELONG(VK_RETURN, WM_KEYDOWN))) << "two rows: no edit";
    EXPECT_EQ(0u, m_app.m_dialogs.m_calls.size());
    Select(pView, {1});
    for (const auto& r : rules)
        EXPECT_EQ(r.bOneRow, enabled(r.nId)) << r.nId << " with one row";
    struct CRecordingCardPrinter : CDataCardPrinter {
        void PrintCard(CDataController&, LPCTSTR lpszRecordId, BOOL bTodo) override
        {
            m_cards.push_back(std::to_string(atol(lpszRecordId)) + (bTodo ? " to-do" : " appointment"));
        }
        std::vector<std::string> m_cards;
    } printer;
    m_app.m_pCardPrinter = &printer;
    pView->SendMessage(WM_COMMAND, ID_VIEWS_PRINT_CARD);
    m_app.m_pCardPrinter = NULL;
    EXPECT_EQ(std::vector<std::string>{std::to_string(Id("A2")) + " appointment"}, printer.m_cards);
    EXPECT_EQ(1, pView->SendMessage(WM_BROWSE_KEY, 0, MAKELONG(VK_RETURN, WM_KEYDOWN)));
    ASSERT_EQ(1u, m_app.m_dialogs.m_calls.size());
    EXPECT_EQ("A2", m_app.m_dialogs.m_calls[0].strSubject);
    m_app.m_dialogs.Expect({CScriptedDialogs::appointment, IDCANCEL});
    pView->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPLIST_BROWSER, 2), (LPARAM)pView->GetList()->GetControl());
    ASSERT_EQ(2u, m_app.m_dialogs.m_calls.size()) << "a double click edits";

    m_log.SetAnswers("IDYES");
    m_log.Clear();
    Select(pView, {0, 1, 2});
    EXPECT_EQ(1, pView->SendMessage(WM_BROWSE_KEY, 0, MAKELONG(VK_DELETE, WM_KEYDOWN)));
    EXPECT_EQ(std::vector<std::string>{Text(IDS_ASK_DELETE_SELECTED)}, BoxTexts());
    CDataAppointment stored;
    for (const char* subject : {"A1", "A2", "A3"})
        EXPECT_FALSE(StoredRow(Id(subject), stored)) << subject;
    EXPECT_EQ((std::vector<std::string>{"A4", "B1"}), Column(pView, 3));
    EXPECT_EQ(RowEntries(pView), CacheEntries(FALSE));

    // Another user's entry without the right to manage others: the loop stops there.
    Write({Entry{"C1"}});
    m_controller->ReloadAppointments();
    Hint(CDataDocument::hintAppointmentCreated, {});
    ASSERT_EQ((std::vector<std::string>{"A4", "B1", "C1"}), Column(pView, 3));
    Select(pView, {0, 1, 2});
    m_log.SetAnswers("IDYES,IDOK");
    pView->SendMessage(WM_COMMAND, ID_VIEWS_DELETE_ENTRY);
    EXPECT_FALSE(StoredRow(Id("A4"), stored));
    EXPECT_TRUE(StoredRow(Id("B1"), stored));
    EXPECT_TRUE(StoredRow(Id("C1"), stored)) << "after the refusal nothing more";
}
