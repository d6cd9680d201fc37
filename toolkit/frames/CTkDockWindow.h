// A docking window: a toolkit bar that docks with a size of its own (a docked width and height for
// each orientation), which the dock bar's row sizing and trackers change. Here are its sizing part
// (the docked and floating sizes, the minimum length, the expanded state of a window that takes
// the rest of its row), what the docking context asks of it (leave the expanded state, the
// handling after it floated) and its bar position record, kept as "Bar Position" in its section
// of the frame's bar state. Its caption buttons and message handling come later.
//
// The bar position record (44 bytes, TK_BAR_POSITION):
//
//   offset size meaning
//        0    4 1 while the window is alone in its docked row (set by the dock bar)
//        4    4 1 expanded, 0 not
//        8    8 docked at the top or bottom: width, height
//       16    8 docked at a side: width, height
//       24    8 floating: width, height
//       32    8 the length along the row before it was expanded, 0
//       40    4 the toolkit bar style
#pragma once

#include "CTkControlBar.h"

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
    // Back to the length it had before it was expanded.
    virtual void Restore(BOOL bHorz);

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

    CSize m_sizeHorzDocked; // at the top or bottom: width, height
    CSize m_sizeVertDocked; // at a side: width, height
    CSize m_sizeFloating;
    int m_nMinLength;
    BOOL m_bExpanded;
    int m_nLengthBeforeExpand;
    BOOL m_bSizing;      // a resize of the floating frame runs
    CSize m_sizeSizing;  // the size it has reached
};
