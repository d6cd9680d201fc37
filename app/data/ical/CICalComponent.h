// One component of an iCalendar file as the reader found it (VCALENDAR, VEVENT, VTODO, VALARM,
// VTIMEZONE, STANDARD, DAYLIGHT, ...): its properties with their parameters and raw values (still
// escaped), its components, and whether a line of it could not be read.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

struct CICalProperty {
    std::string strName;                                     // upper case
    std::vector<std::pair<std::string, std::string>> params; // names upper case, values unquoted
    std::string strValue;                                    // raw (escaped) UTF-8
    int nLine = 0;

    // The value of the first parameter of that (upper-case) name; empty when there is none.
    std::string Param(const char* pszName) const;
    bool HasParam(const char* pszName) const;
};

class CICalComponent {
public:
    explicit CICalComponent(const std::string& strName = std::string(), int nLine = 0);

    const std::string& GetName() const { return m_strName; }
    int GetLine() const { return m_nLine; }

    // The first property of the (upper-case) name, or NULL; all of them.
    const CICalProperty* Find(const char* pszName) const;
    std::vector<const CICalProperty*> FindAll(const char* pszName) const;
    // The unescaped value of the first such property (empty when there is none).
    std::string Text(const char* pszName) const;

    // A line of the component could not be read: the first such line and what was wrong.
    bool IsBroken() const { return m_nBrokenLine != 0; }
    int GetBrokenLine() const { return m_nBrokenLine; }
    void MarkBroken(int nLine)
    {
        if (m_nBrokenLine == 0)
            m_nBrokenLine = nLine;
    }

    std::vector<CICalProperty> m_properties;
    std::vector<std::unique_ptr<CICalComponent>> m_children;

private:
    std::string m_strName;
    int m_nLine;
    int m_nBrokenLine = 0;
};
