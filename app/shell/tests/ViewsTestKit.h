// The fixture the tests of the views share (ViewsTest.cpp: the day and week view, FramesTest.cpp:
// the frames of the working area, MonthViewsTest.cpp: the month view and the navigator,
// ListViewsTest.cpp: the appointment and the to-do list): a schedule table of the test's own with a
// data controller on it, the views in frames of the test's own, the grid served from the real
// library or the recording control, and the helpers the test files use.
#pragma once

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


namespace viewstest {

using afxtest::Var;
using controllertest::Entry;
using controllertest::IdText;
using datatest::Day;

const char kUser[] = "Anna";
const char kOther[] = "Bert";

// Set while a test wants the frees of this program to fill the freed block (ViewsTestKit.cpp).
extern volatile bool g_bFillFreed;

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
CRect TestRect(CWnd& control, DISPID dispid, const Var& key);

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

std::wstring W(const std::string& s);

// A key message as the message loop hands it to the view's pre-translation, with Strg held in the
// thread's keyboard state when asked; whether the view took it.
BOOL PreTranslateKey(CView* pView, HWND hTarget, UINT message, WPARAM vk, bool bCtrl, bool bAlt);

// The frames of the working area: the splitters' column widths and row heights.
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

// A window procedure that runs g_whilePumped once when WM_APP reaches it: a step taken while a
// view dispatches the waiting messages (its data tip or day tip).
extern std::function<void()> g_whilePumped;
LRESULT CALLBACK RunWhilePumped(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);

} // namespace viewstest
