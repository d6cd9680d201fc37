// Resource ids of the collective reminder window (MultiReminderDialog.rc). The controls it shares
// with the single reminder window keep their ids (ReminderResource.h).
#pragma once

#define IDD_MULTI_REMINDER 229
// The private mark, registered in the list as icon IDI_LIST_PRIVATE_MARK.
#define IDI_PRIVATE_MARK 173
#define IDI_LIST_PRIVATE_MARK 4000

#define IDC_REMINDER_LIST 1072
#define IDC_REMINDER_SPAN_LABEL 1098

#define IDS_LIST_DATE_FORMAT 6113        // "%d.%m.%Y %a"
#define IDS_ASK_DELETE_SELECTED 41006    // "Wollen Sie wirklich die markierten Einträge löschen?"
#define IDS_PANEL_MULTISELECTION 42007   // the panel for several selected rows
#define IDS_REMINDER_LIST_TITLES 42102   // the list's column titles
#define IDS_REMINDER_LIST_CAPTION 42103  // "%d Erinnerung(en)"
// The status bar while the window answers several entries at once.
#define IDS_CLOSING_REMINDERS 42110      // "Erinnerungen werden geschlossen..."
#define IDS_POSTPONING_SELECTED 42111    // "Erinnerungen werden verschoben..."
#define IDS_MOVING_SELECTED 42112        // "Einträge werden verlegt..."
#define IDS_DELETING_SELECTED 42113      // "Einträge werden gelöscht..."
