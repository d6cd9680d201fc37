/*
 * Ties groups of page windows to the selection of a tree. InsertPageItem stores the record as the
 * item's data, OnSelChanged reads it back to show and hide pages, and OnDeleteItem frees it.
 * OnDestroy empties the tree while its window can still send the delete notifications.
 */
#include "CMfxPageTree.h"

CMfxPageTree::CPageRecord::CPageRecord() {}

CMfxPageTree::CPageRecord::~CPageRecord() {}

BEGIN_MESSAGE_MAP(CMfxPageTree, CTreeCtrl)
    ON_NOTIFY_REFLECT(TVN_SELCHANGED, OnSelChanged)
    ON_NOTIFY_REFLECT(TVN_DELETEITEM, OnDeleteItem)
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CMfxPageTree::CMfxPageTree() {}

CMfxPageTree::~CMfxPageTree() {}

HTREEITEM CMfxPageTree::InsertPageItem(LPCTSTR pszText, CPageRecord* pRecord, HTREEITEM hParent)
{
    TVINSERTSTRUCTA insert;
    memset(&insert, 0, sizeof(insert));
    insert.hParent = hParent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM;
    insert.item.pszText = (LPSTR)pszText;
    insert.item.lParam = (LPARAM)pRecord;
    HTREEITEM hItem = InsertItem(&insert);
    // Ownership passes to this method even when it fails, so the caller must not touch pRecord
    // after a NULL result.
    if (hItem == NULL)
        delete pRecord; // the record belongs to the item it was meant for
    return hItem;
}

void CMfxPageTree::ShowPages(CPageRecord* pRecord, int nCmdShow)
{
    if (pRecord == NULL)
        return;
    for (POSITION pos = pRecord->m_pages.GetHeadPosition(); pos != NULL;) {
        CWnd* pPage = (CWnd*)pRecord->m_pages.GetNext(pos);
        // Pages whose window isn't created yet, or is already destroyed, are skipped.
        if (pPage != NULL && pPage->GetSafeHwnd() != NULL)
            pPage->ShowWindow(nCmdShow);
    }
}

void CMfxPageTree::OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWA* pNM = (NMTREEVIEWA*)pNMHDR;
    CPageRecord* pNew = pNM->itemNew.hItem != NULL ? (CPageRecord*)GetItemData(pNM->itemNew.hItem) : NULL;
    CPageRecord* pOld = pNM->itemOld.hItem != NULL ? (CPageRecord*)GetItemData(pNM->itemOld.hItem) : NULL;
    ShowPages(pNew, SW_SHOW);
    // With the same record on both sides, hiding would undo the showing just done.
    if (pOld != pNew)
        ShowPages(pOld, SW_HIDE);
    *pResult = 0;
}

void CMfxPageTree::OnDeleteItem(NMHDR* pNMHDR, LRESULT* pResult)
{
    NMTREEVIEWA* pNM = (NMTREEVIEWA*)pNMHDR;
    delete (CPageRecord*)pNM->itemOld.lParam;
    *pResult = 0;
}

void CMfxPageTree::OnDestroy()
{
    DeleteAllItems();
    CTreeCtrl::OnDestroy();
}
