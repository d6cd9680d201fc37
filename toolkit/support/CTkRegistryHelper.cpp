/*
 * Reads and writes first pick their store: a non-empty m_strINIFileName, taken at construction,
 * sends them to the private-profile functions, otherwise they need an application with a registry
 * key. In the registry they hand a lambda to UseSectionKey, which runs it on the section's key.
 * Deleting a whole section and DeleteProfileValue instead go through GetAppRegistryKey and close
 * the keys they get. Binary blocks pass through the string operations as letters in file mode.
 * Failures reach the caller as FALSE or as the default value, without the error code.
 */
#include "CTkRegistryHelper.h"

#include "AfxRegistry.h"
#include "CTkGlobalData.h"

#include <stdio.h>

CTkRegistryHelper::CTkRegistryHelper(HKEY hKeyRoot)
    : m_hKeyRoot(hKeyRoot), m_strINIFileName(tkAfxData.strINIFileName), m_pApp(AfxGetModuleState()->m_pCurrentWinApp)
{
}

CTkRegistryHelper::~CTkRegistryHelper() {}

LONG CTkRegistryHelper::UseSectionKey(LPCTSTR lpszSection, const std::function<LONG(HKEY)>& use)
{
    // Callers test HasRegistryKey first, because m_pApp is dereferenced here without a check for
    // NULL.
    if (lpszSection == NULL || m_pApp->m_pszProfileName == NULL)
        return ERROR_INVALID_PARAMETER;
    return AfxUseProfileKey(m_hKeyRoot, m_pApp->m_pszRegistryKey, m_pApp->m_pszProfileName, lpszSection, use);
}

HKEY CTkRegistryHelper::GetAppRegistryKey()
{
    if (!HasRegistryKey() || m_pApp->m_pszProfileName == NULL)
        return NULL;
    HKEY hSoftKey = NULL, hCompanyKey = NULL, hAppKey = NULL;
    DWORD dw;
    // "Software" is only opened, but the two levels below it are created when absent, so merely
    // asking for the key can add them to the registry. The && chain stops at the first failure and
    // leaves the later handles NULL, which the closing code tests for.
    if (::RegOpenKeyExA(m_hKeyRoot, "Software", 0, KEY_READ | KEY_WRITE, &hSoftKey) == ERROR_SUCCESS &&
        ::RegCreateKeyExA(hSoftKey, m_pApp->m_pszRegistryKey, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE,
                          NULL, &hCompanyKey, &dw) == ERROR_SUCCESS) {
        if (::RegCreateKeyExA(hCompanyKey, m_pApp->m_pszProfileName, 0, NULL, REG_OPTION_NON_VOLATILE,
                              KEY_READ | KEY_WRITE, NULL, &hAppKey, &dw) != ERROR_SUCCESS)
            hAppKey = NULL;
    }
    // An open key does not depend on the handles of its parents, so both can be closed before
    // hAppKey is returned.
    if (hSoftKey != NULL)
        ::RegCloseKey(hSoftKey);
    if (hCompanyKey != NULL)
        ::RegCloseKey(hCompanyKey);
    return hAppKey;
}

HKEY CTkRegistryHelper::GetSectionKey(LPCTSTR lpszSection)
{
    if (lpszSection == NULL)
        return NULL;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == NULL)
        return NULL;
    HKEY hSectionKey = NULL;
    DWORD dw;
    // A missing section is created too, so a NULL result means failure and not absence.
    if (::RegCreateKeyExA(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_READ | KEY_WRITE, NULL,
                          &hSectionKey, &dw) != ERROR_SUCCESS)
        hSectionKey = NULL;
    ::RegCloseKey(hAppKey);
    return hSectionKey;
}

BOOL CTkRegistryHelper::WriteProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nValue)
{
    if (IsFileMode()) {
        // The longest int, -2147483648, takes 11 characters and the terminating zero, so 16 bytes
        // are enough.
        char szValue[16];
        sprintf(szValue, "%d", nValue);
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, szValue, m_strINIFileName);
    }
    if (!HasRegistryKey())
        return FALSE;
    // The bits are stored unchanged: -1 becomes 0xFFFFFFFF, and GetProfileInt returns the same
    // bits as a UINT.
    DWORD dwValue = (DWORD)nValue;
    return UseSectionKey(lpszSection, [&](HKEY hSecKey) {
               return ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_DWORD, (const BYTE*)&dwValue, sizeof(dwValue));
           }) == ERROR_SUCCESS;
}

BOOL CTkRegistryHelper::WriteProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPBYTE pData, UINT nBytes)
{
    if (IsFileMode())
        return WriteProfileString(lpszSection, lpszEntry, EncodeLetters(pData, nBytes));
    if (!HasRegistryKey())
        return FALSE;
    return UseSectionKey(lpszSection, [&](HKEY hSecKey) {
               return ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_BINARY, pData, nBytes);
           }) == ERROR_SUCCESS;
}

BOOL CTkRegistryHelper::WriteProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszValue)
{
    if (IsFileMode())
        return ::WritePrivateProfileStringA(lpszSection, lpszEntry, lpszValue, m_strINIFileName);
    if (!HasRegistryKey())
        return FALSE;
    LONG lResult;
    // RegDeleteKey takes the name of a subkey, so deleting a section needs the application's key
    // and not the section's own. It fails for a section that has subkeys.
    if (lpszEntry == NULL) {
        HKEY hAppKey = GetAppRegistryKey();
        if (hAppKey == NULL)
            return FALSE;
        lResult = ::RegDeleteKeyA(hAppKey, lpszSection);
        ::RegCloseKey(hAppKey);
    } else if (lpszValue == NULL) {
        // Deleting a value that does not exist is an error to the registry, so the result is then
        // FALSE.
        lResult = UseSectionKey(lpszSection, [&](HKEY hSecKey) { return ::RegDeleteValueA(hSecKey, lpszEntry); });
    } else {
        lResult = UseSectionKey(lpszSection, [&](HKEY hSecKey) {
            // The size of a REG_SZ value includes the terminating zero: "abc" is stored as 4
            // bytes.
            return ::RegSetValueExA(hSecKey, lpszEntry, 0, REG_SZ, (const BYTE*)lpszValue, lstrlenA(lpszValue) + 1);
        });
    }
    return lResult == ERROR_SUCCESS;
}

UINT CTkRegistryHelper::GetProfileInt(LPCTSTR lpszSection, LPCTSTR lpszEntry, int nDefault)
{
    if (IsFileMode())
        return ::GetPrivateProfileIntA(lpszSection, lpszEntry, nDefault, m_strINIFileName);
    if (!HasRegistryKey())
        return nDefault;
    DWORD dwValue = 0, dwType = 0, dwCount = sizeof(dwValue);
    const LONG lResult = UseSectionKey(lpszSection, [&](HKEY hSecKey) {
        // RegQueryValueEx reads the buffer size from dwCount and writes the size found into it, so
        // each run of the lambda has to start from 4 again.
        dwCount = sizeof(dwValue);
        return ::RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)&dwValue, &dwCount);
    });
    // a value longer than 4 bytes fails the query; a shorter one fills only part of the integer;
    // text or a block of 4 bytes is no number either
    if (lResult != ERROR_SUCCESS || dwCount != sizeof(dwValue) || dwType != REG_DWORD)
        return nDefault;
    return (UINT)dwValue;
}

BOOL CTkRegistryHelper::GetProfileBinary(LPCTSTR lpszSection, LPCTSTR lpszEntry, BYTE** ppData, UINT* pBytes)
{
    *ppData = NULL;
    *pBytes = 0;
    if (IsFileMode()) {
        CString strLetters = GetProfileString(lpszSection, lpszEntry, NULL);
        // As text, an empty block and a missing entry look the same and both give FALSE; the
        // registry branch returns TRUE with 0 bytes for an empty value.
        if (strLetters.IsEmpty())
            return FALSE;
        return DecodeLetters(strLetters, ppData, pBytes);
    }
    if (!HasRegistryKey())
        return FALSE;
    DWORD dwCount = 0;
    const LONG lResult = UseSectionKey(lpszSection, [&](HKEY hSecKey) {
        DWORD dwType;
        dwCount = 0;
        // If the lambda runs again, the buffer of the run before is freed here; on the first run
        // the pointer is NULL and delete[] does nothing.
        delete[] * ppData;
        *ppData = NULL;
        // Without a buffer the query only reports the size, which the allocation below needs.
        LONG lRead = ::RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        // An empty value still gets a buffer of one byte, so success always comes with a pointer
        // that is not NULL.
        if (lRead == ERROR_SUCCESS) {
            *ppData = new BYTE[dwCount != 0 ? dwCount : 1];
            lRead = ::RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, *ppData, &dwCount);
        }
        return lRead;
    });
    // The second query can fail after the buffer was allocated, so it is freed here to keep the
    // promise of NULL and 0.
    if (lResult != ERROR_SUCCESS) {
        delete[] * ppData;
        *ppData = NULL;
        return FALSE;
    }
    *pBytes = dwCount;
    return TRUE;
}

CString CTkRegistryHelper::GetProfileString(LPCTSTR lpszSection, LPCTSTR lpszEntry, LPCTSTR lpszDefault)
{
    if (lpszDefault == NULL)
        lpszDefault = "";
    if (IsFileMode()) {
        // At most 4095 characters and the terminating zero are read from the file.
        CString strValue;
        ::GetPrivateProfileStringA(lpszSection, lpszEntry, lpszDefault, strValue.GetBuffer(4096), 4096,
                                   m_strINIFileName);
        strValue.ReleaseBuffer();
        return strValue;
    }
    if (!HasRegistryKey())
        return lpszDefault;
    CString strValue;
    const LONG lResult = UseSectionKey(lpszSection, [&](HKEY hSecKey) {
        DWORD dwType, dwCount = 0;
        LONG lRead = ::RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, NULL, &dwCount);
        if (lRead == ERROR_SUCCESS) {
            // one more byte, so that a value stored without its terminating zero ends
            LPSTR pBuffer = strValue.GetBuffer((int)dwCount + 1);
            lRead = ::RegQueryValueExA(hSecKey, lpszEntry, NULL, &dwType, (LPBYTE)pBuffer, &dwCount);
            // ReleaseBuffer without a length looks for the first zero, so there must be one even
            // after a failed query, which leaves an empty string. Two stored bytes "ab" without a
            // zero get a buffer of 3, with the zero at index 2.
            pBuffer[lRead == ERROR_SUCCESS ? dwCount : 0] = '\0';
            strValue.ReleaseBuffer();
        }
        return lRead;
    });
    if (lResult != ERROR_SUCCESS)
        return lpszDefault;
    return strValue;
}

BOOL CTkRegistryHelper::DeleteProfileValue(LPCTSTR lpszSection, LPCTSTR lpszEntry)
{
    if (!HasRegistryKey())
        return FALSE;
    HKEY hAppKey = GetAppRegistryKey();
    if (hAppKey == NULL)
        return FALSE;
    HKEY hSecKey = NULL;
    DWORD dw;
    // A missing section is created empty, and the deletion below then fails because the value is
    // not there.
    LONG lResult = ::RegCreateKeyExA(hAppKey, lpszSection, 0, NULL, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, NULL,
                                     &hSecKey, &dw);
    ::RegCloseKey(hAppKey);
    if (lResult != ERROR_SUCCESS)
        return FALSE;
    lResult = ::RegDeleteValueA(hSecKey, lpszEntry);
    ::RegCloseKey(hSecKey);
    return lResult == ERROR_SUCCESS;
}

CString CTkRegistryHelper::EncodeLetters(const BYTE* pData, UINT nBytes)
{
    CString strLetters;
    LPSTR p = strLetters.GetBuffer((int)nBytes * 2 + 1);
    for (UINT i = 0; i < nBytes; i++) {
        // The low half comes first: 0x3A gives 'K' for 10 and then 'D' for 3. DecodeLetters relies
        // on this order, and so do the files already written.
        p[i * 2] = (char)('A' + (pData[i] & 0x0F));
        p[i * 2 + 1] = (char)('A' + ((pData[i] >> 4) & 0x0F));
    }
    p[nBytes * 2] = '\0';
    strLetters.ReleaseBuffer((int)nBytes * 2);
    return strLetters;
}

BOOL CTkRegistryHelper::DecodeLetters(LPCTSTR lpszLetters, BYTE** ppData, UINT* pBytes)
{
    *ppData = NULL;
    *pBytes = 0;
    UINT nLength = (UINT)lstrlenA(lpszLetters);
    // The division drops an odd letter: five letters give 2 bytes, and the fifth is not even
    // checked.
    UINT nBytes = nLength / 2;
    for (UINT i = 0; i < nBytes * 2; i++) {
        if (lpszLetters[i] < 'A' || lpszLetters[i] > 'P')
            return FALSE;
    }
    if (nBytes == 0)
        return FALSE;
    // Allocation waits until every used letter is known to be valid, so the failure paths have
    // nothing to free. "KD" becomes (3 << 4) | 10, which is 0x3A again.
    BYTE* pData = new BYTE[nBytes];
    for (UINT i = 0; i < nBytes; i++)
        pData[i] = (BYTE)(((lpszLetters[i * 2 + 1] - 'A') << 4) | (lpszLetters[i * 2] - 'A'));
    *ppData = pData;
    *pBytes = nBytes;
    return TRUE;
}
