// The key field of the keyboard page: it shows the keys pressed in it as a shortcut text such as
// "Ctrl+Alt+F5" (Ctrl before Alt before Shift, whatever the order of pressing) instead of taking
// them as text. A key other than Shift, Ctrl and Alt completes the shortcut; the next key starts a
// new one; Backspace clears it; leaving the field before a shortcut is complete clears it. It has
// no context menu.
#pragma once

#include <afxwin.h>

class CTkShortcutEdit : public CEdit {
    DECLARE_DYNAMIC(CTkShortcutEdit)
public:
    CTkShortcutEdit();
    ~CTkShortcutEdit() override;

    // No modifier, no key, no text.
    void Reset();
    // The shortcut as pressed; TRUE only when it is complete.
    BOOL GetShortcut(WORD* pKey, BOOL* pCtrl, BOOL* pAlt, BOOL* pShift) const;
    // Takes every key message for the field (they never reach it as text).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    BOOL m_bShift;
    BOOL m_bCtrl;
    BOOL m_bAlt;
    WORD m_wKey;
    BYTE m_bComplete;

protected:
    // The text of the shortcut as far as it is pressed.
    CString GetShortcutText() const;
    void ShowShortcut();

    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnRButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnContextMenu(CWnd* pWnd, CPoint point);
    DECLARE_MESSAGE_MAP()
};
