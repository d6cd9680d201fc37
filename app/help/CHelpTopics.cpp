/*
 * Keeps the parsed help pages in one vector whose positions serve as the page indexes. Load and
 * Add share one parse, so a page enters the vector only when it is whole. The lookups scan from
 * the front, so the first page wins when two share an id or a title.
 */
#include "CHelpTopics.h"

namespace {

const char kResourceType[] = "HELPTOPIC";

} // namespace

int CHelpTopics::Load(HMODULE hModule)
{
    int nRead = 0;
    // the pages are numbered without gaps from 1
    for (UINT nNumber = 1;; nNumber++) {
        // The first number without a resource ends the loop: with pages 1, 2 and 4 only the first
        // two are read.
        HRSRC hInfo = ::FindResourceA(hModule, MAKEINTRESOURCEA(nNumber), kResourceType);
        if (hInfo == NULL)
            break;
        HGLOBAL hData = ::LoadResource(hModule, hInfo);
        const char* pData = hData != NULL ? (const char*)::LockResource(hData) : NULL;
        DWORD cbData = ::SizeofResource(hModule, hInfo);
        if (pData == NULL)
            continue;
        if (Add(std::string(pData, cbData), std::to_string(nNumber)))
            nRead++;
    }
    return nRead;
}

BOOL CHelpTopics::Add(const std::string& text, const std::string& name)
{
    CHelpTopic topic;
    std::string fault;
    if (!topic.Parse(text, &fault)) {
        m_faults.push_back(name + ": " + fault);
        return FALSE;
    }
    m_topics.push_back(topic);
    return TRUE;
}

int CHelpTopics::FindId(UINT nId) const
{
    for (size_t i = 0; i < m_topics.size(); i++) {
        if (m_topics[i].HasId(nId))
            return (int)i;
    }
    return -1;
}

int CHelpTopics::FindTitle(const std::string& title) const
{
    for (size_t i = 0; i < m_topics.size(); i++) {
        if (m_topics[i].m_title == title)
            return (int)i;
    }
    return -1;
}

int CHelpTopics::GetContents() const
{
    int nIndex = FindId(kContentsId);
    if (nIndex < 0 && !m_topics.empty())
        nIndex = 0;
    return nIndex;
}
