// Text of iCalendar files: the program's ANSI text (code page 1252) to UTF-8 and back, the
// escapes of TEXT values, and the characters the schedule table can hold (the program's ANSI text
// that reads back from the table as itself, TableText.h): any other character is replaced.
#pragma once

#include <afx.h>

#include <string>

namespace ical {

// ANSI (code page 1252) to UTF-8.
std::string Utf8FromAnsi(const CString& strAnsi);
// UTF-8 to UTF-16; a byte sequence that is no UTF-8 is taken as code page 1252 byte by byte.
std::wstring WideFromUtf8(const std::string& strUtf8);
// UTF-16 to the program's ANSI text. Characters the schedule table cannot hold (missing from code
// page 1252, or changed by the table's OEM text, and control characters other than tab and line
// breaks) become '?'; *pnReplaced counts them. The euro sign stays.
CString AnsiFromWide(const std::wstring& strWide, int* pnReplaced);
// UTF-8 to the program's ANSI text, as AnsiFromWide.
CString AnsiFromUtf8(const std::string& strUtf8, int* pnReplaced);

// A TEXT value escaped: backslash, semicolon, comma and line breaks (CR LF, CR or LF become \n).
std::string EscapeText(const std::string& strUtf8);
// An escaped TEXT value read back: \\ \; \, \n \N; any other escaped character stands for itself.
std::string UnescapeText(const std::string& strValue);

// Upper case of ASCII letters (names of properties, parameters and rule parts).
std::string Upper(std::string strText);

// Line breaks of the program's texts (CR LF) and of iCalendar's (LF) into each other.
CString WithCrLf(const CString& strText);
CString WithLf(const CString& strText);

} // namespace ical
