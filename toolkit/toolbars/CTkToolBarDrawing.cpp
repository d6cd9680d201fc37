// CTkToolBar's drawing: the flat bar, its buttons through custom draw, separators and wrap gaps.
#include "CTkToolBar.h"

#include "CTkBarColorPopupWnd.h"

#include "CTkAccelManager.h"
#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCommandIconMap.h"
#include "CTkCrc32.h"
#include "CTkCustomizeManager.h"
#include "CTkFrameWnd.h"
#include "CTkRegistryHelper.h"
#include "CTkToolBarCustomizer.h"

#include <afxpriv.h>

#include "CTkExpButton.h"
#include "CTkMemDC.h"
#include "CTkPainters.h"
#include "CTkGlobalData.h"
#include "CTkImageManager.h"
#include "CTkPopupMenu.h"
#include "CTkToolCmdUI.h"
#include "TkMenuState.h"
#include "TkMessageBox.h"
#include "TkDrawing.h"
#include "TkSysColorBitmap.h"
#include "ToolkitResource.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <vector>

// ---- drawing -----------------------------------------------------------------------------------

BOOL CTkToolBar::IsFlatDrawn() const { return tkAfxData.bFlatLook && !m_bInRebar; }

// Images and a pending layout are settled before CPaintDC is created, because its constructor
// validates the window and later changes to the buttons would only ask for another paint. memDC is
// declared after dc, so it is destroyed first, while the DC it was built on still exists.
void CTkToolBar::PaintBar()
{
    RefreshImages();
    if (m_bLayoutPending)
        Layout();
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    CTkMemDC memDC(&dc, rect, tkAfxData.clr3DFace);
    if (IsFlatDrawn())
        memDC.FillSolidRect(&rect, GetBackgroundColor());
    // the control paints into the memory DC, its custom-draw notifications included
    DefWindowProc(WM_PAINT, (WPARAM)memDC.m_hDC, 0);
}

void CTkToolBar::OnCustomDraw(NMHDR* pNMHDR, LRESULT* pResult)
{
    *pResult = CDRF_DODEFAULT;
    // DrawButton's forced update re-enters the paint with m_bSuppressPaint set. Leaving here gives
    // that nested pass default drawing and keeps the flags of the outer paint untouched.
    if (!(GetStyle() & TBSTYLE_FLAT) || m_bSuppressPaint)
        return;
    NMTBCUSTOMDRAW* pCD = (NMTBCUSTOMDRAW*)pNMHDR;
    CDC* pDC = CDC::FromHandle(pCD->nmcd.hdc);
    switch (pCD->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
        // The first DrawButton call of this paint uses the flag up, so the background is filled
        // once, before the first item, and later items do not wipe earlier ones.
        m_bEraseBackground = 1;
        // what the painter reads for the whole bar is read anew in each paint
        m_bInCustomPaint = 1;
        m_paintFacts.bRead = FALSE;
        *pResult = CDRF_NOTIFYITEMDRAW | CDRF_NOTIFYPOSTPAINT;
        break;
    case CDDS_POSTPAINT: {
        m_bInCustomPaint = 0;
        // Gaps are erased before the separators are drawn, so a fill cannot cover a finished line.
        // The painter's work for the pressed entries comes last, on top of both.
        EraseWrapGaps(pDC);
        DrawSeparators(pDC);
        CTkToolBarButtonPainter* pPainter = TkGetPainters()->GetToolBarButtonPainter();
        if (pPainter != NULL) {
            for (int i = 0; i < m_arrPressed.GetSize(); i++)
                pPainter->OnDropDownClosed(pDC, this, (int)m_arrPressed[i]);
        }
        break;
    }
    case CDDS_ITEMPREPAINT:
        // TRUE means the button is finished. FALSE leaves CDRF_DODEFAULT in place, and the control
        // draws the item over whatever DrawButton has put down.
        if (DrawButton(pDC, pCD))
            *pResult = CDRF_SKIPDEFAULT;
        break;
    default:
        break;
    }
}

BOOL CTkToolBar::DrawButton(CDC* pDC, NMTBCUSTOMDRAW* pCD)
{
    if (m_bSuppressPaint)
        return TRUE;
    if (m_bEraseBackground) {
        m_bEraseBackground = 0;
        // (the saved layout's image indexes are repaired here once the layout is kept)
        if (IsFlatDrawn()) {
            CRect rectClient;
            GetClientRect(&rectClient);
            pDC->FillSolidRect(&rectClient, GetBackgroundColor());
        }
    }
    const int nIndex = CommandToIndex((UINT)pCD->nmcd.dwItemSpec);
    if (nIndex < 0)
        return FALSE;
    // With a painter installed its answer decides, and nothing of the classic look below runs.
    CTkToolBarButtonPainter* pPainter = TkGetPainters()->GetToolBarButtonPainter();
    if (pPainter != NULL)
        return pPainter->DrawButton(pDC, this, nIndex);

    // the classic look: the control draws, with a colour bar and an embossed image while the
    // button's colour popup is open
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    DefWindowProc(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button);
    CRect rect(pCD->nmcd.rc);
    TK_DROPDOWN* pDrop = FindDropDownButton((UINT)button.idCommand);
    // The popup counts as open for this button only if its window exists and was opened for this
    // command. The pointer is tested before GetSafeHwnd reads through it.
    const BOOL bPopupOpen = pDrop != NULL && pDrop->bColorPopup && m_pColorPopup != NULL &&
                            m_pColorPopup->GetSafeHwnd() != NULL && m_nColorPopupID == button.idCommand;
    pDC->SetBkMode(TRANSPARENT);
    if (pDrop != NULL && pDrop->bColorBar && pDrop->bColorPopup) {
        // The strip is 3 pixels high, and its right end is taken from m_sizeButton, not from the
        // item, so a wider drop-down item keeps it under the image part. With left 0, bottom 22
        // and a button width of 23 it is (4, 15, 19, 18).
        CRect rectColor(rect.left + 4, rect.bottom - 7, rect.left + m_sizeButton.cx - 4, rect.bottom - 4);
        if (button.fsState & (TBSTATE_PRESSED | TBSTATE_CHECKED))
            rectColor.OffsetRect(1, 1);
        pDC->FillSolidRect(&rectColor, (button.fsState & TBSTATE_ENABLED) ? (COLORREF)pDrop->clrCurrent : tkAfxData.clr3DShadow);
        // Taking the strip out of the clip region keeps it visible: otherwise the background fill
        // below, or the control's own drawing after FALSE, would paint over it.
        pDC->ExcludeClipRect(&rectColor);
    }
    if (m_bInRebar) {
        // the rebar paints the background behind the item
        CRect rectClip;
        pDC->GetClipBox(&rectClip);
        CRect rectPart;
        if (rectPart.IntersectRect(&rect, &rectClip)) {
            // UpdateWindow paints synchronously and so comes back into OnCustomDraw. The flag must
            // be set before it and cleared after it, or the nested pass would draw buttons again.
            m_bSuppressPaint = 1;
            InvalidateRect(&rectPart, TRUE);
            UpdateWindow();
            m_bSuppressPaint = 0;
        }
    } else {
        pDC->FillSolidRect(&rect, GetBackgroundColor());
    }
    if ((button.fsState & TBSTATE_CHECKED) || !bPopupOpen)
        return FALSE;
    const DWORD dwExStyle = (DWORD)DefWindowProc(TB_GETEXTENDEDSTYLE, 0, 0);
    // A button with a separate arrow or a text goes back to the control, since the embossing below
    // draws the image alone.
    if (((dwExStyle & TBSTYLE_EX_DRAWDDARROWS) && (button.fsStyle & TBSTYLE_DROPDOWN)) || !GetButtonText(nIndex).IsEmpty())
        return FALSE;
    CImageList* pImages = CImageList::FromHandle((HIMAGELIST)DefWindowProc(TB_GETIMAGELIST, 0, 0));
    if (pImages == NULL || pImages->m_hImageList == NULL)
        return FALSE;
    // The image is centred in the button part and moved by one pixel. A 16 x 15 image in a 23 x 22
    // button starts at 3 + 1 = 4 in both directions, the halves being rounded down.
    CPoint pt(rect.left + (m_sizeButton.cx - m_sizeImage.cx) / 2 + 1, rect.top + (m_sizeButton.cy - m_sizeImage.cy) / 2 + 1);
    TkDrawEmbossed(pDC, pImages, button.iBitmap, pt, TRUE);
    return TRUE;
}

void CTkToolBar::DrawSeparators(CDC* pDC)
{
    CTkToolBarButtonPainter* pPainter = TkGetPainters()->GetToolBarButtonPainter();
    const COLORREF clrBackground = GetBackgroundColor();
    int nCount = GetButtonCount();
    for (int i = 0; i < nCount; i++) {
        TBBUTTON button;
        memset(&button, 0, sizeof(button));
        DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button);
        if (!(button.fsStyle & TBSTYLE_SEP) || (button.fsState & TBSTATE_HIDDEN))
            continue;
        CRect rect;
        if (!DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rect))
            continue;
        // A separator with a command ID holds the place of a child control, while one with ID 0 is
        // a plain separator and gets a line.
        if (button.idCommand != 0) {
            if (m_bInRebar)
                continue;
            if (pPainter != NULL)
                pPainter->EraseSeparator(pDC, this, i);
            else
                pDC->FillSolidRect(&rect, clrBackground);
            // the attached control is printed where it lies
            CWnd* pCtrl = GetDlgItem(button.idCommand);
            if (pCtrl != NULL && pCtrl->IsWindowVisible()) {
                CRect rectCtrl;
                pCtrl->GetWindowRect(&rectCtrl);
                ScreenToClient(&rectCtrl);
                int nSaved = pDC->SaveDC();
                // The clip has to be set before the origin moves, because rectCtrl is in the bar's
                // coordinates. For a control at (50, 2) and an origin of (0, 0), the new origin
                // (-50, -2) makes the control's own (0, 0) land at (50, 2). RestoreDC undoes both.
                pDC->IntersectClipRect(&rectCtrl);
                CPoint ptOrg = pDC->GetWindowOrg();
                pDC->SetWindowOrg(ptOrg.x - rectCtrl.left, ptOrg.y - rectCtrl.top);
                pCtrl->SendMessage(WM_PRINT, (WPARAM)pDC->m_hDC, PRF_CHECKVISIBLE | PRF_CLIENT | PRF_CHILDREN | PRF_OWNED);
                pDC->RestoreDC(nSaved);
            }
            continue;
        }
        if (pPainter != NULL) {
            pPainter->DrawSeparator(pDC, this, i);
        } else if (button.fsState & TBSTATE_WRAP) {
            // The item's width becomes the height of the band and its height the length. An item
            // (0, 0, 8, 22) gives the band (0, 14, 22, 22), with the etched line at y = (14 + 22)
            // / 2 - 1 = 17.
            CRect rectLine(rect.left, rect.bottom - rect.Width(), rect.left + rect.Height(), rect.bottom);
            pDC->FillSolidRect(&rectLine, clrBackground);
            rectLine.top = (rectLine.top + rectLine.bottom) / 2 - 1;
            pDC->DrawEdge(&rectLine, EDGE_ETCHED, BF_TOP);
            pDC->SetPixel(rectLine.right - 1, rectLine.top, tkAfxData.clr3DShadow);
        } else {
            pDC->FillSolidRect(&rect, clrBackground);
            CRect rectLine(rect.left + 2, rect.top, rect.left + 3, rect.bottom);
            pDC->DrawEdge(&rectLine, EDGE_ETCHED, BF_LEFT);
            pDC->SetPixel(rect.left + 2, rect.bottom - 1, tkAfxData.clr3DShadow);
        }
    }
}

// Where a row ends in a wrapped separator, this fills the strip to the right of the button before
// it, as wide as the separator and as high as the button. The loop starts at 1 because each step
// looks at the preceding entry.
void CTkToolBar::EraseWrapGaps(CDC* pDC)
{
    const COLORREF clrBackground = GetBackgroundColor();
    int nCount = GetButtonCount();
    for (int i = 1; i < nCount; i++) {
        TBBUTTON button, previous;
        memset(&button, 0, sizeof(button));
        memset(&previous, 0, sizeof(previous));
        DefWindowProc(TB_GETBUTTON, (WPARAM)i, (LPARAM)&button);
        DefWindowProc(TB_GETBUTTON, (WPARAM)(i - 1), (LPARAM)&previous);
        if (!(button.fsStyle & TBSTYLE_SEP) || !(button.fsState & TBSTATE_WRAP) || (previous.fsStyle & TBSTYLE_SEP))
            continue;
        CRect rectPrev, rectSep;
        if (!DefWindowProc(TB_GETITEMRECT, (WPARAM)(i - 1), (LPARAM)&rectPrev) ||
            !DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rectSep))
            continue;
        pDC->FillSolidRect(rectPrev.right, rectPrev.top, rectSep.Width(), rectPrev.Height(), clrBackground);
    }
}
