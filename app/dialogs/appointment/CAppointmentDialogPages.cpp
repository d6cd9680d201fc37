// The appointment dialog's pages ("Termin", "Aktionen", "Benutzer") and its notes editor with the
// font lists of the format bar.
#include "CAppointmentDialog.h"

#include "TkDrawing.h"
#include "CTkGlobalData.h"
#include "TkIconStrip.h"

#include <algorithm>
#include <vector>

#include "AppointmentResource.h"
#include "BrowseForFileName.h"
#include "CAppSettings.h"
#include "CDataApplication.h"
#include "CDataController.h"
#include "CLinkedAction.h"
#include "CLinkedApplication.h"
#include "CMfxString.h"
#include "CMfxWaitCursor.h"
#include "MfxMessageBox.h"
#include "MfxText.h"

namespace {

// The controls of each page.
const int kAppointmentPage[] = {1055, 1015, 1048, 1013, 1014, 1056, 1046, 1042, 1070, 1041, 1068, 1059, 1054, 1044};
const int kActionsPage[] = {1060, 1051, 1077, 1078, 41, 1084, 1082, 1083};
const int kNewUsersPage[] = {1080, 2190, 2189, 1071};

// The resource marker of the users page: "[®name]".
const char kResourceMark = (char)0xAE;
// The picture of the item without action, and the highest picture an action may name.
const int kNoActionPicture = 112;
const int kDefaultActionIcon = 102;
const int kMaxActionPicture = 10000;

// The action pictures are the list library's own, the same in every dialog: they are made once in
// the process into an 8-bit list, and each dialog takes a copy (putting a picture into an 8-bit
// list takes several milliseconds under Wine, the 113 pictures most of a second). The list holds a
// picture for every number up to the highest; only the numbers an action names and the item
// without action are ever shown, and only those are the library's own pictures: the others are
// the default picture, and the library makes no icon for them (each icon some seven requests to
// the system under Wine). The list, the numbers shown and the background it is made for, and how
// many of its pictures are made so far; kept to the process's end (a handle only: no object to
// destroy when the program ends).
HIMAGELIST g_hKeptActionImages = NULL;
std::vector<int> g_keptShown;
COLORREF g_crKeptBack = CLR_NONE;
int g_nKeptMade = 0;
// The hidden browse control that lends its icons while the kept pictures are made a few at a
// time: one for all the steps, gone when the pictures are complete. A message-only window: a
// top-level one is costly to make under Wine (an X window and some seventy requests to the
// system).
HWND g_hIconSource = NULL;
DWORD g_dwIconSourceThread = 0;

// The icon source for this thread's step: the kept one, else a new one, kept when no other
// thread keeps one (a window belongs to its thread).
HWND TakeIconSource()
{
    if (g_hIconSource != NULL && !::IsWindow(g_hIconSource))
        g_hIconSource = NULL;
    if (g_hIconSource != NULL && g_dwIconSourceThread == ::GetCurrentThreadId())
        return g_hIconSource;
    HWND hControl = ::CreateWindowExA(0, VLBR_CLASSNAME, "", WS_CHILD, 0, 0, 16, 16, HWND_MESSAGE, NULL,
                                      AfxGetInstanceHandle(), NULL);
    if (hControl != NULL && g_hIconSource == NULL) {
        g_hIconSource = hControl;
        g_dwIconSourceThread = ::GetCurrentThreadId();
    }
    return hControl;
}

// After a step: a source not kept goes at once, the kept one (on its own thread) once the
// pictures are complete.
void GiveBackIconSource(HWND hControl, BOOL bComplete)
{
    if (hControl != g_hIconSource)
        ::DestroyWindow(hControl);
    else if (bComplete && g_dwIconSourceThread == ::GetCurrentThreadId()) {
        ::DestroyWindow(hControl);
        g_hIconSource = NULL;
    }
}

// The picture numbers the action list shows, in order: those of the linked applications' actions
// and the picture of the item without action. The last is the highest.
std::vector<int> ShownActionPictures(CDataController* pController)
{
    std::vector<int> shown(1, kNoActionPicture);
    if (pController != NULL)
        pController->GetLinkedApplications().ForEachAction([&](CLinkedAction* pAction) {
            // A damaged picture number gets the default picture, not an image list that large.
            if (pAction->m_nPictureId >= 0 && pAction->m_nPictureId <= kMaxActionPicture)
                shown.push_back(pAction->m_nPictureId);
        });
    std::sort(shown.begin(), shown.end());
    shown.erase(std::unique(shown.begin(), shown.end()), shown.end());
    return shown;
}

// The picture for a number of the list: the library's own where the list shows it, else the default.
HICON ActionPicture(CBrowserListWrapper& icons, const std::vector<int>& shown, int nPicture, HICON hDefault)
{
    if (!std::binary_search(shown.begin(), shown.end(), nPicture))
        return hDefault;
    HICON hIcon = icons.GetIcon(nPicture);
    return hIcon != NULL ? hIcon : hDefault;
}

// Puts up to nMost more of the pictures 0 ... the highest shown into the kept list, which starts
// anew when it was made for other numbers or another background; TRUE when all are in it.
BOOL ContinueActionImages(CBrowserListWrapper& icons, const std::vector<int>& shown, COLORREF crBack, int nMost)
{
    const int nHighest = shown.back();
    if (g_hKeptActionImages != NULL && (g_keptShown != shown || g_crKeptBack != crBack))
        CAppointmentDialog::ForgetActionImages();
    if (g_hKeptActionImages == NULL) {
        g_hKeptActionImages = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, nHighest + 1, 2);
        if (g_hKeptActionImages == NULL)
            return FALSE;
        ImageList_SetBkColor(g_hKeptActionImages, crBack);
        g_keptShown = shown;
        g_crKeptBack = crBack;
        g_nKeptMade = 0;
    }
    if (g_nKeptMade <= nHighest && nMost > 0) {
        // (the pictures of a step go into the list together: one strip instead of an icon at a time)
        HICON hDefault = icons.GetIcon(kDefaultActionIcon);
        std::vector<HICON> step;
        for (int n = g_nKeptMade; n <= nHighest && (int)step.size() < nMost; ++n)
            step.push_back(ActionPicture(icons, shown, n, hDefault));
        if (std::find(step.begin(), step.end(), (HICON)NULL) == step.end() &&
            TkAddIconStrip(g_hKeptActionImages, step.data(), (int)step.size()))
            g_nKeptMade += (int)step.size();
        else
            for (HICON hIcon : step) {
                ImageList_AddIcon(g_hKeptActionImages, hIcon);
                ++g_nKeptMade;
            }
    }
    return g_nKeptMade > nHighest;
}

CString ResourceRow(const CString& strName)
{
    CString strRow;
    strRow.Format("[%c%s]", kResourceMark, (LPCTSTR)strName);
    return strRow;
}

CString FormatInfoDate(const COleDateTime& date)
{
    if (date.GetStatus() != COleDateTime::valid)
        return CString();
    CString strFormat;
    strFormat.LoadString(IDS_INFO_DATE_FORMAT);
    return date.Format(strFormat);
}

// One indent step of the format bar: 2.5 mm in twips.
const int kIndentStep = 142; // MulDiv(25, 1440, 254)

// The rich edit's stream callbacks: in, from the front of a working copy; out, appended.
struct CStreamSource {
    const char* pNext;
    LONG nLeft;
};

DWORD CALLBACK StreamIn(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    CStreamSource* pSource = (CStreamSource*)dwCookie;
    const LONG n = cb < pSource->nLeft ? cb : pSource->nLeft;
    memcpy(pbBuff, pSource->pNext, n);
    pSource->pNext += n;
    pSource->nLeft -= n;
    *pcb = n;
    return 0;
}

DWORD CALLBACK StreamOut(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    CString* pText = (CString*)dwCookie;
    *pText += CString((LPCSTR)pbBuff, cb);
    *pcb = cb;
    return 0;
}

} // namespace

// ---- the tab pages ---------------------------------------------------------------------------------

void CAppointmentDialog::InitTabs()
{
    m_tabs.DeleteAllItems();
    const UINT pages[] = {IDS_TAB_APPOINTMENT, IDS_TAB_ACTIONS, IDS_TAB_USERS};
    for (int i = 0; i < 3; ++i) {
        CString strName, strTab;
        strName.LoadString(pages[i]);
        strTab.Format("  %s  ", (LPCTSTR)strName);
        m_tabs.InsertItem(i, strTab);
    }
    m_tabs.SetCurSel(0);
    OnTabSelChanged();
}

void CAppointmentDialog::OnTabSelChange(NMHDR*, LRESULT* pResult)
{
    OnTabSelChanged();
    *pResult = 0;
}

LRESULT CAppointmentDialog::OnToolkitTabSelChange(WPARAM wParam, LPARAM)
{
    if ((int)wParam == IDC_APPT_TABS)
        OnTabSelChanged();
    return 0;
}

UINT CAppointmentDialog::PageTemplate(int nPage) const
{
    return nPage == 1 ? IDD_APPOINTMENT_ACTIONS_PAGE : nPage == 2 ? IDD_APPOINTMENT_USERS_PAGE : 0;
}

BOOL CAppointmentDialog::MakePage(int nPage)
{
    if (nPage < 0 || nPage >= 32 || IsPageMade(nPage))
        return nPage >= 0 && nPage < 32;
    const UINT nTemplate = PageTemplate(nPage);
    if (nTemplate == 0 || m_hWnd == NULL)
        return FALSE;
    m_nPagesMade |= 1u << nPage;
    // (before the tab control, as in one template with the dialog's other controls)
    if (!CreateTemplateControls(nTemplate, IDC_APPT_TABS))
        return FALSE;
    if (m_pUserList == NULL && GetDlgItem(IDC_APPT_USERS) != NULL)
        MakeUserList();
    if (m_actionCombo.m_hWnd == NULL && GetDlgItem(IDC_APPT_ACTION) != NULL)
        MakeActionBox();
    return TRUE;
}

void CAppointmentDialog::ShowPageControls(int nPage)
{
    for (int nId : kAppointmentPage)
        if (CWnd* p = GetDlgItem(nId))
            p->ShowWindow(nPage == 0 ? SW_SHOW : SW_HIDE);
    // (the pages not made yet have nothing to show or hide)
    if (IsPageMade(1))
        for (int nId : kActionsPage)
            if (CWnd* p = GetDlgItem(nId))
                p->ShowWindow(nPage == 1 ? SW_SHOW : SW_HIDE);
    if (!IsPageMade(2))
        return;
    for (int nId : kNewUsersPage)
        if (CWnd* p = GetDlgItem(nId))
            p->ShowWindow(nPage == 2 && m_bNew ? SW_SHOW : SW_HIDE);
    if (CWnd* pInfo = GetDlgItem(IDC_APPT_INFO)) {
        if (nPage == 2 && !m_bNew)
            pInfo->SetWindowText(BuildInfoText());
        pInfo->ShowWindow(nPage == 2 && !m_bNew ? SW_SHOW : SW_HIDE);
    }
}

void CAppointmentDialog::OnTabSelChanged()
{
    const int nPage = m_tabs.m_hWnd != NULL ? m_tabs.GetCurSel() : -1;
    if (nPage < 0)
        return;
    if (nPage > 0)
        MakePage(nPage);
    ShowPageControls(nPage);
    if (nPage == 1) {
        const BOOL bRemind = IsDlgButtonChecked(IDC_APPT_REMIND);
        if (!bRemind)
            CheckRadioButton(IDC_APPT_RUN_AUTO, IDC_APPT_RUN_MANUAL, IDC_APPT_RUN_AUTO);
        if (CWnd* pManual = GetDlgItem(IDC_APPT_RUN_MANUAL))
            pManual->EnableWindow(bRemind);
        OnActionSelChange();
    }
}

CString CAppointmentDialog::BuildInfoText(BOOL bPlainLink) const
{
    CString strLink;
    if (!m_copy.m_strDbPath.IsEmpty()) {
        CString strFormat;
        strFormat.LoadString(IDS_ENTRY_LINK);
        strLink.Format(strFormat, (int)m_copy.m_nDbRecId, (LPCTSTR)m_copy.m_strDbPath);
        if (bPlainLink) {
            strLink.Replace('~', ' ');
            strLink.Replace('|', ' ');
        }
    }
    CString strFormat, strText;
    strFormat.LoadString(IDS_ENTRY_INFO);
    strText.Format(strFormat, (LPCTSTR)m_copy.m_strUser, (LPCTSTR)m_copy.m_strCreatedBy,
                   (LPCTSTR)FormatInfoDate(m_copy.m_dtCreated), (LPCTSTR)m_copy.m_strChangedBy,
                   (LPCTSTR)(FormatInfoDate(m_copy.m_dtChanged) + strLink));
    return strText;
}

// ---- the users page --------------------------------------------------------------------------------

void CAppointmentDialog::InitUsers()
{
    CStringList users, resources;
    CDataApplication* pApp = CDataApplication::Get();
    if (CDataUserSource* pSource = pApp != NULL ? pApp->GetUserSource() : NULL) {
        CStringList linked;
        pSource->GetLinkedUsers(linked);
        for (POSITION pos = linked.GetHeadPosition(); pos != NULL;) {
            const CString strUser = linked.GetNext(pos);
            if (users.Find(strUser) == NULL)
                users.AddTail(strUser);
        }
        pSource->GetResourceNames(resources);
    }
    const CString strCurrent = GetCurrentUser();
    if (!strCurrent.IsEmpty() && users.Find(strCurrent) == NULL)
        users.AddTail(strCurrent);
    MfxSortStringList(users);
    MfxSortStringList(resources);
    FillUserList(users, resources);
}

void CAppointmentDialog::FillUserList(const CStringList& users, const CStringList& resources)
{
    // The rows are worked out once, when the dialog opens; the list shows them once it is made.
    m_userRows.clear();
    const CString strCurrent = GetCurrentUser();
    CString strPreselected = strCurrent;
    CAppSettings* pSettings = CDataApplication::Get() != NULL ? CDataApplication::Get()->GetSettings() : NULL;
    if (pSettings != NULL && pSettings->m_bMarkFilterUser) {
        CDataApplication* pApp = CDataApplication::Get();
        CDataUserSource* pSource = pApp != NULL ? pApp->GetUserSource() : NULL;
        const CString strFilter = pSource != NULL ? pSource->GetFilterUser() : CString();
        if (!strFilter.IsEmpty())
            strPreselected = strFilter;
    }
    const CString strResourceUser = ResourceRow(m_copy.m_strUser);
    const BOOL bOthers = (GetRights() & CDataController::kRightDelegate) != 0;
    for (POSITION pos = users.GetHeadPosition(); pos != NULL;) {
        const CString strUser = users.GetNext(pos);
        if (!bOthers && strUser != strCurrent)
            continue;
        BOOL bChecked;
        if (m_bNew)
            bChecked = strUser == strPreselected;
        else
            bChecked = strUser == m_copy.m_strUser || strUser == strResourceUser;
        m_userRows.emplace_back(strUser, bChecked);
    }
    for (POSITION pos = resources.GetHeadPosition(); pos != NULL;) {
        const CString strResource = resources.GetNext(pos);
        const BOOL bChecked = m_bNew ? strResource == strPreselected : strResource == m_copy.m_strUser;
        m_userRows.emplace_back(ResourceRow(strResource), bChecked);
    }
}

void CAppointmentDialog::MakeUserList()
{
    CWnd* pControl = GetDlgItem(IDC_APPT_USERS);
    if (pControl == NULL || m_pUserList != NULL)
        return;
    CMfxWaitCursor wait;
    m_pUserList = new CBrowserCheckList(pControl->m_hWnd, m_hWnd, NULL, TRUE);
    for (const auto& row : m_userRows)
        m_pUserList->AddEntry(row.first, row.second);
    if (!m_bNew)
        for (int nId : {IDC_APPT_USERS, IDC_APPT_CHECK_ALL, IDC_APPT_UNCHECK_ALL})
            if (CWnd* p = GetDlgItem(nId))
                p->EnableWindow(FALSE);
}

void CAppointmentDialog::GetSelectedUsers(CStringList& list)
{
    list.RemoveAll();
    // The list made holds the user's choice; before, the rows as the list would show them.
    std::vector<CString> checked;
    if (m_pUserList != NULL) {
        const int nCount = m_pUserList->GetEntryCount();
        for (int nRow = 0; nRow < nCount; ++nRow)
            if (m_pUserList->IsChecked(nRow)) {
                CString strText;
                m_pUserList->GetEntryText(nRow, strText);
                checked.push_back(strText);
            }
    } else {
        for (const auto& row : m_userRows)
            if (row.second)
                checked.push_back(row.first);
    }
    for (CString strText : checked) {
        strText.Remove('[');
        strText.Remove(']');
        strText.Remove(kResourceMark);
        list.AddTail(strText);
    }
}

void CAppointmentDialog::OnCheckAllUsers()
{
    if (m_pUserList != NULL)
        m_pUserList->CheckAll();
}

void CAppointmentDialog::OnUncheckAllUsers()
{
    if (m_pUserList != NULL)
        m_pUserList->UncheckAll();
}

// ---- the actions page ------------------------------------------------------------------------------

void CAppointmentDialog::MakeActionBox()
{
    if (m_actionCombo.m_hWnd != NULL || !m_actionCombo.SubclassDlgItem(IDC_APPT_ACTION, this))
        return;
    CheckRadioButton(IDC_APPT_RUN_AUTO, IDC_APPT_RUN_MANUAL,
                     m_copy.m_action.m_nActionType == 1 ? IDC_APPT_RUN_MANUAL : IDC_APPT_RUN_AUTO);
    InitActionImages();
    FillActions();
}

void CAppointmentDialog::InitActionImages()
{
    if (m_actionCombo.m_hWnd == NULL)
        return;
    const std::vector<int> shown = ShownActionPictures(GetController());
    const int nHighest = shown.back();
    const COLORREF crBack = ::GetSysColor(COLOR_WINDOW);
    m_pActionImages = new CImageList;
    // The kept pictures, what is not made yet made now from the users list's icons (from an icon
    // source of their own while the users page is not made).
    const BOOL bKept = m_pUserList != NULL
                           ? ContinueActionImages(*m_pUserList, shown, crBack, INT_MAX)
                           : PrepareActionImages(INT_MAX) && g_hKeptActionImages != NULL && g_keptShown == shown &&
                                 g_crKeptBack == crBack && g_nKeptMade > nHighest;
    if (bKept)
        m_pActionImages->Attach(ImageList_Duplicate(g_hKeptActionImages));
    if (m_pActionImages->GetSafeHandle() == NULL) {
        m_pActionImages->Create(16, 16, ILC_COLOR8 | ILC_MASK, nHighest + 1, 2);
        m_pActionImages->SetBkColor(crBack);
        HICON hDefault = m_pUserList != NULL ? m_pUserList->GetIcon(kDefaultActionIcon) : NULL;
        for (int i = 0; i <= nHighest; ++i)
            m_pActionImages->Add(m_pUserList != NULL ? ActionPicture(*m_pUserList, shown, i, hDefault) : NULL);
    }
    m_actionCombo.SetImageList(m_pActionImages);
}

BOOL CAppointmentDialog::PrepareActionImages(int nMost)
{
    const std::vector<int> shown = ShownActionPictures(GetController());
    const COLORREF crBack = ::GetSysColor(COLOR_WINDOW);
    if (g_hKeptActionImages != NULL && g_keptShown == shown && g_crKeptBack == crBack && g_nKeptMade > shown.back()) {
        if (g_hIconSource != NULL)
            GiveBackIconSource(g_hIconSource, TRUE); // complete meanwhile (a dialog made the rest)
        return TRUE;
    }
    // A hidden browse control of its own lends the library's icons, kept from one step to the next.
    HWND hControl = TakeIconSource();
    if (hControl == NULL)
        return TRUE;
    BOOL bDone;
    {
        CBrowserListWrapper icons(hControl, FALSE, NULL);
        bDone = ContinueActionImages(icons, shown, crBack, nMost) || g_hKeptActionImages == NULL;
    }
    GiveBackIconSource(hControl, bDone);
    return bDone;
}

void CAppointmentDialog::ForgetActionImages()
{
    if (g_hKeptActionImages != NULL)
        ImageList_Destroy(g_hKeptActionImages);
    g_hKeptActionImages = NULL;
    g_keptShown.clear();
    g_crKeptBack = CLR_NONE;
    g_nKeptMade = 0;
}

void CAppointmentDialog::FillActions()
{
    if (m_actionCombo.m_hWnd == NULL)
        return;
    const int nImages = m_pActionImages != NULL ? m_pActionImages->GetImageCount() : 0;
    CString strNone;
    strNone.LoadString(IDS_NO_ACTION);
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_TEXT | CBEIF_IMAGE | CBEIF_SELECTEDIMAGE | CBEIF_LPARAM;
    item.iItem = 0;
    item.pszText = (LPSTR)(LPCSTR)strNone;
    item.iImage = item.iSelectedImage = kNoActionPicture;
    item.lParam = 0;
    m_actionCombo.InsertItem(&item);
    int nSelect = 0;
    CLinkedAction* pStored = GetStoredAction();
    if (CDataController* pController = GetController()) {
        pController->GetLinkedApplications().ForEachAction([&](CLinkedAction* pAction) {
            int nPicture = pAction->m_nPictureId;
            if (nPicture < 0 || nPicture >= nImages)
                nPicture = kNoActionPicture;
            item.iItem = m_actionCombo.GetCount();
            item.pszText = (LPSTR)(LPCSTR)pAction->m_strTitle;
            item.iImage = item.iSelectedImage = nPicture;
            item.lParam = (LPARAM)pAction;
            const int nIndex = m_actionCombo.InsertItem(&item);
            if (pAction == pStored)
                nSelect = nIndex;
        });
    }
    m_actionCombo.SetCurSel(nSelect);
    const CString strParameter = GetStoredParameter();
    if (nSelect > 0 && !strParameter.IsEmpty())
        SetDlgItemText(IDC_APPT_PARAM, strParameter);
}

CLinkedAction* CAppointmentDialog::GetStoredAction() const
{
    CLinkedAction* pStored = NULL;
    CDataController* pController = GetController();
    if (pController == NULL || m_copy.m_action.m_strName.IsEmpty())
        return NULL;
    // (the last of the actions with that id, as the list selects it)
    pController->GetLinkedApplications().ForEachAction([&](CLinkedAction* pAction) {
        if (pAction->m_strId == m_copy.m_action.m_strName)
            pStored = pAction;
    });
    return pStored;
}

CString CAppointmentDialog::GetStoredParameter() const
{
    return GetStoredAction() != NULL && !m_copy.m_action.m_bBinary ? m_copy.m_action.m_strParameter : CString();
}

CLinkedAction* CAppointmentDialog::GetSelectedAction()
{
    const int nSel = m_actionCombo.m_hWnd != NULL ? m_actionCombo.GetCurSel() : -1;
    if (nSel < 0)
        return NULL;
    COMBOBOXEXITEMA item = {};
    item.mask = CBEIF_LPARAM;
    item.iItem = nSel;
    return m_actionCombo.GetItem(&item) ? (CLinkedAction*)item.lParam : NULL;
}

void CAppointmentDialog::OnActionSelChange()
{
    CLinkedAction* pAction = GetSelectedAction();
    const BOOL bOnPage = m_tabs.m_hWnd == NULL || m_tabs.GetCurSel() == 1;
    const BOOL bLabel = pAction != NULL && !pAction->m_strParameterLabel.IsEmpty();
    if (CWnd* pLabel = GetDlgItem(IDC_APPT_PARAM_LABEL)) {
        if (bLabel)
            pLabel->SetWindowText(pAction->m_strParameterLabel);
        pLabel->ShowWindow(bLabel && bOnPage ? SW_SHOW : SW_HIDE);
    }
    if (CWnd* pParam = GetDlgItem(IDC_APPT_PARAM))
        pParam->ShowWindow(bLabel && bOnPage ? SW_SHOW : SW_HIDE);
    if (CWnd* pBrowse = GetDlgItem(IDC_APPT_BROWSE))
        pBrowse->ShowWindow(pAction != NULL && pAction->m_bSelectButton && bOnPage ? SW_SHOW : SW_HIDE);
}

void CAppointmentDialog::OnBrowseFile()
{
    CLinkedAction* pAction = GetSelectedAction();
    CString strTitle, strFilter, strCurrent;
    strTitle.LoadString(IDS_CHOOSE_FILE_TITLE);
    if (pAction != NULL && !pAction->m_strSelectFilter.IsEmpty())
        strFilter = pAction->m_strSelectFilter;
    else
        strFilter.LoadString(6401);
    GetDlgItemText(IDC_APPT_PARAM, strCurrent);
    CString strFile;
    if (BrowseForFileName(strTitle, CMfxString(strCurrent).GetDirectory(), strFile, TRUE, strFilter, "*", 0x40001004,
                          "*.*", this) == IDOK)
        SetDlgItemText(IDC_APPT_PARAM, strFile);
}

// ---- the notes editor ------------------------------------------------------------------------------

void CAppointmentDialog::SetNotesRtf(LPCTSTR lpszText)
{
    const CString strText = lpszText != NULL ? lpszText : "";
    if (strText.IsEmpty() || strncmp(strText, "{\\rtf", 5) != 0) {
        m_notes.SetSel(0, -1);
        m_notes.ReplaceSel(strText, FALSE);
        return;
    }
    CStreamSource source = {(LPCTSTR)strText, strText.GetLength()};
    EDITSTREAM stream = {(DWORD_PTR)&source, 0, &StreamIn};
    m_notes.SendMessage(EM_STREAMIN, SF_RTF, (LPARAM)&stream);
}

void CAppointmentDialog::GetNotesRtf(CString& strRtf)
{
    strRtf.Empty();
    EDITSTREAM stream = {(DWORD_PTR)&strRtf, 0, &StreamOut};
    m_notes.SendMessage(EM_STREAMOUT, SF_RTF, (LPARAM)&stream);
}

void CAppointmentDialog::FillFontNames()
{
    if (m_fontCombo.m_hWnd == NULL)
        return;
    const int nFonts = m_fontCombo.FillFonts();
    if (nFonts <= 0) {
        m_fontCombo.EnableWindow(FALSE);
        m_sizeCombo.EnableWindow(FALSE);
        return;
    }
    m_fontCombo.SetCurSel(0);
    FillFontSizes();
}

void CAppointmentDialog::FillFontSizes()
{
    if (m_sizeCombo.m_hWnd == NULL || m_fontCombo.m_hWnd == NULL)
        return;
    CString strFace;
    const int nSel = m_fontCombo.GetCurSel();
    if (nSel >= 0)
        m_fontCombo.GetLBText(nSel, strFace);
    m_sizeCombo.FillSizes(strFace);
    const int nFound = m_strLastSize.IsEmpty() ? CB_ERR : m_sizeCombo.FindStringExact(-1, m_strLastSize);
    if (nFound != CB_ERR) {
        m_sizeCombo.SetCurSel(nFound);
    } else {
        m_sizeCombo.SetCurSel(-1);
        m_sizeCombo.SetWindowText(m_strLastSize);
    }
}

void CAppointmentDialog::UpdateFormatBar()
{
    if (m_notes.m_hWnd == NULL)
        return;
    CHARFORMATA cf = {};
    cf.dwMask = CFM_FACE | CFM_COLOR | CFM_SIZE | CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    m_notes.GetSelectionCharFormat(cf);
    if (m_fontCombo.m_hWnd != NULL && m_fontCombo.SelectFont(cf.szFaceName) != CB_ERR)
        FillFontSizes();
    if (m_sizeCombo.m_hWnd != NULL) {
        // The editor may hand a size back off by its rounding to whole pixels (half a pixel is
        // 7.5 twips at 96 dpi): the list's size that close is the one set.
        int nTwips = cf.yHeight;
        for (int i = 0, n = m_sizeCombo.GetCount(); i < n; i++) {
            if (abs(m_sizeCombo.GetTwips(i) - cf.yHeight) < 8) {
                nTwips = m_sizeCombo.GetTwips(i);
                break;
            }
        }
        m_sizeCombo.SelectTwips(nTwips);
    }
    if (m_colorCombo.m_hWnd != NULL)
        m_colorCombo.SelectColor(cf.crTextColor);

    PARAFORMAT pf = {};
    pf.dwMask = PFM_ALIGNMENT | PFM_NUMBERING;
    m_notes.GetParaFormat(pf);
    const struct {
        int nId;
        BOOL bPushed;
    } states[] = {
        {IDC_APPT_BOLD, (cf.dwEffects & CFE_BOLD) != 0},
        {IDC_APPT_ITALIC, (cf.dwEffects & CFE_ITALIC) != 0},
        {IDC_APPT_UNDERLINE, (cf.dwEffects & CFE_UNDERLINE) != 0},
        {IDC_APPT_STRIKEOUT, (cf.dwEffects & CFE_STRIKEOUT) != 0},
        {IDC_APPT_ALIGN_LEFT, pf.wAlignment == PFA_LEFT},
        {IDC_APPT_ALIGN_CENTRE, pf.wAlignment == PFA_CENTER},
        {IDC_APPT_ALIGN_RIGHT, pf.wAlignment == PFA_RIGHT},
        {IDC_APPT_BULLETS, pf.wNumbering == PFN_BULLET},
    };
    for (const auto& state : states)
        if (CWnd* pButton = GetDlgItem(state.nId))
            pButton->SendMessage(BM_SETSTATE, state.bPushed, 0);
}

// ---- the format commands ---------------------------------------------------------------------------

BOOL CAppointmentDialog::ToggleCharEffect(DWORD dwEffect)
{
    CHARFORMATA cf = {};
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    if (m_notes.m_hWnd == NULL || m_notes.GetSelectionCharFormat(cf) == 0)
        return FALSE;
    // CFE_BOLD and CFM_BOLD (and the others) are the same bit.
    cf.dwMask = dwEffect;
    cf.dwEffects ^= dwEffect;
    m_notes.SetSelectionCharFormat(cf);
    UpdateFormatBar();
    return TRUE;
}

BOOL CAppointmentDialog::SetAlignment(WORD wAlignment)
{
    PARAFORMAT pf = {};
    if (m_notes.m_hWnd == NULL || m_notes.GetParaFormat(pf) == 0)
        return FALSE;
    pf.dwMask = PFM_ALIGNMENT;
    pf.wAlignment = wAlignment;
    m_notes.SetParaFormat(pf);
    UpdateFormatBar();
    return TRUE;
}

BOOL CAppointmentDialog::ToggleBullets()
{
    PARAFORMAT pf = {};
    if (m_notes.m_hWnd == NULL || m_notes.GetParaFormat(pf) == 0)
        return FALSE;
    pf.dwMask = PFM_NUMBERING;
    pf.wNumbering = pf.wNumbering == PFN_BULLET ? 0 : PFN_BULLET;
    m_notes.SetParaFormat(pf);
    UpdateFormatBar();
    return TRUE;
}

BOOL CAppointmentDialog::StepIndent(int nStep)
{
    PARAFORMAT pf = {};
    if (m_notes.m_hWnd == NULL || m_notes.GetParaFormat(pf) == 0)
        return FALSE;
    const LONG nIndent = pf.dxStartIndent + nStep;
    pf.dwMask = PFM_STARTINDENT;
    pf.dxStartIndent = nIndent > 0 ? nIndent : 0;
    m_notes.SetParaFormat(pf);
    UpdateFormatBar();
    return TRUE;
}

void CAppointmentDialog::OnColorChosen()
{
    const COLORREF colour = m_colorCombo.GetSelectedColor();
    if (colour == CLR_INVALID)
        return;
    CHARFORMATA cf = {};
    cf.dwMask = CFM_COLOR;
    if (m_notes.GetSelectionCharFormat(cf) == 0)
        return;
    cf.dwMask = CFM_COLOR;
    cf.dwEffects &= ~CFE_AUTOCOLOR;
    cf.crTextColor = colour;
    m_notes.SetSelectionCharFormat(cf);
}

BOOL CAppointmentDialog::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (pHandlerInfo != NULL || m_notes.m_hWnd == NULL)
        return CMfxSizableDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
    if (nCode == CBN_SELENDOK) {
        switch (nID) {
        case IDC_APPT_FONT_NAME:
            OnFontChosen();
            return TRUE;
        case IDC_APPT_FONT_SIZE:
            OnSizeChosen();
            return TRUE;
        case IDC_APPT_COLOR:
            OnColorChosen();
            return TRUE;
        }
    }
    if (nCode == BN_CLICKED) {
        switch (nID) {
        case IDC_APPT_BOLD:
            ToggleCharEffect(CFE_BOLD);
            return TRUE;
        case IDC_APPT_ITALIC:
            ToggleCharEffect(CFE_ITALIC);
            return TRUE;
        case IDC_APPT_UNDERLINE:
            ToggleCharEffect(CFE_UNDERLINE);
            return TRUE;
        case IDC_APPT_STRIKEOUT:
            ToggleCharEffect(CFE_STRIKEOUT);
            return TRUE;
        case IDC_APPT_ALIGN_LEFT:
            SetAlignment(PFA_LEFT);
            return TRUE;
        case IDC_APPT_ALIGN_RIGHT:
            SetAlignment(PFA_RIGHT);
            return TRUE;
        case IDC_APPT_ALIGN_CENTRE:
            SetAlignment(PFA_CENTER);
            return TRUE;
        case IDC_APPT_BULLETS:
            ToggleBullets();
            return TRUE;
        case IDC_APPT_INDENT:
            StepIndent(kIndentStep);
            return TRUE;
        case IDC_APPT_OUTDENT:
            StepIndent(-kIndentStep);
            return TRUE;
        }
    }
    return CMfxSizableDialog::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

// ---- links and the context menu --------------------------------------------------------------------

HINSTANCE(WINAPI* CAppointmentDialog::s_pfnOpenLink)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT) = &::ShellExecuteA;

BOOL CAppointmentDialog::IsWebOrMailLink(LPCTSTR lpszLink)
{
    CString strLink = lpszLink != NULL ? lpszLink : "";
    strLink.TrimLeft();
    strLink.MakeLower();
    for (const char* pszStart : {"http://", "https://", "ftp://", "mailto:", "www."})
        if (strncmp(strLink, pszStart, strlen(pszStart)) == 0)
            return TRUE;
    return FALSE;
}

// A click on a link of the notes opens it with the shell, the link selected; the editor does not
// act on the click itself. Notes come from other users and from scripts: a link that is no web or
// mail address (a file, a program) is opened only when the user agrees.
void CAppointmentDialog::OnNotesLink(NMHDR* pNMHDR, LRESULT* pResult)
{
    ENLINK* pLink = (ENLINK*)pNMHDR;
    *pResult = 0;
    if (pLink->msg != WM_LBUTTONDOWN && pLink->msg != WM_RBUTTONDOWN)
        return;
    *pResult = 1;
    m_bLinkClicked = TRUE;
    CString strLink;
    {
        CMfxWaitCursor wait;
        CHARRANGE range = pLink->chrg;
        m_notes.SetSel(range);
        strLink = m_notes.GetTextRange(range.cpMin, range.cpMax);
    }
    if (!IsWebOrMailLink(strLink)) {
        CString strFormat, strQuestion;
        strFormat.LoadString(IDS_OPEN_FOREIGN_LINK);
        strQuestion.Format(strFormat, (LPCTSTR)strLink);
        if (MfxMessageBoxText(strQuestion, -2, MB_YESNO | MB_ICONQUESTION | MB_DEFBUTTON2, this) != IDYES)
            return;
    }
    CMfxWaitCursor wait;
    s_pfnOpenLink(m_hWnd, NULL, strLink, NULL, ".", SW_SHOWNORMAL);
}

BOOL CAppointmentDialog::TrackNotesMenu(CPoint ptScreen)
{
    CMenu menu;
    if (!menu.LoadMenu(IDR_NOTES_MENU))
        return FALSE;
    CMenu* pPopup = menu.GetSubMenu(0);
    if (pPopup == NULL)
        return FALSE;
    const UINT nCommand = (UINT)pPopup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, ptScreen.x,
                                                       ptScreen.y, this);
    switch (nCommand) {
    case ID_NOTES_UNDO:
        m_notes.SendMessage(EM_UNDO);
        break;
    case ID_NOTES_CUT:
        m_notes.SendMessage(WM_CUT);
        break;
    case ID_NOTES_COPY:
        m_notes.SendMessage(WM_COPY);
        break;
    case ID_NOTES_PASTE:
        m_notes.SendMessage(WM_PASTE);
        break;
    case ID_NOTES_CLEAR:
        m_notes.SendMessage(WM_CLEAR);
        break;
    case ID_NOTES_SELECT_ALL:
        m_notes.SetSel(0, -1);
        break;
    }
    menu.DestroyMenu();
    return TRUE;
}

// A right click in the focused editor opens its context menu, unless it was on a link: the click
// is handed to the editor first, which reports a link through EN_LINK (and the link opens).
BOOL CAppointmentDialog::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_RBUTTONDOWN && m_notes.m_hWnd != NULL && pMsg->hwnd == m_notes.m_hWnd &&
        ::GetFocus() == m_notes.m_hWnd) {
        m_bLinkClicked = FALSE;
        m_notes.SendMessage(WM_RBUTTONDOWN, pMsg->wParam, pMsg->lParam);
        if (!m_bLinkClicked) {
            CPoint pt((short)LOWORD(pMsg->lParam), (short)HIWORD(pMsg->lParam));
            m_notes.ClientToScreen(&pt);
            TrackNotesMenu(pt);
        }
        return TRUE;
    }
    return CMfxSizableDialog::PreTranslateMessage(pMsg);
}

void CAppointmentDialog::OnFontChosen()
{
    const int nSel = m_fontCombo.GetCurSel();
    if (nSel < 0)
        return;
    FillFontSizes();
    const CFontDesc* pDesc = m_fontCombo.GetFontDesc(nSel);
    if (pDesc == NULL)
        return;
    CHARFORMATA cf = {};
    cf.dwMask = CFM_FACE | CFM_CHARSET;
    lstrcpynA(cf.szFaceName, pDesc->m_strName, LF_FACESIZE);
    cf.bCharSet = pDesc->m_nCharSet;
    m_notes.SetSelectionCharFormat(cf);
}

void CAppointmentDialog::OnSizeChosen()
{
    const int nSel = m_sizeCombo.GetCurSel();
    if (nSel < 0)
        return;
    m_sizeCombo.GetLBText(nSel, m_strLastSize);
    CHARFORMATA cf = {};
    cf.dwMask = CFM_SIZE;
    cf.yHeight = atoi(m_strLastSize) * 20;
    m_notes.SetSelectionCharFormat(cf);
}

// The format bar is refreshed once, 200 ms after the selection stopped moving. Text beyond the
// limit that got in anyway (the rich edit of some platforms pastes past it) is taken out of what
// came in last, in front of the caret, so the notes never hold more than the limit.
void CAppointmentDialog::OnNotesSelChange(NMHDR*, LRESULT* pResult)
{
    *pResult = 0;
    const long nOver = m_notes.GetTextLength() - kNotesLimit;
    if (nOver > 0) {
        long nStart = 0, nEnd = 0;
        m_notes.GetSel(nStart, nEnd);
        const long nFrom = nStart - nOver > 0 ? nStart - nOver : 0;
        m_notes.SetSel(nFrom, nStart);
        m_notes.ReplaceSel("", FALSE);
    }
    if (m_nFormatTimer != 0)
        KillTimer(m_nFormatTimer);
    m_nFormatTimer = SetTimer(kFormatTimer, 200, NULL);
}

void CAppointmentDialog::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent != kFormatTimer) {
        CMfxSizableDialog::OnTimer(nIDEvent);
        return;
    }
    KillTimer(kFormatTimer);
    m_nFormatTimer = 0;
    UpdateFormatBar();
}

CBrush* CAppointmentDialog::GetPageBrush()
{
    if (m_tabs.m_hWnd == NULL)
        return NULL;
    CRect rectClient;
    m_tabs.GetClientRect(rectClient);
    if (rectClient.IsRectEmpty())
        return NULL;
    // Drawn flat, the page is the toolkit's face colour; else the platform paints it over that.
    const BOOL bFlat = m_tabs.IsFlat();
    if (m_pageBrush.GetSafeHandle() != NULL && m_pageBrushSize == rectClient.Size() && m_bPageBrushFlat == bFlat)
        return &m_pageBrush;
    m_pageBrush.DeleteObject();
    m_bPageBrushFlat = bFlat;
    if (bFlat) {
        if (!m_pageBrush.CreateSolidBrush(tkAfxData.clr3DFace))
            return NULL;
        m_pageBrushSize = rectClient.Size();
        return &m_pageBrush;
    }
    CClientDC screen(this);
    CDC memory;
    CBitmap bitmap;
    if (!memory.CreateCompatibleDC(&screen) || !bitmap.Attach(TkCreateBufferBitmap(screen.m_hDC, rectClient.Width(), rectClient.Height())))
        return NULL;
    CBitmap* pOld = memory.SelectObject(&bitmap);
    memory.FillSolidRect(rectClient, tkAfxData.clr3DFace);
    m_tabs.SendMessage(WM_PRINTCLIENT, (WPARAM)memory.m_hDC, PRF_CLIENT | PRF_ERASEBKGND);
    memory.SelectObject(pOld);
    if (!m_pageBrush.CreatePatternBrush(&bitmap))
        return NULL;
    m_pageBrushSize = rectClient.Size();
    return &m_pageBrush;
}

HBRUSH CAppointmentDialog::OnCtlColor(CDC* pDC, CWnd* pControl, UINT nCtlType)
{
    if ((nCtlType != CTLCOLOR_STATIC && nCtlType != CTLCOLOR_BTN) || pControl == NULL || m_tabs.m_hWnd == NULL ||
        pControl->m_hWnd == m_tabs.m_hWnd)
        return CMfxSizableDialog::OnCtlColor(pDC, pControl, nCtlType);
    // (read-only and disabled edit fields keep their own look)
    char szClass[16] = "";
    ::GetClassNameA(pControl->m_hWnd, szClass, sizeof szClass);
    if (lstrcmpiA(szClass, "Edit") == 0)
        return CMfxSizableDialog::OnCtlColor(pDC, pControl, nCtlType);
    CRect rectPage, rectControl;
    m_tabs.GetClientRect(rectPage);
    m_tabs.AdjustRect(FALSE, rectPage);
    pControl->GetWindowRect(rectControl);
    m_tabs.ScreenToClient(rectControl);
    CRect rectCommon;
    if (!rectCommon.IntersectRect(rectPage, rectControl))
        return CMfxSizableDialog::OnCtlColor(pDC, pControl, nCtlType);
    CBrush* pBrush = GetPageBrush();
    if (pBrush == NULL)
        return CMfxSizableDialog::OnCtlColor(pDC, pControl, nCtlType);
    // the brush's picture lies under the control as the tab control shows it there
    CPoint ptOrigin(0, 0);
    pControl->ClientToScreen(&ptOrigin);
    m_tabs.ScreenToClient(&ptOrigin);
    ::SetBrushOrgEx(pDC->m_hDC, -ptOrigin.x, -ptOrigin.y, NULL);
    pDC->SetBkMode(TRANSPARENT);
    return (HBRUSH)pBrush->GetSafeHandle();
}
