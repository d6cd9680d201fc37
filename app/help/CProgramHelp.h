// The program's help at the end of the framework's help calls (CWinApp::ShowHelp): the pages of
// the program's resources (read on first use) in the help window.
//
// HELP_CONTEXT with a help id shows the page of that id, and the contents when no page has it;
// HELP_QUIT closes the window; every other command (HELP_FINDER, HELP_CONTENTS, HELP_INDEX, ...)
// shows the contents. FALSE only when the program has no pages at all.
#pragma once

#include "CHelpWindow.h"

class CProgramHelp {
public:
    CProgramHelp();
    ~CProgramHelp();

    BOOL Show(DWORD_PTR dwData, UINT nCmd);
    // The pages' index for a help call (the contents for an id without a page); -1 without pages.
    int PageFor(DWORD_PTR dwData, UINT nCmd);
    // The window, NULL before the first help call.
    CHelpWindow* GetWindow() const { return m_pWindow; }
    const CHelpTopics& GetTopics();

private:
    CHelpTopics m_topics;
    BOOL m_bLoaded;
    CHelpWindow* m_pWindow;
};
