// A list of strings edited in place: a caption strip (CTkEditGroup) directly above the list with
// the buttons new, delete, move up and move down; a double click or the new button opens an
// in-place editor (CTkItemEdit) over the row; Insert, Delete, Alt+Up and Alt+Down do the same from
// the keyboard. Every change is reported to the owner as WM_COMMAND (the list's id, LBN_TK_...).
//
// The rectangle a caller gives the list includes the strip: the list takes its 22 pixels off the
// top of every new place (unless its edit style has TK_EDITLIST_NOGROUP).
#pragma once

#include <afxwin.h>

#include "CTkEditGroup.h"
#include "CTkListBox.h"

class CTkItemEdit;

// Edit style: the browse bits (TK_BROWSE_FOLDER, _FILE, _MENU) go to the in-place editor.
#define TK_EDITLIST_NOGROUP 0x8 // no caption strip

class CTkEditListBox : public CTkListBox {
    DECLARE_DYNAMIC(CTkEditListBox)
public:
    CTkEditListBox();
    ~CTkEditListBox() override;

    // The caption and the edit style; an existing strip shows the caption at once.
    void SetEditStyle(LPCTSTR lpszCaption, DWORD dwStyle);
    void SetListEditStyle(UINT nIDCaption, DWORD dwStyle);
    // The filter of the in-place editor's file dialog.
    virtual void SetDlgFilter(LPCTSTR lpszFilter);
    // The most characters the in-place editor takes (0: no limit).
    void SetItemTextLimit(int nLimit) { m_nTextLimit = nLimit; }
    // Opens the in-place editor over the selected row, or over a new empty row (bNewItem or no
    // selection). FALSE when editing is off or there is nothing to edit.
    BOOL EditItem(BOOL bNewItem);
    virtual BOOL CreateEditGroup();
    // bSizeList: the list is set to its own rectangle again (it makes room for the strip, which is
    // then placed); otherwise only the strip is placed above the list.
    virtual void PositionEditGroup(BOOL bSizeList);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The height of the caption strip.
    static const int kGroupHeight = 22;

    int m_nEditIndex;
    BOOL m_bNeedsGroup;  // the strip is still to be made
    BOOL m_bNewItem;     // the row being edited was added for a new item
    bool m_bEditingEnabled;
    DWORD m_dwEditStyle;
    int m_nTextLimit;
    CString m_strCaption;
    CString m_strFilter;
    CString m_strEditText; // the editor's text, and the accepted text
    CTkItemEdit* m_pEditor; // the open in-place editor (it deletes itself)
    CTkEditGroup m_editGroup;

protected:
    void PreSubclassWindow() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    void Notify(UINT nCode);
    void OnEndEdit();
    void DeleteSelected();
    void MoveSelected(BOOL bUp);
    // Ends an open editor (accepting its text) and destroys it.
    void DestroyEditor();
    BOOL HasGroup() const;

    afx_msg int OnCreate(LPCREATESTRUCT lpcs);
    afx_msg LRESULT OnDeferredInit(WPARAM wParam, LPARAM lParam);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnNcButtonDown(WPARAM wParam, LPARAM lParam);
    afx_msg void OnWindowPosChanging(WINDOWPOS* lpwndpos);
    afx_msg void OnWindowPosChanged(WINDOWPOS* lpwndpos);
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg void OnShowWindow(BOOL bShow, UINT nStatus);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
