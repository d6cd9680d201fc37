// Resource ids of the appointment filter dialog (FilterDialogs.rc).
#pragma once

#define IDD_APPOINTMENT_FILTER 175
// the help id of the filter dialogs
#define IDH_FILTER_DIALOGS 166

#define IDC_FILTER_SUBJECT_LABEL 1052
#define IDC_FILTER_SUBJECT_ON 1093
#define IDC_FILTER_SUBJECT 1039
#define IDC_FILTER_WITH_LABEL 1057
#define IDC_FILTER_WITH_ON 1094
#define IDC_FILTER_WITH 1043
#define IDC_FILTER_USER_LABEL 1065
#define IDC_FILTER_USER_ON 1096
#define IDC_FILTER_USER 1076
#define IDC_FILTER_PRIVATE 1064
#define IDC_FILTER_REMINDER 1070
#define IDC_FILTER_SERIES 1046
#define IDC_FILTER_ACTIVE 1071
#define IDC_FILTER_HELP 18

// The to-do filter dialog: the appointment filter's ids, and the priority range and the status.
#define IDD_TODO_FILTER 230
#define IDC_FILTER_PRIORITY_LABEL 1056
#define IDC_FILTER_PRIORITY_ON 1097
#define IDC_FILTER_PRIORITY_FROM 1108
#define IDC_FILTER_PRIORITY_TO_LABEL 1058
#define IDC_FILTER_PRIORITY_TO 1109
#define IDC_FILTER_STATUS_LABEL 1055
#define IDC_FILTER_STATUS_ON 1098
#define IDC_FILTER_STATUS 1086

// The delegate dialog.
#define IDD_DELEGATE 228
#define IDC_DELEGATE_USER 1097
#define IDC_DELEGATE_DELETE_ORIGINAL 1093
#define IDC_DELEGATE_LINE 1061
// "Bitte wählen Sie den Benutzer oder die Ressource, an die delegiert wird."
#define IDS_DELEGATE_NO_TARGET 6432
// A filter value with all three quote characters.
#define IDS_FILTER_THREE_QUOTES 6433
