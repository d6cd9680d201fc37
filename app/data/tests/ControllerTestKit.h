// The data controller tests' fixture: entries as the dialogs fill them, written into the schedule
// table of a data directory of the test's own, a controller on that directory with the recording
// timer library and the doubles of the application, and ways to look at the maps, lists, day
// index and stored rows.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CDataAppointment.h"
#include "CDataController.h"
#include "CRecordingTimerLibrary.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CTestDataApp.h"
#include "DataTestKit.h"
#include "DaySerials.h"

namespace controllertest {

using datatest::Day;
using datatest::DayText;

inline constexpr char kUser[] = "Anna";
inline constexpr char kOtherUser[] = "Bert";

// An entry as the dialogs would fill it.
struct Entry {
    std::string subject;
    std::string user = kUser;
    bool todo = false;
    bool series = false;
    const char* start = "2005-03-01";
    const char* end = "2005-03-01";
    int startTime = 540;
    int endTime = -1;
    bool remind = false;
    bool isPrivate = false;
    int lead = 0;
    std::string status;
    std::string movedId;
    std::string todoState;
    const char* nextOccurrence = nullptr;
    // Series: the pattern after the dates are set.
    std::function<void(CDataSerienTermin&)> pattern;
    std::string partner;
    std::string place;
    std::string priority;
    // The linked record: database path and record id.
    std::string dbPath;
    long dbRecId = 0;
    // A TYPE written over the one the entry gives.
    std::string type;
    // The linked application (APP_ID).
    std::string appId;
    std::string notes;
};

// The record of the entry.
CDataAppointment Record(const Entry& e);

// Patterns.
inline auto Daily(int nInterval)
{
    return [nInterval](CDataSerienTermin& p) {
        p.m_nType = CDataSerienTermin::daily;
        p.m_nDailyInterval = (WORD)nInterval;
    };
}

inline auto NoEnd(std::function<void(CDataSerienTermin&)> f)
{
    return [f](CDataSerienTermin& p) {
        f(p);
        p.m_bNoEnd = TRUE;
    };
}

inline auto DefaultEnd(std::function<void(CDataSerienTermin&)> f)
{
    return [f](CDataSerienTermin& p) {
        f(p);
        p.m_bDefaultEnd = TRUE;
    };
}

inline auto Weekly(int nInterval, const char* pszDays)
{
    return [nInterval, pszDays](CDataSerienTermin& p) {
        p.m_nType = CDataSerienTermin::weekly;
        p.m_nWeeklyInterval = (WORD)nInterval;
        for (int i = 0; i < 7; ++i)
            p.m_bWeekdays[i] = pszDays[i] == '1';
    };
}

inline auto MonthlyByDay(int nInterval, int nDay)
{
    return [nInterval, nDay](CDataSerienTermin& p) {
        p.m_nType = CDataSerienTermin::monthly;
        p.m_bMonthlyByDay = TRUE;
        p.m_nMonthlyInterval = (WORD)nInterval;
        p.m_nDayOfMonth = (WORD)nDay;
    };
}

inline auto MonthlyByWeekday(int nInterval, int nInstance, int nWeekday)
{
    return [=](CDataSerienTermin& p) {
        p.m_nType = CDataSerienTermin::monthly;
        p.m_bMonthlyByDay = FALSE;
        p.m_nMonthlyInterval = (WORD)nInterval;
        p.m_nInstance = (WORD)nInstance;
        p.m_nWeekday = (WORD)nWeekday;
    };
}

inline auto YearlyByDate(int nMonth, int nDay)
{
    return [=](CDataSerienTermin& p) {
        p.m_nType = CDataSerienTermin::yearly;
        p.m_bYearlyByDate = TRUE;
        p.m_nMonth = (WORD)nMonth;
        p.m_nDayOfMonth = (WORD)nDay;
    };
}

inline auto YearlyByWeekday(int nMonth, int nInstance, int nWeekday)
{
    return [=](CDataSerienTermin& p) {
        p.m_nType = CDataSerienTermin::yearly;
        p.m_bYearlyByDate = FALSE;
        p.m_nMonth = (WORD)nMonth;
        p.m_nInstance = (WORD)nInstance;
        p.m_nWeekday = (WORD)nWeekday;
    };
}

inline std::string IdText(long nId)
{
    char szId[16];
    snprintf(szId, sizeof szId, "%010ld", nId);
    return szId;
}

// The text of a string resource.
inline std::string ResourceText(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return (LPCTSTR)strText;
}

// Waits short enough for tests: the update thread wakes only when asked, the busy counter and
// ReloadNow look every few milliseconds, no pauses after saving and deleting.
inline CControllerTimings TestTimings()
{
    CControllerTimings timings;
    timings.dwUpdateInterval = INFINITE;
    timings.dwBusyPoll = 2;
    timings.dwReloadNowPoll = 5;
    timings.nReloadNowPolls = 6000;
    timings.dwSavePause = timings.dwSeriesPause = timings.dwNoticePause = timings.dwDeletePause = 0;
    timings.dwFilterSettle = timings.dwFilterFirstWait = 0;
    timings.dwFilterPoll = timings.dwLinkFilterPoll = 5;
    timings.nFilterPolls = timings.nLinkFilterPolls = 6000;
    return timings;
}

// A data directory of the test's own with a data controller on it.
class ControllerTest : public datatest::DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        m_app.m_users.m_strCurrentUser = kUser;
        m_app.CreateSettings();
        m_strPath = m_dir->Path() + "\\";
    }

    void TearDown() override { m_controller.reset(); }

    // Writes the entries into the schedule table of the data directory (made when missing); the
    // record id of each, by subject. A moved id "@<subject>" is the record id of that subject's
    // entry, written before (a postponement copy whose entry is gone is deleted by the passes).
    void Write(const std::vector<Entry>& entries)
    {
        CTerminTable table(m_session.get(), FALSE);
        table.SetUserName(kUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        for (const Entry& e : entries) {
            CTerminRecordBuffer row(&table);
            ASSERT_EQ(0, row.AttachFields());
            CDataAppointment a = Record(e);
            if (e.movedId.size() > 1 && e.movedId[0] == '@')
                a.m_strMovedRecordId = IdText(Id(e.movedId.substr(1))).c_str();
            row.PutAppointment(a);
            if (!e.type.empty())
                row.SetFieldValue("TYPE", e.type.c_str());
            ASSERT_EQ(0, row.WriteRecord()) << e.subject;
            m_ids[e.subject] = atol(table.FieldValue("RECORDID", TRUE));
            row.UnlockRecord();
        }
    }

    // Changes the stored row of the subject through the test's own table instance: the edit is
    // applied to the row's record and written back (the footprint goes up).
    void Change(const std::string& subject, std::function<void(CDataAppointment&)> edit)
    {
        CTerminTable table(m_session.get(), TRUE);
        table.SetUserName(kUser);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        const long nRecNo = table.FindRecordById(IdText(Id(subject)).c_str());
        ASSERT_GT(nRecNo, 0);
        ASSERT_EQ(0, row.LockAndRead(nRecNo));
        CDataAppointment record;
        row.GetAppointment(record);
        edit(record);
        row.PutAppointment(record);
        ASSERT_EQ(0, row.WriteRecord());
    }

    void Delete(const std::string& subject)
    {
        CTerminTable table(m_session.get(), TRUE);
        ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        const long nRecNo = table.FindRecordById(IdText(Id(subject)).c_str());
        ASSERT_GT(nRecNo, 0);
        table.GoTo(nRecNo);
        ASSERT_TRUE(table.DeleteRecord(FALSE));
    }

    // 10,000 entries of two users from the day on, with series (some of more than 200 days, which
    // the occurrence thread spreads), to-dos, moved, acknowledged and private rows; some rows
    // deleted, scattered over the table.
    // With bNotes every fourth entry has notes (every eighth a long one) and the to-dos have
    // priorities and states.
    void WriteMixedTable(long nFirst, int nCount = 10000, bool bNotes = false, int nDeleteStep = 997)
    {
        std::deque<std::string> dates;
        std::vector<Entry> entries;
        for (int n = 0; n < nCount; ++n) {
            Entry e{"E" + std::to_string(n)};
            e.user = n % 3 == 2 ? kOtherUser : kUser;
            e.todo = n % 17 == 0;
            dates.push_back(DayText(nFirst + n % 120));
            e.start = e.end = dates.back().c_str();
            e.startTime = 420 + (n * 37) % 660;
            e.endTime = e.startTime + 30;
            e.remind = n % 4 == 0;
            e.isPrivate = n % 5 == 0;
            e.place = n % 2 ? "Raum 4" : "";
            if (bNotes && n % 4 == 1)
                e.notes = "Notiz f\xFCr E" + std::to_string(n) + (n % 8 == 1 ? std::string(600, 'x') : "");
            if (bNotes && e.todo) {
                e.priority = std::to_string(1 + n % 5);
                e.todoState = n % 2 ? "E" : "N";
            }
            if (!e.todo && n % 10 == 1) {
                e.series = true;
                dates.push_back(DayText(nFirst + n % 120 + (n % 20 == 1 ? 400 : 60)));
                e.end = dates.back().c_str();
                if (n % 30 == 1)
                    e.pattern = Weekly(1, "0101010");
                else
                    e.pattern = Daily(1 + n % 3);
            }
            if (!e.series && n % 50 == 3) {
                e.movedId = "@E1";
                e.status = n % 100 == 3 ? "N" : "C";
            }
            entries.push_back(e);
        }
        Write(entries);
        for (int n = 7; n < nCount; n += nDeleteStep)
            Delete("E" + std::to_string(n));
    }

    // The controller on the data directory, with the recording timer library and short waits
    // (the update thread wakes only when asked).
    CDataController& Start()
    {
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_timers, &m_timings);
        return *m_controller;
    }

    // Wakes the update thread and waits until that wake-up has ended (its passes run unless the
    // busy counter is raised); false after 30 s.
    bool RunUpdatePass()
    {
        const LONG nBefore = m_controller->GetUpdateCycles();
        m_controller->WakeUpdateThread();
        const DWORD dwStart = GetTickCount();
        while (m_controller->GetUpdateCycles() == nBefore)
            if (GetTickCount() - dwStart > oxtest::Scaled(30000))
                return false;
            else
                Sleep(1);
        return true;
    }

    // The update thread's passes one after the other (each walks the rows: the stamp is forgotten
    // first) on a thread of the test's own, until bStop is set or a pass does not end; pPasses
    // counts them.
    std::thread BackToBackPasses(std::atomic<bool>& bStop, std::atomic<int>* pPasses = nullptr)
    {
        return std::thread([this, &bStop, pPasses] {
            while (!bStop) {
                m_controller->ResetFileTime(FALSE);
                if (!RunUpdatePass())
                    break;
                if (pPasses != nullptr)
                    ++*pPasses;
            }
        });
    }

    // The stored row of the record id, read through a table instance of the test's own; false when
    // the table has no such row (or a deleted one).
    bool StoredRow(long nId, CDataAppointment& record, std::string* pFootprint = nullptr)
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
        if (pFootprint != nullptr)
            *pFootprint = (LPCTSTR)row.FieldValue("FOOTPRINT");
        return true;
    }

    // The ids of the stored rows that are not deleted, with their subjects, in record order.
    std::vector<std::pair<long, std::string>> StoredRows()
    {
        std::vector<std::pair<long, std::string>> rows;
        CTerminTable table(m_session.get(), FALSE);
        if (table.OpenMain(m_strPath.c_str(), 0, 0) == DB_OPEN_FAILED)
            return rows;
        table.SetOrder(0);
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        for (table.GoTo(0); !table.IsEof(); table.Skip(1))
            if (row.ReadRecord((long)table.GetRecNo()) == 0)
                rows.emplace_back(atol(row.FieldValue("RECORDID")), (LPCTSTR)row.FieldValue("BETREFF"));
        return rows;
    }

    // The texts of the boxes shown so far.
    std::vector<std::string> BoxTexts() const
    {
        std::vector<std::string> texts;
        for (const auto& box : Boxes())
            texts.push_back(box.size() > 2 ? box[2] : "");
        return texts;
    }

    long Id(const std::string& subject) { return m_ids.at(subject); }

    // The subjects of the ids.
    std::set<std::string> Subjects(const std::vector<long>& ids)
    {
        std::set<std::string> subjects;
        for (long nId : ids)
            for (const auto& entry : m_ids)
                if (entry.second == nId)
                    subjects.insert(entry.first);
        return subjects;
    }

    std::set<std::string> MapSubjects(CItemMap& map)
    {
        std::vector<long> ids;
        for (const CItemVersionRef& key : map.GetKeys())
            ids.push_back(key->GetRecordId());
        return Subjects(ids);
    }

    std::vector<std::string> ListSubjects(CDataController::CIdList& list)
    {
        CArray<DWORD, DWORD> ids;
        list.GetSnapshot(ids);
        std::vector<std::string> subjects;
        for (int i = 0; i < ids.GetSize(); ++i)
            for (const auto& entry : m_ids)
                if (entry.second == (long)ids[i])
                    subjects.push_back(entry.first);
        return subjects;
    }

    std::vector<std::string> DaysOf(const std::string& subject)
    {
        std::vector<std::string> days;
        for (long nDay : m_controller->GetDayIndex().GetDaysOf(Id(subject)))
            days.push_back(DayText(nDay));
        return days;
    }

    CTestDataApp m_app;
    CRecordingTimerLibrary m_timers;
    CControllerTimings m_timings = TestTimings();
    std::string m_strPath;
    std::map<std::string, long> m_ids;
    std::unique_ptr<CDataController> m_controller;
};

} // namespace controllertest
