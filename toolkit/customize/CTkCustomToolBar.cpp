#include "CTkCustomToolBar.h"

#include <afxext.h>
#include <afxpriv.h>

#include "CTkCustomizeManager.h"
#include "CTkRegistryHelper.h"

namespace {

const char kLayoutSection[] = "Settings";

void RenameEntry(void* pBar, const CString& strName) { static_cast<CTkCustomToolBar*>(pBar)->RenameBar(strName); }
void DeleteEntry(void* pBar) { static_cast<CTkCustomToolBar*>(pBar)->DeleteBar(); }

} // namespace

IMPLEMENT_DYNCREATE(CTkCustomToolBar, CTkToolBar)

BEGIN_MESSAGE_MAP(CTkCustomToolBar, CTkToolBar)
ON_WM_CREATE()
END_MESSAGE_MAP()

CTkCustomToolBar::CTkCustomToolBar()
{
    // customizable before docking, so that docking restores the saved buttons
    SetCustomizable(TRUE);
}

CTkCustomToolBar::~CTkCustomToolBar() {}

int CTkCustomToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkToolBar::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_imageList.Create(m_sizeImage.cx, m_sizeImage.cy, ILC_COLOR24 | ILC_MASK, 11, 1))
        return -1;
    SetImageList(m_imageList.GetSafeHandle(), TRUE);
    CTkCustomizeManager* pManager = CTkCustomizeManager::Instance();
    if (pManager->m_bCustomizeMode) {
        SetCustomizeMode(TRUE);
        TK_BARINFO info;
        GetBarInfo(&info);
        pManager->m_cbBarAdded.CallAll<TK_BARINFO*>(&info);
    }
    return 0;
}

void CTkCustomToolBar::GetBarInfo(TK_BARINFO* pInfo)
{
    if (pInfo == NULL)
        return;
    CTkToolBar::GetBarInfo(pInfo);
    pInfo->bCustom = 1;
    pInfo->cbRename = TK_CALLBACK(RenameEntry, this);
    pInfo->cbDelete = TK_CALLBACK(DeleteEntry, this);
}

void CTkCustomToolBar::AddCommandCategory(CObArray&) {}

void CTkCustomToolBar::RenameBar(const CString& strName)
{
    if (strName == m_strTitle)
        return;
    SetWindowText(strName);
    if (m_dwStyle & CBRS_FLOATING) {
        CFrameWnd* pFloat = GetParentFrame();
        if (pFloat != NULL) {
            pFloat->SetWindowText(strName);
            // the floating frame paints its caption itself, with the bar's title
            pFloat->RedrawWindow(NULL, NULL, RDW_FRAME | RDW_INVALIDATE | RDW_UPDATENOW);
        }
    }
    m_strTitle = strName;
}

void CTkCustomToolBar::DeleteBar()
{
    CString strPath = m_strStatePath;
    CString strName = m_strStateName;
    CFrameWnd* pParentFrame = (m_dwStyle & CBRS_FLOATING) ? GetParentFrame() : NULL;
    HWND hFloat = pParentFrame != NULL ? pParentFrame->m_hWnd : NULL;
    DestroyWindow(); // saves the layout and tells the customization that the bar is gone
    // a floating frame left without bars goes too
    CMiniDockFrameWnd* pFloat = DYNAMIC_DOWNCAST(CMiniDockFrameWnd, CWnd::FromHandlePermanent(hFloat));
    if (pFloat != NULL && pFloat->m_wndDockBar.GetDockedCount() == 0)
        pFloat->DestroyWindow();
    if (!strPath.IsEmpty()) {
        CTkRegistryHelper reg(HKEY_CURRENT_USER);
        reg.DeleteProfileValue(kLayoutSection, strName);
    }
}

void CTkCustomToolBar::PostNcDestroy()
{
    // deleted when customize mode ends (the toolbars page may still hold its information)
    CTkCustomizeManager::Instance()->DeferDelete(this);
}
