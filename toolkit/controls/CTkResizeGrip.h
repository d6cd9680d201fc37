// The size grip of a resizable window: a 16 x 16 static with the system's size-grip bitmap in the
// owner's bottom-right corner (id 0x7FFF). A click on it starts the system's sizing from the
// owner's bottom-right corner.
#pragma once

#include <afxwin.h>

#define TK_ID_SIZEGRIP 0x7FFF

class CTkResizeGrip : public CStatic {
    DECLARE_DYNAMIC(CTkResizeGrip)
public:
    CTkResizeGrip();
    ~CTkResizeGrip() override;

    HCURSOR m_hCursor; // IDC_SIZENWSE
    CBitmap m_bitmap;  // OBM_SIZE, loaded on creation

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()
};
