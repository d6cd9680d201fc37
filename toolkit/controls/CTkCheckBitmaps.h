// The check-box pictures of a check list: one bitmap with three equal images side by side,
// unchecked (0), checked (1) and indeterminate (2).
#pragma once

#include <afxwin.h>

class CTkCheckBitmaps {
public:
    // Loads the bitmap resource from the toolkit's resource module.
    explicit CTkCheckBitmaps(UINT nIDBitmap);
    virtual ~CTkCheckBitmaps();

    HBITMAP m_hBitmap;
    int m_cxCheck; // one image: the bitmap's width / 3
    int m_cyCheck;

private:
    CTkCheckBitmaps(const CTkCheckBitmaps&) = delete;
    CTkCheckBitmaps& operator=(const CTkCheckBitmaps&) = delete;
};
