#include "AfxWindowLayer.h"
#include "CFontComboBox.h"

#include <string.h>

#include <mutex>
#include <vector>

IMPLEMENT_DYNAMIC(CFontComboBox, CComboBox)

BEGIN_MESSAGE_MAP(CFontComboBox, CComboBox)
ON_WM_DESTROY()
END_MESSAGE_MAP()

CFontComboBox::CFontComboBox() {}

CFontComboBox::~CFontComboBox() {}

namespace {

// A font family as the device's enumeration gave it: what an entry keeps of it.
struct EnumeratedFace {
    char szName[LF_FACESIZE];
    BYTE nCharSet;
    BYTE nPitchAndFamily;
    DWORD dwFontType;
};
typedef std::vector<EnumeratedFace> EnumeratedFaces;

int CALLBACK AddFamily(const LOGFONTA* lpelf, const TEXTMETRICA*, DWORD dwFontType, LPARAM lParam)
{
    // the vertical variants of faces ("@Name") are no faces of their own
    if (lpelf->lfFaceName[0] == '@')
        return 1;
    EnumeratedFace face;
    lstrcpynA(face.szName, lpelf->lfFaceName, LF_FACESIZE);
    face.nCharSet = lpelf->lfCharSet;
    face.nPitchAndFamily = lpelf->lfPitchAndFamily;
    face.dwFontType = dwFontType;
    ((EnumeratedFaces*)lParam)->push_back(face);
    return 1;
}

// Every family of the device, in the order of its enumeration (NULL: the screen).
EnumeratedFaces EnumerateFaces(HDC hdc)
{
    EnumeratedFaces faces;
    HDC hdcScreen = NULL;
    if (hdc == NULL)
        hdc = hdcScreen = ::GetDC(NULL);
    if (hdc != NULL)
        ::EnumFontFamiliesA(hdc, NULL, (FONTENUMPROCA)&AddFamily, (LPARAM)&faces);
    if (hdcScreen != NULL)
        ::ReleaseDC(NULL, hdcScreen);
    return faces;
}

// The screen's families, enumerated once for the process and shared by its threads: an
// enumeration goes through every face in every character set (under Wine a large part of a
// dialog's set-up). A font change notice (WM_FONTCHANGE to any of the library's windows) drops the
// list; the next fill enumerates anew. An enumeration that a notice overtook is used once, not
// kept.
struct ScreenFaces {
    std::mutex lock;
    EnumeratedFaces faces;
    bool bKept = false;
    unsigned nChanges = 0;
};

ScreenFaces& TheScreenFaces()
{
    static ScreenFaces* s_pFaces = new ScreenFaces; // never destroyed: threads may fill to the end
    return *s_pFaces;
}

EnumeratedFaces CurrentScreenFaces()
{
    ScreenFaces& screen = TheScreenFaces();
    unsigned nChanges;
    {
        std::lock_guard<std::mutex> guard(screen.lock);
        if (screen.bKept)
            return screen.faces;
        nChanges = screen.nChanges;
    }
    EnumeratedFaces faces = EnumerateFaces(NULL);
    std::lock_guard<std::mutex> guard(screen.lock);
    if (screen.nChanges == nChanges) {
        screen.faces = faces;
        screen.bKept = true;
    }
    return faces;
}

} // namespace

void CFontComboBox::NoteFontChange()
{
    ScreenFaces& screen = TheScreenFaces();
    std::lock_guard<std::mutex> guard(screen.lock);
    screen.bKept = false;
    screen.nChanges++;
    EnumeratedFaces().swap(screen.faces);
}

int CFontComboBox::FillFonts(CDC* pDC)
{
    HDC hdc = pDC != NULL ? pDC->m_hDC : NULL;
    const EnumeratedFaces faces = hdc != NULL ? EnumerateFaces(hdc) : CurrentScreenFaces();
    // The list updates its scroll bar and invalidates itself once, not at every entry (under Wine
    // each entry cost several requests to the server); a box on the screen is drawn anew.
    SetRedraw(FALSE);
    FreeAllItemData();
    ResetContent();
    for (const EnumeratedFace& face : faces) {
        LOGFONTA lf;
        memset(&lf, 0, sizeof(lf));
        lstrcpynA(lf.lfFaceName, face.szName, LF_FACESIZE);
        lf.lfCharSet = face.nCharSet;
        lf.lfPitchAndFamily = face.nPitchAndFamily;
        AddFont(lf, face.dwFontType);
    }
    SetRedraw(TRUE);
    if (IsWindowVisible())
        Invalidate(FALSE);
    return GetCount();
}

int CFontComboBox::AddFont(const LOGFONTA& lf, DWORD dwFontType)
{
    int nIndex = FindStringExact(-1, lf.lfFaceName);
    if (nIndex != CB_ERR)
        return nIndex;
    nIndex = AddString(lf.lfFaceName);
    if (nIndex < 0)
        return nIndex;
    CFontDesc* pDesc = new CFontDesc;
    pDesc->m_strName = lf.lfFaceName;
    pDesc->m_nCharSet = lf.lfCharSet;
    pDesc->m_nPitchAndFamily = lf.lfPitchAndFamily;
    pDesc->m_dwFontType = dwFontType;
    SetItemDataPtr(nIndex, pDesc);
    return nIndex;
}

const CFontDesc* CFontComboBox::GetFontDesc(int nIndex) const
{
    if (nIndex < 0 || nIndex >= GetCount())
        return NULL;
    DWORD_PTR dwData = GetItemData(nIndex);
    return dwData == (DWORD_PTR)CB_ERR ? NULL : (const CFontDesc*)dwData;
}

int CFontComboBox::SelectFont(LPCTSTR lpszFaceName)
{
    // an exact name, not the first face that begins with it ("Arial" is not "Arial Black")
    int nIndex = FindStringExact(-1, lpszFaceName);
    if (nIndex != CB_ERR)
        SetCurSel(nIndex);
    return nIndex;
}

void CFontComboBox::FreeAllItemData()
{
    if (m_hWnd == NULL)
        return;
    for (int i = GetCount() - 1; i >= 0; i--) {
        delete (CFontDesc*)GetFontDesc(i);
        SetItemData(i, 0);
    }
}

void CFontComboBox::OnDestroy()
{
    FreeAllItemData();
    CComboBox::OnDestroy();
}

void CFontComboBox::DeleteItem(LPDELETEITEMSTRUCT lpDeleteItemStruct)
{
    // (entries whose data were freed already have 0)
    delete (CFontDesc*)lpDeleteItemStruct->itemData;
    lpDeleteItemStruct->itemData = 0;
}

void CFontComboBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct)
{
    // a line of the dialog font with a pixel of room above and below
    HDC hdc = ::GetDC(NULL);
    HGDIOBJ hOld = ::SelectObject(hdc, ::GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICA tm;
    ::GetTextMetricsA(hdc, &tm);
    ::SelectObject(hdc, hOld);
    ::ReleaseDC(NULL, hdc);
    lpMeasureItemStruct->itemHeight = (UINT)(tm.tmHeight + 2);
}

void CFontComboBox::DrawItem(LPDRAWITEMSTRUCT lpDIS)
{
    if (lpDIS->itemID == (UINT)-1)
        return;
    CDC* pDC = CDC::FromHandle(lpDIS->hDC);
    CRect rect(lpDIS->rcItem);
    BOOL bSelected = (lpDIS->itemState & ODS_SELECTED) != 0;
    COLORREF clrBack = ::GetSysColor(bSelected ? COLOR_HIGHLIGHT : COLOR_WINDOW);
    COLORREF clrText = ::GetSysColor(bSelected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT);
    pDC->FillSolidRect(&rect, clrBack);

    // the TrueType mark: two overlapping T's, as wide as the line is high
    int nMark = rect.Height();
    const CFontDesc* pDesc = (const CFontDesc*)lpDIS->itemData;
    if (pDesc != NULL && (pDesc->m_dwFontType & TRUETYPE_FONTTYPE)) {
        int nOldMode = pDC->SetBkMode(TRANSPARENT);
        COLORREF clrOld = pDC->SetTextColor(bSelected ? clrText : RGB(128, 128, 128));
        CRect rectT(rect.left + 1, rect.top, rect.left + nMark - 3, rect.bottom);
        pDC->DrawText("T", 1, &rectT, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->SetTextColor(bSelected ? clrText : RGB(0, 0, 128));
        rectT.OffsetRect(nMark / 3, 2);
        pDC->DrawText("T", 1, &rectT, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
        pDC->SetTextColor(clrOld);
        pDC->SetBkMode(nOldMode);
    }
    CString strName;
    GetLBText((int)lpDIS->itemID, strName);
    CRect rectText(rect.left + nMark + 2, rect.top, rect.right, rect.bottom);
    COLORREF clrOld = pDC->SetTextColor(clrText);
    int nOldMode = pDC->SetBkMode(TRANSPARENT);
    pDC->DrawText(strName, strName.GetLength(), &rectText, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    pDC->SetBkMode(nOldMode);
    pDC->SetTextColor(clrOld);
    if (lpDIS->itemState & ODS_FOCUS)
        pDC->DrawFocusRect(&rect);
}
