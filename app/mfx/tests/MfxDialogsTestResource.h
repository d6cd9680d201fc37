// Dialogs and strings of the dialog framework, edit field and combo box tests.
#pragma once

#define IDD_MFX_SIZABLE 300
#define IDC_SIZ_LIST 1001
#define IDC_SIZ_OK 1002
#define IDC_SIZ_EDIT 1003
#define IDC_SIZ_NOTE 1004
#define IDC_SIZ_MISSING 1099

// One dialog whole, and the same as its main part with the rest made later from a page template.
#define IDD_MFX_LATE_WHOLE 304
#define IDD_MFX_LATE_MAIN 305
#define IDD_MFX_LATE_PAGE 306
#define IDC_LATE_LABEL 1401
#define IDC_LATE_EDIT 1402
#define IDC_LATE_STATIC 1403
#define IDC_LATE_RADIO 1404
#define IDC_LATE_COMBO 1405
#define IDC_LATE_PARAM 1406
#define IDC_LATE_EX 1407
#define IDC_LATE_OK 1408
#define IDC_LATE_FRAMED 1409

#define IDD_MFX_COLORS 301
#define IDC_COL_STATIC 1101
#define IDC_COL_BUTTON 98
#define IDC_COL_EDIT 1103
#define IDC_COL_LIST 1104
#define IDC_COL_SCROLL 1105

#define IDD_MFX_PARSED 302
#define IDC_PAR_EDIT 1201
#define IDC_PAR_SPAN 1202

#define IDD_MFX_LATE_COMBOS 307
#define IDC_LCB_FIRST 1501
#define IDC_LCB_SYS_DROPDOWN 1502
#define IDC_LCB_DROPDOWN 1503
#define IDC_LCB_SYS_LIST 1504
#define IDC_LCB_LIST 1505
#define IDC_LCB_SYS_NARROW 1506
#define IDC_LCB_NARROW 1507
#define IDC_LCB_LAST 1508
#define IDC_LCB_SYS_OWNER 1509
#define IDC_LCB_OWNER 1510

// The other kinds of drop-down lists the program's dialogs hold, with a default button.
#define IDD_MFX_DROP_LISTS 308
#define IDC_DROP_SORTED 1601
#define IDC_DROP_USERS 1602
#define IDC_DROP_COLOURS 1603
#define IDC_DROP_EXTENDED 1604

#define IDD_MFX_COMBOS 303
#define IDC_CMB_COLOR 1301
#define IDC_CMB_USER 1302
#define IDC_CMB_HISTORY 1303
#define IDC_CMB_ITEMS 1304

#define IDS_TEST_EXTRA_CHARS 1001
