// The appointment dialog as the data controller opens it, on a schedule table of the test's own:
// a new appointment saved and read back from the table, an edit saved field-wise, delete through
// the dialog's button, every check of OK refusing with its German message and storing nothing,
// long texts held to the fields' limits, the users page with a resource, the lead-time and time
// rules, the notes as RTF. The test acts from a timer while the dialog runs its modal loop; the
// controls library's unattended mode answers the boxes and logs them.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxdisp.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "AppointmentResource.h"
#include "CAppointmentDialog.h"
#include "CDialogTestApp.h"
#include "CTkGlobalData.h"
#include "CTkTabCtrl.h"
#include "CTkTabNavButtons.h"
#include "CDatePickerPopup.h"
#include "CTodoDialog.h"
#include "CLateComboBox.h"
#include "DataStrings.h"
#include "CCtDEdit.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CHintRecorder.h"
#include "CProgramDialogs.h"
#include "vlBR11.h"
#include "CRecordingTimerLibrary.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "CDataCardPrinter.h"
#include "CTestDataApp.h"
#include "ControllerTestKit.h"
#include "DataTestKit.h"
#include "DialogControllerTest.h"
#include "DialogSteps.h"
#include "DaySerials.h"
#include "OleTestSupport.h"
#include "QzRecorderApi.h"
#include "RtfToText.h"
#include "TestKit.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

using datatest::Day;

const char kUser[] = "Anna";

// What the test does while the dialog is open (run once from a timer of the modal loop); a dialog
// still open long after is cancelled, so a failing test never hangs.
std::function<void(CAppointmentDialog&)> g_step;
int g_nTicks = 0;
bool g_bStepRan = false;

// The thread's hidden top-level browse controls (the icon source of the pictures made ahead).
int HiddenBrowseControls()
{
    int nCount = 0;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND hWnd, LPARAM lParam) -> BOOL {
            char szClass[64] = "";
            ::GetClassNameA(hWnd, szClass, sizeof szClass);
            if (lstrcmpiA(szClass, VLBR_CLASSNAME) == 0 && !::IsWindowVisible(hWnd))
                ++*(int*)lParam;
            return TRUE;
        },
        (LPARAM)&nCount);
    // (and message-only ones)
    for (HWND hWnd = ::FindWindowExA(HWND_MESSAGE, NULL, VLBR_CLASSNAME, NULL); hWnd != NULL;
         hWnd = ::FindWindowExA(HWND_MESSAGE, hWnd, VLBR_CLASSNAME, NULL))
        if (::GetWindowThreadProcessId(hWnd, NULL) == ::GetCurrentThreadId())
            ++nCount;
    return nCount;
}

CAppointmentDialog* FindDialog()
{
    struct Find {
        CAppointmentDialog* pFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (pWnd != NULL && IsWindowVisible(hWnd) && pWnd->IsKindOf(RUNTIME_CLASS(CAppointmentDialog))) {
                ((Find*)lParam)->pFound = (CAppointmentDialog*)pWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find;
    EnumThreadWindows(GetCurrentThreadId(), &Find::Each, (LPARAM)&find);
    return find.pFound;
}

// What the test does once a drop-down popup of the dialog is open (run once from the timer).
std::function<void(HWND)> g_popupStep;
// What the test does once a popup menu is open (run once from the timer).
std::function<void(HWND)> g_menuStep;

HWND FindMenuWindow()
{
    struct Find {
        HWND hFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            char szClass[16] = "";
            ::GetClassNameA(hWnd, szClass, sizeof szClass);
            if (IsWindowVisible(hWnd) && strcmp(szClass, "#32768") == 0) {
                ((Find*)lParam)->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find;
    EnumWindows(&Find::Each, (LPARAM)&find);
    return find.hFound;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    CAppointmentDialog* pDialog = FindDialog();
    if (pDialog != NULL && g_menuStep) {
        if (HWND hMenu = FindMenuWindow()) {
            auto step = std::move(g_menuStep);
            g_menuStep = nullptr;
            step(hMenu);
        }
        return;
    }
    if (pDialog != NULL && g_popupStep) {
        if (HWND hPopup = dialogsteps::FindOwned(pDialog->m_hWnd)) {
            auto step = std::move(g_popupStep);
            g_popupStep = nullptr;
            step(hPopup);
        }
        return;
    }
    if (pDialog == NULL)
        return;
    if (g_step) {
        auto step = std::move(g_step);
        g_step = nullptr;
        g_bStepRan = true;
        step(*pDialog);
    } else if (++g_nTicks > (int)oxtest::Scaled(300)) {
        pDialog->EndDialog(IDCANCEL);
    }
}

// ---- driving the controls --------------------------------------------------------------------------

void Click(CAppointmentDialog& d, int nId)
{
    d.SendMessage(WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)d.GetDlgItem(nId)->m_hWnd);
}

void SetText(CAppointmentDialog& d, int nId, const char* pszText) { d.SetDlgItemText(nId, pszText); }

std::string Text(CAppointmentDialog& d, int nId)
{
    CString s;
    d.GetDlgItemText(nId, s);
    return (LPCTSTR)s;
}

CCtDEdit& Field(CAppointmentDialog& d, int nId) { return *(CCtDEdit*)d.GetDlgItem(nId); }

// Types the characters into the combo's edit field, as the keyboard does.
void Type(CAppointmentDialog& d, int nComboId, const std::string& text)
{
    // (the box's edit field; a box made when first used is made for the question)
    COMBOBOXINFO info = {sizeof info};
    ::GetComboBoxInfo(d.GetDlgItem(nComboId)->m_hWnd, &info);
    HWND hEdit = info.hwndItem;
    for (char c : text)
        ::SendMessageA(hEdit, WM_CHAR, (BYTE)c, 1);
}

void SelectTab(CAppointmentDialog& d, int nPage)
{
    HWND hTabs = d.GetDlgItem(IDC_APPT_TABS)->m_hWnd;
    ::SendMessageA(hTabs, TCM_SETCURSEL, nPage, 0);
    NMHDR nm = {hTabs, IDC_APPT_TABS, (UINT)TCN_SELCHANGE};
    d.SendMessage(WM_NOTIFY, IDC_APPT_TABS, (LPARAM)&nm);
}

// The rows of the users page: text and check mark, read from the browse control (the page shown
// first, as the user must to see them: its controls are made when it is first shown).
std::vector<std::pair<std::string, bool>> UserRows(CAppointmentDialog& d)
{
    SelectTab(d, 2);
    std::vector<std::pair<std::string, bool>> rows;
    CBrowserCheckList list(d.GetDlgItem(IDC_APPT_USERS)->m_hWnd, d.m_hWnd, NULL, TRUE);
    for (int i = 0; i < list.GetEntryCount(); ++i) {
        CString s;
        list.GetEntryText(i, s);
        rows.emplace_back((LPCTSTR)s, list.IsChecked(i) != FALSE);
    }
    return rows;
}

std::string Shot(CAppointmentDialog& d, const std::string& name, const std::string& area = "appointment-dialog")
{
    return dialogsteps::Shot(d, area, name);
}

class AppointmentDialogTest : public DialogControllerTest {
protected:
    AppointmentDialogTest() : DialogControllerTest(kUser, &OnTick) {}
    void TearDown() override
    {
        g_step = nullptr;
        g_popupStep = nullptr;
        g_menuStep = nullptr;
        DialogControllerTest::TearDown();
    }

    // Runs the step once the dialog is open; every dialog is kept open for the step to drive.
    void While(std::function<void(CAppointmentDialog&)> step)
    {
        m_log.SetDialogAnswers("KEEP");
        g_step = std::move(step);
        g_nTicks = 0;
        g_bStepRan = false;
    }

    // A new appointment on 10.03.2026 at 10:00 through the controller; its result.
    BOOL NewAt10(std::function<void(CAppointmentDialog&)> step)
    {
        While(std::move(step));
        const BOOL bResult = m_controller->NewAppointment(Day("2026-03-10"), 600);
        EXPECT_TRUE(g_bStepRan);
        return bResult;
    }

    int Edit(long nId, std::function<void(CAppointmentDialog&)> step)
    {
        While(std::move(step));
        const int nResult = m_controller->EditAppointment(controllertest::IdText(nId).c_str());
        EXPECT_TRUE(g_bStepRan);
        return nResult;
    }

    // The stored rows (record id and record), in record order.
    std::vector<std::pair<long, CDataAppointment>> Rows()
    {
        std::vector<std::pair<long, CDataAppointment>> rows;
        CTerminTable table(m_session.get(), FALSE);
        if (table.OpenMain(m_strPath.c_str(), 0, 0) == DB_OPEN_FAILED)
            return rows;
        table.SetOrder(0);
        CTerminRecordBuffer row(&table);
        row.AttachFields();
        for (table.GoTo(0); !table.IsEof(); table.Skip(1))
            if (row.ReadRecord((long)table.GetRecNo()) == 0) {
                CDataAppointment a;
                row.GetAppointment(a);
                rows.emplace_back(atol(row.FieldValue("RECORDID")), a);
            }
        return rows;
    }

    // The stored rows' fields by name, in record order, without those that differ between two
    // saves of the same entry (the record id, the times of creation and change).
    std::vector<std::map<std::string, std::string>> StoredFields()
    {
        std::vector<std::map<std::string, std::string>> rows;
        CTerminTable table(m_session.get(), FALSE);
        if (table.OpenMain(m_strPath.c_str(), 0, 0) == DB_OPEN_FAILED)
            return rows;
        table.SetOrder(0);
        CDbFieldMap map;
        table.BuildFieldMap(map);
        for (table.GoTo(0); !table.IsEof(); table.Skip(1)) {
            std::map<std::string, std::string> fields;
            for (int i = 0; i < map.GetCount(); ++i) {
                const CString strName = map[i].m_strName;
                CString strValue;
                if (strName != "RECORDID" && strName != "L_DAT" && strName != "ERF_DAT" && table.ReadField(strName, strValue))
                    fields[(LPCTSTR)strName] = (LPCTSTR)strValue;
            }
            rows.push_back(fields);
        }
        return rows;
    }

    // A new entry "Besprechung" 10:00-11:00 by the dialog; its record id.
    long MakeEntry()
    {
        EXPECT_TRUE(NewAt10([](CAppointmentDialog& d) {
            SetText(d, IDC_APPT_SUBJECT, "Besprechung");
            SetText(d, IDC_APPT_PLACE, "Raum 4");
            Field(d, IDC_APPT_END).SetTime(660);
            Click(d, IDOK);
        }));
        auto rows = Rows();
        EXPECT_EQ(1u, rows.size());
        m_log.Clear();
        return rows.empty() ? 0 : rows.back().first;
    }
};

TEST_F(AppointmentDialogTest, ANewAppointmentIsStoredAndReadBackFromTheTable)
{
    std::string strShot;
    const oxtest::StepDays days;
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        CString strCaption;
        d.GetWindowText(strCaption);
        EXPECT_STREQ("Termin", strCaption);
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_DELETE)->IsWindowVisible());
        Type(d, IDC_APPT_SUBJECT, "Zahnarzt M\xFCller");
        Type(d, IDC_APPT_PLACE, "Praxis Dr. M\xFCller");
        Field(d, IDC_APPT_END).SetTime(675);
        d.CheckDlgButton(IDC_APPT_REMIND, BST_CHECKED);
        SetText(d, IDC_APPT_LEAD, "2");
        d.SendDlgItemMessage(IDC_APPT_LEAD_UNIT, CB_SETCURSEL, 1);
        strShot = Shot(d, "new-termin");
        SelectTab(d, 1);
        Shot(d, "new-aktionen");
        SelectTab(d, 2);
        Shot(d, "new-benutzer");
        Click(d, IDOK);
    }));
    EXPECT_FALSE(strShot.empty());
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    const CDataAppointment& a = rows[0].second;
    EXPECT_STREQ("Zahnarzt M\xFCller", a.m_strSubject);
    EXPECT_STREQ("Praxis Dr. M\xFCller", a.m_strPlace);
    EXPECT_EQ(Day("2026-03-10"), a.m_pattern.m_nPatternStart);
    EXPECT_EQ(600, a.m_pattern.m_nStartTime);
    EXPECT_EQ(675, a.m_pattern.m_nEndTime);
    EXPECT_TRUE(a.m_bRemind);
    EXPECT_EQ(120, a.m_nRemindSpan);
    EXPECT_STREQ(kUser, a.m_strUser);
    EXPECT_STREQ(kUser, a.m_strChangedBy);
    EXPECT_STREQ(kUser, a.m_strCreatedBy);
    const std::string changed = (LPCTSTR)a.m_dtChanged.Format("%d.%m.%Y");
    EXPECT_TRUE(days.Holds(changed, "%d.%m.%Y")) << changed << " is not " << days.Text("%d.%m.%Y");
    EXPECT_TRUE(BoxTexts().empty());
}

// Labels, check boxes and radio buttons on the tab pages show the page's background around their
// text, not boxes in the dialog's face colour.
TEST_F(AppointmentDialogTest, TheControlsOnTheTabPagesTakeThePagesBackground)
{
    ASSERT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        auto screenPixel = [](CPoint pt) {
            HDC hdc = ::GetDC(NULL);
            const COLORREF colour = ::GetPixel(hdc, pt.x, pt.y);
            ::ReleaseDC(NULL, hdc);
            return colour;
        };
        // a spot inside the page that no control covers: its lower right corner
        auto pageColour = [&]() {
            CTabCtrl* pTabs = (CTabCtrl*)d.GetDlgItem(IDC_APPT_TABS);
            CRect page;
            pTabs->GetClientRect(page);
            pTabs->AdjustRect(FALSE, page);
            pTabs->ClientToScreen(page);
            return screenPixel(CPoint(page.right - 4, page.bottom - 4));
        };
        // the right end of the control, beyond its text
        auto besideText = [&](int nId) {
            CRect r;
            d.GetDlgItem(nId)->GetWindowRect(r);
            return screenPixel(CPoint(r.right - 2, r.top + r.Height() / 2));
        };
        const struct {
            int nPage;
            int nId;
        } cases[] = {{0, IDC_APPT_DATE_LABEL}, {0, IDC_APPT_ALL_DAY}, {0, IDC_APPT_SERIES},
                     {0, IDC_APPT_START_LABEL}, {1, IDC_APPT_RUN_LABEL}, {1, IDC_APPT_RUN_MANUAL}};
        // the platform's tab painting and the toolkit's flat one (the program's look)
        const BOOL bFlatBefore = tkAfxData.bFlatLook;
        for (BOOL bFlat : {FALSE, TRUE}) {
            tkAfxData.bFlatLook = bFlat;
            for (const auto& c : cases) {
                SelectTab(d, c.nPage);
                d.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
                oxtest::PumpMessages();
                const COLORREF page = pageColour();
                EXPECT_EQ(page, besideText(c.nId))
                    << "control " << c.nId << (bFlat ? " flat" : "") << " page " << std::hex << page;
            }
        }
        tkAfxData.bFlatLook = bFlatBefore;
        d.EndDialog(IDCANCEL);
    }));
}

// In the program's flat look the tab row ends after "Benutzer": no separator after the last tab
// (it looked like an empty fourth tab) and no scroll arrows at the row's end.
TEST_F(AppointmentDialogTest, TheFlatTabRowEndsAfterItsThirdTabWithoutArrows)
{
    struct CFlatLook {
        BOOL bBefore = tkAfxData.bFlatLook;
        CFlatLook() { tkAfxData.bFlatLook = TRUE; } // as the program's main frame sets it
        ~CFlatLook() { tkAfxData.bFlatLook = bBefore; }
    } flat;
    std::string strShot;
    ASSERT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        CTkTabCtrl* pTabs = dynamic_cast<CTkTabCtrl*>(CWnd::FromHandlePermanent(d.GetDlgItem(IDC_APPT_TABS)->m_hWnd));
        CTkTabNavButtons* pNav = pTabs != NULL ? pTabs->GetNavButtons() : NULL;
        if (pNav == NULL) {
            ADD_FAILURE() << "the dialog's tab control is not the toolkit's";
            d.EndDialog(IDCANCEL);
            return;
        }
        d.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        oxtest::PumpMessages();
        EXPECT_TRUE(pTabs->IsFlat());
        EXPECT_EQ(3, pTabs->GetItemCount());
        EXPECT_EQ(0, pTabs->GetCurSel());

        // the tab control as the screen shows it, into a bitmap of its client area
        CRect rectClient;
        pTabs->GetClientRect(&rectClient);
        CPoint ptOrigin(0, 0);
        pTabs->ClientToScreen(&ptOrigin);
        CDC dcScreen;
        dcScreen.Attach(::GetDC(NULL));
        CDC dc;
        dc.CreateCompatibleDC(&dcScreen);
        CBitmap bitmap;
        bitmap.CreateCompatibleBitmap(&dcScreen, rectClient.Width(), rectClient.Height());
        CBitmap* pOld = dc.SelectObject(&bitmap);
        dc.BitBlt(0, 0, rectClient.Width(), rectClient.Height(), &dcScreen, ptOrigin.x, ptOrigin.y, SRCCOPY);
        ::ReleaseDC(NULL, dcScreen.Detach());

        // between "Aktionen" and "Benutzer" the separator is there ...
        CRect rectMiddle, rectLast;
        pTabs->GetItemRect(1, &rectMiddle);
        pTabs->GetItemRect(2, &rectLast);
        EXPECT_EQ(tkAfxData.clr3DShadow, dc.GetPixel(rectMiddle.right, rectMiddle.CenterPoint().y));
        // ... but nothing of its colour right of "Benutzer" up to the control's end
        int nShadow = 0;
        for (int x = rectLast.right; x < rectClient.right; x++)
            for (int y = rectLast.top + 3; y < rectLast.bottom - 3; y++)
                nShadow += dc.GetPixel(x, y) == tkAfxData.clr3DShadow;
        EXPECT_EQ(0, nShadow) << "separator pixels after the last tab";

        // the buttons at the row's end: switched off, no window made for them (the tab control
        // draws the row's end), no arrow drawn in the glyph colour
        EXPECT_EQ(0u, pNav->GetOptions());
        EXPECT_EQ(nullptr, pNav->m_hWnd) << "a window at the row's end, though no buttons are asked for";
        EXPECT_TRUE(::IsRectEmpty(&pNav->m_btnLeft.rect));
        EXPECT_TRUE(::IsRectEmpty(&pNav->m_btnRight.rect));
        CRect rectNav;
        EXPECT_TRUE(pNav->GetNavRect(rectNav));
        rectNav.IntersectRect(&rectNav, &rectClient);
        const COLORREF clrGlyph = tkAfxData.clrToolkit[49 - 30];
        int nGlyph = 0;
        for (int x = rectNav.left; x < rectNav.right; x++)
            for (int y = rectNav.top; y < rectNav.bottom; y++)
                nGlyph += dc.GetPixel(x, y) == clrGlyph;
        EXPECT_EQ(0, nGlyph) << "arrow pixels at the end of the tab row";
        dc.SelectObject(pOld);
        strShot = Shot(d, "flat-tabs");
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_FALSE(strShot.empty());
}

TEST_F(AppointmentDialogTest, LongTextsAreHeldToTheFieldLimits)
{
    const std::string text200(200, 'x');
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        Type(d, IDC_APPT_SUBJECT, text200);
        Type(d, IDC_APPT_PLACE, text200);
        Type(d, IDC_APPT_PARTNER, text200);
        Field(d, IDC_APPT_END).SetTime(660);
        Click(d, IDOK);
    }));
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(std::string(140, 'x'), (LPCTSTR)rows[0].second.m_strSubject);
    EXPECT_EQ(std::string(100, 'x'), (LPCTSTR)rows[0].second.m_strPlace);
    EXPECT_EQ(std::string(100, 'x'), (LPCTSTR)rows[0].second.m_strParticipants);
}

// The combo boxes nobody touched are not made while the dialog opens (each system combo box is some
// 170 requests to the server): only the subject's, which takes the focus. The others answer from
// what they keep, and a box reached later is made with it.
TEST_F(AppointmentDialogTest, OnlyTheComboBoxesUsedAreMade)
{
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        EXPECT_TRUE(CLateComboBox::IsMade(d.GetDlgItem(IDC_APPT_SUBJECT)->m_hWnd)) << "the subject has the focus";
        for (int nId :
             {IDC_APPT_PARTNER, IDC_APPT_PLACE, IDC_APPT_LEAD_UNIT, IDC_APPT_FONT_NAME, IDC_APPT_FONT_SIZE, IDC_APPT_COLOR})
            EXPECT_FALSE(CLateComboBox::IsMade(d.GetDlgItem(nId)->m_hWnd)) << "box " << nId;
        CComboBox* pFaces = (CComboBox*)d.GetDlgItem(IDC_APPT_FONT_NAME);
        const int nFaces = pFaces->GetCount();
        CString strFace;
        pFaces->GetWindowText(strFace);
        EXPECT_GT(nFaces, 0);
        EXPECT_FALSE(strFace.IsEmpty()) << "the notes' face shows";
        ::SendMessageA(d.m_hWnd, WM_NEXTDLGCTL, (WPARAM)pFaces->m_hWnd, TRUE);
        EXPECT_TRUE(CLateComboBox::IsMade(pFaces->m_hWnd));
        EXPECT_EQ(nFaces, pFaces->GetCount());
        CString strMade;
        pFaces->GetWindowText(strMade);
        EXPECT_EQ(strFace, strMade);
        // the notes' colour box, drawn by the dialog, holds its colours and the text's colour unmade,
        // and keeps them and its height made
        HWND hColours = d.GetDlgItem(IDC_APPT_COLOR)->m_hWnd;
        const LRESULT nColours = ::SendMessageA(hColours, CB_GETCOUNT, 0, 0);
        const LRESULT nColour = ::SendMessageA(hColours, CB_GETCURSEL, 0, 0);
        CRect before;
        ::GetWindowRect(hColours, &before);
        EXPECT_GT(nColours, 60);
        EXPECT_GE(nColour, 0);
        ::SendMessageA(d.m_hWnd, WM_NEXTDLGCTL, (WPARAM)hColours, TRUE);
        EXPECT_TRUE(CLateComboBox::IsMade(hColours));
        EXPECT_EQ(nColours, ::SendMessageA(hColours, CB_GETCOUNT, 0, 0));
        EXPECT_EQ(nColour, ::SendMessageA(hColours, CB_GETCURSEL, 0, 0));
        CRect after;
        ::GetWindowRect(hColours, &after);
        EXPECT_EQ(before, after);
        d.EndDialog(IDCANCEL);
    })) << "cancelled";
}

// Each refusal shows its text, leaves the dialog open (Cancel then ends it) and stores nothing.
TEST_F(AppointmentDialogTest, EveryCheckOfANewEntryRefusesWithItsMessageAndStoresNothing)
{
    CStringList resources;
    resources.AddTail("Raum 1");
    m_controller->SetResourceList(resources);
    struct Case {
        const char* name;
        std::function<void(CAppointmentDialog&)> edit;
        UINT nText;
        int nFocus;
    } cases[] = {
        {"no user",
         [](CAppointmentDialog& d) {
             SelectTab(d, 2);
             Click(d, IDC_APPT_UNCHECK_ALL);
         },
         IDS_NO_USER_CHOSEN, 0},
        {"end at the start",
         [](CAppointmentDialog& d) {
             Field(d, IDC_APPT_START).SetTime(600);
             Field(d, IDC_APPT_END).SetTime(600);
         },
         IDS_END_BEFORE_START, IDC_APPT_END},
        {"end before the start",
         [](CAppointmentDialog& d) {
             Field(d, IDC_APPT_START).SetTime(700);
             Field(d, IDC_APPT_END).SetTime(600);
         },
         IDS_END_BEFORE_START, IDC_APPT_END},
        {"an action for two users",
         [](CAppointmentDialog& d) {
             SelectTab(d, 2);
             Click(d, IDC_APPT_CHECK_ALL);
             SelectTab(d, 1);
             d.SendDlgItemMessage(IDC_APPT_ACTION, CB_SETCURSEL, 1);
         },
         IDS_NO_RIGHT_FOR_ACTIONS, 0},
    };
    for (const Case& c : cases) {
        m_log.Clear();
        bool bStillOpen = false;
        HWND hFocus = NULL, hExpected = NULL;
        EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
            SetText(d, IDC_APPT_SUBJECT, "Abgelehnt");
            c.edit(d);
            Click(d, IDOK);
            bStillOpen = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
            hFocus = ::GetFocus();
            hExpected = c.nFocus != 0 ? d.GetDlgItem(c.nFocus)->m_hWnd : NULL;
            d.EndDialog(IDCANCEL);
        })) << c.name;
        EXPECT_TRUE(bStillOpen) << c.name;
        EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(c.nText)}, BoxTexts()) << c.name;
        if (hExpected != NULL)
            EXPECT_TRUE(hFocus == hExpected || ::IsChild(hExpected, hFocus)) << c.name;
        EXPECT_TRUE(Rows().empty()) << c.name;
    }
}

// An entry without a subject (or with blanks only) is saved only after the question: "Nein" keeps
// the dialog open with the focus on the subject and stores nothing, "Ja" saves it; a subject asks
// nothing.
TEST_F(AppointmentDialogTest, AnEmptySubjectIsSavedOnlyAfterTheQuestion)
{
    const std::string strQuestion = controllertest::ResourceText(IDS_EMPTY_SUBJECT);
    ASSERT_NE(std::string::npos, strQuestion.find("Trotzdem speichern?"));
    struct Case {
        const char* name;
        const char* subject;
        const char* answer;
        bool bSaved;
        size_t nQuestions;
    } cases[] = {
        {"empty, Nein", "", "IDNO", false, 1},
        {"blanks, Nein", "   ", "IDNO", false, 1},
        {"empty, Ja", "", "IDYES", true, 1},
        {"a subject", "Zahnarzt", "", true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const size_t nBefore = Rows().size();
        m_log.Clear();
        m_log.SetAnswers(c.answer);
        bool bStillOpen = false, bOnSubject = false;
        std::string strWhy;
        const BOOL bResult = NewAt10([&](CAppointmentDialog& d) {
            EXPECT_TRUE(oxtest::BringToForeground(d.m_hWnd, &strWhy)) << strWhy;
            SetText(d, IDC_APPT_SUBJECT, c.subject);
            Field(d, IDC_APPT_END).SetTime(660);
            d.GotoDlgCtrl(d.GetDlgItem(IDC_APPT_PLACE)); // the focus away from the subject
            Click(d, IDOK);
            bStillOpen = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
            const HWND hFocus = ::GetFocus(), hSubject = bStillOpen ? d.GetDlgItem(IDC_APPT_SUBJECT)->m_hWnd : NULL;
            bOnSubject = hSubject != NULL && (hFocus == hSubject || ::IsChild(hSubject, hFocus));
            if (bStillOpen)
                d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(c.bSaved, bResult != FALSE);
        EXPECT_EQ(!c.bSaved, bStillOpen);
        EXPECT_EQ(!c.bSaved, bOnSubject) << "the focus on the subject";
        EXPECT_EQ(std::vector<std::string>(c.nQuestions, strQuestion), BoxTexts());
        EXPECT_EQ(nBefore + (c.bSaved ? 1 : 0), Rows().size());
    }
}

TEST_F(AppointmentDialogTest, AnActionForTheCurrentUserAloneIsAccepted)
{
    ASSERT_TRUE(NewAt10([](CAppointmentDialog& d) {
        SetText(d, IDC_APPT_SUBJECT, "Mit Aktion");
        Field(d, IDC_APPT_END).SetTime(660);
        SelectTab(d, 1);
        d.SendDlgItemMessage(IDC_APPT_ACTION, CB_SETCURSEL, 1);
        Click(d, IDOK);
    }));
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_FALSE(rows[0].second.m_action.m_strName.IsEmpty());
    EXPECT_TRUE(BoxTexts().empty());
}

// A refused OK and then Cancel leave the caller's record as it was.
TEST_F(AppointmentDialogTest, ARefusedOkThenCancelLeavesTheCallersRecordUnchanged)
{
    CDataAppointment record;
    record.m_strSubject = "Vorher";
    record.m_strUser = kUser;
    record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = Day("2026-03-10");
    record.m_pattern.m_nStartTime = 600;
    record.m_pattern.m_nEndTime = 660;
    const CDataAppointment before = record;
    CStringList users;
    While([](CAppointmentDialog& d) {
        SetText(d, IDC_APPT_SUBJECT, "Nachher");
        Field(d, IDC_APPT_END).SetTime(500);
        Click(d, IDOK);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, m_app.m_programDialogs.EditAppointment(record, FALSE, users));
    EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(IDS_END_BEFORE_START)}, BoxTexts());
    EXPECT_TRUE(record == before);
}

// A series whose end date is not after its start is refused unless it has no end or ends in ten
// years.
TEST_F(AppointmentDialogTest, ASeriesEndingOnItsStartIsRefusedUnlessItHasNoFixedEnd)
{
    struct Case {
        BOOL bNoEnd, bTenYears;
        bool bRefused;
    } cases[] = {{FALSE, FALSE, true}, {TRUE, FALSE, false}, {FALSE, TRUE, false}};
    for (const Case& c : cases) {
        m_log.Clear();
        CDataAppointment record;
        record.m_strUser = kUser;
        record.m_strSubject = "Serie";
        record.m_bSeries = TRUE;
        record.m_pattern.m_nType = CDataSerienTermin::daily;
        record.m_pattern.m_nDailyInterval = 1;
        record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = Day("2026-03-10");
        record.m_pattern.m_bNoEnd = c.bNoEnd;
        record.m_pattern.m_bDefaultEnd = c.bTenYears;
        record.m_pattern.m_nStartTime = 600;
        record.m_pattern.m_nEndTime = 660;
        const CDataAppointment before = record;
        CStringList users;
        bool bStillOpen = false;
        While([&](CAppointmentDialog& d) {
            Click(d, IDOK);
            bStillOpen = ::IsWindow(d.m_hWnd) && d.IsWindowVisible();
            if (bStillOpen)
                d.EndDialog(IDCANCEL);
        });
        const int nResult = m_app.m_programDialogs.EditAppointment(record, FALSE, users);
        EXPECT_EQ(c.bRefused ? IDCANCEL : IDOK, nResult) << c.bNoEnd << c.bTenYears;
        EXPECT_EQ(c.bRefused, bStillOpen);
        EXPECT_EQ(c.bRefused ? std::vector<std::string>{controllertest::ResourceText(IDS_SERIES_END_BEFORE_START)}
                             : std::vector<std::string>{},
                  BoxTexts());
        if (c.bRefused)
            EXPECT_TRUE(record == before);
    }
}

// An existing series' next occurrence (the day its reminders go on from) stays through the
// dialog's OK while the series' days stay, whatever else changed (its start time too). Other days
// (a new start date) make it the first day of the new days whose reminder is still to come: no day
// before it falls due (none when that is the series' first day, from which its timer starts
// anyway); a series whose reminders have all gone by is acknowledged.
TEST_F(AppointmentDialogTest, AnExistingSeriesKeepsItsNextOccurrenceWhileItsDaysStay)
{
    // (the days around the test's own: a daily series at 00:00, whose reminder of today is gone)
    const long nToday = CDateValue(COleDateTime::GetCurrentTime()).GetDaySerial();
    const long kNull = LONG_MIN;
    struct Case {
        const char* name;
        long nEndDay;
        std::function<void(CAppointmentDialog&)> edit;
        long nNextDay; // D_NEXT_OC as a day from today, kNull: none
        const char* status;
    } cases[] = {
        {"nothing changed", 10, [](CAppointmentDialog&) {}, -3, ""},
        {"another subject and start time", 10,
         [](CAppointmentDialog& d) {
             SetText(d, IDC_APPT_SUBJECT, "Rundgang neu");
             Field(d, IDC_APPT_START).SetTime(30);
         },
         -3, ""},
        {"another start date: its first day still to come", 10,
         [nToday](CAppointmentDialog& d) { Field(d, IDC_APPT_DATE).SetDate(nToday - 9); }, 1, ""},
        {"a start date to come", 10, [nToday](CAppointmentDialog& d) { Field(d, IDC_APPT_DATE).SetDate(nToday + 3); },
         kNull, ""},
        {"another start date of a series that ended", -1,
         [nToday](CAppointmentDialog& d) { Field(d, IDC_APPT_DATE).SetDate(nToday - 15); }, kNull, "N"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CDataAppointment record;
        record.m_strUser = kUser;
        record.m_strSubject = "Rundgang";
        record.m_strRecordId = "0000004711";
        record.m_bSeries = TRUE;
        record.m_bRemind = TRUE;
        record.m_pattern.m_nType = CDataSerienTermin::daily;
        record.m_pattern.m_nDailyInterval = 1;
        record.m_pattern.m_nPatternStart = nToday - 10;
        record.m_pattern.m_nPatternEnd = nToday + c.nEndDay;
        record.m_pattern.m_bDefaultEnd = FALSE;
        record.m_pattern.m_nStartTime = 0;
        record.m_pattern.m_nEndTime = 60;
        record.m_dtNextOccurrence = CDateValue(nToday - 3, 0);
        CStringList users;
        While([&](CAppointmentDialog& d) {
            c.edit(d);
            Click(d, IDOK);
        });
        ASSERT_EQ(IDOK, m_app.m_programDialogs.EditAppointment(record, FALSE, users));
        // (a midnight passed meanwhile moves the first day still to come on by one)
        const long nDayAfter = CDateValue(COleDateTime::GetCurrentTime()).GetDaySerial();
        if (c.nNextDay == kNull)
            EXPECT_EQ(COleDateTime::null, record.m_dtNextOccurrence.GetStatus());
        else {
            ASSERT_EQ(COleDateTime::valid, record.m_dtNextOccurrence.GetStatus());
            const long nStored = CDateValue(record.m_dtNextOccurrence).GetDaySerial();
            EXPECT_TRUE(nStored == nToday + c.nNextDay || (c.nNextDay > 0 && nStored == nDayAfter + c.nNextDay))
                << nStored - nToday;
        }
        EXPECT_EQ(c.status, std::string(record.m_strStatus));
    }
}

// The conflict check reports the first other entry in time, or that there is none; an entry never
// collides with itself.
TEST_F(AppointmentDialogTest, TheConflictCheckReportsTheFirstOtherEntryOnly)
{
    const long nId = MakeEntry();
    ASSERT_NE(0, nId);
    EXPECT_FALSE(NewAt10([](CAppointmentDialog& d) {
        Field(d, IDC_APPT_START).SetTime(630);
        Field(d, IDC_APPT_END).SetTime(690);
        Click(d, IDC_APPT_CONFLICTS);
        Field(d, IDC_APPT_START).SetTime(660);
        Field(d, IDC_APPT_END).SetTime(720);
        Click(d, IDC_APPT_CONFLICTS);
        d.EndDialog(IDCANCEL);
    }));
    CString strFormat, strReport;
    strFormat.LoadString(IDS_CONFLICT_FOUND);
    strReport.Format(strFormat, "Uhrzeit: 10:00 - 11:00 Uhr\nBetreff: Besprechung\nOrt: Raum 4\nBenutzer: Anna\n");
    strReport.Replace("\n", "\\n");
    EXPECT_EQ((std::vector<std::string>{(LPCTSTR)strReport, controllertest::ResourceText(IDS_NO_CONFLICTS)}), BoxTexts());

    m_log.Clear();
    Edit(nId, [](CAppointmentDialog& d) {
        Click(d, IDC_APPT_CONFLICTS);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(IDS_NO_CONFLICTS)}, BoxTexts());

    // The views show another user's entries: the check cannot answer for the checked user.
    m_controller->SetFilterUser("SCHULZ");
    m_log.Clear();
    EXPECT_FALSE(NewAt10([](CAppointmentDialog& d) {
        Click(d, IDC_APPT_CONFLICTS);
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(IDS_CONFLICT_FILTER_USER)}, BoxTexts());
}

// The spin buttons of the time fields: the start never goes below 0 and pushes the end, the end
// pushes the start back by one time unit.
TEST_F(AppointmentDialogTest, SpinningTheTimesKeepsStartBeforeEnd)
{
    const int nUnit = m_app.GetSettings()->GetTimeUnitMinutes();
    struct Case {
        int nField;
        short nDirection; // 0 up, 1 down
        int nStart, nEnd;
        int nNewStart, nNewEnd;
    } cases[] = {
        {IDC_APPT_START, 1, 0, 60, 0, 60},
        {IDC_APPT_START, 1, 1, 60, 0, 60},
        {IDC_APPT_START, 0, 600, 601, 601, 601 + nUnit},
        {IDC_APPT_START, 0, 1430, 1431, 1431, 1439},
        {IDC_APPT_END, 1, 600, 601, 600 - nUnit, 600},
        {IDC_APPT_END, 1, 5, 6, 0, 5},
        {IDC_APPT_END, 0, 600, 700, 600, 701},
    };
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        for (const Case& c : cases) {
            Field(d, IDC_APPT_START).SetTime((short)c.nStart);
            Field(d, IDC_APPT_END).SetTime((short)c.nEnd);
            static const BYTE params[] = VTS_I2 VTS_I2;
            short nSinks = 0;
            Field(d, c.nField).InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, params, (short)2, c.nDirection);
            EXPECT_EQ(1, nSinks);
            EXPECT_EQ(c.nNewStart, Field(d, IDC_APPT_START).GetTime()) << c.nField << " " << c.nStart << "-" << c.nEnd;
            EXPECT_EQ(c.nNewEnd, Field(d, IDC_APPT_END).GetTime()) << c.nField << " " << c.nStart << "-" << c.nEnd;
        }
        d.EndDialog(IDCANCEL);
    }));
}

// A new entry made now starts at the current minute and ends one unit later, within the day. At
// 23:59 no end after the start fits: there it starts one unit earlier, so that OK accepts the
// dialog's own times (before, 23:59-23:59 was refused with "end not after start"). Every minute of
// the day and every time unit; then the dialog itself, opened now and saved as it comes up.
TEST_F(AppointmentDialogTest, ANewEntryMadeNowHasTimesItsOkAccepts)
{
    int nRefused = 0, nMoved = 0;
    for (int nUnit : {10, 15, 30, 60})
        for (int nNow = 0; nNow < 1440; ++nNow) {
            const int nStart = CAppointmentDialog::StartAtNow(nNow, nUnit);
            const int nEnd = CAppointmentDialog::ApplyEndRule(nStart, std::min(nStart + nUnit, 1439), nUnit);
            nRefused += nStart >= nEnd || nEnd > 1439 ? 1 : 0;
            nMoved += nStart != nNow ? 1 : 0;
        }
    EXPECT_EQ(0, nRefused);
    EXPECT_EQ(4, nMoved); // only 23:59, once per unit
    struct Case {
        int nNow, nUnit, nStart;
    } cases[] = {{600, 30, 600}, {1438, 30, 1438}, {1439, 30, 1409}, {1439, 60, 1379}, {1439, 10, 1429}};
    for (const Case& c : cases)
        EXPECT_EQ(c.nStart, CAppointmentDialog::StartAtNow(c.nNow, c.nUnit)) << c.nNow << " " << c.nUnit;

    SYSTEMTIME before;
    ::GetLocalTime(&before);
    int nShownStart = -1, nShownEnd = -1;
    While([&](CAppointmentDialog& d) {
        nShownStart = Field(d, IDC_APPT_START).GetTime();
        nShownEnd = Field(d, IDC_APPT_END).GetTime();
        SetText(d, IDC_APPT_SUBJECT, "Jetzt");
        Click(d, IDOK);
    });
    const BOOL bSaved = m_controller->NewAppointment(Day("2026-03-10"), -1);
    EXPECT_TRUE(g_bStepRan);
    EXPECT_TRUE(bSaved);
    const int nUnit = m_app.GetSettings()->GetTimeUnitMinutes();
    const int nNow = before.wHour * 60 + before.wMinute;
    // (the minute may turn while the dialog opens)
    EXPECT_TRUE(nShownStart == CAppointmentDialog::StartAtNow(nNow, nUnit) ||
                nShownStart == CAppointmentDialog::StartAtNow((nNow + 1) % 1440, nUnit))
        << nNow << " shown " << nShownStart;
    EXPECT_LT(nShownStart, nShownEnd);
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(nShownStart, rows[0].second.m_pattern.m_nStartTime);
    EXPECT_EQ(nShownEnd, rows[0].second.m_pattern.m_nEndTime);
}

// A time typed into a field digit by digit, as the keyboard does (the hour part first).
void TypeTime(CAppointmentDialog& d, int nId, const char* pszDigits)
{
    HWND hField = Field(d, nId).m_hWnd;
    ::SendMessageA(hField, WM_KEYDOWN, VK_HOME, 1);
    for (const char* p = pszDigits; *p != '\0'; ++p)
        ::SendMessageA(hField, WM_CHAR, (BYTE)*p, 1);
}

// A start typed into its field keeps the entry's length: the end follows each time the typing
// passes through ("1204" over 11:59 shows 12:59 after its hour), at the length from before the
// typing, also past an end cut at 23:59; a typed end sets the length.
TEST_F(AppointmentDialogTest, ATypedStartKeepsTheLength)
{
    const int nUnit = m_app.GetSettings()->GetTimeUnitMinutes();
    struct Step {
        int nField;
        const char* pszDigits;
        int nStart, nEnd;
    } steps[] = {
        {IDC_APPT_START, "1159", 719, 719 + nUnit},
        {IDC_APPT_END, "1214", 719, 734},
        {IDC_APPT_START, "1204", 724, 739},
        {IDC_APPT_START, "2350", 1430, 1439},
        {IDC_APPT_START, "2200", 1320, 1335},
        {IDC_APPT_END, "2300", 1320, 1380},
        {IDC_APPT_START, "0815", 495, 555},
    };
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        ASSERT_EQ(600, Field(d, IDC_APPT_START).GetTime());
        for (const Step& step : steps) {
            TypeTime(d, step.nField, step.pszDigits);
            EXPECT_EQ(step.nStart, Field(d, IDC_APPT_START).GetTime()) << step.pszDigits;
            EXPECT_EQ(step.nEnd, Field(d, IDC_APPT_END).GetTime()) << step.pszDigits;
        }
        d.EndDialog(IDCANCEL);
    }));
}

// The start time's drop-down lists the half hours; the time chosen there moves the end by the end
// rule.
TEST_F(AppointmentDialogTest, TheStartTimeDropDownTakesTheChosenTime)
{
    std::string strShot;
    While([&](CAppointmentDialog& d) {
        Field(d, IDC_APPT_END).SetTime(660);
        g_popupStep = [&](HWND hPopup) {
            HWND hList = ::GetDlgItem(hPopup, 1025);
            ASSERT_TRUE(hList != NULL);
            // 15:00 is the 31st half hour.
            ::SendMessageA(hList, LB_SETCURSEL, 30, 0);
            strShot = Shot(d, "time-list-open");
            ::SendMessageA(hPopup, WM_COMMAND, IDOK, 0);
        };
        static const BYTE params[] = VTS_I2;
        short nSinks = 0;
        Field(d, IDC_APPT_START).InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, params, (short)1);
        EXPECT_EQ(1, nSinks);
        EXPECT_EQ(900, Field(d, IDC_APPT_START).GetTime());
        EXPECT_EQ(900 + m_app.GetSettings()->GetTimeUnitMinutes(), Field(d, IDC_APPT_END).GetTime());
        d.EndDialog(IDCANCEL);
    });
    // The popup is kept open for the test as well.
    m_log.SetDialogAnswers("KEEP|KEEP");
    EXPECT_FALSE(m_controller->NewAppointment(Day("2026-03-10"), 600));
    EXPECT_FALSE(strShot.empty());
}

TEST_F(AppointmentDialogTest, AnEditIsSavedFieldWise)
{
    const long nId = MakeEntry();
    ASSERT_NE(0, nId);
    EXPECT_EQ(1, Edit(nId, [](CAppointmentDialog& d) {
        EXPECT_EQ("Besprechung", Text(d, IDC_APPT_SUBJECT));
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_DELETE)->IsWindowVisible());
        SetText(d, IDC_APPT_PLACE, "Raum 7");
        Click(d, IDOK);
    }));
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(nId, rows[0].first);
    EXPECT_STREQ("Besprechung", rows[0].second.m_strSubject);
    EXPECT_STREQ("Raum 7", rows[0].second.m_strPlace);
    EXPECT_EQ(600, rows[0].second.m_pattern.m_nStartTime);
    EXPECT_EQ(660, rows[0].second.m_pattern.m_nEndTime);
}

TEST_F(AppointmentDialogTest, TheDeleteButtonAsksAndTheEntryGoes)
{
    const long nId = MakeEntry();
    ASSERT_NE(0, nId);
    // "Nein" keeps the dialog and the entry.
    m_log.SetAnswers("IDNO");
    EXPECT_EQ(1, Edit(nId, [](CAppointmentDialog& d) {
        Click(d, IDC_APPT_DELETE);
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_EQ(1u, Rows().size());
    m_log.SetAnswers("IDYES");
    Edit(nId, [](CAppointmentDialog& d) { Click(d, IDC_APPT_DELETE); });
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(controllertest::ResourceText(41003), BoxTexts().back());
}

// The card button prints the stored entry's card once, under the raised busy counter; a new entry
// has no such button.
TEST_F(AppointmentDialogTest, TheCardButtonPrintsTheEntrysCard)
{
    struct CRecordingCardPrinter : CDataCardPrinter {
        void PrintCard(CDataController& controller, LPCTSTR lpszRecordId, BOOL bTodo) override
        {
            // the id as a number: a row's RECORDID text may or may not carry its leading zero
            m_cards.push_back(std::to_string(atol(lpszRecordId)) + (bTodo ? " to-do" : " appointment") +
                              (*controller.GetBusyCounter() > 0 ? " busy" : ""));
        }
        std::vector<std::string> m_cards;
    } printer;
    m_app.m_pCardPrinter = &printer;
    NewAt10([&](CAppointmentDialog& d) {
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_PRINT)->IsWindowVisible());
        d.EndDialog(IDCANCEL);
    });
    const long nId = MakeEntry();
    ASSERT_NE(0, nId);
    Edit(nId, [](CAppointmentDialog& d) {
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_PRINT)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_PRINT)->IsWindowEnabled());
        Click(d, IDC_APPT_PRINT);
        d.EndDialog(IDCANCEL);
    });
    m_app.m_pCardPrinter = NULL;
    EXPECT_EQ(std::vector<std::string>{std::to_string(nId) + " appointment busy"}, printer.m_cards);
    EXPECT_EQ(0, *m_controller->GetBusyCounter());
}

TEST_F(AppointmentDialogTest, TheReminderWarningOfAnExistingEntryIsRememberedAndDoesNotStop)
{
    const long nId = MakeEntry();
    m_app.GetSettings()->m_bDefRemind = TRUE;
    HKEY hKey;
    m_log.SetAnswers("IDOK*");
    EXPECT_EQ(1, Edit(nId, [](CAppointmentDialog& d) {
        d.CheckDlgButton(IDC_APPT_REMIND, BST_UNCHECKED);
        Click(d, IDOK);
    }));
    EXPECT_EQ(1, Edit(nId, [](CAppointmentDialog& d) {
        d.CheckDlgButton(IDC_APPT_REMIND, BST_UNCHECKED);
        Click(d, IDOK);
    }));
    auto autos = m_log.Records("MessageBoxAuto");
    ASSERT_EQ(2u, autos.size());
    EXPECT_EQ(controllertest::ResourceText(IDS_REMINDER_OFF_WARNING), autos[0][2]);
    EXPECT_EQ("WRNREMIND", autos[0][4]);
    EXPECT_EQ("stored", autos[0][6]);
    EXPECT_EQ("remembered", autos[1][6]);
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\velmar\\vlCT11\\Answers", 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
        RegDeleteValueA(hKey, "WRNREMIND");
        RegCloseKey(hKey);
    }
    ASSERT_EQ(1u, Rows().size());
    EXPECT_FALSE(Rows()[0].second.m_bRemind);
}

TEST_F(AppointmentDialogTest, TheUsersPageListsResourcesAndStoresThemAsPlainNames)
{
    CStringList resources;
    resources.AddTail("Raum 1");
    m_controller->SetResourceList(resources);
    const std::string strRaum = std::string("[\xAERaum 1]");
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        SelectTab(d, 2);
        auto rows = UserRows(d);
        ASSERT_EQ(2u, rows.size());
        EXPECT_EQ(std::make_pair(std::string(kUser), true), rows[0]);
        EXPECT_EQ(std::make_pair(strRaum, false), rows[1]);
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_USERS)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_INFO)->IsWindowVisible());
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_START)->IsWindowVisible());
        // Only the room.
        Click(d, IDC_APPT_UNCHECK_ALL);
        CBrowserCheckList list(d.GetDlgItem(IDC_APPT_USERS)->m_hWnd, d.m_hWnd, NULL, TRUE);
        list.CheckAll();
        SetText(d, IDC_APPT_SUBJECT, "Raumbelegung");
        Field(d, IDC_APPT_END).SetTime(660);
        Click(d, IDOK);
    }));
    auto rows = Rows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_STREQ(kUser, rows[0].second.m_strUser);
    EXPECT_STREQ("Raum 1", rows[1].second.m_strUser);
    // Reopened: the room's row is checked, the users page shows who made the entry.
    Edit(rows[1].first, [&](CAppointmentDialog& d) {
        auto users = UserRows(d);
        ASSERT_EQ(2u, users.size());
        EXPECT_EQ(std::make_pair(strRaum, true), users[1]);
        EXPECT_EQ(std::make_pair(std::string(kUser), false), users[0]);
        SelectTab(d, 2);
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_USERS)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_INFO)->IsWindowVisible());
        const std::string info = Text(d, IDC_APPT_INFO);
        EXPECT_NE(std::string::npos, info.find("Benutzer:  Raum 1\xB6" "Erstellt von  Anna  am  ")) << info;
        EXPECT_EQ(std::string::npos, info.find("Verknüpft")) << info;
        Shot(d, "existing-benutzer");
        d.EndDialog(IDCANCEL);
    });
}

// The users of the linked applications: each listed once; without rights bit 2 only the current
// user (and the resources); with "MarkFilterUser" the filter user is preselected.
TEST_F(AppointmentDialogTest, TheUsersPageFollowsTheRightsAndTheFilterUser)
{
    const CString strApps = m_app.GetRegistryPath() + "\\Apps\\";
    for (const char* pszKey : {"APP1\\Users\\MEIER", "APP1\\Users\\SCHULZ", "APP2\\Users\\MEIER"}) {
        HKEY hKey;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, strApps + pszKey, &hKey));
        RegCloseKey(hKey);
    }
    m_controller->LoadLinkedApplications();
    using Rows = std::vector<std::pair<std::string, bool>>;
    Rows rows;
    auto look = [&] {
        rows.clear();
        EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
            rows = UserRows(d);
            d.EndDialog(IDCANCEL);
        }));
    };
    look();
    EXPECT_EQ((Rows{{kUser, true}}), rows);
    m_controller->SetRights("FFFFT");
    look();
    EXPECT_EQ((Rows{{kUser, true}, {"MEIER", false}, {"SCHULZ", false}}), rows);
    m_app.GetSettings()->m_bMarkFilterUser = TRUE;
    m_controller->SetFilterUser("SCHULZ");
    look();
    EXPECT_EQ((Rows{{kUser, false}, {"MEIER", false}, {"SCHULZ", true}}), rows);
}

// The actions page: every action of the linked applications with its picture (a damaged picture
// number gets the default one and no image list that large), its parameter field when it has a
// label, and what OK stores of it.
TEST_F(AppointmentDialogTest, TheActionsPageOffersTheLinkedActionsAndStoresTheChosenOne)
{
    const CString strActions = m_app.GetRegistryPath() + "\\Apps\\APP1\\Actions\\";
    auto setDword = [](const CString& strKey, const char* pszName, DWORD dw) {
        HKEY hKey;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, strKey, &hKey));
        RegSetValueExA(hKey, pszName, 0, REG_DWORD, (const BYTE*)&dw, sizeof dw);
        RegCloseKey(hKey);
    };
    auto setText = [](const CString& strKey, const char* pszName, const char* pszText) {
        HKEY hKey;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, strKey, &hKey));
        RegSetValueExA(hKey, pszName, 0, REG_SZ, (const BYTE*)pszText, (DWORD)strlen(pszText) + 1);
        RegCloseKey(hKey);
    };
    setText(strActions + "BROKEN", "Title", "Kaputt");
    setDword(strActions + "BROKEN", "CtlPicID", 99999);
    setText(strActions + "NOTE", "Title", "Notiz anlegen");
    setDword(strActions + "NOTE", "CtlPicID", 3);
    setText(strActions + "NOTE\\Field", "Label", "Datei:");
    setDword(strActions + "NOTE\\Field", "UseSelectButton", 1);
    m_controller->LoadLinkedApplications();

    ASSERT_TRUE(NewAt10([](CAppointmentDialog& d) {
        SelectTab(d, 1);
        CComboBoxEx* pActions = (CComboBoxEx*)d.GetDlgItem(IDC_APPT_ACTION);
        HIMAGELIST hImages = (HIMAGELIST)pActions->SendMessage(CBEM_GETIMAGELIST);
        // As many pictures as the highest sound picture number asks for (the built-in actions
        // have theirs), not the damaged one's 100,000.
        EXPECT_GE(ImageList_GetImageCount(hImages), 113);
        EXPECT_LE(ImageList_GetImageCount(hImages), 10001);
        int nBroken = -1, nNote = -1;
        for (int i = 0; i < pActions->GetCount(); ++i) {
            char szText[64] = {};
            COMBOBOXEXITEMA item = {};
            item.mask = CBEIF_TEXT | CBEIF_IMAGE;
            item.iItem = i;
            item.pszText = szText;
            item.cchTextMax = sizeof szText;
            pActions->GetItem(&item);
            if (strcmp(szText, "Kaputt") == 0) {
                nBroken = i;
                EXPECT_EQ(112, item.iImage);
            }
            if (strcmp(szText, "Notiz anlegen") == 0) {
                nNote = i;
                EXPECT_EQ(3, item.iImage);
            }
        }
        ASSERT_NE(-1, nBroken);
        ASSERT_NE(-1, nNote);
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_PARAM)->IsWindowVisible());
        pActions->SetCurSel(nNote);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPT_ACTION, CBN_SELCHANGE), (LPARAM)pActions->m_hWnd);
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_PARAM)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_BROWSE)->IsWindowVisible());
        EXPECT_EQ("Datei:", Text(d, IDC_APPT_PARAM_LABEL));
        Shot(d, "aktionen-parameter");
        SetText(d, IDC_APPT_PARAM, "C:\\Briefe\\Zahnarzt.txt");
        SetText(d, IDC_APPT_SUBJECT, "Mit Notiz");
        Field(d, IDC_APPT_END).SetTime(660);
        Click(d, IDOK);
    }));
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("NOTE", rows[0].second.m_action.m_strName);
    EXPECT_STREQ("C:\\Briefe\\Zahnarzt.txt", rows[0].second.m_action.m_strParameter);
}

// The pages not shown at first are made when they are first shown: an entry saved without showing
// them is stored as one saved after they were shown (new appointments and to-dos, entries with
// an action to run by hand and its parameter, and with an action no linked application offers any
// more, which OK takes away either way).
TEST_F(AppointmentDialogTest, AnEntrySavedWithoutItsLaterPagesShownIsStoredAsWithThem)
{
    const CString strNote = m_app.GetRegistryPath() + "\\Apps\\APP1\\Actions\\NOTE";
    auto setText = [](const CString& strKey, const char* pszName, const char* pszText) {
        HKEY hKey;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, strKey, &hKey));
        RegSetValueExA(hKey, pszName, 0, REG_SZ, (const BYTE*)pszText, (DWORD)strlen(pszText) + 1);
        RegCloseKey(hKey);
    };
    setText(strNote, "Title", "Notiz anlegen");
    setText(strNote + "\\Field", "Label", "Datei:");
    m_controller->LoadLinkedApplications();
    CStringList resources;
    resources.AddTail("Raum 1");
    m_controller->SetResourceList(resources);
    auto showPages = [](CAppointmentDialog& d, int nPages) {
        for (int nPage = 1; nPage < nPages; ++nPage)
            SelectTab(d, nPage);
        SelectTab(d, 0);
    };

    // Rows 0 and 1: new appointments; 2 and 3: new to-dos; 4-7: appointments with the action.
    for (bool bShow : {false, true})
        ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
            if (bShow)
                showPages(d, 3);
            SetText(d, IDC_APPT_SUBJECT, "Neu");
            Field(d, IDC_APPT_END).SetTime(660);
            Click(d, IDOK);
        }));
    for (bool bShow : {false, true}) {
        While([&](CAppointmentDialog& d) {
            if (bShow)
                showPages(d, 2);
            SetText(d, IDC_APPT_SUBJECT, "Aufgabe");
            Field(d, IDC_APPT_DATE).SetDate(Day("2026-03-10"));
            Field(d, IDC_APPT_DUE_DATE).SetDate(Day("2026-03-12"));
            Field(d, IDC_APPT_START).SetTime(600);
            Click(d, IDOK);
        });
        m_log.SetDialogAnswers("KEEP|KEEP|KEEP");
        ASSERT_TRUE(m_controller->NewTask());
    }
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
            SetText(d, IDC_APPT_SUBJECT, "Mit Aktion");
            Field(d, IDC_APPT_END).SetTime(660);
            d.CheckDlgButton(IDC_APPT_REMIND, BST_CHECKED);
            SelectTab(d, 1);
            CComboBoxEx* pActions = (CComboBoxEx*)d.GetDlgItem(IDC_APPT_ACTION);
            for (int n = 0; n < pActions->GetCount(); ++n) {
                char szText[64] = {};
                COMBOBOXEXITEMA item = {CBEIF_TEXT, n};
                item.pszText = szText;
                item.cchTextMax = sizeof szText;
                pActions->GetItem(&item);
                if (strcmp(szText, "Notiz anlegen") == 0)
                    pActions->SetCurSel(n);
            }
            d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPT_ACTION, CBN_SELCHANGE), (LPARAM)pActions->m_hWnd);
            SetText(d, IDC_APPT_PARAM, "C:\\Briefe\\Zahnarzt.txt");
            d.CheckRadioButton(IDC_APPT_RUN_AUTO, IDC_APPT_RUN_MANUAL, IDC_APPT_RUN_MANUAL);
            Click(d, IDOK);
        }));
    auto rows = Rows();
    ASSERT_EQ(8u, rows.size());
    ASSERT_STREQ("NOTE", rows[4].second.m_action.m_strName);
    // Each edited: the first of a pair without its pages shown, the second after showing them;
    // the last pair after the action was taken away from the linked application.
    for (size_t nRow = 4; nRow < 8; ++nRow) {
        if (nRow == 6) {
            ::RegDeleteTreeA(HKEY_CURRENT_USER, strNote);
            m_controller->LoadLinkedApplications();
        }
        EXPECT_EQ(IDOK, Edit(rows[nRow].first, [&](CAppointmentDialog& d) {
            if (nRow % 2 == 1)
                showPages(d, 3);
            SetText(d, IDC_APPT_SUBJECT, "Ge\xE4ndert");
            Click(d, IDOK);
        })) << nRow;
    }

    const auto fields = StoredFields();
    ASSERT_EQ(8u, fields.size());
    for (size_t nRow = 0; nRow < 8; nRow += 2)
        EXPECT_EQ(fields[nRow], fields[nRow + 1]) << "rows " << nRow << " and " << nRow + 1;
    // (what they hold: the action kept, and taken away where it is gone)
    rows = Rows();
    EXPECT_STREQ(kUser, rows[0].second.m_strUser);
    EXPECT_TRUE(rows[2].second.m_bTodo);
    EXPECT_STREQ("NOTE", rows[4].second.m_action.m_strName);
    EXPECT_STREQ("C:\\Briefe\\Zahnarzt.txt", rows[4].second.m_action.m_strParameter);
    EXPECT_EQ(1, rows[4].second.m_action.m_nActionType);
    EXPECT_STREQ("", rows[6].second.m_action.m_strName);
}

// The actions' pictures are the same in every dialog (the second dialog takes a copy of the
// first's, and a dialog after the pictures were made ahead, wholly or in part, takes theirs): each
// picture drawn alike, as many as the highest picture number asks for, also after an action with a
// higher number was added; the pictures the list shows (an action's, the item without action's)
// are the list library's icons as the image list takes them one by one (the dialog puts them in
// together), every other number the default picture: the library makes no icon for it.
TEST_F(AppointmentDialogTest, EveryDialogShowsTheSameActionPictures)
{
    // one action, with picture 3
    const CString strNote = m_app.GetRegistryPath() + "\\Apps\\APP1\\Actions\\NOTE";
    {
        HKEY hKey;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, strNote, &hKey));
        const DWORD dwThree = 3;
        RegSetValueExA(hKey, "CtlPicID", 0, REG_DWORD, (const BYTE*)&dwThree, sizeof dwThree);
        RegSetValueExA(hKey, "Title", 0, REG_SZ, (const BYTE*)"Notiz", 6);
        RegCloseKey(hKey);
    }
    m_controller->LoadLinkedApplications();
    const int kNoAction = 112;
    // The pictures of an image list, drawn one after the other.
    auto picturesOf = [](HIMAGELIST hImages) {
        const int nCount = ImageList_GetImageCount(hImages);
        std::vector<COLORREF> pixels;
        HDC hScreen = ::GetDC(NULL);
        HDC hDC = ::CreateCompatibleDC(hScreen);
        HBITMAP hBitmap = ::CreateCompatibleBitmap(hScreen, 16, 16);
        HGDIOBJ hOld = ::SelectObject(hDC, hBitmap);
        for (int i = 0; i < nCount; ++i) {
            RECT all = {0, 0, 16, 16};
            ::FillRect(hDC, &all, (HBRUSH)::GetStockObject(WHITE_BRUSH));
            ImageList_Draw(hImages, i, hDC, 0, 0, ILD_NORMAL);
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 16; ++x)
                    pixels.push_back(::GetPixel(hDC, x, y));
        }
        ::SelectObject(hDC, hOld);
        ::DeleteObject(hBitmap);
        ::DeleteDC(hDC);
        ::ReleaseDC(NULL, hScreen);
        return std::make_pair(nCount, pixels);
    };
    // The pictures of the open dialog's action list (on its page, made when first shown).
    auto pictures = [&](CAppointmentDialog& d) {
        SelectTab(d, 1);
        return picturesOf((HIMAGELIST)d.GetDlgItem(IDC_APPT_ACTION)->SendMessage(CBEM_GETIMAGELIST));
    };
    std::pair<int, std::vector<COLORREF>> first, second, third, prepared, partly;
    // the first dialog makes the pictures itself
    CAppointmentDialog::ForgetActionImages();
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        first = pictures(d);
        Click(d, IDCANCEL);
    }) == FALSE);
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        second = pictures(d);
        Click(d, IDCANCEL);
    }) == FALSE);
    EXPECT_GE(first.first, 113);
    EXPECT_EQ(first.first, second.first);
    EXPECT_TRUE(first.second == second.second);
    // some pictures differ from one another (the list is not one picture over and over)
    auto picture = [](const std::pair<int, std::vector<COLORREF>>& list, int n) {
        return std::vector<COLORREF>(list.second.begin() + 256 * n, list.second.begin() + 256 * (n + 1));
    };
    EXPECT_NE(picture(first, 0), picture(first, 3));
    EXPECT_NE(picture(first, 3), picture(first, kNoAction));
    // the library's icons put into such a list one by one give the same pixels where the list shows
    // them, the default picture everywhere else (not the library's picture of that number)
    {
        HWND hControl = ::CreateWindowExA(0, VLBR_CLASSNAME, "", WS_POPUP, 0, 0, 16, 16, NULL, NULL, NULL, NULL);
        ASSERT_NE(hControl, (HWND)NULL);
        HIMAGELIST hOneByOne = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, first.first, 2);
        ImageList_SetBkColor(hOneByOne, ::GetSysColor(COLOR_WINDOW));
        HIMAGELIST hLibrarys = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, first.first, 2);
        ImageList_SetBkColor(hLibrarys, ::GetSysColor(COLOR_WINDOW));
        const HICON hDefault = (HICON)::SendMessageA(hControl, BRM_GETICON, 102, 0);
        for (int i = 0; i < first.first; ++i) {
            HICON hIcon = (HICON)::SendMessageA(hControl, BRM_GETICON, i, 0);
            ImageList_AddIcon(hLibrarys, hIcon != NULL ? hIcon : hDefault);
            ImageList_AddIcon(hOneByOne, hIcon != NULL && (i == 3 || i == kNoAction) ? hIcon : hDefault);
        }
        const std::pair<int, std::vector<COLORREF>> oneByOne = picturesOf(hOneByOne);
        const std::pair<int, std::vector<COLORREF>> librarys = picturesOf(hLibrarys);
        ImageList_Destroy(hOneByOne);
        ImageList_Destroy(hLibrarys);
        ::DestroyWindow(hControl);
        EXPECT_EQ(first.first, oneByOne.first);
        EXPECT_TRUE(first.second == oneByOne.second);
        // (the library has a picture of its own for a number no action names)
        EXPECT_NE(picture(librarys, 0), picture(first, 0));
        EXPECT_EQ(picture(librarys, 3), picture(first, 3));
    }

    // made ahead in steps of five: the dialog shows the same pictures
    CAppointmentDialog::ForgetActionImages();
    int nSteps = 0;
    while (!CAppointmentDialog::PrepareActionImages(5) && nSteps < 100)
        ++nSteps;
    EXPECT_EQ((first.first + 4) / 5 - 1, nSteps);
    EXPECT_EQ(0, HiddenBrowseControls());
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        prepared = pictures(d);
        Click(d, IDCANCEL);
    }) == FALSE);
    EXPECT_EQ(first.first, prepared.first);
    EXPECT_TRUE(first.second == prepared.second);
    // made ahead in part: the dialog makes the rest
    CAppointmentDialog::ForgetActionImages();
    EXPECT_FALSE(CAppointmentDialog::PrepareActionImages(5));
    EXPECT_FALSE(CAppointmentDialog::PrepareActionImages(5));
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        partly = pictures(d);
        Click(d, IDCANCEL);
    }) == FALSE);
    EXPECT_EQ(first.first, partly.first);
    EXPECT_TRUE(first.second == partly.second);
    EXPECT_TRUE(CAppointmentDialog::PrepareActionImages(5));
    // the hidden browse control that lent its icons through the steps is gone with them
    EXPECT_EQ(0, HiddenBrowseControls());

    // an action with a picture past the highest: the list grows to it, the pictures before as they were
    HKEY hKey;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyA(HKEY_CURRENT_USER, m_app.GetRegistryPath() + "\\Apps\\APP1\\Actions\\HIGH", &hKey));
    const DWORD dwPicture = (DWORD)first.first + 7;
    RegSetValueExA(hKey, "CtlPicID", 0, REG_DWORD, (const BYTE*)&dwPicture, sizeof dwPicture);
    RegSetValueExA(hKey, "Title", 0, REG_SZ, (const BYTE*)"Hoch", 5);
    RegCloseKey(hKey);
    m_controller->LoadLinkedApplications();
    ASSERT_TRUE(NewAt10([&](CAppointmentDialog& d) {
        third = pictures(d);
        Click(d, IDCANCEL);
    }) == FALSE);
    EXPECT_EQ(first.first + 8, third.first);
    EXPECT_TRUE(std::equal(first.second.begin(), first.second.end(), third.second.begin()));
}

// What a stored entry shows: the lead time in the largest unit that divides it, times brought into
// the day, all day checked for 0-1439.
TEST_F(AppointmentDialogTest, StoredValuesOpenWithTheirLeadUnitAndTimes)
{
    const int nUnit = m_app.GetSettings()->GetTimeUnitMinutes();
    struct Case {
        long nSpan;
        int nStart, nEnd;
        const char* lead;
        const char* unit;
        int nShownStart, nShownEnd;
        bool bAllDay;
    } cases[] = {
        {120, 600, 660, "2", "Stunde(n)", 600, 660, false},
        {90, 600, 660, "90", "Minute(n)", 600, 660, false},
        {2880, 600, 660, "2", "Tage(n)", 600, 660, false},
        {0, 600, 660, "0", "Tage(n)", 600, 660, false},
        {-15, 600, 660, "0", "Tage(n)", 600, 660, false},
        {15, 1430, -1, "15", "Minute(n)", 1430, 1439, false},
        {15, 600, 500, "15", "Minute(n)", 600, 600 + nUnit, false},
        {15, 600, 3000, "15", "Minute(n)", 600, 1439, false},
        {15, 0, 1439, "15", "Minute(n)", 0, 1439, true},
    };
    for (const Case& c : cases) {
        CDataAppointment record;
        record.m_strUser = kUser;
        record.m_nRemindSpan = c.nSpan;
        record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = Day("2026-03-10");
        record.m_pattern.m_nStartTime = (short)c.nStart;
        record.m_pattern.m_nEndTime = (short)c.nEnd;
        CStringList users;
        While([&](CAppointmentDialog& d) {
            EXPECT_EQ(c.lead, Text(d, IDC_APPT_LEAD)) << c.nSpan;
            EXPECT_EQ(c.unit, Text(d, IDC_APPT_LEAD_UNIT)) << c.nSpan;
            EXPECT_EQ(c.nShownStart, Field(d, IDC_APPT_START).GetTime()) << c.nStart;
            EXPECT_EQ(c.nShownEnd, Field(d, IDC_APPT_END).GetTime()) << c.nStart << "-" << c.nEnd;
            EXPECT_EQ(c.bAllDay, d.IsDlgButtonChecked(IDC_APPT_ALL_DAY) == BST_CHECKED) << c.nStart;
            EXPECT_EQ(!c.bAllDay, d.GetDlgItem(IDC_APPT_START)->IsWindowEnabled() != FALSE) << c.nStart;
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, m_app.m_programDialogs.EditAppointment(record, FALSE, users));
    }
}

TEST_F(AppointmentDialogTest, AllDaySetsTheWholeDayAndDisablesTheTimes)
{
    ASSERT_TRUE(NewAt10([](CAppointmentDialog& d) {
        SetText(d, IDC_APPT_SUBJECT, "Urlaub");
        d.CheckDlgButton(IDC_APPT_ALL_DAY, BST_CHECKED);
        Click(d, IDC_APPT_ALL_DAY);
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_START)->IsWindowEnabled());
        EXPECT_FALSE(d.GetDlgItem(IDC_APPT_END)->IsWindowEnabled());
        Click(d, IDOK);
    }));
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(0, rows[0].second.m_pattern.m_nStartTime);
    EXPECT_EQ(1439, rows[0].second.m_pattern.m_nEndTime);
}

TEST_F(AppointmentDialogTest, PlainNotesOpenAsTextAndAreSavedAsRtfHeldTo50000Characters)
{
    CDataAppointment record;
    record.m_strUser = kUser;
    record.m_strSubject = "Notizen";
    record.m_strNotes = "Hallo Welt";
    record.m_pattern.m_nPatternStart = record.m_pattern.m_nPatternEnd = Day("2026-03-10");
    record.m_pattern.m_nStartTime = 600;
    record.m_pattern.m_nEndTime = 660;
    CStringList users;
    While([](CAppointmentDialog& d) {
        CRichEditCtrl* pNotes = (CRichEditCtrl*)d.GetDlgItem(IDC_APPT_NOTES);
        EXPECT_EQ("Hallo Welt", Text(d, IDC_APPT_NOTES));
        pNotes->SetSel(-1, -1);
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, m_app.m_programDialogs.EditAppointment(record, FALSE, users));
    EXPECT_EQ(0, strncmp(record.m_strNotes, "{\\rtf", 5)) << (LPCTSTR)record.m_strNotes;
    CString strText;
    RtfToText(record.m_strNotes, strText);
    strText.TrimRight("\r\n");
    EXPECT_STREQ("Hallo Welt", strText);

    // Pasted text beyond the limit is not stored (Wine's rich edit pastes past the limit).
    While([](CAppointmentDialog& d) {
        CRichEditCtrl* pNotes = (CRichEditCtrl*)d.GetDlgItem(IDC_APPT_NOTES);
        EXPECT_EQ(CAppointmentDialog::kNotesLimit, pNotes->GetLimitText());
        pNotes->SetSel(0, -1);
        // Pasted from the clipboard.
        ASSERT_TRUE(OpenClipboard(d.m_hWnd));
        EmptyClipboard();
        HGLOBAL hText = GlobalAlloc(GMEM_MOVEABLE, 60001);
        char* pText = (char*)GlobalLock(hText);
        memset(pText, 'a', 60000);
        pText[60000] = 0;
        GlobalUnlock(hText);
        SetClipboardData(CF_TEXT, hText);
        CloseClipboard();
        pNotes->SendMessage(WM_PASTE);
        oxtest::PumpMessages();
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, m_app.m_programDialogs.EditAppointment(record, FALSE, users));
    RtfToText(record.m_strNotes, strText);
    strText.TrimRight("\r\n");
    EXPECT_EQ(CAppointmentDialog::kNotesLimit, strText.GetLength());
    EXPECT_EQ(strText.GetLength(), strText.SpanIncluding("a").GetLength());
}

TEST_F(AppointmentDialogTest, TheFontListsHoldTheScreensFacesAndTheirSizes)
{
    ASSERT_FALSE(NewAt10([](CAppointmentDialog& d) {
        CFontComboBox* pFonts = (CFontComboBox*)d.GetDlgItem(IDC_APPT_FONT_NAME);
        CComboBox* pSizes = (CComboBox*)d.GetDlgItem(IDC_APPT_FONT_SIZE);
        EXPECT_GT(pFonts->GetCount(), 0);
        // The editor's face is selected when the screen has it, else the first face.
        CHARFORMATA cf = {};
        ((CRichEditCtrl*)d.GetDlgItem(IDC_APPT_NOTES))->GetSelectionCharFormat(cf);
        const int nFace = pFonts->FindStringExact(-1, cf.szFaceName);
        EXPECT_EQ(nFace != CB_ERR ? nFace : 0, pFonts->GetCurSel()) << cf.szFaceName;
        EXPECT_EQ(15, pSizes->GetCount());
        // The editor starts at a whole point size; the list shows it as such even when the
        // editor hands it back rounded through whole pixels.
        CString strSize;
        pSizes->GetWindowText(strSize);
        EXPECT_EQ(-1, strSize.Find(',')) << (LPCTSTR)strSize;
        EXPECT_NE(CB_ERR, pSizes->GetCurSel()) << (LPCTSTR)strSize;
        EXPECT_EQ((cf.yHeight + 10) / 20, atoi(strSize)) << cf.yHeight;
        d.EndDialog(IDCANCEL);
    }));
}

// The dialog grown by 200 x 150 pixels: the controls follow their anchors.
TEST_F(AppointmentDialogTest, GrownTheControlsFollowTheirAnchors)
{
    EXPECT_FALSE(NewAt10([](CAppointmentDialog& d) {
        auto rectOf = [&](int nId) {
            CRect r;
            d.GetDlgItem(nId)->GetWindowRect(r);
            d.ScreenToClient(r);
            return r;
        };
        const CRect subject = rectOf(IDC_APPT_SUBJECT), notes = rectOf(IDC_APPT_NOTES), ok = rectOf(IDOK),
                    privat = rectOf(IDC_APPT_PRIVATE), date = rectOf(IDC_APPT_DATE), help = rectOf(IDC_APPT_HELP);
        CRect window;
        d.GetWindowRect(window);
        d.SetWindowPos(NULL, 0, 0, window.Width() + 200, window.Height() + 150, SWP_NOMOVE | SWP_NOZORDER);
        oxtest::PumpMessages();
        EXPECT_EQ(subject.Width() + 200, rectOf(IDC_APPT_SUBJECT).Width());
        EXPECT_EQ(notes.Width() + 200, rectOf(IDC_APPT_NOTES).Width());
        EXPECT_EQ(notes.Height() + 150, rectOf(IDC_APPT_NOTES).Height());
        EXPECT_EQ(ok.TopLeft() + CSize(200, 150), rectOf(IDOK).TopLeft());
        EXPECT_EQ(privat.TopLeft() + CSize(200, 0), rectOf(IDC_APPT_PRIVATE).TopLeft());
        EXPECT_EQ(date, rectOf(IDC_APPT_DATE));
        EXPECT_EQ(help.TopLeft() + CSize(0, 150), rectOf(IDC_APPT_HELP).TopLeft());
        Shot(d, "grown");
        d.EndDialog(IDCANCEL);
    }));
}

// Closed grown by 200 x 150 pixels, the dialog opens again at that size, its controls laid out
// for it; the placement is the 48-byte record under "Window PositionWndPosAppointment".
TEST_F(AppointmentDialogTest, TheDialogOpensAgainAtTheSizeItWasClosedWith)
{
    CSize grown, notesGrown;
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        CRect window;
        d.GetWindowRect(window);
        d.SetWindowPos(NULL, 0, 0, window.Width() + 200, window.Height() + 150, SWP_NOMOVE | SWP_NOZORDER);
        oxtest::PumpMessages();
        d.GetWindowRect(window);
        grown = window.Size();
        CRect notes;
        d.GetDlgItem(IDC_APPT_NOTES)->GetWindowRect(notes);
        notesGrown = notes.Size();
        d.EndDialog(IDCANCEL);
    }));

    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS,
              RegOpenKeyExA(HKEY_CURRENT_USER, m_app.GetRegistryPath() + "\\Settings", 0, KEY_READ, &hKey));
    BYTE bytes[64] = {};
    DWORD nBytes = sizeof(bytes), nType = 0;
    const LONG nResult = RegQueryValueExA(hKey, "Window PositionWndPosAppointment", NULL, &nType, bytes, &nBytes);
    RegCloseKey(hKey);
    ASSERT_EQ(ERROR_SUCCESS, nResult);
    EXPECT_EQ((DWORD)REG_BINARY, nType);
    ASSERT_EQ(48u, nBytes);
    DWORD nReserved = 1;
    WINDOWPLACEMENT wp;
    memcpy(&nReserved, bytes, 4);
    memcpy(&wp, bytes + 4, sizeof(wp));
    EXPECT_EQ(0u, nReserved);
    EXPECT_EQ(48u, wp.length);
    EXPECT_EQ((UINT)SW_SHOWNORMAL, wp.showCmd);
    EXPECT_EQ(grown.cx, wp.rcNormalPosition.right - wp.rcNormalPosition.left);
    EXPECT_EQ(grown.cy, wp.rcNormalPosition.bottom - wp.rcNormalPosition.top);

    CSize reopened, notesReopened;
    bool bVisible = false;
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        CRect window, notes;
        d.GetWindowRect(window);
        reopened = window.Size();
        d.GetDlgItem(IDC_APPT_NOTES)->GetWindowRect(notes);
        notesReopened = notes.Size();
        bVisible = d.IsWindowVisible() != FALSE;
        Shot(d, "reopened-grown");
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_EQ(grown, reopened);
    EXPECT_EQ(notesGrown, notesReopened) << "the controls follow the restored size";
    EXPECT_TRUE(bVisible);
}

// Without a stored place the dialog opens where CenterWindow puts it; moved and closed, it opens
// again at the place it was closed at, not centred.
TEST_F(AppointmentDialogTest, TheDialogOpensCentredOrAtTheStoredPlace)
{
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, m_app.GetRegistryPath() + "\\Settings", 0, KEY_SET_VALUE, &hKey) == ERROR_SUCCESS) {
        RegDeleteValueA(hKey, "Window PositionWndPosAppointment");
        RegCloseKey(hKey);
    }
    CRect first, centred, moved;
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        d.GetWindowRect(first);
        d.CenterWindow();
        d.GetWindowRect(centred);
        d.SetWindowPos(NULL, first.left + 40, first.top + 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        d.GetWindowRect(moved);
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_EQ(centred, first) << "the first opening is centred";
    ASSERT_NE(first, moved);

    CRect reopened;
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        d.GetWindowRect(reopened);
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_EQ(moved, reopened) << "the stored place, not the centre";
}

// The help button asks the application for the dialog's help; the document counts the dialog while
// it is open, and no longer once it is closed.
TEST_F(AppointmentDialogTest, TheHelpButtonAsksForItsHelpAndTheDocumentCountsTheOpenDialog)
{
    LONG nWhileOpen = -1;
    EXPECT_FALSE(NewAt10([&](CAppointmentDialog& d) {
        nWhileOpen = m_app.m_countingDocument.m_nOpenDialogs;
        Click(d, IDC_APPT_HELP);
        d.EndDialog(IDCANCEL);
    }));
    EXPECT_EQ(1, nWhileOpen);
    EXPECT_EQ(0, m_app.m_countingDocument.m_nOpenDialogs);
    ASSERT_EQ(1u, m_app.m_helpCalls.size());
    EXPECT_EQ(153u, m_app.m_helpCalls[0].first);
    EXPECT_EQ((UINT)HELP_CONTEXT, m_app.m_helpCalls[0].second);
}

// A row another handle holds locked: the edit is refused with 40011 before any dialog opens, and
// the row stays as it was.
TEST_F(AppointmentDialogTest, ARowHeldElsewhereOpensNoDialog)
{
    const long nId = MakeEntry();
    ASSERT_NE(0, nId);
    CTerminTable other(m_session.get(), FALSE);
    other.SetUserName("Bernd");
    ASSERT_NE(DB_OPEN_FAILED, other.OpenMain(m_strPath.c_str(), 0, 0));
    const long nRecNo = other.FindRecordById(controllertest::IdText(nId).c_str());
    ASSERT_GT(nRecNo, 0);
    CTerminRecordBuffer held(&other);
    held.AttachFields();
    ASSERT_EQ(0, held.LockAndRead(nRecNo));

    While([](CAppointmentDialog& d) {
        ADD_FAILURE() << "no dialog opens for a held row";
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(0, m_controller->EditAppointment(controllertest::IdText(nId).c_str()));
    EXPECT_FALSE(g_bStepRan);
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(1u, boxes.size());
    CString strInUse;
    strInUse.LoadString(40011);
    EXPECT_EQ(std::string((LPCTSTR)strInUse), boxes[0]);
    held.UnlockRecord();
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    EXPECT_STREQ("Besprechung", rows[0].second.m_strSubject);
}

// ---- the to-do dialog ------------------------------------------------------------------------------

// Types the characters into the edit (its text selected first), as the keyboard does.
void TypeInto(CAppointmentDialog& d, int nId, const std::string& text)
{
    HWND hEdit = d.GetDlgItem(nId)->m_hWnd;
    ::SendMessageA(hEdit, EM_SETSEL, 0, -1);
    for (char c : text)
        ::SendMessageA(hEdit, WM_CHAR, (BYTE)c, 1);
}

void ChooseEntry(CAppointmentDialog& d, int nComboId, int nIndex)
{
    HWND hCombo = d.GetDlgItem(nComboId)->m_hWnd;
    ::SendMessageA(hCombo, CB_SETCURSEL, nIndex, 0);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(nComboId, CBN_SELCHANGE), (LPARAM)hCombo);
    d.SendMessage(WM_COMMAND, MAKEWPARAM(nComboId, CBN_SELENDOK), (LPARAM)hCombo);
}

// Fires an event of a date or time field (1: its drop-down, 2: its spin).
void FireFieldEvent(CAppointmentDialog& d, int nId, short nEvent)
{
    static const BYTE params[] = VTS_I2;
    short nSinks = 0;
    Field(d, nId).InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, params, nEvent);
    EXPECT_EQ(1, nSinks) << "event " << nEvent << " of " << nId;
}

CDataAppointment TodoRecord(long nStart, long nDue)
{
    CDataAppointment record;
    record.m_bTodo = TRUE;
    record.m_strUser = kUser;
    record.m_strSubject = "Angebot schreiben";
    record.m_strPriority = "3";
    record.m_strTodoState = "N";
    record.m_pattern.m_nPatternStart = nStart;
    record.m_pattern.m_nPatternEnd = nDue;
    record.m_pattern.m_nStartTime = 600;
    record.m_pattern.m_nEndTime = 600;
    return record;
}

bool Pushed(CAppointmentDialog& d, int nId) { return (d.SendDlgItemMessage(nId, BM_GETSTATE) & BST_PUSHED) != 0; }

// A raw field of the stored row of the id, as other programs read it.
std::string RawField(CDbSession* pSession, const std::string& strPath, long nId, const char* pszField)
{
    CTerminTable table(pSession, FALSE);
    if (table.OpenMain(strPath.c_str(), 0, 0) == DB_OPEN_FAILED)
        return "?";
    const long nRecNo = table.FindRecordById(controllertest::IdText(nId).c_str());
    if (nRecNo <= 0)
        return "?";
    CTerminRecordBuffer row(&table);
    row.AttachFields();
    if (row.ReadRecord(nRecNo) != 0)
        return "?";
    return (LPCTSTR)row.FieldValue(pszField);
}

// Runs the step while the dialog is open again and again until the condition holds (or 20 s
// passed), then the next step.
void WhenThen(std::function<bool(CAppointmentDialog&)> condition, std::function<void(CAppointmentDialog&)> next,
              DWORD dwDeadline = 0)
{
    if (dwDeadline == 0)
        dwDeadline = GetTickCount() + oxtest::Scaled(20000);
    g_step = [=](CAppointmentDialog& d) {
        if (condition(d) || (LONG)(GetTickCount() - dwDeadline) > 0)
            next(d);
        else
            WhenThen(condition, next, dwDeadline);
    };
}

// A new to-do as a user makes it: the due date three days on from the drop-down, 16:30 from the
// time list, "In Bearbeitung", priority 2, 40 %.
TEST_F(AppointmentDialogTest, ANewTodoIsStoredWithItsDatesStatePriorityAndPercentage)
{
    long nStart = 0;
    std::string strShot;
    While([&](CAppointmentDialog& d) {
        CString strCaption;
        d.GetWindowText(strCaption);
        EXPECT_STREQ("Aufgabe", strCaption);
        EXPECT_TRUE(d.IsKindOf(RUNTIME_CLASS(CTodoDialog)));
        EXPECT_EQ(2, ((CTabCtrl*)d.GetDlgItem(IDC_APPT_TABS))->GetItemCount());
        Type(d, IDC_APPT_SUBJECT, "Angebot schreiben");
        nStart = Field(d, IDC_APPT_DATE).GetDate();
        // a new to-do is due on its start day
        EXPECT_EQ(nStart, Field(d, IDC_APPT_DUE_DATE).GetDate());
        g_popupStep = [&](HWND hPopup) {
            CDatePickerPopup* pPopup = (CDatePickerPopup*)CWnd::FromHandlePermanent(hPopup);
            ASSERT_TRUE(pPopup != NULL);
            pPopup->m_month.SetDate(nStart + 3);
            pPopup->m_nDay = nStart + 3;
            pPopup->EndDialog(IDOK);
        };
        FireFieldEvent(d, IDC_APPT_DUE_DATE, 1);
        EXPECT_EQ(nStart + 3, Field(d, IDC_APPT_DUE_DATE).GetDate());
        g_popupStep = [&](HWND hPopup) {
            HWND hList = ::GetDlgItem(hPopup, 1025);
            ASSERT_TRUE(hList != NULL);
            ::SendMessageA(hList, LB_SETCURSEL, 33, 0); // 16:30
            ::SendMessageA(hPopup, WM_COMMAND, IDOK, 0);
        };
        FireFieldEvent(d, IDC_APPT_START, 1);
        EXPECT_EQ(990, Field(d, IDC_APPT_START).GetTime());
        ChooseEntry(d, IDC_TODO_STATUS, 1);
        ChooseEntry(d, IDC_TODO_PRIORITY, 1);
        TypeInto(d, IDC_TODO_PERCENT, "40");
        EXPECT_EQ("In Bearbeitung", Text(d, IDC_TODO_STATUS));
        strShot = Shot(d, "new-termin", "todo-dialog");
        SelectTab(d, 1);
        EXPECT_FALSE(d.GetDlgItem(IDC_TODO_STATUS)->IsWindowVisible());
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_USERS)->IsWindowVisible());
        Shot(d, "new-benutzer", "todo-dialog");
        SelectTab(d, 0);
        Click(d, IDOK);
    });
    m_log.SetDialogAnswers("KEEP|KEEP|KEEP");
    EXPECT_TRUE(m_controller->NewTask());
    EXPECT_TRUE(g_bStepRan);
    EXPECT_FALSE(strShot.empty());
    auto rows = Rows();
    ASSERT_EQ(1u, rows.size());
    const CDataAppointment& t = rows[0].second;
    EXPECT_TRUE(t.m_bTodo);
    EXPECT_STREQ("Angebot schreiben", t.m_strSubject);
    EXPECT_STREQ("I", t.m_strTodoState);
    EXPECT_STREQ("2", t.m_strPriority);
    EXPECT_EQ(40, t.m_nPercentDone);
    EXPECT_EQ(nStart, t.m_pattern.m_nPatternStart);
    EXPECT_EQ(nStart + 3, t.m_pattern.m_nPatternEnd);
    EXPECT_EQ(990, t.m_pattern.m_nStartTime);
    EXPECT_FALSE(t.m_bSeries);
    EXPECT_EQ("TD", RawField(m_session.get(), m_strPath, rows[0].first, "TYPE"));
    EXPECT_TRUE(BoxTexts().empty());
}

// Typing a percentage moves the state on, choosing a state sets the percentage.
TEST_F(AppointmentDialogTest, TheTodoStateAndPercentageFollowEachOther)
{
    const struct Case {
        const char* pszStored;  // TODOSTAT
        const char* pszTyped;   // into "% erledigt"
        int nChosen;            // state chosen afterwards, -1: none
        const char* pszState;   // shown then
        const char* pszPercent; // shown then
    } cases[] = {
        {"N", "100", -1, "Erledigt", "100"},
        {"N", "50", -1, "In Bearbeitung", "50"},
        {"W", "50", -1, "Wartend", "50"},
        {"N", "0", -1, "Nicht begonnen", "0"},
        {"I", "40", 2, "Erledigt", "100"},
        {"I", "40", 0, "Nicht begonnen", "0"},
        {"I", "40", 3, "Wartend", "40"},
        {"E", "100", 4, "Zur\xFC" "ckgestellt", "100"},
    };
    for (const Case& c : cases) {
        CDataAppointment record = TodoRecord(Day("2026-03-10"), Day("2026-03-12"));
        record.m_strTodoState = c.pszStored;
        CStringList users;
        While([&](CAppointmentDialog& d) {
            TypeInto(d, IDC_TODO_PERCENT, c.pszTyped);
            if (c.nChosen >= 0)
                ChooseEntry(d, IDC_TODO_STATUS, c.nChosen);
            EXPECT_EQ(c.pszState, Text(d, IDC_TODO_STATUS)) << c.pszStored << " " << c.pszTyped << " " << c.nChosen;
            EXPECT_EQ(c.pszPercent, Text(d, IDC_TODO_PERCENT)) << c.pszStored << " " << c.pszTyped << " " << c.nChosen;
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, m_app.m_programDialogs.EditTodo(record, FALSE, users));
    }
    // the states carry their string ids
    While([&](CAppointmentDialog& d) {
        CComboBox* pStates = (CComboBox*)d.GetDlgItem(IDC_TODO_STATUS);
        ASSERT_EQ(5, pStates->GetCount());
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ((DWORD_PTR)(IDS_TODO_STATE_NOT_STARTED + i), pStates->GetItemData(i));
        d.EndDialog(IDCANCEL);
    });
    CDataAppointment record = TodoRecord(Day("2026-03-10"), Day("2026-03-12"));
    CStringList users;
    m_app.m_programDialogs.EditTodo(record, FALSE, users);
}

// The percentage takes three digits and is stored within 0-100; the spin stops at 0 and 100.
TEST_F(AppointmentDialogTest, TheTodoPercentageIsHeldTo0To100)
{
    CDataAppointment record = TodoRecord(Day("2026-03-10"), Day("2026-03-12"));
    CStringList users;
    While([&](CAppointmentDialog& d) {
        int nLow = -1, nHigh = -1;
        d.SendDlgItemMessage(IDC_TODO_SPIN, UDM_GETRANGE32, (WPARAM)&nLow, (LPARAM)&nHigh);
        EXPECT_EQ(0, nLow);
        EXPECT_EQ(100, nHigh);
        HWND hEdit = d.GetDlgItem(IDC_TODO_PERCENT)->m_hWnd;
        TypeInto(d, IDC_TODO_PERCENT, "100");
        d.SendDlgItemMessage(IDC_TODO_SPIN, UDM_SETPOS32, 0, 100);
        ::SendMessageA(hEdit, WM_KEYDOWN, VK_UP, 1);
        ::SendMessageA(hEdit, WM_KEYUP, VK_UP, 1);
        EXPECT_EQ("100", Text(d, IDC_TODO_PERCENT));
        TypeInto(d, IDC_TODO_PERCENT, "0");
        d.SendDlgItemMessage(IDC_TODO_SPIN, UDM_SETPOS32, 0, 0);
        ::SendMessageA(hEdit, WM_KEYDOWN, VK_DOWN, 1);
        ::SendMessageA(hEdit, WM_KEYUP, VK_DOWN, 1);
        EXPECT_EQ("0", Text(d, IDC_TODO_PERCENT));
        // letters are refused, a fourth digit does not go in
        TypeInto(d, IDC_TODO_PERCENT, "5x007");
        EXPECT_EQ("500", Text(d, IDC_TODO_PERCENT));
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, m_app.m_programDialogs.EditTodo(record, FALSE, users));
    EXPECT_EQ(100, record.m_nPercentDone);
    // (100 typed made it done; 500 keeps that)
    EXPECT_STREQ("E", record.m_strTodoState);
}

// The due date may equal the start date but not lie before it: 40060 with the due date focused,
// and Cancel then leaves the caller's record as it was.
TEST_F(AppointmentDialogTest, ADueDateBeforeTheStartIsRefused)
{
    const long nStart = Day("2026-03-10");
    const struct Case {
        long nDue;
        int nResult;
    } cases[] = {{nStart - 1, IDCANCEL}, {nStart, IDOK}, {nStart + 1, IDOK}};
    for (const Case& c : cases) {
        CDataAppointment record = TodoRecord(nStart, nStart + 5);
        const CDataAppointment before = record;
        CStringList users;
        bool bFocusOnDue = false;
        m_log.Clear();
        While([&](CAppointmentDialog& d) {
            SetText(d, IDC_APPT_SUBJECT, "Nachher");
            TypeInto(d, IDC_TODO_PERCENT, "20");
            Field(d, IDC_APPT_DUE_DATE).SetDate(c.nDue);
            Click(d, IDOK);
            HWND hFocus = ::GetFocus();
            HWND hDue = d.GetDlgItem(IDC_APPT_DUE_DATE)->m_hWnd;
            bFocusOnDue = hFocus == hDue || ::IsChild(hDue, hFocus);
            if (d.m_hWnd != NULL && ::IsWindowVisible(d.m_hWnd))
                d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(c.nResult, m_app.m_programDialogs.EditTodo(record, FALSE, users)) << c.nDue - nStart;
        if (c.nResult == IDCANCEL) {
            EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(IDS_DUE_BEFORE_START)}, BoxTexts());
            EXPECT_TRUE(bFocusOnDue);
            EXPECT_TRUE(record == before);
        } else {
            EXPECT_TRUE(BoxTexts().empty());
            EXPECT_EQ(nStart, record.m_pattern.m_nPatternStart);
            EXPECT_EQ(c.nDue, record.m_pattern.m_nPatternEnd);
            EXPECT_EQ(20, record.m_nPercentDone);
            EXPECT_STREQ("Nachher", record.m_strSubject);
        }
    }
}

// Damaged or missing stored values open sanely and are written only on OK.
TEST_F(AppointmentDialogTest, DamagedTodoValuesOpenSanely)
{
    const long nStart = Day("2026-03-10");
    CDataAppointment record = TodoRecord(nStart, 0);
    record.m_strPriority = "9";
    record.m_strTodoState = "X";
    record.m_nPercentDone = -7;
    record.m_pattern.m_nStartTime = 2000;
    const CDataAppointment before = record;
    CStringList users;
    While([&](CAppointmentDialog& d) {
        EXPECT_EQ("1", Text(d, IDC_TODO_PRIORITY));
        EXPECT_EQ("Nicht begonnen", Text(d, IDC_TODO_STATUS));
        EXPECT_EQ("0", Text(d, IDC_TODO_PERCENT));
        EXPECT_EQ(nStart, Field(d, IDC_APPT_DUE_DATE).GetDate()) << "no due date opens as the start date";
        EXPECT_EQ(1439, Field(d, IDC_APPT_START).GetTime());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, m_app.m_programDialogs.EditTodo(record, FALSE, users));
    EXPECT_TRUE(record == before);

    // a stored "4" is found, and the stored state by its first letter
    record.m_strPriority = "4";
    record.m_strTodoState = "W";
    record.m_nPercentDone = 30;
    While([&](CAppointmentDialog& d) {
        EXPECT_EQ("4", Text(d, IDC_TODO_PRIORITY));
        EXPECT_EQ("Wartend", Text(d, IDC_TODO_STATUS));
        EXPECT_EQ("30", Text(d, IDC_TODO_PERCENT));
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, m_app.m_programDialogs.EditTodo(record, FALSE, users));
    EXPECT_STREQ("4", record.m_strPriority);
    EXPECT_STREQ("W", record.m_strTodoState);
    EXPECT_EQ(30, record.m_nPercentDone);
    EXPECT_EQ(nStart, record.m_pattern.m_nPatternEnd);
}

// Grown by 200 x 150 pixels the to-do dialog's controls follow their anchors; it opens again at
// that size (its own placement, "WndPosTodo").
TEST_F(AppointmentDialogTest, TheTodoDialogGrowsWithItsAnchorsAndKeepsItsSize)
{
    CSize grown;
    // the information text's right end against the tab control's, made before the growing
    int nInfoGap = 0;
    CDataAppointment record = TodoRecord(Day("2026-03-10"), Day("2026-03-12"));
    CStringList users;
    While([&](CAppointmentDialog& d) {
        auto rectOf = [&](int nId) {
            CRect r;
            d.GetDlgItem(nId)->GetWindowRect(r);
            d.ScreenToClient(r);
            return r;
        };
        const CRect subject = rectOf(IDC_APPT_SUBJECT), notes = rectOf(IDC_APPT_NOTES), ok = rectOf(IDOK),
                    privat = rectOf(IDC_APPT_PRIVATE), due = rectOf(IDC_APPT_DUE_DATE), help = rectOf(IDC_APPT_HELP),
                    tabs = rectOf(IDC_APPT_TABS), state = rectOf(IDC_TODO_STATUS);
        SelectTab(d, 1);
        nInfoGap = tabs.right - rectOf(IDC_APPT_INFO).right;
        SelectTab(d, 0);
        CRect window;
        d.GetWindowRect(window);
        d.SetWindowPos(NULL, 0, 0, window.Width() + 200, window.Height() + 150, SWP_NOMOVE | SWP_NOZORDER);
        oxtest::PumpMessages();
        d.GetWindowRect(window);
        grown = window.Size();
        EXPECT_EQ(subject.Width() + 200, rectOf(IDC_APPT_SUBJECT).Width());
        EXPECT_EQ(tabs.Width() + 200, rectOf(IDC_APPT_TABS).Width());
        EXPECT_EQ(notes.Width() + 200, rectOf(IDC_APPT_NOTES).Width());
        EXPECT_EQ(notes.Height() + 150, rectOf(IDC_APPT_NOTES).Height());
        EXPECT_EQ(ok.TopLeft() + CSize(200, 150), rectOf(IDOK).TopLeft());
        EXPECT_EQ(privat.TopLeft() + CSize(200, 0), rectOf(IDC_APPT_PRIVATE).TopLeft());
        EXPECT_EQ(help.TopLeft() + CSize(0, 150), rectOf(IDC_APPT_HELP).TopLeft());
        EXPECT_EQ(due, rectOf(IDC_APPT_DUE_DATE));
        EXPECT_EQ(state, rectOf(IDC_TODO_STATUS));
        Shot(d, "grown", "todo-dialog");
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, m_app.m_programDialogs.EditTodo(record, FALSE, users));
    CSize reopened;
    While([&](CAppointmentDialog& d) {
        CRect window;
        d.GetWindowRect(window);
        reopened = window.Size();
        SelectTab(d, 1);
        EXPECT_TRUE(d.GetDlgItem(IDC_APPT_INFO)->IsWindowVisible());
        // (the page is made in the grown dialog: placed by its anchors as if grown with it)
        CRect tabs, info;
        d.GetDlgItem(IDC_APPT_TABS)->GetWindowRect(tabs);
        d.GetDlgItem(IDC_APPT_INFO)->GetWindowRect(info);
        EXPECT_EQ(nInfoGap, tabs.right - info.right);
        Shot(d, "existing-benutzer", "todo-dialog");
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, m_app.m_programDialogs.EditTodo(record, FALSE, users));
    EXPECT_EQ(grown, reopened);
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, m_app.GetRegistryPath() + "\\Settings", 0, KEY_READ, &hKey));
    DWORD nBytes = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(hKey, "Window PositionWndPosTodo", NULL, NULL, NULL, &nBytes));
    RegCloseKey(hKey);
    EXPECT_EQ(48u, nBytes);
}

TEST_F(AppointmentDialogTest, TheTodoDialogAsksForItsOwnHelp)
{
    CDataAppointment record = TodoRecord(Day("2026-03-10"), Day("2026-03-12"));
    CStringList users;
    While([&](CAppointmentDialog& d) {
        Click(d, IDC_APPT_HELP);
        d.EndDialog(IDCANCEL);
    });
    m_app.m_programDialogs.EditTodo(record, FALSE, users);
    ASSERT_EQ(1u, m_app.m_helpCalls.size());
    EXPECT_EQ(163u, m_app.m_helpCalls[0].first);
}

// ---- the notes editor and its format bar (in both dialogs) -------------------------------------

CRichEditCtrl& Notes(CAppointmentDialog& d) { return *(CRichEditCtrl*)d.GetDlgItem(IDC_APPT_NOTES); }

void PutNotes(CAppointmentDialog& d, const char* pszText)
{
    Notes(d).SetSel(0, -1);
    Notes(d).ReplaceSel(pszText, FALSE);
}

DWORD SelectionEffects(CAppointmentDialog& d, long nFrom, long nTo)
{
    Notes(d).SetSel(nFrom, nTo);
    CHARFORMATA cf = {};
    cf.dwMask = CFM_BOLD | CFM_ITALIC | CFM_UNDERLINE | CFM_STRIKEOUT;
    Notes(d).GetSelectionCharFormat(cf);
    return cf.dwEffects;
}

PARAFORMAT ParagraphAt(CAppointmentDialog& d, long nChar)
{
    Notes(d).SetSel(nChar, nChar);
    PARAFORMAT pf = {};
    Notes(d).GetParaFormat(pf);
    return pf;
}

POINT ScreenPointOfChar(CAppointmentDialog& d, long nChar)
{
    POINTL ptl = {};
    Notes(d).SendMessage(EM_POSFROMCHAR, (WPARAM)&ptl, nChar);
    CHARFORMATA cf = {};
    Notes(d).GetDefaultCharFormat(cf);
    POINT pt = {ptl.x + 2, ptl.y + 5};
    ::ClientToScreen(Notes(d).m_hWnd, &pt);
    return pt;
}

void MouseClick(POINT pt, bool bRight)
{
    SetCursorPos(pt.x, pt.y);
    INPUT in[2] = {};
    for (INPUT& i : in) {
        i.type = INPUT_MOUSE;
        i.mi.dx = pt.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        i.mi.dy = pt.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    in[0].mi.dwFlags = (bRight ? MOUSEEVENTF_RIGHTDOWN : MOUSEEVENTF_LEFTDOWN) | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    in[1].mi.dwFlags = (bRight ? MOUSEEVENTF_RIGHTUP : MOUSEEVENTF_LEFTUP) | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_MOVE;
    SendInput(2, in, sizeof(INPUT));
}

class BothEntryDialogsTest : public AppointmentDialogTest, public ::testing::WithParamInterface<bool> {
protected:
    bool IsTodo() const { return GetParam(); }
    std::string Area() const { return "notes-editor"; }
    std::string Prefix() const { return IsTodo() ? "todo-" : "appointment-"; }
    CDataAppointment Record() const
    {
        CDataAppointment record = TodoRecord(Day("2026-03-10"), Day("2026-03-10"));
        record.m_bTodo = IsTodo();
        record.m_pattern.m_nEndTime = 660;
        return record;
    }
    int Open(CDataAppointment& record)
    {
        CStringList users;
        return IsTodo() ? m_app.m_programDialogs.EditTodo(record, FALSE, users)
                        : m_app.m_programDialogs.EditAppointment(record, FALSE, users);
    }
};

// Bold, a bullet and an indent survive OK and opening again; plain text written by a script opens
// as text and is stored as RTF.
TEST_P(BothEntryDialogsTest, FormattedNotesSurviveOkAndOpeningAgain)
{
    CDataAppointment record = Record();
    record.m_strNotes = "Fett und Liste";
    While([&](CAppointmentDialog& d) {
        EXPECT_EQ("Fett und Liste", Text(d, IDC_APPT_NOTES));
        Notes(d).SetSel(0, 4);
        Click(d, IDC_APPT_BOLD);
        EXPECT_TRUE(Pushed(d, IDC_APPT_BOLD));
        Notes(d).SetSel(10, 10);
        Click(d, IDC_APPT_BULLETS);
        EXPECT_TRUE(Pushed(d, IDC_APPT_BULLETS));
        Click(d, IDC_APPT_INDENT);
        Click(d, IDOK);
    });
    ASSERT_EQ(IDOK, Open(record));
    EXPECT_EQ(0, strncmp(record.m_strNotes, "{\\rtf", 5)) << (LPCTSTR)record.m_strNotes;
    CString strText;
    RtfToText(record.m_strNotes, strText);
    EXPECT_NE(-1, strText.Find("Fett und Liste")) << (LPCTSTR)strText;
    // (kept beside the screenshots, for a look with other programs)
    const std::string strFolder = oxtest::ProgramDir() + "\\..\\shots";
    CreateDirectoryA(strFolder.c_str(), NULL);
    CreateDirectoryA((strFolder + "\\notes-editor").c_str(), NULL);
    oxtest::WriteFileText(strFolder + "\\notes-editor\\" + Prefix() + "stored.rtf", (LPCTSTR)record.m_strNotes);

    While([&](CAppointmentDialog& d) {
        EXPECT_TRUE(SelectionEffects(d, 0, 4) & CFE_BOLD);
        EXPECT_FALSE(SelectionEffects(d, 5, 8) & CFE_BOLD);
        const PARAFORMAT pf = ParagraphAt(d, 6);
        EXPECT_EQ(PFN_BULLET, pf.wNumbering);
        EXPECT_EQ(142, pf.dxStartIndent);
        Notes(d).SetSel(1, 1);
        d.UpdateFormatBar();
        Shot(d, Prefix() + "bullet-list", Area());
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Open(record));
}

// Size 12 is 240 twips; indent steps are 142 twips and outdent stops at 0; a colour chosen is the
// selection's colour.
TEST_P(BothEntryDialogsTest, TheFormatBarSetsSizeIndentAndColour)
{
    CDataAppointment record = Record();
    record.m_strNotes = "Ein Absatz";
    While([&](CAppointmentDialog& d) {
        Notes(d).SetSel(0, 3);
        CComboBox* pSizes = (CComboBox*)d.GetDlgItem(IDC_APPT_FONT_SIZE);
        const int n12 = pSizes->FindStringExact(-1, "12");
        ASSERT_NE(CB_ERR, n12);
        ChooseEntry(d, IDC_APPT_FONT_SIZE, n12);
        CHARFORMATA cf = {};
        cf.dwMask = CFM_SIZE | CFM_COLOR;
        Notes(d).GetSelectionCharFormat(cf);
        EXPECT_EQ(240, cf.yHeight);

        const struct {
            int nButton;
            int nTimes;
            LONG nIndent;
        } steps[] = {{IDC_APPT_INDENT, 1, 142}, {IDC_APPT_INDENT, 1, 284}, {IDC_APPT_OUTDENT, 1, 142},
                     {IDC_APPT_OUTDENT, 2, 0}, {IDC_APPT_OUTDENT, 1, 0}};
        for (const auto& step : steps) {
            for (int i = 0; i < step.nTimes; ++i)
                Click(d, step.nButton);
            EXPECT_EQ(step.nIndent, ParagraphAt(d, 2).dxStartIndent) << step.nButton << " x" << step.nTimes;
        }

        Notes(d).SetSel(4, 10);
        CColorPickerCombo* pColours = (CColorPickerCombo*)d.GetDlgItem(IDC_APPT_COLOR);
        ChooseEntry(d, IDC_APPT_COLOR, 5);
        const COLORREF chosen = pColours->GetSelectedColor();
        cf = {};
        cf.dwMask = CFM_COLOR;
        Notes(d).GetSelectionCharFormat(cf);
        EXPECT_EQ(chosen, cf.crTextColor);
        EXPECT_FALSE(cf.dwEffects & CFE_AUTOCOLOR);
        // nothing chosen: nothing changes
        pColours->SetCurSel(-1);
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_APPT_COLOR, CBN_SELENDOK), (LPARAM)pColours->m_hWnd);
        Notes(d).GetSelectionCharFormat(cf);
        EXPECT_EQ(chosen, cf.crTextColor);
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Open(record));
}

// The bar follows the caret once it stood still for 200 ms: not at once, but then ":Fett" is
// pushed over bold text.
TEST_P(BothEntryDialogsTest, TheFormatBarFollowsTheCaretAfterItStoodStill)
{
    CDataAppointment record = Record();
    record.m_strNotes = "{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 normal \\b fett\\b0  normal\\par}";
    std::string strShot;
    bool bPushedAtOnce = true;
    While([&](CAppointmentDialog& d) {
        Notes(d).SetFocus();
        Notes(d).SetSel(1, 1);
        d.UpdateFormatBar();
        EXPECT_FALSE(Pushed(d, IDC_APPT_BOLD));
        Notes(d).SetSel(9, 9);
        bPushedAtOnce = Pushed(d, IDC_APPT_BOLD);
        WhenThen([](CAppointmentDialog& d) { return Pushed(d, IDC_APPT_BOLD); },
                 [&](CAppointmentDialog& d) {
                     EXPECT_TRUE(Pushed(d, IDC_APPT_BOLD));
                     EXPECT_FALSE(Pushed(d, IDC_APPT_ITALIC));
                     strShot = Shot(d, Prefix() + "bold-pushed", Area());
                     d.EndDialog(IDCANCEL);
                 });
    });
    EXPECT_EQ(IDCANCEL, Open(record));
    EXPECT_FALSE(bPushedAtOnce);
    EXPECT_FALSE(strShot.empty());
}

// A TrueType face lists the 15 usual sizes, a raster face only its own.
TEST_P(BothEntryDialogsTest, TheSizeListFollowsTheChosenFace)
{
    CDataAppointment record = Record();
    While([&](CAppointmentDialog& d) {
        CFontComboBox* pFonts = (CFontComboBox*)d.GetDlgItem(IDC_APPT_FONT_NAME);
        CComboBox* pSizes = (CComboBox*)d.GetDlgItem(IDC_APPT_FONT_SIZE);
        int nTrueType = -1, nRaster = -1;
        for (int i = 0; i < pFonts->GetCount(); ++i) {
            const CFontDesc* pDesc = pFonts->GetFontDesc(i);
            if (pDesc != NULL && (pDesc->m_dwFontType & TRUETYPE_FONTTYPE) && nTrueType < 0)
                nTrueType = i;
            if (pDesc != NULL && (pDesc->m_dwFontType & RASTER_FONTTYPE) && nRaster < 0)
                nRaster = i;
        }
        ASSERT_GE(nTrueType, 0);
        Notes(d).SetSel(0, -1);
        ChooseEntry(d, IDC_APPT_FONT_NAME, nTrueType);
        EXPECT_EQ(15, pSizes->GetCount());
        CHARFORMATA cf = {};
        cf.dwMask = CFM_FACE;
        Notes(d).GetSelectionCharFormat(cf);
        CString strFace;
        pFonts->GetLBText(nTrueType, strFace);
        EXPECT_STREQ(strFace, cf.szFaceName);
        if (nRaster >= 0) {
            ChooseEntry(d, IDC_APPT_FONT_NAME, nRaster);
            pFonts->GetLBText(nRaster, strFace);
            EXPECT_GT(pSizes->GetCount(), 0) << (LPCTSTR)strFace;
            EXPECT_LT(pSizes->GetCount(), 15) << (LPCTSTR)strFace;
        }
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Open(record));
}

// Every combo box of the dialog dropped in turn, the history boxes filled past what their lists
// show: each list shows whole lines (none cut off at its bottom) and no empty line below its last
// entry. The screen with each list open is saved ("<dialog>-dialog/list-<box>.png").
TEST_P(BothEntryDialogsTest, EveryDroppedListShowsWholeLines)
{
    static const struct {
        int nId;
        const char* pszName;
        bool bHistory;
    } boxes[] = {
        {IDC_APPT_SUBJECT, "betreff", true},   {IDC_APPT_PARTNER, "mit", true},
        {IDC_APPT_PLACE, "ort", true},         {IDC_APPT_LEAD_UNIT, "vorher", false},
        {IDC_TODO_STATUS, "status", false},    {IDC_TODO_PRIORITY, "prioritaet", false},
        {IDC_APPT_FONT_NAME, "schrift", false}, {IDC_APPT_FONT_SIZE, "groesse", false},
        {IDC_APPT_COLOR, "farbe", false},
    };
    CDataAppointment record = Record();
    int nBoxes = 0;
    While([&](CAppointmentDialog& d) {
        for (const auto& box : boxes) {
            CWnd* pBox = d.GetDlgItem(box.nId);
            COMBOBOXINFO info = {sizeof(info)};
            if (pBox == NULL || !::GetComboBoxInfo(pBox->m_hWnd, &info))
                continue; // (not in this dialog)
            ++nBoxes;
            if (box.bHistory)
                for (int i = 1; i <= 20; ++i) {
                    const std::string entry = "Eintrag " + std::to_string(i);
                    pBox->SendMessage(CB_ADDSTRING, 0, (LPARAM)entry.c_str());
                }
            pBox->SendMessage(CB_SHOWDROPDOWN, TRUE);
            ::RedrawWindow(info.hwndList, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
            oxtest::PumpMessages();
            const bool bShown = ::IsWindowVisible(info.hwndList) != FALSE;
            CRect client, list, all;
            ::GetClientRect(info.hwndList, &client);
            ::GetWindowRect(info.hwndList, &list);
            d.GetWindowRect(all);
            all.UnionRect(all, list);
            HDC hdc = ::GetDC(NULL);
            oxtest::SaveShot(hdc, all.left, all.top, all.Width(), all.Height(), IsTodo() ? "todo-dialog" : "appointment-dialog",
                             std::string("list-") + box.pszName);
            ::ReleaseDC(NULL, hdc);
            const int nItemHeight = (int)::SendMessageA(info.hwndList, LB_GETITEMHEIGHT, 0, 0);
            const int nCount = (int)pBox->SendMessage(CB_GETCOUNT);
            pBox->SendMessage(CB_SHOWDROPDOWN, FALSE);
            std::printf("%s %s: list %d x %d px, %d entries of %d px\n", Prefix().c_str(), box.pszName, list.Width(),
                        list.Height(), nCount, nItemHeight);
            EXPECT_TRUE(bShown) << box.pszName;
            ASSERT_GT(nItemHeight, 0) << box.pszName;
            EXPECT_EQ(0, client.Height() % nItemHeight) << box.pszName << ": a line cut off, " << client.Height() << " px";
            EXPECT_GE(client.Height() / nItemHeight, 1) << box.pszName;
            EXPECT_LE(client.Height() / nItemHeight, nCount) << box.pszName << ": empty lines below the last entry";
        }
        d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Open(record));
    EXPECT_EQ(IsTodo() ? 8 : 7, nBoxes);
}

int g_nOpened = 0;
std::string g_strOpened;
HINSTANCE WINAPI RecordOpen(HWND, LPCSTR, LPCSTR lpszFile, LPCSTR, LPCSTR lpszDir, INT)
{
    ++g_nOpened;
    g_strOpened = lpszFile != NULL ? lpszFile : "";
    EXPECT_STREQ(".", lpszDir);
    return (HINSTANCE)42;
}

// A left and a right click on a web address open it once each, the address selected; a "file:"
// link asks first, and "Nein" opens nothing.
TEST_P(BothEntryDialogsTest, ClickedLinksOpenAndForeignOnesAskFirst)
{
    auto pfnBefore = CAppointmentDialog::s_pfnOpenLink;
    CAppointmentDialog::s_pfnOpenLink = &RecordOpen;
    g_nOpened = 0;
    g_strOpened.clear();
    CDataAppointment record = Record();
    record.m_strNotes = "siehe http://example.org heute";
    const long nLinkFrom = 6, nLinkTo = 24;
    long nSelFrom = -1, nSelTo = -1;
    int nAfterLeft = -1, nAfterRight = -1, nAfterFile = -1;
    std::string strOpened;
    While([&](CAppointmentDialog& d) {
        Notes(d).SetSel(0, 0);
        MouseClick(ScreenPointOfChar(d, nLinkFrom + 4), false);
        WhenThen([](CAppointmentDialog&) { return g_nOpened >= 1; }, [&](CAppointmentDialog& d) {
            nAfterLeft = g_nOpened;
            strOpened = g_strOpened;
            Notes(d).GetSel(nSelFrom, nSelTo);
            Notes(d).SetSel(0, 0);
            Notes(d).SetFocus();
            MouseClick(ScreenPointOfChar(d, nLinkFrom + 8), true);
            WhenThen([](CAppointmentDialog&) { return g_nOpened >= 2; }, [&](CAppointmentDialog& d) {
                nAfterRight = g_nOpened;
                // no menu opens over a link
                EXPECT_TRUE(FindMenuWindow() == NULL);
                PutNotes(d, "dort file:///c:/x.exe");
                m_log.SetAnswers("IDNO");
                m_log.Clear();
                MouseClick(ScreenPointOfChar(d, 9), false);
                WhenThen([&](CAppointmentDialog&) { return !BoxTexts().empty(); }, [&](CAppointmentDialog& d) {
                    nAfterFile = g_nOpened;
                    d.EndDialog(IDCANCEL);
                });
            });
        });
    });
    EXPECT_EQ(IDCANCEL, Open(record));
    CAppointmentDialog::s_pfnOpenLink = pfnBefore;
    EXPECT_EQ(1, nAfterLeft);
    EXPECT_EQ("http://example.org", strOpened);
    EXPECT_EQ(nLinkFrom, nSelFrom);
    EXPECT_EQ(nLinkTo, nSelTo);
    EXPECT_EQ(2, nAfterRight);
    EXPECT_EQ(2, nAfterFile) << "a file link opens only when the user agrees";
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(1u, boxes.size());
    EXPECT_NE(std::string::npos, boxes[0].find("file:///c:/x.exe")) << boxes[0];
}

TEST(NotesLinks, WebAndMailAddressesOpenWithoutAQuestion)
{
    const struct {
        const char* pszLink;
        bool bDirect;
    } cases[] = {{"http://example.org", true},  {"HTTPS://example.org/a?b", true}, {"ftp://host/file", true},
                 {"mailto:anna@example.org", true}, {"www.example.org", true},    {"file:///c:/x.exe", false},
                 {"javascript:alert(1)", false}, {"news:comp", false},            {"c:\\x.exe", false},
                 {"", false},                    {"httpx://a", false}};
    for (const auto& c : cases)
        EXPECT_EQ(c.bDirect, CAppointmentDialog::IsWebOrMailLink(c.pszLink) != FALSE) << c.pszLink;
}

// The context menu by real clicks: "Kopieren", "Einfügen" doubles the word, "Rückgängig" undoes it.
TEST_P(BothEntryDialogsTest, TheContextMenuCopiesPastesAndUndoes)
{
    CDataAppointment record = Record();
    record.m_strNotes = "Wort";
    std::vector<std::string> texts;
    std::string strShot;
    // Opens the menu over the editor and clicks its item nItem, then runs next once it is gone.
    std::function<void(CAppointmentDialog&, int, std::function<void(CAppointmentDialog&)>)> useMenu =
        [&](CAppointmentDialog& d, int nItem, std::function<void(CAppointmentDialog&)> next) {
            Notes(d).SetFocus();
            CRect rect;
            Notes(d).GetWindowRect(rect);
            MouseClick(CPoint(rect.left + 120, rect.top + 40), true);
            g_menuStep = [&, nItem, next](HWND hMenuWnd) {
                HMENU hMenu = (HMENU)::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0);
                RECT item = {};
                if (!GetMenuItemRect(hMenuWnd, hMenu, nItem, &item))
                    GetMenuItemRect(NULL, hMenu, nItem, &item);
                if (strShot.empty() && nItem == 3)
                    strShot = Shot(*FindDialog(), Prefix() + "menu-open", Area());
                MouseClick(CPoint((item.left + item.right) / 2, (item.top + item.bottom) / 2), false);
                WhenThen([](CAppointmentDialog&) { return FindMenuWindow() == NULL; }, next);
            };
        };
    While([&](CAppointmentDialog& d) {
        Notes(d).SetSel(0, 4);
        useMenu(d, 3, [&](CAppointmentDialog& d) { // "&Kopieren"
            Notes(d).SetSel(4, 4);
            useMenu(d, 4, [&](CAppointmentDialog& d) { // "&Einfügen"
                texts.push_back(Text(d, IDC_APPT_NOTES));
                useMenu(d, 0, [&](CAppointmentDialog& d) { // "&Rückgängig"
                    texts.push_back(Text(d, IDC_APPT_NOTES));
                    d.EndDialog(IDCANCEL);
                });
            });
        });
    });
    EXPECT_EQ(IDCANCEL, Open(record));
    EXPECT_EQ((std::vector<std::string>{"WortWort", "Wort"}), texts);
    EXPECT_FALSE(strShot.empty());
}

// A start date the field reports as invalid (the recording control in place of the date field,
// which itself never hands out one) is refused with 40078, the date field focused; Cancel then
// leaves the caller's record as it was. In both dialogs.
TEST_P(BothEntryDialogsTest, AnInvalidStartDateIsRefused)
{
    m_dedit.Revoke();
    afxtest::CServedClassObject recorder;
    ASSERT_TRUE(recorder.Serve("qzrecorder.dll", CLSID_QzDEdit));
    auto pfnAnswer = (PFN_QzRecorderAnswer)GetProcAddress(recorder.Module(), "QzRecorderAnswer");
    auto pfnReset = (PFN_QzRecorderReset)GetProcAddress(recorder.Module(), "QzRecorderReset");
    ASSERT_TRUE(pfnAnswer != NULL && pfnReset != NULL);
    pfnReset();
    VARIANT invalid;
    VariantInit(&invalid);
    invalid.vt = VT_I4;
    invalid.lVal = -1;
    pfnAnswer(QZ_DEDIT_DATE, &invalid);
    CDataAppointment record = Record();
    const CDataAppointment before = record;
    bool bFocusOnDate = false, bStillOpen = false;
    While([&](CAppointmentDialog& d) {
        SetText(d, IDC_APPT_SUBJECT, "Nachher");
        Click(d, IDOK);
        bStillOpen = d.m_hWnd != NULL && ::IsWindowVisible(d.m_hWnd);
        HWND hFocus = ::GetFocus();
        HWND hDate = d.GetDlgItem(IDC_APPT_DATE)->m_hWnd;
        bFocusOnDate = hFocus == hDate || ::IsChild(hDate, hFocus);
        if (bStillOpen)
            d.EndDialog(IDCANCEL);
    });
    EXPECT_EQ(IDCANCEL, Open(record));
    pfnReset();
    recorder.Revoke();
    EXPECT_TRUE(bStillOpen);
    EXPECT_TRUE(bFocusOnDate);
    EXPECT_EQ(std::vector<std::string>{controllertest::ResourceText(IDS_INVALID_DATE)}, BoxTexts());
    EXPECT_TRUE(record == before);
}

// What the editor shows of its whole text: the format (size in twips, face), the size box, and
// the size drawn: the pitch of its first two lines and the width of the first one, in pixels.
struct NotesLook {
    LONG nTwips = 0;
    std::string strFace, strSizeBox;
    LONG nLinePitch = 0, nFirstLineWidth = 0;
};

NotesLook LookOfNotes(CAppointmentDialog& d)
{
    NotesLook look;
    CRichEditCtrl& notes = Notes(d);
    CHARRANGE was = {};
    notes.GetSel(was);
    notes.SetSel(0, notes.GetTextLength());
    CHARFORMATA cf = {};
    cf.dwMask = CFM_SIZE | CFM_FACE;
    notes.GetSelectionCharFormat(cf);
    notes.SetSel(was);
    look.nTwips = cf.yHeight;
    look.strFace = cf.szFaceName;
    d.UpdateFormatBar();
    look.strSizeBox = Text(d, IDC_APPT_FONT_SIZE);
    POINTL first = {}, second = {}, firstEnd = {};
    notes.SendMessage(EM_POSFROMCHAR, (WPARAM)&first, notes.LineIndex(0));
    notes.SendMessage(EM_POSFROMCHAR, (WPARAM)&second, notes.LineIndex(1));
    notes.SendMessage(EM_POSFROMCHAR, (WPARAM)&firstEnd, notes.LineIndex(1) - 1);
    look.nLinePitch = second.y - first.y;
    look.nFirstLineWidth = firstEnd.x - first.x;
    return look;
}

std::string Describe(const NotesLook& look)
{
    return std::to_string(look.nTwips) + " twips " + look.strFace + ", box " + look.strSizeBox + ", lines " +
           std::to_string(look.nLinePitch) + " px apart, first " + std::to_string(look.nFirstLineWidth) + " px wide";
}

// Types into the focused editor as the keyboard does (Enter as its key and its character).
void TypeNotes(CAppointmentDialog& d, const std::string& text)
{
    Notes(d).SetFocus();
    HWND hFocus = ::GetFocus();
    ASSERT_EQ(Notes(d).m_hWnd, hFocus);
    for (char c : text) {
        if (c == '\r')
            ::SendMessageA(hFocus, WM_KEYDOWN, VK_RETURN, 1);
        ::SendMessageA(hFocus, WM_CHAR, (BYTE)c, 1);
    }
}

// Notes typed into a new entry, and after plain notes a script wrote, show in the size the box
// says (8 pt, the screen font's size, in Arial), are stored so, and open again drawn as they were
// typed: the dialog's own font must not reach the text.
TEST_P(BothEntryDialogsTest, TypedNotesShowAndStayInTheSizeTheBoxSays)
{
    const struct {
        BOOL bNew;
        const char* pszStored;
        const char* pszShot;
    } starts[] = {{TRUE, "", "new-typed"}, {FALSE, "Vom Skript", "plain-typed"}};
    for (const auto& start : starts) {
        SCOPED_TRACE(start.pszShot);
        CDataAppointment record = Record();
        record.m_strNotes = start.pszStored;
        NotesLook before, typed, reopened;
        std::string strTypedShot, strReopenedShot;
        While([&](CAppointmentDialog& d) {
            before = LookOfNotes(d);
            Notes(d).SetSel(-1, -1);
            TypeNotes(d, std::string(*start.pszStored != 0 ? "\r" : "") + "Zeile eins\rZeile zwei");
            typed = LookOfNotes(d);
            strTypedShot = Shot(d, Prefix() + start.pszShot, Area());
            Click(d, IDOK);
        });
        CStringList users;
        ASSERT_EQ(IDOK, IsTodo() ? m_app.m_programDialogs.EditTodo(record, start.bNew, users)
                                 : m_app.m_programDialogs.EditAppointment(record, start.bNew, users));
        While([&](CAppointmentDialog& d) {
            reopened = LookOfNotes(d);
            strReopenedShot = Shot(d, Prefix() + start.pszShot + "-reopened", Area());
            d.EndDialog(IDCANCEL);
        });
        EXPECT_EQ(IDCANCEL, Open(record));

        EXPECT_EQ("8", before.strSizeBox);
        EXPECT_EQ(160, typed.nTwips) << Describe(typed);
        EXPECT_EQ("Arial", typed.strFace) << Describe(typed);
        EXPECT_EQ("8", typed.strSizeBox);
        const std::string strStored = (LPCTSTR)record.m_strNotes;
        EXPECT_NE(std::string::npos, strStored.find("\\fs16")) << strStored;
        EXPECT_NE(std::string::npos, strStored.find("Arial;")) << strStored;
        CString strText;
        RtfToText(record.m_strNotes, strText);
        EXPECT_NE(-1, strText.Find("Zeile eins")) << (LPCTSTR)strText;
        // Drawn as typed: the same lines, as high and as wide.
        EXPECT_GT(typed.nLinePitch, 0) << Describe(typed);
        EXPECT_EQ(Describe(typed), Describe(reopened));
        EXPECT_FALSE(strTypedShot.empty());
        EXPECT_FALSE(strReopenedShot.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(BothDialogs, BothEntryDialogsTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Todo" : "Appointment"; });

} // namespace
