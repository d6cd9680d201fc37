// Message maps: tables that connect window messages, commands and notifications to member
// functions of a CCmdTarget class. A class declares its map with DECLARE_MESSAGE_MAP() and fills
// it between BEGIN_MESSAGE_MAP(class, base) and END_MESSAGE_MAP(); a message not found in a
// class's table is looked up in its base class's table.
//
// Every entry names the message, the notification code and id range it answers, how the
// message's parameters are passed to the handler (AfxSig_...) and the handler. The ON_ macros
// check the handler's signature at compile time.
#pragma once

#include "AfxBase.h"

#include <commctrl.h>

// Fills static tables that pair a message, a code and an id range with a member function, so that
// one generic lookup can serve handlers of many different signatures. Each ON_ macro checks its
// handler against the expected signature, then stores it as a plain AFX_PMSG next to an AfxSig
// value that tells the caller which type to cast it back to. BEGIN_MESSAGE_MAP opens a function
// that holds the table and END_MESSAGE_MAP closes it with an end entry and a link to the base
// class's map, so the entries have to stand between the two. Commands and notifications travel
// through OnCmdMsg with their own code and id, while plain window messages leave both at 0.
// Reflected messages, which a control answers itself, use the same tables with WM_REFLECT_BASE
// added to the number.
class CCmdTarget;
class CWinThread;
class CWnd;
class CCmdUI;
class CDC;
class CMenu;
class CScrollBar;
class CListBox;
// CPoint is passed by value in the mouse handlers' signatures. The forward declaration is enough
// to name such a function type, but code that defines or calls such a handler needs the full
// class.
class CPoint;

#define afx_msg
#define AFX_MSG_CALL

// The common type under which the tables store handlers. It says nothing about the real parameters
// or result, so the pointer must be cast back to the type that nSig names before it is called; a
// call through the wrong type is undefined behaviour.
typedef void (AFX_MSG_CALL CCmdTarget::*AFX_PMSG)(void);
// Middle step for handlers of window classes. The first cast changes just the signature and stays
// within CWnd; the second goes from CWnd to CCmdTarget with the signature unchanged, so the
// compiler treats it as a base class conversion and can adjust the object offset. A single cast
// would change both at once and merely reinterpret the pointer.
typedef void (AFX_MSG_CALL CWnd::*AFX_PMSGW)(void);
// The same middle step for handlers of CWinThread classes, used by ON_THREAD_MESSAGE.
typedef void (AFX_MSG_CALL CWinThread::*AFX_PMSGT)(void);

// The fields are filled by position in the ON_ macros, so their order can't change without
// changing each macro.
struct AFX_MSGMAP_ENTRY {
    UINT nMessage; // window message (WM_COMMAND and WM_NOTIFY for commands and notifications)
    // The macros for commands and notifications cut the code to 16 bits: CN_UPDATE_COMMAND_UI is
    // stored as 0xFFFF and NM_CLICK (-2) as 0xFFFE. A lookup has to cut the code it searches for
    // in the same way, or these entries never match.
    UINT nCode;    // notification code, or 0
    // Also cut to 16 bits, so an id of -1 is stored as 65535.
    UINT nID;      // first control or command id, or 0
    UINT nLastID;  // last id of a range, else nID
    // As wide as a pointer because ON_REGISTERED_MESSAGE puts an address here. Test nMessage for
    // 0xC000 before reading the field as an AfxSig value.
    UINT_PTR nSig; // how the handler is called (AfxSig); for registered messages the address of the message number
    AFX_PMSG pfn;  // the handler
};

// One per class with a map, built by END_MESSAGE_MAP as a static inside the class's
// GetThisMessageMap.
struct AFX_MSGMAP {
    // A function and not a pointer to the base map, so that a map can be set up before its base
    // class's table exists; the base table is built when the function is first called.
    const AFX_MSGMAP*(PASCAL* pfnGetBaseMap)();
    // The entries in the order in which the class lists them, up to the end entry; no count is
    // stored.
    const AFX_MSGMAP_ENTRY* lpEntries;
};

// What OnCmdMsg reports instead of calling a handler when asked whether one exists.
struct AFX_CMDHANDLERINFO {
    // The object that pmf belongs to. Routing can end at another object than the one first asked,
    // so the member pointer alone would not be enough.
    CCmdTarget* pTarget;
    // Has the same type as AFX_PMSG, so the real signature is lost here too; it serves to identify
    // a handler, not to call it without its AfxSig value.
    void (AFX_MSG_CALL CCmdTarget::*pmf)(void);
};

// The extra data of a notification routed through OnCmdMsg.
struct AFX_NOTIFY {
    // Where a notify handler leaves the answer for the control. It is separate from the BOOL that
    // the _EX handlers return, which is about routing.
    LRESULT* pResult;
    // Points to the header at the start of what is often a larger structure; the handler casts it
    // to the type that belongs to the notification code.
    NMHDR* pNMHDR;
};

// The data of a reflected WM_CTLCOLOR... message.
struct AFX_CTLCOLOR {
    HWND hWnd;
    HDC hDC;
    // Needed because maps use the one number WM_CTLCOLOR for all the colour messages, which loses
    // the kind of control. Windows numbers those messages in the order of the CTLCOLOR_ types,
    // starting at WM_CTLCOLORMSGBOX: 0x0133 (WM_CTLCOLOREDIT) - 0x0132 = 1 (CTLCOLOR_EDIT).
    UINT nCtlType;
};

// Codes of OnCmdMsg: a command, the update of its user-interface items. A notification code of
// a control is passed as is (HIWORD 0 means WM_COMMAND), a WM_NOTIFY code as MAKELONG(code,
// WM_NOTIFY), a reflected one with WM_REFLECT_BASE added to the message.
#define CN_COMMAND 0
// All 32 bits are set here, but the map entries hold (WORD) of it, 0xFFFF. Compare the two only
// after cutting this value to 16 bits.
#define CN_UPDATE_COMMAND_UI ((UINT)(-1))

// The messages of the class library.
#define WM_REFLECT_BASE 0xBC00
// This and the numbers below, up to 0x0375, lie in the range that Windows sets aside for the class
// library (0x0360 to 0x037F). It is below WM_USER (0x0400), so they can't collide with private
// messages of window classes or applications. A new message must stay in that range and take a
// free number.
#define WM_SIZEPARENT 0x0361
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_SIZECHILD 0x0369
#define WM_KICKIDLE 0x036A
#define WM_QUERYCENTERWND 0x036B
#define WM_DISABLEMODAL 0x036C
#define WM_FLOATSTATUS 0x036D
#define WM_ACTIVATETOPLEVEL 0x036E
#define WM_POPMESSAGESTRING 0x0375

// Help contexts that frames and dialogs hand to WinHelp.
#define HID_BASE_COMMAND 0x00010000UL  // + command id
// The bases differ in the high word and leave the low word for a 16-bit id, so equal ids of
// different kinds give different contexts: resource 128 becomes 0x00020080, while control 128
// becomes 0x00050080.
#define HID_BASE_RESOURCE 0x00020000UL // + resource id (frames, dialogs)
#define HID_BASE_PROMPT 0x00030000UL   // + prompt id (message boxes)
// For example a click on the caption (HTCAPTION, 2) gives 0x00040002.
#define HID_BASE_NCAREAS 0x00040000UL  // + hit code of the non-client area
#define HID_BASE_CONTROL 0x00050000UL  // + control id

// The message that maps of window classes use for every WM_CTLCOLOR... message.
#ifndef WM_CTLCOLOR
#define WM_CTLCOLOR 0x0019
#endif

// The ways in which handlers are called.
enum AfxSig {
    // Must stay 0, as the end entry is all zeros. The values after it are numbered by position, so
    // inserting one shifts those that follow; modules compiled earlier keep the old numbers in
    // their tables and have to be rebuilt.
    AfxSig_end = 0,
    // commands and notifications (through OnCmdMsg)
    AfxSigCmd_v,        // void ()
    // Shared by the single and the range form of ON_COMMAND_EX. Both pass the id, so one handler
    // can serve several commands.
    AfxSigCmd_b,        // BOOL (UINT nID): ON_COMMAND_EX, FALSE routes on
    AfxSigCmd_RANGE,    // void (UINT nID)
    // Unlike AfxSigCmd_b it passes no id: a control that answers its own notification has no need
    // to be told which control it is.
    AfxSigCmd_bv,       // BOOL (): ON_CONTROL_REFLECT_EX
    AfxSigCmd_UI,       // void (CCmdUI*)
    AfxSigNotify_v,     // void (NMHDR*, LRESULT*)
    AfxSigNotify_b,     // BOOL (NMHDR*, LRESULT*): ON_NOTIFY_REFLECT_EX
    AfxSigNotify_RANGE, // void (UINT nID, NMHDR*, LRESULT*)
    // The id and the BOOL together, used for single ids and ranges alike; ON_NOTIFY_RANGE has the
    // id but no say in the routing.
    AfxSigNotify_EX,    // BOOL (UINT nID, NMHDR*, LRESULT*)
    // window messages
    AfxSig_lwl,         // LRESULT (WPARAM, LPARAM): ON_MESSAGE, ON_REGISTERED_MESSAGE
    AfxSig_vwl_thread,  // void (WPARAM, LPARAM): ON_THREAD_MESSAGE
    // From here on the letters give the result first and then the parameters, as the ON_WM_ macros
    // show: AfxSig_is is int (LPCREATESTRUCT), AfxSig_vwii is void (UINT, int, int) for
    // ON_WM_SIZE.
    AfxSig_is,
    AfxSig_bPtr,
    AfxSig_vv,
    AfxSig_vwii,
    AfxSig_vii,
    AfxSig_vup,
    // void (UINT, CPoint), shared by the client and the non-client mouse messages. The UINT means
    // key flags for the first and a hit code for the second.
    AfxSig_vwp,
    AfxSig_bwsp,
    AfxSig_vwww,
    // void (CWnd*). The value does not say where the window handle is: WM_SETFOCUS has it in
    // wParam, WM_CAPTURECHANGED in lParam. The caller has to look at the message number as well.
    AfxSig_vW,
    AfxSig_bD,
    AfxSig_hDWw,
    AfxSig_bWww,
    AfxSig_vwwW,
    AfxSig_vbw,
    AfxSig_vwWb,
    AfxSig_vbd,
    // One pointer-sized argument, whatever its type. Most messages that use it carry the pointer
    // in lParam, but WM_DROPFILES has its HDROP in wParam, so here too the message number matters.
    AfxSig_vPtr,
    // void (int, pointer). The int is a control id for the owner-draw messages and a style index
    // for the style messages.
    AfxSig_viPtr,
    AfxSig_iiPtr,
    AfxSig_vWp,
    AfxSig_lp,
    AfxSig_vbPtr,
    AfxSig_uv,
    AfxSig_vM,
    AfxSig_vMwb,
    AfxSig_vwwh,
    AfxSig_lwwM,
    AfxSig_vws,
    AfxSig_iWww,
    AfxSig_vwl,
    AfxSig_vb,
    AfxSig_bv,
    AfxSig_bb,
    AfxSig_vwPtr,
    AfxSig_iwWw,
    AfxSig_vwW,
    AfxSig_bWPtr,
    // The R group is for reflected messages. Their handlers lack the control argument that the
    // parent's handler gets, because the control is the object being called.
    AfxSig_RhDw,
    AfxSig_RvPtr,
    AfxSig_RiPtr,
    AfxSig_Rvww,
    AfxSig_Rvwl,
    AfxSig_Riww,
};

// A class with a message map.
#define DECLARE_MESSAGE_MAP()                                                                   \
protected:                                                                                      \
    static const AFX_MSGMAP* PASCAL GetThisMessageMap();                                        \
    virtual const AFX_MSGMAP* GetMessageMap() const;

// The table lives in a member function of theClass, which gives the entries access to protected
// and private handlers. ThisClass is what the ON_ macros refer to, and it is marked maybe_unused
// for a map with no entries. baseClass must be the nearest base with a map: name one further up
// and the entries of the class in between are skipped.
#define BEGIN_MESSAGE_MAP(theClass, baseClass)                                                  \
    const AFX_MSGMAP* theClass::GetMessageMap() const { return GetThisMessageMap(); }         \
    const AFX_MSGMAP* PASCAL theClass::GetThisMessageMap()                                      \
    {                                                                                           \
        using ThisClass [[maybe_unused]] = theClass;                                            \
        typedef baseClass TheBaseClass;                                                         \
        static const AFX_MSGMAP_ENTRY _messageEntries[] = {

// Adds the zero entry that stops a search; without it a lookup would run past the table. The
// base's GetThisMessageMap is named through TheBaseClass, so a base without a map of its own
// supplies the one it inherits. The statics are created on the first call and stay valid until the
// module ends.
#define END_MESSAGE_MAP()                                                                       \
    {0, 0, 0, 0, AfxSig_end, (AFX_PMSG)0}                                                       \
    }                                                                                           \
    ;                                                                                           \
    static const AFX_MSGMAP messageMap = {&TheBaseClass::GetThisMessageMap, &_messageEntries[0]}; \
    return &messageMap;                                                                         \
    }

// ---- commands ------------------------------------------------------------------------------
#define ON_COMMAND(id, memberFxn)                                                               \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_v,                              \
     static_cast<AFX_PMSG>(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(void)>(&ThisClass::memberFxn))},
// Both ends belong to the range. With ids 100 to 102 one entry covers three commands, and the
// handler tells them apart by its UINT argument.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                 \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE,                      \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
// For a handler that may decline: its BOOL decides whether the command counts as handled, which
// ON_COMMAND's void handler can't express.
#define ON_COMMAND_EX(id, memberFxn)                                                            \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(id), AfxSigCmd_b,                              \
     (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                              \
    {WM_COMMAND, CN_COMMAND, (WORD)(id), (WORD)(idLast), AfxSigCmd_b,                          \
     (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
// Has the same message and id as the ON_COMMAND entry for the item; just the code differs (0xFFFF
// against 0). The two can therefore stand in one map in either order.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                     \
    {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), AfxSigCmd_UI,             \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))},
// Uses the same signature as the single form, so the id is not passed as an argument as it is in
// ON_COMMAND_RANGE.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                       \
    {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), AfxSigCmd_UI,         \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))},
// The update handler of a control for its own state (called by UpdateDialogControls).
#define ON_UPDATE_COMMAND_UI_REFLECT(memberFxn)                                                 \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)CN_UPDATE_COMMAND_UI, 0, 0, AfxSigCmd_UI,             \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(CCmdUI*)>(&ThisClass::memberFxn))},

// ---- control notifications (WM_COMMAND) ------------------------------------------------------
#define ON_CONTROL(wNotifyCode, id, memberFxn)                                                  \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigCmd_v,                     \
     static_cast<AFX_PMSG>(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(void)>(&ThisClass::memberFxn))},
// The code has to be the same for the whole range; the handler gets the id of the control but not
// the code.
#define ON_CONTROL_RANGE(wNotifyCode, id, idLast, memberFxn)                                    \
    {WM_COMMAND, (WORD)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigCmd_RANGE,             \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT)>(&ThisClass::memberFxn))},
// The message stored is 0x0111 + 0xBC00 = 0xBD11, so a reflected notification can't be mistaken
// for one from a child of the control. The id is 0 because the control is answering for itself.
#define ON_CONTROL_REFLECT(wNotifyCode, memberFxn)                                              \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_v,                     \
     static_cast<AFX_PMSG>(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(void)>(&ThisClass::memberFxn))},
// The BOOL lets the control pass the notification on, so that its parent can handle it too; with
// ON_CONTROL_REFLECT the control has no such choice.
#define ON_CONTROL_REFLECT_EX(wNotifyCode, memberFxn)                                           \
    {WM_COMMAND + WM_REFLECT_BASE, (WORD)(wNotifyCode), 0, 0, AfxSigCmd_bv,                    \
     (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(void)>(&ThisClass::memberFxn))},

// BN_CLICKED is 0, the same as CN_COMMAND, so this gives exactly the entry that ON_COMMAND gives
// for the same id. Of two such entries in one map, a search in table order reaches just the first.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// Buttons send this and the two focus notifications only if they have the BS_NOTIFY style.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
#define ON_BN_SETFOCUS(id, memberFxn) ON_CONTROL(BN_SETFOCUS, id, memberFxn)
#define ON_BN_KILLFOCUS(id, memberFxn) ON_CONTROL(BN_KILLFOCUS, id, memberFxn)
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// An edit control sends EN_UPDATE before it draws the altered text and EN_CHANGE after it.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
#define ON_EN_MAXTEXT(id, memberFxn) ON_CONTROL(EN_MAXTEXT, id, memberFxn)
#define ON_EN_HSCROLL(id, memberFxn) ON_CONTROL(EN_HSCROLL, id, memberFxn)
#define ON_EN_VSCROLL(id, memberFxn) ON_CONTROL(EN_VSCROLL, id, memberFxn)
// Codes of different control classes overlap: CBN_SELCHANGE, LBN_SELCHANGE and STN_DBLCLK are all
// 1. An entry records no control class, so the id alone keeps them apart, and a macro of the wrong
// family compiles without complaint.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Sent when the user accepts a choice, whereas CBN_SELCHANGE also comes while the user moves
// through the items with the arrow keys.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
#define ON_LBN_SETFOCUS(id, memberFxn) ON_CONTROL(LBN_SETFOCUS, id, memberFxn)
#define ON_LBN_KILLFOCUS(id, memberFxn) ON_CONTROL(LBN_KILLFOCUS, id, memberFxn)
#define ON_LBN_SELCANCEL(id, memberFxn) ON_CONTROL(LBN_SELCANCEL, id, memberFxn)
// STN_CLICKED is 0 as well, so this too equals an ON_COMMAND entry. A static control sends it only
// with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)
#define ON_STN_DBLCLK(id, memberFxn) ON_CONTROL(STN_DBLCLK, id, memberFxn)

// ---- notifications (WM_NOTIFY) ------------------------------------------------------------
#define ON_NOTIFY(wNotifyCode, id, memberFxn)                                                   \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_v,             \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// Passes the id first, ahead of the NMHDR and the result. WM_NOTIFY codes are mostly negative; the
// cast to int and then to WORD keeps their low 16 bits, so -2 becomes 0xFFFE.
#define ON_NOTIFY_RANGE(wNotifyCode, id, idLast, memberFxn)                                     \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigNotify_RANGE,     \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// The BOOL tells whether the routing stops, while the answer to the control still goes through the
// LRESULT pointer. A handler that returns TRUE should set both.
#define ON_NOTIFY_EX(wNotifyCode, id, memberFxn)                                                \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(id), AfxSigNotify_EX,            \
     (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
#define ON_NOTIFY_EX_RANGE(wNotifyCode, id, idLast, memberFxn)                                  \
    {WM_NOTIFY, (WORD)(int)(wNotifyCode), (WORD)(id), (WORD)(idLast), AfxSigNotify_EX,        \
     (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(UINT, NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// Stored as 0x004E + 0xBC00 = 0xBC4E with id 0, in the control's own map.
#define ON_NOTIFY_REFLECT(wNotifyCode, memberFxn)                                               \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_v,             \
     (AFX_PMSG)(static_cast<void (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},
// Returns a BOOL so that the parent can get the notification as well, as ON_CONTROL_REFLECT_EX
// does for WM_COMMAND.
#define ON_NOTIFY_REFLECT_EX(wNotifyCode, memberFxn)                                            \
    {WM_NOTIFY + WM_REFLECT_BASE, (WORD)(int)(wNotifyCode), 0, 0, AfxSigNotify_b,             \
     (AFX_PMSG)(static_cast<BOOL (AFX_MSG_CALL CCmdTarget::*)(NMHDR*, LRESULT*)>(&ThisClass::memberFxn))},

// ---- user-defined messages ------------------------------------------------------------------
#define ON_MESSAGE(message, memberFxn)                                                          \
    {message, 0, 0, 0, AfxSig_lwl,                                                              \
     (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},
// RegisterWindowMessage gives out the number at run time, so the entry keeps the variable's
// address and 0xC000, the start of the registered range, as a marker. The variable must be a UINT,
// since the cast accepts other types without a warning, and it must live as long as the map. A
// constant or an expression won't do, as its address can't be taken.
#define ON_REGISTERED_MESSAGE(nMessageVariable, memberFxn)                                      \
    {0xC000, 0, 0, 0, (UINT_PTR)(UINT*)(&nMessageVariable),                                     \
     (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},
// A message posted to a thread (no window) of a CWinThread class.
#define ON_THREAD_MESSAGE(message, memberFxn)                                                   \
    {message, 0, 0, 0, AfxSig_vwl_thread,                                                       \
     (AFX_PMSG)(AFX_PMSGT)(static_cast<void (AFX_MSG_CALL CWinThread::*)(WPARAM, LPARAM)>(&ThisClass::memberFxn))},

// ---- window messages ------------------------------------------------------------------------
#define ON_WM_CREATE() {WM_CREATE, 0, 0, 0, AfxSig_is, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT)>(&ThisClass::OnCreate))},
// The ON_WM_ macros take no handler argument: the name is fixed, here OnNcCreate. A handler that
// the class doesn't override resolves to the inherited one. The BOOL matters, as FALSE makes the
// creation of the window fail.
#define ON_WM_NCCREATE() {WM_NCCREATE, 0, 0, 0, AfxSig_bPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)(LPCREATESTRUCT)>(&ThisClass::OnNcCreate))},
#define ON_WM_DESTROY() {WM_DESTROY, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnDestroy))},
// WM_NCDESTROY is the last message a window gets, which makes its handler the usual place for the
// final cleanup of the object.
#define ON_WM_NCDESTROY() {WM_NCDESTROY, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnNcDestroy))},
#define ON_WM_PAINT() {WM_PAINT, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnPaint))},
// The update region that Windows sends in wParam is not passed on to the handler.
#define ON_WM_NCPAINT() {WM_NCPAINT, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnNcPaint))},
#define ON_WM_CLOSE() {WM_CLOSE, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnClose))},
#define ON_WM_CANCELMODE() {WM_CANCELMODE, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnCancelMode))},
#define ON_WM_SYSCOLORCHANGE() {WM_SYSCOLORCHANGE, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnSysColorChange))},
#define ON_WM_TIMECHANGE() {WM_TIMECHANGE, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnTimeChange))},
#define ON_WM_FONTCHANGE() {WM_FONTCHANGE, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnFontChange))},
#define ON_WM_CHILDACTIVATE() {WM_CHILDACTIVATE, 0, 0, 0, AfxSig_vv, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnChildActivate))},
#define ON_WM_SIZE() {WM_SIZE, 0, 0, 0, AfxSig_vwii, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, int, int)>(&ThisClass::OnSize))},
// The coordinates are signed, since a window can lie left of or above the origin on a system with
// several monitors.
#define ON_WM_MOVE() {WM_MOVE, 0, 0, 0, AfxSig_vii, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(int, int)>(&ThisClass::OnMove))},
// Timer ids are UINT_PTR and as wide as a pointer; a handler declared with UINT would differ in
// type on 64-bit Windows and be refused by the cast.
#define ON_WM_TIMER() {WM_TIMER, 0, 0, 0, AfxSig_vup, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT_PTR)>(&ThisClass::OnTimer))},
#define ON_WM_MOUSEMOVE() {WM_MOUSEMOVE, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnMouseMove))},
#define ON_WM_LBUTTONDOWN() {WM_LBUTTONDOWN, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnLButtonDown))},
#define ON_WM_LBUTTONUP() {WM_LBUTTONUP, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnLButtonUp))},
#define ON_WM_LBUTTONDBLCLK() {WM_LBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnLButtonDblClk))},
#define ON_WM_RBUTTONDOWN() {WM_RBUTTONDOWN, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnRButtonDown))},
#define ON_WM_RBUTTONUP() {WM_RBUTTONUP, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnRButtonUp))},
#define ON_WM_RBUTTONDBLCLK() {WM_RBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnRButtonDblClk))},
#define ON_WM_MBUTTONDOWN() {WM_MBUTTONDOWN, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnMButtonDown))},
#define ON_WM_MBUTTONUP() {WM_MBUTTONUP, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnMButtonUp))},
#define ON_WM_MBUTTONDBLCLK() {WM_MBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnMButtonDblClk))},
// For the WM_NC mouse messages the UINT is the hit code and the point is in screen coordinates,
// while the client messages above give key flags and client coordinates.
#define ON_WM_NCMOUSEMOVE() {WM_NCMOUSEMOVE, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnNcMouseMove))},
#define ON_WM_NCLBUTTONDOWN() {WM_NCLBUTTONDOWN, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnNcLButtonDown))},
#define ON_WM_NCLBUTTONUP() {WM_NCLBUTTONUP, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnNcLButtonUp))},
#define ON_WM_NCLBUTTONDBLCLK() {WM_NCLBUTTONDBLCLK, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnNcLButtonDblClk))},
#define ON_WM_NCRBUTTONDOWN() {WM_NCRBUTTONDOWN, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnNcRButtonDown))},
#define ON_WM_NCRBUTTONUP() {WM_NCRBUTTONUP, 0, 0, 0, AfxSig_vwp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CPoint)>(&ThisClass::OnNcRButtonUp))},
// The distance is a signed short: one notch towards the user is -120, which would read as 65416 in
// an unsigned word. The point is in screen coordinates, unlike that of the other client mouse
// messages.
#define ON_WM_MOUSEWHEEL() {WM_MOUSEWHEEL, 0, 0, 0, AfxSig_bwsp, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)(UINT, short, CPoint)>(&ThisClass::OnMouseWheel))},
// The three values are the key, the repeat count and the flags, the last two being the low and
// high words of lParam: 0x001E0001 gives count 1 and flags 0x001E.
#define ON_WM_KEYDOWN() {WM_KEYDOWN, 0, 0, 0, AfxSig_vwww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT)>(&ThisClass::OnKeyDown))},
#define ON_WM_KEYUP() {WM_KEYUP, 0, 0, 0, AfxSig_vwww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT)>(&ThisClass::OnKeyUp))},
#define ON_WM_CHAR() {WM_CHAR, 0, 0, 0, AfxSig_vwww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT)>(&ThisClass::OnChar))},
#define ON_WM_DEADCHAR() {WM_DEADCHAR, 0, 0, 0, AfxSig_vwww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT)>(&ThisClass::OnDeadChar))},
#define ON_WM_SYSKEYDOWN() {WM_SYSKEYDOWN, 0, 0, 0, AfxSig_vwww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT)>(&ThisClass::OnSysKeyDown))},
#define ON_WM_SYSKEYUP() {WM_SYSKEYUP, 0, 0, 0, AfxSig_vwww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT)>(&ThisClass::OnSysKeyUp))},
#define ON_WM_SYSCHAR() {WM_SYSCHAR, 0, 0, 0, AfxSig_vwww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, UINT)>(&ThisClass::OnSysChar))},
// The argument is the window that loses the focus. The message may carry no window, so a handler
// should test the pointer before using it.
#define ON_WM_SETFOCUS() {WM_SETFOCUS, 0, 0, 0, AfxSig_vW, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(CWnd*)>(&ThisClass::OnSetFocus))},
#define ON_WM_KILLFOCUS() {WM_KILLFOCUS, 0, 0, 0, AfxSig_vW, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(CWnd*)>(&ThisClass::OnKillFocus))},
// Here the argument is the window that gains the capture, taken from lParam and not from wParam as
// for the focus messages.
#define ON_WM_CAPTURECHANGED() {WM_CAPTURECHANGED, 0, 0, 0, AfxSig_vW, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(CWnd*)>(&ThisClass::OnCaptureChanged))},
#define ON_WM_PALETTECHANGED() {WM_PALETTECHANGED, 0, 0, 0, AfxSig_vW, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(CWnd*)>(&ThisClass::OnPaletteChanged))},
#define ON_WM_ERASEBKGND() {WM_ERASEBKGND, 0, 0, 0, AfxSig_bD, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)(CDC*)>(&ThisClass::OnEraseBkgnd))},
// Answers all the WM_CTLCOLOR... messages with one entry; the UINT tells the handler which kind of
// control is asking. The brush is returned to Windows and must outlive the call.
#define ON_WM_CTLCOLOR() {WM_CTLCOLOR, 0, 0, 0, AfxSig_hDWw, (AFX_PMSG)(AFX_PMSGW)(static_cast<HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, CWnd*, UINT)>(&ThisClass::OnCtlColor))},
#define ON_WM_SETCURSOR() {WM_SETCURSOR, 0, 0, 0, AfxSig_bWww, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT)>(&ThisClass::OnSetCursor))},
// The position comes from a 16-bit field, so for larger ranges a handler has to ask the scroll bar
// for it. The window's own scroll bars send no control handle, in contrast to scroll bar controls.
#define ON_WM_HSCROLL() {WM_HSCROLL, 0, 0, 0, AfxSig_vwwW, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*)>(&ThisClass::OnHScroll))},
#define ON_WM_VSCROLL() {WM_VSCROLL, 0, 0, 0, AfxSig_vwwW, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, CScrollBar*)>(&ThisClass::OnVScroll))},
#define ON_WM_SHOWWINDOW() {WM_SHOWWINDOW, 0, 0, 0, AfxSig_vbw, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(BOOL, UINT)>(&ThisClass::OnShowWindow))},
// The state and the minimized flag share wParam as low and high word, and the other window comes
// from lParam, which the handler receives between the two.
#define ON_WM_ACTIVATE() {WM_ACTIVATE, 0, 0, 0, AfxSig_vwWb, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*, BOOL)>(&ThisClass::OnActivate))},
#define ON_WM_ACTIVATEAPP() {WM_ACTIVATEAPP, 0, 0, 0, AfxSig_vbd, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(BOOL, DWORD)>(&ThisClass::OnActivateApp))},
// Windows sends this even before WM_NCCREATE, so the handler can run when little of the window is
// set up. It answers by changing the structure.
#define ON_WM_GETMINMAXINFO() {WM_GETMINMAXINFO, 0, 0, 0, AfxSig_vPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(MINMAXINFO*)>(&ThisClass::OnGetMinMaxInfo))},
// The handler may change the structure to alter the move; in WM_WINDOWPOSCHANGED the move is
// already done.
#define ON_WM_WINDOWPOSCHANGING() {WM_WINDOWPOSCHANGING, 0, 0, 0, AfxSig_vPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*)>(&ThisClass::OnWindowPosChanging))},
#define ON_WM_WINDOWPOSCHANGED() {WM_WINDOWPOSCHANGED, 0, 0, 0, AfxSig_vPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(WINDOWPOS*)>(&ThisClass::OnWindowPosChanged))},
// The one entry of this signature whose value comes in wParam. The handler has to release the
// HDROP with DragFinish.
#define ON_WM_DROPFILES() {WM_DROPFILES, 0, 0, 0, AfxSig_vPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(HDROP)>(&ThisClass::OnDropFiles))},
#define ON_WM_DRAWITEM() {WM_DRAWITEM, 0, 0, 0, AfxSig_viPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(int, LPDRAWITEMSTRUCT)>(&ThisClass::OnDrawItem))},
#define ON_WM_MEASUREITEM() {WM_MEASUREITEM, 0, 0, 0, AfxSig_viPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(int, LPMEASUREITEMSTRUCT)>(&ThisClass::OnMeasureItem))},
#define ON_WM_DELETEITEM() {WM_DELETEITEM, 0, 0, 0, AfxSig_viPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(int, LPDELETEITEMSTRUCT)>(&ThisClass::OnDeleteItem))},
// The int is GWL_STYLE (-16) or GWL_EXSTYLE (-20), which is why it has to be signed.
#define ON_WM_STYLECHANGED() {WM_STYLECHANGED, 0, 0, 0, AfxSig_viPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(int, LPSTYLESTRUCT)>(&ThisClass::OnStyleChanged))},
#define ON_WM_STYLECHANGING() {WM_STYLECHANGING, 0, 0, 0, AfxSig_viPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(int, LPSTYLESTRUCT)>(&ThisClass::OnStyleChanging))},
// The result orders two items of a sorted owner-draw list: -1, 0 or 1.
#define ON_WM_COMPAREITEM() {WM_COMPAREITEM, 0, 0, 0, AfxSig_iiPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(int, LPCOMPAREITEMSTRUCT)>(&ThisClass::OnCompareItem))},
// The point is in screen coordinates and is (-1, -1) when the menu was asked for by keyboard, so
// the handler must then choose a place itself.
#define ON_WM_CONTEXTMENU() {WM_CONTEXTMENU, 0, 0, 0, AfxSig_vWp, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(CWnd*, CPoint)>(&ThisClass::OnContextMenu))},
#define ON_WM_NCHITTEST() {WM_NCHITTEST, 0, 0, 0, AfxSig_lp, (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(CPoint)>(&ThisClass::OnNcHitTest))},
// When the BOOL is FALSE, lParam points to a single RECT and not to a full NCCALCSIZE_PARAMS; the
// handler may then use just the first rectangle.
#define ON_WM_NCCALCSIZE() {WM_NCCALCSIZE, 0, 0, 0, AfxSig_vbPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(BOOL, NCCALCSIZE_PARAMS*)>(&ThisClass::OnNcCalcSize))},
#define ON_WM_GETDLGCODE() {WM_GETDLGCODE, 0, 0, 0, AfxSig_uv, (AFX_PMSG)(AFX_PMSGW)(static_cast<UINT (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnGetDlgCode))},
#define ON_WM_INITMENU() {WM_INITMENU, 0, 0, 0, AfxSig_vM, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(CMenu*)>(&ThisClass::OnInitMenu))},
#define ON_WM_INITMENUPOPUP() {WM_INITMENUPOPUP, 0, 0, 0, AfxSig_vMwb, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(CMenu*, UINT, BOOL)>(&ThisClass::OnInitMenuPopup))},
// Gets the raw HMENU. When a menu closes, Windows sends flags of 0xFFFF and no menu handle, which
// is not an item to look up.
#define ON_WM_MENUSELECT() {WM_MENUSELECT, 0, 0, 0, AfxSig_vwwh, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT, HMENU)>(&ThisClass::OnMenuSelect))},
// The LRESULT holds two answers: the action in the high word and the item's index in the low word.
#define ON_WM_MENUCHAR() {WM_MENUCHAR, 0, 0, 0, AfxSig_lwwM, (AFX_PMSG)(AFX_PMSGW)(static_cast<LRESULT (AFX_MSG_CALL CWnd::*)(UINT, UINT, CMenu*)>(&ThisClass::OnMenuChar))},
// The string may be NULL, so it has to be tested before it is compared.
#define ON_WM_SETTINGCHANGE() {WM_SETTINGCHANGE, 0, 0, 0, AfxSig_vws, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, LPCTSTR)>(&ThisClass::OnSettingChange))},
#define ON_WM_MOUSEACTIVATE() {WM_MOUSEACTIVATE, 0, 0, 0, AfxSig_iWww, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(CWnd*, UINT, UINT)>(&ThisClass::OnMouseActivate))},
// Windows uses the low four bits of the command itself, so a handler must mask the value with
// 0xFFF0 before comparing: 0xF012 & 0xFFF0 = 0xF010 (SC_MOVE).
#define ON_WM_SYSCOMMAND() {WM_SYSCOMMAND, 0, 0, 0, AfxSig_vwl, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM)>(&ThisClass::OnSysCommand))},
// lParam stays raw because its meaning depends on the event: a child window's handle for creation
// and destruction, a cursor position for mouse clicks.
#define ON_WM_PARENTNOTIFY() {WM_PARENTNOTIFY, 0, 0, 0, AfxSig_vwl, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM)>(&ThisClass::OnParentNotify))},
#define ON_WM_ENABLE() {WM_ENABLE, 0, 0, 0, AfxSig_vb, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(BOOL)>(&ThisClass::OnEnable))},
#define ON_WM_ENDSESSION() {WM_ENDSESSION, 0, 0, 0, AfxSig_vb, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(BOOL)>(&ThisClass::OnEndSession))},
#define ON_WM_ENTERMENULOOP() {WM_ENTERMENULOOP, 0, 0, 0, AfxSig_vb, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(BOOL)>(&ThisClass::OnEnterMenuLoop))},
#define ON_WM_EXITMENULOOP() {WM_EXITMENULOOP, 0, 0, 0, AfxSig_vb, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(BOOL)>(&ThisClass::OnExitMenuLoop))},
// FALSE refuses the end of the session; WM_ENDSESSION then tells whether the session really ends.
#define ON_WM_QUERYENDSESSION() {WM_QUERYENDSESSION, 0, 0, 0, AfxSig_bv, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnQueryEndSession))},
#define ON_WM_QUERYNEWPALETTE() {WM_QUERYNEWPALETTE, 0, 0, 0, AfxSig_bv, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)()>(&ThisClass::OnQueryNewPalette))},
#define ON_WM_NCACTIVATE() {WM_NCACTIVATE, 0, 0, 0, AfxSig_bb, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)(BOOL)>(&ThisClass::OnNcActivate))},
// The rectangle is in screen coordinates and can be changed in place to limit the size being
// dragged.
#define ON_WM_SIZING() {WM_SIZING, 0, 0, 0, AfxSig_vwPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, LPRECT)>(&ThisClass::OnSizing))},
// The int tells the list box what to do next: -2 for nothing more, -1 for its default action, 0 or
// above for the item on which to perform it.
#define ON_WM_CHARTOITEM() {WM_CHARTOITEM, 0, 0, 0, AfxSig_iwWw, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(UINT, CListBox*, UINT)>(&ThisClass::OnCharToItem))},
#define ON_WM_VKEYTOITEM() {WM_VKEYTOITEM, 0, 0, 0, AfxSig_iwWw, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(UINT, CListBox*, UINT)>(&ThisClass::OnVKeyToItem))},
#define ON_WM_ENTERIDLE() {WM_ENTERIDLE, 0, 0, 0, AfxSig_vwW, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, CWnd*)>(&ThisClass::OnEnterIdle))},
// The data belongs to the sender and is valid only during the call, so a handler copies what it
// wants to keep.
#define ON_WM_COPYDATA() {WM_COPYDATA, 0, 0, 0, AfxSig_bWPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)(CWnd*, COPYDATASTRUCT*)>(&ThisClass::OnCopyData))},
// The macro's name follows the handler OnHelpInfo; the message itself is WM_HELP.
#define ON_WM_HELPINFO() {WM_HELP, 0, 0, 0, AfxSig_bPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<BOOL (AFX_MSG_CALL CWnd::*)(HELPINFO*)>(&ThisClass::OnHelpInfo))},
// The handlers of the reflected messages drop the On prefix, so a control class can have both
// OnCtlColor for its children and CtlColor for itself. The message number is 0xBC00 + 0x0019 =
// 0xBC19.
#define ON_WM_CTLCOLOR_REFLECT() {WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0, AfxSig_RhDw, (AFX_PMSG)(AFX_PMSGW)(static_cast<HBRUSH (AFX_MSG_CALL CWnd::*)(CDC*, UINT)>(&ThisClass::CtlColor))},
#define ON_WM_DRAWITEM_REFLECT() {WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0, AfxSig_RvPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(LPDRAWITEMSTRUCT)>(&ThisClass::DrawItem))},
#define ON_WM_MEASUREITEM_REFLECT() {WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0, AfxSig_RvPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(LPMEASUREITEMSTRUCT)>(&ThisClass::MeasureItem))},
#define ON_WM_DELETEITEM_REFLECT() {WM_REFLECT_BASE + WM_DELETEITEM, 0, 0, 0, AfxSig_RvPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(LPDELETEITEMSTRUCT)>(&ThisClass::DeleteItem))},
#define ON_WM_COMPAREITEM_REFLECT() {WM_REFLECT_BASE + WM_COMPAREITEM, 0, 0, 0, AfxSig_RiPtr, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(LPCOMPAREITEMSTRUCT)>(&ThisClass::CompareItem))},
// Takes just the code and the position; the scroll bar argument of ON_WM_HSCROLL is dropped.
#define ON_WM_HSCROLL_REFLECT() {WM_REFLECT_BASE + WM_HSCROLL, 0, 0, 0, AfxSig_Rvww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT)>(&ThisClass::HScroll))},
#define ON_WM_VSCROLL_REFLECT() {WM_REFLECT_BASE + WM_VSCROLL, 0, 0, 0, AfxSig_Rvww, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, UINT)>(&ThisClass::VScroll))},
#define ON_WM_PARENTNOTIFY_REFLECT() {WM_REFLECT_BASE + WM_PARENTNOTIFY, 0, 0, 0, AfxSig_Rvwl, (AFX_PMSG)(AFX_PMSGW)(static_cast<void (AFX_MSG_CALL CWnd::*)(UINT, LPARAM)>(&ThisClass::ParentNotify))},
// Gets the key and the index of the current item, without the list box pointer that OnCharToItem
// has between them.
#define ON_WM_CHARTOITEM_REFLECT() {WM_REFLECT_BASE + WM_CHARTOITEM, 0, 0, 0, AfxSig_Riww, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(UINT, UINT)>(&ThisClass::CharToItem))},
#define ON_WM_VKEYTOITEM_REFLECT() {WM_REFLECT_BASE + WM_VKEYTOITEM, 0, 0, 0, AfxSig_Riww, (AFX_PMSG)(AFX_PMSGW)(static_cast<int (AFX_MSG_CALL CWnd::*)(UINT, UINT)>(&ThisClass::VKeyToItem))},
