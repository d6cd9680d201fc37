// A tree control whose items show and hide groups of page windows: every item's data is a record
// owned by the item (deleted with it) whose page group lists the page windows. Selecting an item
// shows its pages and hides those of the item selected before.
#pragma once

#include <afxwin.h>
#include <afxcmn.h>

class CMfxPageTree : public CTreeCtrl {
public:
    // The data record of an item: its page group. Deleted through the virtual destructor when the
    // item is deleted; derived records may carry more.
    class CPageRecord {
    public:
        CPageRecord();
        virtual ~CPageRecord();
        CPtrList m_pages; // CWnd* of the page windows
    };

    CMfxPageTree();
    virtual ~CMfxPageTree();

    // Inserts an item that owns pRecord (NULL: an item without pages).
    HTREEITEM InsertPageItem(LPCTSTR pszText, CPageRecord* pRecord, HTREEITEM hParent = TVI_ROOT);

protected:
    static void ShowPages(CPageRecord* pRecord, int nCmdShow);

    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
