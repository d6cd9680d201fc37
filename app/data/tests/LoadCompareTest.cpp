// The program's two ways of doing one thing compared on generated tables of two users with short
// and long series, to-dos, moved, acknowledged, private and deleted rows: a view's days read
// together against the day walks, the start's load in batches against registering each entry on
// its own, the walks with rows read ahead against the walks reading one row at a time. (A program
// of its own: the comparisons are long, take no window and compare the program's own ways, not
// the database library's allocators, so they run beside the other tests, once.)
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "CRowsAhead.h"
#include "ControllerTestKit.h"

namespace {

using namespace controllertest;

class LoadCompareTest : public ControllerTest {};

} // namespace

namespace {

std::string ItemLine(long nDay, const CDataAppointment& a)
{
    CString strLine;
    strLine.Format("%s %s|%s|%s|%s|%d-%d|%d|%d|%d|%s|%s|%s|%s", DayText(nDay).c_str(), (LPCTSTR)a.m_strRecordId,
                   (LPCTSTR)a.m_strSubject, (LPCTSTR)a.m_strPlace, (LPCTSTR)a.m_strUser, a.m_pattern.m_nStartTime,
                   a.m_pattern.m_nEndTime, a.m_bPrivate, a.m_bRemind, a.m_bSeries, (LPCTSTR)a.m_strStatus,
                   (LPCTSTR)a.m_strParticipants, (LPCTSTR)a.m_strNotes, (LPCTSTR)a.m_strReadFootprint);
    return (LPCTSTR)strLine;
}

// The week's items as the views read them: one at a time through the day walks, and all at once;
// the two ways must give the same items in the same order.
std::vector<std::string> WeekItems(CDataController& c, long nMonday, const char* pszWhen)
{
    c.WaitForOccurrences(INFINITE);
    std::vector<std::string> walked;
    for (long nDay = nMonday; nDay < nMonday + 7; ++nDay) {
        POSITION pos = c.GetDayItemHeadPosition(nDay);
        while (pos != NULL) {
            CDataAppointment entry;
            if (c.GetNextDayAppointment(nDay, pos, entry, FALSE))
                walked.push_back(ItemLine(nDay, entry));
        }
    }
    std::vector<std::pair<long, CDataAppointment>> together;
    c.ReadDayAppointments(nMonday, 7, together);
    std::vector<std::string> read;
    for (const auto& item : together)
        read.push_back(ItemLine(item.first, item.second));
    EXPECT_EQ(walked.size(), read.size()) << pszWhen;
    for (size_t i = 0; i < std::min(walked.size(), read.size()); ++i)
        if (walked[i] != read[i]) {
            ADD_FAILURE() << pszWhen << ": item " << i << " read one at a time " << walked[i] << ", together "
                          << read[i];
            break;
        }

    // The month's cells: the first four positions of each day read together (ReadDayHeads) give
    // the entries the walks read there, at the same positions, and each day's number of positions
    // (an entry that cannot be read is missing and still counts).
    std::vector<std::string> headsWalked;
    std::vector<int> walkedCounts;
    for (long nDay = nMonday; nDay < nMonday + 7; ++nDay) {
        int nPosition = 0;
        for (POSITION pos = c.GetDayItemHeadPosition(nDay); pos != NULL; ++nPosition) {
            CDataAppointment entry;
            if (c.GetNextDayAppointment(nDay, pos, entry, FALSE) && nPosition < 4)
                headsWalked.push_back(std::to_string(nPosition) + " " + ItemLine(nDay, entry));
        }
        walkedCounts.push_back(nPosition);
    }
    std::vector<int> counts, positions;
    std::vector<std::pair<long, CDataAppointment>> heads;
    c.ReadDayHeads(nMonday, 7, 4, counts, heads, positions);
    EXPECT_EQ(walkedCounts, counts) << pszWhen;
    EXPECT_EQ(heads.size(), positions.size()) << pszWhen;
    std::vector<std::string> headsRead;
    for (size_t i = 0; i < std::min(heads.size(), positions.size()); ++i)
        headsRead.push_back(std::to_string(positions[i]) + " " + ItemLine(heads[i].first, heads[i].second));
    EXPECT_EQ(headsWalked, headsRead) << pszWhen;
    return read;
}

bool HasItem(const std::vector<std::string>& items, const std::string& part)
{
    return std::any_of(items.begin(), items.end(),
                       [&](const std::string& item) { return item.find(part) != std::string::npos; });
}

} // namespace

// A view's days read together (ReadDayAppointments: the rows at the record numbers the passes
// noted, in one engine call) give item by item what the day walks read one at a time give, on
// 10,000 entries of two users with series (some spread by the occurrence thread), to-dos, moved,
// acknowledged, private and deleted rows; and still after another station changed a row, moved
// one to another day, added one and deleted one (its key stays on its day until a full reload:
// neither way shows it), and after this program saved an entry (a key without a noted row).
TEST_F(LoadCompareTest, DaysReadTogetherGiveWhatTheDayWalksGive)
{
    const long nFirst = Day("2005-01-03");
    WriteMixedTable(nFirst);

    CDataController& c = Start();
    const long nMonday = nFirst + 14;
    const std::vector<std::string> loaded = WeekItems(c, nMonday, "the full load");
    ASSERT_GT(loaded.size(), 300u);
    ASSERT_TRUE(HasItem(loaded, "|E16|"));
    ASSERT_TRUE(HasItem(loaded, "|E19|"));
    ASSERT_FALSE(HasItem(loaded, "|E9|"));

    // Another station: a changed subject, a row moved to another day, a new row, a deleted row.
    Change("E19", [](CDataAppointment& r) { r.m_strSubject = "E19 neu"; });
    Change("E9", [&](CDataAppointment& r) { r.m_pattern.m_nPatternStart = r.m_pattern.m_nPatternEnd = nMonday + 1; });
    Entry added{"Neu"};
    added.start = added.end = "2005-01-18";
    Write({added});
    Delete("E16");
    c.ResetFileTime(FALSE);
    ASSERT_TRUE(RunUpdatePass());
    const std::vector<std::string> changed = WeekItems(c, nMonday, "after the incremental pass");
    EXPECT_TRUE(HasItem(changed, "|E9|")) << "moved into the week";
    EXPECT_TRUE(HasItem(changed, "|Neu|"));
    EXPECT_TRUE(HasItem(changed, "|E19 neu|"));
    EXPECT_FALSE(HasItem(changed, "|E16|")) << "deleted";

    // This program saves an entry: its new key has no row noted yet.
    CDataAppointment record;
    CTerminRecordBuffer buffer(c.GetAppointmentTable());
    ASSERT_TRUE(c.ReadAppointment(IdText(Id("E9")).c_str(), record, buffer));
    record.m_strPlace = "Saal";
    CString strId = record.m_strRecordId;
    ASSERT_TRUE(c.SaveAppointment(record, strId, TRUE, FALSE));
    EXPECT_TRUE(HasItem(WeekItems(c, nMonday, "after a save"), "|E9|Saal|"));
}

namespace {

// What a start leaves in the controller, as texts to compare: both maps (id, footprint, noted
// row), both lists in their order, the moved counts, the day index day by day, the timer calls
// in their order and the week's items as a view reads them.
struct LoadedState {
    std::vector<std::string> appointments, todos;
    std::vector<DWORD> listed, todosListed;
    int nMoved = 0, nTodosMoved = 0;
    // Per day: the entries the loading thread added, in their order; and every entry of the day,
    // sorted (the occurrence thread adds the days of long series while loading goes on, so where
    // they stand in a day's list is a matter of timing, either way).
    std::map<long, std::vector<long>> dayOrder, dayAll;
    std::vector<std::string> timerCalls, week;
};

std::vector<std::string> MapLines(CItemMap& map)
{
    std::vector<std::string> lines;
    for (const CItemVersionRef& key : map.GetKeys())
        lines.push_back(std::to_string(key->GetRecordId()) + "/" + std::to_string(key->GetFootprint()) + "@" +
                        std::to_string(key->GetRecNo()));
    std::sort(lines.begin(), lines.end());
    return lines;
}

std::vector<DWORD> ListIds(CDataController::CIdList& list)
{
    CArray<DWORD, DWORD> ids;
    list.GetSnapshot(ids);
    return std::vector<DWORD>(ids.GetData(), ids.GetData() + ids.GetSize());
}

} // namespace

// The start's full load, registering what it reads a batch at a time, leaves exactly what the
// former way (each entry registered on its own as it is read) leaves, on 10,000 entries of two
// users with short and long series, to-dos, moved, acknowledged, private and deleted rows: the
// maps, lists and moved counts, every day of the day index, the timers and the week's items.
TEST_F(LoadCompareTest, TheLoadInBatchesLeavesWhatTheFormerLoadLeaves)
{
    const long nFirst = Day("2005-01-03");
    WriteMixedTable(nFirst);
    const long nMonday = nFirst + 14;
    LoadedState states[2];
    for (int nWay = 0; nWay < 2; ++nWay) {
        m_timings.bLoadInBatches = nWay == 0;
        m_timers.Clear();
        CDataController& c = Start();
        ASSERT_TRUE(c.WaitForOccurrences(oxtest::Scaled(60000)));
        LoadedState& state = states[nWay];
        state.timerCalls = m_timers.Calls();
        state.appointments = MapLines(c.GetAppointmentMap());
        state.todos = MapLines(c.GetTaskMap());
        state.listed = ListIds(c.GetAppointmentList());
        state.todosListed = ListIds(c.GetTaskList());
        state.nMoved = c.GetMovedAppointmentCount();
        state.nTodosMoved = c.GetMovedTaskCount();
        CArray<DWORD, DWORD> days;
        CArray<CDayList*, CDayList*> lists;
        c.GetDayIndex().GetSnapshot(days, lists);
        std::map<long, size_t> daysOfId;
        for (int i = 0; i < days.GetSize(); ++i)
            for (const CItemVersionRef& key : lists[i]->GetKeys())
                ++daysOfId[key->GetRecordId()];
        for (int i = 0; i < days.GetSize(); ++i)
            for (const CItemVersionRef& key : lists[i]->GetKeys()) {
                state.dayAll[(long)days[i]].push_back(key->GetRecordId());
                if (daysOfId[key->GetRecordId()] <= (size_t)CDataController::kOccurrenceThreadThreshold)
                    state.dayOrder[(long)days[i]].push_back(key->GetRecordId());
            }
        for (auto& day : state.dayAll)
            std::sort(day.second.begin(), day.second.end());
        state.week = WeekItems(c, nMonday, nWay == 0 ? "loaded in batches" : "loaded the former way");
        m_controller.reset();
    }
    const LoadedState& batched = states[0];
    const LoadedState& former = states[1];
    ASSERT_GT(former.appointments.size(), 5000u);
    ASSERT_GT(former.todos.size(), 300u);
    ASSERT_GT(former.week.size(), 300u);
    EXPECT_EQ(former.appointments, batched.appointments);
    EXPECT_EQ(former.todos, batched.todos);
    EXPECT_EQ(former.listed, batched.listed);
    EXPECT_EQ(former.todosListed, batched.todosListed);
    EXPECT_EQ(former.nMoved, batched.nMoved);
    EXPECT_EQ(former.nTodosMoved, batched.nTodosMoved);
    EXPECT_EQ(former.timerCalls, batched.timerCalls);
    EXPECT_EQ(former.week, batched.week);
    size_t nLongSeriesDays = 0;
    for (const auto& day : former.dayAll)
        nLongSeriesDays += day.second.size() - (former.dayOrder.count(day.first) ? former.dayOrder.at(day.first).size() : 0);
    ASSERT_GT(nLongSeriesDays, 1000u) << "long series spread by the occurrence thread";
    EXPECT_EQ(former.dayAll.size(), batched.dayAll.size());
    for (const auto& day : former.dayAll) {
        const auto found = batched.dayAll.find(day.first);
        ASSERT_TRUE(found != batched.dayAll.end()) << DayText(day.first);
        ASSERT_EQ(day.second, found->second) << DayText(day.first);
        const auto order = former.dayOrder.find(day.first);
        const auto batchedOrder = batched.dayOrder.find(day.first);
        ASSERT_EQ(order != former.dayOrder.end(), batchedOrder != batched.dayOrder.end()) << DayText(day.first);
        if (order != former.dayOrder.end())
            ASSERT_EQ(order->second, batchedOrder->second) << DayText(day.first) << ": order";
    }
}

namespace {

// A record as a walk hands it out (with what the step answered), but its action: the walks with
// rows read ahead do not read the actions' memos. Without bNotes the notes are left out too.
std::string StepLine(int nGot, const CDataAppointment& a, bool bNotes)
{
    CDataAppointment shown = a;
    if (!bNotes)
        shown.m_strNotes.Empty();
    CString strTail;
    strTail.Format("|%d|%s|%s|%ld|%s|%ld|%s", nGot, (LPCTSTR)a.m_strMovedRecordId, (LPCTSTR)a.m_strTodoState,
                   a.m_nPercentDone, (LPCTSTR)a.m_strPriority, a.m_pattern.m_nPatternEnd,
                   (LPCTSTR)a.m_dtNextOccurrence.Format("%Y-%m-%d"));
    return ItemLine(a.m_pattern.m_nPatternStart, shown) + (LPCTSTR)strTail;
}

struct EntryWalk {
    const char* what;
    POSITION (CDataController::*begin)();
    int (CDataController::*one)(POSITION&, CDataAppointment&, CTerminRecordBuffer&);
    int (CDataController::*ahead)(POSITION&, CDataAppointment&, CRowsAhead&);
    bool todo;
};

const EntryWalk kEntryWalks[] = {
    {"appointment map", &CDataController::GetAppointmentStartPosition, &CDataController::GetNextAppointment,
     &CDataController::GetNextAppointment, false},
    {"to-do map", &CDataController::GetTaskStartPosition, &CDataController::GetNextTask, &CDataController::GetNextTask,
     true},
    {"appointment list", &CDataController::GetAppointmentListHeadPosition, &CDataController::GetNextListedAppointment,
     &CDataController::GetNextListedAppointment, false},
    {"to-do list", &CDataController::GetTaskListHeadPosition, &CDataController::GetNextListedTask,
     &CDataController::GetNextListedTask, true},
};

// Every step of the four walks, one row at a time and with the rows read ahead (with and without
// the notes, a few rows and many at a time), each walk keeping one record from step to step as a
// report does: the same steps with the same answers and records. The entries found by their ids
// in the walks with rows read ahead, the most of any of them.
int CompareWalks(CDataController& c, const char* pszWhen)
{
    int nMostLookUps = 0;
    for (const EntryWalk& walk : kEntryWalks) {
        std::vector<std::pair<int, CDataAppointment>> one;
        {
            CTerminRecordBuffer buffer(walk.todo ? c.GetTaskTable() : c.GetAppointmentTable());
            CDataAppointment record;
            for (POSITION pos = (c.*walk.begin)(); pos != NULL;) {
                const int nGot = (c.*walk.one)(pos, record, buffer);
                one.emplace_back(nGot, record);
            }
        }
        for (const bool bNotes : {false, true})
            for (const int nAhead : {7, (int)CRowsAhead::kDefaultAhead}) {
                CRowsAhead rows(bNotes, nAhead);
                CDataAppointment record;
                std::vector<std::string> ahead;
                for (POSITION pos = (c.*walk.begin)(); pos != NULL;)
                    ahead.push_back(StepLine((c.*walk.ahead)(pos, record, rows), record, bNotes));
                nMostLookUps = std::max(nMostLookUps, rows.GetLookUps());
                EXPECT_EQ(one.size(), ahead.size()) << pszWhen << ", " << walk.what;
                for (size_t i = 0; i < std::min(one.size(), ahead.size()); ++i) {
                    const std::string line = StepLine(one[i].first, one[i].second, bNotes);
                    if (line != ahead[i]) {
                        ADD_FAILURE() << pszWhen << ", " << walk.what << (bNotes ? " with notes" : "") << ", "
                                      << nAhead << " ahead: step " << i << " one at a time " << line
                                      << ", read ahead " << ahead[i];
                        break;
                    }
                }
            }
    }
    return nMostLookUps;
}

std::string ListedSubjectsWithNotes(CDataController& c)
{
    std::string text = ";";
    CRowsAhead rows(TRUE);
    CDataAppointment record;
    for (POSITION pos = c.GetAppointmentListHeadPosition(); pos != NULL;)
        if (c.GetNextListedAppointment(pos, record, rows))
            text += std::string(record.m_strSubject) + ":" + std::string(record.m_strNotes) + ";";
    return text;
}

} // namespace

// The walks over the maps and lists with their rows read ahead (the rows at the record numbers the
// passes noted, several in one engine call) give step by step what the walks reading one row at
// a time give, on 2,500 entries of two users with series, to-dos, moved, private, deleted rows and
// notes: after the full load (no entry then needs its id looked up), after another station
// changed rows (subject, notes), added one and deleted one before a pass saw it (the rows come
// fresh from the file; the deleted row's key reads nothing either way), after the pass, with a
// key noting a row that holds another entry (looked up by its id, and the key notes the right
// row again), and after this program saved an entry (a key without a noted row).
TEST_F(LoadCompareTest, WalksWithRowsReadAheadGiveWhatTheWalksGive)
{
    WriteMixedTable(Day("2005-01-03"), 2500, true, 397);

    CDataController& c = Start();
    c.WaitForOccurrences(INFINITE);
    ASSERT_GT(c.GetAppointmentMap().GetCount(), 1500);
    ASSERT_GT(c.GetTaskMap().GetCount(), 90);
    EXPECT_EQ(0, CompareWalks(c, "the full load")) << "every row where its key saw it";

    // Another station, before a pass has seen it.
    Change("E19", [](CDataAppointment& r) { r.m_strSubject = "E19 neu"; });
    Change("E21", [](CDataAppointment& r) { r.m_strNotes = "neue Notiz"; });
    Change("E22", [](CDataAppointment& r) { r.m_strNotes = "erste Notiz"; });
    Change("E25", [](CDataAppointment& r) { r.m_strNotes.Empty(); });
    Entry added{"Neu"};
    added.notes = "Notiz";
    Write({added});
    Delete("E16");
    EXPECT_GE(CompareWalks(c, "changed before a pass"), 1) << "the deleted row";
    const std::string seen = ListedSubjectsWithNotes(c);
    EXPECT_NE(std::string::npos, seen.find(";E19 neu:;"));
    EXPECT_NE(std::string::npos, seen.find(";E21:neue Notiz;"));
    EXPECT_NE(std::string::npos, seen.find(";E22:erste Notiz;"));
    EXPECT_NE(std::string::npos, seen.find(";E25:;"));
    EXPECT_EQ(std::string::npos, seen.find(";E16:")) << "deleted";

    c.ResetFileTime(FALSE);
    ASSERT_TRUE(RunUpdatePass());
    EXPECT_EQ(0, CompareWalks(c, "after the pass"));
    EXPECT_NE(std::string::npos, ListedSubjectsWithNotes(c).find(";Neu:Notiz;"));

    // A key noting the row of another entry.
    const CItemVersionRef wrong = c.GetAppointmentMap().Find(Id("E30"));
    const CItemVersionRef other = c.GetAppointmentMap().Find(Id("E33"));
    ASSERT_TRUE(wrong && other);
    const long nRight = wrong->GetRecNo();
    wrong->SetRecNo(other->GetRecNo());
    EXPECT_EQ(1, CompareWalks(c, "a key noting another row"));
    EXPECT_EQ(nRight, wrong->GetRecNo()) << "the row found by the id is noted";

    // This program saves an entry: its new key has no row noted until the next pass.
    CDataAppointment record;
    CTerminRecordBuffer buffer(c.GetAppointmentTable());
    ASSERT_TRUE(c.ReadAppointment(IdText(Id("E45")).c_str(), record, buffer));
    record.m_strPlace = "Saal";
    record.m_strNotes = "gespeichert";
    CString strId = record.m_strRecordId;
    ASSERT_TRUE(c.SaveAppointment(record, strId, TRUE, FALSE));
    EXPECT_EQ(1, CompareWalks(c, "after a save"));
    EXPECT_NE(std::string::npos, ListedSubjectsWithNotes(c).find(";E45:gespeichert;"));
}

namespace {

// A map walk reading one row at a time against each of the map's entries read by its id (the id
// index's look-up): the records the walk handed out, those read by id (moved entries and entries
// without a row left out, as the walk passes them over), and the rows the walk read.
struct WalkAgainstIds {
    std::vector<CDataAppointment> walked, byId;
    long nReads = 0;
};

WalkAgainstIds WalkMapAgainstIds(CDataController& c, bool bTodos)
{
    WalkAgainstIds result;
    CTerminRecordBuffer buffer(bTodos ? c.GetTaskTable() : c.GetAppointmentTable());
    CDataAppointment record;
    const long nReadsBefore = CDataController::GetThreadEntryReads();
    for (POSITION pos = bTodos ? c.GetTaskStartPosition() : c.GetAppointmentStartPosition(); pos != NULL;)
        if ((bTodos ? c.GetNextTask(pos, record, buffer) : c.GetNextAppointment(pos, record, buffer)) != 0) {
            result.walked.push_back(record);
            EXPECT_EQ(std::string(record.m_strRecordId), std::string(buffer.FieldValue("RECORDID")))
                << "the buffer holds the row handed out";
        }
    result.nReads = CDataController::GetThreadEntryReads() - nReadsBefore;
    for (const CItemVersionRef& key : (bTodos ? c.GetTaskMap() : c.GetAppointmentMap()).GetKeys()) {
        CDataAppointment byId;
        const BOOL bRead = bTodos ? c.ReadTask(key->GetIdText(), byId, buffer)
                                  : c.ReadAppointment(key->GetIdText(), byId, buffer);
        if (bRead && byId.m_strMovedRecordId.IsEmpty())
            result.byId.push_back(byId);
    }
    return result;
}

} // namespace

// The map walks reading one row at a time read each entry's row where its key last saw it, and
// hand out what reading each entry by its id gives (every field, the memos too): after the full
// load (one row read per entry), after another station changed a row in place and deleted one,
// with a key noting another entry's row, one noting a row past the end of the table (packed
// away) and one noting no row (each read again by its id, one more row read where a row was
// tried first; the keys are left as they were).
TEST_F(LoadCompareTest, MapWalksReadTheRowsWhereTheKeysSawThemAndGiveWhatTheIdsGive)
{
    WriteMixedTable(Day("2005-01-03"), 600, true, 97);
    CDataController& c = Start();
    c.WaitForOccurrences(INFINITE);
    const size_t nKeys = c.GetAppointmentMap().GetKeys().size();
    ASSERT_GT(nKeys, 300u);

    Change("E19", [](CDataAppointment& r) { r.m_strSubject = "E19 neu"; });
    Change("E21", [](CDataAppointment& r) { r.m_strNotes = "neue Notiz"; });
    Delete("E16");
    const CItemVersionRef wrong = c.GetAppointmentMap().Find(Id("E30"));
    const CItemVersionRef other = c.GetAppointmentMap().Find(Id("E33"));
    const CItemVersionRef past = c.GetAppointmentMap().Find(Id("E40"));
    const CItemVersionRef none = c.GetAppointmentMap().Find(Id("E43"));
    ASSERT_TRUE(wrong && other && past && none);
    wrong->SetRecNo(other->GetRecNo());
    past->SetRecNo(1000000);
    none->SetRecNo(0);

    struct Case {
        const char* what;
        bool todos;
        long nExtraReads; // rows tried where the key saw them before the look-up by id
    };
    const Case cases[] = {{"appointments", false, 2}, {"to-dos", true, 0}};
    for (const Case& test : cases) {
        const WalkAgainstIds walk = WalkMapAgainstIds(c, test.todos);
        ASSERT_GT(walk.walked.size(), test.todos ? 20u : 300u) << test.what;
        EXPECT_EQ(walk.byId.size(), walk.walked.size()) << test.what;
        for (size_t i = 0; i < std::min(walk.byId.size(), walk.walked.size()); ++i)
            if (!(walk.byId[i] == walk.walked[i])) {
                ADD_FAILURE() << test.what << ": entry " << i << " walked " << (LPCTSTR)walk.walked[i].m_strRecordId
                              << " " << (LPCTSTR)walk.walked[i].m_strSubject << ", by id "
                              << (LPCTSTR)walk.byId[i].m_strRecordId << " " << (LPCTSTR)walk.byId[i].m_strSubject;
                break;
            }
        // Every key's row read once (the deleted row's key reads its row, then finds no id).
        const long nMapKeys = (long)(test.todos ? c.GetTaskMap() : c.GetAppointmentMap()).GetKeys().size();
        EXPECT_EQ(nMapKeys + test.nExtraReads, walk.nReads) << test.what;
    }
    const WalkAgainstIds walk = WalkMapAgainstIds(c, false);
    auto subjectOf = [&](long nId) {
        for (const CDataAppointment& a : walk.walked)
            if (atol(a.m_strRecordId) == nId)
                return std::string(a.m_strSubject) + ":" + std::string(a.m_strNotes);
        return std::string("-");
    };
    EXPECT_EQ("E19 neu:", subjectOf(Id("E19")));
    EXPECT_EQ("E21:neue Notiz", subjectOf(Id("E21")));
    EXPECT_EQ("-", subjectOf(Id("E16")));
    EXPECT_EQ("E30:", subjectOf(Id("E30")));
    EXPECT_EQ("E40:", subjectOf(Id("E40")));
    EXPECT_EQ("E43:", subjectOf(Id("E43")));
    EXPECT_EQ(other->GetRecNo(), wrong->GetRecNo()) << "the walk leaves the keys as they were";
}
