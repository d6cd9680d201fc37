// The customize dialog ("Anpassen"): a resizable property sheet with up to five pages. While it is
// open, customize mode is on for every registered bar, so that the user drags buttons on the
// toolbars, between them and from the commands page while the sheet stays up.
//
// DoModal runs the sheet as a modeless sheet inside its own modal loop without disabling the
// frame; two thread hooks filter the input instead: mouse events reach only the sheet, the
// customizable bars and their floating frames (and windows outside the main window), keys only
// the sheet (or whoever holds the mouse capture). The sheet keeps its caption active while the
// user works on the bars and remembers its active page ("Settings", "Active Page") and its
// placement (section "CTkCustomizeSheet").
#pragma once

#include <afxext.h>
#include <afxtempl.h>

#include "CTkCustomizeContext.h"
#include "CTkResizePropertySheet.h"

struct TK_BARINFO;
class CTkCustCommandsPage;
class CTkCustToolBarPage;
class CTkCustAccelerators;
class CTkCustOptions;
class CTkCustTools;
class CTkCustomizeMainHook;

// Page set flags.
#define TK_CUST_TOOLBARS 0x01
#define TK_CUST_COMMANDS 0x02
#define TK_CUST_KEYBOARD 0x04
#define TK_CUST_TOOLS 0x08
#define TK_CUST_OPTIONS 0x10

class CTkCustomizeSheet : public CTkResizePropertySheet {
    DECLARE_DYNAMIC(CTkCustomizeSheet)
public:
    CTkCustomizeSheet(CFrameWnd* pFrame, DWORD dwPages);
    ~CTkCustomizeSheet() override;

    INT_PTR DoModal() override;
    BOOL OnInitDialog() override;

    // m_cbBarAdded and the requester of m_cbBars: the bar's window joins the set.
    void AddBarWindow(TK_BARINFO* pInfo);
    // m_cbBarDestroyed: the bar's window leaves the set.
    void RemoveBarWindow(CControlBar* pBar);

    // The sheet DoModal is running, NULL otherwise.
    static CTkCustomizeSheet* GetRunning();

    // Whether the input filters let an event for hWnd through.
    BOOL AllowMouse(HWND hWnd);
    BOOL AllowKey();

    CMap<HWND, HWND, BYTE, BYTE> m_barWindows; // the windows of the customizable bars
    BYTE m_bAppActive;                         // cleared while another program is active
    CTkCustTools* m_pToolsPage;
    CTkCustOptions* m_pOptionsPage;
    CTkCustToolBarPage* m_pToolBarsPage;
    CTkCustomizeContext m_context;
    CTkCustCommandsPage* m_pCommandsPage;
    CTkCustAccelerators* m_pKeyboardPage;
    CFrameWnd* m_pFrame;

protected:
    afx_msg void OnDestroy();
    afx_msg BOOL OnNcActivate(BOOL bActive);
    afx_msg void OnSysCommand(UINT nID, LPARAM lParam);
    afx_msg void OnCancel();
    DECLARE_MESSAGE_MAP()

    // FALSE when user tools are enabled and the tools page's window refuses to be left.
    BOOL ValidateTools();

    // Whether hWnd is hWndAncestor or lies inside it (walking GetParent, which also leads from
    // an owned popup to its owner).
    static BOOL IsWithin(HWND hWnd, HWND hWndAncestor);

    HHOOK m_hMouseHook;
    HHOOK m_hKeyboardHook;
};
