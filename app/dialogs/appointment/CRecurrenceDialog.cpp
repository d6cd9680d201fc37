/*
 * Lets the user edit the recurrence of an appointment series through a modal dialog. OnInitDialog
 * copies the series into the controls, the handler of the chosen kind decides which controls of
 * the pattern area are visible, and OnOK reads the controls back, checks them and stores the
 * result. In between, the control windows hold the state: OnOK asks them directly and not the
 * members that data exchange fills. A kind's handler resets the choice between the two ways and
 * the number limit, so it has to run before stored values are put in. Changes to start, end or
 * duration adjust the other times through small handlers, which keep times between minute 0 and
 * minute 1439.
 */
#include "CRecurrenceDialog.h"

#include "AppointmentResource.h"
#include "CAppSettings.h"
#include "CAppointmentDialog.h"
#include "CDataApplication.h"
#include "CLateComboBox.h"
#include "FieldDropDown.h"
#include "MfxMessageBox.h"
#include "RecurrenceResource.h"
#include "SharedDialogHandlers.h"

namespace {

// Times of day are minutes since midnight, so 23:59 is 23 * 60 + 59 = 1439.
const int kLastMinute = 1439;
// The latest date the date fields take: 31.12.2199.
const long kMaxDate = 109572;
// One cap for all months; the month chosen plays no part in it.
const int kMostDayOfMonth = 31;

// The controls of the pattern area that belong to some kind.
const int kPatternControls[] = {IDC_REC_EVERY_LABEL,   IDC_REC_NUMBER,          IDC_REC_MONTH,
                                IDC_REC_NUMBER_LABEL,  IDC_REC_MONTH_INTERVAL,  IDC_REC_MONTHS_LABEL,
                                IDC_REC_MONDAY,        IDC_REC_TUESDAY,         IDC_REC_WEDNESDAY,
                                IDC_REC_THURSDAY,      IDC_REC_FRIDAY,          IDC_REC_SATURDAY,
                                IDC_REC_SUNDAY,        IDC_REC_INSTANCE_MONTHS_LABEL, IDC_REC_FIRST_WAY,
                                IDC_REC_SECOND_WAY,    IDC_REC_INSTANCE,        IDC_REC_WEEKDAY,
                                IDC_REC_IN_LABEL,      IDC_REC_INSTANCE_INTERVAL, IDC_REC_INSTANCE_MONTH};

// Each id in the four lists by kind must also be in kPatternControls. One that was missing there
// would stay visible after a switch to another kind.
const int kDailyControls[] = {IDC_REC_NUMBER, IDC_REC_NUMBER_LABEL, IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY};
const int kWeeklyControls[] = {IDC_REC_NUMBER,    IDC_REC_NUMBER_LABEL, IDC_REC_EVERY_LABEL, IDC_REC_MONDAY,
                               IDC_REC_TUESDAY,   IDC_REC_WEDNESDAY,    IDC_REC_THURSDAY,    IDC_REC_FRIDAY,
                               IDC_REC_SATURDAY,  IDC_REC_SUNDAY};
// Both ways of naming the day are shown at once, each with an interval field of its own; the radio
// button decides which of them OnOK reads.
const int kMonthlyControls[] = {IDC_REC_NUMBER,       IDC_REC_FIRST_WAY,   IDC_REC_SECOND_WAY,
                                IDC_REC_MONTH_INTERVAL, IDC_REC_NUMBER_LABEL, IDC_REC_MONTHS_LABEL,
                                IDC_REC_INSTANCE,     IDC_REC_WEEKDAY,     IDC_REC_IN_LABEL,
                                IDC_REC_INSTANCE_INTERVAL, IDC_REC_INSTANCE_MONTHS_LABEL};
const int kYearlyControls[] = {IDC_REC_NUMBER,   IDC_REC_MONTH,    IDC_REC_NUMBER_LABEL,
                               IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, IDC_REC_INSTANCE,
                               IDC_REC_WEEKDAY,  IDC_REC_IN_LABEL, IDC_REC_INSTANCE_MONTH};

// The weekday boxes in the order of the series' flags: Sunday first.
const int kWeekdayBoxes[7] = {IDC_REC_SUNDAY,   IDC_REC_MONDAY, IDC_REC_TUESDAY, IDC_REC_WEDNESDAY,
                              IDC_REC_THURSDAY, IDC_REC_FRIDAY, IDC_REC_SATURDAY};

// Item data of the lists: months 1 to 12, weekdays Monday (2) to Saturday (7) and Sunday (1),
// instances 1 to 5.
const DWORD_PTR kMonthData[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
// The order follows the string resources, which start at Monday, while the values count from
// Sunday = 1. They are not indexes into the weekday flags, where Sunday is 0.
const DWORD_PTR kWeekdayData[7] = {2, 3, 4, 5, 6, 7, 1};
const DWORD_PTR kInstanceData[5] = {1, 2, 3, 4, 5};

int Box(CWnd* pOwner, UINT nText) { return MfxMessageBoxId(nText, -2, MB_ICONEXCLAMATION, pOwner); }

} // namespace

// The numbers in the event sink map are the dispatch ids of the date and time controls' events and
// must match those controls: 1 leads to the drop-down handlers, 2 to the spin handlers with a
// short for the direction, 4 to the change of the end date.
IMPLEMENT_DYNAMIC(CRecurrenceDialog, CDialog)

BEGIN_MESSAGE_MAP(CRecurrenceDialog, CDialog)
ON_BN_CLICKED(IDC_REC_DAILY, OnDaily)
ON_BN_CLICKED(IDC_REC_WEEKLY, OnWeekly)
ON_BN_CLICKED(IDC_REC_MONTHLY, OnMonthly)
ON_BN_CLICKED(IDC_REC_YEARLY, OnYearly)
ON_BN_CLICKED(IDC_REC_HELP, OnHelpClicked)
ON_CBN_SELCHANGE(IDC_REC_DURATION_UNIT, OnDurationChange)
ON_EN_CHANGE(IDC_REC_DURATION, OnDurationChange)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CRecurrenceDialog, CDialog)
ON_EVENT(CRecurrenceDialog, IDC_REC_START_DATE, 1, OnStartDateDropDown, VTS_NONE)
ON_EVENT(CRecurrenceDialog, IDC_REC_END_DATE, 1, OnEndDateDropDown, VTS_NONE)
ON_EVENT(CRecurrenceDialog, IDC_REC_START_TIME, 1, OnStartTimeDropDown, VTS_NONE)
ON_EVENT(CRecurrenceDialog, IDC_REC_END_TIME, 1, OnEndTimeDropDown, VTS_NONE)
ON_EVENT(CRecurrenceDialog, IDC_REC_START_TIME, 2, OnStartTimeSpin, VTS_I2)
ON_EVENT(CRecurrenceDialog, IDC_REC_END_TIME, 2, OnEndTimeSpin, VTS_I2)
ON_EVENT(CRecurrenceDialog, IDC_REC_END_DATE, 4, OnEndDateChange, VTS_NONE)
END_EVENTSINK_MAP()

CRecurrenceDialog::CRecurrenceDialog(CDataSerienTermin* pSeries, BOOL bAllDay, CWnd* pParent)
    : CDialog(IDD_RECURRENCE, pParent), m_nKind(-1), m_nEndKind(-1), m_nWay(-1), m_strNumber("1"),
      m_strMonthInterval("1"), m_strInstanceInterval("1"), m_nUnitIndex(0), m_nInstanceIndex(0), m_nMonthIndex(0),
      m_nInstanceMonthIndex(0), m_nWeekdayIndex(0), m_nDuration(0), m_pSeries(pSeries), m_bAllDay(bAllDay),
      m_bFilling(FALSE)
{
    // (the template's combo boxes that are made when first used)
    CLateComboBox::Register();
    m_nDuration = (UINT)GetTimeUnit();
}

// ---- helpers ---------------------------------------------------------------------------------------

int CRecurrenceDialog::GetTimeUnit() const
{
    // Without an application object or settings the unit is 30 minutes, so callers need no check
    // of their own.
    CDataApplication* pApp = CDataApplication::Get();
    CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL;
    return pSettings != NULL ? pSettings->GetTimeUnitMinutes() : 30;
}

void CRecurrenceDialog::DurationFor(int nMinutes, UINT& nNumber, int& nUnitMinutes)
{
    // Exactly 60 stays in minutes: 60 gives 60 x 1, 90 gives 90 x 1, 120 gives 2 x 60. The unit
    // returned is matched against the item data of the unit list.
    if (nMinutes > 60 && nMinutes % 60 == 0) {
        nNumber = (UINT)(nMinutes / 60);
        nUnitMinutes = 60;
    } else {
        nNumber = (UINT)nMinutes;
        nUnitMinutes = 1;
    }
}

int CRecurrenceDialog::ShownNumber(int nValue, int nMost)
{
    // A limit of 0 means no upper bound: (0, 31) gives 1, (40, 31) gives 31, (40, 0) gives 40.
    // OnOK uses the same rule when it reads intervals back.
    if (nValue < 1)
        return 1;
    return nMost > 0 && nValue > nMost ? nMost : nValue;
}

void CRecurrenceDialog::ApplyEndRule()
{
    // The rule itself is shared with the appointment dialog. The end field is written only when
    // the rule gives another time, so an end that already fits is left untouched.
    const int nEnd = m_endTime.GetTime();
    const int nRuled = CAppointmentDialog::ApplyEndRule(m_startTime.GetTime(), nEnd, GetTimeUnit());
    if (nRuled != nEnd)
        m_endTime.SetTime((short)nRuled);
}

void CRecurrenceDialog::ShowControls(const int* pIds, int nCount)
{
    // An id without a control in the template is skipped.
    for (int i = 0; i < nCount; ++i)
        if (CWnd* pControl = GetDlgItem(pIds[i]))
            pControl->ShowWindow(SW_SHOW);
}

void CRecurrenceDialog::SetCaption(int nId, LPCTSTR lpszText) { SetDlgItemText(nId, lpszText); }

// Callers cast the id to UINT to pick this overload, as the other one takes the text itself.
void CRecurrenceDialog::SetCaption(int nId, UINT nStringId)
{
    CString strText;
    strText.LoadString(nStringId);
    SetDlgItemText(nId, strText);
}

void CRecurrenceDialog::SizeSecondWay(int nWidthFactor)
{
    CWnd* pFirst = GetDlgItem(IDC_REC_FIRST_WAY);
    CWnd* pSecond = GetDlgItem(IDC_REC_SECOND_WAY);
    if (pFirst == NULL || pSecond == NULL)
        return;
    // The rectangle is in screen coordinates, but only its width and height are used, so no
    // conversion is needed. The size is always taken from the first button, which keeps repeated
    // switches between kinds from adding up.
    CRect rect;
    pFirst->GetWindowRect(rect);
    pSecond->SetWindowPos(NULL, 0, 0, rect.Width() * nWidthFactor, rect.Height(), SWP_NOMOVE | SWP_NOZORDER);
}

// The limit holds for typing only. Text set by the program may be longer, so a stored weekly
// interval of 100 is still shown in full with a limit of 2.
void CRecurrenceDialog::SetNumberLimit(int nLimit)
{
    if (m_numberEdit.m_hWnd != NULL)
        m_numberEdit.LimitText(nLimit);
}

void CRecurrenceDialog::FillCombo(CItemDataComboBox& combo, UINT nFirstString, int nCount, const DWORD_PTR* pData)
{
    // The string ids must be consecutive from nFirstString, and pData needs at least nCount values
    // in the same order.
    for (int i = 0; i < nCount; ++i) {
        CString strText;
        strText.LoadString(nFirstString + i);
        const int nIndex = combo.AddString(strText);
        // The value goes to the index AddString returned, not to i, so text and value stay
        // together even if the list sorts its entries.
        combo.SetItemData(nIndex, pData[i]);
    }
    combo.SetCurSel(0);
}

void CRecurrenceDialog::SelectData(CItemDataComboBox& combo, DWORD_PTR dwValue)
{
    // A stored value outside the list, such as month 0, selects the first entry instead of leaving
    // the list without a selection.
    if (combo.SelectItemData(dwValue) < 0)
        combo.SetCurSel(0);
}

WORD CRecurrenceDialog::SelectedData(CItemDataComboBox& combo)
{
    int nIndex = combo.GetCurSel();
    if (nIndex < 0)
        nIndex = 0;
    // An empty list gives 0, as there is no item to ask.
    const DWORD_PTR dwData = combo.GetCount() > 0 ? combo.GetItemData(nIndex) : 0;
    return (WORD)dwData;
}

int CRecurrenceDialog::NumberIn(int nId)
{
    CString strText;
    GetDlgItemText(nId, strText);
    // An empty field gives 0. For intervals and days OnOK raises that to 1; for the duration it
    // puts the end on the start. Passing the CString straight to atoi needs a build with narrow
    // characters.
    return atoi(strText);
}

// ---- data exchange ---------------------------------------------------------------------------------

void CRecurrenceDialog::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    // The controls are attached first, since the fill code in OnInitDialog and the handlers work
    // through these members.
    DDX_Control(pDX, IDC_REC_INSTANCE, m_instanceCombo);
    DDX_Control(pDX, IDC_REC_DURATION_UNIT, m_unitCombo);
    DDX_Control(pDX, IDC_REC_WEEKDAY, m_weekdayCombo);
    DDX_Control(pDX, IDC_REC_INSTANCE_MONTH, m_instanceMonthCombo);
    DDX_Control(pDX, IDC_REC_MONTH, m_monthCombo);
    DDX_Control(pDX, IDC_REC_START_DATE, m_startDate);
    DDX_Control(pDX, IDC_REC_END_TIME, m_endTime);
    DDX_Control(pDX, IDC_REC_END_DATE, m_endDate);
    DDX_Control(pDX, IDC_REC_START_TIME, m_startTime);
    // The radio members start at -1, which checks no button; OnInitDialog checks the right ones
    // afterwards.
    DDX_Radio(pDX, IDC_REC_DAILY, m_nKind);
    DDX_Radio(pDX, IDC_REC_NO_END, m_nEndKind);
    DDX_Radio(pDX, IDC_REC_FIRST_WAY, m_nWay);
    DDX_Text(pDX, IDC_REC_NUMBER, m_strNumber);
    DDX_Text(pDX, IDC_REC_MONTH_INTERVAL, m_strMonthInterval);
    DDX_Text(pDX, IDC_REC_INSTANCE_INTERVAL, m_strInstanceInterval);
    DDX_CBIndex(pDX, IDC_REC_DURATION_UNIT, m_nUnitIndex);
    DDX_CBIndex(pDX, IDC_REC_INSTANCE, m_nInstanceIndex);
    DDX_CBIndex(pDX, IDC_REC_MONTH, m_nMonthIndex);
    DDX_CBIndex(pDX, IDC_REC_INSTANCE_MONTH, m_nInstanceMonthIndex);
    DDX_CBIndex(pDX, IDC_REC_WEEKDAY, m_nWeekdayIndex);
    DDX_Text(pDX, IDC_REC_DURATION, m_nDuration);
}

// ---- set-up ----------------------------------------------------------------------------------------

BOOL CRecurrenceDialog::OnInitDialog()
{
    // Set before the base call, because that call already writes the duration field and so raises
    // its change message. OnDurationChange would otherwise recompute the end time from a
    // half-filled dialog.
    m_bFilling = TRUE;
    CDialog::OnInitDialog();
    SetHelpID(IDD_RECURRENCE);

    // The edit windows have to exist by now, and the limits below are set through these objects.
    // The limit of the number field is only a start value: whichever kind handler runs further
    // down sets its own.
    m_numberEdit.SubclassEdit(IDC_REC_NUMBER, this, PES_DIGITS);
    m_monthIntervalEdit.SubclassEdit(IDC_REC_MONTH_INTERVAL, this, PES_DIGITS);
    m_instanceIntervalEdit.SubclassEdit(IDC_REC_INSTANCE_INTERVAL, this, PES_DIGITS);
    m_durationEdit.SubclassEdit(IDC_REC_DURATION, this, PES_DIGITS);
    m_numberEdit.LimitText(2);
    m_monthIntervalEdit.LimitText(2);
    m_instanceIntervalEdit.LimitText(2);
    m_durationEdit.LimitText(3);

    FillCombo(m_monthCombo, IDS_MONTH_JANUARY, 12, kMonthData);
    FillCombo(m_instanceMonthCombo, IDS_MONTH_JANUARY, 12, kMonthData);
    FillCombo(m_weekdayCombo, IDS_WEEKDAY_MONDAY, 7, kWeekdayData);
    // This loop needs the unit strings to have consecutive ids.
    for (UINT nId = IDS_LEAD_UNIT_MINUTES; nId <= IDS_LEAD_UNIT_HOURS; ++nId) {
        CString strItem;
        strItem.LoadString(nId);
        // A unit string holds the text and, after a semicolon, its length in minutes: "x;60"
        // becomes the entry "x" with item data 60. Without a semicolon the unit counts as one
        // minute.
        const int nSemicolon = strItem.Find(';');
        const int nIndex = m_unitCombo.AddString(nSemicolon >= 0 ? strItem.Left(nSemicolon) : strItem);
        m_unitCombo.SetItemData(nIndex, nSemicolon >= 0 ? (DWORD_PTR)atoi(strItem.Mid(nSemicolon + 1)) : 1);
    }
    m_unitCombo.SetCurSel(0);
    FillCombo(m_instanceCombo, IDS_INSTANCE_FIRST, 5, kInstanceData);

    CDataSerienTermin& s = *m_pSeries;
    const int nUnit = GetTimeUnit();

    // Times of day; damaged stored times are brought into the day.
    int nStart = s.m_nStartTime;
    // A negative start means that none is stored; the field then gets one worked out from the
    // current time and the time unit.
    if (nStart < 0)
        m_startTime.SetTime((short)CAppointmentDialog::StartAtNow(m_startTime.SetNow(), nUnit));
    else
        m_startTime.SetTime((short)(nStart > kLastMinute ? kLastMinute : nStart));
    // Read back from the field, so that the end is worked out from the start actually shown.
    nStart = m_startTime.GetTime();
    int nEnd = s.m_nEndTime;
    // With no stored end the entry lasts one time unit: start 540 and unit 30 give 570.
    if (nEnd < 0)
        nEnd = nStart + nUnit;
    m_endTime.SetTime((short)(nEnd > kLastMinute ? kLastMinute : nEnd));

    // The duration between them.
    const int nMinutes = m_endTime.GetTime() - m_startTime.GetTime();
    // The gap can be zero even without a stored end: start 1439 and unit 30 give 1469, which is
    // cut to 1439. The duration then falls back to one unit, and the shared end rule is asked for
    // an end.
    if (nMinutes > 0) {
        int nUnitMinutes;
        DurationFor(nMinutes, m_nDuration, nUnitMinutes);
        if (m_unitCombo.SelectItemData((DWORD_PTR)nUnitMinutes) < 0)
            m_unitCombo.SetCurSel(0);
    } else {
        m_nDuration = (UINT)nUnit;
        m_endTime.SetTime((short)CAppointmentDialog::ApplyEndRule(nStart, nStart, nUnit));
    }
    // This raises the change message again, which m_bFilling still holds back.
    SetDlgItemInt(IDC_REC_DURATION, m_nDuration, FALSE);

    // Dates.
    if (s.m_nPatternStart != 0)
        m_startDate.SetDate(s.m_nPatternStart);
    else
        m_startDate.SetToday();
    // Without a stored end date the field shows the start date. OnOK refuses that pair if the
    // series is to end on a date, because the end must be later.
    m_endDate.SetDate(s.m_nPatternEnd != 0 ? s.m_nPatternEnd : m_startDate.GetDate());

    // The range.
    const int nEndKind = s.m_bNoEnd ? IDC_REC_NO_END : s.m_bDefaultEnd ? IDC_REC_TEN_YEARS : IDC_REC_END_ON;
    // Comes after the end date is set: OnEndDateChange selects the end-date button, so an event
    // raised by SetDate would otherwise overrule the stored choice.
    CheckRadioButton(IDC_REC_NO_END, IDC_REC_END_ON, nEndKind);

    // The pattern; a kind outside the four opens as daily.
    switch (s.m_nType) {
    case CDataSerienTermin::weekly:
        // Checking a radio button from code sends no click message, so the handler is called
        // explicitly here and in the other cases.
        CheckRadioButton(IDC_REC_DAILY, IDC_REC_YEARLY, IDC_REC_WEEKLY);
        OnWeekly();
        SetDlgItemInt(IDC_REC_NUMBER, ShownNumber(s.m_nWeeklyInterval, 0), FALSE);
        for (int i = 0; i < 7; ++i)
            CheckDlgButton(kWeekdayBoxes[i], s.m_bWeekdays[i] ? BST_CHECKED : BST_UNCHECKED);
        break;
    case CDataSerienTermin::monthly:
        CheckRadioButton(IDC_REC_DAILY, IDC_REC_YEARLY, IDC_REC_MONTHLY);
        OnMonthly();
        // Must follow OnMonthly, which checks the first way itself.
        CheckRadioButton(IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, s.m_bMonthlyByDay ? IDC_REC_FIRST_WAY : IDC_REC_SECOND_WAY);
        SetDlgItemInt(IDC_REC_NUMBER, ShownNumber(s.m_nDayOfMonth, kMostDayOfMonth), FALSE);
        // Both interval fields get the one stored interval, so it is kept when the user changes to
        // the other way.
        SetDlgItemInt(IDC_REC_MONTH_INTERVAL, ShownNumber(s.m_nMonthlyInterval, 0), FALSE);
        SetDlgItemInt(IDC_REC_INSTANCE_INTERVAL, ShownNumber(s.m_nMonthlyInterval, 0), FALSE);
        SelectData(m_instanceCombo, s.m_nInstance);
        SelectData(m_weekdayCombo, s.m_nWeekday);
        break;
    case CDataSerienTermin::yearly:
        CheckRadioButton(IDC_REC_DAILY, IDC_REC_YEARLY, IDC_REC_YEARLY);
        OnYearly();
        CheckRadioButton(IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, s.m_bYearlyByDate ? IDC_REC_FIRST_WAY : IDC_REC_SECOND_WAY);
        SetDlgItemInt(IDC_REC_NUMBER, ShownNumber(s.m_nDayOfMonth, kMostDayOfMonth), FALSE);
        SelectData(m_weekdayCombo, s.m_nWeekday);
        SelectData(m_instanceCombo, s.m_nInstance);
        // Only the month list of the stored way is set; the other stays on January, where
        // FillCombo put it.
        SelectData(s.m_bYearlyByDate ? m_monthCombo : m_instanceMonthCombo, s.m_nMonth);
        break;
    default:
        CheckRadioButton(IDC_REC_DAILY, IDC_REC_YEARLY, IDC_REC_DAILY);
        OnDaily();
        // Must follow OnDaily, which checks the first way itself.
        CheckRadioButton(IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, s.m_bEveryWorkday ? IDC_REC_SECOND_WAY : IDC_REC_FIRST_WAY);
        SetDlgItemInt(IDC_REC_NUMBER, ShownNumber(s.m_nDailyInterval, 0), FALSE);
        break;
    }

    m_startDate.SetMaxDate(kMaxDate);
    m_endDate.SetMaxDate(kMaxDate);

    // From here on a change of duration or unit moves the end time.
    m_bFilling = FALSE;
    // A disabled control cannot take the focus, so an all-day entry starts in the start date
    // instead of the start time.
    if (m_bAllDay) {
        static const int timeControls[] = {IDC_REC_START_TIME, IDC_REC_END_TIME, IDC_REC_DURATION, IDC_REC_DURATION_UNIT};
        for (int nId : timeControls)
            if (CWnd* pControl = GetDlgItem(nId))
                pControl->EnableWindow(FALSE);
        GotoDlgCtrl(&m_startDate);
    } else {
        GotoDlgCtrl(&m_startTime);
    }
    // FALSE keeps the focus just set; TRUE would let the dialog manager move it to the first
    // control.
    return FALSE;
}

// ---- the kinds -------------------------------------------------------------------------------------

void CRecurrenceDialog::HidePatternControls()
{
    for (int nId : kPatternControls)
        if (CWnd* pControl = GetDlgItem(nId))
            pControl->ShowWindow(SW_HIDE);
}

// Like the other kind handlers, this one hides everything, shows its own controls and sets the
// captions again, because labels and radio buttons are shared and still carry the previous kind's
// text. The number itself is not touched, so it survives a switch of kind.
void CRecurrenceDialog::OnDaily()
{
    HidePatternControls();
    ShowControls(kDailyControls, (int)(sizeof(kDailyControls) / sizeof(kDailyControls[0])));
    SetCaption(IDC_REC_NUMBER_LABEL, (UINT)IDS_REC_DAYS);
    SetCaption(IDC_REC_FIRST_WAY, "Al&le");
    SetCaption(IDC_REC_SECOND_WAY, (UINT)IDS_REC_EVERY_WORKDAY);
    // The double width is for this kind only; OnMonthly and OnYearly set the button back to single
    // width.
    SizeSecondWay(2);
    CheckRadioButton(IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, IDC_REC_FIRST_WAY);
    // Days may have three digits, the numbers of the other kinds two.
    SetNumberLimit(3);
}

// Weekly has no choice between two ways. Those buttons are hidden with whatever state they had,
// and OnOK does not use them for this kind.
void CRecurrenceDialog::OnWeekly()
{
    HidePatternControls();
    ShowControls(kWeeklyControls, (int)(sizeof(kWeeklyControls) / sizeof(kWeeklyControls[0])));
    SetCaption(IDC_REC_EVERY_LABEL, (UINT)IDS_REC_EVERY);
    SetCaption(IDC_REC_NUMBER_LABEL, "Woche(n) am");
    SetNumberLimit(2);
}

void CRecurrenceDialog::OnMonthly()
{
    HidePatternControls();
    ShowControls(kMonthlyControls, (int)(sizeof(kMonthlyControls) / sizeof(kMonthlyControls[0])));
    SetCaption(IDC_REC_FIRST_WAY, "&Am");
    SetCaption(IDC_REC_SECOND_WAY, "A&m");
    // The labels continue the sentence around the fields: with 15 and 2 the first way reads "Am 15
    // . Tag jedes 2 . Monats".
    SetCaption(IDC_REC_NUMBER_LABEL, ". Tag jedes");
    SetCaption(IDC_REC_MONTHS_LABEL, ". Monats");
    SetCaption(IDC_REC_IN_LABEL, (UINT)IDS_REC_EACH);
    SetCaption(IDC_REC_INSTANCE_MONTHS_LABEL, ".Monats");
    SizeSecondWay(1);
    CheckRadioButton(IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, IDC_REC_FIRST_WAY);
    SetNumberLimit(2);
}

void CRecurrenceDialog::OnYearly()
{
    HidePatternControls();
    ShowControls(kYearlyControls, (int)(sizeof(kYearlyControls) / sizeof(kYearlyControls[0])));
    SetCaption(IDC_REC_FIRST_WAY, "&Jeden");
    SetCaption(IDC_REC_SECOND_WAY, "A&m");
    // Just the dot of an ordinal, followed by the month list, as in "Jeden 24 . Dezember".
    SetCaption(IDC_REC_NUMBER_LABEL, ".");
    SetCaption(IDC_REC_IN_LABEL, (UINT)IDS_REC_IN);
    SizeSecondWay(1);
    CheckRadioButton(IDC_REC_FIRST_WAY, IDC_REC_SECOND_WAY, IDC_REC_FIRST_WAY);
    SetNumberLimit(2);
}

// ---- duration, times and dates ---------------------------------------------------------------------

void CRecurrenceDialog::OnDurationChange()
{
    // Change messages can arrive before the controls are attached or while the dialog is being
    // filled; neither may move the end time.
    if (m_bFilling || m_unitCombo.m_hWnd == NULL || m_endTime.m_hWnd == NULL)
        return;
    const int nIndex = m_unitCombo.GetCurSel();
    if (nIndex < 0)
        return;
    const long nDuration = NumberIn(IDC_REC_DURATION);
    // Worked out in long and cut to the day before the cast: 999 hours are 59940 minutes, more
    // than a short holds. Start 600 with 2 hours gives 720; start 1380 with 3 hours gives 1560,
    // which becomes 1439.
    const long nEnd = (long)m_startTime.GetTime() + nDuration * (long)m_unitCombo.GetItemData(nIndex);
    m_endTime.SetTime((short)(nEnd > kLastMinute ? kLastMinute : nEnd));
}

// The end date is not adapted to a new start; OnOK compares the two.
void CRecurrenceDialog::OnStartDateDropDown() { DropDownUnderField(this, m_startDate, false); }

// A date chosen from the drop-down is a change of the end date as much as a typed one.
void CRecurrenceDialog::OnEndDateDropDown()
{
    if (DropDownUnderField(this, m_endDate, false) == IDOK)
        OnEndDateChange();
}

void CRecurrenceDialog::OnStartTimeDropDown()
{
    // Only a confirmed choice can have moved the start, so after a cancelled drop-down the end is
    // left alone.
    if (DropDownUnderField(this, m_startTime, true) == IDOK)
        ApplyEndRule();
}

// The chosen end does not move the start, unlike a spin of the end; OnOK checks their order.
void CRecurrenceDialog::OnEndTimeDropDown() { DropDownUnderField(this, m_endTime, true); }

void CRecurrenceDialog::OnStartTimeSpin(short nDirection)
{
    int nStart = m_startTime.GetTime();
    // Direction 0 is one minute up, anything else one minute down. The field stops at the ends of
    // the day and does not wrap: 1439 stays 1439, and 1 and 0 both give 0.
    if (nDirection == 0)
        nStart = nStart + 1 > kLastMinute ? kLastMinute : nStart + 1;
    else
        nStart = nStart < 2 ? 0 : nStart - 1;
    m_startTime.SetTime((short)nStart);
    ApplyEndRule();
}

void CRecurrenceDialog::OnEndTimeSpin(short nDirection)
{
    int nEnd = m_endTime.GetTime();
    if (nDirection == 0)
        nEnd = nEnd + 1 > kLastMinute ? kLastMinute : nEnd + 1;
    else
        nEnd = nEnd < 2 ? 0 : nEnd - 1;
    m_endTime.SetTime((short)nEnd);
    // An end that reaches the start pushes the start one unit before it: start 600 and end 601
    // spun down give end 600 and, with unit 30, start 570. Near midnight the start stops at 0, so
    // at end 0 both are equal and OnOK refuses them.
    if (m_startTime.GetTime() >= nEnd) {
        const int nStart = nEnd - GetTimeUnit();
        m_startTime.SetTime((short)(nStart < 0 ? 0 : nStart));
    }
}

// Changing the end date implies that the series is to end on it, so the range choice follows.
void CRecurrenceDialog::OnEndDateChange() { CheckRadioButton(IDC_REC_NO_END, IDC_REC_END_ON, IDC_REC_END_ON); }

void CRecurrenceDialog::OnHelpClicked() { OnHelpButton(m_nIDHelp); }

// ---- OK --------------------------------------------------------------------------------------------

void CRecurrenceDialog::OnOK()
{
    // Everything goes into a copy first: the series changes only when every check passed.
    CDataSerienTermin s = *m_pSeries;
    s.m_nPatternStart = m_startDate.GetDate();
    // Taken whichever range is chosen; the two flags below decide whether it is compared with the
    // start.
    s.m_nPatternEnd = m_endDate.GetDate();
    s.m_nStartTime = m_startTime.GetTime();
    s.m_nEndTime = m_endTime.GetTime();

    const int nEndKind = GetCheckedRadioButton(IDC_REC_NO_END, IDC_REC_END_ON);
    s.m_bNoEnd = nEndKind == IDC_REC_NO_END;
    s.m_bDefaultEnd = nEndKind == IDC_REC_TEN_YEARS;
    const int nKind = GetCheckedRadioButton(IDC_REC_DAILY, IDC_REC_YEARLY);
    // The subtraction needs the four radio ids to be consecutive and in the order of the type
    // constants. With no button checked the answer is 0, which lies outside the range and gives
    // daily.
    s.m_nType = nKind >= IDC_REC_DAILY && nKind <= IDC_REC_YEARLY ? nKind - IDC_REC_DAILY : CDataSerienTermin::daily;
    for (int i = 0; i < 7; ++i)
        s.m_bWeekdays[i] = IsDlgButtonChecked(kWeekdayBoxes[i]) == BST_CHECKED;

    const BOOL bFirstWay = IsDlgButtonChecked(IDC_REC_FIRST_WAY) == BST_CHECKED;
    const int nNumber = NumberIn(IDC_REC_NUMBER);
    const WORD nDayOfMonth = (WORD)(nNumber < 1 ? 1 : nNumber > kMostDayOfMonth ? kMostDayOfMonth : nNumber);
    // Only the fields of the chosen kind are written; those of the other kinds keep what the copy
    // brought along.
    switch (s.m_nType) {
    case CDataSerienTermin::daily:
        // The cap keeps the cast to WORD from wrapping: 70000 becomes 65535 and not 4464. The
        // interval is stored even when every workday is chosen.
        s.m_nDailyInterval = (WORD)ShownNumber(nNumber, 0xFFFF);
        s.m_bEveryWorkday = IsDlgButtonChecked(IDC_REC_SECOND_WAY) == BST_CHECKED;
        break;
    case CDataSerienTermin::weekly:
        s.m_nWeeklyInterval = (WORD)ShownNumber(nNumber, 0xFFFF);
        break;
    case CDataSerienTermin::monthly:
        s.m_bMonthlyByDay = bFirstWay;
        // The day of the month, or the instance and weekday, of the way not chosen keep their old
        // values. The interval is one field for both ways, read from the edit that belongs to the
        // chosen one.
        if (bFirstWay) {
            s.m_nDayOfMonth = nDayOfMonth;
            s.m_nMonthlyInterval = (WORD)ShownNumber(NumberIn(IDC_REC_MONTH_INTERVAL), 0xFFFF);
        } else {
            s.m_nInstance = SelectedData(m_instanceCombo);
            s.m_nWeekday = SelectedData(m_weekdayCombo);
            s.m_nMonthlyInterval = (WORD)ShownNumber(NumberIn(IDC_REC_INSTANCE_INTERVAL), 0xFFFF);
        }
        break;
    case CDataSerienTermin::yearly:
        s.m_bYearlyByDate = bFirstWay;
        if (bFirstWay) {
            s.m_nDayOfMonth = nDayOfMonth;
            s.m_nMonth = SelectedData(m_monthCombo);
        } else {
            // The series has a single month, so it comes from the list next to the chosen way.
            s.m_nMonth = SelectedData(m_instanceMonthCombo);
            s.m_nInstance = SelectedData(m_instanceCombo);
            s.m_nWeekday = SelectedData(m_weekdayCombo);
        }
        break;
    }

    // Equal dates are refused too, and only when the series ends on a date. As with the checks
    // below, a failure leaves the dialog open with the focus on the field to correct.
    if (!s.m_bNoEnd && !s.m_bDefaultEnd && s.m_nPatternStart >= s.m_nPatternEnd) {
        Box(this, IDS_SERIES_END_BEFORE_START);
        GotoDlgCtrl(&m_endDate);
        return;
    }
    // Applies to all-day entries as well: their time fields are disabled but still hold the times
    // set at the start.
    if (s.m_nStartTime >= s.m_nEndTime) {
        Box(this, IDS_END_BEFORE_START);
        GotoDlgCtrl(&m_endTime);
        return;
    }
    // The other kinds do not need a weekday box, so they pass without one.
    if (s.m_nType == CDataSerienTermin::weekly) {
        BOOL bAny = FALSE;
        for (int i = 0; i < 7; ++i)
            bAny = bAny || s.m_bWeekdays[i];
        if (!bAny) {
            Box(this, IDS_REC_NO_WEEKDAY);
            GotoDlgCtrl(GetDlgItem(IDC_REC_MONDAY));
            return;
        }
    }
    *m_pSeries = s;
    CDialog::OnOK();
}
