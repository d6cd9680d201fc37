#include "CLateComboBox.h"

#include <usp10.h>

#include "CLateComboAccessible.h"

#include <string>
#include <vector>

const char CLateComboBox::kClassName[] = "MfxLateComboBox";

namespace {

struct LateItem {
    std::string strText;
    LPARAM lData;
};

// What a box keeps until the system's box is made; afterwards only the system's box and the
// height it asked for when its list drops.
struct LateBox {
    HWND hMade = NULL;
    bool bMaking = false;
    DWORD dwStyle = 0;
    // The height the box was asked for: its dropped list's (the system's box takes it so).
    int nDropHeight = 0;
    std::vector<LateItem> items;
    int nSel = -1;
    // A drop-down box's edit field (a drop-down list shows its selected entry).
    std::string strText;
    HFONT hFont = NULL;
    // the height of a line of the font (kept with the font)
    int nLineHeight = 0;
    bool bLimit = false;
    WPARAM nLimit = 0;
    bool bRedraw = true;
    // An owner-drawn list: the field's height as the owner measured it when the box was made, as a
    // font or a height set made it since, and the entries' height; heights set are given to the
    // system's box when it is made.
    int nFieldHeight = 0;
    int nItemHeight = 0;
    bool bFieldHeightSet = false;
    bool bItemHeightSet = false;
};

LateBox* BoxOf(HWND hWnd) { return (LateBox*)::GetWindowLongPtrA(hWnd, 0); }

bool IsDropDownList(const LateBox* pBox) { return (pBox->dwStyle & 3) == CBS_DROPDOWNLIST; }

// A drop-down list whose owner draws its entries, all of one height.
bool IsOwnerDrawn(const LateBox* pBox) { return (pBox->dwStyle & CBS_OWNERDRAWFIXED) != 0; }

// Whether the entries are texts (an owner-drawn box without CBS_HASSTRINGS keeps a value each).
bool HasStrings(const LateBox* pBox) { return !IsOwnerDrawn(pBox) || (pBox->dwStyle & CBS_HASSTRINGS) != 0; }

// Boxes that are made at once: sorted, neither drop-down kind, drawn by their owner other than as
// a drop-down list of entries of one height, or a drop-down box made disabled (its edit field asks
// its parent for its colours itself).
bool MadeAtOnce(DWORD dwStyle)
{
    const DWORD dwKind = dwStyle & 3;
    return (dwKind != CBS_DROPDOWN && dwKind != CBS_DROPDOWNLIST) || (dwStyle & (CBS_OWNERDRAWVARIABLE | CBS_SORT)) != 0 ||
           ((dwStyle & CBS_OWNERDRAWFIXED) != 0 && dwKind != CBS_DROPDOWNLIST) ||
           (dwKind == CBS_DROPDOWN && (dwStyle & WS_DISABLED) != 0);
}

// The height of a line of the font (the screen's system font without one).
int LineHeight(HFONT hFont)
{
    HDC hdc = ::CreateCompatibleDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, hFont != NULL ? (HGDIOBJ)hFont : ::GetStockObject(SYSTEM_FONT));
    TEXTMETRICA tm = {};
    ::GetTextMetricsA(hdc, &tm);
    ::SelectObject(hdc, hOld);
    ::DeleteDC(hdc);
    return tm.tmHeight;
}

// The height of the closed box as the system's box makes it: a line and its padding (an owner-drawn
// list: the field's height) inside a two-pixel sunken edge.
int BoxHeight(const LateBox* pBox)
{
    return IsOwnerDrawn(pBox) && pBox->nFieldHeight > 0 ? pBox->nFieldHeight + 4 : pBox->nLineHeight + 8;
}

// An owner-drawn list asks its owner for the field's and the entries' height as it is made, from
// the line of the font it has then (the system's).
void MeasureOwnerDrawn(HWND hWnd, LateBox* pBox)
{
    const int nText = pBox->nLineHeight + 4;
    RECT client;
    ::GetClientRect(hWnd, &client);
    HWND hParent = ::GetParent(hWnd);
    const UINT nID = (UINT)::GetDlgCtrlID(hWnd);
    MEASUREITEMSTRUCT measure = {ODT_COMBOBOX, nID, (UINT)-1, (UINT)client.right, (UINT)(nText - 6), 0};
    if (hParent != NULL)
        ::SendMessageA(hParent, WM_MEASUREITEM, nID, (LPARAM)&measure);
    pBox->nFieldHeight = 6 + (int)measure.itemHeight;
    measure = {ODT_COMBOBOX, nID, 0, (UINT)client.right, (UINT)nText, 0};
    if (hParent != NULL)
        ::SendMessageA(hParent, WM_MEASUREITEM, nID, (LPARAM)&measure);
    pBox->nItemHeight = (int)measure.itemHeight;
}

// Tells the owner of an owner-drawn box, or of an entry with a value, that the entry goes.
void EntryGone(HWND hWnd, LateBox* pBox, int nIndex)
{
    const LateItem& item = pBox->items[nIndex];
    HWND hParent = ::GetParent(hWnd);
    if (hParent == NULL || (!IsOwnerDrawn(pBox) && item.lData == 0))
        return;
    DELETEITEMSTRUCT gone = {ODT_COMBOBOX, (UINT)::GetDlgCtrlID(hWnd), (UINT)nIndex, hWnd, (ULONG_PTR)item.lData};
    ::SendMessageA(hParent, WM_DELETEITEM, gone.CtlID, (LPARAM)&gone);
}

// The left and right margins of an edit field of the font and width, as the system's edit field
// sets them from its font (none in a field too narrow for them): measured on a field of its own,
// once per thread for each font and for each narrow width (wider fields all take the same).
struct MarginCase {
    LOGFONTA lf;
    int nWidth;
    DWORD dwMargins;
};
thread_local std::vector<MarginCase> t_margins;

DWORD EditMargins(HWND hParent, HFONT hFont, int nWidth)
{
    const int kWide = 100;
    const int nKey = nWidth >= kWide ? kWide : nWidth;
    LOGFONTA lf = {};
    if (hFont != NULL)
        ::GetObjectA(hFont, sizeof lf, &lf);
    for (const MarginCase& c : t_margins)
        if (c.nWidth == nKey && memcmp(&c.lf, &lf, sizeof lf) == 0)
            return c.dwMargins;
    HWND hEdit = ::CreateWindowExA(WS_EX_NOPARENTNOTIFY, "Edit", "", WS_CHILD | ES_AUTOHSCROLL, 0, 0, nKey, 16, hParent,
                                   NULL, (HINSTANCE)::GetWindowLongPtrA(hParent, GWLP_HINSTANCE), NULL);
    DWORD dwMargins = 0;
    if (hEdit != NULL) {
        ::SendMessageA(hEdit, WM_SETFONT, (WPARAM)hFont, FALSE);
        dwMargins = (DWORD)::SendMessageA(hEdit, EM_GETMARGINS, 0, 0);
        ::DestroyWindow(hEdit);
    }
    t_margins.push_back({lf, nKey, dwMargins});
    return dwMargins;
}

// The box drawn as the system's closed box draws it: the sunken edge, the button with its arrow,
// and the field on the colours the parent gives for an edit field (a disabled drop-down list: for a
// static one, its text grey).
void Paint(HWND hWnd, LateBox* pBox, HDC hdc)
{
    const bool bDisabled = (::GetWindowLongA(hWnd, GWL_STYLE) & WS_DISABLED) != 0;
    RECT client;
    ::GetClientRect(hWnd, &client);
    ::DrawEdge(hdc, &client, EDGE_SUNKEN, BF_RECT);
    const int cxButton = ::GetSystemMetrics(SM_CXVSCROLL);
    RECT button = {client.right - 2 - cxButton, 2, client.right - 2, client.bottom - 2};
    if (button.left < 2)
        button.left = 2;
    ::DrawFrameControl(hdc, &button, DFC_SCROLL, DFCS_SCROLLCOMBOBOX | (bDisabled ? DFCS_INACTIVE : 0));

    // (only a drop-down list is drawn disabled: a disabled drop-down box is made, its edit field
    // asks for its colours itself)
    HWND hParent = ::GetParent(hWnd);
    const UINT nColours = bDisabled ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT;
    HBRUSH hBrush = hParent != NULL ? (HBRUSH)::SendMessageA(hParent, nColours, (WPARAM)hdc, (LPARAM)hWnd) : NULL;
    if (hBrush == NULL)
        hBrush = ::GetSysColorBrush(bDisabled ? COLOR_BTNFACE : COLOR_WINDOW);
    if (bDisabled)
        ::SetTextColor(hdc, ::GetSysColor(COLOR_GRAYTEXT));
    RECT field = {2, 2, button.left, client.bottom - 2};
    ::FillRect(hdc, &field, hBrush);

    if (IsOwnerDrawn(pBox)) {
        // The field a pixel inside, on the colours asked for again, and the owner draws the
        // selected entry there, clipped to it.
        RECT item = field;
        ::InflateRect(&item, -1, -1);
        HBRUSH hItemBrush = hParent != NULL ? (HBRUSH)::SendMessageA(hParent, nColours, (WPARAM)hdc, (LPARAM)hWnd) : NULL;
        if (hItemBrush == NULL)
            hItemBrush = hBrush;
        if (bDisabled)
            ::SetTextColor(hdc, ::GetSysColor(COLOR_GRAYTEXT));
        ::FillRect(hdc, &item, hItemBrush);
        HGDIOBJ hOldFont = pBox->hFont != NULL ? ::SelectObject(hdc, pBox->hFont) : NULL;
        const int nSaved = ::SaveDC(hdc);
        ::IntersectClipRect(hdc, item.left, item.top, item.right, item.bottom);
        const bool bSelected = pBox->nSel >= 0 && pBox->nSel < (int)pBox->items.size();
        DRAWITEMSTRUCT draw = {ODT_COMBOBOX,
                               (UINT)::GetDlgCtrlID(hWnd),
                               bSelected ? (UINT)pBox->nSel : (UINT)-1,
                               ODA_DRAWENTIRE,
                               ODS_COMBOBOXEDIT | (bDisabled ? (UINT)ODS_DISABLED : 0u),
                               hWnd,
                               hdc,
                               item,
                               bSelected ? (ULONG_PTR)pBox->items[pBox->nSel].lData : (ULONG_PTR)(LONG_PTR)CB_ERR};
        if (hParent != NULL)
            ::SendMessageA(hParent, WM_DRAWITEM, draw.CtlID, (LPARAM)&draw);
        ::RestoreDC(hdc, nSaved);
        if (hOldFont != NULL)
            ::SelectObject(hdc, hOldFont);
        return;
    }
    HGDIOBJ hOld = ::SelectObject(hdc, pBox->hFont != NULL ? (HGDIOBJ)pBox->hFont : ::GetStockObject(SYSTEM_FONT));
    const int nOldMode = ::SetBkMode(hdc, TRANSPARENT);
    if (IsDropDownList(pBox)) {
        if (pBox->nSel >= 0 && pBox->nSel < (int)pBox->items.size()) {
            const std::string& text = pBox->items[pBox->nSel].strText;
            RECT clip = field;
            ::InflateRect(&clip, -1, -1);
            ::ExtTextOutA(hdc, field.left + 2, field.top + 2, ETO_CLIPPED, &clip, text.c_str(), (UINT)text.size(), NULL);
        }
    } else if (!pBox->strText.empty()) {
        // The edit field lies a pixel inside the field; it lays its line out with the script
        // functions between the font's margins.
        RECT edit = {3, 3, button.left - 1, client.bottom - 3};
        const DWORD dwMargins = EditMargins(hWnd, pBox->hFont, edit.right - edit.left);
        const int nWide = ::MultiByteToWideChar(CP_ACP, 0, pBox->strText.c_str(), (int)pBox->strText.size(), NULL, 0);
        std::wstring wide(nWide, L'\0');
        ::MultiByteToWideChar(CP_ACP, 0, pBox->strText.c_str(), (int)pBox->strText.size(), &wide[0], nWide);
        const int nSaved = ::SaveDC(hdc);
        ::IntersectClipRect(hdc, edit.left, edit.top, edit.right - HIWORD(dwMargins), edit.bottom);
        SCRIPT_STRING_ANALYSIS analysis = NULL;
        if (SUCCEEDED(::ScriptStringAnalyse(hdc, wide.c_str(), nWide, (int)(1.5 * nWide + 16), -1,
                                            SSA_LINK | SSA_FALLBACK | SSA_GLYPHS, -1, NULL, NULL, NULL, NULL, NULL,
                                            &analysis))) {
            ::ScriptStringOut(analysis, edit.left + LOWORD(dwMargins), edit.top, 0, &edit, 0, 0, FALSE);
            ::ScriptStringFree(&analysis);
        }
        ::RestoreDC(hdc, nSaved);
    }
    ::SetBkMode(hdc, nOldMode);
    ::SelectObject(hdc, hOld);
}

int FindEntry(const LateBox* pBox, WPARAM wStart, LPCSTR pszText, bool bExact)
{
    const int nCount = (int)pBox->items.size();
    if (pszText == NULL || *pszText == '\0' || nCount == 0)
        return CB_ERR;
    int nStart = (int)(INT_PTR)wStart;
    if (nStart < -1 || nStart >= nCount)
        nStart = -1;
    const int nLength = lstrlenA(pszText);
    for (int k = 0; k < nCount; ++k) {
        const int i = (nStart + 1 + k) % nCount;
        const std::string& entry = pBox->items[i].strText;
        if (bExact) {
            if (::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry.c_str(), -1, pszText, -1) == CSTR_EQUAL)
                return i;
        } else if ((int)entry.size() >= nLength &&
                   ::CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, entry.c_str(), nLength, pszText, nLength) ==
                       CSTR_EQUAL)
            return i;
    }
    return CB_ERR;
}

void Changed(HWND hWnd, LateBox* pBox)
{
    if (pBox->bRedraw)
        ::InvalidateRect(hWnd, NULL, FALSE);
}

// Selects an entry as the system's box does: -1 takes the selection away (and a drop-down box's
// text); an index outside the entries changes nothing.
LRESULT Select(HWND hWnd, LateBox* pBox, int nIndex)
{
    if (nIndex < -1 || nIndex >= (int)pBox->items.size())
        return CB_ERR;
    pBox->nSel = nIndex;
    if (!IsDropDownList(pBox))
        pBox->strText = nIndex >= 0 ? pBox->items[nIndex].strText : std::string();
    Changed(hWnd, pBox);
    return nIndex >= 0 ? nIndex : CB_ERR;
}

// A box not yet made takes its closed height (after a font or a field height).
void TakeClosedHeight(HWND hWnd, const LateBox* pBox)
{
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    if (rect.bottom - rect.top != BoxHeight(pBox))
        ::SetWindowPos(hWnd, NULL, 0, 0, rect.right - rect.left, BoxHeight(pBox), SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// This window takes the height the system's box chose (for its font).
void TakeMadeHeight(HWND hWnd, LateBox* pBox)
{
    RECT made, rect;
    ::GetWindowRect(pBox->hMade, &made);
    ::GetWindowRect(hWnd, &rect);
    if (made.bottom - made.top == rect.bottom - rect.top)
        return;
    const bool bMaking = pBox->bMaking;
    pBox->bMaking = true; // (no closed height forced on it meanwhile)
    ::SetWindowPos(hWnd, NULL, 0, 0, rect.right - rect.left, made.bottom - made.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    pBox->bMaking = bMaking;
}

// ---- what assistive tools see, the wheel, the drop height --------------------------------------

// The made box's own procedure in front of the system's (kept in the made box's user data): what
// tools ask it directly, answered as the late box answers: named by the late box's label (it is
// the late box's only child, so no label stands before it). A plain subclass: the shared one of
// the common controls looks up a window property for every message, a request to the window
// server each (some 55 when the appointment dialog opens).
LRESULT CALLBACK MadeBoxProc(HWND hMade, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    const WNDPROC pfnSystem = (WNDPROC)::GetWindowLongPtrW(hMade, GWLP_USERDATA);
    if (nMsg == WM_GETOBJECT)
        if (LRESULT lResult = CLateComboAccessible::Answer(hMade, ::GetParent(hMade), hMade, wParam, lParam))
            return lResult;
    return pfnSystem != NULL ? ::CallWindowProcW(pfnSystem, hMade, nMsg, wParam, lParam)
                             : ::DefWindowProcW(hMade, nMsg, wParam, lParam);
}

void SubclassMade(HWND hMade)
{
    ::SetWindowLongPtrW(hMade, GWLP_USERDATA, ::GetWindowLongPtrW(hMade, GWLP_WNDPROC));
    ::SetWindowLongPtrW(hMade, GWLP_WNDPROC, (LONG_PTR)&MadeBoxProc);
}

// A combo box named by its label, made or not.
LRESULT Present(HWND hWnd, const LateBox* pBox, WPARAM wParam, LPARAM lParam)
{
    if (LRESULT lResult = CLateComboAccessible::Answer(hWnd, hWnd, pBox->hMade, wParam, lParam))
        return lResult;
    return ::DefWindowProcA(hWnd, WM_GETOBJECT, wParam, lParam);
}

// ---- making the system's box -------------------------------------------------------------------

HWND MakeBox(HWND hWnd, LateBox* pBox)
{
    if (pBox->hMade != NULL || pBox->bMaking)
        return pBox->hMade;
    pBox->bMaking = true;
    RECT client;
    ::GetClientRect(hWnd, &client);
    const DWORD dwOwn = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE);
    const DWORD dwStyle = WS_CHILD | WS_VISIBLE | (dwOwn & WS_DISABLED) | (pBox->dwStyle & (0xFFFF | WS_VSCROLL | WS_HSCROLL));
    HWND hMade = ::CreateWindowExA(WS_EX_NOPARENTNOTIFY, "ComboBox", "", dwStyle, 0, 0, client.right, pBox->nDropHeight, hWnd,
                                   (HMENU)(INT_PTR)::GetDlgCtrlID(hWnd),
                                   (HINSTANCE)::GetWindowLongPtrA(hWnd, GWLP_HINSTANCE), NULL);
    if (hMade == NULL) {
        pBox->bMaking = false;
        return NULL;
    }
    ::SendMessageA(hMade, WM_SETFONT, (WPARAM)pBox->hFont, FALSE);
    if (pBox->bLimit)
        ::SendMessageA(hMade, CB_LIMITTEXT, pBox->nLimit, 0);
    if (pBox->bFieldHeightSet)
        ::SendMessageA(hMade, CB_SETITEMHEIGHT, (WPARAM)-1, pBox->nFieldHeight - 2);
    if (pBox->bItemHeightSet)
        ::SendMessageA(hMade, CB_SETITEMHEIGHT, 0, pBox->nItemHeight);
    for (size_t i = 0; i < pBox->items.size(); ++i) {
        if (!HasStrings(pBox)) {
            // (an entry of a box without texts is its value)
            ::SendMessageA(hMade, CB_INSERTSTRING, (WPARAM)i, pBox->items[i].lData);
            continue;
        }
        ::SendMessageA(hMade, CB_INSERTSTRING, (WPARAM)i, (LPARAM)pBox->items[i].strText.c_str());
        if (pBox->items[i].lData != 0)
            ::SendMessageA(hMade, CB_SETITEMDATA, (WPARAM)i, pBox->items[i].lData);
    }
    if (pBox->nSel >= 0)
        ::SendMessageA(hMade, CB_SETCURSEL, (WPARAM)pBox->nSel, 0);
    if (!IsDropDownList(pBox) && (pBox->nSel < 0 || pBox->strText != pBox->items[pBox->nSel].strText))
        ::SendMessageA(hMade, WM_SETTEXT, 0, (LPARAM)pBox->strText.c_str());
    if (!pBox->bRedraw)
        ::SendMessageA(hMade, WM_SETREDRAW, FALSE, 0);
    pBox->items.clear();
    pBox->items.shrink_to_fit();
    pBox->strText.clear();
    pBox->hMade = hMade;
    SubclassMade(hMade);
    TakeMadeHeight(hWnd, pBox);
    pBox->bMaking = false;
    return hMade;
}

// The wheel turns the selection as over the system's box: the box is used, so it is made, and
// takes the wheel itself (it changes its entry and tells the dialog).
LRESULT Wheel(HWND hWnd, LateBox* pBox, WPARAM wParam, LPARAM lParam)
{
    if (HWND hMade = MakeBox(hWnd, pBox))
        return ::SendMessageA(hMade, WM_MOUSEWHEEL, wParam, lParam);
    return ::DefWindowProcA(hWnd, WM_MOUSEWHEEL, wParam, lParam);
}

// A drop height asked for once the system's box is made goes to it at once (a change of the
// width alone gives it with WM_SIZE).
void GiveDropHeight(const LateBox* pBox)
{
    RECT made;
    ::GetWindowRect(pBox->hMade, &made);
    ::SetWindowPos(pBox->hMade, NULL, 0, 0, made.right - made.left, pBox->nDropHeight,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The messages a box not yet made answers itself; TRUE with *pResult set when it did.
BOOL Answer(HWND hWnd, LateBox* pBox, UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const int nCount = (int)pBox->items.size();
    const int nIndex = (int)(INT_PTR)wParam;
    switch (nMsg) {
    case WM_GETTEXT:
    case WM_GETTEXTLENGTH: {
        const std::string& text = IsDropDownList(pBox)
                                      ? (pBox->nSel >= 0 ? pBox->items[pBox->nSel].strText : pBox->strText)
                                      : pBox->strText;
        if (nMsg == WM_GETTEXTLENGTH) {
            *pResult = (LRESULT)text.size();
            return TRUE;
        }
        if (wParam == 0 || lParam == 0) {
            *pResult = 0;
            return TRUE;
        }
        const size_t nCopy = text.size() < wParam - 1 ? text.size() : wParam - 1;
        memcpy((char*)lParam, text.c_str(), nCopy);
        ((char*)lParam)[nCopy] = '\0';
        *pResult = (LRESULT)nCopy;
        return TRUE;
    }
    case WM_SETTEXT:
        if (IsDropDownList(pBox))
            return FALSE;
        pBox->strText = lParam != 0 ? (LPCSTR)lParam : "";
        Changed(hWnd, pBox);
        *pResult = TRUE;
        return TRUE;
    case CB_ADDSTRING:
    case CB_INSERTSTRING: {
        if (lParam == 0 && HasStrings(pBox))
            return FALSE;
        int nAt = nMsg == CB_ADDSTRING ? -1 : nIndex;
        if (nAt < -1 || nAt > nCount) {
            *pResult = CB_ERR;
            return TRUE;
        }
        if (nAt == -1)
            nAt = nCount;
        pBox->items.insert(pBox->items.begin() + nAt,
                           HasStrings(pBox) ? LateItem{(LPCSTR)lParam, 0} : LateItem{std::string(), lParam});
        if (pBox->nSel >= nAt)
            ++pBox->nSel;
        *pResult = nAt;
        return TRUE;
    }
    case CB_DELETESTRING:
        if (nIndex < 0 || nIndex >= nCount) {
            *pResult = CB_ERR;
            return TRUE;
        }
        EntryGone(hWnd, pBox, nIndex);
        pBox->items.erase(pBox->items.begin() + nIndex);
        if (nIndex < pBox->nSel)
            --pBox->nSel;
        else if (nIndex == pBox->nSel) {
            pBox->nSel = -1;
            Changed(hWnd, pBox);
        }
        *pResult = nCount - 1;
        return TRUE;
    case CB_RESETCONTENT:
        for (int i = nCount - 1; i >= 0; --i)
            EntryGone(hWnd, pBox, i);
        pBox->items.clear();
        pBox->nSel = -1;
        pBox->strText.clear();
        Changed(hWnd, pBox);
        *pResult = TRUE;
        return TRUE;
    case CB_GETCOUNT:
        *pResult = nCount;
        return TRUE;
    case CB_GETCURSEL:
        *pResult = pBox->nSel;
        return TRUE;
    case CB_SETCURSEL:
        *pResult = Select(hWnd, pBox, nIndex);
        return TRUE;
    case CB_SELECTSTRING: {
        if (!HasStrings(pBox))
            return FALSE;
        const int nFound = FindEntry(pBox, wParam, (LPCSTR)lParam, false);
        *pResult = nFound >= 0 ? Select(hWnd, pBox, nFound) : CB_ERR;
        return TRUE;
    }
    case CB_FINDSTRING:
    case CB_FINDSTRINGEXACT:
        if (!HasStrings(pBox))
            return FALSE;
        *pResult = FindEntry(pBox, wParam, (LPCSTR)lParam, nMsg == CB_FINDSTRINGEXACT);
        return TRUE;
    case CB_GETLBTEXT:
    case CB_GETLBTEXTLEN:
        if (!HasStrings(pBox))
            return FALSE;
        if (nIndex < 0 || nIndex >= nCount) {
            *pResult = CB_ERR;
            return TRUE;
        }
        if (nMsg == CB_GETLBTEXT) {
            if (lParam == 0)
                return FALSE;
            memcpy((char*)lParam, pBox->items[nIndex].strText.c_str(), pBox->items[nIndex].strText.size() + 1);
        }
        *pResult = (LRESULT)pBox->items[nIndex].strText.size();
        return TRUE;
    case CB_GETITEMDATA:
        *pResult = nIndex >= 0 && nIndex < nCount ? pBox->items[nIndex].lData : CB_ERR;
        return TRUE;
    case CB_SETITEMDATA:
        if (nIndex < 0 || nIndex >= nCount) {
            *pResult = CB_ERR;
            return TRUE;
        }
        pBox->items[nIndex].lData = lParam;
        *pResult = TRUE;
        return TRUE;
    case CB_LIMITTEXT:
        if (!IsDropDownList(pBox)) {
            pBox->bLimit = true;
            pBox->nLimit = wParam;
            *pResult = 0;
        } else
            *pResult = TRUE;
        return TRUE;
    case CB_GETDROPPEDSTATE:
    case CB_GETEXTENDEDUI:
        *pResult = FALSE;
        return TRUE;
    case CB_GETITEMHEIGHT:
        if (nIndex < -1)
            return FALSE;
        if (IsOwnerDrawn(pBox))
            *pResult = nIndex == -1 ? pBox->nFieldHeight : pBox->nItemHeight;
        else
            *pResult = pBox->nLineHeight + (nIndex == -1 ? 4 : 0);
        return TRUE;
    case CB_SETITEMHEIGHT:
        if (!IsOwnerDrawn(pBox) || nIndex < -1)
            return FALSE;
        if (nIndex == -1) {
            if (lParam >= 32768) {
                *pResult = CB_ERR;
                return TRUE;
            }
            // (the system's box keeps the value and two more)
            pBox->bFieldHeightSet = true;
            pBox->nFieldHeight = (int)lParam + 2;
            TakeClosedHeight(hWnd, pBox);
            Changed(hWnd, pBox);
            *pResult = lParam;
            return TRUE;
        }
        if (lParam > 255) {
            *pResult = CB_ERR;
            return TRUE;
        }
        pBox->bItemHeightSet = true;
        pBox->nItemHeight = (int)lParam;
        *pResult = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

// An owner-drawn item's message of the system's box, to the dialog naming this window, by which
// the owner knows the box (the system's box is its only child, also while it is being made).
template <class Item> LRESULT PassUpItem(HWND hWnd, HWND hParent, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    Item item = *(const Item*)lParam;
    item.hwndItem = hWnd;
    return hParent != NULL ? ::SendMessageA(hParent, nMsg, wParam, (LPARAM)&item) : 0;
}

// The messages of the system's box that go to the dialog as from this window.
BOOL PassUp(HWND hWnd, LateBox* pBox, UINT nMsg, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    HWND hParent = ::GetParent(hWnd);
    switch (nMsg) {
    case WM_COMMAND:
        *pResult = 0;
        if (!pBox->bMaking && hParent != NULL && (HWND)lParam == pBox->hMade)
            *pResult = ::SendMessageA(hParent, WM_COMMAND, wParam, (LPARAM)hWnd);
        return TRUE;
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
        *pResult = hParent != NULL ? ::SendMessageA(hParent, nMsg, wParam, (HWND)lParam == pBox->hMade ? (LPARAM)hWnd : lParam) : 0;
        return TRUE;
    case WM_DRAWITEM:
        *pResult = PassUpItem<DRAWITEMSTRUCT>(hWnd, hParent, nMsg, wParam, lParam);
        return TRUE;
    case WM_DELETEITEM:
        *pResult = PassUpItem<DELETEITEMSTRUCT>(hWnd, hParent, nMsg, wParam, lParam);
        return TRUE;
    case WM_COMPAREITEM:
        *pResult = PassUpItem<COMPAREITEMSTRUCT>(hWnd, hParent, nMsg, wParam, lParam);
        return TRUE;
    case WM_MEASUREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
        *pResult = hParent != NULL ? ::SendMessageA(hParent, nMsg, wParam, lParam) : 0;
        return TRUE;
    default:
        return FALSE;
    }
}

// The combo box's, edit field's, key and clipboard messages, and a text set.
bool IsBoxMessage(UINT nMsg)
{
    return (nMsg >= CB_GETEDITSEL && nMsg < 0x0180) || (nMsg >= EM_GETSEL && nMsg <= 0x00FF) ||
           (nMsg >= WM_KEYFIRST && nMsg <= WM_KEYLAST) || (nMsg >= WM_CUT && nMsg <= WM_UNDO) || nMsg == WM_SETTEXT;
}

bool IsButtonDown(UINT nMsg)
{
    return nMsg == WM_LBUTTONDOWN || nMsg == WM_LBUTTONDBLCLK || nMsg == WM_RBUTTONDOWN || nMsg == WM_MBUTTONDOWN;
}

// Whether a message of this kind goes to the system's box once it is made (a click goes to the
// part under it).
bool GoesToTheBox(UINT nMsg)
{
    return IsBoxMessage(nMsg) || nMsg >= WM_USER || nMsg == WM_GETTEXT || nMsg == WM_GETTEXTLENGTH ||
           nMsg == WM_SETFONT || nMsg == WM_GETFONT || nMsg == WM_SETREDRAW || nMsg == WM_GETDLGCODE;
}

// A message that makes the system's box before a box not yet made answers it.
bool MakesTheBox(UINT nMsg) { return IsBoxMessage(nMsg) || IsButtonDown(nMsg); }

} // namespace

BOOL CLateComboBox::Register()
{
    static const ATOM s_atom = [] {
        WNDCLASSA wc = {};
        wc.style = CS_GLOBALCLASS | CS_DBLCLKS | CS_PARENTDC;
        wc.lpfnWndProc = WindowProc;
        wc.cbWndExtra = sizeof(LateBox*);
        wc.hInstance = ::GetModuleHandleA(NULL);
        wc.hCursor = ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW);
        wc.lpszClassName = kClassName;
        ATOM atom = ::RegisterClassA(&wc);
        if (atom == 0 && ::GetLastError() == ERROR_CLASS_ALREADY_EXISTS)
            atom = (ATOM)::GetClassInfoA(wc.hInstance, kClassName, &wc);
        return atom;
    }();
    return s_atom != 0;
}

namespace {

// The kept state of a late box; NULL for any other window.
LateBox* LateBoxOf(HWND hWnd)
{
    char szClass[32] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    return lstrcmpiA(szClass, CLateComboBox::kClassName) == 0 ? BoxOf(hWnd) : NULL;
}

} // namespace

HWND CLateComboBox::Made(HWND hBox)
{
    LateBox* pBox = LateBoxOf(hBox);
    return pBox != NULL ? MakeBox(hBox, pBox) : hBox;
}

BOOL CLateComboBox::IsMade(HWND hBox)
{
    LateBox* pBox = LateBoxOf(hBox);
    return pBox != NULL && pBox->hMade != NULL;
}

LRESULT CALLBACK CLateComboBox::WindowProc(HWND hWnd, UINT nMsg, WPARAM wParam, LPARAM lParam)
{
    LateBox* pBox = BoxOf(hWnd);
    if (nMsg == WM_NCCREATE) {
        const CREATESTRUCTA* pCreate = (const CREATESTRUCTA*)lParam;
        pBox = new LateBox;
        pBox->dwStyle = (DWORD)pCreate->style;
        pBox->nDropHeight = pCreate->cy;
        pBox->nLineHeight = LineHeight(NULL);
        if (pCreate->lpszName != NULL && !IS_INTRESOURCE(pCreate->lpszName) && (pCreate->style & 3) == CBS_DROPDOWN)
            pBox->strText = pCreate->lpszName;
        ::SetWindowLongPtrA(hWnd, 0, (LONG_PTR)pBox);
        // (the scroll bars are the list's: this window has none)
        ::SetWindowLongA(hWnd, GWL_STYLE, (LONG)(pCreate->style & ~(WS_VSCROLL | WS_HSCROLL)));
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    if (pBox == NULL)
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);

    LRESULT result = 0;
    switch (nMsg) {
    case WM_CREATE: {
        // The closed box's height (an owner-drawn list's as its owner measures it); a box of the
        // kinds kept made at once.
        if (IsOwnerDrawn(pBox) && !MadeAtOnce(pBox->dwStyle))
            MeasureOwnerDrawn(hWnd, pBox);
        ::SetWindowPos(hWnd, NULL, 0, 0, ((const CREATESTRUCTA*)lParam)->cx, BoxHeight(pBox),
                       SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        if (MadeAtOnce(pBox->dwStyle))
            if (MakeBox(hWnd, pBox) == NULL)
                return -1;
        return 0;
    }
    case WM_DESTROY:
        // (the entries go with the box: its owner hears of them as of a system box's)
        if (pBox->hMade == NULL)
            for (int i = (int)pBox->items.size() - 1; i >= 0; --i)
                EntryGone(hWnd, pBox, i);
        pBox->items.clear();
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    case WM_NCDESTROY:
        ::SetWindowLongPtrA(hWnd, 0, 0);
        delete pBox;
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    case WM_WINDOWPOSCHANGING: {
        // The box keeps its closed height; a greater one asked for is its dropped list's.
        WINDOWPOS* pPos = (WINDOWPOS*)lParam;
        if (!(pPos->flags & SWP_NOSIZE) && !pBox->bMaking) {
            RECT rect;
            ::GetWindowRect(hWnd, &rect);
            const int nHeight = pBox->hMade != NULL ? rect.bottom - rect.top : BoxHeight(pBox);
            if (pPos->cy > nHeight && pPos->cy != rect.bottom - rect.top && pPos->cy != pBox->nDropHeight) {
                pBox->nDropHeight = pPos->cy;
                if (pBox->hMade != NULL)
                    GiveDropHeight(pBox);
            }
            pPos->cy = nHeight;
        }
        return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }
    case WM_SIZE:
        if (pBox->hMade != NULL && !pBox->bMaking) {
            RECT made;
            ::GetWindowRect(pBox->hMade, &made);
            if (made.right - made.left != LOWORD(lParam))
                ::SetWindowPos(pBox->hMade, NULL, 0, 0, LOWORD(lParam), pBox->nDropHeight,
                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
        return 0;
    case WM_SETFOCUS:
        if (HWND hMade = MakeBox(hWnd, pBox))
            ::SetFocus(hMade);
        return 0;
    case WM_ENABLE:
        if (pBox->hMade == NULL && !wParam && MadeAtOnce(pBox->dwStyle | WS_DISABLED))
            MakeBox(hWnd, pBox);
        if (pBox->hMade != NULL)
            ::EnableWindow(pBox->hMade, (BOOL)wParam);
        else if (pBox->bRedraw)
            ::InvalidateRect(hWnd, NULL, FALSE);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETOBJECT:
        return Present(hWnd, pBox, wParam, lParam);
    case WM_MOUSEWHEEL:
        return Wheel(hWnd, pBox, wParam, lParam);
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC hdc = ::BeginPaint(hWnd, &ps);
        if (pBox->hMade == NULL && hdc != NULL)
            Paint(hWnd, pBox, hdc);
        ::EndPaint(hWnd, &ps);
        return 0;
    }
    case WM_PRINTCLIENT:
        if (pBox->hMade == NULL)
            Paint(hWnd, pBox, (HDC)wParam);
        return 0;
    default:
        break;
    }

    // What the system's box asks its owner while it is made goes up as afterwards.
    if (pBox->hMade == NULL && pBox->bMaking && PassUp(hWnd, pBox, nMsg, wParam, lParam, &result))
        return result;
    if (pBox->hMade == NULL) {
        switch (nMsg) {
        case WM_SETFONT: {
            pBox->hFont = (HFONT)wParam;
            pBox->nLineHeight = LineHeight(pBox->hFont);
            if (IsOwnerDrawn(pBox)) {
                // (a font sets an owner-drawn field's height anew, as the system's box does, over
                // what was measured or set)
                pBox->nFieldHeight = pBox->nLineHeight + 4;
                pBox->bFieldHeightSet = false;
            }
            TakeClosedHeight(hWnd, pBox);
            if (LOWORD(lParam))
                ::InvalidateRect(hWnd, NULL, FALSE);
            return 0;
        }
        case WM_GETFONT:
            return (LRESULT)pBox->hFont;
        case WM_SETREDRAW:
            pBox->bRedraw = wParam != 0;
            if (pBox->bRedraw && ::IsWindowVisible(hWnd))
                ::InvalidateRect(hWnd, NULL, FALSE);
            return 0;
        case WM_GETDLGCODE:
            return DLGC_WANTARROWS | DLGC_WANTCHARS;
        default:
            break;
        }
        if (Answer(hWnd, pBox, nMsg, wParam, lParam, &result))
            return result;
        if (!MakesTheBox(nMsg) || MakeBox(hWnd, pBox) == NULL)
            return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
    }

    if (IsButtonDown(nMsg)) {
        // A click goes to the part of the system's box under it (its edit field or the box).
        POINT point = {(short)LOWORD(lParam), (short)HIWORD(lParam)};
        ::MapWindowPoints(hWnd, pBox->hMade, &point, 1);
        HWND hTarget = ::ChildWindowFromPointEx(pBox->hMade, point, CWP_SKIPINVISIBLE);
        if (hTarget == NULL)
            hTarget = pBox->hMade;
        ::MapWindowPoints(pBox->hMade, hTarget, &point, 1);
        return ::SendMessageA(hTarget, nMsg, wParam, MAKELPARAM(point.x, point.y));
    }

    if (PassUp(hWnd, pBox, nMsg, wParam, lParam, &result))
        return result;
    if (GoesToTheBox(nMsg)) {
        const LRESULT answer = ::SendMessageA(pBox->hMade, nMsg, wParam, lParam);
        if (nMsg == WM_SETFONT)
            TakeMadeHeight(hWnd, pBox);
        return answer;
    }
    return ::DefWindowProcA(hWnd, nMsg, wParam, lParam);
}
