// Another station for the tests of several controllers on one data directory: a data controller
// of its own (recording timer library, short waits) in a process of its own, driven one command a
// line on standard input; each command answers one line on standard output.
//
//   data_controller_probe <data directory> <user>
//
//   new <subject> <day serial> <start minute>   saves a new appointment of the user without a
//                                                dialog: "ok <record id>" or "fail"
//   series <subject> <day serial> <days>         the same for a daily series of that many days
//   daily <subject> <day serial> <days> <minute> the same for a daily series that ends with its
//                                                last day (days 0: without end) at the minute
//   weekly <subject> <first day> <last day> <days> <minute> <next day>
//                                                the same for a weekly series from the first day
//                                                to the last (0: without end) on the weekdays of
//                                                days (seven digits 0 or 1, Sunday first), with
//                                                D_NEXT_OC the next day (0: none)
//   weekdays <id> <days>                         saves the series with the weekdays of days (as
//                                                for weekly), the rest as the row holds it: "ok"
//                                                or "fail"
//   burst <prefix> <count> <day serial>           saves count new appointments (subjects prefix0,
//                                                prefix1, ..., each with notes), answering
//                                                "ok <record id> <subject>" after each one, then
//                                                "done" (or "fail" when one was not saved)
//   todo <subject> <day serial> <minute>         saves a new to-do of the user due then, with its
//                                                reminder on: "ok <record id>" or "fail"
//   private <subject> <day serial> <minute>      "new" for a private appointment
//   remind <id>                                  reads the appointment as its reminder window
//                                                does when the reminder falls due, and keeps the
//                                                record: "ok" or "fail"
//   read <id>                                    the same (a record a view or script keeps)
//   postpone <id> <minutes>                      postpones the appointment's reminder by that
//                                                many minutes (0: due at once), with the record
//                                                kept by "remind" when there is one (kept on, as
//                                                its window keeps it, when the postponement
//                                                fails), else read now: "ok" or "fail"
//   finished <id>                                the timer's finished signal of an entry without
//                                                an open reminder window (acknowledges it):
//                                                "ok" or "fail"
//   next <id> <day serial>                       the timer's next-occurrence signal of a series
//                                                without an open reminder window (stores the
//                                                next occurrence, that day at 8:00): "ok" or
//                                                "fail"
//   due <id>                                     the timer's due signal: "window <id>" with the
//                                                id of the entry whose reminder window would
//                                                show, or "none"
//   edit <id>                                    opens the appointment's dialog: "open" once it
//                                                is open (the row held), and from then on the
//                                                commands are served inside the dialog until
//                                                "ok <subject>" ends it with that subject and
//                                                OK: "ok" (written), "fail" (not written) or
//                                                "reopened" (the dialog was to open again with
//                                                the edits); "fail" at once when it does not open
//   known <id>                                   "ok <in the appointment map: 0|1> <days of the
//                                                day index> <the views' deleted hints naming it>"
//   rights <text>                                adds the rights of the settings text: "ok"
//   views                                        makes the application with its dialogs and views
//                                                now (the views note the hints from then on): "ok"
//   change <id> <subject> <day serial>           saves the entry with the subject and day:
//                                                "ok" or "fail"
//   delete <id>                                  deletes the entry without asking: "ok" or "fail"
//   hold <id>                                    locks the entry's row and keeps the lock:
//                                                "ok" or "locked"
//   release                                      releases the held row: "ok"
//   placerow <record number> <text>              "place" of the row at that record number,
//                                                through a table instance of its own in the
//                                                natural order: neither a look-up nor the
//                                                positioning waits inside the engine for an
//                                                index lock another station's slice holds, so
//                                                the row's lock is the first to meet the slice
//   place <id> <text>                            writes the text into the row's place (ORT), under
//                                                the row's lock: "ok", or "locked" when another
//                                                station holds the row
//   setplace <id> <text>                         saves the appointment with the place (ORT)
//                                                through the controller without a dialog, the
//                                                record kept by "read" when there is one, else
//                                                read now: "ok" or "fail"
//   delegate <id> <user>                         delegates the entry to the user with the
//                                                move option (the delegation dialog answered by a
//                                                script): "done" (the rows tell what happened)
//   race <flag file> <command ...>               answers "armed", waits for the flag file to
//                                                appear (looking every millisecond), runs the
//                                                command and answers "<its answer> <t1> <t2>":
//                                                t1 the performance counter in microseconds when
//                                                the command's save had the entry's row locked
//                                                and read (0: none), t2 when it ended
//   reload                                       one pass over the appointments (the stamp
//                                                forgotten first), as the update thread runs
//                                                it, once a pass it runs has ended: "ok"
//   filetime                                     the table's file time (DOS date and time): "ok <n>"
//   passes [<slice rows> <slice gap ms>]         runs incremental passes over the appointments one
//                                                after another on a thread of its own until the
//                                                program ends: "ok" once the first one has ended;
//                                                with the numbers, the controller is started anew
//                                                first with passes that read slices of that many
//                                                rows under the file lock, that far apart
//   retries                                      the most retries one record lock of this station
//                                                took so far (a row or the table held by another
//                                                station): "ok <n>"
//   locktimes                                    the engine's lock times of this process by
//                                                command and lock kind since the start:
//                                                "ok" and for each command that took a lock
//                                                " <command>:<runs>" and for each kind it took
//                                                ":<kind>=<taken>/<waited>/<missed>/<wait us>/
//                                                <hold us>/<most wait us>/<most hold us>"
//   quit                                         ends the program
//
// Subjects and texts are single words. Message boxes go to the controls library's log (the
// parent's unattended settings and VLCT11_LOG are inherited).
#include <afxdisp.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CExistingTerminTable.h"
#include "CRecordingTimerLibrary.h"
#include "CTestDataApp.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "vlDB07LockTimes.h"

namespace {

std::string IdText(long nId)
{
    char szId[16];
    snprintf(szId, sizeof szId, "%010ld", nId);
    return szId;
}

class CProbe {
public:
    CProbe(const char* pszDirectory, const char* pszUser) : m_strDirectory(pszDirectory), m_strUser(pszUser)
    {
        m_timings.dwUpdateInterval = INFINITE;
        m_timings.dwBusyPoll = 5;
        m_timings.dwReloadNowPoll = 10;
        m_timings.dwSavePause = m_timings.dwSeriesPause = m_timings.dwNoticePause = m_timings.dwDeletePause = 0;
        StartController();
    }

    static long long NowUs()
    {
        LARGE_INTEGER frequency, now;
        QueryPerformanceFrequency(&frequency);
        QueryPerformanceCounter(&now);
        return (long long)((double)now.QuadPart * 1e6 / (double)frequency.QuadPart);
    }

    void StartController()
    {
        m_controller.reset();
        m_controller = std::make_unique<CDataController>(m_strDirectory.c_str(), m_strUser.c_str(), &m_timers, &m_timings);
        // When a save had the entry's row locked and read (the races' order).
        m_controller->SetRowReadHook([this](long) { m_nRowLockedUs = NowUs(); });
        if (CTerminTable* pTable = m_controller->GetAppointmentTable())
            pTable->SetRecordLockRetryHook([this](int nRetry) {
                if (nRetry > m_nMostRetries)
                    m_nMostRetries = nRetry;
            });
    }

    ~CProbe()
    {
        m_bStopPasses = true;
        if (m_passes.joinable())
            m_passes.join();
    }

    bool IsOpen() const { return m_controller->IsOpen() != FALSE; }

    // The application with its dialogs and views, made at the first command that needs them.
    CTestDataApp& App()
    {
        if (!m_app) {
            m_app = std::make_unique<CTestDataApp>();
            m_app->m_users.m_strCurrentUser = m_strUser.c_str();
            m_app->CreateSettings();
        }
        return *m_app;
    }

    // The table instance of "placerow", opened at its first use.
    CTerminTable* RowTable()
    {
        if (!m_rowTable) {
            m_rowSession = std::make_unique<CDbSession>();
            m_rowTable = std::make_unique<CExistingTerminTable>(m_rowSession.get(), FALSE);
            m_rowTable->OpenMain(m_controller->GetDataPath(), 0, 0);
            m_rowTable->SetOrder(0);
            m_rowTable->SetRecordLockRetryHook([this](int nRetry) {
                if (nRetry > m_nMostRetries)
                    m_nMostRetries = nRetry;
            });
        }
        return m_rowTable.get();
    }

    // The record kept for the id (by "remind" or "read"), else the row read now; FALSE when it
    // cannot be read.
    bool KeptOrRead(long nId, CDataAppointment& record, bool bErase)
    {
        auto kept = m_reminders.find(nId);
        if (kept != m_reminders.end()) {
            record = kept->second;
            if (bErase)
                m_reminders.erase(kept);
            return true;
        }
        CTerminRecordBuffer buffer(m_controller->GetAppointmentTable());
        return m_controller->ReadAppointment(IdText(nId).c_str(), record, buffer) != FALSE;
    }

    // A reminded series of the user of the type from the first day to the last (0: without end),
    // half an hour from the minute on.
    CDataAppointment Series(const std::string& subject, LONG nType, long nFirst, long nLast, long nMinute) const
    {
        CDataAppointment record;
        record.m_strUser = m_strUser.c_str();
        record.m_strSubject = subject.c_str();
        record.m_bRemind = TRUE;
        record.m_bSeries = TRUE;
        CDataSerienTermin& pattern = record.m_pattern;
        pattern.m_nType = nType;
        pattern.m_nPatternStart = nFirst;
        pattern.m_nPatternEnd = nLast > 0 ? nLast : nFirst;
        pattern.m_bNoEnd = nLast <= 0;
        pattern.m_bDefaultEnd = FALSE;
        pattern.m_nStartTime = (short)nMinute;
        pattern.m_nEndTime = (short)std::min<long>(nMinute + 30, 1439);
        return record;
    }

    // The new entry saved without a dialog: "ok <record id>" or "fail".
    std::string SaveNew(CDataAppointment& record)
    {
        CString strId;
        if (!m_controller->SaveAppointment(record, strId, TRUE, FALSE))
            return "fail";
        return "ok " + std::to_string(CItemVersion::ParseNumber(strId));
    }

    // Serves commands (as main does) until "ok <subject>": the subject.
    std::string ServeUntilOk()
    {
        std::string line;
        while (std::getline(std::cin, line)) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            if (line.compare(0, 3, "ok ") == 0)
                return line.substr(3);
            std::string answer;
            try {
                answer = Run(line);
            } catch (CException* e) {
                e->Delete();
                answer = "exception";
            }
            printf("%s\n", answer.c_str());
            fflush(stdout);
        }
        return "";
    }

    std::string Run(const std::string& line)
    {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "race") {
            std::string flag;
            in >> flag;
            std::string rest;
            std::getline(in, rest);
            printf("armed\n");
            fflush(stdout);
            while (GetFileAttributesA(flag.c_str()) == INVALID_FILE_ATTRIBUTES)
                Sleep(1);
            m_nRowLockedUs = 0;
            const std::string answer = Run(rest);
            return answer + " " + std::to_string(m_nRowLockedUs.load()) + " " + std::to_string(NowUs());
        }
        if (command == "setplace") {
            long nId = 0;
            std::string text;
            in >> nId >> text;
            CDataAppointment record;
            if (!KeptOrRead(nId, record, true))
                return "fail";
            record.m_strPlace = text.c_str();
            CString strId = IdText(nId).c_str();
            return m_controller->SaveAppointment(record, strId, TRUE, FALSE) ? "ok" : "fail";
        }
        if (command == "delegate") {
            long nId = 0;
            std::string user;
            in >> nId >> user;
            // The delegation dialog needs the application's dialogs.
            App();
            m_controller->SetRights("FFFFTFFF");
            CScriptedDialogs::Step step;
            step.kind = CScriptedDialogs::delegate;
            step.nResult = IDOK;
            step.strDelegateUser = user;
            step.bMove = TRUE;
            m_app->m_dialogs.Expect(step);
            m_controller->DelegateItem(IdText(nId).c_str());
            return "done";
        }
        if (command == "views") {
            App();
            return "ok";
        }
        if (command == "rights") {
            std::string rights;
            in >> rights;
            m_controller->SetRights(rights.c_str());
            return "ok";
        }
        if (command == "edit") {
            long nId = 0;
            in >> nId;
            CScriptedDialogs& dialogs = App().m_dialogs;
            dialogs.ClearScript();
            bool bOpened = false;
            std::string subject;
            CScriptedDialogs::Step step;
            step.kind = CScriptedDialogs::appointment;
            step.nResult = IDOK;
            step.whileShown = [&] {
                bOpened = true;
                printf("open\n");
                fflush(stdout);
                subject = ServeUntilOk();
            };
            step.editRecord = [&](CDataAppointment& record) { record.m_strSubject = subject.c_str(); };
            dialogs.Expect(step);
            // A dialog opened again (with the edits, after a write that failed) is cancelled.
            CScriptedDialogs::Step cancel;
            cancel.kind = CScriptedDialogs::appointment;
            cancel.nResult = IDCANCEL;
            dialogs.Expect(cancel);
            const int nResult = m_controller->EditAppointment(IdText(nId).c_str());
            const bool bReopened = bOpened && dialogs.Pending() == 0;
            dialogs.ClearScript();
            return bReopened ? "reopened" : nResult == 1 && bOpened ? "ok" : "fail";
        }
        if (command == "known") {
            long nId = 0;
            in >> nId;
            int nHints = 0;
            if (m_app)
                for (const CHintRecorder::Notice& notice : m_app->m_document.m_notices)
                    if (notice.lHint == CDataDocument::hintAppointmentDeleted)
                        for (const std::string& id : notice.recordIds)
                            nHints += CItemVersion::ParseNumber(id.c_str()) == nId ? 1 : 0;
            return "ok " + std::to_string(m_controller->GetAppointmentMap().Find(nId) ? 1 : 0) + " " +
                   std::to_string(m_controller->GetDayIndex().GetDaysOf(nId).size()) + " " + std::to_string(nHints);
        }
        if (command == "due") {
            long nId = 0;
            in >> nId;
            CDataAppointment record;
            long nShown = 0, nFired = 0;
            if (m_controller->ReadDueReminder(nId, record, nShown, nFired) != 1 || !record.m_bRemind)
                return "none";
            return "window " + std::to_string(nShown);
        }
        if (command == "finished") {
            long nId = 0;
            in >> nId;
            return m_controller->AcknowledgeReminder(nId, FALSE) ? "ok" : "fail";
        }
        if (command == "next") {
            long nId = 0, nDay = 0;
            in >> nId >> nDay;
            return m_controller->SetNextOccurrence(nId, CDateValue(nDay, 480)) ? "ok" : "fail";
        }
        if (command == "daily") {
            std::string subject;
            long nDay = 0, nDays = 0, nMinute = 0;
            in >> subject >> nDay >> nDays >> nMinute;
            CDataAppointment record =
                Series(subject, CDataSerienTermin::daily, nDay, nDays > 0 ? nDay + nDays - 1 : 0, nMinute);
            record.m_pattern.m_nDailyInterval = 1;
            return SaveNew(record);
        }
        if (command == "weekly") {
            std::string subject, days;
            long nFirst = 0, nLast = 0, nMinute = 0, nNext = 0;
            in >> subject >> nFirst >> nLast >> days >> nMinute >> nNext;
            if (days.size() != 7)
                return "fail";
            CDataAppointment record = Series(subject, CDataSerienTermin::weekly, nFirst, nLast, nMinute);
            record.m_pattern.m_nWeeklyInterval = 1;
            for (int i = 0; i < 7; ++i)
                record.m_pattern.m_bWeekdays[i] = days[i] == '1';
            if (nNext > 0)
                record.m_dtNextOccurrence = CDateValue(nNext, 0);
            return SaveNew(record);
        }
        if (command == "weekdays") {
            long nId = 0;
            std::string days;
            in >> nId >> days;
            CDataAppointment record;
            CTerminRecordBuffer buffer(m_controller->GetAppointmentTable());
            if (days.size() != 7 || !m_controller->ReadAppointment(IdText(nId).c_str(), record, buffer))
                return "fail";
            for (int i = 0; i < 7; ++i)
                record.m_pattern.m_bWeekdays[i] = days[i] == '1';
            CString strId = IdText(nId).c_str();
            return m_controller->SaveAppointment(record, strId, TRUE, FALSE) ? "ok" : "fail";
        }
        if (command == "new" || command == "series" || command == "private") {
            std::string subject;
            long nDay = 0, nValue = 0;
            in >> subject >> nDay >> nValue;
            CDataAppointment record;
            record.m_strUser = m_strUser.c_str();
            record.m_strSubject = subject.c_str();
            record.m_bRemind = TRUE;
            record.m_bPrivate = command == "private";
            record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = nDay;
            if (command != "series")
                record.m_pattern.m_nStartTime = (short)nValue;
            else {
                record.m_bSeries = TRUE;
                record.m_pattern.m_nType = CDataSerienTermin::daily;
                record.m_pattern.m_nDailyInterval = 1;
                record.m_pattern.m_nPatternEnd = nDay + nValue - 1;
                record.m_pattern.m_nStartTime = 480;
            }
            CString strId;
            if (!m_controller->SaveAppointment(record, strId, TRUE, FALSE))
                return "fail";
            return "ok " + std::to_string(CItemVersion::ParseNumber(strId));
        }
        if (command == "burst") {
            // Saves one new appointment after another, each with notes (a memo), and answers each
            // at once: a test kills the station in the middle of them.
            std::string prefix;
            long nCount = 0, nDay = 0;
            in >> prefix >> nCount >> nDay;
            for (long i = 0; i < nCount; ++i) {
                CDataAppointment record;
                record.m_strUser = m_strUser.c_str();
                record.m_strSubject.Format("%s%ld", prefix.c_str(), i);
                record.m_strNotes.Format("Notiz %s%ld %s", prefix.c_str(), i, (LPCTSTR)CString('n', (int)(i % 7) * 300));
                record.m_bRemind = TRUE;
                record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = nDay + i % 30;
                record.m_pattern.m_nStartTime = (short)(480 + i % 600);
                CString strId;
                if (!m_controller->SaveAppointment(record, strId, TRUE, FALSE))
                    return "fail";
                printf("ok %ld %s\n", CItemVersion::ParseNumber(strId), (LPCTSTR)record.m_strSubject);
                fflush(stdout);
            }
            return "done";
        }
        if (command == "todo") {
            std::string subject;
            long nDay = 0, nMinute = 0;
            in >> subject >> nDay >> nMinute;
            CDataAppointment record;
            record.m_bTodo = TRUE;
            record.m_strUser = m_strUser.c_str();
            record.m_strSubject = subject.c_str();
            record.m_bRemind = TRUE;
            record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = nDay;
            record.m_pattern.m_nStartTime = (short)nMinute;
            CString strId;
            if (!m_controller->SaveTask(record, strId, TRUE, FALSE))
                return "fail";
            return "ok " + std::to_string(CItemVersion::ParseNumber(strId));
        }
        if (command == "postpone") {
            long nId = 0, nMinutes = 0;
            in >> nId >> nMinutes;
            CDataAppointment record;
            if (!KeptOrRead(nId, record, false))
                return "fail";
            const COleDateTimeSpan span(0, 0, nMinutes, 0);
            // As a reminder window: it keeps its record (which the postponement may bring up to
            // date) until it is postponed.
            CDataAppointment shown = record;
            if (!m_controller->PostponeReminder(IdText(nId).c_str(), record, span, 0, &shown)) {
                if (m_reminders.count(nId) != 0)
                    m_reminders[nId] = shown;
                return "fail";
            }
            m_reminders.erase(nId);
            return "ok";
        }
        if (command == "change") {
            long nId = 0, nDay = 0;
            std::string subject;
            in >> nId >> subject >> nDay;
            CDataAppointment record;
            CTerminRecordBuffer buffer(m_controller->GetAppointmentTable());
            if (!m_controller->ReadAppointment(IdText(nId).c_str(), record, buffer))
                return "fail";
            record.m_strSubject = subject.c_str();
            record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = nDay;
            CString strId = IdText(nId).c_str();
            return m_controller->SaveAppointment(record, strId, TRUE, FALSE) ? "ok" : "fail";
        }
        if (command == "delete") {
            long nId = 0;
            in >> nId;
            return m_controller->DeleteAppointment(IdText(nId).c_str(), FALSE) == 1 ? "ok" : "fail";
        }
        if (command == "hold" || command == "place" || command == "placerow") {
            long nId = 0;
            std::string text;
            in >> nId >> text;
            CTerminTable* pTable = command == "placerow" ? RowTable() : m_controller->GetAppointmentTable();
            m_held = std::make_unique<CTerminRecordBuffer>(pTable);
            m_held->AttachFields();
            const long nRecNo = command == "placerow" ? nId : pTable->FindRecordById(IdText(nId).c_str());
            if (nRecNo <= 0 || m_held->LockAndRead(nRecNo) != 0) {
                m_held.reset();
                return "locked";
            }
            if (command == "hold")
                return "ok";
            m_held->SetFieldValue("ORT", text.c_str());
            const bool written = m_held->WriteRecord() == 0;
            m_held.reset();
            return written ? "ok" : "fail";
        }
        if (command == "release") {
            m_held.reset();
            return "ok";
        }
        if (command == "retries")
            return "ok " + std::to_string(m_nMostRetries.load());
        if (command == "passes") {
            long nSliceRows = -1, nGap = -1;
            in >> nSliceRows >> nGap;
            if (nSliceRows >= 0 && nGap >= 0 && !m_passes.joinable()) {
                m_timings.nSliceRows = nSliceRows;
                m_timings.dwSliceGapMs = (DWORD)nGap;
                StartController();
            }
            if (!m_passes.joinable())
                m_passes = std::thread([this] {
                    while (!m_bStopPasses) {
                        // The stamp forgotten: every pass walks the rows.
                        m_controller->ResetFileTime(FALSE);
                        try {
                            m_controller->ReloadAppointments();
                        } catch (CException* e) {
                            e->Delete();
                        }
                        ++m_nPasses;
                    }
                });
            while (m_nPasses == 0)
                Sleep(1);
            return "ok";
        }
        if (command == "remind" || command == "read") {
            long nId = 0;
            in >> nId;
            CDataAppointment record;
            CTerminRecordBuffer buffer(m_controller->GetAppointmentTable());
            if (!m_controller->ReadAppointment(IdText(nId).c_str(), record, buffer))
                return "fail";
            m_reminders[nId] = record;
            return "ok";
        }
        if (command == "reload") {
            // Not beside a pass of the update thread (a postponement wakes it): both would walk
            // the same table instance.
            m_controller->EnterBusy();
            m_controller->ResetFileTime(FALSE);
            m_controller->ReloadAppointments(TRUE);
            m_controller->LeaveBusy();
            return "ok";
        }
        if (command == "filetime")
            return "ok " + std::to_string(m_controller->GetAppointmentTable()->GetFileTime());
        return "unknown";
    }

private:
    std::string m_strDirectory;
    std::string m_strUser;
    CControllerTimings m_timings;
    std::atomic<int> m_nMostRetries{0};
    std::atomic<long long> m_nRowLockedUs{0};
    std::unique_ptr<CTestDataApp> m_app;
    std::map<long, CDataAppointment> m_reminders;
    CRecordingTimerLibrary m_timers;
    std::unique_ptr<CDataController> m_controller;
    std::unique_ptr<CDbSession> m_rowSession;
    std::unique_ptr<CTerminTable> m_rowTable;
    std::unique_ptr<CTerminRecordBuffer> m_held;
    std::thread m_passes;
    std::atomic<bool> m_bStopPasses{false};
    std::atomic<long> m_nPasses{0};
};

// The engine's lock times of each command ("locktimes").
class CLockTimesByCommand {
public:
    CLockTimesByCommand() { Take(); }
    // Adds what the engine counted since the last call to the command's figures.
    void Add(const std::string& command)
    {
        const DB_LOCK_TIMES* times = Take();
        Figures& figures = m_figures[command];
        ++figures.runs;
        for (int kind = 0; kind < DB_LOCK_KINDS; ++kind) {
            DB_LOCK_TIMES& sum = figures.kinds[kind];
            sum.taken += times[kind].taken;
            sum.waited += times[kind].waited;
            sum.missed += times[kind].missed;
            sum.waitUs += times[kind].waitUs;
            sum.holdUs += times[kind].holdUs;
            sum.maxWaitUs = std::max(sum.maxWaitUs, times[kind].maxWaitUs);
            sum.maxHoldUs = std::max(sum.maxHoldUs, times[kind].maxHoldUs);
        }
    }
    std::string Text() const
    {
        static const char* const kKinds[DB_LOCK_KINDS] = {"header", "record", "file", "index", "memoread", "memowrite"};
        std::string text = "ok";
        for (const auto& [command, figures] : m_figures) {
            std::string kinds;
            for (int kind = 0; kind < DB_LOCK_KINDS; ++kind) {
                const DB_LOCK_TIMES& t = figures.kinds[kind];
                if (t.taken + t.missed == 0)
                    continue;
                char part[200];
                snprintf(part, sizeof part, ":%s=%u/%u/%u/%llu/%llu/%u/%u", kKinds[kind], t.taken, t.waited, t.missed,
                         (unsigned long long)t.waitUs, (unsigned long long)t.holdUs, t.maxWaitUs, t.maxHoldUs);
                kinds += part;
            }
            if (!kinds.empty())
                text += " " + command + ":" + std::to_string(figures.runs) + kinds;
        }
        return text;
    }

private:
    struct Figures {
        long runs = 0;
        DB_LOCK_TIMES kinds[DB_LOCK_KINDS] = {};
    };
    const DB_LOCK_TIMES* Take()
    {
        std::fill(std::begin(m_times), std::end(m_times), DB_LOCK_TIMES{});
        db_lock_times(m_times, DB_LOCK_KINDS, 1);
        return m_times;
    }
    DB_LOCK_TIMES m_times[DB_LOCK_KINDS] = {};
    std::map<std::string, Figures> m_figures;
};

} // namespace

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (argc != 3) {
        printf("usage: data_controller_probe <data directory> <user>\n");
        return 2;
    }
    CProbe probe(argv[1], argv[2]);
    // The locks of the start are not a command's.
    CLockTimesByCommand lockTimes;
    printf("%s\n", probe.IsOpen() ? "ready" : "not open");
    fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "quit")
            break;
        if (line == "locktimes") {
            printf("%s\n", lockTimes.Text().c_str());
            fflush(stdout);
            continue;
        }
        std::string answer;
        try {
            answer = probe.Run(line);
        } catch (CException* e) {
            e->Delete();
            answer = "exception";
        }
        lockTimes.Add(line.substr(0, line.find(' ')));
        printf("%s\n", answer.c_str());
        fflush(stdout);
    }
    return 0;
}
