#include "CDbRecordBuffer.h"

#include "CDbAreaHold.h"
#include "CDbTable.h"
#include "vlDB07.h"

CDbRecordBuffer::CDbRecordBuffer(CDbTable* pTable)
    : m_pTable(pTable), m_nRecNo(0), m_bModified(FALSE), m_bValid(FALSE), m_bNew(TRUE), m_bLocked(FALSE), m_bDeleted(FALSE)
{
}

CDbRecordBuffer::CDbRecordBuffer(const CDbRecordBuffer& other)
    : m_pTable(other.m_pTable), m_nRecNo(other.m_nRecNo), m_bModified(other.m_bModified), m_bValid(other.m_bValid),
      m_bNew(other.m_bNew), m_bLocked(FALSE), m_bDeleted(other.m_bDeleted), m_fields(other.m_fields)
{
}

CDbRecordBuffer& CDbRecordBuffer::operator=(const CDbRecordBuffer& other)
{
    if (this != &other) {
        if (m_bLocked)
            UnlockRecord();
        m_pTable = other.m_pTable;
        m_nRecNo = other.m_nRecNo;
        m_bModified = other.m_bModified;
        m_bValid = other.m_bValid;
        m_bNew = other.m_bNew;
        m_bLocked = FALSE;
        m_bDeleted = other.m_bDeleted;
        m_fields = other.m_fields;
    }
    return *this;
}

CDbRecordBuffer::~CDbRecordBuffer()
{
    if (!m_bLocked)
        return;
    try {
        UnlockRecord();
    } catch (CException* e) {
        e->Delete();
    }
}

CString& CDbRecordBuffer::FieldValue(LPCTSTR lpszName) { return FieldAt(m_fields.Find(lpszName)); }

CString& CDbRecordBuffer::FieldAt(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_fields.GetCount()) {
        m_strNoField.Empty();
        return m_strNoField;
    }
    return m_fields[nIndex].m_strValue;
}

void CDbRecordBuffer::SetFieldValue(LPCTSTR lpszName, LPCTSTR lpszText)
{
    if (CDbField* pField = m_fields.Lookup(lpszName)) {
        pField->m_strValue = lpszText;
        m_bModified = TRUE;
    }
}

TCHAR CDbRecordBuffer::GetFieldChar(LPCTSTR lpszName, int nPos)
{
    const CString& rValue = FieldValue(lpszName);
    if (nPos < 1 || nPos > rValue.GetLength())
        return ' ';
    return rValue[nPos - 1];
}

int CDbRecordBuffer::SetFieldChars(LPCTSTR lpszName, int nPos, TCHAR ch)
{
    CDbField* pField = m_fields.Lookup(lpszName);
    if (pField == NULL || nPos < 1)
        return 0;
    CString& rValue = pField->m_strValue;
    if (rValue.GetLength() < nPos)
        rValue += CString(' ', nPos - rValue.GetLength());
    rValue.SetAt(nPos - 1, ch);
    m_bModified = TRUE;
    return 1;
}

void CDbRecordBuffer::Clear()
{
    m_fields.EmptyValues();
    m_bModified = FALSE;
    m_nRecNo = 0;
    m_bNew = TRUE;
    m_bValid = FALSE;
    m_bDeleted = FALSE;
}

int CDbRecordBuffer::AttachFields()
{
    if (m_pTable == NULL)
        return -1;
    // The table's map is copied while no other thread's read fills its values.
    CDbAreaHold hold(m_pTable);
    if (m_pTable->GetFieldMap().GetCount() > 0)
        m_fields = m_pTable->GetFieldMap();
    else
        m_pTable->BuildFieldMap(m_fields);
    Clear();
    return 0;
}

BOOL CDbRecordBuffer::GoToRow(long nRecNo)
{
    // A record number the table does not have puts the engine at the end of the file: that is no
    // row to lock, read or write.
    return m_pTable != NULL && nRecNo > 0 && nRecNo != DB_EOF && m_pTable->GoTo(nRecNo) == nRecNo;
}

int CDbRecordBuffer::LockRecord()
{
    if (m_nRecNo == 0)
        return 0;
    CDbAreaHold hold(m_pTable);
    if (!GoToRow(m_nRecNo) || !m_pTable->LockRecord(0))
        return -1;
    m_bLocked = TRUE;
    return 0;
}

int CDbRecordBuffer::UnlockRecord()
{
    if (m_nRecNo == 0)
        return 0;
    CDbAreaHold hold(m_pTable);
    if (!GoToRow(m_nRecNo) || !m_pTable->UnlockRecord(0))
        return -1;
    m_bLocked = FALSE;
    return 0;
}

int CDbRecordBuffer::Read(long nRecNo, DWORD dwMask, LPCTSTR lpszMemo)
{
    if (nRecNo == 0 || nRecNo == DB_EOF) {
        Clear();
        return 0;
    }
    BOOL bRead;
    {
        CDbAreaHold hold(m_pTable);
        bRead = ReadHeld(nRecNo, dwMask, lpszMemo);
    }
    if (bRead && m_readHook)
        m_readHook(nRecNo);
    return bRead ? 0 : -1;
}

BOOL CDbRecordBuffer::ReadHeld(long nRecNo, DWORD dwMask, LPCTSTR lpszMemo)
{
    if (!GoToRow(nRecNo)) {
        m_bValid = FALSE;
        return FALSE;
    }
    // The row is read whole, as under a lock, unless this buffer holds its lock anyway.
    const BOOL bMarked = !(m_bLocked && m_nRecNo == nRecNo) && m_pTable->MarkRecordLocked();
    BOOL bRead = dwMask != 0 ? m_pTable->ReadFieldsMasked(dwMask) : m_pTable->ReadAllFields();
    CString strMemo;
    if (bRead && lpszMemo != NULL)
        bRead = m_pTable->ReadField(lpszMemo, strMemo);
    if (bRead) {
        // Only what was read: the table's other cached values may be those of another row.
        if (dwMask != 0)
            m_fields.CopyValues(m_pTable->GetFieldMap(), LOWORD(dwMask), lpszMemo);
        else
            m_fields.CopyValues(m_pTable->GetFieldMap());
        m_bDeleted = m_pTable->IsRowDeleted();
        m_nRecNo = nRecNo;
        m_bValid = TRUE;
        m_bModified = FALSE;
        m_bNew = FALSE;
    } else
        m_bValid = FALSE;
    if (bMarked)
        m_pTable->ReleaseReadMark();
    return bRead;
}

int CDbRecordBuffer::ReadRecord(long nRecNo) { return Read(nRecNo, 0); }

int CDbRecordBuffer::TakeStoredRow(long nRecNo, const char* pRecord, DWORD dwMask)
{
    if (m_pTable == NULL || !m_pTable->CutStoredFields(pRecord, LOWORD(dwMask), m_fields)) {
        m_bValid = FALSE;
        return -1;
    }
    m_nRecNo = nRecNo;
    m_bValid = TRUE;
    m_bModified = FALSE;
    m_bNew = FALSE;
    // A walk hands out only rows it shows, never deleted ones.
    m_bDeleted = FALSE;
    if (m_readHook)
        m_readHook(nRecNo);
    return 0;
}

int CDbRecordBuffer::LockAndRead(long nRecNo)
{
    if (m_pTable == NULL || nRecNo <= 0 || nRecNo == DB_EOF)
        return -1;
    BOOL bRead;
    {
        // The lock and the read on the same row: no other thread moves the table in between.
        CDbAreaHold hold(m_pTable);
        if (m_bLocked && m_nRecNo != nRecNo)
            UnlockRecord();
        m_nRecNo = nRecNo;
        if (LockRecord() != 0) {
            m_bValid = FALSE;
            return -1;
        }
        // The lock made the engine drop its copy of the row: the values are read from the file, as
        // they stand now that no other station can change them.
        bRead = ReadHeld(nRecNo, 0);
    }
    if (!bRead)
        return -2;
    if (m_readHook)
        m_readHook(nRecNo);
    return 0;
}

int CDbRecordBuffer::ReadRecordFields(long nRecNo, DWORD dwMask, LPCTSTR lpszMemo)
{
    return Read(nRecNo, dwMask, lpszMemo);
}

int CDbRecordBuffer::WriteRecord()
{
    if (m_pTable == NULL || !m_pTable->IsOpen())
        return -1;
    const BOOL bNewRow = m_nRecNo == 0;
    // From the positioning to the write the table's position and cache are this buffer's: another
    // thread's walk in between would have the values written over the row it went to.
    CDbAreaHold hold(m_pTable);
    if (!bNewRow) {
        // The table's cache gets the stored row first, then the buffer's values over it.
        if (!GoToRow(m_nRecNo))
            return -1;
        m_pTable->ReadAllFields();
    } else if (!m_pTable->BeginNewRow())
        return -1;

    for (int i = 0; i < m_fields.GetCount(); ++i)
        m_pTable->SetFieldValue(m_fields[i].m_strName, m_fields[i].m_strValue);
    // A new row is appended whole by this write, and locked: the buffer owns that lock from now
    // on.
    BOOL bWritten = m_pTable->WriteRecord(bNewRow, 0);
    if (bNewRow && bWritten)
        m_bLocked = m_pTable->HoldsRecordLock();
    if (!bWritten)
        return -1;
    m_nRecNo = (long)m_pTable->GetRecNo();
    m_bModified = FALSE;
    m_bNew = FALSE;
    m_bValid = TRUE;
    return 0;
}

CDbRecordBuffer* CDbRecordBuffer::Clone() const
{
    CDbRecordBuffer* pClone = new CDbRecordBuffer(*this);
    pClone->m_nRecNo = 0;
    return pClone;
}

void CDbRecordBuffer::ForgetRow()
{
    if (m_bLocked)
        UnlockRecord();
    m_nRecNo = 0;
    m_bNew = TRUE;
    m_bDeleted = FALSE;
}

void CDbRecordBuffer::Describe(CString& strText) const { strText.Format("RECNO %ld", m_nRecNo); }
