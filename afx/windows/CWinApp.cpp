/*
 * Implements the application object: start-up names, cursors and icons, message boxes, settings,
 * documents, command line and help. The constructor registers the object with the current thread
 * and the module state; SetCurrentHandles then derives the names not set so far from the module's
 * path. Settings go to an INI file until SetRegistryKey stores a key name, after which the same
 * functions use the registry. Document calls pass to a manager that exists only once a template
 * has been added. ParseCommandLine fills the command info that ProcessShellCommand acts on.
 */
#include "AfxRegistry.h"
#include "AfxWindowLayer.h"
#include "CStringArray.h"

#include <stdlib.h>
#include <string.h>

IMPLEMENT_DYNAMIC(CWinApp, CWinThread)

BEGIN_MESSAGE_MAP(CWinApp, CWinThread)
END_MESSAGE_MAP()

namespace {

// Frees the old string before copying the new one, so lpszNew must not point into the string being
// replaced. NULL clears the field.
void ReplaceString(LPCTSTR& rpsz, LPCTSTR lpszNew)
{
    free((void*)rpsz);
    rpsz = lpszNew != NULL ? _strdup(lpszNew) : NULL;
}

} // namespace

CWinApp::CWinApp(LPCTSTR lpszAppName)
    : m_pszAppName(lpszAppName != NULL ? _strdup(lpszAppName) : NULL), m_pszExeName(NULL), m_pszHelpFilePath(NULL),
      m_pszProfileName(NULL), m_pszRegistryKey(NULL), m_hInstance(NULL), m_hPrevInstance(NULL), m_lpCmdLine(NULL),
      m_nCmdShow(SW_SHOWNORMAL), m_nWaitCursorCount(0), m_hcurWaitCursorRestore(NULL), m_pDocManager(NULL),
      m_nNumPreviewPages(0)
{
    // The application object is the thread object of the thread that constructs it.
    AfxSetCurrentThread(this);
    // This pseudo handle means whichever thread uses it, so it is of use only on the constructing
    // thread.
    m_hThread = ::GetCurrentThread();
    m_nThreadID = ::GetCurrentThreadId();
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    pModuleState->m_pCurrentWinApp = this;
    if (m_pszAppName != NULL)
        pModuleState->m_lpszCurrentAppName = m_pszAppName;
}

// m_hThread has to be NULL when this destructor ends, because that of CWinThread closes a handle
// that is not.
CWinApp::~CWinApp()
{
    delete m_pDocManager;
    m_pDocManager = NULL;
    AFX_MODULE_STATE* pModuleState = AfxGetModuleState();
    // Only the registered object clears the entries; destroying a different one leaves them alone.
    if (pModuleState->m_pCurrentWinApp == this) {
        pModuleState->m_pCurrentWinApp = NULL;
        pModuleState->m_lpszCurrentAppName = NULL;
    }
    // m_hThread is the pseudo handle of the constructing thread: nothing to close.
    m_hThread = NULL;
    // Released with free, so these fields may hold nothing but NULL or memory from the malloc
    // family, such as _strdup returns.
    free((void*)m_pszAppName);
    free((void*)m_pszExeName);
    free((void*)m_pszHelpFilePath);
    free((void*)m_pszProfileName);
    free((void*)m_pszRegistryKey);
}

BOOL CWinApp::InitInstance() { return TRUE; }

// Positive codes begin a wait, negative ones end it, and 0 shows the wait cursor again if a wait
// is on. Waits nest: +1, +1, -1, -1 take the count through 1, 2, 1, 0, and only the last step
// brings back the old cursor.
void CWinApp::DoWaitCursor(int nCode)
{
    HCURSOR hcurWait = ::LoadCursorA(NULL, (LPCSTR)IDC_WAIT);
    if (nCode > 0) {
        HCURSOR hcurPrevious = ::SetCursor(hcurWait);
        // Only the outermost wait saves the cursor; a nested one would save the wait cursor
        // itself.
        if (m_nWaitCursorCount++ == 0)
            m_hcurWaitCursorRestore = hcurPrevious;
    } else if (nCode < 0) {
        // An end without a beginning is ignored, which keeps the count from going negative.
        if (m_nWaitCursorCount <= 0)
            return;
        if (--m_nWaitCursorCount == 0)
            ::SetCursor(m_hcurWaitCursorRestore);
    } else if (m_nWaitCursorCount > 0)
        ::SetCursor(hcurWait);
}

// When Run gets here, the last message fetched is WM_QUIT, whose wParam carries the exit code.
int CWinApp::ExitInstance() { return (int)AfxGetThreadState()->m_msgCur.wParam; }

BOOL CWinApp::InitApplication() { return TRUE; }

void CWinApp::EnableModeless(BOOL) {}

HCURSOR CWinApp::LoadCursor(LPCTSTR lpszResourceName) const
{
    // Cursors are looked up by their group resource, the entry that carries the name; RT_CURSOR
    // denotes the single images.
    return ::LoadCursorA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_CURSOR), lpszResourceName);
}

HCURSOR CWinApp::LoadCursor(UINT nIDResource) const { return LoadCursor(MAKEINTRESOURCEA(nIDResource)); }

// A NULL instance selects the cursors predefined by the system, not resources of a module.
HCURSOR CWinApp::LoadStandardCursor(LPCTSTR lpszCursorName) const { return ::LoadCursorA(NULL, lpszCursorName); }

HCURSOR CWinApp::LoadOEMCursor(UINT nIDCursor) const { return ::LoadCursorA(NULL, MAKEINTRESOURCEA(nIDCursor)); }

HICON CWinApp::LoadIcon(LPCTSTR lpszResourceName) const
{
    return ::LoadIconA(AfxFindResourceHandle(lpszResourceName, RT_GROUP_ICON), lpszResourceName);
}

HICON CWinApp::LoadIcon(UINT nIDResource) const { return LoadIcon(MAKEINTRESOURCEA(nIDResource)); }

HICON CWinApp::LoadStandardIcon(LPCTSTR lpszIconName) const { return ::LoadIconA(NULL, lpszIconName); }

HICON CWinApp::LoadOEMIcon(UINT nIDIcon) const { return ::LoadIconA(NULL, MAKEINTRESOURCEA(nIDIcon)); }

int CWinApp::Run()
{
    // Without a main window nothing would be there to close, so the quit message is posted up
    // front and the loop ends once it is fetched.
    if (m_pMainWnd == NULL)
        AfxPostQuitMessage(0);
    return CWinThread::Run();
}

int CWinApp::DoMessageBox(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt) { return DoMessageBoxDefault(lpszPrompt, nType, nIDPrompt); }

int PASCAL CWinApp::DoMessageBoxDefault(LPCTSTR lpszPrompt, UINT nType, UINT nIDPrompt)
{
    // An icon chosen by the caller is kept. Otherwise the buttons decide: MB_YESNO, for instance,
    // gets the question mark.
    if ((nType & MB_ICONMASK) == 0) {
        switch (nType & MB_TYPEMASK) {
        case MB_OK:
        case MB_OKCANCEL:
            nType |= MB_ICONEXCLAMATION;
            break;
        case MB_YESNO:
        case MB_YESNOCANCEL:
            nType |= MB_ICONQUESTION;
            break;
        // These button sets are left without an icon.
        case MB_ABORTRETRYIGNORE:
        case MB_RETRYCANCEL:
            break;
        }
    }
    // The box belongs to the window whose data are being exchanged, else to what the user works
    // with (the main window's last active popup), whose top-level window stays disabled meanwhile.
    HWND hWndTop = NULL;
    HWND hWndOwner = AfxGetThreadState()->m_hWndBoxOwner;
    // The stored owner may have been destroyed meanwhile, so it is used only while it is still a
    // window.
    if (hWndOwner == NULL || !::IsWindow(hWndOwner))
        hWndOwner = AfxGetSafeOwner(NULL, &hWndTop);
    int nResult = AfxShowMessageBox(hWndOwner, lpszPrompt, nType, nIDPrompt);
    // hWndTop is set only on the AfxGetSafeOwner path; with a stored owner it stays NULL and there
    // is nothing to enable again.
    if (hWndTop != NULL)
        ::EnableWindow(hWndTop, TRUE);
    return nResult;
}

// Fills in only those names that are still NULL, so values set earlier win. The executable's name
// comes first, because the title and the profile name fall back on it. C:\Apps\Demo.exe gives
// "Demo", the help file C:\Apps\Demo.HLP and the profile Demo.INI.
void CWinApp::SetCurrentHandles()
{
    char szModule[MAX_PATH];
    DWORD n = GetModuleFileNameA(m_hInstance != NULL ? m_hInstance : AfxGetInstanceHandle(), szModule, MAX_PATH);
    // A result of MAX_PATH or more means the path was cut; it is dropped like a failed call rather
    // than used to build wrong names.
    if (n == 0 || n >= MAX_PATH)
        szModule[0] = '\0';

    // The executable's name without folder and extension.
    LPCSTR pszName = szModule;
    for (LPCSTR p = szModule; *p != '\0'; ++p) {
        if (*p == '\\' || *p == '/' || *p == ':')
            pszName = p + 1;
    }
    CString strExeName(pszName);
    int nDot = strExeName.ReverseFind('.');
    // A dot in first place belongs to the name and is not taken for an extension.
    if (nDot > 0)
        strExeName = strExeName.Left(nDot);

    if (m_pszExeName == NULL)
        ReplaceString(m_pszExeName, strExeName);
    if (m_pszHelpFilePath == NULL) {
        CString strHelp(szModule);
        int nExtDot = strHelp.ReverseFind('.');
        // Only a dot among the last four characters starts an extension. In C:\a\Demo.exe (13
        // characters) the dot at 9 is above 8 and is cut off; in C:\a.b\Program (14) the dot at 4
        // belongs to the folder and stays.
        if (nExtDot > strHelp.GetLength() - 5 && nExtDot > 0)
            strHelp = strHelp.Left(nExtDot);
        strHelp += ".HLP";
        ReplaceString(m_pszHelpFilePath, strHelp);
    }
    if (m_pszAppName == NULL) {
        CString strTitle;
        // The title resource has priority; the executable's name serves when there is none.
        if (!strTitle.LoadString(AFX_IDS_APP_TITLE))
            strTitle = m_pszExeName;
        ReplaceString(m_pszAppName, strTitle);
    }
    if (m_pszProfileName == NULL) {
        CString strProfile = m_pszExeName;
        strProfile += ".INI";
        ReplaceString(m_pszProfileName, strProfile);
    }
    // Set again here because the name may have been created only just now.
    AfxGetModuleState()->m_lpszCurrentAppName = m_pszAppName;
}

// Switches the profile functions from the INI file to HKEY_CURRENT_USER\software\<registry
// key>\<application name>. Call it before reading settings, or they come from the INI file.
void CWinApp::SetRegistryKey(LPCTSTR lpszRegistryKey)
{
    // The application name becomes the profile name below, so it has to exist by then.
    if (m_pszAppName == NULL)
        SetCurrentHandles();
    ReplaceString(m_pszRegistryKey, lpszRegistryKey);
    ReplaceString(m_pszProfileName, m_pszAppName);
}

void CWinApp::SetRegistryKey(UINT nIDRegistryKey)
{
    CString strKey;
    strKey.LoadString(nIDRegistryKey);
    SetRegistryKey(strKey);
}

// ---- registry keys -----------------------------------------------------------------------------

HKEY CWinApp::GetAppRegistryKey()
{
    // No registry key name means that settings live in the INI file, and there is no key to hand
    // out.
    if (m_pszRegistryKey == NULL || m_pszProfileName == NULL)
        return NULL;
    HKEY hAppKey = NULL;
    HKEY hSoftKey = NULL;
    HKEY hCompanyKey = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, "software", 0, KEY_WRITE | KEY_READ, &hSoftKey) == ERROR_SUCCESS) {
        DWORD dw;
        if (RegCreateKeyExA(hSoftKey, m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL,
                            &hCompanyKey, &dw) == ERROR_SUCCESS) {
            // The result needs no test: hAppKey starts as NULL and stays so when a level cannot be
            // opened.
            RegCreateKeyExA(hCompanyKey, m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ,
                            NULL, &hAppKey, &dw);
        }
    }
    // Closing the parent keys does not affect hAppKey, which the caller has to close.
    if (hSoftKey != NULL)
        RegCloseKey(hSoftKey);
    if (hCompanyKey != NULL)
        RegCloseKey(hCompanyKey);
    return hAppKey;
}

// Creates the section when it does not exist yet. The caller owns the returned key and must close
// it; NULL means failure.
HKEY CWinApp::GetSectionKey(LPCTSTR lpszSection)
{
    if (lpszSection == NULL)
        return NULL;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == NULL)
        return NULL;
    HKEY hSectionKey = NULL;
    DWORD dw;
    RegCreateKeyExA(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_WRITE | KEY_READ, NULL, &hSectionKey,
                    &dw);
    RegCloseKey(hAppKey);
    return hSectionKey;
}

// Deletes a key with everything below it, deepest keys first, since RegDeleteKeyA refuses a key
// that still has subkeys.
LONG CWinApp::DelRegTree(HKEY hParentKey, const CString& strKeyName)
{
    HKEY hCurrentKey;
    LONG lResult = RegOpenKeyExA(hParentKey, strKeyName, 0, KEY_READ | KEY_WRITE, &hCurrentKey);
    if (lResult != ERROR_SUCCESS)
        return lResult;
    // Key names have at most 255 characters, so one always fits with its terminator.
    char szSubKeyName[256];
    // Always the first subkey: the one before it has just been deleted.
    while ((lResult = RegEnumKeyA(hCurrentKey, 0, szSubKeyName, sizeof szSubKeyName)) == ERROR_SUCCESS) {
        // Going on after a failure would fetch the same first subkey again without end.
        if ((lResult = DelRegTree(hCurrentKey, szSubKeyName)) != ERROR_SUCCESS)
            break;
    }
    RegCloseKey(hCurrentKey);
    // ERROR_NO_MORE_ITEMS is the normal end of the loop and means that no subkey is left. Errors
    // other than the two tested here go to the caller and the key stays.
    if (lResult == ERROR_NO_MORE_ITEMS || lResult == ERROR_BADKEY)
        lResult = RegDeleteKeyA(hParentKey, strKeyName);
    return lResult;
}

// ---- profile functions -------------------------------------------------------------------------

UINT CWinApp::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (m_pszRegistryKey == NULL)
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_pszProfileName);

    if (lpszSection == NULL || m_pszProfileName == NULL)
        return (UINT)nDefault;
    DWORD dwValue = 0;
    DWORD dwType = 0;
    DWORD dwCount = sizeof(DWORD);
    LONG lResult = AfxUseProfileKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hSecKey) {
        // The query overwrites dwCount with the stored size, so each run must start from the full
        // buffer size.
        dwCount = sizeof(DWORD);
        return RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
    });
    // Only a 4-byte DWORD value is a number; anything else gives the default.
    if (lResult == ERROR_SUCCESS && dwType == REG_DWORD && dwCount == sizeof(DWORD))
        return (UINT)dwValue;
    return (UINT)nDefault;
}

BOOL CWinApp::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (m_pszRegistryKey == NULL) {
        // Enough for the longest value: -2147483648 takes 11 characters and the terminator.
        char szT[16];
        wsprintfA(szT, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, szT, m_pszProfileName);
    }
    if (lpszSection == NULL || m_pszProfileName == NULL)
        return FALSE;
    // A negative number keeps its bits: -1 is stored as 0xFFFFFFFF and becomes -1 again when the
    // result of GetProfileInt is converted to int.
    DWORD dwValue = (DWORD)nValue;
    LONG lResult = AfxUseProfileKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hSecKey) {
        return RegSetValueExA(hSecKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof dwValue);
    });
    return lResult == ERROR_SUCCESS;
}

CString CWinApp::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (m_pszRegistryKey == NULL) {
        // Bounds a value from the INI file to 4095 characters plus the terminator.
        char szT[4096];
        ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault != NULL ? lpszDefault : "", szT, sizeof szT,
                                   m_pszProfileName);
        return szT;
    }
    if (lpszSection == NULL || m_pszProfileName == NULL)
        return lpszDefault;
    CString strValue;
    LONG lResult = AfxUseProfileKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hSecKey) {
        DWORD dwType = 0;
        DWORD dwCount = 0;
        // Asks for type and size only; the text is fetched by a second query into a buffer of that
        // size.
        LONG lRead = RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        // Other types are turned into ERROR_INVALID_DATA, so the caller gets the default.
        // REG_EXPAND_SZ text is returned with its variables unexpanded.
        if (lRead == ERROR_SUCCESS && (dwType == REG_SZ || dwType == REG_EXPAND_SZ)) {
            lRead = RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)strValue.GetBuffer((int)dwCount),
                                     &dwCount);
            strValue.ReleaseBuffer();
        } else if (lRead == ERROR_SUCCESS)
            lRead = ERROR_INVALID_DATA;
        return lRead;
    });
    if (lResult == ERROR_SUCCESS)
        return strValue;
    return lpszDefault;
}

// Also deletes, in both stores: a NULL entry removes the whole section, a NULL value removes that
// entry.
BOOL CWinApp::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (m_pszRegistryKey == NULL)
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszEntry != NULL ? lpszValue : NULL,
                                            m_pszProfileName);
    LONG lResult;
    if (lpszEntry == NULL) {
        // Remove the whole section.
        HKEY hAppKey = GetAppRegistryKey();
        if (hAppKey == NULL)
            return FALSE;
        // Takes the values along with the key, but fails if the section has subkeys.
        lResult = RegDeleteKeyA(hAppKey, lpszSection);
        RegCloseKey(hAppKey);
    } else if (lpszSection == NULL || m_pszProfileName == NULL) {
        return FALSE;
    } else if (lpszValue == NULL) {
        lResult = AfxUseProfileKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection,
                                   [&](HKEY hSecKey) { return RegDeleteValueA(hSecKey, lpszEntry); });
    } else {
        lResult = AfxUseProfileKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hSecKey) {
            // The size of a REG_SZ value includes the terminator, hence the + 1.
            return RegSetValueExA(hSecKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, (DWORD)strlen(lpszValue) + 1);
        });
    }
    return lResult == ERROR_SUCCESS;
}

// On TRUE the caller owns *ppData and must release it with delete[]. On FALSE there is nothing to
// free.
BOOL CWinApp::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE* ppData, UINT* pBytes)
{
    *ppData = NULL;
    *pBytes = 0;
    if (m_pszRegistryKey == NULL) {
        CString str = GetProfileString(lpszSection, lpszEntry, NULL);
        if (str.IsEmpty())
            return FALSE;
        // Two letters per byte; a trailing odd letter is dropped.
        UINT nBytes = (UINT)str.GetLength() / 2;
        *ppData = new BYTE[nBytes > 0 ? nBytes : 1];
        // The low half of each byte comes first, as WriteProfileBinary writes it: "KD" gives (3 <<
        // 4) + 10 = 0x3A.
        for (UINT i = 0; i < nBytes; ++i)
            (*ppData)[i] = (BYTE)((((BYTE)str[2 * i + 1] - 'A') << 4) + ((BYTE)str[2 * i] - 'A'));
        *pBytes = nBytes;
        return TRUE;
    }
    if (lpszSection == NULL || m_pszProfileName == NULL)
        return FALSE;
    LONG lResult = AfxUseProfileKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection, [&](HKEY hSecKey) {
        DWORD dwType = 0;
        DWORD dwCount = 0;
        LONG lRead = RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        // At least one byte is allocated, so that even an empty value comes back with a pointer
        // that is not NULL.
        if (lRead == ERROR_SUCCESS) {
            *ppData = new BYTE[dwCount > 0 ? dwCount : 1];
            lRead = RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, *ppData, &dwCount);
            if (lRead == ERROR_SUCCESS)
                *pBytes = dwCount;
            else {
                // The caller will see FALSE and not free anything, so the buffer has to go here.
                delete[] *ppData;
                *ppData = NULL;
            }
        }
        return lRead;
    });
    return lResult == ERROR_SUCCESS;
}

BOOL CWinApp::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    // An INI file holds text, so each byte becomes two letters from 'A' to 'P', low half first:
    // 0x3A has the halves 10 and 3 and becomes "KD".
    if (m_pszRegistryKey == NULL) {
        CString str;
        LPTSTR lpsz = str.GetBufferSetLength((int)nBytes * 2);
        for (UINT i = 0; i < nBytes; ++i) {
            lpsz[2 * i] = (char)((pData[i] & 0x0F) + 'A');
            lpsz[2 * i + 1] = (char)(((pData[i] >> 4) & 0x0F) + 'A');
        }
        str.ReleaseBuffer((int)nBytes * 2);
        // Ends up in the INI file as well, because WriteProfileString tests the same
        // m_pszRegistryKey.
        return WriteProfileString(lpszSection, lpszEntry, str);
    }
    if (lpszSection == NULL || m_pszProfileName == NULL)
        return FALSE;
    LONG lResult = AfxUseProfileKey(HKEY_CURRENT_USER, m_pszRegistryKey, m_pszProfileName, lpszSection,
                                    [&](HKEY hSecKey) { return RegSetValueExA(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes); });
    return lResult == ERROR_SUCCESS;
}

// ---- documents -----------------------------------------------------------------------------------

void CWinApp::AddDocTemplate(CDocTemplate* pTemplate)
{
    // Created with the first template. A program without templates has no manager, which is why
    // the calls below test for NULL.
    if (m_pDocManager == NULL)
        m_pDocManager = new CDocManager;
    m_pDocManager->AddDocTemplate(pTemplate);
}

POSITION CWinApp::GetFirstDocTemplatePosition() const
{
    return m_pDocManager != NULL ? m_pDocManager->GetFirstDocTemplatePosition() : NULL;
}

CDocTemplate* CWinApp::GetNextDocTemplate(POSITION& pos) const
{
    return m_pDocManager != NULL ? m_pDocManager->GetNextDocTemplate(pos) : NULL;
}

CDocument* CWinApp::OpenDocumentFile(LPCTSTR lpszFileName)
{
    return m_pDocManager != NULL ? m_pDocManager->OpenDocumentFile(lpszFileName) : NULL;
}

// TRUE without a manager: no document stands in the way of closing.
BOOL CWinApp::SaveAllModified() { return m_pDocManager != NULL ? m_pDocManager->SaveAllModified() : TRUE; }

void CWinApp::CloseAllDocuments(BOOL bEndSession)
{
    if (m_pDocManager != NULL)
        m_pDocManager->CloseAllDocuments(bEndSession);
}

int CWinApp::GetOpenDocumentCount() { return m_pDocManager != NULL ? m_pDocManager->GetOpenDocumentCount() : 0; }

void CWinApp::HideApplication()
{
    if (m_pMainWnd == NULL || m_pMainWnd->m_hWnd == NULL)
        return;
    m_pMainWnd->ShowWindow(SW_HIDE);
    // at the bottom, so that closing it activates no window of the program
    ::SetWindowPos(m_pMainWnd->m_hWnd, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void CWinApp::OnFileNew()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileNew();
}

void CWinApp::OnFileOpen()
{
    if (m_pDocManager != NULL)
        m_pDocManager->OnFileOpen();
}

void CWinApp::OnAppExit()
{
    // Sent as a normal close request, so the main window's own WM_CLOSE handling decides what
    // happens.
    if (m_pMainWnd != NULL)
        m_pMainWnd->SendMessage(WM_CLOSE);
}

// ---- command line --------------------------------------------------------------------------------

namespace {

// Splits a command line as the C run time splits it into arguments: blanks separate arguments
// outside quotes; 2n backslashes before a quote give n backslashes and the quote opens or closes
// a quoted part, 2n+1 give n backslashes and a literal quote; other backslashes are literal.
void SplitCommandLine(LPCTSTR lpszCmdLine, CStringArray& args)
{
    const char* p = lpszCmdLine != NULL ? lpszCmdLine : "";
    for (;;) {
        while (*p == ' ' || *p == '\t')
            ++p;
        if (*p == '\0')
            break;
        CString strArg;
        BOOL bQuoted = FALSE;
        // A blank ends the argument only outside quotes; a quote that is never closed runs to the
        // end of the line.
        while (*p != '\0' && (bQuoted || (*p != ' ' && *p != '\t'))) {
            if (*p == '\\') {
                int nSlashes = 0;
                while (*p == '\\') {
                    ++nSlashes;
                    ++p;
                }
                if (*p == '"') {
                    // Two backslashes and a quote give one backslash here, and the quote is left
                    // for the next pass, which toggles bQuoted. Three give one backslash and a
                    // literal quote.
                    for (int i = 0; i < nSlashes / 2; i++)
                        strArg += '\\';
                    if (nSlashes % 2 != 0) {
                        strArg += '"';
                        ++p;
                    }
                } else {
                    for (int i = 0; i < nSlashes; i++)
                        strArg += '\\';
                }
            } else if (*p == '"') {
                bQuoted = !bQuoted;
                ++p;
            } else {
                strArg += *p++;
            }
        }
        // Added even when empty, so a pair of quotes with nothing between them counts as an
        // argument.
        args.Add(strArg);
    }
}

} // namespace

void CWinApp::ParseCommandLine(CCommandLineInfo& rCmdInfo)
{
    CStringArray args;
    SplitCommandLine(m_lpCmdLine, args);
    int nCount = (int)args.GetSize();
    for (int i = 0; i < nCount; i++) {
        LPCTSTR pszParam = args[i];
        // An empty argument has the terminator in first place and so is no flag.
        BOOL bFlag = pszParam[0] == '-' || pszParam[0] == '/';
        if (bFlag)
            ++pszParam;
        // Flags arrive without their leading sign: "-x" is passed as "x" with bFlag TRUE. The last
        // argument tells ParseParam that nothing follows.
        rCmdInfo.ParseParam(pszParam, bFlag, i == nCount - 1);
    }
}

BOOL CWinApp::ProcessShellCommand(CCommandLineInfo& rCmdInfo)
{
    switch (rCmdInfo.m_nShellCommand) {
    case CCommandLineInfo::FileNew:
        // the program's own handler of the command when it has one
        if (!OnCmdMsg(ID_FILE_NEW, CN_COMMAND, NULL, NULL))
            OnFileNew();
        // OnFileNew returns nothing, so success is judged by whether a main window exists now.
        return m_pMainWnd != NULL;
    case CCommandLineInfo::FileOpen:
        return OpenDocumentFile(rCmdInfo.m_strFileName) != NULL;
    case CCommandLineInfo::FileNothing:
        return TRUE;
    default:
        // printing and DDE are not part of the program
        return FALSE;
    }
}

BOOL CWinApp::Enable3dControls()
{
    return TRUE;
}

void CWinApp::LoadStdProfileSettings(UINT nMaxMRU)
{
    UNUSED(nMaxMRU);
    // Read through the profile functions, so the store must have been chosen with SetRegistryKey
    // before this runs.
    m_nNumPreviewPages = GetProfileInt("Settings", "PreviewPages", 0);
}

// ---- help ----------------------------------------------------------------------------------------

void CWinApp::WinHelp(DWORD_PTR dwData, UINT nCmd)
{
    // Help goes through the main window; without one the request is dropped.
    CWnd* pMainWnd = AfxGetMainWnd();
    if (pMainWnd != NULL)
        pMainWnd->WinHelp(dwData, nCmd);
}

BOOL AFXAPI AfxHelpEnabled()
{
    CWinApp* pApp = AfxGetApp();
    if (pApp == NULL)
        return FALSE;
    // asked for the handler only: nothing runs
    AFX_CMDHANDLERINFO info = {};
    CWnd* pMainWnd = AfxGetMainWnd();
    // The main window is asked first, then the application object; a handler in either is enough.
    if (pMainWnd != NULL && pMainWnd->m_hWnd != NULL && pMainWnd->OnCmdMsg(ID_HELP, CN_COMMAND, NULL, &info))
        return TRUE;
    return pApp->OnCmdMsg(ID_HELP, CN_COMMAND, NULL, &info);
}

BOOL CWinApp::ShowHelp(HWND hWndMain, DWORD_PTR dwData, UINT nCmd)
{
    // Needs m_pszHelpFilePath, which SetCurrentHandles derives from the module's path unless it is
    // set already.
    return ::WinHelpA(hWndMain, m_pszHelpFilePath, nCmd, dwData);
}

void CWinApp::OnHelpFinder() { WinHelp(0, HELP_FINDER); }

void CWinApp::OnHelpIndex() { WinHelp(0, HELP_INDEX); }

void CWinApp::OnHelpUsing() { WinHelp(0, HELP_HELPONHELP); }
