// The accelerator manager beyond its key texts: walking and removing shortcuts, the stored table
// read and written through the system's registry tool, the way back to the frame's own table, the
// table given to a real frame, and the commands of menu 128 by category.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <string>
#include <vector>

#include "CDemoFrame.h"
#include "CTkAccelManager.h"
#include "CTkRegistryHelper.h"
#include "ToolkitTestResource.h"
#include "ToolkitTestSupport.h"

namespace {

// The registry tool's view of "Accelerators": its hexadecimal data, or "" when the value is missing.
std::string QueryAccelerators(tktest::CTestApp& app, int* pnExit)
{
    std::string strKey = "HKCU\\Software\\" + std::string(app.m_strKey) + "\\" + app.m_pszProfileName + "\\Settings";
    std::string strData;
    // (a start of the tool that never ran is made again by RunAndCapture, and said)
    std::string out = tktest::RunAndCapture("reg query \"" + strKey + "\" /v Accelerators", pnExit);
    size_t nPos = out.find("REG_BINARY");
    if (nPos != std::string::npos) {
        size_t nStart = out.find_first_not_of(" \t", nPos + 10);
        size_t nEnd = out.find_first_of("\r\n", nStart);
        strData = out.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart);
        for (char& ch : strData)
            ch = (char)toupper((unsigned char)ch);
    }
    return strData;
}

std::vector<std::string> Categories(const CTkAccelManager& manager)
{
    std::vector<std::string> names;
    for (POSITION pos = manager.m_listCategories.GetHeadPosition(); pos != NULL;)
        names.push_back((LPCTSTR)manager.m_listCategories.GetNext(pos).strName);
    return names;
}

bool Contains(const std::vector<std::string>& v, const std::string& s)
{
    for (const std::string& x : v)
        if (x == s)
            return true;
    return false;
}

} // namespace

TEST(AccelManagerTest, NextShortcutWalksEveryShortcutOfACommand)
{
    CTkAccelManager manager;
    manager.m_bSaveOnDestroy = 0;
    manager.AddAccelerator(ID_NEW_APPOINTMENT, FVIRTKEY | FCONTROL, 'N');
    manager.AddAccelerator(ID_NEW_TASK, FVIRTKEY | FCONTROL | FSHIFT, VK_F5);
    manager.AddAccelerator(ID_NEW_APPOINTMENT, FVIRTKEY | FALT, 'N');
    struct Step {
        const char* pszText;
        BYTE fVirt;
        WORD wKey;
        int nPosAfter;
    } steps[] = {{"Ctrl+N", FVIRTKEY | FCONTROL, 'N', 1}, {"Alt+N", FVIRTKEY | FALT, 'N', 3}};
    int nPos = 0;
    for (const Step& s : steps) {
        CString strText;
        BYTE fVirt = 0;
        WORD wKey = 0;
        ASSERT_TRUE(manager.GetNextShortcut(&nPos, ID_NEW_APPOINTMENT, &strText, &fVirt, &wKey)) << s.pszText;
        EXPECT_STREQ(s.pszText, strText);
        EXPECT_EQ(s.fVirt, fVirt);
        EXPECT_EQ(s.wKey, wKey);
        EXPECT_EQ(s.nPosAfter, nPos);
    }
    EXPECT_FALSE(manager.GetNextShortcut(&nPos, ID_NEW_APPOINTMENT, NULL, NULL, NULL));
    nPos = 0;
    EXPECT_FALSE(manager.GetNextShortcut(&nPos, ID_VIEW_MONTH, NULL, NULL, NULL)); // a command without one
}

TEST(AccelManagerTest, RemoveIgnoresTheVirtualKeyAndNoInvertFlags)
{
    CTkAccelManager manager;
    manager.m_bSaveOnDestroy = 0;
    manager.AddAccelerator(ID_NEW_APPOINTMENT, FCONTROL, 'N');
    manager.AddAccelerator(ID_NEW_TASK, FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT, 'N');
    manager.AddAccelerator(ID_REFRESH, FVIRTKEY, VK_F5);
    manager.m_bModified = 0;
    // the modifiers must agree, the other flags do not count
    EXPECT_FALSE(manager.RemoveAccelerator(FVIRTKEY | FALT, 'N'));
    EXPECT_FALSE(manager.m_bModified);
    EXPECT_TRUE(manager.RemoveAccelerator(FVIRTKEY | FNOINVERT | FCONTROL, 'N'));
    EXPECT_TRUE(manager.m_bModified);
    ASSERT_EQ(2, manager.m_nCount);
    UINT nCmd = 0;
    EXPECT_FALSE(manager.FindAccelerator(FCONTROL, 'N', &nCmd));
    EXPECT_TRUE(manager.FindAccelerator(FCONTROL | FSHIFT, 'N', &nCmd));
    EXPECT_EQ((UINT)ID_NEW_TASK, nCmd);
    // the table keeps its order around the gap
    EXPECT_EQ(ID_NEW_TASK, manager.m_pTable[0].cmd);
    EXPECT_EQ(ID_REFRESH, manager.m_pTable[1].cmd);
    EXPECT_TRUE(manager.RemoveAccelerator(FVIRTKEY | FNOINVERT, VK_F5));
    EXPECT_TRUE(manager.RemoveAccelerator(FCONTROL | FSHIFT, 'N'));
    EXPECT_EQ(0, manager.m_nCount);
    EXPECT_FALSE(manager.RemoveAccelerator(FCONTROL | FSHIFT, 'N'));
}

TEST(AccelManagerTest, StoredTableThroughTheRegistryTool)
{
    tktest::CTestApp app;
    app.UseTestRegistryKey();
    CDemoFrame* pFrame = new CDemoFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Tastenkürzel", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440)));
    // the frame's own shortcuts: Ctrl+Shift+T and F5
    ACCEL own[2] = {{FVIRTKEY | FNOINVERT | FCONTROL | FSHIFT, 'T', ID_NEW_APPOINTMENT}, {FVIRTKEY | FNOINVERT, VK_F5, ID_REFRESH}};
    pFrame->m_hAccelTable = ::CreateAcceleratorTableA(own, 2);

    // three records of (flags, 0, key, command) and two bytes left over, written by the registry tool
    const std::string records = "09004E000780"  // Ctrl+N: new appointment
                                "110054000880"  // Alt+T: new task
                                "010076002D80"; // F7: today
    std::string strKey = "HKCU\\Software\\" + std::string(app.m_strKey) + "\\" + app.m_pszProfileName + "\\Settings";
    int nExit = 0;
    std::string out =
        tktest::RunAndCapture("reg add \"" + strKey + "\" /v Accelerators /t REG_BINARY /d " + records + "7F01 /f", &nExit);
    ASSERT_EQ(0, nExit) << out;

    CTkAccelManager manager;
    manager.m_bSaveOnDestroy = 0;
    ASSERT_TRUE(manager.Attach(pFrame)); // the stored table wins over the frame's own
    struct Entry {
        BYTE fVirt;
        WORD wKey, wCmd;
    } expected[3] = {{FVIRTKEY | FCONTROL, 'N', ID_NEW_APPOINTMENT}, {FVIRTKEY | FALT, 'T', ID_NEW_TASK},
                     {FVIRTKEY, VK_F7, ID_GOTO_TODAY}};
    ASSERT_EQ(3, manager.m_nCount);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(expected[i].fVirt, manager.m_pTable[i].fVirt) << i;
        EXPECT_EQ(expected[i].wKey, manager.m_pTable[i].key) << i;
        EXPECT_EQ(expected[i].wCmd, manager.m_pTable[i].cmd) << i;
    }
    EXPECT_EQ(2, manager.m_nDefaultCount);
    EXPECT_EQ(3, ::CopyAcceleratorTableA(pFrame->m_hAccelTable, NULL, 0)); // the frame has it

    // a change is written as whole records, the padding byte 0
    manager.AddAccelerator(ID_VIEW_DAY, FVIRTKEY | FSHIFT, VK_F2);
    ASSERT_TRUE(manager.SaveChanges(FALSE));
    EXPECT_FALSE(manager.m_bModified);
    EXPECT_EQ(records + "050071000C80", QueryAccelerators(app, &nExit));

    // back to the frame's own table: the value goes at the next save
    ASSERT_TRUE(manager.ResetToDefault());
    ASSERT_EQ(2, manager.m_nCount);
    EXPECT_EQ('T', manager.m_pTable[0].key);
    EXPECT_EQ(VK_F5, manager.m_pTable[1].key);
    EXPECT_EQ(2, ::CopyAcceleratorTableA(pFrame->m_hAccelTable, NULL, 0));
    EXPECT_TRUE(manager.m_bResetPending);
    EXPECT_FALSE(manager.m_bModified);
    EXPECT_EQ(48u, QueryAccelerators(app, &nExit).size()); // stored until the save
    ASSERT_TRUE(manager.SaveChanges(FALSE));
    EXPECT_EQ("", QueryAccelerators(app, &nExit));
    EXPECT_NE(0, nExit);
    EXPECT_FALSE(manager.Load());
    EXPECT_EQ(0, manager.m_nCount);
    EXPECT_EQ(NULL, manager.m_pTable);
    manager.Detach();
    pFrame->DestroyWindow();
}

TEST(AccelManagerTest, AppliedTableMakesTheFrameSendTheCommand)
{
    tktest::CTestApp app;
    app.UseTestRegistryKey();
    CDemoFrame* pFrame = new CDemoFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Tastenkürzel", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440)));
    CTkAccelManager manager;
    manager.m_bSaveOnDestroy = 0;
    ASSERT_TRUE(manager.Attach(pFrame)); // nothing stored, no table of its own
    BYTE keys[256] = {};
    ::SetKeyboardState(keys); // no modifier held
    auto pressF7 = [&] {
        pFrame->m_nLastCommand = 0;
        MSG msg = {pFrame->m_hWnd, WM_KEYDOWN, VK_F7, 1};
        pFrame->PreTranslateMessage(&msg);
        return pFrame->m_nLastCommand;
    };
    EXPECT_EQ(0u, pressF7());
    manager.AddAccelerator(ID_GOTO_TODAY, FVIRTKEY | FNOINVERT, VK_F7);
    EXPECT_EQ(0u, pressF7()); // not before it is applied
    ASSERT_TRUE(manager.ApplyToFrame());
    EXPECT_EQ((UINT)ID_GOTO_TODAY, pressF7());
    // the last shortcut removed: the frame keeps no table that would still send it
    ASSERT_TRUE(manager.RemoveAccelerator(FVIRTKEY, VK_F7));
    ASSERT_TRUE(manager.ApplyToFrame());
    EXPECT_EQ(NULL, pFrame->m_hAccelTable);
    EXPECT_EQ(0u, pressF7());
    manager.Detach();
    pFrame->DestroyWindow();
}

TEST(AccelManagerTest, CommandListsOfMenu128)
{
    tktest::CTestApp app;
    CMenu menu;
    ASSERT_TRUE(menu.LoadMenu(IDR_MAINFRAME));
    CTkAccelManager manager;
    manager.m_bSaveOnDestroy = 0;
    TK_ADDITIONAL_COMMAND extra = {40001, "bearbeiten", "Zusatzbefehl"};
    manager.m_listAdditionalCommands.AddTail(extra);
    TK_ADDITIONAL_COMMAND lost = {40002, "Nirgends", "Ohne Menü"};
    manager.m_listAdditionalCommands.AddTail(lost);
    for (int nRound = 0; nRound < 2; nRound++) { // a second build replaces the first
        SCOPED_TRACE(nRound);
        manager.BuildCommandLists(menu.m_hMenu);
        std::vector<std::string> categories = Categories(manager);
        for (const char* psz : {"Datei | Reparatur", "Bearbeiten", "Ausgabe | Termin-Listen", "Ausgabe | Aufgaben-Listen",
                                "Konfiguration | Druck | Listen", "? | Online-Support"})
            EXPECT_TRUE(Contains(categories, psz)) << psz;
        // a popup of popups only is none; "Datei" holds "Beenden" itself
        EXPECT_FALSE(Contains(categories, "Ausgabe"));
        EXPECT_FALSE(Contains(categories, "Konfiguration | Druck"));
        EXPECT_TRUE(Contains(categories, "Datei"));
        EXPECT_EQ(categories.size(), (size_t)manager.m_listCategories.GetCount());

        struct Name {
            UINT nID;
            const char* pszName;
            const char* pszCategory;
        } names[] = {
            {ID_REPAIR_REINDEX, "Reparatur\\Reindex", "Datei"},
            {ID_NEW_APPOINTMENT, "Neuer Termin...", "Bearbeiten"},
            {32794, "Termin-Listen\\Drucker...", "Ausgabe"},
            {32802, "Druck\\Listen\\Termine...", "Konfiguration"},
            {ID_GOTO_TODAY, "Zu Heute wechseln", "Ansicht"},
            {40001, "Zusatzbefehl", "Bearbeiten"},
        };
        for (const Name& n : names) {
            CString strName, strCategory;
            EXPECT_TRUE(manager.GetCommandName(n.nID, strName)) << n.pszName;
            EXPECT_STREQ(n.pszName, strName);
            EXPECT_TRUE(manager.m_mapCommandCategories.Lookup(n.nID, strCategory)) << n.pszName;
            EXPECT_STREQ(n.pszCategory, strCategory);
        }
        CString strName;
        EXPECT_FALSE(manager.GetCommandName(40002, strName)); // its category is no menu
        // each command once: the list is emptied before a build
        int nReindex = 0;
        for (POSITION pos = manager.m_listCommandNames.GetHeadPosition(); pos != NULL;)
            nReindex += manager.m_listCommandNames.GetNext(pos).nID == ID_REPAIR_REINDEX;
        EXPECT_EQ(1, nReindex);
    }

    // the combo's items: the categories in list order, each with its menu
    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, AfxRegisterWndClass(0), "Kategorien", WS_POPUP, 0, 0, 300, 200, NULL, NULL));
    CComboBox combo;
    ASSERT_TRUE(combo.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 200, 200), &parent, 100));
    manager.FillCategoryCombo(&combo);
    ASSERT_EQ(manager.m_listCategories.GetCount(), combo.GetCount());
    int i = 0;
    for (POSITION pos = manager.m_listCategories.GetHeadPosition(); pos != NULL; i++) {
        const TK_ACCEL_CATEGORY& category = manager.m_listCategories.GetNext(pos);
        CString strText;
        combo.GetLBText(i, strText);
        EXPECT_STREQ(category.strName, strText);
        EXPECT_EQ((DWORD_PTR)category.hMenu, combo.GetItemData(i));
    }
    int nEdit = combo.FindStringExact(-1, "Bearbeiten");
    ASSERT_GE(nEdit, 0);
    EXPECT_EQ((DWORD_PTR)::GetSubMenu(menu.m_hMenu, 1), combo.GetItemData(nEdit));
    parent.DestroyWindow();
}

TEST(AccelManagerTest, FrameMenuOfAToolkitFrame)
{
    tktest::CTestApp app;
    CTkAccelManager manager;
    manager.m_bSaveOnDestroy = 0;
    EXPECT_EQ(NULL, manager.GetFrameMenu()); // no frame
    manager.BuildCommandLists(NULL);
    EXPECT_EQ(0, manager.m_listCategories.GetCount());

    CDemoFrame* pFrame = new CDemoFrame;
    ASSERT_TRUE(pFrame->Create(NULL, "Menü", WS_OVERLAPPEDWINDOW, CRect(40, 40, 640, 440)));
    ASSERT_EQ(NULL, ::GetMenu(pFrame->m_hWnd)); // its menu is the menu bar's
    manager.m_pFrame = pFrame;
    CMenu* pMenu = manager.GetFrameMenu();
    ASSERT_NE(nullptr, pMenu);
    EXPECT_EQ(pFrame->GetMenuBar()->m_hMenu, pMenu->m_hMenu);
    manager.BuildCommandLists(NULL);
    EXPECT_TRUE(Contains(Categories(manager), "Bearbeiten"));
    CString strName;
    EXPECT_TRUE(manager.GetCommandName(ID_REPAIR_REINDEX, strName));
    EXPECT_STREQ("Reparatur\\Reindex", strName);
    manager.m_pFrame = NULL;
    pFrame->DestroyWindow();
}
