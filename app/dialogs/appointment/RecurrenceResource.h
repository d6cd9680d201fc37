// Resource ids of the recurrence dialog: its template, controls and texts (RecurrenceDialog.rc).
// The unit texts 6100 and 6101 ("Minute(n);1", "Stunde(n);60") are the appointment dialog's.
#pragma once

#define IDD_RECURRENCE 142

// "Termin": time of day and duration
#define IDC_REC_START_TIME 1013
#define IDC_REC_END_TIME 1014
#define IDC_REC_DURATION 1044
#define IDC_REC_DURATION_UNIT 1068
// "Serienmuster": the kind ...
#define IDC_REC_DAILY 1018
#define IDC_REC_WEEKLY 1019
#define IDC_REC_MONTHLY 1020
#define IDC_REC_YEARLY 1021
// ... and the controls of the four kinds, on top of each other
#define IDC_REC_EVERY_LABEL 1034
#define IDC_REC_NUMBER 1026
#define IDC_REC_NUMBER_LABEL 1035
#define IDC_REC_MONTH 1037
#define IDC_REC_MONTH_INTERVAL 1036
#define IDC_REC_SUNDAY 1027
#define IDC_REC_MONDAY 1028
#define IDC_REC_TUESDAY 1029
#define IDC_REC_WEDNESDAY 1030
#define IDC_REC_THURSDAY 1031
#define IDC_REC_FRIDAY 1032
#define IDC_REC_SATURDAY 1033
#define IDC_REC_FIRST_WAY 1038
#define IDC_REC_SECOND_WAY 1039
#define IDC_REC_MONTHS_LABEL 1040
#define IDC_REC_INSTANCE 1041
#define IDC_REC_WEEKDAY 1042
#define IDC_REC_IN_LABEL 1043
#define IDC_REC_INSTANCE_INTERVAL 1045
#define IDC_REC_INSTANCE_MONTH 1046
#define IDC_REC_INSTANCE_MONTHS_LABEL 1047
// "Seriendauer"
#define IDC_REC_START_DATE 1015
#define IDC_REC_NO_END 1023
#define IDC_REC_TEN_YEARS 1024
#define IDC_REC_END_ON 1025
#define IDC_REC_END_DATE 1016
#define IDC_REC_HELP 18

// texts
#define IDS_MONTH_JANUARY 6000        // "Januar" .. "Dezember" (6000 .. 6011)
#define IDS_WEEKDAY_MONDAY 6040       // "Montag" .. "Sonntag" (6040 .. 6046)
#define IDS_INSTANCE_FIRST 6090       // "ersten" .. "letzten" (6090 .. 6094)
#define IDS_REC_IN 7000               // "im"
#define IDS_REC_EVERY_WORKDAY 7208    // "Jeden &Arbeitstag"
#define IDS_REC_DAYS 7209             // "Tag(e)"
#define IDS_REC_EACH 7210             // "jedes"
#define IDS_REC_EVERY 7211            // "Jede/Alle"
#define IDS_REC_NO_WEEKDAY 40077      // "Bei wöchentlichen Serienterminen sollte mindestens ein Wochentag ..."
