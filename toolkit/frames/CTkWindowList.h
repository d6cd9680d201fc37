// The window list of a toolkit MDI frame ("Fenster", template 4516), opened by the window menu's
// "Fenster...": every MDI child with its small icon and title, several may be chosen; a chosen
// child is activated, its document asked to save, closed, or the chosen ones are arranged (the
// others minimized). Resizable; its placement is kept in the section "CTkWindowList".
#pragma once

#include <afxwin.h>

#include "CTkResizeDialog.h"
#include "CTkWindowListBox.h"

class CTkMDIFrameWnd;

class CTkWindowList : public CTkResizeDialog {
public:
    explicit CTkWindowList(CWnd* pParentFrame);
    ~CTkWindowList() override;

    BOOL OnInitDialog() override;

    // The list from the MDI client's children (last to first), each with its window handle.
    void FillList();
    // Only the active child is selected (and focused).
    void SelectActive();
    // The buttons by the number of chosen windows; the arranging ones shown only while the
    // frame's menu bar shows the child controls.
    void UpdateButtons();
    // The title a child is listed under: its window text, else the title of the document of its
    // first view (which becomes its window text); empty for a handle that is no window.
    static CString GetListTitle(HWND hWnd);
    // The windows of the chosen items, last item first.
    void GetChosenWindows(CArray<HWND, HWND>& arrWindows);

    CButton m_btnMinimize;
    CButton m_btnCascade;
    CButton m_btnOK;
    CButton m_btnTileVert;
    CButton m_btnTileHorz;
    CButton m_btnSave;
    CButton m_btnClose;
    CButton m_btnActivate;
    HWND m_hWndMDIClient;
    HICON m_hIcon;
    CTkMDIFrameWnd* m_pFrame;
    CTkWindowListBox m_wndList;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // Restores the chosen windows and minimizes the others, then sends the arranging message.
    void Arrange(UINT nMessage, WPARAM wParam);
    void Refill();

    afx_msg void OnSelChange();
    afx_msg void OnActivate();
    afx_msg void OnSave();
    afx_msg void OnCloseWindows();
    afx_msg void OnTileHorz();
    afx_msg void OnTileVert();
    afx_msg void OnCascade();
    afx_msg void OnMinimize();
    afx_msg void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
