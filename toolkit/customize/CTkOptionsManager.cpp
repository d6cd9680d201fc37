/*
 * Carries the toolkit's look settings between three places: the live globals, a record in memory
 * and one binary registry value. Load fills the record from the registry and applies it, or falls
 * back to the live settings. SetOptions only changes the record and marks it; Commit, which the
 * destructor can also call, is what stores and applies it.
 */
#include "CTkOptionsManager.h"

#include <memory>

#include "CTkGlobalData.h"
#include "CTkRegistryHelper.h"
#include "TkMenuState.h"

namespace {
const TCHAR kSection[] = "Settings";
const TCHAR kEntry[] = "Options";

// Only exactly 1 counts as on: 2 or -1 becomes 0, so TakeCurrent records no flag other than 0 or
// 1.
BYTE Flag(BOOL b) { return b == 1 ? 1 : 0; }
} // namespace

CTkOptionsManager* CTkOptionsManager::Instance()
{
    static CTkOptionsManager manager;
    return &manager;
}

CTkOptionsManager::CTkOptionsManager() : m_bEnabled(0), m_bSaveAtExit(1), m_bModified(0), m_bDeleteValue(0), m_wReserved(0)
{
    memset(&m_options, 0, sizeof(m_options));
    TakeCurrent();
}

CTkOptionsManager::~CTkOptionsManager()
{
    if (m_bSaveAtExit)
        Commit();
}

void CTkOptionsManager::TakeCurrent()
{
    memset(&m_options, 0, sizeof(m_options));
    m_options.nMenuAnimation = (DWORD)tkMenuState.nMenuAnimationType;
    m_options.bFullWindowDrag = Flag(tkAfxData.bFullWindowDrag);
    m_options.bMenuShadows = Flag(tkAfxData.bMenuShadows);
    m_options.bRecentlyUsedFirst = Flag(tkAfxData.bRecentlyUsedFirst);
    m_options.bToolBarTips = Flag(tkAfxData.bToolBarTips);
    m_options.bFullMenusAfterDelay = Flag(tkAfxData.bFullMenusAfterDelay);
    m_options.bToolBarAccelTips = Flag(tkAfxData.bToolBarAccelTips);
}

void CTkOptionsManager::Apply() const
{
    tkAfxData.bFullWindowDrag = m_options.bFullWindowDrag;
    tkAfxData.bMenuShadows = m_options.bMenuShadows;
    tkAfxData.bRecentlyUsedFirst = m_options.bRecentlyUsedFirst;
    tkAfxData.bToolBarTips = m_options.bToolBarTips;
    tkAfxData.bFullMenusAfterDelay = m_options.bFullMenusAfterDelay;
    tkAfxData.bToolBarAccelTips = m_options.bToolBarAccelTips;
    tkMenuState.nMenuAnimationType = (int)m_options.nMenuAnimation;
}

BOOL CTkOptionsManager::Load()
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (reg.GetProfileBinary(kSection, kEntry, &pData, &nBytes) && pData != NULL) {
        // The buffer is the caller's to free, whatever its length.
        std::unique_ptr<BYTE[]> guard(pData);
        if (nBytes == sizeof(TK_OPTIONS)) {
            memcpy(&m_options, pData, sizeof(TK_OPTIONS));
            Apply();
            return TRUE;
        }
    }
    TakeCurrent();
    return FALSE;
}

BOOL CTkOptionsManager::Save()
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    // A failed write returns before Apply, so the settings in force stay as they were.
    if (!reg.WriteProfileBinary(kSection, kEntry, (LPBYTE)&m_options, sizeof(TK_OPTIONS)))
        return FALSE;
    Apply();
    return TRUE;
}

void CTkOptionsManager::SetOptions(const TK_OPTIONS& options)
{
    m_options = options;
    m_bModified = 1;
}

BOOL CTkOptionsManager::Commit()
{
    // Deletion wins over a modified record, which is then not stored. A failure leaves m_bModified
    // as it was, so a later Commit tries again.
    if (m_bDeleteValue) {
        CTkRegistryHelper reg(HKEY_CURRENT_USER);
        if (!reg.DeleteProfileValue(kSection, kEntry))
            return FALSE;
    } else if (m_bModified) {
        if (!Save())
            return FALSE;
    }
    m_bModified = 0;
    return TRUE;
}
