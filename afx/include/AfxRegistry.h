// Registry writes that leave a value alone when it holds what would be written.
#pragma once

#include "afx.h"

// Sets the string value (REG_SZ; NULL or "" names the key's default value) of a key open with
// KEY_QUERY_VALUE and KEY_SET_VALUE, unless it already holds that string with that type: a start
// that writes the same defaults each time then changes nothing in the registry. The result of
// the write, or ERROR_SUCCESS when none was needed.
LONG AFXAPI AfxRegSetStringValue(HKEY hKey, LPCTSTR lpszValueName, LPCTSTR lpszValue);
