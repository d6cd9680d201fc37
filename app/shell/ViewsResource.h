// Resource ids of the views of the main window's working area (Views.rc).
#pragma once

#define IDD_VIEW_DAYS 143           // form of the day and week view
#define IDC_DAYS_GRID 1000          // its day and week grid
#define IDI_DAYS_ITEM_IMAGE 160     // the picture handed to the grid
#define IDI_DATATIP 172             // the data tip's icon on systems before XP
#define IDR_DAYS_MENU 172           // context menu of the day and week view

#define IDS_VIEW_UPDATING 50007     // "Ansicht wird aktualisiert..."

// commands of the entries shown in a view (the main menu carries most of them too)
#define ID_VIEWS_NEW_APPOINTMENT 32775
#define ID_VIEWS_NEW_TASK 32776
#define ID_VIEWS_DELETE_ENTRY 32787
#define ID_VIEWS_EDIT_ENTRY 32812
#define ID_VIEWS_GOTO_RECORD 32818
#define ID_VIEWS_POSTPONE_REMINDERS 32820
#define ID_VIEWS_DELEGATE_ENTRY 32821
#define ID_VIEWS_PRINT_CARD 32845

// the month view (view mode 2) and the month-calendar navigator
#define IDD_VIEW_MONTH 104          // form of the month view
#define IDC_MONTH_GRID 1002         // its month grid
#define IDD_VIEW_MONTHCAL 106       // form of the navigator
#define IDC_MONTHCAL_RIGHT 1006     // the calendar of the following month
#define IDC_MONTHCAL_LEFT 1007      // the main calendar
// the month view's day pictures (private, reminder, series, more than three entries), in the
// order the view hands them to the grid; the report jobs draw the same pictures
#define IDB_DAY_REMINDER 157
#define IDB_DAY_SERIES 159
#define IDB_DAY_PRIVATE 233
#define IDB_DAY_PRIVATE_REMINDER 234
#define IDB_DAY_PRIVATE_REMINDER_SERIES 32385
#define IDB_DAY_REMINDER_SERIES 32386
#define IDB_DAY_PRIVATE_SERIES 32387
#define IDB_DAY_MORE 32388
#define IDB_DAY_MORE_REMINDER 32389
#define IDB_DAY_MORE_SERIES 32390
#define IDB_DAY_MORE_PRIVATE 32391
#define IDB_DAY_MORE_ALL 32392
#define IDB_DAY_MORE_PRIVATE_REMINDER 32393
#define IDB_DAY_MORE_REMINDER_SERIES 32394
#define IDB_DAY_MORE_PRIVATE_SERIES 32395

#define IDS_MONTH_FULL_FIRST 6000   // "Januar" .. "Dezember" (6000 .. 6011)
#define IDS_WEEKDAY_MONDAY 6040     // "Montag" .. "Sonntag" (6040 .. 6046)
#define IDS_DAYTIP_COUNT 6363       // "Termine:  %d\n"

// the appointment list (view mode 3) and the to-do list (view mode 4 and the side view's pane)
#define IDD_VIEW_APPLIST 162        // form of the appointment list
#define IDC_APPLIST_BROWSER 1071    // its list
#define IDD_VIEW_TODOLIST 108       // form of the to-do list
#define IDC_TODOLIST_BROWSER 1008   // its list
#define IDI_LIST_PRIORITY_FIRST 176 // the priority icons 176 .. 180 (priority "1" or other, "2" .. "5")
#define IDS_APPLIST_TITLES 42100    // the appointment list's column titles
#define IDS_TODOLIST_TITLES 42101   // the to-do list's column titles
#define IDS_LIST_MINUTES 42108      // "Minuten"
#define IDS_LIST_HOURS 42109        // "Stunden"
#define IDS_LIST_NO_END 50013       // "kein Ende"
