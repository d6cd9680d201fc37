// Work that another thread does for a caller on the user-interface thread that waits for it (the
// update thread's reload that a filter change asked for). What that thread hands to CMfxUiQueue
// while it does the errand (the reports of its errors) is the caller's own work, not somebody
// else's: the caller runs those tasks itself, at its own dispatch level, while it waits
// (RunTasks) and when the errand ends. So a script's call that asked for the reload takes their
// boxes as its error (CMfxBoxDiversion), and the user's own filter change shows them.
//
// The errand is opened on the user-interface thread before the other thread may begin it, and is
// handed to that thread as a Ref; the thread does it while a Doing lives. Once the errand has
// ended, a thread still doing it hands its tasks to CMfxUiQueue as any other thread does (shown
// whatever the user-interface thread is doing). Tasks left when it ends inside a hold of
// CMfxUiQueue go to the queue as well.
#pragma once

#include <afx.h>

#include <memory>

#include "CMfxUiQueue.h"

class CMfxUiErrand {
public:
    CMfxUiErrand();
    ~CMfxUiErrand();
    CMfxUiErrand(const CMfxUiErrand&) = delete;
    CMfxUiErrand& operator=(const CMfxUiErrand&) = delete;

    // Runs the tasks handed so far (on the user-interface thread outside any hold: otherwise they
    // wait for the next call or the errand's end). A task that throws a class-library exception
    // is ended there, the exception deleted.
    void RunTasks();

    struct State;
    typedef std::shared_ptr<State> Ref;
    Ref GetRef() const { return m_pState; }

    // While it lives, the calling thread does the errand (an empty Ref: none).
    class Doing {
    public:
        explicit Doing(Ref errand);
        ~Doing();
        Doing(const Doing&) = delete;
        Doing& operator=(const Doing&) = delete;

    private:
        Ref m_pErrand;
        State* m_pPrevious;
    };

    // For CMfxUiQueue::Run: TRUE when the calling thread does an errand that has not ended, which
    // then holds the task.
    static BOOL Take(CMfxUiQueue::Task& task);

private:
    // On the user-interface thread outside any hold.
    static BOOL CanRunHere();

    Ref m_pState;
};
