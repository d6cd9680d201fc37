/*
 * Puts a heap record behind list box items and translates between it and the caller's data:
 * WindowProc does so for messages, the Pre methods for owner-draw notifications that arrive
 * through OnChildNotify. Inside the class, DefWindowProc reads and writes the raw record pointer,
 * while SendMessage passes through the translation, so the two are not interchangeable. An item
 * without a record counts as unchecked, enabled and with data 0; EnsureRecord makes the record on
 * the first change. A record is freed in PreDeleteItem. Mouse and keyboard input changes the
 * record first, then invalidates the check and last tells the parent.
 */
#include "CTkCheckListBox.h"

#include "CTkGlobalData.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CTkCheckListBox, CTkListBox)

BEGIN_MESSAGE_MAP(CTkCheckListBox, CTkListBox)
ON_WM_CREATE()
ON_MESSAGE(WM_SETFONT, OnSetFont)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONDBLCLK()
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

CTkCheckListBox::CTkCheckListBox(UINT nIDBitmap)
    : m_cyText(0), m_nCheckStyle(0), m_checkBitmaps(nIDBitmap), m_bHasStrings(FALSE)
{
}

// The window has to go while the object is still of this class: virtual calls made after this body
// resolve to the base class, and WM_DELETEITEM would no longer reach PreDeleteItem, which frees
// the records.
CTkCheckListBox::~CTkCheckListBox() { DestroyWindow(); }

BOOL CTkCheckListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID)
{
    // Without an owner-draw style the control would paint its items itself and send no
    // WM_DRAWITEM, so no checks would appear.
    if (!(dwStyle & LBS_OWNERDRAWVARIABLE))
        dwStyle |= LBS_OWNERDRAWFIXED;
    m_bHasStrings = (dwStyle & LBS_HASSTRINGS) != 0;
    return CListBox::Create(dwStyle, rect, pParentWnd, nID);
}

void CTkCheckListBox::PreSubclassWindow()
{
    // before the deferred set-up: the style is still the one the control was made with
    m_bHasStrings = (GetStyle() & LBS_HASSTRINGS) != 0;
    CTkListBox::PreSubclassWindow();
}

int CTkCheckListBox::OnCreate(LPCREATESTRUCT lpcs)
{
    m_bHasStrings = (lpcs->style & LBS_HASSTRINGS) != 0;
    if (CTkListBox::OnCreate(lpcs) == -1)
        return -1;
    UpdateItemHeight();
    return 0;
}

LRESULT CTkCheckListBox::OnSetFont(WPARAM wParam, LPARAM lParam)
{
    // The control must have taken the new font before UpdateItemHeight measures it.
    LRESULT lResult = Default();
    // UpdateItemHeight measures only for fixed-height lists with strings; for the others the 0
    // makes DrawItem measure on its next call.
    m_cyText = 0;
    UpdateItemHeight();
    UNUSED(wParam);
    UNUSED(lParam);
    return lResult;
}

void CTkCheckListBox::UpdateItemHeight()
{
    // Both bits must be set. The message passes through WindowProc, which calculates the minimum
    // once more and finds the height already sufficient.
    if ((GetStyle() & (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS)) == (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS))
        SendMessage(LB_SETITEMHEIGHT, 0, MAKELPARAM(CalcMinimumItemHeight(), 0));
}

// ---- records ---------------------------------------------------------------------------------

CTkCheckListBox::Record* CTkCheckListBox::GetRecord(int nIndex)
{
    // DefWindowProc goes past this class's WindowProc, whose LB_GETITEMDATA answer is the caller's
    // data and not the record.
    LRESULT lData = DefWindowProc(LB_GETITEMDATA, (WPARAM)nIndex, 0);
    if (lData == LB_ERR || lData == 0)
        return NULL;
    return (Record*)lData;
}

CTkCheckListBox::Record* CTkCheckListBox::EnsureRecord(int nIndex)
{
    LRESULT lData = DefWindowProc(LB_GETITEMDATA, (WPARAM)nIndex, 0);
    if (lData == LB_ERR)
        return NULL;
    if (lData != 0)
        return (Record*)lData;
    Record* pRecord = new Record{0, TRUE, 0};
    // Sent through WindowProc, this pointer would be taken for caller's data and wrapped in a
    // second record.
    if (DefWindowProc(LB_SETITEMDATA, (WPARAM)nIndex, (LPARAM)pRecord) == LB_ERR) {
        delete pRecord;
        return NULL;
    }
    return pRecord;
}

// Changes made here send no CLBN_CHKCHANGE; only the user's clicks and keys do.
void CTkCheckListBox::SetCheck(int nIndex, int nCheck)
{
    if (nCheck == 2 && (m_nCheckStyle == BS_CHECKBOX || m_nCheckStyle == BS_AUTOCHECKBOX))
        return;
    Record* pRecord = EnsureRecord(nIndex);
    if (pRecord == NULL)
        return;
    pRecord->nCheck = nCheck;
    InvalidateCheck(nIndex);
}

int CTkCheckListBox::GetCheck(int nIndex)
{
    Record* pRecord = GetRecord(nIndex);
    return pRecord != NULL ? pRecord->nCheck : 0;
}

void CTkCheckListBox::Enable(int nIndex, BOOL bEnabled)
{
    Record* pRecord = EnsureRecord(nIndex);
    if (pRecord == NULL)
        return;
    pRecord->bEnabled = bEnabled;
    InvalidateItem(nIndex);
}

BOOL CTkCheckListBox::IsEnabled(int nIndex)
{
    Record* pRecord = GetRecord(nIndex);
    return pRecord != NULL ? pRecord->bEnabled : TRUE;
}

// A search for 0 also finds items without a record. The scan stops at the last item and does not
// wrap round to the start.
int CTkCheckListBox::FindUserData(int nStart, DWORD_PTR dwData)
{
    int nCount = (int)DefWindowProc(LB_GETCOUNT, 0, 0);
    for (int i = nStart < 0 ? 0 : nStart; i < nCount; i++) {
        Record* pRecord = GetRecord(i);
        if ((pRecord != NULL ? pRecord->dwUserData : 0) == dwData)
            return i;
    }
    return LB_ERR;
}

LRESULT CTkCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING:
        // Without strings lParam is the item's data, so the record can be made at once. With
        // strings lParam is the text, and the item gets its record later, when its data or state
        // is first set.
        if (!m_bHasStrings) {
            Record* pRecord = new Record{0, TRUE, (DWORD_PTR)lParam};
            // On a sorted list the control can send WM_COMPAREITEM during this call, so the record
            // has to be complete before it.
            LRESULT lResult = CTkListBox::WindowProc(message, wParam, (LPARAM)pRecord);
            // The control did not take the item, so the record still belongs to this method.
            if (lResult == LB_ERR || lResult == LB_ERRSPACE)
                delete pRecord;
            return lResult;
        }
        break;
    case LB_SETITEMDATA: {
        LRESULT lData = DefWindowProc(LB_GETITEMDATA, wParam, 0);
        if (lData == LB_ERR)
            return LB_ERR;
        // An item that has a record keeps it, and with it its check and enabled state; only the
        // caller's data changes. The same pointer is then passed on, so that the control goes on
        // holding the record.
        if (lData != 0) {
            ((Record*)lData)->dwUserData = (DWORD_PTR)lParam;
            return CTkListBox::WindowProc(message, wParam, lData);
        }
        Record* pRecord = new Record{0, TRUE, (DWORD_PTR)lParam};
        LRESULT lResult = CTkListBox::WindowProc(message, wParam, (LPARAM)pRecord);
        if (lResult == LB_ERR)
            delete pRecord;
        return lResult;
    }
    case LB_GETITEMDATA: {
        LRESULT lData = CTkListBox::WindowProc(message, wParam, lParam);
        if (lData == LB_ERR || lData == 0)
            return lData;
        return (LRESULT)((Record*)lData)->dwUserData;
    }
    case LB_GETTEXT: {
        if (m_bHasStrings)
            break;
        // the control holds no strings: the caller's data, pointer-sized
        Record* pRecord = GetRecord((int)wParam);
        if (DefWindowProc(LB_GETITEMDATA, wParam, 0) == LB_ERR)
            return LB_ERR;
        // A NULL buffer is allowed and just yields the size.
        if (lParam != 0) {
            DWORD_PTR dwData = pRecord != NULL ? pRecord->dwUserData : 0;
            memcpy((void*)lParam, &dwData, sizeof(dwData));
        }
        return sizeof(DWORD_PTR);
    }
    case LB_FINDSTRING:
        if (m_bHasStrings)
            break;
        return FindUserData((int)wParam, (DWORD_PTR)lParam);
    case LB_FINDSTRINGEXACT:
        if (m_bHasStrings || (GetStyle() & LBS_SORT))
            break;
        return FindUserData((int)wParam, (DWORD_PTR)lParam);
    case LB_SELECTSTRING: {
        if (m_bHasStrings)
            break;
        int nFound = FindUserData((int)wParam, (DWORD_PTR)lParam);
        if (nFound != LB_ERR)
            SendMessage(LB_SETCURSEL, (WPARAM)nFound);
        return nFound;
    }
    case LB_SETITEMHEIGHT: {
        // Too small a height is raised so that checks and text are not cut off. With a check 13
        // pixels high and no strings the minimum is 14, so a request for 10 becomes 14.
        int nMin = CalcMinimumItemHeight();
        if ((int)LOWORD(lParam) < nMin)
            lParam = MAKELPARAM(nMin, 0);
        break;
    }
    default:
        break;
    }
    return CTkListBox::WindowProc(message, wParam, lParam);
}

// ---- owner draw ------------------------------------------------------------------------------

BOOL CTkCheckListBox::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    // The parent reflects its owner-draw messages to here. Returning TRUE marks them as handled,
    // so the parent does not process them further; for a comparison the order itself travels back
    // in pResult.
    switch (message) {
    case WM_DRAWITEM:
        PreDrawItem((LPDRAWITEMSTRUCT)lParam);
        break;
    case WM_MEASUREITEM:
        PreMeasureItem((LPMEASUREITEMSTRUCT)lParam);
        break;
    case WM_DELETEITEM:
        PreDeleteItem((LPDELETEITEMSTRUCT)lParam);
        break;
    case WM_COMPAREITEM: {
        int nResult = PreCompareItem((LPCOMPAREITEMSTRUCT)lParam);
        if (pResult != NULL)
            *pResult = nResult;
        return TRUE;
    }
    default:
        return CTkListBox::OnChildNotify(message, wParam, lParam, pResult);
    }
    if (pResult != NULL)
        *pResult = TRUE;
    return TRUE;
}

CRect CTkCheckListBox::OnGetCheckPosition(CRect, CRect rectCheck) { return rectCheck; }

void CTkCheckListBox::PreDrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    // A copy, because the data and the rectangle are altered for DrawItem and the sender's
    // structure must stay as it is.
    DRAWITEMSTRUCT dis = *lpDIS;
    int cxCheck = m_checkBitmaps.m_cxCheck;
    int cyCheck = m_checkBitmaps.m_cyCheck;
    // itemID is -1 when an empty list asks for its focus rectangle. A mere focus change leaves the
    // check column alone.
    if ((int)dis.itemID >= 0 && (dis.itemAction & (ODA_DRAWENTIRE | ODA_SELECT))) {
        CDC* pDC = CDC::FromHandle(dis.hDC);
        int cyItem = (int)DefWindowProc(LB_GETITEMHEIGHT, dis.itemID, 0);
        COLORREF clrBack = ::GetSysColor(COLOR_WINDOW);
        CRect rectItem(dis.rcItem);
        // Centres the check below a one-pixel margin. An item 20 high at top 40 with a check 13
        // high gives 40 + 3 + 1 = 44; at the minimum height of 14 the check starts at 41 and ends
        // exactly at the item's bottom edge.
        CRect rectCheck(rectItem.left + 1, rectItem.top + std::max(0, (cyItem - cyCheck) / 2) + 1, 0, 0);
        rectCheck.right = rectCheck.left + cxCheck;
        rectCheck.bottom = rectCheck.top + cyCheck;
        CRect rectColumn(rectItem);
        // The column is the check plus one pixel on either side; the hit tests and InvalidateCheck
        // use the same cxCheck + 2 and must change together with it.
        rectColumn.right = rectColumn.left + cxCheck + 2;
        rectCheck = OnGetCheckPosition(rectItem, rectCheck);
        pDC->FillSolidRect(&rectColumn, clrBack);
        CDC memDC;
        if (m_checkBitmaps.m_hBitmap != NULL && memDC.CreateCompatibleDC(pDC)) {
            HGDIOBJ hOld = ::SelectObject(memDC.m_hDC, m_checkBitmaps.m_hBitmap);
            Record* pRecord = GetRecord((int)dis.itemID);
            int nCheck = pRecord != NULL ? pRecord->nCheck : 0;
            // The state picks the image in the strip: with images 13 wide, state 2 is copied from
            // x = 26. States outside 0 to 2 would point outside the bitmap.
            pDC->BitBlt(rectCheck.left, rectCheck.top, cxCheck, cyCheck, &memDC, nCheck * cxCheck, 0, SRCCOPY);
            ::SelectObject(memDC.m_hDC, hOld);
        }
    }
    // Runs for focus changes too: DrawItem gets the caller's data in place of the record, and a
    // rectangle that begins to the right of the check column.
    Record* pRecord = (int)dis.itemID >= 0 ? GetRecord((int)dis.itemID) : NULL;
    dis.itemData = pRecord != NULL ? pRecord->dwUserData : 0;
    dis.rcItem.left += cxCheck + 2;
    DrawItem(&dis);
}

void CTkCheckListBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if ((int)lpDIS->itemID < 0)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    rect.left += 2;
    if (lpDIS->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        // A disabled item, or any item of a disabled window, is drawn grey and without the
        // highlight even when it is selected.
        BOOL bEnabled = IsWindowEnabled() && IsEnabled((int)lpDIS->itemID);
        COLORREF clrText = bEnabled ? ::GetSysColor(COLOR_WINDOWTEXT) : RGB(128, 128, 128);
        COLORREF clrBack = ::GetSysColor(COLOR_WINDOW);
        if (bEnabled && (lpDIS->itemState & ODS_SELECTED)) {
            clrText = ::GetSysColor(COLOR_HIGHLIGHTTEXT);
            clrBack = ::GetSysColor(COLOR_HIGHLIGHT);
        }
        if (m_cyText == 0)
            m_cyText = GetFontHeight();
        COLORREF clrOldText = pDC->SetTextColor(clrText);
        COLORREF clrOldBack = pDC->SetBkColor(clrBack);
        CString strText;
        if (m_bHasStrings)
            GetText((int)lpDIS->itemID, strText);
        // Text taller than the item starts at the top edge instead of above it.
        int y = rect.top + std::max(0, (rect.Height() - m_cyText) / 2);
        // ETO_OPAQUE fills the whole rectangle, so the background is painted even when the text is
        // empty, as it is in a list without strings.
        pDC->ExtTextOut(rect.left + 2, y, ETO_OPAQUE, &rect, strText, strText.GetLength(), NULL);
        pDC->SetTextColor(clrOldText);
        pDC->SetBkColor(clrOldBack);
    }
    // DrawFocusRect inverts pixels: the call on gaining the focus draws the frame and the one on
    // losing it removes the frame, provided the rectangle is the same.
    if (lpDIS->itemAction & ODA_FOCUS)
        pDC->DrawFocusRect(&rect);
}

int CTkCheckListBox::GetFontHeight()
{
    CWindowDC dc(NULL);
    CFont* pFont = GetFont();
    // With no font set, the screen device context keeps its default system font and that one is
    // measured.
    CFont* pOld = pFont != NULL ? dc.SelectObject(pFont) : NULL;
    TEXTMETRIC tm;
    dc.GetTextMetrics(&tm);
    if (pOld != NULL)
        dc.SelectObject(pOld);
    return tm.tmHeight;
}

int CTkCheckListBox::CalcMinimumItemHeight()
{
    // The extra pixel is the margin that PreDrawItem leaves above the check.
    int nMin = m_checkBitmaps.m_cyCheck + 1;
    if ((GetStyle() & (LBS_HASSTRINGS | LBS_OWNERDRAWFIXED)) == (LBS_HASSTRINGS | LBS_OWNERDRAWFIXED)) {
        m_cyText = GetFontHeight();
        nMin = std::max(m_cyText, nMin);
    }
    return nMin;
}

void CTkCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMIS) { lpMIS->itemHeight = (UINT)GetFontHeight(); }

void CTkCheckListBox::PreMeasureItem(LPMEASUREITEMSTRUCT lpMIS)
{
    int nMin = CalcMinimumItemHeight();
    MEASUREITEMSTRUCT mis = *lpMIS;
    // Only here is the item's data a record: a fixed-height list is measured without reference to
    // an item, and a list with strings has none attached at this point.
    if ((GetStyle() & LBS_OWNERDRAWVARIABLE) && mis.itemData != 0 && !m_bHasStrings)
        mis.itemData = ((Record*)mis.itemData)->dwUserData;
    MeasureItem(&mis);
    // Applied after MeasureItem, so an override in a derived class cannot go below the minimum.
    lpMIS->itemHeight = (UINT)std::max((int)mis.itemHeight, nMin);
}

void CTkCheckListBox::PreDeleteItem(LPDELETEITEMSTRUCT lpDIS)
{
    DELETEITEMSTRUCT dis = *lpDIS;
    Record* pRecord = (Record*)dis.itemData;
    if (pRecord == NULL && m_hWnd != NULL) {
        LRESULT lData = DefWindowProc(LB_GETITEMDATA, dis.itemID, 0);
        if (lData != LB_ERR)
            pRecord = (Record*)lData;
    }
    // The caller's data is copied out before the record is deleted, so DeleteItem can still use
    // it.
    dis.itemData = pRecord != NULL ? pRecord->dwUserData : 0;
    delete pRecord;
    DeleteItem(&dis);
}

int CTkCheckListBox::PreCompareItem(LPCOMPAREITEMSTRUCT lpCIS)
{
    COMPAREITEMSTRUCT cis = *lpCIS;
    if (cis.itemData1 != 0)
        cis.itemData1 = ((Record*)cis.itemData1)->dwUserData;
    if (cis.itemData2 != 0)
        cis.itemData2 = ((Record*)cis.itemData2)->dwUserData;
    return CompareItem(&cis);
}

// ---- hit tests and repainting ------------------------------------------------------------------

int CTkCheckListBox::CheckFromPoint(int x, int y, BOOL& bInCheck)
{
    bInCheck = FALSE;
    int nTop = GetTopIndex();
    int nCount = GetCount();
    int nIndex = -1;
    DWORD dwStyle = GetStyle();
    // Equal heights in one column allow a division: with top index 5 and items 16 high, y = 40
    // gives 5 + 2 = 7. Other layouts need a walk over the item rectangles.
    if ((dwStyle & LBS_OWNERDRAWFIXED) && !(dwStyle & LBS_OWNERDRAWVARIABLE) && !(dwStyle & LBS_MULTICOLUMN)) {
        int cyItem = GetItemHeight(0);
        if (cyItem > 0 && y >= 0) {
            nIndex = nTop + y / cyItem;
            if (nIndex >= nCount)
                nIndex = -1;
        }
    } else {
        for (int i = nTop; i < nCount; i++) {
            CRect rect;
            if (GetItemRect(i, &rect) == LB_ERR)
                break;
            if (rect.PtInRect(CPoint(x, y))) {
                nIndex = i;
                break;
            }
        }
    }
    if (nIndex >= 0) {
        CRect rect;
        GetItemRect(nIndex, &rect);
        bInCheck = x < rect.left + m_checkBitmaps.m_cxCheck + 2;
    }
    return nIndex;
}

void CTkCheckListBox::InvalidateCheck(int nIndex)
{
    CRect rect;
    // GetItemRect fails for a bad index, and then nothing is invalidated.
    if (m_hWnd == NULL || GetItemRect(nIndex, &rect) == LB_ERR)
        return;
    rect.right = rect.left + m_checkBitmaps.m_cxCheck + 2;
    // No erasing is needed, since PreDrawItem fills the column itself; this avoids flicker.
    InvalidateRect(&rect, FALSE);
}

void CTkCheckListBox::InvalidateItem(int nIndex)
{
    CRect rect;
    if (m_hWnd == NULL || GetItemRect(nIndex, &rect) == LB_ERR)
        return;
    InvalidateRect(&rect, FALSE);
}

void CTkCheckListBox::SetSelectionCheck(int nCheck)
{
    int nCount = GetCount();
    for (int i = 0; i < nCount; i++) {
        // GetSel gives -1 for an error, hence the comparison with 0. The parent is not told here;
        // OnKeyDown does that once for the whole group.
        if (GetSel(i) > 0 && IsEnabled(i)) {
            SetCheck(i, nCheck);
            InvalidateCheck(i);
        }
    }
}

// ---- the user's changes ------------------------------------------------------------------------

int CTkCheckListBox::NextCheck(int nCheck) const
{
    // BS_AUTO3STATE runs 0, 1, 2, 0; the other styles run 0, 1, 0. In a two-state style an
    // indeterminate item becomes checked: (2 + 1) % 2 = 1.
    int nModulo = m_nCheckStyle == BS_AUTO3STATE ? 3 : 2;
    int nNext = (nCheck + 1) % nModulo;
    return nNext == nModulo ? 0 : nNext;
}

void CTkCheckListBox::NotifyCheckChange()
{
    CWnd* pParent = GetParent();
    // SendMessage returns only after the parent has handled the change; GetCheck already gives the
    // new state in its handler.
    if (pParent != NULL)
        pParent->SendMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CLBN_CHKCHANGE), (LPARAM)m_hWnd);
}

BOOL CTkCheckListBox::ClickItem(UINT message, UINT nFlags, CPoint point, BOOL bAnywhere)
{
    CRect rectClient;
    GetClientRect(&rectClient);
    int nCount = GetCount();
    for (int i = GetTopIndex(); i < nCount; i++) {
        CRect rect;
        if (GetItemRect(i, &rect) == LB_ERR || !rectClient.PtInRect(rect.TopLeft()))
            break;
        // A click on a disabled item matches nothing and ends in FALSE, so the control treats it
        // as an ordinary click.
        if (!rect.PtInRect(point) || !IsEnabled(i))
            continue;
        if (!TogglesByUser())
            return TRUE; // a check box the program alone changes: the click ends here
        // A single click counts only in the check column; with checks 13 wide that is x offsets 0
        // to 14. FALSE leaves a click on the text to the control for selecting.
        if (!bAnywhere && point.x - rect.left >= m_checkBitmaps.m_cxCheck + 2)
            return FALSE;
        Record* pRecord = EnsureRecord(i);
        if (pRecord == NULL)
            return FALSE;
        pRecord->nCheck = NextCheck(pRecord->nCheck);
        InvalidateCheck(i);
        // After TRUE the handlers skip Default, so the control must get the click here or the item
        // would be neither selected nor focused. It comes before the notification.
        DefWindowProc(message, nFlags, MAKELPARAM(point.x, point.y));
        NotifyCheckChange();
        return TRUE;
    }
    return FALSE;
}

void CTkCheckListBox::OnLButtonDown(UINT nFlags, CPoint point)
{
    if (!ClickItem(WM_LBUTTONDOWN, nFlags, point, FALSE))
        Default();
}

void CTkCheckListBox::OnLButtonDblClk(UINT nFlags, CPoint point)
{
    // A double click toggles on the text as well. In the check column the first press has already
    // toggled, so a two-state item goes 0, 1, 0.
    if (!ClickItem(WM_LBUTTONDBLCLK, nFlags, point, TRUE))
        Default();
}

void CTkCheckListBox::OnKeyDown(UINT nChar, UINT nRepCnt, UINT nFlags)
{
    if (nChar != VK_SPACE || !TogglesByUser()) {
        CTkListBox::OnKeyDown(nChar, nRepCnt, nFlags);
        return;
    }
    // The caret, not the selection, names the item that the space bar acts on; several items may
    // be selected or none.
    int nIndex = (int)SendMessage(LB_GETCARETINDEX);
    // The caret index can be 0 in an empty list.
    if (nIndex < 0 || nIndex >= GetCount())
        return;
    DWORD dwStyle = GetStyle();
    if (dwStyle & LBS_MULTIPLESEL) {
        BOOL bSelected = GetSel(nIndex) > 0;
        if (IsEnabled(nIndex)) {
            // Space on an unselected item only selects it; on a selected one it advances the check
            // and then removes the selection. Two presses on an unselected, unchecked item leave
            // it checked and unselected.
            if (bSelected) {
                Record* pRecord = EnsureRecord(nIndex);
                if (pRecord != NULL) {
                    pRecord->nCheck = NextCheck(pRecord->nCheck);
                    InvalidateCheck(nIndex);
                    NotifyCheckChange();
                }
            }
            SetSel(nIndex, !bSelected);
        } else {
            SetSel(nIndex, FALSE);
        }
        return;
    }
    if (!IsEnabled(nIndex))
        return;
    Record* pRecord = EnsureRecord(nIndex);
    if (pRecord == NULL)
        return;
    int nCheck = NextCheck(pRecord->nCheck);
    pRecord->nCheck = nCheck;
    InvalidateCheck(nIndex);
    // The other selected items take the caret item's new state instead of each advancing its own,
    // so a mixed selection becomes uniform: a caret item going from 0 to 1 sets them all to 1,
    // disabled ones excepted.
    if (dwStyle & LBS_EXTENDEDSEL)
        SetSelectionCheck(nCheck);
    NotifyCheckChange();
}
