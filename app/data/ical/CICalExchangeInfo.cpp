/*
 * Turns the import notes of an entry into lines of text and back. Format leaves out optional
 * fields that are unset, and Parse starts from the defaults, so an omitted line comes back as -1
 * or empty. Only the UID is percent-encoded; the other values are written as they are and so must
 * not contain line breaks. AppliesTo is asked after parsing, since a row can carry the text of
 * another user.
 */
#include "CICalExchangeInfo.h"

#include <stdio.h>
#include <stdlib.h>

namespace {

const char kHeader[] = "X-OX-ICALENDAR:1";

std::string Encode(const std::string& s)
{
    std::string out;
    for (unsigned char c : s) {
        // The '%' is encoded too, or Decode could not tell it from an escape: "a b%" becomes
        // "a%20b%25". Line breaks inside a UID are encoded as well, which keeps it on one line.
        if (c < 0x21 || c > 0x7E || c == '%') {
            char sz[4];
            snprintf(sz, sizeof sz, "%%%02X", c);
            out += sz;
        } else
            out += (char)c;
    }
    return out;
}

std::string Decode(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        // Two characters must follow the '%'; a shorter rest at the end of the text is copied
        // unchanged.
        if (s[i] == '%' && i + 2 < s.size()) {
            char sz[3] = {s[i + 1], s[i + 2], 0};
            char* pEnd = NULL;
            const long n = strtol(sz, &pEnd, 16);
            // The escape counts only if strtol used both characters; "%4G" stays as it stands.
            if (pEnd == sz + 2) {
                out += (char)n;
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

} // namespace

// Fields are reset first, so nothing from an earlier Parse survives, even when this one fails.
bool CICalExchangeInfo::Parse(const CString& strText)
{
    *this = CICalExchangeInfo();
    const std::string text(strText);
    size_t nPos = 0;
    bool bFirst = true;
    while (nPos < text.size()) {
        size_t nEnd = text.find('\n', nPos);
        // The last line needs no line break; its end is then the end of the text.
        if (nEnd == std::string::npos)
            nEnd = text.size();
        std::string line = text.substr(nPos, nEnd - nPos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        nPos = nEnd + 1;
        if (bFirst) {
            // The first line must match exactly. This is how a memo text written by something else
            // is told apart.
            if (line != kHeader)
                return false;
            bFirst = false;
            continue;
        }
        // Only the first colon separates, so "PART:D:20240105" gives the value "D:20240105".
        const size_t nColon = line.find(':');
        if (nColon == std::string::npos)
            continue;
        const std::string name = line.substr(0, nColon), value = line.substr(nColon + 1);
        if (name == "USER")
            m_strUser = value.c_str();
        else if (name == "UID")
            m_strUid = Decode(value);
        else if (name == "PART")
            m_strPart = value;
        else if (name == "SEQUENCE")
            m_nSequence = atoi(value.c_str());
        else if (name == "LAST-MODIFIED")
            m_strLastModified = value;
        else if (name == "FOOTPRINT")
            m_nFootprint = atoi(value.c_str());
        else if (name == "DIGESTS")
            m_strDigests = value;
    }
    // An empty text never reaches the header, which leaves bFirst set; a text without a UID is
    // refused because the UID ties the row to its component.
    return !bFirst && !m_strUid.empty();
}

CString CICalExchangeInfo::Format() const
{
    std::string text = kHeader;
    text += "\r\nUSER:" + std::string((LPCTSTR)m_strUser);
    text += "\r\nUID:" + Encode(m_strUid);
    if (!m_strPart.empty())
        text += "\r\nPART:" + m_strPart;
    // Zero is a real sequence number and is written; only the negative "none" is left out. The
    // footprint below follows the same rule.
    if (m_nSequence >= 0)
        text += "\r\nSEQUENCE:" + std::to_string(m_nSequence);
    if (!m_strLastModified.empty())
        text += "\r\nLAST-MODIFIED:" + m_strLastModified;
    if (m_nFootprint >= 0)
        text += "\r\nFOOTPRINT:" + std::to_string(m_nFootprint);
    if (!m_strDigests.empty())
        text += "\r\nDIGESTS:" + m_strDigests;
    return CString(text.c_str());
}

bool CICalExchangeInfo::AppliesTo(const CString& strUser) const
{
    // User names are compared without regard to case; without a UID the info applies to nobody.
    return !m_strUid.empty() && m_strUser.CompareNoCase(strUser) == 0;
}
