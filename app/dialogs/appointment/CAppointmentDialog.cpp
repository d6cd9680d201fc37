// The appointment dialog: set-up, the date and time fields with their rules, OK with its checks,
// the conflict check, go to record, print and delete. The pages and the notes editor are in
// CAppointmentDialogPages.cpp.
#include "CAppointmentDialog.h"

#include "AppointmentResource.h"
#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CItemDataComboBox.h"
#include "CLateComboBox.h"
#include "CLinkedAction.h"
#include "CRecurrenceDialog.h"
#include "CMfxWaitCursor.h"
#include "FieldDropDown.h"
#include "MfxMessageBox.h"
#include "MfxStartMarks.h"
#include "MfxWindows.h"
#include "Recurrence.h"
#include "SharedDialogHandlers.h"

namespace {

// The anchors of template 153 (the rectangles are recorded when the dialog opens).
MfxResizeAnchor g_appointmentAnchors[CAppointmentDialog::kAnchorRows] = {
    {1052, 0, 0, 0, 0, {}},     {1039, 0, 0, 100, 0, {}},   {1053, 0, 0, 0, 0, {}},   {1040, 0, 0, 100, 0, {}},
    {1057, 0, 0, 0, 0, {}},     {1043, 0, 0, 100, 0, {}},   {1064, 100, 0, 0, 0, {}}, {1079, 0, 0, 100, 0, {}},
    {1062, 0, 0, 100, 0, {}},   {1063, 0, 0, 100, 0, {}},   {1055, 0, 0, 0, 0, {}},   {1015, 0, 0, 0, 0, {}},
    {1048, 0, 0, 0, 0, {}},     {1013, 0, 0, 0, 0, {}},     {1014, 0, 0, 0, 0, {}},   {1044, 0, 0, 0, 0, {}},
    {1046, 0, 0, 0, 0, {}},     {1042, 0, 0, 0, 0, {}},     {1070, 0, 0, 0, 0, {}},   {1041, 0, 0, 0, 0, {}},
    {1068, 0, 0, 0, 0, {}},     {1059, 0, 0, 0, 0, {}},     {1054, 0, 0, 0, 0, {}},   {1060, 0, 0, 0, 0, {}},
    {1051, 0, 0, 100, 0, {}},   {1077, 0, 0, 0, 0, {}},     {1078, 0, 0, 100, 0, {}}, {41, 100, 0, 0, 0, {}},
    {1080, 0, 0, 0, 0, {}},     {1071, 0, 0, 100, 0, {}},   {1090, 0, 0, 100, 0, {}}, {1047, 0, 0, 100, 100, {}},
    {98, 100, 100, 0, 0, {}},   {18, 0, 100, 0, 0, {}},     {161, 100, 100, 0, 0, {}}, {10, 100, 100, 0, 0, {}},
    {2, 100, 100, 0, 0, {}},    {1, 100, 100, 0, 0, {}},
};

const int kLastMinute = 1439;
// The latest date the date field takes: 31.12.2199.
const long kMaxDate = 109572;

CAppSettings* Settings()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? pApp->GetSettings() : NULL;
}

// A box of the dialog: the active window's title as caption.
int Box(CWnd* pOwner, UINT nText, UINT nType = MB_ICONEXCLAMATION)
{
    return MfxMessageBoxId(nText, -2, nType, pOwner);
}

} // namespace

IMPLEMENT_DYNAMIC(CAppointmentDialog, CMfxSizableDialog)

BEGIN_MESSAGE_MAP(CAppointmentDialog, CMfxSizableDialog)
ON_BN_CLICKED(IDC_APPT_SERIES_TYPE, OnSeriesType)
ON_BN_CLICKED(IDC_APPT_SERIES, OnSeriesClicked)
ON_BN_CLICKED(IDC_APPT_ALL_DAY, OnAllDay)
ON_BN_CLICKED(IDC_APPT_REMIND, OnReminderClicked)
ON_WM_DESTROY()
ON_BN_CLICKED(IDC_APPT_HELP, OnHelpClicked)
ON_NOTIFY(TCN_SELCHANGE, IDC_APPT_TABS, OnTabSelChange)
ON_MESSAGE(TKWM_TAB_SELCHANGE, OnToolkitTabSelChange)
ON_BN_CLICKED(IDC_APPT_CHECK_ALL, OnCheckAllUsers)
ON_BN_CLICKED(IDC_APPT_UNCHECK_ALL, OnUncheckAllUsers)
ON_CBN_SELCHANGE(IDC_APPT_ACTION, OnActionSelChange)
ON_BN_CLICKED(IDC_APPT_BROWSE, OnBrowseFile)
ON_BN_CLICKED(IDC_APPT_GO_TO_RECORD, OnGoToRecord)
ON_BN_CLICKED(IDC_APPT_PRINT, OnPrintCard)
ON_BN_CLICKED(IDC_APPT_DELETE, OnDeleteEntry)
ON_BN_CLICKED(IDC_APPT_CONFLICTS, OnConflictCheck)
ON_WM_CTLCOLOR()
ON_NOTIFY(EN_SELCHANGE, IDC_APPT_NOTES, OnNotesSelChange)
ON_NOTIFY(EN_LINK, IDC_APPT_NOTES, OnNotesLink)
ON_WM_TIMER()
END_MESSAGE_MAP()

BEGIN_EVENTSINK_MAP(CAppointmentDialog, CMfxSizableDialog)
ON_EVENT(CAppointmentDialog, IDC_APPT_DATE, 1, OnDateDropDown, VTS_NONE)
ON_EVENT(CAppointmentDialog, IDC_APPT_START, 1, OnStartTimeDropDown, VTS_NONE)
ON_EVENT(CAppointmentDialog, IDC_APPT_END, 1, OnEndTimeDropDown, VTS_NONE)
ON_EVENT(CAppointmentDialog, IDC_APPT_START, 2, OnStartTimeSpin, VTS_I2)
ON_EVENT(CAppointmentDialog, IDC_APPT_END, 2, OnEndTimeSpin, VTS_I2)
ON_EVENT(CAppointmentDialog, IDC_APPT_START, 4, OnStartTimeChange, VTS_NONE)
ON_EVENT(CAppointmentDialog, IDC_APPT_END, 4, OnEndTimeChange, VTS_NONE)
END_EVENTSINK_MAP()

CAppointmentDialog::CAppointmentDialog(CDataAppointment* pRecord, CWnd* pParent, BOOL bNew, UINT nIDTemplate,
                                       MfxResizeAnchor* pAnchors, int nAnchors)
    : CMfxSizableDialog(nIDTemplate, pAnchors != NULL ? pAnchors : g_appointmentAnchors,
                        nAnchors != 0 ? nAnchors : (int)kAnchorRows, pParent),
      m_bSeries(FALSE), m_bPrivate(FALSE), m_bRemind(FALSE), m_bAllDay(FALSE), m_nLead(0), m_pRecord(pRecord),
      m_hIcon(NULL), m_pUserList(NULL), m_pActionImages(NULL), m_bNew(bNew), m_nFormatTimer(0),
      m_bInitialised(FALSE), m_strPosSuffix("WndPosAppointment"), m_nTemplateId(nIDTemplate)
{
    // (the templates' combo boxes that are made when first used)
    CLateComboBox::Register();
    OSVERSIONINFOA version = {sizeof(version)};
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    ::GetVersionExA(&version);
#pragma GCC diagnostic pop
    const BOOL bXpOrLater = version.dwMajorVersion > 5 || (version.dwMajorVersion == 5 && version.dwMinorVersion >= 1);
    m_hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(bXpOrLater ? 128 : 138), IMAGE_ICON, 16, 16, 0);
    if (pRecord != NULL)
        m_copy = *pRecord;
    // The rich edit's window class must exist before the template is created.
    ::LoadLibraryA("riched20.dll");
}

CAppointmentDialog::~CAppointmentDialog()
{
    if (m_hIcon != NULL)
        ::DestroyIcon(m_hIcon);
    delete m_pUserList;
    delete m_pActionImages;
}

// ---- helpers ---------------------------------------------------------------------------------------

CDataController* CAppointmentDialog::GetController()
{
    CDataApplication* pApp = CDataApplication::Get();
    return pApp != NULL ? dynamic_cast<CDataController*>(pApp->GetUserSource()) : NULL;
}

CString CAppointmentDialog::GetCurrentUser() const
{
    CDataApplication* pApp = CDataApplication::Get();
    CDataUserSource* pUsers = pApp != NULL ? pApp->GetUserSource() : NULL;
    return pUsers != NULL ? pUsers->GetCurrentUser() : CString();
}

DWORD CAppointmentDialog::GetRights() const
{
    CDataController* pController = GetController();
    return pController != NULL ? pController->GetRights() : 0;
}

int CAppointmentDialog::GetTimeUnit() const
{
    CAppSettings* pSettings = Settings();
    return pSettings != NULL ? pSettings->GetTimeUnitMinutes() : 30;
}

int CAppointmentDialog::ApplyEndRule(int nStart, int nEnd, int nUnit)
{
    if (nStart >= nEnd)
        nEnd = nStart + nUnit >= 1440 ? kLastMinute : nStart + nUnit;
    return nEnd;
}

int CAppointmentDialog::StartAtNow(int nNow, int nUnit)
{
    if (nNow < kLastMinute)
        return nNow;
    return nUnit > 0 && nUnit < kLastMinute ? kLastMinute - nUnit : kLastMinute - 1;
}

int CAppointmentDialog::LeadUnitFor(long nSpan)
{
    static const int units[] = {1440, 60, 1};
    for (int nUnit : units)
        if (nSpan % nUnit == 0)
            return nUnit;
    return 1;
}

void CAppointmentDialog::ShowTimes(int nStart, int nEnd)
{
    m_start.SetTime((short)nStart);
    m_end.SetTime((short)nEnd);
    KeepLength();
}

void CAppointmentDialog::KeepLength()
{
    if (m_end.m_hWnd == NULL)
        return;
    const int nLength = m_end.GetTime() - m_start.GetTime();
    if (nLength > 0)
        m_nKeptLength = nLength;
}

void CAppointmentDialog::ApplyEndRuleToFields()
{
    // (the to-do dialog has no end time)
    if (m_end.m_hWnd == NULL)
        return;
    const int nStart = m_start.GetTime();
    const int nEnd = m_end.GetTime();
    const int nRuled = ApplyEndRule(nStart, nEnd, GetTimeUnit());
    if (nRuled != nEnd)
        m_end.SetTime((short)nRuled);
}

// ---- data exchange ---------------------------------------------------------------------------------

void CAppointmentDialog::DoDataExchange(CDataExchange* pDX)
{
    CMfxSizableDialog::DoDataExchange(pDX);
    // (the action box is made with its page: MakeActionBox)
    DDX_Control(pDX, IDC_APPT_TABS, m_tabs);
    DDX_Control(pDX, IDC_APPT_FONT_SIZE, m_sizeCombo);
    DDX_Control(pDX, IDC_APPT_FONT_NAME, m_fontCombo);
    DDX_Control(pDX, IDC_APPT_COLOR, m_colorCombo);
    DDX_Control(pDX, IDC_APPT_NOTES, m_notes);
    DDX_Text(pDX, IDC_APPT_SUBJECT, m_strSubject);
    DDX_Text(pDX, IDC_APPT_PARTNER, m_strPartner);
    DDX_Text(pDX, IDC_APPT_PLACE, m_strPlace);
    DDX_Control(pDX, IDC_APPT_DATE, m_date);
    DDX_Control(pDX, IDC_APPT_START, m_start);
    DDX_Control(pDX, IDC_APPT_END, m_end);
    DDX_Check(pDX, IDC_APPT_SERIES, m_bSeries);
    DDX_Check(pDX, IDC_APPT_PRIVATE, m_bPrivate);
    DDX_Control(pDX, IDC_APPT_LEAD_UNIT, m_leadUnit);
    DDX_Check(pDX, IDC_APPT_REMIND, m_bRemind);
    DDX_Text(pDX, IDC_APPT_LEAD, m_nLead);
    DDX_Control(pDX, IDC_APPT_SUBJECT, m_subjectCombo);
    DDX_Control(pDX, IDC_APPT_PARTNER, m_partnerCombo);
    DDX_Control(pDX, IDC_APPT_PLACE, m_placeCombo);
    DDX_Check(pDX, IDC_APPT_ALL_DAY, m_bAllDay);
}

// ---- set-up ----------------------------------------------------------------------------------------

BOOL CAppointmentDialog::OnInitDialog()
{
    // (the marks of the opening, for bench_interaction's split; nothing without its log)
    MfxStartMark("dialog-made");
    SendMessage(WM_SETICON, ICON_BIG, (LPARAM)m_hIcon);
    // Three tabs always fit: no scroll arrows and no close button at the end of the tab row.
    m_tabs.SetNavButtons(0);
    CMfxSizableDialog::OnInitDialog();
    // Over the window it belongs to (the work area's middle when that is hidden), unless a stored
    // place is taken below: every placing of a top-level window costs requests to the server under
    // Wine (the display's monitors are looked up around it).
    const BOOL bStoredPlace = m_windowPos.LoadWindowPos(m_strPosSuffix);
    if (!bStoredPlace)
        CenterWindow();

    CountDialogOpened();
    SetHelpID(m_nTemplateId);

    if (!m_bNew && m_copy.m_strUser != GetCurrentUser() && (GetRights() & CDataController::kRightManageOthers) == 0)
        if (CWnd* pOk = GetDlgItem(IDOK))
            pOk->EnableWindow(FALSE);

    CMfxWaitCursor wait;

    m_subjectCombo.LimitText(140);
    m_subjectCombo.LoadHistory("History", "CmbBetr");
    if (m_placeCombo.m_hWnd != NULL) {
        m_placeCombo.LimitText(100);
        m_placeCombo.LoadHistory("History", "CmbOrt");
    }
    if (m_partnerCombo.m_hWnd != NULL) {
        m_partnerCombo.LimitText(100);
        m_partnerCombo.LoadHistory("History", "CmbMit");
    }
    if (GetDlgItem(IDC_APPT_LEAD) != NULL) {
        m_leadEdit.SubclassEdit(IDC_APPT_LEAD, this, PES_DIGITS);
        m_leadEdit.LimitText(2);
    }

    InitTabs();

    if (CWnd* pGoTo = GetDlgItem(IDC_APPT_GO_TO_RECORD))
        pGoTo->ShowWindow(!m_copy.m_strAppId.IsEmpty() && !m_copy.m_strDbPath.IsEmpty() && m_copy.m_nDbRecId != 0 && !m_bNew
                              ? SW_SHOW
                              : SW_HIDE);

    CItemDataComboBox::AddTokenStrings(m_leadUnit, IDS_LEAD_UNIT_MINUTES, IDS_LEAD_UNIT_DAYS);
    m_leadUnit.SetCurSel(0);

    CAppSettings* pSettings = Settings();
    if (m_bNew && pSettings != NULL) {
        m_copy.m_bRemind = pSettings->m_bDefRemind;
        if (pSettings->m_nDefRemindUnit >= 0 && pSettings->m_nDefRemindUnit < m_leadUnit.GetCount()) {
            m_leadUnit.SetCurSel(pSettings->m_nDefRemindUnit);
            m_copy.m_nRemindSpan = pSettings->m_nDefRemindSpan * (LONG)m_leadUnit.GetItemData(pSettings->m_nDefRemindUnit);
        }
    }
    // A damaged negative lead time shows as none.
    const long nSpan = m_copy.m_nRemindSpan > 0 ? m_copy.m_nRemindSpan : 0;
    const int nUnit = LeadUnitFor(nSpan);
    for (int i = m_leadUnit.GetCount() - 1; i >= 0; --i)
        if ((int)m_leadUnit.GetItemData(i) == nUnit) {
            m_leadUnit.SetCurSel(i);
            break;
        }
    m_nLead = (UINT)(nSpan / nUnit);

    LoadFromRecord();

    // The notes editor.
    m_notes.LimitText(kNotesLimit);
    m_notes.SetEventMask(ENM_LINK | ENM_SELCHANGE);
    m_notes.SetOptions(ECOOP_OR, ECO_SAVESEL);
    m_notes.SetOptions(ECOOP_OR, ECO_NOHIDESEL);
    m_notes.SendMessage(EM_AUTOURLDETECT, TRUE, 0);
    CHARFORMATA cf = {};
    m_notes.GetDefaultCharFormat(cf);
    LOGFONTA lf = {};
    ::GetObjectA(::GetStockObject(DEFAULT_GUI_FONT), sizeof(lf), &lf);
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT | CFM_SIZE | CFM_COLOR | CFM_FACE | CFM_CHARSET;
    lstrcpynA(cf.szFaceName, "Arial", LF_FACESIZE);
    cf.crTextColor = ::GetSysColor(COLOR_WINDOWTEXT);
    cf.dwEffects &= ~CFE_AUTOCOLOR;
    // The screen font's height is in pixels: the editor takes it in whole points.
    CClientDC screen(NULL);
    const int nPoints = ::MulDiv(lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight, 72, screen.GetDeviceCaps(LOGPIXELSY));
    cf.yHeight = (nPoints > 0 ? nPoints : 8) * 20;
    m_notes.SetDefaultCharFormat(cf);
    // The dialog's font (WM_SETFONT at its creation) went to the editor's text as well, down to
    // the end mark whose format the first typed text takes: the still empty text takes the
    // default too, or typing starts in the dialog's font, drawn larger than the size box says and
    // stored rounded to a smaller size. (RTF notes bring their own formats; plain ones take this.)
    m_notes.SendMessage(EM_SETCHARFORMAT, SCF_ALL, (LPARAM)&cf);
    SetNotesRtf(m_copy.m_strNotes);
    FillFontNames();
    UpdateFormatBar();

    // The users' rows; the users' list and the action box are made with their pages.
    InitUsers();
    OnAllDay();

    m_date.SetMaxDate(kMaxDate);
    if (m_fontCombo.m_hWnd != NULL && m_colorCombo.m_hWnd != NULL)
        m_colorCombo.SetItemHeight(-1, m_fontCombo.GetItemHeight(-1));

    CRect rect;
    m_notes.GetWindowRect(rect);
    ScreenToClient(rect);
    m_notes.MoveWindow(rect.left, rect.top, rect.Width() + 1, rect.Height() + 1);
    m_notes.MoveWindow(rect);

    if (m_bNew) {
        if (CWnd* pPrint = GetDlgItem(IDC_APPT_PRINT))
            pPrint->ShowWindow(SW_HIDE);
        if (CWnd* pDelete = GetDlgItem(IDC_APPT_DELETE))
            pDelete->ShowWindow(SW_HIDE);
    }
    // The stored place and size taken while the dialog is hidden: it shows there once, below (a
    // maximised one shows at once and is painted here).
    if (bStoredPlace) {
        if (!m_windowPos.Apply(this, TRUE))
            CenterWindow();
        else if (IsWindowVisible())
            RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    }

    m_bInitialised = TRUE;
    MfxStartMark("dialog-filled");
    MfxForceForegroundWindow(this);
    MfxStartMark("dialog-shown");
    return TRUE;
}

void CAppointmentDialog::LoadFromRecord()
{
    m_strSubject = m_copy.m_strSubject;
    m_strPartner = m_copy.m_strParticipants;
    m_strPlace = m_copy.m_strPlace;
    m_strNotesRtf = m_copy.m_strNotes;
    m_bPrivate = m_copy.m_bPrivate;
    m_bSeries = m_copy.m_bSeries;
    m_bRemind = m_copy.m_bRemind;
    LoadSeriesFields();
    UpdateData(FALSE);
}

void CAppointmentDialog::LoadSeriesFields()
{
    if (CWnd* pType = GetDlgItem(IDC_APPT_SERIES_TYPE))
        pType->EnableWindow(m_bSeries);
    if (CWnd* pConflicts = GetDlgItem(IDC_APPT_CONFLICTS))
        pConflicts->EnableWindow(!m_bSeries);

    const int nUnit = GetTimeUnit();
    int nStart = m_copy.m_pattern.m_nStartTime;
    int nEnd = m_copy.m_pattern.m_nEndTime;
    if (nStart < 0) {
        nStart = StartAtNow(m_start.SetNow(), nUnit);
        m_start.SetTime((short)nStart);
        if (nEnd == -1)
            nEnd = nStart + nUnit;
    }
    // Damaged stored times are brought into the day by the end rule.
    if (nStart > kLastMinute)
        nStart = kLastMinute;
    if (nEnd > kLastMinute)
        nEnd = kLastMinute;
    nEnd = ApplyEndRule(nStart, nEnd, nUnit);
    ShowTimes(nStart, nEnd);
    if (m_copy.m_pattern.m_nPatternStart != 0)
        m_date.SetDate(m_copy.m_pattern.m_nPatternStart);
    else
        m_date.SetToday();
    m_bAllDay = nStart == 0 && nEnd == kLastMinute;
}

// ---- date and time fields --------------------------------------------------------------------------

void CAppointmentDialog::OnDateDropDown() { DropDownUnderField(this, m_date, false); }

void CAppointmentDialog::OnStartTimeDropDown()
{
    if (DropDownUnderField(this, m_start, true) == IDOK) {
        ApplyEndRuleToFields();
        KeepLength();
    }
}

void CAppointmentDialog::OnEndTimeDropDown()
{
    if (DropDownUnderField(this, m_end, true) == IDOK)
        KeepLength();
}

void CAppointmentDialog::OnStartTimeSpin(short nDirection)
{
    int nStart = m_start.GetTime();
    if (nDirection == 0)
        nStart = nStart + 1 > kLastMinute ? kLastMinute : nStart + 1;
    else
        nStart = nStart < 2 ? 0 : nStart - 1;
    m_start.SetTime((short)nStart);
    ApplyEndRuleToFields();
    KeepLength();
}

void CAppointmentDialog::OnEndTimeSpin(short nDirection)
{
    int nEnd = m_end.GetTime();
    if (nDirection == 0)
        nEnd = nEnd + 1 > kLastMinute ? kLastMinute : nEnd + 1;
    else
        nEnd = nEnd < 2 ? 0 : nEnd - 1;
    m_end.SetTime((short)nEnd);
    const int nStart = m_start.GetTime();
    if (nStart >= nEnd) {
        const int nNewStart = nEnd - GetTimeUnit();
        m_start.SetTime((short)(nNewStart < 0 ? 0 : nNewStart));
    }
    KeepLength();
}

void CAppointmentDialog::OnStartTimeChange()
{
    // A start typed digit by digit passes through other times ("1204" over 11:59 shows 12:59 after
    // its hour): the end follows each at the length the entry had before the typing began, so
    // 11:59-12:14 becomes 12:04-12:19. The length survives an end cut at 23:59 on the way.
    if (m_end.m_hWnd != NULL && m_nKeptLength > 0) {
        const int nStart = m_start.GetTime();
        const int nEnd = nStart + m_nKeptLength > kLastMinute ? kLastMinute : nStart + m_nKeptLength;
        if (nEnd != m_end.GetTime())
            m_end.SetTime((short)nEnd);
    }
    ApplyEndRuleToFields();
}

void CAppointmentDialog::OnEndTimeChange() { KeepLength(); }

void CAppointmentDialog::OnAllDay()
{
    // (the to-do dialog has no all-day rule)
    if (GetDlgItem(IDC_APPT_ALL_DAY) == NULL)
        return;
    UpdateData(TRUE);
    m_start.EnableWindow(!m_bAllDay);
    m_end.EnableWindow(!m_bAllDay);
    if (m_bAllDay)
        ShowTimes(0, kLastMinute);
}

void CAppointmentDialog::OnReminderClicked() { UpdateData(TRUE); }

void CAppointmentDialog::OnSeriesClicked()
{
    UpdateData(TRUE);
    if (CWnd* pType = GetDlgItem(IDC_APPT_SERIES_TYPE))
        pType->EnableWindow(m_bSeries);
    if (CWnd* pConflicts = GetDlgItem(IDC_APPT_CONFLICTS))
        pConflicts->EnableWindow(!m_bSeries);
    m_copy.m_bSeries = m_bSeries;
    // A tick whose pattern is not confirmed leaves the entry single: no series of a pattern the
    // user never chose.
    if (m_bSeries && EditSeries() != IDOK) {
        m_bSeries = FALSE;
        m_copy.m_bSeries = FALSE;
        CheckDlgButton(IDC_APPT_SERIES, BST_UNCHECKED);
        if (CWnd* pType = GetDlgItem(IDC_APPT_SERIES_TYPE))
            pType->EnableWindow(FALSE);
        if (CWnd* pConflicts = GetDlgItem(IDC_APPT_CONFLICTS))
            pConflicts->EnableWindow(TRUE);
    }
}

int CAppointmentDialog::RunRecurrenceDialog(CDataSerienTermin& series, BOOL bAllDay)
{
    CRecurrenceDialog dialog(&series, bAllDay, this);
    return (int)dialog.DoModal();
}

void CAppointmentDialog::OnSeriesType() { EditSeries(); }

int CAppointmentDialog::EditSeries()
{
    CDataSerienTermin series = m_copy.m_pattern;
    series.m_nPatternStart = m_date.GetDate();
    series.m_nStartTime = m_start.GetTime();
    series.m_nEndTime = m_end.GetTime();
    UpdateData(TRUE);
    const int nResult = RunRecurrenceDialog(series, m_bAllDay);
    if (nResult != IDOK)
        return nResult;
    // Only the series' fields come from the recurrence dialog: every other field keeps what the
    // user entered (the fields were taken into the members before the dialog ran).
    m_copy.m_pattern = series;
    m_copy.m_bSeries = m_bSeries;
    LoadSeriesFields();
    UpdateData(FALSE);
    return nResult;
}

// ---- OK --------------------------------------------------------------------------------------------

void CAppointmentDialog::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    CAppSettings* pSettings = Settings();
    if (!m_bNew && !m_bRemind && pSettings != NULL && pSettings->m_bDefRemind)
        MfxMessageBoxAutoId(IDS_REMINDER_OFF_WARNING, -2, MB_ICONEXCLAMATION, this, -1, "WRNREMIND");

    // Text past the editor's limit that the platform's rich edit let in is not stored.
    if (m_notes.GetTextLength() > kNotesLimit) {
        // (Wine's rich edit deletes nothing while its text is over the limit: the text within the
        // limit is put back as plain text.)
        const CString strKept = m_notes.GetTextRange(0, kNotesLimit);
        m_notes.LimitText(0x7FFFFFFE);
        m_notes.SetWindowText(strKept);
        m_notes.LimitText(kNotesLimit);
    }
    GetNotesRtf(m_strNotesRtf);

    // Everything goes into a copy of the copy first: the dialog's copy and the caller's record
    // change only when every check passed.
    CDataAppointment result = m_copy;
    result.m_bSeries = m_bSeries;
    result.m_strSubject = m_strSubject;
    result.m_strParticipants = m_strPartner;
    result.m_strPlace = m_strPlace;
    result.m_strNotes = m_strNotesRtf;
    result.m_bPrivate = m_bPrivate;
    result.m_bRemind = m_bRemind;
    result.m_strChangedBy = GetCurrentUser();
    result.m_dtChanged = COleDateTime::GetCurrentTime();
    const int nUnitSel = m_leadUnit.GetCurSel();
    result.m_nRemindSpan = (LONG)(nUnitSel >= 0 ? m_leadUnit.GetItemData(nUnitSel) : 1) * (LONG)m_nLead;

    // The action as its page shows it; a page never made shows the stored one, as it would when
    // made (the list selects it, the run mode and the parameter as stored).
    const BOOL bActionsMade = m_actionCombo.m_hWnd != NULL;
    if (bActionsMade ? m_actionCombo.GetCurSel() >= 0 : PageTemplate(1) == IDD_APPOINTMENT_ACTIONS_PAGE) {
        if (CLinkedAction* pAction = bActionsMade ? GetSelectedAction() : GetStoredAction()) {
            if (bActionsMade)
                result.m_action.m_nActionType = IsDlgButtonChecked(IDC_APPT_RUN_MANUAL) ? 1 : 0;
            else
                result.m_action.m_nActionType = m_copy.m_action.m_nActionType == 1 ? 1 : 0;
            result.m_action.m_strName = pAction->m_strId;
            if (!pAction->m_bAskForData && !pAction->m_bBinaryData) {
                if (!bActionsMade)
                    result.m_action.m_strParameter = GetStoredParameter();
                else if (GetDlgItem(IDC_APPT_PARAM) != NULL)
                    GetDlgItemText(IDC_APPT_PARAM, result.m_action.m_strParameter);
            }
        } else {
            result.m_action.m_strName.Empty();
            result.m_action.m_strParameter.Empty();
        }
    }

    if (m_date.m_hWnd != NULL) {
        const long nDate = m_date.GetDate();
        if (nDate < 0) {
            m_date.SetFocus();
            Box(this, IDS_INVALID_DATE);
            return;
        }
        result.m_pattern.m_nPatternStart = nDate;
    }
    if (m_start.m_hWnd != NULL)
        result.m_pattern.m_nStartTime = m_start.GetTime();
    if (m_end.m_hWnd != NULL)
        result.m_pattern.m_nEndTime = m_end.GetTime();
    // (a to-do keeps its due date there)
    if (!result.m_bSeries && !result.m_bTodo)
        result.m_pattern.m_nPatternEnd = result.m_pattern.m_nPatternStart;
    if (!m_bNew && result.m_bRemind && result.m_strStatus == "N")
        result.m_strStatus = "C";
    // An existing series' next occurrence is a day of its pattern, from which its reminders go on:
    // kept while the days of the series stay (a date already reminded of does not remind again).
    // Days (or only the end) changed, the reminders go on from the first date of the new days
    // whose reminder is still to come: the dates that lie before it do not fall due, a date of
    // today still to come does. With none still to come the series is acknowledged, as an
    // iCalendar import stores one whose reminders all lay before it.
    const BOOL bSameDays =
        m_pRecord != NULL && m_pRecord->m_bSeries && result.m_pattern.HasSameDays(m_pRecord->m_pattern);
    if (!m_bNew && result.m_bSeries && !bSameDays &&
        !RemindSeriesFrom(result, SecondsSince1900(COleDateTime::GetCurrentTime()))) {
        result.m_dtNextOccurrence.SetStatus(COleDateTime::null);
        if (result.HasActiveReminder())
            result.m_strStatus = CDataAppointment::kStatusAcknowledged;
    }

    CStringList users;
    GetSelectedUsers(users);
    if (m_bNew && users.IsEmpty()) {
        Box(this, IDS_NO_USER_CHOSEN);
        return;
    }
    if (result.m_bSeries && !result.m_pattern.m_bNoEnd && !result.m_pattern.m_bDefaultEnd &&
        result.m_pattern.m_nPatternStart >= result.m_pattern.m_nPatternEnd) {
        Box(this, IDS_SERIES_END_BEFORE_START);
        OnSeriesType();
        return;
    }
    if (!result.m_bTodo && result.m_pattern.m_nStartTime >= result.m_pattern.m_nEndTime) {
        Box(this, IDS_END_BEFORE_START);
        m_end.SetFocus();
        return;
    }
    const CString strCurrent = GetCurrentUser();
    if ((GetRights() & CDataController::kRightReserved) == 0 && !result.m_action.m_strName.IsEmpty() &&
        (users.GetCount() > 1 || (users.GetCount() == 1 && users.GetHead() != strCurrent))) {
        Box(this, IDS_NO_RIGHT_FOR_ACTIONS);
        return;
    }
    // An entry without a subject shows as an empty block: saved only when the user says so.
    CString strSubject = result.m_strSubject;
    strSubject.TrimLeft();
    strSubject.TrimRight();
    if (strSubject.IsEmpty() && Box(this, IDS_EMPTY_SUBJECT, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        GotoDlgCtrl(&m_subjectCombo);
        return;
    }

    m_copy = result;
    if (m_pRecord != NULL)
        *m_pRecord = m_copy;
    m_selectedUsers.RemoveAll();
    m_selectedUsers.AddTail(&users);
    m_subjectCombo.SaveHistory(TRUE);
    if (m_placeCombo.m_hWnd != NULL)
        m_placeCombo.SaveHistory(TRUE);
    if (m_partnerCombo.m_hWnd != NULL)
        m_partnerCombo.SaveHistory(TRUE);
    CDialog::OnOK();
}

// ---- the buttons -----------------------------------------------------------------------------------

void CAppointmentDialog::OnConflictCheck()
{
    const int nStart = m_start.GetTime();
    const int nEnd = m_end.GetTime();
    const long nDate = m_date.GetDate();
    CStringList users;
    GetSelectedUsers(users);
    if (users.IsEmpty()) {
        Box(this, IDS_NO_USER_CHOSEN);
        return;
    }
    CDataController* pController = GetController();
    if (pController == NULL)
        return;
    const CString strFilterUser = pController->GetFilterUser();
    if (!strFilterUser.IsEmpty() && (users.GetCount() > 1 || users.GetHead() != strFilterUser)) {
        Box(this, IDS_CONFLICT_FILTER_USER);
        return;
    }
    CStringList result;
    int nFound;
    {
        CMfxWaitCursor wait;
        nFound = pController->ListTimeConflicts(nDate, nStart, nEnd, TRUE, FALSE, users, result);
    }
    if (nFound < 0)
        return; // the controller has told the user why
    // The first row that is not the edited entry itself.
    CString strRow;
    for (POSITION pos = result.GetHeadPosition(); pos != NULL;) {
        const CString strLine = result.GetNext(pos);
        CString strId;
        AfxExtractSubString(strId, strLine, 4, '\t');
        if (!m_bNew && atol(strId) == atol(m_copy.m_strRecordId))
            continue;
        strRow = strLine;
        break;
    }
    if (nFound == 1 || strRow.IsEmpty()) {
        Box(this, IDS_NO_CONFLICTS, MB_ICONINFORMATION);
        return;
    }
    CString strSubject, strPartner, strPlace, strUser, strTimes;
    AfxExtractSubString(strSubject, strRow, 0, '\t');
    AfxExtractSubString(strPartner, strRow, 1, '\t');
    AfxExtractSubString(strPlace, strRow, 2, '\t');
    AfxExtractSubString(strUser, strRow, 3, '\t');
    AfxExtractSubString(strTimes, strRow, 5, '\t');
    CString strText = "Uhrzeit: " + strTimes + " Uhr\nBetreff: " + strSubject + "\n";
    if (!strPartner.IsEmpty())
        strText += "Mit: " + strPartner + "\n";
    if (!strPlace.IsEmpty())
        strText += "Ort: " + strPlace + "\n";
    strText += "Benutzer: " + strUser + "\n";
    CString strFormat, strMessage;
    strFormat.LoadString(IDS_CONFLICT_FOUND);
    strMessage.Format(strFormat, (LPCTSTR)strText);
    MfxMessageBoxText(strMessage, -2, MB_ICONEXCLAMATION, this);
}

void CAppointmentDialog::OnGoToRecord()
{
    CDataController* pController = GetController();
    if (pController != NULL && !m_copy.m_strRecordId.IsEmpty())
        pController->GoToLinkedRecord(m_copy.m_strRecordId);
}

void CAppointmentDialog::OnPrintCard()
{
    CDataController* pController = GetController();
    if (pController == NULL || m_copy.m_strRecordId.IsEmpty())
        return;
    // The to-do dialog shares this button: a to-do prints its own card.
    if (m_copy.m_bTodo)
        pController->PrintTaskCard(m_copy.m_strRecordId);
    else
        pController->PrintAppointmentCard(m_copy.m_strRecordId);
}

void CAppointmentDialog::OnDeleteEntry()
{
    if (Box(this, 41003, MB_YESNO | MB_ICONQUESTION) == IDYES)
        EndDialog(kDeleteResult);
}

void CAppointmentDialog::OnHelpClicked() { OnHelpButton(m_nIDHelp); }

void CAppointmentDialog::OnDestroy()
{
    m_windowPos.SaveWindowPos(this, m_strPosSuffix);
    if (m_nFormatTimer != 0)
        KillTimer(m_nFormatTimer);
    delete m_pUserList;
    m_pUserList = NULL;
    if (m_actionCombo.m_hWnd != NULL)
        m_actionCombo.SendMessage(CBEM_SETIMAGELIST, 0, 0);
    delete m_pActionImages;
    m_pActionImages = NULL;
    CountDialogClosed();
    CMfxSizableDialog::OnDestroy();
}
