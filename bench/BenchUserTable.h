// A schedule table as users keep one, for the benchmarks whose figures are to describe what users
// meet. Record ids are drawn at random over 1 .. 2^31-1, as the program draws them. Of the rows 60 %
// are single appointments, 8 % all-day ones, 14 % series (4 % daily, ending within 1-12 weeks; 5 %
// weekly and 5 % monthly, half of them ending within a year, half with the default end ten years
// on) and 18 % to-dos (due 0-30 days after their start), their first days spread over the year
// around today (half a year back, half a year ahead). The users share the rows by weight (two users
// 3:2 by default), every row created and last changed by its own user. Reminders only on entries
// that begin tomorrow or later (30 % of them), so that no start of the program meets reminders due
// at once.
//
// Each kind's row is first written through the data layer as the program writes it (model rows);
// every row after that is that kind's row converted by the same record buffer (PutAppointment)
// and stored as the engine stores it, checked against the model rows before it is used: a row
// stored otherwise than the engine stores it stops the table. The memo fields of a row are its
// model's (the models' memo blocks stay in the memo file). The indexes are built afterwards.
#pragma once

#include <afx.h>

#include <stdio.h>
#include <string.h>

#include <random>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "AppointmentRows.h"
#include "BenchTable.h"
#include "CDataAppointment.h"
#include "CDateValue.h"
#include "CDbSession.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "TableText.h"

struct BenchUser {
    const char* pszName;
    int nWeight;
};

// Two users, 3:2; the first is the one the benchmarks start the program as.
inline const std::vector<BenchUser>& BenchTwoUsers()
{
    static const std::vector<BenchUser> users = {{"MEIER", 3}, {"HUBER", 2}};
    return users;
}

namespace bench_user_table {

enum Kind { kSingle, kAllDay, kDaily, kWeekly, kMonthly, kTodo, kKinds };

struct StoredField {
    std::string name;
    char chType;
    int nLength;
    size_t nAt; // offset in the record (after the deletion flag)
};

// The fields of the table file with their types; the header's and a record's length.
inline bool ReadStoredFields(const std::string& path, std::vector<StoredField>& fields, unsigned& headerLength,
                             unsigned& recordLength)
{
    FILE* f = fopen(path.c_str(), "rb");
    if (f == NULL)
        return false;
    unsigned char header[32] = {};
    fread(header, 1, sizeof header, f);
    headerLength = header[8] | (header[9] << 8);
    recordLength = header[10] | (header[11] << 8);
    fields.clear();
    size_t at = 1;
    unsigned char descriptor[32];
    while (fread(descriptor, 1, 32, f) == 32 && descriptor[0] != 0x0D) {
        StoredField field;
        field.name.assign((const char*)descriptor, strnlen((const char*)descriptor, 11));
        field.chType = (char)descriptor[11];
        field.nLength = descriptor[16];
        field.nAt = at;
        at += (size_t)field.nLength;
        fields.push_back(field);
    }
    fclose(f);
    return !fields.empty();
}

// The record's bytes from the buffer's values, stored as the engine stores them: characters in
// the OEM code page, left-aligned; numbers right-aligned (none is 0); dates as YYYYMMDD; memo
// fields (block numbers) taken from memoRow.
inline std::string StoredRecord(const std::vector<StoredField>& fields, unsigned recordLength,
                                CTerminRecordBuffer& buffer, const std::string& memoRow)
{
    std::string row(recordLength, ' ');
    for (const StoredField& field : fields) {
        std::string value;
        if (field.chType == 'M') {
            row.replace(field.nAt, (size_t)field.nLength, memoRow, field.nAt, (size_t)field.nLength);
            continue;
        }
        CString strText = buffer.FieldValue(field.name.c_str());
        strText.TrimLeft();
        strText.TrimRight();
        if (field.chType == 'D') {
            int nDay = 0, nMonth = 0, nYear = 0;
            if (!strText.IsEmpty() && sscanf(strText, "%d.%d.%d", &nDay, &nMonth, &nYear) == 3) {
                char szDate[16];
                snprintf(szDate, sizeof szDate, "%04d%02d%02d", nYear, nMonth, nDay);
                value = szDate;
            }
        } else if (field.chType == 'N') {
            char szNumber[32];
            snprintf(szNumber, sizeof szNumber, "%*ld", field.nLength, atol(strText));
            value = szNumber;
        } else {
            MakeTableText(strText);
            value = (LPCTSTR)strText;
        }
        if (value.size() > (size_t)field.nLength)
            value.resize((size_t)field.nLength);
        row.replace(field.nAt, value.size(), value);
    }
    return row;
}

// The stamps the table's write gives a row, set on the buffer: record id, footprint, the users
// who created and last changed it, both dates.
inline void StampRow(CTerminRecordBuffer& buffer, long nId, const CString& strUser, const COleDateTime& created,
                     const COleDateTime& changed)
{
    CString strId;
    strId.Format("%010ld", nId);
    buffer.SetFieldValue("RECORDID", strId);
    buffer.SetFieldValue("FOOTPRINT", "0000");
    buffer.SetFieldValue("ERF_USER", strUser);
    buffer.SetFieldValue("L_USER", strUser);
    buffer.SetFieldValue("ERF_DAT", created.Format("%d.%m.%Y"));
    buffer.SetFieldValue("L_DAT", changed.Format("%d.%m.%Y"));
}

// One entry of the kind for the user, its first day nDay (a day serial); nToday: today's.
inline CDataAppointment MakeEntry(Kind kind, const char* pszUser, long nDay, long nToday, std::mt19937& rng)
{
    static const char* const kSubjects[] = {"Besprechung Vertrieb", "Kundentermin", "Telefonkonferenz",
                                            "Projekt Nordlicht", "Zahnarzt",       "Mittagessen mit Team",
                                            "Schulung",         "Abteilungsrunde", "Angebot nachfassen",
                                            "Jahresgespr\xE4" "ch"};
    static const char* const kPlaces[] = {"Raum 4", "Raum 12", "Kantine", "B\xFCro", "Hamburg"};
    CDataAppointment a;
    a.m_strUser = pszUser;
    a.m_strCreatedBy = pszUser;
    a.m_strChangedBy = pszUser;
    a.m_strSubject.Format("%s %u", kSubjects[rng() % 10], (unsigned)(rng() % 1000));
    if (rng() % 2 == 0)
        a.m_strPlace = kPlaces[rng() % 5];
    if (rng() % 10 < 3)
        a.m_strParticipants = "Herr M\xFCller, Frau Schulz";
    a.m_bPrivate = rng() % 10 == 0;
    a.m_bRemind = nDay > nToday && rng() % 10 < 3;
    a.m_nRemindSpan = a.m_bRemind ? 15 : 0;
    CDataSerienTermin& p = a.m_pattern;
    p.m_nPatternStart = p.m_nPatternEnd = nDay;
    p.m_bDefaultEnd = FALSE;
    p.m_nStartTime = (short)(420 + 15 * (int)(rng() % 44));
    p.m_nEndTime = (short)(p.m_nStartTime + 30 * (1 + (int)(rng() % 4)));
    switch (kind) {
    case kAllDay:
        p.m_nStartTime = 0;
        p.m_nEndTime = 1439;
        break;
    case kDaily:
        a.m_bSeries = TRUE;
        p.m_nType = CDataSerienTermin::daily;
        p.m_bEveryWorkday = rng() % 10 < 3;
        p.m_nDailyInterval = 1;
        p.m_nPatternEnd = nDay + 7 * (1 + (long)(rng() % 12));
        break;
    case kWeekly:
    case kMonthly:
        a.m_bSeries = TRUE;
        p.m_bDefaultEnd = rng() % 2 == 0;
        p.m_nPatternEnd = p.m_bDefaultEnd ? nDay : nDay + 28 + (long)(rng() % 338);
        if (kind == kWeekly) {
            p.m_nType = CDataSerienTermin::weekly;
            p.m_nWeeklyInterval = (WORD)(1 + rng() % 2);
            CDateValue first;
            first.SetDaySerial(nDay);
            p.m_bWeekdays[first.GetDayOfWeek() - 1] = TRUE;
        } else {
            p.m_nType = CDataSerienTermin::monthly;
            p.m_nMonthlyInterval = 1;
            CDateValue first;
            first.SetDaySerial(nDay);
            p.m_nDayOfMonth = (WORD)first.GetDay();
        }
        break;
    case kTodo: {
        a.m_bTodo = TRUE;
        a.m_strParticipants.Empty();
        a.m_strPlace.Empty();
        a.m_bRemind = nDay > nToday && rng() % 10 == 0;
        a.m_nRemindSpan = 0;
        p.m_nPatternEnd = nDay + (long)(rng() % 31);
        p.m_nEndTime = -1;
        static const char* const kPriorities[] = {"1", "2", "3", "3", "3", "4", "5"};
        a.m_strPriority = kPriorities[rng() % 7];
        const unsigned nState = nDay < nToday ? rng() % 3 : rng() % 6 == 0 ? 1 : 0;
        a.m_nPercentDone = nState == 0 ? 0 : nState == 1 ? 50 : 100;
        a.m_strTodoState = nState == 0 ? "N" : nState == 1 ? "I" : "E";
        break;
    }
    default:
        break;
    }
    return a;
}

// The kind of the next row by the mix above.
inline Kind DrawKind(std::mt19937& rng)
{
    const unsigned n = rng() % 100;
    return n < 60 ? kSingle : n < 68 ? kAllDay : n < 72 ? kDaily : n < 77 ? kWeekly : n < 82 ? kMonthly : kTodo;
}

} // namespace bench_user_table

// Makes the table of the folder dir (ending in a backslash) anew with nRows rows as described
// above (seed: the draw; the same seed and day give the same table). False, with the reason on
// standard output, when it could not be made.
inline bool MakeUserTable(const std::string& dir, long nRows, const std::vector<BenchUser>& users = BenchTwoUsers(),
                          unsigned nSeed = 4711)
{
    using namespace bench_user_table;
    RemoveBenchFolder(dir);
    CreateDirectoryA(dir.c_str(), NULL);
    const COleDateTime now = COleDateTime::GetCurrentTime();
    const long nToday = CDateValue(COleDateTime(now.GetYear(), now.GetMonth(), now.GetDay(), 0, 0, 0)).GetDaySerial();
    std::mt19937 rng(nSeed);
    // The model rows: one of each kind, written as the program writes them.
    std::vector<CDataAppointment> models;
    {
        CDbSession session;
        CTerminTable table(&session, FALSE);
        table.SetUserName(users[0].pszName);
        if (table.OpenMain(dir.c_str(), 0, 0) != DB_OPEN_CREATED) {
            printf("cannot create the table in %s\n", dir.c_str());
            return false;
        }
        for (int k = 0; k < kKinds; ++k) {
            models.push_back(MakeEntry((Kind)k, users[0].pszName, nToday + 3, nToday, rng));
            CDataAppointment written = models.back();
            if (!WriteAppointmentRow(table, written)) {
                printf("cannot write the model rows in %s\n", dir.c_str());
                return false;
            }
        }
    }
    const std::string path = dir + "OX4.DBE";
    std::vector<StoredField> fields;
    unsigned headerLength = 0, recordLength = 0;
    if (!ReadStoredFields(path, fields, headerLength, recordLength))
        return false;
    std::vector<std::string> modelRows(kKinds, std::string(recordLength, ' '));
    {
        FILE* f = fopen(path.c_str(), "rb");
        if (f == NULL)
            return false;
        fseek(f, (long)headerLength, SEEK_SET);
        for (std::string& row : modelRows)
            fread(&row[0], 1, recordLength, f);
        fclose(f);
    }
    CDbSession session;
    CTerminTable table(&session, FALSE);
    if (table.OpenMain(dir.c_str(), 0, 0) == DB_OPEN_FAILED)
        return false;
    CTerminRecordBuffer buffer(&table);
    if (buffer.AttachFields() != 0)
        return false;
    // The check: each model converted here is stored byte for byte as the data layer stored it.
    for (int k = 0; k < kKinds; ++k) {
        const std::string& stored = modelRows[(size_t)k];
        auto text = [&](const char* pszName) {
            for (const StoredField& field : fields)
                if (field.name == pszName)
                    return stored.substr(field.nAt, (size_t)field.nLength);
            return std::string();
        };
        buffer.Clear();
        buffer.PutAppointment(models[(size_t)k]);
        const std::string created = text("ERF_DAT"), changed = text("L_DAT");
        StampRow(buffer, atol(text("RECORDID").c_str()), users[0].pszName,
                 COleDateTime(atoi(created.substr(0, 4).c_str()), atoi(created.substr(4, 2).c_str()),
                              atoi(created.substr(6, 2).c_str()), 0, 0, 0),
                 COleDateTime(atoi(changed.substr(0, 4).c_str()), atoi(changed.substr(4, 2).c_str()),
                              atoi(changed.substr(6, 2).c_str()), 0, 0, 0));
        const std::string made = StoredRecord(fields, recordLength, buffer, stored);
        for (const StoredField& field : fields)
            if (made.compare(field.nAt, (size_t)field.nLength, stored, field.nAt, (size_t)field.nLength) != 0) {
                printf("the table's rows would differ from the program's in %s: \"%s\" where the program stores "
                       "\"%s\"\n",
                       field.name.c_str(), made.substr(field.nAt, (size_t)field.nLength).c_str(),
                       stored.substr(field.nAt, (size_t)field.nLength).c_str());
                return false;
            }
    }
    // The rows.
    int nWeights = 0;
    for (const BenchUser& user : users)
        nWeights += user.nWeight;
    std::unordered_set<long> ids;
    std::string rows;
    rows.reserve((size_t)recordLength * (size_t)nRows);
    for (long n = 0; n < nRows; ++n) {
        int nPick = (int)(rng() % (unsigned)nWeights);
        size_t u = 0;
        while (nPick >= users[u].nWeight)
            nPick -= users[u++].nWeight;
        const Kind kind = DrawKind(rng);
        const long nDay = nToday - 182 + (long)(rng() % 365);
        CDataAppointment a = MakeEntry(kind, users[u].pszName, nDay, nToday, rng);
        long nId;
        do
            nId = 1 + (long)(rng() % 0x7FFFFFFEu);
        while (!ids.insert(nId).second);
        CDateValue created;
        created.SetDaySerial(std::min(nToday, nDay - (long)(rng() % 60)));
        buffer.Clear();
        buffer.PutAppointment(a);
        StampRow(buffer, nId, users[u].pszName, created, created);
        rows += StoredRecord(fields, recordLength, buffer, modelRows[(size_t)kind]);
    }
    table.Close();
    // The rows follow the header directly (the models and the end-of-file mark after them go).
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    SetFilePointer(h, (LONG)headerLength, nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    if (!AppendRawRows(path.c_str(), rows, nRows))
        return false;
    CTerminTable indexed(&session, FALSE);
    if (indexed.OpenMain(dir.c_str(), 0, 0) == DB_OPEN_FAILED || !indexed.RebuildIndexes(TRUE))
        return false;
    return indexed.GetRecCount() == (unsigned)nRows;
}

// Makes the folder to a copy of the folder from (a table made once by MakeUserTable; both ending
// in a backslash): what to held goes. False when a file could not be copied.
inline bool CopyUserTable(const std::string& from, const std::string& to)
{
    RemoveBenchFolder(to);
    CreateDirectoryA(to.c_str(), NULL);
    WIN32_FIND_DATAA find;
    HANDLE hFind = FindFirstFileA((from + "*").c_str(), &find);
    if (hFind == INVALID_HANDLE_VALUE)
        return false;
    bool bCopied = true;
    do
        if (!(find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            bCopied = CopyFileA((from + find.cFileName).c_str(), (to + find.cFileName).c_str(), FALSE) && bCopied;
    while (FindNextFileA(hFind, &find));
    FindClose(hFind);
    return bCopied;
}
