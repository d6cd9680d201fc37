/*
 * Reads and writes open the subkey, do one operation on a CRegistryValue and close it again; the
 * typed variants go through ReadValue and WriteValue. Enumerate opens a key of its own and hands
 * it to Walk, which reports the key's values first, then each subkey's name followed by that
 * subkey's whole tree. A FALSE from a callback passes back up through the recursion, and each
 * level closes its own handle on the way.
 */
#include "CRegistryKey.h"

#include <vector>

CRegistryKey::CRegistryKey(HKEY hRoot) : m_hRoot(hRoot) {}

CRegistryKey::~CRegistryKey() {}

// With kValues set, a derived class that does not override this ends its walk at the first value.
BOOL CRegistryKey::OnValue(LPCTSTR, LPCTSTR, const CRegistryValue&, int) { return FALSE; }

BOOL CRegistryKey::OnSubkey(LPCTSTR, int) { return FALSE; }

BOOL CRegistryKey::ReadValue(LPCTSTR lpszSubkey, LPCTSTR lpszName, CRegistryValue& value)
{
    HKEY hKey;
    if (RegOpenKeyExA(m_hRoot, lpszSubkey, 0, KEY_READ, &hKey) != ERROR_SUCCESS) {
        value.Free();
        return FALSE;
    }
    BOOL bRead = FALSE;
    DWORD dwType = REG_NONE, cb = 0;
    // The first query has no buffer and only asks for the size, the second fetches the bytes. A
    // value that grows between the two no longer fits, so the second query fails and the value
    // counts as not read.
    if (RegQueryValueExA(hKey, lpszName, NULL, &dwType, NULL, &cb) == ERROR_SUCCESS && value.Allocate(cb)) {
        DWORD cbRead = cb;
        if (RegQueryValueExA(hKey, lpszName, NULL, &dwType, value.GetData(), &cbRead) == ERROR_SUCCESS) {
            value.SetType(dwType);
            // The value may have shrunk since its size was asked: with 10 bytes allocated and 6
            // read, the size becomes 6.
            value.SetSize(cbRead);
            bRead = TRUE;
        }
    }
    RegCloseKey(hKey);
    if (!bRead)
        value.Free();
    return bRead;
}

BOOL CRegistryKey::ReadDword(LPCTSTR lpszSubkey, LPCTSTR lpszName, DWORD& rValue)
{
    CRegistryValue value;
    return ReadValue(lpszSubkey, lpszName, value) && value.GetDword(rValue);
}

DWORD CRegistryKey::ReadDwordDefault(LPCTSTR lpszSubkey, LPCTSTR lpszName, DWORD dwDefault)
{
    // Left unset on purpose: it is used only after ReadDword has filled it.
    DWORD dwValue;
    return ReadDword(lpszSubkey, lpszName, dwValue) ? dwValue : dwDefault;
}

BOOL CRegistryKey::ReadString(LPCTSTR lpszSubkey, LPCTSTR lpszName, CString& rText)
{
    CRegistryValue value;
    return ReadValue(lpszSubkey, lpszName, value) && value.GetString(rText);
}

BOOL CRegistryKey::WriteValue(LPCTSTR lpszSubkey, LPCTSTR lpszName, const CRegistryValue& value)
{
    HKEY hKey;
    if (RegCreateKeyExA(m_hRoot, lpszSubkey, 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) != ERROR_SUCCESS)
        return FALSE;
    LONG lResult = RegSetValueExA(hKey, lpszName, 0, value.GetType(), value.GetData(), value.GetSize());
    RegCloseKey(hKey);
    return lResult == ERROR_SUCCESS;
}

BOOL CRegistryKey::WriteDword(LPCTSTR lpszSubkey, LPCTSTR lpszName, DWORD dwValue)
{
    return WriteValue(lpszSubkey, lpszName, CRegistryValue(dwValue));
}

BOOL CRegistryKey::WriteString(LPCTSTR lpszSubkey, LPCTSTR lpszName, LPCTSTR lpszText)
{
    return WriteValue(lpszSubkey, lpszName, CRegistryValue(lpszText));
}

BOOL CRegistryKey::Enumerate(LPCTSTR lpszSubkey, DWORD dwFlags)
{
    // A handle of its own also for the root itself: the walk closes the key it walks.
    HKEY hKey;
    if (RegOpenKeyExA(m_hRoot, lpszSubkey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return FALSE;
    // The path starts as the given subkey, so the callbacks get key paths relative to m_hRoot.
    // Walk closes the handle on every return.
    return Walk(lpszSubkey != NULL ? lpszSubkey : "", hKey, dwFlags, 0);
}

BOOL CRegistryKey::Walk(const CString& strPath, HKEY hKey, DWORD dwFlags, int nDepth)
{
    DWORD nSubkeys = 0, nMaxSubkey = 0, nValues = 0, nMaxValueName = 0, nMaxValueData = 0;
    if (RegQueryInfoKeyA(hKey, NULL, NULL, NULL, &nSubkeys, &nMaxSubkey, NULL, &nValues, &nMaxValueName, &nMaxValueData,
                         NULL, NULL) != ERROR_SUCCESS) {
        RegCloseKey(hKey);
        return FALSE;
    }

    if (dwFlags & kValues) {
        // The reported maximum does not count the terminating zero, hence the extra character.
        std::vector<char> name(nMaxValueName + 1);
        CRegistryValue value;
        for (DWORD i = 0;; ++i) {
            // A fresh zeroed block for each value, so that no bytes of a longer predecessor stay
            // behind a shorter value.
            if (!value.Allocate(nMaxValueData)) {
                RegCloseKey(hKey);
                return FALSE;
            }
            // Both counts are in-out: the call replaces the buffer sizes with the lengths used, so
            // they must be set again for each index.
            DWORD cchName = (DWORD)name.size(), dwType = REG_NONE, cbData = nMaxValueData;
            LONG lResult = RegEnumValueA(hKey, i, name.data(), &cchName, NULL, &dwType, value.GetData(), &cbData);
            if (lResult == ERROR_NO_MORE_ITEMS)
                break;
            // An index that fails (a value grown since the key was asked) is skipped. Beyond the
            // count the key reported a failure ends the values: a key deleted meanwhile fails at
            // every index and would never answer ERROR_NO_MORE_ITEMS.
            if (lResult != ERROR_SUCCESS) {
                if (i >= nValues)
                    break;
                continue;
            }
            value.SetType(dwType);
            value.SetSize(cbData);
            if (!OnValue(strPath, name.data(), value, nDepth)) {
                RegCloseKey(hKey);
                return FALSE;
            }
        }
    }

    std::vector<char> subkey(nMaxSubkey + 1);
    for (DWORD i = 0;; ++i) {
        LONG lResult = RegEnumKeyA(hKey, i, subkey.data(), (DWORD)subkey.size());
        if (lResult == ERROR_NO_MORE_ITEMS)
            break;
        // The same rule as for the values: with 3 subkeys reported, a failure at index 1 skips
        // that one, a failure at index 3 ends the loop.
        if (lResult != ERROR_SUCCESS) {
            if (i >= nSubkeys)
                break;
            continue;
        }
        if ((dwFlags & kSubkeys) && !OnSubkey(subkey.data(), nDepth)) {
            RegCloseKey(hKey);
            return FALSE;
        }
        HKEY hSubkey;
        // A subkey that cannot be opened is left out together with its tree, though its name has
        // already been reported; the walk goes on.
        if (RegOpenKeyExA(hKey, subkey.data(), 0, KEY_READ, &hSubkey) != ERROR_SUCCESS)
            continue;
        // Below "Software" the subkey "App" gives "Software\App"; below the root itself it gives
        // just "App".
        CString strSubPath = strPath.IsEmpty() ? CString(subkey.data()) : strPath + "\\" + subkey.data();
        if (!Walk(strSubPath, hSubkey, dwFlags, nDepth + 1)) {
            RegCloseKey(hKey);
            return FALSE;
        }
    }
    RegCloseKey(hKey);
    return TRUE;
}
