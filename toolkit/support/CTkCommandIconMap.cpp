/*
 * Keeps three icon handles per command id in an MFC hash map and destroys them when they leave it.
 * SetAt is the way in, both for callers and for the loading half of Serialize, so replaced icons
 * are released in either case. DestroyIfOther decides for SetAt and RemoveAll: a handle goes
 * unless it is NULL or stands in the entry it is compared with.
 */
#include "CTkCommandIconMap.h"

namespace {

void DestroyIfOther(HICON hOld, const CTkCommandIcons& icons)
{
    if (hOld != NULL && hOld != icons.hNormal && hOld != icons.hDisabled && hOld != icons.hHot)
        ::DestroyIcon(hOld);
}

} // namespace

CTkCommandIconMap::CTkCommandIconMap() { m_map.InitHashTable(17, FALSE); }

CTkCommandIconMap::~CTkCommandIconMap() { RemoveAll(); }

void CTkCommandIconMap::RemoveAll()
{
    POSITION pos = m_map.GetStartPosition();
    while (pos != NULL) {
        UINT nID;
        CTkCommandIcons icons;
        m_map.GetNextAssoc(pos, nID, icons);
        // an icon that stands in several places of the entry goes once
        const CTkCommandIcons later = {NULL, icons.hNormal != icons.hDisabled ? icons.hDisabled : NULL,
                                       icons.hNormal != icons.hHot && icons.hDisabled != icons.hHot ? icons.hHot : NULL};
        // Compared with NULLs alone, DestroyIfOther destroys any handle that is set. An entry {A,
        // A, B} gives later = {NULL, NULL, B}, so A and B are destroyed once each.
        const CTkCommandIcons none = {NULL, NULL, NULL};
        DestroyIfOther(icons.hNormal, none);
        DestroyIfOther(later.hDisabled, none);
        DestroyIfOther(later.hHot, none);
    }
    m_map.RemoveAll();
}

void CTkCommandIconMap::SetAt(UINT nID, HICON hNormal, HICON hDisabled, HICON hHot)
{
    CTkCommandIcons icons = {hNormal, hDisabled, hHot}, old;
    if (m_map.Lookup(nID, old)) {
        DestroyIfOther(old.hNormal, icons);
        DestroyIfOther(old.hDisabled, icons);
        DestroyIfOther(old.hHot, icons);
    }
    m_map.SetAt(nID, icons);
}

// An unknown id leaves the outputs untouched, and an output the caller does not want may be NULL.
// The handles stay the map's property.
BOOL CTkCommandIconMap::Lookup(UINT nID, HICON* pNormal, HICON* pDisabled, HICON* pHot) const
{
    CTkCommandIcons icons;
    if (!m_map.Lookup(nID, icons))
        return FALSE;
    if (pNormal != NULL)
        *pNormal = icons.hNormal;
    if (pDisabled != NULL)
        *pDisabled = icons.hDisabled;
    if (pHot != NULL)
        *pHot = icons.hHot;
    return TRUE;
}

void CTkCommandIconMap::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteCount((DWORD)m_map.GetCount());
        POSITION pos = m_map.GetStartPosition();
        while (pos != NULL) {
            UINT nID;
            CTkCommandIcons icons;
            m_map.GetNextAssoc(pos, nID, icons);
            DWORD dwID = nID;
            ar.Write(&dwID, sizeof(dwID));
            ar.Write(&icons.hNormal, sizeof(HICON));
            ar.Write(&icons.hDisabled, sizeof(HICON));
            ar.Write(&icons.hHot, sizeof(HICON));
        }
    } else {
        DWORD dwCount = ar.ReadCount();
        for (DWORD i = 0; i < dwCount; i++) {
            DWORD dwID = 0;
            CTkCommandIcons icons = {NULL, NULL, NULL};
            // CArchive::Read returns a smaller count at the end of the data instead of throwing,
            // so a cut record is caught here. Entries loaded before it stay in the map.
            if (ar.Read(&dwID, sizeof(dwID)) != sizeof(dwID) || ar.Read(&icons.hNormal, sizeof(HICON)) != sizeof(HICON) ||
                ar.Read(&icons.hDisabled, sizeof(HICON)) != sizeof(HICON) ||
                ar.Read(&icons.hHot, sizeof(HICON)) != sizeof(HICON))
                AfxThrowArchiveException(CArchiveException::endOfFile);
            SetAt(dwID, icons.hNormal, icons.hDisabled, icons.hHot);
        }
    }
}
