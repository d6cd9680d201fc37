// The edit list on a real dialog: the caption strip and its buttons with their tips, editing in
// place (new, change, cancel), deleting and moving rows by keys and buttons with the notifications
// the owner gets; screenshots of the list with its strip and of an editor over a row.
#include "EditsTestSupport.h"

#include "CTkItemEdit.h"
#include "TkControlMessages.h"
#include "ToolkitResource.h"

#include <functional>
#include <string>
#include <vector>

using edits::PostKey;
using edits::PumpTranslated;

namespace {

typedef std::vector<std::string> Rows;
typedef std::vector<UINT> Codes;

// Tests here work in rounds: Fill sets a known state, keys or mouse messages act on the list, then
// GetRows, GetCurSel and m_dlg.m_notifications are compared with the expected rows, selection and
// codes.
class EditListBoxTest : public edits::EditsDialogTest {
protected:
    DWORD ListStyle() const override { return 0; } // as the tools page has it: no browse button
    CTkEditListBox& List() { return m_dlg.m_list; }
    void Fill(const Rows& rows, int nSel)
    {
        List().ResetContent();
        for (size_t i = 0; i < rows.size(); i++) {
            int nIndex = List().AddString(rows[i].c_str());
            // The tag goes to the index AddString returned, so it lands on the right row wherever
            // the list put it. Starting at 100 keeps tags apart from 0 and from the row numbers of
            // these short lists.
            List().SetItemData(nIndex, 100 + i);
        }
        List().SetCurSel(nSel);
        List().SetFocus();
        // This comes last so that codes recorded while filling, selecting or taking the focus
        // don't count towards the test's expected list.
        m_dlg.m_notifications.clear();
    }
    Rows GetRows()
    {
        Rows rows;
        for (int i = 0; i < List().GetCount(); i++) {
            CString str;
            List().GetText(i, str);
            rows.push_back((LPCTSTR)str);
        }
        return rows;
    }
    // Each row still carries the data it was filled with.
    void ExpectDataFollowsRows(const Rows& filled)
    {
        // Rows are matched by exact text, so the filled texts must be unique: a duplicate would
        // demand two tags of one row. A new or renamed row matches nothing and passes unchecked,
        // and a lost row goes unnoticed; comparing GetRows catches that.
        for (int i = 0; i < List().GetCount(); i++) {
            CString str;
            List().GetText(i, str);
            for (size_t j = 0; j < filled.size(); j++) {
                if (filled[j] == (LPCTSTR)str) {
                    EXPECT_EQ(100 + j, List().GetItemData(i)) << filled[j];
                }
            }
        }
    }
    void WaitUntilEditorGone()
    {
        // Looks for the child window by its ID, not at m_pEditor, because the list can drop that
        // pointer while the window still exists. Messages are pumped on each try so that a pending
        // destruction can run.
        EXPECT_TRUE(oxtest::WaitUntil([&] {
            PumpTranslated();
            return ::GetDlgItem(List().m_hWnd, IDC_TK_ITEM_EDIT) == NULL;
        }, 5000));
    }
    void DoubleClick(int nRow)
    {
        CRect rect;
        List().GetItemRect(nRow, &rect);
        // GetItemRect gives client coordinates, which is what the mouse messages expect, so
        // nothing is converted. The row has to be scrolled into view for the point to hit it.
        LPARAM lp = MAKELPARAM(rect.CenterPoint().x, rect.CenterPoint().y);
        List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lp);
        List().SendMessage(WM_LBUTTONUP, 0, lp);
        // Windows delivers a double click as down, up, double click, up; the second press arrives
        // as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN.
        List().SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, lp);
        List().SendMessage(WM_LBUTTONUP, 0, lp);
    }
};

} // namespace

TEST_F(EditListBoxTest, CaptionStripSitsAboveTheList)
{
    // as the dialog manager places it: origin and size mapped each on its own
    CRect rectOrigin(0, 0, 7, 82), rectSize(0, 0, 246, 87);
    m_dlg.MapDialogRect(&rectOrigin);
    m_dlg.MapDialogRect(&rectSize);
    CRect rectTemplate(CPoint(rectOrigin.right, rectOrigin.bottom), CSize(rectSize.right, rectSize.bottom));
    ASSERT_TRUE(::IsWindow(List().m_editGroup.m_hWnd));
    EXPECT_EQ(IDC_TK_EDIT_GROUP, List().m_editGroup.GetDlgCtrlID());
    CString strCaption;
    List().m_editGroup.GetWindowText(strCaption);
    EXPECT_STREQ(" Verzeichnisse:", strCaption);
    // The strip takes the top 22 pixels of the template rectangle and the list the rest, so the
    // two together fill exactly the space the template gave the list.
    EXPECT_EQ(CRect(rectTemplate.left, rectTemplate.top, rectTemplate.right, rectTemplate.top + 22),
              RectInDialog(&List().m_editGroup));
    EXPECT_EQ(CRect(rectTemplate.left, rectTemplate.top + 22, rectTemplate.right, rectTemplate.bottom), RectInDialog(&List()));

    // a new place for both: the caller's rectangle includes the strip
    struct Case {
        int x, y, cx, cy;
    } cases[] = {{10, 120, 300, 100}, {20, 130, 200, 60}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cy);
        List().SetWindowPos(NULL, c.x, c.y, c.cx, c.cy, SWP_NOZORDER);
        // For the first case the strip spans 120 to 142 and the list 142 to 220; for the second,
        // 130 to 152 and 152 to 190, which leaves the list 38 pixels.
        EXPECT_EQ(CRect(c.x, c.y, c.x + c.cx, c.y + 22), RectInDialog(&List().m_editGroup));
        EXPECT_EQ(CRect(c.x, c.y + 22, c.x + c.cx, c.y + c.cy), RectInDialog(&List()));
        // the buttons from the right edge leftwards: down, up, delete, new, 22 pixels each
        CRect rectClient;
        List().m_editGroup.GetClientRect(&rectClient);
        // The order matters: the index is the button's distance from the right edge, counted in
        // buttons.
        CTkButton* buttons[] = {&List().m_editGroup.m_btnDown, &List().m_editGroup.m_btnUp, &List().m_editGroup.m_btnDelete,
                                &List().m_editGroup.m_btnNew};
        for (int i = 0; i < 4; i++) {
            CRect rect;
            buttons[i]->GetWindowRect(&rect);
            List().m_editGroup.ScreenToClient(&rect);
            // In a client area 300 wide, m_btnDown (i = 0) spans 278 to 300 and m_btnNew (i = 3)
            // spans 212 to 234.
            EXPECT_EQ(CRect(rectClient.right - 22 * (i + 1), rectClient.top, rectClient.right - 22 * i, rectClient.bottom), rect) << i;
        }
    }

    // lists made at run time, with and without strip, in a 100-pixel rectangle
    struct Made {
        DWORD dwStyle;
        bool bStrip;
        // What remains of the 100 pixels: 100 - 22 = 78 with the strip, all 100 without it.
        int nListHeight;
    } made[] = {{0, true, 78}, {TK_EDITLIST_NOGROUP, false, 100}};
    for (const Made& m : made) {
        SCOPED_TRACE(m.dwStyle);
        CTkEditListBox list;
        // The style is set before Create, since the strip is expected to exist, or not, as soon as
        // Create returns.
        list.SetEditStyle(" Menüinhalte:", m.dwStyle);
        ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | WS_BORDER | LBS_NOINTEGRALHEIGHT | LBS_OWNERDRAWVARIABLE | LBS_HASSTRINGS,
                                CRect(300, 10, 500, 110), &m_dlg, 2000));
        EXPECT_EQ(m.bStrip, list.m_editGroup.m_hWnd != NULL);
        // The bottom stays at 110 and the strip is cut from the top, so the list starts at 110 -
        // 78 = 32 with it and at 10 without it.
        EXPECT_EQ(CRect(300, 110 - m.nListHeight, 500, 110), RectInDialog(&list));
        // Both rounds use the same ID and place, so the first window has to go before the second
        // is made.
        list.DestroyWindow();
    }
}

TEST_F(EditListBoxTest, ButtonsHaveTheirTips)
{
    CTkEditGroup& group = List().m_editGroup;
    ASSERT_TRUE(::IsWindow(group.m_toolTip.m_hWnd));
    EXPECT_EQ(4, group.m_toolTip.GetToolCount());
    struct Case {
        CTkButton* pButton;
        const wchar_t* pszTip;
    } cases[] = {
        {&group.m_btnNew, L"Neu (Einf\u00fcgen)"},
        {&group.m_btnDelete, L"L\u00f6schen (L\u00f6schen)"},
        {&group.m_btnUp, L"Feld nach oben schieben (Alt+Pfeil nach oben)"},
        {&group.m_btnDown, L"Feld nach unten schieben (Alt+Pfeil nach unten)"},
    };
    for (const Case& c : cases) {
        wchar_t szText[128] = L"";
        TTTOOLINFOW ti = {};
        ti.cbSize = sizeof(ti);
        // A tooltip control finds a tool by the pair hwnd and uId, and here both are the button's
        // own handle. If no tool matched, szText would stay empty and differ from every expected
        // tip.
        ti.hwnd = c.pButton->m_hWnd;
        ti.uId = (UINT_PTR)c.pButton->m_hWnd;
        ti.lpszText = szText;
        ::SendMessageW(group.m_toolTip.m_hWnd, TTM_GETTEXTW, 128, (LPARAM)&ti);
        EXPECT_STREQ(c.pszTip, szText);
        EXPECT_NE((HICON)NULL, c.pButton->m_hIcon);
        EXPECT_EQ(TKBS_FLAT, c.pButton->GetXButtonStyle());
    }
}

TEST_F(EditListBoxTest, EditingInPlaceTellsTheOwnerWhatChanged)
{
    const Rows rows = {"C:\\windows", "C:\\windows\\system32", "C:\\temp"};
    auto byNewButton = [&] { List().m_editGroup.m_btnNew.SendMessage(BM_CLICK); };
    auto byInsert = [&] { PostKey(List().m_hWnd, WM_KEYUP, VK_INSERT); };
    auto byDoubleClick = [&] { DoubleClick(1); };
    // Enter on unchanged text counts as a cancel, but a change of letter case alone is a real
    // change. Giving up a new row leaves no selection (-1) although Fill had selected row 1;
    // giving up a change keeps row 1 selected.
    struct Case {
        const char* pszName;
        std::function<void()> open;
        const char* pszStart; // the editor's text
        const char* pszTyped; // NULL: nothing typed
        WPARAM vkEnd;
        Rows rowsAfter;
        int nSelAfter;
        Codes codes;
    } cases[] = {
        {"new, Escape", byNewButton, "", "D:\\neu", VK_ESCAPE, rows, -1, {LBN_TK_LABELEDITCANCEL}},
        {"new, nothing typed, Enter", byNewButton, "", NULL, VK_RETURN, rows, -1, {LBN_TK_LABELEDITCANCEL}},
        {"Insert, typed, Enter", byInsert, "", "D:\\neu", VK_RETURN, {rows[0], rows[1], rows[2], "D:\\neu"}, 3, {LBN_TK_NEWITEM}},
        {"double click, unchanged, Enter", byDoubleClick, "C:\\windows\\system32", NULL, VK_RETURN, rows, 1,
         {LBN_TK_LABELEDITCANCEL}},
        {"double click, letter case changed, Enter", byDoubleClick, "C:\\windows\\system32", "C:\\Windows\\System32",
         VK_RETURN, {rows[0], "C:\\Windows\\System32", rows[2]}, 1, {LBN_TK_LABELEDITEND}},
        {"double click, typed, Escape", byDoubleClick, "C:\\windows\\system32", "D:\\anders", VK_ESCAPE, rows, 1,
         {LBN_TK_LABELEDITCANCEL}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pszName);
        Fill(rows, 1);
        c.open();
        ASSERT_NE(nullptr, List().m_pEditor);
        CTkItemEdit* pEditor = List().m_pEditor;
        CString strStart;
        pEditor->GetWindowText(strStart);
        EXPECT_STREQ(c.pszStart, strStart);
        EXPECT_EQ(pEditor->m_hWnd, ::GetFocus());
        EXPECT_EQ(nullptr, pEditor->m_pBrowseBtn); // edit style 0
        // it lies over the row being edited, 2 pixels wider and taller on each side
        CRect rectRow, rectEditor;
        // m_nEditIndex is asked for instead of assumed, because the cases edit both an existing
        // row and a new one.
        List().GetItemRect(List().m_nEditIndex, &rectRow);
        pEditor->GetWindowRect(&rectEditor);
        List().ScreenToClient(&rectEditor);
        // A row from 0 to 200 across and 16 to 32 down gives an editor from 2 to 198 across and 14
        // to 34 down.
        EXPECT_EQ(CRect(rectRow.left + 2, rectRow.top - 2, rectRow.right - 2, rectRow.bottom + 2), rectEditor);
        if (c.pszTyped != NULL)
            pEditor->SetWindowText(c.pszTyped);
        PostKey(pEditor->m_hWnd, WM_KEYDOWN, c.vkEnd);
        // The list has let go of the editor by now, though its window may last a little longer,
        // hence the wait below. pEditor must not be used after the closing key.
        EXPECT_EQ(nullptr, List().m_pEditor);
        WaitUntilEditorGone();
        EXPECT_EQ(c.rowsAfter, GetRows());
        EXPECT_EQ(c.nSelAfter, List().GetCurSel());
        EXPECT_EQ(c.codes, m_dlg.m_notifications);
        ExpectDataFollowsRows(rows);
        // The row's new text is not among the filled rows, so ExpectDataFollowsRows skips it and
        // its tag, 100 + 1, is checked here. The case is picked by the word "case" in its name;
        // renaming it would silently drop this check.
        if (std::string(c.pszName).find("case") != std::string::npos) {
            EXPECT_EQ(101u, List().GetItemData(1)); // the replaced row keeps its data
        }
        EXPECT_EQ(List().m_hWnd, ::GetFocus());
    }

    // a click into another field accepts, and that field keeps the focus
    Fill(rows, 0);
    byInsert();
    ASSERT_NE(nullptr, List().m_pEditor);
    List().m_pEditor->SetWindowText("D:\\neu");
    // Moving the focus away is what ends the edit here, with no key involved. Unlike after Enter
    // or Escape, the list must not take the focus back.
    m_dlg.m_edits[0].SetFocus();
    WaitUntilEditorGone();
    EXPECT_EQ(Rows({rows[0], rows[1], rows[2], "D:\\neu"}), GetRows());
    EXPECT_EQ(Codes({LBN_TK_NEWITEM}), m_dlg.m_notifications);
    EXPECT_EQ(m_dlg.m_edits[0].m_hWnd, ::GetFocus());

    // a click on the list's frame ends the edit, accepting it
    Fill(rows, 1);
    byDoubleClick();
    ASSERT_NE(nullptr, List().m_pEditor);
    // The handle is kept because m_pEditor is null after the click. The window must be gone as
    // soon as SendMessage returns, so there is no waiting.
    HWND hEditor = List().m_pEditor->m_hWnd;
    List().m_pEditor->SetWindowText("D:\\anders");
    List().SendMessage(WM_NCLBUTTONDOWN, HTBORDER, 0);
    EXPECT_EQ(nullptr, List().m_pEditor);
    EXPECT_FALSE(::IsWindow(hEditor));
    EXPECT_EQ(Rows({rows[0], "D:\\anders", rows[2]}), GetRows());
    EXPECT_EQ(Codes({LBN_TK_LABELEDITEND}), m_dlg.m_notifications);
}

TEST_F(EditListBoxTest, DeletingAndMovingRowsByKeysAndButtons)
{
    // After a delete the selection stays at the same index, or moves to the new last row if that
    // index is gone: 2 becomes 1 when three rows shrink to two. A move at either end changes
    // nothing, yet the owner still gets its code.
    struct Case {
        const char* pszName;
        Rows rows;
        int nSel;
        UINT nAction; // LBN_TK_DELETEITEM, LBN_TK_MOVEITEMUP or LBN_TK_MOVEITEMDOWN
        Rows rowsAfter;
        int nSelAfter;
    } cases[] = {
        {"delete the last row", {"a", "b", "c"}, 2, LBN_TK_DELETEITEM, {"a", "b"}, 1},
        {"delete the first row", {"a", "b", "c"}, 0, LBN_TK_DELETEITEM, {"b", "c"}, 0},
        {"delete the only row", {"a"}, 0, LBN_TK_DELETEITEM, {}, -1},
        {"move the first row up", {"a", "b", "c"}, 0, LBN_TK_MOVEITEMUP, {"a", "b", "c"}, 0},
        {"move the last row down", {"a", "b", "c"}, 2, LBN_TK_MOVEITEMDOWN, {"a", "b", "c"}, 2},
        {"move a row up", {"a", "b", "c"}, 1, LBN_TK_MOVEITEMUP, {"b", "a", "c"}, 0},
        {"move a row down", {"a", "b", "c"}, 1, LBN_TK_MOVEITEMDOWN, {"a", "c", "b"}, 2},
    };
    CTkEditGroup& group = List().m_editGroup;
    for (bool bKeys : {true, false}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.pszName) + (bKeys ? " by key" : " by button"));
            Fill(c.rows, c.nSel);
            BYTE keys[256] = {};
            if (bKeys) {
                // The high bit, 0x80, marks a key as down in the thread's keyboard state. Posting
                // a key message doesn't set it, so Alt has to be put there by hand.
                keys[VK_MENU] = c.nAction == LBN_TK_DELETEITEM ? 0 : 0x80; // Alt held for the moves
                ::SetKeyboardState(keys);
                if (c.nAction == LBN_TK_DELETEITEM)
                    PostKey(List().m_hWnd, WM_KEYUP, VK_DELETE);
                else
                    PostKey(List().m_hWnd, WM_SYSKEYUP, c.nAction == LBN_TK_MOVEITEMUP ? VK_UP : VK_DOWN);
                // Alt is released again so that later cases, and the check without Alt at the end,
                // don't find it still held.
                keys[VK_MENU] = 0;
                ::SetKeyboardState(keys);
            } else {
                CTkButton& button = c.nAction == LBN_TK_DELETEITEM ? group.m_btnDelete
                                    : c.nAction == LBN_TK_MOVEITEMUP ? group.m_btnUp
                                                                      : group.m_btnDown;
                button.SendMessage(BM_CLICK);
                // Lets anything the click posted run before the results are compared.
                PumpTranslated();
            }
            EXPECT_EQ(c.rowsAfter, GetRows());
            EXPECT_EQ(c.nSelAfter, List().GetCurSel());
            ExpectDataFollowsRows(c.rows);
            // A delete is announced twice, first with LBN_TK_PREDELETEITEM and then with
            // LBN_TK_DELETEITEM; a move sends its single code. The comparison covers order and
            // number, so an extra code fails too.
            Codes codes;
            if (c.nAction == LBN_TK_DELETEITEM)
                codes.push_back(LBN_TK_PREDELETEITEM);
            codes.push_back(c.nAction);
            EXPECT_EQ(codes, m_dlg.m_notifications);
            EXPECT_EQ(List().m_hWnd, ::GetFocus());
        }
    }
    // Up without Alt is the list's own key, no move
    Fill({"a", "b"}, 1);
    // The message is the same as for a real move, but Alt is up in the keyboard state. Row 1 is
    // selected because it has room to move up, so an unwanted move would show.
    PostKey(List().m_hWnd, WM_SYSKEYUP, VK_UP);
    EXPECT_EQ(Rows({"a", "b"}), GetRows());
    EXPECT_TRUE(m_dlg.m_notifications.empty());
}

TEST_F(EditListBoxTest, ClickBelowTheLastRowSelectsNothing)
{
    // Row 0 starts out selected, so the -1 below proves that the click cleared a selection.
    Fill({"a", "b"}, 0);
    CRect rectRow, rectClient;
    List().GetItemRect(1, &rectRow);
    List().GetClientRect(&rectClient);
    // The point 5 pixels under the last row must still lie in the client area, otherwise the click
    // would test something else.
    ASSERT_LT(rectRow.bottom + 5, rectClient.bottom);
    LPARAM lp = MAKELPARAM(rectRow.CenterPoint().x, rectRow.bottom + 5);
    List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lp);
    List().SendMessage(WM_LBUTTONUP, 0, lp);
    EXPECT_EQ(-1, List().GetCurSel());
    // on a row it selects that row
    lp = MAKELPARAM(rectRow.CenterPoint().x, rectRow.CenterPoint().y);
    List().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, lp);
    List().SendMessage(WM_LBUTTONUP, 0, lp);
    EXPECT_EQ(1, List().GetCurSel());
}

TEST_F(EditListBoxTest, ShotsOfTheListAndOfAnEditorOverARow)
{
    Fill({"C:\\windows", "C:\\windows\\system32", "C:\\users\\Public\\Dokumente"}, 1);
    CRect rectList = RectInDialog(&List()), rectGroup = RectInDialog(&List().m_editGroup), rect;
    // The strip is a window of its own above the list, so the picture needs the union of both
    // rectangles, plus a margin of 4 pixels.
    rect.UnionRect(&rectList, &rectGroup);
    rect.InflateRect(4, 4);
    auto shot = [&](const char* pszName) {
        ::RedrawWindow(m_dlg.m_hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpTranslated();
        // The DC belongs to the dialog's client area, the same coordinates RectInDialog is used
        // for, so rect serves directly as the source area.
        HDC hdc = ::GetDC(m_dlg.m_hWnd);
        std::string path = oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), "browse-edits", pszName);
        ::ReleaseDC(m_dlg.m_hWnd, hdc);
        EXPECT_FALSE(path.empty()) << pszName;
    };
    shot("edit-list");
    DoubleClick(1);
    ASSERT_NE(nullptr, List().m_pEditor);
    List().m_pEditor->SetWindowText("C:\\windows\\system32\\drivers");
    shot("item-edit");
    // Escape drops the typed path, and the wait lets the editor's window go before the test ends.
    PostKey(List().m_pEditor->m_hWnd, WM_KEYDOWN, VK_ESCAPE);
    WaitUntilEditorGone();
}
