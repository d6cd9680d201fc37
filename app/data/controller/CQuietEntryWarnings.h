// While an object of this class lives on a thread, the warnings of the data controller's entry
// operations on that thread (a row another station holds, an entry changed or deleted meanwhile)
// are kept in it instead of being shown: an import of many entries lists them in its report.
#pragma once

#include <windows.h>

class CQuietEntryWarnings {
public:
    CQuietEntryWarnings();
    ~CQuietEntryWarnings();
    CQuietEntryWarnings(const CQuietEntryWarnings&) = delete;
    CQuietEntryWarnings& operator=(const CQuietEntryWarnings&) = delete;

    // The text id of the last warning since the last Reset (0: none).
    UINT GetLast() const { return m_nLast; }
    // The last warning said that the entry is busy: its row held by another station or by an
    // entry dialog of this program, or changed meanwhile where the save changed it too.
    BOOL WasBusy() const;
    void Reset() { m_nLast = 0; }

    // TRUE when a quiet object of the calling thread took the warning.
    static BOOL Take(UINT nText);

private:
    CQuietEntryWarnings* m_pOuter;
    UINT m_nLast = 0;
};
