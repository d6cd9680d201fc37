/*
 * Collect clears the list and starts the inherited walk, which fills it through OnSubkey.
 */
#include "CRegistrySubkeyList.h"

CRegistrySubkeyList::CRegistrySubkeyList(HKEY hRoot, WORD nDepthLimit) : CRegistryKey(hRoot), m_nDepthLimit(nDepthLimit)
{
}

CRegistrySubkeyList::~CRegistrySubkeyList() { m_names.RemoveAll(); }

BOOL CRegistrySubkeyList::OnSubkey(LPCTSTR lpszName, int nDepth)
{
    // Names come without their path: with limit 1, a key A holding B adds "A" and "B".
    if (nDepth <= (int)m_nDepthLimit)
        m_names.AddTail(lpszName);
    return TRUE;
}

// Not reached from Collect, which asks for subkeys only.
BOOL CRegistrySubkeyList::OnValue(LPCTSTR, LPCTSTR, const CRegistryValue&, int) { return FALSE; }

const CStringList& CRegistrySubkeyList::Collect(LPCTSTR lpszSubkey)
{
    m_names.RemoveAll();
    Enumerate(lpszSubkey, kSubkeys);
    return m_names;
}
