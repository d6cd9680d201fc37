// A document window of a toolkit MDI frame: the class library's MDI child with the toolkit frame's
// helper and a cool menu of its own that hooks the child window. Its active view follows its first
// view, the customize command opens the sheet for the program's main window.
#pragma once

#include <afxext.h>

#include "CTkCoolMenu.h"
#include "CTkFrameHelper.h"

class CTkMDIChildWnd : public CMDIChildWnd, public CTkFrameHelper {
    DECLARE_DYNCREATE(CTkMDIChildWnd)
public:
    CTkMDIChildWnd();
    ~CTkMDIChildWnd() override;

    BOOL PreCreateWindow(CREATESTRUCT& cs) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;

    virtual void LoadBarState(LPCTSTR lpszProfileName);
    virtual void SaveBarState(LPCTSTR lpszProfileName);
    virtual void DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf);
    virtual BOOL PreCreateWindowEx(CREATESTRUCT& cs, UINT nIconID);

    // The frame whose bars the customize sheet works: the program's main window (NULL without a
    // thread object or when it is no frame).
    static CFrameWnd* GetCustomizeFrame();

    CTkCoolMenu m_childCoolMenu;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnCustomize();
    afx_msg void OnUpdateShowFullMenus(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
