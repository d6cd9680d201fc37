#include "AfxRegistry.h"

#include <string.h>

#include <map>
#include <mutex>
#include <string>

LONG AFXAPI AfxRegSetStringValue(HKEY hKey, LPCTSTR lpszValueName, LPCTSTR lpszValue)
{
    const DWORD cbValue = (DWORD)strlen(lpszValue) + 1;
    // A stored value longer than the buffer is written over (its query fails with more data).
    char szStored[256];
    DWORD dwType = 0, cbStored = sizeof(szStored);
    if (cbValue < sizeof(szStored) &&
        ::RegQueryValueExA(hKey, lpszValueName, NULL, &dwType, (LPBYTE)szStored, &cbStored) == ERROR_SUCCESS &&
        dwType == REG_SZ && cbStored == cbValue && memcmp(szStored, lpszValue, cbValue) == 0)
        return ERROR_SUCCESS;
    return ::RegSetValueExA(hKey, lpszValueName, 0, REG_SZ, (const BYTE*)lpszValue, cbValue);
}

namespace {

// The open keys by root and path (the path in lower case: key names compare without case).
struct ProfileKeys {
    std::mutex lock;
    std::map<std::pair<HKEY, std::string>, HKEY> keys;
};

ProfileKeys& TheProfileKeys()
{
    // Never destroyed: the keys close with the process, after any static destructor that writes a
    // profile value.
    static ProfileKeys* s_pKeys = new ProfileKeys;
    return *s_pKeys;
}

} // namespace

LONG AFXAPI AfxUseProfileKey(HKEY hRoot, LPCTSTR lpszCompany, LPCTSTR lpszProgram, LPCTSTR lpszSection,
                             const std::function<LONG(HKEY)>& use)
{
    std::string path = std::string("Software\\") + lpszCompany + "\\" + lpszProgram + "\\" + lpszSection;
    std::string name = path;
    if (!name.empty())
        ::CharLowerBuffA(&name[0], (DWORD)name.size());
    ProfileKeys& keys = TheProfileKeys();
    std::lock_guard<std::mutex> guard(keys.lock);
    const std::pair<HKEY, std::string> id(hRoot, name);
    LONG lResult = ERROR_KEY_DELETED;
    for (int nTry = 0; nTry < 2 && lResult == ERROR_KEY_DELETED; ++nTry) {
        auto it = keys.keys.find(id);
        if (it != keys.keys.end() && nTry > 0) {
            ::RegCloseKey(it->second);
            keys.keys.erase(it);
            it = keys.keys.end();
        }
        if (it == keys.keys.end()) {
            HKEY hKey = NULL;
            DWORD dwDisposition;
            const LONG lMade = ::RegCreateKeyExA(hRoot, path.c_str(), 0, NULL, REG_OPTION_NON_VOLATILE,
                                                 KEY_WRITE | KEY_READ, NULL, &hKey, &dwDisposition);
            if (lMade != ERROR_SUCCESS)
                return lMade;
            it = keys.keys.emplace(id, hKey).first;
        }
        lResult = use(it->second);
    }
    return lResult;
}
