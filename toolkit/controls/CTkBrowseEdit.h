// An edit with a small button glued to its right edge that chooses a folder, a file or a command
// of a popup menu and puts a chosen folder or file into the edit. The button is made once the
// edit's window exists (TKWM_DEFERRED_INIT); the rectangle a caller gives the edit includes the
// button: the edit takes the gap and the button's width off every new size.
#pragma once

#include <afxwin.h>

#include "CTkEdit.h"

// Browse styles: what the button does (SetBrowseStyle); 0 makes no button.
#define TK_BROWSE_FOLDER 0x1
#define TK_BROWSE_FILE 0x2
#define TK_BROWSE_MENU 0x4

class CFileDialog;
class CTkBrowseBtn;

class CTkBrowseEdit : public CTkEdit {
    DECLARE_DYNAMIC(CTkBrowseEdit)
public:
    CTkBrowseEdit();
    ~CTkBrowseEdit() override;

    // What the next browse action uses; the button itself is made only at initialisation.
    // A file dialog of the caller (not owned) replaces the one made from the fields below.
    virtual void SetFileDialog(CFileDialog* pFileDialog);
    virtual void SetOpenFileDialog(BOOL bOpen);
    virtual void SetDefaultExt(LPCTSTR lpszExt);
    virtual void SetFileName(LPCTSTR lpszFileName);
    virtual void SetDlgStyle(DWORD dwFlags);
    // "Text|Pattern|...||"
    virtual void SetDlgFilter(LPCTSTR lpszFilter);
    virtual void SetDlgOwner(CWnd* pOwner);
    // The folder chooser's title.
    virtual void SetDlgTitle(LPCTSTR lpszTitle);
    virtual void SetBrowseStyle(DWORD dwStyle, UINT nMenuID = 0, int nSubMenu = 0);
    // The button's action; afterwards the text is selected and the edit has the focus.
    virtual void OnBrowse();
    virtual void BrowseForDirectory();
    virtual void BrowseForFile();
    // The popup nSubMenu of menu nMenuID beside the button; the command chosen goes to the edit's
    // top-level window.
    virtual void BrowsePopupMenu();
    // bSizeEdit: the edit is set to its own rectangle again (it makes room for the button, which
    // is then placed); otherwise only the button is placed beside the edit.
    virtual void PositionBrowseButton(BOOL bSizeEdit);

    // The button's width: a scroll bar's thumb and two edges.
    static int GetBrowseButtonWidth();

    int m_nGap;        // between edit and button
    bool m_bBrowsing;  // while a browse action runs
    BOOL m_bOpenFileDialog;
    UINT m_nMenuID;
    int m_nSubMenu;
    CWnd* m_pDlgOwner;
    DWORD m_dwDlgStyle; // OPENFILENAME flags
    DWORD m_dwBrowseStyle;
    int m_nInitSequence;
    CString m_strDefExt;
    CString m_strFileName;
    CString m_strFilter;
    CString m_strTitle;
    CFileDialog* m_pFileDialog;
    CTkBrowseBtn* m_pBrowseBtn; // owned

protected:
    void PreSubclassWindow() override;
    void PostDeferredInit();
    // Makes the button (with a browse style), sets the menu font and the dialog owner.
    virtual void InitBrowseEdit();

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnDeferredInit(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()
};
