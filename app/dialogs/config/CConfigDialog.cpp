/*
 * Shows the values of a CAppSettings object for editing and writes them back on OK. OnInitDialog
 * loads them into members and controls, and OnOK reads them back and saves; a stored value that no
 * list entry matches shows as no selection and survives OK unchanged. User colours take another
 * path: they change in the settings as soon as they are chosen, and OnCancel restores the copy
 * made by the constructor. The spin handlers move the other end of the working day along when the
 * two times meet.
 */
#include "CConfigDialog.h"

#include <afxdlgs.h>

#include <algorithm>

#include "AppointmentResource.h"
#include "CAppSettings.h"
#include "CAppointmentFilterDialog.h"
#include "CDataApplication.h"
#include "CDataUserSource.h"
#include "CHolidays.h"
#include "CLateComboBox.h"
#include "CSkinHookGuard.h"
#include "ConfigDialogResource.h"
#include "FieldDropDown.h"
#include "SharedDialogHandlers.h"

namespace {

// The span edits take two digits.
const int kSpanDigits = 2;
// The work day's end shown when the stored end is not after the start.
const int kDefaultWorkDayLength = 60;

// Keeps a stored time within one day: -5 becomes 0 and 1500 becomes 1439.
int ClampMinute(int nMinutes) { return std::clamp(nMinutes, 0, (int)CConfigDialog::kLastMinute); }

// The selected index, or the stored value when the list shows no selection.
int SelectedIndexOr(const CComboBox& combo, int nStored)
{
    // For lists whose position is itself the stored value, such as the reminder and move units.
    // Reordering such a list would change the meaning of settings already saved.
    const int nIndex = combo.GetCurSel();
    return nIndex >= 0 ? nIndex : nStored;
}

// For lists whose entries carry the stored value as item data, so that their order is free.
int SelectedDataOr(const CComboBox& combo, int nStored)
{
    const int nIndex = combo.GetCurSel();
    return nIndex >= 0 ? (int)combo.GetItemData(nIndex) : nStored;
}

COLORREF SelectedColorOr(const CColorPickerCombo& combo, COLORREF crStored)
{
    // CLR_INVALID means that no colour is selected. Together with ShowColor this lets a stored
    // colour outside the fixed ones pass through the dialog untouched: it shows as no selection,
    // and OK writes the old value back.
    const COLORREF cr = combo.GetSelectedColor();
    return cr != CLR_INVALID ? cr : crStored;
}

// Selects the colour's entry; a colour not among the fixed ones leaves the list without a
// selection.
void ShowColor(CColorPickerCombo& combo, COLORREF cr)
{
    if (combo.SelectColor(cr) >= CColorPickerCombo::kFixedColors)
        combo.SetCurSel(-1);
}

// Selects the entry of the index; an index outside the list leaves it without a selection.
void ShowIndex(CComboBox& combo, int nIndex)
{
    combo.SetCurSel(nIndex >= 0 && nIndex < combo.GetCount() ? nIndex : -1);
}

// The target is emptied first, so entries it gained since the copy was taken disappear as well.
// The two maps must be different objects, or the source would be emptied before it is read.
void CopyColors(const CMfxUserColorMap& from, CMfxUserColorMap& to)
{
    to.RemoveAll();
    for (POSITION pos = from.GetStartPosition(); pos != NULL;) {
        CString strName;
        COLORREF cr = 0;
        from.GetNextAssoc(pos, strName, cr);
        to.SetAt(strName, cr);
    }
}

} // namespace

IMPLEMENT_DYNAMIC(CConfigDialog, CDialog)

BEGIN_MESSAGE_MAP(CConfigDialog, CDialog)
ON_BN_CLICKED(IDC_CONFIG_CHOOSE_COLOR, OnChooseUserColor)
ON_BN_CLICKED(IDC_CONFIG_HELP, OnHelpClicked)
ON_WM_DESTROY()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CConfigDialog, CDialog)
ON_EVENT(CConfigDialog, IDC_CONFIG_WORK_DAY_START, 1, OnStartTimeDropDown, VTS_NONE)
ON_EVENT(CConfigDialog, IDC_CONFIG_WORK_DAY_END, 1, OnEndTimeDropDown, VTS_NONE)
ON_EVENT(CConfigDialog, IDC_CONFIG_WORK_DAY_START, 2, OnStartTimeSpin, VTS_I2)
ON_EVENT(CConfigDialog, IDC_CONFIG_WORK_DAY_END, 2, OnEndTimeSpin, VTS_I2)
END_EVENTSINK_MAP()

CConfigDialog::CConfigDialog(CAppSettings* pSettings, CWnd* pParent)
    : CDialog(IDD_CONFIG, pParent), m_bAutoUpdate(FALSE), m_bReminderToFront(FALSE), m_nDefRemindSpan(0),
      m_bDefRemind(FALSE), m_bShowWeekNr(FALSE), m_nDefMoveSpan(0), m_bShowDataTip(FALSE), m_bMultiReminderDlg(FALSE),
      m_bPackOnStart(FALSE), m_bMarkFilterUser(FALSE), m_pSettings(pSettings)
{
    // (the template's combo boxes that are made when first used)
    CLateComboBox::Register();
    // Taken before the dialog can change anything. pSettings must not be NULL and must outlive the
    // dialog, which works on the caller's object throughout.
    CopyColors(m_pSettings->m_userColors, m_savedUserColors);
}

void CConfigDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CONFIG_MOVE_UNIT, m_cmbMoveUnit);
    DDX_Control(pDX, IDC_CONFIG_REMIND_UNIT, m_cmbRemindUnit);
    DDX_Control(pDX, IDC_CONFIG_WORK_COLOR, m_cmbWorkTimeColor);
    DDX_Control(pDX, IDC_CONFIG_BACK_COLOR, m_cmbBackColor);
    DDX_Control(pDX, IDC_CONFIG_TIME_UNITS, m_cmbTimeUnits);
    DDX_Control(pDX, IDC_CONFIG_WORK_DAY_START, m_workDayStart);
    DDX_Control(pDX, IDC_CONFIG_WORK_DAY_END, m_workDayEnd);
    DDX_Control(pDX, IDC_CONFIG_WEEK_ROWS, m_cmbWeekRows);
    DDX_Control(pDX, IDC_CONFIG_USER, m_cmbUser);
    DDX_Control(pDX, IDC_CONFIG_HOLIDAYS, m_cmbHolidays);
    DDX_Check(pDX, IDC_CONFIG_AUTO_UPDATE, m_bAutoUpdate);
    DDX_Check(pDX, IDC_CONFIG_REMINDER_TO_FRONT, m_bReminderToFront);
    DDX_Check(pDX, IDC_CONFIG_REMIND, m_bDefRemind);
    DDX_Check(pDX, IDC_CONFIG_WEEK_NUMBERS, m_bShowWeekNr);
    DDX_Check(pDX, IDC_CONFIG_DATA_TIPS, m_bShowDataTip);
    DDX_Check(pDX, IDC_CONFIG_MULTI_REMINDER, m_bMultiReminderDlg);
    DDX_Check(pDX, IDC_CONFIG_PACK_ON_START, m_bPackOnStart);
    DDX_Check(pDX, IDC_CONFIG_MARK_FILTER_USER, m_bMarkFilterUser);
    // Both spans are read as unsigned numbers, so an empty edit fails the exchange and OnOK stops
    // before it writes a setting.
    DDX_Text(pDX, IDC_CONFIG_REMIND_SPAN, m_nDefRemindSpan);
    DDX_Text(pDX, IDC_CONFIG_MOVE_SPAN, m_nDefMoveSpan);
}

BOOL CConfigDialog::OnInitDialog()
{
    // The plain values are put into members before CDialog::OnInitDialog, which runs the exchange
    // that shows them. The lists and time fields come after it, because only that exchange ties
    // them to their windows.
    CAppSettings& s = *m_pSettings;
    m_bAutoUpdate = s.m_bAutoUpdate;
    m_bReminderToFront = s.m_bReminderToFront;
    m_bDefRemind = s.m_bDefRemind;
    m_nDefRemindSpan = (UINT)s.m_nDefRemindSpan;
    m_bShowWeekNr = s.m_bShowWeekNr;
    m_nDefMoveSpan = (UINT)s.m_nDefMoveSpan;
    m_bShowDataTip = s.m_bShowDataTip;
    m_bMultiReminderDlg = s.m_bMultiReminderDlg;
    m_bPackOnStart = s.m_bPackOnStart;
    m_bMarkFilterUser = s.m_bMarkFilterUser;

    // Subclassing fills the colour lists; the members go into the check boxes and edits.
    CDialog::OnInitDialog();
    // Counted open: the program refuses to close under it.
    CountDialogOpened();
    SetHelpID(IDH_CONFIG);

    ShowColor(m_cmbWorkTimeColor, s.m_crDayViewWorkTime);
    ShowColor(m_cmbBackColor, s.m_crDayViewBgnd);

    CItemDataComboBox::AddTokenStrings(m_cmbTimeUnits, IDS_CONFIG_GRID_10, IDS_CONFIG_GRID_60);
    // The grid is found by its item data, whereas the two unit lists below are set by position;
    // OnOK reads each list back in the same manner.
    m_cmbTimeUnits.SelectItemData((DWORD_PTR)s.m_nDayViewTimeUnits);

    CItemDataComboBox::AddTokenStrings(m_cmbRemindUnit, IDS_LEAD_UNIT_MINUTES, IDS_LEAD_UNIT_DAYS);
    ShowIndex(m_cmbRemindUnit, s.m_nDefRemindUnit);
    CItemDataComboBox::AddTokenStrings(m_cmbMoveUnit, IDS_LEAD_UNIT_MINUTES, IDS_LEAD_UNIT_DAYS);
    ShowIndex(m_cmbMoveUnit, s.m_nDefMoveUnit);

    // Stored times outside the day show clamped; an end not after the start shows an hour later.
    const int nStart = ClampMinute(s.m_nWorkDayStart);
    const int nEnd = ClampMinute(s.m_nWorkDayEnd);
    m_workDayStart.SetTime((short)nStart);
    // Start 1020 with a stored end of 900 shows the end as 1080. Start 1410 would give 1470, which
    // is cut to 1439, and a start of 1439 shows the same minute for both.
    m_workDayEnd.SetTime((short)(nEnd > nStart ? nEnd : std::min(nStart + kDefaultWorkDayLength, (int)kLastMinute)));

    CItemDataComboBox::AddTokenStrings(m_cmbWeekRows, IDS_CONFIG_WEEK_WORKDAYS, IDS_CONFIG_WEEK_ALL_DAYS);
    m_cmbWeekRows.SelectItemData((DWORD_PTR)s.m_nWeekViewRows);

    m_edtRemindSpan.SubclassEdit(IDC_CONFIG_REMIND_SPAN, this, PES_DIGITS);
    // Two digits allow spans up to 99.
    m_edtRemindSpan.LimitText(kSpanDigits);
    m_edtMoveSpan.SubclassEdit(IDC_CONFIG_MOVE_SPAN, this, PES_DIGITS);
    m_edtMoveSpan.LimitText(kSpanDigits);

    FillUserCombo();

    // none, the nationwide holidays, the states in the order of their names
    for (int nRegion = 0; nRegion < CHolidays::kRegionCount; ++nRegion)
        m_cmbHolidays.SetItemData(m_cmbHolidays.AddString(CHolidays::GetRegionName(nRegion)), (DWORD_PTR)nRegion);
    // The region is used as a position here, while OnOK reads it from the item data. The two agree
    // as long as the entries stand in the order of their region numbers.
    ShowIndex(m_cmbHolidays, s.m_nHolidayRegion);

    // The owner-drawn lists as high as the plain ones.
    const LRESULT nHeight = m_cmbWeekRows.SendMessage(CB_GETITEMHEIGHT, (WPARAM)-1);
    // Item -1 is the closed field of a combo box, not a row of its list. A failed query returns a
    // negative value, and the heights are then left as they are.
    if (nHeight > 0) {
        for (CComboBox* pCombo : {(CComboBox*)&m_cmbUser, (CComboBox*)&m_cmbWorkTimeColor, (CComboBox*)&m_cmbBackColor})
            pCombo->SendMessage(CB_SETITEMHEIGHT, (WPARAM)-1, nHeight);
    }
    return TRUE;
}

// Selects the user working now, or the first entry if there is no current user or the name is not
// found. The list is asked for without the entry for all users, since a colour belongs to a single
// name.
void CConfigDialog::FillUserCombo()
{
    m_cmbUser.SetUserColorMap(&m_pSettings->m_userColors);
    CAppointmentFilterDialog::FillUserList(m_cmbUser, FALSE);
    CDataApplication* pApp = CDataApplication::Get();
    CDataUserSource* pSource = pApp != NULL ? pApp->GetUserSource() : NULL;
    const CString strCurrent = pSource != NULL ? pSource->GetCurrentUser() : CString();
    const int nIndex = strCurrent.IsEmpty() ? -1 : m_cmbUser.FindString(-1, strCurrent);
    m_cmbUser.SetCurSel(nIndex >= 0 ? nIndex : 0);
}

// The entry's whole text is the key of the colour map, for a resource including its brackets and
// mark. A name that has no colour in the map is passed over without a message.
void CConfigDialog::OnChooseUserColor()
{
    const int nIndex = m_cmbUser.GetCurSel();
    if (nIndex < 0)
        return;
    CString strName;
    m_cmbUser.GetLBText(nIndex, strName);
    COLORREF cr = 0;
    if (!m_pSettings->m_userColors.Lookup(strName, cr))
        return;
    INT_PTR nResult;
    COLORREF crChosen;
    {
        // The block limits the guard to the life of the colour dialog; the result and the colour
        // are declared outside it because they are needed afterwards.
        CSkinHookGuard guard;
        CColorDialog dialog(cr, CC_FULLOPEN | CC_ANYCOLOR, this);
        nResult = dialog.DoModal();
        crChosen = dialog.GetColor();
    }
    if (nResult != IDOK)
        return;
    // Goes straight into the settings' map, without waiting for OK.
    m_pSettings->m_userColors.SetAt(strName, crChosen);
    m_cmbUser.SetCurSel(nIndex);
    // The selection is the same as before, so the field is told to redraw itself in the new
    // colour.
    m_cmbUser.Invalidate();
}

// At the limits the time stays put: 1439 stepped up remains 1439, and 0 stepped down remains 0. It
// does not wrap into the next or previous day.
int CConfigDialog::StepMinute(int nMinutes, short nDirection)
{
    return nDirection == 0 ? std::min(nMinutes + 1, (int)kLastMinute) : std::max(nMinutes - 1, 0);
}

// Stepping the start onto the end pushes the end one grid unit further. With a grid of 30 and the
// end at 1020, a start going from 1019 to 1020 moves the end to 1050. At the day's last minute
// there is no room left and both show 1439.
void CConfigDialog::OnStartTimeSpin(short nDirection)
{
    // The grid is the stored one, not the list's current choice.
    const int nGrid = m_pSettings->GetTimeUnitMinutes();
    const int nStart = StepMinute(m_workDayStart.GetTime(), nDirection);
    m_workDayStart.SetTime((short)nStart);
    if (nStart >= m_workDayEnd.GetTime())
        m_workDayEnd.SetTime((short)std::min(nStart + nGrid, (int)kLastMinute));
}

// The mirror of the start's handler: with a grid of 15 and the start at 480, an end going from 481
// to 480 moves the start back to 465, and never below 0.
void CConfigDialog::OnEndTimeSpin(short nDirection)
{
    const int nGrid = m_pSettings->GetTimeUnitMinutes();
    const int nEnd = StepMinute(m_workDayEnd.GetTime(), nDirection);
    m_workDayEnd.SetTime((short)nEnd);
    if (m_workDayStart.GetTime() >= nEnd)
        m_workDayStart.SetTime((short)std::max(nEnd - nGrid, 0));
}

void CConfigDialog::OnStartTimeDropDown() { DropDownUnderField(this, m_workDayStart, true); }

void CConfigDialog::OnEndTimeDropDown() { DropDownUnderField(this, m_workDayEnd, true); }

void CConfigDialog::OnOK()
{
    // An invalid span shows the exchange's message, keeps the dialog open and writes nothing.
    if (!UpdateData(TRUE))
        return;
    // From here on nothing can refuse the input, so the settings are written as a whole. The
    // stored value passed to each helper is the one kept if its control has no selection.
    CAppSettings& s = *m_pSettings;
    // A list without a selection keeps the stored value.
    s.m_nDayViewTimeUnits = SelectedDataOr(m_cmbTimeUnits, s.m_nDayViewTimeUnits);
    s.m_bAutoUpdate = m_bAutoUpdate;
    s.m_bReminderToFront = m_bReminderToFront;
    s.m_bDefRemind = m_bDefRemind;
    s.m_nDefRemindSpan = (int)m_nDefRemindSpan;
    s.m_nDefRemindUnit = SelectedIndexOr(m_cmbRemindUnit, s.m_nDefRemindUnit);
    s.m_bShowWeekNr = m_bShowWeekNr;
    s.m_nDefMoveSpan = (int)m_nDefMoveSpan;
    s.m_nDefMoveUnit = SelectedIndexOr(m_cmbMoveUnit, s.m_nDefMoveUnit);
    s.m_nWeekViewRows = SelectedDataOr(m_cmbWeekRows, s.m_nWeekViewRows);
    s.m_crDayViewWorkTime = SelectedColorOr(m_cmbWorkTimeColor, s.m_crDayViewWorkTime);
    s.m_crDayViewBgnd = SelectedColorOr(m_cmbBackColor, s.m_crDayViewBgnd);
    s.m_nWorkDayStart = m_workDayStart.GetTime();
    s.m_nWorkDayEnd = m_workDayEnd.GetTime();
    s.m_bShowDataTip = m_bShowDataTip;
    s.m_bMultiReminderDlg = m_bMultiReminderDlg;
    s.m_bPackOnStart = m_bPackOnStart;
    s.m_bMarkFilterUser = m_bMarkFilterUser;
    s.m_nHolidayRegion = SelectedDataOr(m_cmbHolidays, s.m_nHolidayRegion);
    // The user colours are in the settings already. The settings reach the registry now, so a
    // program that ends without its regular end keeps what the user confirmed.
    s.Save();
    // The exchange has run already; CDialog::OnOK would run it a second time before closing.
    EndDialog(IDOK);
}

// Esc and the close box end here too. Only the user colours need restoring, because the other
// settings are not touched before OK.
void CConfigDialog::OnCancel()
{
    CopyColors(m_savedUserColors, m_pSettings->m_userColors);
    CDialog::OnCancel();
}

void CConfigDialog::OnHelpClicked() { OnHelpButton(m_nIDHelp); }

// Runs however the dialog was closed, so each count made in OnInitDialog is taken back once.
void CConfigDialog::OnDestroy()
{
    CountDialogClosed();
    CDialog::OnDestroy();
}
