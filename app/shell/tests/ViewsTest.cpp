// The day and week view on a schedule table of the test's own with a data controller on it:
// - the grid calls per entry, recorded by the recording control in place of the grid;
// - reloads (start day, week caption, day count, selection kept by record id, progress step,
//   stored values the grid cannot show, view dates the grid cannot show);
// - the grid's events raised through its test member (moves saved or put back, new entries in a
//   selected range, keys, the data tip).
// The fixture is ViewsTestKit.h; the frames, the month views and the lists have files of their own.
#include "ViewsTestKit.h"

namespace viewstest {
namespace {

// "Jour fixe" every day of the week of Monday 07.01.2008 to Friday, 09:00 - 09:30.
Entry WeekSeries()
{
    Entry e{"Jour fixe"};
    e.series = true;
    e.start = "2008-01-07";
    e.end = "2008-01-11";
    e.startTime = 540;
    e.endTime = 570;
    e.pattern = controllertest::Daily(1);
    return e;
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
        {"series in the week", WeekSeries(), 1, "",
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

// A range the user chose survives a reload of the same days (another station's change, a script's
// filter or delete between the two clicks of a double click, or before Return); it is forgotten
// when other days show, and when the entry was made in it.
TEST_F(ViewsTest, ChosenRangeOutlivesReloadsOfTheSameDays)
{
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);

    Fire(pView, QZ_MDAY_EV_RANGESELECTED, {Var::I2(600), Var::I2(630), Var::I2(3)});
    m_doc.UpdateAllViews(NULL);
    m_doc.UpdateAllViews(NULL);
    m_app.m_dialogs.Expect({CScriptedDialogs::appointment, IDCANCEL});
    Fire(pView, QZ_EV_DBLCLICK, {});
    ASSERT_EQ(1u, m_app.m_dialogs.m_calls.size()) << "the double click after two reloads makes an entry";
    EXPECT_TRUE(m_app.m_dialogs.m_calls[0].bNew);
    EXPECT_EQ(600, pView->m_nRangeStart) << "cancelled: the range stays chosen";

    // Another week: the range's column and minutes name other days now.
    m_doc.SetViewDay("2008-01-14");
    m_doc.UpdateAllViews(NULL);
    Fire(pView, QZ_EV_KEYDOWN, {Var::I2(VK_RETURN), Var::I2(0)});
    Fire(pView, QZ_EV_DBLCLICK, {});
    EXPECT_EQ(1u, m_app.m_dialogs.m_calls.size()) << "no entry from a range of other days";
    EXPECT_EQ(-1, pView->m_nRangeStart);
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
    EXPECT_EQ(-1, pView->m_nRangeStart) << "the range served: a second Return makes no second entry";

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

// Entf and "Löschen" on one occurrence of a series ask about the day chosen, and say that the whole
// series goes with all its dates (the reminder window's question); "Nein" keeps the series, "Ja"
// deletes it.
TEST_F(ViewsTest, TheDeleteQuestionOfASeriesNamesTheDayChosen)
{
    Write({WeekSeries()});
    Start();
    ServeGrid(QZ_MDAY_DLL);
    m_doc.SetViewDay("2008-01-07");
    CViewDays* pView = MakeDaysView(1);
    ASSERT_NE(nullptr, pView);
    short nThursday = 0;
    for (short nItem = 1; nItem <= 5; ++nItem)
        if (pView->m_grid.GetItemDate(nItem) == Day("2008-01-10"))
            nThursday = nItem;
    ASSERT_GT(nThursday, 0) << "the series shows on Thursday";
    pView->m_grid.SetSelectedItem(nThursday);
    const std::string expected =
        Text(IDS_ASK_DELETE) + "\\n\\nJour fixe\\n10.01.2008, 09:00 - 09:30\\n\\n" + Text(IDS_ASK_DELETE_SERIES);
    CDataAppointment stored;
    const struct {
        const char* name;
        std::function<void()> ask;
    } ways[] = {
        {"Entf", [&] { Fire(pView, QZ_EV_KEYDOWN, {Var::I2(VK_DELETE), Var::I2(0)}); }},
        {"Löschen", [&] { pView->SendMessage(WM_COMMAND, 32787); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        m_log.SetAnswers("IDNO");
        m_log.Clear();
        way.ask();
        EXPECT_EQ(std::vector<std::string>{expected}, BoxTexts());
        EXPECT_TRUE(StoredRow(Id("Jour fixe"), stored)) << "No keeps it";
    }
    m_log.SetAnswers("IDYES");
    m_log.Clear();
    Fire(pView, QZ_EV_KEYDOWN, {Var::I2(VK_DELETE), Var::I2(0)});
    EXPECT_EQ(std::vector<std::string>{expected}, BoxTexts());
    EXPECT_FALSE(StoredRow(Id("Jour fixe"), stored)) << "Yes deletes the series";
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
    // The deletion dispatches what waits before it deletes: a tip due by then would be the deleted
    // entry's own, shown before the reload. The delay leaves the deletion time to come first.
    const UINT nDelay = (UINT)oxtest::Scaled(300);
    CViewDays::s_timings.nDataTipDelay = nDelay;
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
    const DWORD dwReloaded = ::GetTickCount();
    while (::GetTickCount() - dwReloaded < 2 * nDelay) {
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

} // namespace
} // namespace viewstest
