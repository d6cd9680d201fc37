// Private messages of the toolkit's controls.
#pragma once

#ifndef TKWM_OUTBAR_NOTIFY
#define TKWM_OUTBAR_NOTIFY 0x89D6 // shortcut bar -> owner: wParam code, lParam TK_OUTBARNOTIFY*
#endif
#ifndef TKWM_DEFERRED_INIT
#define TKWM_DEFERRED_INIT 0x89DE // a control finishes its set-up; lParam the sequence number
#endif

// The colour pickers tell their page the colour picked (wParam COLORREF, lParam 0); the colour
// dialog may tell its pages the same way.
#define TKWM_UPDATECOLOR 0x0800

// The colour popup's outcome, sent to its listeners (wParam the colour, lParam the caller's value,
// the toolbar popup's command id). Colours travel as 32-bit COLORREF: no fill is 0xFFFFFFFF.
#define TKWM_COLOR_UNCHANGED 0x89C4    // the current colour was chosen again
#define TKWM_COLOR_POPUP_OPENED 0x89C5 // a toolbar's popup opened (to its owner; the current colour)
#define TKWM_COLOR_POPUP_CLOSED 0x89C6 // a toolbar's popup went (to its owner; the current colour)
#define TKWM_COLOR_CHANGED 0x89C7      // another colour was chosen
#define TKWM_COLOR_CANCELLED 0x89C8    // left without a choice (the current colour)
#define TKWM_COLOR_NOFILL 0x89C9       // "no fill" was chosen (0xFFFFFFFF)

#define TK_CLR_DEFAULT ((COLORREF)0xFF000000) // no colour set
#define TK_CLR_NOFILL ((COLORREF)0xFFFFFFFF)  // no fill

// The edit list's notifications to its owner, and the in-place editor's to the edit list: the high
// word of WM_COMMAND's wParam (the low word is the sender's id, lParam its window).
#define LBN_TK_LABELEDITEND 0x89CA    // a text was accepted (the edit list: and changed)
#define LBN_TK_LABELEDITCANCEL 0x89CB // the edit was cancelled (the edit list: or changed nothing)
#define LBN_TK_NEWITEM 0x89CC         // a new item was added (the edit group: the new button)
#define LBN_TK_PREDELETEITEM 0x89CD   // the selected item is about to go
#define LBN_TK_DELETEITEM 0x89CE      // it went (the edit group: the delete button)
#define LBN_TK_MOVEITEMUP 0x89CF      // the selected item was moved up (also when it was the first)
#define LBN_TK_MOVEITEMDOWN 0x89D0    // and down (also when it was the last)
