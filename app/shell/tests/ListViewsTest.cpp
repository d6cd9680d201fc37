// The appointment list and the to-do list: their rows, sorting, the row cache and hints, the
// done cell and the commands on selected rows.
#include "ViewsTestKit.h"

namespace viewstest {
namespace {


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
    CViewEntryList* MakeListOf(CRuntimeClass* pClass, std::function<void(CViewEntryList*)> beforeUpdate = nullptr,
                               int cxFrame = 1024)
    {
        CCreateContext context;
        context.m_pNewViewClass = pClass;
        context.m_pCurrentDoc = &m_doc;
        m_pFrame = new CFrameWnd;
        if (!m_pFrame->Create(NULL, "Liste", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(0, 0, cxFrame, 768), NULL, NULL, 0,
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
        // (stored without an end, -1, as earlier builds stored an event without length)
        {"Geheim", 7, "0 Minuten"},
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

// "Dauer" shows hours with a decimal comma, whatever locale the run time has.
TEST_F(ListViewsTest, TheDurationShowsADecimalCommaInAnyLocale)
{
    const struct {
        int nMinutes;
        const char* pszShown;
    } cases[] = {{179, "179 Minuten"}, {180, "3,0 Stunden"}, {185, "3,1 Stunden"}, {1439, "24,0 Stunden"}};
    for (const char* pszLocale : {"German", "C"}) {
        setlocale(LC_ALL, pszLocale);
        for (const auto& c : cases)
            EXPECT_STREQ(c.pszShown, CViewAppList::FormatDuration(c.nMinutes)) << pszLocale << ", " << c.nMinutes;
    }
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

// The columns' left edges and widths, and the list's client width.
struct Columns {
    std::vector<int> lefts, widths;
    int cxClient = 0;
};
Columns ColumnsOf(CViewEntryList* pView)
{
    Columns columns;
    CBrowserViewList* pList = pView->GetList();
    RECT client;
    ::GetClientRect(pList->GetControl(), &client);
    columns.cxClient = client.right;
    int x = 0;
    for (int i = 0; i < pList->GetColumnCount(); ++i) {
        BRCOLUMN column;
        pList->GetColumn(i, &column);
        columns.lefts.push_back(x);
        columns.widths.push_back(column.width);
        x += column.width;
    }
    return columns;
}

// The width a cell needs to show "30.12.2026 Mi." whole: the text in the list's font and the
// control's margins (four pixels on either side and its line).
int DateCellWidth(CViewEntryList* pView)
{
    HWND hControl = pView->GetList()->GetControl();
    HDC hdc = ::GetDC(hControl);
    HGDIOBJ hOld = ::SelectObject(hdc, (HFONT)::SendMessageA(hControl, WM_GETFONT, 0, 0));
    SIZE size = {};
    ::GetTextExtentPoint32A(hdc, "30.12.2026 Mi.", 14, &size);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(hControl, hdc);
    return size.cx + 9;
}

// At the first start a list shows every column where it is wide enough to show each at the width
// of a date with its day, else every column of the entry's own (the bookkeeping columns from
// "Erstellt am" on lie to the right), the subject the widest (the narrower columns a date's width,
// the subject and "Mit" what is left); a narrow pane shows the subject
// beside the icons. After a restart at another width (the window maximised at the end, normal at
// the next start) the columns follow the width as they did before: the entry's columns and the
// pane's subject still show.
TEST_F(ListViewsTest, TheFirstColumnsFitTheListAndFollowItsWidthAfterARestart)
{
    Start();
    const CString strLayouts = CDataApplication::Get()->GetRegistryPath() + "\\BrwConfig";
    ::RegDeleteTreeA(HKEY_CURRENT_USER, strLayouts);
    const std::function<void(CViewEntryList*)> sidePane = [](CViewEntryList* pView) {
        static_cast<CViewTodoList*>(pView)->SetSidePane();
    };
    CRuntimeClass* const pTodos = RUNTIME_CLASS(CViewTodoList);
    CRuntimeClass* const pAppointments = RUNTIME_CLASS(CViewAppList);
    const int nSubject = CViewTodoList::colSubject, nAppSubject = CViewAppList::colSubject;
    struct Case {
        const char* pszWhat;
        CRuntimeClass* pClass;
        bool bPane;
        int cxFirst, cxAtTheEnd, cxNext;
        int nSubject;
        int nShown; // the columns shown whole at the first start (0: the pane)
    };
    const Case cases[] = {
        {"to-do list", pTodos, false, 1024, 1024, 1024, nSubject, CViewTodoList::colCreated},
        {"to-do list, wider at the end", pTodos, false, 1024, 1600, 1024, nSubject, CViewTodoList::colCreated},
        {"appointment list", pAppointments, false, 1280, 1280, 900, nAppSubject, CViewAppList::colCreated},
        // (the list beside the view bar in the first start's window, 960 x 753)
        {"appointment list, first start", pAppointments, false, 840, 840, 840, nAppSubject, CViewAppList::colCreated},
        {"to-do list, first start", pTodos, false, 840, 840, 840, nSubject, CViewTodoList::colCreated},
        {"to-do pane", pTodos, true, 200, 560, 200, nSubject, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszWhat);
        for (int nStart : {1, 2}) {
            const int cx = nStart == 1 ? c.cxFirst : c.cxNext;
            // (each case's first start finds no layout stored by the case before)
            if (nStart == 1)
                ::RegDeleteTreeA(HKEY_CURRENT_USER, strLayouts);
            CViewEntryList* pView = MakeListOf(c.pClass, c.bPane ? sidePane : nullptr, cx);
            ASSERT_NE(nullptr, pView);
            const Columns columns = ColumnsOf(pView);
            ASSERT_GT(columns.cxClient, 100);
            // a date with its day, as the lists show it, whole in the list's font and margins
            const int cxDate = DateCellWidth(pView);
            if (c.nShown > 0) {
                const int nLast = c.nShown - 1;
                EXPECT_LE(columns.lefts[nLast] + columns.widths[nLast], columns.cxClient)
                    << "start " << nStart << ": the columns up to " << nLast << " show";
                for (int i = c.nSubject; i <= nLast && nStart == 1; ++i) {
                    EXPECT_GE(columns.widths[i], cxDate) << "column " << i;
                    EXPECT_GE(columns.widths[c.nSubject], columns.widths[i]) << "column " << i;
                }
            }
            EXPECT_LE(columns.lefts[c.nSubject] + 60, columns.cxClient) << "start " << nStart << ": the subject shows";
            if (nStart == 1) {
                m_pFrame->SetWindowPos(NULL, 0, 0, c.cxAtTheEnd, 768, SWP_NOMOVE | SWP_NOZORDER);
                oxtest::PumpMessages();
            }
            m_pFrame->DestroyWindow();
            m_pFrame = NULL;
            oxtest::PumpMessages();
        }
    }
    ::RegDeleteTreeA(HKEY_CURRENT_USER, strLayouts);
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

namespace {

// The messages sent to the thread's windows while f runs (what a hook of the window procedures,
// as a script's call sets one, sees).
thread_local int t_nSends = 0;
LRESULT CALLBACK CountSend(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode == HC_ACTION)
        ++t_nSends;
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
int SendsDuring(const std::function<void()>& f)
{
    t_nSends = 0;
    HHOOK hHook = ::SetWindowsHookExA(WH_CALLWNDPROC, &CountSend, NULL, ::GetCurrentThreadId());
    f();
    if (hHook != NULL)
        ::UnhookWindowsHookEx(hHook);
    return hHook != NULL ? t_nSends : -1;
}

} // namespace

// A full load sends the list one message per row, the row's add, from the table and from the kept
// rows alike: the row it makes current is known from its add and carried through the sort, not
// searched for by its item data (a message more per row up to it), for each message the thread
// sends costs some server requests while a script's call watches them. Counted as the growth
// between a load of n and one of 2n to-dos that sort as they were added (all alike), with each row
// to make current (the last added, the one current before) at the end.
TEST_F(ListViewsTest, AFullLoadSendsOneMessagePerRow)
{
    const int kRows = 120;
    auto write = [&] {
        std::vector<Entry> entries(kRows, Entry{"Gleich"});
        for (Entry& t : entries)
            t.todo = true;
        Write(entries);
    };
    write();
    CDataController& controller = Start();
    m_app.GetSettings()->m_nSortOrderTodoBrw = 5; // by subject
    CViewEntryList* pView = MakeListOf(RUNTIME_CLASS(CViewTodoList));
    ASSERT_NE(nullptr, pView);
    // Each load: what is done before it (answering the entry the load is to make current), the load
    // itself, and the rows it gives.
    struct Load {
        const char* pszFrom;
        std::function<long()> before;
        LPARAM lHint;
        int nRowsLess;
        int nSends[2];
    } loads[] = {
        // (the last row made current after a first load: the rows in the order they are added)
        {"the table",
         [&] {
             Hint(CDataDocument::hintTodoCreated, {});
             pView->GetList()->SetCurrentRow(pView->GetList()->GetCount() - 1);
             return pView->GetCurrentId();
         },
         CDataDocument::hintTodoCreated, 0, {}},
        // (the kept rows of the list with the first one left out: not the rows the list shows)
        {"the kept rows",
         [&] {
             std::vector<CString> kept;
             for (const std::string& row : RowEntries(pView))
                 kept.push_back(row.c_str());
             kept.erase(kept.begin());
             controller.GetTaskRowCache().Store(kept, controller.GetRowCacheEpoch(TRUE));
             CString strRow;
             long nLast = 0;
             return CRowCache::SplitEntry(kept.back(), strRow, nLast) ? nLast : 0;
         },
         CDataDocument::hintReloaded, 1, {}},
    };
    for (int nSize = 0; nSize < 2; ++nSize) {
        if (nSize == 1) {
            write();
            controller.ReloadTasks();
        }
        for (Load& load : loads) {
            const long nCurrent = load.before();
            load.nSends[nSize] = SendsDuring([&] { Hint(load.lHint, {}); });
            EXPECT_EQ((nSize + 1) * kRows - load.nRowsLess, pView->GetList()->GetCount()) << load.pszFrom;
            EXPECT_NE(0, nCurrent) << load.pszFrom;
            EXPECT_EQ(nCurrent, pView->GetCurrentId()) << load.pszFrom;
        }
    }
    for (const Load& load : loads) {
        ASSERT_GT(load.nSends[0], 0) << load.pszFrom;
        const double dPerRow = double(load.nSends[1] - load.nSends[0]) / kRows;
        EXPECT_LE(dPerRow, 1.05) << load.pszFrom << ": " << load.nSends[0] << " messages with " << kRows
                                 << " to-dos, " << load.nSends[1] << " with " << 2 * kRows;
    }
}

// The row a load makes current is scrolled into view from the top, as in a list just filled: the
// last kept row, which the sort moves from the end to the middle, is the bottom row of the first
// page that shows it.
TEST_F(ListViewsTest, TheRowMadeCurrentIsScrolledIntoViewFromTheTop)
{
    const int kRows = 120;
    std::vector<Entry> entries;
    for (int i = 0; i < kRows; ++i) {
        Entry t{"Aufgabe " + std::to_string(1000 + i)};
        t.todo = true;
        entries.push_back(t);
    }
    Write(entries);
    CDataController& controller = Start();
    m_app.GetSettings()->m_nSortOrderTodoBrw = 5; // by subject
    CViewEntryList* pView = MakeListOf(RUNTIME_CLASS(CViewTodoList));
    ASSERT_NE(nullptr, pView);
    // The rows kept in subject order but the middle one last, the first one left out (so that they
    // are not the rows the list shows).
    std::vector<std::string> rows = RowEntries(pView);
    ASSERT_EQ((size_t)kRows, rows.size());
    std::vector<CString> kept;
    for (size_t i = 1; i < rows.size(); ++i)
        kept.push_back(rows[i].c_str());
    std::rotate(kept.begin() + kRows / 2 - 1, kept.begin() + kRows / 2, kept.end());
    controller.GetTaskRowCache().Store(kept, controller.GetRowCacheEpoch(TRUE));
    Hint(CDataDocument::hintReloaded, {});
    oxtest::PumpMessages();

    CBrowserViewList* pList = pView->GetList();
    ASSERT_EQ(kRows - 1, pList->GetCount());
    const int nRow = kRows / 2 - 1;
    EXPECT_EQ(Id("Aufgabe " + std::to_string(1000 + kRows / 2)), pView->GetCurrentId());
    EXPECT_EQ(nRow, pList->GetCurrentRow());
    EXPECT_EQ(1, pList->GetSelCount());
    SCROLLINFO bar = {sizeof bar, SIF_ALL};
    ASSERT_TRUE(::GetScrollInfo(pList->GetControl(), SB_VERT, &bar));
    ASSERT_LT((int)bar.nPage, nRow) << "the row lies below the first page";
    EXPECT_EQ(nRow - (int)bar.nPage + 1, bar.nPos) << "the row at the bottom of the page";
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

} // namespace
} // namespace viewstest
