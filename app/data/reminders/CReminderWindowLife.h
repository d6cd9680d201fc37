// How long the object of a reminder window lives (a single entry's window, the collective window).
// Its owner, the data controller, lets it go with Discard: when it answers, when the setting of the
// collective window changes, at a switch of the data directory. Whoever works with the object
// across messages holds it meanwhile (CHold): the window's own handlers while its box is open or
// its answer is sent, the main frame while it handles the answer (its boxes, the controller's
// work). What such messages bring may let the window go — a script's switch of the data directory
// comes through any modal loop — and the object must outlive them.
//
// States: live (in its owner's bookkeeping) -> Discard without holds -> deleted;
//         live -> Discard while held -> retired -> last CHold ends -> deleted.
// A retired window is out of the controller's bookkeeping already (a reminder of the same id gets
// a window of its own), hidden, and answers nothing: its answer, once its box returns, belongs to
// an entry the program no longer stands for (after a switch, the id names another entry of
// another directory). Everything runs on the user-interface thread.
#pragma once

#include <afx.h>

class CReminderWindowLife {
public:
    // Keeps the object for its scope; the end of the last hold deletes a retired object (the
    // holder, also a handler of the window itself, touches it no more afterwards).
    class CHold {
    public:
        explicit CHold(CReminderWindowLife* pWindow);
        ~CHold();
        CHold(const CHold&) = delete;
        CHold& operator=(const CHold&) = delete;

    private:
        CReminderWindowLife* m_pWindow;
    };

    virtual ~CReminderWindowLife() {}

    // The window, NULL while it has none.
    virtual HWND GetWindowHandle() const = 0;

    // The owner lets the object go (it has taken it out of its bookkeeping before): deleted at
    // once when nothing holds it, else retired (its window hidden). NULL does nothing.
    static void Discard(CReminderWindowLife* pWindow);
    // TRUE once let go while held: the window answers nothing any more.
    BOOL IsRetired() const { return m_bRetired; }

private:
    int m_nHolds = 0;
    BOOL m_bRetired = FALSE;
};
