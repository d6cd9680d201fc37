#include "CProgressBlocksWnd.h"

#include "TkDrawing.h"
#include "vlCT11.h"

BEGIN_MESSAGE_MAP(CProgressBlocksWnd, CWnd)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CProgressBlocksWnd::SetPosAt(int nPos, DWORD dwNow)
{
    // A position whose blocks the display shows already paints the same picture (a list's load
    // steps a hundred times and on past 100 thousands of times; a week view's reload a hundred
    // times): only what waits to be painted is painted then, and no more often than every tenth
    // of a second (each update asks the wineserver what waits, also when nothing does).
    const int nShown = nPos > 100 ? 100 : nPos;
    const int nOld = m_nPos;
    m_nPos = nShown;
    if (m_hWnd == NULL)
        return;
    CRect rect;
    GetClientRect(&rect);
    if (FilledBlocks(rect.Width(), nShown) != FilledBlocks(rect.Width(), nOld))
        m_bBehind = TRUE;
    const DWORD dwSince = dwNow - m_dwLastUpdate;
    if (m_bBehind && dwSince >= kChangeInterval) {
        Invalidate(TRUE);
        m_dwLastUpdate = dwNow;
        UpdateWindow();
    } else if (dwSince >= kUpdateInterval) {
        m_dwLastUpdate = dwNow;
        UpdateWindow();
    } else if (m_bBehind && !m_bInvalidated) {
        // painted by the next call after the interval, or by the thread's next paints
        Invalidate(TRUE);
        m_bInvalidated = TRUE;
    }
}

void CProgressBlocksWnd::CalcBlocks(int cxClient, int& nBlocks, int& cxBlock, int& xFirst)
{
    nBlocks = (cxClient - 38) / 20 <= 6 ? 10 : 20;
    cxBlock = (cxClient - 2 * nBlocks + 2) / nBlocks;
    xFirst = cxClient - nBlocks * (cxBlock + 2);
}

int CProgressBlocksWnd::FilledBlocks(int cxClient, int nPos)
{
    int nBlocks, cxBlock, xFirst;
    CalcBlocks(cxClient, nBlocks, cxBlock, xFirst);
    return (nPos < 0 ? 0 : nPos) * nBlocks / 100;
}

void CProgressBlocksWnd::Draw(CDC* pDC, int cxClient, int cyClient, int nPos)
{
    int nBlocks, cxBlock, xFirst;
    CalcBlocks(cxClient, nBlocks, cxBlock, xFirst);
    pDC->FillSolidRect(0, 0, cxClient, cyClient, CtlTools_rgbBkgnd());

    // the sunken frame around the blocks
    HGDIOBJ hOldPen = ::SelectObject(pDC->m_hDC, CtlTools_hpenDkGray());
    pDC->MoveTo(xFirst - 2, cyClient - 1);
    pDC->LineTo(xFirst - 2, 0);
    pDC->LineTo(cxClient, 0);
    ::SelectObject(pDC->m_hDC, CtlTools_hpenLtGray());
    pDC->MoveTo(cxClient - 1, 1);
    pDC->LineTo(cxClient - 1, cyClient - 1);
    pDC->LineTo(xFirst - 2, cyClient - 1);
    ::SelectObject(pDC->m_hDC, hOldPen);

    const int nFilled = FilledBlocks(cxClient, nPos);
    for (int k = 0; k < nFilled; k++) {
        int x = xFirst + k * (cxBlock + 2);
        pDC->FillSolidRect(x, 2, cxBlock, cyClient - 5, RGB(0, 0, 127));
    }
}

void CProgressBlocksWnd::OnPaint()
{
    m_bBehind = m_bInvalidated = FALSE;
    CPaintDC dc(this);
    CRect rect;
    GetClientRect(&rect);
    // drawn off screen and copied in one block, so that nothing flickers
    if (rect.IsRectEmpty())
        return;
    if (m_memDC.m_hDC == NULL && !m_memDC.CreateCompatibleDC(&dc))
        return;
    if (m_bitmap.m_hObject == NULL || m_sizeBuffer != rect.Size()) {
        CBitmap bitmap;
        if (!bitmap.Attach(TkCreateBufferBitmap(dc.m_hDC, rect.Width(), rect.Height())))
            return;
        m_memDC.SelectObject(&bitmap);
        m_bitmap.DeleteObject();
        m_bitmap.Attach(bitmap.Detach());
        m_sizeBuffer = rect.Size();
    }
    Draw(&m_memDC, rect.Width(), rect.Height(), m_nPos);
    dc.BitBlt(0, 0, rect.Width(), rect.Height(), &m_memDC, 0, 0, SRCCOPY);
}

BOOL CProgressBlocksWnd::OnEraseBkgnd(CDC*) { return TRUE; }
