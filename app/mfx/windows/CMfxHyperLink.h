// A static text that looks and acts like a link: its window text drawn blue and underlined, and
// a click opens it through the shell.
#pragma once

#include <afxwin.h>

class CMfxHyperLink : public CStatic {
public:
    CMfxHyperLink();
    virtual ~CMfxHyperLink();

    // The shell call that opens the link (ShellExecuteA); tests put a spy here.
    typedef HINSTANCE(WINAPI* OpenFunction)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    static OpenFunction s_pfnOpen;

protected:
    // The font of the link: the system's dialog font (the stock ANSI font before Windows 3.51)
    // underlined, made on the first paint.
    void CreateLinkFont();
    void OpenLink();

    afx_msg void OnPaint();
    afx_msg LRESULT OnNcHitTest(CPoint point);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnLButtonDblClk(UINT nFlags, CPoint point);
    DECLARE_MESSAGE_MAP()

    CFont m_fontLink;
};
