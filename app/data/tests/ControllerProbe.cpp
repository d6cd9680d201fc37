// Another station for the tests of several controllers on one data directory: a data controller
// of its own (recording timer library, short waits) in a process of its own, driven one command a
// line on standard input; each command answers one line on standard output.
//
//   data_controller_probe <data directory> <user>
//
//   new <subject> <day serial> <start minute>   saves a new appointment of the user without a
//                                                dialog: "ok <record id>" or "fail"
//   series <subject> <day serial> <days>         the same for a daily series of that many days
//   todo <subject> <day serial> <minute>         saves a new to-do of the user due then, with its
//                                                reminder on: "ok <record id>" or "fail"
//   remind <id>                                  reads the appointment as its reminder window
//                                                does when the reminder falls due: "ok" or "fail"
//   postpone <id> <minutes>                      postpones the appointment's reminder by that
//                                                many minutes (0: due at once), with the record
//                                                of "remind" when there was one, else read now:
//                                                "ok" or "fail"
//   change <id> <subject> <day serial>           saves the entry with the subject and day:
//                                                "ok" or "fail"
//   delete <id>                                  deletes the entry without asking: "ok" or "fail"
//   hold <id>                                    locks the entry's row and keeps the lock:
//                                                "ok" or "locked"
//   release                                      releases the held row: "ok"
//   place <id> <text>                            writes the text into the row's place (ORT), under
//                                                the row's lock: "ok", or "locked" when another
//                                                station holds the row
//   setplace <id> <text>                         saves the appointment with the place (ORT)
//                                                through the controller: "ok" or "fail"
//   delegate <id> <user>                         delegates the appointment to the user with the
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
//                                                it: "ok"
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
//   quit                                         ends the program
//
// Subjects and texts are single words. Message boxes go to the controls library's log (the
// parent's unattended settings are inherited).
#include <afxdisp.h>

#include <stdio.h>
#include <stdlib.h>

#include <atomic>
#include <iostream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "CDataAppointment.h"
#include "CDataController.h"
#include "CRecordingTimerLibrary.h"
#include "CTestDataApp.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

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
            {
                CTerminRecordBuffer buffer(m_controller->GetAppointmentTable());
                if (!m_controller->ReadAppointment(IdText(nId).c_str(), record, buffer))
                    return "fail";
            }
            record.m_strPlace = text.c_str();
            CString strId = IdText(nId).c_str();
            return m_controller->SaveAppointment(record, strId, TRUE, FALSE) ? "ok" : "fail";
        }
        if (command == "delegate") {
            long nId = 0;
            std::string user;
            in >> nId >> user;
            if (!m_app) {
                // The delegation dialog needs the application's dialogs: made at the first delegation.
                m_app = std::make_unique<CTestDataApp>();
                m_app->m_users.m_strCurrentUser = m_strUser.c_str();
                m_app->CreateSettings();
                m_controller->SetRights("FFFFTFFF");
            }
            CScriptedDialogs::Step step;
            step.kind = CScriptedDialogs::delegate;
            step.nResult = IDOK;
            step.strDelegateUser = user;
            step.bMove = TRUE;
            m_app->m_dialogs.Expect(step);
            m_controller->DelegateItem(IdText(nId).c_str());
            return "done";
        }
        if (command == "new" || command == "series") {
            std::string subject;
            long nDay = 0, nValue = 0;
            in >> subject >> nDay >> nValue;
            CDataAppointment record;
            record.m_strUser = m_strUser.c_str();
            record.m_strSubject = subject.c_str();
            record.m_bRemind = TRUE;
            record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = nDay;
            if (command == "new")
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
            auto kept = m_reminders.find(nId);
            if (kept != m_reminders.end()) {
                record = kept->second;
                m_reminders.erase(kept);
            } else {
                CTerminRecordBuffer buffer(m_controller->GetAppointmentTable());
                if (!m_controller->ReadAppointment(IdText(nId).c_str(), record, buffer))
                    return "fail";
            }
            const COleDateTimeSpan span(0, 0, nMinutes, 0);
            return m_controller->PostponeReminder(IdText(nId).c_str(), record, span, 0) ? "ok" : "fail";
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
        if (command == "hold" || command == "place") {
            long nId = 0;
            std::string text;
            in >> nId >> text;
            m_held = std::make_unique<CTerminRecordBuffer>(m_controller->GetAppointmentTable());
            m_held->AttachFields();
            const long nRecNo = m_controller->GetAppointmentTable()->FindRecordById(IdText(nId).c_str());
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
        if (command == "remind") {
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
            m_controller->ResetFileTime(FALSE);
            m_controller->ReloadAppointments();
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
    std::unique_ptr<CTerminRecordBuffer> m_held;
    std::thread m_passes;
    std::atomic<bool> m_bStopPasses{false};
    std::atomic<long> m_nPasses{0};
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
    printf("%s\n", probe.IsOpen() ? "ready" : "not open");
    fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "quit")
            break;
        std::string answer;
        try {
            answer = probe.Run(line);
        } catch (CException* e) {
            e->Delete();
            answer = "exception";
        }
        printf("%s\n", answer.c_str());
        fflush(stdout);
    }
    return 0;
}
