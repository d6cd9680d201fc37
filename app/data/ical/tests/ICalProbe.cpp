// The program's side of the iCalendar tests and benchmarks: a data controller of its own
// (recording timer library, no waits) on a data directory, driven one command a line on standard
// input; every command answers lines, the last one "done".
//
//   ical_probe <data directory> <user>
//
//   add <field>=<value> ...   saves a new entry through the controller as a dialog's save does
//                             (fields separated by tabs, values with %XX for tab, CR, LF and %;
//                             texts UTF-8): kind (appointment, todo), subject, place, with, notes,
//                             private, remind, lead, day (yyyy-mm-dd), start, end (minutes), due
//                             (yyyy-mm-dd), priority, state, percent, pattern (the 16 numbers of
//                             recurrence_probe after the name, dates as yyyy-mm-dd), exchange (the
//                             text an import keeps in APP_DAT2): "entry <id>"
//                             written straight into the table: "entry <count>"
//   days <id>                 OX's days of the entry: "days <id> yyyymmdd,..." (a series'
//                             expansion, a single appointment's day)
//   export <file>             the user's entries to the file: "exported <n>", "report <line>"...,
//                             or "failed <text>"
//   uid <id>                  the entry's UID as the export writes it: "uid <text>"
//   import <file>             the file into the user's entries: "imported <n> made <m> changed <c>
//                             unchanged <u> adjusted <a> skipped <s> deleted <d>", "slices <n>" (the
//                             write slices so far), "report <line>"..., or "failed <text>"
//   find <id> ...             each record id looked up through the record-id index: "found <n>",
//                             then "missing <id>" for each one not found
//   hold <id>                 locks the entry's row as an open dialog does: "held" or "locked"
//   place <id> <text>         writes the place into the held row (as that dialog's OK) and lets it
//                             go: "written" or "failed"
//   release                   lets the held row go: "released"
//   quit
//
// OX_TEST_END_IN_SLICE=<slice>,<saves>,<flag file>: the import's process ends (TerminateProcess)
// within its write slice number <slice> after <saves> saves of it, once it has made the flag file.
// OX_TEST_SLICE_SAVE_MS=<ms>: each save within a write slice takes that much longer (a slow share),
// so that the slices fill most of an import's time.
// OX_TEST_ICAL_NOW=<yyyy-mm-dd hh:mm>: the local time the imports take for now (which reminders
// lie before it, where the single appointments of a recurrence begin).
// OX_TEST_IMPORT_MEET=<n>,<folder>: the k-th import of the probe, once it has looked the user's
// entries up, makes the file "<k>.<process id>" in the folder and waits (60 s at most) until n
// files "<k>.*" are there: n stations then import on what they found before any of them saved.
#include <afxdisp.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CDataAppointment.h"
#include "CDataController.h"
#include "CICalDirectory.h"
#include "CICalExport.h"
#include "CICalImport.h"
#include "CICalMapping.h"
#include "CICalReport.h"
#include "CRecordingTimerLibrary.h"
#include "CSaveSlices.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "ICalText.h"
#include "Recurrence.h"

namespace {

std::string Decode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            out += (char)strtol(s.substr(i + 1, 2).c_str(), NULL, 16);
            i += 2;
        } else
            out += s[i];
    }
    return out;
}

long Day(const std::string& s)
{
    int y = 0, m = 0, d = 0;
    sscanf(s.c_str(), "%d-%d-%d", &y, &m, &d);
    return CICalDateTime::DayOf(y, m, d);
}

std::string IdText(long nId)
{
    char sz[16];
    snprintf(sz, sizeof sz, "%010ld", nId);
    return sz;
}

CString Ansi(const std::string& strUtf8) { return ical::AnsiFromUtf8(strUtf8, NULL); }

std::string Utf8(const CString& strAnsi) { return ical::Utf8FromAnsi(strAnsi); }

class CProbe {
public:
    CProbe(const char* pszDirectory, const char* pszUser) : m_strUser(pszUser)
    {
        m_timings.dwUpdateInterval = INFINITE;
        m_timings.dwBusyPoll = 5;
        m_timings.dwReloadNowPoll = 10;
        m_timings.dwSavePause = m_timings.dwSeriesPause = m_timings.dwNoticePause = m_timings.dwDeletePause = 0;
        m_controller = std::make_unique<CDataController>(pszDirectory, pszUser, &m_timers, &m_timings);
    }

    bool IsOpen() const { return m_controller->IsOpen() != FALSE; }

    bool Read(long nId, CDataAppointment& record)
    {
        CTerminRecordBuffer buffer(m_controller->GetAppointmentTable());
        buffer.AttachFields();
        const long nRecNo = m_controller->GetAppointmentTable()->FindRecordById(IdText(nId).c_str());
        if (nRecNo <= 0 || buffer.ReadRecord(nRecNo) != 0)
            return false;
        buffer.GetAppointment(record);
        return true;
    }

    void Run(const std::string& line)
    {
        std::istringstream in(line);
        std::string command;
        in >> command;
        if (command == "add")
            Add(line.substr(4));
        else if (command == "days") {
            long nId = 0;
            in >> nId;
            CDataAppointment record;
            if (!Read(nId, record)) {
                Say("failed");
                return;
            }
            std::vector<DWORD> days;
            long nFirst = 0;
            if (record.m_bSeries)
                ExpandRecurrence(record.m_pattern, days, nFirst);
            else
                days.push_back((DWORD)record.m_pattern.m_nPatternStart);
            std::sort(days.begin(), days.end());
            std::string text;
            for (DWORD d : days)
                text += (text.empty() ? "" : ",") + CICalDateTime::FormatDay((long)d);
            Say("days " + std::to_string(nId) + " " + text);
        } else if (command == "uid") {
            long nId = 0;
            in >> nId;
            CDataAppointment record;
            if (!Read(nId, record)) {
                Say("failed");
                return;
            }
            Say("uid " + CICalMapping::UidOf(record, CICalDirectory::GetId(m_controller->GetDatabaseDirectory())));
        } else if (command == "export") {
            std::string file;
            std::getline(in >> std::ws, file);
            CICalReport report;
            CString strError;
            const long n = CICalExport::Run(*m_controller, m_strUser.c_str(), file.c_str(), report, strError);
            if (n < 0)
                Say("failed " + Utf8(strError));
            else
                Say("exported " + std::to_string(n));
            for (int i = 0; i < report.GetLines().GetSize(); ++i)
                Say("report " + Utf8(report.GetLines()[i]));
        } else if (command == "import") {
            std::string file;
            std::getline(in >> std::ws, file);
            CICalReport report;
            CString strError;
            const long n = CICalImport::Run(*m_controller, m_strUser.c_str(), file.c_str(), report, strError);
            if (n < 0)
                Say("failed " + Utf8(strError));
            else
                Say("imported " + std::to_string(n) + " made " + std::to_string(report.m_nMade) + " changed " +
                    std::to_string(report.m_nChanged) + " unchanged " + std::to_string(report.m_nUnchanged) +
                    " adjusted " + std::to_string(report.m_nAdjusted) + " skipped " + std::to_string(report.m_nSkipped) +
                    " deleted " + std::to_string(report.m_nDeleted));
            Say("slices " + std::to_string(m_controller->GetWriteSlices()));
            for (int i = 0; i < report.GetLines().GetSize(); ++i)
                Say("report " + Utf8(report.GetLines()[i]));
        } else if (command == "hold") {
            long nId = 0;
            in >> nId;
            m_held = std::make_unique<CTerminRecordBuffer>(m_controller->GetAppointmentTable());
            m_held->AttachFields();
            const long nRecNo = m_controller->GetAppointmentTable()->FindRecordById(IdText(nId).c_str());
            if (nRecNo <= 0 || m_held->LockAndRead(nRecNo) != 0) {
                m_held.reset();
                Say("locked");
            } else
                Say("held");
        } else if (command == "place") {
            long nId = 0;
            std::string text;
            in >> nId;
            std::getline(in >> std::ws, text);
            if (!m_held) {
                Say("failed");
                return;
            }
            m_held->SetFieldValue("ORT", Ansi(text));
            const bool bWritten = m_held->WriteRecord() == 0;
            m_held.reset();
            Say(bWritten ? "written" : "failed");
        } else if (command == "find") {
            long nId = 0;
            long nFound = 0;
            std::vector<long> missing;
            while (in >> nId) {
                if (m_controller->GetAppointmentTable()->FindRecordById(IdText(nId).c_str()) > 0)
                    ++nFound;
                else
                    missing.push_back(nId);
            }
            Say("found " + std::to_string(nFound));
            for (long n : missing)
                Say("missing " + std::to_string(n));
        } else if (command == "release") {
            m_held.reset();
            Say("released");
        } else
            Say("unknown");
    }

    static void Say(const std::string& text)
    {
        fputs(text.c_str(), stdout);
        fputc('\n', stdout);
    }

private:
    void Add(const std::string& fields)
    {
        CDataAppointment record;
        record.m_strUser = m_strUser.c_str();
        CDataSerienTermin& p = record.m_pattern;
        std::string kind = "appointment";
        std::stringstream in(fields);
        std::string field;
        while (std::getline(in, field, '\t')) {
            const size_t nEq = field.find('=');
            if (nEq == std::string::npos)
                continue;
            const std::string name = field.substr(0, nEq), value = Decode(field.substr(nEq + 1));
            if (name == "kind")
                kind = value;
            else if (name == "subject")
                record.m_strSubject = Ansi(value);
            else if (name == "place")
                record.m_strPlace = Ansi(value);
            else if (name == "with")
                record.m_strParticipants = Ansi(value);
            else if (name == "notes")
                record.m_strNotes = Ansi(value);
            else if (name == "private")
                record.m_bPrivate = value == "1";
            else if (name == "remind")
                record.m_bRemind = value == "1";
            else if (name == "lead")
                record.m_nRemindSpan = atol(value.c_str());
            else if (name == "day")
                p.m_nPatternStart = p.m_nPatternEnd = Day(value);
            else if (name == "due")
                p.m_nPatternEnd = Day(value);
            else if (name == "start")
                p.m_nStartTime = (short)atoi(value.c_str());
            else if (name == "end")
                p.m_nEndTime = (short)atoi(value.c_str());
            else if (name == "priority")
                record.m_strPriority = value.c_str();
            else if (name == "state")
                record.m_strTodoState = value.c_str();
            else if (name == "percent")
                record.m_nPercentDone = atol(value.c_str());
            else if (name == "exchange")
                record.m_strExchange = value.c_str();
            else if (name == "pattern") {
                char szStart[16], szEnd[16], szDays[16];
                int nType, bNoEnd, bDefaultEnd, nDaily, bWorkdays, nWeekly, bByDay, nMonthly, nDay, nInstance, nWeekday,
                    bByDate, nMonth;
                if (sscanf(value.c_str(), "%d %15s %15s %d %d %d %d %d %15s %d %d %d %d %d %d %d", &nType, szStart, szEnd,
                           &bNoEnd, &bDefaultEnd, &nDaily, &bWorkdays, &nWeekly, szDays, &bByDay, &nMonthly, &nDay,
                           &nInstance, &nWeekday, &bByDate, &nMonth) != 16) {
                    Say("failed pattern");
                    return;
                }
                record.m_bSeries = TRUE;
                p.m_nType = nType;
                p.m_nPatternStart = Day(szStart);
                p.m_nPatternEnd = Day(szEnd);
                p.m_bNoEnd = bNoEnd;
                p.m_bDefaultEnd = bDefaultEnd;
                p.m_nDailyInterval = (WORD)nDaily;
                p.m_bEveryWorkday = bWorkdays;
                p.m_nWeeklyInterval = (WORD)nWeekly;
                for (int i = 0; i < 7; ++i)
                    p.m_bWeekdays[i] = szDays[i] == '1';
                p.m_bMonthlyByDay = bByDay;
                p.m_nMonthlyInterval = (WORD)nMonthly;
                p.m_nDayOfMonth = (WORD)nDay;
                p.m_nInstance = (WORD)nInstance;
                p.m_nWeekday = (WORD)nWeekday;
                p.m_bYearlyByDate = bByDate;
                p.m_nMonth = (WORD)nMonth;
            }
        }
        CString strId;
        BOOL bSaved;
        if (kind == "todo") {
            record.m_bTodo = TRUE;
            bSaved = m_controller->SaveTask(record, strId, TRUE, FALSE);
        } else
            bSaved = m_controller->SaveAppointment(record, strId, TRUE, FALSE);
        Say(bSaved ? "entry " + std::to_string(atol(strId)) : std::string("failed"));
    }

    std::string m_strUser;
    CControllerTimings m_timings;
    CRecordingTimerLibrary m_timers;
    std::unique_ptr<CDataController> m_controller;
    std::unique_ptr<CTerminRecordBuffer> m_held;
};

} // namespace

int main(int argc, char** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX | SEM_NOOPENFILEERRORBOX);
    if (argc != 3) {
        printf("usage: ical_probe <data directory> <user>\n");
        return 2;
    }
    ::CoInitialize(NULL);
    long nEndSlice = 0, nEndSaves = 0;
    char szFlag[MAX_PATH] = "";
    if (const char* pszEnd = getenv("OX_TEST_END_IN_SLICE"))
        sscanf(pszEnd, "%ld,%ld,%259[^\n]", &nEndSlice, &nEndSaves, szFlag);
    const DWORD dwSaveMs = getenv("OX_TEST_SLICE_SAVE_MS") ? (DWORD)atol(getenv("OX_TEST_SLICE_SAVE_MS")) : 0;
    if (nEndSlice > 0 || dwSaveMs > 0) {
        const std::string flag = szFlag;
        CSaveSlices::SetInSliceHook([nEndSlice, nEndSaves, flag, dwSaveMs](long nSlices, long nDone) {
            // The slow share's time, spent under the file lock as a save's writes would be.
            if (dwSaveMs > 0)
                ::Sleep(dwSaveMs);
            if (nSlices != nEndSlice || nDone != nEndSaves)
                return;
            FILE* f = fopen(flag.c_str(), "w");
            if (f != NULL)
                fclose(f);
            ::TerminateProcess(::GetCurrentProcess(), 9);
        });
    }
    if (const char* pszNow = getenv("OX_TEST_ICAL_NOW")) {
        int y = 0, mo = 0, d = 0, h = 0, mi = 0;
        if (sscanf(pszNow, "%d-%d-%d %d:%d", &y, &mo, &d, &h, &mi) == 5)
            CICalImport::SetNowForTests(COleDateTime(y, mo, d, h, mi, 0));
    }
    if (const char* pszMeet = getenv("OX_TEST_IMPORT_MEET")) {
        long nStations = 0;
        char szFolder[MAX_PATH] = "";
        sscanf(pszMeet, "%ld,%259[^\n]", &nStations, szFolder);
        const std::string folder = szFolder;
        CICalImport::SetLookedUpHook([nStations, folder]() {
            static long s_nImports = 0;
            const std::string round = folder + "\\" + std::to_string(++s_nImports) + ".";
            FILE* f = fopen((round + std::to_string(::GetCurrentProcessId())).c_str(), "w");
            if (f != NULL)
                fclose(f);
            for (DWORD dwStart = ::GetTickCount(); ::GetTickCount() - dwStart < 60000; ::Sleep(5)) {
                long nMade = 0;
                WIN32_FIND_DATAA find;
                HANDLE hFind = ::FindFirstFileA((round + "*").c_str(), &find);
                if (hFind != INVALID_HANDLE_VALUE) {
                    do
                        nMade += (find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
                    while (::FindNextFileA(hFind, &find));
                    ::FindClose(hFind);
                }
                if (nMade >= nStations)
                    return;
            }
        });
    }
    CProbe probe(argv[1], argv[2]);
    CProbe::Say(probe.IsOpen() ? "ready" : "not open");
    fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line == "quit")
            break;
        try {
            probe.Run(line);
        } catch (CException* e) {
            e->Delete();
            CProbe::Say("exception");
        }
        CProbe::Say("done");
        fflush(stdout);
    }
    return 0;
}
