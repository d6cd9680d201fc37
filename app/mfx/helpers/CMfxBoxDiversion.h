// While an object of this class lives on a thread, the program's message boxes that the code in
// its scope raises on that thread (MfxMessageBox, MfxMessageBoxAuto and every box made through
// them) are not shown: the box answers as a user who declines (No, Cancel or Abort where it offers
// them, else OK), and its text is kept. A script's automation call runs in one
// (app/shell/automation): what a box would have told the user reaches the script as the call's
// error, and no window of the program waits for somebody to click it while the script waits for
// its call. Boxes with the information icon say no error; every other box does.
//
// Only the boxes of the scope's own work are taken. A message that a pump dispatches meanwhile
// (the controller's waiting messages, a dialog's modal loop, a message box's own loop), one that
// another thread sends, and a call of an automation client or event of a control run a dispatch
// level deeper (CAfxDispatchLevel) and are somebody else's work, the user's click or another
// client's call: their boxes are shown, and a dialog they open asks its questions. A message the
// scope's work sends on its own thread (a view told of a save) is that work: its boxes are taken.
// The same holds for a task that another thread queued for this one (CMfxUiQueue): shown.
// Diversions nest (the innermost takes the boxes of its level); a Shown scope shows the boxes of
// its thread (a dialog a script opened for the user). The boxes before the program ends
// (MfxFinalMessageBox, MfxFatalErrorBox) are always shown; a diversion notes their text.
#pragma once

#include <afx.h>

#include "CAfxDispatchLevel.h"

class CMfxBoxDiversion {
public:
    CMfxBoxDiversion();
    ~CMfxBoxDiversion();
    CMfxBoxDiversion(const CMfxBoxDiversion&) = delete;
    CMfxBoxDiversion& operator=(const CMfxBoxDiversion&) = delete;

    // The first box that said an error: its text (empty when none came) and its string id (0 when
    // the box was given a text, not an id).
    BOOL HasError() const { return !m_strError.IsEmpty(); }
    const CString& GetErrorText() const { return m_strError; }
    UINT GetErrorId() const { return m_nErrorId; }
    // The number of boxes taken (information boxes included).
    int GetCount() const { return m_nCount; }

    // For the boxes: TRUE when a diversion of the calling thread took the box (*pAnswer gets its
    // answer), FALSE when the box is to be shown.
    static BOOL Take(LPCTSTR lpszText, UINT nType, int* pAnswer);
    // For a box that is shown whatever the scope (the program ends after it): the diversion whose
    // own work raised it keeps its text as it keeps a taken box's.
    static void Note(LPCTSTR lpszText, UINT nType);

    // The string id of the text of the boxes made while it lives (MfxMessageBoxId), kept with the
    // text of an error.
    class TextId {
    public:
        explicit TextId(UINT nId);
        ~TextId();
        TextId(const TextId&) = delete;
        TextId& operator=(const TextId&) = delete;

    private:
        UINT m_nOuter;
    };

    // Shows the boxes of its thread while it lives.
    class Shown {
    public:
        Shown();
        ~Shown();
        Shown(const Shown&) = delete;
        Shown& operator=(const Shown&) = delete;

    private:
        CMfxBoxDiversion* m_pOuter;
    };

private:
    // The diversion of the thread that takes the boxes raised now (none: NULL).
    static CMfxBoxDiversion* Current();
    void Keep(LPCTSTR lpszText, UINT nType);

    // The thread's sends are told from what reaches it from outside while the diversion lives.
    CAfxDispatchLevel::Watch m_watch;
    CMfxBoxDiversion* m_pOuter;
    // The dispatch level of the scope's own work.
    int m_nLevel;
    CString m_strError;
    UINT m_nErrorId = 0;
    int m_nCount = 0;
};
