// Registry writes that leave a value alone when it holds what would be written, and the profile
// functions' keys kept open.
#pragma once

#include "afx.h"

#include <functional>

// Sets the string value (REG_SZ; NULL or "" names the key's default value) of a key open with
// KEY_QUERY_VALUE and KEY_SET_VALUE, unless it already holds that string with that type: a start
// that writes the same defaults each time then changes nothing in the registry. The result of
// the write, or ERROR_SUCCESS when none was needed.
LONG AFXAPI AfxRegSetStringValue(HKEY hKey, LPCTSTR lpszValueName, LPCTSTR lpszValue);

// Runs use with the key "Software\<company>\<program>\<section>" below the root (HKEY_CURRENT_USER
// or HKEY_LOCAL_MACHINE), made when missing and open for reading and writing, and answers what use
// answers; the error of making the key when it cannot be made (use does not run). The keys stay
// open for the process: each profile read or write otherwise opened and closed four keys, each a
// request of the registry (under Wine a request to its server and back, the dearer part of a
// value's read). A key deleted meanwhile (by this process or another) is made again and use runs
// once more when its answer is ERROR_KEY_DELETED. The keys are shared by every thread; use runs
// under their lock and must not close the key.
LONG AFXAPI AfxUseProfileKey(HKEY hRoot, LPCTSTR lpszCompany, LPCTSTR lpszProgram, LPCTSTR lpszSection,
                             const std::function<LONG(HKEY)>& use);
