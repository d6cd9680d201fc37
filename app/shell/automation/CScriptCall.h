// One call of a script into the schedule data: Save and Remove of an entry object, the
// collections' reads, filters and removals, the root object's switch of the data directory and
// its reload. While it runs the program's message boxes stay off the screen (CMfxBoxDiversion):
// no window of the program waits for a click while the script waits for its call. A call that
// failed ends with the script's error, a COM exception (DISP_E_EXCEPTION) whose description is
// the German text of the box that would have told the user and whose code is that message's
// number (without a number: code 0 and status E_FAIL). A script reads it as an error of the call
// (JScript: e.description; VBScript: Err.Description). Only the call's own boxes are taken: a
// message the call's work dispatches meanwhile (a click of the user, another client's call) shows
// its boxes, and a call that did its work answers success. Display, which opens a dialog for the
// user, shows its boxes (CMfxBoxDiversion::Shown): the user's own dialogs keep their boxes.
#pragma once

#include <afx.h>

#include "CMfxBoxDiversion.h"

class CScriptCall {
public:
    CScriptCall() = default;
    CScriptCall(const CScriptCall&) = delete;
    CScriptCall& operator=(const CScriptCall&) = delete;

    // The call failed: raises the error of the first box that said one, else the message of
    // nFallbackId (a string of the program).
    [[noreturn]] void Fail(UINT nFallbackId);
    // Raises the error of the first box that said one; returns when none did.
    void FailOnBox();
    // Raises the text as the call's error, with the message number nId (0: none).
    [[noreturn]] static void Raise(const CString& strText, UINT nId);

private:
    CMfxBoxDiversion m_boxes;
};
