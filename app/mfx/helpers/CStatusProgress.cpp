/*
 * Turns each progress call into a task for CMfxUiQueue::Run, so the sink is touched only where the
 * queue runs tasks. The sink is looked up when a task runs, not when it is handed over, so a task
 * queued before the frame detached its bar then finds none. All instances share the one sink; an
 * instance itself holds just its end flag.
 */
#include "CStatusProgress.h"

#include <afxwin.h>

#include <atomic>
#include <memory>

#include "CMfxString.h"
#include "CMfxUiQueue.h"
#include "CStatusProgressSink.h"
#include "MfxStrings.h"

namespace {

std::atomic<CStatusProgressSink*> s_pSink{nullptr};

// The status bar, when the application has a main window and the frame attached its bar.
CStatusProgressSink* ActiveSink()
{
    CStatusProgressSink* pSink = s_pSink.load();
    return pSink != NULL && AfxGetMainWnd() != NULL ? pSink : NULL;
}

} // namespace

CStatusProgress::CStatusProgress(BOOL bEndOnDestroy) : m_bEndOnDestroy(bEndOnDestroy) {}

CStatusProgress::~CStatusProgress()
{
    if (m_bEndOnDestroy)
        End();
}

BOOL CStatusProgress::Begin(LPCTSTR lpszText)
{
    // The bar's answer is known only when the task runs now; a queued start answers TRUE.
    std::shared_ptr<BOOL> pStarted = std::make_shared<BOOL>(TRUE);
    // The task may run after the caller's buffer is gone, so it owns a copy of the text and shares
    // pStarted.
    const CString strText = lpszText;
    CMfxUiQueue::Run([strText, pStarted]() {
        if (CStatusProgressSink* pSink = ActiveSink()) {
            pSink->SetPaneText(strText);
            *pStarted = pSink->StartProgress();
        }
    });
    return *pStarted;
}

void CStatusProgress::SetPos(int nPos)
{
    CMfxUiQueue::Run([nPos]() {
        if (CStatusProgressSink* pSink = ActiveSink())
            pSink->SetProgress(nPos);
    });
}

void CStatusProgress::Step(int nStep)
{
    CMfxUiQueue::Run([nStep]() {
        if (CStatusProgressSink* pSink = ActiveSink())
            pSink->StepProgress(nStep);
    });
}

void CStatusProgress::End()
{
    CMfxUiQueue::Run([]() {
        CStatusProgressSink* pSink = ActiveSink();
        if (pSink == NULL)
            return;
        // The position is read before StopProgress removes the display; 0 and -1 both give
        // IDS_MFX_READY, 1 gives IDS_MFX_PLEASE_WAIT.
        pSink->SetPaneText(CMfxString((UINT)(pSink->GetProgressPos() > 0 ? IDS_MFX_PLEASE_WAIT : IDS_MFX_READY)));
        pSink->StopProgress();
    });
}

void CStatusProgress::Finish()
{
    End();
    // A second task behind End's: the queue's order puts the idle prompt over the text End wrote.
    CMfxUiQueue::Run([]() {
        CWnd* pMain = AfxGetMainWnd();
        if (ActiveSink() != NULL && pMain != NULL && pMain->m_hWnd != NULL)
            pMain->SendMessage(WM_SETMESSAGESTRING, AFX_IDS_IDLEMESSAGE);
    });
}

void CStatusProgress::AttachSink(CStatusProgressSink* pSink) { s_pSink.store(pSink); }

CStatusProgressSink* CStatusProgress::GetSink() { return s_pSink.load(); }
