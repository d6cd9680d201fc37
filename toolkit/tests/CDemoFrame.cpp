/*
 * Builds a main frame with a menu bar, a toolbar and a status bar while its window is created, and
 * offers methods that add optional parts afterwards: a colour button, a menu entry for the edits
 * dialog, the user settings and a bottom bar with a toolbox. Those methods work on the windows
 * made in OnCreate, so the frame must exist before they are called. Menu commands of the shared
 * range meet in one handler, which stores the id in m_nLastCommand and shows it, except for the
 * command that opens the edits dialog.
 */
#include "CDemoFrame.h"

#include "CEditsDemoDialog.h"
#include "CTkCustomizeSheet.h"
#include "CTkGlobalData.h"
#include "CTkOptionsManager.h"
#include "CTkToolsManager.h"
#include "ToolkitResource.h"
#include "ToolkitTestResource.h"

namespace {
const DWORD kToolBarStyle = 0x52402834; // and of its toolbar
// A single separator pane is enough: MFC uses it as the message line, where SetMessageText writes.
const UINT kIndicators[] = {ID_SEPARATOR};
// The Tools menu's place: before "&?", the last of menu 128's six titles.
const int kToolsMenuPos = 5;

// The cast from void* is unchecked, so the pointer registered together with this function must be
// a CDemoFrame.
void ResetRecentItemsEntry(void* pFrame) { static_cast<CDemoFrame*>(pFrame)->m_coolMenu.ResetRecentItems(); }
} // namespace

BEGIN_MESSAGE_MAP(CDemoFrame, CTkFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(kDemoFirstCommand, kDemoLastCommand, OnMenuCommand)
ON_UPDATE_COMMAND_UI_RANGE(kDemoFirstCommand, kDemoLastCommand, OnUpdateMenuCommand)
ON_COMMAND(IDS_TK_CUSTOMIZE_TOOLBAR, OnCustomizePages)
END_MESSAGE_MAP()

CDemoFrame::CDemoFrame() : m_nLastCommand(0), m_dwCustomizePages(TK_CUST_TOOLBARS | TK_CUST_COMMANDS)
{
    // These flags live in the toolkit's shared data, not in the frame: they are set before the
    // frame's window exists and are not reset when it goes.
    tkAfxData.bFlatLook = TRUE;
    tkAfxData.bMenuShadows = TRUE;
}

// Returning -1 makes the window's creation fail. The base class comes first, then the bars are
// made as children, then docking is enabled, and only then are they docked.
int CDemoFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    if (!m_menuBar.CreateEx(this, TBSTYLE_FLAT, kDemoMenuBarStyle, CRect(0, 0, 0, 0), AFX_IDW_MENUBAR) ||
        !m_menuBar.LoadMenuBar(IDR_MAINFRAME))
        return -1;
    if (!m_wndToolBar.CreateEx(this, TBSTYLE_FLAT, kToolBarStyle, CRect(0, 0, 0, 0), AFX_IDW_TOOLBAR) ||
        !m_wndToolBar.LoadToolBar(IDR_MAINFRAME))
        return -1;
    m_wndToolBar.SetWindowText("Standard");
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 1))
        return -1;
    // The bars and the frame are given the same sides, since a bar docks only where both sides of
    // the arrangement permit it.
    m_menuBar.EnableDocking(0xA000, 0x306B);
    m_wndToolBar.EnableDocking(0xA000);
    EnableDocking(0xA000);
    // The 0 names no particular dock bar and leaves the choice to the allowed sides. The menu bar
    // is docked before the toolbar and so gets its place first.
    DockControlBar(&m_menuBar, 0, NULL);
    DockControlBar(&m_wndToolBar, 0, NULL);
    InstallCoolMenus(IDR_MAINFRAME);
    return 0;
}

// Adds the button to the native control first and then attaches the drop-down record to its
// command id. The record is returned so that the caller can go on setting it.
TK_DROPDOWN* CDemoFrame::AddColorButton()
{
    TBBUTTON button;
    memset(&button, 0, sizeof(button));
    button.iBitmap = 3; // the picture of "Eintrag bearbeiten"
    button.idCommand = ID_DEMO_COLOR;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = TBSTYLE_BUTTON;
    // The message goes straight to the control's own procedure, past the toolbar's message map, so
    // the button list is rebuilt right after it and before the drop-down is added.
    m_wndToolBar.DefWindowProc(TB_ADDBUTTONS, 1, (LPARAM)&button);
    m_wndToolBar.RebuildButtonList();
    TK_DROPDOWN* pRecord = m_wndToolBar.AddDropDownButton(ID_DEMO_COLOR, TRUE);
    pRecord->bColorPopup = 1;
    pRecord->bColorBar = 1;
    pRecord->dwPopupStyle = 0x04 | 0x60;
    // The default (black) and the current colour (red) differ from the start.
    pRecord->clrDefault = RGB(0, 0, 0);
    pRecord->clrCurrent = RGB(255, 0, 0);
    // The toolbar has become wider by one button, so the bars need a new layout.
    RecalcLayout();
    return pRecord;
}

void CDemoFrame::AddEditsCommand()
{
    CMenu* pMenu = GetMenu();
    // Popup positions count from 0, so 1 is the second popup. Without a menu or such a popup
    // nothing is added; a second call would append the separator and the entry again.
    HMENU hEdit = pMenu != NULL ? ::GetSubMenu(pMenu->m_hMenu, 1) : NULL;
    if (hEdit == NULL)
        return;
    ::AppendMenuA(hEdit, MF_SEPARATOR, 0, NULL);
    ::AppendMenuA(hEdit, MF_STRING, ID_DEMO_EDITS, "Bearbeitungs&felder...");
}

// The tools manager is filled in before SetMenu, which brings its menu into the bar, and the
// options manager gets its callback before Load.
void CDemoFrame::EnableUserSettings()
{
    CTkToolsManager* pTools = CTkToolsManager::Instance();
    pTools->m_bEnabled = 1;
    // The managers are shared objects that now hold pointers into this frame, so the frame must
    // live as long as they use them.
    pTools->m_pIconReceiver = &m_coolMenu;
    pTools->m_nFrameMenuPos = kToolsMenuPos;
    m_menuBar.SetMenu(NULL, NULL); // the Tools menu comes in
    CTkOptionsManager* pOptions = CTkOptionsManager::Instance();
    pOptions->m_bEnabled = 1;
    pOptions->m_resetTarget = TK_CALLBACK(ResetRecentItemsEntry, this);
    pOptions->Load();
    m_wndToolBar.SetCustomizable(TRUE);
    // Adds the keyboard, tools and options pages to the two set by the constructor; the next
    // opening of the dialog uses them.
    m_dwCustomizePages = TK_CUST_TOOLBARS | TK_CUST_COMMANDS | TK_CUST_KEYBOARD | TK_CUST_TOOLS | TK_CUST_OPTIONS;
}

void CDemoFrame::OnCustomizePages() { CTkFrameHelper::OnCustomize(this, m_dwCustomizePages); }

// Creates the bar, then the toolbox inside its tab control, fills the folders and docks last. NULL
// means that one of the two windows could not be made, and nothing is docked then.
CTkTabCtrlBar* CDemoFrame::AddTasksBar()
{
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | CBRS_ALIGN_BOTTOM | CBRS_SIZE_DYNAMIC | CBRS_TOOLTIPS;
    if (!m_wndTasks.Create(this, "Aufgaben", dwStyle, ID_DEMO_TASKS_BAR, CSize(600, 170)))
        return NULL;
    m_wndTasks.EnableDocking(CBRS_ALIGN_ANY);
    if (!m_wndToolBox.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 0, 0), &m_wndTasks.m_wndTabCtrl, ID_DEMO_TOOLBOX))
        return NULL;
    // The parent is the tab control, but messages meant for the toolbox's owner go to the frame.
    m_wndToolBox.SetOwner(this);
    m_wndToolBox.SetAnimationDelay(5);
    if (m_imagesToolBox.GetSafeHandle() == NULL)
        m_imagesToolBox.Create(IDR_MAINFRAME, 16, 1, RGB(192, 192, 192));
    m_wndToolBox.SetImageList(&m_imagesToolBox, 1);
    struct Item {
        const char* pszText;
        int nImage;
    };
    // The numbers are zero-based pictures of 16 pixels: 3 starts at pixel 48 of the strip. The
    // three arrays together use 0 to 10 once each.
    const Item appointments[] = {{"Neuer Termin", 0}, {"Termin bearbeiten", 2}, {"Termin löschen", 3}, {"Zu Heute wechseln", 9}};
    const Item tasks[] = {{"Neue Aufgabe", 1}, {"Aufgabenliste", 8}, {"Aktualisieren", 10}};
    const Item views[] = {{"Tagesansicht", 4}, {"Wochenansicht", 5}, {"Monatsansicht", 6}, {"Terminliste", 7}};
    int nFolder = m_wndToolBox.AddFolder("Termine");
    for (const Item& item : appointments)
        m_wndToolBox.InsertItem(nFolder, -1, item.pszText, item.nImage);
    nFolder = m_wndToolBox.AddFolder("Aufgaben");
    for (const Item& item : tasks)
        m_wndToolBox.InsertItem(nFolder, -1, item.pszText, item.nImage);
    nFolder = m_wndToolBox.AddFolder("Ansichten");
    for (const Item& item : views)
        m_wndToolBox.InsertItem(nFolder, -1, item.pszText, item.nImage);
    m_wndToolBox.SetSmallIconView(TRUE, -1);
    m_wndToolBox.SetSelFolder(0);
    m_wndTasks.m_wndTabCtrl.AddView("Werkzeuge", &m_wndToolBox);
    m_wndTasks.m_wndTabCtrl.SetActiveView(0);
    DockControlBar(&m_wndTasks, AFX_IDW_DOCKBAR_BOTTOM, NULL);
    RecalcLayout();
    return &m_wndTasks;
}

void ShowDemoCommand(CFrameWnd* pFrame, UINT nID)
{
    CString strText;
    strText.Format("Befehl %u", nID);
    pFrame->SetMessageText(strText);
}

void CDemoFrame::OnMenuCommand(UINT nID)
{
    // Handled before m_nLastCommand is set, so opening the dialog leaves the last command as it
    // was.
    if (nID == ID_DEMO_EDITS) {
        CEditsDemoDialog dlg(this);
        dlg.DoModal();
        return;
    }
    m_nLastCommand = nID;
    ShowDemoCommand(this, nID);
}

void CDemoFrame::OnUpdateMenuCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
