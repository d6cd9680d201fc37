// A list box with a check box in front of every item: per-item check states (0 unchecked,
// 1 checked, 2 indeterminate) and enabling, toggled by a click in the check column, a double
// click or the space bar; each change the user makes is reported to the parent as WM_COMMAND
// with CLBN_CHKCHANGE.
//
// Behind each item's data the control keeps a record (state, enabled, the caller's data); the
// LB_ messages that hand out or search item data are answered with the caller's data, so callers
// never see the records. Whether the control keeps strings is decided when its window is made.
#pragma once

#include "CTkCheckBitmaps.h"
#include "CTkListBox.h"

#ifndef CLBN_CHKCHANGE
#define CLBN_CHKCHANGE 40
#endif

class CTkCheckListBox : public CTkListBox {
    DECLARE_DYNAMIC(CTkCheckListBox)
public:
    // The record behind an item's data.
    struct Record {
        int nCheck;
        BOOL bEnabled;
        DWORD_PTR dwUserData;
    };

    explicit CTkCheckListBox(UINT nIDBitmap);
    ~CTkCheckListBox() override;

    // Adds LBS_OWNERDRAWFIXED unless LBS_OWNERDRAWVARIABLE is given.
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    // A hook for derived classes: where the check of an item is drawn.
    virtual CRect OnGetCheckPosition(CRect rectItem, CRect rectCheck);
    virtual int GetFontHeight();
    virtual int PreCompareItem(LPCOMPAREITEMSTRUCT lpCIS);
    virtual int CalcMinimumItemHeight();
    // The item at (x, y) of the client area or -1; bInCheck: x lies in the check column.
    virtual int CheckFromPoint(int x, int y, BOOL& bInCheck);
    virtual void PreDrawItem(LPDRAWITEMSTRUCT lpDIS);
    virtual void PreMeasureItem(LPMEASUREITEMSTRUCT lpMIS);
    virtual void PreDeleteItem(LPDELETEITEMSTRUCT lpDIS);
    // Sets the state of every selected and enabled item.
    virtual void SetSelectionCheck(int nCheck);
    virtual void InvalidateCheck(int nIndex);
    virtual void InvalidateItem(int nIndex);

    void DrawItem(LPDRAWITEMSTRUCT lpDIS) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMIS) override;
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // State 2 is refused with BS_CHECKBOX and BS_AUTOCHECKBOX.
    void SetCheck(int nIndex, int nCheck);
    int GetCheck(int nIndex);
    void Enable(int nIndex, BOOL bEnabled = TRUE);
    BOOL IsEnabled(int nIndex);
    // BS_CHECKBOX, BS_AUTOCHECKBOX, BS_3STATE or BS_AUTO3STATE (0 acts as BS_AUTOCHECKBOX).
    void SetCheckStyle(UINT nStyle) { m_nCheckStyle = (int)nStyle; }
    UINT GetCheckStyle() const { return (UINT)m_nCheckStyle; }

    int m_cyText; // 0: not measured yet
    int m_nCheckStyle;
    CTkCheckBitmaps m_checkBitmaps;
    BOOL m_bHasStrings; // the control was made with LBS_HASSTRINGS

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PreSubclassWindow() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnSetFont(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags);
    DECLARE_MESSAGE_MAP()

    Record* GetRecord(int nIndex);
    // The item's record, made (state 0, enabled, data 0) when it has none; NULL for a bad index.
    Record* EnsureRecord(int nIndex);
    int NextCheck(int nCheck) const;
    BOOL TogglesByUser() const { return m_nCheckStyle != BS_CHECKBOX && m_nCheckStyle != BS_3STATE; }
    void NotifyCheckChange();
    // The common part of a click and a double click; TRUE when it was handled.
    BOOL ClickItem(UINT message, UINT nFlags, CPoint point, BOOL bAnywhere);
    void UpdateItemHeight();
    // The first item whose caller's data equals dwData, from nStart (inclusive; -1: 0), else -1.
    int FindUserData(int nStart, DWORD_PTR dwData);
};
