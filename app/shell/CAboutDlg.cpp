#include "CAboutDlg.h"

#include <ctype.h>

#include <afxcoll.h>

#include "COrvexApp.h"
#include "CSupportInfoDialog.h"
#include "CTestDlg.h"
#include "ShellResource.h"

BEGIN_MESSAGE_MAP(CAboutDlg, CDialog)
ON_BN_CLICKED(IDC_ABOUT_SUPPORT, OnSupport)
ON_BN_CLICKED(IDC_ABOUT_TEST, OnTestDialog)
END_MESSAGE_MAP()

CAboutDlg::CAboutDlg(CWnd* pParent) : CDialog(IDD_ABOUTBOX, pParent) {}

CString CAboutDlg::FindVersionBlock(const void* pVersionData)
{
    struct Translation {
        WORD wLanguage;
        WORD wCodePage;
    }* pTranslation = NULL;
    UINT cb = 0;
    CString strBlock;
    if (::VerQueryValueA(pVersionData, "\\VarFileInfo\\Translation", (void**)&pTranslation, &cb) && cb >= 4) {
        // Language 0x0407 with code page 0x04B0 gives \StringFileInfo\040704b0. Only the first
        // pair of the list is used.
        strBlock.Format("\\StringFileInfo\\%04x%04x", pTranslation->wLanguage, pTranslation->wCodePage);
        return strBlock;
    }
    // Without a translation: the first string table, when its name looks like one.
    const BYTE* pRoot = (const BYTE*)pVersionData;
    WORD wRootLength = *(const WORD*)pRoot;
    // Each block starts with three WORDs (length, value length, type), then its wide name, padded
    // to four bytes. For VS_VERSION_INFO that is 6 + 32 = 38, rounded up to 40.
    const BYTE* p = pRoot + ((6 + (wcslen((const wchar_t*)(pRoot + 6)) + 1) * 2 + 3) & ~3);
    p += (*(const WORD*)(pRoot + 2) + 3) & ~3; // the fixed file info
    while (p < pRoot + wRootLength) {
        WORD wLength = *(const WORD*)p;
        // A zero length would leave p in place and the loop would never end.
        if (wLength == 0)
            break;
        if (wcscmp((const wchar_t*)(p + 6), L"StringFileInfo") == 0) {
            const BYTE* pTable = p + ((6 + sizeof(L"StringFileInfo") + 3) & ~3);
            if (pTable < p + wLength) {
                const wchar_t* pszName = (const wchar_t*)(pTable + 6);
                // Table names are hexadecimal digits, so a name beginning with 0 to 9 passes.
                if (pszName[0] < L'A') {
                    strBlock = "\\StringFileInfo\\";
                    strBlock += CString(pszName);
                }
            }
            break;
        }
        // Blocks start on four-byte boundaries: a length of 37 moves on by 40.
        p += (wLength + 3) & ~3;
    }
    return strBlock;
}

CString CAboutDlg::QueryVersionValue(const void* pVersionData, LPCTSTR lpszBlock, LPCTSTR lpszName)
{
    char* pszValue = NULL;
    UINT cch = 0;
    CString strPath = CString(lpszBlock) + "\\" + lpszName;
    if (lpszBlock == NULL || *lpszBlock == '\0' || !::VerQueryValueA(pVersionData, strPath, (void**)&pszValue, &cch) ||
        pszValue == NULL)
        return CString();
    // The value lies inside the caller's buffer; the returned string is a copy that outlives it.
    return CString(pszValue);
}

BOOL CAboutDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    // Over the main window, not the screen's middle (the template's centring).
    CenterWindow();
    char szPath[MAX_PATH];
    ::GetModuleFileNameA(NULL, szPath, MAX_PATH);
    DWORD dwHandle = 0;
    DWORD cb = ::GetFileVersionInfoSizeA(szPath, &dwHandle);
    if (cb != 0) {
        CByteArray data;
        data.SetSize(cb);
        if (::GetFileVersionInfoA(szPath, 0, cb, data.GetData())) {
            CString strBlock = FindVersionBlock(data.GetData());
            CString strTemplate, strText;
            GetDlgItemText(IDC_ABOUT_VERSION, strTemplate);
            // The control's own text serves as the format, so the dialog template must hold one %s
            // for the version and no other placeholder.
            strText.Format(strTemplate, (LPCTSTR)QueryVersionValue(data.GetData(), strBlock, "ProductVersion"));
            SetDlgItemText(IDC_ABOUT_VERSION, strText);
            SetDlgItemText(IDC_ABOUT_COPYRIGHT, QueryVersionValue(data.GetData(), strBlock, "LegalCopyright"));
        }
    }
    if (!IsWindowsXPOrLater()) {
        HICON hIcon = (HICON)::LoadImageA(AfxGetResourceHandle(), MAKEINTRESOURCEA(IDI_ABOUT), IMAGE_ICON, 32, 32, 0);
        SendDlgItemMessage(IDC_ABOUT_ICON, STM_SETICON, (WPARAM)hIcon, 0);
    }
    return TRUE;
}

BOOL CAboutDlg::PreTranslateMessage(MSG* pMsg)
{
    // Limited to this box and its controls, so Alt keys meant for another window pass through.
    if (pMsg->message == WM_SYSCHAR && (pMsg->hwnd == m_hWnd || ::IsChild(m_hWnd, pMsg->hwnd))) {
        const int nId = ::tolower((int)pMsg->wParam) == 'h' ? IDC_ABOUT_SUPPORT
                        : ::tolower((int)pMsg->wParam) == 'r' ? IDC_ABOUT_TEST
                                                               : 0;
        if (nId != 0) {
            // Posted with the button's id and handle, it arrives like a real click and runs the
            // ON_BN_CLICKED handler.
            PostMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(m_hWnd, nId));
            return TRUE;
        }
    }
    return CDialog::PreTranslateMessage(pMsg);
}

void CAboutDlg::OnSupport()
{
    CSupportInfoDialog dialog(theApp.GetDataController(), this);
    dialog.DoModal();
}

void CAboutDlg::OnTestDialog()
{
    CTestDlg dlg(this);
    dlg.DoModal();
}
