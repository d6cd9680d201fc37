/*
 * Wraps a browse control's window in a C++ object: requests go out as window messages through
 * SendMsg, and events come back through one static callback. Attach stores the wrapper's address
 * in a window property and registers EventCallback, which finds the wrapper again and hands the
 * event to DispatchEvent, where a virtual method is chosen by number. Derived classes override
 * those methods; the defaults mostly do nothing, except that selection changes and double clicks
 * are reported to the owner window. Detach undoes the link, after which requests answer
 * BRW_NO_CONTROL and events are ignored.
 */
#include "CBrowserListWrapper.h"

#include <string.h>

#include <vector>

#include "MfxWindows.h"

namespace {

const char kContainerProperty[] = "BrowserContainer";

// A card window passes its list's notifications on to its own parent.
BOOL IsCardWindow(HWND hWnd)
{
    char szClass[64] = "";
    if (hWnd == NULL || GetClassNameA(hWnd, szClass, sizeof(szClass)) == 0)
        return FALSE;
    // Only the first eight characters count, in either case, so longer class names with this
    // beginning match too.
    return _strnicmp(szClass, "VLMRCARD", 8) == 0;
}

} // namespace

// Events that arrive while this constructor runs reach the base handlers, not a derived class's
// overrides, because the derived part does not exist yet.
CBrowserListWrapper::CBrowserListWrapper(HWND hControl, BOOL bAttachEvents, HWND hOwner)
    : m_hControl(NULL), m_hOwner(NULL), m_pfnCallback(NULL), m_bEvent16(FALSE)
{
    Attach(hControl, bAttachEvents, hOwner);
    QueryVersion();
}

namespace {

// The wrapper of the control whose event came last on this thread: a sort sends the owner an
// event per comparison, and the window property behind each look-up is slow to read.
thread_local HWND t_hLastControl = NULL;
// Valid only together with t_hLastControl; the pair is set in EventCallback and cleared on each
// attach and detach.
thread_local CBrowserListWrapper* t_pLastWrapper = NULL;

// Clears the calling thread's pair only, so attach and detach a wrapper on the thread that
// receives its control's events.
void ForgetLastWrapper()
{
    t_hLastControl = NULL;
    t_pLastWrapper = NULL;
}

} // namespace

CBrowserListWrapper::~CBrowserListWrapper()
{
    Detach();
}

// Without an owner given, the control's parent is used, or the grandparent if the parent is a card
// window. Without bAttachEvents the wrapper can still send requests but gets no events. The
// property block belongs to this wrapper until Detach frees it.
LRESULT CBrowserListWrapper::Attach(HWND hControl, BOOL bAttachEvents, HWND hOwner)
{
    ForgetLastWrapper();
    m_hControl = hControl;
    m_pfnCallback = NULL;
    m_hOwner = hOwner;
    if (m_hOwner == NULL && hControl != NULL) {
        m_hOwner = GetParent(hControl);
        if (IsCardWindow(m_hOwner))
            m_hOwner = GetParent(m_hOwner);
    }
    if (!bAttachEvents || hControl == NULL)
        return 0;
    // The property holds a block with the wrapper's address (pointer-sized).
    HLOCAL hBlock = LocalAlloc(LMEM_MOVEABLE, sizeof(CBrowserListWrapper*));
    if (hBlock == NULL)
        return 0;
    // The block is moveable, so its handle is not an address: it must be locked before each
    // access, here and in the readers.
    CBrowserListWrapper** ppThis = (CBrowserListWrapper**)LocalLock(hBlock);
    *ppThis = this;
    LocalUnlock(hBlock);
    SetPropA(hControl, kContainerProperty, hBlock);
    // Property and m_pfnCallback are set before the control learns of the callback, since
    // EventCallback drops events that find either missing, including one sent during this very
    // message.
    m_pfnCallback = &CBrowserListWrapper::EventCallback;
    return SendMsg(BRM_SETCALLBACK, 0, (LPARAM)m_pfnCallback);
}

void CBrowserListWrapper::QueryVersion()
{
    m_bEvent16 = FALSE;
    BrwsGetVersion(0);
}

// Sends nothing to the control, so it may still call EventCallback afterwards; with the property
// gone such a call returns 0. If the window no longer exists, only the members are reset. Calling
// it twice does no harm, as m_hControl is NULL the second time.
void CBrowserListWrapper::Detach()
{
    ForgetLastWrapper();
    if (m_hControl != NULL && IsWindow(m_hControl)) {
        HLOCAL hBlock = (HLOCAL)GetPropA(m_hControl, kContainerProperty);
        if (hBlock != NULL) {
            // Only our own block: another wrapper may have taken the control over since.
            CBrowserListWrapper** ppThis = (CBrowserListWrapper**)LocalLock(hBlock);
            BOOL bOurs = ppThis != NULL && *ppThis == this;
            if (ppThis != NULL)
                LocalUnlock(hBlock);
            if (bOurs) {
                LocalFree(hBlock);
                SetPropA(m_hControl, kContainerProperty, NULL);
                RemovePropA(m_hControl, kContainerProperty);
            }
        }
    }
    m_hControl = NULL;
    m_pfnCallback = NULL;
}

// Takes the short way if the event comes from the same control as the last one on this thread;
// otherwise it looks the wrapper up through the window property. A control without a wrapper gets
// 0.
LRESULT CALLBACK CBrowserListWrapper::EventCallback(HWND hControl, int nEvent, LPARAM lParam)
{
    if (hControl != NULL && hControl == t_hLastControl && t_pLastWrapper != NULL &&
        t_pLastWrapper->m_hControl == hControl && t_pLastWrapper->m_pfnCallback != NULL)
        return t_pLastWrapper->DispatchEvent(nEvent, lParam);
    HLOCAL hBlock = (HLOCAL)GetPropA(hControl, kContainerProperty);
    if (hBlock == NULL)
        return 0;
    CBrowserListWrapper** ppThis = (CBrowserListWrapper**)LocalLock(hBlock);
    if (ppThis == NULL)
        return 0;
    CBrowserListWrapper* pThis = *ppThis;
    // Unlocked before the dispatch, because a handler may detach the wrapper and so free the
    // block.
    LocalUnlock(hBlock);
    if (pThis == NULL || pThis->m_hControl == NULL || pThis->m_pfnCallback == NULL)
        return 0;
    // Remembered before the dispatch, not after: a handler that detaches or deletes the wrapper
    // clears the pair again, whereas storing it afterwards would keep a dangling pointer.
    t_hLastControl = hControl;
    t_pLastWrapper = pThis;
    return pThis->DispatchEvent(nEvent, lParam);
}

// Chooses the handler by the low 16 bits of nEvent. Where a case ends in "return 1", the handler's
// own result does not reach the control; the others pass it on, so an override's return value
// matters there.
LRESULT CBrowserListWrapper::DispatchEvent(int nEvent, LPARAM lParam)
{
    // Key events carry the window message in the high and the key in the low 16 bits.
    BOOL bKeyDown = HIWORD((DWORD)lParam) == WM_KEYDOWN;
    switch (LOWORD((DWORD)nEvent)) {
    case 0: OnEvent0(lParam); return 1;
    case 1: OnDblClick(lParam); return 1;
    case 2: OnEvent2(lParam); return 1;
    case 3:
    case 4: OnEvent3(lParam); return 1;
    case 5: OnSelChange(lParam); return 1;
    case 6: return OnEvent6(lParam);
    case 7: return OnEvent7(lParam);
    case 8: return OnKeyEvent8(bKeyDown, lParam);
    case 9: return OnEvent9(lParam);
    case 10: OnEvent10(); return 1;
    case 11: OnEvent11(); return 1;
    case 12: return OnEvent12();
    case 13: return OnEvent13();
    case 14: return OnColumnMenu(lParam);
    case 15: OnEvent15(lParam); return 1;
    case 16: OnEvent16(); return 1;
    case 17: OnMouseClick(lParam); return 1;
    case 18: OnEvent18(lParam); return 1;
    case 19: return OnEvent19(lParam);
    case 20: return OnEvent20(lParam);
    case 21: OnEvent21(); return 1;
    case 22: OnEvent22(lParam); return 1;
    case 23: OnEvent23(); return 1;
    case 24: return OnEvent24(lParam);
    case 25: return OnEvent25(lParam);
    case 26: return OnEvent26(lParam);
    case 27: return OnCompareRows(lParam);
    case 28: OnSortChanged(); return 1;
    case 29: return OnEvent29(lParam);
    case 30: return OnEvent30(lParam);
    case 31: return OnEvent31(lParam);
    case 33: OnEvent33(lParam); return 1;
    case 34: return OnEvent34(lParam);
    case 35: return OnEvent35(lParam);
    case 36: return OnMeasureRow(lParam);
    case 37: OnEvent37(); return 1;
    case 38: return OnEvent38(lParam);
    case 39: return OnEvent39(lParam);
    case 40: return OnEvent40(lParam);
    case 41: return OnEvent41(lParam);
    case 42: OnEvent42(lParam); return 1;
    case 43: OnEvent43(lParam); return 1;
    case 45: return OnEvent45(lParam);
    // Any nonzero result is reduced to 1.
    case 46: return OnEvent46(lParam) != 0 ? 1 : 0;
    case 47: OnEvent47(lParam); return 1;
    case 48: return OnEvent48(lParam);
    case 49: OnEvent49(lParam); return 1;
    case 52: return OnEvent52(lParam);
    case 55: return OnKey(bKeyDown, lParam);
    case 61: OnContextMenu(); return 1;
    // Numbers without a case, such as 32 or 44, get the same answer as a control without a
    // wrapper.
    default: return 0;
    }
}

// Only the low 16 bits of the row are sent here and in RedrawRow, so both address rows up to
// 65535; 70000 would go out as 4464.
LRESULT CBrowserListWrapper::RefreshRow(int nRow) { return SendMsg(BRM_REFRESHROW, (WORD)nRow, 0); }
LRESULT CBrowserListWrapper::RedrawRow(int nRow) { return SendMsg(BRM_REDRAWROW, (WORD)nRow, 0); }

void CBrowserListWrapper::OnEvent0(LPARAM) {}
// A double click that hits no row gives a negative number and is not reported. Code 2 is the value
// of LBN_DBLCLK, so the owner can treat the control like a list box.
LRESULT CBrowserListWrapper::OnDblClick(LPARAM)
{
    int nRow = GetHitRow();
    if (nRow < 0)
        return nRow;
    NotifyOwner(2);
    return 0;
}
LRESULT CBrowserListWrapper::OnKeyEvent8(BOOL, LPARAM) { return 0; }
void CBrowserListWrapper::OnMouseClick(LPARAM) {}
void CBrowserListWrapper::OnEvent18(LPARAM) {}
LRESULT CBrowserListWrapper::OnEvent19(LPARAM) { return 0; }
void CBrowserListWrapper::OnEvent21() {}
// Code 1 is the value of LBN_SELCHANGE.
void CBrowserListWrapper::OnSelChange(LPARAM) { NotifyOwner(1); }
// Stays set until QueryVersion clears it.
void CBrowserListWrapper::OnEvent16() { m_bEvent16 = TRUE; }
LRESULT CBrowserListWrapper::OnColumnMenu(LPARAM) { return 0; }
void CBrowserListWrapper::OnEvent2(LPARAM) {}
LRESULT CBrowserListWrapper::OnEvent3(LPARAM) { return 1; }
void CBrowserListWrapper::OnEvent22(LPARAM) {}
void CBrowserListWrapper::OnEvent15(LPARAM) {}
LRESULT CBrowserListWrapper::OnEvent9(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent6(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent7(LPARAM) { return 0; }
void CBrowserListWrapper::OnEvent10() {}
void CBrowserListWrapper::OnEvent11() {}
LRESULT CBrowserListWrapper::OnEvent20(LPARAM) { return 1; }
// DispatchEvent passes this -1 on to the control, as it does the 1 of OnEvent20 and OnEvent24; an
// override that handles only some cases should call the base for the rest rather than return 0.
LRESULT CBrowserListWrapper::OnEvent13() { return -1; }
LRESULT CBrowserListWrapper::OnEvent12() { return 0; }
void CBrowserListWrapper::OnEvent23() {}
void CBrowserListWrapper::OnEvent37() {}
void CBrowserListWrapper::OnEvent42(LPARAM) {}
void CBrowserListWrapper::OnEvent43(LPARAM) {}
LRESULT CBrowserListWrapper::OnEvent45(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent26(LPARAM) { return 0; }
void CBrowserListWrapper::OnEvent33(LPARAM) {}
LRESULT CBrowserListWrapper::OnEvent38(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent39(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent40(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent24(LPARAM) { return 1; }
LRESULT CBrowserListWrapper::OnEvent25(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent29(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent30(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent34(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent35(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent41(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent31(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnCompareRows(LPARAM) { return 0; }
void CBrowserListWrapper::OnSortChanged() {}
LRESULT CBrowserListWrapper::OnMeasureRow(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnEvent46(LPARAM) { return 0; }
void CBrowserListWrapper::OnEvent47(LPARAM) {}
LRESULT CBrowserListWrapper::OnEvent48(LPARAM) { return 0; }
void CBrowserListWrapper::OnEvent49(LPARAM) {}
LRESULT CBrowserListWrapper::OnEvent52(LPARAM) { return 0; }
LRESULT CBrowserListWrapper::OnKey(BOOL, LPARAM) { return 0; }
void CBrowserListWrapper::OnContextMenu() {}

// Sends the WM_COMMAND of a standard control: id in the low word, code in the high word. Id 1005
// with code 2 gives 0x000203ED. SendMessage returns only when the owner has finished, so the
// owner's handler runs inside the control's event.
void CBrowserListWrapper::NotifyOwner(int nCode)
{
    int nId = MfxGetCtrlID(CWnd::FromHandle(m_hControl));
    SendMessageA(m_hOwner, WM_COMMAND, MAKEWPARAM(nId, nCode), (LPARAM)m_hControl);
}

LRESULT CBrowserListWrapper::SendMsg(UINT nMsg, WPARAM wParam, LPARAM lParam) const
{
    // Detached wrappers stay usable: requests get this code instead of going to a NULL window.
    if (m_hControl == NULL)
        return BRW_NO_CONTROL;
    return SendMessageA(m_hControl, nMsg, wParam, lParam);
}

LRESULT CBrowserListWrapper::SetColor(int nAttribute, COLORREF color) { return SendMsg(BRM_SETATTRIBUTE, nAttribute, (LPARAM)color); }
// The answer is a signed 16-bit number in the low word: 0xFFFF comes back as -1. SetColor returns
// the full result instead.
int CBrowserListWrapper::SetOption(int nAttribute, int nValue) { return (short)LOWORD((DWORD)SendMsg(BRM_SETATTRIBUTE, nAttribute, nValue)); }

LRESULT CBrowserListWrapper::SaveLayout(DWORD dwFlags, HKEY hRoot, LPCSTR pszKeyPath, LPCSTR pszValueName)
{
    // Zeroed first, so fields not set below are 0; cb tells the size of the structure passed.
    BRLAYOUT layout = {};
    layout.cb = sizeof(layout);
    layout.keyPath = pszKeyPath;
    layout.valueName = pszValueName;
    layout.root = hRoot;
    return SendMsg(BRM_SAVELAYOUT, dwFlags, (LPARAM)&layout);
}

LRESULT CBrowserListWrapper::LoadLayout(DWORD dwFlags, HKEY hRoot, LPCSTR pszKeyPath, LPCSTR pszValueName)
{
    BRLAYOUT layout = {};
    layout.cb = sizeof(layout);
    layout.keyPath = pszKeyPath;
    layout.valueName = pszValueName;
    layout.root = hRoot;
    return SendMsg(BRM_LOADLAYOUT, dwFlags, (LPARAM)&layout);
}

// Uses the same message as SaveLayout but another structure, and takes no root key; cb must
// therefore be the size of this one.
LRESULT CBrowserListWrapper::SaveLayoutOld(DWORD dwFlags, LPCSTR pszKeyPath, LPCSTR pszValueName)
{
    BRLAYOUTTEXT layout = {};
    layout.cb = sizeof(layout);
    layout.keyPath = pszKeyPath;
    layout.valueName = pszValueName;
    return SendMsg(BRM_SAVELAYOUT, dwFlags, (LPARAM)&layout);
}

// Sets cb itself, so callers need not fill in the structure beforehand, but pColumn must not be
// NULL.
LRESULT CBrowserListWrapper::GetColumn(int nColumn, BRCOLUMN* pColumn)
{
    pColumn->cb = sizeof(BRCOLUMN);
    return SendMsg(BRM_GETCOLUMN, nColumn, (LPARAM)pColumn);
}

// The column is addressed by the index inside the structure, so pass one filled by GetColumn.
LRESULT CBrowserListWrapper::SetColumn(BRCOLUMN* pColumn) { return SendMsg(BRM_SETCOLUMN, pColumn->index, (LPARAM)pColumn); }
int CBrowserListWrapper::GetHitRow() { return BRHIT_ROW(SendMsg(BRM_GETHITROW, 0, 0)); }
LRESULT CBrowserListWrapper::SetColumnTitles(LPCSTR pszTitles) { return SendMsg(BRM_SETTITLES, 0, (LPARAM)pszTitles); }
LRESULT CBrowserListWrapper::SetStyle(DWORD dwStyle) { return SendMsg(BRM_SETSTYLE, 0, dwStyle); }
LRESULT CBrowserListWrapper::SetRowText(int nRow, LPCSTR pszText) { return SendMsg(BRM_SETROWTEXT, nRow, (LPARAM)pszText); }
LRESULT CBrowserListWrapper::ResetContent() { return SendMsg(BRM_RESETCONTENT, 0, 0); }
LRESULT CBrowserListWrapper::SetCurrentRow(int nRow) { return SendMsg(BRM_SETCURROW, nRow, 0); }
LRESULT CBrowserListWrapper::SetSortOrder(int nOrder) { return SendMsg(BRM_SETSORTORDER, nOrder, 0); }

// Sorts and tells where nRow went, by making it the current row first and asking for the current
// row afterwards. If row 5 moves to the third place, the result is 2. The current row is changed
// as a side effect. With a negative row, or one that cannot be made current, the sort still takes
// place and the answer is -1.
int CBrowserListWrapper::SortCarryingRow(int nOrder, int nRow)
{
    const BOOL bCarried = nRow >= 0 && SetCurrentRow(nRow) == 0;
    SetSortOrder(nOrder);
    return bCarried ? GetCurrentRow() : -1;
}
int CBrowserListWrapper::GetTextLen(int nRow) { return (int)SendMsg(BRM_GETTEXTLEN, nRow, 0); }

LRESULT CBrowserListWrapper::GetTextCopy(int nRow, CString& strText)
{
    // Emptied before anything can fail, so a caller that ignores the result sees no stale text;
    // GetTextString depends on this.
    strText.Empty();
    int nLength = GetTextLen(nRow);
    if (nLength < 0)
        return nLength;
    // One byte more than the length for the terminator: 5 characters need 6 bytes. It is written
    // again after the call, so the text ends inside the buffer whatever the control wrote there.
    std::vector<char> buffer(nLength + 1, '\0');
    LRESULT lr = SendMsg(BRM_GETTEXT, nRow, (LPARAM)buffer.data());
    if (lr >= 0) {
        buffer[nLength] = '\0';
        strText = buffer.data();
    }
    return lr;
}

void CBrowserListWrapper::GetTextString(int nRow, CString& strText) { GetTextCopy(nRow, strText); }
int CBrowserListWrapper::GetCurrentRow() { return (int)SendMsg(BRM_GETCURROW, 0, 0); }
int CBrowserListWrapper::GetCount() { return (int)SendMsg(BRM_GETCOUNT, 0, 0); }
int CBrowserListWrapper::GetSortOrder() { return (int)SendMsg(BRM_GETSORTORDER, 0, 0); }

// FALSE for an empty or NULL array as well as for an answer other than 0.
BOOL CBrowserListWrapper::SetColumnWidths(int nCount, const int* pWidths)
{
    if (nCount <= 0 || pWidths == NULL)
        return FALSE;
    // The control is given 32-bit widths; the copy lives until SendMessage returns.
    std::vector<int32_t> widths(pWidths, pWidths + nCount);
    return SendMsg(BRM_SETCOLWIDTHS, nCount, (LPARAM)widths.data()) == 0;
}

LRESULT CBrowserListWrapper::BeginEdit(int nColumn) { return SendMsg(BRM_BEGINEDIT, nColumn, 0); }

HICON CBrowserListWrapper::GetIcon(int nIcon)
{
    LRESULT lr = SendMsg(BRM_GETICON, nIcon, 0);
    // The code for a missing control is a number, not a handle, and must not reach the caller as
    // an icon.
    return lr == BRW_NO_CONTROL ? NULL : (HICON)lr;
}

LRESULT CBrowserListWrapper::SetIcon(int nIcon, HICON hIcon) { return SendMsg(BRM_SETICON, nIcon, (LPARAM)hIcon); }

LRESULT CBrowserListWrapper::ShareIcon(int nIcon, HICON hIcon) { return SendMsg(BRM_SHAREICON, nIcon, (LPARAM)hIcon); }

// Returns 0 on success and puts the length into nLength. If the control reports an error, nLength
// holds that negative code too; for a negative row or column it stays unchanged.
LRESULT CBrowserListWrapper::GetCellTextLength(int nRow, int nColumn, int& nLength)
{
    if (nRow < 0 || nColumn < 0)
        return BRW_BAD_CELL;
    BRCELL cell = {};
    cell.cb = sizeof(cell);
    cell.column = nColumn;
    cell.row = nRow;
    LRESULT lr = SendMsg(BRM_GETCELLLEN, 0, (LPARAM)&cell);
    nLength = (int)lr;
    return lr < 0 ? lr : 0;
}

// Asks for the length first, then fetches the text into a buffer of that size. Unlike GetTextCopy,
// a failure leaves strText as it was, so test the result or empty the string beforehand.
LRESULT CBrowserListWrapper::GetCellText(int nRow, int nColumn, CString& strText)
{
    if (nRow < 0 || nColumn < 0)
        return BRW_BAD_CELL;
    BRCELL cell = {};
    cell.cb = sizeof(cell);
    cell.column = nColumn;
    cell.row = nRow;
    LRESULT lLength = SendMsg(BRM_GETCELLLEN, 0, (LPARAM)&cell);
    if (lLength < 0)
        return lLength;
    std::vector<char> buffer((size_t)lLength + 1, '\0');
    cell.text = buffer.data();
    // The size includes the terminator: 4 for a cell holding "abc".
    cell.size = (int32_t)buffer.size();
    LRESULT lr = SendMsg(BRM_GETCELLTEXT, 0, (LPARAM)&cell);
    // Success is exactly 0 here, while BRM_GETTEXT above also succeeds with positive values.
    if (lr == 0) {
        buffer.back() = '\0';
        strText = buffer.data();
    }
    return lr;
}

LRESULT CBrowserListWrapper::SetCellText(int nRow, int nColumn, LPCSTR pszText)
{
    if (nRow < 0 || nColumn < 0)
        return BRW_BAD_CELL;
    // The structure wants a writable pointer, so the control gets a private copy and the caller's
    // text stays untouched. NULL becomes an empty string and clears the cell.
    CString strCopy(pszText != NULL ? pszText : "");
    BRCELL cell = {};
    cell.cb = sizeof(cell);
    cell.column = nColumn;
    cell.row = nRow;
    cell.text = strCopy.GetBuffer(0);
    LRESULT lr = SendMsg(BRM_SETCELLTEXT, 0, (LPARAM)&cell);
    strCopy.ReleaseBuffer();
    return lr;
}

int CBrowserListWrapper::GetColumnCount() { return (int)SendMsg(BRM_GETCOLCOUNT, 0, 0); }

// Appends at the end and sets the item data in the same message, where AddString passes the text
// alone.
int CBrowserListWrapper::AddRow(LPCSTR pszText, LPARAM lItemData)
{
    BRADDROW row = {};
    row.cb = sizeof(row);
    row.text = pszText;
    row.itemData = lItemData;
    return (int)SendMsg(BRM_ADDROW, BRPOS_END, (LPARAM)&row);
}

// The control is also addressed with the standard list box messages, from here to GetItemData and
// SetItemData.
int CBrowserListWrapper::AddString(LPCSTR pszText) { return (int)SendMsg(LB_ADDSTRING, 0, (LPARAM)pszText); }
LRESULT CBrowserListWrapper::DeleteString(int nRow) { return SendMsg(LB_DELETESTRING, nRow, 0); }
int CBrowserListWrapper::GetSel(int nRow) { return (int)SendMsg(LB_GETSEL, nRow, 0); }
int CBrowserListWrapper::GetCurSel() { return (int)SendMsg(LB_GETCURSEL, 0, 0); }
// LB_SETSEL takes the flag in wParam and the row in lParam, the reverse of its neighbours.
LRESULT CBrowserListWrapper::SetSel(int nRow, BOOL bSelect) { return SendMsg(LB_SETSEL, bSelect, nRow); }
int CBrowserListWrapper::GetSelCount() { return (int)SendMsg(LB_GETSELCOUNT, 0, 0); }
LPARAM CBrowserListWrapper::GetItemData(int nRow) { return SendMsg(LB_GETITEMDATA, nRow, 0); }
LRESULT CBrowserListWrapper::SetItemData(int nRow, LPARAM lValue) { return SendMsg(LB_SETITEMDATA, nRow, lValue); }
LRESULT CBrowserListWrapper::SetRedraw(BOOL bRedraw) { return SendMsg(WM_SETREDRAW, bRedraw, 0); }

LRESULT CBrowserListWrapper::HoldBars(BOOL bHold) { return SendMsg(BRM_HOLDBARS, bHold ? 1 : 0, 0); }

int CBrowserListWrapper::GetFirstSelected()
{
    int nCount = GetCount();
    for (int nRow = 0; nRow < nCount; nRow++) {
        // Testing for more than 0 keeps a negative error answer from counting as selected.
        if (GetSel(nRow) > 0)
            return nRow;
    }
    return -1;
}

// Returns the first row with this value and sends one message per row, so the cost grows with the
// list. nRow is written only on TRUE; duplicates further down are not seen.
BOOL CBrowserListWrapper::FindItemData(LPARAM lValue, int& nRow)
{
    int nCount = GetCount();
    for (int i = 0; i < nCount; i++) {
        if (GetItemData(i) == lValue) {
            nRow = i;
            return TRUE;
        }
    }
    return FALSE;
}
