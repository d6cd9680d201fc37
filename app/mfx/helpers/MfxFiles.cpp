/*
 * Finds, resolves and copies files and reads their version through the C runtime, the Windows API
 * and its LZ library. The functions share no state and report failure by their result: FALSE, an
 * empty string, -1, or for a full path the unresolved path. Only the version lookup needs helpers,
 * which walk the raw resource when it names no translation.
 */
#include "MfxFiles.h"

#include <io.h>
#include <lzexpand.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

// A block of a version resource as stored (UTF-16): length, value length, type, key, then the
// value and the child blocks, each on a 4-byte boundary.
struct VersionBlock {
    const BYTE* begin;
    const BYTE* end;
    CString key;
    const BYTE* children;
};

size_t Align4(size_t offset) { return (offset + 3) & ~(size_t)3; }

// The block at p within [p, limit); FALSE when the bytes do not form one.
bool ReadBlock(const BYTE* p, const BYTE* limit, VersionBlock& block)
{
    if (limit - p < 6)
        return false;
    const WORD wLength = *(const WORD*)p;
    const WORD wValueLength = *(const WORD*)(p + 2);
    const WORD wType = *(const WORD*)(p + 4);
    // The length must cover the 6-byte header and stay inside the parent; being at least 6, it
    // also guarantees that a walk over siblings advances.
    if (wLength < 6 || wLength > limit - p)
        return false;
    block.begin = p;
    block.end = p + wLength;
    const WCHAR* pKey = (const WCHAR*)(p + 6);
    size_t nKey = 0;
    while ((const BYTE*)(pKey + nKey + 1) <= block.end && pKey[nKey] != 0)
        ++nKey;
    block.key = CString(std::wstring(pKey, nKey).c_str());
    // Type 1 is text, whose value length counts UTF-16 characters; otherwise it counts bytes. With
    // a 15-character key and a 52-byte value the key ends at 6 + 32 = 38, the value starts at 40
    // and the children at 92.
    const size_t valueBytes = wType == 1 ? (size_t)wValueLength * 2 : wValueLength;
    size_t offset = Align4(6 + (nKey + 1) * 2);
    offset = Align4(offset + valueBytes);
    block.children = offset <= wLength ? p + offset : block.end;
    return true;
}

// The name of the first string table below "StringFileInfo", or empty.
CString FirstStringTableName(const BYTE* pData, size_t nSize)
{
    VersionBlock root;
    if (!ReadBlock(pData, pData + nSize, root))
        return CString();
    for (const BYTE* p = root.children; p < root.end;) {
        VersionBlock child;
        if (!ReadBlock(p, root.end, child))
            break;
        if (child.key == "StringFileInfo") {
            VersionBlock table;
            if (ReadBlock(child.children, child.end, table))
                return table.key;
            break;
        }
        // The padding after a block is not in its length. A step that reaches or passes root.end
        // ends the loop.
        p = child.begin + Align4(child.end - child.begin);
    }
    return CString();
}

} // namespace

BOOL MfxFileExists(LPCTSTR lpszPath)
{
    CString strPath = lpszPath;
    // _findfirst finds nothing for a name ending in a backslash, so "C:\Data\" is looked up as
    // "C:\Data".
    if (!strPath.IsEmpty() && strPath[strPath.GetLength() - 1] == '\\')
        strPath = strPath.Left(strPath.GetLength() - 1);
    struct _finddata_t data;
    intptr_t hFind = _findfirst(strPath, &data);
    if (hFind == -1)
        return FALSE;
    _findclose(hFind);
    return TRUE;
}

CString MfxGetFileVersion(LPCTSTR lpszFile)
{
    if (lpszFile == NULL || *lpszFile == '\0')
        return CString();
    DWORD dwHandle = 0;
    DWORD nSize = ::GetFileVersionInfoSizeA(lpszFile, &dwHandle);
    if (nSize == 0)
        return CString();
    std::vector<BYTE> data(nSize);
    if (!::GetFileVersionInfoA(lpszFile, 0, nSize, data.data()))
        return CString();

    CString strBlock;
    WORD* pTranslation = NULL;
    UINT nTranslation = 0;
    // The first pair of WORDs is language and code page: 0x0409 and 0x04B0 give the table
    // 040904b0.
    if (::VerQueryValueA(data.data(), "\\VarFileInfo\\Translation", (LPVOID*)&pTranslation, &nTranslation) &&
        nTranslation >= 4)
        strBlock.Format("\\StringFileInfo\\%04x%04x\\", pTranslation[0], pTranslation[1]);
    else {
        CString strTable = FirstStringTableName(data.data(), nSize);
        if (strTable.IsEmpty() || (BYTE)strTable[0] >= 'A')
            return CString();
        strBlock = "\\StringFileInfo\\" + strTable + "\\";
    }
    LPSTR pValue = NULL;
    UINT nValue = 0;
    if (!::VerQueryValueA(data.data(), strBlock + "FileVersion", (LPVOID*)&pValue, &nValue) || pValue == NULL)
        return CString();
    // pValue points into data, so the value is copied before the buffer goes.
    return CString(pValue);
}

BOOL MfxGetTempPath(CString& rPath)
{
    DWORD nSize = MAX_PATH;
    for (;;) {
        DWORD n = ::GetTempPathA(nSize, rPath.GetBuffer((int)nSize));
        // On success n excludes the terminator and is below nSize; when the buffer is too small n
        // is the size needed, and the next round uses it plus one. A failure gives 0 and ends here
        // with an empty path.
        if (n < nSize) {
            rPath.ReleaseBuffer((int)n);
            return n != 0;
        }
        rPath.ReleaseBuffer(0);
        nSize = n + 1;
    }
}

CString MfxFullPath(LPCTSTR lpszPath, LPCTSTR lpszBase)
{
    CString strPath = lpszPath != NULL ? lpszPath : "";
    if (strPath.IsEmpty())
        return strPath;
    const char c0 = strPath[0];
    const bool bRooted = c0 == '\\' || c0 == '/';
    const bool bDrive = strPath.GetLength() >= 2 && strPath[1] == ':' &&
                        ((c0 >= 'A' && c0 <= 'Z') || (c0 >= 'a' && c0 <= 'z'));
    CString strBase = lpszBase != NULL ? lpszBase : "";
    // A path such as "C:x.txt" or "\x.txt" skips the base: GetFullPathName completes it from the
    // current directory or drive.
    if (!bRooted && !bDrive && !strBase.IsEmpty()) {
        if (strBase.Right(1) != "\\" && strBase.Right(1) != "/")
            strBase += "\\";
        strPath = strBase + strPath;
    }
    CString strFull;
    const DWORD n = ::GetFullPathNameA(strPath, MAX_PATH, strFull.GetBuffer(MAX_PATH), NULL);
    // On success n is below MAX_PATH; a longer result leaves the path joined to its base but
    // unresolved.
    if (n == 0 || n >= MAX_PATH) {
        strFull.ReleaseBuffer(0);
        return strPath;
    }
    strFull.ReleaseBuffer((int)n);
    return strFull;
}

int MfxCopyFileLZ(LPCTSTR lpszSource, LPCTSTR lpszTarget, BOOL bFailIfMissing)
{
    // The files are opened by name without the 128-character limit of LZOpenFile; LZInit then
    // reads the source through the expansion when it is compressed.
    HANDLE hSource = ::CreateFileA(lpszSource, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, NULL, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, NULL);
    if (hSource == INVALID_HANDLE_VALUE) {
        DWORD dwError = ::GetLastError();
        if (bFailIfMissing)
            return -1;
        return dwError == ERROR_FILE_NOT_FOUND || dwError == ERROR_PATH_NOT_FOUND ? 0 : -1;
    }
    INT hLzSource = ::LZInit((INT)(INT_PTR)hSource);
    if (hLzSource < 0) {
        ::CloseHandle(hSource);
        return -1;
    }
    // Created only once the source is open, so a missing source leaves an existing target
    // untouched.
    HANDLE hTarget = ::CreateFileA(lpszTarget, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (hTarget == INVALID_HANDLE_VALUE) {
        ::LZClose(hLzSource);
        return -1;
    }
    LONG nCopied = ::LZCopy(hLzSource, (INT)(INT_PTR)hTarget);
    ::LZClose(hLzSource);
    ::CloseHandle(hTarget);
    // LZCopy answers the bytes written or a negative error, so a result of 0 is success too.
    return nCopied < 0 ? -1 : 0;
}
