#include "CMfxBoxDiversion.h"

#include <windows.h>

namespace {

thread_local CMfxBoxDiversion* t_pActive = nullptr;
thread_local UINT t_nTextId = 0;

// The button of a user who declines: the last choice of the box's buttons that is not a yes, a
// retry or an ignore.
int DecliningAnswer(UINT nType)
{
    switch (nType & MB_TYPEMASK) {
    case MB_OKCANCEL:
    case MB_YESNOCANCEL:
    case MB_RETRYCANCEL:
        return IDCANCEL;
    case MB_YESNO:
        return IDNO;
    case MB_ABORTRETRYIGNORE:
        return IDABORT;
    default:
        return IDOK;
    }
}

} // namespace

CMfxBoxDiversion::CMfxBoxDiversion() : m_pOuter(t_pActive) { t_pActive = this; }

CMfxBoxDiversion::~CMfxBoxDiversion() { t_pActive = m_pOuter; }

BOOL CMfxBoxDiversion::Take(LPCTSTR lpszText, UINT nType, int* pAnswer)
{
    CMfxBoxDiversion* pActive = t_pActive;
    if (pActive == nullptr)
        return FALSE;
    ++pActive->m_nCount;
    if ((nType & MB_ICONMASK) != MB_ICONINFORMATION && pActive->m_strError.IsEmpty()) {
        pActive->m_strError = lpszText != NULL ? lpszText : "";
        pActive->m_nErrorId = t_nTextId;
    }
    if (pAnswer != NULL)
        *pAnswer = DecliningAnswer(nType);
    return TRUE;
}

CMfxBoxDiversion::TextId::TextId(UINT nId) : m_nOuter(t_nTextId) { t_nTextId = nId; }

CMfxBoxDiversion::TextId::~TextId() { t_nTextId = m_nOuter; }

CMfxBoxDiversion::Shown::Shown() : m_pOuter(t_pActive) { t_pActive = nullptr; }

CMfxBoxDiversion::Shown::~Shown() { t_pActive = m_pOuter; }
