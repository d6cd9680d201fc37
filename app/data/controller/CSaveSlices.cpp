#include "CSaveSlices.h"

#include "CDataController.h"
#include "CTerminTable.h"

namespace {

std::function<void(long, long)> s_inSliceHook;

} // namespace

void CSaveSlices::SetInSliceHook(std::function<void(long, long)> hook) { s_inSliceHook = std::move(hook); }

CSaveSlices::CSaveSlices(CDataController& controller) : m_controller(controller) {}

CSaveSlices::~CSaveSlices()
{
    try {
        End();
    } catch (CException* e) {
        e->Delete();
    }
}

void CSaveSlices::Before(BOOL bTodo)
{
    CControllerTimings timings = m_controller.GetTimings();

    if (timings.dwWriteSliceMs == 0)
        return;
    CTerminTable* pTable = bTodo ? m_controller.GetTaskTable() : m_controller.GetAppointmentTable();
    if (m_pTable != NULL && (m_pTable != pTable || ::GetTickCount() - m_dwStart >= timings.dwWriteSliceMs))
        End();
    if (m_pTable != NULL) {
        if (s_inSliceHook)
            s_inSliceHook(m_nSlices, m_nInSlice);
        ++m_nInSlice;
        return;
    }
    if (pTable == NULL)
        return;
    // Raised first: a pass that runs now ends before the slice is taken, and none begins in it.
    m_controller.EnterBusy();
    BOOL bTaken = FALSE;
    try {
        bTaken = pTable->BeginWriteSlice(timings.dwWriteSliceGapMs);
    } catch (...) {
        m_controller.LeaveBusy();
        throw;
    }
    if (!bTaken) {
        m_controller.LeaveBusy();
        return;
    }
    m_pTable = pTable;
    m_dwStart = ::GetTickCount();
    m_nInSlice = 1;
    ++m_nSlices;
    m_controller.NoteWriteSlice();
    m_controller.HoldCompanionNotices(TRUE);
}

void CSaveSlices::End()
{
    if (m_pTable == NULL)
        return;
    CTerminTable* pTable = m_pTable;
    m_pTable = NULL;
    struct Done {
        CDataController& controller;
        ~Done()
        {
            controller.LeaveBusy();
            controller.HoldCompanionNotices(FALSE);
        }
    } done{m_controller};
    pTable->EndWriteSlice();
}
