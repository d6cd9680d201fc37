#include "AfxRegistry.h"

#include <string.h>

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
