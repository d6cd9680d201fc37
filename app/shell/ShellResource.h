// Resource ids of the program OX.exe.
#pragma once

#define IDR_MAINFRAME 128           // document template, main icon, main menu, toolbar, filter bar
#define IDI_TRAY_XP 130             // tray icon (16 x 16) on newer systems
#define IDI_ABOUT 138               // About box icon on older systems
#define IDI_TRAY_OLD 182            // tray icon on older systems
#define IDB_VIEWBAR_LARGE 130       // the view bar's pictures (32 x 32 and 16 x 16)
#define IDB_VIEWBAR_SMALL 131
#define IDB_VIEWBAR_LARGE_8 238     // the same for screens of few colours on older systems
#define IDB_VIEWBAR_SMALL_8 239
#define IDR_TRAY_MENU 161
#define IDD_ABOUTBOX 100
#define IDD_TEST_DIALOG 169

#define IDC_ABOUT_ICON 164
#define IDC_ABOUT_VERSION 1091
#define IDC_ABOUT_COPYRIGHT 1095
#define IDC_ABOUT_SUPPORT 1110
#define IDC_ABOUT_TEST 1111
#define IDC_TEST_RICHEDIT 1047

#define IDS_OLE_INIT_FAILED 100     // "Fehler bei der OLE-Initialisierung. ..."
#define IDS_OLE_SERVER_CLOSE 40061  // the question before closing while clients are connected
#define IDS_DIALOGS_OPEN 40072      // "Ein oder mehrere Dialoge wurden noch nicht beendet. ..."
#define IDS_RICHEDIT_MISSING 40073  // "Die Bibliothek des RichEdit-Steuerelements konnte nicht geladen werden. ..."
#define IDS_SOUND_START 43000
#define IDS_SOUND_EXIT 43001
#define IDS_SOUND_REMINDER 43002
#define IDS_DATA_DIR_MISSING 43010  // the data directory does not exist (names it)
#define IDS_SCRIPT_DATA_DIR_MISSING 43011 // a script's DatabaseDirectory does not exist (names it)

// commands of the main menu, the toolbar and the accelerators
#define ID_VIEW_VIEWBAR 32773
#define ID_NEW_APPOINTMENT 32775
#define ID_NEW_TASK 32776
#define ID_TRAY_NEW_APPOINTMENT 32781
#define ID_TRAY_NEW_TASK 32782
#define ID_VIEW_TASKS 32777
#define ID_VIEW_MONTH 32778
#define ID_VIEW_WEEK 32779
#define ID_VIEW_DAY 32780
#define ID_REFRESH 32784
#define ID_DELETE_ENTRY 32787
#define ID_OPTIONS_GENERAL 32788
#define ID_VIEW_APPOINTMENTS 32790
#define ID_TRAY_CONFIGURE 32804
#define ID_TRAY_VIEW_DAY 32805
#define ID_TRAY_VIEW_WEEK 32806
#define ID_TRAY_VIEW_TASKS 32807
#define ID_TRAY_EXIT 32808
#define ID_TRAY_SHOW 32809
#define ID_REPAIR_REINDEX 32811
#define ID_EDIT_ENTRY 32812
#define ID_GOTO_TODAY 32813
#define ID_REPAIR_REORGANIZE 32815
#define ID_RESET_FILTERS 32816
#define ID_GOTO_RECORD 32818
#define ID_TRAY_POSTPONE_REMINDERS 32819
#define ID_POSTPONE_REMINDERS 32820
#define ID_DELEGATE_ENTRY 32821
#define ID_OPTIONS_SOUNDS 32825
#define ID_SUPPORT_KNOWLEDGEBASE 32827
#define ID_SUPPORT_NEWSGROUPS 32828
#define ID_SUPPORT_AREA 32829
#define ID_OPTIONS_RESOURCES 32857
#define ID_FILE_ICAL_IMPORT 32870
#define ID_FILE_ICAL_EXPORT 32871
#define ID_HELP_TOPICS 40042
#define ID_WEB_HOMEPAGE 40047
#define ID_VIEW_FILTERBAR 59397     // the filter bar's id, toggled by the framework

// the filter bar (dialog template 128)
#define IDC_FILTER_USER 1003
#define IDC_FILTER_APPOINTMENTS 1004
#define IDC_FILTER_TASKS 1005

#define IDS_TOOLBAR_TITLE 7216      // "Symbolleiste"
#define IDS_FILTERBAR_TITLE 7217    // "Filterleiste"
#define IDS_PANE_APPOINTMENT_COUNT 6354 // "Termine: %d"
#define IDS_PANE_TASK_COUNT 6355    // "Aufgaben: %d"
#define IDS_VIEWBAR_FOLDER 6356     // "Ansichten"
#define IDS_VIEWBAR_DAY 6357
#define IDS_VIEWBAR_WEEK 6358
#define IDS_VIEWBAR_MONTH 6359
#define IDS_VIEWBAR_TASKS 6360
#define IDS_VIEWBAR_APPOINTMENTS 6361
#define IDS_TASK_FILTER_FIRST 6500  // the to-do filters 6500-6508
#define IDS_APPOINTMENT_FILTER_FIRST 6520 // the appointment filters 6520-6526
#define IDS_DELEGATE_NO_RIGHT 41007 // the delegate command's prompt without the right
#define IDS_ASK_POSTPONE_ALL 41005  // "Wollen Sie wirklich alle aktiven Erinnerungen verschieben ?"

#define IDS_PANE_USER 59200         // status-bar pane indicators
#define IDS_PANE_APPOINTMENTS 59201
#define IDS_PANE_TODOS 59202

#define WM_TRAY_NOTIFY (WM_USER + 0x65)  // 1125: the tray icon's callback
#ifndef IDC_STATIC
#define IDC_STATIC (-1)
#endif

// the "Ausgabe" menu's output commands and the layout design commands (CMainFrameReports.cpp)
#define ID_REPORT_APPOINTMENT_LIST_PRN 32794  // 32794-32797: appointment list PRN, PRV, HTML, RTF
#define ID_REPORT_TASK_LIST_RTF 32801         // 32798-32801: to-do list PRV, PRN, HTML, RTF
#define ID_DESIGN_APPOINTMENT_LIST 32802
#define ID_DESIGN_TASK_LIST 32803
#define ID_REPORT_APPOINTMENT_LIST_PDF 32823
#define ID_REPORT_TASK_LIST_PDF 32824
#define ID_DESIGN_APPOINTMENT_CARD 32831
#define ID_DESIGN_TASK_CARD 32832
#define ID_REPORT_APPOINTMENT_CARDS_PRN 32834 // 32834-32838: appointment cards; 32839-32842 to-do cards
#define ID_REPORT_TASK_CARDS_RTF 32842
#define ID_REPORT_TASK_CARDS_PDF 32844
