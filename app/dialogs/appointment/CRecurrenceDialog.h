// The dialog in which the recurrence pattern of an appointment series is edited: the time of day
// and duration, the kind (daily, weekly, monthly, yearly) with its parameters and the range of the
// series (start date and an end date, no end, or ten years).
//
// It works on the series it is given and writes it only when OK passed every check; DoModal then
// answers IDOK. Cancel, and a refused OK followed by Cancel, leave the series as it was. The fields
// of the kinds not chosen keep their values (a series switched from monthly to weekly keeps its
// day of month and instance).
#pragma once

#include <afxwin.h>
#include <afxdisp.h>

#include "CCtDEdit.h"
#include "CDataSerienTermin.h"
#include "CItemDataComboBox.h"
#include "CParsedEdit.h"

class CRecurrenceDialog : public CDialog {
    DECLARE_DYNAMIC(CRecurrenceDialog)
public:
    // pSeries: the series to edit (kept by pointer); bAllDay: the entry lasts all day, its times
    // cannot be changed here.
    CRecurrenceDialog(CDataSerienTermin* pSeries, BOOL bAllDay, CWnd* pParent);

    BOOL OnInitDialog() override;

    // The shown duration for the minutes between start and end: whole hours above 60 minutes as
    // hours (unit 60), anything else as minutes (unit 1).
    static void DurationFor(int nMinutes, UINT& nNumber, int& nUnitMinutes);
    // A stored number shown in a field: below 1 it shows 1, above nMost it shows nMost.
    static int ShownNumber(int nValue, int nMost);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;

    // Hides the controls of every kind; each kind's handler then shows its own.
    void HidePatternControls();
    void ShowControls(const int* pIds, int nCount);
    void SetCaption(int nId, LPCTSTR lpszText);
    void SetCaption(int nId, UINT nStringId);
    // 1039 takes 1038's height and the given multiple of its width (its position kept).
    void SizeSecondWay(int nWidthFactor);
    void SetNumberLimit(int nLimit);
    void FillCombo(CItemDataComboBox& combo, UINT nFirstString, int nCount, const DWORD_PTR* pData);
    // The entry of the item data; the first entry when the list has none.
    void SelectData(CItemDataComboBox& combo, DWORD_PTR dwValue);
    // The item data of the selection (of the first entry when none is selected).
    WORD SelectedData(CItemDataComboBox& combo);
    int NumberIn(int nId);
    int GetTimeUnit() const;
    void ApplyEndRule();

    afx_msg void OnDaily();
    afx_msg void OnWeekly();
    afx_msg void OnMonthly();
    afx_msg void OnYearly();
    afx_msg void OnHelpClicked();
    afx_msg void OnDurationChange();

    void OnStartDateDropDown();
    void OnEndDateDropDown();
    void OnStartTimeDropDown();
    void OnEndTimeDropDown();
    void OnStartTimeSpin(short nDirection);
    void OnEndTimeSpin(short nDirection);
    void OnEndDateChange();

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CParsedEdit m_instanceIntervalEdit; // 1045
    CParsedEdit m_monthIntervalEdit;    // 1036
    CParsedEdit m_numberEdit;           // 1026
    CParsedEdit m_durationEdit;         // 1044
    CItemDataComboBox m_instanceCombo;      // 1041
    CItemDataComboBox m_unitCombo;          // 1068
    CItemDataComboBox m_weekdayCombo;       // 1042
    CItemDataComboBox m_instanceMonthCombo; // 1046
    CItemDataComboBox m_monthCombo;         // 1037
    CCtDEdit m_startDate;                   // 1015
    CCtDEdit m_endTime;                     // 1014
    CCtDEdit m_endDate;                     // 1016
    CCtDEdit m_startTime;                   // 1013

    int m_nKind;    // radio group 1018
    int m_nEndKind; // radio group 1023
    int m_nWay;     // radio group 1038
    CString m_strNumber;           // 1026
    CString m_strMonthInterval;    // 1036
    CString m_strInstanceInterval; // 1045
    int m_nUnitIndex;          // 1068
    int m_nInstanceIndex;      // 1041
    int m_nMonthIndex;         // 1037
    int m_nInstanceMonthIndex; // 1046
    int m_nWeekdayIndex;       // 1042
    UINT m_nDuration;          // 1044

    CDataSerienTermin* m_pSeries;
    BOOL m_bAllDay;
    // Set while OnInitDialog fills the fields: their changes then are not the user's.
    BOOL m_bFilling;
};
