// The pages of the program's help: the text files of app/help/topics/, built into the program as
// resources of type "HELPTOPIC" numbered from 1 in the order of the files' names (HelpTopics.rc,
// written by the build). The page with help id 128 is the contents.
#pragma once

#include "CHelpTopic.h"

class CHelpTopics {
public:
    enum { kContentsId = 128 };

    // Reads every page of the module's resources; a page that is no page is left out and its
    // fault kept in m_faults ("<resource number>: <fault>"). Answers the number of pages read.
    int Load(HMODULE hModule);
    // Adds a page read elsewhere (tests); FALSE with the fault kept when it is no page.
    BOOL Add(const std::string& text, const std::string& name);

    int GetCount() const { return (int)m_topics.size(); }
    const CHelpTopic& GetAt(int nIndex) const { return m_topics[nIndex]; }
    // The page of a help id, of a title; -1 when there is none.
    int FindId(UINT nId) const;
    int FindTitle(const std::string& title) const;
    // The contents (the page of id 128; without it the first page); -1 without pages.
    int GetContents() const;

    std::vector<std::string> m_faults;

private:
    std::vector<CHelpTopic> m_topics;
};
