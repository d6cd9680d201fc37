// CTkToolBar's layout: sizes, wrapping, the buttons hidden for room behind the chevron, and the
// deferred layout.
#include "CTkToolBar.h"
#include "CTkToolBarPrivate.h"

#include "CTkBarColorPopupWnd.h"

#include "CTkAccelManager.h"
#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCommandIconMap.h"
#include "CTkCrc32.h"
#include "CTkCustomizeManager.h"
#include "CTkFrameWnd.h"
#include "CTkRegistryHelper.h"
#include "CTkToolBarCustomizer.h"

#include <afxpriv.h>

#include "CTkExpButton.h"
#include "CTkMemDC.h"
#include "CTkPainters.h"
#include "CTkGlobalData.h"
#include "CTkImageManager.h"
#include "CTkPopupMenu.h"
#include "CTkToolCmdUI.h"
#include "TkMenuState.h"
#include "TkMessageBox.h"
#include "TkDrawing.h"
#include "TkSysColorBitmap.h"
#include "ToolkitResource.h"

#include <stdlib.h>
#include <string.h>

#include <map>
#include <memory>
#include <vector>

using namespace tktoolbar;

namespace {

const int kChevronRoom = 13;   // what the chevron adds to the bar's length
// One pixel less than kChevronRoom, which is the figure the size calculations reserve. This one
// only sizes and places the window.
const int kChevronLength = 12; // the chevron window's length

} // namespace

// ---- layout ------------------------------------------------------------------------------------

CSize CTkToolBar::CalcFixedLayout(BOOL bStretch, BOOL bHorz)
{
    // Without LM_COMMIT the layout is tried on a copy of the buttons, so this call measures and
    // leaves the control as it is. The length -1 means that the caller sets none.
    return CalcLayout((bStretch ? LM_STRETCH : 0) | (bHorz ? LM_HORZ : 0), -1);
}

CSize CTkToolBar::CalcDynamicLayout(int nLength, DWORD dwMode)
{
    // A plain question for the docked size is answered by the fixed layout. Modes with LM_COMMIT
    // or LM_MRUWIDTH must go on to CalcLayout, which acts on those flags.
    if (nLength == -1 && !(dwMode & (LM_MRUWIDTH | LM_COMMIT)) && (dwMode & (LM_HORZDOCK | LM_VERTDOCK)))
        return CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    // This is the call Layout makes for a floating dynamic bar. The flag raised here outlives the
    // commit, because CalcLayout saves it and puts it back.
    if (nLength == 0 && dwMode == (LM_HORZ | LM_MRUWIDTH | LM_COMMIT))
        m_bLayoutPending = TRUE;
    return CalcLayout(dwMode, nLength);
}

// The flag is lowered first, then the mode follows from where the bar stands. The length 0 is a
// filler: with LM_MRUWIDTH, LM_HORZDOCK or LM_VERTDOCK, CalcLayout never reads it.
void CTkToolBar::Layout()
{
    m_bLayoutPending = FALSE;
    if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        CalcDynamicLayout(0, LM_HORZ | LM_MRUWIDTH | LM_COMMIT);
    else if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
        CalcDynamicLayout(0, LM_HORZ | LM_HORZDOCK | LM_COMMIT);
    else
        CalcDynamicLayout(0, LM_VERTDOCK | LM_COMMIT);
}

// Mixes two sources: the rectangle comes from the control's current layout, while the wrap state
// that decides a separator's shape comes from the trial data in pData. An item whose rectangle
// cannot be read counts as 0 x 0, except that a separator then takes its width from iBitmap.
CSize CTkToolBar::GetButtonSize(TBBUTTON* pData, int nIndex)
{
    CRect rect(0, 0, 0, 0);
    DefWindowProc(TB_GETITEMRECT, (WPARAM)nIndex, (LPARAM)&rect);
    CSize size = rect.Size();
    if (pData[nIndex].fsStyle & TBSTYLE_SEP) {
        // a separator the control wrapped may span its row: its own width then
        TBBUTTON button;
        memset(&button, 0, sizeof(button));
        DefWindowProc(TB_GETBUTTON, (WPARAM)nIndex, (LPARAM)&button);
        if ((button.fsState & TBSTATE_WRAP) || size.cx <= 0)
            size.cx = pData[nIndex].iBitmap;
        // A separator wrapped in the trial lies between two rows: it adds nothing to the width,
        // and its own width becomes the height of the gap. One 8 wide gives (0, 8).
        if (pData[nIndex].fsState & TBSTATE_WRAP)
            return CSize(0, size.cx);
    }
    return size;
}

// Adds up the rows as the wrap flags in pData divide them. Two 23 x 22 buttons, a wrapped
// separator of 8 and a third button give a width of 46 and a height of 22 + 8 + 22 = 52, before
// any room for the chevron.
CSize CTkToolBar::CalcSize(TBBUTTON* pData, int nCount)
{
    CSize sizeResult(0, 0);
    if (nCount <= 0) {
        // An empty bar still gets the size of one button, at least 22 x 22, so that it does not
        // collapse to nothing.
        sizeResult = CSize(m_sizeButton.cx < 22 ? 22 : m_sizeButton.cx, m_sizeButton.cy < 22 ? 22 : m_sizeButton.cy);
    } else {
        int x = 0, yRow = 0, cyRow = 0;
        for (int i = 0; i < nCount; i++) {
            if (pData[i].fsState & TBSTATE_HIDDEN)
                continue;
            CSize size = GetButtonSize(pData, i);
            BOOL bWrappedSep = (pData[i].fsStyle & TBSTYLE_SEP) && (pData[i].fsState & TBSTATE_WRAP);
            if (!bWrappedSep) {
                if (size.cy > cyRow)
                    cyRow = size.cy;
                x += size.cx;
                if (x > sizeResult.cx)
                    sizeResult.cx = x;
                if (yRow + cyRow > sizeResult.cy)
                    sizeResult.cy = yRow + cyRow;
            }
            // The wrap flag ends the row after its item, so the item has been measured in the old
            // row before x and cyRow start again.
            if (pData[i].fsState & TBSTATE_WRAP) {
                yRow += cyRow;
                if (bWrappedSep)
                    yRow += size.cy;
                x = 0;
                cyRow = 0;
            }
        }
    }
    // The room is added along the bar whenever the chevron can show, which is never for a floating
    // bar outside a rebar. As it depends on HasHiddenButtons, the measured length changes as soon
    // as the first button is hidden.
    if (IsExpandButtonEnabled() && (m_bCustomizable || HasHiddenButtons()) &&
        (m_bInRebar || !(m_dwStyle & CBRS_FLOATING))) {
        if (IsLayoutHorizontal())
            sizeResult.cx += kChevronRoom;
        else
            sizeResult.cy += kChevronRoom;
    }
    return sizeResult;
}

// Marks in pData where rows end for the given width and returns the number of rows. Old marks are
// cleared first, so SizeToolBar can try one width after another. With items of 23, 23, a separator
// of 8 and 23, a width of 60 overflows at 77; the row then ends at the separator and the result is
// 2.
int CTkToolBar::WrapToolBar(TBBUTTON* pData, int nCount, int nWidth)
{
    for (int i = 0; i < nCount; i++)
        pData[i].fsState &= ~TBSTATE_WRAP;
    int nWraps = 0;
    int x = 0;
    for (int i = 0; i < nCount; i++) {
        if (pData[i].fsState & TBSTATE_HIDDEN)
            continue;
        x += GetButtonSize(pData, i).cx;
        if (x <= nWidth)
            continue;
        // the row ends at a plain separator of this row, else after the previous button that is
        // no control; failing both it goes on
        int nWrap = -1;
        // Both searches stop at an item that is already marked, which keeps them inside the
        // current row and prevents the same break from being chosen twice.
        for (int j = i; nWrap < 0 && j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); j--) {
            if ((pData[j].fsStyle & TBSTYLE_SEP) && pData[j].idCommand == 0 && !(pData[j].fsState & TBSTATE_HIDDEN))
                nWrap = j;
        }
        for (int j = i - 1; nWrap < 0 && j >= 0 && !(pData[j].fsState & TBSTATE_WRAP); j--) {
            if (!(pData[j].fsState & TBSTATE_HIDDEN) && !IsControlSeparator(pData[j]))
                nWrap = j;
        }
        // With no place to break, the item stays in the row although it is too wide, and the next
        // item tries again with x still growing.
        if (nWrap < 0)
            continue;
        pData[nWrap].fsState |= TBSTATE_WRAP;
        nWraps++;
        // The loop goes back to the break, so the items after it are measured again as the start
        // of the new row.
        i = nWrap;
        x = 0;
    }
    return nWraps + 1;
}

// Leaves in pData the wrap marks that suit nLength, which is a width, or a height if bVert is set.
// Both directions bisect over WrapToolBar, so the marks of the last trial are the result and each
// exit has to leave the right ones behind.
void CTkToolBar::SizeToolBar(TBBUTTON* pData, int nCount, int nLength, BOOL bVert)
{
    if (!bVert) {
        int nMax = nLength;
        int nTarget = WrapToolBar(pData, nCount, nMax);
        int nMin = 0;
        int nCurrent = WrapToolBar(pData, nCount, nMin);
        // Looks for the smallest width that needs no more rows than nLength does. Three buttons of
        // 23 and a length of 60 make two rows, and the search narrows that to 46. If width 0
        // already gives the same number of rows, there is nothing to search.
        if (nCurrent != nTarget) {
            while (nMin < nMax) {
                int nMid = (nMin + nMax) / 2;
                nCurrent = WrapToolBar(pData, nCount, nMid);
                if (nCurrent == nTarget) {
                    nMax = nMid;
                } else {
                    // The bounds are now neighbours, as (45 + 46) / 2 is 45 again. The last trial
                    // left the marks for the lower bound, so the upper one, which has the wanted
                    // rows, is applied once more.
                    if (nMin == nMid) {
                        WrapToolBar(pData, nCount, nMax);
                        break;
                    }
                    nMin = nMid;
                }
            }
        }
        CSize size = CalcSize(pData, nCount);
        WrapToolBar(pData, nCount, size.cx);
        return;
    }
    // For a height the search runs between the narrowest and the widest arrangement. A trial that
    // is too high moves the lower bound up, one that is too low moves the upper bound down, and an
    // exact hit returns with its marks in place.
    WrapToolBar(pData, nCount, 0);
    CSize sizeMin = CalcSize(pData, nCount);
    WrapToolBar(pData, nCount, 32767);
    CSize sizeMax = CalcSize(pData, nCount);
    while (sizeMin.cx < sizeMax.cx) {
        CSize sizeMid;
        sizeMid.cx = (sizeMin.cx + sizeMax.cx) / 2;
        WrapToolBar(pData, nCount, sizeMid.cx);
        sizeMid = CalcSize(pData, nCount);
        if (nLength < sizeMid.cy) {
            // The bounds hold measured sizes, not the widths tried, so a trial that measures the
            // same as a bound can bring no progress. The wider arrangement is then taken.
            if (sizeMin == sizeMid) {
                WrapToolBar(pData, nCount, sizeMax.cx);
                return;
            }
            sizeMin = sizeMid;
        } else if (nLength > sizeMid.cy) {
            if (sizeMax == sizeMid) {
                WrapToolBar(pData, nCount, sizeMax.cx);
                return;
            }
            sizeMax = sizeMid;
        } else {
            return;
        }
    }
}

// The copy lets a layout be tried without touching the control. Changes reach the control only
// when they are written back with SetButton.
std::vector<TBBUTTON> CTkToolBar::ReadButtons() const
{
    std::vector<TBBUTTON> buttons((size_t)GetButtonCount());
    for (int i = 0; i < (int)buttons.size(); i++)
        GetButton(i, &buttons[(size_t)i]);
    return buttons;
}

// CalcInsideRect shrinks an empty rectangle to a negative size, and the sign is turned round to
// get what borders and margins take up. With 3 pixels on each side the width is -6, and the result
// is 6.
CSize CTkToolBar::InsetSize(BOOL bHorz) const
{
    CRect rect(0, 0, 0, 0);
    CalcInsideRect(rect, bHorz);
    return CSize(-rect.Width(), -rect.Height());
}

// Tries the layout on a copy, measures it and, only with LM_COMMIT and an existing window, writes
// it back. A bar with CBRS_SIZE_FIXED and at least one button skips the wrapping and keeps the
// rows the control has now.
CSize CTkToolBar::CalcLayout(DWORD dwMode, int nLength)
{
    std::vector<TBBUTTON> buttons = ReadButtons();
    int nCount = (int)buttons.size();
    // The spare element gives pData something to point to even when the bar has no buttons. The
    // pointer is taken after resize, which may move the storage, and nCount leaves the spare out.
    buttons.resize(buttons.size() + 1);
    TBBUTTON* pData = buttons.data();

    if (!((m_dwStyle & CBRS_SIZE_FIXED) && nCount > 0)) {
        BOOL bDynamic = (m_dwStyle & CBRS_SIZE_DYNAMIC) != 0;
        if (!bDynamic)
            SizeToolBar(pData, nCount, (dwMode & LM_HORZ) ? 32767 : 0);
        else if (dwMode & LM_MRUWIDTH)
            SizeToolBar(pData, nCount, (int)m_nMRUWidth);
        else if (dwMode & LM_HORZDOCK)
            SizeToolBar(pData, nCount, 32767);
        else if (dwMode & LM_VERTDOCK)
            SizeToolBar(pData, nCount, 0);
        else if (nLength == -1)
            SizeToolBar(pData, nCount,
                        (m_dwStyle & CBRS_FLOATING) ? (int)m_nMRUWidth : ((dwMode & LM_HORZ) ? 32767 : 0));
        else {
            // With LM_LENGTHY the length is a height. SizeToolBar knows only the button area, so
            // the insets are taken off here and added again to the result at the end.
            BOOL bVert = (dwMode & LM_LENGTHY) != 0;
            CSize inset = InsetSize((dwMode & LM_HORZ) != 0);
            SizeToolBar(pData, nCount, nLength - (bVert ? inset.cy : inset.cx), bVert);
        }
    }
    CSize sizeResult = CalcSize(pData, nCount);

    if ((dwMode & LM_COMMIT) && m_hWnd != NULL) {
        struct ControlPos {
            int nIndex;
            HWND hWnd;
            CRect rectOld;
        };
        std::vector<ControlPos> controls;
        int bPending = m_bLayoutPending;
        // The pending flag stays down while the buttons are rewritten, and its old value returns
        // once the controls and the chevron have been dealt with.
        m_bLayoutPending = FALSE;
        for (int i = 0; i < nCount; i++) {
            if (IsControlSeparator(pData[i]) && !(pData[i].fsState & TBSTATE_HIDDEN)) {
                HWND hWndCtrl = ::GetDlgItem(m_hWnd, pData[i].idCommand);
                if (hWndCtrl == NULL)
                    continue;
                ControlPos pos = {i, hWndCtrl, CRect(0, 0, 0, 0)};
                // The old place must be read before SetButton changes the layout, because the
                // controls are moved by the difference between old and new.
                DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&pos.rectOld);
                ClientToScreen(&pos.rectOld);
                controls.push_back(pos);
            }
        }
        // The width is stored before the insets are added, since SizeToolBar takes it back as a
        // width of the button area alone.
        if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
            m_nMRUWidth = (UINT)sizeResult.cx;
        for (int i = 0; i < nCount; i++)
            SetButton(i, &pData[i]);
        for (const ControlPos& pos : controls) {
            CRect rectCtrl;
            ::GetWindowRect(pos.hWnd, &rectCtrl);
            CRect rectNew;
            DefWindowProc(TB_GETITEMRECT, (WPARAM)pos.nIndex, (LPARAM)&rectNew);
            ClientToScreen(&rectNew);
            // The control keeps its offset within its slot: if the slot goes from 100 to 130, a
            // control at 102 goes to 132. The sum is in screen coordinates and is turned into the
            // bar's before the move.
            CPoint pt = rectCtrl.TopLeft() + (rectNew.TopLeft() - pos.rectOld.TopLeft());
            ::ScreenToClient(m_hWnd, &pt);
            ::SetWindowPos(pos.hWnd, NULL, pt.x, pt.y, 0, 0, SWP_NOACTIVATE | SWP_NOZORDER | SWP_NOSIZE);
        }
        // the chevron: hidden while floating or with nothing to offer, else as thick as the bar
        BOOL bChevronChanged = FALSE;
        if (m_pExpButton != NULL && m_pExpButton->m_hWnd != NULL) {
            BOOL bVisible = m_pExpButton->IsWindowVisible();
            if ((m_dwStyle & CBRS_FLOATING) || (!m_bCustomizable && !HasHiddenButtons())) {
                if (bVisible) {
                    m_pExpButton->ShowWindow(SW_HIDE);
                    bChevronChanged = TRUE;
                }
            } else {
                // Two pixels less than the bar's thickness, matching the offset of 1 that
                // PositionExpandButton uses. Only the size is set here, and the place is left to
                // that method.
                CSize sizeChevron = IsLayoutHorizontal() ? CSize(kChevronLength, sizeResult.cy - 2)
                                                         : CSize(sizeResult.cx - 2, kChevronLength);
                CRect rectChevron;
                m_pExpButton->GetWindowRect(&rectChevron);
                if (rectChevron.Size() != sizeChevron || !bVisible) {
                    m_pExpButton->SetWindowPos(NULL, 0, 0, sizeChevron.cx, sizeChevron.cy,
                                               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
                    bChevronChanged = TRUE;
                }
            }
        }
        m_bLayoutPending = bPending;
        // Posted, not sent, so the command update runs after this layout has returned.
        if (bChevronChanged)
            PostMessage(WM_IDLEUPDATECMDUI, TRUE);
    }

    sizeResult += InsetSize((dwMode & LM_HORZ) != 0);
    // The base class contributes a lower limit, which with LM_STRETCH is what makes the bar fill
    // its row or column.
    CSize sizeBase = CControlBar::CalcFixedLayout((dwMode & LM_STRETCH) != 0, (dwMode & LM_HORZ) != 0);
    if (sizeResult.cx < sizeBase.cx)
        sizeResult.cx = sizeBase.cx;
    if (sizeResult.cy < sizeBase.cy)
        sizeResult.cy = sizeBase.cy;
    return sizeResult;
}

BOOL CTkToolBar::IsExpandButtonEnabled() { return TRUE; }

// HideButtonsForRoom enters only buttons that were visible, so those hidden for another reason do
// not count. The keys are button positions, not command IDs.
BOOL CTkToolBar::HasHiddenButtons() { return m_mapHiddenForRoom.GetCount() > 0; }

BOOL CTkToolBar::IsLayoutHorizontal()
{
    if (m_bInRebar)
        return TRUE;
    return !((m_dwStyle & (CBRS_ALIGN_LEFT | CBRS_ALIGN_RIGHT)) && !(m_dwStyle & CBRS_FLOATING));
}

// Hides buttons from the end until the rest fits, and keeps at least one visible. Every path
// returns nLength unchanged, so the result does not tell whether anything was hidden.
int CTkToolBar::HideButtonsForRoom(int nLength, int nAvail, BOOL bHorz)
{
    if (m_bAdjusting)
        return nLength;
    PositionExpandButton(nAvail, bHorz);
    int nCount = GetButtonCount();
    int nVisible = 0;
    for (int i = 0; i < nCount; i++) {
        // GetButtonStyle carries the button's state in the high word, hence the shift.
        if (!(GetButtonStyle(i) & (TBSTATE_HIDDEN << 16)))
            nVisible++;
    }
    if (nVisible == 0 || (!HasHiddenButtons() && nAvail >= nLength))
        return nLength;
    BOOL bHidden = FALSE;
    for (int i = nCount - 1; i >= 0 && nVisible > 1; i--) {
        TBBUTTON button;
        GetButton(i, &button);
        if (button.fsState & TBSTATE_HIDDEN)
            continue;
        CRect rect(0, 0, 0, 0);
        // The width is read while the button is still visible, since the control reports no
        // rectangle for a hidden one.
        DefWindowProc(TB_GETITEMRECT, (WPARAM)i, (LPARAM)&rect);
        button.fsState |= TBSTATE_HIDDEN;
        SetButton(i, &button);
        m_mapHiddenForRoom.SetAt(i, rect.Width());
        m_bLayoutPending = TRUE;
        nVisible--;
        bHidden = TRUE;
        // The button is already hidden and in the map here, so the new measurement leaves it out
        // and counts the chevron.
        CSize size = CalcFixedLayout(FALSE, bHorz);
        if (nAvail - kChevronRoom >= (bHorz ? size.cx : size.cy)) {
            PostDeferredLayout();
            return nLength;
        }
    }
    if (bHidden)
        PostDeferredLayout();
    return nLength;
}

// Brings buttons back in ascending order, so the one hidden last returns first. It returns nAvail
// while some stay hidden, else the length measured.
int CTkToolBar::ShowButtonsForRoom(int nLength, int nAvail, BOOL bHorz)
{
    if (!HasHiddenButtons()) {
        PositionExpandButton(nLength, bHorz);
        return nLength;
    }
    PositionExpandButton(nAvail, bHorz);
    int nCount = GetButtonCount();
    int nResult = nLength;
    BOOL bChanged = FALSE;
    BOOL bMeasured = FALSE;
    for (int i = 0; i < nCount; i++) {
        int nWidth = 0;
        if (!m_mapHiddenForRoom.Lookup(i, nWidth))
            continue;
        TBBUTTON button;
        GetButton(i, &button);
        // Each button is shown on trial and measured. Its map entry stays until it has proved to
        // fit, so the chevron's room is still counted, and a failed trial only has to set the
        // hidden flag again.
        button.fsState &= ~TBSTATE_HIDDEN;
        SetButton(i, &button);
        CSize size = CalcFixedLayout(FALSE, bHorz);
        int nMeasured = bHorz ? size.cx : size.cy;
        if (nMeasured > nAvail) {
            button.fsState |= TBSTATE_HIDDEN;
            SetButton(i, &button);
            nResult = HasHiddenButtons() ? nAvail : nMeasured;
            PositionExpandButton(nResult, bHorz);
            if (bChanged)
                PostDeferredLayout();
            return nResult;
        }
        m_mapHiddenForRoom.RemoveKey(i);
        m_bLayoutPending = TRUE;
        bChanged = TRUE;
        bMeasured = TRUE;
        nResult = nMeasured;
    }
    if (HasHiddenButtons())
        nResult = nAvail;
    else if (!bMeasured)
        nResult = nLength;
    PositionExpandButton(nResult, bHorz);
    if (bChanged)
        PostDeferredLayout();
    return nResult;
}

// Puts the chevron at the end of nLength, but never over the first visible button. In a rebar a
// length of 200 gives x = 188; elsewhere an inset of 6 brings it to 182.
void CTkToolBar::PositionExpandButton(int nLength, BOOL bHorz)
{
    if (m_pExpButton == NULL || m_pExpButton->m_hWnd == NULL)
        return;
    BOOL bShow = HasHiddenButtons() || m_bCustomizable;
    CSize inset = InsetSize(bHorz);
    // the first visible button stays uncovered
    int nMin = 0;
    std::vector<TBBUTTON> buttons = ReadButtons();
    for (int i = 0; i < (int)buttons.size(); i++) {
        if (buttons[i].fsState & TBSTATE_HIDDEN)
            continue;
        CSize size = GetButtonSize(buttons.data(), i);
        nMin = bHorz ? size.cx : size.cy;
        break;
    }
    CPoint pt;
    if (bHorz) {
        pt = CPoint(m_bInRebar ? nLength - kChevronLength : nLength - inset.cx - kChevronLength, 1);
        if (pt.x < nMin)
            pt.x = nMin;
    } else {
        pt = CPoint(1, nLength - inset.cy - kChevronLength);
        if (pt.y < nMin)
            pt.y = nMin;
    }
    CRect rect;
    m_pExpButton->GetWindowRect(&rect);
    ScreenToClient(&rect);
    BOOL bVisible = m_pExpButton->IsWindowVisible();
    // Nothing is moved or redrawn when place and visibility are already right, which matters
    // because the method runs on each fitting of the band.
    if (rect.TopLeft() != pt || bVisible != bShow) {
        m_pExpButton->SetWindowPos(NULL, pt.x, pt.y, 0, 0,
                                   SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE |
                                       (bShow ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
        m_pExpButton->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    }
}

// The least a band must offer is one button, the insets and the chevron: 23 + 6 + 13 = 42 along
// the bar. With no visible button the result is (0, 0).
CSize CTkToolBar::GetMinimumSize()
{
    BOOL bHorz = IsLayoutHorizontal();
    std::vector<TBBUTTON> buttons = ReadButtons();
    for (int i = 0; i < (int)buttons.size(); i++) {
        if (buttons[i].fsState & TBSTATE_HIDDEN)
            continue;
        CSize size = GetButtonSize(buttons.data(), i);
        size += InsetSize(bHorz);
        if (bHorz)
            size.cx += kChevronRoom;
        else
            size.cy += kChevronRoom;
        return size;
    }
    return CSize(0, 0);
}

void CTkToolBar::ShowAllHiddenButtons()
{
    POSITION pos = m_mapHiddenForRoom.GetStartPosition();
    while (pos != NULL) {
        int nIndex = 0, nWidth = 0;
        m_mapHiddenForRoom.GetNextAssoc(pos, nIndex, nWidth);
        // The map stores positions, so an entry may lie beyond the end once the bar has become
        // shorter.
        if (nIndex < GetButtonCount()) {
            TBBUTTON button;
            GetButton(nIndex, &button);
            button.fsState &= ~TBSTATE_HIDDEN;
            SetButton(nIndex, &button);
        }
    }
    m_bLayoutPending = TRUE;
    // Emptied only after the loop, as the map must not change while a POSITION walks it. The new
    // layout is merely flagged, and the caller has to see that it runs.
    m_mapHiddenForRoom.RemoveAll();
}

// Each request gets a new number, and OnDeferredLayout acts only on the latest. Several requests
// in a row therefore end in one layout, run by the last message.
void CTkToolBar::PostDeferredLayout()
{
    ++m_nLayoutSequence;
    if (m_hWnd != NULL)
        PostMessage(TKWM_DEFERRED_LAYOUT, 0, (LPARAM)m_nLayoutSequence);
}

LRESULT CTkToolBar::OnDeferredLayout(WPARAM, LPARAM lParam)
{
    if ((int)lParam != m_nLayoutSequence)
        return 0;
    // The parent is told the new length first. The layout is then requested again, so that it runs
    // from a later message and not within this one.
    if (m_bLayoutChanged) {
        m_bLayoutChanged = 0;
        CWnd* pParent = GetParent();
        if (pParent != NULL)
            pParent->PostMessage(TKWM_REBAR_SIZECHILD, (WPARAM)m_hWnd, (LPARAM)CalcFixedLayout(FALSE, TRUE).cx);
        PostDeferredLayout();
        return 0;
    }
    if (m_bLayoutPending)
        Layout();
    CFrameWnd* pFrame = GetParentFrame();
    if (pFrame != NULL) {
        pFrame->RecalcLayout();
        CFrameWnd* pTop = pFrame->GetParentFrame();
        if (pTop != NULL && pTop != pFrame)
            pTop->RecalcLayout();
    }
    PositionControls();
    // The number moves on once more, so requests posted during the recalculation above no longer
    // match. Without this, a layout that hides or shows buttons could keep starting the next.
    ++m_nLayoutSequence;
    SendMessage(WM_IDLEUPDATECMDUI, TRUE);
    RedrawWindow(NULL, NULL, RDW_ALLCHILDREN | RDW_ERASE | RDW_INVALIDATE);
    return 0;
}

// Despite the name, nothing is written to the control unless dwExtra contains LM_COMMIT. Without
// it a docked bar is only measured.
void CTkToolBar::CommitDocked(DWORD dwExtra)
{
    if ((m_dwStyle & CBRS_FLOATING) && (m_dwStyle & CBRS_SIZE_DYNAMIC))
        CalcDynamicLayout(-1, LM_HORZ | LM_MRUWIDTH | dwExtra);
    else if (m_dwStyle & (CBRS_ALIGN_TOP | CBRS_ALIGN_BOTTOM))
        CalcDynamicLayout(-1, LM_HORZ | LM_HORZDOCK | dwExtra);
    else
        CalcDynamicLayout(-1, LM_VERTDOCK | dwExtra);
}

void CTkToolBar::OnBarStyleChange(DWORD dwOldStyle, DWORD dwNewStyle)
{
    if (m_hWnd == NULL)
        return;
    // A changed border alters the non-client area, which Windows works out again only when
    // SWP_FRAMECHANGED asks for it.
    if ((dwOldStyle ^ dwNewStyle) & CBRS_BORDER_ANY)
        SetWindowPos(NULL, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    if ((dwOldStyle ^ dwNewStyle) & ~CBRS_BORDER_ANY)
        m_bLayoutPending = TRUE;
    if (dwOldStyle != dwNewStyle) {
        // The buttons were hidden for the room in the old position. They all return before the
        // commit, so the new position is measured with the full set.
        ShowAllHiddenButtons();
        CommitDocked(LM_COMMIT);
    }
}

BOOL CTkToolBar::OnAddedToRebar(REBARBANDINFOA* pRBBI, BOOL bHorz)
{
    // The saved state comes first, so that the measurements below see the restored buttons.
    if (m_bCustomizable)
        RestoreToolBarState();
    BOOL bResult = CTkControlBar::OnAddedToRebar(pRBBI, bHorz);
    if (m_pExpButton != NULL) {
        pRBBI->fMask |= RBBIM_IDEALSIZE | RBBIM_SIZE | RBBIM_CHILDSIZE;
        // The ideal size and the width take the cxMinChild that stands after the base call, so
        // both must be read before it is replaced by the one-button minimum. If it was 200, they
        // become 200 and 214.
        pRBBI->cxIdeal = pRBBI->cxMinChild;
        pRBBI->cx = pRBBI->cxMinChild + 14;
        CSize sizeMin = GetMinimumSize();
        pRBBI->cxMinChild = bHorz ? sizeMin.cx : sizeMin.cy;
    }
    return bResult;
}

void CTkToolBar::OnRebarFitBand(TK_REBAR_FITBAND* pFit, BOOL bHorz)
{
    if (m_pExpButton == NULL || pFit == NULL || pFit->pChildSize == NULL)
        return;
    CSize size = CalcFixedLayout(FALSE, bHorz);
    CRect rectBand(pFit->pChildSize->rcBand);
    int nNeeded = bHorz ? size.cx : size.cy;
    int nAvail = bHorz ? rectBand.Width() : rectBand.Height();
    // HideButtonsForRoom hands back the length needed before hiding, so the commit below is not
    // given the shorter band as its length.
    int nLength = nNeeded > nAvail ? HideButtonsForRoom(nNeeded, nAvail, bHorz)
                                   : ShowButtonsForRoom(nNeeded, nAvail, bHorz);
    CalcLayout(bHorz ? (LM_HORZ | LM_COMMIT) : LM_COMMIT, nLength);
}
