/*
 * Shows a grid of colour cells as a popup or child window and reports the choice to its listeners
 * by message. CreatePopup stores the style and colours, then creates the window, and OnCreate
 * builds the items from them. An item's index is its place in m_listItems: 0 for the automatic or
 * no fill item, then the palette, the recent colours and, with kStyleMore, the item that opens the
 * dialog. Mouse and keys move m_nCurrent, DrawItem shows it, and SelectColor turns the final index
 * into one message.
 */
#include "CTkColorPopupWnd.h"

#include "CTkColorDialog.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkColors.h"
#include "TkDrawing.h"
#include "ToolkitResource.h"

namespace {
// Colours and names are parallel arrays: k16Names[i] is the tooltip string of k16Colors[i], and
// the 40 colour pair works the same way. Reorder them together. The sizes 16 and 40 are repeated
// in GetPalette and CreatePopup.
const COLORREF k16Colors[16] = {
    RGB(0, 0, 0),       RGB(128, 128, 128), RGB(128, 0, 0), RGB(128, 128, 0), RGB(0, 128, 0), RGB(0, 128, 128),
    RGB(0, 0, 128),     RGB(128, 0, 128),   RGB(255, 255, 255), RGB(192, 192, 192), RGB(255, 0, 0), RGB(255, 255, 0),
    RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 0, 255), RGB(255, 0, 255)};
const UINT k16Names[16] = {4586, 4626, 4627, 4628, 4597, 4598, 4629, 4630,
                           4625, 4631, 4602, 4612, 4604, 4606, 4599, 4632};
const COLORREF k40Colors[40] = {
    RGB(0, 0, 0),       RGB(153, 51, 0),    RGB(51, 51, 0),     RGB(0, 51, 0),      RGB(0, 51, 102),
    RGB(0, 0, 128),     RGB(51, 51, 153),   RGB(51, 51, 51),    RGB(128, 0, 0),     RGB(255, 102, 0),
    RGB(128, 128, 0),   RGB(0, 128, 0),     RGB(0, 128, 128),   RGB(0, 0, 255),     RGB(102, 102, 153),
    RGB(128, 128, 128), RGB(255, 0, 0),     RGB(255, 153, 0),   RGB(153, 204, 0),   RGB(51, 153, 102),
    RGB(51, 204, 204),  RGB(51, 102, 255),  RGB(128, 0, 128),   RGB(153, 153, 153), RGB(255, 0, 255),
    RGB(255, 204, 0),   RGB(255, 255, 0),   RGB(0, 255, 0),     RGB(0, 255, 255),   RGB(0, 204, 255),
    RGB(153, 51, 102),  RGB(192, 192, 192), RGB(255, 153, 204), RGB(255, 204, 153), RGB(255, 255, 153),
    RGB(204, 255, 204), RGB(204, 255, 255), RGB(153, 204, 255), RGB(204, 153, 255), RGB(255, 255, 255)};
const UINT k40Names[40] = {4586, 4587, 4588, 4589, 4590, 4591, 4592, 4593, 4594, 4595, 4596, 4597, 4598, 4599,
                           4600, 4601, 4602, 4603, 4604, 4605, 4606, 4607, 4608, 4609, 4610, 4611, 4612, 4613,
                           4614, 4615, 4616, 4617, 4618, 4619, 4620, 4621, 4622, 4623, 4624, 4625};
// Indexes for TkGetSysColor, used when tkAfxData.bFlatLook is set.
const int kFlatFace = 41;
const int kFlatPressed = 33;
const int kFlatHot = 31;
const int kFlatCurrent = 36;
} // namespace

// Shared by all popups, oldest colour first. A popup reads it while being created, so one already
// open does not show later additions.
CDWordArray CTkColorPopupWnd::s_arrRecentColors;

BEGIN_MESSAGE_MAP(CTkColorPopupWnd, CWnd)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_MOUSEMOVE()
ON_MESSAGE(WM_MOUSELEAVE, OnMouseLeave)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_KEYDOWN()
ON_WM_SETFOCUS()
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

CTkColorPopupWnd::CTkColorPopupWnd()
    : m_nRows(0), m_nColumns(kColumns), m_nLastIndex(0), m_nCurrent(-1), m_nPressed(-1), m_pOwner(NULL), m_cxCell(18),
      m_cyCell(18), m_rectWindow(0, 0, 0, 0), m_nMarginLeft(0), m_nMarginTop(0), m_nMarginRight(0), m_nMarginBottom(0),
      m_dwStyle(0), m_nLastMouseX(0), m_nLastMouseY(0), m_clrCurrent(TK_CLR_DEFAULT), m_clrDefault(TK_CLR_DEFAULT),
      m_listItems(10), m_pDialog(NULL)
{
}

CTkColorPopupWnd::~CTkColorPopupWnd()
{
    // The list owns the cells that AddItem allocated. The listeners are plain window handles and
    // are not destroyed.
    while (!m_listItems.IsEmpty())
        delete m_listItems.RemoveHead();
    m_arrListeners.RemoveAll();
    if (m_wndToolTip.m_hWnd != NULL)
        m_wndToolTip.DestroyWindow();
}

// Returns the number of entries and points the caller at static tables, which must not be freed.
int CTkColorPopupWnd::GetPalette(DWORD dwStyle, const COLORREF** ppColors, const UINT** ppNames)
{
    if (dwStyle & kStyle40Colors) {
        *ppColors = k40Colors;
        *ppNames = k40Names;
        return 40;
    }
    *ppColors = k16Colors;
    *ppNames = k16Names;
    return 16;
}

CSize CTkColorPopupWnd::CalcWindowSize(DWORD dwStyle, int nRecent, int l, int t, int r, int b)
{
    // Starts from 16 colours with the dialog item. With no margins, 40 colours and recent ones
    // need 110 + 34 + 26 = 170; 16 colours without the dialog item need 110 - 28 = 82. The recent
    // row takes space only together with kStyleMore.
    int cy = 110 + t + b;
    if (dwStyle & kStyle40Colors)
        cy += 34;
    if (!(dwStyle & kStyleMore))
        cy -= 28;
    else if (nRecent > 0)
        cy += 26;
    // 144 is eight cells of 18 pixels.
    return CSize(144 + l + r, cy);
}

// -1 means that nothing is highlighted yet. Left and right step through the items and wrap at both
// ends; up and down move by a row, with item 0 above the grid and nLast below it. Other keys
// return nCurrent unchanged.
int CTkColorPopupWnd::NextIndexForKey(UINT nKey, int nCurrent, int nRows, int nLast)
{
    switch (nKey) {
    case VK_LEFT:
        if (nCurrent == -1)
            return nLast;
        return nCurrent - 1 < 0 ? nLast : nCurrent - 1;
    case VK_RIGHT:
        if (nCurrent == -1)
            return 0;
        return nCurrent + 1 > nLast ? 0 : nCurrent + 1;
    case VK_UP:
        if (nCurrent == -1 || nCurrent == 0)
            return nLast;
        // Goes to the first cell of the bottom row. With eight columns, 40 colours and no recent
        // row this is 4 * 8 + 1 = 33; a recent row raises nRows to 6 and gives 41, the first
        // recent colour.
        if (nCurrent == nLast)
            return (nRows - 1) * kColumns + 1;
        return std::max(0, nCurrent - (int)kColumns);
    case VK_DOWN:
        if (nCurrent == -1)
            return 0;
        if (nCurrent == 0)
            return 1;
        if (nCurrent == nLast)
            return 0;
        // The limit makes a step past the grid land on the last item: with eight columns and nLast
        // 41, going down from 35 gives 43 and so 41.
        return std::min(nLast, nCurrent + (int)kColumns);
    }
    return nCurrent;
}

BOOL CTkColorPopupWnd::CreatePopup(const RECT& rect, CWnd* pOwner, DWORD dwStyle, COLORREF clrCurrent,
                                   COLORREF clrDefault)
{
    // These members must be set before CreateEx, because OnCreate runs inside that call and lays
    // out the items from them.
    m_pOwner = pOwner;
    m_dwStyle = dwStyle;
    m_clrCurrent = clrCurrent;
    m_clrDefault = clrDefault;
    if (pOwner != NULL)
        AddListener(pOwner->m_hWnd);
    // The count feeds both the window height and the last index: 40 cells and 3 recent colours
    // make 44 the dialog item.
    const int nRecent = (dwStyle & kStyleMore) ? (int)s_arrRecentColors.GetSize() : 0;
    CSize size = CalcWindowSize(dwStyle, nRecent, m_nMarginLeft, m_nMarginTop, m_nMarginRight, m_nMarginBottom);
    // The window hangs from the lower left corner of rect, which must be in screen coordinates for
    // a popup and in the parent's client coordinates for a child.
    m_rectWindow.SetRect(rect.left, rect.bottom, rect.left + size.cx, rect.bottom + size.cy);
    const int nCells = (dwStyle & kStyle40Colors) ? 40 : 16;
    // Palette rows only; OnCreate sets it again with the recent row included.
    m_nRows = nCells / kColumns;
    // Without "weitere Farben..." the last item is the last cell: keys never reach an item that
    // is not there, and Enter never opens a dialog the style left out.
    m_nLastIndex = (dwStyle & kStyleMore) ? nCells + 1 + nRecent : nCells;
    LPCTSTR lpszClass = AfxRegisterWndClass(0, ::LoadCursor(NULL, IDC_ARROW), NULL);
    const DWORD dwWndStyle = (dwStyle & kStylePopup) ? WS_POPUP : WS_CHILD;
    if (!CreateEx(0, lpszClass, "", dwWndStyle, m_rectWindow, pOwner, 0))
        return FALSE;
    // Shows the window without activating it.
    ShowWindow(SW_SHOWNA);
    SendMessage(WM_SETFONT, (WPARAM)tkAfxData.fontMenu.GetSafeHandle(), FALSE);
    return TRUE;
}

// Handles are not compared with those present, so one added twice gets the message twice.
void CTkColorPopupWnd::AddListener(HWND hWnd) { m_arrListeners.Add(hWnd); }

// Relies on items being added in index order. An index outside the list, including -1, gives NULL.
TK_COLORCELL* CTkColorPopupWnd::GetItem(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_listItems.GetCount())
        return NULL;
    return m_listItems.GetAt(m_listItems.FindIndex(nIndex));
}

TK_COLORCELL* CTkColorPopupWnd::AddItem(int nIndex, const CRect& rect, DWORD nKind, UINT nTipID, COLORREF clr)
{
    TK_COLORCELL* pItem = new TK_COLORCELL;
    // Zeroing leaves the label empty and bShowsCurrent off; OnCreate fills these in afterwards
    // where needed. It also means the struct must stay plain data.
    memset(pItem, 0, sizeof(*pItem));
    pItem->nTipID = nTipID;
    pItem->nIndex = nIndex;
    pItem->rect = rect;
    pItem->nKind = nKind;
    pItem->clr = clr;
    m_listItems.AddTail(pItem);
    if (m_wndToolTip.m_hWnd != NULL) {
        TOOLINFOA ti;
        memset(&ti, 0, sizeof(ti));
        ti.cbSize = TTTOOLINFOA_V1_SIZE;
        ti.uFlags = TTF_SUBCLASS;
        ti.hwnd = m_hWnd;
        ti.uId = 1;
        ti.rect = rect;
        ti.hinst = tkAfxData.hInstance;
        // The text is a string ID, which the tooltip loads from ti.hinst itself.
        ti.lpszText = MAKEINTRESOURCEA(nTipID);
        m_wndToolTip.SendMessage(TTM_ADDTOOLA, 0, (LPARAM)&ti);
    }
    return pItem;
}

int CTkColorPopupWnd::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // Has to come before the first AddItem, which registers a tooltip area only when this window
    // exists.
    m_wndToolTip.Create(this);
    m_wndToolTip.Activate(TRUE);

    CRect rcClient;
    GetClientRect(&rcClient);
    const int cx = rcClient.Width() > 0 ? rcClient.Width() : m_rectWindow.Width();
    const int L = m_nMarginLeft, T = m_nMarginTop, R = m_nMarginRight;
    const BOOL bNoFill = (m_dwStyle & kStyleNoFill) != 0;
    const BOOL b40 = (m_dwStyle & kStyle40Colors) != 0;
    const BOOL bMore = (m_dwStyle & kStyleMore) != 0;
    // Set once an item is marked as the current colour. The palette marks only its first match,
    // the recent row marks matches regardless, and the dialog item is marked when nothing else
    // was.
    BOOL bShown = FALSE;

    TK_COLORCELL* pFirst = AddItem(0, CRect(L, T, cx - R, T + 23), m_dwStyle,
                                   bNoFill ? IDS_TK_COLOR_NOFILL_TIP : IDS_TK_COLOR_AUTOMATIC_TIP, m_clrDefault);
    ::LoadStringA(tkAfxData.hInstance, bNoFill ? IDS_TK_COLOR_NOFILL : IDS_TK_COLOR_AUTOMATIC, pFirst->szLabel,
                  sizeof(pFirst->szLabel));
    if (!bNoFill && m_clrCurrent == m_clrDefault)
        pFirst->bShowsCurrent = bShown = TRUE;

    const COLORREF* pColors = NULL;
    const UINT* pNames = NULL;
    const int nCells = GetPalette(m_dwStyle, &pColors, &pNames);
    // Top of the grid. The 16 colour layout starts lower to leave room for the heading that
    // OnPaint writes at y 31.
    const int G = T + (b40 ? 27 : 46);
    for (int i = 0; i < nCells; i++) {
        // With eight columns, i = 10 is row 1, column 2, so the cell starts 36 pixels right of L
        // and 18 below G. Its item index is 11, as 0 belongs to the first item.
        int r = i / kColumns, c = i % kColumns;
        CRect rc(L + m_cxCell * c, G + m_cyCell * r, L + m_cxCell * (c + 1), G + m_cyCell * (r + 1));
        TK_COLORCELL* pItem = AddItem(i + 1, rc, kKindColor, pNames[i], pColors[i]);
        if (!bShown && pColors[i] == m_clrCurrent)
            pItem->bShowsCurrent = bShown = TRUE;
    }
    int nBelow = 0;
    const int nRecent = bMore ? (int)s_arrRecentColors.GetSize() : 0;
    if (nRecent > 0) {
        const int y = G + m_cyCell * (nCells / kColumns) + 4;
        for (int k = 0; k < nRecent; k++) {
            CRect rc(L + m_cxCell * k, y, L + m_cxCell * (k + 1), y + m_cyCell);
            TK_COLORCELL* pItem = AddItem(nCells + 1 + k, rc, kKindColor, IDS_TK_COLOR_MORE_TIP,
                                          (COLORREF)s_arrRecentColors[k]);
            if ((COLORREF)s_arrRecentColors[k] == m_clrCurrent) {
                pItem->bShowsCurrent = TRUE;
                bShown = TRUE;
            }
        }
        nBelow = 22;
    }
    if (bMore) {
        // 94 is five rows of 18 plus a gap of 4, and nBelow adds a further row of 18 plus 4 when
        // recent colours are shown.
        const int top = G + (b40 ? 94 : 44) + nBelow;
        CRect rc(L, top, cx - R, top + (b40 ? 23 : 22));
        TK_COLORCELL* pMore = AddItem(m_nLastIndex, rc, kKindMore, IDS_TK_COLOR_MORE_TIP, m_clrCurrent);
        ::LoadStringA(tkAfxData.hInstance, IDS_TK_COLOR_MORE, pMore->szLabel, sizeof(pMore->szLabel));
        if (m_clrCurrent != TK_CLR_NOFILL && !bShown)
            pMore->bShowsCurrent = TRUE;
    }
    // NextIndexForKey needs the recent row counted to find the bottom row.
    m_nRows = nCells / kColumns + (nRecent > 0 ? 1 : 0);
    m_nCurrent = -1;
    return 0;
}

// Gives -1 between items. PtInRect leaves out the right and bottom edges, so a point on a shared
// border belongs to one cell.
int CTkColorPopupWnd::ItemFromPoint(CPoint point)
{
    for (POSITION pos = m_listItems.GetHeadPosition(); pos != NULL;) {
        TK_COLORCELL* pItem = m_listItems.GetNext(pos);
        if (::PtInRect(&pItem->rect, point))
            return pItem->nIndex;
    }
    return -1;
}

void CTkColorPopupWnd::DrawItem(CDC* pDC, TK_COLORCELL* pItem)
{
    const int i = pItem->nIndex;
    // While a button is held, the pressed item alone stays highlighted. It looks pressed only as
    // long as the pointer is also on it, which shows whether letting go will choose it.
    const BOOL bHighlighted = (i == m_nCurrent && m_nPressed == -1) || i == m_nPressed;
    const BOOL bPressed = i == m_nCurrent && i == m_nPressed;
    CRect rc(pItem->rect);
    if (tkAfxData.bFlatLook) {
        // Stays CLR_INVALID for an item in its normal state, which then gets neither fill nor
        // frame.
        COLORREF clrFill = CLR_INVALID;
        if (bPressed)
            clrFill = TkGetSysColor(kFlatPressed);
        else if (bHighlighted)
            clrFill = TkGetSysColor(kFlatHot);
        else if (pItem->bShowsCurrent)
            clrFill = TkGetSysColor(kFlatCurrent);
        if (clrFill != CLR_INVALID) {
            pDC->FillSolidRect(&rc, clrFill);
            pDC->Draw3dRect(&rc, tkAfxData.clrHighlight, tkAfxData.clrHighlight);
        }
    } else {
        if (bPressed || pItem->bShowsCurrent) {
            if (pItem->bShowsCurrent && !bHighlighted && !bPressed) {
                CRect rcDither = rc;
                rcDither.DeflateRect(1, 1);
                TkFillDitherRect(pDC, &rcDither);
            }
            pDC->Draw3dRect(&rc, tkAfxData.clr3DShadow, tkAfxData.clr3DHilight);
        } else if (bHighlighted) {
            pDC->Draw3dRect(&rc, tkAfxData.clr3DHilight, tkAfxData.clr3DShadow);
        }
    }
    if (pItem->szLabel[0] != '\0') {
        CRect rcText = rc;
        pDC->DrawText(pItem->szLabel, -1, &rcText, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    if (pItem->nKind == kKindMore) {
        if (pItem->bShowsCurrent) {
            CRect rcSwatch(rc.right - 5 - 12, rc.top + 6, rc.right - 5, rc.bottom - 6);
            pDC->Draw3dRect(&rcSwatch, tkAfxData.clr3DShadow, tkAfxData.clr3DShadow);
            rcSwatch.DeflateRect(1, 1);
            pDC->FillSolidRect(&rcSwatch, pItem->clr);
        }
        // The dialog item ends here; the inner frame and colour fill below are for the first item
        // and the cells.
        return;
    }
    const BOOL bFirst = i == 0;
    CRect rcInner = rc;
    rcInner.DeflateRect(3, 3);
    if (!(bFirst && tkAfxData.bFlatLook))
        pDC->Draw3dRect(&rcInner, tkAfxData.clr3DShadow, tkAfxData.clr3DShadow);
    if (!bFirst) {
        CRect rcFill = rcInner;
        rcFill.DeflateRect(1, 1);
        pDC->FillSolidRect(&rcFill, pItem->clr);
        return;
    }
    // No fill has no colour to show, so the small swatch is left to the automatic item.
    if (m_dwStyle & kStyleNoFill)
        return;
    CRect rcSwatch(rcInner.left + 3 + 1, rcInner.top + 3, rcInner.left + 3 + 1 + 12, rcInner.top + 3 + 11);
    pDC->Draw3dRect(&rcSwatch, tkAfxData.clr3DShadow, tkAfxData.clr3DShadow);
    rcSwatch.DeflateRect(1, 1);
    pDC->FillSolidRect(&rcSwatch, m_clrDefault);
}

void CTkColorPopupWnd::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    COLORREF clrFace = tkAfxData.bFlatLook ? TkGetSysColor(kFlatFace) : tkAfxData.clr3DFace;
    if (!(m_dwStyle & kStylePopup) && GetParent() != NULL) {
        // a child takes the background its parent gives statics
        if (GetParent()->SendMessage(WM_CTLCOLORSTATIC, (WPARAM)dc.m_hDC, (LPARAM)m_hWnd) != 0)
            clrFace = dc.GetBkColor();
    }
    CTkMemDC dcMem(&dc, rc, clrFace);
    dcMem.SetBkMode(TRANSPARENT);
    dcMem.SetTextColor(tkAfxData.clrBtnText);
    CFont* pOldFont = dcMem.SelectObject(&tkAfxData.fontMenu);
    if (!(m_dwStyle & kStyle40Colors)) {
        char szLabel[64] = "";
        ::LoadStringA(tkAfxData.hInstance, IDS_TK_COLOR_STANDARD, szLabel, sizeof(szLabel));
        dcMem.TextOut(6, 31, szLabel);
    }
    for (POSITION pos = m_listItems.GetHeadPosition(); pos != NULL;)
        DrawItem(&dcMem, m_listItems.GetNext(pos));
    // The shared menu font must be out of the DC before the DC goes away.
    dcMem.SelectObject(pOldFont);
}

BOOL CTkColorPopupWnd::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkColorPopupWnd::OnMouseMove(UINT, CPoint point)
{
    if (m_pDialog != NULL)
        return;
    // Windows also sends this message when the pointer has not moved, for example after a window
    // change. Without the comparison that would overwrite an item picked with the arrow keys.
    if (point.x != m_nLastMouseX || point.y != m_nLastMouseY) {
        m_nLastMouseX = point.x;
        m_nLastMouseY = point.y;
        m_nCurrent = ItemFromPoint(point);
        Invalidate(FALSE);
        if (m_nCurrent != -1) {
            // A leave request is used up once it fires, so it is renewed on moves over an item.
            TRACKMOUSEEVENT tme = {sizeof(TRACKMOUSEEVENT), TME_LEAVE, m_hWnd, 0};
            ::TrackMouseEvent(&tme);
            return;
        }
    }
    Default();
}

LRESULT CTkColorPopupWnd::OnMouseLeave(WPARAM, LPARAM)
{
    if (m_pDialog == NULL) {
        // Clearing m_nPressed as well means that dragging out of the window abandons the click.
        m_nCurrent = m_nPressed = -1;
        Invalidate(FALSE);
    }
    return 0;
}

void CTkColorPopupWnd::OnLButtonDown(UINT, CPoint point)
{
    if (m_pDialog != NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    if (rc.PtInRect(point)) {
        m_nPressed = m_nCurrent;
        Invalidate(FALSE);
    }
}

void CTkColorPopupWnd::OnLButtonUp(UINT, CPoint)
{
    if (m_pDialog != NULL)
        return;
    // -2 stands for no choice, because -1 would make SelectColor report a cancel. Press and
    // release must be on the same item.
    int nChosen = m_nCurrent != -1 && m_nCurrent == m_nPressed ? m_nCurrent : -2;
    // Reset before EndSelection, since a listener may close this window while it handles the
    // message.
    m_nCurrent = m_nPressed = -1;
    if (m_hWnd != NULL)
        Invalidate(FALSE);
    if (nChosen != -2)
        EndSelection(nChosen);
}

void CTkColorPopupWnd::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (m_pDialog != NULL)
        return;
    switch (nChar) {
    case VK_RETURN:
    case VK_SPACE:
        // With nothing highlighted this passes -1 and so cancels, just like Escape.
        EndSelection(m_nCurrent);
        return;
    case VK_ESCAPE:
        EndSelection(-1);
        return;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
        m_nCurrent = NextIndexForKey(nChar, m_nCurrent, m_nRows, m_nLastIndex);
        if (GetItem(m_nCurrent) != NULL)
            Invalidate(FALSE);
        break;
    }
    CWnd::OnKeyDown(nChar, nRepCnt, nFlags);
}

void CTkColorPopupWnd::OnSetFocus(CWnd* pOldWnd)
{
    CWnd::OnSetFocus(pOldWnd);
    // While the colour dialog is open, focus that lands here is passed on to it.
    if (m_pDialog != NULL && m_pDialog->m_hWnd != NULL)
        m_pDialog->SetFocus();
}

LRESULT CTkColorPopupWnd::OnNcHitTest(CPoint point)
{
    // Lifts the tooltip to the top without moving, sizing or activating it, except while the
    // dialog is open.
    if (m_pDialog == NULL && m_wndToolTip.m_hWnd != NULL)
        ::SetWindowPos(m_wndToolTip.m_hWnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    return CWnd::OnNcHitTest(point);
}

BOOL CTkColorPopupWnd::PreTranslateMessage(MSG* pMsg)
{
    // The tooltip needs to see mouse messages before they are dispatched to time its display.
    if (m_wndToolTip.m_hWnd != NULL)
        m_wndToolTip.RelayEvent(pMsg);
    return CWnd::PreTranslateMessage(pMsg);
}

void CTkColorPopupWnd::EndSelection(int nIndex) { SelectColor(nIndex, 0); }

// -1 cancels, 0 is the automatic or no fill item, higher values are cells or the dialog item, and
// anything below -1 sends nothing.
void CTkColorPopupWnd::SelectColor(int nIndex, LPARAM lParam)
{
    // A listener may destroy this window during the loop at the end, so the loop works on a copy
    // and touches no members.
    CArray<HWND, HWND> arrListeners;
    arrListeners.Copy(m_arrListeners);
    UINT nMessage = TKWM_COLOR_CANCELLED;
    COLORREF clr = m_clrCurrent;
    // Tested first, as the branch for cells below would otherwise take this index too. Without
    // kStyleMore the last index is an ordinary cell.
    if (nIndex == m_nLastIndex && (m_dwStyle & kStyleMore)) {
        CTkColorDialog* pDialog = new CTkColorDialog(m_clrCurrent, m_clrCurrent, m_dwStyle & kStyleDialog, GetParent());
        // While this is set, the mouse and key handlers ignore input, so no second choice can
        // start under the modal dialog.
        m_pDialog = pDialog;
        if (pDialog->DoModal() == IDOK) {
            clr = pDialog->m_clrNew;
            // Drops the oldest colour once kColumns are stored, so the recent colours fit in one
            // row.
            if (s_arrRecentColors.GetSize() >= kColumns)
                s_arrRecentColors.RemoveAt(0);
            s_arrRecentColors.Add(clr);
            // If the dialog is not confirmed, this is skipped and the listeners get the cancel
            // message with the current colour.
            nMessage = clr == m_clrCurrent ? TKWM_COLOR_UNCHANGED : TKWM_COLOR_CHANGED;
        }
        m_pDialog = NULL;
        delete pDialog;
    } else if (nIndex == -1) {
        nMessage = TKWM_COLOR_CANCELLED;
    } else if (nIndex > 0) {
        TK_COLORCELL* pItem = GetItem(nIndex);
        if (pItem == NULL)
            return;
        clr = pItem->clr;
        nMessage = clr == m_clrCurrent ? TKWM_COLOR_UNCHANGED : TKWM_COLOR_CHANGED;
    } else if (nIndex == 0) {
        if (m_dwStyle & kStyleNoFill) {
            clr = TK_CLR_NOFILL;
            nMessage = TKWM_COLOR_NOFILL;
        } else {
            clr = m_clrDefault;
            nMessage = clr == m_clrCurrent ? TKWM_COLOR_UNCHANGED : TKWM_COLOR_CHANGED;
        }
    } else {
        return;
    }
    // The messages are sent one after the other and waited for, so each handle is checked just
    // before use: an earlier listener may have closed a later one.
    for (INT_PTR i = 0; i < arrListeners.GetSize(); i++)
        if (::IsWindow(arrListeners[i]))
            ::SendMessageA(arrListeners[i], nMessage, (WPARAM)(DWORD)clr, lParam);
}
