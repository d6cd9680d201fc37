// The argument key of a map whose DWORD keys are record ids or day serials (CItemMap, CDayIndex):
// the map stores DWORD keys and is walked with DWORD keys as any other, but hashes a key as the
// number itself. The library's hash of an integral key is the key shifted right by 4, which puts
// 16 consecutive numbers into one bucket: with ids and days, which come in runs, every look-up
// walked a chain of up to 16 entries. As itself, a run of numbers spreads over as many buckets
// (the table's size is a prime, which the remainder keeps that way).
#pragma once

#include <afxtempl.h>

struct CDirectKey {
    DWORD nKey;
    CDirectKey(DWORD n) : nKey(n) {}
    operator DWORD() const { return nKey; }
};

template <> inline UINT AFXAPI HashKey<CDirectKey>(CDirectKey key) { return (UINT)key.nKey; }

// The smallest prime of at least n (at least 17): a hash table's size for about n keys.
inline UINT DirectKeyTableSize(UINT n)
{
    if (n < 17)
        return 17;
    for (UINT candidate = n | 1;; candidate += 2) {
        BOOL bPrime = TRUE;
        for (UINT d = 3; (ULONGLONG)d * d <= candidate; d += 2)
            if (candidate % d == 0) {
                bPrime = FALSE;
                break;
            }
        if (bPrime)
            return candidate;
    }
}
