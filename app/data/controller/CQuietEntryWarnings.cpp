/*
 * Chains a thread's nested quiet objects through m_pOuter; Take writes to the innermost alone.
 */
#include "CQuietEntryWarnings.h"

#include "DataStrings.h"

namespace {

thread_local CQuietEntryWarnings* t_pActive = nullptr;

} // namespace

CQuietEntryWarnings::CQuietEntryWarnings() : m_pOuter(t_pActive) { t_pActive = this; }

// Nested objects must end in reverse order of creation, or t_pActive is left dangling.
CQuietEntryWarnings::~CQuietEntryWarnings() { t_pActive = m_pOuter; }

BOOL CQuietEntryWarnings::Take(UINT nText)
{
    if (t_pActive == nullptr)
        return FALSE;
    t_pActive->m_nLast = nText;
    return TRUE;
}

BOOL CQuietEntryWarnings::WasBusy() const
{
    return m_nLast == IDS_DB_RECORD_IN_USE || m_nLast == IDS_ENTRY_CHANGED_MEANWHILE || m_nLast == IDS_ENTRY_OPEN_IN_DIALOG;
}
