/*
 * Runs one database table through the engine's numbered areas: a table holds one area from opening
 * to closing, and engine calls on it are made under that area's lock. Reads fill the cached values
 * in m_fields, either field by field or cut from the whole stored record; writes go the other way,
 * from the cache through the dirty flags to the engine. Moving the table drops a pending new row.
 * Record locks, write slices and locked reads share flags telling which lock is held. Filters and
 * the deleted setting feed a bitmap of marked rows.
 */
#include "CDbTable.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "CDbAreaLock.h"
#include "CDbEngineLock.h"
#include "CDbProgressDialog.h"
#include "CDbSession.h"
#include "CMfxString.h"
#include "CMfxWaitCursor.h"
#include "CTableErrorReporter.h"
#include "DataStrings.h"
#include "DbErrors.h"
#include "DbLocks.h"
#include "MfxStrings.h"
#include "MfxText.h"
#include "TableText.h"
#include "vlDB07.h"

namespace {

// Buffers of field contents: at least the 255 bytes of the engine's longest ordinary field, more
// for longer character fields.
const unsigned kMinContentsBuffer = 255;
// db_get_fieldname's buffer (10 characters and the NUL).
const unsigned kFieldNameBuffer = 11;
// The marks: 65,536 bytes, one bit per row.
const DWORD kMarkBytes = 65536;
// 65,536 * 8 = 524,288 rows. SetMark ignores a higher record number and IsMarked answers FALSE for
// it.
const unsigned kMaxMarkedRows = kMarkBytes * 8;
// db_ctod's result: DD.MM.CCYY and the NUL.
const unsigned kDateBuffer = 11;
// How an empty date looks in the engine's date format 3.
const char kEmptyDate[] = "  .  .    ";
// db_indexkey's buffer.
const unsigned kIndexKeyBuffer = 255;
// A key expression beginning with this upper-cases its keys: seek values are upper-cased too.
const char kUpperPrefix[] = "UPP";

// The number of index definitions before the entry with order 0.
int CountIndexDefinitions(const DbIndexDef* pDefinitions)
{
    // NULL counts as 0 definitions. An array must end with an entry of order 0, or the loop runs
    // past its end.
    int nCount = 0;
    while (pDefinitions != NULL && pDefinitions[nCount].nOrder != 0)
        ++nCount;
    return nCount;
}

} // namespace

CDbTable::CDbTable(CDbSession* pSession)
    : m_nOpenMode(0), m_nOpenOptions(0), m_nFieldCount(0), m_pSession(pSession), m_nArea(0), m_bPositionMoved(TRUE),
      m_bRowComplete(FALSE), m_bRowDirty(FALSE), m_bMemoDirty(FALSE), m_bAliasesDirty(FALSE), m_bFilterActive(FALSE),
      m_bEmpty(TRUE), m_nDeletedSetting(1), m_hMarks(NULL), m_pMarks(NULL), m_nMarked(0), m_nLastFilterError(0),
      m_bAliasesOff(FALSE), m_nLastWriteError(0)
{
    // m_nDeletedSetting already starts as 1, so this sets the engine but does not rebuild any
    // marks.
    SetDeleted(1);
    if (m_pSession != NULL)
        m_pSession->SetErrorCallback(NULL);
}

CDbTable::~CDbTable()
{
    try {
        Close();
    } catch (CException* e) {
        e->Delete();
    }
}

// ---- opening and closing -------------------------------------------------------------------------

BOOL CDbTable::Open(LPCTSTR lpszPath, LPCTSTR lpszAlias, int nOpenMode, UINT nOpenOptions)
{
    // A table without an area searches for a free one; a table that still has an area opens the
    // file in that same area.
    m_bRowDirty = m_bMemoDirty = m_bRowComplete = FALSE;
    m_nLastFilterError = 0;

    // The area is tested and used under one hold of its lock, so no other thread can take it in
    // between. Each area's lock is left before the next one is entered: a thread that holds the
    // engine lock must not wait for an area lock.
    int nArea = m_nArea;
    std::unique_ptr<CDbAreaLock> lock;
    if (nArea == 0) {
        // The loop stops at the first unused area with that area's lock still held, and the lock
        // stays held until Open returns.
        for (int n = kDbFirstArea; n <= kDbLastArea && nArea == 0; ++n) {
            // Without this separate reset the next CDbAreaLock would be constructed before the old
            // one is destroyed, and the thread would hold two area locks at once.
            lock.reset();
            lock.reset(new CDbAreaLock(n));
            if (!DbChecked(db_used()))
                nArea = n;
        }
        if (nArea == 0) {
            lock.reset();
            CTableErrorReporter reporter(this);
            ReportError(&reporter, IDS_DB_NO_FREE_AREA, 1, lpszAlias);
            return FALSE;
        }
    } else
        lock.reset(new CDbAreaLock(nArea));

    // Stays 0 when db_use fails, so that a later Close finds nothing to close.
    m_nArea = 0;
    if (!DbChecked(db_use(lpszPath, (unsigned)nOpenMode, lpszAlias, nOpenOptions)))
        return FALSE;
    m_nArea = nArea;
    OnOpened();
    m_strPath = lpszPath;
    if (lpszAlias != NULL)
        m_strAlias = lpszAlias;
    m_nOpenMode = nOpenMode;
    m_nOpenOptions = nOpenOptions;
    m_nFieldCount = (int)DbChecked(db_fcount());
    // The order matters: MeasureStoredFields adds up the lengths that BuildFieldMap has just put
    // into m_fields.
    BuildFieldMap(m_fields);
    MeasureStoredFields();
    RefreshEmptyFlag();
    return TRUE;
}

void CDbTable::Close()
{
    // Aliases are written while the table still has its area and its fields; both are gone a few
    // lines later.
    if (m_bAliasesDirty)
        WriteAliases();
    if (m_nArea != 0) {
        m_fields.RemoveAll();
        CDbAreaLock lock(m_nArea);
        FreeMarks();
        // Cleared before the engine call: if the checked close throws, a second Close, such as the
        // destructor's, does not close the area again.
        m_nArea = 0;
        DbChecked(db_close(3));
    }
    m_nArea = 0;
    m_bHoldsRecordLock = FALSE;
    m_bPositionMoved = TRUE;
    m_bRowDirty = m_bMemoDirty = m_bFilterActive = m_bAliasesDirty = FALSE;
    m_bRowComplete = FALSE;
    m_nMarked = 0;
    ClearDefinition();
}

void CDbTable::ClearDefinition()
{
    m_strPath.Empty();
    m_strAlias.Empty();
    m_nOpenMode = 0;
    m_nOpenOptions = 0;
    m_nFieldCount = 0;
}

CString CDbTable::GetDatabasePath()
{
    if (!IsOpen())
        return CString();
    CDbAreaLock lock(m_nArea);
    char szPath[1024] = "";
    DbChecked(db_get_databasepath((unsigned)m_nArea, szPath, sizeof szPath));
    return szPath;
}

void CDbTable::OnOpened() {}

void CDbTable::DescribePosition(CString& strText)
{
    CMfxString strDescription;
    strDescription.FormatId(IDS_DB_RECORD_NUMBER, (long)GetRecNo());
    strText = strDescription;
}

// ---- row values ------------------------------------------------------------------------------

void CDbTable::BuildFieldMap(CDbFieldMap& map)
{
    // The map is emptied before the open test, so a closed table gives the caller an empty map and
    // no stale fields. The engine numbers fields from 1 and the map from 0: field n ends up at
    // position n - 1.
    map.RemoveAll();
    if (!IsOpen())
        return;
    CDbAreaLock lock(m_nArea);
    const unsigned nCount = DbChecked(db_fcount());
    for (unsigned n = 1; n <= nCount; ++n) {
        char szName[kFieldNameBuffer + 4] = "";
        DbChecked(db_get_fieldname(n, szName, kFieldNameBuffer));
        CDbField field;
        field.m_strName = szName;
        field.m_strAlias = m_bAliasesOff ? CString(szName) : ReadAlias(szName);
        // The type is stored in upper case because the comparisons elsewhere are with 'C', 'D',
        // 'M' and 'N'.
        CString strType((TCHAR)DbChecked(db_get_type(szName)), 1);
        strType.MakeUpper();
        field.m_chType = strType[0];
        field.m_nDecimals = DbChecked(db_get_decimals(szName));
        field.m_nLength = (int)DbChecked(db_get_length(szName));
        field.m_nDisplayWidth = CDbField::DisplayWidth(field.m_chType, field.m_nLength);
        map.Add(field);
    }
}

void CDbTable::ConvertStoredValue(const CDbField& field, char* pszStored, CString& rValue)
{
    // The trims work in place, so pszStored must be a writable, NUL-terminated copy that the
    // caller can spare.
    switch (field.m_chType) {
    case 'D': {
        char szDate[kMinContentsBuffer] = "";
        DbChecked(db_dtoc(pszStored, szDate, sizeof szDate));
        // A blank date comes back from db_dtoc as dots between blanks; the cache holds it as an
        // empty text, which WriteDate in turn takes as no date.
        rValue = strcmp(szDate, kEmptyDate) == 0 ? "" : szDate;
        break;
    }
    case 'N':
        DbChecked(db_atrim(pszStored));
        // A numeric field of blanks is trimmed to nothing and then read as 0, so a numeric value
        // is not empty after a read.
        MfxDecimalToLocal(pszStored[0] != '\0' ? pszStored : "0", rValue);
        break;
    default:
        DbChecked(db_rtrim(pszStored));
        rValue = pszStored;
        break;
    }
    MakeAnsiText(rValue);
}

BOOL CDbTable::ReadEngineValue(CDbField& field, CString& rValue)
{
    // A memo that does not exist is a successful read of an empty text; a memo that exists but
    // yields no handle is a failure.
    if (field.m_chType == 'M') {
        rValue.Empty();
        BOOL bResult = TRUE;
        if (DbChecked(db_memo_exist(field.m_strName))) {
            HGLOBAL hText = DbChecked(db_memo_read(field.m_strName, NULL));
            bResult = hText != NULL;
            if (hText != NULL) {
                if (LPCSTR pText = (LPCSTR)GlobalLock(hText)) {
                    rValue = pText;
                    GlobalUnlock(hText);
                }
                // The handle from db_memo_read belongs to this method, and the text has been
                // copied into rValue by now.
                GlobalFree(hText);
            }
        }
        // A memo's length follows its text. The stored record's layout is not disturbed by this,
        // because m_storedOffsets keeps its own copy of the lengths from the time of opening.
        field.m_nLength = rValue.GetLength() + 1;
        MakeAnsiText(rValue);
        return bResult;
    }
    // A field of length 10 gets 255 bytes, one of length 300 gets 301. The buffer has one zero
    // byte more than the engine is told of, so the text stays terminated.
    const unsigned nSize = field.m_nLength + 1 > (int)kMinContentsBuffer ? field.m_nLength + 1 : kMinContentsBuffer;
    std::vector<char> buffer(nSize + 1, '\0');
    const BOOL bResult = DbChecked(db_get_contents(field.m_strName, buffer.data(), nSize));
    ConvertStoredValue(field, buffer.data(), rValue);
    return bResult;
}

BOOL CDbTable::ReadMaskedFromRecord(WORD wMask)
{
    // FALSE from here is no error to report: ReadFieldsMasked then reads the fields one at a time.
    if ((int)m_storedOffsets.size() != m_fields.GetCount())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    const unsigned nRecordSize = DbChecked(db_recsize());
    // The offsets were computed from the field lengths. If their sum differs from the engine's
    // record size, they do not describe this record and nothing may be cut with them.
    if (nRecordSize != m_nStoredRecordSize)
        return FALSE;
    std::vector<char> record(nRecordSize + 1, '\0');
    if (!DbChecked(db_get_record(record.data(), nRecordSize)))
        return FALSE;
    return CutStoredFields(record.data(), wMask, m_fields);
}

BOOL CDbTable::CutStoredFields(const char* pRecord, WORD wMask, CDbFieldMap& fields)
{
    // The map may be this table's own or a record buffer's. Offsets are taken by position, so the
    // map has to list this table's fields in the same order; the test compares just the count.
    if ((int)m_storedOffsets.size() != fields.GetCount())
        return FALSE;
    // Only fields whose stored bytes are their contents (not logical, not memo).
    for (int i = 0; i < fields.GetCount(); ++i) {
        // All masked fields are checked before the first one is filled, so a FALSE leaves the
        // caller's values as they were.
        const CDbField& field = fields[i];
        if ((field.m_wFlags & wMask) != 0 && field.m_chType != 'C' && field.m_chType != 'N' && field.m_chType != 'D')
            return FALSE;
    }
    std::vector<char> stored;
    for (int i = 0; i < fields.GetCount(); ++i) {
        CDbField& field = fields[i];
        if ((field.m_wFlags & wMask) == 0)
            continue;
        // The bytes as db_get_contents hands them out: the field's bytes up to the first NUL.
        const int nLength = m_storedOffsets[i].second;
        if (CutPrintableField(field, pRecord + m_storedOffsets[i].first, nLength))
            continue;
        stored.assign(pRecord + m_storedOffsets[i].first, pRecord + m_storedOffsets[i].first + nLength);
        // The copy is padded with zeros to 255 bytes, or to one byte more than the field when that
        // is longer. This terminates the text, and the conversion can trim it in place without
        // touching pRecord.
        stored.resize(nLength < (int)kMinContentsBuffer ? kMinContentsBuffer : nLength + 1, '\0');
        ConvertStoredValue(field, stored.data(), field.m_strValue);
    }
    return TRUE;
}

BOOL CDbTable::CutPrintableField(CDbField& field, const char* pBytes, int nLength)
{
    // A character or numeric field whose bytes up to the first NUL are all printable ASCII: the
    // engine's trims take each such byte for a character of its own (no double-byte lead byte is
    // among them), and the OEM and ANSI code pages agree on every one, so the value is what
    // ConvertStoredValue makes of it, without its engine calls and conversion.
    if ((field.m_chType != 'C' && field.m_chType != 'N') || nLength > (int)kMinContentsBuffer)
        return FALSE;
    // The field is not changed until the scan has passed, so a FALSE leaves it to
    // ConvertStoredValue. A numeric field with the six bytes "  7.5 " gives nEnd 6, then 5 without
    // the trailing blank, and nBegin 2: the text is "7.5". A character field keeps its leading
    // blanks.
    int nEnd = 0;
    for (; nEnd < nLength && pBytes[nEnd] != '\0'; ++nEnd)
        if (pBytes[nEnd] < ' ' || pBytes[nEnd] > '~')
            return FALSE;
    while (nEnd > 0 && pBytes[nEnd - 1] == ' ')
        --nEnd;
    int nBegin = 0;
    if (field.m_chType == 'N')
        while (nBegin < nEnd && pBytes[nBegin] == ' ')
            ++nBegin;
    // Fields longer than 255 bytes were turned away above, so the text and its NUL fit into 256.
    char szText[kMinContentsBuffer + 1];
    memcpy(szText, pBytes + nBegin, (size_t)(nEnd - nBegin));
    szText[nEnd - nBegin] = '\0';
    if (field.m_chType == 'N')
        MfxDecimalToLocal(szText[0] != '\0' ? szText : "0", field.m_strValue);
    else
        field.m_strValue = szText;
    return TRUE;
}

BOOL CDbTable::GetStoredField(LPCTSTR lpszName, unsigned& nOffset, unsigned& nLength) const
{
    for (int i = 0; i < m_fields.GetCount() && i < (int)m_storedOffsets.size(); ++i)
        if (m_fields[i].m_strName.CompareNoCase(lpszName) == 0) {
            nOffset = m_storedOffsets[i].first;
            // The length comes from the measured layout and not from m_nLength, which for a memo
            // changes with its text.
            nLength = (unsigned)m_storedOffsets[i].second;
            return TRUE;
        }
    return FALSE;
}

BOOL CDbTable::StoredRecordHasMemo(const char* pRecord, LPCTSTR lpszField) const
{
    // The record holds a memo's reference as digits after optional blanks. "       120" answers
    // TRUE at the 1; a field of blanks or zeros, like an unknown name, answers FALSE.
    unsigned nOffset = 0, nLength = 0;
    if (!GetStoredField(lpszField, nOffset, nLength))
        return FALSE;
    const char* pReference = pRecord + nOffset;
    unsigned n = 0;
    while (n < nLength && pReference[n] == ' ')
        ++n;
    for (; n < nLength && pReference[n] >= '0' && pReference[n] <= '9'; ++n)
        if (pReference[n] != '0')
            return TRUE;
    return FALSE;
}

void CDbTable::MeasureStoredFields()
{
    // The stored record: the deleted flag, then the fields one after the other.
    m_storedOffsets.clear();
    // The flag takes byte 0. Fields of 10 and 8 bytes therefore start at 1 and 11, and the record
    // size comes out as 19.
    unsigned nOffset = 1;
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        m_storedOffsets.emplace_back(nOffset, m_fields[i].m_nLength);
        nOffset += (unsigned)m_fields[i].m_nLength;
    }
    m_nStoredRecordSize = nOffset;
}

BOOL CDbTable::ReadField(LPCTSTR lpszName, CString& rValue, BOOL bFromCache)
{
    CDbField* pField = m_fields.Lookup(lpszName);
    if (pField == NULL || !IsOpen()) {
        rValue.Empty();
        return FALSE;
    }
    // The cached value is given out whatever row it was read from; ask for it only when the row
    // has been read since the last move.
    if (bFromCache) {
        rValue = pField->m_strValue;
        return TRUE;
    }
    CString strValue;
    BOOL bResult;
    {
        // The cache is filled under the area's lock too: another thread may read or copy it.
        CDbAreaLock lock(m_nArea);
        bResult = ReadEngineValue(*pField, strValue);
        // The cache takes the value even when the engine answers FALSE, so the result and not the
        // cached text tells whether the read worked.
        pField->m_strValue = strValue;
    }
    rValue = strValue;
    return bResult;
}

BOOL CDbTable::ReadAllFields() { return ReadFieldsMasked(0); }

BOOL CDbTable::ReadFieldsMasked(DWORD dwMask)
{
    // Just the low word selects fields. When it is 0, all fields are read and the row then counts
    // as complete.
    const WORD wMask = LOWORD(dwMask);
    // A part of the row: taken from the stored record in one engine call where the fields allow.
    if (wMask != 0 && IsOpen() && ReadMaskedFromRecord(wMask))
        return TRUE;
    CString strValue;
    for (int i = 0; i < m_fields.GetCount(); ++i) {
        if (wMask != 0 && (m_fields[i].m_wFlags & wMask) == 0)
            continue;
        // The first failure ends the loop: fields before it already hold the new row's values,
        // those after it still hold the old ones.
        if (!ReadField(m_fields[i].m_strName, strValue))
            return FALSE;
    }
    if (wMask == 0)
        m_bRowComplete = TRUE;
    return TRUE;
}

CString& CDbTable::FieldValue(LPCTSTR lpszName, BOOL bCachedOnly)
{
    // The reference points into the cache. Text changed through it sets no dirty flag, so
    // WriteRecord may pass over it; SetFieldValue sets the flag.
    CDbField* pField = m_fields.Lookup(lpszName);
    if (pField == NULL) {
        // Emptied on each use, because an earlier caller may have written into the shared string
        // through its reference.
        m_strNoField.Empty();
        return m_strNoField;
    }
    if (!bCachedOnly) {
        CString strValue;
        ReadField(lpszName, strValue);
    }
    return pField->m_strValue;
}

BOOL CDbTable::SetFieldValue(LPCTSTR lpszName, LPCTSTR lpszText)
{
    CDbField* pField = m_fields.Lookup(lpszName);
    if (pField == NULL)
        return FALSE;
    // This changes the cache alone; the engine gets the value with the next WriteRecord.
    pField->m_strValue = lpszText;
    // Memos and ordinary fields have separate dirty flags, so WriteCachedValues can leave out the
    // kind that did not change.
    if (pField->m_chType == 'M') {
        pField->m_nLength = pField->m_strValue.GetLength();
        m_bMemoDirty = TRUE;
    } else {
        if (pField->m_chType != 'C') {
            pField->m_strValue.TrimLeft();
            pField->m_strValue.TrimRight();
        }
        m_bRowDirty = TRUE;
    }
    return TRUE;
}

TCHAR CDbTable::GetFieldChar(LPCTSTR lpszName, int nPos, BOOL bFromCache)
{
    CString strValue;
    // 0 stands for no character: a failed read, a position below 1 or one beyond the text.
    if (!ReadField(lpszName, strValue, bFromCache) || nPos < 1 || nPos > strValue.GetLength())
        return 0;
    return strValue[nPos - 1];
}

BOOL CDbTable::SetFieldChars(LPCTSTR lpszName, int nPos, TCHAR ch)
{
    CDbField* pField = m_fields.Lookup(lpszName);
    if (pField == NULL || nPos < 1)
        return FALSE;
    CString& rValue = pField->m_strValue;
    // Padding is with the digit '0', where the record buffer's method of the same name uses
    // blanks. Setting 'X' at position 5 of "10" first gives "10000", then "1000X".
    if (rValue.GetLength() < nPos)
        rValue += CString('0', nPos - rValue.GetLength());
    rValue.SetAt(nPos - 1, ch);
    return TRUE;
}

int CDbTable::GetDisplayWidth(LPCTSTR lpszName)
{
    if (!IsOpen())
        return 0;
    CDbAreaLock lock(m_nArea);
    int nLength = (int)DbChecked(db_get_length(lpszName));
    CString strType((TCHAR)DbChecked(db_get_type(lpszName)), 1);
    strType.MakeUpper();
    return CDbField::DisplayWidth(strType[0], nLength);
}

// ---- writing ---------------------------------------------------------------------------------

BOOL CDbTable::WriteDate(const CDbField& field, CString strText)
{
    // Day, month and year in any separated form; missing parts are the first day, the current
    // month and year; two-digit years below 80 are 20xx, from 80 on 19xx.
    strText.TrimLeft();
    strText.TrimRight();
    // An empty text skips the parsing and goes to db_ctod as it is.
    if (!strText.IsEmpty()) {
        SYSTEMTIME now;
        GetLocalTime(&now);
        int nDay = 1, nMonth = now.wMonth, nYear = now.wYear;
        int nRead[3];
        // The result is the number of leading parts that could be read. "12" gives 1, so the day
        // is 12 and the month and year are today's; "5.3" gives 2 and keeps the current year.
        int nFields = sscanf(strText, "%2d%*c%2d%*c%d", &nRead[0], &nRead[1], &nRead[2]);
        if (nFields >= 1)
            nDay = nRead[0];
        if (nFields >= 2)
            nMonth = nRead[1];
        if (nFields >= 3)
            nYear = nRead[2];
        // "5.3.79" becomes 05.03.2079 and "5.3.80" becomes 05.03.1980; a year of 100 or more stays
        // as typed.
        if (nYear < 80)
            nYear += 2000;
        else if (nYear < 100)
            nYear += 1900;
        strText.Format("%02d.%02d.%04d", nDay, nMonth, nYear);
    }
    char szDate[kDateBuffer] = "";
    BOOL bResult = DbChecked(db_ctod(strText, szDate, sizeof szDate));
    DbChecked(db_replace(field.m_strName, szDate));
    return bResult;
}

BOOL CDbTable::WriteRecord(BOOL bRefreshEmpty, int nReserved)
{
    UNUSED_ALWAYS(nReserved);
    if (!IsOpen())
        return FALSE;
    // The flag is used up before the write. After a failed insert, another WriteRecord does not
    // insert a row unless BeginNewRow is called again.
    const BOOL bNewRow = m_bNewRowPending;
    m_bNewRowPending = FALSE;
    BOOL bResult = WriteCachedValues(bNewRow);
    if (bNewRow && bResult) {
        // The new row is current; it is locked as an appended row is (outside the area lock: the
        // lock's retries wait without the engine's locks).
        long nRecNo;
        {
            CDbAreaLock lock(m_nArea);
            nRecNo = (long)DbChecked(db_recno());
        }
        // The row number is passed so that the lock goes to the new row even if another thread has
        // moved the area since. A lock that is not obtained does not change bResult:
        // CDbRecordBuffer::WriteRecord asks HoldsRecordLock for that.
        TakeRecordLock(0, nRecNo);
    }
    if (bRefreshEmpty)
        RefreshEmptyFlag();
    return bResult;
}

BOOL CDbTable::BeginNewRow()
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    SetPositionMoved();
    DbChecked(db_blank());
    m_fields.EmptyValues();
    m_bRowDirty = m_bMemoDirty = FALSE;
    // Set after SetPositionMoved, which clears it. For the same reason a GoTo, Skip or seek
    // between BeginNewRow and WriteRecord drops the pending row.
    m_bNewRowPending = TRUE;
    return TRUE;
}

BOOL CDbTable::WriteCachedValues(BOOL bNewRow)
{
    CDbAreaLock lock(m_nArea);
    m_nLastWriteError = 0;
    // An unchanged row counts as written. A new row goes on even without any value set, as it has
    // to be inserted.
    if (!bNewRow && !m_bRowDirty && !m_bMemoDirty)
        return TRUE;
    // Clears what earlier calls left, so that DbThreadError below speaks of this write alone.
    DbClearThreadError();
    BOOL bResult = TRUE;
    // A field the engine refuses ends the loop, and the row is then neither inserted nor written.
    for (int i = 0; i < m_fields.GetCount() && bResult; ++i) {
        const CDbField& field = m_fields[i];
        // The engine gets the value in OEM; the cache keeps its ANSI text.
        CString strOem = ToTableText(field.m_strValue);
        switch (field.m_chType) {
        case 'D':
            if (m_bRowDirty)
                bResult = WriteDate(field, strOem);
            break;
        case 'M':
            if (m_bMemoDirty)
                bResult = DbChecked(db_memo_write(field.m_strName, strOem));
            break;
        case 'N':
            if (m_bRowDirty) {
                CString strNumber;
                // The cache holds the number with the local decimal sign; the engine gets it
                // converted back, the reverse of MfxDecimalToLocal on reading.
                MfxDecimalFromLocal(strOem, strNumber);
                bResult = DbChecked(db_replace(field.m_strName, strNumber));
            }
            break;
        default:
            if (m_bRowDirty)
                bResult = DbChecked(db_replace(field.m_strName, strOem));
            break;
        }
    }
    if (bResult)
        bResult = DbChecked(bNewRow ? db_insert() : db_write());
    const unsigned nError = DbThreadError();
    m_nLastWriteError = nError;
    // The flags drop whatever the outcome. A caller that tries again has to set its values again,
    // or the next WriteRecord of a stored row returns TRUE without writing.
    m_bRowDirty = m_bMemoDirty = FALSE;
    // A duplicate key counts as success for the caller; the code stays readable in
    // m_nLastWriteError.
    if (nError == DBE_NOT_UNIQUE)
        bResult = TRUE;
    return bResult;
}

void CDbTable::ReadAfterLock()
{
    // The bytes are thrown away: the call is made for the read itself, while the area lock that
    // covered db_rlock is still held.
    char probe[2];
    DbChecked(db_get_contents(DB_FIELDREF(1), probe, sizeof probe));
}

BOOL CDbTable::DeleteOrRecall(BOOL bReposition, BOOL bDelete)
{
    if (!IsOpen())
        return FALSE;
    // Row number 0 stands for the current row. The call is made outside the area lock because it
    // may sleep between attempts.
    if (!TakeRecordLock(0, 0)) {
        CTableErrorReporter reporter(this);
        ReportError(&reporter, IDS_DB_RECORD_IN_USE, 0, NULL);
        return FALSE;
    }
    BOOL bResult;
    {
        CDbAreaLock lock(m_nArea);
        m_bRowDirty = TRUE;
        bResult = bDelete ? DbChecked(db_delete()) : DbChecked(db_recall());
    }
    if (bResult) {
        CDbAreaLock lock(m_nArea);
        bResult = DbChecked(db_write());
    }
    {
        // The lock is given back when the delete or the write answered FALSE as well, not just
        // after success.
        CDbAreaLock lock(m_nArea);
        if (ReleaseRowLock())
            m_bHoldsRecordLock = FALSE;
    }
    if (bReposition) {
        RefreshEmptyFlag();
        {
            CDbAreaLock lock(m_nArea);
            // Stepping forward and back takes the table off a row that is now hidden. With rows 4,
            // 5 and 6 in order and 5 deleted, it goes to 6 and then back to 4.
            DbChecked(db_skip(1));
        }
        Skip(-1);
    }
    return bResult;
}

BOOL CDbTable::DeleteRecord(BOOL bReposition) { return DeleteOrRecall(bReposition, TRUE); }

BOOL CDbTable::RecallRecord(BOOL bReposition) { return DeleteOrRecall(bReposition, FALSE); }

BOOL CDbTable::AppendBlank()
{
    if (!IsOpen())
        return FALSE;
    long nRecNo;
    {
        CDbAreaLock lock(m_nArea);
        SetPositionMoved();
        DbChecked(db_blank());
        // A row that was not appended is not locked or reported as new.
        if (!DbChecked(db_insert()))
            return FALSE;
        nRecNo = (long)DbChecked(db_recno());
    }
    // On FALSE the blank row has been appended all the same, and the cached values are still the
    // earlier ones.
    if (!TakeRecordLock(0, nRecNo))
        return FALSE;
    m_fields.EmptyValues();
    return TRUE;
}

BOOL CDbTable::LockRecord(int nWait)
{
    if (!IsOpen())
        return FALSE;
    return TakeRecordLock(nWait, 0);
}

BOOL CDbTable::TakeRecordLock(int nWait, long nRecNo)
{
    // The first pass fixes the row number when 0 was given; later passes come back to that row if
    // the area has been moved. Each attempt has its own area lock, left before the sleep, so other
    // threads can work on the table in the meantime.
    for (int nRetry = 0;; ++nRetry) {
        {
            CDbAreaLock lock(m_nArea);
            if (nRecNo == 0)
                nRecNo = (long)DbChecked(db_recno());
            else if ((long)DbChecked(db_recno()) != nRecNo) {
                // Another thread of this program moved the area while this one waited.
                SetPositionMoved();
                DbChecked(db_goto(nRecNo));
            }
            if (DbChecked(db_rlock(nWait))) {
                m_bHoldsRecordLock = TRUE;
                ReadAfterLock();
                return TRUE;
            }
        }
        // A wait other than 0 is left to the engine and tried once. For 0, nRetry counts from 0,
        // so the lock is tried kRecordLockRetries + 1 times before FALSE.
        if (nWait != 0 || nRetry >= kRecordLockRetries)
            return FALSE;
        if (m_recordLockRetryHook)
            m_recordLockRetryHook(nRetry + 1);
        ::Sleep(kRecordLockRetryMs);
    }
}

BOOL CDbTable::UnlockRecord(int nAll)
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    // Just nAll 0 goes through ReleaseRowLock, which spares the file lock of a write slice; other
    // values go to the engine as they are.
    const BOOL bUnlocked = nAll == 0 ? ReleaseRowLock() : DbChecked(db_unlock(nAll));
    if (bUnlocked)
        m_bHoldsRecordLock = FALSE;
    return bUnlocked;
}

BOOL CDbTable::ReleaseRowLock()
{
    // During a write slice db_unlock(0) would end the file lock too, so just the record's lock is
    // released.
    return m_bWriteSlice ? DbChecked(db_unlock_record()) : DbChecked(db_unlock(0));
}

BOOL CDbTable::BeginWriteSlice(DWORD dwGapMs)
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    // A second call within a slice succeeds without another file lock. Slices are not counted: one
    // EndWriteSlice ends them.
    if (m_bWriteSlice)
        return TRUE;
    // A record lock of this area would go with the file lock's release.
    if (m_bHoldsRecordLock || (m_bSliceTaken && ::GetTickCount() - m_dwSliceEnd < dwGapMs))
        return FALSE;
    if (!DbChecked(db_flock(0)))
        return FALSE;
    m_bWriteSlice = TRUE;
    return TRUE;
}

void CDbTable::EndWriteSlice()
{
    if (!m_bWriteSlice || !IsOpen())
        return;
    CDbAreaLock lock(m_nArea);
    // Cleared before the release, so that a throwing unlock does not leave the table believing it
    // is still in a slice.
    m_bWriteSlice = FALSE;
    m_bSliceTaken = TRUE;
    // The gap begins when the range is released, after the engine's write-back and flushes.
    try {
        // This release takes the area's record locks along with the file lock, hence the record
        // flag is cleared too.
        if (DbChecked(db_unlock(0)))
            m_bHoldsRecordLock = FALSE;
    } catch (...) {
        m_dwSliceEnd = ::GetTickCount();
        throw;
    }
    m_dwSliceEnd = ::GetTickCount();
}

BOOL CDbTable::MarkRecordLocked()
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    // A TRUE has to be paired with ReleaseReadMark once the row has been read, as
    // CDbRecordBuffer::ReadHeld does.
    return DbChecked(db_fake_rlock());
}

BOOL CDbTable::IsRowDeleted()
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_deleted()) ? TRUE : FALSE;
}

void CDbTable::ReleaseReadMark()
{
    if (!IsOpen())
        return;
    CDbAreaLock lock(m_nArea);
    // With a real record lock held, the mark is left alone: releasing it would give up that lock
    // as well.
    if (!m_bHoldsRecordLock)
        ReleaseRowLock();
}

// ---- navigation --------------------------------------------------------------------------------

void CDbTable::SetPositionMoved()
{
    // Called wherever the area is about to be moved. The cached values themselves stay, so until
    // the next read they are those of the earlier row.
    m_bPositionMoved = TRUE;
    m_bRowComplete = FALSE;
    m_bNewRowPending = FALSE;
}

long CDbTable::GoTo(long nRecNo)
{
    if (!IsOpen())
        return 0;
    CDbAreaLock lock(m_nArea);
    SetPositionMoved();
    return DbChecked(db_goto(nRecNo));
}

long CDbTable::ReadRows(long nMax, std::vector<long>& recnos, std::vector<char>& rows)
{
    // Emptied before the tests, so a caller that gets -1 finds no record numbers from an earlier
    // call.
    recnos.clear();
    if (!IsOpen() || nMax <= 0 || m_nStoredRecordSize == 0)
        return -1;
    CDbAreaLock lock(m_nArea);
    SetPositionMoved();
    // A caller cuts these records with the offsets measured at opening; a different record size
    // would put each field in the wrong place.
    if (DbChecked(db_recsize()) != m_nStoredRecordSize)
        return -1;
    recnos.resize((size_t)nMax);
    rows.resize((size_t)nMax * m_nStoredRecordSize);
    const long nRead = DbChecked(db_read_rows(nMax, recnos.data(), rows.data(), m_nStoredRecordSize));
    // recnos is cut to the rows read, but rows keeps its full size: record i starts at i *
    // m_nStoredRecordSize, and i must stay below recnos.size().
    recnos.resize(nRead > 0 ? (size_t)nRead : 0);
    return nRead;
}

BOOL CDbTable::HoldRecords(BOOL bHold)
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_hold_records(bHold));
}

BOOL CDbTable::HoldRecordFields(const std::vector<CString>& fieldNames)
{
    if (!IsOpen())
        return FALSE;
    std::vector<unsigned> offsets, lengths;
    for (const CString& strName : fieldNames) {
        unsigned nOffset = 0, nLength = 0;
        // A name the table does not have is left out, and both vectors skip it together, so entry
        // i of each still belongs to the same field.
        if (GetStoredField(strName, nOffset, nLength)) {
            offsets.push_back(nOffset);
            lengths.push_back(nLength);
        }
    }
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_hold_record_parts((long)offsets.size(), offsets.data(), lengths.data()));
}

long CDbTable::ReadRecords(const std::vector<long>& recnos, std::vector<char>& rows)
{
    if (!IsOpen() || m_nStoredRecordSize == 0)
        return -1;
    CDbAreaLock lock(m_nArea);
    if (DbChecked(db_recsize()) != m_nStoredRecordSize)
        return -1;
    rows.resize(recnos.size() * m_nStoredRecordSize);
    // An empty list is a success with nothing read, and the engine is not asked.
    if (recnos.empty())
        return 0;
    return DbChecked(db_read_records((long)recnos.size(), recnos.data(), rows.data(), m_nStoredRecordSize));
}

// Reads up to nMax rows onward, under a file lock when one can be had. bLocked tells whether the
// lock was taken, bEnd whether the rows ran out; -1 means a failed read or arguments that allow
// none. bGoOn gets the last record of each call and stops the reading by answering false; an empty
// function does not stop it.
long CDbTable::ReadRowsLocked(long nMax, long nStep, DWORD dwMaxMs, DWORD dwGapMs,
                              const std::function<bool(const char*)>& bGoOn, std::vector<long>& recnos,
                              std::vector<char>& rows, BOOL& bLocked, BOOL& bEnd)
{
    bLocked = bEnd = FALSE;
    recnos.clear();
    if (!IsOpen() || nMax <= 0 || nStep <= 0 || m_nStoredRecordSize == 0)
        return -1;
    CDbAreaLock lock(m_nArea);
    SetPositionMoved();
    if (DbChecked(db_recsize()) != m_nStoredRecordSize)
        return -1;
    // A record lock of this area would go with the file lock's release.
    const BOOL bGapOver = !m_bSliceTaken || ::GetTickCount() - m_dwSliceEnd >= dwGapMs;
    // Within a write slice the file lock is the writer's: its release would end that slice.
    bLocked = bGapOver && !m_bHoldsRecordLock && !m_bWriteSlice && DbChecked(db_flock(0));
    // Without the file lock nMax is no larger than nStep, so the loop below makes a single engine
    // call.
    if (!bLocked)
        nMax = std::min(nMax, nStep);
    // Under the file lock the time, not the row count, bounds the slice: each call asks for no
    // more rows than the time left allows at the slowest pace of a row seen so far (at least
    // one), so that the lock is never held much beyond dwMaxMs, however slow the share is.
    LARGE_INTEGER frequency, start;
    ::QueryPerformanceFrequency(&frequency);
    ::QueryPerformanceCounter(&start);
    auto elapsedUs = [&]() {
        LARGE_INTEGER now;
        ::QueryPerformanceCounter(&now);
        // Multiplied before dividing: 25,000 ticks at 10,000,000 per second are 2,500
        // microseconds.
        return (double)(now.QuadPart - start.QuadPart) * 1e6 / (double)frequency.QuadPart;
    };
    const double dLimitUs = (double)dwMaxMs * 1000.0;
    // The first call under the lock reads one row, to learn the pace.
    double dRowUs = -1;
    recnos.resize((size_t)nMax);
    rows.resize((size_t)nMax * m_nStoredRecordSize);
    long nRead = 0;
    BOOL bFailed = FALSE;
    try {
        while (nRead < nMax) {
            long nAsk = std::min(nStep, nMax - nRead);
            if (bLocked) {
                const double dLeftUs = dLimitUs - elapsedUs();
                // With a limit of 20 ms, 5 ms gone and 100 microseconds for the slowest row, 150
                // rows fit, and nStep may lower that further. A row time of 0 gives no bound, so
                // nAsk stays; an overrun limit makes nFit negative, which the next line lifts to
                // 1.
                const long nFit = dRowUs < 0 ? 1 : dRowUs > 0 ? (long)(dLeftUs / dRowUs) : nAsk;
                nAsk = std::max(1L, std::min(nAsk, nFit));
            }
            const double dBeforeUs = elapsedUs();
            const long nGot = DbChecked(db_read_rows(nAsk, recnos.data() + nRead,
                                                     rows.data() + (size_t)nRead * m_nStoredRecordSize,
                                                     m_nStoredRecordSize));
            // The loop is left without returning, because the file lock still has to be released
            // below.
            if (nGot < 0) {
                bFailed = TRUE;
                break;
            }
            // The hook runs before the pace is taken, so time spent in it counts as reading time.
            if (bLocked && m_lockedReadHook)
                m_lockedReadHook(nGot);
            // Keeps the highest average per row of the calls so far: one slow call makes the
            // following ones smaller, and a fast one does not enlarge them again.
            if (nGot > 0)
                dRowUs = std::max(dRowUs, (elapsedUs() - dBeforeUs) / (double)nGot);
            nRead += nGot;
            if (nGot < nAsk)
                bEnd = TRUE;
            // The short read is tested first. nAsk is at least 1, so a call that got no rows stops
            // here and bGoOn is not handed a record before the start of the buffer.
            if (nGot < nAsk || elapsedUs() >= dLimitUs ||
                (bGoOn && !bGoOn(rows.data() + (size_t)(nRead - 1) * m_nStoredRecordSize)))
                break;
        }
    } catch (...) {
        // The unlock is not checked here, so an error of its own does not take the place of the
        // exception being passed on.
        if (bLocked) {
            db_unlock(0);
            m_bSliceTaken = TRUE;
            m_dwSliceEnd = ::GetTickCount();
        }
        throw;
    }
    if (bLocked) {
        DbChecked(db_unlock(0));
        m_bSliceTaken = TRUE;
        m_dwSliceEnd = ::GetTickCount();
    }
    // After a failed call the rows read before it are dropped too: the caller gets -1 and no
    // record numbers.
    recnos.resize(bFailed ? 0 : (size_t)nRead);
    return bFailed ? -1 : nRead;
}

long CDbTable::Skip(long nCount)
{
    if (!IsOpen())
        return 0;
    CDbAreaLock lock(m_nArea);
    SetPositionMoved();
    return DbChecked(db_skip(nCount));
}

BOOL CDbTable::IsEof()
{
    // A closed table counts as being at its end, so a loop over its rows stops at once.
    if (!IsOpen())
        return TRUE;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_eof());
}

unsigned CDbTable::GetRecNo()
{
    if (!IsOpen())
        return 0;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_recno());
}

unsigned CDbTable::GetFileTime()
{
    if (!IsOpen())
        return 0;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_filetime());
}

unsigned CDbTable::GetRecCount()
{
    if (!IsOpen())
        return 0;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_reccount());
}

void CDbTable::RefreshEmptyFlag()
{
    if (!IsOpen())
        return;
    CDbAreaLock lock(m_nArea);
    // Going to 0 starts at the first row, as RebuildMarks does; DB_EOF there means the table has
    // no row to show. The old row is restored afterwards, so SetPositionMoved is not called and
    // the cache stays valid.
    const unsigned nPrevious = DbChecked(db_recno());
    DbChecked(db_goto(0));
    m_bEmpty = DbChecked(db_recno()) == DB_EOF;
    DbChecked(db_goto((long)nPrevious));
}

// ---- searching and the index order ---------------------------------------------------------------

BOOL CDbTable::SeekKey(LPCTSTR lpszValue, LPCTSTR lpszField, BOOL bNext)
{
    CDbField* pField = m_fields.Lookup(lpszField);
    if (pField == NULL || !IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    CMfxString strKey;
    // The value is filled to the field's width as the key holds it: with a length of 6, a numeric
    // "42" becomes "    42" and a character "AB" becomes "AB    ". A longer value is not cut.
    strKey.Format(pField->m_chType == 'N' ? "% *s" : "%- *s", pField->m_nLength, lpszValue != NULL ? lpszValue : "");
    MakeTableText(strKey);
    char szExpression[kIndexKeyBuffer] = "";
    DbChecked(db_indexkey(DbChecked(db_indexord()), szExpression, sizeof szExpression));
    // The expression is that of the order now in control, read under the same area lock as the
    // seek, so no other thread can change the order in between.
    if (strncmp(szExpression, kUpperPrefix, strlen(kUpperPrefix)) == 0) {
        DbChecked(db_upper(strKey.GetBuffer(0)));
        strKey.ReleaseBuffer();
    }
    SetPositionMoved();
    return bNext ? DbChecked(db_seek_next(strKey)) : DbChecked(db_seek(strKey));
}

BOOL CDbTable::Seek(LPCTSTR lpszValue, LPCTSTR lpszField) { return SeekKey(lpszValue, lpszField, FALSE); }

BOOL CDbTable::SeekNext(LPCTSTR lpszValue, LPCTSTR lpszField) { return SeekKey(lpszValue, lpszField, TRUE); }

int CDbTable::FindInOrder(int nOrder, LPCTSTR lpszField, LPCTSTR lpszValue)
{
    if (!IsOpen())
        return DB_FIND_NOT_FOUND;
    CDbAreaLock lock(m_nArea);
    // Deleted rows are shown for the search so that a deleted row can be told from a missing one.
    // The engine is called directly: SetDeleted would rebuild the marks for a setting that lasts
    // just this long.
    db_set_deleted(0);
    const unsigned nPreviousOrder = db_indexord();
    int nResult = DB_FIND_NOT_FOUND;
    try {
        // The two engine calls before the try are not checked there. Their error is raised here,
        // inside the try, so the handler still puts the deleted setting back.
        DbThrowPendingError();
        const unsigned nRecNo = DbChecked(db_recno());
        SetPositionMoved();
        // An order that cannot be chosen (its slot not in use) finds nothing: a seek in the
        // order that stays controlling would compare the value with another index's keys.
        if (DbChecked(db_set_order(nOrder)) && Seek(lpszValue, lpszField))
            nResult = DbChecked(db_deleted()) ? DB_FIND_DELETED : DB_FIND_FOUND;
        else
            DbChecked(db_goto((long)nRecNo));
    } catch (CException*) {
        // Rows marked deleted are hidden again for the whole job, and the table keeps its order.
        db_set_deleted(1);
        db_set_order((int)nPreviousOrder);
        // Errors of the two restoring calls are dropped, so the caller gets the first exception.
        DbClearPendingError();
        throw;
    }
    DbChecked(db_set_deleted(1));
    DbChecked(db_set_order((int)nPreviousOrder));
    return nResult;
}

BOOL CDbTable::SetOrder(int nOrder)
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_set_order(nOrder));
}

BOOL CDbTable::SetOrderNoAdjust(int nOrder)
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_set_order_no_adjust(nOrder));
}

unsigned CDbTable::GetOrder()
{
    if (!IsOpen())
        return 0;
    CDbAreaLock lock(m_nArea);
    return DbChecked(db_indexord());
}

CString CDbTable::GetIndexKey(unsigned nSlot)
{
    if (!IsOpen())
        return CString();
    CDbAreaLock lock(m_nArea);
    char szExpression[kIndexKeyBuffer] = "";
    DbChecked(db_indexkey(nSlot, szExpression, sizeof szExpression));
    CString strExpression(szExpression);
    MakeAnsiText(strExpression);
    return strExpression;
}

// ---- index definitions and maintenance -------------------------------------------------------------

const DbIndexDef* CDbTable::GetIndexDefinitions() { return NULL; }

CString CDbTable::GetIndexPath(const DbIndexDef& definition) const
{
    return CMfxString(m_strPath).ChangeExtension(definition.szStem);
}

BOOL CDbTable::IndexOn(const DbIndexDef& definition, LPCTSTR lpszIndexPath)
{
    if (!IsOpen())
        return FALSE;
    CDbAreaLock lock(m_nArea);
    return DbChecked(
        db_index_on((unsigned)definition.nOrder, definition.szKeyExpression, lpszIndexPath, definition.bUnique));
}

BOOL CDbTable::RebuildIndexes(BOOL bQuiet)
{
    if (!IsOpen())
        return FALSE;
    const DbIndexDef* pDefinitions = GetIndexDefinitions();
    // With no definitions the loop is skipped and the result is TRUE.
    const int nCount = CountIndexDefinitions(pDefinitions);
    CDbProgressDialog progress(bQuiet, IDS_DB_REINDEXING, IDS_DB_PLEASE_WAIT);
    {
        CMfxWaitCursor wait;
        CDbAreaLock lock(m_nArea);
        DbChecked(db_close(2));
    }
    BOOL bResult = TRUE;
    int nPercent = 0;
    // The first index that fails ends the work, and those already built remain.
    for (int i = 0; i < nCount && bResult; ++i) {
        const DbIndexDef& definition = pDefinitions[i];
        {
            CMfxWaitCursor wait;
            SetPositionMoved();
            bResult = IndexOn(definition, GetIndexPath(definition));
        }
        if (bResult) {
            // Whole-number division: three indexes show 33, 66 and 99. The body does not run for a
            // count of 0, so there is no division by it.
            nPercent += 100 / nCount;
            progress.SetText(definition.szKeyExpression, nPercent);
        }
    }
    progress.End();
    return bResult;
}

BOOL CDbTable::Reindex(BOOL bQuiet)
{
    if (!IsOpen())
        return FALSE;
    const DbIndexDef* pDefinitions = GetIndexDefinitions();
    const int nCount = CountIndexDefinitions(pDefinitions);
    CDbProgressDialog progress(bQuiet, IDS_DB_REINDEXING, IDS_DB_PLEASE_WAIT);
    unsigned nOrder, nRecNo;
    {
        // The order and the row are remembered before the loop, which changes the controlling
        // order for each index.
        CDbAreaLock lock(m_nArea);
        nOrder = DbChecked(db_indexord());
        nRecNo = DbChecked(db_recno());
    }
    BOOL bResult = TRUE;
    int nPercent = 0;
    try {
        for (int i = 0; i < nCount && bResult; ++i) {
            const DbIndexDef& definition = pDefinitions[i];
            {
                CMfxWaitCursor wait;
                CDbAreaLock lock(m_nArea);
                SetPositionMoved();
                DbChecked(db_set_order(definition.nOrder));
                // Just the answer 1 counts as success; another value ends the loop.
                bResult = DbChecked(db_reindex((unsigned)definition.nOrder)) == 1;
            }
            if (bResult) {
                nPercent += 100 / nCount;
                progress.SetText(definition.szKeyExpression, nPercent);
            }
        }
    } catch (CException*) {
        // The table keeps its order and row when an unexpected error ends the work.
        CDbAreaLock lock(m_nArea);
        db_set_order_no_adjust((int)nOrder);
        db_goto((long)nRecNo);
        // The restoring calls above are not checked, and what they leave pending is cleared, so
        // the exception that ended the work is the one passed on.
        DbClearPendingError();
        throw;
    }
    {
        CDbAreaLock lock(m_nArea);
        // Reached after a FALSE as well, so a failed index also leaves the table in its former
        // order and on its former row.
        DbChecked(db_set_order_no_adjust((int)nOrder));
        DbChecked(db_goto((long)nRecNo));
    }
    progress.End();
    return bResult;
}

BOOL CDbTable::Pack(BOOL bQuiet)
{
    if (!IsOpen())
        return FALSE;
    CDbProgressDialog progress(bQuiet, IDS_DB_PACKING, IDS_DB_PLEASE_WAIT);
    BOOL bResult;
    {
        CMfxWaitCursor wait;
        CDbAreaLock lock(m_nArea);
        SetPositionMoved();
        bResult = DbChecked(db_pack());
    }
    // Packing is a single engine call without steps in between, so the bar moves once, at the end.
    progress.SetText(CMfxString(IDS_MFX_READY), 100);
    progress.End();
    return bResult;
}

// ---- filters, deleted rows and marks -------------------------------------------------------------

BOOL CDbTable::SetFilter(LPCTSTR lpszExpression)
{
    // The expression's texts are compared with the table's OEM text.
    const BOOL bRemove = lpszExpression == NULL || *lpszExpression == '\0';
    // The converted text is a temporary that lives until the call has returned, so its pointer is
    // good for the whole of SetOemFilter.
    return SetOemFilter(bRemove ? NULL : (LPCTSTR)ToTableText(lpszExpression));
}

BOOL CDbTable::SetOemFilter(LPCTSTR lpszExpression)
{
    if (!IsOpen())
        return FALSE;
    const BOOL bRemove = lpszExpression == NULL || *lpszExpression == '\0';
    CDbAreaLock lock(m_nArea);
    DbClearThreadError();
    BOOL bResult = DbChecked(db_set_filter_to_index(bRemove ? NULL : lpszExpression));
    // A refused expression changes neither the marks nor m_bFilterActive; the reason is kept in
    // m_nLastFilterError.
    if (!bResult) {
        m_nLastFilterError = DbThreadError();
        return FALSE;
    }
    if (bRemove) {
        FilterOff();
        // Without a filter all rows up to the record count are marked, deleted ones included,
        // since no walk is made.
        SetAllMarks(0xFF);
    } else if (m_pMarks != NULL) {
        // With marks allocated, the filter is needed in the engine just for this walk: the marks
        // record which rows passed, and the engine's filter is then taken off. Without marks the
        // engine keeps filtering.
        RebuildMarks();
        DbChecked(db_set_filter_to(NULL));
    }
    // Set last, as RebuildMarks leaves the flag TRUE.
    m_bFilterActive = !bRemove;
    m_nLastFilterError = 0;
    return bResult;
}

BOOL CDbTable::FilterOn()
{
    // This switches the flag alone; the engine's filter is set and removed in SetOemFilter.
    m_bFilterActive = TRUE;
    return TRUE;
}

BOOL CDbTable::FilterOff()
{
    m_bFilterActive = FALSE;
    return TRUE;
}

void CDbTable::SetDeleted(int nOn)
{
    {
        // The engine lock has a scope of its own because RebuildMarks enters the area lock, which
        // must not be waited for with the engine lock held.
        CDbEngineLock engine;
        DbChecked(db_set_deleted(nOn));
    }
    // The engine's setting is shared by the whole job, this member is one table's memory of it.
    // The engine is therefore told on each call, but the marks are rebuilt just when this table's
    // value changes.
    if (nOn != m_nDeletedSetting) {
        m_nDeletedSetting = nOn;
        RebuildMarks();
    }
}

BOOL CDbTable::AllocateMarks()
{
    if (m_pMarks != NULL)
        return TRUE;
    if (!IsOpen())
        return FALSE;
    m_hMarks = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, kMarkBytes);
    if (m_hMarks == NULL)
        return FALSE;
    m_pMarks = (BYTE*)GlobalLock(m_hMarks);
    if (m_pMarks == NULL) {
        // Handle and pointer are both empty after a failure, so a later call can try again and
        // FreeMarks has nothing to release.
        GlobalFree(m_hMarks);
        m_hMarks = NULL;
        return FALSE;
    }
    // Fresh memory marks no row; the walk fills it with the rows visible now.
    RebuildMarks();
    return TRUE;
}

void CDbTable::FreeMarks()
{
    if (m_hMarks == NULL)
        return;
    // The memory stays locked from AllocateMarks until here, which is what keeps m_pMarks valid.
    GlobalUnlock(m_hMarks);
    GlobalFree(m_hMarks);
    m_hMarks = NULL;
    m_pMarks = NULL;
    m_nMarked = 0;
}

void CDbTable::SetAllMarks(BYTE byValue)
{
    if (m_pMarks == NULL)
        return;
    const unsigned nRows = GetRecCount() < kMaxMarkedRows ? GetRecCount() : kMaxMarkedRows;
    // Whole bytes first, then the remaining bits one by one: 19 rows fill bytes 0 and 1 and bits 0
    // to 2 of byte 2. The lowest bit of byValue decides for these, so it should be 0 or 0xFF.
    memset(m_pMarks, byValue, nRows / 8);
    for (unsigned nBit = 0; nBit < nRows % 8; ++nBit) {
        // At the full 524,288 rows no bits remain, so the byte after the end of the block is not
        // touched.
        BYTE& rByte = m_pMarks[nRows / 8];
        if (byValue & 1)
            rByte |= (BYTE)(1u << nBit);
        else
            rByte &= (BYTE) ~(1u << nBit);
    }
    m_nMarked = 0;
    for (unsigned n = 1; n <= nRows; ++n)
        if (IsMarked(n))
            ++m_nMarked;
}

void CDbTable::SetMark(unsigned nRecNo)
{
    // Row 1 is bit 0 of byte 0, row 10 is bit 1 of byte 1. m_pMarks is not tested here, so it must
    // have been allocated; RebuildMarks makes sure of that.
    if (nRecNo >= 1 && nRecNo <= kMaxMarkedRows)
        m_pMarks[(nRecNo - 1) / 8] |= (BYTE)(1u << ((nRecNo - 1) % 8));
}

void CDbTable::RebuildMarks()
{
    if (m_pMarks == NULL || !IsOpen())
        return;
    CDbAreaLock lock(m_nArea);
    FilterOff();
    SetAllMarks(0);
    unsigned nMarked = 0;
    SetPositionMoved();
    // The walk visits the rows that the engine's filter and deleted setting let through, and
    // leaves the area at their end. A caller that needs its former row has to go back to it.
    DbChecked(db_goto(0));
    while (!DbChecked(db_eof())) {
        const unsigned nRecNo = DbChecked(db_recno());
        SetMark(nRecNo);
        // Rows beyond the bitmap are counted too although SetMark ignores them, so m_nMarked can
        // exceed the number of set bits.
        ++nMarked;
        DbChecked(db_skip(1));
        if (DbChecked(db_recno()) == nRecNo)
            break; // no progress: the engine could not move on
    }
    m_nMarked = nMarked;
    FilterOn();
}

BOOL CDbTable::IsMarked(unsigned nRecNo)
{
    // Without a bitmap no row counts as marked.
    if (m_pMarks == NULL || nRecNo < 1 || nRecNo > kMaxMarkedRows)
        return FALSE;
    return (m_pMarks[(nRecNo - 1) / 8] >> ((nRecNo - 1) % 8)) & 1;
}
