/*
 * Paints single toolbar buttons and separators in the flat look, inside the rectangles the control
 * reports. DrawButton collects facts about the bar and the button, lets TkFlatButtonLook turn them
 * into colours, a border and a kind of picture, and then paints in layers: fill, border, colour
 * bar, arrow, text and picture. The state and look functions draw nothing and depend only on the
 * facts passed in. Facts that hold for the whole bar are read once and kept in the bar's paint
 * facts when it has them.
 */
#include "CTkFlatButtonPainter.h"

#include "CTkFlatPainters.h"
#include "CTkGlobalData.h"
#include "CTkImageManager.h"
#include "CTkToolBar.h"
#include "TkColors.h"

namespace {

const int kArrowPart = 14;       // the rightmost pixels of a drop-down button hold its arrow
const BYTE kWholeDropDown = 0x80; // the whole button opens the drop-down

// The table starts at colour 30, so colour 46 is entry 16. The index is not checked and must not
// be below 30.
COLORREF Toolkit(int nIndex) { return tkAfxData.clrToolkit[nIndex - 30]; }

struct DrawTextData {
    LPCSTR pszText;
    UINT nFlags;
};

BOOL CALLBACK DrawTextOutput(HDC hDC, LPARAM lData, WPARAM, int cx, int cy)
{
    // DrawState passes a size and no position, so the text is laid out from (0, 0) and DrawState
    // puts it in place.
    const DrawTextData* pData = (const DrawTextData*)lData;
    RECT rect = {0, 0, cx, cy};
    ::DrawTextA(hDC, pData->pszText, -1, &rect, pData->nFlags);
    return TRUE;
}

// A down arrow of 5, 3 and 1 pixels with its top-left corner at (x, y).
void DrawDownArrow(CDC* pDC, int x, int y, COLORREF clr)
{
    for (int i = 0; i < 3; i++)
        pDC->FillSolidRect(x + i, y + i, 5 - 2 * i, 1, clr);
}

} // namespace

int TkFlatButtonState(const TK_FLAT_BUTTON_FACTS& facts)
{
    // Later tests override earlier ones. The control's pressed bit comes first, then the hot item,
    // which does not count while a drop-down of the bar is open; what the mouse shows corrects
    // both, and an open drop-down on this button wins over everything.
    int nState = TKBTN_NORMAL;
    if (facts.fsState & TBSTATE_PRESSED)
        nState = TKBTN_PRESSED;
    else if (facts.bHotItem && !facts.bBarDropDownOpen)
        nState = TKBTN_HOT;
    if (facts.bMouseOverBar) {
        // 0 means the cursor is on this button, 1 on another one, -1 on none. A hot item turns
        // normal when the cursor is already on another button, so two buttons never look hot
        // together.
        if (facts.nUnderCursor == 0 && facts.bLButtonDown && !facts.bCustomizing)
            nState = TKBTN_PRESSED;
        else if (facts.nUnderCursor == 1 && nState == TKBTN_HOT)
            nState = TKBTN_NORMAL;
    }
    if (facts.bInPressedList)
        nState = TKBTN_OPEN;
    return nState;
}

TK_FLAT_BUTTON_LOOK TkFlatButtonLook(const TK_FLAT_BUTTON_FACTS& facts)
{
    TK_FLAT_BUTTON_LOOK look;
    look.nState = TkFlatButtonState(facts);
    // These defaults are the look of a plain button at rest: background fill and no border.
    // Colours are either a TKLOOK_ constant or a toolkit index, which TkFlatLookColor tells apart.
    look.nFill = TKLOOK_BACKGROUND;
    look.nText = 46;
    look.nBorder = 32;
    look.bBorder = FALSE;
    const BOOL bEnabled = (facts.fsState & TBSTATE_ENABLED) != 0;
    const BOOL bPressedOrHot = look.nState == TKBTN_PRESSED || look.nState == TKBTN_HOT;
    // Checked is tested before indeterminate, so a button with both bits looks checked. A checked
    // button has a border even when disabled.
    if (facts.fsState & TBSTATE_CHECKED) {
        look.bBorder = TRUE;
        if (!bEnabled) {
            look.nFill = TKLOOK_FACE;
            look.nBorder = 43;
        } else {
            look.nBorder = 37;
            if (bPressedOrHot) {
                look.nFill = 33;
                look.nText = 45;
            } else {
                look.nFill = 36;
            }
        }
    } else if (facts.fsState & TBSTATE_INDETERMINATE) {
        if (!bEnabled) {
            look.nFill = TKLOOK_FACELIGHT;
        } else if (look.nState == TKBTN_PRESSED) {
            look.nFill = 33;
            look.nText = 45;
        } else if (look.nState == TKBTN_HOT) {
            look.nFill = 31;
        }
    } else if (bEnabled) {
        if (look.nState == TKBTN_PRESSED) {
            look.nFill = 33;
            look.nText = 47;
            look.bBorder = TRUE;
        } else if (look.nState == TKBTN_HOT) {
            look.nFill = 31;
            look.nText = 45;
            look.bBorder = TRUE;
        }
    }

    // Availability is tested before state, so a disabled button never gets the raised picture.
    // Checked comes before hot, so a checked button under the mouse keeps its picture flat. An
    // open drop-down falls through to the last case, like a button at rest.
    if (!facts.bHasIcon)
        look.nIcon = TKICON_NONE;
    else if (!bEnabled)
        look.nIcon = facts.bHasDisabledIcon ? TKICON_DISABLED : TKICON_MONO;
    else if (look.nState == TKBTN_PRESSED || (facts.fsState & TBSTATE_CHECKED))
        look.nIcon = TKICON_NORMAL;
    else if (look.nState == TKBTN_HOT)
        look.nIcon = TKICON_RAISED;
    else
        look.nIcon = facts.bFullColorIcons ? TKICON_NORMAL : TKICON_FADED;
    return look;
}

COLORREF TkFlatLookColor(int nColor, COLORREF clrBackground)
{
    switch (nColor) {
    case TKLOOK_BACKGROUND:
        return clrBackground;
    case TKLOOK_FACE:
        return tkAfxData.clr3DFace;
    case TKLOOK_FACELIGHT:
        return tkAfxData.clr3DFaceLight;
    default:
        return Toolkit(nColor);
    }
}

TK_BAR_PAINT_FACTS CTkFlatButtonPainter::ReadBarFacts(CTkToolBar* pBar)
{
    TK_BAR_PAINT_FACTS bar;
    memset(&bar, 0, sizeof(bar));
    bar.bRead = TRUE;
    bar.nHotItem = (int)::SendMessage(pBar->m_hWnd, TB_GETHOTITEM, 0, 0);
    bar.nHit = -1;
    CPoint pt;
    ::GetCursorPos(&pt);
    // The mouse counts only when the bar itself is the window under the cursor and no window of
    // this thread holds the capture. Otherwise nHit stays -1 and the mouse has no say in the
    // state.
    if (::WindowFromPoint(pt) == pBar->m_hWnd && ::GetCapture() == NULL) {
        bar.bMouseOverBar = TRUE;
        pBar->ScreenToClient(&pt);
        // TB_HITTEST gives a button's index, or a negative number over a separator or outside the
        // buttons; ReadFacts relies on that sign.
        bar.nHit = (int)::SendMessage(pBar->m_hWnd, TB_HITTEST, 0, (LPARAM)&pt);
        bar.bLButtonDown = (::GetKeyState(::GetSystemMetrics(SM_SWAPBUTTON) ? VK_RBUTTON : VK_LBUTTON) & 0x8000) != 0;
    }
    bar.dwExStyle = (DWORD)::SendMessage(pBar->m_hWnd, TB_GETEXTENDEDSTYLE, 0, 0);
    return bar;
}

TK_FLAT_BUTTON_FACTS CTkFlatButtonPainter::ReadFacts(CTkToolBar* pBar, int nIndex, const TBBUTTON& button,
                                                     const TK_BAR_PAINT_FACTS& bar)
{
    TK_FLAT_BUTTON_FACTS facts;
    memset(&facts, 0, sizeof(facts));
    facts.fsState = button.fsState;
    facts.bHotItem = bar.nHotItem == nIndex;
    facts.bBarDropDownOpen = pBar->HasPressedDropButtons();
    facts.nUnderCursor = -1;
    if (bar.bMouseOverBar) {
        facts.bMouseOverBar = TRUE;
        if (bar.nHit >= 0)
            facts.nUnderCursor = bar.nHit == nIndex ? 0 : 1;
        facts.bLButtonDown = bar.bLButtonDown;
    }
    facts.bCustomizing = m_pOwner != NULL && m_pOwner->IsCustomizing();
    facts.bInPressedList = pBar->IsDropButtonPressed(nIndex);
    // A record without a normal picture counts as no icon, even if it has a disabled one.
    CTkIconRecord* pRecord = TkGetImageManager().Lookup((UINT)button.idCommand, TRUE);
    facts.bHasIcon = pRecord != NULL && pRecord->hNormal != NULL;
    facts.bHasDisabledIcon = pRecord != NULL && pRecord->hDisabled != NULL;
    facts.bFullColorIcons = tkAfxData.bFullColorIcons;
    return facts;
}

BOOL CTkFlatButtonPainter::DrawButton(CDC* pDC, CTkToolBar* pBar, int nIndex)
{
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    // Both queries come before the device context is touched, so a FALSE return leaves it as it
    // was.
    if (!::SendMessage(pBar->m_hWnd, TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button))
        return FALSE;
    CRect rect;
    if (!::SendMessage(pBar->m_hWnd, TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect))
        return FALSE;

    CFont* pFont = pBar->GetFont();
    CFont* pOldFont = pFont != NULL ? pDC->SelectObject(pFont) : NULL;
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    COLORREF clrOldText = pDC->GetTextColor();
    COLORREF clrOldBk = pDC->GetBkColor();

    // the bar's facts once per paint; a button drawn outside a paint reads its own
    TK_BAR_PAINT_FACTS barOwn;
    barOwn.bRead = FALSE;
    TK_BAR_PAINT_FACTS* pBarFacts = pBar->GetPaintFacts();
    if (pBarFacts == NULL)
        pBarFacts = &barOwn;
    // The first button of a paint fills the shared facts and the others reuse them, so all are
    // drawn for the same mouse position and hot item.
    if (!pBarFacts->bRead)
        *pBarFacts = ReadBarFacts(pBar);
    const TK_FLAT_BUTTON_FACTS facts = ReadFacts(pBar, nIndex, button, *pBarFacts);
    const TK_FLAT_BUTTON_LOOK look = TkFlatButtonLook(facts);
    const COLORREF clrBackground = pBar->GetBackgroundColor();
    const COLORREF clrFill = TkFlatLookColor(look.nFill, clrBackground);
    const COLORREF clrText = Toolkit(look.nText);
    const COLORREF clrBorder = TkFlatLookColor(look.nBorder, clrBackground);
    const BOOL bEnabled = (button.fsState & TBSTATE_ENABLED) != 0;

    pDC->FillSolidRect(&rect, clrFill);

    // The arrow needs both the bar's extended style and the button's drop-down style. It gets a
    // border of its own only when it is a separate target.
    const BOOL bArrow = (pBarFacts->dwExStyle & TBSTYLE_EX_DRAWDDARROWS) && (button.fsStyle & TBSTYLE_DROPDOWN);
    const BOOL bSeparateArrow = bArrow && !(button.fsStyle & kWholeDropDown);
    CRect rectArrow(rect.right - kArrowPart, rect.top, rect.right, rect.bottom);

    // An open drop-down is framed in colour 43 whatever border the look chose.
    if (look.nState == TKBTN_OPEN) {
        pDC->Draw3dRect(&rect, Toolkit(43), Toolkit(43));
    } else if (look.bBorder) {
        pDC->Draw3dRect(&rect, clrBorder, clrBorder);
        if (bSeparateArrow)
            pDC->Draw3dRect(&rectArrow, clrBorder, clrBorder);
    }

    // the colour bar of a colour drop-down
    TK_DROPDOWN* pDrop = pBar->FindDropDownButton((UINT)button.idCommand);
    if (pDrop != NULL && pDrop->bColorBar && pDrop->bColorPopup) {
        // With left 0, bottom 22 and a button size of 23 the bar covers x 4 to 19 and y 15 to 18.
        // It uses the bar's button size, not this button's width, so a wider button does not
        // stretch it.
        CRect rectColor(rect.left + 4, rect.bottom - 7, rect.left + pBar->m_sizeButton.cx - 4, rect.bottom - 4);
        pDC->FillSolidRect(&rectColor, bEnabled ? (COLORREF)pDrop->clrCurrent : Toolkit(41));
        // Cuts the colour out of the clip region so that the text and picture drawn later cannot
        // cover it.
        pDC->ExcludeClipRect(&rectColor);
    }

    pDC->SetTextColor(clrText);
    pDC->SetBkColor(clrFill);

    const CSize sizeImage = pBar->m_sizeImage;
    const BOOL bList = (pBar->GetStyle() & TBSTYLE_LIST) != 0;
    if (bArrow) {
        CRect rectPart = rectArrow;
        // With the text below the picture, the arrow of a whole-button drop-down is centred on the
        // picture's height, and widening the part by 10 moves it 5 pixels left, nearer the
        // picture.
        if (!bSeparateArrow && !bList) {
            rectPart.left -= 10;
            rectPart.bottom = rectPart.top + sizeImage.cy + 3;
        }
        // A part from x 86 to 100 and y 0 to 22 puts the arrow's corner at (91, 10).
        DrawDownArrow(pDC, (rectPart.left + rectPart.right - 3) / 2, (rectPart.top + rectPart.bottom - 1) / 2, clrText);
    }

    // the image's place, and the text
    CPoint ptImage;
    CString strText = pBar->GetButtonText(nIndex);
    if (bList) {
        // The picture is placed by the bar's button size because list-style buttons grow with
        // their text. A 16-pixel picture in a size of 23 starts 3 + 2 = 5 pixels in.
        ptImage = CPoint(rect.left + (pBar->m_sizeButton.cx - sizeImage.cx) / 2 + 2, rect.top + (rect.Height() - sizeImage.cy) / 2);
    } else {
        // The arrow's part is taken off before centring, so a 16-pixel picture starts 2 pixels in,
        // both on a plain button of 23 and on one of 37 with an arrow.
        ptImage = CPoint(rect.left + (rect.Width() - sizeImage.cx - (bArrow ? kArrowPart : 0)) / 2 - 1, rect.top + 3);
    }
    if (!strText.IsEmpty()) {
        CRect rectText;
        UINT nFlags;
        if (bList) {
            // A text-only button centres its text over the whole width; otherwise the text starts
            // 3 pixels after the picture.
            if (button.iBitmap == -2) {
                rectText = CRect(rect.left + 2, rect.top + 1, rect.right, rect.top + 1 + rect.Height() - 2);
                nFlags = DT_SINGLELINE | DT_VCENTER | DT_CENTER;
            } else {
                rectText = CRect(ptImage.x + sizeImage.cx + 3, rect.top + 1, rect.right, rect.top + 1 + rect.Height() - 2);
                nFlags = DT_SINGLELINE | DT_VCENTER;
            }
            if (bArrow)
                rectText.right -= bSeparateArrow ? 17 : 7;
        } else {
            // The text starts 5 pixels below the picture's height and gives up 20 pixels of width
            // to a separate arrow, 6 without one.
            int cx = rect.Width() - (bSeparateArrow ? 20 : 6);
            rectText = CRect(CPoint(rect.left + 3, rect.top + sizeImage.cy + 5), CSize(cx, sizeImage.cy));
            nFlags = DT_CENTER;
        }
        // Bits named in the bar's mask are taken from the bar's own flags, even when they are 0
        // there; the others keep the values chosen above.
        nFlags = (nFlags & ~pBar->m_dwDrawTextMask) | (pBar->m_dwDrawTextFlags & pBar->m_dwDrawTextMask);
        DrawTextData data = {(LPCSTR)strText, nFlags};
        // disabled in colour 41 where that stands out from the bar, else in the shadow colour
        CBrush brush(TkVisibleColor(Toolkit(41), clrFill, tkAfxData.clr3DShadow));
        ::DrawStateA(pDC->m_hDC, bEnabled ? NULL : (HBRUSH)brush.m_hObject, &DrawTextOutput, (LPARAM)&data, 0, rectText.left,
                     rectText.top, rectText.Width(), rectText.Height(), DST_COMPLEX | (bEnabled ? 0 : DSS_MONO));
    }

    // the picture
    CTkIconRecord* pRecord = TkGetImageManager().Lookup((UINT)button.idCommand, TRUE);
    // The added pixel leaves room for the raised picture, which is drawn one pixel up and left of
    // here with its shadow one pixel down and right.
    const int x = ptImage.x + 1, y = ptImage.y + 1;
    const int cx = sizeImage.cx, cy = sizeImage.cy;
    // Every kind but none was chosen from a record with a normal picture for the same command id,
    // so the cases use pRecord without a test.
    switch (look.nIcon) {
    case TKICON_DISABLED:
        ::DrawIconEx(pDC->m_hDC, x, y, pRecord->hDisabled, cx, cy, 0, NULL, DI_NORMAL);
        break;
    case TKICON_MONO: {
        // DSS_MONO draws the picture's shape in the brush colour, which stands in for a missing
        // disabled picture.
        CBrush brush(TkVisibleColor(Toolkit(41), clrFill, tkAfxData.clr3DShadow));
        ::DrawStateA(pDC->m_hDC, (HBRUSH)brush.m_hObject, NULL, (LPARAM)pRecord->hNormal, 0, x, y, cx, cy, DST_ICON | DSS_MONO);
        break;
    }
    case TKICON_NORMAL:
        ::DrawIconEx(pDC->m_hDC, x, y, pRecord->hNormal, cx, cy, 0, NULL, DI_NORMAL);
        break;
    case TKICON_RAISED:
        if (HICON hShadow = pRecord->GetShadow())
            ::DrawIconEx(pDC->m_hDC, x + 1, y + 1, hShadow, cx, cy, 0, NULL, DI_NORMAL);
        ::DrawIconEx(pDC->m_hDC, x - 1, y - 1, pRecord->hNormal, cx, cy, 0, NULL, DI_NORMAL);
        break;
    case TKICON_FADED:
        // Without a faded version the normal picture is drawn, so the button is not left empty.
        if (HICON hFaded = pRecord->GetFaded())
            ::DrawIconEx(pDC->m_hDC, x, y, hFaded, cx, cy, 0, NULL, DI_NORMAL);
        else
            ::DrawIconEx(pDC->m_hDC, x, y, pRecord->hNormal, cx, cy, 0, NULL, DI_NORMAL);
        break;
    default:
        break;
    }

    // Puts back the colours, mode and font saved above, since the caller goes on using the same
    // device context.
    pDC->SetTextColor(clrOldText);
    pDC->SetBkColor(clrOldBk);
    pDC->SetBkMode(nOldMode);
    if (pOldFont != NULL)
        pDC->SelectObject(pOldFont);
    return TRUE;
}

void CTkFlatButtonPainter::EraseSeparator(CDC* pDC, CTkToolBar* pBar, int nIndex)
{
    // Only paints the background over the separator; if the control reports no rectangle, nothing
    // is drawn.
    CRect rect;
    if (::SendMessage(pBar->m_hWnd, TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect))
        pDC->FillSolidRect(&rect, pBar->GetBackgroundColor());
}

void CTkFlatButtonPainter::DrawSeparator(CDC* pDC, CTkToolBar* pBar, int nIndex)
{
    CRect rect;
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    if (!::SendMessage(pBar->m_hWnd, TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect) ||
        !::SendMessage(pBar->m_hWnd, TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button))
        return;
    pDC->FillSolidRect(&rect, pBar->GetBackgroundColor());
    const COLORREF clrLine = Toolkit(39);
    // A separator that ends a row becomes a horizontal line across to the client's right edge. It
    // is centred in a band at the bottom as high as the separator is wide: bottom 30 and width 8
    // give (30 - 8 + 30) / 2 - 1 = 25.
    if (button.fsState & TBSTATE_WRAP) {
        CRect rectClient;
        pBar->GetClientRect(&rectClient);
        int y = (rect.bottom - rect.Width() + rect.bottom) / 2 - 1;
        pDC->FillSolidRect(rect.left, y, rectClient.right - rect.left, 1, clrLine);
    } else {
        // Within a row the line is vertical, 3 pixels in and 2 short at each end, so a height of
        // 22 gives an 18-pixel line.
        pDC->FillSolidRect(rect.left + 3, rect.top + 2, 1, rect.Height() - 4, clrLine);
    }
}

void CTkFlatButtonPainter::InvalidateButton(CTkToolBar* pBar, int nIndex)
{
    CRect rect;
    if (::SendMessage(pBar->m_hWnd, TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect)) {
        // Takes in 4 more pixels to the right and below. No erase is asked for, as DrawButton
        // fills its rectangle itself.
        rect.right += 4;
        rect.bottom += 4;
        pBar->InvalidateRect(&rect, FALSE);
    }
}
