/*
 * Gives a window's children from a kept list while the change count is the same and each kept
 * child passes its check, and lists them anew otherwise.
 */
#include "CAfxChildWindows.h"

const std::vector<HWND>& CAfxChildWindows::Of(HWND hWndParent, LONG nChanges)
{
    // One count serves all parents: a change under one drops every list.
    if (nChanges != m_nChanges) {
        m_children.clear();
        m_nChanges = nChanges;
    }
    auto it = m_children.find(hWndParent);
    if (it != m_children.end()) {
        // (the process's own windows: existence and parent read without the server)
        bool bKept = true;
        for (HWND hWnd : it->second)
            if (!::IsWindow(hWnd) || ::GetAncestor(hWnd, GA_PARENT) != hWndParent) {
                bKept = false;
                break;
            }
        if (bKept)
            return it->second;
    }
    // The caller's reference points into the map, so a later call may refill or drop it.
    std::vector<HWND>& children = m_children[hWndParent];
    children = ListNow(hWndParent);
    m_nListings++;
    return children;
}

std::vector<HWND> CAfxChildWindows::ListNow(HWND hWndParent)
{
    std::vector<HWND> children;
    for (HWND hWnd = ::GetTopWindow(hWndParent); hWnd != NULL; hWnd = ::GetWindow(hWnd, GW_HWNDNEXT))
        children.push_back(hWnd);
    return children;
}
