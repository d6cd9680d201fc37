// The program's help window: "Zurück", "Vorwärts" and "Inhalt" in a row at the top, the list of
// pages at the left and the page shown as rich text at the right ("RichEdit20A", read only; a
// link of the page opens the page it names). Its caption is "Hilfe - <title of the page>".
//
// A top-level window without owner: it stays usable beside a dialog that runs modally, and the
// program's windows stay usable beside it. It remembers the pages shown (back and forward) while
// it lives; its place is kept as "Window PositionWndPosHelp" in "Settings" (CTkWindowPosition).
// Keys: Tab and Umschalt+Tab between list, text and buttons, Alt+Links and Alt+Rechts back and
// forward, Escape closes it and gives the foreground back to the window that had it. They work in
// any message loop: the text and the list report their keys (EN_MSGFILTER, WM_VKEYTOITEM), so a
// loop of another module (the report engine's dialogs) or one that only pumps passes them too.
#pragma once

#include <afxcmn.h>
#include <afxwin.h>

#include "CHelpTopics.h"

class CHelpWindow : public CWnd {
public:
    // The pages live as long as the window.
    explicit CHelpWindow(const CHelpTopics& topics);
    ~CHelpWindow() override;

    // Shows the page (an index into the pages): the window is made on first use, brought to the
    // front and restored when minimised; the page joins the history after the page shown (the
    // pages that followed it go). FALSE when the index is no page or the window cannot be made.
    BOOL ShowPage(int nIndex);
    BOOL GoBack();
    BOOL GoForward();
    BOOL CanGoBack() const { return m_nHistory > 0; }
    BOOL CanGoForward() const { return m_nHistory + 1 < (int)m_history.size(); }
    // The index of the page shown, -1 before the first.
    int GetPage() const { return m_nHistory >= 0 ? m_history[m_nHistory] : -1; }
    // The links of the page shown (characters of the text control).
    const std::vector<CHelpTopic::LinkRange>& GetLinks() const { return m_links; }
    // Closes the window (its place is kept); the history goes with it.
    void Close();

    CListBox m_list;
    CRichEditCtrl m_text;
    CButton m_back;
    CButton m_forward;
    CButton m_contents;

    enum { IDC_HELP_BACK = 101, IDC_HELP_FORWARD = 102, IDC_HELP_CONTENTS = 103, IDC_HELP_LIST = 110, IDC_HELP_TEXT = 111 };

    BOOL PreTranslateMessage(MSG* pMsg) override;

protected:
    BOOL Make();
    void Display(int nIndex);
    void Layout();
    void UpdateButtons();
    void RestoreForeground();
    // Escape, Tab, Alt+Links and Alt+Rechts wherever the focus is; TRUE when the key was the
    // window's.
    BOOL HandleKey(UINT message, WPARAM wParam);

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnGetMinMaxInfo(MINMAXINFO* lpMMI);
    afx_msg void OnSetFocus(CWnd* pOldWnd);
    afx_msg void OnClose();
    afx_msg void OnDestroy();
    afx_msg void OnBack();
    afx_msg void OnForward();
    afx_msg void OnContents();
    afx_msg void OnCancel();
    afx_msg void OnListSelect();
    afx_msg void OnLink(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTextKey(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg int OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex);
    DECLARE_MESSAGE_MAP()

    const CHelpTopics& m_topics;
    std::vector<int> m_history;
    int m_nHistory;
    std::vector<CHelpTopic::LinkRange> m_links;
    HWND m_hWndReturn; // the window that had the foreground before the help came
    BOOL m_bListing;   // the list's selection is being set from a page shown
};
