// Schedule tables for the benchmarks that run the program's own code on them: one appointment
// written as the program writes it and copied raw, or rows of staggered entries written one by one.
#pragma once

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AppointmentRows.h"
#include "BenchTable.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDbSession.h"
#include "CTerminTable.h"

// The table of the folder dir (ending in a backslash) made anew: one appointment written as the
// program writes it, then copied raw nRows times with its own record id, subject, user (four users
// taking turns) and first day (indexes made anew afterwards). False when it could not be made.
inline bool MakeModelTable(const std::string& dir, long nRows)
{
    CreateDirectoryA(dir.c_str(), NULL);
    for (const char* name : {"OX4.DBE", "OX4.DBT", "OX4.nt0", "OX4.nt1"})
        DeleteFileA((dir + name).c_str());
    {
        CDbSession session;
        CTerminTable table(&session, FALSE);
        table.SetUserName("MEIER");
        if (table.OpenMain(dir.c_str(), 0, 0) != DB_OPEN_CREATED)
            return false;
        CDataAppointment a;
        a.m_strSubject = "Besprechung";
        a.m_strParticipants = "Herr M\xFCller";
        a.m_strUser = "MEIER";
        a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = 46000;
        a.m_pattern.m_bDefaultEnd = FALSE;
        a.m_pattern.m_nStartTime = 540;
        a.m_pattern.m_nEndTime = 600;
        if (!WriteAppointmentRow(table, a))
            return false;
    }
    const std::string path = dir + "OX4.DBE";
    std::vector<std::pair<std::string, int>> fields;
    unsigned recordLength = 0;
    if (!ReadFieldLayout(path.c_str(), fields, recordLength))
        return false;
    FILE* f = fopen(path.c_str(), "rb");
    if (f == NULL)
        return false;
    unsigned char header[12] = {};
    fread(header, 1, sizeof header, f);
    const unsigned headerLength = header[8] | (header[9] << 8);
    std::string model(recordLength, ' ');
    fseek(f, (long)headerLength, SEEK_SET);
    fread(&model[0], 1, recordLength, f);
    fclose(f);
    const char* users[] = {"MEIER", "HUBER", "SCHMIDT", "WEBER"};
    std::string rows;
    rows.reserve((size_t)recordLength * (nRows - 1));
    for (long n = 1; n < nRows; ++n) {
        std::string row = model;
        size_t at = 1;
        for (const auto& field : fields) {
            char value[64] = "";
            if (field.first == "RECORDID")
                snprintf(value, sizeof value, "%10ld", 2000000 + n);
            else if (field.first == "USER")
                snprintf(value, sizeof value, "%-10s", users[n % 4]);
            else if (field.first == "D_FIRST_OC" || field.first == "D_LAST_OC")
                snprintf(value, sizeof value, "2026%02ld%02ld", 1 + n % 12, 1 + n % 28);
            else if (field.first == "BETREFF")
                snprintf(value, sizeof value, "Besprechung %-40ld", n);
            const size_t length = std::min<size_t>(strlen(value), field.second);
            if (length > 0)
                row.replace(at, length, value, length);
            at += field.second;
        }
        rows += row;
    }
    // the copies follow the model row directly (the end-of-file mark after it goes)
    HANDLE h = CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE)
        return false;
    SetFilePointer(h, (LONG)(headerLength + recordLength), nullptr, FILE_BEGIN);
    SetEndOfFile(h);
    CloseHandle(h);
    if (!AppendRawRows(path.c_str(), rows, nRows))
        return false;
    CDbSession session;
    CTerminTable table(&session, FALSE);
    table.OpenMain(dir.c_str(), 0, 0);
    table.RebuildIndexes(TRUE);
    return table.GetRecCount() == (unsigned)nRows;
}

// nPerDay entries a day of the nDays from nFirst on in the table of the folder dir (made when
// missing), at staggered times with places and partners, of the users Anna and Bert. False when a
// row could not be written.
inline bool WriteStaggeredDays(CDbSession& session, const std::string& dir, long nFirst, int nDays, int nPerDay)
{
    CTerminTable table(&session, FALSE);
    table.SetUserName("Anna");
    if (table.OpenMain(dir.c_str(), 0, 0) == DB_OPEN_FAILED)
        return false;
    for (int day = 0; day < nDays; ++day)
        for (int i = 0; i < nPerDay; ++i) {
            CDataAppointment a;
            a.m_strSubject.Format("Besprechung Vertrieb %d", i);
            a.m_strPlace = i % 2 ? "Raum 4" : "";
            a.m_strParticipants = "Herr M\xFCller";
            a.m_strUser = i % 3 ? "Anna" : "Bert";
            a.m_bPrivate = i % 5 == 0;
            a.m_bRemind = i % 4 == 0;
            a.m_pattern.m_nPatternStart = a.m_pattern.m_nPatternEnd = nFirst + day;
            a.m_pattern.m_bDefaultEnd = FALSE;
            a.m_pattern.m_nStartTime = (short)(420 + (i * 37) % 660);
            a.m_pattern.m_nEndTime = (short)(a.m_pattern.m_nStartTime + 30 + (i % 4) * 30);
            if (!WriteAppointmentRow(table, a))
                return false;
        }
    return true;
}

// A data controller of the user on the table of dir with the update thread asleep and every
// user's entries in its maps (no filter user).
inline std::unique_ptr<CDataController> StartModelController(const std::string& dir, const char* pszUser = "MEIER")
{
    CControllerTimings timings;
    timings.dwUpdateInterval = INFINITE;
    auto controller = std::make_unique<CDataController>(dir.c_str(), pszUser, (CTimerLibrary*)NULL, &timings);
    controller->SetFilterUser("");
    return controller;
}
