/*
 * Loads an outside application's users and actions and calls its methods through automation. The
 * public calls hand their arguments to CallMethod, which uses the held connection on the creating
 * thread and a temporary one on other threads. Both kinds come from MakeConnection, which tries a
 * running instance, then StartServer, then creation by COM. One start lock, shared by all
 * instances of the class, covers the search and the start. The action list has its own lock, taken
 * while it is searched or emptied.
 */
#include "CLinkedApplication.h"

#include <afxdisp.h>
#include <afxmt.h>
#include <shellapi.h>

#include "CRegistrySubkeyList.h"
#include "MfxWindows.h"

namespace {

// A user name from the name of a users file: without its last 4 characters (".rbi"), at most 8
// characters.
CString UserOfFile(const CString& strFile)
{
    // "marianne01.rbi" gives "marianne01" and then "marianne"; a name of 4 characters or fewer
    // gives an empty string.
    return strFile.Left(strFile.GetLength() > 4 ? strFile.GetLength() - 4 : 0).Left(8);
}

// Releases what a connection holds; the last Release's result.
ULONG ReleaseConnection(LPUNKNOWN& pUnknown, LPDISPATCH& pDispatch)
{
    ULONG nResult = 0;
    if (pDispatch != NULL)
        nResult = pDispatch->Release();
    if (pUnknown != NULL)
        nResult = pUnknown->Release();
    // Clearing the caller's pointers makes a second call harmless: it releases nothing and answers
    // 0.
    pDispatch = NULL;
    pUnknown = NULL;
    return nResult;
}

// Argument lists of the four methods.
const BYTE kRecordParams[] = VTS_BSTR VTS_BSTR VTS_DISPATCH;
// The order here must match the arguments that ExecuteAction passes, because CallMethod reads them
// untyped from its variable argument list.
const BYTE kExecuteParams[] = VTS_BSTR VTS_DISPATCH VTS_I4 VTS_VARIANT;
const BYTE kActionDataParams[] = VTS_BSTR VTS_PVARIANT VTS_DISPATCH VTS_I4;

// The server start's waits: after the start, and between the tries that look for it.
const DWORD kStartWait = 4000;
const DWORD kRetryWait = 500;
// Without a window class the wait can reach 4000 + 20 * 500 = 14000 ms before StartServer gives
// up.
const int kRetries = 20;

// Looking for a running application and starting it is one step for one thread at a time: two
// threads that both found it not running (two of its actions due at once, each on a thread of
// its own) would each start an instance of it. The second finds the first one's instance.
CCriticalSection g_startLock;

} // namespace

CLinkedApplication::CLinkedApplication(LPCTSTR lpszId, LPCTSTR lpszAppsKey)
    : m_strId(lpszId), m_actions(10), m_bStarted(0), m_pDispatch(NULL), m_pUnknown(NULL), m_strAppsKey(lpszAppsKey),
      m_dwHomeThread(::GetCurrentThreadId())
{
}

CLinkedApplication::~CLinkedApplication()
{
    // Releases the held interface pointers, so the object should be destroyed on the thread that
    // created it, while COM is still initialised there.
    Disconnect();
    RemoveAllActions();
    m_users.RemoveAll();
}

CString CLinkedApplication::GetKeyPath() const { return m_strAppsKey + "\\" + m_strId; }

BOOL CLinkedApplication::LoadUsers()
{
    // Emptied first, so that loading again replaces the users instead of adding them twice.
    m_users.RemoveAll();
    if (!m_strUsersDir.IsEmpty()) {
        CString strDir = m_strUsersDir;
        if (strDir.Right(1) != "\\")
            strDir += "\\";
        WIN32_FIND_DATAA find;
        HANDLE hFind = ::FindFirstFileA(strDir + "*.rbi", &find);
        if (hFind != INVALID_HANDLE_VALUE) {
            do {
                // A directory whose name happens to end in ".rbi" is not a user.
                if ((find.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0)
                    m_users.AddTail(UserOfFile(find.cFileName));
            } while (::FindNextFileA(hFind, &find));
            ::FindClose(hFind);
        }
    } else if (!m_strAppsKey.IsEmpty()) {
        // AddTail takes a non-const list but only copies its strings. The list belongs to keys,
        // which must therefore live until the copy is made.
        CRegistrySubkeyList keys(HKEY_CURRENT_USER, 0);
        m_users.AddTail(const_cast<CStringList*>(&keys.Collect(GetKeyPath() + "\\Users")));
    }
    return !m_users.IsEmpty();
}

void CLinkedApplication::LoadActions()
{
    RemoveAllActions();
    if (m_strAppsKey.IsEmpty())
        return;
    const CString strActions = GetKeyPath() + "\\Actions";
    CRegistrySubkeyList keys(HKEY_CURRENT_USER, 0);
    // A reference to the list inside keys; the reads in the loop go through the same object and
    // must leave that list as it is.
    const CStringList& ids = keys.Collect(strActions);
    for (POSITION pos = ids.GetHeadPosition(); pos != NULL;) {
        const CString strActionId = ids.GetNext(pos);
        const CString strKey = strActions + "\\" + strActionId;
        const CString strField = strKey + "\\Field";
        CLinkedAction* pAction = new CLinkedAction;
        pAction->m_strId = strActionId;
        keys.ReadString(strKey, "Title", pAction->m_strTitle);
        pAction->m_nPictureId = (int)keys.ReadDwordDefault(strKey, "CtlPicID", 0);
        // Just the value 1 switches this on; a missing value or any other number leaves it 0.
        pAction->m_bAskForData = keys.ReadDwordDefault(strKey, "QuestAppData", 0) == 1;
        CString strType;
        // The comparison is case-sensitive, and a missing type means text.
        pAction->m_bBinaryData = keys.ReadString(strKey, "AppDataType", strType) && strType == "BIN";
        // Without a label the entry dialogs have no field to describe, so the button and filter
        // keep their empty defaults.
        if (keys.ReadString(strField, "Label", pAction->m_strParameterLabel)) {
            pAction->m_bSelectButton = keys.ReadDwordDefault(strField, "UseSelectButton", 0) == 1;
            keys.ReadString(strField, "SelectFilter", pAction->m_strSelectFilter);
        }
        AddAction(pAction);
    }
}

void CLinkedApplication::AddAction(CLinkedAction* pAction)
{
    // Replaces whatever owner the action was built with, so the back pointer matches the list that
    // will delete it.
    pAction->m_pApplication = this;
    m_actions.AddTail(pAction);
}

CLinkedAction* CLinkedApplication::FindAction(LPCTSTR lpszId) const
{
    // The lock covers the search alone. The returned pointer is good only until RemoveAllActions,
    // so callers must not keep it across a reload.
    CSingleLock lock(m_actions.GetLock(), TRUE);
    for (POSITION pos = m_actions.GetHeadPosition(); pos != NULL;) {
        CLinkedAction* pAction = m_actions.GetNext(pos);
        if (pAction->m_strId == lpszId)
            return pAction;
    }
    return NULL;
}

void CLinkedApplication::RemoveAllActions()
{
    CSingleLock lock(m_actions.GetLock(), TRUE);
    while (!m_actions.IsEmpty())
        delete m_actions.RemoveHead();
}

// ---- automation ------------------------------------------------------------------------------------

BOOL CLinkedApplication::Connect()
{
    // The held pointers belong to the home thread's apartment, so other threads are turned away
    // before the members are even read.
    if (::GetCurrentThreadId() != m_dwHomeThread)
        return FALSE;
    if (m_pDispatch != NULL && m_pUnknown != NULL)
        return TRUE;
    return MakeConnection(m_bStarted, m_pUnknown, m_pDispatch);
}

ULONG CLinkedApplication::Disconnect()
{
    // Unlike Connect, this does not check the thread; call it on the creating thread.
    m_bStarted = 0;
    return ReleaseConnection(m_pUnknown, m_pDispatch);
}

BOOL CLinkedApplication::MakeConnection(int& bStarted, LPUNKNOWN& pUnknown, LPDISPATCH& pDispatch)
{
    // The outputs are reset first, so each failing return leaves the caller with nothing to
    // release.
    bStarted = 0;
    pUnknown = NULL;
    pDispatch = NULL;
    if (m_strProgId.IsEmpty())
        return FALSE;
    BSTR bstrProgId = m_strProgId.AllocSysString();
    CLSID clsid;
    const HRESULT hr = ::CLSIDFromProgID(bstrProgId, &clsid);
    ::SysFreeString(bstrProgId);
    if (FAILED(hr))
        return FALSE;
    {
        // Held through the whole start, including its waits, so a second thread looks for the
        // running object only after the first has finished.
        CSingleLock lock(&g_startLock, TRUE);
        if ((SUCCEEDED(::GetActiveObject(clsid, NULL, &pUnknown)) && pUnknown != NULL) || StartServer(clsid, &pUnknown))
            bStarted = 1;
    }
    // Reached when nothing is running and the start failed, for example because the program's
    // window exists without a registered object.
    if (!bStarted && FAILED(::CoCreateInstance(clsid, NULL, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER | CLSCTX_LOCAL_SERVER,
                                                IID_IUnknown, (void**)&pUnknown)))
        pUnknown = NULL;
    if (pUnknown == NULL)
        return FALSE;
    if (FAILED(pUnknown->QueryInterface(IID_IDispatch, (void**)&pDispatch)) || pDispatch == NULL) {
        pDispatch = NULL;
        // The IUnknown was obtained but is of no use without IDispatch; releasing it here keeps a
        // failed attempt from leaking a reference.
        ReleaseConnection(pUnknown, pDispatch);
        bStarted = 0;
        return FALSE;
    }
    return TRUE;
}

BOOL CLinkedApplication::StartServer(REFCLSID clsid, LPUNKNOWN* ppUnknown)
{
    *ppUnknown = NULL;
    // Starting the program again would only open a second instance; the caller falls back to
    // creation by COM.
    if (!m_strWindowClass.IsEmpty() && ::FindWindowA(m_strWindowClass, NULL) != NULL)
        return FALSE;

    // The server's program: a ".OVL" registered there is started as the ".EXE" of that name.
    LPOLESTR pszClsid = NULL;
    if (FAILED(::StringFromCLSID(clsid, &pszClsid)))
        return FALSE;
    const CString strKey = "CLSID\\" + CString(pszClsid) + "\\LocalServer32";
    ::CoTaskMemFree(pszClsid);
    char szPath[MAX_PATH + 1] = "";
    LONG cbPath = sizeof szPath;
    // Reads the key's default value, the server's command; cbPath goes in as the buffer size.
    if (::RegQueryValueA(HKEY_CLASSES_ROOT, strKey, szPath, &cbPath) != ERROR_SUCCESS)
        return FALSE;
    CString strPath = szPath;
    // "C:\App\PROG.OVL" has 15 characters: the first 12, up to and including the dot, are kept and
    // "EXE" is added.
    if (strPath.GetLength() >= 4 && strPath.Right(4).CompareNoCase(".OVL") == 0)
        strPath = strPath.Left(strPath.GetLength() - 3) + "EXE";
    // ShellExecute reports success with a value above 32; smaller values are error codes.
    if ((INT_PTR)::ShellExecuteA(NULL, NULL, strPath, NULL, NULL, SW_SHOWNORMAL) <= 32)
        return FALSE;

    // The server registers its running object once it is up.
    ::Sleep(kStartWait);
    MfxPumpWaitingMessages();
    HRESULT hr;
    if (!m_strWindowClass.IsEmpty()) {
        // With a window class the window is the sign that the server is up, so the object is asked
        // for just once afterwards. Without one, the object itself is polled.
        for (int i = 0; i < kRetries && ::FindWindowA(m_strWindowClass, NULL) == NULL; ++i)
            ::Sleep(kRetryWait);
        hr = ::GetActiveObject(clsid, NULL, ppUnknown);
    } else {
        hr = ::GetActiveObject(clsid, NULL, ppUnknown);
        for (int i = 0; i < kRetries && FAILED(hr); ++i) {
            ::Sleep(kRetryWait);
            hr = ::GetActiveObject(clsid, NULL, ppUnknown);
        }
    }
    if (FAILED(hr) || *ppUnknown == NULL) {
        *ppUnknown = NULL;
        return FALSE;
    }
    return TRUE;
}

int CLinkedApplication::CallMethod(LPCOLESTR lpszMethod, const BYTE* pbParams, ...)
{
    // The creating thread uses the held connection; any other thread one of its own for this call.
    const BOOL bHome = ::GetCurrentThreadId() == m_dwHomeThread;
    int bStarted = 0;
    LPUNKNOWN pUnknown = NULL;
    LPDISPATCH pDispatch = NULL;
    if (bHome) {
        if (!Connect())
            return 0;
        // Borrowed from the member without AddRef, so it must not be released at the end of this
        // call.
        pDispatch = m_pDispatch;
    } else if (!MakeConnection(bStarted, pUnknown, pDispatch))
        return 0;

    int nResult = 0;
    DISPID dispid = DISPID_UNKNOWN;
    LPOLESTR pszName = const_cast<LPOLESTR>(lpszMethod);
    // The method is looked up by name on each call; an application that lacks it makes the call
    // answer 0.
    if (SUCCEEDED(pDispatch->GetIDsOfNames(IID_NULL, &pszName, 1, LOCALE_SYSTEM_DEFAULT, &dispid))) {
        // The driver borrows the IDispatch: the connection keeps its reference.
        COleDispatchDriver driver(pDispatch, FALSE);
        va_list args;
        va_start(args, pbParams);
        try {
            driver.InvokeHelperV(dispid, DISPATCH_METHOD, VT_EMPTY, NULL, pbParams, args);
            // Reached only when the invocation threw nothing. The method's own return value is not
            // requested (VT_EMPTY).
            nResult = 1;
        } catch (COleDispatchException* e) {
            // MFC exceptions caught by pointer must be deleted by the handler. This one carries an
            // error raised by the method, the next a failed call.
            e->Delete();
        } catch (COleException* e) {
            e->Delete();
        }
        va_end(args);
        driver.DetachDispatch();
    }
    // Only the temporary connection ends here; the home thread's stays for the next call.
    if (!bHome)
        ReleaseConnection(pUnknown, pDispatch);
    return nResult;
}

int CLinkedApplication::AddContToRec(LPCTSTR lpszRecordNumber, LPCTSTR lpszDbPath, LPDISPATCH pEntry)
{
    // The database path goes first, the reverse of this method's own parameter order.
    return CallMethod(L"OXAddContToRec", kRecordParams, lpszDbPath, lpszRecordNumber, pEntry);
}

int CLinkedApplication::JumpToRec(LPCTSTR lpszRecordNumber, LPCTSTR lpszDbPath, LPDISPATCH pEntry)
{
    return CallMethod(L"OXJumpToRec", kRecordParams, lpszDbPath, lpszRecordNumber, pEntry);
}

int CLinkedApplication::ExecuteAction(LPCTSTR lpszAction, const VARIANT& data, LPDISPATCH pEntry, long nNumber)
{
    // VTS_VARIANT expects a pointer in the argument list, although the method receives the variant
    // by value.
    return CallMethod(L"OXExecuteAction", kExecuteParams, lpszAction, pEntry, nNumber, &data);
}

int CLinkedApplication::GetActionData(LPCTSTR lpszAction, VARIANT& data, LPDISPATCH pEntry, long nNumber)
{
    // VTS_PVARIANT passes the caller's own variant, so changes made by the application arrive in
    // data.
    return CallMethod(L"OXGetActionData", kActionDataParams, lpszAction, &data, pEntry, nNumber);
}
