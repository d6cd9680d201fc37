#include "CMultiReminderDialog.h"

#include <mbstring.h>

#include <algorithm>
#include <vector>

#include "ActionJob.h"
#include "CAppSettings.h"
#include "CBrowserReminderList.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CDataReminderWindow.h"
#include "CDateValue.h"
#include "CLateComboBox.h"
#include "CLinkedAction.h"
#include "CLinkedApplication.h"
#include "CMfxString.h"
#include "CMfxWaitCursor.h"
#include "CReminderDialog.h"
#include "CStatusProgress.h"
#include "CViewHintHold.h"
#include "MfxMessageBox.h"
#include "EntryTexts.h"
#include "MultiReminderResource.h"
#include "ReminderLinks.h"
#include "ReminderPanelText.h"
#include "ReminderResource.h"
#include "vlCT11.h"

IMPLEMENT_DYNAMIC(CMultiReminderDialog, CMfxSizableDialog)

namespace {

// Message 1133 of the data controller: an entry to list.
const UINT kAddEntry = CDataMultiReminderWindow::msgAddEntry;
// The caption and the empty-list check are renewed on this timer.
const UINT_PTR kTimerId = 30;
const UINT kTimerPeriod = 3000;
// The action row's text when there is no action to run (the appointment dialog's string).
const UINT kNoAction = 6300;
// The list's icons.
const int kIconTodo = 1119;
const int kIconSeries = 1141;
const int kIconSingle = 1124;
const int kIconSeriesHeader = 1118;
const int kIconPrivateHeader = 1140;
// The list's layout below the application's key, and what of it is kept.
const char kLayoutKey[] = "\\BrwConfig";
const char kLayoutValue[] = "RemindList";
const DWORD kLayoutFlags = BRL_WIDTHS | BRL_ORDER | BRL_FLAGS | BRL_SORT;
const char kPositionName[] = "WndPosReminder";
// Help context of the reminder windows.
const DWORD kHelpContext = IDD_REMINDER;

// Resize anchors: move x, move y, grow x, grow y in percent of the size gained.
MfxResizeAnchor s_anchors[] = {
    {IDC_REMINDER_INFO, 0, 0, 100, 30, {}},
    {IDC_REMINDER_LIST, 0, 30, 100, 70, {}},
    {IDC_REMINDER_NOTES, 100, 100, 0, 0, {}},
    {IDC_REMINDER_GOTO, 100, 100, 0, 0, {}},
    {IDC_REMINDER_DELETE, 100, 100, 0, 0, {}},
    {IDOK, 100, 100, 0, 0, {}},
    {IDC_REMINDER_EDIT, 100, 100, 0, 0, {}},
    {IDC_REMINDER_ACTION_LABEL, 0, 100, 0, 0, {}},
    {IDC_REMINDER_ACTION, 0, 100, 100, 0, {}},
    {IDC_REMINDER_RUN, 100, 100, 0, 0, {}},
    {IDC_REMINDER_SPAN_LABEL, 0, 100, 0, 0, {}},
    {IDC_REMINDER_COUNT, 0, 100, 40, 0, {}},
    {IDC_REMINDER_UNIT, 40, 100, 60, 0, {}},
    {IDC_REMINDER_HELP, 0, 100, 0, 0, {}},
    {IDC_REMINDER_MOVE, 100, 100, 0, 0, {}},
    {IDC_REMINDER_POSTPONE, 100, 100, 0, 0, {}},
    {IDC_REMINDER_LINE, 0, 100, 100, 0, {}},
    {IDC_REMINDER_DEFAULT, 100, 100, 0, 0, {}},
};
const int kAnchorCount = sizeof(s_anchors) / sizeof(s_anchors[0]);

CAppSettings* Settings()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetSettings() : NULL;
}

int DefaultSpan()
{
    CAppSettings* pSettings = Settings();
    return pSettings != NULL ? pSettings->m_nDefMoveSpan : 15;
}

// A unit outside the list takes minutes, so that a postponement never gets a zero span.
int DefaultUnit()
{
    CAppSettings* pSettings = Settings();
    const int nUnit = pSettings != NULL ? pSettings->m_nDefMoveUnit : 0;
    return nUnit < 0 || nUnit > 2 ? 0 : nUnit;
}

BOOL IsAllDay(const CDataAppointment& entry)
{
    return !entry.m_bTodo && entry.m_pattern.m_nStartTime == 0 && entry.m_pattern.m_nEndTime == 1439;
}

// The status bar's text while several entries are answered at once.
UINT BatchText(int nCode)
{
    switch (nCode) {
    case REMINDER_POSTPONE:
        return IDS_POSTPONING_SELECTED;
    case REMINDER_MOVE:
        return IDS_MOVING_SELECTED;
    case REMINDER_DELETE:
        return IDS_DELETING_SELECTED;
    default:
        return IDS_CLOSING_REMINDERS;
    }
}

// A value for one cell: a tab would start the next cell.
CString Cell(CString strValue)
{
    strValue.Replace('\t', ' ');
    return strValue;
}

CString DateCell(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return CString();
    CString strFormat;
    strFormat.LoadString(IDS_LIST_DATE_FORMAT);
    return Cell(date.Format(strFormat));
}

// The date at the start of a date cell ("dd.mm.yyyy ..."); FALSE for an empty or unreadable one.
BOOL ReadCellDate(LPCSTR pszText, COleDateTime& date)
{
    if (pszText == NULL)
        return FALSE;
    int nDay = 0, nMonth = 0, nYear = 0;
    char chEnd = 0;
    const int nRead = sscanf(pszText, "%2d.%2d.%4d%c", &nDay, &nMonth, &nYear, &chEnd);
    if (nRead < 3 || (nRead == 4 && chEnd != ' ') || nYear < 1000)
        return FALSE;
    date.SetDate(nYear, nMonth, nDay);
    return date.GetStatus() == COleDateTime::valid;
}

} // namespace

BEGIN_MESSAGE_MAP(CMultiReminderDialog, CMfxSizableDialog)
ON_MESSAGE(kAddEntry, OnAddEntry)
ON_MESSAGE(WM_BROWSE_SELCHANGE, OnListSelChange)
ON_MESSAGE(WM_BROWSE_REMINDERCUR, OnListCurrentChange)
ON_MESSAGE(WM_BROWSE_COMPARE, OnListCompare)
ON_CONTROL(1, IDC_REMINDER_LIST, OnListSelCommand)
ON_CONTROL(2, IDC_REMINDER_LIST, OnListDblClick)
ON_BN_CLICKED(IDC_REMINDER_POSTPONE, OnPostpone)
ON_BN_CLICKED(IDC_REMINDER_MOVE, OnMove)
ON_BN_CLICKED(IDC_REMINDER_DELETE, OnDelete)
ON_BN_CLICKED(IDC_REMINDER_EDIT, OnEdit)
ON_BN_CLICKED(IDC_REMINDER_RUN, OnRunAction)
ON_BN_CLICKED(IDC_REMINDER_GOTO, OnGotoRecord)
ON_BN_CLICKED(IDC_REMINDER_NOTES, OnAppendNotes)
ON_BN_CLICKED(IDC_REMINDER_HELP, OnHelpButton)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_ACTIVATE()
END_MESSAGE_MAP()

CMultiReminderDialog::CMultiReminderDialog(CWnd* pNotifyWnd, CWnd* pParent, CDataController* pController)
    : CMfxSizableDialog(IDD_MULTI_REMINDER, s_anchors, kAnchorCount, pParent), m_nSpanCount(0), m_pParent(pParent),
      m_pNotifyWnd(pNotifyWnd), m_pList(NULL), m_pController(pController),
      m_hNotifyWnd(pNotifyWnd != NULL ? pNotifyWnd->GetSafeHwnd() : NULL), m_bFocusCountOnActivate(FALSE)
{
    // (the template's combo boxes that are made when first used)
    CLateComboBox::Register();
    m_hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_REMINDER), IMAGE_ICON, 16, 16, 0);
    m_hListIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_PRIVATE_MARK), IMAGE_ICON, 16, 16, 0);
}

CMultiReminderDialog::~CMultiReminderDialog()
{
    if (m_hWnd != NULL)
        DestroyWindow();
    delete m_pList;
    m_pList = NULL;
    if (m_hListIcon != NULL)
        ::DestroyIcon(m_hListIcon);
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
}

BOOL CMultiReminderDialog::Create()
{
    // The parent may be a window of another object (the desktop): only its handle is kept.
    return CMfxSizableDialog::Create(IDD_MULTI_REMINDER, m_pParent);
}

void CMultiReminderDialog::DoDataExchange(CDataExchange* pDX)
{
    CMfxSizableDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_REMINDER_UNIT, m_cmbUnit);
    DDX_Text(pDX, IDC_REMINDER_COUNT, m_nSpanCount);
}

BOOL CMultiReminderDialog::OnInitDialog()
{
    m_nSpanCount = DefaultSpan();
    CMfxSizableDialog::OnInitDialog();

    if (HWND hList = ::GetDlgItem(m_hWnd, IDC_REMINDER_LIST)) {
        m_pList = new CBrowserReminderList(hList, TRUE, m_hWnd);
        m_pList->SetIcon(IDI_LIST_PRIVATE_MARK, m_hListIcon);
        CString strFormat, strTitles;
        strFormat.LoadString(IDS_REMINDER_LIST_TITLES);
        strTitles.Format(strFormat, 2, kIconSeriesHeader, 2, 2, kIconPrivateHeader, 2);
        m_pList->SetColumnTitles(strTitles);
        m_pList->SetOption(BRA_COLUMNLINES, 0);
        m_pList->SetOption(BRA_ELLIPSIS, 1);
        m_pList->SetOption(BRA_FULLROWSELECT, 1);
        m_pList->SetOption(BRA_BORDER, 0);
        m_pList->SetStyle(BRS_MULTISELECT);
        m_pList->SetOption(BRA_COLORS, 5);
        for (int nColumn = 0; nColumn < colCount; ++nColumn) {
            BRCOLUMN column;
            if (m_pList->GetColumn(nColumn, &column) != 0)
                continue;
            if (nColumn == colKind)
                column.flags |= BRCF_NOMOVE | BRCF_CENTER;
            column.flags |= BRCF_OWNERSORT;
            m_pList->SetColumn(&column);
        }
        CRect rcClient;
        GetClientRect(rcClient);
        const int w = rcClient.Width() > 0 ? 2000 / rcClient.Width() : 10;
        const int widths[colCount] = {w, w, 40, 40, 24, 24, 24, 24, 24, 24};
        m_pList->SetColumnWidths(colCount, widths);
        CDataApplication* pApp = CDataApplication::Get();
        if (pApp != NULL) {
            const CString strKey = pApp->GetRegistryPath() + kLayoutKey;
            m_pList->LoadLayout(kLayoutFlags, HKEY_CURRENT_USER, strKey, kLayoutValue);
        }
    }

    UpdateCaption();
    m_nSpanCount = DefaultSpan();

    if (CMenu* pMenu = GetSystemMenu(FALSE)) {
        pMenu->RemoveMenu(SC_CLOSE, MF_BYCOMMAND);
        pMenu->RemoveMenu(SC_MAXIMIZE, MF_BYCOMMAND);
    }
    CString strHover;
    strHover.LoadString(IDS_HOVER_POSTPONE);
    CtlAttachHelpWindowA(::GetDlgItem(m_hWnd, IDC_REMINDER_POSTPONE), strHover, 0);
    strHover.LoadString(IDS_HOVER_MOVE);
    CtlAttachHelpWindowA(::GetDlgItem(m_hWnd, IDC_REMINDER_MOVE), strHover, 0);
    ::SetWindowContextHelpId(m_hWnd, kHelpContext);
    SendMessage(WM_SETICON, ICON_SMALL, (LPARAM)m_hIcon);
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);

    m_edtCount.SubclassEdit(IDC_REMINDER_COUNT, this, PES_DIGITS);
    m_edtCount.LimitText(2);

    for (UINT nId = IDS_UNIT_MINUTES; nId <= IDS_UNIT_DAYS; nId++) {
        CString strUnit, strText, strMinutes;
        strUnit.LoadString(nId);
        AfxExtractSubString(strText, strUnit, 0, ';');
        AfxExtractSubString(strMinutes, strUnit, 1, ';');
        const int nIndex = m_cmbUnit.AddString(strText);
        m_cmbUnit.SetItemData(nIndex, (DWORD_PTR)atol(strMinutes));
    }
    SelectDefaultUnit();

    m_record = CDataAppointment();
    UpdateButtons(FALSE);
    SetTimer(kTimerId, kTimerPeriod, NULL);

    if (m_wndPosition.LoadWindowPos(kPositionName)) {
        RECT rcNormal = m_wndPosition.m_wp.rcNormalPosition;
        CtlEnsureVisible(&rcNormal, 0);
        m_wndPosition.m_wp.rcNormalPosition = rcNormal;
        m_wndPosition.m_wp.showCmd = SW_HIDE;
        m_wndPosition.Apply(this);
        RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }
    // The hidden window takes no focus (which would take the activation from the window the user
    // works in); the count gets it when the window is first activated.
    m_bFocusCountOnActivate = TRUE;
    return FALSE;
}

void CMultiReminderDialog::SelectDefaultUnit()
{
    if (m_cmbUnit.m_hWnd != NULL)
        m_cmbUnit.SetCurSel(DefaultUnit());
}

CString CMultiReminderDialog::BuildRowText(const CDataAppointment& entry)
{
    const int nKind = entry.m_bTodo ? kIconTodo : entry.m_bSeries ? kIconSeries : kIconSingle;
    CString strRow;
    strRow.Format("%c%d%c\t%c%d%c\t%s\t%s\t%s\t%s\t%s\t%s\t%s\t%s", 2, nKind, 2, 2,
                  entry.m_bPrivate ? IDI_LIST_PRIVATE_MARK : 0, 2, (LPCTSTR)Cell(entry.m_strSubject),
                  (LPCTSTR)Cell(entry.m_strParticipants), (LPCTSTR)Cell(entry.m_strPlace),
                  (LPCTSTR)DateCell(entry.m_dtCreated), (LPCTSTR)Cell(entry.m_strCreatedBy),
                  (LPCTSTR)DateCell(entry.m_dtChanged), (LPCTSTR)Cell(entry.m_strChangedBy),
                  (LPCTSTR)Cell(entry.m_strUser));
    return strRow;
}

int CMultiReminderDialog::CompareCells(int nColumn, LPCSTR pszA, LPCSTR pszB)
{
    if (nColumn == colCreated || nColumn == colChanged) {
        COleDateTime a, b;
        const BOOL bA = ReadCellDate(pszA, a), bB = ReadCellDate(pszB, b);
        if (!bA || !bB)
            return bA == bB ? 0 : bA ? 1 : -1;
        return a < b ? -1 : b < a ? 1 : 0;
    }
    const int n = _mbsicmp((const unsigned char*)(pszA != NULL ? pszA : ""),
                           (const unsigned char*)(pszB != NULL ? pszB : ""));
    return n < 0 ? -1 : n > 0 ? 1 : 0;
}

COleDateTimeSpan CMultiReminderDialog::GetSpan()
{
    if (m_hWnd == NULL)
        return COleDateTimeSpan(0, 0, 0, 0);
    CString strCount;
    GetDlgItemText(IDC_REMINDER_COUNT, strCount);
    const long nCount = atol(strCount);
    const int nSel = m_cmbUnit.m_hWnd != NULL ? m_cmbUnit.GetCurSel() : CB_ERR;
    if (nCount <= 0 || nSel == CB_ERR)
        return COleDateTimeSpan(0, 0, 0, 0);
    m_nSpanCount = (int)nCount;
    return COleDateTimeSpan(0, 0, nCount * (long)m_cmbUnit.GetItemData(nSel), 0);
}

BOOL CMultiReminderDialog::LookupEntry(DWORD nId, CDataAppointment& record) const
{
    if (m_pController == NULL)
        return FALSE;
    CDataController::CReminderWindowMap& map = m_pController->GetReminderWindows();
    CSingleLock lock(map.GetLock(), TRUE);
    CDataReminderWindow* pWindow = NULL;
    if (!map.Lookup(nId, pWindow) || pWindow == NULL)
        return FALSE;
    record = pWindow->GetRecord();
    return TRUE;
}

BOOL CMultiReminderDialog::IsRegistered(DWORD nId) const
{
    if (m_pController == NULL)
        return FALSE;
    CDataController::CReminderWindowMap& map = m_pController->GetReminderWindows();
    CSingleLock lock(map.GetLock(), TRUE);
    CDataReminderWindow* pWindow = NULL;
    return map.Lookup(nId, pWindow);
}

void CMultiReminderDialog::UpdateCaption()
{
    CString strFormat, strCaption;
    strFormat.LoadString(IDS_REMINDER_LIST_CAPTION);
    strCaption.Format(strFormat, m_pList != NULL ? m_pList->GetCount() : 0);
    SetWindowText(strCaption);
}

LRESULT CMultiReminderDialog::OnAddEntry(WPARAM, LPARAM lParam)
{
    const DWORD nId = (DWORD)lParam;
    CDataAppointment record;
    // (a window let go lists nothing more: an entry posted to it before goes to its successor)
    if (m_pList == NULL || IsRetired() || !LookupEntry(nId, record))
        return 0;
    // An entry is listed once (the controller hands over every open entry when the setting
    // is switched on again).
    int nExisting = -1;
    if (m_pList->FindItemData((LPARAM)nId, nExisting))
        return 0;
    m_record = record;
    if (m_pList->AddRow(BuildRowText(m_record), (LPARAM)nId) < 0)
        return 0;
    UpdateCaption();
    if (m_pList->GetCount() == 1) {
        m_pList->SetSel(0, TRUE);
        m_pList->SetCurrentRow(0);
        OnSelectionChange();
    }
    m_pList->RedrawRow(BRROW_ALL);
    ShowWindow(SW_SHOWNA);
    // The focus goes to the count, but never by taking the activation from the window the user
    // works in (the main frame's rule decides whether this window comes to the front): an
    // inactive window gives the count the focus when it is activated.
    if (::GetActiveWindow() == m_hWnd)
        GetDlgItem(IDC_REMINDER_COUNT)->SetFocus();
    else
        m_bFocusCountOnActivate = TRUE;
    return 1;
}

void CMultiReminderDialog::OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized)
{
    CMfxSizableDialog::OnActivate(nState, pWndOther, bMinimized);
    if (nState != WA_INACTIVE && m_bFocusCountOnActivate) {
        m_bFocusCountOnActivate = FALSE;
        GetDlgItem(IDC_REMINDER_COUNT)->SetFocus();
    }
}

void CMultiReminderDialog::OnSelectionChange()
{
    if (m_pList == NULL)
        return;
    if (m_pList->GetSelCount() > 1) {
        CString strPanel;
        strPanel.LoadString(IDS_PANEL_MULTISELECTION);
        SetDlgItemText(IDC_REMINDER_INFO, strPanel);
        UpdateButtons(TRUE);
        return;
    }
    if (m_pList->GetSelCount() <= 0 && m_pList->GetCount() > 0) {
        m_pList->SetSel(0, TRUE);
        m_pList->SetCurrentRow(0);
    }
    int nRow = -1;
    DWORD nId = 0;
    CDataAppointment record;
    if (!GetFirstSelectedEntry(nRow, nId) || !LookupEntry(nId, record))
        record = CDataAppointment();
    m_record = record;
    SetDlgItemText(IDC_REMINDER_INFO, BuildReminderPanelText(m_record));
    UpdateButtons(FALSE);
}

void CMultiReminderDialog::UpdateButtons(BOOL bMultiple)
{
    CLinkedAction* pAction = NULL;
    if (!bMultiple) {
        if (CLinkedApplication* pApp = FindReminderActionApplication(m_pController, m_record.m_action.m_strName))
            pAction = pApp->FindAction(m_record.m_action.m_strName);
    }
    CString strAction;
    if (pAction != NULL)
        strAction = pAction->m_strTitle;
    else
        strAction.LoadString(kNoAction);
    SetDlgItemText(IDC_REMINDER_ACTION, strAction);
    GetDlgItem(IDC_REMINDER_RUN)->EnableWindow(pAction != NULL);

    const BOOL bLinked =
        !bMultiple && !m_record.m_strAppId.IsEmpty() && !m_record.m_strDbPath.IsEmpty() && m_record.m_nDbRecId != 0;
    GetDlgItem(IDC_REMINDER_GOTO)->EnableWindow(bLinked);
    GetDlgItem(IDC_REMINDER_NOTES)->EnableWindow(bLinked);
    GetDlgItem(IDC_REMINDER_MOVE)->EnableWindow(bMultiple || (!m_record.m_bSeries && !IsAllDay(m_record)));
    GetDlgItem(IDC_REMINDER_EDIT)->EnableWindow(!bMultiple);
}

LRESULT CMultiReminderDialog::OnListSelChange(WPARAM, LPARAM)
{
    OnSelectionChange();
    return 0;
}

void CMultiReminderDialog::OnListSelCommand() { OnSelectionChange(); }

LRESULT CMultiReminderDialog::OnListCurrentChange(WPARAM, LPARAM)
{
    if (m_pList != NULL && m_pList->GetSelCount() == 0 && m_pList->GetCount() > 0) {
        const int nCurrent = m_pList->GetCurrentRow();
        if (nCurrent >= 0)
            m_pList->SetSel(nCurrent, TRUE);
    }
    OnSelectionChange();
    return 0;
}

LRESULT CMultiReminderDialog::OnListCompare(WPARAM, LPARAM lParam)
{
    const BRCOMPARE* pCompare = (const BRCOMPARE*)lParam;
    if (pCompare == NULL)
        return 0;
    return CompareCells(pCompare->column, pCompare->textA, pCompare->textB);
}

void CMultiReminderDialog::OnListDblClick()
{
    if (m_pList != NULL && m_pList->GetCurrentRow() >= 0)
        OnEdit();
}

void CMultiReminderDialog::CheckEmpty()
{
    if (m_pList != NULL && m_pList->GetCount() > 0)
        return;
    ShowWindow(SW_HIDE);
    m_nSpanCount = DefaultSpan();
    SetDlgItemInt(IDC_REMINDER_COUNT, (UINT)m_nSpanCount, TRUE);
    SelectDefaultUnit();
}

void CMultiReminderDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kTimerId) {
        CMfxSizableDialog::OnTimer(nIDEvent);
        return;
    }
    if (IsRetired())
        return;
    // Rows whose entries the controller no longer holds go: "Alle Erinnerungen verschieben..."
    // of the menus postpones the controller's entries, not through this window.
    CDWordArray gone;
    for (int nRow = 0; m_pList != NULL && nRow < m_pList->GetCount(); ++nRow) {
        const DWORD nId = (DWORD)m_pList->GetItemData(nRow);
        if (!IsRegistered(nId))
            gone.Add(nId);
    }
    if (gone.GetSize() > 0) {
        RemoveRows(gone);
        OnSelectionChange();
    }
    UpdateCaption();
    CheckEmpty();
}

LRESULT CMultiReminderDialog::SendResult(int nCode, DWORD nId)
{
    // A window let go (its directory left while its box was open) sends nothing: the id may name
    // another entry now.
    if (IsRetired())
        return -1;
    DWORD nSent = nId;
    return m_hNotifyWnd != NULL ? ::SendMessageA(m_hNotifyWnd, WM_REMINDER_RESULT, (WPARAM)nCode, (LPARAM)&nSent) : -1;
}

BOOL CMultiReminderDialog::GetFirstSelectedEntry(int& nRow, DWORD& nId)
{
    nRow = m_pList != NULL ? m_pList->GetFirstSelected() : -1;
    if (nRow < 0)
        return FALSE;
    nId = (DWORD)m_pList->GetItemData(nRow);
    return TRUE;
}

void CMultiReminderDialog::RemoveRows(const CDWordArray& ids)
{
    std::vector<int> rows;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        int nRow = -1;
        if (m_pList->FindItemData((LPARAM)ids[i], nRow) && nRow >= 0)
            rows.push_back(nRow);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        m_pList->DeleteString(*it);
}

void CMultiReminderDialog::ActOnSelection(int nCode)
{
    if (m_pList == NULL || IsRetired())
        return;
    // The main frame runs messages while it works: the window may be let go meanwhile (the
    // setting switched off, the data directory switched), and stays until this ends.
    CHold hold(this);
    // The ids first: rows may come meanwhile.
    CDWordArray selected;
    const int nCount = m_pList->GetCount();
    for (int nRow = 0; nRow < nCount; ++nRow) {
        if (m_pList->GetSel(nRow) > 0)
            selected.Add((DWORD)m_pList->GetItemData(nRow));
    }
    CDWordArray gone;
    // Several entries at once: the status bar shows how far the work is and says "Bereit" at its
    // end, and the views hear of all the entries together at the end (once each, not once per
    // entry).
    const BOOL bBatch = selected.GetSize() > 1;
    CStatusProgress progress;
    CViewHintHold hints(bBatch ? m_pController : NULL);
    if (bBatch)
        progress.Begin(CMfxString(BatchText(nCode)));
    for (INT_PTR i = 0; i < selected.GetSize(); ++i) {
        if (bBatch)
            progress.SetPos((int)(i * 100 / selected.GetSize()));
        // Let go meanwhile, the window answers nothing more: after a switch of the data
        // directory its ids name the entries of another directory.
        if (IsRetired())
            break;
        const DWORD nId = selected[i];
        CDataAppointment record;
        if (!LookupEntry(nId, record)) {
            gone.Add(nId);
            continue;
        }
        if (nCode == REMINDER_MOVE && (record.m_bSeries || IsAllDay(record)))
            continue;
        SendResult(nCode, (DWORD)strtoul(record.m_strRecordId, NULL, 10));
        if (IsRetired())
            break;
        // The row goes only with its entry: a failed postponement, move or delete keeps both,
        // so that the entry is still announced here and its next reminder is not suppressed.
        if (!IsRegistered(nId))
            gone.Add(nId);
    }
    if (bBatch) {
        progress.SetPos(100);
        hints.Release();
        progress.Finish();
    }
    if (IsRetired())
        return;
    RemoveRows(gone);
    UpdateCaption();
    OnSelectionChange();
    CheckEmpty();
}

void CMultiReminderDialog::ActWithSpan(int nCode)
{
    CHold hold(this);
    CMfxWaitCursor wait;
    CString strCount;
    GetDlgItemText(IDC_REMINDER_COUNT, strCount);
    if (atol(strCount) <= 0) {
        MfxMessageBoxId(IDS_SPAN_INVALID, -2, MB_ICONEXCLAMATION, this);
        // (a window let go while the box was open is hidden: the focus stays where it is)
        if (!IsRetired())
            GetDlgItem(IDC_REMINDER_COUNT)->SetFocus();
        return;
    }
    ActOnSelection(nCode);
}

void CMultiReminderDialog::OnPostpone() { ActWithSpan(REMINDER_POSTPONE); }

void CMultiReminderDialog::OnMove() { ActWithSpan(REMINDER_MOVE); }

void CMultiReminderDialog::OnDelete()
{
    // (a "Ja" after the window was let go deletes nothing)
    CHold hold(this);
    CMfxWaitCursor wait;
    if (MfxMessageBoxText(DeleteQuestion(), -2, MB_YESNO | MB_ICONQUESTION, this) != IDYES)
        return;
    ActOnSelection(REMINDER_DELETE);
}

CString CMultiReminderDialog::DeleteQuestion()
{
    // The entries are named, so that the user sees which go: one as the single window names it,
    // several after 41006, each with its day and times.
    std::vector<CDataAppointment> entries;
    const int nCount = m_pList != NULL ? m_pList->GetCount() : 0;
    for (int nRow = 0; nRow < nCount; ++nRow) {
        CDataAppointment record;
        if (m_pList->GetSel(nRow) > 0 && LookupEntry((DWORD)m_pList->GetItemData(nRow), record))
            entries.push_back(record);
    }
    // A series is named by the day its reminder is for, as the panel shows it.
    if (entries.size() == 1)
        return DeleteEntryQuestion(entries[0], entries[0].m_bTodo, GetReminderPanelDay(entries[0]));
    CString strText;
    strText.LoadString(IDS_ASK_DELETE_SELECTED);
    for (size_t i = 0; i < entries.size() && i < (size_t)kNamedEntries; ++i)
        strText += "\n\n" + DescribeEntry(entries[i], entries[i].m_bTodo, GetReminderPanelDay(entries[i]));
    if (entries.size() > (size_t)kNamedEntries)
        strText += "\n\n...";
    return strText;
}

void CMultiReminderDialog::OnOK()
{
    CMfxWaitCursor wait;
    ActOnSelection(REMINDER_CLOSE);
}

void CMultiReminderDialog::OnCancel() {}

void CMultiReminderDialog::OnEdit()
{
    if (IsRetired())
        return;
    CMfxWaitCursor wait;
    int nRow = -1;
    DWORD nId = 0;
    if (!GetFirstSelectedEntry(nRow, nId))
        return;
    // The row leaves before the editor opens.
    m_pList->DeleteString(nRow);
    if (m_pList->GetCount() > 0) {
        m_pList->SetSel(0, TRUE);
        m_pList->SetCurrentRow(0);
    }
    UpdateCaption();
    OnSelectionChange();
    CheckEmpty();
    if (nId != 0)
        SendResult(REMINDER_EDIT, nId);
}

void CMultiReminderDialog::OnRunAction()
{
    if (IsRetired())
        return;
    CMfxWaitCursor wait;
    int nRow = -1;
    DWORD nId = 0;
    CDataAppointment record;
    if (!GetFirstSelectedEntry(nRow, nId) || !LookupEntry(nId, record))
        return;
    // Everything the run needs is taken before the message. The button runs the action whatever
    // its kind: the user asked for it.
    CLinkedApplication* pApp = FindReminderActionApplication(m_pController, record.m_action.m_strName);
    ActionJob* pJob = pApp != NULL ? new ActionJob(m_pController, record, pApp) : NULL;
    SendResult(REMINDER_RUN_ACTION, nId);
    if (pJob != NULL)
        AfxBeginThread(RunActionThread, pJob, THREAD_PRIORITY_BELOW_NORMAL, 512);
}

void CMultiReminderDialog::CallLinkedApplication(BOOL bAppendNotes)
{
    if (IsRetired())
        return;
    CMfxWaitCursor wait;
    int nRow = -1;
    DWORD nId = 0;
    CDataAppointment record;
    if (!GetFirstSelectedEntry(nRow, nId) || !LookupEntry(nId, record))
        return;
    CDataController* pController = m_pController;
    SendResult(bAppendNotes ? REMINDER_APPEND_NOTES : REMINDER_GOTO_RECORD, nId);
    CallReminderLinkedApplication(pController, record, bAppendNotes);
}

void CMultiReminderDialog::OnGotoRecord() { CallLinkedApplication(FALSE); }

void CMultiReminderDialog::OnAppendNotes() { CallLinkedApplication(TRUE); }

void CMultiReminderDialog::OnHelpButton() { AfxGetApp()->WinHelp(kHelpContext, HELP_CONTEXT); }

BOOL CMultiReminderDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_ESCAPE)
        return TRUE;
    return CMfxSizableDialog::PreTranslateMessage(pMsg);
}

void CMultiReminderDialog::OnDestroy()
{
    KillTimer(kTimerId);
    m_wndPosition.SaveWindowPos(this, kPositionName);
    CMfxSizableDialog::OnDestroy();
    if (m_pList != NULL) {
        CDataApplication* pApp = CDataApplication::Get();
        if (pApp != NULL) {
            const CString strKey = pApp->GetRegistryPath() + kLayoutKey;
            m_pList->SaveLayout(kLayoutFlags, HKEY_CURRENT_USER, strKey, kLayoutValue);
        }
        delete m_pList;
        m_pList = NULL;
    }
}
