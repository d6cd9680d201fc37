/*
 * Copies texts with one character exchanged and sorts string lists in place. The number
 * conversions pass through the two replacement functions to one helper, so the decimal character
 * is decided by a single constant.
 */
#include "MfxText.h"

namespace {

// The program's decimal character.
const TCHAR kDecimalCharacter = '.';

void ReplaceFirst(LPCTSTR lpszText, CString& rResult, TCHAR chFind, TCHAR chReplacement)
{
    // The local copy is changed and assigned last, so lpszText may point into rResult itself;
    // "1.2.3" with ',' for the dot gives "1,2.3".
    CString strResult = lpszText;
    int nPos = strResult.Find(chFind);
    if (nPos >= 0)
        strResult.SetAt(nPos, chReplacement);
    rResult = strResult;
}

} // namespace

void MfxReplaceFirstDot(LPCTSTR lpszText, CString& rResult, TCHAR chReplacement)
{
    ReplaceFirst(lpszText, rResult, '.', chReplacement);
}

void MfxReplaceFirstByDot(LPCTSTR lpszText, CString& rResult, TCHAR chFind)
{
    ReplaceFirst(lpszText, rResult, chFind, '.');
}

void MfxDecimalToLocal(LPCTSTR lpszNumber, CString& rResult)
{
    MfxReplaceFirstDot(lpszNumber, rResult, kDecimalCharacter);
}

void MfxDecimalFromLocal(LPCTSTR lpszNumber, CString& rResult)
{
    MfxReplaceFirstByDot(lpszNumber, rResult, kDecimalCharacter);
}

void MfxSortStringList(CStringList& list)
{
    const int nCount = list.GetCount();
    for (int nPass = 1; nPass < nCount; ++nPass) {
        BOOL bSwapped = FALSE;
        POSITION pos = list.GetHeadPosition();
        // A pass leaves its largest string at the end, so three strings need two comparisons, then
        // one; the bound also keeps pos non-NULL for GetAt.
        for (int i = 0; i < nCount - nPass; ++i) {
            CString& rFirst = list.GetNext(pos);
            CString& rSecond = list.GetAt(pos);
            // Equal strings stay as they are, so their order is kept.
            if (rFirst.Compare(rSecond) > 0) {
                CString strTemp = rFirst;
                rFirst = rSecond;
                rSecond = strTemp;
                bSwapped = TRUE;
            }
        }
        if (!bSwapped)
            break;
    }
}
