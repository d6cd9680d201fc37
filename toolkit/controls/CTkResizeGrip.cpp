/*
 * Shows the size-grip bitmap in a static control and turns a click on it into a non-client click
 * on its parent. The cursor is set in both OnSetCursor and OnMouseMove.
 */
#include "CTkResizeGrip.h"

IMPLEMENT_DYNAMIC(CTkResizeGrip, CStatic)

namespace {
const UINT kSizeGripBitmap = 32766; // OBM_SIZE
}

BEGIN_MESSAGE_MAP(CTkResizeGrip, CStatic)
ON_WM_CREATE()
ON_WM_SETCURSOR()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

CTkResizeGrip::CTkResizeGrip() { m_hCursor = ::LoadCursorA(NULL, IDC_SIZENWSE); }

CTkResizeGrip::~CTkResizeGrip() {}

int CTkResizeGrip::OnCreate(LPCREATESTRUCT lpcs)
{
    int nResult = CStatic::OnCreate(lpcs);
    if (nResult == -1)
        return -1;
    if (m_bitmap.GetSafeHandle() == NULL)
        m_bitmap.LoadOEMBitmap(kSizeGripBitmap);
    // The static only refers to the bitmap, so m_bitmap has to outlive its use there.
    SendMessage(STM_SETIMAGE, IMAGE_BITMAP, (LPARAM)(HBITMAP)m_bitmap);
    return nResult;
}

BOOL CTkResizeGrip::OnSetCursor(CWnd*, UINT, UINT)
{
    ::SetCursor(m_hCursor);
    return TRUE;
}

void CTkResizeGrip::OnMouseMove(UINT nFlags, CPoint point)
{
    CStatic::OnMouseMove(nFlags, point);
    if (::GetCursor() != m_hCursor)
        ::SetCursor(m_hCursor);
}

void CTkResizeGrip::OnLButtonDown(UINT nFlags, CPoint point)
{
    CStatic::OnLButtonDown(nFlags, point);
    // the parent sizes from its bottom-right corner as if that had been clicked
    ClientToScreen(&point);
    CWnd* pParent = GetParent();
    // WM_NCLBUTTONDOWN expects screen coordinates, hence the conversion above.
    if (pParent != NULL)
        pParent->SendMessage(WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, MAKELPARAM(point.x, point.y));
}
