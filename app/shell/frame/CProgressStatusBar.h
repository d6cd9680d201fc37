// The main frame's status bar: the toolkit's status bar with a block progress display in the
// right half of its first pane while a long operation runs. It is the status bar CStatusProgress
// drives (CStatusProgressSink); the frame attaches it once its bars exist.
#pragma once

#include "CStatusProgressSink.h"
#include "CTkStatusBar.h"

class CProgressBlocksWnd;

class CProgressStatusBar : public CTkStatusBar, public CStatusProgressSink {
public:
    CProgressStatusBar();
    ~CProgressStatusBar() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

    // Shows the display at position 0 (a running one starts again at 0); FALSE when its window
    // cannot be made: positions and steps are then ignored until StopProgress.
    BOOL StartProgress() override;
    void StopProgress() override;
    // Only while the display runs.
    void SetProgress(int nPos) override;
    // Adds the step, wrapping round at 100.
    void StepProgress(int nStep) override;
    int GetProgressPos() override;
    void SetPaneText(LPCTSTR lpszText) override;
    using CTkStatusBar::SetPaneText;
    // The idle update (the thread has run every message waiting): the panes, and a "Moment
    // bitte..." or "Fertig!" that a finished progress left in pane 0 gives way to the frame's idle
    // prompt.
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    BOOL IsProgressActive() const { return m_bProgressActive; }
    CProgressBlocksWnd* GetProgressWnd() const { return m_pProgressWnd; }

protected:
    // Pane 0 of the control holds this text already.
    BOOL ControlHasText(LPCTSTR lpszText);

    BOOL m_bProgressActive;
    CProgressBlocksWnd* m_pProgressWnd;

    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
