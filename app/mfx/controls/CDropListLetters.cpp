#include "CDropListLetters.h"

#include <afxwin.h>
#include <commctrl.h>

#include <mutex>
#include <unordered_map>

namespace {

// The procedure each taken box had before it was taken. A plain subclass kept in this table: the
// shared subclass of the common controls looks up a window property for every message, a request
// to the window server each, for every message of every combo box.
std::mutex g_takenLock;
std::unordered_map<HWND, WNDPROC> g_taken;

WNDPROC FormerProc(HWND hCombo)
{
    std::lock_guard<std::mutex> lock(g_takenLock);
    const auto it = g_taken.find(hCombo);
    return it != g_taken.end() ? it->second : NULL;
}

bool IsClass(HWND hWnd, const char* pszClass)
{
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    return lstrcmpiA(szClass, pszClass) == 0;
}

bool BeginsWith(const WCHAR* pszText, WCHAR chLetter)
{
    WCHAR szFirst[2] = {pszText[0], 0}, szLetter[2] = {chLetter, 0};
    ::CharUpperW(szFirst);
    ::CharUpperW(szLetter);
    return szFirst[0] != 0 && szFirst[0] == szLetter[0];
}

// The entry of an extended combo box after nCurrent (coming round to it) whose text begins with
// the letter; CB_ERR when none does.
int FindInExtendedBox(HWND hExtended, int nCurrent, WCHAR chLetter)
{
    const int nCount = (int)::SendMessageW(hExtended, CB_GETCOUNT, 0, 0);
    for (int nStep = 1; nStep <= nCount; ++nStep) {
        const int nItem = ((nCurrent < 0 ? -1 : nCurrent) + nStep) % nCount;
        WCHAR szText[260] = L"";
        COMBOBOXEXITEMW item = {};
        item.mask = CBEIF_TEXT;
        item.iItem = nItem;
        item.pszText = szText;
        item.cchTextMax = (int)(sizeof szText / sizeof szText[0]);
        if (::SendMessageW(hExtended, CBEM_GETITEMW, 0, (LPARAM)&item) && BeginsWith(szText, chLetter))
            return nItem;
    }
    return CB_ERR;
}

// The letter chooses the next entry that begins with it (the search begins after the current
// entry and comes round to it: the letter again goes on); nothing when none does.
void ChooseByLetter(HWND hCombo, WCHAR chLetter)
{
    const DWORD dwStyle = (DWORD)::GetWindowLongW(hCombo, GWL_STYLE);
    const bool bTexts = (dwStyle & (CBS_OWNERDRAWFIXED | CBS_OWNERDRAWVARIABLE)) == 0 || (dwStyle & CBS_HASSTRINGS) != 0;
    HWND hParent = ::GetParent(hCombo);
    const int nCurrent = (int)::SendMessageW(hCombo, CB_GETCURSEL, 0, 0);
    int nFound = CB_ERR;
    if (bTexts) {
        const WCHAR szLetter[2] = {chLetter, 0};
        nFound = (int)::SendMessageW(hCombo, CB_FINDSTRING, (WPARAM)nCurrent, (LPARAM)szLetter);
    } else if (hParent != NULL && IsClass(hParent, WC_COMBOBOXEXA)) {
        // (the entries of an extended box are its own; the box inside holds their values)
        nFound = FindInExtendedBox(hParent, nCurrent, chLetter);
    }
    if (nFound == CB_ERR || nFound == nCurrent)
        return;
    ::SendMessageW(hCombo, CB_SETCURSEL, (WPARAM)nFound, 0);
    if (hParent != NULL)
        ::SendMessageW(hParent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(hCombo), CBN_SELCHANGE), (LPARAM)hCombo);
}

} // namespace

LRESULT CALLBACK CDropListLetters::BoxProc(HWND hCombo, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    // (a drop-down box's letters go to its edit field and never come here)
    if (nMsg == WM_CHAR && wParam >= L' ' && (::GetWindowLongW(hCombo, GWL_STYLE) & 3) == CBS_DROPDOWNLIST &&
        ::SendMessageW(hCombo, CB_GETDROPPEDSTATE, 0, 0)) {
        ChooseByLetter(hCombo, (WCHAR)wParam);
        return 0;
    }
    const WNDPROC pfnFormer = FormerProc(hCombo);
    const LRESULT lResult = pfnFormer != NULL ? ::CallWindowProcW(pfnFormer, hCombo, nMsg, wParam, lParam)
                                              : ::DefWindowProcW(hCombo, nMsg, wParam, lParam);
    if (nMsg == WM_NCDESTROY) {
        std::lock_guard<std::mutex> lock(g_takenLock);
        g_taken.erase(hCombo);
    }
    return lResult;
}

void CDropListLetters::Attach(HWND hCombo)
{
    std::lock_guard<std::mutex> lock(g_takenLock);
    if (g_taken.count(hCombo) != 0)
        return;
    const WNDPROC pfnFormer = (WNDPROC)::GetWindowLongPtrW(hCombo, GWLP_WNDPROC);
    if (pfnFormer == &BoxProc)
        return;
    g_taken[hCombo] = pfnFormer;
    ::SetWindowLongPtrW(hCombo, GWLP_WNDPROC, (LONG_PTR)&BoxProc);
}

void CALLBACK CDropListLetters::Watch(int nCode, WPARAM wParam, LPARAM)
{
    // (the window exists with its class; it has not yet had its first message)
    if (nCode == HCBT_CREATEWND && IsClass((HWND)wParam, "ComboBox")) {
        {
            // (a handle taken before belongs to a window gone without its last message to us)
            std::lock_guard<std::mutex> lock(g_takenLock);
            g_taken.erase((HWND)wParam);
        }
        Attach((HWND)wParam);
    }
}

BOOL CDropListLetters::WatchThread() { return AfxAddWindowWatch(Watch); }
