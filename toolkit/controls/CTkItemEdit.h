// An in-place editor over a row of a list: a browse edit (usually without button) made at once
// over the given rectangle with the target's text selected. Enter accepts, Escape cancels, losing
// the focus accepts; the outcome goes to the owner as WM_COMMAND (id 5503, LBN_TK_LABELEDITEND
// after the accepted text was stored in the target, or LBN_TK_LABELEDITCANCEL). Then the editor
// closes itself and, with auto-delete, deletes itself: its owner must forget it once told.
//
// While its browse action runs, the focus moves to the action's dialog or menu; that is no end of
// the edit. The focus comes back to the editor afterwards, and only a later loss ends the edit.
#pragma once

#include <afxwin.h>

#include "CTkBrowseEdit.h"

class CTkItemEdit : public CTkBrowseEdit {
    DECLARE_DYNAMIC(CTkItemEdit)
public:
    // pList: the parent; rect in its client coordinates; pTarget: the text shown and the place
    // of the accepted text (it must live as long as the editor).
    CTkItemEdit(CWnd* pList, const CRect& rect, CString* pTarget, DWORD dwBrowseStyle, BOOL bAutoDelete);
    ~CTkItemEdit() override;

    // Ends the edit once: closes the editor (posted) and tells the owner.
    virtual void EndLabelEdit();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    bool m_bEnded;
    bool m_bNotified;
    bool m_bAutoDelete;
    bool m_bCancelled;
    CString* m_pTarget;

protected:
    void PostNcDestroy() override;

    afx_msg void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags);
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    DECLARE_MESSAGE_MAP()
};
