// The to-do dialog: its lists, its fields and the checks of its dates before the appointment
// dialog's OK.
#include "CTodoDialog.h"

#include "AppointmentResource.h"
#include "DataStrings.h"
#include "FieldDropDown.h"
#include "MfxMessageBox.h"

namespace {

// The anchors of template 163 (the rectangles are recorded when the dialog opens). Rows 10 and
// 11 name the series controls, which the template lacks: they are passed over.
MfxResizeAnchor g_todoAnchors[CTodoDialog::kAnchorRows] = {
    {1052, 0, 0, 0, 0, {}},   {1039, 0, 0, 100, 0, {}},  {1064, 100, 0, 0, 0, {}}, {1057, 0, 0, 0, 0, {}},
    {1043, 0, 0, 100, 0, {}}, {1079, 0, 0, 100, 0, {}},  {1055, 0, 0, 0, 0, {}},   {1015, 0, 0, 0, 0, {}},
    {1085, 0, 0, 0, 0, {}},   {1013, 0, 0, 0, 0, {}},    {1046, 0, 0, 0, 0, {}},   {1042, 0, 0, 0, 0, {}},
    {1070, 0, 0, 0, 0, {}},   {1041, 0, 0, 0, 0, {}},    {1068, 0, 0, 0, 0, {}},   {1059, 0, 0, 0, 0, {}},
    {1054, 0, 0, 0, 0, {}},   {1080, 0, 0, 0, 0, {}},    {1071, 0, 0, 100, 0, {}}, {1090, 0, 0, 100, 0, {}},
    {1047, 0, 0, 100, 100, {}}, {98, 100, 100, 0, 0, {}}, {18, 0, 100, 0, 0, {}},  {161, 100, 100, 0, 0, {}},
    {10, 100, 100, 0, 0, {}}, {2, 100, 100, 0, 0, {}},   {1, 100, 100, 0, 0, {}},
};

// The controls of the "Termin" page.
const int kTodoPage[] = {1054, 1055, 1015, 1016, 1013, 1085, 1056, 1046, 1042,
                         1070, 1041, 1068, 1059, 1057, 1086, 1087, 1088, 1089};

// The entries are texts, not numbers: LoadFromRecord finds the stored priority by comparing texts,
// and OnOK stores the text of the entry chosen. Changing one would leave records stored with the
// old text unmatched.
const char* const kPriorities[] = {"1", "2", "3", "4", "5"};

// 23 * 60 + 59, the last minute a day can hold; a later due time is shown as this one.
const int kLastMinute = 1439;

int Box(CWnd* pOwner, UINT nText) { return MfxMessageBoxId(nText, -2, MB_ICONEXCLAMATION, pOwner); }

} // namespace

IMPLEMENT_DYNAMIC(CTodoDialog, CAppointmentDialog)

BEGIN_MESSAGE_MAP(CTodoDialog, CAppointmentDialog)
ON_EN_CHANGE(IDC_TODO_PERCENT, OnPercentChange)
ON_CBN_SELCHANGE(IDC_TODO_STATUS, OnStatusChange)
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CTodoDialog, CAppointmentDialog)
ON_EVENT(CTodoDialog, IDC_APPT_DUE_DATE, 1, OnDueDateDropDown, VTS_NONE)
END_EVENTSINK_MAP()

CTodoDialog::CTodoDialog(CDataAppointment* pRecord, CWnd* pParent, BOOL bNew, UINT nIDTemplate,
                         MfxResizeAnchor* pAnchors, int nAnchors)
    : CAppointmentDialog(pRecord, pParent, bNew, nIDTemplate, pAnchors != NULL ? pAnchors : g_todoAnchors,
                         nAnchors != 0 ? nAnchors : (int)kAnchorRows),
      m_nPercent(0)
{
    m_strPosSuffix = "WndPosTodo";
    // Whatever the caller's record says: it is stored as a to-do.
    m_copy.m_bTodo = TRUE;
    // The pattern's fields serve a to-do as plain dates and a time, so the record must not be
    // taken for a series.
    m_copy.m_bSeries = FALSE;
}

// Called on each change of the edit, so typing 100 passes through 1 and 10: a to-do not yet begun
// goes to in progress first and then to done. There is no way back here: going from 100 to 50, or
// to 0, leaves the state at done until the user picks another.
UINT CTodoDialog::StateForPercent(UINT nPercent, UINT nState)
{
    if (nPercent == kMaxPercent)
        return IDS_TODO_STATE_DONE;
    if (nPercent != 0 && nState == IDS_TODO_STATE_NOT_STARTED)
        return IDS_TODO_STATE_IN_PROGRESS;
    return nState;
}

UINT CTodoDialog::PercentForState(UINT nState, UINT nPercent)
{
    if (nState == IDS_TODO_STATE_NOT_STARTED)
        return 0;
    if (nState == IDS_TODO_STATE_DONE)
        return kMaxPercent;
    return nPercent;
}

void CTodoDialog::DoDataExchange(CDataExchange* pDX)
{
    // (not the appointment dialog's: this template has no place, end time, series or actions)
    CMfxSizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TODO_SPIN, m_spin);
    DDX_Control(pDX, IDC_TODO_STATUS, m_stateCombo);
    DDX_Control(pDX, IDC_TODO_PRIORITY, m_priorityCombo);
    // Read as an unsigned number: an empty edit fails the exchange with MFC's message, and OnOK
    // and OnStatusChange then return early. The range is not checked here; OnOK caps the value.
    DDX_Text(pDX, IDC_TODO_PERCENT, m_nPercent);
    DDX_Control(pDX, IDC_APPT_TABS, m_tabs);
    DDX_Control(pDX, IDC_APPT_FONT_SIZE, m_sizeCombo);
    DDX_Control(pDX, IDC_APPT_FONT_NAME, m_fontCombo);
    DDX_Control(pDX, IDC_APPT_COLOR, m_colorCombo);
    DDX_Control(pDX, IDC_APPT_NOTES, m_notes);
    DDX_Text(pDX, IDC_APPT_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_APPT_PARTNER, m_strPartner);
    DDX_Control(pDX, IDC_APPT_DATE, m_date);
    DDX_Control(pDX, IDC_APPT_DUE_DATE, m_dueDate);
    DDX_Control(pDX, IDC_APPT_START, m_start);
    DDX_Check(pDX, IDC_APPT_PRIVATE, m_bPrivate);
    DDX_Control(pDX, IDC_APPT_LEAD_UNIT, m_leadUnit);
    DDX_Check(pDX, IDC_APPT_REMIND, m_bRemind);
    DDX_Text(pDX, IDC_APPT_LEAD, m_nLead);
    DDX_Control(pDX, IDC_APPT_SUBJECT, m_subjectCombo);
    DDX_Control(pDX, IDC_APPT_PARTNER, m_partnerCombo);
}

BOOL CTodoDialog::OnInitDialog()
{
    // The lists exist before the appointment dialog's set-up shows the record in them.
    if (GetDlgItem(IDC_TODO_PERCENT) != NULL) {
        m_percentEdit.SubclassEdit(IDC_TODO_PERCENT, this, PES_DIGITS);
        // Three digits are needed for 100, so up to 999 can still be typed.
        m_percentEdit.LimitText(3);
    }
    CAppointmentDialog::OnInitDialog();
    // The spin gets its window only through the exchange, so the range can be set only after the
    // appointment dialog's set-up has run.
    if (m_spin.m_hWnd != NULL)
        m_spin.SetRange(0, kMaxPercent);
    return TRUE;
}

// LoadFromRecord searches both lists, so it calls this first. The count tests let it run again
// without doubling the entries.
void CTodoDialog::FillLists()
{
    if (m_priorityCombo.GetCount() == 0) {
        for (const char* pszPriority : kPriorities)
            m_priorityCombo.AddString(pszPriority);
        m_priorityCombo.SetCurSel(0);
    }
    // The state ids must stay consecutive from the first to the last. Each entry carries its id as
    // item data, so the percentage rules work with ids and do not depend on an entry's position.
    if (m_stateCombo.GetCount() == 0)
        for (UINT nId = IDS_TODO_STATE_NOT_STARTED; nId <= IDS_TODO_STATE_DEFERRED; ++nId) {
            CString strState;
            strState.LoadString(nId);
            m_stateCombo.SetItemData(m_stateCombo.AddString(strState), nId);
        }
}

// Gives 0, which is no state's id, when nothing is selected. PercentForState then keeps the
// percentage, and StateForPercent changes the state only for 100.
UINT CTodoDialog::GetSelectedState() const
{
    const int nSel = m_stateCombo.GetCurSel();
    return nSel >= 0 ? (UINT)m_stateCombo.GetItemData(nSel) : 0;
}

// Shows m_copy in the dialog. Lists, dates and the time are set directly in their controls; texts,
// check boxes and the percentage go into members first and reach the window with the UpdateData at
// the end.
void CTodoDialog::LoadFromRecord()
{
    FillLists();
    m_strSubject = m_copy.m_strSubject;
    m_strPartner = m_copy.m_strParticipants;
    m_strNotesRtf = m_copy.m_strNotes;
    m_bPrivate = m_copy.m_bPrivate;
    m_bRemind = m_copy.m_bRemind;
    m_bSeries = FALSE;
    // A damaged stored percentage opens within 0-100 (it is written only on OK).
    const LONG nPercent = m_copy.m_nPercentDone;
    // The sign is tested before the cast: -5 shows as 0, while as an unsigned number it would be
    // huge and end up as 100. A stored 250 shows as 100.
    m_nPercent = nPercent < 0 ? 0 : nPercent > kMaxPercent ? (UINT)kMaxPercent : (UINT)nPercent;

    // A priority that matches no entry shows as the first one, and OK then stores that one.
    int nPriority = 0;
    for (int i = m_priorityCombo.GetCount() - 1; i >= 0; --i) {
        CString strText;
        m_priorityCombo.GetLBText(i, strText);
        if (strText == m_copy.m_strPriority) {
            nPriority = i;
            break;
        }
    }
    m_priorityCombo.SetCurSel(nPriority);

    int nState = 0;
    // The record holds just the first letter of the state's text, as OnOK writes it. The state
    // texts must therefore differ in their first letters, since the first match wins; no match
    // shows the first entry.
    const CString strStored = m_copy.m_strTodoState.Left(1);
    for (int i = 0; !strStored.IsEmpty() && i < m_stateCombo.GetCount(); ++i) {
        CString strText;
        m_stateCombo.GetLBText(i, strText);
        if (strText.Left(1) == strStored) {
            nState = i;
            break;
        }
    }
    m_stateCombo.SetCurSel(nState);

    // A negative minute shows the current time; 2000 would show as 1439, that is 23:59.
    int nDueTime = m_copy.m_pattern.m_nStartTime;
    if (nDueTime < 0)
        m_start.SetNow();
    else
        m_start.SetTime((short)(nDueTime > kLastMinute ? kLastMinute : nDueTime));
    if (m_copy.m_pattern.m_nPatternStart != 0)
        m_date.SetDate(m_copy.m_pattern.m_nPatternStart);
    else
        m_date.SetToday();
    // Without a stored due date the start date just shown is taken, so the start must be set
    // first. A fresh to-do is then due on its first day, which OnOK accepts.
    if (m_copy.m_pattern.m_nPatternEnd != 0)
        m_dueDate.SetDate(m_copy.m_pattern.m_nPatternEnd);
    else
        m_dueDate.SetDate(m_date.GetDate());
    UpdateData(FALSE);
}

void CTodoDialog::InitTabs()
{
    m_tabs.DeleteAllItems();
    const UINT pages[] = {IDS_TAB_APPOINTMENT, IDS_TAB_USERS};
    for (int i = 0; i < 2; ++i) {
        CString strName, strTab;
        strName.LoadString(pages[i]);
        strTab.Format("  %s  ", (LPCTSTR)strName);
        m_tabs.InsertItem(i, strTab);
    }
    // Selecting a tab from code sends no change notification, so the page is brought up by the
    // call that follows.
    m_tabs.SetCurSel(0);
    OnTabSelChanged();
}

// Page 0 gives 0 because its controls belong to the dialog's own template; the users page alone
// has a template to be made from.
UINT CTodoDialog::PageTemplate(int nPage) const { return nPage == 1 ? IDD_TODO_USERS_PAGE : 0; }

void CTodoDialog::OnTabSelChanged()
{
    const int nPage = m_tabs.m_hWnd != NULL ? m_tabs.GetCurSel() : -1;
    if (nPage < 0)
        return;
    // Must come before the loops below, which look the page's controls up by id and pass over
    // those that do not exist.
    if (nPage > 0)
        MakePage(nPage);
    for (int nId : kTodoPage)
        if (CWnd* p = GetDlgItem(nId))
            p->ShowWindow(nPage == 0 ? SW_SHOW : SW_HIDE);
    // (nothing to show or hide before the users page is made)
    if (!IsPageMade(1))
        return;
    // A new to-do offers the choice of users; an existing one shows the information text instead,
    // rebuilt whenever its page comes up.
    for (int nId : {IDC_APPT_USERS, IDC_APPT_CHECK_ALL, IDC_APPT_UNCHECK_ALL, IDC_APPT_USERS_HINT})
        if (CWnd* p = GetDlgItem(nId))
            p->ShowWindow(nPage == 1 && m_bNew ? SW_SHOW : SW_HIDE);
    if (CWnd* pInfo = GetDlgItem(IDC_APPT_INFO)) {
        if (nPage == 1 && !m_bNew)
            pInfo->SetWindowText(BuildInfoText(FALSE));
        pInfo->ShowWindow(nPage == 1 && !m_bNew ? SW_SHOW : SW_HIDE);
    }
}

void CTodoDialog::OnPercentChange()
{
    // (not while the dialog shows the stored record: that keeps its state)
    if (!m_bInitialised || m_bSettingPercent || m_stateCombo.m_hWnd == NULL)
        return;
    CString strText;
    GetDlgItemText(IDC_TODO_PERCENT, strText);
    const UINT nState = GetSelectedState();
    // An emptied edit counts as 0 and so leaves the state alone.
    const UINT nNew = StateForPercent((UINT)atoi(strText), nState);
    if (nNew != nState)
        m_stateCombo.SelectItemData(nNew);
}

void CTodoDialog::OnStatusChange()
{
    // Reads what the user has typed so far. Without it the UpdateData(FALSE) below would put old
    // member values over the other fields, and the percentage kept by PercentForState would be out
    // of date.
    if (!UpdateData(TRUE))
        return;
    m_nPercent = PercentForState(GetSelectedState(), m_nPercent);
    // Writing a new percentage into the edit raises its change message during the call; the flag
    // makes OnPercentChange ignore it, so the state just chosen is not judged again.
    m_bSettingPercent = TRUE;
    UpdateData(FALSE);
    m_bSettingPercent = FALSE;
}

void CTodoDialog::OnDueDateDropDown() { DropDownUnderField(this, m_dueDate, false); }

void CTodoDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    // Works on the dialog's copy, not on the caller's record. After a refused check some fields
    // are already set in it, and the next OK writes them again.
    CDataAppointment& record = m_copy;
    record.m_nPercentDone = m_nPercent > kMaxPercent ? (LONG)kMaxPercent : (LONG)m_nPercent;
    const int nPriority = m_priorityCombo.GetCurSel();
    if (nPriority >= 0)
        m_priorityCombo.GetLBText(nPriority, record.m_strPriority);
    const int nState = m_stateCombo.GetCurSel();
    if (nState >= 0) {
        CString strState;
        m_stateCombo.GetLBText(nState, strState);
        record.m_strTodoState = strState.Left(1);
    }

    // A negative date is the field's sign for an invalid entry. Both dates must pass this test
    // before they are compared.
    const long nStart = m_date.GetDate();
    if (nStart < 0) {
        m_date.SetFocus();
        Box(this, IDS_INVALID_DATE);
        return;
    }
    const long nDue = m_dueDate.GetDate();
    if (nDue < 0) {
        m_dueDate.SetFocus();
        Box(this, IDS_INVALID_DATE);
        return;
    }
    // Equal dates pass: a to-do may be due on the day it starts.
    if (nDue < nStart) {
        Box(this, IDS_DUE_BEFORE_START);
        m_dueDate.SetFocus();
        return;
    }
    // Both dates are stored only after all the checks above, so a refused OK leaves the copy's
    // earlier dates in place.
    record.m_pattern.m_nPatternStart = nStart;
    record.m_pattern.m_nPatternEnd = nDue;
    record.m_bSeries = FALSE;
    CAppointmentDialog::OnOK();
}
