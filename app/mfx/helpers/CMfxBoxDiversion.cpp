#include "CMfxBoxDiversion.h"

#include <windows.h>

#include "CAfxDispatchLevel.h"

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

int DispatchLevel() { return CAfxDispatchLevel::GetCurrent(); }

} // namespace

CMfxBoxDiversion::CMfxBoxDiversion() : m_pOuter(t_pActive), m_nLevel(DispatchLevel()) { t_pActive = this; }

CMfxBoxDiversion::~CMfxBoxDiversion() { t_pActive = m_pOuter; }

CMfxBoxDiversion* CMfxBoxDiversion::Current()
{
    // A box raised deeper than the innermost diversion's own work belongs to a message dispatched
    // meanwhile: no diversion takes it.
    CMfxBoxDiversion* pActive = t_pActive;
    return pActive != nullptr && pActive->m_nLevel == DispatchLevel() ? pActive : nullptr;
}

void CMfxBoxDiversion::Keep(LPCTSTR lpszText, UINT nType)
{
    if ((nType & MB_ICONMASK) != MB_ICONINFORMATION && m_strError.IsEmpty()) {
        m_strError = lpszText != NULL ? lpszText : "";
        m_nErrorId = t_nTextId;
    }
}

BOOL CMfxBoxDiversion::Take(LPCTSTR lpszText, UINT nType, int* pAnswer)
{
    CMfxBoxDiversion* pActive = Current();
    if (pActive == nullptr)
        return FALSE;
    ++pActive->m_nCount;
    pActive->Keep(lpszText, nType);
    if (pAnswer != NULL)
        *pAnswer = DecliningAnswer(nType);
    return TRUE;
}

void CMfxBoxDiversion::Note(LPCTSTR lpszText, UINT nType)
{
    if (CMfxBoxDiversion* pActive = Current())
        pActive->Keep(lpszText, nType);
}

CMfxBoxDiversion::TextId::TextId(UINT nId) : m_nOuter(t_nTextId) { t_nTextId = nId; }

CMfxBoxDiversion::TextId::~TextId() { t_nTextId = m_nOuter; }

CMfxBoxDiversion::Shown::Shown() : m_pOuter(t_pActive) { t_pActive = nullptr; }

CMfxBoxDiversion::Shown::~Shown() { t_pActive = m_pOuter; }
