/*
 * Turns a help call into a page index and shows that page in a CHelpWindow made on the first such
 * call and kept until the end; HELP_QUIT closes only its window on the screen.
 */
#include "CProgramHelp.h"

CProgramHelp::CProgramHelp() : m_bLoaded(FALSE), m_pWindow(NULL) {}

CProgramHelp::~CProgramHelp() { delete m_pWindow; }

const CHelpTopics& CProgramHelp::GetTopics()
{
    if (!m_bLoaded) {
        m_topics.Load(AfxGetResourceHandle());
        m_bLoaded = TRUE;
    }
    return m_topics;
}

int CProgramHelp::PageFor(DWORD_PTR dwData, UINT nCmd)
{
    const CHelpTopics& topics = GetTopics();
    int nIndex = -1;
    // The range check keeps a larger value from being cut down to some valid id by the cast.
    if ((nCmd == HELP_CONTEXT || nCmd == HELP_CONTEXTPOPUP) && dwData <= 0xFFFF)
        nIndex = topics.FindId((UINT)dwData);
    return nIndex >= 0 ? nIndex : topics.GetContents();
}

BOOL CProgramHelp::Show(DWORD_PTR dwData, UINT nCmd)
{
    if (nCmd == HELP_QUIT) {
        if (m_pWindow != NULL)
            m_pWindow->Close();
        return TRUE;
    }
    int nIndex = PageFor(dwData, nCmd);
    if (nIndex < 0)
        return FALSE;
    if (m_pWindow == NULL)
        m_pWindow = new CHelpWindow(m_topics);
    return m_pWindow->ShowPage(nIndex);
}
