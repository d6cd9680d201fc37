// The inner frame of the main window's working area. The main frame's splitter holds it in its
// right pane; it splits its own client area into the view of the current view mode (left) and
// the side view with the navigator and the to-do list (right). Switching the mode replaces the
// left view; the side column shows only beside the day and week views. The column width persists
// in the setting "WidthDayView".
#pragma once

#include "CInnerSplitterWnd.h"
#include "CTkFrameWnd.h"

class CViewSubSplitter : public CTkFrameWnd {
    DECLARE_DYNCREATE(CViewSubSplitter)
protected:
    CViewSubSplitter();

public:
    ~CViewSubSplitter() override;

    enum Mode { modeDay = 0, modeWeek = 1, modeMonth = 2, modeAppointments = 3, modeTodos = 4 };

    // Stores the left column's width when the day or week view leaves, then puts the view of the
    // mode in place (modes above 4 only change the stored mode).
    void SetViewMode(int nMode);
    int GetViewMode() const { return m_nViewMode; }
    // Puts the view of the current mode into the left pane (see SetViewMode).
    void ReplaceMainView();
    // Always the application's document, so that commands routed through this frame reach it even
    // when none of its views is active.
    CDocument* GetActiveDocument() override;
    CInnerSplitterWnd& GetSplitter() { return m_splitter; }
    // The left column's width for a client width: the stored width when it leaves both columns
    // their minimum; otherwise (first start, a damaged or outgrown value) the side column gets the
    // width its calendar needs, at most half the client.
    static int DayViewWidth(int nStored, int cxClient);
    enum { kMinDayViewWidth = 150, kMinSideWidth = 120, kSideWidth = 180 };

protected:
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    // Left column: DayViewWidth of "WidthDayView"; the right column the rest.
    void ApplyColumnWidths(int cxClient);
    int GetClientWidth() const;

    CInnerSplitterWnd m_splitter;
    int m_nViewMode;
    BOOL m_bWidthsSet;
    int m_cxLastClient; // the client width of the last resize

    afx_msg void OnSize(UINT nType, int cx, int cy);
    DECLARE_MESSAGE_MAP()
};
