// A combo box of font faces: FillFonts puts in every font family of a device (the screen by
// default) with its font type, charset and pitch kept per entry (GetFontDesc), so that a
// format bar can read back what to set. The screen's families are enumerated once per process
// and kept for every later fill, on every thread, until a font change notice (WM_FONTCHANGE,
// which the system sends to top-level windows when fonts are added or removed) reaches any
// window of the library: the next fill enumerates anew. An owner-drawn box (CBS_OWNERDRAWFIXED |
// CBS_HASSTRINGS) marks the TrueType faces in front of their names. The entries' data belong to
// the box: they are freed when the entries go (DeleteItem) and when the window goes.
#pragma once

#include "CComboBox.h"

class CDC;

// What an entry of a CFontComboBox keeps of its face.
struct CFontDesc {
    CString m_strName;
    BYTE m_nCharSet;
    BYTE m_nPitchAndFamily;
    DWORD m_dwFontType; // RASTER_FONTTYPE, DEVICE_FONTTYPE, TRUETYPE_FONTTYPE
};

class CFontComboBox : public CComboBox {
    DECLARE_DYNAMIC(CFontComboBox)
public:
    CFontComboBox();
    virtual ~CFontComboBox();

    // Empties the box and adds the font families of pDC (NULL: the screen, from the kept list),
    // each once, without the vertical faces ("@..."); answers the number of entries.
    int FillFonts(CDC* pDC = NULL);
    // Fonts were added or removed: the next fill of any box enumerates the screen's families
    // anew (the library's window procedure calls it on WM_FONTCHANGE).
    static void NoteFontChange();
    // Adds (or, for a face the box has, keeps) the face of lf with its type; the entry's index.
    int AddFont(const LOGFONTA& lf, DWORD dwFontType);
    // The data of entry nIndex, or NULL.
    const CFontDesc* GetFontDesc(int nIndex) const;
    // Selects the entry of the face (case does not matter); its index, or CB_ERR (the selection
    // is then left alone).
    int SelectFont(LPCTSTR lpszFaceName);

    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    virtual void DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct);

protected:
    // Frees the data of every entry and clears them (nothing is freed twice).
    void FreeAllItemData();
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()
};
