/*
 * m_bHeld pairs each HoldPolling with one ReleasePolling, however often Take and Release run.
 */
#include "CPollingHold.h"

#include "CDataController.h"

CPollingHold::CPollingHold(CDataController& controller, BOOL bTakeNow) : m_controller(controller), m_bHeld(FALSE)
{
    if (bTakeNow)
        Take();
}

void CPollingHold::Take()
{
    if (m_bHeld)
        return;
    m_controller.HoldPolling();
    // Set last: a HoldPolling that throws leaves nothing to release.
    m_bHeld = TRUE;
}

void CPollingHold::Release()
{
    if (!m_bHeld)
        return;
    m_bHeld = FALSE;
    m_controller.ReleasePolling();
}
