// Texts of the report jobs (ReportStrings.rc).
#pragma once

#define IDS_REPORT_NO_RECORDS 40025      // "Es sind keine Datensätze vorhanden!"
#define IDS_REPORT_ENGINE_MISSING 41200  // the engine could not be loaded
#define IDS_REPORT_ERROR_FIRST 42050     // engine codes -1, -3, -4, -100, -101, -102, -23, -22, -24, -21
#define IDS_REPORT_ERROR_CAPTION 42061   // "Fehler beim Drucken!"
#define IDS_REPORT_ERROR_OTHER 42062     // any other code, "%d"
#define IDS_REPORT_NO_PRINTER 42065      // -11
