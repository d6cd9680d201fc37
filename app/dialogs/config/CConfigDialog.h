// The dialog "Konfiguration" in which the user edits the program's general settings: reminder
// behaviour, the default reminder and move spans of new entries, the view options, the working
// day and time grid of the day and week views with their two colours, the colour of each user
// and resource, and the public holidays the views show ("Feiertage"). OK writes the controls into the settings object; the user colours go into the
// settings' map at once and Cancel puts back the copy taken when the dialog was made. It counts
// itself open on the document, so the program does not close under it.
#pragma once

#include <afxwin.h>
#include <afxdisp.h>

#include "CCtDEdit.h"
#include "CColorPickerCombo.h"
#include "CItemDataComboBox.h"
#include "CParsedEdit.h"
#include "CUserColorCombo.h"

class CAppSettings;

class CConfigDialog : public CDialog {
    DECLARE_DYNAMIC(CConfigDialog)
public:
    // The settings object stays the caller's; the dialog keeps a copy of its user-colour map.
    CConfigDialog(CAppSettings* pSettings, CWnd* pParent);

    BOOL OnInitDialog() override;

    // The latest minute of a day.
    enum { kLastMinute = 1439 };
    // A time the user stepped with a time field's spin (0 up, else down): one minute, never
    // below 0 nor above the day's last minute.
    static int StepMinute(int nMinutes, short nDirection);

    CComboBox m_cmbMoveUnit;               // 1069
    CComboBox m_cmbRemindUnit;             // 1068
    CColorPickerCombo m_cmbWorkTimeColor;  // 1076
    CColorPickerCombo m_cmbBackColor;      // 1075
    CItemDataComboBox m_cmbTimeUnits;      // 1073
    BOOL m_bAutoUpdate;
    BOOL m_bReminderToFront;
    UINT m_nDefRemindSpan;
    BOOL m_bDefRemind;
    CParsedEdit m_edtRemindSpan;           // 1081
    CParsedEdit m_edtMoveSpan;             // 1083
    BOOL m_bShowWeekNr;
    UINT m_nDefMoveSpan;
    CCtDEdit m_workDayStart;               // 1013
    CCtDEdit m_workDayEnd;                 // 1014
    BOOL m_bShowDataTip;
    CItemDataComboBox m_cmbWeekRows;       // 1080
    BOOL m_bMultiReminderDlg;
    CUserColorCombo m_cmbUser;             // 1097
    BOOL m_bPackOnStart;
    BOOL m_bMarkFilterUser;
    CComboBox m_cmbHolidays;               // 1112: the holidays' regions, item data CHolidays::Region

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnCancel() override;

    // The users whose colours the user may set and every resource as "[®name]".
    void FillUserCombo();

    afx_msg void OnChooseUserColor();
    afx_msg void OnHelpClicked();
    afx_msg void OnDestroy();
    void OnStartTimeDropDown();
    void OnEndTimeDropDown();
    void OnStartTimeSpin(short nDirection);
    void OnEndTimeSpin(short nDirection);
    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

private:
    CAppSettings* m_pSettings;
    CMfxUserColorMap m_savedUserColors;
};
