/*
 * Registers the control classes with COM from libraries loaded into the test process, hosts the
 * controls in a dialog that records their events as lines of text, drives them with real mouse and
 * keyboard input, and reads back properties, text and pixels. The table g_served carries the load
 * and registration state between serving and revoking. Classes have to be served, or be in the
 * registry, before a dialog with these controls is made. Input goes through the system's own
 * queue, so the target window should be in front first; the input helpers pump messages through
 * Settle before they return.
 */
#include "QzTestSupport.h"

#include <gtest/gtest.h>

#include <string.h>

#include "FrameTestSupport.h"
#include "TestKit.h"

namespace qztest {

namespace {

// One control library and the state of its class. hModule stays set once the library is loaded,
// while dwCookie is 0 whenever the class is not registered with COM.
struct Served {
    const char* pszDll;
    const CLSID* pClsid;
    HMODULE hModule;
    DWORD dwCookie;
};

Served g_served[] = {
    {QZ_DEDIT_DLL, &CLSID_QzDEdit, NULL, 0},
    {QZ_MONTH_DLL, &CLSID_QzMonth, NULL, 0},
    {QZ_MDAY_DLL, &CLSID_QzMultiDay, NULL, 0},
    {QZ_CALEND_DLL, &CLSID_QzCalendar, NULL, 0},
};

} // namespace

// May be called repeatedly: a loaded library is not loaded again and a class with a cookie is
// skipped. On failure the entries before the failing one stay registered, and a later call carries
// on from there.
bool ServeClasses()
{
    for (Served& served : g_served) {
        if (served.hModule == NULL)
            served.hModule = LoadLibraryA(served.pszDll);
        if (served.hModule == NULL)
            return false;
        if (served.dwCookie != 0)
            continue;
        auto pfnGet = (HRESULT(WINAPI*)(REFCLSID, REFIID, void**))GetProcAddress(served.hModule, "DllGetClassObject");
        IUnknown* pFactory = NULL;
        if (pfnGet == NULL || FAILED(pfnGet(*served.pClsid, IID_IClassFactory, (void**)&pFactory)))
            return false;
        HRESULT hr = CoRegisterClassObject(*served.pClsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE,
                                           &served.dwCookie);
        // COM holds its own reference after a successful registration, so the local one is
        // released whether or not the call worked.
        pFactory->Release();
        if (FAILED(hr))
            return false;
    }
    return true;
}

void RevokeClasses()
{
    for (Served& served : g_served) {
        if (served.dwCookie != 0)
            CoRevokeClassObject(served.dwCookie);
        // Clearing the cookie makes a second revoke do nothing and lets ServeClasses register the
        // class again. The module handle is kept.
        served.dwCookie = 0;
    }
}

HMODULE Library(const char* pszDll) { return GetModuleHandleA(pszDll); }

// E_FAIL stands for a library that is not loaded or lacks the export, which keeps that case apart
// from the S_OK and S_FALSE a library answers with.
HRESULT CanUnloadNow(const char* pszDll)
{
    HMODULE hModule = Library(pszDll);
    auto pfn = hModule != NULL ? (HRESULT(WINAPI*)())GetProcAddress(hModule, "DllCanUnloadNow") : NULL;
    return pfn != NULL ? pfn() : E_FAIL;
}

// ---- the recording dialog ----------------------------------------------------------------------

BOOL CQzHost::Make()
{
    if (!Create(m_nTemplate))
        return FALSE;
    ShowWindow(SW_SHOW);
    Settle();
    return TRUE;
}

// The values are recorded as they arrive, before any of them is changed, for example "datechanged
// 1002 0 31.1.2024". The day and month overrides come next and the correction last, so the
// correction works on the overridden date. An override of 0 means leave the value alone.
void CQzHost::DateChanged(UINT id, short* pUnused, short* pDay, short* pMonth, short* pYear)
{
    Record("datechanged " + std::to_string(id) + " " + std::to_string(*pUnused) + " " + std::to_string(*pDay) + "." +
           std::to_string(*pMonth) + "." + std::to_string(*pYear));
    if (m_nWriteDay != 0)
        *pDay = m_nWriteDay;
    if (m_nWriteMonth != 0)
        *pMonth = m_nWriteMonth;
    if (m_bCorrectDay) {
        static const int days[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
        bool bLeap = (*pYear % 4 == 0 && *pYear % 100 != 0) || *pYear % 400 == 0;
        // The table gives February 29 days, and a year that is not a leap year gets 28 instead.
        // Day 31 of month 2 thus becomes 28 in 2023, 29 in 2024 and 28 in 1900, which divides by
        // 100 but not by 400.
        int nLast = *pMonth == 2 && !bLeap ? 28 : days[(*pMonth - 1) % 12];
        while (*pDay > nLast)
            (*pDay)--;
    }
}

void CQzHost::DayClicked(UINT id, short* pDay)
{
    Record("clicked " + std::to_string(id) + " " + std::to_string(*pDay));
    if (!m_bDestroyOnDayClicked)
        return;
    CWnd* pCtl = GetDlgItem(id);
    // Year and month are read before DestroyWindow, because the control cannot be asked
    // afterwards. The date is packed into one number: 15 March 2024 becomes 20240315.
    m_nPicked = GetShort(pCtl, QZ_MONTH_YEAR) * 10000L + GetShort(pCtl, QZ_MONTH_MONTH) * 100L + *pDay;
    DestroyWindow(); // the control and its window go while the control raises the event
}

// The control id is a template argument, so each control gets its own handler instance that knows
// who raised the event. The VTS list has to match the handler's parameters, since MFC builds the
// call from it.
#define QZ_DEDIT_EVENTS(id)                                                                                \
    ON_EVENT(CQzHost, id, QZ_DEDIT_EV_DROPDOWN, OnDropDown<id>, VTS_NONE)                                  \
    ON_EVENT(CQzHost, id, QZ_DEDIT_EV_SPIN, OnSpin<id>, VTS_I2)                                            \
    ON_EVENT(CQzHost, id, QZ_DEDIT_EV_CHANGE, OnChange<id>, VTS_NONE)
#define QZ_MONTH_EVENTS(id)                                                                                \
    ON_EVENT(CQzHost, id, QZ_MONTH_EV_DATECHANGED, OnDateChanged<id>, VTS_PI2 VTS_PI2 VTS_PI2 VTS_PI2)     \
    ON_EVENT(CQzHost, id, QZ_MONTH_EV_DAYHOVER, OnDayHover<id>, VTS_PI2)                                   \
    ON_EVENT(CQzHost, id, QZ_MONTH_EV_DAYCLICKED, OnDayClicked<id>, VTS_PI2)                               \
    ON_EVENT(CQzHost, id, QZ_EV_CLICK, OnClick<id>, VTS_NONE)                                              \
    ON_EVENT(CQzHost, id, QZ_EV_KEYDOWN, OnKeyDown<id>, VTS_PI2 VTS_I2)

// A control's events reach the dialog only if its id is listed here.
BEGIN_EVENTSINK_MAP(CQzHost, CDialog)
QZ_DEDIT_EVENTS(IDC_QZ_DATE)
QZ_DEDIT_EVENTS(IDC_QZ_TIME)
QZ_DEDIT_EVENTS(IDC_QZ_DISABLED)
QZ_MONTH_EVENTS(IDC_QZ_MONTH)
QZ_MONTH_EVENTS(IDC_QZ_MONTH1)
QZ_MONTH_EVENTS(IDC_QZ_MONTH2)
END_EVENTSINK_MAP()

std::vector<std::string> Without(const std::vector<std::string>& events, const std::string& strWord)
{
    // The word is compared together with the space after it, so "change" drops "change 1015" but
    // keeps "changed 1015".
    std::vector<std::string> rest;
    for (const std::string& str : events)
        if (str.compare(0, strWord.size() + 1, strWord + " ") != 0)
            rest.push_back(str);
    return rest;
}

std::vector<std::string> Of(const std::vector<std::string>& events, UINT nID)
{
    std::vector<std::string> of;
    std::string strId = " " + std::to_string(nID);
    for (const std::string& str : events) {
        size_t n = str.find(strId);
        // The id must end at a space or at the end of the line, so 1002 does not match " 10021".
        // Only the first place where the id's digits follow a space is looked at.
        if (n != std::string::npos && (n + strId.size() == str.size() || str[n + strId.size()] == ' '))
            of.push_back(str);
    }
    return of;
}

// ---- properties --------------------------------------------------------------------------------

short GetShort(CWnd* pCtl, DISPID dispid)
{
    // The caller gets this preset value if GetProperty leaves n untouched.
    short n = -32768;
    pCtl->GetProperty(dispid, VT_I2, &n);
    return n;
}

long GetLong(CWnd* pCtl, DISPID dispid)
{
    long n = -1;
    pCtl->GetProperty(dispid, VT_I4, &n);
    return n;
}

void SetShort(CWnd* pCtl, DISPID dispid, short n) { pCtl->SetProperty(dispid, VT_I2, n); }
void SetLong(CWnd* pCtl, DISPID dispid, long n) { pCtl->SetProperty(dispid, VT_I4, n); }
void SetBool(CWnd* pCtl, DISPID dispid, BOOL b) { pCtl->SetProperty(dispid, VT_BOOL, b); }

std::string WindowText(CWnd* pWnd)
{
    // Longer text is cut to 127 characters plus the terminator.
    char sz[128] = "";
    ::GetWindowTextA(pWnd->m_hWnd, sz, sizeof(sz));
    return sz;
}

// ---- input -------------------------------------------------------------------------------------

void Settle()
{
    // Each round waits up to 20 ms for input and then handles what is queued. The first round
    // never ends the loop, so messages that follow from the first batch get a second chance; after
    // three rounds it returns even if the queue is still busy.
    for (int i = 0; i < 3; i++) {
        MSG msg;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 20, QS_ALLINPUT);
        framestest::RunToIdle();
        if (!::PeekMessageA(&msg, NULL, 0, 0, PM_NOREMOVE) && i > 0)
            break;
    }
}

// Returns true as soon as the top-level window is in the foreground, and false after 20 attempts.
// The window stays topmost in either case.
bool BringToFront(CWnd* pWnd)
{
    HWND hTop = ::GetAncestor(pWnd->m_hWnd, GA_ROOT);
    // above the windows of other programs on the shared desktop, where the real mouse clicks
    ::SetWindowPos(hTop, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    // Windows of tests in other prefixes share the display and can take the activation at the
    // same moment: ask again a few times before giving up.
    for (int attempt = 0; attempt < 20; attempt++) {
        ::SetForegroundWindow(hTop);
        ::SetActiveWindow(hTop);
        Settle();
        if (::GetForegroundWindow() == hTop)
            return true;
        ::MsgWaitForMultipleObjects(0, NULL, FALSE, 50, QS_ALLINPUT);
    }
    return false;
}

namespace {

void SendMouse(DWORD dwFlags, POINT ptScreen)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    int cx = ::GetSystemMetrics(SM_CXSCREEN), cy = ::GetSystemMetrics(SM_CYSCREEN);
    // Absolute coordinates span the primary screen as 0 to 65535, and adding half the width rounds
    // to the nearest unit. At 1920 pixels wide, x = 960 gives (62914560 + 960) / 1920 = 32768, the
    // middle.
    input.mi.dx = (LONG)((ptScreen.x * 65536L + cx / 2) / cx);
    input.mi.dy = (LONG)((ptScreen.y * 65536L + cy / 2) / cy);
    input.mi.dwFlags = dwFlags | MOUSEEVENTF_ABSOLUTE;
    ::SendInput(1, &input, sizeof(input));
}

void SendKey(WORD vk, bool bUp)
{
    INPUT input = {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.wScan = (WORD)::MapVirtualKeyA(vk, MAPVK_VK_TO_VSC);
    input.ki.dwFlags = bUp ? KEYEVENTF_KEYUP : 0;
    // Without the extended flag these scan codes belong to the numeric keypad.
    if (vk == VK_UP || vk == VK_DOWN || vk == VK_LEFT || vk == VK_RIGHT || vk == VK_PRIOR || vk == VK_NEXT)
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    ::SendInput(1, &input, sizeof(input));
}

} // namespace

void MoveTo(CWnd* pWnd, POINT ptClient)
{
    POINT pt = ptClient;
    ::ClientToScreen(pWnd->m_hWnd, &pt);
    SendMouse(MOUSEEVENTF_MOVE, pt);
    Settle();
}

void ClickAt(CWnd* pWnd, POINT ptClient)
{
    POINT pt = ptClient;
    ::ClientToScreen(pWnd->m_hWnd, &pt);
    // The move has to come first: button events carry no move flag, so they act wherever the
    // cursor is.
    SendMouse(MOUSEEVENTF_MOVE, pt);
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
    Settle();
}

void RightClickAt(CWnd* pWnd, POINT ptClient)
{
    POINT pt = ptClient;
    ::ClientToScreen(pWnd->m_hWnd, &pt);
    SendMouse(MOUSEEVENTF_MOVE, pt);
    SendMouse(MOUSEEVENTF_RIGHTDOWN, pt);
    SendMouse(MOUSEEVENTF_RIGHTUP, pt);
    Settle();
}

void DoubleClickAt(CWnd* pWnd, POINT ptClient)
{
    POINT pt = ptClient;
    ::ClientToScreen(pWnd->m_hWnd, &pt);
    SendMouse(MOUSEEVENTF_MOVE, pt);
    // There is no Settle between the two clicks, so they stay well within the system's
    // double-click time.
    for (int i = 0; i < 2; i++) {
        SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
        SendMouse(MOUSEEVENTF_LEFTUP, pt);
    }
    Settle();
}

// Settles after the press and after every step, so the control handles the moves one by one
// instead of seeing them merged into one. With bHold the button stays down and the caller has to
// end the drag with ReleaseAt.
void DragTo(CWnd* pWnd, POINT ptFrom, POINT ptTo, bool bHold)
{
    POINT pt = ptFrom;
    ::ClientToScreen(pWnd->m_hWnd, &pt);
    SendMouse(MOUSEEVENTF_MOVE, pt);
    Settle();
    SendMouse(MOUSEEVENTF_LEFTDOWN, pt);
    Settle();
    const int kSteps = 6;
    for (int i = 1; i <= kSteps; i++) {
        // Multiplying before dividing keeps the steps even and makes the last one land exactly on
        // ptTo. From x = 10 to 20 the steps are 11, 13, 15, 16, 18 and 20.
        POINT step = {ptFrom.x + (ptTo.x - ptFrom.x) * i / kSteps, ptFrom.y + (ptTo.y - ptFrom.y) * i / kSteps};
        ::ClientToScreen(pWnd->m_hWnd, &step);
        SendMouse(MOUSEEVENTF_MOVE, step);
        Settle();
    }
    if (!bHold)
        ReleaseAt(pWnd, ptTo);
}

void ReleaseAt(CWnd* pWnd, POINT ptClient)
{
    POINT pt = ptClient;
    ::ClientToScreen(pWnd->m_hWnd, &pt);
    // The button is released at the cursor's present position, which after DragTo is the end of
    // the drag.
    SendMouse(MOUSEEVENTF_LEFTUP, pt);
    Settle();
}

void PressKey(WORD vk, bool bAlt)
{
    // Alt goes down before the key and up after it, so the key arrives as a system key and Alt
    // does not stay pressed for later input.
    if (bAlt)
        SendKey(VK_MENU, false);
    SendKey(vk, false);
    SendKey(vk, true);
    if (bAlt)
        SendKey(VK_MENU, true);
    Settle();
}

void TypeText(const char* pszText)
{
    for (const char* p = pszText; *p != '\0'; p++) {
        if (*p >= '0' && *p <= '9') {
            // The virtual key codes of the digits equal their character codes, so a digit can be
            // sent as a real key press.
            SendKey((WORD)(unsigned char)*p, false);
            SendKey((WORD)(unsigned char)*p, true);
            continue;
        }
        // any other character as the character itself, whatever key makes it on this keyboard
        for (DWORD dwUp : {0ul, (DWORD)KEYEVENTF_KEYUP}) {
            INPUT input = {};
            input.type = INPUT_KEYBOARD;
            // With KEYEVENTF_UNICODE the scan code field carries the character and wVk stays 0.
            // The cast through unsigned char prevents sign extension for characters above 127.
            input.ki.wScan = (WORD)(unsigned char)*p;
            input.ki.dwFlags = KEYEVENTF_UNICODE | dwUp;
            ::SendInput(1, &input, sizeof(input));
        }
    }
    Settle();
}

// ---- screenshots -------------------------------------------------------------------------------

std::string SaveShot(CWnd* pWnd, const char* pszName, const char* pszArea)
{
    // <build>\bin\screenshots\..\..\shots\<area>
    std::string strShots = oxtest::ProgramDir() + "\\..\\shots";
    ::CreateDirectoryA(strShots.c_str(), NULL);
    ::CreateDirectoryA((strShots + "\\" + pszArea).c_str(), NULL);
    Settle();
    return framestest::SaveScreenshot(pWnd, (std::string("..\\..\\shots\\") + pszArea + "\\" + pszName).c_str());
}

// ---- pixels ------------------------------------------------------------------------------------

std::vector<BYTE> PaintedPixels(CWnd* pCtl)
{
    // Paints at once, so the copy below shows the control's current state.
    pCtl->RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    CRect client;
    pCtl->GetClientRect(&client);
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = client.Width();
    // A negative height makes the bitmap top-down, so the first bytes belong to the top row.
    info.bmiHeader.biHeight = -client.Height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* pBits = NULL;
    HBITMAP hBitmap = ::CreateDIBSection(NULL, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    HDC hdcWindow = ::GetDC(pCtl->m_hWnd);
    HDC hdcMem = ::CreateCompatibleDC(hdcWindow);
    HGDIOBJ hOld = ::SelectObject(hdcMem, hBitmap);
    ::BitBlt(hdcMem, 0, 0, client.Width(), client.Height(), hdcWindow, 0, 0, SRCCOPY);
    ::GdiFlush();
    // At 32 bits per pixel rows need no padding, so 100 by 20 pixels are exactly 8000 bytes. They
    // are copied out here because deleting the bitmap frees pBits.
    std::vector<BYTE> pixels((const BYTE*)pBits, (const BYTE*)pBits + (size_t)client.Width() * client.Height() * 4);
    ::SelectObject(hdcMem, hOld);
    ::DeleteDC(hdcMem);
    ::ReleaseDC(pCtl->m_hWnd, hdcWindow);
    ::DeleteObject(hBitmap);
    return pixels;
}

// Paints the control again with QZ_RENDER_EACH set in the process environment and counts the
// pixels that differ from the given ones. The variable is removed straight afterwards so that
// later paints do not see it. If the sizes differ, all pixels of the new picture count as
// differing.
size_t PixelsDifferingWhenEachRendered(CWnd* pCtl, const std::vector<BYTE>& pixels)
{
    ::SetEnvironmentVariableA("QZ_RENDER_EACH", "1");
    const std::vector<BYTE> each = PaintedPixels(pCtl);
    ::SetEnvironmentVariableA("QZ_RENDER_EACH", NULL);
    if (each.size() != pixels.size())
        return each.size() / 4;
    size_t nDiffering = 0;
    for (size_t i = 0; i < each.size(); i += 4)
        nDiffering += memcmp(&each[i], &pixels[i], 3) != 0 ? 1 : 0;
    return nDiffering;
}

} // namespace qztest
