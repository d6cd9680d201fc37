// A toolbar of the user's own: customizable from its construction, empty at first with an image
// list of its own that grows with every command dropped on it, renamable and deletable from the
// customize sheet's toolbars page, and kept in "CustomBars-Info" so that it comes back at the
// next start (its buttons are saved and restored like those of every customizable bar). It offers
// no command category. Its object is deleted through the customize manager's deferred deletion
// after its window is gone.
#pragma once

#include <afxwin.h>

#include "CTkToolBar.h"

class CTkCustomToolBar : public CTkToolBar {
    DECLARE_DYNCREATE(CTkCustomToolBar)
public:
    CTkCustomToolBar();
    ~CTkCustomToolBar() override;

    // The toolbar's information with the user-defined flag and the rename and delete callbacks.
    void GetBarInfo(TK_BARINFO* pInfo) override;
    void AddCommandCategory(CObArray& arr) override;

    // A new title (also the floating frame's caption); nothing when it is the current one.
    void RenameBar(const CString& strName);
    // Destroys the bar's window and removes its saved layout.
    void DeleteBar();

    CString m_strTitle;     // the name last given through RenameBar
    CImageList m_imageList; // the pictures of the commands dropped on the bar
    CImageList m_imageList2;

protected:
    void PostNcDestroy() override;

    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    DECLARE_MESSAGE_MAP()
};
