/*
 * Copies the options record into members, lets the dialog edit them and writes them back on
 * destruction. The window is gone by the time the destructor runs, so the change handlers fetch
 * the controls into the members at once. The members are filled in the constructor, so a page that
 * was not opened hands back the values it started with. Two check boxes also decide whether a
 * dependent one is enabled.
 */
#include "CTkCustOptions.h"

#include "CTkAccelManager.h"
#include "CTkGlobalData.h"
#include "CTkOptionsManager.h"
#include "TkMessageBox.h"
#include "TkResources.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkCustOptions, CTkResizePropertyPage)

BEGIN_MESSAGE_MAP(CTkCustOptions, CTkResizePropertyPage)
ON_BN_CLICKED(IDC_TK_OPT_SHADOWS, OnChange)
ON_BN_CLICKED(IDC_TK_OPT_FULL_MENUS_DELAY, OnChange)
ON_BN_CLICKED(IDC_TK_OPT_ACCEL_TIPS, OnChange)
ON_BN_CLICKED(IDC_TK_OPT_FULL_DRAG, OnChange)
ON_CBN_SELCHANGE(IDC_TK_OPT_ANIMATION, OnChange)
ON_BN_CLICKED(IDC_TK_OPT_RECENTLY_USED, OnRecentlyUsed)
ON_BN_CLICKED(IDC_TK_OPT_TOOLTIPS, OnToolTips)
ON_BN_CLICKED(IDC_TK_OPT_RESET_PERSONAL, OnResetPersonal)
END_MESSAGE_MAP()

namespace {
const char kPlacementSection[] = "CTkCustOptions";
// Valid animation values are therefore 0 to 5. The constructor checks against this count and
// OnInitDialog fills as many rows.
const int kAnimationCount = 6; // strings 4672-4677
} // namespace

CTkCustOptions::CTkCustOptions(CTkCustomizeContext* pContext)
    : CTkResizePropertyPage(IDD_TK_CUST_OPTIONS), m_pContext(pContext)
{
    CTkOptionsManager* pManager = CTkOptionsManager::Instance();
    // a record nobody changed yet shows what is in force
    if (!pManager->m_bModified)
        pManager->TakeCurrent();
    const TK_OPTIONS& options = pManager->GetOptions();
    m_bMenuShadows = options.bMenuShadows;
    m_bRecentlyUsedFirst = options.bRecentlyUsedFirst;
    m_bToolBarTips = options.bToolBarTips;
    m_bFullMenusAfterDelay = options.bFullMenusAfterDelay;
    m_bToolBarAccelTips = options.bToolBarAccelTips;
    m_bFullWindowDrag = options.bFullWindowDrag;
    m_nMenuAnimation = (int)options.nMenuAnimation;
    // The value becomes a combo index, so anything outside the rows falls back to the first: 5
    // stays 5, 6 becomes 0, and so does a large DWORD that turns negative in the cast.
    if (m_nMenuAnimation < 0 || m_nMenuAnimation >= kAnimationCount)
        m_nMenuAnimation = 0;
}

CTkCustOptions::~CTkCustOptions()
{
    CTkOptionsManager* pManager = CTkOptionsManager::Instance();
    // With the manager disabled the page's changes are dropped here.
    if (!pManager->m_bEnabled)
        return;
    TK_OPTIONS options;
    memset(&options, 0, sizeof(options));
    options.nMenuAnimation = (DWORD)m_nMenuAnimation;
    // A check box value can be 0, 1 or 2. Comparing with 1 stores TRUE for a ticked box and FALSE
    // for the undetermined state 2.
    options.bMenuShadows = m_bMenuShadows == 1;
    options.bRecentlyUsedFirst = m_bRecentlyUsedFirst == 1;
    options.bToolBarTips = m_bToolBarTips == 1;
    options.bFullMenusAfterDelay = m_bFullMenusAfterDelay == 1;
    options.bToolBarAccelTips = m_bToolBarAccelTips == 1;
    options.bFullWindowDrag = m_bFullWindowDrag == 1;
    // The record is replaced first and committed afterwards, so that Commit works on the new
    // values.
    pManager->SetOptions(options);
    pManager->Commit();
}

void CTkCustOptions::DoDataExchange(CDataExchange* pDX)
{
    CTkResizePropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_OPT_ANIMATION, m_comboAnimation);
    DDX_Control(pDX, IDC_TK_OPT_FULL_MENUS_DELAY, m_btnFullMenusAfterDelay);
    DDX_Control(pDX, IDC_TK_OPT_ACCEL_TIPS, m_btnAccelTips);
    DDX_Check(pDX, IDC_TK_OPT_SHADOWS, m_bMenuShadows);
    DDX_Check(pDX, IDC_TK_OPT_RECENTLY_USED, m_bRecentlyUsedFirst);
    DDX_Check(pDX, IDC_TK_OPT_TOOLTIPS, m_bToolBarTips);
    DDX_Check(pDX, IDC_TK_OPT_FULL_MENUS_DELAY, m_bFullMenusAfterDelay);
    DDX_Check(pDX, IDC_TK_OPT_ACCEL_TIPS, m_bToolBarAccelTips);
    DDX_Check(pDX, IDC_TK_OPT_FULL_DRAG, m_bFullWindowDrag);
    DDX_CBIndex(pDX, IDC_TK_OPT_ANIMATION, m_nMenuAnimation);
}

BOOL CTkCustOptions::OnInitDialog()
{
    CTkResizePropertyPage::OnInitDialog();
    AnchorControl(IDC_TK_OPT_PERSONAL_LINE, NULL, CTkResizeAnchors(0, 0, 1, 0));
    AnchorControl(IDC_TK_OPT_MORE_LINE, NULL, CTkResizeAnchors(0, 0, 1, 0));
    AnchorControl(IDC_TK_OPT_RESET_PERSONAL, NULL, CTkResizeAnchors(0, 0, 1, 0));
    AnchorControl(IDC_TK_OPT_ANIMATION, NULL, CTkResizeAnchors(0, 0, 1, 0));
    AutoLoadPlacement(kPlacementSection);

    EnableAccelTips();
    // The members already hold the record's values, so the dependent controls can be enabled
    // without reading the dialog.
    m_btnFullMenusAfterDelay.EnableWindow(m_bRecentlyUsedFirst);
    // On Windows 95 and NT 4 the choice is disabled, but its value is still kept and written back.
    m_comboAnimation.EnableWindow(!tkAfxData.bWin95 && !tkAfxData.bWinNT4);
    // without anything to reset the button would only ask
    CWnd* pReset = GetDlgItem(IDC_TK_OPT_RESET_PERSONAL);
    if (pReset != NULL)
        pReset->EnableWindow(!CTkOptionsManager::Instance()->m_resetTarget.IsEmpty());

    m_comboAnimation.ResetContent();
    // A row's index is the stored value itself, so the strings must stay in the order of their
    // ids.
    for (int i = 0; i < kAnimationCount; i++)
        m_comboAnimation.AddString(TkLoadString(IDS_TK_ANIMATION_FIRST + i));
    // The base class transferred the data while the combo had no rows of ours yet. The second
    // transfer selects the animation now that they exist.
    UpdateData(FALSE);
    return TRUE;
}

void CTkCustOptions::EnableAccelTips()
{
    m_btnAccelTips.EnableWindow(CTkAccelManager::Instance()->m_bActive && m_bToolBarTips);
}

void CTkCustOptions::OnChange() { UpdateData(TRUE); }

void CTkCustOptions::OnRecentlyUsed()
{
    UpdateData(TRUE);
    // Disabling the box does not clear it: its tick stays in the member and returns to the record.
    m_btnFullMenusAfterDelay.EnableWindow(m_bRecentlyUsedFirst);
}

void CTkCustOptions::OnToolTips()
{
    UpdateData(TRUE);
    EnableAccelTips();
}

void CTkCustOptions::OnResetPersonal()
{
    CTkOptionsManager* pManager = CTkOptionsManager::Instance();
    // The target is checked again because the button's state was set once, when the page was
    // initialised.
    if (pManager->m_resetTarget.IsEmpty())
        return;
    CWinApp* pApp = AfxGetApp();
    // Anything but Yes leaves the personalised menus as they are.
    if (TkMessageBox(m_hWnd, TkLoadString(IDS_TK_ASK_RESET_PERSONAL), pApp != NULL ? pApp->m_pszAppName : NULL,
                     MB_YESNO | MB_ICONEXCLAMATION) == IDYES)
        pManager->m_resetTarget.Call<void>();
}
