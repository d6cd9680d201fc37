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
