/*
 * Snapshots a table file's times and size as one value, equal only when all three match.
 */
#include "CTableFileStamp.h"

#include "CDbTable.h"

CTableFileStamp CTableFileStamp::Read(CDbTable& table)
{
    CTableFileStamp stamp;
    if (!table.IsOpen())
        return stamp;
    stamp.m_nDosTime = table.GetFileTime();
    WIN32_FILE_ATTRIBUTE_DATA data;
    // On failure the write time and size stay 0, leaving just the DOS time.
    if (::GetFileAttributesExA(table.GetDatabasePath(), GetFileExInfoStandard, &data)) {
        // The cast comes first because shifting a 32-bit DWORD by 32 is undefined; high 1, low 5
        // gives 0x100000005.
        stamp.m_nWriteTime = ((ULONGLONG)data.ftLastWriteTime.dwHighDateTime << 32) | data.ftLastWriteTime.dwLowDateTime;
        stamp.m_nSize = ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
    }
    return stamp;
}

bool CTableFileStamp::operator==(const CTableFileStamp& other) const
{
    return m_nDosTime == other.m_nDosTime && m_nWriteTime == other.m_nWriteTime && m_nSize == other.m_nSize;
}
