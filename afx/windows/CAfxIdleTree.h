// The windows that the idle update (WM_IDLEUPDATECMDUI, deep, to objects only) reaches below a
// root window, kept per thread from one idle time to the next. Under Wine listing a tree asks the
// server once for every window in it, and the idle update follows every burst of messages while
// the tree seldom changes between two of them. The tree is listed anew only when the thread's
// permanent windows below the root or the parents above them changed: both are read from the
// process's own window data, without the server.
#pragma once

#include <windows.h>

#include <vector>

class CHandleMap;

class CAfxIdleTree {
public:
    // The permanent windows of pMap below hWndRoot in the tree's order at its last listing (each
    // window before its children, siblings from the top). Siblings restacked since then while no
    // permanent window came or went below the root and none of their parents changed keep the
    // order they had then.
    std::vector<HWND> Windows(HWND hWndRoot, const CHandleMap* pMap);

    // How often the tree below a root was listed through the system (for the tests).
    int GetListings() const { return m_nListings; }

private:
    struct Below {
        HWND hWnd;
        // its parents from its own up to the root's child
        std::vector<HWND> parents;
        bool operator==(const Below& other) const { return hWnd == other.hWnd && parents == other.parents; }
    };
    struct Tree {
        HWND hWndRoot;
        std::vector<Below> below; // sorted by handle
        std::vector<HWND> order;  // the tree's order
    };
    static std::vector<Below> PermanentBelow(HWND hWndRoot, const CHandleMap* pMap);

    std::vector<Tree> m_trees;
    int m_nListings = 0;
};
