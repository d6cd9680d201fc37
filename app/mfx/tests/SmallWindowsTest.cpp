// The link static (painting by alignment, the shell call of a click), the page tree (pages shown
// and hidden by selection, records deleted with their items), the splitter (a dragged bar, sizing)
// and the layout-saving list window (stored on destruction, loaded by a new list, a damaged value).
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxcmn.h>
#include <afxext.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "CMfxBrwListBox.h"
#include "CMfxHyperLink.h"
#include "CMfxOutBarCtrl.h"
#include "CMfxPageTree.h"
#include "CMfxSplitterWnd.h"
#include "MfxWindowsHarness.h"
#include "TestKit.h"

namespace {

const COLORREF kBlue = RGB(0, 0, 255);

// The strings are copied because the pointers passed to the call need not outlive it. A null verb
// and an empty one both end up as "", so bNullVerb keeps them apart.
struct OpenCall {
    HWND hWnd;
    std::string verb, file, directory;
    bool bNullVerb;
    INT nShow;
};
std::vector<OpenCall> g_opened;

// Has the signature of ShellExecuteA so that it can stand in for it through
// CMfxHyperLink::s_pfnOpen. The parameters argument is not recorded. ShellExecute reports success
// with a value above 32, so 42 tells the link that the opening worked.
HINSTANCE WINAPI SpyOpen(HWND hWnd, LPCSTR pszVerb, LPCSTR pszFile, LPCSTR, LPCSTR pszDirectory, INT nShow)
{
    g_opened.push_back({hWnd, pszVerb ? pszVerb : "", pszFile ? pszFile : "", pszDirectory ? pszDirectory : "", pszVerb == NULL, nShow});
    return (HINSTANCE)42;
}

// Each test gets a new host window and an empty call list. The spy pointer is static, shared by
// all links, so it has to be put back after each test or later code would still reach the spy.
class SmallWindowsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_host.CreateHost("Kleine Fenster"));
        g_opened.clear();
        CMfxHyperLink::s_pfnOpen = &SpyOpen;
    }
    void TearDown() override
    {
        CMfxHyperLink::s_pfnOpen = &::ShellExecuteA;
        // gtest runs TearDown even when the assertion in SetUp failed, so the host window may not
        // exist here.
        if (m_host.m_hWnd != NULL)
            m_host.DestroyWindow();
        oxtest::PumpMessages();
        ::RegDeleteTreeA(HKEY_CURRENT_USER, harness::kAppKey);
    }
    harness::CHostWnd m_host;
};

} // namespace

// ---- link ----------------------------------------------------------------------------------------

TEST_F(SmallWindowsTest, LinksAreBlueUnderlinedAndAlignedByTheirStyle)
{
    struct Case {
        DWORD dwAlign;
        const char* pszText;
    } cases[] = {
        {SS_LEFT, "https://www.beispiel.de/termine"},
        {SS_CENTER, "mailto:info@beispiel.de"},
        {SS_RIGHT, "C:\\Programme\\Hilfe\\Übersicht.htm"},
    };
    // The objects are kept beyond the creating loop because a CWnd destroys its window when it
    // goes; all three links must still be there for the painting checks and the picture.
    std::vector<std::unique_ptr<CMfxHyperLink>> links;
    int y = 20;
    for (const Case& c : cases) {
        auto pLink = std::make_unique<CMfxHyperLink>();
        ASSERT_TRUE(pLink->Create(c.pszText, WS_CHILD | WS_VISIBLE | c.dwAlign, CRect(20, y, 420, y + 20), &m_host, 300 + y));
        links.push_back(std::move(pLink));
        y += 30;
    }
    for (size_t i = 0; i < links.size(); i++) {
        SCOPED_TRACE(cases[i].pszText);
        CRect rc;
        links[i]->GetClientRect(&rc);
        harness::CPixels pixels(links[i].get(), rc);
        int xLeft = pixels.Leftmost(rc, kBlue), xRight = pixels.Rightmost(rc, kBlue);
        ASSERT_GE(xLeft, 0) << "blue text";
        EXPECT_EQ(::GetSysColor(COLOR_BTNFACE), pixels.At(rc.right - 1, rc.bottom - 1)) << "the face colour behind it";
        switch (cases[i].dwAlign) {
        case SS_LEFT:
            EXPECT_LE(xLeft, 2);
            break;
        case SS_CENTER:
            // With a client width of 400 the middle is 200. Text that covers the columns 120 to
            // 279 gives (120 + 279 + 1) / 2 = 200; up to 2 pixels either way are accepted.
            EXPECT_NEAR(rc.Width() / 2, (xLeft + xRight + 1) / 2, 2);
            break;
        case SS_RIGHT:
            // The last column is rc.right - 1, so for a width of 400 the text has to reach column
            // 397, 398 or 399.
            EXPECT_GE(xRight, rc.right - 3) << "flush with the right edge";
            break;
        }
        // underlined: one row blue over most of the text's width
        int nBestRow = 0;
        // Rows through the letters are broken by the gaps between them, while an underline runs
        // on, so the row with the most blue pixels should be the underline.
        for (int yRow = 0; yRow < rc.bottom; yRow++)
            nBestRow = std::max(nBestRow, pixels.Count(CRect(0, yRow, rc.right, yRow + 1), kBlue));
        // The nine tenths leave room for small gaps: text 200 pixels wide needs a row with at
        // least 180 blue ones.
        EXPECT_GE(nBestRow, (xRight - xLeft) * 9 / 10) << "the underline";
    }
    EXPECT_TRUE(harness::Shot(m_host.m_hWnd, "three-links"));
    for (auto& pLink : links)
        pLink->DestroyWindow();
}

TEST_F(SmallWindowsTest, AClickOpensTheLinkOnceAndAnEmptyLinkDoesNothing)
{
    CMfxHyperLink link, empty;
    ASSERT_TRUE(link.Create("https://www.beispiel.de", WS_CHILD | WS_VISIBLE, CRect(20, 20, 300, 40), &m_host, 301));
    ASSERT_TRUE(empty.Create("", WS_CHILD | WS_VISIBLE, CRect(20, 60, 300, 80), &m_host, 302));
    // A plain static without SS_NOTIFY answers HTTRANSPARENT, and the mouse would go to the window
    // beneath. The link has to answer HTCLIENT to be clicked at all.
    EXPECT_EQ(HTCLIENT, link.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(30, 30)));

    // the empty link paints nothing: the host's window colour stays
    CRect rc;
    empty.GetClientRect(&rc);
    {
        harness::CPixels pixels(&empty, rc);
        // The control is 280 by 20, so all 5600 pixels must have the window colour; a single
        // painted one fails the test.
        EXPECT_EQ(rc.Width() * rc.Height(), pixels.Count(rc, ::GetSysColor(COLOR_WINDOW)));
    }
    // The empty link is clicked first. Should its call come in late, it would still be noticed
    // below, where exactly one call is expected.
    harness::ClickAt(&empty, CPoint(10, 10));
    EXPECT_TRUE(g_opened.empty());

    harness::ClickAt(&link, CPoint(10, 10));
    ASSERT_TRUE(oxtest::WaitUntil([] { return !g_opened.empty(); }, 5000));
    // Pumping once more after the first call lets a second one from the same click arrive before
    // the calls are counted.
    oxtest::PumpMessages();
    ASSERT_EQ(1u, g_opened.size());
    EXPECT_EQ(link.m_hWnd, g_opened[0].hWnd);
    EXPECT_TRUE(g_opened[0].bNullVerb);
    EXPECT_EQ("https://www.beispiel.de", g_opened[0].file);
    EXPECT_EQ(".", g_opened[0].directory);
    EXPECT_EQ(SW_SHOWNORMAL, g_opened[0].nShow);
    // a double click opens it again
    link.SendMessage(WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(10, 10));
    // SendMessage returns only after the link has handled the message, so no waiting is needed
    // here.
    EXPECT_EQ(2u, g_opened.size());
    link.DestroyWindow();
    empty.DestroyWindow();
}

// ---- page tree -----------------------------------------------------------------------------------

namespace {
// Counts destructor runs by name, so a record that was never deleted (no entry) can be told from
// one deleted once or twice.
std::map<std::string, int> g_destroyed;

class CNamedPages : public CMfxPageTree::CPageRecord {
public:
    explicit CNamedPages(const char* pszName) : m_strName(pszName) {}
    ~CNamedPages() override { g_destroyed[m_strName]++; }
    std::string m_strName;
};
} // namespace

TEST_F(SmallWindowsTest, PageTreeShowsThePagesOfTheSelectedItem)
{
    g_destroyed.clear();
    auto pTree = std::make_unique<CMfxPageTree>();
    ASSERT_TRUE(pTree->Create(WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS,
                              CRect(10, 10, 210, 300), &m_host, 400));
    pTree->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
    // pages: two for "Allgemein", one for "Erinnerung"
    const char* const kPageTexts[] = {"Allgemein: Betreff und Ort", "Allgemein: Beginn und Ende", "Erinnerung: Vorlaufzeit"};
    std::vector<std::unique_ptr<CStatic>> pages;
    for (int i = 0; i < 3; i++) {
        auto pPage = std::make_unique<CStatic>();
        // Created without WS_VISIBLE: a page is hidden until the tree shows it, so the first
        // selection has something to prove.
        ASSERT_TRUE(pPage->Create(kPageTexts[i], WS_CHILD | WS_BORDER, CRect(230, 10 + i * 40, 600, 40 + i * 40), &m_host, 410 + i));
        pPage->SetFont(CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        pages.push_back(std::move(pPage));
    }
    // The records are handed over to the tree, which deletes them, so the test must not. The pages
    // in their lists are plain pointers and still belong to the vector above.
    auto* pA = new CNamedPages("Allgemein");
    pA->m_pages.AddTail(pages[0].get());
    pA->m_pages.AddTail(pages[1].get());
    auto* pB = new CNamedPages("Erinnerung");
    pB->m_pages.AddTail(pages[2].get());
    HTREEITEM hA = pTree->InsertPageItem("Allgemein", pA);
    HTREEITEM hB = pTree->InsertPageItem("Erinnerung", pB);
    HTREEITEM hNone = pTree->InsertPageItem("Ohne Seiten", NULL);
    // IsWindowVisible also looks at the parents, so a page counts as shown only while the host
    // itself is visible.
    auto Shown = [&] {
        std::vector<bool> shown;
        for (auto& pPage : pages)
            shown.push_back(pPage->IsWindowVisible() != FALSE);
        return shown;
    };
    // The order matters: each step after the first begins with the state the previous one left, so
    // hiding old pages is tested as well as showing new ones. Returning to the first item shows
    // that its pages can come back.
    struct Step {
        HTREEITEM hItem;
        std::vector<bool> shown;
    } steps[] = {
        {hA, {true, true, false}},
        {hB, {false, false, true}},
        {hNone, {false, false, false}}, // no data: the old pages go, none come
        {hA, {true, true, false}},
    };
    for (const Step& step : steps) {
        ASSERT_TRUE(pTree->SelectItem(step.hItem));
        oxtest::PumpMessages();
        EXPECT_EQ(step.shown, Shown()) << (LPCTSTR)pTree->GetItemText(step.hItem);
    }
    pTree->SetFocus();
    EXPECT_TRUE(harness::Shot(m_host.m_hWnd, "page-tree"));
    // Changing the selection must not delete a record, since the item may be selected again.
    EXPECT_TRUE(g_destroyed.empty());
    pTree->DestroyWindow();
    // Destroying the tree deletes each record exactly once; the item without data adds no entry.
    EXPECT_EQ((std::map<std::string, int>{{"Allgemein", 1}, {"Erinnerung", 1}}), g_destroyed);
    for (auto& pPage : pages)
        pPage->DestroyWindow();
}

// ---- splitter ------------------------------------------------------------------------------------

namespace {
// CreateView makes its panes from a runtime class, so even a pane without behaviour of its own
// needs the dynamic creation macros.
class CPlainPane : public CWnd {
    DECLARE_DYNCREATE(CPlainPane)
};
IMPLEMENT_DYNCREATE(CPlainPane, CWnd)
} // namespace

TEST(SplitterHarness, ADraggedBarMovesAndSizingIsTheSplittersOwn)
{
    harness::EnsureApp();
    // On the heap because a CFrameWnd deletes itself when its window is destroyed. There is no
    // delete in this test, and the pointer is dead after DestroyWindow.
    CFrameWnd* pFrame = new CFrameWnd;
    ASSERT_TRUE(pFrame->Create(NULL, "Teiler", WS_OVERLAPPEDWINDOW | WS_VISIBLE, CRect(40, 40, 840, 640)));
    oxtest::BringToForeground(pFrame->m_hWnd);
    CMfxSplitterWnd splitter;
    ASSERT_TRUE(splitter.CreateStatic(pFrame, 1, 2));
    // A static splitter needs a pane in each cell before it is laid out. The 200 is the width of
    // the first column; the last column takes what remains, so its size can be 0.
    ASSERT_TRUE(splitter.CreateView(0, 0, RUNTIME_CLASS(CMfxOutBarCtrl), CSize(200, 0), NULL));
    ASSERT_TRUE(splitter.CreateView(0, 1, RUNTIME_CLASS(CPlainPane), CSize(0, 0), NULL));
    pFrame->RecalcLayout();
    oxtest::PumpMessages();
    auto* pBar = (CMfxOutBarCtrl*)splitter.GetPane(0, 0);
    pBar->AddFolder("Kalender");
    pBar->AddFolder("Aufgaben");
    int cxCur = 0, cxMin = 0;
    splitter.GetColumnInfo(0, cxCur, cxMin);
    ASSERT_EQ(200, cxCur);
    CRect rcBar;
    pBar->GetWindowRect(&rcBar);
    // the bar between the panes, dragged 120 pixels to the right
    CPoint grip(rcBar.right + 3, rcBar.top + 100);
    harness::MoveTo(grip);
    harness::ButtonDown();
    harness::MoveInSteps(CPoint(grip.x + 120, grip.y), 6);
    harness::ButtonUp();
    oxtest::PumpMessages();
    // The starting width of 200 plus the drag of 120 gives 320. The lambda writes to the outer
    // cxCur, so a failure prints the last width read.
    EXPECT_TRUE(oxtest::WaitUntil(
        [&] {
            splitter.GetColumnInfo(0, cxCur, cxMin);
            return cxCur == 320;
        },
        5000))
        << cxCur;
    // sizing the frame: the splitter lays out its panes itself
    pFrame->SetWindowPos(NULL, 0, 0, 700, 500, SWP_NOMOVE | SWP_NOZORDER);
    oxtest::PumpMessages();
    CRect rcSplitter, rcRight;
    splitter.GetClientRect(&rcSplitter);
    splitter.GetPane(0, 1)->GetWindowRect(&rcRight);
    // GetWindowRect gives screen coordinates; they have to be turned into the splitter's own
    // before the edges can be compared.
    splitter.ScreenToClient(&rcRight);
    EXPECT_NEAR(rcSplitter.right, rcRight.right, 3);
    EXPECT_NEAR(rcSplitter.bottom, rcRight.bottom, 3);
    EXPECT_TRUE(harness::Shot(pFrame->m_hWnd, "splitter-with-bar"));
    pFrame->DestroyWindow();
    oxtest::PumpMessages();
}

// ---- layout-saving list --------------------------------------------------------------------------

namespace {

// The key must lie below harness::kAppKey, because that tree is the one deleted between the rounds
// and after each test.
const char kLayoutKey[] = "Software\\OX Test\\mfx_windows_test\\Listen";
const char kLayoutValue[] = "Terminliste";
const int kPercents[] = {50, 30, 20}; // of the client width

// Returns an empty string when the key or the value is missing, and also when the value is larger
// than the buffer of 1024 bytes, since the query then fails.
std::string StoredLayout()
{
    HKEY hKey;
    if (::RegOpenKeyExA(HKEY_CURRENT_USER, kLayoutKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return std::string();
    char buffer[1024];
    DWORD cb = sizeof(buffer), dwType = 0;
    LONG nResult = ::RegQueryValueExA(hKey, kLayoutValue, NULL, &dwType, (BYTE*)buffer, &cb);
    ::RegCloseKey(hKey);
    // cb went in as the buffer size and came back as the number of bytes read. Passing it on keeps
    // zero bytes inside the binary value, which a plain C string would cut off.
    return nResult == ERROR_SUCCESS ? std::string(buffer, cb) : std::string();
}

std::vector<int> Widths(CBrowserListWrapper& browser)
{
    std::vector<int> widths;
    for (int i = 0; i < browser.GetColumnCount(); i++) {
        BRCOLUMN column = {};
        browser.GetColumn(i, &column);
        widths.push_back(column.width);
    }
    return widths;
}

} // namespace

TEST_F(SmallWindowsTest, ListWindowStoresItsLayoutWhenDestroyedWithBothTexts)
{
    struct Case {
        const char* pszKey;
        const char* pszValue;
        bool bStored;
    } cases[] = {{kLayoutKey, kLayoutValue, true}, {kLayoutKey, "", false}, {"", kLayoutValue, false}};
    // Each round starts by deleting the key; otherwise the layout stored in the first round would
    // still be found in the two that must store nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.pszKey) + "|" + c.pszValue);
        ::RegDeleteTreeA(HKEY_CURRENT_USER, harness::kAppKey);
        auto pList = std::make_unique<CMfxBrwListBox>();
        ASSERT_TRUE(pList->Create(WS_VISIBLE, CRect(10, 10, 400, 200), &m_host, 500));
        CBrowserListWrapper& browser = pList->GetBrowser();
        ASSERT_NE(nullptr, browser.GetControl());
        ASSERT_EQ(3, (int)browser.SetColumnTitles("Betreff\tOrt\tBeginn"));
        ASSERT_TRUE(browser.SetColumnWidths(3, kPercents));
        browser.AddString("Besprechung\tRaum 1\t09:00");
        // Read while the list still exists, because its columns are gone after DestroyWindow.
        const std::vector<int> widths = Widths(browser);
        pList->SetLayoutPlace(c.pszKey, c.pszValue);
        if (c.bStored)
            EXPECT_TRUE(harness::Shot(m_host.m_hWnd, "layout-list"));
        // This is the moment of storing: SetLayoutPlace has only named the place, and the widths
        // are written as the window goes.
        pList->DestroyWindow();
        std::string stored = StoredLayout();
        EXPECT_EQ(c.bStored, !stored.empty());
        // the registry tool sees the same
        std::string strQuery = std::string("reg query \"HKCU\\") + kLayoutKey + "\" /v " + kLayoutValue;
        // reg.exe ends with 0 when it finds the value and with 1 when it does not. The quotes are
        // needed because the key contains a space.
        EXPECT_EQ(c.bStored ? 0 : 1, oxtest::RunProcess(strQuery)) << strQuery;
        if (!c.bStored)
            continue;
        // At least 16 + 36 = 52 bytes. As an assertion it also stops the test before substr could
        // meet a value that is too short.
        ASSERT_GE(stored.size(), 16u + 3 * 12);
        EXPECT_EQ("BRLY", stored.substr(0, 4));
        // a new list takes the stored widths
        CMfxBrwListBox again;
        ASSERT_TRUE(again.Create(WS_VISIBLE, CRect(10, 10, 400, 200), &m_host, 501));
        again.GetBrowser().SetColumnTitles("Betreff\tOrt\tBeginn");
        std::vector<int> before = Widths(again.GetBrowser());
        // If a new list already had the stored widths, the comparison after loading would pass
        // even if LoadLayout did nothing.
        ASSERT_NE(widths, before);
        EXPECT_EQ(0, again.GetBrowser().LoadLayout(7, HKEY_CURRENT_USER, kLayoutKey, kLayoutValue));
        EXPECT_EQ(widths, Widths(again.GetBrowser()));
        again.DestroyWindow();
    }
}

TEST_F(SmallWindowsTest, ListWindowSurvivesADamagedStoredLayout)
{
    HKEY hKey;
    ASSERT_EQ(ERROR_SUCCESS, ::RegCreateKeyExA(HKEY_CURRENT_USER, kLayoutKey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    // The value begins with the same four letters as a sound one, so checking the mark alone would
    // not refuse it; at ten bytes it is far below the 52 expected of a stored layout.
    const BYTE damaged[] = {'B', 'R', 'L', 'Y', 1, 0, 3, 0, 0xFF, 0xFF}; // cut short after the header
    ::RegSetValueExA(hKey, kLayoutValue, 0, REG_BINARY, damaged, sizeof(damaged));
    ::RegCloseKey(hKey);

    auto pList = std::make_unique<CMfxBrwListBox>();
    ASSERT_TRUE(pList->Create(WS_VISIBLE, CRect(10, 10, 400, 200), &m_host, 500));
    CBrowserListWrapper& browser = pList->GetBrowser();
    browser.SetColumnTitles("Betreff\tOrt\tBeginn");
    std::vector<int> before = Widths(browser);
    EXPECT_LT(browser.LoadLayout(7, HKEY_CURRENT_USER, kLayoutKey, kLayoutValue), 0) << "refused";
    // Loading is all or nothing here: a refused layout must leave all columns as they were.
    EXPECT_EQ(before, Widths(browser)) << "nothing changed";
    EXPECT_GE(browser.AddString("Besprechung\tRaum 1\t09:00"), 0) << "the list works on";
    // Gives the list widths of its own, so that the second list can be seen to take them from the
    // registry.
    browser.SetColumnWidths(3, kPercents);
    const std::vector<int> widths = Widths(browser);
    pList->SetLayoutPlace(kLayoutKey, kLayoutValue);
    pList->DestroyWindow();
    // the damaged value is replaced by a sound one
    CMfxBrwListBox again;
    ASSERT_TRUE(again.Create(WS_VISIBLE, CRect(10, 10, 400, 200), &m_host, 501));
    again.GetBrowser().SetColumnTitles("Betreff\tOrt\tBeginn");
    // The same call with the same arguments was refused above; 0 now shows that destroying the
    // first list has overwritten the damaged bytes.
    EXPECT_EQ(0, again.GetBrowser().LoadLayout(7, HKEY_CURRENT_USER, kLayoutKey, kLayoutValue));
    EXPECT_EQ(widths, Widths(again.GetBrowser()));
    again.DestroyWindow();
}
