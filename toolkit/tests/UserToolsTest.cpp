// The user's tools, keyboard shortcuts and options as the customize sheet's last three pages edit
// them, on the demo frame: the tools manager's stored records, ids and Tools popup; the tools page
// (order, limits, the check before leaving, deleting a tool's buttons); the shortcut field; the
// keyboard page with real keys; the options page and its stored record; shortened menus that
// expand after their delay or by Enter. Screenshots in build/shots/user-tools/ and
// build/shots/customize/.
#include <gtest/gtest.h>

#include <afxext.h>

#include <io.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "CDemoFrame.h"
#include "CTkButtonDesc.h"
#include "CTkCommandCategory.h"
#include "CTkCustCommandsPage.h"
#include "CTkAccelManager.h"
#include "CTkCustAccelerators.h"
#include "CTkCustOptions.h"
#include "CTkCustTools.h"
#include "CTkCustomizeSheet.h"
#include "CTkGlobalData.h"
#include "CTkItemEdit.h"
#include "CTkOptionsManager.h"
#include "CTkRegistryHelper.h"
#include "CTkToolsManager.h"
#include "EditsTestSupport.h"
#include "TestKit.h"
#include "TimedSteps.h"
#include "TkControlMessages.h"
#include "TkMenuState.h"
#include "TkMessageBox.h"
#include "TkResources.h"
#include "ToolkitResource.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

namespace {

using tktest::TimedStep;

const char kNotepad[] = "C:\\windows\\notepad.exe";

TK_TOOL MakeTool(UINT nCmd, const char* pszText, const char* pszCommand, const char* pszArgs = "")
{
    TK_TOOL tool;
    memset(&tool, 0, sizeof(tool));
    tool.nCmd = nCmd;
    CTkToolsManager::SetField(tool.szText, sizeof(tool.szText), pszText);
    CTkToolsManager::SetField(tool.szCommand, sizeof(tool.szCommand), pszCommand);
    CTkToolsManager::SetField(tool.szArgs, sizeof(tool.szArgs), pszArgs);
    return tool;
}

void StoreBytes(const char* pszEntry, const void* pData, size_t nBytes)
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.WriteProfileBinary("Settings", pszEntry, (LPBYTE)pData, (UINT)nBytes));
}

std::vector<BYTE> StoredBytes(const char* pszEntry)
{
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    BYTE* pData = NULL;
    UINT nBytes = 0;
    if (!reg.GetProfileBinary("Settings", pszEntry, &pData, &nBytes) || pData == NULL)
        return {};
    std::vector<BYTE> bytes(pData, pData + nBytes);
    delete[] pData;
    return bytes;
}

void StoreTools(const std::vector<TK_TOOL>& tools)
{
    StoreBytes("Tools", tools.data(), tools.size() * sizeof(TK_TOOL));
}

// The menu texts of the stored tools, in stored order.
std::vector<std::string> StoredToolTexts()
{
    std::vector<BYTE> bytes = StoredBytes("Tools");
    std::vector<std::string> texts;
    for (size_t i = 0; i + sizeof(TK_TOOL) <= bytes.size(); i += sizeof(TK_TOOL)) {
        const TK_TOOL* pTool = (const TK_TOOL*)&bytes[i];
        texts.push_back((LPCTSTR)CTkToolsManager::GetField(pTool->szText, sizeof(pTool->szText)));
    }
    return texts;
}

// "<id>:<text>" of every item of a menu ("-" a separator, "+<text>" a popup).
std::vector<std::string> MenuItems(HMENU hMenu)
{
    std::vector<std::string> items;
    int nCount = ::GetMenuItemCount(hMenu);
    for (int i = 0; i < nCount; i++) {
        char szText[256] = "";
        ::GetMenuStringA(hMenu, i, szText, sizeof(szText), MF_BYPOSITION);
        if (::GetSubMenu(hMenu, i) != NULL)
            items.push_back(std::string("+") + szText);
        else if (::GetMenuState(hMenu, i, MF_BYPOSITION) & MF_SEPARATOR)
            items.push_back("-");
        else
            items.push_back(std::to_string(::GetMenuItemID(hMenu, i)) + ":" + szText);
    }
    return items;
}

// The temporary .htm files the manager may have left.
std::vector<std::string> TempPages()
{
    char szDir[MAX_PATH] = "";
    ::GetTempPathA(sizeof(szDir), szDir);
    std::vector<std::string> names;
    WIN32_FIND_DATAA fd;
    HANDLE hFind = ::FindFirstFileA((std::string(szDir) + "~tk*").c_str(), &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(fd.cFileName);
    while (::FindNextFileA(hFind, &fd));
    ::FindClose(hFind);
    return names;
}

// Message boxes answered from a list; their texts recorded.
struct BoxLog {
    std::vector<std::string> texts;
    std::vector<int> answers; // used first to last; IDOK/IDNO when used up
};
BoxLog* g_pBoxes = NULL;

int WINAPI AnswerBox(HWND, LPCSTR lpszText, LPCSTR, UINT nType)
{
    g_pBoxes->texts.push_back(lpszText != NULL ? lpszText : "");
    if (!g_pBoxes->answers.empty()) {
        int nAnswer = g_pBoxes->answers.front();
        g_pBoxes->answers.erase(g_pBoxes->answers.begin());
        return nAnswer;
    }
    return (nType & 0xF) == MB_YESNO ? IDNO : IDOK;
}

// The six options of tkAfxData and the menu animation, put back after a test.
struct SavedOptions {
    BOOL b[6];
    int nAnimation;
    SavedOptions()
        : b{tkAfxData.bFullWindowDrag, tkAfxData.bMenuShadows, tkAfxData.bRecentlyUsedFirst, tkAfxData.bToolBarTips,
            tkAfxData.bFullMenusAfterDelay, tkAfxData.bToolBarAccelTips},
          nAnimation(tkMenuState.nMenuAnimationType)
    {
    }
    ~SavedOptions()
    {
        tkAfxData.bFullWindowDrag = b[0];
        tkAfxData.bMenuShadows = b[1];
        tkAfxData.bRecentlyUsedFirst = b[2];
        tkAfxData.bToolBarTips = b[3];
        tkAfxData.bFullMenusAfterDelay = b[4];
        tkAfxData.bToolBarAccelTips = b[5];
        tkMenuState.nMenuAnimationType = nAnimation;
    }
};

// Waits for a menu to open from the keys just sent, then for its loop to end.
// The messages go through the framework's loop step, so the frame's menu bar sees the keys.
bool WaitTranslated(const std::function<bool()>& done, DWORD dwMs)
{
    DWORD dwEnd = ::GetTickCount() + oxtest::Scaled(dwMs);
    while (!done()) {
        if ((int)(::GetTickCount() - dwEnd) > 0)
            return false;
        edits::PumpTranslated();
        ::Sleep(10);
    }
    return true;
}

void WaitForMenuLoop()
{
    WaitTranslated([] { return !tktest::PopupWindows().empty(); }, 10000);
    WaitTranslated([] { return tktest::PopupWindows().empty() && tkMenuState.bOutsideMenuBarLoop; }, 30000);
}

// Puts the process-wide managers back to what a program start gives.
void ResetManagers()
{
    CTkToolsManager* pTools = CTkToolsManager::Instance();
    pTools->m_bEnabled = 0;
    pTools->m_pIconReceiver = NULL;
    pTools->m_nFrameMenuPos = 0;
    pTools->Load();
    pTools->m_bModified = pTools->m_bEmptied = 0;
    CTkOptionsManager* pOptions = CTkOptionsManager::Instance();
    pOptions->m_bEnabled = 0;
    pOptions->m_bModified = 0;
    pOptions->m_resetTarget = TK_CALLBACK();
    CTkAccelManager::Instance()->Detach();
}

} // namespace

// ---- the tools manager ----------------------------------------------------------------------------

class ToolsManagerTest : public testing::Test {
protected:
    void SetUp() override { m_app.UseTestRegistryKey(); }
    void TearDown() override { ResetManagers(); }
    tktest::CTestApp m_app;
};

// Two whole records and a byte: two tools; a field without its zero byte is cut at its last byte;
// a record without an id gets the lowest free one; a program and a web address get items with
// icons, a command that is neither gets none; the temporary page for the web icon is gone.
TEST_F(ToolsManagerTest, StoredRecordsMakeTheToolsPopup)
{
    ASSERT_EQ(0, _access(kNotepad, 0)) << "the prefix has no " << kNotepad;
    std::vector<BYTE> value(2 * sizeof(TK_TOOL) + 1, 0x5A);
    TK_TOOL first = MakeTool(53005, "", kNotepad);
    memset(first.szText, 'E', sizeof(first.szText)); // no zero byte
    TK_TOOL second = MakeTool(0, "Startseite", "http://example.org/");
    memcpy(&value[0], &first, sizeof(TK_TOOL));
    memcpy(&value[sizeof(TK_TOOL)], &second, sizeof(TK_TOOL));
    ASSERT_EQ(1561u, value.size());
    StoreBytes("Tools", value.data(), value.size());
    std::vector<std::string> pagesBefore = TempPages();

    CTkToolsManager manager;
    ASSERT_EQ(2, manager.m_nCount);
    EXPECT_EQ(127, CTkToolsManager::GetField(manager.m_pTools[0].szText, 128).GetLength());
    EXPECT_EQ(0, manager.m_pTools[0].szText[127]);
    EXPECT_EQ(53005u, manager.m_pTools[0].nCmd);
    EXPECT_EQ(53000u, manager.m_pTools[1].nCmd) << "the lowest id nobody has";
    std::vector<std::string> expected = {"53005:" + std::string(127, 'E'), "53000:Startseite", "-", "53782:Anpassen..."};
    EXPECT_EQ(expected, MenuItems(manager.m_hToolsMenu));
    EXPECT_TRUE(manager.m_icons.Lookup(53005, NULL, NULL, NULL)) << "the program's icon";
    EXPECT_TRUE(manager.m_icons.Lookup(53000, NULL, NULL, NULL)) << "the icon of .htm files";
    EXPECT_GE(manager.m_nURLIconIndex, 0);
    EXPECT_EQ(pagesBefore, TempPages()) << "the temporary page is deleted again";
    EXPECT_EQ(&manager.m_pTools[1], manager.FindTool(53000));

    // neither a file nor a web address: no item, but the tool stays
    TK_TOOL missing = MakeTool(0, "Fehlt", "C:\\nirgends\\fehlt.exe");
    manager.Add(missing);
    EXPECT_EQ(3, manager.m_nCount);
    EXPECT_EQ(53001u, manager.m_pTools[2].nCmd);
    EXPECT_EQ(expected, MenuItems(manager.m_hToolsMenu));
}

// Ids come from the records and the popup, first free first; a copied id is replaced; the command
// map follows every change (a removal moves the records behind it).
TEST_F(ToolsManagerTest, IdsAndTheCommandMapFollowEveryChange)
{
    CTkToolsManager manager; // nothing stored: no popup yet
    EXPECT_EQ(NULL, manager.m_hToolsMenu);
    EXPECT_EQ(53000u, manager.FindFreeCommand()) << "a tool added before the popup exists";
    struct {
        UINT nGiven;
        const char* pszText;
        UINT nExpected;
    } adds[] = {{0, "A", 53000}, {0, "B", 53001}, {53000, "C", 53002}, {53010, "D", 53010}, {0, "E", 53003}};
    for (const auto& a : adds) {
        manager.Add(MakeTool(a.nGiven, a.pszText, kNotepad));
        EXPECT_EQ(a.nExpected, manager.m_pTools[manager.m_nCount - 1].nCmd) << a.pszText;
    }
    ASSERT_TRUE(manager.Remove(&manager.m_pTools[0]));
    EXPECT_FALSE(manager.Remove(&manager.m_pTools[0] - 1)) << "not one of the manager's";
    const TK_TOOL* pTool = manager.FindTool(53001);
    ASSERT_NE(nullptr, pTool);
    EXPECT_STREQ("B", pTool->szText) << "the map points at the moved record";
    EXPECT_EQ(nullptr, manager.FindTool(53000));
    CString strCommand, strArgs, strDir;
    EXPECT_FALSE(manager.GetLaunch(53000, strCommand, strArgs, strDir)) << "a removed tool is not started";

    // every id used: 0, and such a tool has no item
    for (UINT n = 0; manager.FindFreeCommand() != 0 && n < 300; n++)
        manager.Add(MakeTool(0, "X", "http://example.org/x"));
    EXPECT_EQ(251, manager.m_nCount);
    manager.Add(MakeTool(0, "Zuviel", "http://example.org/zuviel"));
    EXPECT_EQ(0u, manager.m_pTools[251].nCmd);
    for (const std::string& item : MenuItems(manager.m_hToolsMenu))
        EXPECT_NE("0:Zuviel", item);

    // saved, then emptied: the value goes at the commit
    ASSERT_TRUE(manager.Commit(FALSE));
    EXPECT_EQ(252u * sizeof(TK_TOOL), StoredBytes("Tools").size());
    manager.RemoveAll();
    ASSERT_TRUE(manager.Commit(FALSE));
    EXPECT_TRUE(StoredBytes("Tools").empty());
}

// A menu with a "&Werkzeuge" popup of its own: it shows that popup's items, a separator, the tools,
// a separator and "Anpassen..."; taken out again, the menu has its own popup back.
TEST_F(ToolsManagerTest, AMenuWithToolsOfItsOwnKeepsThem)
{
    StoreTools({MakeTool(53000, "Editor", kNotepad)});
    CTkToolsManager manager;
    HMENU hMenu = ::CreateMenu();
    HMENU hFile = ::CreatePopupMenu();
    ::AppendMenuA(hFile, MF_STRING, 100, "&Neu");
    HMENU hOwn = ::CreatePopupMenu();
    ::AppendMenuA(hOwn, MF_STRING, 200, "&Makro");
    HMENU hSub = ::CreatePopupMenu();
    ::AppendMenuA(hSub, MF_STRING, 300, "Eins");
    ::AppendMenuA(hOwn, MF_POPUP, (UINT_PTR)hSub, "&Mehr");
    ::AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)hFile, "&Datei");
    ::AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)hOwn, "WERK&ZEUGE");
    ::AppendMenuA(hMenu, MF_POPUP, (UINT_PTR)::CreatePopupMenu(), "&?");

    ASSERT_TRUE(manager.InsertToolsMenu(hMenu, 0));
    EXPECT_EQ((std::vector<std::string>{"+&Datei", "+&Werkzeuge", "+&?"}), MenuItems(hMenu)) << "in its place";
    EXPECT_EQ(manager.m_hToolsMenu, ::GetSubMenu(hMenu, 1));
    EXPECT_EQ((std::vector<std::string>{"200:&Makro", "+&Mehr", "-", "53000:Editor", "-", "53782:Anpassen..."}),
              MenuItems(manager.m_hToolsMenu));
    // again (the menu bar loads the menu anew): not twice
    ASSERT_TRUE(manager.InsertToolsMenu(hMenu, 0));
    EXPECT_EQ(3, ::GetMenuItemCount(hMenu));
    EXPECT_EQ(6, ::GetMenuItemCount(manager.m_hToolsMenu));
    int nPos = -1;
    EXPECT_EQ(manager.m_hToolsMenu, manager.FindToolsMenu(hMenu, &nPos));
    EXPECT_EQ(1, nPos);

    manager.RemoveToolsMenu(hMenu);
    EXPECT_EQ((std::vector<std::string>{"+&Datei", "+WERK&ZEUGE", "+&?"}), MenuItems(hMenu));
    EXPECT_EQ(hOwn, ::GetSubMenu(hMenu, 1));
    EXPECT_TRUE(::IsMenu(hSub)) << "the shared sub-menu lives";
    EXPECT_FALSE(manager.InsertToolsMenu(NULL, 0));
    ::DestroyMenu(hMenu);
}

// ---- the pages on the demo frame -------------------------------------------------------------------

class UserPagesTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_app.UseTestRegistryKey();
        ResetManagers();
        g_pBoxes = &m_boxes;
        m_pfnOldBox = TkSetMessageBoxHook(AnswerBox);
    }
    void TearDown() override
    {
        TkSetMessageBoxHook(m_pfnOldBox);
        g_pBoxes = NULL;
        m_app.m_pMainWnd = NULL;
        if (m_pFrame != NULL && m_pFrame->m_hWnd != NULL)
            m_pFrame->DestroyWindow();
        tktest::RunToIdle();
        ResetManagers();
    }
    void MakeFrame()
    {
        CTkToolsManager::Instance()->Load(); // what the test stored
        m_pFrame = new CDemoFrame;
        ASSERT_TRUE(m_pFrame->Create(NULL, "Termine - Werkzeugrahmen", WS_OVERLAPPEDWINDOW, CRect(20, 20, 900, 620)));
        m_app.m_pMainWnd = m_pFrame;
        m_pFrame->LoadAccelTable(MAKEINTRESOURCE(IDR_MAINFRAME));
        CTkAccelManager::Instance()->Attach(m_pFrame);
        m_pFrame->EnableUserSettings();
        m_pFrame->ShowWindow(SW_SHOW);
        m_pFrame->UpdateWindow();
        tktest::RunToIdle();
        std::string why;
        ASSERT_TRUE(oxtest::BringToForeground(m_pFrame->m_hWnd, &why)) << why;
    }
    // "Anpassen..." with the steps run while the sheet is open; "" when all ran.
    std::string RunSheet(const std::vector<TimedStep>& steps)
    {
        return tktest::RunTimedSteps(
            steps, [this] { m_pFrame->SendMessage(WM_COMMAND, IDS_TK_CUSTOMIZE_TOOLBAR); },
            [] {
                if (CTkCustomizeSheet* pSheet = CTkCustomizeSheet::GetRunning())
                    pSheet->EndDialog(IDCANCEL);
            });
    }
    static CTkCustomizeSheet* Sheet() { return CTkCustomizeSheet::GetRunning(); }
    static bool PageUp(CPropertyPage* pPage)
    {
        return Sheet() != NULL && Sheet()->IsWindowVisible() && pPage != NULL && pPage->m_hWnd != NULL &&
               Sheet()->GetActivePage() == pPage;
    }
    static CTkCustTools* ToolsPage() { return Sheet() != NULL ? Sheet()->m_pToolsPage : NULL; }
    static void Close() { Sheet()->PostMessage(WM_COMMAND, IDCANCEL); }
    static std::vector<std::string> ListTexts(CListBox& list)
    {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); i++) {
            CString str;
            list.GetText(i, str);
            texts.push_back((LPCTSTR)str);
        }
        return texts;
    }
    HMENU ToolsPopup() { return CTkToolsManager::Instance()->m_hToolsMenu; }

    tktest::CTestApp m_app;
    CDemoFrame* m_pFrame = NULL;
    BoxLog m_boxes;
    TK_MESSAGEBOX_HOOK m_pfnOldBox = NULL;
    SavedOptions m_savedOptions;
};

// List, menu and stored value keep one order through two openings and closings of the page, a
// moved tool included; a long command is cut to its field.
TEST_F(UserPagesTest, ToolsPageKeepsTheOrderAndCutsLongTexts)
{
    StoreTools({MakeTool(53000, "Alpha", kNotepad), MakeTool(53001, "Beta", "http://example.org/"),
                MakeTool(53002, "Gamma", kNotepad)});
    MakeFrame();
    EXPECT_EQ((std::vector<std::string>{"53000:Alpha", "53001:Beta", "53002:Gamma", "-", "53782:Anpassen..."}),
              MenuItems(ToolsPopup()));
    CMenu* pMenu = m_pFrame->GetMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(ToolsPopup(), ::GetSubMenu(pMenu->m_hMenu, 5)) << "before \"&?\"";
    const std::string strLong = "http://example.org/" + std::string(281, 'k');
    std::string stuck = RunSheet({
        {"tools page", [] { return PageUp(ToolsPage()); },
         [&] {
             CTkCustTools* pPage = ToolsPage();
             EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), ListTexts(pPage->m_listTools));
             EXPECT_EQ(0, pPage->m_listTools.GetCurSel());
             EXPECT_EQ(259u, pPage->m_editCommand.GetLimitText());
             EXPECT_EQ(127u, pPage->m_editArgs.GetLimitText());
             tktest::SaveWindowShot(Sheet()->m_hWnd, "tools-page", "user-tools");
             pPage->m_editCommand.SetWindowText(strLong.c_str()); // as pasted past the limit
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), StoredToolTexts());
    std::vector<BYTE> bytes = StoredBytes("Tools");
    ASSERT_EQ(3 * sizeof(TK_TOOL), bytes.size());
    const TK_TOOL* pFirst = (const TK_TOOL*)bytes.data();
    EXPECT_EQ(strLong.substr(0, 259), std::string(CTkToolsManager::GetField(pFirst->szCommand, 260)));

    // the second time: Gamma moved up one place, then closed
    stuck = RunSheet({
        {"tools page", [] { return PageUp(ToolsPage()); },
         [&] {
             CTkCustTools* pPage = ToolsPage();
             EXPECT_EQ((std::vector<std::string>{"Alpha", "Beta", "Gamma"}), ListTexts(pPage->m_listTools));
             pPage->m_listTools.SetCurSel(2);
             pPage->m_listTools.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_EDIT_GROUP, LBN_TK_MOVEITEMUP), 0);
             EXPECT_EQ((std::vector<std::string>{"Alpha", "Gamma", "Beta"}), ListTexts(pPage->m_listTools));
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    EXPECT_EQ((std::vector<std::string>{"Alpha", "Gamma", "Beta"}), StoredToolTexts());
    EXPECT_EQ((std::vector<std::string>{"53000:Alpha", "53002:Gamma", "53001:Beta", "-", "53782:Anpassen..."}),
              MenuItems(ToolsPopup()));
    EXPECT_EQ(ToolsPopup(), ::GetSubMenu(m_pFrame->GetMenu()->m_hMenu, 5)) << "the frame's menu shows the same popup";
}

// A tool with an empty command keeps the page and the sheet open, from "Schließen" and from the
// close box, until it has one; the tool is named and selected.
TEST_F(UserPagesTest, ToolsPageRefusesToolsThatCannotStart)
{
    StoreTools({MakeTool(53000, "Editor", kNotepad)});
    MakeFrame();
    CString strExpected = TkLoadString(IDS_TK_INVALID_TOOL);
    ASSERT_EQ("Der Verzeichnisname ist ung\xFCltig.", std::string(strExpected));
    std::string stuck = RunSheet({
        {"tools page", [] { return PageUp(ToolsPage()); },
         [&] {
             CTkCustTools* pPage = ToolsPage();
             ASSERT_TRUE(pPage->m_listTools.EditItem(TRUE));
             pPage->m_listTools.m_pEditor->SetWindowText(std::string(200, 'L').c_str());
             pPage->m_listTools.m_pEditor->EndLabelEdit();
             ASSERT_EQ(2, pPage->m_listTools.GetCount());
             TK_TOOL* pNew = pPage->GetSelectedTool();
             ASSERT_NE(nullptr, pNew);
             EXPECT_EQ(127, (int)strlen(pNew->szText)) << "the new tool's name is cut to its field";
             EXPECT_FALSE(pPage->m_editCommand.GetStyle() & WS_DISABLED);
             pPage->m_listTools.SetCurSel(0);
             Close();
         }},
        {"asked at \"Schließen\"", [this] { return m_boxes.texts.size() == 1; },
         [&] {
             EXPECT_EQ(std::string(strExpected), m_boxes.texts[0]);
             EXPECT_EQ(1, ToolsPage()->m_listTools.GetCurSel()) << "the tool is selected";
             EXPECT_EQ(ToolsPage()->m_listTools.m_hWnd, ::GetFocus());
             Sheet()->PostMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
         }},
        {"asked at the close box", [this] { return m_boxes.texts.size() == 2; },
         [&] {
             EXPECT_TRUE(Sheet() != NULL && Sheet()->IsWindowVisible());
             EXPECT_FALSE(ToolsPage()->OnKillActive()) << "nor can another page be chosen";
             ToolsPage()->m_editCommand.SetWindowText("http://example.org/notizen");
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    EXPECT_EQ(3u, m_boxes.texts.size());
    EXPECT_EQ((std::vector<std::string>{"Editor", std::string(127, 'L')}), StoredToolTexts());
}

// Deleting a tool on the page takes its button off a toolbar and its entry off the commands page
// at once (and forgets the tool when the sheet closes).
TEST_F(UserPagesTest, DeletingAToolRemovesItsToolbarButtonAndCommandsEntry)
{
    StoreTools({MakeTool(53000, "Editor", kNotepad), MakeTool(53001, "Web", "http://example.org/")});
    MakeFrame();
    TBBUTTON button = {};
    button.iBitmap = 0;
    button.idCommand = 53001;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = TBSTYLE_BUTTON;
    m_pFrame->m_wndToolBar.DefWindowProc(TB_ADDBUTTONS, 1, (LPARAM)&button);
    m_pFrame->m_wndToolBar.RebuildButtonList();
    ASSERT_GE(m_pFrame->m_wndToolBar.CommandToIndex(53001), 0);
    // the commands page with the tools' category selected: the category's list and the
    // page's records
    auto commandsPage = [] { return Sheet() != NULL ? Sheet()->m_pCommandsPage : NULL; };
    auto toolsCategory = [&]() -> int {
        CTkCustCommandsPage* pPage = commandsPage();
        for (int i = 0; i < pPage->m_listCategories.GetCount(); i++) {
            int nData = (int)pPage->m_listCategories.GetItemData(i);
            CTkCommandCategory* pCategory = (CTkCommandCategory*)pPage->m_arrCategories[nData];
            for (int j = 0; j < pCategory->m_arrDescs.GetSize(); j++) {
                if (((CTkButtonDesc*)pCategory->m_arrDescs[j])->m_nCmdID == 53000)
                    return i;
            }
        }
        return -1;
    };
    auto recordsOf = [&](int nItem) {
        CTkCustCommandsPage* pPage = commandsPage();
        int nData = (int)pPage->m_listCategories.GetItemData(nItem);
        CTkCommandCategory* pCategory = (CTkCommandCategory*)pPage->m_arrCategories[nData];
        std::vector<UINT> ids;
        for (int j = 0; j < pCategory->m_arrDescs.GetSize(); j++)
            ids.push_back(((CTkButtonDesc*)pCategory->m_arrDescs[j])->m_nCmdID);
        return ids;
    };
    int nCategory = -1;
    std::string stuck = RunSheet({
        {"commands page",
         [&] {
             return Sheet() != NULL && Sheet()->IsWindowVisible() && Sheet()->SetActivePage(commandsPage()) &&
                    PageUp(commandsPage());
         },
         [&] {
             CTkCustCommandsPage* pPage = commandsPage();
             nCategory = toolsCategory();
             ASSERT_GE(nCategory, 0) << "the tools are listed";
             pPage->m_listCategories.SetCurSel(nCategory);
             pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_CATEGORY_LIST, LBN_SELCHANGE),
                                (LPARAM)pPage->m_listCategories.m_hWnd);
             EXPECT_EQ((std::vector<UINT>{53000, 53001, 53782}), recordsOf(nCategory));
             std::vector<std::string> texts = ListTexts(pPage->m_listCommands);
             EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Web"));
             Sheet()->SetActivePage(ToolsPage());
         }},
        {"tools page", [] { return PageUp(ToolsPage()); },
         [&] {
             CTkCustTools* pPage = ToolsPage();
             pPage->m_listTools.SetCurSel(1);
             pPage->m_listTools.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_EDIT_GROUP, LBN_TK_DELETEITEM), 0);
             EXPECT_EQ((std::vector<std::string>{"Editor"}), ListTexts(pPage->m_listTools));
             EXPECT_EQ(0, pPage->m_listTools.GetCurSel());
             EXPECT_EQ(-1, m_pFrame->m_wndToolBar.CommandToIndex(53001)) << "the tool's button is gone";
             Sheet()->SetActivePage(commandsPage());
         }},
        {"commands page again", [&] { return PageUp(commandsPage()); },
         [&] {
             CTkCustCommandsPage* pPage = commandsPage();
             if (nCategory >= 0) {
                 EXPECT_EQ((std::vector<UINT>{53000, 53782}), recordsOf(nCategory)) << "the tool's entry is gone";
                 EXPECT_EQ(nCategory, pPage->m_listCategories.GetCurSel());
                 std::vector<std::string> texts = ListTexts(pPage->m_listCommands);
                 EXPECT_EQ(texts.end(), std::find(texts.begin(), texts.end(), "Web")) << "and its line";
                 EXPECT_NE(texts.end(), std::find(texts.begin(), texts.end(), "Editor"));
             }
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    EXPECT_EQ((std::vector<std::string>{"Editor"}), StoredToolTexts());
    EXPECT_EQ((std::vector<std::string>{"53000:Editor", "-", "53782:Anpassen..."}), MenuItems(ToolsPopup()));
}

// Ctrl+Tab goes through the five pages of the demo's sheet and wraps to the first, Ctrl+Shift+Tab
// goes back, with the focus in each page's first control (lists, edit lists, the shortcut field's
// page) as the property sheet has it.
TEST_F(UserPagesTest, CtrlTabChangesThePages)
{
    StoreTools({MakeTool(53000, "Editor", kNotepad)});
    MakeFrame();
    auto send = [](bool bShift) {
        std::vector<WORD> keys = {VK_CONTROL};
        if (bShift)
            keys.push_back(VK_SHIFT);
        keys.push_back(VK_TAB);
        std::vector<INPUT> in(keys.size() * 2);
        for (size_t i = 0; i < keys.size(); i++) {
            in[i].type = in[in.size() - 1 - i].type = INPUT_KEYBOARD;
            in[i].ki.wVk = in[in.size() - 1 - i].ki.wVk = keys[i];
            in[in.size() - 1 - i].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        ::SendInput((UINT)in.size(), in.data(), sizeof(INPUT));
    };
    auto focusFirstControl = [] {
        CPropertyPage* pPage = Sheet()->GetActivePage();
        HWND hFirst = ::GetNextDlgTabItem(pPage->m_hWnd, NULL, FALSE);
        if (hFirst != NULL)
            ::SetFocus(hFirst);
    };
    std::vector<TimedStep> steps;
    steps.push_back({"sheet up", [] { return Sheet() != NULL && Sheet()->IsWindowVisible() && Sheet()->GetPageCount() == 5; },
                     [] { Sheet()->SetActivePage(0); }});
    for (int i = 0; i < 5; i++) {
        steps.push_back({"page before Ctrl+Tab",
                         [i] { return Sheet()->GetActiveIndex() == i && Sheet()->GetActivePage()->m_hWnd != NULL; },
                         [&] {
                             focusFirstControl();
                             send(false);
                         }});
    }
    steps.push_back({"wrapped to the first page", [] { return Sheet()->GetActiveIndex() == 0; },
                     [&] {
                         focusFirstControl();
                         send(true);
                     }});
    steps.push_back({"Ctrl+Shift+Tab: the last page", [] { return Sheet()->GetActiveIndex() == 4; }, [] { Close(); }});
    EXPECT_EQ("", RunSheet(steps));
}

// The "&Werkzeuge" menu of the demo frame open, for the screenshot; a tool chosen from it starts.
TEST_F(UserPagesTest, ToolsMenuOpenOnTheDemoFrame)
{
    oxtest::TempDir dir("tktools");
    std::string strOut = dir.File("notizen.txt");
    StoreTools({MakeTool(53000, "Notizen", "C:\\windows\\system32\\cmd.exe", ("/c echo Notiz > \"" + strOut + "\"").c_str()),
                MakeTool(53001, "Startseite", "http://example.org/"), MakeTool(53002, "Editor", kNotepad)});
    MakeFrame();
    std::string stuck = tktest::RunTimedSteps(
        {
            {"menu open", [] { return tktest::PopupWindows().size() == 1; },
             [&] {
                 HWND hPopup = tktest::PopupWindows()[0];
                 CRect rcFrame, rcPopup;
                 m_pFrame->GetWindowRect(&rcFrame);
                 ::GetWindowRect(hPopup, &rcPopup);
                 HDC hdc = ::GetDC(NULL);
                 oxtest::SaveShot(hdc, rcFrame.left, rcFrame.top, rcPopup.right + 40 - rcFrame.left,
                                  rcPopup.bottom + 40 - rcFrame.top, "user-tools", "tools-menu");
                 ::ReleaseDC(NULL, hdc);
                 // the first tool: highlighted when the menu opened by its key
                 HMENU hMenu = (HMENU)::SendMessageA(hPopup, 0x01E1 /* MN_GETHMENU */, 0, 0);
                 if (!(::GetMenuState(hMenu, 0, MF_BYPOSITION) & MF_HILITE))
                     tktest::SendKey(VK_DOWN);
             }},
            {"the first tool highlighted",
             [] {
                 std::vector<HWND> popups = tktest::PopupWindows();
                 HMENU hMenu = popups.size() == 1 ? (HMENU)::SendMessageA(popups[0], 0x01E1, 0, 0) : NULL;
                 return hMenu != NULL && (::GetMenuState(hMenu, 0, MF_BYPOSITION) & MF_HILITE);
             },
             [] { tktest::SendKey(VK_RETURN); }},
        },
        [] {
            tktest::SendKey(VK_MENU);
            tktest::SendKey('W');
            WaitForMenuLoop();
        },
        [] { tktest::SendKey(VK_ESCAPE); });
    EXPECT_EQ("", stuck);
    EXPECT_TRUE(WaitTranslated([&] { return _access(strOut.c_str(), 0) == 0; }, 20000)) << "the tool ran: " << strOut;
}

// ---- the shortcut field and the keyboard page -------------------------------------------------------

// Keys as the field gets them (posted to it, taken before the edit sees them).
TEST_F(UserPagesTest, ShortcutFieldTurnsKeysIntoAShortcut)
{
    MakeFrame();
    CTkShortcutEdit edit;
    // below the bars, whose own menu a right click would open
    ASSERT_TRUE(edit.Create(WS_CHILD | WS_VISIBLE | WS_BORDER, CRect(10, 200, 200, 220), m_pFrame, 4711));
    edit.SetFocus();
    struct Key {
        UINT message;
        WORD vk;
    };
    const UINT D = WM_KEYDOWN, U = WM_KEYUP, SD = WM_SYSKEYDOWN, SU = WM_SYSKEYUP;
    struct {
        const char* pszName;
        std::vector<Key> keys;
        const char* pszText;
        bool bComplete;
    } cases[] = {
        {"Ctrl Shift F5", {{D, VK_CONTROL}, {D, VK_SHIFT}, {D, VK_F5}, {U, VK_F5}, {U, VK_SHIFT}, {U, VK_CONTROL}},
         "Ctrl+Shift+F5", true},
        {"Shift Ctrl F5", {{D, VK_SHIFT}, {D, VK_CONTROL}, {D, VK_F5}, {U, VK_CONTROL}, {U, VK_F5}, {U, VK_SHIFT}},
         "Ctrl+Shift+F5", true},
        {"Shift Alt Ctrl F5", {{D, VK_SHIFT}, {SD, VK_MENU}, {SD, VK_CONTROL}, {SD, VK_F5}}, "Ctrl+Alt+Shift+F5", true},
        {"a further key starts anew", {{D, VK_CONTROL}, {D, 'T'}, {U, 'T'}, {U, VK_CONTROL}, {D, VK_F7}}, "F7", true},
        {"Ctrl let go before the key", {{D, VK_CONTROL}, {U, VK_CONTROL}, {D, VK_INSERT}}, "Ins", true},
        {"Backspace clears", {{D, VK_CONTROL}, {D, 'K'}, {D, VK_BACK}}, "", false},
        {"only Ctrl", {{D, VK_CONTROL}}, "Ctrl+", false},
        {"Alt alone", {{SD, VK_MENU}, {SU, VK_MENU}}, "", false},
    };
    for (const auto& c : cases) {
        edit.Reset();
        for (const Key& key : c.keys) {
            MSG msg = {edit.m_hWnd, key.message, key.vk, 0};
            EXPECT_TRUE(edit.PreTranslateMessage(&msg)) << c.pszName << ": the field takes every key";
        }
        CString strText;
        edit.GetWindowText(strText);
        EXPECT_STREQ(c.pszText, strText) << c.pszName;
        WORD wKey = 0;
        EXPECT_EQ(c.bComplete, edit.GetShortcut(&wKey, NULL, NULL, NULL) != FALSE) << c.pszName;
    }
    // leaving with only Ctrl held clears the field; a complete shortcut stays
    m_pFrame->SetFocus();
    CString strText;
    edit.GetWindowText(strText);
    EXPECT_STREQ("", strText);
    edit.SetFocus();
    for (Key key : {Key{D, VK_CONTROL}, Key{D, VK_F9}}) {
        MSG msg = {edit.m_hWnd, key.message, key.vk, 0};
        edit.PreTranslateMessage(&msg);
    }
    m_pFrame->SetFocus();
    edit.GetWindowText(strText);
    EXPECT_STREQ("Ctrl+F9", strText);

    // a right click opens no menu (a menu would be closed by the timer, and counted)
    static int s_nMenus = 0;
    s_nMenus = 0;
    UINT_PTR nTimer = ::SetTimer(NULL, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
        if (!tktest::PopupWindows().empty()) {
            s_nMenus++;
            ::EndMenu();
        }
    });
    CRect rect;
    edit.GetWindowRect(&rect);
    tktest::SendMouse(rect.CenterPoint(), MOUSEEVENTF_RIGHTDOWN);
    tktest::SendMouse(rect.CenterPoint(), MOUSEEVENTF_RIGHTUP);
    DWORD dwStart = ::GetTickCount();
    oxtest::WaitUntil([&] { return s_nMenus > 0 || ::GetTickCount() - dwStart > 700; }, 5000);
    ::KillTimer(NULL, nTimer);
    EXPECT_EQ(0, s_nMenus) << "no context menu";
    edit.DestroyWindow();
}

// The keyboard page on the demo frame with real keys: a shortcut assigned is listed and shown in
// the frame's menu after the page closes; a key of another command asks first ("Nein" keeps it);
// "Alle entfernen" asks and brings back the frame's own table; recent-file commands are no
// commands of the page.
TEST_F(UserPagesTest, KeyboardPageWithRealKeys)
{
    MakeFrame();
    CTkAccelManager* pAccel = CTkAccelManager::Instance();
    const int nDefault = pAccel->m_nDefaultCount;
    // a recent-file command in "Datei"
    HMENU hFile = ::GetSubMenu(m_pFrame->GetMenu()->m_hMenu, 0);
    ::InsertMenuA(hFile, 1, MF_BYPOSITION | MF_STRING, 57616, "&1 Termine.dbf");
    ::InsertMenuA(hFile, 2, MF_BYPOSITION | MF_STRING, 57631, "&16 Alt.dbf");
    auto keyboardPage = [] { return Sheet() != NULL ? Sheet()->m_pKeyboardPage : NULL; };
    auto selectCategory = [](CTkCustAccelerators* pPage, const char* pszName) {
        int n = pPage->m_comboCategory.FindStringExact(-1, pszName);
        pPage->m_comboCategory.SetCurSel(n);
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_KEY_CATEGORY, CBN_SELCHANGE), (LPARAM)pPage->m_comboCategory.m_hWnd);
        return n >= 0;
    };
    auto selectCommand = [](CTkCustAccelerators* pPage, const char* pszName) {
        int n = pPage->m_listCommands.FindStringExact(-1, pszName);
        pPage->m_listCommands.SetCurSel(n);
        pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_KEY_COMMANDS, LBN_SELCHANGE), (LPARAM)pPage->m_listCommands.m_hWnd);
        return n >= 0;
    };
    auto pressShortcut = [](CTkCustAccelerators* pPage, WORD vk) {
        pPage->m_editShortcut.SetFocus();
        INPUT in[6] = {};
        WORD keys[3] = {VK_CONTROL, VK_SHIFT, vk};
        for (int i = 0; i < 3; i++) {
            in[i].type = in[5 - i].type = INPUT_KEYBOARD;
            in[i].ki.wVk = in[5 - i].ki.wVk = keys[i];
            in[5 - i].ki.dwFlags = KEYEVENTF_KEYUP;
        }
        ::SendInput(6, in, sizeof(INPUT));
    };
    auto shortcutText = [](CTkCustAccelerators* pPage) {
        CString str;
        pPage->m_editShortcut.GetWindowText(str);
        return std::string(str);
    };
    std::string stuck = RunSheet({
        {"sheet up", [] { return Sheet() != NULL && Sheet()->IsWindowVisible(); },
         [&] { Sheet()->SetActivePage(Sheet()->m_pKeyboardPage); }},
        {"keyboard page", [&] { return PageUp(keyboardPage()); },
         [&] {
             CTkCustAccelerators* pPage = keyboardPage();
             ASSERT_TRUE(selectCategory(pPage, "Datei"));
             for (const std::string& name : ListTexts(pPage->m_listCommands))
                 EXPECT_TRUE(name.find(".dbf") == std::string::npos) << name << " is a recent file";
             ASSERT_TRUE(selectCategory(pPage, "Ansicht"));
             ASSERT_TRUE(selectCommand(pPage, "Tagesansicht"));
             EXPECT_EQ(0, pPage->m_listShortcuts.GetCount());
             EXPECT_FALSE(pPage->GetDlgItem(IDC_TK_KEY_ASSIGN)->IsWindowEnabled());
             pressShortcut(pPage, VK_F5);
         }},
        {"Ctrl+Shift+F5 pressed", [&] { return shortcutText(keyboardPage()) == "Ctrl+Shift+F5"; },
         [&] {
             CTkCustAccelerators* pPage = keyboardPage();
             ASSERT_TRUE(pPage->GetDlgItem(IDC_TK_KEY_ASSIGN)->IsWindowEnabled());
             pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_KEY_ASSIGN, BN_CLICKED), 0);
             EXPECT_EQ((std::vector<std::string>{"Ctrl+Shift+F5"}), ListTexts(pPage->m_listShortcuts));
             EXPECT_EQ("", shortcutText(pPage)) << "the field is emptied";
             tktest::SaveWindowShot(Sheet()->m_hWnd, "keyboard-page", "customize");
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    // the frame has the shortcut, and its menu shows it
    HACCEL hAccel = m_pFrame->m_hAccelTable;
    int nCount = ::CopyAcceleratorTableA(hAccel, NULL, 0);
    std::vector<ACCEL> table(nCount);
    ::CopyAcceleratorTableA(hAccel, table.data(), nCount);
    bool bFound = false;
    for (const ACCEL& a : table)
        bFound |= a.cmd == ID_VIEW_DAY && a.key == VK_F5 && (a.fVirt & (FCONTROL | FSHIFT | FALT)) == (FCONTROL | FSHIFT);
    EXPECT_TRUE(bFound) << "the frame's table has Ctrl+Shift+F5";
    HMENU hView = ::GetSubMenu(m_pFrame->GetMenu()->m_hMenu, 3);
    m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hView, 3);
    char szText[128] = "";
    ::GetMenuStringA(hView, ID_VIEW_DAY, szText, sizeof(szText), MF_BYCOMMAND);
    m_pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_STREQ("Ta&gesansicht\tCtrl+Shift+F5", szText);

    // Ctrl+Shift+T belongs to "Neuer Termin...": "Nein" keeps it; then everything back
    m_boxes.answers = {IDNO, IDYES};
    stuck = RunSheet({
        {"sheet up", [] { return Sheet() != NULL && Sheet()->IsWindowVisible(); },
         [&] { Sheet()->SetActivePage(Sheet()->m_pKeyboardPage); }},
        {"keyboard page", [&] { return PageUp(keyboardPage()); },
         [&] {
             CTkCustAccelerators* pPage = keyboardPage();
             ASSERT_TRUE(selectCategory(pPage, "Ansicht"));
             ASSERT_TRUE(selectCommand(pPage, "Wochenansicht"));
             pressShortcut(pPage, 'T');
         }},
        {"Ctrl+Shift+T pressed", [&] { return shortcutText(keyboardPage()) == "Ctrl+Shift+T"; },
         [&] {
             CTkCustAccelerators* pPage = keyboardPage();
             pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_KEY_ASSIGN, BN_CLICKED), 0);
             ASSERT_EQ(1u, m_boxes.texts.size());
             EXPECT_EQ("Diese Taste ist aktuell dem Kommando: Neuer Termin...\n\nzugewiesen. M\xF6"
                       "chten Sie die Taste neu zuweisen?",
                       m_boxes.texts[0]);
             UINT nCmd = 0;
             EXPECT_TRUE(pAccel->FindAccelerator(FVIRTKEY | FCONTROL | FSHIFT, 'T', &nCmd));
             EXPECT_EQ((UINT)ID_NEW_APPOINTMENT, nCmd) << "\"Nein\" keeps the key where it was";
             EXPECT_EQ(0, pPage->m_listShortcuts.GetCount());
             pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_KEY_REMOVE_ALL, BN_CLICKED), 0);
             ASSERT_EQ(2u, m_boxes.texts.size());
             EXPECT_EQ(std::string(TkLoadString(IDS_TK_ASK_RESET_KEYS)), m_boxes.texts[1]);
             EXPECT_FALSE(pAccel->FindAccelerator(FVIRTKEY | FCONTROL | FSHIFT, VK_F5, NULL));
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    EXPECT_EQ(nDefault, ::CopyAcceleratorTableA(m_pFrame->m_hAccelTable, NULL, 0)) << "the frame's own table";
    m_pFrame->SendMessage(WM_INITMENUPOPUP, (WPARAM)hView, 3);
    ::GetMenuStringA(hView, ID_VIEW_DAY, szText, sizeof(szText), MF_BYCOMMAND);
    m_pFrame->SendMessage(WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    EXPECT_STREQ("Ta&gesansicht", szText);
}

// ---- the options ---------------------------------------------------------------------------------

// "Options" of exactly 12 bytes is read into the six fields and the animation; other lengths are
// ignored; the page starts from it, ties 5530 to 5529 and 5532 to 5531 and the accelerator
// manager, and its values are stored as 12 bytes when it goes.
TEST_F(UserPagesTest, OptionsPageAndItsStoredRecord)
{
    const BYTE stored[12] = {3, 0, 0, 0, 1, 0, 1, 0, 1, 1, 0, 0};
    StoreBytes("Options", stored, sizeof(stored));
    MakeFrame(); // loads the options
    EXPECT_EQ(3, tkMenuState.nMenuAnimationType);
    EXPECT_EQ((std::vector<BOOL>{1, 0, 1, 0, 1, 1}),
              (std::vector<BOOL>{tkAfxData.bFullWindowDrag, tkAfxData.bMenuShadows, tkAfxData.bRecentlyUsedFirst,
                                 tkAfxData.bToolBarTips, tkAfxData.bFullMenusAfterDelay, tkAfxData.bToolBarAccelTips}));
    CTkOptionsManager* pOptions = CTkOptionsManager::Instance();
    for (size_t nLength : {11u, 13u, 0u}) {
        std::vector<BYTE> bytes(nLength, 0);
        StoreBytes("Options", bytes.data(), bytes.size());
        EXPECT_FALSE(pOptions->Load()) << nLength << " bytes";
        EXPECT_EQ(3, tkMenuState.nMenuAnimationType) << nLength << " bytes change nothing";
        EXPECT_TRUE(tkAfxData.bFullWindowDrag);
    }
    // write again what the page shows at the end
    auto optionsPage = [] { return Sheet() != NULL ? Sheet()->m_pOptionsPage : NULL; };
    auto enabled = [](CPropertyPage* pPage, UINT nID) { return pPage->GetDlgItem(nID)->IsWindowEnabled() != FALSE; };
    auto click = [](CPropertyPage* pPage, UINT nID) {
        pPage->GetDlgItem(nID)->SendMessage(BM_CLICK);
    };
    std::string stuck = RunSheet({
        {"sheet up", [] { return Sheet() != NULL && Sheet()->IsWindowVisible(); },
         [&] { Sheet()->SetActivePage(Sheet()->m_pOptionsPage); }},
        {"options page", [&] { return PageUp(optionsPage()); },
         [&] {
             CTkCustOptions* pPage = optionsPage();
             EXPECT_EQ(3, pPage->m_comboAnimation.GetCurSel());
             EXPECT_EQ(6, pPage->m_comboAnimation.GetCount());
             EXPECT_EQ(BST_UNCHECKED, pPage->IsDlgButtonChecked(IDC_TK_OPT_SHADOWS));
             EXPECT_EQ(BST_CHECKED, pPage->IsDlgButtonChecked(IDC_TK_OPT_RECENTLY_USED));
             EXPECT_TRUE(enabled(pPage, IDC_TK_OPT_FULL_MENUS_DELAY));
             click(pPage, IDC_TK_OPT_RECENTLY_USED);
             EXPECT_FALSE(enabled(pPage, IDC_TK_OPT_FULL_MENUS_DELAY)) << "5530 only with 5529";
             // 5532: tooltips on and the accelerator manager active
             EXPECT_FALSE(enabled(pPage, IDC_TK_OPT_ACCEL_TIPS)) << "no tooltips";
             click(pPage, IDC_TK_OPT_TOOLTIPS);
             EXPECT_TRUE(enabled(pPage, IDC_TK_OPT_ACCEL_TIPS));
             CTkAccelManager::Instance()->m_bActive = 0;
             click(pPage, IDC_TK_OPT_TOOLTIPS);
             click(pPage, IDC_TK_OPT_TOOLTIPS);
             EXPECT_FALSE(enabled(pPage, IDC_TK_OPT_ACCEL_TIPS)) << "without the accelerator manager";
             CTkAccelManager::Instance()->m_bActive = 1;
             EXPECT_TRUE(enabled(pPage, IDC_TK_OPT_RESET_PERSONAL)) << "the demo resets its recent commands";
             pPage->m_comboAnimation.SetCurSel(5);
             pPage->SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TK_OPT_ANIMATION, CBN_SELCHANGE),
                                (LPARAM)pPage->m_comboAnimation.m_hWnd);
             tktest::SaveWindowShot(Sheet()->m_hWnd, "options-page", "customize");
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    const std::vector<BYTE> expected = {5, 0, 0, 0, 1, 0, 0, 1, 1, 1, 0, 0};
    EXPECT_EQ(expected, StoredBytes("Options"));
    EXPECT_EQ(5, tkMenuState.nMenuAnimationType);
    EXPECT_FALSE(tkAfxData.bRecentlyUsedFirst);
    EXPECT_TRUE(tkAfxData.bToolBarTips);

    // "Persönliche Einstellungen rücksetzen": asked, then the recent commands are forgotten;
    // without a reset target the button is disabled
    CTkRegistryHelper reg(HKEY_CURRENT_USER);
    ASSERT_TRUE(reg.WriteProfileInt("Recent Item List", "Item1", ID_VIEW_WEEK));
    m_boxes.answers = {IDYES};
    stuck = RunSheet({
        {"sheet up", [] { return Sheet() != NULL && Sheet()->IsWindowVisible(); },
         [&] { Sheet()->SetActivePage(Sheet()->m_pOptionsPage); }},
        {"options page", [&] { return PageUp(optionsPage()); },
         [&] {
             click(optionsPage(), IDC_TK_OPT_RESET_PERSONAL);
             EXPECT_EQ((std::vector<std::string>{std::string(TkLoadString(IDS_TK_ASK_RESET_PERSONAL))}), m_boxes.texts);
             EXPECT_EQ(0u, reg.GetProfileInt("Recent Item List", "Item1", 0));
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
    CTkOptionsManager::Instance()->m_resetTarget = TK_CALLBACK();
    stuck = RunSheet({
        {"sheet up", [] { return Sheet() != NULL && Sheet()->IsWindowVisible(); },
         [&] { Sheet()->SetActivePage(Sheet()->m_pOptionsPage); }},
        {"options page", [&] { return PageUp(optionsPage()); },
         [&] {
             EXPECT_FALSE(enabled(optionsPage(), IDC_TK_OPT_RESET_PERSONAL)) << "nothing to reset";
             Close();
         }},
    });
    EXPECT_EQ("", stuck);
}

// ---- shortened menus -----------------------------------------------------------------------------

// A menu-bar popup without its rarely used commands: with "full menus after a short delay" the
// expand item opens it in full after resting 750 ms on it; Enter on it does so at once.
TEST_F(UserPagesTest, ShortenedMenuExpandsAfterTheDelayAndByEnter)
{
    MakeFrame();
    const UINT hidden[] = {ID_VIEW_WEEK, ID_VIEW_MONTH};
    m_pFrame->HideMenuCommands(hidden, 2);
    tkAfxData.bRecentlyUsedFirst = TRUE;
    auto popupHas = [](UINT nID) {
        std::vector<HWND> popups = tktest::PopupWindows();
        if (popups.size() != 1)
            return -1;
        HMENU hMenu = (HMENU)::SendMessageA(popups[0], 0x01E1 /* MN_GETHMENU */, 0, 0);
        return ::GetMenuState(hMenu, nID, MF_BYCOMMAND) != (UINT)-1 ? 1 : 0;
    };
    struct {
        const char* pszName;
        BOOL bAfterDelay;
        bool bEnter;
    } cases[] = {{"after the delay", TRUE, false}, {"by Enter", FALSE, true}};
    for (const auto& c : cases) {
        tkAfxData.bFullMenusAfterDelay = c.bAfterDelay;
        DWORD dwOnExpandItem = 0, dwExpanded = 0;
        std::string stuck = tktest::RunTimedSteps(
            {
                {"shortened popup", [&] { return popupHas(ID_VIEW_WEEK) == 0 && popupHas(ID_VIEW_DAY) == 1; },
                 [&] {
                     tktest::SendKey(VK_UP); // the last item: the expand item
                 }},
                {"expand item highlighted", [] { return tkMenuState.bExpandItemSelected != 0; },
                 [&] {
                     dwOnExpandItem = ::GetTickCount();
                     if (c.bEnter)
                         tktest::SendKey(VK_RETURN);
                 }},
                {"popup in full", [&] { return popupHas(ID_VIEW_WEEK) == 1; },
                 [&] {
                     dwExpanded = ::GetTickCount();
                     tktest::SendKey(VK_ESCAPE);
                     tktest::SendKey(VK_ESCAPE);
                 }},
            },
            [&] {
                tktest::SendKey(VK_MENU);
                tktest::SendKey('I'); // "Ans&icht"
                WaitForMenuLoop();
            },
            [] {
                tktest::SendKey(VK_ESCAPE);
                tktest::SendKey(VK_ESCAPE);
            });
        EXPECT_EQ("", stuck) << c.pszName;
        if (c.bAfterDelay)
            EXPECT_GE(dwExpanded - dwOnExpandItem, 700u) << "not before the delay";
        tktest::RunToIdle();
    }
}

// ---- the program's frame keeps them off ------------------------------------------------------------

// A toolkit frame as the program sets it up (tools never enabled): six titles, no Tools menu, and
// its sheet without keyboard, tools and options pages.
TEST_F(UserPagesTest, TheProgramsFrameShowsNoToolsMenu)
{
    CDemoFrame* pFrame = new CDemoFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Termine", WS_OVERLAPPEDWINDOW, CRect(20, 20, 900, 620)));
    m_pFrame = pFrame;
    EXPECT_EQ(6, ::GetMenuItemCount(pFrame->GetMenu()->m_hMenu));
    EXPECT_EQ(NULL, CTkToolsManager::Instance()->FindToolsMenu(pFrame->GetMenu()->m_hMenu, NULL));
    CTkCustomizeSheet sheet(pFrame, TK_CUST_TOOLBARS | TK_CUST_COMMANDS);
    EXPECT_EQ(nullptr, sheet.m_pToolsPage);
    EXPECT_EQ(nullptr, sheet.m_pKeyboardPage);
    EXPECT_EQ(nullptr, sheet.m_pOptionsPage);
}
