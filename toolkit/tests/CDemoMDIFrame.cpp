/*
 * Builds an MDI frame with a menu bar and a status bar, and opens children on request, each with a
 * new document and a view that draws it. The frame owns the documents through m_documents: they
 * outlive their children and are deleted with the frame. Menu commands are stored and shown in the
 * status bar.
 */
#include "CDemoMDIFrame.h"

#include "CDemoFrame.h"
#include "CDemoView.h"
#include "CTkGlobalData.h"
#include "ToolkitTestResource.h"

namespace {
const UINT kIndicators[] = {ID_SEPARATOR};
} // namespace

BEGIN_MESSAGE_MAP(CDemoMDIFrame, CTkMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND_RANGE(kDemoFirstCommand, kDemoLastCommand, OnMenuCommand)
ON_UPDATE_COMMAND_UI_RANGE(kDemoFirstCommand, kDemoLastCommand, OnUpdateMenuCommand)
END_MESSAGE_MAP()

CDemoMDIFrame::CDemoMDIFrame() : m_nLastCommand(0)
{
    tkAfxData.bFlatLook = TRUE;
}

CDemoMDIFrame::~CDemoMDIFrame()
{
    // The documents do not delete themselves when their last view closes, so those of closed
    // children are still here too.
    for (CDemoDocument* pDoc : m_documents)
        delete pDoc;
}

int CDemoMDIFrame::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CTkMDIFrameWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    // LoadMenuBar must succeed first, because the following SetMenu reads m_hLoadedMenu.
    if (!m_menuBar.CreateEx(this, TBSTYLE_FLAT, kDemoMenuBarStyle, CRect(0, 0, 0, 0), AFX_IDW_MENUBAR) ||
        !m_menuBar.LoadMenuBar(IDR_MDI_DEMO))
        return -1;
    // the window menu of the bar: the children and "Fenster..." are listed there
    m_menuBar.SetMenu(m_menuBar.m_hLoadedMenu, GetWindowMenuPopup(m_menuBar.m_hLoadedMenu));
    if (!m_wndStatusBar.Create(this) || !m_wndStatusBar.SetIndicators(kIndicators, 1))
        return -1;
    m_menuBar.EnableDocking(0xA000, 0x306B);
    EnableDocking(0xA000);
    DockControlBar(&m_menuBar, 0, NULL);
    InstallCoolMenus(IDR_MAINFRAME);
    return 0;
}

CTkMDIChildWnd* CDemoMDIFrame::AddChild(LPCTSTR lpszTitle, BOOL bUntitled)
{
    CDemoDocument* pDoc = new CDemoDocument;
    pDoc->SetTitle(lpszTitle);
    // Stored before the child is made, so the document has an owner even if Create fails and NULL
    // is returned.
    m_documents.push_back(pDoc);
    CCreateContext context;
    // During Create the child makes a view of this class and connects it to the document.
    context.m_pNewViewClass = RUNTIME_CLASS(CDemoView);
    context.m_pCurrentDoc = pDoc;
    context.m_pCurrentFrame = this;
    CTkMDIChildWnd* pChild = new CTkMDIChildWnd;
    if (!pChild->Create(NULL, bUntitled ? "" : lpszTitle, WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, rectDefault, this, &context))
        return NULL;
    // MFC may write the document's title into the caption here, so an untitled child's caption is
    // emptied only afterwards, and the menu bar is refreshed last.
    pChild->InitialUpdateFrame(pDoc, TRUE);
    if (bUntitled)
        pChild->SetWindowText("");
    m_menuBar.Refresh();
    return pChild;
}

void CDemoMDIFrame::OnMenuCommand(UINT nID)
{
    m_nLastCommand = nID;
    ShowDemoCommand(this, nID);
}

void CDemoMDIFrame::OnUpdateMenuCommand(CCmdUI* pCmdUI) { pCmdUI->Enable(TRUE); }
