/*
 * Paints the cells once into a cached picture and lays the outline of the selected cell over a
 * copy of it at each drawing. BuildPicture, run by the first Draw, also fills m_listCells, so hit
 * tests and arrow keys find no cell before that. Mouse and arrow keys both end in SelectAt, which
 * asks HitTest for the cell, tells the parent page and redraws. A cell is known by its index in
 * the list: the neighbour links, FindCell, kLargeWhite and kLargeBlack all rest on the order in
 * which BuildCells adds the cells.
 */
#include "CTkColorHexagonCtrl.h"

#include "CTkColorBase.h"
#include "CTkColorDialog.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"

namespace {

// The colours row by row (RRGGBB, red first): 13 hexagon rows, then the two grey rows.
const char* const kRows[15] = {
    "003366 336699 3366CC 003399 000099 0000CC 000066",
    "006666 006699 0099CC 0066CC 0033CC 0000FF 3333FF 333399",
    "008080 009999 33CCCC 00CCFF 0099FF 0066FF 3366FF 3333CC 666699",
    "339966 00CC99 00FFCC 00FFFF 33CCFF 3399FF 6699FF 6666FF 6600FF 6600CC",
    "339933 00CC66 00FF99 66FFCC 66FFFF 66CCFF 99CCFF 9999FF 9966FF 9933FF 9900FF",
    "006600 00CC00 00FF00 66FF99 99FFCC CCFFFF CCECFF CCCCFF CC99FF CC66FF CC00FF 9900CC",
    "003300 008000 33CC33 66FF66 99FF99 CCFFCC FFFFFF FFCCFF FF99FF FF66FF FF00FF CC00CC 660066",
    "336600 009900 66FF33 99FF66 CCFF99 FFFFCC FFCCCC FF99CC FF66CC FF33CC CC0099 800080",
    "333300 669900 99FF33 CCFF66 FFFF99 FFCC99 FF9999 FF6699 FF3399 CC3399 990099",
    "666633 99CC00 CCFF33 FFFF66 FFCC66 FF9966 FF7C80 FF0066 D60093 993366",
    "808000 CCCC00 FFFF00 FFCC00 FF9933 FF6600 FF5050 CC0066 660033",
    "996633 CC9900 FF9900 CC6600 FF3300 FF0000 CC0000 990033",
    "663300 996600 CC3300 993300 990000 800000 A50021",
    "F8F8F8 DDDDDD B2B2B2 808080 5F5F5F 333333 1C1C1C 080808",
    "EAEAEA C0C0C0 969696 777777 4D4D4D 292929 111111",
};
// Column heights of a small cell, all odd so that each column has a middle row. They mesh with the
// row below, which is shifted by 7 columns and 12 rows: column 0 covers y to y + 8, and column 7
// of the lower left neighbour starts at y + 9, with no gap or overlap.
const int kSmallHeights[14] = {9, 9, 11, 11, 13, 13, 15, 15, 15, 13, 13, 11, 11, 9};
const int kLargeHeights[29] = {17, 17, 19, 19, 21, 21, 23, 25, 25, 27, 27, 29, 29, 31, 31,
                               31, 29, 29, 27, 27, 25, 25, 23, 21, 21, 19, 19, 17, 17};
// The hexagon rows hold 7, 8 and so on up to 13 and back to 7 cells, 127 in all, so the greys
// start at this index.
const int kGreyFirst = 127;

int RowCount(int r) { return 7 + std::min(r, 12 - r); }

COLORREF ParseColor(const char* psz)
{
    // strtoul stops at the blank after the six digits, which lets BuildCells step through a row 7
    // characters at a time.
    unsigned long v = strtoul(psz, NULL, 16);
    return RGB((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
}

// The pixels of a cell's shape column by column, top to bottom (the first is the anchor).
void AppendShape(int nKind, int x, int y, std::vector<POINT>& arr)
{
    const int* pHeights = nKind == 1 ? kSmallHeights : kLargeHeights;
    const int nColumns = nKind == 1 ? 14 : 29;
    // The anchor is the top of column 0, not of the whole shape: the tallest column begins 3 rows
    // above it in a small cell and 7 in a large one. DrawOutline relies on these offsets.
    const int nCentre = y + (nKind == 1 ? 4 : 8);
    for (int c = 0; c < nColumns; c++) {
        int nHalf = (pHeights[c] - 1) / 2;
        for (int row = nCentre - nHalf; row <= nCentre + nHalf; row++)
            arr.push_back(POINT{x + c, row});
    }
}

TK_COLORHEXCELL* NewCell(int nKind, int x, int y, COLORREF clr)
{
    TK_COLORHEXCELL* pCell = new TK_COLORHEXCELL;
    pCell->nLeft = pCell->nUp = pCell->nRight = pCell->nDown = -1;
    pCell->nKind = nKind;
    pCell->clr = clr;
    AppendShape(nKind, x, y, pCell->arrPixels);
    return pCell;
}

} // namespace

BEGIN_MESSAGE_MAP(CTkColorHexagonCtrl, CStatic)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_ERASEBKGND()
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_MESSAGE(TKWM_DEFERRED_INIT, OnDeferredInit)
ON_WM_GETDLGCODE()
END_MESSAGE_MAP()

CTkColorHexagonCtrl::CTkColorHexagonCtrl()
    : m_bNeedsInit(TRUE), m_bTracking(FALSE), m_nSelKind(1), m_ptSelAnchor(0, 0), m_clrSelected(TK_CLR_NOFILL),
      m_listCells(10)
{
}

CTkColorHexagonCtrl::~CTkColorHexagonCtrl()
{
    while (!m_listCells.IsEmpty())
        delete m_listCells.RemoveHead();
}

void CTkColorHexagonCtrl::BuildCells(CList<TK_COLORHEXCELL*, TK_COLORHEXCELL*>& listCells)
{
    std::vector<TK_COLORHEXCELL*> cells;
    // the hexagon
    for (int r = 0; r <= 12; r++) {
        int y = 7 + 12 * r;
        // Each row is shifted by half a cell against the one before; row 6, the widest, starts at
        // 58 - 42 = 16.
        int x = 58 - 7 * std::min(r, 12 - r);
        const char* p = kRows[r];
        for (int c = 0; c < RowCount(r); c++, p += 7)
            cells.push_back(NewCell(1, x + 14 * c, y, ParseColor(p)));
    }
    // the grey rows
    for (int g = 0; g < 2; g++) {
        const char* p = kRows[13 + g];
        int nCount = g == 0 ? 8 : 7;
        for (int c = 0; c < nCount; c++, p += 7)
            cells.push_back(NewCell(1, (g == 0 ? 51 : 58) + 14 * c, g == 0 ? 176 : 188, ParseColor(p)));
    }
    cells.push_back(NewCell(0, 16, 176, RGB(255, 255, 255)));
    cells.push_back(NewCell(0, 169, 176, RGB(0, 0, 0)));

    // neighbours in the hexagon; 127 stands for the large white cell
    auto fix = [](int n) { return n == kGreyFirst ? (int)kLargeWhite : n; };
    int i = 0;
    for (int r = 0; r <= 12; r++) {
        int nCount = RowCount(r);
        for (int c = 0; c < nCount; c++, i++) {
            TK_COLORHEXCELL* pCell = cells[i];
            // Left and right run on across the row ends, so they walk the whole hexagon in one
            // line; cell 0 gets -1 and stops there.
            pCell->nLeft = i - 1;
            pCell->nRight = fix(i + 1);
            // Up leads to the upper left neighbour. The row above is one cell shorter up to row 6
            // and one longer after it, hence the two formulas: cell 63 goes to 63 - 13 = 50, cell
            // 70 to 70 - 12 - 1 = 57. The first cell of rows 2 to 6 has no such neighbour and
            // lands on the last cell two rows up, as 57 does on 44.
            int nUp = r <= 6 ? i - nCount : i - nCount - 1;
            pCell->nUp = nUp < 0 ? -1 : nUp;
            // Down leads to the lower right by the same reckoning. From the last cell of row 11 it
            // leaves the hexagon: 119 + 8 = 127, which fix turns into the large white cell.
            if (r <= 5)
                pCell->nDown = fix(i + nCount + 1);
            else if (r <= 11)
                pCell->nDown = fix(i + nCount);
            else
                pCell->nDown = pCell->nRight;
        }
    }
    // the grey chain from the large white to the large black cell
    std::vector<int> chain{kLargeWhite};
    // The two grey rows interleave by position, so the chain runs 142, 127, 135, 128, 136 and so
    // on to 134 and 143.
    for (int k = 0; k < 8; k++) {
        chain.push_back(kGreyFirst + k);
        if (k < 7)
            chain.push_back(135 + k);
    }
    chain.push_back(kLargeBlack);
    for (size_t k = 0; k < chain.size(); k++) {
        TK_COLORHEXCELL* pCell = cells[chain[k]];
        // In the chain left and up are the same step back, right and down the same step on. The
        // large white cell leads back to 126, the last cell of the hexagon; the large black cell
        // ends the walk.
        pCell->nLeft = pCell->nUp = k == 0 ? 126 : chain[k - 1];
        pCell->nRight = pCell->nDown = k + 1 < chain.size() ? chain[k + 1] : -1;
    }
    // The list must be empty on entry, or the neighbour indexes would point at the wrong cells.
    for (TK_COLORHEXCELL* pCell : cells)
        listCells.AddTail(pCell);
}

TK_COLORHEXCELL* CTkColorHexagonCtrl::GetCell(int nIndex) const
{
    if (nIndex < 0 || nIndex >= m_listCells.GetCount())
        return NULL;
    return m_listCells.GetAt(m_listCells.FindIndex(nIndex));
}

BOOL CTkColorHexagonCtrl::IsStandardColor(COLORREF clr)
{
    CList<TK_COLORHEXCELL*, TK_COLORHEXCELL*> listTable;
    const CList<TK_COLORHEXCELL*, TK_COLORHEXCELL*>* pList = &m_listCells;
    // Before the first drawing there are no cells, so a temporary table is built here and freed
    // below.
    if (m_listCells.IsEmpty()) {
        BuildCells(listTable);
        pList = &listTable;
    }
    BOOL bFound = FALSE;
    for (POSITION pos = pList->GetHeadPosition(); pos != NULL && !bFound;)
        bFound = pList->GetNext(pos)->clr == clr;
    while (!listTable.IsEmpty())
        delete listTable.RemoveHead();
    return bFound;
}

void CTkColorHexagonCtrl::SelectColor(COLORREF clr)
{
    m_clrSelected = clr;
    int nCell = FindCell(clr);
    // A colour without a cell leaves anchor and kind as they were, and DrawSelection draws no
    // outline for it. The page is not told here, in contrast to SelectAt.
    if (TK_COLORHEXCELL* pCell = GetCell(nCell)) {
        m_ptSelAnchor = CPoint(pCell->arrPixels[0]);
        m_nSelKind = pCell->nKind;
    }
    if (m_hWnd != NULL)
        Invalidate(FALSE);
}

COLORREF CTkColorHexagonCtrl::HitTest(int x, int y)
{
    for (POSITION pos = m_listCells.GetHeadPosition(); pos != NULL;) {
        TK_COLORHEXCELL* pCell = m_listCells.GetNext(pos);
        for (const POINT& pt : pCell->arrPixels) {
            if (pt.x == x && pt.y == y) {
                // The anchor moves even when the colour stays the same; this is how FindCell tells
                // the two white cells apart.
                m_ptSelAnchor = CPoint(pCell->arrPixels[0]);
                m_nSelKind = pCell->nKind;
                return pCell->clr;
            }
        }
    }
    return TK_CLR_NOFILL;
}

int CTkColorHexagonCtrl::FindCell(COLORREF clr) const
{
    // White occurs twice, as small cell 63 at y = 79 and as the large cell at y = 176. A plain
    // search would stop at 63, and the arrow keys could not get from the large white cell to the
    // greys.
    if (clr == RGB(255, 255, 255) && !m_listCells.IsEmpty())
        return m_ptSelAnchor.y < 176 ? 63 : kLargeWhite;
    int i = 0;
    for (POSITION pos = m_listCells.GetHeadPosition(); pos != NULL; i++)
        if (m_listCells.GetNext(pos)->clr == clr)
            return i;
    return -1;
}

void CTkColorHexagonCtrl::SelectAt(int x, int y)
{
    COLORREF clr = HitTest(x, y);
    // Dragging within one cell ends here, so the page gets a message only when the colour changes.
    if (clr == TK_CLR_NOFILL || clr == m_clrSelected)
        return;
    m_clrSelected = clr;
    // The page is told before the drawing because DrawSelection leaves out the outline while the
    // dialog's m_clrNew differs from m_clrSelected.
    if (GetParent() != NULL)
        GetParent()->SendMessage(TKWM_UPDATECOLOR, (WPARAM)clr, 0);
    if (IsWindowVisible()) {
        CClientDC dc(this);
        Draw(&dc);
    }
}

void CTkColorHexagonCtrl::BuildPicture()
{
    // An existing DC means that picture and cells are done; a second run would append the cells to
    // the list again.
    if (m_dcPicture.m_hDC != NULL || m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    CClientDC dc(this);
    m_dcPicture.CreateCompatibleDC(&dc);
    m_bmpPicture.CreateCompatibleBitmap(&dc, std::max(1, rc.Width()), std::max(1, rc.Height()));
    m_dcPicture.SelectObject(&m_bmpPicture);
    m_dcPicture.SetBkMode(TRANSPARENT);
    m_dcPicture.FillSolidRect(&rc, tkAfxData.clr3DFace);
    BuildCells(m_listCells);
    for (POSITION pos = m_listCells.GetHeadPosition(); pos != NULL;) {
        TK_COLORHEXCELL* pCell = m_listCells.GetNext(pos);
        for (const POINT& pt : pCell->arrPixels)
            m_dcPicture.SetPixel(pt.x, pt.y, pCell->clr);
        // Finds the place of a colour that was set before the cells existed. The last match wins,
        // so white gets the large cell.
        if (pCell->clr == m_clrSelected)
            m_ptSelAnchor = CPoint(pCell->arrPixels[0]);
    }
}

void CTkColorHexagonCtrl::DrawOutline(CDC* pDC, CPoint ptAnchor, int nKind)
{
    // A ring along the cell's border: black, two pixels white, black; the inner two pixels lie on
    // the cell's edge, the outer two outside it.
    std::vector<POINT> arrShape;
    AppendShape(nKind, ptAnchor.x, ptAnchor.y, arrShape);
    const int nMargin = 4;
    const int cx = (nKind == 1 ? 14 : 29) + 2 * nMargin;
    const int cy = (nKind == 1 ? 15 : 31) + 2 * nMargin;
    const int x0 = ptAnchor.x - nMargin;
    const int y0 = ptAnchor.y - (nKind == 1 ? 3 : 7) - nMargin;
    // The mask covers the cell and 4 pixels on each side, more than the 2 that the ring reaches
    // outside. For the small cell at (100, 79) it is 22 x 23 pixels, starting at (96, 72).
    std::vector<char> mask((size_t)(cx * cy), 0);
    for (const POINT& pt : arrShape)
        mask[(size_t)((pt.y - y0) * cx + (pt.x - x0))] = 1;
    auto inside = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < cx && y < cy && mask[(size_t)(y * cx + x)] != 0;
    };
    const COLORREF clrBlack = RGB(0, 0, 0), clrWhite = RGB(255, 255, 255);
    for (int y = 0; y < cy; y++) {
        for (int x = 0; x < cx; x++) {
            const bool bIn = inside(x, y);
            // the distance (Chebyshev) to the other side of the border, up to 3
            int d = 3;
            // The search widens from r = 1 and stops at the first pixel of the other side, so d is
            // the smallest distance. Pixels left at 3 are not part of the ring.
            for (int r = 1; r <= 2 && d == 3; r++)
                for (int dy = -r; dy <= r && d == 3; dy++)
                    for (int dx = -r; dx <= r; dx++)
                        if (inside(x + dx, y + dy) != bIn) {
                            d = r;
                            break;
                        }
            if (d > 2)
                continue;
            pDC->SetPixel(x0 + x, y0 + y, d == 1 ? clrWhite : clrBlack);
        }
    }
}

void CTkColorHexagonCtrl::DrawSelection(CDC* pDC)
{
    if (m_clrSelected == TK_CLR_NOFILL)
        return;
    CTkColorDialog* pDialog = NULL;
    // The control sits on a page and the page in the sheet, so the dialog is two parents up. Under
    // any other grandparent pDialog stays NULL and the comparison of colours is left out.
    CWnd* pPage = GetParent();
    if (pPage != NULL && pPage->GetParent() != NULL)
        pDialog = DYNAMIC_DOWNCAST(CTkColorDialog, CWnd::FromHandlePermanent(pPage->GetParent()->m_hWnd));
    if (pDialog != NULL && pDialog->m_clrNew != m_clrSelected)
        return;
    if (m_clrSelected == RGB(255, 255, 255)) {
        // Both white cells are outlined, whichever was picked.
        DrawOutline(pDC, CPoint(100, 79), 1);
        DrawOutline(pDC, CPoint(16, 176), 0);
    } else if (m_clrSelected == RGB(0, 0, 0)) {
        DrawOutline(pDC, m_ptSelAnchor, 0);
    } else if (IsStandardColor(m_clrSelected)) {
        DrawOutline(pDC, m_ptSelAnchor, m_nSelKind);
    }
}

void CTkColorHexagonCtrl::Draw(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    BuildPicture();
    CTkMemDC dcMem(pDC, rc, tkAfxData.clr3DFace);
    dcMem.BitBlt(0, 0, rc.Width(), rc.Height(), &m_dcPicture, 0, 0, SRCCOPY);
    // The outline goes onto the copy, so the cached picture needs no repair when the selection
    // moves.
    DrawSelection(&dcMem);
}

void CTkColorHexagonCtrl::OnPaint()
{
    CPaintDC dc(this);
    Draw(&dc);
}

BOOL CTkColorHexagonCtrl::OnEraseBkgnd(CDC*) { return TRUE; }

void CTkColorHexagonCtrl::PreSubclassWindow()
{
    CStatic::PreSubclassWindow();
    // A control subclassed from a dialog template does not pass through OnCreate, so the set-up is
    // also requested here. A created window gets both messages, and m_bNeedsInit lets only the
    // first one act.
    PostMessage(TKWM_DEFERRED_INIT);
}

int CTkColorHexagonCtrl::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CStatic::OnCreate(lpCreateStruct) == -1)
        return -1;
    SendMessage(TKWM_DEFERRED_INIT);
    return 0;
}

LRESULT CTkColorHexagonCtrl::OnDeferredInit(WPARAM, LPARAM)
{
    if (m_bNeedsInit) {
        m_bNeedsInit = FALSE;
        // Without SS_NOTIFY a static control is transparent to the mouse and would get no clicks.
        ModifyStyle(0, SS_NOTIFY);
    }
    return 0;
}

UINT CTkColorHexagonCtrl::OnGetDlgCode()
{
    // The arrow keys walk the cells (in PreTranslateMessage); the dialog must not take them to
    // move the focus to the next control of the group.
    return (UINT)Default() | DLGC_WANTARROWS;
}

void CTkColorHexagonCtrl::OnLButtonDown(UINT, CPoint point)
{
    // The arrow keys work only while this window has the focus, since PreTranslateMessage compares
    // the message's window.
    if (::GetFocus() != m_hWnd)
        SetFocus();
    SelectAt(point.x, point.y);
    m_bTracking = TRUE;
    Default();
}

void CTkColorHexagonCtrl::OnMouseMove(UINT, CPoint point)
{
    if (m_bTracking)
        SelectAt(point.x, point.y);
    Default();
}

void CTkColorHexagonCtrl::OnLButtonUp(UINT, CPoint)
{
    m_bTracking = FALSE;
    Default();
}

void CTkColorHexagonCtrl::OnLButtonDblClk(UINT, CPoint point)
{
    Default();
    if (::GetFocus() != m_hWnd)
        SetFocus();
    COLORREF clr = HitTest(point.x, point.y);
    if (clr == TK_CLR_NOFILL)
        return;
    // The colour has to reach the page before the dialog is asked to end.
    SelectAt(point.x, point.y);
    m_bTracking = TRUE;
    CTkColorBase::EndColorDialog(this);
}

BOOL CTkColorHexagonCtrl::PreTranslateMessage(MSG* pMsg)
{
    if (pMsg->message == WM_KEYDOWN && pMsg->hwnd == m_hWnd) {
        int nCurrent = FindCell(m_clrSelected);
        // A colour that has no cell starts the walk at the large black one: left and up then lead
        // to grey cell 134, right and down nowhere.
        if (nCurrent < 0)
            nCurrent = kLargeBlack;
        TK_COLORHEXCELL* pCell = GetCell(nCurrent);
        int nNext = -1;
        switch (pMsg->wParam) {
        case VK_RETURN:
        case VK_SPACE:
            CTkColorBase::EndColorDialog(this);
            break;
        case VK_LEFT:
            nNext = pCell != NULL ? pCell->nLeft : -1;
            break;
        case VK_UP:
            nNext = pCell != NULL ? pCell->nUp : -1;
            break;
        case VK_RIGHT:
            nNext = pCell != NULL ? pCell->nRight : -1;
            break;
        case VK_DOWN:
            nNext = pCell != NULL ? pCell->nDown : -1;
            break;
        }
        // A step is carried out as a hit on the anchor pixel of the next cell, so it sets anchor
        // and kind and tells the page just as the mouse does.
        if (TK_COLORHEXCELL* pNext = GetCell(nNext))
            SelectAt(pNext->arrPixels[0].x, pNext->arrPixels[0].y);
    }
    return CStatic::PreTranslateMessage(pMsg);
}
