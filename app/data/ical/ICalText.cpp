/*
 * Converts text between the program's ANSI strings, UTF-16 and UTF-8, and does the escaping and
 * line-break changes of iCalendar values. UTF-16 is the hub: Utf8FromAnsi goes through it, and
 * AnsiFromUtf8 chains WideFromUtf8 and AnsiFromWide, which replaces and counts what the table
 * cannot hold. The only state kept between calls is the lookup cache in HoldableByte. EscapeText
 * and UnescapeText work on UTF-8 bytes and convert no characters, so conversion is a separate step
 * for the caller.
 */
#include "ICalText.h"

#include <windows.h>

#include "TableText.h"

namespace ical {

namespace {

const UINT kAnsiPage = 1252;

std::wstring WideFromPage(UINT nPage, const char* pText, int nLength)
{
    // MultiByteToWideChar treats a length of 0 as an error, so empty text never reaches it.
    if (nLength == 0)
        return std::wstring();
    const int nWide = ::MultiByteToWideChar(nPage, 0, pText, nLength, NULL, 0);
    std::wstring strWide(nWide, L'\0');
    ::MultiByteToWideChar(nPage, 0, pText, nLength, &strWide[0], nWide);
    return strWide;
}

// The character exists in the code page as itself (no best fit).
bool InPage(UINT nPage, wchar_t ch, char* pOut)
{
    BOOL bDefault = FALSE;
    char sz[4];
    const int n = ::WideCharToMultiByte(nPage, WC_NO_BEST_FIT_CHARS, &ch, 1, sz, sizeof sz, NULL, &bDefault);
    if (n != 1 || bDefault)
        return false;
    if (pOut != NULL)
        *pOut = sz[0];
    return true;
}

// The ANSI byte of a character the table holds, or -1; looked up once per character.
int HoldableByte(wchar_t ch)
{
    // One entry per UTF-16 unit: -2 is not looked up yet, -1 cannot be held, 0 to 255 is the ANSI
    // byte.
    static short s_cache[0x10000];
    static bool s_bFilled = false;
    if (!s_bFilled) {
        for (short& n : s_cache)
            n = -2;
        s_bFilled = true;
    }
    short& n = s_cache[(unsigned short)ch];
    if (n == -2) {
        char c = 0;
        // The cast through unsigned char keeps bytes from 0x80 on positive: the euro sign is
        // stored as 128, not as -128, which AnsiFromWide would take for a missing character.
        n = (InPage(kAnsiPage, ch, &c) && TableHoldsAnsiChar((unsigned char)c)) ? (short)(unsigned char)c : (short)-1;
    }
    return n;
}

bool IsValidUtf8(const std::string& s)
{
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = (unsigned char)s[i];
        int nMore = 0;
        if (c < 0x80)
            nMore = 0;
        else if (c >= 0xC2 && c <= 0xDF)
            nMore = 1;
        else if (c >= 0xE0 && c <= 0xEF)
            nMore = 2;
        else if (c >= 0xF0 && c <= 0xF4)
            nMore = 3;
        else
            return false;
        for (int k = 1; k <= nMore; ++k)
            if (i + k >= s.size() || ((unsigned char)s[i + k] & 0xC0) != 0x80)
                return false;
        i += nMore + 1;
    }
    return true;
}

} // namespace

std::string Utf8FromAnsi(const CString& strAnsi)
{
    const std::wstring strWide = WideFromPage(kAnsiPage, strAnsi, strAnsi.GetLength());
    if (strWide.empty())
        return std::string();
    const int n = ::WideCharToMultiByte(CP_UTF8, 0, strWide.data(), (int)strWide.size(), NULL, 0, NULL, NULL);
    std::string strUtf8(n, '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, strWide.data(), (int)strWide.size(), &strUtf8[0], n, NULL, NULL);
    return strUtf8;
}

std::wstring WideFromUtf8(const std::string& strUtf8)
{
    // The choice is made for the whole string: a single invalid byte makes all of it code page
    // 1252, valid sequences included.
    if (!IsValidUtf8(strUtf8))
        return WideFromPage(kAnsiPage, strUtf8.data(), (int)strUtf8.size());
    return WideFromPage(CP_UTF8, strUtf8.data(), (int)strUtf8.size());
}

CString AnsiFromWide(const std::wstring& strWide, int* pnReplaced)
{
    CString strAnsi;
    int nReplaced = 0;
    // Each UTF-16 unit gives at most one byte, so the input's length plus the terminator is
    // enough.
    char* p = strAnsi.GetBuffer((int)strWide.size() + 1);
    int nOut = 0;
    for (wchar_t ch : strWide) {
        if (ch >= 0x20 && ch < 0x7F) {
            p[nOut++] = (char)ch;
            continue;
        }
        const bool bControl = ch < 0x20 && ch != L'\t' && ch != L'\r' && ch != L'\n';
        // Surrogates skip the lookup. U+1F600 arrives as D83D DE00: the first half becomes one
        // counted '?', the second adds nothing.
        const int nByte = bControl || (ch >= 0xD800 && ch <= 0xDFFF) ? -1 : HoldableByte(ch);
        char c = (char)nByte;
        if (nByte < 0) {
            // A surrogate pair is one character: its second half adds nothing.
            if (ch >= 0xDC00 && ch <= 0xDFFF)
                continue;
            c = '?';
            ++nReplaced;
        }
        p[nOut++] = c;
    }
    strAnsi.ReleaseBuffer(nOut);
    // Added to, not set, so one counter can run over several texts; the caller must start it at 0.
    if (pnReplaced != NULL)
        *pnReplaced += nReplaced;
    return strAnsi;
}

CString AnsiFromUtf8(const std::string& strUtf8, int* pnReplaced)
{
    return AnsiFromWide(WideFromUtf8(strUtf8), pnReplaced);
}

std::string EscapeText(const std::string& strUtf8)
{
    std::string strOut;
    strOut.reserve(strUtf8.size() + 8);
    // Going byte by byte cannot split a character: octets of a multi-byte UTF-8 sequence are 0x80
    // or higher and match none of the cases.
    for (size_t i = 0; i < strUtf8.size(); ++i) {
        const char c = strUtf8[i];
        switch (c) {
        case '\\':
            strOut += "\\\\";
            break;
        case ';':
            strOut += "\\;";
            break;
        case ',':
            strOut += "\\,";
            break;
        case '\r':
            strOut += "\\n";
            if (i + 1 < strUtf8.size() && strUtf8[i + 1] == '\n')
                ++i;
            break;
        case '\n':
            strOut += "\\n";
            break;
        default:
            strOut += c;
        }
    }
    return strOut;
}

std::string UnescapeText(const std::string& strValue)
{
    std::string strOut;
    strOut.reserve(strValue.size());
    for (size_t i = 0; i < strValue.size(); ++i) {
        const char c = strValue[i];
        // A backslash at the very end has nothing to escape and is kept.
        if (c != '\\' || i + 1 == strValue.size()) {
            strOut += c;
            continue;
        }
        // Taking both characters at once keeps an escaped backslash before an n from being read as
        // a line break.
        const char next = strValue[++i];
        strOut += (next == 'n' || next == 'N') ? '\n' : next;
    }
    return strOut;
}

std::string Upper(std::string strText)
{
    for (char& c : strText)
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
    return strText;
}

// A CR LF pair is consumed as one break, so text that already has CR LF comes back unchanged.
CString WithCrLf(const CString& strText)
{
    CString strOut;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char c = strText[i];
        if (c == '\r') {
            strOut += "\r\n";
            if (i + 1 < strText.GetLength() && strText[i + 1] == '\n')
                ++i;
        } else if (c == '\n')
            strOut += "\r\n";
        else
            strOut += c;
    }
    return strOut;
}

CString WithLf(const CString& strText)
{
    CString strOut;
    for (int i = 0; i < strText.GetLength(); ++i) {
        const char c = strText[i];
        if (c == '\r') {
            strOut += '\n';
            if (i + 1 < strText.GetLength() && strText[i + 1] == '\n')
                ++i;
        } else
            strOut += c;
    }
    return strOut;
}

} // namespace ical
