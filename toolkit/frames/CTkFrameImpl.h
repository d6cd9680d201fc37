// What every toolkit frame adds to its class-library frame, whatever that frame is (the plain
// frame, the MDI frame, the in-place frame): the helper as second base, the toolkit operations
// forwarded to it with the frame passed along, every message through the helper's key handling
// first, and the handlers the frames share (system colours, shortcut texts in popups, the user
// tools' commands 53000-53250, 53783 always enabled, the customize sheet 53782). The frame class
// puts the handlers into its message map.
#pragma once

#include <afxext.h>

#include "CTkFrameHelper.h"
#include "CTkGlobalData.h"

template <class TBase>
class CTkFrameImpl : public TBase, public CTkFrameHelper {
public:
    BOOL PreTranslateMessage(MSG* pMsg) override
    {
        if (CTkFrameHelper::PreTranslateMessage(pMsg, this))
            return TRUE;
        return TBase::PreTranslateMessage(pMsg);
    }

    virtual void LoadBarState(LPCTSTR lpszProfileName) { CTkFrameHelper::LoadBarState(lpszProfileName, this); }
    virtual void SaveBarState(LPCTSTR lpszProfileName) { CTkFrameHelper::SaveBarState(lpszProfileName, this); }
    virtual void DockControlBarLeftOf(CControlBar* pBar, CControlBar* pLeftOf)
    {
        CTkFrameHelper::DockControlBarLeftOf(pBar, pLeftOf, this);
    }
    virtual CMenu* GetMenu() { return CTkFrameHelper::GetMenu(this); }
    virtual BOOL MenuCommandStub(UINT nID) { return CTkFrameHelper::MenuCommandStub(nID); }
    virtual BOOL HideMenuCommand(UINT nID) { return CTkFrameHelper::HideMenuCommand(nID, this); }
    virtual BOOL MenuCommandsStub(const UINT* pIDs, int nCount) { return CTkFrameHelper::MenuCommandsStub(pIDs, nCount); }
    virtual BOOL HideMenuCommands(const UINT* pIDs, int nCount) { return CTkFrameHelper::HideMenuCommands(pIDs, nCount, this); }
    virtual void SetDockState(const CDockState& state) { CTkFrameHelper::SetDockState(state, this); }
    virtual void GetDockState(CDockState& state) { CTkFrameHelper::GetDockState(state, this); }
    // The class library frame's window class first, then the toolkit's.
    virtual BOOL PreCreateWindowEx(CREATESTRUCT& cs, UINT nIconID)
    {
        if (!TBase::PreCreateWindow(cs))
            return FALSE;
        return CTkFrameHelper::PreCreateWindowEx(cs, nIconID);
    }

    void InstallCoolMenus(UINT nIDToolbar) { CTkFrameHelper::InstallCoolMenus(nIDToolbar, this); }
    void EnableDocking(DWORD dwDockStyle) { CTkFrameHelper::EnableDocking(dwDockStyle, this); }
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL)
    {
        CTkFrameHelper::DockControlBar(pBar, nDockBarID, lpRect, this);
    }
    CTkMenuBar* GetMenuBar() { return CTkFrameHelper::GetMenuBar(this); }

protected:
    afx_msg void OnSysColorChange()
    {
        this->CWnd::OnSysColorChange();
        tkAfxData.UpdateSysColors();
    }
    afx_msg void OnSettingChange(UINT uFlags, LPCTSTR lpszSection)
    {
        this->CWnd::OnSettingChange(uFlags, lpszSection);
        tkAfxData.UpdateSysColors();
    }
    afx_msg void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu)
    {
        CTkFrameHelper::OnInitMenuPopup(pPopupMenu);
        TBase::OnInitMenuPopup(pPopupMenu, nIndex, bSysMenu);
    }
    afx_msg BOOL OnToolCommand(UINT nID) { return CTkFrameHelper::OnToolCommand(nID); }
    afx_msg void OnUpdateToolCommand(CCmdUI* pCmdUI) { pCmdUI->ContinueRouting(); }
    afx_msg void OnUpdateShowFullMenus(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
    afx_msg void OnCustomize() { CTkFrameHelper::OnCustomize(this); }
};

// The message-map entries of the shared handlers, for the map of each toolkit frame class.
#define TK_FRAME_MESSAGE_MAP_ENTRIES()                                                              \
    ON_WM_SYSCOLORCHANGE()                                                                          \
    ON_WM_SETTINGCHANGE()                                                                           \
    ON_WM_INITMENUPOPUP()                                                                           \
    ON_COMMAND_EX_RANGE(53000, 53250, OnToolCommand)                                                \
    ON_UPDATE_COMMAND_UI_RANGE(53000, 53250, OnUpdateToolCommand)                                   \
    ON_UPDATE_COMMAND_UI(53783, OnUpdateShowFullMenus)                                              \
    ON_COMMAND(53782, OnCustomize)
