// The colour dialog "Farbe": a modal property sheet with the standard colours ("Standard", a
// hexagon of cells) and a free choice ("Erweitert", spectrum, luminance bar and six numeric
// edits), a preview of the new colour above the current one and, optionally, the new colour in
// hexadecimal. The caller reads m_clrNew after IDOK.
#pragma once

#include <afxdlgs.h>

class CTkColorPageStandard;
class CTkColorPageCustom;

class CTkColorDialog : public CPropertySheet {
    DECLARE_DYNAMIC(CTkColorDialog)
public:
    enum {
        kStyleHex = 0x20,  // a read-only edit shows the new colour in hexadecimal
        kStyle3D = 0x40,   // the preview gets a three-dimensional frame
        kHexEditID = 101,
    };

    CTkColorDialog(COLORREF clrNew, COLORREF clrCurrent, DWORD dwStyle, CWnd* pParentWnd);
    ~CTkColorDialog() override;

    BOOL OnInitDialog() override;
    // Makes clr the new colour and shows it at once; with bNotify the pages are told.
    void SetNewColor(COLORREF clr, BOOL bNotify);
    // "Hex: " and the colour as RRGGBB in upper-case hexadecimal digits.
    static CString FormatHex(COLORREF clr);

    CTkColorPageStandard* GetStandardPage() const;
    CTkColorPageCustom* GetCustomPage() const;

    DWORD m_dwStyle;
    CEdit m_wndHex;
    CRect m_rcNew;
    CRect m_rcCurrent;
    COLORREF m_clrNew;
    COLORREF m_clrCurrent;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnPaint();
    DECLARE_MESSAGE_MAP()
};
