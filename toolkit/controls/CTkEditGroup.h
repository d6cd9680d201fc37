// The caption strip above an edit list: its caption on the left and four small flat buttons on the
// right (new, delete, move up, move down) with tips. A button tells the edit list by WM_COMMAND
// (the group's id, LBN_TK_NEWITEM, LBN_TK_DELETEITEM, LBN_TK_MOVEITEMUP or LBN_TK_MOVEITEMDOWN).
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

#include "CTkButton.h"
#include "CTkIconHolder.h"

class CTkEditGroup : public CStatic {
    DECLARE_DYNAMIC(CTkEditGroup)
public:
    CTkEditGroup();
    ~CTkEditGroup() override;

    // Makes the buttons with their pictures and tips for pEditList; FALSE when a button cannot be
    // made.
    virtual BOOL Initialize(CWnd* pEditList);
    // The buttons from the right edge leftwards, 22 pixels each: down, up, delete, new.
    virtual void RepositionButtons();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    enum { kButtonDown, kButtonUp, kButtonDelete, kButtonNew, kButtons };

    CWnd* m_pEditList;
    int m_cxIcon;
    int m_cyIcon;
    CRect m_rectButtons[kButtons]; // client coordinates, in the order down, up, delete, new
    BOOL m_bCommandsEnabled;
    CTkButton m_btnNew;
    CTkButton m_btnDelete;
    CTkButton m_btnUp;
    CTkButton m_btnDown;
    CImageList m_imageList;
    CToolTipCtrl m_toolTip;
    CTkIconHolder m_icons[kButtons]; // down, up, delete, new

protected:
    CTkButton* Button(int nButton);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    DECLARE_MESSAGE_MAP()
};
