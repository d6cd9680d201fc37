// The child windows of a window that UpdateDialogControls visits at every idle time (the bars'
// and dialogs' controls), kept per thread from one idle time to the next. Under Wine listing a
// window's children asks the server once for every child, and the idle update follows every
// burst of messages while the children seldom change. A list is kept while no window of the
// thread was made or destroyed and none was moved to another parent through the library (the
// creation hook counts the former, CWnd::SetParent and AfxNoteWindowTreeChange the latter), and
// while each kept child still exists below the window; both are read without the server. A
// window that the system's SetParent alone moves in is seen with the thread's next such change.
#pragma once

#include <windows.h>

#include <map>
#include <vector>

class CAfxChildWindows {
public:
    // The children of hWndParent from the top, as at their last listing; nChanges is the thread's
    // count of window changes now.
    const std::vector<HWND>& Of(HWND hWndParent, LONG nChanges);

    // The children of hWndParent from the top, listed through the system now.
    static std::vector<HWND> ListNow(HWND hWndParent);

    // How often children were listed through the system (for the tests).
    int GetListings() const { return m_nListings; }

private:
    LONG m_nChanges = -1;
    std::map<HWND, std::vector<HWND>> m_children;
    int m_nListings = 0;
};
