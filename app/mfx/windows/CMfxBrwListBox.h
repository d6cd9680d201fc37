// A window around a browse list that saves the list's column layout when it is destroyed: under
// HKEY_CURRENT_USER, in the key and value that the two layout texts name (nothing is saved while
// one of them is empty).
#pragma once

#include <afxwin.h>

#include "CBrowserListWrapper.h"

class CMfxBrwListBox : public CWnd {
    DECLARE_DYNAMIC(CMfxBrwListBox)
public:
    CMfxBrwListBox();
    virtual ~CMfxBrwListBox();

    // Creates the window with its browse list filling it; the list's notifications go to the
    // parent.
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    CBrowserListWrapper& GetBrowser() { return m_browser; }
    void SetLayoutPlace(LPCTSTR pszKeyPath, LPCTSTR pszValueName);

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

    CBrowserListWrapper m_browser;
    CString m_strLayoutKey;
    CString m_strLayoutValue;
};
