/*
 * Caches, for each root window, the permanent windows below it in tree order. Windows takes a new
 * snapshot from PermanentBelow, compares it with the one stored for that root and returns the
 * stored order when both match; otherwise it lists the tree again, filters the listing and stores
 * the new snapshot.
 */
#include "CAfxIdleTree.h"

#include "AfxWindowLayer.h"

#include <algorithm>

namespace {

BOOL CALLBACK CollectWindow(HWND hWnd, LPARAM lParam)
{
    ((std::vector<HWND>*)lParam)->push_back(hWnd);
    return TRUE;
}

} // namespace

std::vector<CAfxIdleTree::Below> CAfxIdleTree::PermanentBelow(HWND hWndRoot, const CHandleMap* pMap)
{
    // The parent links of the process's own windows are read without the server (GA_PARENT).
    std::vector<Below> below;
    std::vector<HANDLE> handles;
    if (pMap != NULL)
        pMap->GetPermanentHandles(handles);
    for (HANDLE h : handles) {
        Below item{(HWND)h, {}};
        // The climb starts at the parent, so the root itself is left out, as is a window whose
        // chain ends without meeting the root. With A below the root and B below A, A gets no
        // parents and B gets {A}.
        for (HWND hParent = ::GetAncestor(item.hWnd, GA_PARENT); hParent != NULL;
             hParent = ::GetAncestor(hParent, GA_PARENT)) {
            if (hParent == hWndRoot) {
                below.push_back(std::move(item));
                break;
            }
            item.parents.push_back(hParent);
        }
    }
    // A fixed order makes snapshots comparable whatever order the map yields, and the binary
    // search in Windows needs it.
    std::sort(below.begin(), below.end(), [](const Below& x, const Below& y) { return x.hWnd < y.hWnd; });
    return below;
}

std::vector<HWND> CAfxIdleTree::Windows(HWND hWndRoot, const CHandleMap* pMap)
{
    // Trees of roots that are gone are dropped.
    m_trees.erase(std::remove_if(m_trees.begin(), m_trees.end(),
                                 [&](const Tree& t) { return t.hWndRoot != hWndRoot && !::IsWindow(t.hWndRoot); }),
                  m_trees.end());
    std::vector<Below> below = PermanentBelow(hWndRoot, pMap);
    auto it = std::find_if(m_trees.begin(), m_trees.end(), [&](const Tree& t) { return t.hWndRoot == hWndRoot; });
    if (it != m_trees.end() && it->below == below)
        return it->order;
    if (it == m_trees.end()) {
        m_trees.push_back(Tree{hWndRoot, {}, {}});
        it = m_trees.end() - 1;
    }
    std::vector<HWND> listed;
    ::EnumChildWindows(hWndRoot, CollectWindow, (LPARAM)&listed);
    m_nListings++;
    it->order.clear();
    // The listing also holds windows without a permanent object; these are skipped.
    for (HWND hWnd : listed) {
        if (std::binary_search(below.begin(), below.end(), Below{hWnd, {}},
                               [](const Below& x, const Below& y) { return x.hWnd < y.hWnd; }))
            it->order.push_back(hWnd);
    }
    // Moved last, as the search above still reads it.
    it->below = std::move(below);
    return it->order;
}
