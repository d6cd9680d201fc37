// The library's classes in templates shaped like the program's reminder windows: picture buttons
// (mnemonics, tooltips, pushed state, clicks), the markup static with the program's bitmaps, the
// colour messages, the help id marker, hover help, and the unattended entry that keeps a dialog
// open. Writes screenshots to build/shots/vlct11.
#include <gtest/gtest.h>

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "CtlLog.h"
#include "DialogTemplate.h"
#include "Screenshot.h"
#include "TestKit.h"
#include "vlCT11.h"

namespace {

const char kHelp50100[] = "Erneut erinnern nach einem bestimmten Zeitraum. Es wird dabei lediglich der "
                          "Erinnerungszeitpunkt verschoben, der Terminzeitpunkt wird nicht ver\xE4ndert.";
const char kHelp50101[] = "Verschiebt den Datensatz eines Termins / Aufgabe um einem bestimmten Zeitabstand.";

// WS_TABSTOP puts each button in the dialog's Tab order, which HelpIdMarkerIsNeverShownOrFocused
// walks through.
const DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The single reminder window's layout (template 157) with the library's classes.
DialogTemplate ReminderTemplate(const char* dialogClass = "VlmrDialog1132")
{
    // Sizes in the template are dialog units, scaled by the 8 point font, so pixel positions are
    // read from the live windows where a test needs them.
    DialogTemplate tpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | DS_MODALFRAME, 0, 0, 0, 270, 146,
                       "Erinnerung - Besprechung", dialogClass, "MS Sans Serif", 8);
    // This markup is what TemplatesOfTheReminderWindowsLoad reads back; other tests replace it
    // through SetWindowTextA or SetDlgItemTextA on id 1005.
    tpl.AddItem("VlmrStatic1132", ".tb: Info ~.xif", 1005, WS_VISIBLE, 6, 6, 258, 70);
    tpl.AddItem("Static", "A&ktion:", 1069, WS_VISIBLE, 6, 83, 28, 12);
    tpl.AddItem("Static", "Nachricht senden", 1070, WS_VISIBLE, 40, 83, 165, 12);
    tpl.AddItem("vlmrbutton1132", "&Ausf\xFChren", 1066, kButton, 209, 82, 54, 14);
    // A label that no test looks up, so it takes the id -1 and the ids used with GetDlgItem stay
    // unique.
    tpl.AddItem("Static", "Verschieben/Verlegen &um:", (DWORD)-1, WS_VISIBLE, 6, 100, 90, 12);
    tpl.AddItem("Edit", "15", 1039, WS_VISIBLE | WS_TABSTOP | WS_BORDER | ES_NUMBER, 100, 100, 26, 12);
    tpl.AddItem("ComboBox", "", 1068, WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 128, 100, 80, 64);
    tpl.AddItem("vlmrbutton1132", "{&M}:Bemerkungsfeld erg\xE4nzen", 183, kButton, 230, 99, 15, 14);
    tpl.AddItem("vlmrbutton1132", "{&G}:Gehe zu Datensatz", 98, kButton, 248, 99, 15, 14);
    tpl.AddItem("Static", "", 1061, WS_VISIBLE | SS_ETCHEDHORZ, 6, 118, 258, 1);
    // The caption is empty on purpose for PictureButtonsCarryTheirTooltips, which expects no tool
    // for this button.
    tpl.AddItem("vlmrbutton1132", "", 18, kButton, 6, 124, 15, 14);
    tpl.AddItem("vlmrbutton1132", "{&L}:Datensatz l\xF6schen.", 161, kButton, 25, 124, 16, 14);
    tpl.AddItem("vlmrbutton1132", "&Bearbeiten...", 1067, kButton, 44, 124, 54, 14);
    tpl.AddItem("vlmrbutton1132", "V&erlegen", 1071, kButton, 102, 124, 50, 14);
    tpl.AddItem("vlmrbutton1132", "&Verschieben", 1065, kButton, 156, 124, 54, 14);
    // The literal is split after \xDF because the next letter, e, is a hex digit: written in one
    // piece, the escape would run on and swallow it.
    tpl.AddItem("vlmrbutton1132", "S&chlie\xDF" "en", 1, kButton, 214, 124, 50, 14);
    // At x 280 and y 150 this button lies outside the 270 by 146 client area, so it exists for the
    // dialog manager but is not seen.
    tpl.AddItem("Button", "DEFBUTTON", 1096, WS_VISIBLE | BS_DEFPUSHBUTTON, 280, 150, 18, 12);
    // The marker asks for everything a normal control would get: visible, a tab stop, 10 by 10
    // units. HelpIdMarkerIsNeverShownOrFocused checks that its class takes all of this away again.
    tpl.AddItem("VlmrHelpID1132", "157", 1099, WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10);
    return tpl;
}

// The collective reminder window's layout (template 229): sizable, the second dialog class.
DialogTemplate CollectiveTemplate()
{
    // WS_THICKFRAME is what the load test looks for afterwards, as proof that the second dialog
    // class keeps a sizable frame.
    DialogTemplate tpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 0, 0,
                       0, 280, 196, "2 Erinnerung(en)", "VlmrDialog21132", "MS Sans Serif", 8);
    tpl.AddItem("VlmrStatic1132", ".f,0~.tf(Arial,12)bc:\xB6<Multiselektion>~.xif", 1005, WS_VISIBLE, 6, 6, 268, 41);
    tpl.AddItem("vlmrbutton1132", "{&M}:Bemerkungsfeld erg\xE4nzen", 183, kButton, 241, 130, 15, 14);
    tpl.AddItem("vlmrbutton1132", "{&G}:Gehe zu Datensatz", 98, kButton, 259, 130, 15, 14);
    tpl.AddItem("vlmrbutton1132", "{&L}:Datensatz l\xF6schen.", 161, kButton, 33, 176, 15, 14);
    tpl.AddItem("vlmrbutton1132", "S&chlie\xDF" "en", 1, kButton, 220, 176, 54, 14);
    tpl.AddItem("vlmrbutton1132", "", 18, kButton, 6, 176, 15, 14);
    return tpl;
}

// The notes editor's format bar (buttons 142 to 154).
DialogTemplate FormatBarTemplate()
{
    // The captions here start with a colon and have no {&X} part, so these picture buttons carry a
    // tooltip text but no mnemonic.
    DialogTemplate tpl(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 200, 40, "Notizen",
                       "VlmrDialog1132", "MS Sans Serif", 8);
    struct Item {
        int id;
        const char* caption;
    };
    // The array gives the order on the bar from left to right, not the order of the ids: 148
    // stands before 147, and 154 before 153.
    const Item items[] = {{142, ":Fett"},           {143, ":Kursiv"},          {144, ":Unterstrichen"},
                          {145, ":Durchgestrichen"}, {146, ":Linksb\xFCndig"},  {148, ":Zentriert"},
                          {147, ":Rechtsb\xFCndig"}, {154, ":Absatz ausr\xFC" "cken"}, {153, ":Absatz einr\xFC" "cken"},
                          {149, ":Aufz\xE4hlung"}};
    // Each button is 14 units wide and the step is 15, which leaves a gap of 1. The ten buttons
    // start at 6, 21, 36 and so on up to 141, and the last one ends at 155 of 200.
    short x = 6;
    for (const Item& item : items) {
        tpl.AddItem("vlmrbutton1132", item.caption, (DWORD)item.id, kButton, x, 6, 14, 14);
        x += 15;
    }
    // Gives the dialog a control that is not a button, so a test can put the focus there and send
    // Alt keys from it.
    tpl.AddItem("Edit", "", 1047, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 6, 22, 188, 12);
    return tpl;
}

// One WM_COMMAND taken apart: low word and high word of wParam, then lParam. The defaulted
// comparison lets a test compare a whole list of clicks at once.
struct Command {
    WORD id;
    WORD code;
    HWND control;
    bool operator==(const Command&) const = default;
};

// googletest finds this by argument lookup when a comparison fails. The control handle is left
// out, so two commands that differ just in the handle print the same text.
void PrintTo(const Command& c, std::ostream* os) { *os << "{id " << c.id << ", code " << c.code << "}"; }

// One registered colour message as the dialog received it; message holds the number from
// RegisterWindowMessageA, not the WM_CTLCOLOR number.
struct ColourAsk {
    UINT message;
    WPARAM dc;
    LPARAM control;
    bool operator==(const ColourAsk&) const = default;
};

// What RecordingProc saw. It is a plain callback without access to the fixture, so its records
// live at file level, and SetUp empties the commands and colour messages before each test.
std::vector<Command> s_commands;
// SetUp does not empty this list; a test that reads it must clear it first, as
// PictureButtonsShowTheirTooltipUnderTheMouse does.
std::vector<UINT_PTR> s_tipsShown; // the tools whose tooltip showed (TTN_SHOW)
std::vector<ColourAsk> s_colourAsks;
// Null means the dialog names no brush, and the library then has to supply its own colour. A test
// that sets a brush here must reset it before deleting the brush.
HBRUSH s_colourAnswer = nullptr; // the dialog's answer to every colour message

// RegisterWindowMessageA returns the same number for the same name throughout the session, so
// asking again on each call is enough and nothing has to be stored.
bool IsColourMessage(UINT message)
{
    for (const char* name : {CTL_CTLCOLOR_EDIT_NAME, CTL_CTLCOLOR_LISTBOX_NAME, CTL_CTLCOLOR_BTN_NAME,
                             CTL_CTLCOLOR_DLG_NAME, CTL_CTLCOLOR_SCROLLBAR_NAME, CTL_CTLCOLOR_STATIC_NAME})
        if (message == RegisterWindowMessageA(name))
            return true;
    return false;
}

// The dialog procedure behind every test dialog. It records and answers but does not call
// EndDialog or DestroyWindow, so a click on the close button is noted and the dialog stays open.
INT_PTR CALLBACK RecordingProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_INITDIALOG)
        return TRUE;
    if (message == WM_COMMAND) {
        s_commands.push_back({LOWORD(wParam), HIWORD(wParam), (HWND)lParam});
        return TRUE;
    }
    // idFrom is the tool's id, which for these tools is the control's window handle; that is why
    // the list holds UINT_PTR and is searched for a button handle. Returning FALSE leaves the
    // tooltip at its default place.
    if (message == WM_NOTIFY && ((const NMHDR*)lParam)->code == TTN_SHOW) {
        s_tipsShown.push_back(((const NMHDR*)lParam)->idFrom);
        return FALSE;
    }
    // Registered messages lie from 0xC000 upwards. Testing the number first spares the six name
    // lookups for ordinary messages.
    if (message >= 0xC000 && IsColourMessage(message)) {
        s_colourAsks.push_back({message, wParam, lParam});
        // A dialog procedure's own return value just says whether it handled the message. For a
        // registered message the real result has to go through DWLP_MSGRESULT, and TRUE makes the
        // dialog manager pass it on.
        SetWindowLongPtrA(dialog, DWLP_MSGRESULT, (LONG_PTR)s_colourAnswer);
        return TRUE;
    }
    return FALSE;
}

// Runs the dialog's waiting messages through the dialog manager, as a modeless dialog's loop does.
void PumpDialog(HWND dialog)
{
    MSG msg;
    // The null window takes messages for all windows of the thread, including the tooltip's, and
    // the loop ends as soon as the queue is empty; it does not wait for later ones.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // A message may destroy the dialog, so the handle is checked on each round. When
        // IsDialogMessageA returns true it has already dispatched the message, and dispatching it
        // again would deliver it twice.
        if (IsWindow(dialog) && IsDialogMessageA(dialog, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::string Text(HWND window)
{
    char text[512] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string ClassOf(HWND window)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    return name;
}

// The tooltip window of the library's help for the dialog's controls.
HWND TooltipOf(HWND dialog)
{
    // The callback lambda must not capture anything to convert to a plain function pointer, so the
    // owner and the result travel through lParam in this struct.
    struct Search {
        HWND owner;
        HWND found;
    } search{dialog, nullptr};
    // A tooltip is a top-level window owned by the dialog, not its child, so it is looked up among
    // the thread's windows. The first match ends the search, and without a match the result stays
    // null.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) -> BOOL {
            Search* s = (Search*)lParam;
            if (GetWindow(window, GW_OWNER) == s->owner && lstrcmpiA(ClassOf(window).c_str(), TOOLTIPS_CLASSA) == 0) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        },
        (LPARAM)&search);
    return search.found;
}

// The help text of a control; nothing when it has no tool. Read in UTF-16: the ANSI message
// hands out only a short prefix of long texts.
std::optional<std::string> HelpText(HWND dialog, HWND control)
{
    HWND tip = TooltipOf(dialog);
    if (!tip)
        return std::nullopt;
    // A text longer than 1023 characters would be cut here; the help texts of these tests are far
    // shorter.
    WCHAR text[1024] = L"";
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // The tooltip control identifies a tool by hwnd and uId together. Both must match what the
    // tool was registered with: the parent as hwnd and the control's handle as uId.
    tool.hwnd = GetParent(control);
    tool.uId = (UINT_PTR)control;
    // lpszText is still null here, so this call merely asks whether the tool exists. A missing
    // tool gives nullopt, which callers can tell apart from an empty text.
    if (!SendMessageW(tip, TTM_GETTOOLINFOW, 0, (LPARAM)&tool))
        return std::nullopt;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 1024, (LPARAM)&tool);
    char ansi[2048] = "";
    // The expected texts are ANSI literals with bytes such as \xE4, so the UTF-16 text is
    // converted back to the ANSI code page before it is compared.
    WideCharToMultiByte(CP_ACP, 0, text, -1, ansi, sizeof ansi, nullptr, nullptr);
    return std::string(ansi);
}

// A control drawn into a bitmap of its client size (WM_PRINTCLIENT): its pixels, 0x00RRGGBB.
std::vector<DWORD> Render(HWND control, int* width = nullptr)
{
    RECT rc;
    GetClientRect(control, &rc);
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof bi.bmiHeader;
    bi.bmiHeader.biWidth = rc.right;
    // The negative height makes the bitmap top-down, so pixels[0] is the top left corner. With a
    // positive height it would be the bottom left one.
    bi.bmiHeader.biHeight = -rc.bottom;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    // The control paints into the given device context on request, so it can be rendered without
    // being shown on screen.
    SendMessageA(control, WM_PRINTCLIENT, (WPARAM)dc, PRF_CLIENT);
    // GDI may hold drawing calls back in a batch; they must be finished before the bitmap's memory
    // is read directly.
    GdiFlush();
    // Rows of 32 bit pixels have no padding, so width times height values cover the whole bitmap.
    // They are copied because the memory goes away with DeleteObject.
    std::vector<DWORD> pixels((const DWORD*)bits, (const DWORD*)bits + rc.right * rc.bottom);
    // GDI gives the top byte no defined colour meaning, so it is cleared to make plain comparisons
    // with 0x00RRGGBB values work.
    for (DWORD& p : pixels)
        p &= 0xFFFFFF;
    // A bitmap that is still selected into a device context cannot be deleted, so the old one goes
    // back first.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    if (width)
        *width = rc.right;
    return pixels;
}

// A COLORREF holds red in the lowest byte, the bitmap holds blue there, so red and blue change
// places: RGB(200, 0, 0) is 0x0000C8 as a COLORREF and becomes 0xC80000.
DWORD Pixel(COLORREF colour) { return (GetRValue(colour) << 16) | (GetGValue(colour) << 8) | GetBValue(colour); }

int CountPixels(const std::vector<DWORD>& pixels, DWORD value)
{
    int count = 0;
    for (DWORD p : pixels)
        count += p == value;
    return count;
}

// A modeless dialog of the test module, attended (the library leaves it alone) unless a test
// switches the unattended mode on for itself.
class LibraryDialog : public testing::Test {
protected:
    // Passing nullptr removes the variable rather than setting it to an empty text. CtlJobOpen
    // comes before the test creates any dialog and is paired with CtlJobClose in TearDown.
    void SetUp() override
    {
        SetEnvironmentVariableA("VLCT11_UNATTENDED", nullptr);
        ASSERT_GE(CtlJobOpen(), 1);
        s_commands.clear();
        s_colourAsks.clear();
        s_colourAnswer = nullptr;
    }

    // Runs after a failed ASSERT too. The dialogs go before CtlJobClose, and the IsWindow check is
    // needed because some tests destroy theirs themselves. The variable is set back to 1 for
    // whatever runs next in this process.
    void TearDown() override
    {
        for (HWND dialog : m_dialogs)
            if (IsWindow(dialog))
                DestroyWindow(dialog);
        CtlJobClose();
        SetEnvironmentVariableA("VLCT11_UNATTENDED", "1");
    }

    // Creates the dialog with the test module's handle and RecordingProc, then handles the
    // messages that creation left waiting. With show false the window stays hidden, which is
    // enough for texts, styles and Render. Returns null when creation fails.
    HWND Open(const DialogTemplate& tpl, bool show = true)
    {
        HWND dialog = CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tpl.Get(), nullptr, RecordingProc, 0);
        if (dialog) {
            m_dialogs.push_back(dialog);
            if (show) {
                // A fixed place on the screen keeps the mouse and screenshot tests comparable;
                // SWP_NOSIZE keeps the size from the template.
                SetWindowPos(dialog, HWND_TOP, 40, 40, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
                SetForegroundWindow(dialog);
                UpdateWindow(dialog);
            }
            PumpDialog(dialog);
        }
        return dialog;
    }

    // Every dialog Open created, for TearDown to destroy; handles of dialogs already gone may
    // still be in it.
    std::vector<HWND> m_dialogs;
};

// Creating a dialog fails when a class of one of its controls is not registered, so a non-null
// handle already shows that the library's classes are there.
TEST_F(LibraryDialog, TemplatesOfTheReminderWindowsLoad)
{
    HWND single = Open(ReminderTemplate(), false);
    ASSERT_NE(nullptr, single);
    EXPECT_EQ(0, lstrcmpiA("VlmrDialog1132", ClassOf(single).c_str()));
    struct Expected {
        int id;
        const char* className;
        const char* text;
    };
    const Expected items[] = {
        {1005, "VlmrStatic1132", ".tb: Info ~.xif"},
        {98, "vlmrbutton1132", "{&G}:Gehe zu Datensatz"},
        {18, "vlmrbutton1132", ""},
        {1067, "vlmrbutton1132", "&Bearbeiten..."},
        {1099, "VlmrHelpID1132", "157"},
    };
    // Window class names ignore case, hence lstrcmpiA, while the text must match exactly, with its
    // braces and ampersand.
    for (const Expected& item : items) {
        SCOPED_TRACE(item.id);
        HWND control = GetDlgItem(single, item.id);
        ASSERT_NE(nullptr, control);
        EXPECT_EQ(0, lstrcmpiA(item.className, ClassOf(control).c_str())) << ClassOf(control);
        EXPECT_EQ(item.text, Text(control));
    }

    HWND collective = Open(CollectiveTemplate(), false);
    ASSERT_NE(nullptr, collective);
    EXPECT_EQ(0, lstrcmpiA("VlmrDialog21132", ClassOf(collective).c_str()));
    EXPECT_NE(0, GetWindowLongPtrA(collective, GWL_STYLE) & WS_THICKFRAME);
    EXPECT_NE(nullptr, GetDlgItem(collective, 1005));
}

// Alt+G clicks the picture button "{&G}:Gehe zu Datensatz"; its text stays as it is.
TEST_F(LibraryDialog, AltMnemonicClicksThePictureButton)
{
    HWND dialog = Open(ReminderTemplate());
    ASSERT_NE(nullptr, dialog);
    HWND edit = GetDlgItem(dialog, 1039);
    SetFocus(edit);
    PumpDialog(dialog);
    // Setting the focus makes the edit field send its own WM_COMMAND notifications. They are
    // handled by the pump above and dropped here, so just the effect of Alt+G is counted.
    s_commands.clear();
    // The character of Alt+G, as TranslateMessage makes it from the key.
    PostMessageA(edit, WM_SYSCHAR, 'g', 1 | (1 << 29));
    // The mnemonic is resolved by IsDialogMessageA inside the pump. That is why the key is posted:
    // SendMessage would go straight to the edit field and pass the dialog manager by.
    PumpDialog(dialog);
    ASSERT_EQ(1u, s_commands.size());
    EXPECT_EQ((Command{98, BN_CLICKED, GetDlgItem(dialog, 98)}), s_commands[0]);
    EXPECT_EQ("{&G}:Gehe zu Datensatz", Text(GetDlgItem(dialog, 98)));
}

// ":Fett" has no mnemonic: Alt+F clicks nothing.
TEST_F(LibraryDialog, PictureWithoutMnemonicIsNotClickedByAlt)
{
    HWND dialog = Open(FormatBarTemplate());
    ASSERT_NE(nullptr, dialog);
    HWND edit = GetDlgItem(dialog, 1047);
    SetFocus(edit);
    PumpDialog(dialog);
    s_commands.clear();
    // The lParam is that of a real key message: repeat count 1 in the low bits and bit 29 set,
    // which means Alt is held down.
    PostMessageA(edit, WM_SYSCHAR, 'f', 1 | (1 << 29));
    PumpDialog(dialog);
    for (const Command& c : s_commands)
        EXPECT_NE(142, c.id);
}

TEST_F(LibraryDialog, PictureButtonsCarryTheirTooltips)
{
    HWND dialog = Open(ReminderTemplate(), false);
    ASSERT_NE(nullptr, dialog);
    struct Tip {
        int id;
        std::optional<std::string> text;
    };
    // Two kinds of button have no tool: 18 with its empty caption and 1067 with a plain text
    // caption.
    const Tip tips[] = {
        {98, "Gehe zu Datensatz"}, {183, "Bemerkungsfeld erg\xE4nzen"}, {161, "Datensatz l\xF6schen."},
        {18, std::nullopt},        {1067, std::nullopt},
    };
    for (const Tip& tip : tips) {
        SCOPED_TRACE(tip.id);
        EXPECT_EQ(tip.text, HelpText(dialog, GetDlgItem(dialog, tip.id)));
    }
    // The format bar's captions have no mnemonic part; the text after the colon alone must become
    // the tooltip.
    HWND formatBar = Open(FormatBarTemplate(), false);
    EXPECT_EQ(std::optional<std::string>("Fett"), HelpText(formatBar, GetDlgItem(formatBar, 142)));
    EXPECT_EQ(std::optional<std::string>("Aufz\xE4hlung"), HelpText(formatBar, GetDlgItem(formatBar, 149)));

    // A new caption brings its new tooltip.
    SetWindowTextA(GetDlgItem(dialog, 98), "{&G}:Gehe zum verkn\xFCpften Datensatz");
    EXPECT_EQ(std::optional<std::string>("Gehe zum verkn\xFCpften Datensatz"),
              HelpText(dialog, GetDlgItem(dialog, 98)));
}

// A picture button hands the mouse to its tooltip itself (no subclass): the pointer resting on it
// shows its help, and the button takes its tool along when it goes.
TEST_F(LibraryDialog, PictureButtonsShowTheirTooltipUnderTheMouse)
{
    // The call returns the delay that was set before, which is put back further down so later
    // tests start from it.
    const int previous = CtlSetHelpWindowDelay(1);
    s_tipsShown.clear();
    HWND dialog = Open(ReminderTemplate());
    ASSERT_NE(nullptr, dialog);
    HWND button = GetDlgItem(dialog, 98);
    ASSERT_NE(nullptr, button);
    RECT rc;
    GetClientRect(button, &rc);
    // The centre is kept twice: in client coordinates for the mouse message and in screen
    // coordinates for the real pointer. Both must name the same spot, as the tooltip checks where
    // the pointer really is.
    POINT centre{rc.right / 2, rc.bottom / 2}, screen = centre;
    ClientToScreen(button, &screen);
    SetCursorPos(screen.x, screen.y);
    // Each move restarts the tooltip's wait: a move now and then, the waits in between.
    const DWORD start = GetTickCount();
    // Set one second back, so the first pass through the loop posts a move at once. The unsigned
    // subtraction stays right even when the tick count wraps.
    DWORD lastMove = start - 1000;
    // Ends when the dialog has been told that this button's tooltip showed, or after 10 seconds;
    // the check below decides which of the two it was.
    while (std::find(s_tipsShown.begin(), s_tipsShown.end(), (UINT_PTR)button) == s_tipsShown.end() &&
           GetTickCount() - start < 10000) {
        if (GetTickCount() - lastMove >= 1000) {
            PostMessageA(button, WM_MOUSEMOVE, 0, MAKELPARAM(centre.x, centre.y));
            lastMove = GetTickCount();
        }
        PumpDialog(dialog);
        // Sleeps until a message arrives, but at most 20 ms, so the loop neither spins nor misses
        // its time limit.
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    EXPECT_NE(s_tipsShown.end(), std::find(s_tipsShown.begin(), s_tipsShown.end(), (UINT_PTR)button))
        << "the tooltip of the button under the mouse showed";
    CtlSetHelpWindowDelay(previous);

    HWND tip = TooltipOf(dialog);
    ASSERT_NE(nullptr, tip);
    // The count is taken while the button still lives; after its destruction exactly one tool must
    // be gone.
    const LRESULT tools = SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0);
    DestroyWindow(button);
    EXPECT_EQ(tools - 1, SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
    // Takes the pointer off the dialog, which Open placed at 40, 40, so it no longer rests on a
    // control.
    SetCursorPos(0, 0);
}

TEST_F(LibraryDialog, PictureButtonStatesAndClicks)
{
    HWND dialog = Open(FormatBarTemplate());
    ASSERT_NE(nullptr, dialog);
    HWND bold = GetDlgItem(dialog, 142);
    EXPECT_EQ(0, SendMessageA(bold, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageA(bold, BM_SETSTATE, TRUE, 0);
    EXPECT_EQ(BST_PUSHED, SendMessageA(bold, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageA(bold, BM_SETSTATE, FALSE, 0);
    EXPECT_EQ(0, SendMessageA(bold, BM_GETSTATE, 0, 0) & BST_PUSHED);
    // Tells the dialog manager that this is a push button and not the default one.
    EXPECT_EQ(DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON, SendMessageA(bold, WM_GETDLGCODE, 0, 0));

    // Mouse: a press and release inside clicks; released outside does not.
    s_commands.clear();
    // The point 5, 5 is in client pixels and lies inside the button. These messages are sent, not
    // posted, so the state can be checked right after each.
    SendMessageA(bold, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    EXPECT_EQ(BST_PUSHED, SendMessageA(bold, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageA(bold, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    SendMessageA(bold, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    // x 200 is far right of the button. Dragging out must lift it again, and the release out there
    // must not count as a click.
    SendMessageA(bold, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
    EXPECT_EQ(0, SendMessageA(bold, BM_GETSTATE, 0, 0) & BST_PUSHED);
    SendMessageA(bold, WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
    // Space and BM_CLICK click; a disabled button takes no BM_CLICK.
    SendMessageA(bold, WM_KEYDOWN, VK_SPACE, 0);
    SendMessageA(bold, WM_KEYUP, VK_SPACE, 0);
    SendMessageA(bold, BM_CLICK, 0, 0);
    EnableWindow(bold, FALSE);
    SendMessageA(bold, BM_CLICK, 0, 0);
    EnableWindow(bold, TRUE);
    // Five attempts, three clicks: the release inside, the space bar and the first BM_CLICK. The
    // release outside and the BM_CLICK on the disabled button leave no entry.
    EXPECT_EQ((std::vector<Command>{{142, BN_CLICKED, bold}, {142, BN_CLICKED, bold}, {142, BN_CLICKED, bold}}),
              s_commands);
}

// The delete picture is red; disabled it is drawn in grey without its colour.
TEST_F(LibraryDialog, DisabledPictureIsGreyed)
{
    HWND dialog = Open(ReminderTemplate(), false);
    HWND erase = GetDlgItem(dialog, 161);
    const DWORD red = 0xC80000;
    const DWORD shadow = Pixel(GetSysColor(COLOR_BTNSHADOW));
    // The threshold of 20 pixels asks for a real drawn shape without fixing the exact picture. The
    // window is hidden, which does not matter to Render.
    EXPECT_GT(CountPixels(Render(erase), red), 20);
    EnableWindow(erase, FALSE);
    const std::vector<DWORD> disabled = Render(erase);
    EXPECT_EQ(0, CountPixels(disabled, red));
    EXPECT_GT(CountPixels(disabled, shadow), 20);
}

TEST_F(LibraryDialog, HelpIdMarkerIsNeverShownOrFocused)
{
    HWND dialog = Open(ReminderTemplate());
    HWND marker = GetDlgItem(dialog, 1099);
    ASSERT_NE(nullptr, marker);
    EXPECT_EQ("157", Text(marker));
    RECT area;
    GetWindowRect(marker, &area);
    EXPECT_TRUE(IsRectEmpty(&area)) << "no area to paint";
    ShowWindow(marker, SW_SHOW);
    // A later attempt to give the marker 50 by 50 pixels must fail too, not just the size from the
    // template.
    SetWindowPos(marker, nullptr, 0, 0, 50, 50, SWP_NOZORDER);
    GetWindowRect(marker, &area);
    EXPECT_TRUE(IsRectEmpty(&area)) << "no area to paint";
    EXPECT_EQ(0, GetWindowLongPtrA(marker, GWL_STYLE) & WS_TABSTOP);
    SetFocus(marker);
    EXPECT_NE(marker, GetFocus());
    // With no starting control the search returns the dialog's first tab stop. Following it round
    // must come back there without meeting the marker; 40 steps bound the walk if it does not.
    HWND first = GetNextDlgTabItem(dialog, nullptr, FALSE);
    HWND item = first;
    for (int i = 0; i < 40 && item; ++i) {
        EXPECT_NE(marker, item);
        item = GetNextDlgTabItem(dialog, item, FALSE);
        if (item == first)
            break;
    }
}

// Each WM_CTLCOLOR message a dialog of the library gets becomes the registered message of its
// type, sent to the dialog with the same device context and control.
TEST_F(LibraryDialog, ColourMessagesReachTheDialogWithTheirType)
{
    HWND dialog = Open(ReminderTemplate(), false);
    HWND edit = GetDlgItem(dialog, 1039);
    HDC dc = GetDC(edit);
    const struct {
        UINT system;
        const char* name;
        int type;
    } kinds[] = {
        {WM_CTLCOLOREDIT, CTL_CTLCOLOR_EDIT_NAME, 1},   {WM_CTLCOLORLISTBOX, CTL_CTLCOLOR_LISTBOX_NAME, 2},
        {WM_CTLCOLORBTN, CTL_CTLCOLOR_BTN_NAME, 3},     {WM_CTLCOLORDLG, CTL_CTLCOLOR_DLG_NAME, 4},
        {WM_CTLCOLORSCROLLBAR, CTL_CTLCOLOR_SCROLLBAR_NAME, 5}, {WM_CTLCOLORSTATIC, CTL_CTLCOLOR_STATIC_NAME, 6},
    };
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The system messages are numbered in a row after WM_CTLCOLORMSGBOX, so the type is the
        // distance from it: WM_CTLCOLOREDIT gives 1 and WM_CTLCOLORSTATIC gives 6.
        EXPECT_EQ(kind.type, (int)(kind.system - WM_CTLCOLORMSGBOX));
        s_colourAsks.clear();
        s_colourAnswer = red;
        EXPECT_EQ((LRESULT)red, SendMessageA(dialog, kind.system, (WPARAM)dc, (LPARAM)edit));
        // The whole list is compared, so the dialog must be asked exactly once per message.
        EXPECT_EQ((std::vector<ColourAsk>{{RegisterWindowMessageA(kind.name), (WPARAM)dc, (LPARAM)edit}}),
                  s_colourAsks);
        // With no brush from the dialog, the sender must still get a usable one and not the 0.
        s_colourAnswer = nullptr;
        EXPECT_NE(0, SendMessageA(dialog, kind.system, (WPARAM)dc, (LPARAM)edit)) << "the usual brush";
    }
    DeleteObject(red);
    ReleaseDC(edit, dc);
}

// The library's static and picture buttons take the dialog's brush; 0 gives the library's colour.
TEST_F(LibraryDialog, ControlsPaintWithTheDialogsBrush)
{
    HWND dialog = Open(ReminderTemplate(), false);
    const DWORD red = 0xFF0000;
    const DWORD library = Pixel(CtlTools_rgbBkgnd());
    HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
    for (int id : {1005, 98}) {
        SCOPED_TRACE(id);
        HWND control = GetDlgItem(dialog, id);
        s_colourAsks.clear();
        s_colourAnswer = brush;
        std::vector<DWORD> pixels = Render(control);
        // The corner lies outside the text and the picture, so it shows the plain background the
        // control filled in.
        EXPECT_EQ(red, pixels[0]) << "corner pixel";
        ASSERT_FALSE(s_colourAsks.empty());
        EXPECT_EQ(RegisterWindowMessageA(id == 1005 ? CTL_CTLCOLOR_STATIC_NAME : CTL_CTLCOLOR_BTN_NAME),
                  s_colourAsks[0].message);
        EXPECT_EQ((LPARAM)control, s_colourAsks[0].control);
        s_colourAnswer = nullptr;
        // Rendering again with the answer set to null shows that the control asks anew each time
        // it paints and does not keep the earlier brush.
        EXPECT_EQ(library, Render(control)[0]) << "corner pixel";
    }
    DeleteObject(brush);
}

// The panel's bitmaps come from the module that made the dialog; unknown names show nothing.
TEST_F(LibraryDialog, StaticDrawsTheDialogModulesBitmaps)
{
    HWND dialog = Open(ReminderTemplate(), false);
    HWND panel = GetDlgItem(dialog, 1005);
    const DWORD blue = 0x0040B0; // the info picture's colour
    SetWindowTextA(panel, ".f,0~.b:IDB_INFO~.w:22~.f,1~.t:Text~.xi");
    // Counts the picture's own colour: more than 50 such pixels mean it was drawn, and none in the
    // next check means an unknown name leaves the place empty.
    EXPECT_GT(CountPixels(Render(panel), blue), 50);
    SetWindowTextA(panel, ".f,0~.b:IDB_UNBEKANNT~.w:22~.f,1~.t:Text~.xi");
    EXPECT_EQ(0, CountPixels(Render(panel), blue));
    const DWORD magenta = 0xFF00FF; // the bitmaps' transparent colour
    // Two pictures side by side; if either were copied without its transparency, the magenta would
    // show up in the count.
    SetWindowTextA(panel, ".b:IDB_PRIV_I~.b:IDB_REPEAT_I~.xi");
    EXPECT_EQ(0, CountPixels(Render(panel), magenta));
}

TEST_F(LibraryDialog, HoverHelpIsAttachedReplacedAndGoesWithTheControl)
{
    const int previous = CtlSetHelpWindowDelay(250);
    // Setting the same value again proves two things at once: the earlier call took effect, and
    // the call returns the value before it.
    EXPECT_EQ(250, CtlSetHelpWindowDelay(250));
    HWND dialog = Open(ReminderTemplate(), false);
    HWND postpone = GetDlgItem(dialog, 1065), move = GetDlgItem(dialog, 1071);
    ASSERT_TRUE(CtlAttachHelpWindowA(postpone, kHelp50100, 0));
    HWND tip = TooltipOf(dialog);
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(250, SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    // The new delay is checked on the tooltip after the next attach, which is when this test needs
    // it to have arrived; both controls share one tooltip window.
    EXPECT_EQ(250, CtlSetHelpWindowDelay(600));
    ASSERT_TRUE(CtlAttachHelpWindowA(move, kHelp50101, 0));
    EXPECT_EQ(600, SendMessageA(tip, TTM_GETDELAYTIME, TTDT_INITIAL, 0));
    EXPECT_EQ(std::optional<std::string>(kHelp50100), HelpText(dialog, postpone));
    EXPECT_EQ(std::optional<std::string>(kHelp50101), HelpText(dialog, move));
    EXPECT_LE(SendMessageA(tip, TTM_GETMAXTIPWIDTH, 0, 0), 400) << "long texts wrap";

    // Attaching to a control that already has help must change its text and leave the number of
    // tools alone.
    const LRESULT tools = SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0);
    ASSERT_TRUE(CtlAttachHelpWindowA(postpone, "Neuer Text", 0));
    EXPECT_EQ(std::optional<std::string>("Neuer Text"), HelpText(dialog, postpone));
    EXPECT_EQ(tools, SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0)) << "replaced, not added";

    DestroyWindow(move);
    EXPECT_EQ(tools - 1, SendMessageA(tip, TTM_GETTOOLCOUNT, 0, 0));
    // An empty text takes the help away: the call succeeds and the control has no tool afterwards.
    EXPECT_TRUE(CtlAttachHelpWindowA(postpone, "", 0));
    EXPECT_EQ(std::nullopt, HelpText(dialog, postpone));
    EXPECT_FALSE(CtlAttachHelpWindowA(nullptr, "Text", 0));
    // A negative delay is refused with -1 and changes nothing, as the next call shows by still
    // returning 600.
    EXPECT_EQ(-1, CtlSetHelpWindowDelay(-5));
    EXPECT_EQ(600, CtlSetHelpWindowDelay(previous));
}

// Unattended, the library answers a dialog of its classes (here with its "S&chließen" button 1);
// the entry KEEP leaves it open for the test and logs that.
TEST_F(LibraryDialog, KeepEntryLeavesTheDialogOpenUnattended)
{
    oxtest::CtlLog log;
    for (const char* script : {"", "KEEP"}) {
        SCOPED_TRACE(script);
        log.Clear();
        // The answers must be in place before Open, since the dialog may be answered while Open is
        // still pumping messages.
        log.SetDialogAnswers(script);
        s_commands.clear();
        HWND dialog = Open(ReminderTemplate(), false);
        ASSERT_NE(nullptr, dialog);
        PumpDialog(dialog);
        if (*script) {
            EXPECT_TRUE(s_commands.empty());
            EXPECT_EQ((std::vector<oxtest::CtlLog::Record>{{"DialogKept", "Erinnerung - Besprechung"}}),
                      log.Records());
        } else {
            // Answered with "S&chließen"; this test's dialog refuses to end, so the answers repeat.
            ASSERT_FALSE(s_commands.empty());
            // Just the first command is compared, as the number of repeated answers depends on
            // timing.
            EXPECT_EQ((Command{1, BN_CLICKED, GetDlgItem(dialog, 1)}), s_commands[0]);
            EXPECT_FALSE(log.Records("Dialog").empty());
            EXPECT_TRUE(log.Records("DialogKept").empty());
        }
        // Each pass removes its own dialog, so repeated answers to the first one cannot end up
        // among the commands of the second.
        DestroyWindow(dialog);
    }
}

// Fills up to six %s places. Arguments the format does not use are ignored by snprintf, so shorter
// formats can leave them at their defaults; the result is cut at 2047 characters.
std::string Fill(const char* format, const char* a, const char* b = "", const char* c = "", const char* d = "",
                 const char* e = "", const char* f = "")
{
    char buffer[2048];
    std::snprintf(buffer, sizeof buffer, format, a, b, c, d, e, f);
    return buffer;
}

RECT ScreenRectOf(HWND window)
{
    RECT rect;
    GetWindowRect(window, &rect);
    return rect;
}

// Pumps until the condition holds or 5 seconds passed (waiting on the message queue).
template <typename Condition>
bool PumpUntil(HWND dialog, Condition condition)
{
    // The condition is tested before the time, so one that already holds returns true without
    // waiting. The wait of at most 50 ms per round keeps the time limit in force when no message
    // comes.
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > oxtest::Scaled(5000))
            return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        PumpDialog(dialog);
    }
    return true;
}

// The mouse resting on a control with hover help shows its text (after the delay).
TEST_F(LibraryDialog, HoverHelpAppearsWhenTheMouseRests)
{
    const int previous = CtlSetHelpWindowDelay(100);
    HWND dialog = Open(ReminderTemplate());
    ASSERT_NE(nullptr, dialog);
    HWND postpone = GetDlgItem(dialog, 1065);
    ASSERT_TRUE(CtlAttachHelpWindowA(postpone, kHelp50100, 0));
    HWND tip = TooltipOf(dialog);
    ASSERT_NE(nullptr, tip);
    EXPECT_FALSE(IsWindowVisible(tip));
    RECT button = ScreenRectOf(postpone);
    // The pointer goes to two different spots on the button with a pump in between, so the control
    // sees it arrive and then move before it rests.
    SetCursorPos(button.left + 3, button.top + 3);
    PumpDialog(dialog);
    SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    EXPECT_TRUE(PumpUntil(dialog, [&] { return IsWindowVisible(tip) != FALSE; })) << "tooltip shown";
    RECT shown = ScreenRectOf(tip);
    EXPECT_LE(shown.right - shown.left, 360) << "the long text wraps";
    CtlSetHelpWindowDelay(previous);
}

// The single reminder window's look: the info panel of an appointment and the picture buttons,
// the "go to record" button hot with its tooltip shown.
TEST_F(LibraryDialog, ScreenshotOfTheReminderWindow)
{
    HWND dialog = Open(ReminderTemplate());
    ASSERT_NE(nullptr, dialog);
    // The six places are the two bitmap names, the date, two optional lines and the subject. The
    // optional lines come as complete markup, each with its own closing ~.l.
    const char* panel =
        ".f,0~.w:4~.f,1~.w:22~.b:%s~.f,2~.w:22~.b:%s~.l~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Am:~.f,2~.tf(Arial,8):%s"
        "~.l%s%s~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Betreff:~.f,2~.tf(Arial,8):%s~.xif";
    const std::string with = Fill("~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Mit:~.f,2~.tf(Arial,8):%s~.l", "Herr Kunz");
    const std::string place = Fill("~.f,0~.w:4~.f,1~.w:60~.tf(Arial,8)b:Ort:~.f,2~.tf(Arial,8):%s~.l", "Raum 3");
    SetDlgItemTextA(dialog, 1005,
                    Fill(panel, "IDB_PRIV_I", "IDB_REPEAT_I", "Mo 14.12.26  um  09:00 - 10:00 Uhr", with.c_str(),
                         place.c_str(), "Besprechung mit dem Vertrieb")
                        .c_str());
    CtlAttachHelpWindowA(GetDlgItem(dialog, 1065), kHelp50100, 0);
    HWND go = GetDlgItem(dialog, 98);
    RECT button = ScreenRectOf(go);
    SetCursorPos((button.left + button.right) / 2, (button.top + button.bottom) / 2);
    // Sent directly, so the button is hot at once and need not wait for the system's own mouse
    // message.
    SendMessageA(go, WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    HWND tip = TooltipOf(dialog);
    ASSERT_NE(nullptr, tip);
    // Shows the tooltip without waiting for its delay.
    SendMessageA(tip, TTM_POPUP, 0, 0);
    EXPECT_TRUE(PumpUntil(dialog, [&] { return IsWindowVisible(tip) != FALSE; })) << "tooltip shown";
    EXPECT_NE(0, SendMessageA(go, BM_GETSTATE, 0, 0) & 0x0200) << "hot";
    // The tooltip is a window of its own and can reach beyond the dialog, so the picture covers
    // both rectangles.
    RECT shot = ScreenRectOf(dialog), tipRect = ScreenRectOf(tip);
    UnionRect(&shot, &shot, &tipRect);
    EXPECT_FALSE(oxtest::SaveScreenPng(shot, "reminder_window").empty());
}

TEST_F(LibraryDialog, ScreenshotOfTheFormatBar)
{
    HWND dialog = Open(FormatBarTemplate());
    ASSERT_NE(nullptr, dialog);
    // Puts one button in the pushed and one in the disabled state, so a single picture shows both
    // beside the normal ones.
    SendDlgItemMessageA(dialog, 142, BM_SETSTATE, TRUE, 0);
    EnableWindow(GetDlgItem(dialog, 154), FALSE);
    UpdateWindow(dialog);
    PumpDialog(dialog);
    EXPECT_FALSE(oxtest::SaveScreenPng(ScreenRectOf(dialog), "format_bar").empty());
}

TEST_F(LibraryDialog, ScreenshotOfTheCollectiveWindow)
{
    HWND dialog = Open(CollectiveTemplate());
    ASSERT_NE(nullptr, dialog);
    // Painting must be finished before the screen is copied, or the picture would show a half
    // drawn window.
    UpdateWindow(dialog);
    PumpDialog(dialog);
    EXPECT_FALSE(oxtest::SaveScreenPng(ScreenRectOf(dialog), "collective_window").empty());
}

} // namespace
