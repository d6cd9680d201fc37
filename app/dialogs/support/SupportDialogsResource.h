// Resource ids of the resource list dialog and the support information dialog.
#pragma once

#define IDD_RESOURCE_CONFIG 168
#define IDD_SUPPORT_INFO 227

#define IDC_RESOURCE_ADD 166
#define IDC_RESOURCE_DELETE 161
#define IDC_RESOURCE_LIST 1071
#define IDC_RESOURCE_HELP 18
#define IDC_SUPPORT_TEXT 1088
#define IDC_SUPPORT_COPY 1089

#define IDS_RESOURCE_TITLES 42104        // "Ressourcen"
#define IDS_RESOURCE_BAD_NAME 42105      // a name holding a character the user filter strips
#define IDS_RESOURCE_SAVE_FAILED 42106   // "ox_res.ini" could not be written
