/*
 * Sets up and releases one layout item; SetRect gives the current and the start rectangle equal
 * values.
 */
#include "CTkResizeLayoutItem.h"

CTkResizeLayoutItem::CTkResizeLayoutItem() : m_bOwnsWnd(FALSE), m_bPlaced(FALSE), m_pWnd(NULL)
{
    for (int i = 0; i < 4; i++)
        m_rect[i] = m_start[i] = 0;
}

CTkResizeLayoutItem::~CTkResizeLayoutItem()
{
    if (m_bOwnsWnd && m_pWnd != NULL) {
        // Detaching first keeps the child window alive when its CWnd object is deleted.
        m_pWnd->Detach();
        delete m_pWnd;
    }
    m_pWnd = NULL;
}

void CTkResizeLayoutItem::SetRect(const CRect& rect)
{
    m_rect[0] = m_start[0] = (float)rect.left;
    m_rect[1] = m_start[1] = (float)rect.top;
    m_rect[2] = m_start[2] = (float)rect.right;
    m_rect[3] = m_start[3] = (float)rect.bottom;
}
