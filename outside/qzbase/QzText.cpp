/*
 * Splits and joins separated lists, converts between BSTR and ANSI by measuring first and then
 * filling, and packs the modifier keys into bits.
 */
#include "QzText.h"

namespace qz {

// Empty parts are kept, so Join restores the text: "a;;b" gives "a", "", "b", and "" gives one
// empty part.
std::vector<std::string> Split(const std::string& str, char chSeparator)
{
    std::vector<std::string> parts;
    size_t nStart = 0;
    for (;;) {
        size_t nEnd = str.find(chSeparator, nStart);
        parts.push_back(str.substr(nStart, nEnd == std::string::npos ? std::string::npos : nEnd - nStart));
        if (nEnd == std::string::npos)
            return parts;
        nStart = nEnd + 1;
    }
}

std::string Join(const std::vector<std::string>& parts, char chSeparator)
{
    std::string str;
    for (size_t i = 0; i < parts.size(); i++) {
        if (i != 0)
            str += chSeparator;
        str += parts[i];
    }
    return str;
}

std::string AnsiOf(BSTR bstr)
{
    // The stored length, 0 for a NULL BSTR, keeps embedded nulls and leaves the terminator
    // uncounted.
    int nWide = (int)SysStringLen(bstr);
    int nLen = WideCharToMultiByte(CP_ACP, 0, bstr, nWide, NULL, 0, NULL, NULL);
    std::string str((size_t)nLen, '\0');
    if (nLen > 0)
        WideCharToMultiByte(CP_ACP, 0, bstr, nWide, &str[0], nLen, NULL, NULL);
    return str;
}

BSTR BstrOf(const std::string& str)
{
    int nWide = MultiByteToWideChar(CP_ACP, 0, str.data(), (int)str.size(), NULL, 0);
    // The caller frees this with SysFreeString.
    BSTR bstr = SysAllocStringLen(NULL, (UINT)nWide);
    MultiByteToWideChar(CP_ACP, 0, str.data(), (int)str.size(), bstr, nWide);
    return bstr;
}

short ShiftState()
{
    // A negative GetKeyState means held down; Shift with Alt gives 1 | 4 = 5.
    return (short)((GetKeyState(VK_SHIFT) < 0 ? 1 : 0) | (GetKeyState(VK_CONTROL) < 0 ? 2 : 0) |
                   (GetKeyState(VK_MENU) < 0 ? 4 : 0));
}

} // namespace qz
