// The id of a data directory for the UIDs of its entries: made once (a random GUID) and kept in the
// schedule table's side file ("OX4.DBA", section "iCalendar", key "DirectoryId"), which stays
// with the table through upgrades and is read by every station of the directory. Other sections
// of the side file are left as they are.
#pragma once

#include <afx.h>

#include <string>

class CICalDirectory {
public:
    // The directory's id (32 lower-case hexadecimal digits), made and stored at the first call.
    // When the side file cannot be written, an id made of the directory's path in upper case.
    static std::string GetId(const CString& strDataPath);
};
