// The iCalendar exchange on 10,000 entries (goals: an export under 2 s, an import under 10 s): a
// data controller with the program's waits and the timer library on a data directory of its own.
//   export   10,000 entries (a tenth weekly series, a fifth to-dos, a third with a reminder) written
//            straight into the table, the controller started, then CICalExport::Run to a file
//            (median of 3);
//   import   a file of 10,000 events (times in UTC and in the machine's zone, all-day events, a
//            tenth weekly series, alarms) into an empty data directory through CICalImport, then the same file
//            again (every entry unchanged).
#include <afxdisp.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

#include "BenchClock.h"
#include "BenchICalMixRecord.h"
#include "BenchRuns.h"
#include "BenchTable.h"
#include "CDataAppointment.h"
#include "CDataController.h"
#include "CICalDateTime.h"
#include "CICalExport.h"
#include "CICalImport.h"
#include "CICalReport.h"
#include "CICalTimeZone.h"
#include "CICalWriter.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"

namespace {

const long kEntries = getenv("OX_ICAL_COUNT") ? atol(getenv("OX_ICAL_COUNT")) : 10000;

std::string Folder(const char* pszName)
{
    char szTemp[MAX_PATH];
    GetTempPathA(sizeof szTemp, szTemp);
    std::string path = std::string(szTemp) + pszName + std::to_string(GetCurrentProcessId()) + "\\";
    RemoveBenchFolder(path);
    CreateDirectoryA(path.c_str(), NULL);
    return path;
}

void WriteEntries(CDataController& controller, long nCount, long nFirstDay)
{
    CTerminRecordBuffer row(controller.GetAppointmentTable());
    row.AttachFields();
    for (long i = 0; i < nCount; ++i) {
        CDataAppointment record = ICalMixRecord(i, nFirstDay, "BENCH");
        row.Clear();
        row.PutAppointment(record);
        row.SetFieldValue("USER", "BENCH");
        row.WriteRecord();
        row.UnlockRecord();
    }
}

std::string EventsFile(long nCount, long nFirstDay)
{
    // The machine's zone, as a file of a calendar of the same place brings it.
    const CICalTimeZone zone = CICalTimeZone::Machine();
    CICalWriter header;
    header.Begin("VCALENDAR");
    header.Line("VERSION", "2.0");
    header.Line("PRODID", "-//Bench//DE");
    zone.Write(header);
    std::string text = header.GetData();
    const std::string zoneParam = "TZID=\"" + zone.GetId() + "\"";
    char sz[512];
    for (long i = 0; i < nCount; ++i) {
        const std::string day = CICalDateTime::FormatDay(nFirstDay + i % 700);
        text += "BEGIN:VEVENT\r\n";
        snprintf(sz, sizeof sz, "UID:bench-%ld@example.org\r\nDTSTAMP:20240101T120000Z\r\nSEQUENCE:0\r\n", i);
        text += sz;
        snprintf(sz, sizeof sz, "SUMMARY:Termin %ld \xC3\xBC" "ber M\xC3\xA4rz\\, Raum %ld\r\nLOCATION:Raum %ld\r\n"
                 "DESCRIPTION:Tagesordnung:\\n1. Bericht\\n2. Verschiedenes\r\n", i, i % 17, i % 17);
        text += sz;
        if (i % 7 == 3)
            text += "DTSTART;VALUE=DATE:" + day + "\r\n";
        else if (i % 2 == 0)
            text += "DTSTART:" + day + "T080000Z\r\nDTEND:" + day + "T090000Z\r\n";
        else
            text += "DTSTART;" + zoneParam + ":" + day + "T100000\r\nDTEND;" + zoneParam + ":" + day + "T113000\r\n";
        if (i % 10 == 1)
            text += "RRULE:FREQ=WEEKLY;COUNT=20\r\n";
        if (i % 3 == 0)
            text += "BEGIN:VALARM\r\nACTION:DISPLAY\r\nDESCRIPTION:Erinnerung\r\nTRIGGER:-PT15M\r\nEND:VALARM\r\n";
        text += "END:VEVENT\r\n";
    }
    return text + "END:VCALENDAR\r\n";
}

} // namespace

int main()
{
    ::CoInitialize(NULL);
    const long nFirstDay = CICalDateTime::DayOf(2025, 1, 6);
    {
        const std::string folder = Folder("ox_bench_ical_export_");
        {
            CDataController controller(folder.c_str(), "BENCH");
            WriteEntries(controller, kEntries, nFirstDay);
        }
        CDataController controller(folder.c_str(), "BENCH");
        const std::string file = folder + "export.ics";
        long nWritten = 0;
        const BenchFigures figures = BenchTime(3, [&] {
            CICalReport report;
            CString strError;
            nWritten = CICalExport::Run(controller, "BENCH", file.c_str(), report, strError);
        });
        printf("export: %ld entries to %ld components: median %.0f ms, slowest %.0f ms (goal 2,000 ms)\n", kEntries,
               nWritten, figures.dMedian, figures.dSlowest);
    }
    {
        const std::string folder = Folder("ox_bench_ical_import_");
        const std::string data = EventsFile(kEntries, nFirstDay);
        CDataController controller(folder.c_str(), "BENCH");
        for (int nRun = 0; nRun < 2; ++nRun) {
            CICalReport report;
            CString strError;
            const double dStart = BenchNow();
            const long nTaken = CICalImport::RunData(controller, "BENCH", data, report, strError);
            const double dSeconds = BenchNow() - dStart;
            printf("import %s: %ld events, %ld entries made or changed, %d made, %d unchanged, %d adjusted: %.0f ms%s\n",
                   nRun == 0 ? "into an empty directory" : "of the same file again", kEntries, nTaken, report.m_nMade,
                   report.m_nUnchanged, report.m_nAdjusted, dSeconds * 1000, nRun == 0 ? " (goal 10,000 ms)" : "");
        }
    }
    return 0;
}
