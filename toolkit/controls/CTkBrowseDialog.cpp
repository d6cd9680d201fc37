/*
 * Wraps the shell's folder dialog in a modal call that takes its start folder from a buffer and
 * returns the choice in the same buffer. DoModal hands m_bi to the shell, which calls
 * BrowseCallbackProc with the object's address in lpData; that is how the static function reaches
 * the start path and the flags.
 */
#include "CTkBrowseDialog.h"

#include "TkResources.h"
#include "ToolkitResource.h"

CTkBrowseDialog::CTkBrowseDialog(CWnd* pParent)
{
    memset(&m_bi, 0, sizeof(m_bi));
    m_szPath[0] = '\0';
    m_strTitle = TkLoadString(IDS_TK_CHOOSE_FOLDER);
    m_bi.hwndOwner = pParent != NULL ? pParent->GetSafeHwnd() : NULL;
    m_bi.pidlRoot = NULL;
    m_bi.pszDisplayName = m_szPath;
    m_bi.ulFlags = BIF_RETURNONLYFSDIRS | BIF_RETURNFSANCESTORS;
    m_bi.lpfn = BrowseCallbackProc;
    m_bi.lParam = (LPARAM)this;
}

CTkBrowseDialog::~CTkBrowseDialog() {}

INT_PTR CTkBrowseDialog::DoModal()
{
    LPMALLOC pMalloc = NULL;
    if (FAILED(::SHGetMalloc(&pMalloc)) || pMalloc == NULL)
        return IDCANCEL;
    // Taken over only now, because m_strTitle may have been assigned since construction and its
    // buffer moved.
    m_bi.lpszTitle = m_strTitle;
    m_bi.pszDisplayName = m_szPath;
    m_bi.lParam = (LPARAM)this;
    INT_PTR nResult = IDCANCEL;
    LPITEMIDLIST pidl = ::SHBrowseForFolderA(&m_bi);
    if (pidl != NULL) {
        if (::SHGetPathFromIDListA(pidl, m_szPath))
            nResult = IDOK;
        // The shell allocated the item list, so its allocator has to free it, whether or not a
        // path came out.
        pMalloc->Free(pidl);
    }
    pMalloc->Release();
    return nResult;
}

int CALLBACK CTkBrowseDialog::BrowseCallbackProc(HWND hWnd, UINT uMsg, LPARAM lParam, LPARAM lpData)
{
    CTkBrowseDialog* pDlg = (CTkBrowseDialog*)lpData;
    if (pDlg == NULL)
        return 0;
    if (uMsg == BFFM_INITIALIZED) {
        char szStart[MAX_PATH];
        if (pDlg->m_szPath[0] != '\0')
            lstrcpynA(szStart, pDlg->m_szPath, sizeof(szStart));
        else if (::GetCurrentDirectoryA(sizeof(szStart), szStart) == 0)
            szStart[0] = '\0';
        // TRUE says that the parameter is a path string, not an item list.
        if (szStart[0] != '\0')
            ::SendMessageA(hWnd, BFFM_SETSELECTIONA, TRUE, (LPARAM)szStart);
    } else if (uMsg == BFFM_SELCHANGED && (pDlg->m_bi.ulFlags & BIF_STATUSTEXT)) {
        char szPath[MAX_PATH];
        if (::SHGetPathFromIDListA((LPCITEMIDLIST)lParam, szPath))
            ::SendMessageA(hWnd, BFFM_SETSTATUSTEXTA, 0, (LPARAM)szPath);
    }
    return 0;
}
