// The toolkit's MDI frame for a person to try and for the tests: the menu bar with a window menu
// ("Fenster", the children and "Fenster..."), a status bar, and children each with a document and
// a view. Every command of the menu shows its id in the status bar.
#pragma once

#include <afxext.h>

#include <vector>

#include "CDemoDocument.h"
#include "CTkMDIChildWnd.h"
#include "CTkMDIFrameWnd.h"

class CDemoMDIFrame : public CTkMDIFrameWnd {
public:
    CDemoMDIFrame();
    ~CDemoMDIFrame() override;

    // A child showing a document titled lpszTitle; the child's own title is the same, or empty
    // with bUntitled (the window list then names it after the document).
    CTkMDIChildWnd* AddChild(LPCTSTR lpszTitle, BOOL bUntitled = FALSE);

    CStatusBar m_wndStatusBar;
    std::vector<CDemoDocument*> m_documents;
    UINT m_nLastCommand;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnMenuCommand(UINT nID);
    afx_msg void OnUpdateMenuCommand(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()
};
