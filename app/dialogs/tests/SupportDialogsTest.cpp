// The resource list dialog on the real browse control, driven by real keys while it runs modally
// (added, edited, deleted rows; what OK keeps and refuses), the resource file written and refused
// by a read-only file, and the support report over a data controller: its lines in order, the
// modules with versions once each, the rights, the linked applications, the system and the memory
// as the platform reports them. Screenshots go to build/shots/support-resources.
#include <gtest/gtest.h>

#include <afxwin.h>

#include <algorithm>
#include <functional>
#include <set>
#include <thread>
#include <sstream>
#include <string>
#include <vector>

#include "BrowseTestSupport.h"
#include "CBrowserConfigList.h"
#include "CDataController.h"
#include "CLinkedApplication.h"
#include "CResourceConfigDialog.h"
#include "CSupportInfoDialog.h"
#include "ControllerTestKit.h"
#include "SupportDialogsResource.h"
#include "TestKit.h"
#include "vlCT11.h"

namespace {

const char kShots[] = "support-resources";

// What the test does once the dialog of the class is open, run from a timer of its modal loop; a
// dialog still open long after is cancelled, so a failing test never hangs.
std::function<void(CDialog&)> g_step;
const CRuntimeClass* g_pClass = NULL;
int g_nTicks = 0;

CDialog* FindDialog()
{
    struct Find {
        CDialog* pFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (pWnd != NULL && IsWindowVisible(hWnd) && pWnd->IsKindOf(g_pClass)) {
                ((Find*)lParam)->pFound = (CDialog*)pWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find;
    EnumThreadWindows(GetCurrentThreadId(), &Find::Each, (LPARAM)&find);
    return find.pFound;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    CDialog* pDialog = FindDialog();
    if (pDialog == NULL)
        return;
    if (g_step) {
        auto step = std::move(g_step);
        g_step = nullptr;
        step(*pDialog);
    } else if (++g_nTicks > (int)oxtest::Scaled(1000)) {
        pDialog->EndDialog(IDCANCEL);
    }
}

std::string Shot(CWnd& wnd, const std::string& name)
{
    wnd.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    oxtest::PumpMessages();
    CRect rect;
    wnd.GetWindowRect(rect);
    HDC hdc = ::GetDC(NULL);
    std::string path = oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), kShots, name);
    ::ReleaseDC(NULL, hdc);
    return path;
}

// Real key input (no message pumping: the dialog's own modal loop handles it, mnemonics and
// default buttons included, as for a user).
void SendKey(WORD vk, bool bUp)
{
    INPUT in = {};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = (WORD)MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    in.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    SendInput(1, &in, sizeof in);
}

void Press(WORD vk, WORD modifier = 0)
{
    if (modifier != 0)
        SendKey(modifier, false);
    SendKey(vk, false);
    SendKey(vk, true);
    if (modifier != 0)
        SendKey(modifier, true);
}

void TypeText(const std::string& text)
{
    for (char c : text) {
        const SHORT vk = VkKeyScanA(c);
        Press((WORD)(vk & 0xFF), (vk & 0x100) ? VK_SHIFT : 0);
    }
}

// Polls from the driving thread (the dialog's thread answers the sent messages).
bool WaitUntil(const std::function<bool()>& pred, DWORD dwTimeoutMs = 20000)
{
    const DWORD dwStart = GetTickCount();
    dwTimeoutMs = oxtest::Scaled(dwTimeoutMs);
    while (!pred()) {
        if (GetTickCount() - dwStart > dwTimeoutMs)
            return false;
        Sleep(20);
    }
    return true;
}

HWND Editor(HWND hList)
{
    HWND hEditor = ::GetWindow(hList, GW_CHILD);
    return hEditor != NULL && ::IsWindowVisible(hEditor) ? hEditor : NULL;
}

// The window with the keyboard focus in the thread that owns hWnd.
HWND FocusOf(HWND hWnd)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    if (!::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, NULL), &info))
        return NULL;
    return info.hwndFocus;
}

std::string TextOf(HWND hWnd)
{
    char sz[256] = "";
    ::GetWindowTextA(hWnd, sz, sizeof sz);
    return sz;
}

// Where the keyboard input goes now: the foreground window and the focus, for a failure's message.
std::string InputState(HWND hDialog)
{
    char szClass[64] = "", szFocusClass[64] = "";
    const HWND hFore = ::GetForegroundWindow();
    ::GetClassNameA(hFore, szClass, sizeof szClass);
    const HWND hFocus = FocusOf(hDialog);
    ::GetClassNameA(hFocus, szFocusClass, sizeof szFocusClass);
    char sz[400];
    snprintf(sz, sizeof sz, "foreground %p (%s \"%s\", the dialog %p), focus %p (%s), Alt %s", (void*)hFore, szClass,
             TextOf(hFore).c_str(), (void*)hDialog, (void*)hFocus, szFocusClass,
             (::GetAsyncKeyState(VK_MENU) & 0x8000) ? "down" : "up");
    return sz;
}

std::vector<std::string> Names(const CStringList& list)
{
    std::vector<std::string> names;
    for (POSITION pos = list.GetHeadPosition(); pos != NULL;)
        names.push_back((LPCTSTR)list.GetNext(pos));
    return names;
}

CStringList& MakeList(CStringList& list, const std::vector<std::string>& names)
{
    list.RemoveAll();
    for (const std::string& name : names)
        list.AddTail(name.c_str());
    return list;
}

class SupportDialogsTest : public controllertest::ControllerTest {
protected:
    void SetUp() override
    {
        ControllerTest::SetUp();
        ASSERT_GE(CtlJobOpen(), 1);
        m_app.m_strProgramDirectory = (m_dir->Path() + "\\").c_str();
        m_nTimer = SetTimer(NULL, 0, 30, &OnTick);
        m_log.SetDialogAnswers("KEEP|KEEP|KEEP|KEEP");
    }
    void TearDown() override
    {
        KillTimer(NULL, m_nTimer);
        g_step = nullptr;
        ControllerTest::TearDown();
        CtlJobClose();
    }

    // Runs the resource dialog on the names with the step; the dialog's result and its list.
    int RunResources(const std::vector<std::string>& names, std::function<void(CResourceConfigDialog&)> step,
                     std::vector<std::string>& result)
    {
        CStringList list;
        CResourceConfigDialog dialog(MakeList(list, names), NULL);
        g_pClass = RUNTIME_CLASS(CDialog);
        g_nTicks = 0;
        g_step = [step](CDialog& d) { step((CResourceConfigDialog&)d); };
        const int nResult = (int)dialog.DoModal();
        result = Names(dialog.m_names);
        return nResult;
    }

    // Runs the resource dialog while another thread acts as the user with real keys and clicks
    // (the dialog's modal loop does all the message handling); the dialog's result and its list.
    int RunResourcesByKeys(const std::vector<std::string>& names, std::function<void(HWND)> user,
                           std::vector<std::string>& result)
    {
        CStringList list;
        CResourceConfigDialog dialog(MakeList(list, names), NULL);
        g_pClass = RUNTIME_CLASS(CDialog);
        g_nTicks = -100000; // the user thread ends the dialog; the timer only guards a hang
        std::thread worker([&] {
            HWND hDialog = NULL;
            WaitUntil([&] { return (hDialog = ::FindWindowA(NULL, "Ressourcen Konfiguration")) != NULL &&
                                   ::IsWindowVisible(hDialog); });
            if (hDialog != NULL)
                user(hDialog);
        });
        const int nResult = (int)dialog.DoModal();
        worker.join();
        result = Names(dialog.m_names);
        return nResult;
    }

    // Brings the dialog to the front with the keyboard focus in the list.
    static bool Focus(HWND hDialog)
    {
        ::SetForegroundWindow(hDialog);
        const HWND hList = ::GetDlgItem(hDialog, IDC_RESOURCE_LIST);
        ::PostMessageA(hDialog, WM_NEXTDLGCTL, (WPARAM)hList, TRUE);
        return WaitUntil([&] { return ::GetForegroundWindow() == hDialog && FocusOf(hDialog) == hList; });
    }

    static int Count(HWND hDialog) { return (int)::SendMessageA(::GetDlgItem(hDialog, IDC_RESOURCE_LIST), BRM_GETCOUNT, 0, 0); }
    static std::string Row(HWND hDialog, int nRow)
    {
        HWND hList = ::GetDlgItem(hDialog, IDC_RESOURCE_LIST);
        const int nLength = (int)::SendMessageA(hList, BRM_GETTEXTLEN, nRow, 0);
        if (nLength < 0)
            return "<none>";
        std::string text(nLength + 1, '\0');
        ::SendMessageA(hList, BRM_GETTEXT, nRow, (LPARAM)&text[0]);
        text.resize(strlen(text.c_str()));
        return text;
    }

    // Alt+N, the text typed into the new row's editor, Return: as a user adds a name.
    static void AddByKeys(HWND hDialog, const std::string& text)
    {
        const HWND hList = ::GetDlgItem(hDialog, IDC_RESOURCE_LIST);
        const int nBefore = Count(hDialog);
        OpenNewRow(hDialog);
        EXPECT_EQ(nBefore + 1, Count(hDialog));
        TypeInto(hList, text);
        Press(VK_RETURN);
        ASSERT_TRUE(WaitUntil([&] { return Editor(hList) == NULL && FocusOf(hDialog) == hList; }))
            << "the editor stayed open";
    }

    // An Alt combination pressed while the dialog is in front until its effect comes. The
    // display's focus events of the dialog's activation may reach it after the first keys (under
    // load, seconds later); with them the display tells which modifier keys it holds, and Alt,
    // pressed here past the display, is taken back before the letter comes, which then goes to the
    // list as a plain key, and the dialog may lose the activation with the Alt key's release. Such
    // a press changed nothing (bUnchanged says so), so it is made again, with the dialog brought to
    // the front again; a press that changed something but not as wanted is not repeated.
    static bool PressAlt(HWND hDialog, WORD vk, const std::function<bool()>& bDone,
                         const std::function<bool()>& bUnchanged)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0 && !(bUnchanged() && Focus(hDialog)))
                break;
            Press(vk, VK_MENU);
            if (WaitUntil(bDone, attempt < 2 ? 5000 : 20000))
                return true;
        }
        return false;
    }

    // Alt+N once the list has the focus; returns when the new row's editor has it. Each key waits
    // for the previous one's effect, so a slow dialog thread never gets keys meant for another window.
    static void OpenNewRow(HWND hDialog)
    {
        const HWND hList = ::GetDlgItem(hDialog, IDC_RESOURCE_LIST);
        ASSERT_TRUE(WaitUntil([&] { return FocusOf(hDialog) == hList; }))
            << "the list lost the focus: " << InputState(hDialog);
        const int nBefore = Count(hDialog);
        ASSERT_TRUE(PressAlt(
            hDialog, 'N', [&] { return Editor(hList) != NULL && FocusOf(hDialog) == Editor(hList); },
            [&] { return Count(hDialog) == nBefore && Editor(hList) == NULL; }))
            << "no editor for the new row: " << InputState(hDialog);
    }

    // The text typed into the new row's editor. A Shift taken back by the display's late focus
    // events (see PressAlt) gives other letters: the editor is then emptied by keys and the text
    // typed again.
    static void TypeInto(HWND hList, const std::string& text)
    {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (attempt > 0) {
                for (size_t i = 0; i < text.size(); ++i)
                    Press(VK_BACK);
                if (!WaitUntil([&] { return Editor(hList) != NULL && TextOf(Editor(hList)).empty(); }))
                    break;
            }
            TypeText(text);
            // every key has come once the editor holds as many characters as were typed
            WaitUntil([&] { return TextOf(Editor(hList)).size() == text.size(); });
            if (TextOf(Editor(hList)) == text)
                return;
        }
        FAIL() << "typed: " << text << ", the editor holds: " << TextOf(Editor(hList));
    }

    static void ShotOf(HWND hDialog, const std::string& name)
    {
        ::RedrawWindow(hDialog, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
        CRect rect;
        ::GetWindowRect(hDialog, rect);
        HDC hdc = ::GetDC(NULL);
        oxtest::SaveShot(hdc, rect.left, rect.top, rect.Width(), rect.Height(), kShots, name);
        ::ReleaseDC(NULL, hdc);
    }

    static std::vector<std::string> Rows(CResourceConfigDialog& d)
    {
        std::vector<std::string> rows;
        for (int i = 0; i < d.m_pList->GetCount(); ++i) {
            CString s;
            d.m_pList->GetTextString(i, s);
            rows.push_back((LPCTSTR)s);
        }
        return rows;
    }

    std::vector<std::string> BoxTexts()
    {
        std::vector<std::string> texts;
        for (const auto& box : m_log.Records("MessageBox"))
            texts.push_back(box.size() > 2 ? box[2] : "");
        return texts;
    }

    UINT_PTR m_nTimer = 0;
};

// The walk a new user makes: a name added, an empty row, a name with blanks, the old name deleted.
TEST_F(SupportDialogsTest, AddedRowsAreKeptTrimmedEmptyOnesDroppedTheDeletedOneGone)
{
    std::vector<std::string> result;
    const int nResult = RunResourcesByKeys({"Raum 1"}, [&](HWND hDialog) {
        const HWND hList = ::GetDlgItem(hDialog, IDC_RESOURCE_LIST);
        ASSERT_TRUE(Focus(hDialog)) << "the dialog did not come to the front";
        EXPECT_EQ(1, Count(hDialog));
        AddByKeys(hDialog, "Beamer");
        AddByKeys(hDialog, "");
        AddByKeys(hDialog, "  Lager  ");
        ShotOf(hDialog, "resources-added");
        // A row being edited, for the screenshot; Escape leaves it empty.
        OpenNewRow(hDialog);
        TypeInto(hList, "Raum");
        ShotOf(hDialog, "resource-row-edited");
        Press(VK_ESCAPE);
        ASSERT_TRUE(WaitUntil([&] { return Editor(hList) == NULL && FocusOf(hDialog) == hList; }));
        // "Raum 1" selected by Home, then Alt+L: of the five rows four stay.
        Press(VK_HOME);
        ASSERT_TRUE(WaitUntil([&] { return ::SendMessageA(hList, BRM_GETCURROW, 0, 0) == 0; }))
            << "Home did not select the first row";
        EXPECT_TRUE(PressAlt(
            hDialog, 'L', [&] { return Count(hDialog) == 4 && Row(hDialog, 0) == "Beamer"; },
            [&] { return Count(hDialog) == 5 && ::SendMessageA(hList, BRM_GETCURROW, 0, 0) == 0; }))
            << "row 0 not deleted: " << Count(hDialog) << " rows, first " << Row(hDialog, 0);
        ::PostMessageA(hDialog, WM_COMMAND, IDOK, 0);
    }, result);
    EXPECT_EQ(IDOK, nResult);
    EXPECT_EQ((std::vector<std::string>{"Beamer", "Lager"}), result);
    EXPECT_TRUE(BoxTexts().empty());
}

TEST_F(SupportDialogsTest, DeleteWithoutSelectionEmptyListAndCancelChangeNothing)
{
    std::vector<std::string> result;
    // No row selected: the delete button does nothing.
    EXPECT_EQ(IDOK, RunResources({"Raum 1", "Raum 2"}, [&](CResourceConfigDialog& d) {
        d.m_pList->SetCurrentRow(-1);
        EXPECT_EQ(-1, d.m_pList->GetCurSel());
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_RESOURCE_DELETE, BN_CLICKED), 0);
        EXPECT_EQ(2, d.m_pList->GetCount());
        d.SendMessage(WM_COMMAND, IDOK, 0);
    }, result));
    EXPECT_EQ((std::vector<std::string>{"Raum 1", "Raum 2"}), result);

    // An empty list opens empty and gives an empty list.
    EXPECT_EQ(IDOK, RunResources({}, [&](CResourceConfigDialog& d) {
        EXPECT_EQ(0, d.m_pList->GetCount());
        d.SendMessage(WM_COMMAND, IDOK, 0);
    }, result));
    EXPECT_TRUE(result.empty());

    // Cancel: the caller's names as they were, though rows changed.
    EXPECT_EQ(IDCANCEL, RunResources({"Raum 1"}, [&](CResourceConfigDialog& d) {
        d.m_pList->AddString("Beamer");
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    }, result));
    EXPECT_EQ((std::vector<std::string>{"Raum 1"}), result);
}

// Names the user filter could never offer again are refused with a message naming them; the
// dialog stays and keeps the rows for the user to mend.
TEST_F(SupportDialogsTest, NamesWithBracketsOrTheResourceMarkAreRefused)
{
    for (const char* pszBad : {"Raum [A]", "Lager]", "\xAE" "Beamer"}) {
        m_log.Clear();
        std::vector<std::string> result;
        bool bStayed = false;
        EXPECT_EQ(IDCANCEL, RunResources({"Raum 1"}, [&](CResourceConfigDialog& d) {
            d.m_pList->AddString(pszBad);
            d.SendMessage(WM_COMMAND, IDOK, 0);
            bStayed = ::IsWindowVisible(d.m_hWnd) != FALSE;
            EXPECT_EQ(2, d.m_pList->GetCount());
            d.SendMessage(WM_COMMAND, IDCANCEL, 0);
        }, result)) << pszBad;
        EXPECT_TRUE(bStayed) << pszBad;
        ASSERT_EQ(1u, BoxTexts().size()) << pszBad;
        EXPECT_NE(std::string::npos, BoxTexts()[0].find(std::string("\"") + pszBad + "\"")) << BoxTexts()[0];
        EXPECT_EQ((std::vector<std::string>{"Raum 1"}), result);
    }
}

// The dialogs count themselves open on the document while they run (a close is refused then).
TEST_F(SupportDialogsTest, BothDialogsCountThemselvesOpen)
{
    CHintRecorder& document = m_app.m_document;
    std::vector<std::string> result;
    LONG nWhileOpen = -1;
    RunResources({}, [&](CResourceConfigDialog& d) {
        nWhileOpen = document.m_nOpenDialogs;
        d.SendMessage(WM_COMMAND, IDCANCEL, 0);
    }, result);
    EXPECT_EQ(1, nWhileOpen);
    EXPECT_EQ(0, document.m_nOpenDialogs);

    CSupportInfoDialog support(NULL, NULL);
    g_pClass = RUNTIME_CLASS(CDialog);
    g_nTicks = 0;
    nWhileOpen = -1;
    g_step = [&](CDialog& d) {
        nWhileOpen = document.m_nOpenDialogs;
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(IDOK, (int)support.DoModal());
    EXPECT_EQ(1, nWhileOpen);
    EXPECT_EQ(0, document.m_nOpenDialogs);
}

// The resource file: written and read back in order; a read-only file refuses and stays as it was.
TEST_F(SupportDialogsTest, TheResourceFileIsWrittenOrTheFailureReported)
{
    Write({});
    CDataController& controller = Start();
    const std::string strFile = m_dir->File("ox_res.ini");
    CStringList names, back;
    ASSERT_EQ(0, controller.SaveResourceList(MakeList(names, {"Beamer", "Lager"})));
    EXPECT_STREQ(strFile.c_str(), CDataController::GetResourceFile());
    ASSERT_EQ(1, controller.LoadResourceList(back));
    EXPECT_EQ((std::vector<std::string>{"Beamer", "Lager"}), Names(back));

    const std::string before = oxtest::ReadFileText(strFile);
    ASSERT_TRUE(SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_READONLY));
    EXPECT_EQ(-1, controller.SaveResourceList(MakeList(names, {"Raum 1"})));
    SetFileAttributesA(strFile.c_str(), FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(before, oxtest::ReadFileText(strFile));

    // No file yet: the first save makes it.
    DeleteFileA(strFile.c_str());
    EXPECT_EQ(0, controller.SaveResourceList(MakeList(names, {"Raum 1"})));
    controller.LoadResourceList(back);
    EXPECT_EQ((std::vector<std::string>{"Raum 1"}), Names(back));
}

// ---- the support report ----------------------------------------------------------------------------

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start));
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

std::string ValueAfter(const std::vector<std::string>& lines, const std::string& label)
{
    for (const std::string& line : lines)
        if (line.compare(0, label.size(), label) == 0)
            return line.substr(label.size());
    return "<missing " + label + ">";
}

// The host's physical memory as Linux reports it (drive Z: is the root), in bytes.
unsigned long long HostMemTotal()
{
    std::istringstream meminfo(oxtest::ReadFileText("Z:\\proc\\meminfo"));
    std::string key;
    unsigned long long nKb = 0;
    while (meminfo >> key) {
        if (key == "MemTotal:") {
            meminfo >> nKb;
            return nKb * 1024;
        }
        meminfo.ignore(1 << 16, '\n');
    }
    return 0;
}

std::string RegistryString(const char* pszName, const char* pszDefault)
{
    HKEY hKey;
    std::string value = pszDefault;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "Software\\Microsoft\\Windows NT\\CurrentVersion", 0, KEY_READ, &hKey) ==
        ERROR_SUCCESS) {
        char sz[256];
        DWORD cb = sizeof sz, type = 0;
        if (RegQueryValueExA(hKey, pszName, NULL, &type, (BYTE*)sz, &cb) == ERROR_SUCCESS && type == REG_SZ)
            value = sz;
        RegCloseKey(hKey);
    }
    return value;
}

TEST_F(SupportDialogsTest, TheReportListsItsLinesInOrderWithTheProgramsState)
{
    Write({});
    CDataController& controller = Start();
    controller.SetRights("FFFFTTFF");
    controller.GetLinkedApplications().DeleteAll();
    const std::string report = (LPCTSTR)CSupportInfoDialog::BuildReport(&controller, TRUE);
    const std::vector<std::string> lines = Lines(report);
    const std::string sep(150, '-');

    // The order of the sections, found by their first lines.
    std::vector<std::string> heads;
    for (const std::string& line : lines)
        if (line == sep || line.rfind("User:", 0) == 0 || line.rfind("Darf anderen Termine", 0) == 0 ||
            line == "Host Apps:" || line == "OS:" || line == "Memory:")
            heads.push_back(line == sep ? "SEP" : line.substr(0, line.find(':') + 1));
    EXPECT_EQ((std::vector<std::string>{"SEP", "User:", "SEP", "Darf anderen Termine setzen :", "SEP", "Host Apps:",
                                        "SEP", "OS:", "SEP", "Memory:", "SEP"}),
              heads);
    EXPECT_EQ(std::string(report.end() - 152, report.end()), sep + "\r\n");

    // Modules: the test program and the libraries it loaded, lower-cased, each once with a version.
    char szExe[MAX_PATH];
    GetModuleFileNameA(NULL, szExe, MAX_PATH);
    std::string strLibrary = oxtest::ProgramDir() + "\\vlct11.dll";
    for (char& c : strLibrary)
        c = (char)tolower((unsigned char)c);
    int nLibraryLines = 0;
    for (const std::string& line : lines) {
        if (line.compare(0, strLibrary.size() + 1, strLibrary + "\t") == 0) {
            ++nLibraryLines;
            EXPECT_EQ("11.0.0.1", line.substr(strLibrary.size() + 1));
        }
    }
    EXPECT_EQ(1, nLibraryLines) << report;

    EXPECT_EQ(controllertest::kUser, ValueAfter(lines, "User:\t"));
    EXPECT_EQ((LPCTSTR)controller.GetDatabaseDirectory(), ValueAfter(lines, "MainPath:\t"));
    EXPECT_EQ("ja", ValueAfter(lines, "Darf anderen Termine setzen : "));
    EXPECT_EQ("ja", ValueAfter(lines, "Darf Termine anderen sehen : "));
    EXPECT_EQ("nein", ValueAfter(lines, "Darf anderen Aktionen setzen: "));
    EXPECT_EQ("nein", ValueAfter(lines, "Darf Termine anderer bearbeiten / loeschen: "));
    EXPECT_EQ("TRUE", ValueAfter(lines, "m_bNoUpdateThread: "));

    // No linked application: "Host Apps:" is followed directly by the separator.
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        if (lines[i] == "Host Apps:")
            EXPECT_EQ(sep, lines[i + 1]);
    }

    EXPECT_EQ("Windows NT", ValueAfter(lines, " Platform:\t"));
    EXPECT_EQ(RegistryString("CSDVersion", "(none)"), ValueAfter(lines, " SP:\t"));
    EXPECT_EQ(RegistryString("CurrentType", "(unknown)"), ValueAfter(lines, " Kernel:\t"));

    // Memory as unsigned 64-bit numbers: the host's memory within 1 %, the address space of a
    // 64-bit process far above 2 GB.
    const unsigned long long nHost = HostMemTotal();
    ASSERT_GT(nHost, 0u);
    const unsigned long long nTotal = std::stoull(ValueAfter(lines, " TotalPhys:\t"));
    EXPECT_LT(nTotal > nHost ? nTotal - nHost : nHost - nTotal, nHost / 100) << nTotal << " vs " << nHost;
    EXPECT_GT(std::stoull(ValueAfter(lines, " TotalVirtual:\t")), 2147483647ull);
    EXPECT_EQ(std::string::npos, ValueAfter(lines, " AvailPhys:\t").find('-'));
}

TEST_F(SupportDialogsTest, TheReportNamesEachLinkedApplicationAndTheOtherRights)
{
    Write({});
    CDataController& controller = Start();
    controller.SetRights("FFFFFFTT");
    controller.GetLinkedApplications().DeleteAll();
    for (const char* pszId : {"Kunden", "Projekte"}) {
        CLinkedApplication* pApp = new CLinkedApplication(pszId);
        pApp->m_strUsersDir = CString("C:\\Daten\\") + pszId;
        controller.GetLinkedApplications().AddTail(pApp);
    }
    const std::vector<std::string> lines = Lines((LPCTSTR)CSupportInfoDialog::BuildReport(&controller, FALSE));
    size_t nHost = 0;
    while (nHost < lines.size() && lines[nHost] != "Host Apps:")
        ++nHost;
    ASSERT_LT(nHost + 3, lines.size());
    EXPECT_EQ("Kunden : \tRBI: C:\\Daten\\Kunden", lines[nHost + 1]);
    EXPECT_EQ("Projekte : \tRBI: C:\\Daten\\Projekte", lines[nHost + 2]);
    EXPECT_EQ(std::string(150, '-'), lines[nHost + 3]);
    EXPECT_EQ("nein", ValueAfter(lines, "Darf anderen Termine setzen : "));
    EXPECT_EQ("ja", ValueAfter(lines, "Darf anderen Aktionen setzen: "));
    EXPECT_EQ("ja", ValueAfter(lines, "Darf Termine anderer bearbeiten / loeschen: "));
    EXPECT_EQ("FALSE", ValueAfter(lines, "m_bNoUpdateThread: "));
}

// The dialog shows the report in its edit, selectable, and the copy is the report.
TEST_F(SupportDialogsTest, TheDialogShowsTheReportForCopying)
{
    Write({});
    CDataController& controller = Start();
    CSupportInfoDialog dialog(&controller, NULL);
    g_pClass = RUNTIME_CLASS(CDialog);
    g_nTicks = 0;
    std::string shown, copied;
    g_step = [&](CDialog& d) {
        CString s;
        d.GetDlgItemText(IDC_SUPPORT_TEXT, s);
        shown = (LPCTSTR)s;
        d.SendDlgItemMessage(IDC_SUPPORT_TEXT, EM_SETSEL, 0, 0);
        d.SendDlgItemMessage(IDC_SUPPORT_TEXT, EM_SCROLLCARET, 0, 0);
        Shot(d, "support-report");
        d.SendDlgItemMessage(IDC_SUPPORT_TEXT, EM_SETSEL, 0, -1);
        d.SendDlgItemMessage(IDC_SUPPORT_TEXT, WM_COPY, 0, 0);
        if (OpenClipboard(d.m_hWnd)) {
            if (HANDLE h = GetClipboardData(CF_TEXT)) {
                copied = (const char*)GlobalLock(h);
                GlobalUnlock(h);
            }
            CloseClipboard();
        }
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(IDOK, (int)dialog.DoModal());
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(std::string((LPCTSTR)dialog.m_strReport), shown);
    EXPECT_EQ(shown, copied);
    EXPECT_NE(std::string::npos, shown.find("User:\tAnna\r\n"));
}

// Labels and values stand in two aligned columns: every value after a tab starts at one x, past
// the widest label, and ends within the edit's width (the dialog grew for them); "Kopieren" puts
// the whole report on the clipboard.
TEST_F(SupportDialogsTest, TheReportStandsInTwoAlignedColumnsThatFitAndCopies)
{
    Write({});
    CDataController& controller = Start();
    CSupportInfoDialog dialog(&controller, NULL);
    g_pClass = RUNTIME_CLASS(CDialog);
    g_nTicks = 0;
    std::set<int> starts;
    int nLabelRight = 0, nValueRight = 0, nClientWidth = 0, nTabLines = 0;
    std::string copied, report;
    g_step = [&](CDialog& d) {
        CEdit* pEdit = (CEdit*)d.GetDlgItem(IDC_SUPPORT_TEXT);
        pEdit->SetSel(0, 0);
        pEdit->SendMessage(EM_SCROLLCARET);
        CRect rcClient;
        pEdit->GetClientRect(&rcClient);
        nClientWidth = rcClient.Width();
        CClientDC dc(pEdit);
        CFont* pOld = dc.SelectObject(pEdit->GetFont());
        CString strText;
        pEdit->GetWindowText(strText);
        report = (LPCTSTR)strText;
        for (int nLine = 0; nLine < pEdit->GetLineCount(); ++nLine) {
            const int nFirst = pEdit->LineIndex(nLine);
            char szLine[512] = "";
            const int nChars = pEdit->GetLine(nLine, szLine, sizeof(szLine) - 1);
            const std::string line(szLine, nChars > 0 ? nChars : 0);
            const size_t nTab = line.find('\t');
            if (nTab == std::string::npos)
                continue;
            ++nTabLines;
            const DWORD dwPos = (DWORD)pEdit->SendMessage(EM_POSFROMCHAR, nFirst + (int)nTab + 1);
            const int x = (short)LOWORD(dwPos);
            starts.insert(x);
            const int nLeft = (short)LOWORD((DWORD)pEdit->SendMessage(EM_POSFROMCHAR, nFirst));
            nLabelRight = std::max(nLabelRight, nLeft + (int)dc.GetTextExtent(line.substr(0, nTab).c_str()).cx);
            nValueRight = std::max(nValueRight, x + (int)dc.GetTextExtent(line.substr(nTab + 1).c_str()).cx);
        }
        dc.SelectObject(pOld);
        Shot(d, "support-columns");
        if (OpenClipboard(d.m_hWnd)) {
            EmptyClipboard();
            CloseClipboard();
        }
        d.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SUPPORT_COPY, BN_CLICKED), (LPARAM)d.GetDlgItem(IDC_SUPPORT_COPY)->m_hWnd);
        if (OpenClipboard(d.m_hWnd)) {
            if (HANDLE h = GetClipboardData(CF_TEXT)) {
                copied = (const char*)GlobalLock(h);
                GlobalUnlock(h);
            }
            CloseClipboard();
        }
        d.SendMessage(WM_COMMAND, IDOK, 0);
    };
    EXPECT_EQ(IDOK, (int)dialog.DoModal());
    EXPECT_GT(nTabLines, 10);
    ASSERT_EQ(1u, starts.size()) << "the values start at " << starts.size() << " places";
    EXPECT_GT(*starts.begin(), nLabelRight) << "past the widest label";
    EXPECT_LE(nValueRight, nClientWidth) << "the values end within the edit";
    EXPECT_EQ(std::string((LPCTSTR)dialog.m_strReport), copied);
    EXPECT_EQ(report, copied);
}

} // namespace
