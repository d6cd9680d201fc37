// Drives a running OX.exe from outside for the shell's script test: finds its main window by
// title and sends it what a user, Windows or the shell would.
//   ox_shell_probe serve                the commands below read from standard input, one a line,
//                                       words separated by tabs; each answer ends with a line of
//                                       the character 1 and the exit code
//   ox_shell_probe wait                 waits for the main window and its start (at most 5 s
//                                       for it to show); prints "window <visible 0|1>"
//   (the program's end, "ended <0|1>" below: 1 when it ended with exit code 0, "1 exit 0x<code>"
//   when it ended with another code: a crash or a kill on the way out)
//   ox_shell_probe exit                 the exit command; waits for the end, prints "ended <0|1>"
//   ox_shell_probe close                WM_CLOSE; prints "ended <0|1>" after at most 10 s
//   ox_shell_probe syscmdclose          the close box (SC_CLOSE); prints "window <visible>"
//   ox_shell_probe tray                 a left click on the tray icon; prints "window <visible>"
//   ox_shell_probe visible              prints "window <visible>" (nothing sent)
//   ox_shell_probe trayicon             whether the shell has the main window's tray icon (waits
//                                       up to 5 s for it); prints "trayicon <0|1>"
//   ox_shell_probe endsession           WM_ENDSESSION (ending); prints "ended <0|1>"
//   ox_shell_probe gone                 waits up to 30 s for the program's end; "ended <0|1>"
//   ox_shell_probe sendclose            WM_CLOSE sent (handled when it returns); "ended <0|1>"
//   ox_shell_probe testdialog           opens the About box and from it the counted test
//                                       dialog; prints "dialog <0|1>"
//   ox_shell_probe canceldialogs        cancels the test dialog and the About box; prints
//                                       "dialogs <count still there>"
//   ox_shell_probe clientclose <user>   as an automation client of the running program (its
//                                       running-object entry): sets CurrentUser, sends WM_CLOSE,
//                                       reads CurrentUser back; "user=<text> ended <0|1>"
//   ox_shell_probe crash <program>      owns the debug channel (mailslot), runs the program with
//                                       OX_TEST_CRASH=1 and prints "exit=<code hex>", then every
//                                       line the program wrote to the channel
//   ox_shell_probe viewdate             the running program's ViewDate through its running object:
//                                       "date=<year>-<month>-<day>" or "none"
//   ox_shell_probe embedded             with the running program's window in the foreground, a
//                                       client makes a new "Orvex.Application" (a hidden OX
//                                       started by COM); prints "foreground=<kept 0|1>
//                                       hidden=<1 when its window exists and is hidden>
//                                       ended=<1 when it ended after the client let it go>"
//   ox_shell_probe pane <n>             the text of status-bar pane n: "pane=<text>" (the main
//                                       window found by its class alone)
//   ox_shell_probe shot <png> [cx cy]   shows the main window at 1024 x 768 (or the size) in the
//                                       foreground and writes it to the PNG file; "shot <0|1>"
//   ox_shell_probe screen <png>         the screen's top left 1024 x 768 (dialogs included) to the
//                                       PNG file; "shot <0|1>"
//   ox_shell_probe viewcmd <id>         sends the view command; prints the view state:
//                                       "view=<ActiveView> 1004=<enabled> 1005=<enabled>"
//   ox_shell_probe viewstate            prints the view state
//   ox_shell_probe viewbarclick <k>     clicks view-bar item k; prints the view state
//   ox_shell_probe viewbar              "visible=<0|1> width=<view bar> client=<frame client width>"
//   ox_shell_probe choose <id> <n>      chooses entry n of filter-bar list id (CBN_SELENDOK);
//                                       prints "sel=<selected entry>"
//   ox_shell_probe selection <id>       "sel=<selected entry> count=<entries>" of a filter-bar list
//   ox_shell_probe viewbarpoint <k>     "<x> <y>": the screen point of view-bar item k
//   ox_shell_probe gridcolumn <n>       "<left> <top> <right> <bottom>": the screen box of the
//                                       day grid's timed column n (from 1), or "none"
//   ox_shell_probe gridrange            "<left> <top> <right> <bottom>": the screen box of the
//                                       range the user chose in the day grid (the press ended),
//                                       or "none"
//   ox_shell_probe calday <which> <day> "<x> <y>": the screen middle of a day's cell, or "none";
//                                       which: month (the month view's grid, day a date serial),
//                                       left or right (the navigator's calendars, a day of the
//                                       month each shows)
//   ox_shell_probe holiday <which> <day> "holiday <n>": the day's holiday as the control shows it
//                                       (which as for calday or grid with a date serial; n the
//                                       length of its name, the navigator's 1; 0 none, -1 the
//                                       day not shown), or "none" without the control
//   ox_shell_probe showday <y> <m> <d>  "shown": ViewDate set through the running object, the
//                                       views reloaded (UpdateViewsDeterministic)
//   ox_shell_probe griditems            "<item> <left> <top> <right> <bottom>" per visible item of
//                                       the day grid (screen boxes), one line each, then "end"
//   ox_shell_probe windowrect           "<left> <top> <right> <bottom>" of the main window
//   ox_shell_probe button <id>          "button=<enabled 0|1>" of the toolbar button (-1: none)
//   ox_shell_probe columns              the widths of the working area's visible columns: "grid=<day
//                                       grid's width> side=<side column's width>" (0: not shown)
//   ox_shell_probe gridkey <vk>         posts the key (down and up) to the day grid, as typed on it;
//                                       prints "posted <0|1>"
//   ox_shell_probe command <id>         sends the command; prints "done"
//   ox_shell_probe barrect <id>         "top=<> bottom=<> client=<client height>" of a bar, in the
//                                       frame's client coordinates
//   ox_shell_probe dragbar <id>         drags the bar by its gripper (real mouse input) to just
//                                       above the status bar; prints "dragged <0|1>"
//   ox_shell_probe menushot <png> <x>   opens the menu-bar popup at x and writes the window with
//                                       the menu to the PNG; "shot <0|1> items=<count>"
//   ox_shell_probe traymenu <png>       a right click on the tray icon: the menu to the PNG;
//                                       "shot <0|1> default=<id> <text>"
//   ox_shell_probe bars                 which bars the main window shows and which toolbar
//                                       buttons are enabled: "<id>=<0|1> ..." (see kBarIds and
//                                       kButtonIds)
//   ox_shell_probe statusborder         the status bar's border rows above its panes on the
//                                       screen: "rows=<count> black=<black pixels>"
//   ox_shell_probe children             the main window's own child windows, one a line: "<id>
//                                       <class> <visible> <left>,<top>,<right>,<bottom>"
//   ox_shell_probe menu <file> <id> [n] the items of popup n (0) of a menu of the program file,
//                                       one a line: "<id>:<text>", "+<popup text>" or "-"
//   ox_shell_probe resources <file>     a few resources of the program file (no window needed):
//                                       "6054=<text> 149=<0|1> 152=<0|1>"
//   ox_shell_probe post <id>            posts the command (a modal dialog it opens does not hold
//                                       the probe); "posted <0|1>"
//   ox_shell_probe dialog <title>       waits for a visible window of the title; "dialog <0|1>"
//                                       (titles of these verbs: bytes beyond ASCII as %XX, 1252)
//   ox_shell_probe itemcentre <title> <id>  "<x> <y>": the screen middle of a control of the window
//                                       (or of a visible control of the id inside one of its panes)
//   ox_shell_probe itemtext <title> <id> <file>  the control's text, as it is, to the file;
//                                       "length <n>"
//   ox_shell_probe editing <title> <id>     "editing <0|1>": the control holds an in-place editor
//   ox_shell_probe focus <title> <id>   "focus <0|1>": the keyboard focus is on the control or in it
//   ox_shell_probe viewfocus            "viewfocus <0|1> <class of the focus window or none>": the
//                                       keyboard focus of OX's thread is in the working area's
//                                       main view (the day or week view, the month view, a list)
//   ox_shell_probe windowshot <title> <png> the window of the title to the PNG; "shot <0|1>"
//   ox_shell_probe dropshot <id> <png>  the filter-bar list dropped down, the main window to the
//                                       PNG; "shot <0|1> count=<entries>"
//   ox_shell_probe foreground <title>   "foreground <0|1>": the window of the title is active
//   ox_shell_probe uncovered <title>    "uncovered <0|1> above <0|1>": the window of the title is
//                                       visible and what the screen shows at its middle and its
//                                       four corners (inset 4 pixels) is it or one of its children;
//                                       above: it lies before the main window in the Z order
//   ox_shell_probe keys                 "keys <names>": the modifier keys down (GetAsyncKeyState:
//                                       the prefix's keyboard state), "keys none" when none is
//   ox_shell_probe sheetpage <title> <n> "page <0|1>": the property sheet's page n made current
//   ox_shell_probe threadfocus <title>  "threadfocus <0|1> <class>": the keyboard focus of the
//                                       window's thread, within the window or not, its class
//   ox_shell_probe filterpoint <id>     "<x> <y>": the screen middle of a filter-bar control
//   ox_shell_probe filtertext <id>      "text=<text>": what a filter-bar list shows
//   ox_shell_probe control <title> <id> "check=<n> enabled=<0|1> sel=<n> count=<n>" of a control of
//                                       the window of the title (-1 where it does not apply)
//   ox_shell_probe rootset <name> <value>  sets a property of the running program's root object as a
//                                       client would; "set <0|1>"
//   ox_shell_probe gridkeys             the day grid's items and their keys (the record ids), shown
//                                       or not: "<item> <id>" a line, then "end"
//   ox_shell_probe gridlines <item>     the lines of text the day grid drew in the item's box at its
//                                       last paint: "line <text>" each, then "end"
//   ox_shell_probe daymarks <which>     "marks <n1> <n2> ...": the marks of every day of the month
//                                       the navigator's calendar (left or right) shows, from the 1st;
//                                       "none" without that calendar
//   ox_shell_probe daylines <serial> <n> the text lines of the month view's cells of n days from the
//                                       day on: "day <serial>" for each, then "line <text>" for each
//                                       of its lines; then "end" ("none" without the month view)
//   ox_shell_probe listwidths <id>      the columns of the list (control id) as drawn: "client=<list
//                                       width> <width of column 0> <width of column 1> ..."
//   ox_shell_probe tips                 the visible tips and popup menus of the desktop, whichever
//                                       program shows them: "tip <left> <top> <right> <bottom>
//                                       <text>" per tooltip window, "menu <left> <top> <right>
//                                       <bottom>" per popup menu, then "end"
//   ox_shell_probe moveto <x> <y>       moves the main window's top left corner there (its size
//                                       kept); prints "moved <0|1>"
//   ox_shell_probe menuitem <s> <k> <n> "<x> <y>": the screen middle of item k (from 0) of the n
//                                       items between separator s (from 1; 0: the menu's top) and
//                                       the next one (or the bottom) of the open popup menu, found
//                                       by its separators' rows on the screen (a menu of another
//                                       program tells no item's place); "none" without a menu
//   ox_shell_probe trayspot             "spot <x> <y>": the screen middle of the first icon of the
//                                       emulator's own tray window ("Wine System Tray", the icons
//                                       in a row of squares from its client area's left end, as
//                                       on a display without a tray of its own), or "none"
#include <windows.h>

#include <commctrl.h>
#include <ole2.h>
#include <oleauto.h>

#include <ctype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <map>
#include <string>

#include "Png.h"
#include "TestKit.h"
#include "qzcontrols.h"

#include <algorithm>
#include <vector>

namespace {

const char kTitle[] = "velmar chronivo";
// the main window's own class (message boxes share its title)
const char kMainClass[] = "OrvexMainFrame";
const char kAboutTitle[] = "Info \xFC" "ber velmar chronivo";
const char kTestTitle[] = "Testdialog";

// A title given on the command line with %XX for bytes beyond ASCII (code page 1252): the
// command line of a Linux-side driver does not carry them safely.
std::string Unescape(const char* psz)
{
    std::string text;
    for (; *psz != '\0'; psz++) {
        if (psz[0] == '%' && isxdigit((unsigned char)psz[1]) && isxdigit((unsigned char)psz[2])) {
            const char hex[3] = {psz[1], psz[2], '\0'};
            text += (char)strtol(hex, NULL, 16);
            psz += 2;
        } else {
            text += *psz;
        }
    }
    return text;
}

HWND WaitWindow(LPCSTR lpszTitle, int nWaitMs)
{
    for (int waited = 0;; waited += 50) {
        HWND hWnd = ::FindWindowA(NULL, lpszTitle);
        if (hWnd != NULL || waited >= (int)oxtest::Scaled(nWaitMs))
            return hWnd;
        ::Sleep(50);
    }
}

BOOL WaitGone(HWND hWnd, int nWaitMs)
{
    for (int waited = 0; ::IsWindow(hWnd); waited += 50) {
        if (waited >= (int)oxtest::Scaled(nWaitMs))
            return FALSE;
        ::Sleep(50);
    }
    return TRUE;
}

struct OtherMain {
    DWORD dwPid;
    HWND hWnd;
};

BOOL CALLBACK FindOtherMain(HWND hWnd, LPARAM lParam)
{
    OtherMain* pFind = (OtherMain*)lParam;
    char szTitle[64];
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    char szClass[64];
    if (pid != pFind->dwPid && ::GetClassNameA(hWnd, szClass, sizeof(szClass)) > 0 && strcmp(szClass, kMainClass) == 0 &&
        ::GetWindowTextA(hWnd, szTitle, sizeof(szTitle)) > 0 && strcmp(szTitle, kTitle) == 0) {
        pFind->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

// One property of an automation object: read (lpszValue NULL) or written.
HRESULT Property(IDispatch* pDispatch, LPCWSTR lpszName, LPCWSTR lpszValue, char* pszOut, int cchOut)
{
    DISPID dispid = 0;
    LPOLESTR name = (LPOLESTR)lpszName;
    HRESULT hr = pDispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid);
    if (FAILED(hr))
        return hr;
    VARIANT value;
    ::VariantInit(&value);
    if (lpszValue != NULL) {
        value.vt = VT_BSTR;
        value.bstrVal = ::SysAllocString(lpszValue);
        DISPID put = DISPID_PROPERTYPUT;
        DISPPARAMS params = {&value, &put, 1, 1};
        hr = pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &params, NULL, NULL, NULL);
    } else {
        DISPPARAMS params = {NULL, NULL, 0, 0};
        hr = pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, &value, NULL, NULL);
        if (SUCCEEDED(hr) && value.vt == VT_BSTR)
            ::WideCharToMultiByte(CP_ACP, 0, value.bstrVal, -1, pszOut, cchOut, NULL, NULL);
    }
    ::VariantClear(&value);
    return hr;
}

// the menu bar, the toolbar, the filter bar and the status bar
const int kBarIds[] = {59480, 0xE800, 59397, 0xE801};
// toolbar buttons: new appointment, edit (the views handle it; none yet), day view, refresh, help
const int kButtonIds[] = {32775, 32812, 32780, 32784, 57667};

struct FindChild {
    int nID;
    HWND hWnd;
};

BOOL CALLBACK FindChildById(HWND hWnd, LPARAM lParam)
{
    FindChild* pFind = (FindChild*)lParam;
    if (::GetDlgCtrlID(hWnd) == pFind->nID && ::IsWindowVisible(hWnd)) {
        pFind->hWnd = hWnd;
        return FALSE;
    }
    return TRUE;
}

HWND FindVisibleChild(HWND hParent, int nID)
{
    FindChild find = {nID, NULL};
    ::EnumChildWindows(hParent, FindChildById, (LPARAM)&find);
    return find.hWnd;
}

void PrintBars(HWND hMain)
{
    for (int nID : kBarIds)
        printf("%d=%d ", nID, FindVisibleChild(hMain, nID) != NULL ? 1 : 0);
    HWND hToolBar = FindVisibleChild(hMain, 0xE800);
    for (int nID : kButtonIds) {
        LRESULT state = hToolBar != NULL ? ::SendMessageA(hToolBar, TB_GETSTATE, nID, 0) : -1;
        printf("%d=%d ", nID, state != -1 && (state & TBSTATE_ENABLED) != 0 ? 1 : 0);
    }
    printf("\n");
}

// Status-bar text of another process: the buffer lives in that process.
void PrintPane(HWND hMain, int nPane)
{
    HWND hBar = ::FindWindowExA(hMain, NULL, "msctls_statusbar32", NULL);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hMain, &pid);
    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, pid);
    char szText[256] = "";
    if (hBar != NULL && hProcess != NULL) {
        void* pRemote = ::VirtualAllocEx(hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
        if (pRemote != NULL) {
            ::SendMessageA(hBar, SB_GETTEXTA, nPane, (LPARAM)pRemote);
            SIZE_T cb = 0;
            ::ReadProcessMemory(hProcess, pRemote, szText, sizeof(szText) - 1, &cb);
            ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
        }
    }
    if (hProcess != NULL)
        ::CloseHandle(hProcess);
    printf("pane=%s\n", szText);
}

// The list views' rows: the count, the current row, then per row its item data, whether it is
// selected and its text (tabs as "|", icon references as "<N>"); the text is read into a buffer in
// OX's process.
void PrintListRows(HWND hList)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hList, &pid);
    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    const int nCount = (int)::SendMessageA(hList, 0x0B3E, 0, 0);
    printf("count %d current %d\n", nCount, (int)::SendMessageA(hList, 0x0B3D, 0, 0));
    for (int i = 0; hProcess != NULL && i < nCount; ++i) {
        const int nLength = (int)::SendMessageA(hList, 0x0B3B, i, 0);
        std::string text;
        if (nLength >= 0) {
            void* pRemote = ::VirtualAllocEx(hProcess, NULL, nLength + 1, MEM_COMMIT, PAGE_READWRITE);
            if (pRemote != NULL) {
                ::SendMessageA(hList, 0x0B3C, i, (LPARAM)pRemote);
                text.resize(nLength);
                SIZE_T cb = 0;
                ::ReadProcessMemory(hProcess, pRemote, &text[0], nLength, &cb);
                ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
            }
        }
        std::string shown;
        bool bIcon = false;
        for (char c : text) {
            if (c == '\t')
                shown += '|';
            else if (c == 2)
                shown += (bIcon = !bIcon) ? '<' : '>';
            else
                shown += c;
        }
        printf("row %d data %ld sel %d %s\n", i, (long)::SendMessageA(hList, LB_GETITEMDATA, i, 0),
               ::SendMessageA(hList, LB_GETSEL, i, 0) > 0 ? 1 : 0, shown.c_str());
    }
    if (hProcess != NULL)
        ::CloseHandle(hProcess);
}

// The screen point in the middle of a cell of the list (row -1: the header), found by asking the
// list what lies under the cursor while it is moved down and across.
void PrintListPoint(HWND hList, int nRow, int nColumn)
{
    RECT rect;
    ::GetWindowRect(hList, &rect);
    POINT saved;
    ::GetCursorPos(&saved);
    auto hit = [hList](int x, int y) {
        ::SetCursorPos(x, y);
        return (DWORD)::SendMessageA(hList, 0x0B1B, 0, 0);
    };
    int yFirst = -1, yLast = -1;
    for (int y = rect.top + 1; y < rect.bottom - 1; ++y) {
        const int nHit = (int)(short)HIWORD(hit(rect.left + 5, y));
        if (nHit == nRow && (nRow >= 0 || y < rect.top + 60)) {
            if (yFirst < 0)
                yFirst = y;
            yLast = y;
        } else if (yFirst >= 0) {
            break;
        }
    }
    // The column's place from the descriptors (304 bytes: width in pixels at 272, display
    // position at 280, read in OX's process); a column out of sight is scrolled into it as the
    // scroll bar does (20 pixels a step), then the place is checked by the list's hit test.
    int xFirst = -1, xLast = -1;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hList, &pid);
    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    void* pRemote = hProcess != NULL ? ::VirtualAllocEx(hProcess, NULL, 304, MEM_COMMIT, PAGE_READWRITE) : NULL;
    const int nColumns = (int)::SendMessageA(hList, 0x0B56, 0, 0);
    int nLeft = 0, nWidth = 0;
    // the display order: every column placed before the wanted one
    for (int c = 0; pRemote != NULL && c < nColumns && yFirst >= 0; ++c) {
        unsigned char record[304] = {};
        *(int*)record = 304;
        SIZE_T cb = 0;
        ::WriteProcessMemory(hProcess, pRemote, record, sizeof record, &cb);
        ::SendMessageA(hList, 0x0B0B, c, (LPARAM)pRemote);
        ::ReadProcessMemory(hProcess, pRemote, record, sizeof record, &cb);
        unsigned char wanted[304] = {};
        *(int*)wanted = 304;
        ::WriteProcessMemory(hProcess, pRemote, wanted, sizeof wanted, &cb);
        ::SendMessageA(hList, 0x0B0B, nColumn, (LPARAM)pRemote);
        ::ReadProcessMemory(hProcess, pRemote, wanted, sizeof wanted, &cb);
        if (c == nColumn)
            nWidth = *(int*)(record + 272);
        else if (*(int*)(record + 280) < *(int*)(wanted + 280))
            nLeft += *(int*)(record + 272);
    }
    if (pRemote != NULL)
        ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    if (hProcess != NULL)
        ::CloseHandle(hProcess);
    ::SendMessageA(hList, WM_HSCROLL, SB_LEFT, 0);
    const int cxShown = std::min(nWidth, 60);
    const int cxClient = (int)(rect.right - rect.left) - 30;
    int nSteps = nLeft + cxShown > cxClient ? (nLeft + cxShown - cxClient + 19) / 20 : 0;
    for (int i = 0; i < nSteps; ++i)
        ::SendMessageA(hList, WM_HSCROLL, SB_LINERIGHT, 0);
    if (yFirst >= 0 && nWidth > 0) {
        // the list stops at its last column: search near the computed place
        const int xGuess = (int)rect.left + nLeft - 20 * nSteps + cxShown / 2;
        for (int x = std::max((int)rect.left + 1, xGuess - 400); x < rect.right - 20 && x < xGuess + 400; x += 2) {
            const int nHit = (int)(short)LOWORD(hit(x, (yFirst + yLast) / 2));
            if (nHit == nColumn) {
                if (xFirst < 0)
                    xFirst = x;
                xLast = x;
            } else if (xFirst >= 0) {
                break;
            }
        }
    }
    ::SetCursorPos(saved.x, saved.y);
    if (yFirst < 0 || xFirst < 0)
        printf("none\n");
    else
        printf("%d %d\n", (xFirst + xLast) / 2, (yFirst + yLast) / 2);
}

// The list's client width and its columns' widths as drawn (the 304-byte descriptors read in OX's
// process: the width at 272).
void PrintListWidths(HWND hList)
{
    RECT rect;
    ::GetClientRect(hList, &rect);
    printf("client=%ld", rect.right - rect.left);
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hList, &pid);
    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    void* pRemote = hProcess != NULL ? ::VirtualAllocEx(hProcess, NULL, 304, MEM_COMMIT, PAGE_READWRITE) : NULL;
    const int nColumns = (int)::SendMessageA(hList, 0x0B56, 0, 0);
    for (int c = 0; pRemote != NULL && c < nColumns; ++c) {
        unsigned char record[304] = {};
        *(int*)record = 304;
        SIZE_T cb = 0;
        ::WriteProcessMemory(hProcess, pRemote, record, sizeof record, &cb);
        ::SendMessageA(hList, 0x0B0B, c, (LPARAM)pRemote);
        ::ReadProcessMemory(hProcess, pRemote, record, sizeof record, &cb);
        printf(" %d", *(int*)(record + 272));
    }
    printf("\n");
    if (pRemote != NULL)
        ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    if (hProcess != NULL)
        ::CloseHandle(hProcess);
}

HWND FindMain(int nWaitMs, bool bAnyTitle = false)
{
    for (int waited = 0;; waited += 100) {
        HWND hWnd = ::FindWindowA(kMainClass, bAnyTitle ? NULL : kTitle);
        if (hWnd != NULL || waited >= (int)oxtest::Scaled(nWaitMs))
            return hWnd;
        ::Sleep(100);
    }
}

// Whether the program of the window ends within the time, and how: "1" (ended with exit code 0),
// "1 exit 0x<code>" (ended otherwise: a crash on the way out, a kill), "0" (still running). A
// program already gone when the probe looked for its process answers "1" (its exit code is lost).
std::string WaitEnd(HWND hWnd, int nWaitMs)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    HANDLE hProcess = ::OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    if (hProcess == NULL)
        return ::IsWindow(hWnd) ? "0" : "1";
    const DWORD r = ::WaitForSingleObject(hProcess, oxtest::Scaled(nWaitMs));
    DWORD dwCode = 0;
    const BOOL bCode = r == WAIT_OBJECT_0 && ::GetExitCodeProcess(hProcess, &dwCode);
    ::CloseHandle(hProcess);
    if (r != WAIT_OBJECT_0)
        return "0";
    if (bCode && dwCode != 0) {
        char szEnd[32];
        snprintf(szEnd, sizeof szEnd, "1 exit 0x%lX", (unsigned long)dwCode);
        return szEnd;
    }
    return "1";
}

// The running program's root object from the running-object table; NULL when there is none.
IDispatch* RunningRoot()
{
    CLSID clsid;
    IUnknown* pUnknown = NULL;
    IDispatch* pDispatch = NULL;
    // the program's own CLSID when the ProgID is not registered
    if (FAILED(::CLSIDFromProgID(L"Orvex.Application", &clsid)))
        clsid = {0xAC47253D, 0x62EA, 0x11D4, {0x9C, 0xE1, 0x00, 0x60, 0x08, 0x6F, 0xEF, 0xC0}};
    if (SUCCEEDED(::GetActiveObject(clsid, NULL, &pUnknown))) {
        pUnknown->QueryInterface(IID_IDispatch, (void**)&pDispatch);
        pUnknown->Release();
    }
    return pDispatch;
}

// The view mode as the root object's ActiveView tells it; -1 when it cannot be read.
long ActiveView()
{
    ::CoInitialize(NULL);
    IDispatch* pDispatch = RunningRoot();
    long nView = -1;
    if (pDispatch != NULL) {
        DISPID dispid = 0;
        LPOLESTR name = (LPOLESTR)L"ActiveView";
        VARIANT value;
        ::VariantInit(&value);
        DISPPARAMS params = {NULL, NULL, 0, 0};
        if (SUCCEEDED(pDispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid)) &&
            SUCCEEDED(pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &params, &value,
                                        NULL, NULL)) &&
            SUCCEEDED(::VariantChangeType(&value, &value, 0, VT_I4)))
            nView = value.lVal;
        ::VariantClear(&value);
        pDispatch->Release();
    }
    return nView;
}

// The root object's EnableUpdateThread(1): it changes nothing unless a script switched the update
// thread off, and a program started with OX_TEST_BUSY_LOG writes both busy counters as it found
// them. Whether the call went through.
bool CallEnableUpdateThread()
{
    ::CoInitialize(NULL);
    IDispatch* pDispatch = RunningRoot();
    bool bDone = false;
    if (pDispatch != NULL) {
        DISPID dispid = 0;
        LPOLESTR name = (LPOLESTR)L"EnableUpdateThread";
        VARIANT argument;
        ::VariantInit(&argument);
        argument.vt = VT_I4;
        argument.lVal = 1;
        DISPPARAMS params = {&argument, NULL, 1, 0};
        bDone = SUCCEEDED(pDispatch->GetIDsOfNames(IID_NULL, &name, 1, LOCALE_USER_DEFAULT, &dispid)) &&
                SUCCEEDED(pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, NULL,
                                            NULL, NULL));
        pDispatch->Release();
    }
    ::CoUninitialize();
    return bDone;
}

// Lets the program handle what was posted to it.
void Settle(HWND hWnd)
{
    DWORD_PTR dwResult = 0;
    for (int i = 0; i < 3; i++)
        ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &dwResult);
}

// The view mode and whether the appointment (1004) and to-do (1005) filters are enabled.
// The filters follow the mode when the main window is idle next: the state is read until two
// readings a moment apart agree (at most five seconds).
void PrintViewState(HWND hMain)
{
    char szState[64] = "", szBefore[64] = "";
    const DWORD dwStart = ::GetTickCount();
    do {
        strcpy(szBefore, szState);
        Settle(hMain);
        ::Sleep(100);
        HWND hFilterBar = FindVisibleChild(hMain, 59397);
        HWND h1004 = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, 1004) : NULL;
        HWND h1005 = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, 1005) : NULL;
        snprintf(szState, sizeof szState, "view=%ld 1004=%d 1005=%d", ActiveView(), h1004 != NULL && ::IsWindowEnabled(h1004),
                 h1005 != NULL && ::IsWindowEnabled(h1005));
    } while (strcmp(szState, szBefore) != 0 && ::GetTickCount() - dwStart < 5000);
    printf("%s\n", szState);
}

// Item k of the view bar's large icons, 64 pixels apart below the folder's header (client point).
POINT ViewBarItemPoint(HWND hBar, int nItem)
{
    RECT rect = {0, 0, 0, 0};
    if (hBar != NULL)
        ::GetClientRect(hBar, &rect);
    POINT pt = {rect.right / 2, 40 + 64 * nItem};
    return pt;
}

// The visible day grid control's window in the main window (the day or week view's).
HWND FindGrid(HWND hMain)
{
    struct Find {
        HWND hFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            char szClass[64] = "";
            if (::IsWindowVisible(hWnd) && ::GetClassNameA(hWnd, szClass, sizeof szClass) > 0 &&
                strcmp(szClass, "QzMultiDayWindow") == 0) {
                ((Find*)lParam)->hFound = hWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find;
    ::EnumChildWindows(hMain, &Find::Each, (LPARAM)&find);
    return find.hFound;
}

// The visible child windows of a class in the main window, from left to right on the screen.
std::vector<HWND> FindVisibleOfClass(HWND hMain, const char* pszClass)
{
    struct Find {
        const char* pszClass;
        std::vector<HWND> found;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            Find* pFind = (Find*)lParam;
            char szClass[64] = "";
            if (::IsWindowVisible(hWnd) && ::GetClassNameA(hWnd, szClass, sizeof szClass) > 0 &&
                strcmp(szClass, pFind->pszClass) == 0)
                pFind->found.push_back(hWnd);
            return TRUE;
        }
    } find;
    find.pszClass = pszClass;
    ::EnumChildWindows(hMain, &Find::Each, (LPARAM)&find);
    std::sort(find.found.begin(), find.found.end(), [](HWND a, HWND b) {
        RECT ra, rb;
        ::GetWindowRect(a, &ra);
        ::GetWindowRect(b, &rb);
        return ra.left < rb.left;
    });
    return find.found;
}

// The screen middle of a day's cell as the calendar's test message answers it (wParam the day).
bool CalendarDayPoint(HWND hCalendar, const char* pszMessage, long nDay, POINT* pPoint)
{
    if (hCalendar == NULL)
        return false;
    const UINT nMessage = ::RegisterWindowMessageA(pszMessage);
    LONG edges[4];
    for (int i = 0; i < 4; ++i) {
        DWORD_PTR dwResult = 0;
        if (!::SendMessageTimeoutA(hCalendar, nMessage, (WPARAM)nDay, i, SMTO_NORMAL, 5000, &dwResult) ||
            (int)(LONG_PTR)dwResult < 0)
            return false;
        edges[i] = (LONG)(int)(LONG_PTR)dwResult;
    }
    POINT pt = {(edges[0] + edges[2]) / 2, (edges[1] + edges[3]) / 2};
    ::ClientToScreen(hCalendar, &pt);
    *pPoint = pt;
    return true;
}

// The text a control's registered test message answers as a global atom (deleted once read);
// false when it answers none.
bool TakeAtomText(HWND hControl, const char* pszMessage, WPARAM wParam, LPARAM lParam, std::string& strText)
{
    DWORD_PTR dwAtom = 0;
    if (!::SendMessageTimeoutA(hControl, ::RegisterWindowMessageA(pszMessage), wParam, lParam, SMTO_NORMAL, 5000,
                               &dwAtom) ||
        dwAtom == 0)
        return false;
    char szText[256] = "";
    ::GlobalGetAtomNameA((ATOM)dwAtom, szText, sizeof szText);
    ::GlobalDeleteAtom((ATOM)dwAtom);
    strText = szText;
    return true;
}

// The screen box of a grid item (a day column for -n), as the grid's test message answers it.
bool GridBox(HWND hGrid, short nItem, RECT* pRect)
{
    if (hGrid == NULL)
        return false;
    const UINT nMessage = ::RegisterWindowMessageA(QZ_MDAY_TEST_ITEMRECT_MESSAGE);
    LONG edges[4];
    for (int i = 0; i < 4; ++i) {
        DWORD_PTR dwResult = 0;
        if (!::SendMessageTimeoutA(hGrid, nMessage, (WPARAM)(WORD)nItem, i, SMTO_NORMAL, 5000, &dwResult) ||
            (LONG)dwResult < 0)
            return false;
        edges[i] = (LONG)dwResult;
    }
    POINT topLeft = {edges[0], edges[1]}, bottomRight = {edges[2], edges[3]};
    ::ClientToScreen(hGrid, &topLeft);
    ::ClientToScreen(hGrid, &bottomRight);
    *pRect = {topLeft.x, topLeft.y, bottomRight.x, bottomRight.y};
    return true;
}

// The view bar: the splitter's (the frame's pane 0xE900) child of a registered "Afx:" class, the
// views having the framework's own class.
HWND FindViewBar(HWND hMain)
{
    HWND hSplitter = ::GetDlgItem(hMain, 0xE900);
    for (HWND hChild = hSplitter != NULL ? ::GetWindow(hSplitter, GW_CHILD) : NULL; hChild != NULL;
         hChild = ::GetWindow(hChild, GW_HWNDNEXT)) {
        char szClass[64] = "";
        ::GetClassNameA(hChild, szClass, sizeof(szClass));
        if (strncmp(szClass, "Afx:", 4) == 0)
            return hChild;
    }
    return NULL;
}

// The working area's main view: the inner frame's (the main splitter's second pane) left pane.
HWND FindMainView(HWND hMain)
{
    HWND hOuter = ::GetDlgItem(hMain, 0xE900);
    HWND hInnerFrame = hOuter != NULL ? ::GetDlgItem(hOuter, 0xE901) : NULL;
    HWND hInner = hInnerFrame != NULL ? ::GetDlgItem(hInnerFrame, 0xE900) : NULL;
    return hInner != NULL ? ::GetDlgItem(hInner, 0xE900) : NULL;
}

// A window's rectangle in the main window's client coordinates.
RECT ClientRectOf(HWND hMain, HWND hWnd)
{
    RECT rect = {0, 0, 0, 0};
    if (hWnd != NULL) {
        ::GetWindowRect(hWnd, &rect);
        ::MapWindowPoints(NULL, hMain, (POINT*)&rect, 2);
    }
    return rect;
}

// Real mouse input at screen coordinates.
void MouseAt(int x, int y, DWORD dwFlags)
{
    INPUT input = {};
    input.type = INPUT_MOUSE;
    input.mi.dx = (LONG)(((double)x * 65535.0) / (::GetSystemMetrics(SM_CXSCREEN) - 1) + 0.5);
    input.mi.dy = (LONG)(((double)y * 65535.0) / (::GetSystemMetrics(SM_CYSCREEN) - 1) + 0.5);
    input.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | dwFlags;
    ::SendInput(1, &input, sizeof(input));
    ::Sleep(30); // the X server delivers the input asynchronously
}

// The popup menu window shown by the program (class "#32768"), waiting up to nWaitMs.
HWND WaitPopupMenu(int nWaitMs)
{
    for (int waited = 0;; waited += 50) {
        HWND hMenu = ::FindWindowA("#32768", NULL);
        if ((hMenu != NULL && ::IsWindowVisible(hMenu)) || waited >= (int)oxtest::Scaled(nWaitMs))
            return hMenu != NULL && ::IsWindowVisible(hMenu) ? hMenu : NULL;
        ::Sleep(50);
    }
}

// The menu a popup menu window shows.
// The screen's pixels of a rectangle (0x00rrggbb each, row after row from the top); empty when
// the rectangle is.
std::vector<DWORD> ScreenPixels(int x0, int y0, int cx, int cy)
{
    std::vector<DWORD> pixels;
    if (cx <= 0 || cy <= 0)
        return pixels;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = cx;
    info.bmiHeader.biHeight = -cy;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* pBits = NULL;
    HDC hdc = ::GetDC(NULL);
    HDC hMem = ::CreateCompatibleDC(hdc);
    HBITMAP hBitmap = ::CreateDIBSection(hdc, &info, DIB_RGB_COLORS, &pBits, NULL, 0);
    if (hBitmap != NULL) {
        HGDIOBJ hOld = ::SelectObject(hMem, hBitmap);
        ::BitBlt(hMem, 0, 0, cx, cy, hdc, x0, y0, SRCCOPY);
        ::GdiFlush();
        pixels.assign((const DWORD*)pBits, (const DWORD*)pBits + (size_t)cx * cy);
        ::SelectObject(hMem, hOld);
        ::DeleteObject(hBitmap);
    }
    ::DeleteDC(hMem);
    ::ReleaseDC(NULL, hdc);
    return pixels;
}

HMENU MenuOfWindow(HWND hMenuWnd)
{
    if (hMenuWnd == NULL)
        return NULL;
    HMENU hMenu = (HMENU)::SendMessageA(hMenuWnd, MN_GETHMENU, 0, 0);
    if (hMenu == NULL || !::IsMenu(hMenu))
        hMenu = (HMENU)::GetWindowLongPtrA(hMenuWnd, 0);
    return hMenu != NULL && ::IsMenu(hMenu) ? hMenu : NULL;
}

// A PNG of the union of the main window and the popup menu.
bool ShotWithMenu(HWND hMain, HWND hMenu, const char* lpszFile)
{
    RECT rect, menu;
    ::GetWindowRect(hMain, &rect);
    if (hMenu != NULL && ::GetWindowRect(hMenu, &menu))
        ::UnionRect(&rect, &rect, &menu);
    HDC hdc = ::GetDC(NULL);
    bool bDone = oxtest::WriteDcPng(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, lpszFile);
    ::ReleaseDC(NULL, hdc);
    return bDone;
}

void ShowAt(HWND hWnd, int cx, int cy)
{
    ::ShowWindow(hWnd, SW_RESTORE);
    ::SetWindowPos(hWnd, HWND_TOP, 0, 0, cx, cy, SWP_SHOWWINDOW);
    ::SetForegroundWindow(hWnd);
    // A round trip through the window's queue lets the new layout settle (the frame lays out
    // its bars again when it is idle); then everything is painted anew.
    DWORD_PTR dwResult = 0;
    ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &dwResult);
    ::PostMessageA(hWnd, WM_NULL, 0, 0);
    ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &dwResult);
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
    ::SendMessageTimeoutA(hWnd, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &dwResult);
}

BOOL CALLBACK PrintChild(HWND hWnd, LPARAM lParam)
{
    HWND hMain = (HWND)lParam;
    if (::GetParent(hWnd) != hMain)
        return TRUE;
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    ::MapWindowPoints(NULL, hMain, (POINT*)&rect, 2);
    char szClass[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    printf("%d %s %d %ld,%ld,%ld,%ld\n", ::GetDlgCtrlID(hWnd), szClass, ::IsWindowVisible(hWnd) ? 1 : 0, rect.left,
           rect.top, rect.right, rect.bottom);
    return TRUE;
}

// A message whose lParam points at cb bytes in OX's process: the buffer goes there before and
// comes back after.
LRESULT RemoteSend(HWND hWnd, UINT message, WPARAM wParam, void* pBuffer, SIZE_T cb)
{
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    HANDLE hProcess = ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
    if (hProcess == NULL)
        return 0;
    LRESULT lResult = 0;
    void* pRemote = ::VirtualAllocEx(hProcess, NULL, cb, MEM_COMMIT, PAGE_READWRITE);
    if (pRemote != NULL) {
        SIZE_T cbDone = 0;
        ::WriteProcessMemory(hProcess, pRemote, pBuffer, cb, &cbDone);
        lResult = ::SendMessageA(hWnd, message, wParam, (LPARAM)pRemote);
        ::ReadProcessMemory(hProcess, pRemote, pBuffer, cb, &cbDone);
        ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
    }
    ::CloseHandle(hProcess);
    return lResult;
}

// A visible control of the window of the title (or of one of its pages), found by its id.
HWND DialogControl(const char* pszTitle, int nID)
{
    HWND hDialog = ::FindWindowA(NULL, Unescape(pszTitle).c_str());
    return hDialog != NULL ? FindVisibleChild(hDialog, nID) : NULL;
}

struct FindBar {
    DWORD pid;
    int nID;
    HWND hBar;
};

BOOL CALLBACK FindToolBarChild(HWND hWnd, LPARAM lParam)
{
    FindBar* pFind = (FindBar*)lParam;
    char szClass[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (::GetDlgCtrlID(hWnd) == pFind->nID && strcmp(szClass, "ToolbarWindow32") == 0) {
        pFind->hBar = hWnd;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindToolBarTop(HWND hWnd, LPARAM lParam)
{
    FindBar* pFind = (FindBar*)lParam;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == pFind->pid) {
        ::EnumChildWindows(hWnd, FindToolBarChild, lParam);
    }
    return pFind->hBar == NULL;
}

// A toolbar of OX with the control id, docked or floating: "bar <visible> <left> <top> <right>
// <bottom> <buttons> <title>", then "button <index> <command> <x> <y> <hidden> <text>" for each
// button (screen points in its middle), and "chevron <x> <y>" when its chevron shows; "bar none"
// when OX has no such toolbar.
void PrintToolBar(HWND hMain, int nID)
{
    FindBar find = {0, nID, NULL};
    ::GetWindowThreadProcessId(hMain, &find.pid);
    ::EnumWindows(FindToolBarTop, (LPARAM)&find);
    if (find.hBar == NULL) {
        printf("bar none\n");
        return;
    }
    RECT rect;
    ::GetWindowRect(find.hBar, &rect);
    char szTitle[128] = "";
    ::GetWindowTextA(find.hBar, szTitle, sizeof(szTitle));
    int nCount = (int)::SendMessageA(find.hBar, TB_BUTTONCOUNT, 0, 0);
    printf("bar %d %ld %ld %ld %ld %d %s\n", ::IsWindowVisible(find.hBar) ? 1 : 0, rect.left, rect.top, rect.right,
           rect.bottom, nCount, szTitle);
    for (int i = 0; i < nCount; i++) {
        TBBUTTON button = {};
        RemoteSend(find.hBar, TB_GETBUTTON, i, &button, sizeof(button));
        RECT item = {};
        RemoteSend(find.hBar, TB_GETITEMRECT, i, &item, sizeof(item));
        ::MapWindowPoints(find.hBar, NULL, (POINT*)&item, 2);
        char szText[128] = "";
        if (!(button.fsStyle & TBSTYLE_SEP))
            RemoteSend(find.hBar, TB_GETBUTTONTEXTA, button.idCommand, szText, sizeof(szText));
        printf("button %d %d %ld %ld %d %s\n", i, button.idCommand, (item.left + item.right) / 2,
               (item.top + item.bottom) / 2, (button.fsState & TBSTATE_HIDDEN) ? 1 : 0, szText);
    }
    HWND hChevron = ::GetDlgItem(find.hBar, 53782);
    if (hChevron != NULL && ::IsWindowVisible(hChevron)) {
        RECT chevron;
        ::GetWindowRect(hChevron, &chevron);
        printf("chevron %ld %ld\n", (chevron.left + chevron.right) / 2, (chevron.top + chevron.bottom) / 2);
    }
}

// Whether the floating frame of an OX toolbar can be seen: "floatbar <visible> <owned> <above>
// <hit> <stack>": owned 1 when the main window owns the frame, above 1 when the frame lies above
// the main window in the z-order, hit 1 when the window under the bar's centre belongs to the
// frame; stack lists OX's visible top-level windows from the top ("F" the frame, "M" the main
// window, "o" others). "floatbar docked" when the bar is not floating, "floatbar none" without it.
void PrintFloatingBar(HWND hMain, int nID)
{
    FindBar find = {0, nID, NULL};
    ::GetWindowThreadProcessId(hMain, &find.pid);
    ::EnumWindows(FindToolBarTop, (LPARAM)&find);
    if (find.hBar == NULL) {
        printf("floatbar none\n");
        return;
    }
    HWND hFrame = ::GetAncestor(find.hBar, GA_ROOT);
    if (hFrame == hMain) {
        printf("floatbar docked\n");
        return;
    }
    std::string strStack;
    bool bAbove = false, bMainSeen = false;
    for (HWND h = ::GetTopWindow(NULL); h != NULL; h = ::GetWindow(h, GW_HWNDNEXT)) {
        DWORD pid = 0;
        ::GetWindowThreadProcessId(h, &pid);
        if (pid != find.pid || !::IsWindowVisible(h))
            continue;
        if (h == hFrame) {
            bAbove = !bMainSeen;
            strStack += "F";
        } else if (h == hMain) {
            bMainSeen = true;
            strStack += "M";
        } else {
            strStack += "o";
        }
    }
    RECT rect;
    ::GetWindowRect(find.hBar, &rect);
    POINT pt = {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
    HWND hHit = ::WindowFromPoint(pt);
    bool bHit = hHit != NULL && ::GetAncestor(hHit, GA_ROOT) == hFrame;
    printf("floatbar %d %d %d %d %s\n", ::IsWindowVisible(hFrame) ? 1 : 0, ::GetWindow(hFrame, GW_OWNER) == hMain ? 1 : 0,
           bAbove ? 1 : 0, bHit ? 1 : 0, strStack.c_str());
}

struct FindPopupButton {
    DWORD pid;
    HWND hMain;
    int nCommand;
    POINT pt;
    bool bFound;
    RECT item; // the button on the screen
    HWND hBar;
};

BOOL CALLBACK FindPopupButtonChild(HWND hWnd, LPARAM lParam)
{
    FindPopupButton* pFind = (FindPopupButton*)lParam;
    char szClass[64] = "";
    ::GetClassNameA(hWnd, szClass, sizeof(szClass));
    if (strcmp(szClass, "ToolbarWindow32") != 0 || !::IsWindowVisible(hWnd))
        return TRUE;
    int nIndex = (int)::SendMessageA(hWnd, TB_COMMANDTOINDEX, pFind->nCommand, 0);
    RECT item = {};
    if (nIndex >= 0 && RemoteSend(hWnd, TB_GETITEMRECT, nIndex, &item, sizeof(item))) {
        ::MapWindowPoints(hWnd, NULL, (POINT*)&item, 2);
        pFind->pt.x = (item.left + item.right) / 2;
        pFind->pt.y = (item.top + item.bottom) / 2;
        pFind->item = item;
        pFind->hBar = hWnd;
        pFind->bFound = true;
        return FALSE;
    }
    return TRUE;
}

BOOL CALLBACK FindPopupButtonTop(HWND hWnd, LPARAM lParam)
{
    FindPopupButton* pFind = (FindPopupButton*)lParam;
    DWORD pid = 0;
    ::GetWindowThreadProcessId(hWnd, &pid);
    if (pid == pFind->pid && hWnd != pFind->hMain && ::IsWindowVisible(hWnd))
        ::EnumChildWindows(hWnd, FindPopupButtonChild, lParam);
    return !pFind->bFound;
}

// The items of a list box of the window of the title: "item <index> <x> <y> <selected> <text>".
// (The system carries the list box's text and rectangle between the processes itself.)
void PrintDialogList(HWND hList)
{
    int nCount = (int)::SendMessageA(hList, LB_GETCOUNT, 0, 0);
    printf("count %d\n", nCount);
    for (int i = 0; i < nCount; i++) {
        // (asked in Unicode: the answer between the processes comes in Unicode)
        WCHAR szWide[256] = L"";
        char szText[256] = "";
        if (::SendMessageW(hList, LB_GETTEXTLEN, i, 0) < (LRESULT)(sizeof(szWide) / sizeof(WCHAR)))
            ::SendMessageW(hList, LB_GETTEXT, i, (LPARAM)szWide);
        ::WideCharToMultiByte(1252, 0, szWide, -1, szText, sizeof(szText), NULL, NULL);
        RECT rect = {};
        ::SendMessageA(hList, LB_GETITEMRECT, i, (LPARAM)&rect);
        ::MapWindowPoints(hList, NULL, (POINT*)&rect, 2);
        printf("item %d %ld %ld %d %s\n", i, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
               ::SendMessageA(hList, LB_GETSEL, i, 0) > 0 ? 1 : 0, szText);
    }
}

} // namespace

namespace {

int Command(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    const char* what = argv[1];
    if (strcmp(what, "crash") == 0 && argc > 2) {
        HANDLE hSlot = INVALID_HANDLE_VALUE;
        for (int attempt = 0; attempt < (int)oxtest::Scaled(600) && hSlot == INVALID_HANDLE_VALUE; attempt++) {
            hSlot = ::CreateMailslotA("\\\\.\\mailslot\\traxel", 0, 0, NULL);
            if (hSlot == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ALREADY_EXISTS)
                ::Sleep(100); // a writer of an earlier owner is still running
            else
                break;
        }
        if (hSlot == INVALID_HANDLE_VALUE)
            return 1;
        ::SetEnvironmentVariableA("OX_TEST_CRASH", "1");
        char szCommand[MAX_PATH + 4];
        snprintf(szCommand, sizeof(szCommand), "\"%s\"", argv[2]);
        STARTUPINFOA si = {sizeof(si)};
        PROCESS_INFORMATION pi;
        if (!::CreateProcessA(NULL, szCommand, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi))
            return 1;
        DWORD dwCode = STILL_ACTIVE;
        if (::WaitForSingleObject(pi.hProcess, 30000) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(pi.hProcess, &dwCode);
        printf("exit=%08lX\n", (unsigned long)dwCode);
        for (;;) {
            DWORD dwNext = 0;
            if (!::GetMailslotInfo(hSlot, NULL, &dwNext, NULL, NULL) || dwNext == MAILSLOT_NO_MESSAGE)
                break;
            char* pText = (char*)calloc(dwNext + 1, 1);
            DWORD dwRead = 0;
            if (!::ReadFile(hSlot, pText, dwNext, &dwRead, NULL)) {
                free(pText);
                break;
            }
            fputs(pText, stdout);
            if (dwRead == 0 || pText[dwRead - 1] != '\n')
                fputs("\n", stdout);
            free(pText);
        }
        ::CloseHandle(pi.hThread);
        ::CloseHandle(pi.hProcess);
        ::CloseHandle(hSlot);
        return 0;
    }
    if (strcmp(what, "menu") == 0 && argc > 3) {
        // the items of the first popup of a menu of the program file, "<id>:<text>" each, a
        // popup as "+<text>" and a separator as "-"
        HMODULE hProgram = ::LoadLibraryExA(argv[2], NULL, LOAD_LIBRARY_AS_DATAFILE);
        HMENU hMenu = hProgram != NULL ? ::LoadMenuA(hProgram, MAKEINTRESOURCEA(atoi(argv[3]))) : NULL;
        HMENU hPopup = hMenu != NULL ? ::GetSubMenu(hMenu, argc > 4 ? atoi(argv[4]) : 0) : NULL;
        for (int i = 0; hPopup != NULL && i < ::GetMenuItemCount(hPopup); i++) {
            char szText[128] = "";
            MENUITEMINFOA info = {sizeof(info)};
            info.fMask = MIIM_FTYPE | MIIM_ID | MIIM_SUBMENU | MIIM_STRING;
            info.dwTypeData = szText;
            info.cch = sizeof(szText);
            ::GetMenuItemInfoA(hPopup, i, TRUE, &info);
            if (info.fType & MFT_SEPARATOR)
                printf("-\n");
            else if (info.hSubMenu != NULL)
                printf("+%s\n", szText);
            else
                printf("%u:%s\n", info.wID, szText);
        }
        return hPopup != NULL ? 0 : 1;
    }
    if (strcmp(what, "resources") == 0 && argc > 2) {
        HMODULE hProgram = ::LoadLibraryExA(argv[2], NULL, LOAD_LIBRARY_AS_DATAFILE);
        char szText[512] = "";
        if (hProgram != NULL)
            ::LoadStringA(hProgram, 6054, szText, sizeof(szText));
        printf("6054=%s 149=%d 152=%d\n", szText,
               hProgram != NULL && ::FindResourceA(hProgram, MAKEINTRESOURCEA(149), (LPCSTR)RT_DIALOG) != NULL,
               hProgram != NULL && ::FindResourceA(hProgram, MAKEINTRESOURCEA(152), (LPCSTR)RT_DIALOG) != NULL);
        return hProgram != NULL ? 0 : 1;
    }
    if (strcmp(what, "tips") == 0) {
        ::EnumWindows(
            [](HWND hTop, LPARAM) -> BOOL {
                char szClass[32] = "";
                ::GetClassNameA(hTop, szClass, sizeof(szClass));
                const bool bTip = lstrcmpiA(szClass, "tooltips_class32") == 0;
                if (!::IsWindowVisible(hTop) || (!bTip && lstrcmpA(szClass, "#32768") != 0))
                    return TRUE;
                RECT rect;
                ::GetWindowRect(hTop, &rect);
                char szText[256] = "";
                // (a tooltip answers its current text, whichever program it belongs to)
                if (bTip)
                    ::SendMessageTimeoutA(hTop, WM_GETTEXT, sizeof(szText), (LPARAM)szText, SMTO_ABORTIFHUNG, 2000,
                                          NULL);
                printf("%s %ld %ld %ld %ld%s%s\n", bTip ? "tip" : "menu", rect.left, rect.top, rect.right, rect.bottom,
                       bTip ? " " : "", szText);
                return TRUE;
            },
            0);
        printf("end\n");
        return 0;
    }
    if (strcmp(what, "trayspot") == 0) {
        HWND hTray = ::FindWindowA(NULL, "Wine System Tray");
        RECT client = {};
        if (hTray == NULL || !::IsWindowVisible(hTray) || !::GetClientRect(hTray, &client) || client.bottom <= 0) {
            printf("none\n");
            return 0;
        }
        POINT spot = {client.bottom / 2, client.bottom / 2};
        ::ClientToScreen(hTray, &spot);
        printf("spot %ld %ld\n", spot.x, spot.y);
        return 0;
    }
    if (strcmp(what, "menuitem") == 0 && argc > 4) {
        HWND hMenu = WaitPopupMenu(5000);
        RECT rect = {};
        if (hMenu == NULL || !::GetClientRect(hMenu, &rect) || rect.right < 20 || rect.bottom < 10) {
            printf("none\n");
            return 0;
        }
        ::MapWindowPoints(hMenu, NULL, (POINT*)&rect, 2);
        // (what lies beyond the screen's edge cannot be read: a menu at the screen's corner)
        rect.right = std::min(rect.right, (LONG)::GetSystemMetrics(SM_CXSCREEN));
        rect.bottom = std::min(rect.bottom, (LONG)::GetSystemMetrics(SM_CYSCREEN));
        const int cx = rect.right - rect.left, cy = rect.bottom - rect.top;
        // The menu's client area as the screen shows it.
        std::vector<DWORD> pixels = ScreenPixels(rect.left, rect.top, cx, cy);
        if (pixels.empty()) {
            printf("none\n");
            return 0;
        }
        // A separator: a run of at most three rows each of one colour over the middle half of the
        // menu's width, neither the menu's background (the colour most rows show in the middle)
        // nor a highlight's colour (an item's text breaks its rows).
        std::map<DWORD, int> middle;
        for (int y = 0; y < cy; ++y)
            ++middle[pixels[(size_t)y * cx + cx / 2] & 0xFFFFFF];
        const DWORD dwBackground =
            std::max_element(middle.begin(), middle.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
                ->first;
        auto bgr = [](COLORREF c) -> DWORD { return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c); };
        const DWORD other[] = {dwBackground, bgr(::GetSysColor(COLOR_HIGHLIGHT)), bgr(::GetSysColor(COLOR_MENUHILIGHT))};
        auto lineRow = [&](int y) {
            const DWORD* pRow = &pixels[(size_t)y * cx];
            const DWORD colour = pRow[cx / 4] & 0xFFFFFF;
            for (DWORD c : other)
                if (colour == c)
                    return false;
            for (int x = cx / 4; x < cx * 3 / 4; ++x)
                if ((pRow[x] & 0xFFFFFF) != colour)
                    return false;
            return true;
        };
        // (between the menu's first and last rows of its background: its borders and margins are
        // no separators)
        int yFirst = 0, yEnd = cy;
        while (yFirst < cy && (pixels[(size_t)yFirst * cx + cx / 2] & 0xFFFFFF) != dwBackground)
            ++yFirst;
        while (yEnd > yFirst && (pixels[(size_t)(yEnd - 1) * cx + cx / 2] & 0xFFFFFF) != dwBackground)
            --yEnd;
        std::vector<std::pair<int, int>> separators; // first row, row after
        for (int y = yFirst; y < yEnd;) {
            int y1 = y;
            while (y1 < yEnd && lineRow(y1))
                ++y1;
            if (y1 > y && y1 - y <= 3)
                separators.emplace_back(y, y1);
            y = y1 > y ? y1 : y + 1;
        }
        const int s = atoi(argv[2]), k = atoi(argv[3]), n = atoi(argv[4]);
        if (s < 0 || s > (int)separators.size() || n < 1 || k < 0 || k >= n) {
            printf("none %d separators\n", (int)separators.size());
            return 0;
        }
        const int top = s == 0 ? 0 : separators[s - 1].second;
        const int bottom = s < (int)separators.size() ? separators[s].first : cy;
        printf("%d %d\n", rect.left + cx / 2, rect.top + top + (bottom - top) * (2 * k + 1) / (2 * n));
        return 0;
    }
    if (strcmp(what, "popupmenu") == 0) {
        // how many popup menus are open on the desktop (a menu's window shows before its loop
        // takes keys, and keys that come meanwhile wait in the queue for it)
        int nMenus = 0;
        ::EnumWindows(
            [](HWND hTop, LPARAM lCount) -> BOOL {
                char szClass[16] = "";
                ::GetClassNameA(hTop, szClass, sizeof(szClass));
                if (lstrcmpA(szClass, "#32768") == 0 && ::IsWindowVisible(hTop))
                    ++*(int*)lCount;
                return TRUE;
            },
            (LPARAM)&nMenus);
        printf("popupmenu %d\n", nMenus);
        return 0;
    }
    // (a program started by COM for a client has its window, hidden, under another title)
    HWND hWnd = FindMain(strcmp(what, "wait") == 0 ? 30000 : 5000, strcmp(what, "pane") == 0);
    if (hWnd == NULL) {
        printf("nowindow\n");
        return strcmp(what, "gone") == 0 ? 0 : 1;
    }
    if (strcmp(what, "wait") == 0) {
        // the start has shown (or hidden) the window once the program waits for input
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        HANDLE hProcess = ::OpenProcess(PROCESS_QUERY_INFORMATION | SYNCHRONIZE, FALSE, pid);
        if (hProcess != NULL) {
            ::WaitForInputIdle(hProcess, 15000);
            ::CloseHandle(hProcess);
        }
        for (int i = 0; i < (int)oxtest::Scaled(50) && !::IsWindowVisible(hWnd); i++)
            ::Sleep(100);
    } else if (strcmp(what, "exit") == 0) {
        ::PostMessageA(hWnd, WM_COMMAND, 0xE141, 0);
        printf("ended %s\n", WaitEnd(hWnd, 20000).c_str());
        return 0;
    } else if (strcmp(what, "close") == 0) {
        ::PostMessageA(hWnd, WM_CLOSE, 0, 0);
        printf("ended %s\n", WaitEnd(hWnd, 10000).c_str());
        return 0;
    } else if (strcmp(what, "endsession") == 0) {
        ::SendMessageTimeoutA(hWnd, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, 10000, NULL);
        ::PostMessageA(hWnd, WM_ENDSESSION, TRUE, 0);
        printf("ended %s\n", WaitEnd(hWnd, 20000).c_str());
        return 0;
    } else if (strcmp(what, "gone") == 0) {
        // a server ends after its last client let go: on a busy machine that can take a while
        printf("ended %s\n", WaitEnd(hWnd, 30000).c_str());
        return 0;
    } else if (strcmp(what, "sendclose") == 0) {
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeoutA(hWnd, WM_CLOSE, 0, 0, SMTO_NORMAL, 20000, &dwResult);
        printf("ended %s\n", WaitEnd(hWnd, 2000).c_str());
        return 0;
    } else if (strcmp(what, "testdialog") == 0) {
        ::PostMessageA(hWnd, WM_COMMAND, 0xE140, 0); // the About box
        HWND hAbout = WaitWindow(kAboutTitle, 30000);
        // the box is found by its title as soon as its window exists: its controls come after
        HWND hButton = NULL;
        for (DWORD dwWaited = 0; hAbout != NULL && dwWaited < oxtest::Scaled(30000); dwWaited += 50) {
            hButton = ::GetDlgItem(hAbout, 1111);
            if (hButton != NULL && ::IsWindowVisible(hAbout))
                break;
            ::Sleep(50);
        }
        if (hButton != NULL)
            ::PostMessageA(hAbout, WM_COMMAND, MAKEWPARAM(1111, BN_CLICKED), (LPARAM)hButton);
        printf("dialog %d\n", hButton != NULL && WaitWindow(kTestTitle, 30000) != NULL);
        return 0;
    } else if (strcmp(what, "canceldialogs") == 0) {
        HWND hTest = ::FindWindowA(NULL, kTestTitle);
        HWND hAbout = ::FindWindowA(NULL, kAboutTitle);
        if (hTest != NULL)
            ::PostMessageA(hTest, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        if (hAbout != NULL)
            ::PostMessageA(hAbout, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        int nLeft = (hTest != NULL && !WaitGone(hTest, 30000)) + (hAbout != NULL && !WaitGone(hAbout, 30000));
        printf("dialogs %d\n", nLeft);
        return 0;
    } else if (strcmp(what, "viewdate") == 0) {
        // the running program's ViewDate, read as an automation client of its running object
        ::CoInitialize(NULL);
        CLSID clsid;
        IUnknown* pUnknown = NULL;
        IDispatch* pDispatch = NULL;
        SYSTEMTIME st = {};
        bool bRead = false;
        if (SUCCEEDED(::CLSIDFromProgID(L"Orvex.Application", &clsid)) &&
            SUCCEEDED(::GetActiveObject(clsid, NULL, &pUnknown)) &&
            SUCCEEDED(pUnknown->QueryInterface(IID_IDispatch, (void**)&pDispatch))) {
            LPOLESTR pszName = (LPOLESTR)L"ViewDate";
            DISPID dispid = 0;
            DISPPARAMS none = {NULL, NULL, 0, 0};
            VARIANT result;
            ::VariantInit(&result);
            if (SUCCEEDED(pDispatch->GetIDsOfNames(IID_NULL, &pszName, 1, LOCALE_USER_DEFAULT, &dispid)) &&
                SUCCEEDED(pDispatch->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYGET, &none, &result,
                                            NULL, NULL)) &&
                SUCCEEDED(::VariantChangeType(&result, &result, 0, VT_DATE)))
                bRead = ::VariantTimeToSystemTime(result.date, &st) != FALSE;
            ::VariantClear(&result);
        }
        if (bRead)
            printf("date=%d-%d-%d\n", st.wYear, st.wMonth, st.wDay);
        else
            printf("none\n");
        if (pDispatch != NULL)
            pDispatch->Release();
        if (pUnknown != NULL)
            pUnknown->Release();
        ::CoUninitialize();
        return 0;
    } else if (strcmp(what, "clientclose") == 0 && argc > 2) {
        ::CoInitialize(NULL);
        CLSID clsid;
        IUnknown* pUnknown = NULL;
        IDispatch* pDispatch = NULL;
        char szUser[256] = "";
        if (SUCCEEDED(::CLSIDFromProgID(L"Orvex.Application", &clsid)) &&
            SUCCEEDED(::GetActiveObject(clsid, NULL, &pUnknown)) &&
            SUCCEEDED(pUnknown->QueryInterface(IID_IDispatch, (void**)&pDispatch))) {
            wchar_t szValue[128];
            ::MultiByteToWideChar(CP_ACP, 0, argv[2], -1, szValue, 128);
            Property(pDispatch, L"CurrentUser", szValue, NULL, 0);
            DWORD_PTR dwResult = 0;
            ::SendMessageTimeoutA(hWnd, WM_CLOSE, 0, 0, SMTO_NORMAL, 20000, &dwResult);
            Property(pDispatch, L"CurrentUser", NULL, szUser, sizeof(szUser));
        }
        printf("user=%s ended %d\n", szUser, !::IsWindow(hWnd));
        if (pDispatch != NULL)
            pDispatch->Release();
        if (pUnknown != NULL)
            pUnknown->Release();
        ::CoUninitialize();
        return 0;
    } else if (strcmp(what, "embedded") == 0) {
        ::SetForegroundWindow(hWnd);
        for (int i = 0; i < (int)oxtest::Scaled(50) && ::GetForegroundWindow() != hWnd; i++)
            ::Sleep(50);
        ::CoInitialize(NULL);
        CLSID clsid;
        IDispatch* pDispatch = NULL;
        OtherMain other = {0, NULL};
        ::GetWindowThreadProcessId(hWnd, &other.dwPid);
        HRESULT hr = ::CLSIDFromProgID(L"Orvex.Application", &clsid);
        if (SUCCEEDED(hr))
            hr = ::CoCreateInstance(clsid, NULL, CLSCTX_LOCAL_SERVER, IID_IDispatch, (void**)&pDispatch);
        if (FAILED(hr))
            fprintf(stderr, "embedded: no object from a new program (0x%08lx)\n", (unsigned long)hr);
        if (SUCCEEDED(hr)) {
            char szUser[64];
            Property(pDispatch, L"CurrentUser", NULL, szUser, sizeof(szUser));
            // The new program may serve the call before its start has ended and handed the
            // foreground back (its last step): wait for that end, then read.
            for (DWORD dwWaited = 0; dwWaited < oxtest::Scaled(10000); dwWaited += 100) {
                other.hWnd = NULL;
                ::EnumWindows(FindOtherMain, (LPARAM)&other);
                if (other.hWnd != NULL && !::IsWindowVisible(other.hWnd) && ::GetForegroundWindow() == hWnd)
                    break;
                ::Sleep(100);
            }
        }
        // Kept: the client's window is still in front, or a window of neither program is (the
        // desktop's own tray window may come forward when the new program adds its icon).
        const HWND hFront = ::GetForegroundWindow();
        DWORD dwFrontPid = 0, dwOwnPid = 0, dwStartedPid = 0;
        ::GetWindowThreadProcessId(hFront, &dwFrontPid);
        ::GetWindowThreadProcessId(hWnd, &dwOwnPid);
        if (other.hWnd != NULL)
            ::GetWindowThreadProcessId(other.hWnd, &dwStartedPid);
        const bool bForeground = hFront == hWnd || (hFront != NULL && dwFrontPid != dwOwnPid &&
                                                   dwFrontPid != dwStartedPid && dwFrontPid != ::GetCurrentProcessId());
        if (hFront != hWnd) {
            char szClass[64] = "";
            ::GetClassNameA(hFront, szClass, sizeof szClass);
            fprintf(stderr, "embedded: foreground %p class \"%s\" process %lu (client %lu, started %lu)\n", (void*)hFront,
                    szClass, dwFrontPid, dwOwnPid, dwStartedPid);
        }
        const bool bHidden = other.hWnd != NULL && !::IsWindowVisible(other.hWnd);
        if (pDispatch != NULL)
            pDispatch->Release();
        ::CoUninitialize();
        // started for this client only, the program ends with the client's last reference
        const std::string ended = other.hWnd != NULL ? WaitEnd(other.hWnd, 30000) : "0";
        printf("foreground=%d hidden=%d ended=%s\n", bForeground, bHidden, ended.c_str());
        return 0;
    } else if (strcmp(what, "pane") == 0 && argc > 2) {
        PrintPane(hWnd, atoi(argv[2]));
        return 0;
    } else if (strcmp(what, "statusborder") == 0) {
        // the two pixel rows above the panes, as the screen shows them
        HWND hBar = ::FindWindowExA(hWnd, NULL, "msctls_statusbar32", NULL);
        RECT rect = {0, 0, 0, 0};
        if (hBar != NULL)
            ::GetWindowRect(hBar, &rect);
        RECT client = {0, 0, 0, 0};
        if (hBar != NULL)
            ::GetClientRect(hBar, &client);
        ::MapWindowPoints(hBar, NULL, (POINT*)&client, 2);
        HDC hdc = ::GetDC(NULL);
        int nBlack = 0;
        for (int y = rect.top; y < client.top; y++) {
            for (int x = rect.left; x < rect.right; x++)
                nBlack += ::GetPixel(hdc, x, y) == RGB(0, 0, 0);
        }
        ::ReleaseDC(NULL, hdc);
        printf("rows=%ld black=%d\n", client.top - rect.top, nBlack);
        return 0;
    } else if (strcmp(what, "children") == 0) {
        ::EnumChildWindows(hWnd, PrintChild, (LPARAM)hWnd);
        return 0;
    } else if (strcmp(what, "bars") == 0) {
        PrintBars(hWnd);
        return 0;
    } else if (strcmp(what, "shot") == 0 && argc > 2) {
        ShowAt(hWnd, argc > 4 ? atoi(argv[3]) : 1024, argc > 4 ? atoi(argv[4]) : 768);
        RECT rect;
        ::GetWindowRect(hWnd, &rect);
        HDC hdc = ::GetDC(NULL);
        bool bDone = oxtest::WriteDcPng(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, argv[2]);
        ::ReleaseDC(NULL, hdc);
        printf("shot %d\n", bDone ? 1 : 0);
        return 0;
    } else if (strcmp(what, "screen") == 0 && argc > 2) {
        // the screen's top left 1024 x 768 as it is, the program's dialogs and boxes included,
        // everything painted anew first
        ::RedrawWindow(NULL, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        Settle(hWnd);
        ::Sleep(300); // the painting happens in OX's process
        HDC hdc = ::GetDC(NULL);
        bool bDone = oxtest::WriteDcPng(hdc, 0, 0, 1024, 768, argv[2]);
        ::ReleaseDC(NULL, hdc);
        printf("shot %d\n", bDone ? 1 : 0);
        return 0;
    } else if (strcmp(what, "viewcmd") == 0 && argc > 2) {
        ::SendMessageA(hWnd, WM_COMMAND, atoi(argv[2]), 0);
        PrintViewState(hWnd);
        return 0;
    } else if (strcmp(what, "busy") == 0) {
        printf("called %d\n", CallEnableUpdateThread() ? 1 : 0);
        return 0;
    } else if (strcmp(what, "press") == 0 && argc > 3) {
        // a button of the window of the title pressed (posted: the probe does not wait for what
        // the button starts)
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        printf("pressed %d\n", hDialog != NULL && ::PostMessageA(hDialog, WM_COMMAND, MAKEWPARAM(atoi(argv[3]), BN_CLICKED),
                                                                (LPARAM)::GetDlgItem(hDialog, atoi(argv[3]))) ? 1 : 0);
        return 0;
    } else if (strcmp(what, "viewstate") == 0) {
        PrintViewState(hWnd);
        return 0;
    } else if (strcmp(what, "viewbarpoint") == 0 && argc > 2) {
        Settle(hWnd);
        HWND hBar = FindViewBar(hWnd);
        POINT pt = ViewBarItemPoint(hBar, atoi(argv[2]));
        if (hBar != NULL)
            ::ClientToScreen(hBar, &pt);
        printf("%ld %ld\n", pt.x, pt.y);
        return 0;
    } else if (strcmp(what, "calday") == 0 && argc > 3) {
        Settle(hWnd);
        const bool bMonthView = strcmp(argv[2], "month") == 0;
        std::vector<HWND> calendars = FindVisibleOfClass(hWnd, bMonthView ? "QzCalendarWindow" : "QzMonthWindow");
        HWND hCalendar = NULL;
        if (bMonthView && !calendars.empty())
            hCalendar = calendars.front();
        else if (strcmp(argv[2], "left") == 0 && !calendars.empty())
            hCalendar = calendars.front();
        else if (strcmp(argv[2], "right") == 0 && calendars.size() > 1)
            hCalendar = calendars.back();
        POINT pt;
        if (CalendarDayPoint(hCalendar, bMonthView ? QZ_CALEND_TEST_DAYRECT_MESSAGE : QZ_MONTH_TEST_DAYRECT_MESSAGE,
                             atol(argv[3]), &pt))
            printf("%ld %ld\n", pt.x, pt.y);
        else
            printf("none\n");
        return 0;
    } else if (strcmp(what, "monthgrid") == 0) {
        // the month view's grid and the view it fills: "grid <x> <y> <cx> <cy> view <cx> <cy>" (the
        // grid in the view's client coordinates), "none" without a month view
        Settle(hWnd);
        std::vector<HWND> grids = FindVisibleOfClass(hWnd, "QzCalendarWindow");
        HWND hView = grids.empty() ? NULL : ::GetParent(grids.front());
        if (hView == NULL) {
            printf("none\n");
            return 0;
        }
        RECT grid, view;
        ::GetWindowRect(grids.front(), &grid);
        ::MapWindowPoints(NULL, hView, (POINT*)&grid, 2);
        ::GetClientRect(hView, &view);
        printf("grid %ld %ld %ld %ld view %ld %ld\n", grid.left, grid.top, grid.right - grid.left, grid.bottom - grid.top,
               view.right, view.bottom);
        return 0;
    } else if (strcmp(what, "holiday") == 0 && argc > 3) {
        // a day's holiday as the view's control answers it: "grid" and "month" a day serial (the
        // length of the name; with a fourth argument "whole", 0 for a name the control cuts), "left"
        // and "right" a day of the navigator's month (1 for a holiday)
        Settle(hWnd);
        const char* pszClass = strcmp(argv[2], "grid") == 0    ? "QzMultiDayWindow"
                               : strcmp(argv[2], "month") == 0 ? "QzCalendarWindow"
                                                               : "QzMonthWindow";
        std::vector<HWND> controls = FindVisibleOfClass(hWnd, pszClass);
        HWND hControl = controls.empty() ? NULL : strcmp(argv[2], "right") == 0 ? controls.back() : controls.front();
        if (hControl == NULL || (strcmp(argv[2], "right") == 0 && controls.size() < 2))
            printf("none\n");
        else
            printf("holiday %d\n", (int)::SendMessageA(hControl, ::RegisterWindowMessageA(QZ_TEST_DAYHOLIDAY_MESSAGE),
                                                        (WPARAM)atol(argv[3]),
                                                        argc > 4 && strcmp(argv[4], "whole") == 0 ? 1 : 0));
        return 0;
    } else if (strcmp(what, "showday") == 0 && argc > 4) {
        // the running program's views on a day: ViewDate set as an automation client, then
        // UpdateViewsDeterministic (the views reloaded before it returns)
        ::CoInitialize(NULL);
        IDispatch* pDispatch = RunningRoot();
        HRESULT hr = E_FAIL;
        if (pDispatch != NULL) {
            SYSTEMTIME st = {(WORD)atoi(argv[2]), (WORD)atoi(argv[3]), 0, (WORD)atoi(argv[4])};
            VARIANT date;
            ::VariantInit(&date);
            date.vt = VT_DATE;
            ::SystemTimeToVariantTime(&st, &date.date);
            LPOLESTR names[2] = {(LPOLESTR)L"ViewDate", (LPOLESTR)L"UpdateViewsDeterministic"};
            DISPID dispids[2] = {0, 0};
            DISPID put = DISPID_PROPERTYPUT;
            DISPPARAMS setDate = {&date, &put, 1, 1}, none = {NULL, NULL, 0, 0};
            hr = pDispatch->GetIDsOfNames(IID_NULL, &names[0], 1, LOCALE_USER_DEFAULT, &dispids[0]);
            if (SUCCEEDED(hr))
                hr = pDispatch->GetIDsOfNames(IID_NULL, &names[1], 1, LOCALE_USER_DEFAULT, &dispids[1]);
            if (SUCCEEDED(hr))
                hr = pDispatch->Invoke(dispids[0], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_PROPERTYPUT, &setDate, NULL,
                                       NULL, NULL);
            if (SUCCEEDED(hr))
                hr = pDispatch->Invoke(dispids[1], IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &none, NULL, NULL, NULL);
            pDispatch->Release();
        }
        ::CoUninitialize();
        printf(SUCCEEDED(hr) ? "shown\n" : "failed 0x%08lx\n", (unsigned long)hr);
        return 0;
    } else if (strcmp(what, "gridcolumn") == 0 && argc > 2) {
        Settle(hWnd);
        RECT rect;
        if (GridBox(FindGrid(hWnd), (short)-atoi(argv[2]), &rect))
            printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
        else
            printf("none\n");
        return 0;
    } else if (strcmp(what, "gridrange") == 0) {
        // the range the user chose in the day grid (the press that chose it ended)
        RECT rect;
        if (GridBox(FindGrid(hWnd), 0, &rect))
            printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
        else
            printf("none\n");
        return 0;
    } else if (strcmp(what, "griditems") == 0) {
        Settle(hWnd);
        HWND hGrid = FindGrid(hWnd);
        RECT rect;
        for (short nItem = 1; hGrid != NULL && nItem < 1000; ++nItem) {
            if (!GridBox(hGrid, nItem, &rect)) {
                if (::SendMessageA(hGrid, ::RegisterWindowMessageA(QZ_MDAY_TEST_ITEMRECT_MESSAGE), (WPARAM)(WORD)nItem, 0) ==
                    -2)
                    break;
                continue;
            }
            printf("%d %ld %ld %ld %ld\n", nItem, rect.left, rect.top, rect.right, rect.bottom);
        }
        printf("end\n");
        return 0;
    } else if (strcmp(what, "viewbarclick") == 0 && argc > 2) {
        HWND hBar = FindViewBar(hWnd);
        POINT pt = ViewBarItemPoint(hBar, atoi(argv[2]));
        LPARAM lPoint = MAKELPARAM(pt.x, pt.y);
        if (hBar != NULL) {
            ::PostMessageA(hBar, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
            ::PostMessageA(hBar, WM_LBUTTONUP, 0, lPoint);
        }
        PrintViewState(hWnd);
        return 0;
    } else if (strcmp(what, "viewbar") == 0) {
        Settle(hWnd);
        HWND hBar = FindViewBar(hWnd);
        RECT rect = ClientRectOf(hWnd, hBar);
        RECT client;
        ::GetClientRect(hWnd, &client);
        printf("visible=%d width=%ld client=%ld\n", hBar != NULL && ::IsWindowVisible(hBar), rect.right - rect.left,
               client.right);
        return 0;
    } else if (strcmp(what, "choose") == 0 && argc > 3) {
        // a choice in a filter-bar list, confirmed as the list confirms it
        HWND hFilterBar = FindVisibleChild(hWnd, 59397);
        int nID = atoi(argv[2]);
        HWND hCombo = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, nID) : NULL;
        if (hCombo != NULL) {
            ::SendMessageA(hCombo, CB_SETCURSEL, atoi(argv[3]), 0);
            ::SendMessageA(hFilterBar, WM_COMMAND, MAKEWPARAM(nID, CBN_SELENDOK), (LPARAM)hCombo);
        }
        Settle(hWnd);
        printf("sel=%d\n", hCombo != NULL ? (int)::SendMessageA(hCombo, CB_GETCURSEL, 0, 0) : -2);
        return 0;
    } else if (strcmp(what, "selection") == 0 && argc > 2) {
        Settle(hWnd);
        HWND hFilterBar = FindVisibleChild(hWnd, 59397);
        HWND hCombo = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, atoi(argv[2])) : NULL;
        printf("sel=%d count=%d\n", hCombo != NULL ? (int)::SendMessageA(hCombo, CB_GETCURSEL, 0, 0) : -2,
               hCombo != NULL ? (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0) : -2);
        return 0;
    } else if (strcmp(what, "button") == 0 && argc > 2) {
        Settle(hWnd);
        HWND hToolBar = FindVisibleChild(hWnd, 0xE800);
        LRESULT state = hToolBar != NULL ? ::SendMessageA(hToolBar, TB_GETSTATE, atoi(argv[2]), 0) : -1;
        printf("button=%d\n", state == -1 ? -1 : (state & TBSTATE_ENABLED) != 0 ? 1 : 0);
        return 0;
    } else if (strcmp(what, "toolbutton") == 0 && argc > 2) {
        // the screen centre of a main-toolbar button (its rectangle read through OX's memory)
        Settle(hWnd);
        HWND hToolBar = FindVisibleChild(hWnd, 0xE800);
        int nIndex = hToolBar != NULL ? (int)::SendMessageA(hToolBar, TB_COMMANDTOINDEX, atoi(argv[2]), 0) : -1;
        RECT rect = {0, 0, 0, 0};
        BOOL bRect = FALSE;
        DWORD pid = 0;
        ::GetWindowThreadProcessId(hWnd, &pid);
        HANDLE hProcess = nIndex >= 0 ? ::OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ, FALSE, pid) : NULL;
        if (hProcess != NULL) {
            void* pRemote = ::VirtualAllocEx(hProcess, NULL, 4096, MEM_COMMIT, PAGE_READWRITE);
            if (pRemote != NULL) {
                SIZE_T cb = 0;
                bRect = ::SendMessageA(hToolBar, TB_GETITEMRECT, nIndex, (LPARAM)pRemote) &&
                        ::ReadProcessMemory(hProcess, pRemote, &rect, sizeof(rect), &cb);
                ::VirtualFreeEx(hProcess, pRemote, 0, MEM_RELEASE);
            }
            ::CloseHandle(hProcess);
        }
        if (!bRect) {
            printf("toolbutton none\n");
            return 0;
        }
        ::MapWindowPoints(hToolBar, NULL, (POINT*)&rect, 2);
        printf("toolbutton %ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return 0;
    } else if (strcmp(what, "columns") == 0) {
        Settle(hWnd);
        // the day grid's width, and the side column's: the pane beside the grid's view in the
        // working area's splitter (0xE900 the view, 0xE901 the side view)
        HWND hGrid = FindGrid(hWnd);
        RECT rect = {0, 0, 0, 0};
        long cxGrid = hGrid != NULL && ::GetWindowRect(hGrid, &rect) ? rect.right - rect.left : 0, cxSide = 0;
        HWND hView = hGrid;
        while (hView != NULL && ::GetDlgCtrlID(hView) != 0xE900)
            hView = ::GetParent(hView);
        HWND hSide = hView != NULL ? ::GetDlgItem(::GetParent(hView), 0xE901) : NULL;
        if (hSide != NULL && ::IsWindowVisible(hSide) && ::GetWindowRect(hSide, &rect))
            cxSide = rect.right - rect.left;
        printf("grid=%ld side=%ld\n", cxGrid, cxSide);
        return 0;
    } else if (strcmp(what, "gridkey") == 0 && argc > 2) {
        HWND hGrid = FindGrid(hWnd);
        const WPARAM vk = (WPARAM)atoi(argv[2]);
        const UINT scan = ::MapVirtualKeyA((UINT)vk, 0);
        BOOL bPosted = hGrid != NULL && ::PostMessageA(hGrid, WM_KEYDOWN, vk, 1 | (scan << 16)) &&
                       ::PostMessageA(hGrid, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000);
        Settle(hWnd);
        printf("posted %d\n", bPosted ? 1 : 0);
        return 0;
    } else if (strcmp(what, "windowrect") == 0) {
        RECT rect;
        ::GetWindowRect(hWnd, &rect);
        printf("%ld %ld %ld %ld\n", rect.left, rect.top, rect.right, rect.bottom);
        return 0;
    } else if (strcmp(what, "viewfocus") == 0) {
        Settle(hWnd);
        HWND hView = FindMainView(hWnd);
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        const bool bInfo = ::GetGUIThreadInfo(::GetWindowThreadProcessId(hWnd, NULL), &info) != FALSE;
        const bool bFocus = hView != NULL && bInfo && info.hwndFocus != NULL &&
                            (info.hwndFocus == hView || ::IsChild(hView, info.hwndFocus));
        char szClass[64] = "none";
        if (bInfo && info.hwndFocus != NULL)
            ::GetClassNameA(info.hwndFocus, szClass, sizeof szClass);
        printf("viewfocus %d %s\n", bFocus ? 1 : 0, szClass);
        return 0;
    } else if (strcmp(what, "listrows") == 0 && argc > 2) {
        Settle(hWnd);
        HWND hList = FindVisibleChild(hWnd, atoi(argv[2]));
        if (hList == NULL)
            printf("none\n");
        else
            PrintListRows(hList);
        return 0;
    } else if (strcmp(what, "listpoint") == 0 && argc > 4) {
        Settle(hWnd);
        HWND hList = FindVisibleChild(hWnd, atoi(argv[2]));
        if (hList == NULL)
            printf("none\n");
        else
            PrintListPoint(hList, atoi(argv[3]), atoi(argv[4]));
        return 0;
    } else if (strcmp(what, "command") == 0 && argc > 2) {
        DWORD_PTR dwResult = 0;
        ::SendMessageTimeoutA(hWnd, WM_COMMAND, atoi(argv[2]), 0, SMTO_NORMAL, 20000, &dwResult);
        Settle(hWnd);
        printf("done\n");
        return 0;
    } else if (strcmp(what, "timedcommand") == 0 && argc > 2) {
        // a command sent and the time until the window handled it (as long as it is blocked)
        LARGE_INTEGER frequency, start, end;
        ::QueryPerformanceFrequency(&frequency);
        ::QueryPerformanceCounter(&start);
        DWORD_PTR dwResult = 0;
        const LRESULT lDone = ::SendMessageTimeoutA(hWnd, WM_COMMAND, atoi(argv[2]), 0, SMTO_NORMAL, 1800000, &dwResult);
        ::QueryPerformanceCounter(&end);
        printf("done %d ms %.0f\n", lDone != 0 ? 1 : 0,
               (double)(end.QuadPart - start.QuadPart) * 1000.0 / (double)frequency.QuadPart);
        return 0;
    } else if (strcmp(what, "barrect") == 0 && argc > 2) {
        Settle(hWnd);
        HWND hBar = FindVisibleChild(hWnd, atoi(argv[2]));
        RECT rect = ClientRectOf(hWnd, hBar);
        RECT client;
        ::GetClientRect(hWnd, &client);
        printf("top=%ld bottom=%ld client=%ld\n", rect.top, rect.bottom, client.bottom);
        return 0;
    } else if (strcmp(what, "dragbar") == 0 && argc > 2) {
        // the bar's gripper dragged with the mouse to just above the status bar
        ShowAt(hWnd, 1024, 768);
        HWND hBar = FindVisibleChild(hWnd, atoi(argv[2]));
        HWND hStatus = FindVisibleChild(hWnd, 0xE801);
        RECT bar = {0, 0, 0, 0}, status = {0, 0, 0, 0};
        if (hBar == NULL || hStatus == NULL) {
            printf("dragged 0\n");
            return 0;
        }
        ::GetWindowRect(hBar, &bar);
        ::GetWindowRect(hStatus, &status);
        int x = bar.left + 4, y = (bar.top + bar.bottom) / 2;
        MouseAt(x, y, 0);
        MouseAt(x, y, MOUSEEVENTF_LEFTDOWN);
        int yTarget = status.top - 2; // within the empty bottom dock bar's reach
        for (int step = 1; step <= 10; step++)
            MouseAt(x + 40, y + (yTarget - y) * step / 10, 0);
        MouseAt(x + 40, yTarget, MOUSEEVENTF_LEFTUP);
        Settle(hWnd);
        printf("dragged 1\n");
        return 0;
    } else if (strcmp(what, "menushot") == 0 && argc > 3) {
        // opens the menu-bar popup whose title is at x (client coordinates of the menu bar)
        ShowAt(hWnd, 1024, 768);
        HWND hMenuBar = FindVisibleChild(hWnd, 59480);
        RECT rect = {0, 0, 0, 0};
        if (hMenuBar != NULL)
            ::GetClientRect(hMenuBar, &rect);
        LPARAM lPoint = MAKELPARAM(atoi(argv[3]), rect.bottom / 2);
        if (hMenuBar != NULL) {
            ::PostMessageA(hMenuBar, WM_MOUSEMOVE, 0, lPoint);
            ::PostMessageA(hMenuBar, WM_LBUTTONDOWN, MK_LBUTTON, lPoint);
            ::PostMessageA(hMenuBar, WM_LBUTTONUP, 0, lPoint);
        }
        HWND hMenu = WaitPopupMenu(5000);
        ::Sleep(300); // the menu paints itself (and its shadow) after it shows
        bool bDone = hMenu != NULL && ShotWithMenu(hWnd, hMenu, argv[2]);
        HMENU hPopup = MenuOfWindow(hMenu);
        int nItems = hPopup != NULL ? ::GetMenuItemCount(hPopup) : -1;
        if (hMenu != NULL)
            ::PostMessageA(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
        ::SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
        // the menu's handle belongs to the program: known only when the system hands it out
        if (nItems >= 0)
            printf("shot %d items=%d\n", bDone ? 1 : 0, nItems);
        else
            printf("shot %d\n", bDone ? 1 : 0);
        return 0;
    } else if (strcmp(what, "traymenu") == 0 && argc > 2) {
        // a right click on the tray icon with the pointer over the main window
        ShowAt(hWnd, 1024, 768);
        RECT rect;
        ::GetWindowRect(hWnd, &rect);
        ::SetCursorPos(rect.left + 300, rect.top + 200);
        ::PostMessageA(hWnd, WM_USER + 0x65, 1, WM_RBUTTONDOWN);
        HWND hMenu = WaitPopupMenu(5000);
        ::Sleep(300);
        bool bDone = hMenu != NULL && ShotWithMenu(hWnd, hMenu, argv[2]);
        HMENU hPopup = MenuOfWindow(hMenu);
        UINT nDefault = hPopup != NULL ? ::GetMenuDefaultItem(hPopup, FALSE, 0) : (UINT)-1;
        char szDefault[64] = "";
        if (hPopup != NULL && nDefault != (UINT)-1)
            ::GetMenuStringA(hPopup, nDefault, szDefault, sizeof(szDefault), MF_BYCOMMAND);
        if (hMenu != NULL)
            ::PostMessageA(hMenu, WM_KEYDOWN, VK_ESCAPE, 0);
        ::SendMessageA(hWnd, WM_CANCELMODE, 0, 0);
        if (hPopup != NULL)
            printf("shot %d default=%d %s\n", bDone ? 1 : 0, (int)nDefault, szDefault);
        else
            printf("shot %d\n", bDone ? 1 : 0);
        return 0;
    } else if (strcmp(what, "post") == 0 && argc > 2) {
        // a command posted, so that a modal dialog it opens does not hold the probe
        printf("posted %d\n", ::PostMessageA(hWnd, WM_COMMAND, atoi(argv[2]), 0) ? 1 : 0);
        return 0;
    } else if (strcmp(what, "dialog") == 0 && argc > 2) {
        // waits for the window of the title; "dialog 1" once it is there and visible
        HWND hDialog = WaitWindow(Unescape(argv[2]).c_str(), 20000);
        for (int waited = 0; hDialog != NULL && !::IsWindowVisible(hDialog) && waited < 10000; waited += 50)
            ::Sleep(50);
        printf("dialog %d\n", hDialog != NULL && ::IsWindowVisible(hDialog) ? 1 : 0);
        return 0;
    } else if (strcmp(what, "itemcentre") == 0 && argc > 3) {
        // the screen point in the middle of a control of the window of the title
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hItem = hDialog != NULL ? ::GetDlgItem(hDialog, atoi(argv[3])) : NULL;
        if (hItem == NULL && hDialog != NULL) {
            // a control of a page or pane inside the window: the visible one of the id
            struct Search { int nId; HWND hFound; } search = {atoi(argv[3]), NULL};
            ::EnumChildWindows(hDialog, [](HWND hChild, LPARAM lParam) -> BOOL {
                Search* pSearch = (Search*)lParam;
                if (::GetDlgCtrlID(hChild) == pSearch->nId && ::IsWindowVisible(hChild)) {
                    pSearch->hFound = hChild;
                    return FALSE;
                }
                return TRUE;
            }, (LPARAM)&search);
            hItem = search.hFound;
        }
        RECT rect = {};
        if (hItem != NULL)
            ::GetWindowRect(hItem, &rect);
        printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return hItem != NULL ? 0 : 1;
    } else if (strcmp(what, "foreground") == 0 && argc > 2) {
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        printf("foreground %d\n", hDialog != NULL && ::GetForegroundWindow() == hDialog ? 1 : 0);
        return 0;
    } else if (strcmp(what, "uncovered") == 0 && argc > 2) {
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        bool bUncovered = hDialog != NULL && ::IsWindowVisible(hDialog);
        if (bUncovered) {
            RECT rect;
            ::GetWindowRect(hDialog, &rect);
            const POINT points[5] = {{(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2},
                                     {rect.left + 4, rect.top + 4}, {rect.right - 5, rect.top + 4},
                                     {rect.left + 4, rect.bottom - 5}, {rect.right - 5, rect.bottom - 5}};
            for (const POINT& point : points) {
                HWND hAt = ::WindowFromPoint(point);
                bUncovered = bUncovered && hAt != NULL && ::GetAncestor(hAt, GA_ROOT) == hDialog;
            }
        }
        bool bAbove = false;
        for (HWND hWindow = hDialog; hWindow != NULL; hWindow = ::GetWindow(hWindow, GW_HWNDNEXT))
            if (hWindow == hWnd) {
                bAbove = true;
                break;
            }
        printf("uncovered %d above %d\n", bUncovered ? 1 : 0, bAbove ? 1 : 0);
        return 0;
    } else if (strcmp(what, "editing") == 0 && argc > 3) {
        // whether a control of the window of the title holds an in-place editor (a child window)
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hItem = hDialog != NULL ? ::GetDlgItem(hDialog, atoi(argv[3])) : NULL;
        HWND hEditor = hItem != NULL ? ::GetWindow(hItem, GW_CHILD) : NULL;
        printf("editing %d\n", hEditor != NULL && ::IsWindowVisible(hEditor) ? 1 : 0);
        return 0;
    } else if (strcmp(what, "keys") == 0) {
        std::string held;
        for (const auto& key : {std::make_pair(VK_SHIFT, "Shift"), std::make_pair(VK_CONTROL, "Ctrl"),
                                std::make_pair(VK_MENU, "Alt")}) {
            if (::GetAsyncKeyState(key.first) & 0x8000)
                held += std::string(held.empty() ? "" : "+") + key.second;
        }
        printf("keys %s\n", held.empty() ? "none" : held.c_str());
        return 0;
    } else if (strcmp(what, "sheetpage") == 0 && argc > 3) {
        // the page of the index made the property sheet's (of the title) current; "page <0|1>"
        HWND hSheet = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        const BOOL bDone = hSheet != NULL && ::SendMessageA(hSheet, PSM_SETCURSEL, (WPARAM)atoi(argv[3]), 0);
        printf("page %d\n", bDone ? 1 : 0);
        return 0;
    } else if (strcmp(what, "threadfocus") == 0 && argc > 2) {
        // where the keyboard focus of the thread of the window of the title is: "threadfocus
        // <within 0|1> <class>" ("threadfocus 0 none" when the thread has no focus window)
        HWND hWindow = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        if (hWindow == NULL || !::GetGUIThreadInfo(::GetWindowThreadProcessId(hWindow, NULL), &info) ||
            info.hwndFocus == NULL) {
            printf("threadfocus 0 none\n");
            return 0;
        }
        char szClass[64] = "";
        ::GetClassNameA(info.hwndFocus, szClass, sizeof szClass);
        printf("threadfocus %d %s\n", info.hwndFocus == hWindow || ::IsChild(hWindow, info.hwndFocus) ? 1 : 0, szClass);
        return 0;
    } else if (strcmp(what, "focus") == 0 && argc > 3) {
        // whether the keyboard focus of the window's thread is on the control or a child of it
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hItem = hDialog != NULL ? ::GetDlgItem(hDialog, atoi(argv[3])) : NULL;
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        const bool bFocus = hItem != NULL && ::GetGUIThreadInfo(::GetWindowThreadProcessId(hItem, NULL), &info) &&
                            info.hwndFocus != NULL && (info.hwndFocus == hItem || ::IsChild(hItem, info.hwndFocus));
        printf("focus %d\n", bFocus ? 1 : 0);
        return 0;
    } else if (strcmp(what, "itemtext") == 0 && argc > 4) {
        // the text of a control of the window of the title, written as it is to the file
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hItem = hDialog != NULL ? ::GetDlgItem(hDialog, atoi(argv[3])) : NULL;
        const int nLength = hItem != NULL ? (int)::SendMessageA(hItem, WM_GETTEXTLENGTH, 0, 0) : 0;
        std::string text(nLength + 1, '\0');
        if (hItem != NULL)
            ::SendMessageA(hItem, WM_GETTEXT, nLength + 1, (LPARAM)&text[0]);
        FILE* pFile = fopen(argv[4], "wb");
        if (pFile != NULL) {
            fwrite(text.data(), 1, strlen(text.c_str()), pFile);
            fclose(pFile);
        }
        printf("length %d\n", (int)strlen(text.c_str()));
        return hItem != NULL ? 0 : 1;
    } else if (strcmp(what, "windowshot") == 0 && argc > 3) {
        // the window of the title as it is on the screen
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        RECT rect = {};
        if (hDialog != NULL) {
            ::RedrawWindow(hDialog, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
            Settle(hWnd);
            ::GetWindowRect(hDialog, &rect);
        }
        HDC hdc = ::GetDC(NULL);
        bool bDone = hDialog != NULL &&
                     oxtest::WriteDcPng(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, argv[3]);
        ::ReleaseDC(NULL, hdc);
        printf("shot %d\n", bDone ? 1 : 0);
        return 0;
    } else if (strcmp(what, "dropshot") == 0 && argc > 3) {
        // a filter-bar list dropped down, the main window and the list below it to the PNG, the
        // list closed again; "shot <0|1> count=<entries>"
        Settle(hWnd);
        HWND hFilterBar = FindVisibleChild(hWnd, 59397);
        HWND hCombo = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, atoi(argv[2])) : NULL;
        const int nCount = hCombo != NULL ? (int)::SendMessageA(hCombo, CB_GETCOUNT, 0, 0) : -1;
        bool bDone = false;
        if (hCombo != NULL) {
            ::SendMessageA(hCombo, CB_SHOWDROPDOWN, TRUE, 0);
            Settle(hWnd);
            RECT rect;
            ::GetWindowRect(hWnd, &rect);
            HDC hdc = ::GetDC(NULL);
            bDone = oxtest::WriteDcPng(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, argv[3]);
            ::ReleaseDC(NULL, hdc);
            ::SendMessageA(hCombo, CB_SHOWDROPDOWN, FALSE, 0);
        }
        printf("shot %d count=%d\n", bDone ? 1 : 0, nCount);
        return 0;
    } else if (strcmp(what, "dropped") == 0 && argc > 3) {
        // whether a drop-down list of the window of the title shows its list
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hItem = hDialog != NULL ? ::GetDlgItem(hDialog, atoi(argv[3])) : NULL;
        printf("dropped %d\n", hItem != NULL && ::SendMessageA(hItem, CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0);
        return 0;
    } else if (strcmp(what, "trayopen") == 0) {
        // the tray menu opened by a right click on the icon and left open for the keys (with
        // "hidden": the main window left as it is, hidden in the tray)
        if (argc < 3 || strcmp(argv[2], "hidden") != 0)
            ShowAt(hWnd, 1024, 768);
        ::PostMessageA(hWnd, WM_USER + 0x65, 1, WM_RBUTTONDOWN);
        printf("menu %d\n", WaitPopupMenu(5000) != NULL ? 1 : 0);
        return 0;
    } else if (strcmp(what, "colours") == 0 && argc > 6) {
        // the screen pixels of the colour (rrggbb) in the rectangle left top right bottom
        Settle(hWnd);
        const int x0 = atoi(argv[2]), y0 = atoi(argv[3]), x1 = atoi(argv[4]), y1 = atoi(argv[5]);
        const unsigned long rgb = strtoul(argv[6], NULL, 16);
        const int cx = x1 > x0 ? x1 - x0 : 0, cy = y1 > y0 ? y1 - y0 : 0;
        long nCount = 0;
        for (DWORD pixel : ScreenPixels(x0, y0, cx, cy))
            nCount += (pixel & 0xFFFFFF) == rgb ? 1 : 0;
        printf("colours %ld\n", nCount);
        return 0;
    } else if (strcmp(what, "filterpoint") == 0 && argc > 2) {
        // the screen middle of a control of the filter bar
        HWND hFilterBar = FindVisibleChild(hWnd, 59397);
        HWND hItem = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, atoi(argv[2])) : NULL;
        RECT rect = {};
        if (hItem != NULL)
            ::GetWindowRect(hItem, &rect);
        printf("%ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return hItem != NULL ? 0 : 1;
    } else if (strcmp(what, "filterdropped") == 0 && argc > 2) {
        // whether a filter-bar list shows its list
        HWND hFilterBar = FindVisibleChild(hWnd, 59397);
        HWND hItem = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, atoi(argv[2])) : NULL;
        printf("dropped %d\n", hItem != NULL && ::SendMessageA(hItem, CB_GETDROPPEDSTATE, 0, 0) ? 1 : 0);
        return hItem != NULL ? 0 : 1;
    } else if (strcmp(what, "filtertext") == 0 && argc > 2) {
        // the text a filter-bar list shows (its selected entry)
        Settle(hWnd);
        HWND hFilterBar = FindVisibleChild(hWnd, 59397);
        HWND hItem = hFilterBar != NULL ? ::GetDlgItem(hFilterBar, atoi(argv[2])) : NULL;
        char szText[256] = "";
        if (hItem != NULL)
            ::SendMessageA(hItem, WM_GETTEXT, sizeof szText, (LPARAM)szText);
        printf("text=%s\n", szText);
        return hItem != NULL ? 0 : 1;
    } else if (strcmp(what, "control") == 0 && argc > 3) {
        // a control of the window of the title: its check state, whether it is enabled, and for a
        // list its selected entry and its count
        HWND hDialog = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hItem = hDialog != NULL ? ::GetDlgItem(hDialog, atoi(argv[3])) : NULL;
        if (hItem == NULL) {
            printf("none\n");
            return 0;
        }
        char szClass[64] = "";
        ::GetClassNameA(hItem, szClass, sizeof szClass);
        const bool bList = _stricmp(szClass, "ComboBox") == 0 || _stricmp(szClass, "MfxLateComboBox") == 0;
        printf("check=%d enabled=%d sel=%d count=%d\n", bList ? -1 : (int)::SendMessageA(hItem, BM_GETCHECK, 0, 0),
               ::IsWindowEnabled(hItem) ? 1 : 0, bList ? (int)::SendMessageA(hItem, CB_GETCURSEL, 0, 0) : -1,
               bList ? (int)::SendMessageA(hItem, CB_GETCOUNT, 0, 0) : -1);
        return 0;
    } else if (strcmp(what, "rootset") == 0 && argc > 3) {
        // a property of the running program's root object set as a client sets it
        ::CoInitialize(NULL);
        IDispatch* pRoot = RunningRoot();
        wchar_t szName[64] = L"", szValue[256] = L"";
        ::MultiByteToWideChar(CP_ACP, 0, argv[2], -1, szName, 64);
        ::MultiByteToWideChar(CP_ACP, 0, argv[3], -1, szValue, 256);
        char szOut[8];
        const HRESULT hr = pRoot != NULL ? Property(pRoot, szName, szValue, szOut, sizeof szOut) : E_FAIL;
        if (pRoot != NULL)
            pRoot->Release();
        printf("set %d\n", SUCCEEDED(hr) ? 1 : 0);
        return 0;
    } else if (strcmp(what, "gridlines") == 0 && argc > 2) {
        Settle(hWnd);
        HWND hGrid = FindGrid(hWnd);
        std::string strLine;
        for (int nLine = 0; hGrid != NULL; ++nLine) {
            if (!TakeAtomText(hGrid, QZ_MDAY_TEST_ITEMLINE_MESSAGE, (WPARAM)(WORD)atoi(argv[2]), nLine, strLine))
                break;
            printf("line %s\n", strLine.c_str());
        }
        printf("end\n");
        return 0;
    } else if (strcmp(what, "daymarks") == 0 && argc > 2) {
        Settle(hWnd);
        std::vector<HWND> calendars = FindVisibleOfClass(hWnd, "QzMonthWindow");
        const bool bRight = strcmp(argv[2], "right") == 0;
        HWND hCalendar = calendars.empty() || (bRight && calendars.size() < 2) ? NULL
                         : bRight                                             ? calendars.back()
                                                                              : calendars.front();
        if (hCalendar == NULL) {
            printf("none\n");
            return 0;
        }
        const UINT nMessage = ::RegisterWindowMessageA(QZ_MONTH_TEST_DAYMARKS_MESSAGE);
        printf("marks");
        for (int nDay = 1; nDay <= 31; ++nDay) {
            DWORD_PTR dwMarks = 0;
            if (!::SendMessageTimeoutA(hCalendar, nMessage, (WPARAM)nDay, 0, SMTO_NORMAL, 5000, &dwMarks) ||
                (LONG)dwMarks < 0)
                break;
            printf(" %d", (int)(LONG)dwMarks);
        }
        printf("\n");
        return 0;
    } else if (strcmp(what, "daylines") == 0 && argc > 3) {
        Settle(hWnd);
        std::vector<HWND> grids = FindVisibleOfClass(hWnd, "QzCalendarWindow");
        if (grids.empty()) {
            printf("none\n");
            return 0;
        }
        std::string strLine;
        for (long nSerial = atol(argv[2]), nEnd = nSerial + atol(argv[3]); nSerial < nEnd; ++nSerial) {
            printf("day %ld\n", nSerial);
            for (int nLine = 0; nLine < 3; ++nLine)
                if (TakeAtomText(grids.front(), QZ_CALEND_TEST_DAYLINE_MESSAGE, (WPARAM)nSerial, nLine, strLine))
                    printf("line %s\n", strLine.c_str());
        }
        printf("end\n");
        return 0;
    } else if (strcmp(what, "listwidths") == 0 && argc > 2) {
        Settle(hWnd);
        HWND hList = FindVisibleChild(hWnd, atoi(argv[2]));
        if (hList == NULL) {
            printf("none\n");
            return 0;
        }
        PrintListWidths(hList);
        return 0;
    } else if (strcmp(what, "gridkeys") == 0) {
        // the day grid's items, shown or scrolled away: "<item> <key as a number>", then "end"
        Settle(hWnd);
        HWND hGrid = FindGrid(hWnd);
        const UINT nMessage = ::RegisterWindowMessageA(QZ_MDAY_TEST_ITEMRECT_MESSAGE);
        for (short nItem = 1; hGrid != NULL && nItem < 1000; ++nItem) {
            DWORD_PTR dwResult = 0;
            if (!::SendMessageTimeoutA(hGrid, nMessage, (WPARAM)(WORD)nItem, 4, SMTO_NORMAL, 5000, &dwResult) ||
                (int)(LONG_PTR)dwResult == -2)
                break;
            printf("%d %d\n", nItem, (int)(LONG_PTR)dwResult);
        }
        printf("end\n");
        return 0;
    } else if (strcmp(what, "toolbar") == 0 && argc > 2) {
        Settle(hWnd);
        PrintToolBar(hWnd, atoi(argv[2]));
        return 0;
    } else if (strcmp(what, "floatbar") == 0 && argc > 2) {
        Settle(hWnd);
        PrintFloatingBar(hWnd, atoi(argv[2]));
        return 0;
    } else if (strcmp(what, "dlglist") == 0 && argc > 3) {
        // the items of a list box of the window of the title (also on a page of a sheet)
        HWND hList = DialogControl(argv[2], atoi(argv[3]));
        if (hList == NULL)
            printf("none\n");
        else
            PrintDialogList(hList);
        return 0;
    } else if (strcmp(what, "popupbutton") == 0 && argc > 2) {
        // the screen centre of a command's button in a visible popup of OX (the chevron's popup),
        // "popupbutton none" while there is none; then whether the whole button lies inside its
        // popup and its bar, and how many pixels of its inside differ from its fill (its picture)
        FindPopupButton find = {0, hWnd, atoi(argv[2]), {0, 0}, false, {}, NULL};
        ::GetWindowThreadProcessId(hWnd, &find.pid);
        ::EnumWindows(FindPopupButtonTop, (LPARAM)&find);
        if (find.bFound) {
            RECT rcPopup = {}, rcBar = {}, rcIn = {};
            ::GetWindowRect(::GetAncestor(find.hBar, GA_ROOT), &rcPopup);
            ::GetWindowRect(find.hBar, &rcBar);
            bool bInside = ::IntersectRect(&rcIn, &find.item, &rcPopup) && ::EqualRect(&rcIn, &find.item) &&
                           ::IntersectRect(&rcIn, &find.item, &rcBar) && ::EqualRect(&rcIn, &find.item);
            HDC hdc = ::GetDC(NULL);
            COLORREF clrFill = ::GetPixel(hdc, find.item.left + 2, find.item.top + 2);
            int nPicture = 0;
            for (int y = find.item.top + 3; y < find.item.bottom - 3; y++)
                for (int x = find.item.left + 3; x < find.item.right - 3 && x < find.item.left + 21; x++)
                    nPicture += ::GetPixel(hdc, x, y) != clrFill ? 1 : 0;
            ::ReleaseDC(NULL, hdc);
            printf("popupbutton %ld %ld %d %d\n", find.pt.x, find.pt.y, bInside ? 1 : 0, nPicture);
        } else
            printf("popupbutton none\n");
        return 0;
    } else if (strcmp(what, "tabpoint") == 0 && argc > 3) {
        // the screen centre of a tab of the sheet of the title: "tab <x> <y>"
        HWND hSheet = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hTab = hSheet != NULL ? ::FindWindowExA(hSheet, NULL, "SysTabControl32", NULL) : NULL;
        RECT rect = {};
        if (hTab != NULL && RemoteSend(hTab, TCM_GETITEMRECT, atoi(argv[3]), &rect, sizeof(rect)))
            ::MapWindowPoints(hTab, NULL, (POINT*)&rect, 2);
        printf("tab %ld %ld\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
        return 0;
    } else if (strcmp(what, "tabs") == 0 && argc > 2) {
        // how many tabs (pages) the sheet of the title has, and the selected one: "tabs <count> <selected>"
        HWND hSheet = ::FindWindowA(NULL, Unescape(argv[2]).c_str());
        HWND hTab = hSheet != NULL ? ::FindWindowExA(hSheet, NULL, "SysTabControl32", NULL) : NULL;
        printf("tabs %d %d\n", hTab != NULL ? (int)::SendMessageA(hTab, TCM_GETITEMCOUNT, 0, 0) : -1,
               hTab != NULL ? (int)::SendMessageA(hTab, TCM_GETCURSEL, 0, 0) : -1);
        return 0;
    } else if (strcmp(what, "dlgitem") == 0 && argc > 3) {
        // a control of the window of the title (also on a page of a sheet): "item <x> <y> <enabled>
        // <text>" with its screen centre
        HWND hItem = DialogControl(argv[2], atoi(argv[3]));
        RECT rect = {};
        char szText[256] = "";
        if (hItem != NULL) {
            ::GetWindowRect(hItem, &rect);
            ::GetWindowTextA(hItem, szText, sizeof(szText));
        }
        printf("item %ld %ld %d %s\n", (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2,
               hItem != NULL && ::IsWindowEnabled(hItem) ? 1 : 0, hItem != NULL ? szText : "none");
        return 0;
    } else if (strcmp(what, "moveto") == 0 && argc > 3) {
        printf("moved %d\n", ::SetWindowPos(hWnd, NULL, atoi(argv[2]), atoi(argv[3]), 0, 0,
                                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE) ? 1 : 0);
        return 0;
    } else if (strcmp(what, "visible") == 0) {
        // (nothing sent: the state as it is)
    } else if (strcmp(what, "syscmdclose") == 0) {
        ::SendMessageA(hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    } else if (strcmp(what, "tray") == 0) {
        ::SendMessageA(hWnd, WM_USER + 0x65, 1, WM_LBUTTONDOWN);
    } else if (strcmp(what, "trayicon") == 0) {
        // The shell changes only an icon it has: the program's tip set again to its own text.
        NOTIFYICONDATAA data = {};
        data.cbSize = NOTIFYICONDATAA_V1_SIZE;
        data.hWnd = hWnd;
        data.uID = 1;
        data.uFlags = NIF_TIP;
        lstrcpynA(data.szTip, "velmar chronivo", 64);
        const bool bThere = oxtest::WaitUntil([&] { return ::Shell_NotifyIconA(NIM_MODIFY, &data) != FALSE; }, 5000);
        printf("trayicon %d\n", bThere ? 1 : 0);
        return 0;
    } else {
        return 2;
    }
    printf("window %d\n", ::IsWindowVisible(hWnd) ? 1 : 0);
    return 0;
}

} // namespace

int main(int argc, char** argv) { return oxtest::ServeOrRun(argc, argv, Command); }
