// Watches and drives OX's reminder windows from outside for the reminders' script test.
//   ox_reminder_probe wait <caption> <seconds>   waits for a visible window of the caption;
//                                                prints "window <x> <y>" or "none"
//   ox_reminder_probe count <caption>            prints "count <n>" (visible windows)
//   ox_reminder_probe text <caption> <id>        prints "text <the item's text>"
//   ox_reminder_probe point <caption> <id>       prints "point <x> <y>": the item's screen centre
//   ox_reminder_probe shot <caption> <name> [all]  a screenshot to build/shots/reminders/<name>.png
//                                                (with "all": every window of the caption)
//   ox_reminder_probe click <caption> <id>       the button's click (BN_CLICKED), as the dialog
//                                                manager sends it; prints "clicked"
//   ox_reminder_probe edit <caption> <id> <dialog caption> <seconds>  posts the button's click
//                                                (as a mouse click on it arrives: through the
//                                                queue, so a modal dialog it opens does not hold
//                                                the probe) and waits for a visible window of the
//                                                dialog caption; prints "dialog <x> <y> <reminder
//                                                window gone when it appeared: 0|1>" or "none"
//   ox_reminder_probe texts <caption> <id>       prints "text <the item's text>" for every
//                                                window of the caption
//   ox_reminder_probe type <caption> <id> <chars>  posts Home and then the characters to the
//                                                item, as typed keys arrive; prints "typed"
//   ox_reminder_probe post <caption> <id>        posts the button's click behind what was typed;
//                                                prints "posted"
//   ox_reminder_probe bmclick <caption> <id>     posts BM_CLICK to the button (a check box
//                                                toggles and tells the dialog); prints "posted"
//   ox_reminder_probe checked <caption> <id>     prints "checked <BM_GETCHECK>"
//   ox_reminder_probe newkey <main window title> brings OX's main window to the front and
//                                                presses Ctrl+Shift+T on the keyboard; prints
//                                                "pressed <0|1>" (1: the window was in front)
//   ox_reminder_probe gone <caption> <seconds>   prints "gone <0|1>"
//   ox_reminder_probe list <caption> <n> <seconds>  waits for n windows; prints "at <x> <y>" for
//                                                each, sorted by position
//   ox_reminder_probe settext <caption> <id> <text>  sets the item's text; prints "set"
//   ox_reminder_probe select <caption> <id> <index>  selects the combo box entry; prints "set"
//   ox_reminder_probe bytes -                    an automation client of "Orvex.Application":
//                                                ActionData of a new appointment set to 5 bytes,
//                                                then to a 2-D and an empty byte array; prints
//                                                "bytes <hex read back> <ActionDataString>" and
//                                                "after2d <hex>" and "afterempty <hex>"
//   ox_reminder_probe front <caption>            prints "front <1|0>": the foreground window has
//                                                the caption
//   ox_reminder_probe due <main window title> <record id>  queues the due message (1128) for the
//                                                id to OX's main window twice; prints
//                                                "queued <0|1>" when both have been handled
//   ox_reminder_probe signal <main window title> <message> <record id>  sends one of the timer's
//                                                messages (1128 due, 1130 finished) for the id to
//                                                OX's main window; prints "handled <0|1>" once
//                                                OX has handled it
//   ox_reminder_probe answernew <caption> <id> <seconds>  waits for a window of the caption
//                                                that was not there when the command began and
//                                                clicks its button with the mouse (a real click,
//                                                through the input queue) as soon as it shows;
//                                                prints "answered <ms from seen to clicked>
//                                                <window handle>" or "none"
//   ox_reminder_probe add <subject> <minutes> <lead> [answer <caption> <id> <seconds>]
//                                                an appointment of the running OX, saved as an
//                                                automation client saves it, starting the minutes
//                                                from now (negative: ago) and reminded the lead
//                                                before; prints "added <record id>" or "failed";
//                                                with "answer", then as answernew (the windows
//                                                there before the save are not new)
//   ox_reminder_probe postfinished <caption> <id> <main window title> <record id>  posts the
//                                                timer's finished message (1130) for the id to the
//                                                main window and the button's click behind it,
//                                                both while the program's thread is held, so both
//                                                wait in its queue (taken in order): the program
//                                                takes the signal first, and the click while it
//                                                handles it when it runs messages then; prints
//                                                "queued <0|1>"
//   ox_reminder_probe showreminder <0|1>         sets the running program's ShowReminder (its
//                                                root object, as a client sets it); prints
//                                                "set <ShowReminder read back: 0|1>" or "failed"
//   ox_reminder_probe datadir <folder>           sets the running program's DatabaseDirectory;
//                                                prints "set <DatabaseDirectory read back>" or
//                                                "failed"
//   ox_reminder_probe display <record id>        opens the appointment's dialog through the
//                                                running program's root object, as a client
//                                                does (Appointments.ItemByUniqueID, Display), and
//                                                waits until it has ended; prints "display <the
//                                                result: 0|1>" or "failed"
//   ox_reminder_probe quit <ProgID>              calls Quit on the running object of the class;
//                                                prints "quit <0|1>"
//   ox_reminder_probe popup <seconds> [gone]     waits for the time list that drops down under
//                                                a time field (a visible popup holding list 1025);
//                                                prints "popup <highlighted entry>" or "none"; with
//                                                "gone" waits for it to close: "gone <0|1>"
//   ox_reminder_probe above <caption> <seconds>  waits until a visible window of the caption lies
//                                                above OX's main window in the Z order; prints
//                                                "above <0|1>"
//   ox_reminder_probe activate <caption>         brings the window of the caption to the front;
//                                                prints "front <0|1>"
//   ox_reminder_probe box <caption> <seconds>    waits for a message box of the caption (a dialog
//                                                with a static text 0xFFFF); prints "box <text>"
//                                                (line breaks as "|") or "none"
//   ox_reminder_probe boxanswer <caption> <id>   posts the box's button click; prints "posted"
//                                                (box and boxanswer: "*" for a box of any caption)
//   ox_reminder_probe centre <caption> <main title>  "offset <dx> <dy>": the window's centre less
//                                                the main window's
//   ox_reminder_probe serve                      the commands above from standard input, one
//                                                a line (oxtest::ServeOrRun)
#include <windows.h>
#include <oleauto.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestKit.h"

namespace {

DISPID IdOf(IDispatch* p, const wchar_t* pszName)
{
    DISPID id = DISPID_UNKNOWN;
    LPOLESTR name = (LPOLESTR)pszName;
    p->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &id);
    return id;
}

HRESULT Get(IDispatch* p, const wchar_t* pszName, VARIANT* pResult)
{
    DISPPARAMS none = {NULL, NULL, 0, 0};
    return p->Invoke(IdOf(p, pszName), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET | DISPATCH_METHOD, &none,
                     pResult, NULL, NULL);
}

HRESULT Put(IDispatch* p, const wchar_t* pszName, VARIANT value)
{
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params = {&value, &named, 1, 1};
    return p->Invoke(IdOf(p, pszName), IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, NULL, NULL, NULL);
}

// The action data as hexadecimal bytes ("text:<...>" for a string).
std::string ActionDataText(IDispatch* pEntry)
{
    VARIANT v;
    ::VariantInit(&v);
    Get(pEntry, L"ActionData", &v);
    std::string text;
    if (v.vt == (VT_ARRAY | VT_UI1)) {
        LONG lo = 0, hi = -1;
        ::SafeArrayGetLBound(v.parray, 1, &lo);
        ::SafeArrayGetUBound(v.parray, 1, &hi);
        BYTE* pData = NULL;
        ::SafeArrayAccessData(v.parray, (void**)&pData);
        char sz[4];
        for (LONG i = 0; i <= hi - lo; i++) {
            snprintf(sz, sizeof sz, "%02X", pData[i]);
            text += sz;
        }
        ::SafeArrayUnaccessData(v.parray);
    } else if (v.vt == VT_BSTR) {
        char sz[256] = "";
        ::WideCharToMultiByte(CP_ACP, 0, v.bstrVal, -1, sz, sizeof sz, NULL, NULL);
        text = std::string("text:") + sz;
    } else
        text = "vt" + std::to_string(v.vt);
    ::VariantClear(&v);
    return text;
}

int ByteArrays()
{
    ::CoInitialize(NULL);
    CLSID clsid;
    IDispatch* pRoot = NULL;
    if (FAILED(::CLSIDFromProgID(L"Orvex.Application", &clsid)) ||
        FAILED(::CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, IID_IDispatch, (void**)&pRoot))) {
        printf("noserver\n");
        return 0;
    }
    VARIANT list, entry;
    ::VariantInit(&list);
    ::VariantInit(&entry);
    Get(pRoot, L"Appointments", &list);
    Get(list.pdispVal, L"Add", &entry);
    IDispatch* pEntry = entry.pdispVal;

    VARIANT bytes;
    bytes.vt = VT_ARRAY | VT_UI1;
    bytes.parray = ::SafeArrayCreateVector(VT_UI1, 0, 5);
    BYTE* pData = NULL;
    ::SafeArrayAccessData(bytes.parray, (void**)&pData);
    const BYTE five[] = {0x00, 0x7F, 0x80, 0xFF, 0x42};
    memcpy(pData, five, 5);
    ::SafeArrayUnaccessData(bytes.parray);
    Put(pEntry, L"ActionDataString", [] { VARIANT t; t.vt = VT_BSTR; t.bstrVal = ::SysAllocString(L"vorher"); return t; }());
    Put(pEntry, L"ActionData", bytes);
    VARIANT str;
    ::VariantInit(&str);
    Get(pEntry, L"ActionDataString", &str);
    printf("bytes %s [%ls]\n", ActionDataText(pEntry).c_str(), str.bstrVal != NULL ? str.bstrVal : L"");
    ::VariantClear(&str);
    ::VariantClear(&bytes);

    SAFEARRAYBOUND two[2] = {{2, 0}, {2, 0}};
    VARIANT square;
    square.vt = VT_ARRAY | VT_UI1;
    square.parray = ::SafeArrayCreate(VT_UI1, 2, two);
    Put(pEntry, L"ActionData", square);
    printf("after2d %s\n", ActionDataText(pEntry).c_str());
    ::VariantClear(&square);

    VARIANT empty;
    empty.vt = VT_ARRAY | VT_UI1;
    empty.parray = ::SafeArrayCreateVector(VT_UI1, 0, 0);
    Put(pEntry, L"ActionData", empty);
    printf("afterempty %s\n", ActionDataText(pEntry).c_str());
    ::VariantClear(&empty);

    ::VariantClear(&entry);
    ::VariantClear(&list);
    pRoot->Release();
    ::CoUninitialize();
    return 0;
}

// The running program's root object, as a client reaches it, with COM initialised; NULL (COM
// left and "failed" printed) when there is none.
IDispatch* RunningRoot()
{
    ::CoInitialize(NULL);
    CLSID clsid;
    IUnknown* pUnknown = NULL;
    IDispatch* pRoot = NULL;
    if (SUCCEEDED(::CLSIDFromProgID(L"Orvex.Application", &clsid)) && SUCCEEDED(::GetActiveObject(clsid, NULL, &pUnknown)))
        pUnknown->QueryInterface(IID_IDispatch, (void**)&pRoot);
    if (pUnknown != NULL)
        pUnknown->Release();
    if (pRoot == NULL) {
        printf("failed\n");
        ::CoUninitialize();
    }
    return pRoot;
}

// An appointment saved through the running program's root object, as a client saves it.
int AddAppointment(const char* pszSubject, int nMinutes, int nLead)
{
    IDispatch* pRoot = RunningRoot();
    if (pRoot == NULL)
        return 0;
    VARIANT list, entry, value;
    ::VariantInit(&list);
    ::VariantInit(&entry);
    ::VariantInit(&value);
    Get(pRoot, L"Appointments", &list);
    std::string id;
    if (list.vt == VT_DISPATCH && SUCCEEDED(Get(list.pdispVal, L"Add", &entry)) && entry.vt == VT_DISPATCH) {
        IDispatch* pEntry = entry.pdispVal;
        wchar_t szSubject[256];
        ::MultiByteToWideChar(CP_ACP, 0, pszSubject, -1, szSubject, 256);
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = ::SysAllocString(szSubject);
        Put(pEntry, L"Subject", v);
        ::VariantClear(&v);
        SYSTEMTIME now;
        ::GetLocalTime(&now);
        now.wSecond = now.wMilliseconds = 0;
        double dNow = 0;
        ::SystemTimeToVariantTime(&now, &dNow);
        v.vt = VT_DATE;
        v.date = dNow + nMinutes / 1440.0;
        Put(pEntry, L"Start", v);
        v.date += 30 / 1440.0;
        Put(pEntry, L"End", v);
        v.vt = VT_I4;
        v.lVal = nLead;
        Put(pEntry, L"ReminderMinutesBeforeStart", v);
        v.vt = VT_BOOL;
        v.boolVal = VARIANT_TRUE;
        Put(pEntry, L"Reminder", v);
        if (SUCCEEDED(Get(pEntry, L"Save", &value)) && value.vt == VT_BOOL && value.boolVal != VARIANT_FALSE) {
            ::VariantClear(&value);
            if (SUCCEEDED(Get(pEntry, L"UniqueID", &value)) && value.vt == VT_BSTR) {
                char sz[64] = "";
                ::WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, sz, sizeof sz, NULL, NULL);
                id = sz;
            }
        }
    }
    ::VariantClear(&value);
    ::VariantClear(&entry);
    ::VariantClear(&list);
    pRoot->Release();
    ::CoUninitialize();
    printf(id.empty() ? "failed\n" : "added %ld\n", atol(id.c_str()));
    return 0;
}

// A property of the running program's root object set as a client sets it, and read back.
int SetRootProperty(const wchar_t* pszName, VARIANT value)
{
    IDispatch* pRoot = RunningRoot();
    if (pRoot == NULL)
        return 0;
    VARIANT back;
    ::VariantInit(&back);
    if (FAILED(Put(pRoot, pszName, value)) || FAILED(Get(pRoot, pszName, &back)))
        printf("failed\n");
    else if (back.vt == VT_BOOL)
        printf("set %d\n", back.boolVal != VARIANT_FALSE ? 1 : 0);
    else if (back.vt == VT_BSTR) {
        char sz[MAX_PATH * 2] = "";
        ::WideCharToMultiByte(CP_ACP, 0, back.bstrVal, -1, sz, sizeof sz, NULL, NULL);
        printf("set %s\n", sz);
    } else
        printf("set vt%d\n", back.vt);
    ::VariantClear(&back);
    pRoot->Release();
    ::CoUninitialize();
    return 0;
}

// The appointment's dialog opened through the running program's root object (Display), as a
// client opens it; returns once the dialog has ended.
int DisplayAppointment(const char* pszRecordId)
{
    IDispatch* pRoot = RunningRoot();
    if (pRoot == NULL)
        return 0;
    VARIANT list, entry, result;
    ::VariantInit(&list);
    ::VariantInit(&entry);
    ::VariantInit(&result);
    BOOL bDone = FALSE;
    if (SUCCEEDED(Get(pRoot, L"Appointments", &list)) && list.vt == VT_DISPATCH) {
        wchar_t szId[32];
        ::MultiByteToWideChar(CP_ACP, 0, pszRecordId, -1, szId, 32);
        VARIANT id;
        id.vt = VT_BSTR;
        id.bstrVal = ::SysAllocString(szId);
        DISPPARAMS params = {&id, NULL, 1, 0};
        if (SUCCEEDED(list.pdispVal->Invoke(IdOf(list.pdispVal, L"ItemByUniqueID"), IID_NULL, LOCALE_USER_DEFAULT,
                                            DISPATCH_METHOD | DISPATCH_PROPERTYGET, &params, &entry, NULL, NULL)) &&
            entry.vt == VT_DISPATCH && entry.pdispVal != NULL && SUCCEEDED(Get(entry.pdispVal, L"Display", &result))) {
            bDone = TRUE;
            printf("display %d\n", result.vt == VT_BOOL && result.boolVal != VARIANT_FALSE ? 1 : 0);
        }
        ::VariantClear(&id);
    }
    if (!bDone)
        printf("failed\n");
    ::VariantClear(&result);
    ::VariantClear(&entry);
    ::VariantClear(&list);
    pRoot->Release();
    ::CoUninitialize();
    return 0;
}

// Ends the running object of the ProgID through its Quit method.
int QuitRunningObject(const char* pszProgId)
{
    ::CoInitialize(NULL);
    wchar_t szProgId[128];
    ::MultiByteToWideChar(CP_ACP, 0, pszProgId, -1, szProgId, 128);
    CLSID clsid;
    IUnknown* pUnknown = NULL;
    IDispatch* pObject = NULL;
    BOOL bQuit = FALSE;
    if (SUCCEEDED(::CLSIDFromProgID(szProgId, &clsid)) && SUCCEEDED(::GetActiveObject(clsid, NULL, &pUnknown)) &&
        SUCCEEDED(pUnknown->QueryInterface(IID_IDispatch, (void**)&pObject))) {
        VARIANT result;
        ::VariantInit(&result);
        bQuit = SUCCEEDED(Get(pObject, L"Quit", &result));
        pObject->Release();
    }
    if (pUnknown != NULL)
        pUnknown->Release();
    ::CoUninitialize();
    printf("quit %d\n", bQuit ? 1 : 0);
    return 0;
}

struct Search {
    const char* pszCaption;
    std::vector<HWND> found;
};

BOOL CALLBACK Collect(HWND hWnd, LPARAM lParam)
{
    Search* pSearch = (Search*)lParam;
    char szText[256];
    if (::IsWindowVisible(hWnd) && ::GetWindowTextA(hWnd, szText, sizeof szText) > 0 &&
        (strcmp(szText, pSearch->pszCaption) == 0 || strcmp(pSearch->pszCaption, "*") == 0))
        pSearch->found.push_back(hWnd);
    return TRUE;
}

std::vector<HWND> Find(const char* pszCaption)
{
    Search search{pszCaption, {}};
    ::EnumWindows(Collect, (LPARAM)&search);
    return search.found;
}

// The visible time list popup: a dialog whose only child is the list 1025.
HWND FindTimeList()
{
    struct Find {
        HWND hFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            char szClass[32] = "";
            HWND hList = ::GetDlgItem(hWnd, 1025);
            if (::IsWindowVisible(hWnd) && ::GetClassNameA(hWnd, szClass, sizeof szClass) > 0 &&
                strcmp(szClass, "#32770") == 0 && hList != NULL && ::GetWindowTextLengthA(hWnd) == 0) {
                char szListClass[32] = "";
                ::GetClassNameA(hList, szListClass, sizeof szListClass);
                if (_stricmp(szListClass, "ListBox") == 0) {
                    ((Find*)lParam)->hFound = hWnd;
                    return FALSE;
                }
            }
            return TRUE;
        }
    } find;
    ::EnumWindows(&Find::Each, (LPARAM)&find);
    return find.hFound;
}

// A visible message box of the caption: a dialog with the box's static text.
HWND FindBox(const char* pszCaption)
{
    for (HWND h : Find(pszCaption)) {
        char szClass[32] = "";
        ::GetClassNameA(h, szClass, sizeof szClass);
        if (strcmp(szClass, "#32770") == 0 && ::GetDlgItem(h, 0xFFFF) != NULL)
            return h;
    }
    return NULL;
}

HWND WaitFor(const char* pszCaption, int nSeconds)
{
    for (int waited = 0; waited <= (int)oxtest::Scaled(nSeconds * 10); waited++) {
        std::vector<HWND> found = Find(pszCaption);
        if (!found.empty())
            return found.front();
        ::Sleep(100);
    }
    return NULL;
}

// Waits for a window of the caption that is not one of those before and clicks its button with
// the mouse as soon as it shows.
int AnswerNewWindow(const std::vector<HWND>& before, const char* pszCaption, int nButton, int nSeconds)
{
    // Looked for every millisecond or so: the window's first moment on the screen counts.
    const DWORD dwEnd = ::GetTickCount() + oxtest::Scaled(nSeconds * 1000);
    HWND hNew = NULL;
    while (hNew == NULL && (LONG)(::GetTickCount() - dwEnd) < 0) {
        for (HWND h : Find(pszCaption))
            if (std::find(before.begin(), before.end(), h) == before.end())
                hNew = h;
        if (hNew == NULL)
            ::Sleep(1);
    }
    if (hNew == NULL) {
        printf("none\n");
        return 0;
    }
    LARGE_INTEGER frequency, seen, clicked;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&seen);
    RECT r = {0, 0, 0, 0};
    ::GetWindowRect(::GetDlgItem(hNew, nButton), &r);
    const int x = (r.left + r.right) / 2, y = (r.top + r.bottom) / 2;
    const int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    INPUT input[3] = {};
    for (INPUT& in : input) {
        in.type = INPUT_MOUSE;
        in.mi.dx = (LONG)((x * 65535LL + cx / 2) / (cx - 1));
        in.mi.dy = (LONG)((y * 65535LL + cy / 2) / (cy - 1));
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    input[1].mi.dwFlags = MOUSEEVENTF_LEFTDOWN | MOUSEEVENTF_ABSOLUTE;
    input[2].mi.dwFlags = MOUSEEVENTF_LEFTUP | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(3, input, sizeof(INPUT));
    ::QueryPerformanceCounter(&clicked);
    printf("answered %lld %p\n", (long long)((clicked.QuadPart - seen.QuadPart) * 1000 / frequency.QuadPart),
           (void*)hNew);
    return 0;
}

int Command(int argc, char** argv)
{
    if (argc < 3)
        return 2;
    if (strcmp(argv[1], "bytes") == 0)
        return ByteArrays();
    const std::string command = argv[1];
    const char* pszCaption = argv[2];
    if (command == "add" && argc >= 5) {
        const std::vector<HWND> before = argc >= 9 ? Find(argv[6]) : std::vector<HWND>();
        AddAppointment(argv[2], atoi(argv[3]), atoi(argv[4]));
        if (argc >= 9 && strcmp(argv[5], "answer") == 0)
            return AnswerNewWindow(before, argv[6], atoi(argv[7]), atoi(argv[8]));
        return 0;
    }
    if (command == "answernew" && argc >= 5)
        return AnswerNewWindow(Find(pszCaption), pszCaption, atoi(argv[3]), atoi(argv[4]));
    if (command == "postfinished" && argc >= 6) {
        HWND hWindow = WaitFor(pszCaption, 5);
        HWND hMain = ::FindWindowA("OrvexMainFrame", argv[4]);
        const int nButton = atoi(argv[3]);
        const DWORD dwThread = hMain != NULL ? ::GetWindowThreadProcessId(hMain, NULL) : 0;
        HANDLE hThread = dwThread != 0 ? ::OpenThread(THREAD_SUSPEND_RESUME, FALSE, dwThread) : NULL;
        const BOOL bHeld = hThread != NULL && ::SuspendThread(hThread) != (DWORD)-1;
        const BOOL bQueued = bHeld && hWindow != NULL && ::PostMessageA(hMain, 1130, 0, (LPARAM)atol(argv[5])) &&
                             ::PostMessageA(hWindow, WM_COMMAND, MAKEWPARAM(nButton, BN_CLICKED),
                                            (LPARAM)::GetDlgItem(hWindow, nButton));
        if (bHeld)
            ::ResumeThread(hThread);
        if (hThread != NULL)
            ::CloseHandle(hThread);
        printf("queued %d\n", bQueued ? 1 : 0);
        return 0;
    }
    if (command == "wait" && argc >= 4) {
        HWND hWnd = WaitFor(pszCaption, atoi(argv[3]));
        RECT r = {};
        if (hWnd != NULL)
            ::GetWindowRect(hWnd, &r);
        hWnd != NULL ? printf("window %ld %ld\n", r.left, r.top) : printf("none\n");
        return 0;
    }
    if (command == "front") {
        char szText[256] = "";
        ::GetWindowTextA(::GetForegroundWindow(), szText, sizeof szText);
        printf("front %d\n", strcmp(szText, pszCaption) == 0 ? 1 : 0);
        return 0;
    }
    if (command == "count") {
        printf("count %d\n", (int)Find(pszCaption).size());
        return 0;
    }
    if (command == "newkey") {
        HWND hMain = ::FindWindowA("OrvexMainFrame", pszCaption);
        if (hMain == NULL) {
            printf("pressed 0\n");
            return 0;
        }
        ::SetForegroundWindow(hMain);
        for (int waited = 0; waited < (int)oxtest::Scaled(50) && ::GetForegroundWindow() != hMain; waited++)
            ::Sleep(100);
        const BOOL bFront = ::GetForegroundWindow() == hMain;
        INPUT keys[6] = {};
        const WORD sequence[6] = {VK_CONTROL, VK_SHIFT, 'T', 'T', VK_SHIFT, VK_CONTROL};
        for (int i = 0; i < 6; i++) {
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wVk = sequence[i];
            keys[i].ki.dwFlags = i >= 3 ? KEYEVENTF_KEYUP : 0;
        }
        ::SendInput(6, keys, sizeof(INPUT));
        // (the keys go to the foreground window: not in front, the answer names the one that is)
        printf("pressed %d%s\n", bFront ? 1 : 0, bFront ? "" : (" " + oxtest::ForegroundText()).c_str());
        return 0;
    }
    if (command == "texts" && argc >= 4) {
        for (HWND h : Find(pszCaption)) {
            char szText[4096] = "";
            ::SendMessageA(::GetDlgItem(h, atoi(argv[3])), WM_GETTEXT, sizeof szText, (LPARAM)szText);
            printf("text %s\n", szText);
        }
        return 0;
    }
    if (command == "gone" && argc >= 4) {
        for (int waited = 0; waited <= (int)oxtest::Scaled(atoi(argv[3]) * 10); waited++) {
            if (Find(pszCaption).empty()) {
                printf("gone 1\n");
                return 0;
            }
            ::Sleep(100);
        }
        printf("gone 0\n");
        return 0;
    }
    if (command == "due" && argc >= 4) {
        // the main window by its class (its menu lives in the menu bar, not in the window)
        HWND hMain = ::FindWindowA("OrvexMainFrame", pszCaption);
        const LPARAM lId = (LPARAM)atol(argv[3]);
        // the first queued as the timer's callback queues it, the second sent and waited for, so
        // that both have been handled when the probe ends
        DWORD_PTR dwResult = 0;
        const BOOL bQueued = hMain != NULL && ::SendNotifyMessageA(hMain, 1128, 0, lId) &&
                             ::SendMessageTimeoutA(hMain, 1128, 0, lId, SMTO_NORMAL, 10000, &dwResult);
        printf("queued %d\n", bQueued ? 1 : 0);
        return 0;
    }
    if (command == "signal" && argc >= 5) {
        HWND hMain = ::FindWindowA("OrvexMainFrame", pszCaption);
        DWORD_PTR dwResult = 0;
        const BOOL bHandled = hMain != NULL && ::SendMessageTimeoutA(hMain, (UINT)atoi(argv[3]), 0, (LPARAM)atol(argv[4]),
                                                                     SMTO_NORMAL, 20000, &dwResult);
        printf("handled %d\n", bHandled ? 1 : 0);
        return 0;
    }
    if (command == "quit")
        return QuitRunningObject(pszCaption);
    if (command == "display")
        return DisplayAppointment(argv[2]);
    if (command == "showreminder") {
        VARIANT v;
        v.vt = VT_BOOL;
        v.boolVal = atoi(argv[2]) != 0 ? VARIANT_TRUE : VARIANT_FALSE;
        return SetRootProperty(L"ShowReminder", v);
    }
    if (command == "datadir") {
        wchar_t szFolder[MAX_PATH];
        ::MultiByteToWideChar(CP_ACP, 0, argv[2], -1, szFolder, MAX_PATH);
        VARIANT v;
        v.vt = VT_BSTR;
        v.bstrVal = ::SysAllocString(szFolder);
        const int nResult = SetRootProperty(L"DatabaseDirectory", v);
        ::VariantClear(&v);
        return nResult;
    }
    if (command == "popup") {
        const int nSeconds = atoi(pszCaption);
        const bool bGone = argc >= 4 && strcmp(argv[3], "gone") == 0;
        for (int waited = 0; waited <= nSeconds * 10; waited++) {
            HWND hPopup = FindTimeList();
            if (bGone && hPopup == NULL) {
                printf("gone 1\n");
                return 0;
            }
            if (!bGone && hPopup != NULL) {
                // the entry's minute (its item data): the list's text does not cross processes
                HWND hList = ::GetDlgItem(hPopup, 1025);
                const LRESULT nSel = ::SendMessageA(hList, LB_GETCURSEL, 0, 0);
                const LRESULT nMinute = nSel >= 0 ? ::SendMessageA(hList, LB_GETITEMDATA, (WPARAM)nSel, 0) : -1;
                if (nMinute >= 0)
                    printf("popup %02d:%02d\n", (int)(nMinute / 60), (int)(nMinute % 60));
                else
                    printf("popup\n");
                return 0;
            }
            ::Sleep(100);
        }
        printf(bGone ? "gone 0\n" : "none\n");
        return 0;
    }
    if (command == "above" && argc >= 4) {
        for (int waited = 0; waited <= atoi(argv[3]) * 10; waited++) {
            HWND hMain = ::FindWindowA("OrvexMainFrame", NULL);
            std::vector<HWND> found = Find(pszCaption);
            // above: met walking up the Z order from the main window
            for (HWND h = hMain != NULL ? ::GetWindow(hMain, GW_HWNDPREV) : NULL; h != NULL; h = ::GetWindow(h, GW_HWNDPREV))
                if (std::find(found.begin(), found.end(), h) != found.end()) {
                    printf("above 1\n");
                    return 0;
                }
            ::Sleep(100);
        }
        printf("above 0\n");
        return 0;
    }
    if (command == "box" && argc >= 4) {
        for (int waited = 0; waited <= atoi(argv[3]) * 10; waited++) {
            if (HWND hBox = FindBox(pszCaption)) {
                char szText[1024] = "";
                ::GetDlgItemTextA(hBox, 0xFFFF, szText, sizeof szText);
                for (char* p = szText; *p != '\0'; p++)
                    if (*p == '\n')
                        *p = '|';
                    else if (*p == '\r')
                        *p = ' ';
                printf("box %s\n", szText);
                return 0;
            }
            ::Sleep(100);
        }
        printf("none\n");
        return 0;
    }
    if (command == "boxanswer" && argc >= 4) {
        HWND hBox = FindBox(pszCaption);
        if (hBox != NULL)
            ::PostMessageA(hBox, WM_COMMAND, MAKEWPARAM(atoi(argv[3]), BN_CLICKED), (LPARAM)::GetDlgItem(hBox, atoi(argv[3])));
        printf(hBox != NULL ? "posted\n" : "none\n");
        return 0;
    }
    if (command == "list" && argc >= 5) {
        const size_t nWanted = (size_t)atoi(argv[3]);
        std::vector<HWND> found;
        for (int waited = 0; waited <= (int)oxtest::Scaled(atoi(argv[4]) * 10); waited++) {
            found = Find(pszCaption);
            if (found.size() >= nWanted)
                break;
            ::Sleep(100);
        }
        std::vector<std::pair<long, long>> places;
        for (HWND h : found) {
            RECT r;
            ::GetWindowRect(h, &r);
            places.push_back({r.left, r.top});
        }
        std::sort(places.begin(), places.end());
        for (const auto& p : places)
            printf("at %ld %ld\n", p.first, p.second);
        return 0;
    }
    HWND hWnd = WaitFor(pszCaption, 5);
    if (hWnd == NULL) {
        printf("none\n");
        return 0;
    }
    if (command == "activate") {
        ::SetForegroundWindow(hWnd);
        for (int waited = 0; waited < 50 && ::GetForegroundWindow() != hWnd; waited++)
            ::Sleep(100);
        printf("front %d\n", ::GetForegroundWindow() == hWnd ? 1 : 0);
        return 0;
    }
    if (command == "centre" && argc >= 4) {
        HWND hMain = ::FindWindowA("OrvexMainFrame", argv[3]);
        RECT r = {}, m = {};
        ::GetWindowRect(hWnd, &r);
        ::GetWindowRect(hMain, &m);
        printf("offset %ld %ld\n", (r.left + r.right) / 2 - (m.left + m.right) / 2, (r.top + r.bottom) / 2 - (m.top + m.bottom) / 2);
        return 0;
    }
    if (command == "point" && argc >= 4) {
        RECT r = {0, 0, 0, 0};
        HWND hItem = ::GetDlgItem(hWnd, atoi(argv[3]));
        if (hItem != NULL && ::GetWindowRect(hItem, &r))
            printf("point %ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
        else
            printf("none\n");
    } else if (command == "text" && argc >= 4) {
        char szText[4096] = "";
        ::SendMessageA(::GetDlgItem(hWnd, atoi(argv[3])), WM_GETTEXT, sizeof szText, (LPARAM)szText);
        printf("text %s\n", szText);
    } else if (command == "shot" && argc >= 4) {
        ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        ::Sleep(300); // the painting happens in OX's process
        RECT r;
        ::GetWindowRect(hWnd, &r);
        if (argc >= 5 && strcmp(argv[4], "all") == 0) {
            for (HWND h : Find(pszCaption)) {
                RECT other;
                ::GetWindowRect(h, &other);
                ::UnionRect(&r, &r, &other);
            }
            r.left = r.top = 0;
        }
        HDC screen = ::GetDC(NULL);
        std::string path = oxtest::SaveShot(screen, r.left, r.top, r.right - r.left, r.bottom - r.top, "reminders", argv[3]);
        ::ReleaseDC(NULL, screen);
        printf("shot %s\n", path.empty() ? "failed" : "ok");
    } else if (command == "click" && argc >= 4) {
        const int nId = atoi(argv[3]);
        ::SendMessageA(hWnd, WM_COMMAND, MAKEWPARAM(nId, BN_CLICKED), (LPARAM)::GetDlgItem(hWnd, nId));
        printf("clicked\n");
    } else if (command == "edit" && argc >= 6) {
        ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(atoi(argv[3]), BN_CLICKED), (LPARAM)::GetDlgItem(hWnd, atoi(argv[3])));
        for (int waited = 0; waited <= (int)oxtest::Scaled(atoi(argv[5]) * 50); waited++) {
            std::vector<HWND> dialogs = Find(argv[4]);
            if (!dialogs.empty()) {
                // looked at right after the dialog was seen: the reminder window must be gone
                const BOOL bGone = !::IsWindow(hWnd) || !::IsWindowVisible(hWnd);
                RECT r;
                ::GetWindowRect(dialogs.front(), &r);
                printf("dialog %ld %ld %d\n", r.left, r.top, bGone ? 1 : 0);
                return 0;
            }
            ::Sleep(20);
        }
        printf("none\n");
    } else if (command == "type" && argc >= 5) {
        HWND hItem = ::GetDlgItem(hWnd, atoi(argv[3]));
        ::PostMessageA(hItem, WM_KEYDOWN, VK_HOME, 0);
        for (const char* p = argv[4]; *p != '\0'; p++)
            ::PostMessageA(hItem, WM_CHAR, (WPARAM)(unsigned char)*p, 0);
        printf("typed\n");
    } else if (command == "bmclick" && argc >= 4) {
        ::PostMessageA(::GetDlgItem(hWnd, atoi(argv[3])), BM_CLICK, 0, 0);
        printf("posted\n");
    } else if (command == "checked" && argc >= 4) {
        printf("checked %d\n", (int)::SendDlgItemMessageA(hWnd, atoi(argv[3]), BM_GETCHECK, 0, 0));
    } else if (command == "post" && argc >= 4) {
        ::PostMessageA(hWnd, WM_COMMAND, MAKEWPARAM(atoi(argv[3]), BN_CLICKED), (LPARAM)::GetDlgItem(hWnd, atoi(argv[3])));
        printf("posted\n");
    } else if (command == "select" && argc >= 5) {
        ::SendDlgItemMessageA(hWnd, atoi(argv[3]), CB_SETCURSEL, (WPARAM)atoi(argv[4]), 0);
        printf("set\n");
    } else if (command == "settext" && argc >= 5) {
        ::SetDlgItemTextA(hWnd, atoi(argv[3]), argv[4]);
        printf("set\n");
    } else
        return 2;
    return 0;
}

} // namespace

int main(int argc, char** argv) { return oxtest::ServeOrRun(argc, argv, Command); }
