// The application object: names from the module, profile functions in the registry (below a key
// of the test's own, removed at the end) and in a profile file, and an application object inside
// a DLL.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "AfxRegistry.h"
#include "AfxTestResource.h"
#include "TestKit.h"

namespace {

// Opens the key below HKEY_CURRENT_USER for reading and closes it at once, so the check leaves no
// handle on a key that a test deletes next. Every failure to open counts as "not there", not only
// a missing key.
bool KeyExists(const CString& path)
{
    HKEY hKey;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, path, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return false;
    RegCloseKey(hKey);
    return true;
}

// An application object set up as a program start sets it up, with the settings below
// HKCU\Software\<a key of this test run>.
class WinAppTest : public testing::Test {
protected:
    void SetUp() override
    {
        AfxWinInit(GetModuleHandleA(NULL), NULL, (LPTSTR) "", SW_SHOWNORMAL);
        // The process id keeps test runs side by side apart: process 1234 works below
        // Software\OxAfxTest-1234. Tests within one process share the name, so each has to leave
        // it removed for the next.
        m_strKey.Format("OxAfxTest-%lu", GetCurrentProcessId());
    }

    void TearDown() override
    {
        // The result is not checked because a test that wrote nothing to the registry has no key
        // to delete. The check that follows covers both cases.
        app.DelRegTree(HKEY_CURRENT_USER, "Software\\" + m_strKey);
        EXPECT_FALSE(KeyExists("Software\\" + m_strKey)) << "the test left its registry key behind";
    }

    // A member, so it is constructed before SetUp calls AfxWinInit. GoogleTest builds a new
    // fixture for each test, so names and registry settings changed in one test do not reach the
    // next.
    CWinApp app;
    CString m_strKey;
};

} // namespace

TEST_F(WinAppTest, NamesComeFromTheModule)
{
    EXPECT_EQ(&app, AfxGetApp());
    EXPECT_EQ(&app, AfxGetThread());
    EXPECT_EQ(nullptr, AfxGetMainWnd());
    EXPECT_EQ(GetModuleHandleA(NULL), AfxGetInstanceHandle());
    EXPECT_EQ(GetModuleHandleA(NULL), AfxGetResourceHandle());
    EXPECT_EQ(GetModuleHandleA(NULL), app.m_hInstance);
    EXPECT_STREQ("Ox Klassenbibliothek Test", app.m_pszAppName); // the AFX_IDS_APP_TITLE resource
    EXPECT_STREQ("Ox Klassenbibliothek Test", AfxGetAppName());
    EXPECT_STREQ("afx_test", app.m_pszExeName);
    EXPECT_STREQ("afx_test.INI", app.m_pszProfileName);
    EXPECT_EQ(nullptr, app.m_pszRegistryKey);

    // Strings come from the resource module.
    HMODULE hNoStrings = LoadLibraryExA("afx_test_dllapp.dll", NULL, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE((HMODULE)NULL, hNoStrings);
    // From here string lookups go to the DLL, which lacks this string, so the load must fail
    // although the program itself has it.
    AfxSetResourceHandle(hNoStrings);
    CString text;
    EXPECT_FALSE(text.LoadString(IDS_TEST_GREETING));
    // The handle goes back to the program before the DLL is freed; otherwise later lookups, such
    // as the registry key's name below, would use an unloaded module.
    AfxSetResourceHandle(GetModuleHandleA(NULL));
    EXPECT_TRUE(text.LoadString(IDS_TEST_GREETING));
    FreeLibrary(hNoStrings);

    // This overload takes a string resource id. It also changes the profile name from the .INI
    // file name to the application's title, which then serves as the key level below the registry
    // key.
    app.SetRegistryKey(IDS_TEST_REGISTRY_KEY);
    EXPECT_STREQ("OX Testschlüssel", app.m_pszRegistryKey);
    EXPECT_STREQ("Ox Klassenbibliothek Test", app.m_pszProfileName);
}

TEST_F(WinAppTest, ProfileValuesInTheRegistry)
{
    app.SetRegistryKey(m_strKey);
    EXPECT_STREQ(m_strKey, app.m_pszRegistryKey);

    // Missing values give the defaults.
    EXPECT_EQ(15u, app.GetProfileInt("Settings", "DefRemindSpan", 15));
    EXPECT_STREQ("0;0;0;0", app.GetProfileString("Settings", "RectDlgMain", "0;0;0;0"));
    EXPECT_STREQ("", app.GetProfileString("Settings", "CurrentUser"));
    // Both outputs start with values a failed read must replace: a non-null pointer that is never
    // dereferenced, and a count of 99.
    BYTE* pData = (BYTE*)1;
    UINT nBytes = 99;
    EXPECT_FALSE(app.GetProfileBinary("Settings", "Options", &pData, &nBytes));
    EXPECT_EQ(nullptr, pData);
    EXPECT_EQ(0u, nBytes);

    EXPECT_TRUE(app.WriteProfileInt("Settings", "DefRemindSpan", 30));
    EXPECT_TRUE(app.WriteProfileInt("Settings", "Negative", -5));
    EXPECT_TRUE(app.WriteProfileString("Settings", "CurrentUser", "Jürgen"));
    // The leading zero byte shows that the length comes from the count passed in and not from a
    // terminator.
    BYTE block[] = {0x00, 0x1F, 0xA5};
    EXPECT_TRUE(app.WriteProfileBinary("Settings", "Options", block, sizeof block));

    EXPECT_EQ(30u, app.GetProfileInt("Settings", "DefRemindSpan", 15));
    // The value travels as an unsigned 32-bit number: -5 is 0xFFFFFFFB, and the cast back to int
    // gives -5 again.
    EXPECT_EQ(-5, (int)app.GetProfileInt("Settings", "Negative", 0));
    EXPECT_STREQ("Jürgen", app.GetProfileString("Settings", "CurrentUser"));
    // Fatal on failure, since the lines below read through pData. The buffer belongs to the
    // caller, who releases it with delete[].
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Options", &pData, &nBytes));
    ASSERT_EQ(3u, nBytes);
    EXPECT_EQ(0, memcmp(block, pData, 3));
    delete[] pData;

    // A string value is no number.
    EXPECT_EQ(7u, app.GetProfileInt("Settings", "CurrentUser", 7));

    // The values live below Software\<key>\<application name>\<section>.
    CString strSection = "Software\\" + m_strKey + "\\Ox Klassenbibliothek Test\\Settings";
    EXPECT_TRUE(KeyExists(strSection));
    // Hands out an open key that the caller must close. Reading through it with the plain registry
    // call checks the stored type and number without relying on GetProfileInt.
    HKEY hSection = app.GetSectionKey("Settings");
    ASSERT_NE((HKEY)NULL, hSection);
    DWORD dwValue = 0, dwType = 0, cb = sizeof dwValue;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExA(hSection, "DefRemindSpan", NULL, &dwType, (LPBYTE)&dwValue, &cb));
    EXPECT_EQ((DWORD)REG_DWORD, dwType);
    EXPECT_EQ(30u, dwValue);
    RegCloseKey(hSection);

    // A NULL value removes the value, a NULL entry the section.
    EXPECT_TRUE(app.WriteProfileString("Settings", "CurrentUser", NULL));
    EXPECT_STREQ("weg", app.GetProfileString("Settings", "CurrentUser", "weg"));
    EXPECT_TRUE(app.WriteProfileString("Settings", NULL, NULL));
    // The other values, such as DefRemindSpan and Options, were still in the section, so a NULL
    // entry removes a section that is not empty.
    EXPECT_FALSE(KeyExists(strSection));
}

TEST_F(WinAppTest, DelRegTreeRemovesNestedKeys)
{
    app.SetRegistryKey(m_strKey);
    app.WriteProfileInt("A", "x", 1);
    app.WriteProfileInt("B", "y", 2);
    CString strApp = "Software\\" + m_strKey + "\\Ox Klassenbibliothek Test";
    EXPECT_TRUE(KeyExists(strApp + "\\B"));
    // The application key still has the subkeys A and B, so they have to go with it. The level
    // above, Software\<key>, stays and is left to TearDown.
    EXPECT_EQ(ERROR_SUCCESS, app.DelRegTree(HKEY_CURRENT_USER, strApp));
    EXPECT_FALSE(KeyExists(strApp));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, app.DelRegTree(HKEY_CURRENT_USER, strApp));
}

// The profile's keys stay open for the process; keys deleted meanwhile by another program (here
// straight through the registry) are made again: reads give the defaults, writes land in new keys,
// and the next reads find them.
TEST_F(WinAppTest, ProfileValuesAfterTheKeysWereDeletedElsewhere)
{
    app.SetRegistryKey(m_strKey);
    const CString strApp = "Software\\" + m_strKey + "\\Ox Klassenbibliothek Test";
    // The second round begins with the keys deleted by the end of the first, so its first write
    // has to make them again, and the recovery is shown to work more than once.
    for (int nRound = 0; nRound < 2; ++nRound) {
        SCOPED_TRACE(nRound);
        EXPECT_TRUE(app.WriteProfileInt("Settings", "WeekViewRows", 5));
        EXPECT_TRUE(app.WriteProfileString("Settings", "FilterUser", "Anna"));
        EXPECT_EQ(5u, app.GetProfileInt("Settings", "WeekViewRows", 7));
        // Removes the whole tree from the test's key down without going through the application
        // object, which is not told of it.
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\" + m_strKey));
        EXPECT_FALSE(KeyExists(strApp));
        // The default 7 differs from the stored 5, so a value remembered from before the deletion
        // would show.
        EXPECT_EQ(7u, app.GetProfileInt("Settings", "WeekViewRows", 7));
        EXPECT_STREQ("keiner", app.GetProfileString("Settings", "FilterUser", "keiner"));
        // 3 is neither the old value 5 nor the default 7, so the read below can only get it from
        // this write.
        EXPECT_TRUE(app.WriteProfileInt("Settings", "WeekViewRows", 3));
        EXPECT_TRUE(KeyExists(strApp + "\\Settings"));
        EXPECT_EQ(3u, app.GetProfileInt("Settings", "WeekViewRows", 7));
        ASSERT_EQ(ERROR_SUCCESS, RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\" + m_strKey));
    }
}

TEST_F(WinAppTest, ProfileValuesInAProfileFile)
{
    oxtest::TempDir dir("afxini");
    std::string path = dir.File("ox.ini");
    // The name is a C heap string, so it is released with free and replaced by one from _strdup.
    // No registry key is set in this test, which is why the profile functions go to the file.
    free((void*)app.m_pszProfileName);
    app.m_pszProfileName = _strdup(path.c_str());

    EXPECT_TRUE(app.WriteProfileInt("Settings", "WeekViewRows", 7));
    EXPECT_TRUE(app.WriteProfileString("Settings", "FilterUser", "Jürgen"));
    BYTE block[] = {0x00, 0x1F, 0xA5};
    EXPECT_TRUE(app.WriteProfileBinary("Settings", "Options", block, sizeof block));

    std::string text = oxtest::ReadFileText(path);
    // Each byte becomes two letters, the low four bits first, counted from 'A': 0x00 gives AA,
    // 0x1F gives PB (15, 1) and 0xA5 gives FK (5, 10).
    EXPECT_NE(std::string::npos, text.find("Options=AAPBFK")) << text;
    EXPECT_NE(std::string::npos, text.find("WeekViewRows=7")) << text;

    EXPECT_EQ(7u, app.GetProfileInt("Settings", "WeekViewRows", 0));
    EXPECT_STREQ("Jürgen", app.GetProfileString("Settings", "FilterUser"));
    BYTE* pData = NULL;
    UINT nBytes = 0;
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Options", &pData, &nBytes));
    ASSERT_EQ(3u, nBytes);
    EXPECT_EQ(0, memcmp(block, pData, 3));
    delete[] pData;

    // An odd trailing letter is dropped.
    app.WriteProfileString("Settings", "Odd", "AAP");
    ASSERT_TRUE(app.GetProfileBinary("Settings", "Odd", &pData, &nBytes));
    // Three letters hold one full pair: AA is the byte 0x00, and the P left over has no partner.
    EXPECT_EQ(1u, nBytes);
    EXPECT_EQ(0x00, pData[0]);
    delete[] pData;

    EXPECT_FALSE(app.GetProfileBinary("Settings", "Missing", &pData, &nBytes));
    // pData still held the address of the buffer just deleted, so NULL here shows that a failed
    // read resets the pointer.
    EXPECT_EQ(nullptr, pData);
}

// A value that already holds the string is left alone (the key's last write time stays); any
// other stored state is written over with the string as REG_SZ.
TEST(RegistryValue, AStringIsWrittenOnlyWhereTheStoredValueDiffers)
{
    char szKey[64];
    snprintf(szKey, sizeof szKey, "Software\\ox-afx-test-%lu\\Werte", GetCurrentProcessId());
    HKEY hKey;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, szKey, 0, NULL, 0, KEY_ALL_ACCESS, NULL, &hKey, NULL));
    // Joins the two halves of the key's last write time into one 64-bit number, so that two
    // readings can be compared directly.
    auto lastWrite = [&] {
        FILETIME ft = {};
        RegQueryInfoKeyA(hKey, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, &ft);
        return ((ULONGLONG)ft.dwHighDateTime << 32) | ft.dwLowDateTime;
    };
    // Reads the value with the plain registry call and takes off one terminator if it was stored:
    // "(255,255,225)" is 13 characters in 14 bytes and comes back as 13. The type is cleared
    // first, so the caller never sees an unset one.
    auto stored = [&](DWORD* pType) {
        char sz[512] = "";
        DWORD cb = sizeof sz - 1;
        *pType = 0;
        RegQueryValueExA(hKey, "Farbe", NULL, pType, (LPBYTE)sz, &cb);
        return std::string(sz, cb > 0 && sz[cb - 1] == '\0' ? cb - 1 : cb);
    };
    const std::string longer(300, 'x');
    const struct {
        const char* what;
        DWORD dwType;         // what is stored before (0: nothing)
        std::string before;
        bool bWritten;
    } cases[] = {
        {"no value", 0, "", true},
        {"the same string", REG_SZ, "(255,255,225)", false},
        {"another string", REG_SZ, "(0,0,0)", true},
        {"a longer string beginning with it", REG_SZ, "(255,255,225)x", true},
        {"the same text of another type", REG_EXPAND_SZ, "(255,255,225)", true},
        {"a value longer than the comparison's buffer", REG_SZ, longer, true},
    };
    for (const auto& c : cases) {
        // Clears what the previous case left. In the first round there is nothing to delete, so
        // the result is ignored.
        RegDeleteValueA(hKey, "Farbe");
        // The size includes the terminator, 14 bytes for "(255,255,225)". Type 0 serves as the
        // mark for storing nothing.
        if (c.dwType != 0)
            ASSERT_EQ(ERROR_SUCCESS, RegSetValueExA(hKey, "Farbe", 0, c.dwType, (const BYTE*)c.before.c_str(),
                                                    (DWORD)c.before.size() + 1));
        // Taken after the preparation, because storing the earlier value changes the write time as
        // well.
        const ULONGLONG before = lastWrite();
        // Longer than the usual system clock step of about 16 ms, so a write after it gets a
        // different time.
        Sleep(20);
        EXPECT_EQ(ERROR_SUCCESS, AfxRegSetStringValue(hKey, "Farbe", "(255,255,225)")) << c.what;
        EXPECT_EQ(c.bWritten, lastWrite() != before) << c.what;
        DWORD dwType;
        EXPECT_EQ("(255,255,225)", stored(&dwType)) << c.what;
        EXPECT_EQ((DWORD)REG_SZ, dwType) << c.what;
    }
    // A key open for reading only: the write fails as it did, unless nothing is to be written.
    HKEY hRead;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExA(HKEY_CURRENT_USER, szKey, 0, KEY_READ, &hRead));
    // The last case left exactly this string in the value, so the call succeeds without needing
    // write access.
    EXPECT_EQ(ERROR_SUCCESS, AfxRegSetStringValue(hRead, "Farbe", "(255,255,225)"));
    // A different string has to be written, and KEY_READ does not include the right to set values.
    EXPECT_NE(ERROR_SUCCESS, AfxRegSetStringValue(hRead, "Farbe", "(1,2,3)"));
    RegCloseKey(hRead);
    RegCloseKey(hKey);
    char szParent[64];
    // Names the level above Werte, so that the deletion takes both keys this test made.
    snprintf(szParent, sizeof szParent, "Software\\ox-afx-test-%lu", GetCurrentProcessId());
    RegDeleteTreeA(HKEY_CURRENT_USER, szParent);
}

TEST(DllApplication, InitInstanceAndExitInstanceRunFromTheDllEntryPoint)
{
    // Cleared first, so that the state read after loading can only come from this load of the DLL.
    // The variable is the channel through which the DLL reports, as both share the process
    // environment.
    SetEnvironmentVariableA("OX_AFX_DLLAPP", NULL);
    CWinApp* pOwnApp = AfxGetApp();

    HMODULE hDll = LoadLibraryA("afx_test_dllapp.dll");
    ASSERT_NE((HMODULE)NULL, hDll);
    char state[64] = "";
    GetEnvironmentVariableA("OX_AFX_DLLAPP", state, sizeof state);
    EXPECT_STREQ("InitInstance", state);

    // GetProcAddress returns a generic function pointer; the step through void (*)() lets it be
    // cast to the real signature without a compiler warning about mismatched function types.
    auto pfnName = (LPCSTR(*)())(void (*)())GetProcAddress(hDll, "AfxTestDllAppName");
    auto pfnInstance = (HINSTANCE(*)())(void (*)())GetProcAddress(hDll, "AfxTestDllInstance");
    auto pfnIsCurrent = (BOOL(*)())(void (*)())GetProcAddress(hDll, "AfxTestDllAppIsCurrent");
    ASSERT_TRUE(pfnName != NULL && pfnInstance != NULL && pfnIsCurrent != NULL);
    EXPECT_STREQ("OxAfxDllApp", pfnName());
    EXPECT_EQ(hDll, pfnInstance());
    EXPECT_TRUE(pfnIsCurrent());
    // Each module has its own application object.
    EXPECT_EQ(pOwnApp, AfxGetApp());

    // Gives up the reference taken by LoadLibraryA, which unloads the DLL and runs its entry point
    // once more. The three function pointers must not be called after this.
    EXPECT_TRUE(FreeLibrary(hDll));
    GetEnvironmentVariableA("OX_AFX_DLLAPP", state, sizeof state);
    EXPECT_STREQ("ExitInstance", state);
}

TEST_F(WinAppTest, CursorsAndIconsComeFromTheModuleThatHasThem)
{
    // The program's own (in the resource module), the system's and the OEM ones.
    HICON hIcon = app.LoadIcon(IDI_TEST_ICON);
    ASSERT_NE((HICON)NULL, hIcon);
    ICONINFO ii;
    // GetIconInfo makes new bitmaps for the caller, so both are deleted after each call. The
    // colour bitmap is NULL for a black and white image.
    ASSERT_TRUE(GetIconInfo(hIcon, &ii));
    EXPECT_TRUE(ii.fIcon);
    DeleteObject(ii.hbmMask);
    if (ii.hbmColor != NULL)
        DeleteObject(ii.hbmColor);
    HCURSOR hCursor = app.LoadCursor(IDC_TEST_CURSOR);
    ASSERT_NE((HCURSOR)NULL, hCursor);
    // Windows accepts a cursor where an icon is expected; fIcon tells them apart, and the hotspot
    // is meaningful for cursors.
    ASSERT_TRUE(GetIconInfo((HICON)hCursor, &ii));
    EXPECT_FALSE(ii.fIcon);
    EXPECT_EQ(16u, ii.xHotspot);
    EXPECT_EQ(16u, ii.yHotspot);
    DeleteObject(ii.hbmMask);
    if (ii.hbmColor != NULL)
        DeleteObject(ii.hbmColor);
    // Loading by number and by resource name gives the same shared handle, which is also why
    // nothing here destroys the icon or the cursor.
    EXPECT_EQ(app.LoadIcon(MAKEINTRESOURCE(IDI_TEST_ICON)), hIcon);
    EXPECT_EQ(LoadCursorA(NULL, IDC_WAIT), app.LoadStandardCursor(IDC_WAIT));
    EXPECT_EQ(LoadIconA(NULL, IDI_QUESTION), app.LoadStandardIcon(IDI_QUESTION));
    EXPECT_EQ(LoadCursorA(NULL, MAKEINTRESOURCE(32512)), app.LoadOEMCursor(32512)); // OCR_NORMAL
    EXPECT_EQ(LoadIconA(NULL, MAKEINTRESOURCE(32516)), app.LoadOEMIcon(32516));     // OIC_NOTE
    EXPECT_EQ((HICON)NULL, app.LoadIcon(4711)) << "no such icon";
    EXPECT_EQ((HCURSOR)NULL, app.LoadStandardCursor(MAKEINTRESOURCE(4711)));

    // With another resource module (a DLL without them) they come from the program itself;
    // resources that module has come from it.
    HMODULE hOther = LoadLibraryA("afx_test_dllapp.dll");
    ASSERT_NE((HMODULE)NULL, hOther);
    AfxSetResourceHandle(hOther);
    EXPECT_EQ(GetModuleHandleA(NULL), AfxFindResourceHandle(MAKEINTRESOURCE(IDI_TEST_ICON), RT_GROUP_ICON));
    // The same handle as before shows that the icon came from the program and not from the DLL now
    // set.
    EXPECT_EQ(hIcon, app.LoadIcon(IDI_TEST_ICON));
    EXPECT_EQ(hCursor, app.LoadCursor(IDC_TEST_CURSOR));
    // When neither module has the resource, the answer is the current resource module and not
    // NULL, so a result from this function does not prove that the resource exists.
    EXPECT_EQ(hOther, AfxFindResourceHandle(MAKEINTRESOURCE(4711), RT_GROUP_ICON)) << "where nobody has it";
    // Set back before FreeLibrary, so that the resource handle never names an unloaded module.
    AfxSetResourceHandle(GetModuleHandleA(NULL));
    EXPECT_EQ(GetModuleHandleA(NULL), AfxFindResourceHandle(MAKEINTRESOURCE(IDC_TEST_CURSOR), RT_GROUP_CURSOR));
    FreeLibrary(hOther);
}
