// A docking window: a toolkit bar that carries one child window filling it and docks with a size of
// its own (a docked width and height for each orientation), which the dock bar's row sizing and
// trackers change. Here are its sizing part (the docked and floating sizes, the minimum length,
// the expanded state of a window that takes the rest of its row and the state of the windows that
// gave it their length), what the docking context asks of it (leave the expanded state, the
// handling after it floated), its bar position record, kept as "Bar Position" in its section of
// the frame's bar state, its two caption buttons (hide 5511, expand or restore 5512) with their
// tips, and its message handling.
//
// The caption buttons (12 x 12, toolkit style 0x0001 with 0x1000 hide, 0x2000 expand) show only
// while the window is docked. They stand in a 14-pixel strip of the client area: docked at the top
// or bottom the strip is the left edge and R, the place of the first button, is (1, 1, 13, 13);
// docked at a side the strip is the top edge and R is (right - 27, 1, right - 15, 13). Hide sits at
// R (top or bottom) or R moved 14 right (side); expand at R moved 14 down (top or bottom) or R
// (side), or in the hide button's place without a hide button. The child fills the client area
// without the strip, one pixel in on every side.
//
// The bar position record (44 bytes, TK_BAR_POSITION):
//
//   offset size meaning
//        0    4 1 while the window is alone in its docked row (set by the dock bar)
//        4    4 1 expanded, 0 not
//        8    8 docked at the top or bottom: width, height
//       16    8 docked at a side: width, height
//       24    8 floating: width, height
//       32    4 the length along the row before it was expanded
//       36    4 the length along the row before it gave its length to an expanded neighbour
//               (0: it did not; older records hold 0 here)
//       40    4 the toolkit bar style
#pragma once

#include "CTkControlBar.h"
#include "CTkIconHolder.h"

class CTkBarButton;

// The caption-button strip and its steps.
#define TK_DOCK_BUTTON_SIZE 12
#define TK_DOCK_BUTTON_STEP 14

class CTkDockWindow : public CTkControlBar {
    DECLARE_DYNAMIC(CTkDockWindow)
public:
    CTkDockWindow();
    ~CTkDockWindow() override;

    BOOL Create(CWnd* pParentWnd, LPCTSTR lpszTitle, DWORD dwStyle, UINT nID, CSize sizeDocked);

    // The docked size: along the row (cx) and across it (cy) are the window's width and height
    // docked at the top or bottom (bHorz), its width and height docked at a side otherwise.
    virtual CSize GetDockedSize(BOOL bHorz) const;
    virtual void SetDockedSize(BOOL bHorz, CSize size);
    // The least length along the row.
    virtual int GetMinimumLength(BOOL bHorz) const;
    // Expanded: the window took the rest of its row (its length before is kept to go back to).
    virtual BOOL IsExpanded() const { return m_bExpanded; }
    // The length this window gives to an expanded neighbour: all of it above its minimum.
    virtual int GetExpandLength(BOOL bHorz) const;
    // Takes nLength along the row; answers the length taken.
    virtual int Expand(int nLength, BOOL bHorz);
    // Back to the length it had before it was expanded or gave its length to an expanded
    // neighbour.
    virtual void Restore(BOOL bHorz);
    // Gives everything above its minimum length to an expanded neighbour (the length before is
    // kept to go back to).
    virtual void GiveLength(BOOL bHorz);
    // The second state the dock bar asks: the window gave its length to an expanded neighbour.
    virtual BOOL HasGivenLength() const { return m_bGaveLength; }
    // Both states end; the lengths stay as they are now (a tracker has just set them).
    virtual void DropExpandedState();

    // Leaves the expanded state: the row it is docked in gets back the lengths it had.
    virtual void LeaveExpandedState();
    // Runs after the window floated: its floating frame shows a close box only when the window
    // asks for a hide button.
    virtual void OnFloated();

    // The record as it stands now (m_barPosition brought up to date).
    const TK_BAR_POSITION& GetBarPositionRecord();
    // Takes the sizes and the expanded flag of a stored record; FALSE (nothing taken) for a
    // record that is too short or holds sizes no window can have.
    virtual BOOL ApplyBarPosition(const BYTE* pData, UINT nBytes);
    // "Bar Position" of the section (under the current user), when the window exists.
    BOOL SaveBarPosition(LPCTSTR lpszSection);
    BOOL LoadBarPosition(LPCTSTR lpszSection);

    CSize CalcDynamicLayout(int nLength, DWORD dwMode) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;
    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;

    // ---- caption buttons, child, activity ----
    // The place of the first caption button while docked (client coordinates); empty while
    // floating or when the style asks for no button.
    virtual void GetCaptionButtonRect(CRect& rect);
    // The rectangle the child fills (before it is shrunk by one pixel on every side).
    virtual void GetChildRect(CRect& rect);
    // SW_SHOW shows the buttons the style asks for while docked; SW_HIDE hides both.
    virtual void ShowCaptionButtons(int nCmdShow);
    virtual void SetActive(BOOL bActive);
    virtual void SetChild(CWnd* pChild);
    CWnd* GetChild() const { return m_pChild; }

    // The rectangles of the hide and expand buttons for a caption-button rectangle R, the toolkit
    // bar style and the docking side (empty: the button is not shown).
    static void CalcCaptionButtonRects(const CRect& rectFirst, DWORD dwTkStyle, BOOL bHorz, CRect& rectHide, CRect& rectExpand);
    // The caption-button rectangle R and the child rectangle for a client rectangle.
    static CRect CalcCaptionButtonRect(const CRect& rectClient, DWORD dwTkStyle, BOOL bHorz, BOOL bFloating);
    static CRect CalcChildRect(const CRect& rectClient, DWORD dwTkStyle, BOOL bHorz, BOOL bFloating);
    // The window a click into the docking window gives the focus to: among the visible, enabled
    // children that are neither bars nor caption buttons the one with the largest client area,
    // then again among its children; NULL when none qualifies.
    static CWnd* FindFocusTarget(CWnd* pParent);

    // The bar position record's expanded flag follows the expanded state.
    void SetExpandedFlag(BOOL bExpanded);

    CWnd* m_pChild;
    BOOL m_bActive;
    CToolTipCtrl m_wndToolTip;
    CTkBarButton* m_pHideButton;
    CTkBarButton* m_pExpandButton;
    CTkIconHolder m_iconHide;
    int m_nInitSequence;
    CTkIconHolder m_iconExpand;
    CTkIconHolder m_iconRestore;

    CSize m_sizeHorzDocked; // at the top or bottom: width, height
    CSize m_sizeVertDocked; // at a side: width, height
    CSize m_sizeFloating;
    int m_nMinLength;
    BOOL m_bExpanded;
    int m_nLengthBeforeExpand;
    BOOL m_bSizing;      // a resize of the floating frame runs
    CSize m_sizeSizing;  // the size it has reached
    BOOL m_bGaveLength;  // it gave its length to an expanded neighbour
    int m_nLengthBeforeGiving;

protected:
    // The client rectangle, whether the window is docked at the top or bottom and whether it
    // floats (or is not docked yet).
    CRect GetLayoutClient(BOOL& bHorz, BOOL& bFloating) const;
    // The expand button shows expand or restore.
    void UpdateExpandIcon();
    void PlaceCaptionButtonsAndChild();

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnDestroy();
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpWndPos);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpWndPos);
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    afx_msg LRESULT OnInitialUpdate(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnDeferredInit(WPARAM wParam, LPARAM lParam);
    afx_msg void OnHide();
    afx_msg void OnExpand();
    afx_msg void OnUpdateCaptionButton(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
