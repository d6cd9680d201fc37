// Stored rows of a table read together at the record numbers where their entries' keys last saw
// them (CItemVersion::GetRecNo), to be handed out one at a time: a reader of many entries (a
// view's days, a walk over a map or a list) reads their rows in one engine call instead of
// finding and reading each on its own. A row is handed out once; what the file holds is read anew
// by the next Read. The reader checks that a row it takes still holds its entry (the row may have
// been deleted, or the table packed, since the key saw it).
//
// A walk keeps one for its whole length (CDataController::GetNextAppointment and the other walks
// with CRowsAhead): each time it reaches an entry whose row is not held, the rows of that entry
// and of the entries after it, up to GetAhead() of them, are read.
#pragma once

#include <afx.h>

#include <memory>
#include <unordered_map>
#include <vector>

#include "CDbRecordBuffer.h"
#include "CItemVersion.h"

class CDbTable;

class CRowsAhead {
public:
    enum { kDefaultAhead = 256 };

    // The records have every field but the memos, as a view shows an entry; bNotes: the notes
    // too (NOTIZEN, as a report prints them: a row that has notes is read again where it lies),
    // still without the actions' memos.
    explicit CRowsAhead(BOOL bNotes = FALSE, int nAhead = kDefaultAhead);

    BOOL WithNotes() const { return m_bNotes; }
    // How many entries' rows a walk reads together.
    int GetAhead() const { return m_nAhead; }

    // Reads the rows of the keys (each id once; keys without a noted row are left out) in one call
    // of CDbTable::ReadRecords, in place of the rows held. The number of rows read; -1, and
    // nothing held, when the engine failed.
    long Read(CDbTable* pTable, const std::vector<CItemVersionRef>& keys);
    // A row of the id is held and not yet handed out.
    BOOL Holds(long nRecordId) const { return m_rowOf.count(nRecordId) != 0; }
    // The stored record of the id (CDbTable::GetStoredRecordSize() bytes) and the record number
    // it was read from; it leaves the held rows (the bytes stay valid until the next Read or
    // Clear). NULL when no row of the id is held.
    const char* Take(long nRecordId, long& nRecNo);
    void Clear();

    // The reader's buffer for the rows it takes, kept for the walk: attaching a buffer to its table
    // (a copy of the table's field map) costs more than taking a row into it. The reader makes it
    // the first time (NULL: none yet, or one of another table) and empties it for every row.
    CDbRecordBuffer* GetReaderBuffer(const CDbTable* pTable) const
    {
        return m_pReaderBuffer && m_pReaderBuffer->GetTable() == pTable ? m_pReaderBuffer.get() : NULL;
    }
    void KeepReaderBuffer(std::unique_ptr<CDbRecordBuffer> pBuffer) { m_pReaderBuffer = std::move(pBuffer); }

    // The reader counts the entries it had to find by their ids (no row held, or not theirs).
    void CountLookUp() { ++m_nLookUps; }
    int GetLookUps() const { return m_nLookUps; }

private:
    BOOL m_bNotes;
    int m_nAhead;
    std::unordered_map<long, size_t> m_rowOf;
    std::vector<long> m_recnos;
    std::vector<char> m_rows;
    size_t m_nRowSize = 0;
    int m_nLookUps = 0;
    std::unique_ptr<CDbRecordBuffer> m_pReaderBuffer;
};
