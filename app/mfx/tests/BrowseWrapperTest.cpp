// The browse wrapper on a recording window: the message, wParam and record size of each
// operation, the answers without a control, and the event dispatch with its answers.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CBrowserListWrapper.h"
#include "CBrowserConfigList.h"
#include "CBrowserReminderList.h"
#include "CBrowserTodoList.h"
#include "CBrowserViewList.h"

namespace {

// One message as the recorder saw it. The default for lp lets the WM_COMMAND entries be written
// with three values.
struct Sent {
    UINT msg;
    WPARAM wp;
    int cb; // size field of a record passed in lParam, -1 without record
    LPARAM lp = 0;
};
// Shared by all tests here, so each one clears it after its setup and before the calls it wants to
// count.
std::vector<Sent> g_sent;
// These two values script the recorder's answers to the cell length and hit row queries. A test
// that changes one puts it back, since the next test starts from what it finds.
LRESULT g_cellLength = 5;
int g_hitRow = -1;
std::vector<Sent> g_commands; // WM_COMMAND reaching an owner (msg: the owner window)
BRWEVENTPROC g_callback = nullptr;

// Names the messages whose lParam points to a record that starts with its 32-bit size. For the
// others lParam may be a colour, a number or a plain string, and reading a size through it would
// be wrong or crash.
bool CarriesRecord(UINT msg)
{
    switch (msg) {
    case BRM_SAVELAYOUT: case BRM_LOADLAYOUT: case BRM_GETCOLUMN: case BRM_SETCOLUMN:
    case BRM_GETCELLLEN: case BRM_GETCELLTEXT: case BRM_SETCELLTEXT: case BRM_ADDROW:
        return true;
    default:
        return false;
    }
}

// Stands in for the control and for the owner windows alike. Control messages are noted and
// answered with 0 unless a scripted answer exists, WM_COMMAND goes to its own list, and the rest
// gets the default handling.
LRESULT CALLBACK RecorderProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp)
{
    if ((msg >= 0xB00 && msg < 0xC00) || (msg >= LB_ADDSTRING && msg <= LB_MSGMAX) || msg == WM_SETREDRAW) {
        // The size is read during the call, as the record may live on the sender's stack and be
        // gone afterwards. The stored lp is therefore good for comparing values, not for following
        // as a pointer.
        g_sent.push_back({msg, wp, CarriesRecord(msg) && lp ? *(const int32_t*)lp : -1, lp});
        if (msg == BRM_SETCALLBACK)
            g_callback = (BRWEVENTPROC)lp;
        if (msg == BRM_GETCELLLEN)
            return g_cellLength;
        // The row goes into the high word and a 2 into the low word, so a wrapper that took the
        // wrong half would answer 2.
        if (msg == BRM_GETHITROW)
            return BRHIT_MAKE(g_hitRow, 2);
        if (msg == BRM_GETCELLTEXT) {
            BRCELL* cell = (BRCELL*)lp;
            // lstrcpynA writes at most size - 1 characters and the closing zero. The text thus
            // shows how large a buffer the wrapper announced: size 3 yields "Ha".
            lstrcpynA(cell->text, "Hallo", cell->size);
        }
        return 0;
    }
    if (msg == WM_COMMAND) {
        // The msg field is used for the receiving window here. Window handles have 32 significant
        // bits, so the cast loses nothing and tests can compare it with their owner.
        g_commands.push_back({(UINT)(UINT_PTR)hwnd, wp, 0});
        return 0;
    }
    return DefWindowProcA(hwnd, msg, wp, lp);
}

// Registering a name a second time fails and leaves the first class in place, so MakeWindow can
// call this for each window.
void RegisterRecorder(const char* name)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = RecorderProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = name;
    RegisterClassA(&wc);
}

HWND MakeWindow(const char* cls, HWND parent, int id = 0)
{
    RegisterRecorder(cls);
    // Without a parent the result is a top-level window. With one it is a child, for which the
    // menu argument of CreateWindowExA carries the control id. Neither style makes the window
    // visible.
    DWORD style = parent ? WS_CHILD : WS_OVERLAPPED;
    return CreateWindowExA(0, cls, "", style, 0, 0, 100, 100, parent, (HMENU)(INT_PTR)id, GetModuleHandleA(NULL), NULL);
}

// A wrapper call with the message, wParam and record size it must produce. All calls are brought
// to LRESULT, so one table serves both the test with a control and the test without.
struct Operation {
    const char* name;
    std::function<LRESULT(CBrowserListWrapper&)> call;
    UINT msg;
    WPARAM wp;
    int cb;
};

std::vector<Operation> Operations()
{
    // Static because the lambdas capture nothing and run after this function has returned. Its
    // index of 3 is the wParam expected from SetColumn, which takes the column from the record.
    static BRCOLUMN column;
    column.index = 3;
    // Some rows pin down conversions: RefreshRow cuts 0x12345 to its low 16 bits, 0x2345;
    // SetSortOrder keeps the sign of -3; SetSel sends the flag, not the row, as wParam; GetColumn
    // starts with a size of 0, so the 304 has to come from the wrapper.
    return {
        {"SetColor", [](CBrowserListWrapper& w) { return w.SetColor(80, RGB(1, 2, 3)); }, BRM_SETATTRIBUTE, 80, -1},
        {"SetOption", [](CBrowserListWrapper& w) { return (LRESULT)w.SetOption(7, 5); }, BRM_SETATTRIBUTE, 7, -1},
        {"SaveLayout", [](CBrowserListWrapper& w) { return w.SaveLayout(0x1007, HKEY_CURRENT_USER, "K", "V"); }, BRM_SAVELAYOUT, 0x1007, (int)sizeof(BRLAYOUT)},
        {"LoadLayout", [](CBrowserListWrapper& w) { return w.LoadLayout(0x1007, HKEY_CURRENT_USER, "K", "V"); }, BRM_LOADLAYOUT, 0x1007, (int)sizeof(BRLAYOUT)},
        {"SaveLayoutOld", [](CBrowserListWrapper& w) { return w.SaveLayoutOld(7, "K", "V"); }, BRM_SAVELAYOUT, 7, (int)sizeof(BRLAYOUTTEXT)},
        {"GetColumn", [](CBrowserListWrapper& w) { column.cb = 0; return w.GetColumn(3, &column); }, BRM_GETCOLUMN, 3, 304},
        {"SetColumn", [](CBrowserListWrapper& w) { column.index = 3; return w.SetColumn(&column); }, BRM_SETCOLUMN, 3, 304},
        {"RefreshRow", [](CBrowserListWrapper& w) { return w.RefreshRow(0x12345); }, BRM_REFRESHROW, 0x2345, -1},
        {"RedrawRow", [](CBrowserListWrapper& w) { return w.RedrawRow(BRROW_ALL); }, BRM_REDRAWROW, 0xFFFF, -1},
        {"GetHitRow", [](CBrowserListWrapper& w) { return (LRESULT)w.GetHitRow(); }, BRM_GETHITROW, 0, -1},
        {"SetColumnTitles", [](CBrowserListWrapper& w) { return w.SetColumnTitles("a\tb"); }, BRM_SETTITLES, 0, -1},
        {"SetStyle", [](CBrowserListWrapper& w) { return w.SetStyle(9); }, BRM_SETSTYLE, 0, -1},
        {"SetRowText", [](CBrowserListWrapper& w) { return w.SetRowText(4, "x"); }, BRM_SETROWTEXT, 4, -1},
        {"ResetContent", [](CBrowserListWrapper& w) { return w.ResetContent(); }, BRM_RESETCONTENT, 0, -1},
        {"SetCurrentRow", [](CBrowserListWrapper& w) { return w.SetCurrentRow(2); }, BRM_SETCURROW, 2, -1},
        {"SetSortOrder", [](CBrowserListWrapper& w) { return w.SetSortOrder(-3); }, BRM_SETSORTORDER, (WPARAM)-3, -1},
        {"GetTextLen", [](CBrowserListWrapper& w) { return (LRESULT)w.GetTextLen(6); }, BRM_GETTEXTLEN, 6, -1},
        {"GetCurrentRow", [](CBrowserListWrapper& w) { return (LRESULT)w.GetCurrentRow(); }, BRM_GETCURROW, 0, -1},
        {"GetCount", [](CBrowserListWrapper& w) { return (LRESULT)w.GetCount(); }, BRM_GETCOUNT, 0, -1},
        {"GetSortOrder", [](CBrowserListWrapper& w) { return (LRESULT)w.GetSortOrder(); }, BRM_GETSORTORDER, 0, -1},
        {"BeginEdit", [](CBrowserListWrapper& w) { return w.BeginEdit(1); }, BRM_BEGINEDIT, 1, -1},
        {"SetIcon", [](CBrowserListWrapper& w) { return w.SetIcon(4000, NULL); }, BRM_SETICON, 4000, -1},
        {"ShareIcon", [](CBrowserListWrapper& w) { return w.ShareIcon(4011, NULL); }, BRM_SHAREICON, 4011, -1},
        {"GetCellTextLength", [](CBrowserListWrapper& w) { int n = 0; return w.GetCellTextLength(1, 2, n); }, BRM_GETCELLLEN, 0, (int)sizeof(BRCELL)},
        {"SetCellText", [](CBrowserListWrapper& w) { return w.SetCellText(1, 2, "T"); }, BRM_SETCELLTEXT, 0, (int)sizeof(BRCELL)},
        {"GetColumnCount", [](CBrowserListWrapper& w) { return (LRESULT)w.GetColumnCount(); }, BRM_GETCOLCOUNT, 0, -1},
        {"AddRow", [](CBrowserListWrapper& w) { return (LRESULT)w.AddRow("a\tb", 7); }, BRM_ADDROW, BRPOS_END, (int)sizeof(BRADDROW)},
        {"AddString", [](CBrowserListWrapper& w) { return (LRESULT)w.AddString("a"); }, LB_ADDSTRING, 0, -1},
        {"DeleteString", [](CBrowserListWrapper& w) { return w.DeleteString(3); }, LB_DELETESTRING, 3, -1},
        {"GetSel", [](CBrowserListWrapper& w) { return (LRESULT)w.GetSel(3); }, LB_GETSEL, 3, -1},
        {"GetCurSel", [](CBrowserListWrapper& w) { return (LRESULT)w.GetCurSel(); }, LB_GETCURSEL, 0, -1},
        {"SetSel", [](CBrowserListWrapper& w) { return w.SetSel(3, TRUE); }, LB_SETSEL, TRUE, -1},
        {"GetSelCount", [](CBrowserListWrapper& w) { return (LRESULT)w.GetSelCount(); }, LB_GETSELCOUNT, 0, -1},
        {"GetItemData", [](CBrowserListWrapper& w) { return w.GetItemData(5); }, LB_GETITEMDATA, 5, -1},
        {"SetItemData", [](CBrowserListWrapper& w) { return w.SetItemData(5, 9); }, LB_SETITEMDATA, 5, -1},
        {"SetRedraw", [](CBrowserListWrapper& w) { return w.SetRedraw(FALSE); }, WM_SETREDRAW, 0, -1},
        {"HoldBars", [](CBrowserListWrapper& w) { return w.HoldBars(TRUE); }, BRM_HOLDBARS, 1, -1},
    };
}

TEST(CBrowserListWrapper, EachOperationSendsItsMessageAndRecord)
{
    HWND control = MakeWindow("BrwRecorder", NULL);
    CBrowserListWrapper wrapper(control, FALSE, NULL);
    for (const Operation& op : Operations()) {
        // Cleared for each operation, which also drops anything the constructor sent.
        g_sent.clear();
        op.call(wrapper);
        // An assertion that stops the test, because the next lines read the first entry. It also
        // rules out extra messages around the expected one.
        ASSERT_EQ(1u, g_sent.size()) << op.name;
        EXPECT_EQ(op.msg, g_sent[0].msg) << op.name;
        EXPECT_EQ(op.wp, g_sent[0].wp) << op.name;
        EXPECT_EQ(op.cb, g_sent[0].cb) << op.name;
    }
    // Widths go as a count and an array; the wrapper answers TRUE for the control's 0.
    g_sent.clear();
    const int widths[] = {7, 92};
    // Of these three calls the last two, with a count of 0 and with a null array, are refused
    // inside the wrapper, so one message remains.
    EXPECT_TRUE(wrapper.SetColumnWidths(2, widths));
    EXPECT_FALSE(wrapper.SetColumnWidths(0, widths));
    EXPECT_FALSE(wrapper.SetColumnWidths(2, NULL));
    ASSERT_EQ(1u, g_sent.size()) << "refused widths send nothing";
    EXPECT_EQ((UINT)BRM_SETCOLWIDTHS, g_sent[0].msg);
    EXPECT_EQ(2u, g_sent[0].wp);
    // The scripted hit is row -1 with 2 in the low word. Without sign extension the high word
    // would come out as 65535.
    EXPECT_EQ(-1, wrapper.GetHitRow()) << "the row is the signed high word";
    DestroyWindow(control);
}

// The sort that carries a row: the row made current, the order set, the current row read back (the
// control keeps the current row with its row); without a row, or with one the control refuses, the
// order alone.
TEST(CBrowserListWrapper, ASortCarriesItsRowAsTheCurrentRow)
{
    HWND control = MakeWindow("BrwRecorder", NULL);
    CBrowserListWrapper wrapper(control, FALSE, NULL);
    g_sent.clear();
    // The recorder answers 0 to all three messages. The first 0 counts as the row being accepted,
    // the last is read as the current row, and so the result is 0 although row 5 was given.
    EXPECT_EQ(0, wrapper.SortCarryingRow(-3, 5)) << "the recorder's current row";
    ASSERT_EQ(3u, g_sent.size());
    EXPECT_EQ((UINT)BRM_SETCURROW, g_sent[0].msg);
    EXPECT_EQ(5u, g_sent[0].wp);
    EXPECT_EQ((UINT)BRM_SETSORTORDER, g_sent[1].msg);
    EXPECT_EQ((WPARAM)-3, g_sent[1].wp);
    EXPECT_EQ((UINT)BRM_GETCURROW, g_sent[2].msg);
    g_sent.clear();
    // With row -1 neither the setting nor the reading of the current row takes place; the order
    // goes out alone and the answer is -1.
    EXPECT_EQ(-1, wrapper.SortCarryingRow(4, -1));
    ASSERT_EQ(1u, g_sent.size());
    EXPECT_EQ((UINT)BRM_SETSORTORDER, g_sent[0].msg);
    DestroyWindow(control);
    // Here a missing control gives -1, "no row", and not the code that the plain operations
    // answer.
    CBrowserListWrapper none(NULL, FALSE, NULL);
    EXPECT_EQ(-1, none.SortCarryingRow(4, 2));
}

TEST(CBrowserListWrapper, WithoutControlEveryOperationAnswersMinus15)
{
    CBrowserListWrapper wrapper(NULL, TRUE, NULL);
    g_sent.clear();
    for (const Operation& op : Operations()) {
        // As 32 bits -15 is 0xFFFFFFF1, whose signed high word is -1. GetHitRow therefore answers
        // -1 and would not match the code expected of the others.
        if (std::string(op.name) == "GetHitRow")
            continue; // the row of -15 is its high word
        EXPECT_EQ(BRW_NO_CONTROL, op.call(wrapper)) << op.name;
    }
    // Starts with a text so that the check for empty shows the failed read clearing it.
    CString text("alt");
    EXPECT_EQ(BRW_NO_CONTROL, wrapper.GetTextCopy(0, text));
    EXPECT_TRUE(text.IsEmpty());
    EXPECT_EQ(BRW_NO_CONTROL, wrapper.GetCellText(0, 0, text));
    EXPECT_EQ(NULL, wrapper.GetIcon(3));
    // No message may have gone to any recorder window during the whole run.
    EXPECT_TRUE(g_sent.empty());
}

TEST(CBrowserListWrapper, CellReadsSizeTheirBufferAndRefuseNegativeCells)
{
    HWND control = MakeWindow("BrwRecorder", NULL);
    CBrowserListWrapper wrapper(control, FALSE, NULL);
    struct Case {
        int row, column;
        LRESULT length;
        LRESULT result;
        const char* text;
        // How many messages the read may send: none for a negative cell, one when the length query
        // fails, two for a complete read.
        size_t messages;
    } cases[] = {
        {-1, 0, 5, BRW_BAD_CELL, "unverändert", 0},
        {0, -1, 5, BRW_BAD_CELL, "unverändert", 0},
        {2, 1, -3, -3, "unverändert", 1}, // a failed length query sends no read
        {2, 1, 5, 0, "Hallo", 2},
        {2, 1, 2, 0, "Ha", 2}, // the buffer is the announced length + 1, never more
    };
    for (const Case& c : cases) {
        g_sent.clear();
        g_cellLength = c.length;
        CString text("unverändert");
        // Follow the third case: the length query answers -3, which is handed on as the result,
        // and the text stays as it was. In the last case a length of 2 gives a buffer of 3 and so
        // "Ha".
        EXPECT_EQ(c.result, wrapper.GetCellText(c.row, c.column, text)) << c.row << "," << c.column;
        EXPECT_STREQ(c.text, (LPCSTR)text);
        EXPECT_EQ(c.messages, g_sent.size());
    }
    // Back to the starting value, because the recorder keeps using this variable in later tests.
    g_cellLength = 5;
    int length = 0;
    // The length query and the write refuse a negative row or column in the same way as the read.
    EXPECT_EQ(BRW_BAD_CELL, wrapper.GetCellTextLength(-1, 0, length));
    EXPECT_EQ(BRW_BAD_CELL, wrapper.SetCellText(0, -2, "x"));
    DestroyWindow(control);
}

// Records which handler an event reached and answers what the test says.
class CRecordingWrapper : public CBrowserListWrapper {
public:
    using CBrowserListWrapper::CBrowserListWrapper;
    std::vector<std::string> calls;
    // Starts at -1, which is neither TRUE nor FALSE, so a handler that was not called cannot pass
    // for a key release.
    BOOL keyDown = -1;
    // Hands on to the base after noting the call, because the base handler sends the WM_COMMAND
    // that the test checks later.
    void OnSelChange(LPARAM lParam) override { calls.push_back("SelChange"); CBrowserListWrapper::OnSelChange(lParam); }
    // 77 is an arbitrary answer. Seeing it come out of the callback shows that the handler's
    // result reaches the control unchanged.
    LRESULT OnKey(BOOL bKeyDown, LPARAM) override { calls.push_back("Key"); keyDown = bKeyDown; return 77; }
    LRESULT OnKeyEvent8(BOOL bKeyDown, LPARAM) override { calls.push_back("Key8"); keyDown = bKeyDown; return 0; }
    void OnMouseClick(LPARAM) override { calls.push_back("MouseClick"); }
};

TEST(CBrowserListWrapper, EventsReachTheirHandlersWithTheBaseAnswers)
{
    HWND owner = MakeWindow("BrwOwner", NULL);
    // The control is a child with id 1071. With no owner given, the wrapper takes the parent, and
    // the id comes back in the low word of each notification.
    HWND control = MakeWindow("BrwRecorder", owner, 1071);
    g_sent.clear();
    g_callback = nullptr;
    CRecordingWrapper wrapper(control, TRUE, NULL);
    // The TRUE makes the constructor install its callback, and that is the single message it
    // sends.
    ASSERT_EQ(1u, g_sent.size());
    EXPECT_EQ((UINT)BRM_SETCALLBACK, g_sent[0].msg);
    EXPECT_EQ(owner, wrapper.GetOwner());
    // From here on the test plays the control and calls this function directly, in the way the
    // control would report its events.
    BRWEVENTPROC callback = g_callback; // what the control got
    ASSERT_NE(nullptr, callback);

    struct Case {
        int event;
        LPARAM param;
        LRESULT answer;
        const char* handler; // nullptr: none of the recorded ones
    } cases[] = {
        {0x10005, 0, 1, "SelChange"}, // the high word of the code does not count
        {13, 0, -1, nullptr},
        {20, 0, 1, nullptr},
        {46, 0, 0, nullptr},
        {3, 0, 1, nullptr},
        {24, 0, 1, nullptr},
        {17, 0, 1, "MouseClick"},
        {55, BRKEY_MAKE(WM_KEYUP, VK_RETURN), 77, "Key"},
        {8, BRKEY_MAKE(WM_KEYUP, 'A'), 0, "Key8"},
        {32, 0, 0, nullptr},
        {62, 0, 0, nullptr},
    };
    // The order of the table matters at its end: both key events are releases, so keyDown is FALSE
    // when it is looked at after the loop.
    for (const Case& c : cases) {
        wrapper.calls.clear();
        g_commands.clear();
        // 0x10005 has the low word 5 and must be treated as event 5, a selection change.
        EXPECT_EQ(c.answer, callback(control, c.event, c.param)) << "event " << c.event;
        if (c.handler) {
            ASSERT_EQ(1u, wrapper.calls.size()) << "event " << c.event;
            EXPECT_EQ(c.handler, wrapper.calls[0]);
        } else {
            EXPECT_TRUE(wrapper.calls.empty()) << "event " << c.event;
        }
    }
    EXPECT_EQ(FALSE, wrapper.keyDown) << "high word 257 is a key release";
    // The same event with WM_KEYDOWN in the high word turns the flag to TRUE, so it follows the
    // message and not the event code.
    callback(control, 55, BRKEY_MAKE(WM_KEYDOWN, VK_RETURN));
    EXPECT_EQ(TRUE, wrapper.keyDown);

    // Selection change: WM_COMMAND (id, 1) to the owner.
    g_commands.clear();
    callback(control, 5, 0);
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ((UINT)(UINT_PTR)owner, g_commands[0].msg);
    // Laid out like a list box notification: the control's id in the low word and the code in the
    // high word, 1 for a selection change and 2 for a double click.
    EXPECT_EQ(MAKEWPARAM(1071, 1), g_commands[0].wp);

    // Double click with no row under the mouse sends nothing.
    g_commands.clear();
    // The recorder reports row -1 under the mouse, so the double click is answered as handled with
    // 1 but the owner hears nothing.
    EXPECT_EQ(1, callback(control, 1, 0));
    EXPECT_TRUE(g_commands.empty());
    // With a row under the mouse: WM_COMMAND (id, 2).
    g_hitRow = 3;
    EXPECT_EQ(1, callback(control, 1, 0));
    // Put back before the assertion that can end the test, so a failure here does not leave a hit
    // row for later tests.
    g_hitRow = -1;
    ASSERT_EQ(1u, g_commands.size());
    EXPECT_EQ(MAKEWPARAM(1071, 2), g_commands[0].wp);

    // The flag is still clear after all the events above and is set by event 16 alone.
    EXPECT_FALSE(wrapper.HadEvent16());
    callback(control, 16, 0);
    EXPECT_TRUE(wrapper.HadEvent16());

    // After Detach a late event is ignored.
    wrapper.Detach();
    EXPECT_EQ(NULL, GetPropA(control, "BrowserContainer"));
    wrapper.calls.clear();
    // Event 5 was answered with 1 while the wrapper was attached. With the window property gone
    // the same callback answers 0 and reaches no handler, so a late event does not touch the
    // wrapper.
    EXPECT_EQ(0, callback(control, 5, 0));
    EXPECT_TRUE(wrapper.calls.empty());
    // Destroying the owner also destroys the control, its child.
    DestroyWindow(owner);
}

TEST(CBrowserListWrapper, AListOnACardNotifiesTheCardsParent)
{
    struct Case {
        const char* parentClass;
        // The class name is compared by its beginning and without regard to case: "VlmrCardX" and
        // "vlmrcard" count as cards, while "VlmrCar" is one letter short and its window is itself
        // the owner.
        bool grandparent;
    } cases[] = {{"VlmrCardX", true}, {"vlmrcard", true}, {"VlmrCar", false}, {"BrwPanel", false}};
    for (const Case& c : cases) {
        // Builds a chain of three windows, top, parent and control, so the default owner can be
        // one step or two steps up.
        HWND top = MakeWindow("BrwOwner", NULL);
        HWND parent = MakeWindow(c.parentClass, top);
        HWND control = MakeWindow("BrwRecorder", parent, 1071);
        CBrowserListWrapper wrapper(control, FALSE, NULL);
        EXPECT_EQ(c.grandparent ? top : parent, wrapper.GetOwner()) << c.parentClass;
        HWND given = MakeWindow("BrwOwner", NULL);
        // An owner passed to the constructor wins over both rules, even when the parent is a card.
        CBrowserListWrapper explicitOwner(control, FALSE, given);
        EXPECT_EQ(given, explicitOwner.GetOwner());
        DestroyWindow(given);
        DestroyWindow(top);
    }
}

// The list views' variants turn events into messages for their owner.
std::vector<std::pair<UINT, LPARAM>> g_ownerMessages;
// What the owner window answers. Each case sets it before the event, to show whether the list
// hands the answer on or replaces it.
LRESULT g_ownerAnswer = 0;
LRESULT CALLBACK ListOwnerProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    // Takes in 0x900 to 0x93F and ends the message there, so the scripted answer is what the list
    // gets back.
    if (m >= 0x900 && m < 0x940) {
        g_ownerMessages.push_back({m, l});
        return g_ownerAnswer;
    }
    return DefWindowProcA(h, m, w, l);
}

TEST(CBrowserViewList, EventsBecomeMessagesToTheOwner)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = ListOwnerProc;
    wc.hInstance = GetModuleHandleA(NULL);
    wc.lpszClassName = "BrwListOwner";
    RegisterClassA(&wc);
    HWND owner = CreateWindowExA(0, "BrwListOwner", "", WS_OVERLAPPED, 0, 0, 10, 10, NULL, NULL, wc.hInstance, NULL);
    HWND control = MakeWindow("BrwRecorder", owner, 1071);
    // Three kinds of list share one recording window. That works because the events are given to
    // each object directly through DispatchEvent and not through a callback of the control.
    CBrowserViewList view(control, FALSE, NULL);
    CBrowserTodoList todo(control, FALSE, NULL);
    CBrowserReminderList reminder(control, FALSE, NULL);
    BRCHECK check = {sizeof(BRCHECK), 2, 0, 0};
    struct Case {
        const char* name;
        CBrowserListWrapper* list;
        int event;
        LPARAM param;
        LRESULT ownerAnswer;
        UINT message; // 0: none
        LPARAM messageParam;
        // Comparison, row height and key events pass the owner's answer on. A selection change
        // gives 1 even when the owner says 9, and the check events turn 7 into 1. The reminder
        // list sends 0 in place of the row 3 it was told.
        LRESULT answer; // what the control gets
    } cases[] = {
        {"selection", &view, 5, 4, 9, WM_BROWSE_SELCHANGE, 4, 1},
        {"compare", &view, 27, 1234, -1, WM_BROWSE_COMPARE, 1234, -1},
        {"sort changed", &view, 28, 0, 9, WM_BROWSE_SORTCHANGED, 0, 1},
        {"row height", &view, 36, 17, 22, WM_BROWSE_ROWHEIGHT, 17, 22},
        {"key down", &view, 55, BRKEY_MAKE(WM_KEYDOWN, VK_RETURN), 5, WM_BROWSE_KEY, 256 * 65536 + 13, 5},
        {"key up", &view, 55, BRKEY_MAKE(WM_KEYUP, VK_DELETE), 0, WM_BROWSE_KEY, 257 * 65536 + VK_DELETE, 0},
        {"left click", &view, 17, 0, 0, 0, 0, 1},
        {"checking handled", &todo, 46, (LPARAM)&check, 7, WM_BROWSE_CHECKING, (LPARAM)&check, 1},
        {"checking left", &todo, 46, (LPARAM)&check, 0, WM_BROWSE_CHECKING, (LPARAM)&check, 0},
        {"checked", &todo, 47, (LPARAM)&check, 7, WM_BROWSE_CHECKED, (LPARAM)&check, 1},
        {"current row", &reminder, 21, 3, 7, WM_BROWSE_REMINDERCUR, 0, 1},
        {"view current row", &view, 21, 3, 7, 0, 0, 1},
        {"view checking", &view, 46, (LPARAM)&check, 7, 0, 0, 0},
    };
    BRMOUSE left = {sizeof(BRMOUSE), BRBUTTON_LEFT, 5, 5, 0, 0};
    // The mouse event needs a pointer to a record, which is filled in here. Index 6 is the "left
    // click" row, so a case inserted before it means changing this number.
    cases[6].param = (LPARAM)&left;
    for (const Case& c : cases) {
        g_ownerMessages.clear();
        g_ownerAnswer = c.ownerAnswer;
        EXPECT_EQ(c.answer, c.list->DispatchEvent(c.event, c.param)) << c.name;
        if (c.message == 0) {
            EXPECT_TRUE(g_ownerMessages.empty()) << c.name;
            // A case without a message is finished here; the lines below read the first entry of a
            // list that is empty.
            continue;
        }
        ASSERT_EQ(1u, g_ownerMessages.size()) << c.name;
        EXPECT_EQ(c.message, g_ownerMessages[0].first) << c.name;
        EXPECT_EQ(c.messageParam, g_ownerMessages[0].second) << c.name;
    }
    // All three let go of the control while its window still exists; the owner is destroyed
    // afterwards and takes the control with it.
    view.Detach();
    todo.Detach();
    reminder.Detach();
    DestroyWindow(owner);
}

TEST(CBrowserConfigList, SystemColoursInTheirOrderAndNoColumnMenu)
{
    HWND control = MakeWindow("BrwRecorder", NULL);
    CBrowserConfigList list(control, TRUE, NULL);
    // Cleared after construction, so that the list holds just what ApplySystemColors sends.
    g_sent.clear();
    list.ApplySystemColors();
    // Eleven attributes with their values, compared position by position, so a change of order
    // fails as well as a wrong colour. The colours are asked of the system at run time and the
    // test holds under any colour scheme.
    const std::pair<WPARAM, LPARAM> expected[] = {
        {7, 0},
        {8, (LPARAM)GetSysColor(COLOR_ACTIVECAPTION)}, {13, (LPARAM)GetSysColor(COLOR_CAPTIONTEXT)},
        {9, (LPARAM)GetSysColor(COLOR_BTNFACE)}, {11, (LPARAM)GetSysColor(COLOR_BTNFACE)},
        {14, (LPARAM)GetSysColor(COLOR_BTNTEXT)}, {16, (LPARAM)GetSysColor(COLOR_BTNTEXT)},
        {10, (LPARAM)GetSysColor(COLOR_HIGHLIGHT)}, {12, (LPARAM)GetSysColor(COLOR_HIGHLIGHT)},
        {15, (LPARAM)GetSysColor(COLOR_HIGHLIGHTTEXT)}, {17, (LPARAM)GetSysColor(COLOR_HIGHLIGHTTEXT)},
    };
    // Checked first, since the loop runs over the sent messages and uses the same index in the
    // expected table.
    ASSERT_EQ(std::size(expected), g_sent.size());
    for (size_t i = 0; i < g_sent.size(); i++) {
        EXPECT_EQ((UINT)BRM_SETATTRIBUTE, g_sent[i].msg);
        EXPECT_EQ(expected[i].first, g_sent[i].wp) << i;
        EXPECT_EQ(expected[i].second, g_sent[i].lp) << i;
    }
    // The program has no column menu: the event is answered as handled and nothing opens.
    CWinApp app("mfx_browse_test");
    EXPECT_EQ(1, list.DispatchEvent(14, 2));
    DestroyWindow(control);
}

} // namespace
