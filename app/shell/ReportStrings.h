// Texts of the report jobs (ReportStrings.rc).
#pragma once

#define IDS_REPORT_NO_RECORDS 40025      // "Es sind keine Datensätze vorhanden!"
#define IDS_REPORT_ENGINE_MISSING 41200  // the engine could not be loaded
#define IDS_REPORT_ERROR_FIRST 42050     // engine codes -1, -3, -4, -100, -101, -102, -23, -22, -24, -21
#define IDS_REPORT_ERROR_CAPTION 42061   // "Fehler beim Drucken!"
#define IDS_REPORT_ERROR_OTHER 42062     // any other code, "%d"
#define IDS_REPORT_NO_PRINTER 42065      // -11
#define IDS_REPORT_CARD_GONE 42063       // a single card's appointment is no longer in the table, "%s"
#define IDS_REPORT_TASK_CARD_GONE 42064  // the same for a to-do

// Titles of the report runs.
#define IDS_REPORT_DESIGN_APPOINTMENT_LIST 7202  // "Terminlisten konfigurieren"
#define IDS_REPORT_DESIGN_TASK_LIST 7203         // "Aufgabenliste konfigurieren"
#define IDS_REPORT_APPOINTMENT_LIST 7206         // "Terminliste ausgeben"
#define IDS_REPORT_TASK_LIST 7207                // "Aufgabenliste ausgeben"
#define IDS_REPORT_DESIGN_APPOINTMENT_CARD 7212  // "Termin Karteikarte konfigurieren"
#define IDS_REPORT_DESIGN_TASK_CARD 7213         // "Aufgaben Karteikarte konfigurieren"
#define IDS_REPORT_TASK_CARDS 7214               // "Aufgaben Karteikarten ausgeben"
#define IDS_REPORT_APPOINTMENT_CARDS 7215        // "Termin Karteikarten ausgeben"

// The names under which layouts see the variables and fields (with 6351 "Benutzer"), and the
// series kinds 0-3 after 6130.
#define IDS_REPORT_NAME_SYMBOLS 7100          // "Symbole"
#define IDS_REPORT_NAME_CURRENT_USER 7101     // "Aktueller Benutzer"
#define IDS_REPORT_NAME_REMINDER 7102         // "Erinnerung"
#define IDS_REPORT_NAME_PRIVATE 7103          // "Privat"
#define IDS_REPORT_NAME_TASK 7104             // "Aufgabe"
#define IDS_REPORT_NAME_DONE 7105             // "Erledigt"
#define IDS_REPORT_NAME_SERIES 7106           // "Serie"
#define IDS_REPORT_NAME_SUBJECT 7107          // "Betreff"
#define IDS_REPORT_NAME_PLACE 7108            // "Ort"
#define IDS_REPORT_NAME_WITH 7109             // "Mit"
#define IDS_REPORT_NAME_NOTES 7110            // "Notizen"
#define IDS_REPORT_NAME_BEGIN 7111            // "Beginn"
#define IDS_REPORT_NAME_END 7112              // "Ende"
#define IDS_REPORT_NAME_SERIES_END 7113       // "Serienende"
#define IDS_REPORT_NAME_SERIES_KIND 7114      // "Serientyp"
#define IDS_REPORT_NAME_PRIORITY 7115         // "Priorität"
#define IDS_REPORT_NAME_PERCENT_DONE 7116     // "% erledigt"
#define IDS_REPORT_NAME_CREATED 7117          // "Erstellt am"
#define IDS_REPORT_NAME_CREATED_BY 7118       // "Erstellt von"
#define IDS_REPORT_NAME_CHANGED 7119          // "Letzte Änderung"
#define IDS_REPORT_NAME_CHANGED_BY 7120       // "Geändert von"
#define IDS_REPORT_NAME_USER 6351             // "Benutzer" (the appointment dialog's text)
#define IDS_REPORT_SERIES_DAILY 6130          // "Täglich", then weekly, monthly, yearly

// The pictures the layouts show (ReportSymbols.rc; 160 is the day view's item picture).
#define IDB_REPORT_REMINDER 157
#define IDB_REPORT_TASK 231
#define IDB_REPORT_PRIVATE 233
#define IDI_REPORT_SERIES 160
#define IDI_REPORT_DONE 162
