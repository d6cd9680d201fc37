/*
 * Collects iCalendar content lines in m_strData, each ended by CRLF. Begin, End and Text all go
 * through Line, which hands lines over 75 octets to Fold.
 */
#include "CICalWriter.h"

#include "ICalText.h"

namespace {

const size_t kMaxOctets = 75;

// UTF-8 bytes after the first of a character have the form 10xxxxxx.
bool IsContinuation(char c) { return ((unsigned char)c & 0xC0) == 0x80; }

} // namespace

CICalWriter::CICalWriter() {}

std::string CICalWriter::Fold(const std::string& strLine)
{
    std::string strOut;
    strOut.reserve(strLine.size() + strLine.size() / 70 * 3 + 2);
    size_t nPos = 0;
    // The first line holds 75 octets, each further one a blank and 74.
    size_t nRoom = kMaxOctets;
    while (strLine.size() - nPos > nRoom) {
        size_t nCut = nPos + nRoom;
        // Moves the cut back to the start of a character, so that none is split between lines. A
        // line of 200 ASCII characters is cut into 75, 74 and 51.
        while (nCut > nPos && IsContinuation(strLine[nCut]))
            --nCut;
        strOut.append(strLine, nPos, nCut - nPos);
        strOut += "\r\n ";
        nPos = nCut;
        nRoom = kMaxOctets - 1;
    }
    strOut.append(strLine, nPos, std::string::npos);
    strOut += "\r\n";
    return strOut;
}

void CICalWriter::Begin(const char* pszComponent) { Line("BEGIN", pszComponent); }

void CICalWriter::End(const char* pszComponent) { Line("END", pszComponent); }

void CICalWriter::Line(const std::string& strNameAndParams, const std::string& strValue)
{
    std::string strLine;
    strLine.reserve(strNameAndParams.size() + strValue.size() + 1);
    strLine += strNameAndParams;
    strLine += ':';
    strLine += strValue;
    if (strLine.size() <= kMaxOctets) {
        m_strData += strLine;
        m_strData += "\r\n";
    } else
        m_strData += Fold(strLine);
}

// Line writes values as they are, so escaping and conversion to UTF-8 happen here first.
void CICalWriter::Text(const char* pszName, const CString& strAnsi)
{
    Line(pszName, ical::EscapeText(ical::Utf8FromAnsi(strAnsi)));
}
