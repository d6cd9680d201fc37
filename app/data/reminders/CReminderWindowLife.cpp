#include "CReminderWindowLife.h"

CReminderWindowLife::CHold::CHold(CReminderWindowLife* pWindow) : m_pWindow(pWindow)
{
    if (m_pWindow != NULL)
        ++m_pWindow->m_nHolds;
}

CReminderWindowLife::CHold::~CHold()
{
    if (m_pWindow != NULL && --m_pWindow->m_nHolds == 0 && m_pWindow->m_bRetired)
        delete m_pWindow;
}

void CReminderWindowLife::Discard(CReminderWindowLife* pWindow)
{
    if (pWindow == NULL)
        return;
    if (pWindow->m_nHolds == 0) {
        delete pWindow;
        return;
    }
    // (a box it owns stays open: hiding an owner leaves its owned windows as they are)
    pWindow->m_bRetired = TRUE;
    if (HWND hWnd = pWindow->GetWindowHandle())
        ::ShowWindow(hWnd, SW_HIDE);
}
