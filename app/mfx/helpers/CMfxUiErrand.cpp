#include "CMfxUiErrand.h"

#include <afxmt.h>

#include <deque>

struct CMfxUiErrand::State {
    CCriticalSection lock;
    std::deque<CMfxUiQueue::Task> tasks;
    bool bEnded = false;
};

namespace {

// The errand the calling thread does (none: empty). A plain pointer (a thread_local object with a
// destructor would keep a DLL from being unloaded); the Doing that set it holds the reference.
thread_local CMfxUiErrand::State* t_pDoing = nullptr;

} // namespace

CMfxUiErrand::CMfxUiErrand() : m_pState(std::make_shared<State>()) {}

CMfxUiErrand::~CMfxUiErrand()
{
    std::deque<CMfxUiQueue::Task> left;
    for (;;) {
        RunTasks();
        CSingleLock lock(&m_pState->lock, TRUE);
        // (a task handed meanwhile is run as well; one that cannot run here, inside a hold, goes
        // to the queue, which shows it as any other thread's)
        if (m_pState->tasks.empty() || !CanRunHere()) {
            m_pState->bEnded = true;
            left.swap(m_pState->tasks);
            break;
        }
    }
    for (CMfxUiQueue::Task& task : left)
        CMfxUiQueue::RunAsOtherThreads(std::move(task));
}

BOOL CMfxUiErrand::CanRunHere() { return CMfxUiQueue::IsUiThread() && CMfxUiQueue::GetHoldDepth() == 0; }

void CMfxUiErrand::RunTasks()
{
    if (!CanRunHere())
        return;
    for (;;) {
        CMfxUiQueue::Task task;
        {
            CSingleLock lock(&m_pState->lock, TRUE);
            if (m_pState->tasks.empty())
                return;
            task = std::move(m_pState->tasks.front());
            m_pState->tasks.pop_front();
        }
        try {
            task();
        } catch (CException* e) {
            e->Delete();
        }
    }
}

CMfxUiErrand::Doing::Doing(Ref errand) : m_pErrand(std::move(errand)), m_pPrevious(t_pDoing)
{
    t_pDoing = m_pErrand.get();
}

CMfxUiErrand::Doing::~Doing() { t_pDoing = m_pPrevious; }

BOOL CMfxUiErrand::Take(CMfxUiQueue::Task& task)
{
    State* pState = t_pDoing;
    if (pState == nullptr)
        return FALSE;
    CSingleLock lock(&pState->lock, TRUE);
    if (pState->bEnded)
        return FALSE;
    pState->tasks.push_back(std::move(task));
    return TRUE;
}
