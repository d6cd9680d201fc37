/*
 * Pairs one HoldViewHints(TRUE) with one HoldViewHints(FALSE): the pointer, cleared before the
 * second call, marks the hold as given back.
 */
#include "CViewHintHold.h"

#include "CDataController.h"

CViewHintHold::CViewHintHold(CDataController* pController) : m_pController(pController)
{
    if (m_pController != NULL)
        m_pController->HoldViewHints(TRUE);
}

void CViewHintHold::Release()
{
    if (m_pController != NULL) {
        CDataController* pController = m_pController;
        m_pController = NULL;
        pController->HoldViewHints(FALSE);
    }
}
