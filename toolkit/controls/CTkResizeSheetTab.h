// The tab control of a resizable property sheet: painted without flicker on the toolkit's button
// face (the control draws into a memory device context).
#pragma once

#include <afxcmn.h>

class CTkResizeSheetTab : public CTabCtrl {
    DECLARE_DYNAMIC(CTkResizeSheetTab)
public:
    CTkResizeSheetTab();
    ~CTkResizeSheetTab() override;

    COLORREF m_clrBack; // the toolkit's button face when the sheet was made

protected:
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
