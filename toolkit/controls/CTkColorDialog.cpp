/*
 * Sets up a sheet of two pages, places its controls at fixed pixel positions and keeps the colour
 * being chosen in m_clrNew. The constructor adds the pages, OnCreate makes the optional
 * hexadecimal edit and hands the starting colour to the hexagon, and OnInitDialog sets sizes and
 * positions. Later changes come in through SetNewColor, which paints straight into the rectangle
 * that OnPaint last worked out and can pass the colour on to the pages.
 */
#include "CTkColorDialog.h"

#include "CTkColorPageCustom.h"
#include "CTkColorPageStandard.h"
#include "CTkGlobalData.h"
#include "TkControlMessages.h"
#include "ToolkitResource.h"

IMPLEMENT_DYNAMIC(CTkColorDialog, CPropertySheet)

BEGIN_MESSAGE_MAP(CTkColorDialog, CPropertySheet)
ON_WM_CREATE()
ON_WM_PAINT()
END_MESSAGE_MAP()

CTkColorDialog::CTkColorDialog(COLORREF clrNew, COLORREF clrCurrent, DWORD dwStyle, CWnd* pParentWnd)
    : CPropertySheet(IDS_TK_COLOR_DIALOG, pParentWnd, 0), m_dwStyle(dwStyle), m_rcNew(0, 0, 0, 0),
      m_rcCurrent(0, 0, 0, 0), m_clrNew(clrNew), m_clrCurrent(clrCurrent)
{
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The order fixes the page indexes: GetStandardPage casts page 0 and GetCustomPage page 1
    // without a check, so a page added ahead of these would break both.
    AddPage(new CTkColorPageStandard(this));
    AddPage(new CTkColorPageCustom(this));
}

CTkColorDialog::~CTkColorDialog()
{
    // The pages were allocated with new in the constructor and belong to the sheet.
    for (int i = GetPageCount() - 1; i >= 0; i--)
        delete GetPage(i);
}

CTkColorPageStandard* CTkColorDialog::GetStandardPage() const { return (CTkColorPageStandard*)GetPage(0); }

CTkColorPageCustom* CTkColorDialog::GetCustomPage() const { return (CTkColorPageCustom*)GetPage(1); }

CString CTkColorDialog::FormatHex(COLORREF clr)
{
    CString str;
    // A COLORREF holds red in its lowest byte, so printing the raw value would swap red and blue.
    // RGB(255, 128, 0) comes out as FF8000.
    str.Format("Hex: %02X%02X%02X", GetRValue(clr), GetGValue(clr), GetBValue(clr));
    return str;
}

int CTkColorDialog::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CPropertySheet::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (m_dwStyle & kStyleHex) {
        if (!m_wndHex.CreateEx(WS_EX_STATICEDGE, "edit", FormatHex(m_clrNew), WS_CHILD | WS_VISIBLE | ES_READONLY,
                               CRect(243, 162, 317, 180), this, kHexEditID))
            return -1;
        m_wndHex.SetFont(&tkAfxData.fontMenu);
    }
    // The hexagon may have no cells yet; the colour is then just stored, and its BuildPicture
    // finds the cell later.
    GetStandardPage()->m_wndHexagon.SelectColor(m_clrNew);
    return 0;
}

BOOL CTkColorDialog::OnInitDialog()
{
    BOOL bResult = CPropertySheet::OnInitDialog();
    SetWindowPos(NULL, 0, 0, 329, 341, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pTab = GetTabControl())
        pTab->SetWindowPos(NULL, 0, 0, 226, 280, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pOK = GetDlgItem(IDOK))
        pOK->SetWindowPos(NULL, 243, 29, 75, 22, SWP_NOZORDER | SWP_NOACTIVATE);
    if (CWnd* pCancel = GetDlgItem(IDCANCEL))
        pCancel->SetWindowPos(NULL, 243, 58, 75, 22, SWP_NOZORDER | SWP_NOACTIVATE);
    SetActivePage(0);
    return bResult;
}

void CTkColorDialog::SetNewColor(COLORREF clr, BOOL bNotify)
{
    m_clrNew = clr;
    if (m_hWnd != NULL && IsWindowVisible()) {
        CClientDC dc(this);
        // m_rcNew is empty until the first OnPaint, so an earlier call fills nothing; that paint
        // then takes the colour from m_clrNew.
        dc.FillSolidRect(&m_rcNew, clr);
        if ((m_dwStyle & kStyleHex) && m_wndHex.m_hWnd != NULL)
            m_wndHex.SetWindowText(FormatHex(clr));
    }
    if (bNotify && m_hWnd != NULL && GetTabControl() != NULL) {
        for (int i = 0; i < GetPageCount(); i++) {
            CPropertyPage* pPage = GetPage(i);
            // A page that has not been shown yet may have no window, and is skipped.
            if (pPage->m_hWnd != NULL)
                pPage->SendMessage(TKWM_UPDATECOLOR, (WPARAM)clr, 0);
        }
    }
}

void CTkColorDialog::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(tkAfxData.clrWindowText);
    CFont* pOldFont = dc.SelectObject(&tkAfxData.fontMenu);
    const UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    CString str;
    if (m_dwStyle & kStyleHex) {
        str.LoadString(IDS_TK_COLOR_HEX);
        CRect rcHex(243, 144, 317, 162);
        dc.DrawText(str, &rcHex, nFormat);
    }
    CRect rcPreview(rc.right - 77, rc.bottom - 98, rc.right - 9, rc.bottom - 32);
    if (m_dwStyle & kStyle3D) {
        CRect rcOuter = rcPreview;
        rcOuter.InflateRect(3, 3);
        // Light before dark outside and dark before light inside make a raised rim around a sunken
        // field.
        dc.Draw3dRect(&rcOuter, tkAfxData.clr3DHilight, tkAfxData.clr3DDkShadow);
        dc.Draw3dRect(&rcPreview, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
    } else {
        CBrush brush(tkAfxData.clrWindowFrame);
        dc.FrameRect(&rcPreview, &brush);
    }
    str.LoadString(IDS_TK_COLOR_NEW);
    CRect rcText(rcPreview.left, rcPreview.top - 22, rcPreview.right, rcPreview.top);
    dc.DrawText(str, &rcText, nFormat);
    str.LoadString(IDS_TK_COLOR_CURRENT);
    rcText.SetRect(rcPreview.left, rcPreview.bottom, rcPreview.right, rcPreview.bottom + 22);
    dc.DrawText(str, &rcText, nFormat);
    CRect rcInner = rcPreview;
    rcInner.DeflateRect(1, 1);
    // The preview is 66 pixels high; without the one-pixel frame 64 remain, so the new and the
    // current colour get 32 rows each.
    int nHalf = rcInner.Height() / 2;
    m_rcNew.SetRect(rcInner.left, rcInner.top, rcInner.right, rcInner.top + nHalf);
    m_rcCurrent.SetRect(rcInner.left, rcInner.top + nHalf, rcInner.right, rcInner.bottom);
    dc.FillSolidRect(&m_rcNew, m_clrNew);
    dc.FillSolidRect(&m_rcCurrent, m_clrCurrent);
    dc.SelectObject(pOldFont);
}
