/*
 * Moves a window's placement between the window, the record in m_wp and a binary registry value
 * under HKEY_CURRENT_USER. SaveWindowPos goes from window to registry in one call, whereas the way
 * back takes two: LoadWindowPos fills the record and Apply gives it to a window. Without a
 * successful load, Apply uses what the record already holds, which after construction is an empty
 * rectangle with SW_SHOW.
 */
#include "CTkWindowPosition.h"

#include "CTkRegistryHelper.h"

#include <cstring>

namespace {

const char kSection[] = "Settings";
const char kEntry[] = "Window Position";

CString EntryName(LPCTSTR lpszSuffix)
{
    CString strEntry = kEntry;
    if (lpszSuffix != NULL)
        strEntry += lpszSuffix;
    return strEntry;
}

// The record as it is stored, independent of any padding of the structure.
void ToBytes(const CTkWindowPosition& pos, BYTE* pBytes)
{
    // The fields are copied separately, so the word always takes bytes 0 to 3 and the placement
    // bytes 4 to 47.
    std::memcpy(pBytes, &pos.m_dwReserved, 4);
    std::memcpy(pBytes + 4, &pos.m_wp, sizeof(WINDOWPLACEMENT));
}

void FromBytes(CTkWindowPosition& pos, const BYTE* pBytes)
{
    std::memcpy(&pos.m_dwReserved, pBytes, 4);
    std::memcpy(&pos.m_wp, pBytes + 4, sizeof(WINDOWPLACEMENT));
}

} // namespace

static_assert(sizeof(WINDOWPLACEMENT) + 4 == CTkWindowPosition::nRecordSize, "the stored record has 48 bytes");

CTkWindowPosition::CTkWindowPosition() : m_dwReserved(0)
{
    std::memset(&m_wp, 0, sizeof(m_wp));
    m_wp.length = nRecordSize;
    m_wp.showCmd = SW_SHOW;
}

BOOL CTkWindowPosition::SaveWindowPos(CWnd* pWnd, LPCTSTR lpszSuffix)
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL || !::IsWindow(pWnd->m_hWnd))
        return FALSE;
    WINDOWPLACEMENT wp;
    std::memset(&wp, 0, sizeof(wp));
    wp.length = sizeof(WINDOWPLACEMENT);
    if (!::GetWindowPlacement(pWnd->m_hWnd, &wp))
        return FALSE;
    // The record is changed only after the placement has been read, so a failed call leaves the
    // old one intact.
    m_wp = wp;
    m_wp.length = nRecordSize;
    if (lpszSuffix == NULL && m_wp.showCmd != SW_SHOWMAXIMIZED)
        m_wp.showCmd = SW_SHOWNORMAL;
    BYTE bytes[nRecordSize];
    ToBytes(*this, bytes);
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    reg.WriteProfileBinary(kSection, EntryName(lpszSuffix), bytes, nRecordSize);
    return TRUE;
}

BOOL CTkWindowPosition::LoadWindowPos(LPCTSTR lpszSuffix)
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (!reg.GetProfileBinary(kSection, EntryName(lpszSuffix), &pData, &nBytes) || pData == NULL)
        return FALSE;
    // a value too short for the record fills nothing (the record is never read from beyond it)
    BOOL bOk = nBytes >= nRecordSize;
    if (bOk)
        FromBytes(*this, pData);
    // The buffer handed back by GetProfileBinary belongs to the caller and is released even when
    // it was too short.
    delete[] pData;
    return bOk;
}

BOOL CTkWindowPosition::Apply(CWnd* pWnd, BOOL bKeepHidden) const
{
    if (pWnd == NULL || pWnd->m_hWnd == NULL || !::IsWindow(pWnd->m_hWnd))
        return FALSE;
    WINDOWPLACEMENT wp = m_wp;
    wp.length = sizeof(WINDOWPLACEMENT);
    if (bKeepHidden && !::IsWindowVisible(pWnd->m_hWnd)) {
        switch (wp.showCmd) {
        case SW_SHOWMINIMIZED:
        case SW_SHOWMAXIMIZED:
        case SW_MINIMIZE:
        case SW_SHOWMINNOACTIVE:
        case SW_FORCEMINIMIZE:
            break;
        default:
            // (the normal place is taken all the same)
            wp.showCmd = SW_HIDE;
            break;
        }
    }
    return ::SetWindowPlacement(pWnd->m_hWnd, &wp);
}
