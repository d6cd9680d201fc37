/*
 * Gives a data directory an id that stays the same from call to call. A valid id in the side file
 * is used as it is; otherwise a new GUID is stored and read back, and if that fails the id is
 * computed from the path.
 */
#include "CICalDirectory.h"

#include <objbase.h>
#include <stdio.h>

#include "CDbTable.h"
#include "CTerminTable.h"

namespace {

const char kSection[] = "iCalendar";
const char kKey[] = "DirectoryId";

bool IsId(const char* psz)
{
    // Anything but 32 lower-case digits counts as no id, and GetId then stores a new one over it.
    if (strlen(psz) != 32)
        return false;
    for (const char* p = psz; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f')))
            return false;
    return true;
}

std::string ReadId(const CString& strFile)
{
    // The buffer is longer than an id on purpose: a stored text of 40 digits arrives with all 40
    // and is refused, not cut to a valid-looking 32.
    char sz[64] = "";
    ::GetPrivateProfileStringA(kSection, kKey, "", sz, sizeof sz, strFile);
    return IsId(sz) ? sz : std::string();
}

} // namespace

std::string CICalDirectory::GetId(const CString& strDataPath)
{
    CString strTable = strDataPath;
    if (!strTable.IsEmpty() && strTable.Right(1) != "\\")
        strTable += "\\";
    strTable += CTerminTable::kFileName;
    const CString strFile = CDbTable::SideFilePath(strTable);
    std::string strId = ReadId(strFile);
    if (!strId.empty())
        return strId;
    GUID guid;
    char sz[64];
    if (SUCCEEDED(::CoCreateGuid(&guid))) {
        // The widths add up to what IsId demands: 8 + 4 + 4 + 8 times 2 = 32 digits, in lower
        // case.
        snprintf(sz, sizeof sz, "%08lx%04x%04x%02x%02x%02x%02x%02x%02x%02x%02x", (unsigned long)guid.Data1,
                 guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3], guid.Data4[4],
                 guid.Data4[5], guid.Data4[6], guid.Data4[7]);
        if (::WritePrivateProfileStringA(kSection, kKey, sz, strFile)) {
            // Another station may have stored its id at the same moment: the stored one counts.
            strId = ReadId(strFile);
            if (!strId.empty())
                return strId;
        }
    }
    // A directory whose side file cannot be written: an id of its path (FNV-1a, twice).
    CString strUpper = strDataPath;
    // Windows paths ignore case, so two spellings that differ only in case must give the same id.
    strUpper.MakeUpper();
    unsigned long long h1 = 1469598103934665603ULL, h2 = 1099511628211ULL * 7;
    for (int i = 0; i < strUpper.GetLength(); ++i) {
        h1 = (h1 ^ (unsigned char)strUpper[i]) * 1099511628211ULL;
        h2 = (h2 ^ (unsigned char)strUpper[i]) * 1469598103934665603ULL;
    }
    // Two 64-bit values of 16 digits each give the same 32-digit form as a stored id.
    snprintf(sz, sizeof sz, "%016llx%016llx", h1, h2);
    return sz;
}
