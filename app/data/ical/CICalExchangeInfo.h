// What an entry's row keeps of the iCalendar component it was imported from, in the schedule
// table's memo APP_DAT2 (no other part of the program reads or writes it, older stations leave it
// as it is): the user it was imported for, the component's UID, the part of the component the
// entry stands for (an occurrence of a recurrence OX cannot hold, or a day of an event over
// several days), its SEQUENCE and LAST-MODIFIED, the FOOTPRINT the import's write gave the row (so
// that the export counts OX's writes since), and digests of the fields it brought. The text is
// lines "NAME:value" after the first line "X-OX-ICALENDAR:1" (a reader skips names it does not
// know: stations of the former code read the text of this one); the UID is kept with its bytes
// outside printable ASCII (and '%') as %XX. A row copied for another user (delegation) keeps the
// text, but it applies only to its user.
#pragma once

#include <afx.h>

#include <string>

class CICalExchangeInfo {
public:
    // false when the text is no such info (empty, or written by something else).
    bool Parse(const CString& strText);
    CString Format() const;
    // The info belongs to the row of this user.
    bool AppliesTo(const CString& strUser) const;

    CString m_strUser;
    std::string m_strUid;           // UTF-8
    std::string m_strPart;          // "" the whole component; "R:<start>" an occurrence; "D:<day>" a day
    int m_nSequence = -1;           // -1: none
    std::string m_strLastModified;  // "YYYYMMDDTHHMMSSZ" or empty
    int m_nFootprint = -1;          // the row's FOOTPRINT after the import's write; -1: not known
    // Digests of what the component brought at its last import, one per group of fields (hex,
    // separated by commas): a later version changes only the groups the other calendar changed.
    std::string m_strDigests;
};
