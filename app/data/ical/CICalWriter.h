// Writes the content lines of an iCalendar file: UTF-8, CRLF line ends, lines longer than 75
// octets folded (CRLF and a blank, never inside a UTF-8 sequence).
#pragma once

#include <afx.h>

#include <string>

class CICalWriter {
public:
    CICalWriter();

    void Begin(const char* pszComponent);
    void End(const char* pszComponent);
    // A line "NAME[;PARAMS]:value"; the value is UTF-8 and written as it is.
    void Line(const std::string& strNameAndParams, const std::string& strValue);
    // A TEXT property: the program's ANSI text, escaped.
    void Text(const char* pszName, const CString& strAnsi);

    const std::string& GetData() const { return m_strData; }
    void Reserve(size_t nBytes) { m_strData.reserve(nBytes); }

    // A content line folded at 75 octets, with its CRLF.
    static std::string Fold(const std::string& strLine);

private:
    std::string m_strData;
};
