/*
 * Keeps one tooltip per top-level window, stored as a property of that window, and registers each
 * control with it as a tool. Attaching finds or creates the tooltip, then adds the tool or
 * replaces its text. Mouse messages reach the tooltip through its own subclassing or, for controls
 * that relay, through RelayHelpMessage. Tools are removed by a subclass at WM_NCDESTROY or by an
 * explicit RemoveHelpText.
 */
#include "HelpWindows.h"

#include <commctrl.h>

#include <atomic>

#include "vlCT11.h"

namespace {

std::atomic<int> s_delay{600};

const char kTooltipProperty[] = "vlCT11.HelpWindow";
const UINT_PTR kSubclassId = 0x43544C48; // marks the subclass that removes a control's tool
const int kTipWidth = 320;               // texts wrap at this width (pixels)
const int kShowTime = 30000;             // long help texts stay readable

HWND Owner(HWND control)
{
    HWND root = GetAncestor(control, GA_ROOT);
    return root ? root : control;
}

// The tooltip found or made last on this thread (only the library's own tooltips are kept here):
// a dialog's picture buttons ask for their owner's one after the other, and reading the window
// property is a request to the server under Wine, reading the owner of a window of the process
// is none.
thread_local HWND t_lastTip = nullptr;

HWND TooltipOf(HWND owner, bool create)
{
    // A remembered handle counts only while the window exists and still belongs to this owner.
    if (t_lastTip && IsWindow(t_lastTip) && GetWindow(t_lastTip, GW_OWNER) == owner)
        return t_lastTip;
    HWND tip = (HWND)GetPropA(owner, kTooltipProperty);
    if (tip && IsWindow(tip))
        return t_lastTip = tip;
    if (!create)
        return nullptr;
    static const bool initialised = [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_WIN95_CLASSES};
        return InitCommonControlsEx(&init) != FALSE;
    }();
    (void)initialised;
    tip = CreateWindowExA(WS_EX_TOPMOST, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                          CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, owner, nullptr,
                          (HINSTANCE)GetWindowLongPtrA(owner, GWLP_HINSTANCE), nullptr);
    if (!tip)
        return nullptr;
    // Setting a maximum width is what makes a tooltip break its text into lines.
    SendMessageA(tip, TTM_SETMAXTIPWIDTH, 0, kTipWidth);
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, kShowTime);
    SetPropA(owner, kTooltipProperty, tip);
    return t_lastTip = tip;
}

// A tool is identified by hwnd and uId together, so adding, finding and deleting must all build
// them here the same way. Without TTF_SUBCLASS the tooltip sees no mouse messages of its own and
// depends on the relay.
TTTOOLINFOA ToolOf(HWND control, const char* text, bool controlRelays = false)
{
    TTTOOLINFOA tool{};
    tool.cbSize = sizeof tool;
    tool.uFlags = TTF_IDISHWND | (controlRelays ? 0 : TTF_SUBCLASS);
    tool.hwnd = GetParent(control) ? GetParent(control) : control;
    tool.uId = (UINT_PTR)control;
    tool.lpszText = const_cast<char*>(text);
    return tool;
}

void RemoveTool(HWND control)
{
    // Passing false keeps a removal from creating a tooltip just to delete nothing from it.
    if (HWND tip = TooltipOf(Owner(control), false)) {
        TTTOOLINFOA tool = ToolOf(control, nullptr);
        SendMessageA(tip, TTM_DELTOOLA, 0, (LPARAM)&tool);
    }
}

// Removes the control's tool when the control goes.
LRESULT CALLBACK ControlSubclass(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR)
{
    if (message == WM_NCDESTROY) {
        RemoveTool(hwnd);
        // WM_NCDESTROY is the last message a window gets, so the subclass must come off here; the
        // message still goes down the chain afterwards.
        RemoveWindowSubclass(hwnd, ControlSubclass, kSubclassId);
    }
    return DefSubclassProc(hwnd, message, wParam, lParam);
}

} // namespace

int HelpDelay() { return s_delay.load(); }

bool AttachHelpText(HWND control, const std::string& text, bool controlRelays)
{
    if (!IsWindow(control))
        return false;
    if (text.empty()) {
        RemoveTool(control);
        return true;
    }
    HWND tip = TooltipOf(Owner(control), true);
    if (!tip)
        return false;
    // Changing the delay only stores a number, so an existing tooltip learns of it at the next
    // attach.
    SendMessageA(tip, TTM_SETDELAYTIME, TTDT_INITIAL, HelpDelay());
    TTTOOLINFOA tool = ToolOf(control, text.c_str(), controlRelays);
    // Serves purely as a test for an existing tool. If there is one, only its text is replaced and
    // its flags stay as first added.
    TTTOOLINFOA found = ToolOf(control, nullptr);
    if (SendMessageA(tip, TTM_GETTOOLINFOA, 0, (LPARAM)&found))
        SendMessageA(tip, TTM_UPDATETIPTEXTA, 0, (LPARAM)&tool);
    else if (!SendMessageA(tip, TTM_ADDTOOLA, 0, (LPARAM)&tool))
        return false;
    // The same procedure and id never stack, so attaching repeatedly leaves a single subclass.
    if (!controlRelays)
        SetWindowSubclass(control, ControlSubclass, kSubclassId, 0);
    return true;
}

void RelayHelpMessage(HWND control, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
        if (HWND tip = TooltipOf(Owner(control), false)) {
            MSG msg{control, message, wParam, lParam, (DWORD)GetMessageTime(), {}};
            const DWORD pos = GetMessagePos();
            // The casts to short keep the sign: on a monitor left of the primary one, 0xFFF6 must
            // become -10, not 65526.
            msg.pt = {(short)LOWORD(pos), (short)HIWORD(pos)};
            SendMessageA(tip, TTM_RELAYEVENT, 0, (LPARAM)&msg);
        }
        break;
    }
}

void RemoveHelpText(HWND control) { RemoveTool(control); }

// Returns the previous delay, so a first call with 200 answers 600. A negative value is refused
// with -1 and changes nothing.
VLCT11_API int WINAPI CtlSetHelpWindowDelay(int milliseconds)
{
    if (milliseconds < 0)
        return -1;
    return s_delay.exchange(milliseconds);
}

// The last parameter is ignored, and a NULL text removes the help like an empty one.
VLCT11_API BOOL WINAPI CtlAttachHelpWindowA(HWND control, const char* text, int)
{
    return AttachHelpText(control, text ? text : "") ? TRUE : FALSE;
}
