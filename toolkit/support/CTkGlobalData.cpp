/*
 * Gathers system colours, metrics, fonts, cursors and version data in one static object, whose
 * constructor fills it through InitResources. The Update methods and LoadCursors can run again
 * later: they overwrite plain values and release the fonts or cursors held before making new ones.
 * Font data flows from the system's menu font through ChooseMenuFonts, which works on LOGFONTs
 * alone, to CreateFontVariant, which makes the GDI fonts. The common-controls version is read on
 * demand and cached; InitResources compares it with the required one and records a failure in
 * bComCtlVersionFailed.
 */
#include "CTkGlobalData.h"

#include "TkMessageBox.h"
#include "TkOSVersion.h"
#include "../ToolkitResource.h"

#include <shlwapi.h>
#include <stddef.h>

namespace {

// The pointer is stored, not the text, so a name passed to TkSetComCtlLibraryName must stay valid
// until the version has been read. Once a version is cached, a new name has no effect.
LPCTSTR g_lpszComCtlLibrary = "COMCTL32.DLL";

int CALLBACK FindFaceProc(const LOGFONTA* plf, const TEXTMETRICA*, DWORD, LPARAM lParam)
{
    // 0 ends the enumeration at the first match
    return lstrcmpiA(plf->lfFaceName, (LPCSTR)lParam) == 0 ? 0 : 1;
}

} // namespace

void TkSetComCtlLibraryName(LPCTSTR lpszLibrary) { g_lpszComCtlLibrary = lpszLibrary != NULL ? lpszLibrary : "COMCTL32.DLL"; }

CTkGlobalData* TkAfxGetData()
{
    // Constructed at the first call, so the library check and its possible message box happen
    // then, not at program load.
    static CTkGlobalData s_data;
    return &s_data;
}

CTkGlobalData::CTkGlobalData()
{
    clr3DFace = clr3DShadow = clr3DDkShadow = clr3DHilight = clr3DFaceLight = 0;
    clrBtnText = clrGrayText = clrHighlight = clrHighlightText = clrMenu = clrMenuText = 0;
    clrWindow = clrWindowFrame = clrWindowText = 0;
    clrActiveCaption = clrInactiveCaption = clrGradActiveCapt = clrGradInactiveCapt = 0;
    clrActiveCaptText = clrInactiveCaptText = 0;
    memset(clrToolkit, 0, sizeof(clrToolkit));
    // LoadCursors begins with FreeCursors, which destroys any handle that is not NULL; the handles
    // must therefore be cleared before InitResources runs.
    hcurDragCopy = hcurDragMove = hcurDragNone = hcurHand = hcurSpare = hcurColSplit = hcurRowSplit = hcurMove = NULL;
    cxSmIcon = cySmIcon = cxHThumb = cyMenu = 0;
    nComCtlVersion = -1;
    hInstance = NULL;
    bComCtlVersionFailed = FALSE;

    m_osVersion = TkGetOSVersionInfo();
    const DWORD dwMajor = m_osVersion.dwMajorVersion, dwMinor = m_osVersion.dwMinorVersion;
    const BOOL bNT = m_osVersion.dwPlatformId == VER_PLATFORM_WIN32_NT;
    const BOOL b9x = m_osVersion.dwPlatformId == VER_PLATFORM_WIN32_WINDOWS;
    // Windows 95 and 98 share major version 4 and differ in the minor one: 4.0 sets bWin95, 4.10
    // sets bWin98.
    bWin95 = b9x && dwMajor == 4 && dwMinor < 10;
    bWin98 = b9x && dwMajor == 4 && dwMinor == 10;
    bWinNT4 = bNT && dwMajor == 4 && dwMinor == 0;
    bWin2K = bNT && dwMajor == 5 && dwMinor == 0;
    bWinXP = bNT && dwMajor == 5 && dwMinor == 1;

    bCoolMenusInstalled = FALSE;
    bFlatLook = FALSE;
    bMenuShadows = TRUE;
    bFullWindowDrag = TRUE;
    bBarMenus = TRUE;
    bDockBarMenus = TRUE;
    bRecentlyUsedFirst = TRUE;
    bFullMenusAfterDelay = TRUE;
    bToolBarTips = TRUE;
    bToolBarAccelTips = FALSE;
    bFullColorIcons = FALSE;
    bNoSimulatedShadows = FALSE;
    bTahomaFont = FALSE;

    // Comes last because it reads members set above: bTahomaFont steers the font choice, and
    // nComCtlVersion and bComCtlVersionFailed the library check.
    InitResources(NULL);
}

CTkGlobalData::~CTkGlobalData() { FreeCursors(); }

// The minor version counts for major 5 alone: 5.0 fails, 5.1 passes, and 6.0 passes by its major
// version.
BOOL CTkGlobalData::IsWinXPOrLater() const
{
    return m_osVersion.dwPlatformId == VER_PLATFORM_WIN32_NT &&
           (m_osVersion.dwMajorVersion > 5 || (m_osVersion.dwMajorVersion == 5 && m_osVersion.dwMinorVersion >= 1));
}

void CTkGlobalData::InitResources(HINSTANCE hInst)
{
    // NULL selects the module of the running executable. The handle must be set before LoadCursors
    // and LoadStringA, which take their resources from it.
    hInstance = hInst != NULL ? hInst : ::GetModuleHandleA(NULL);
    UpdateSysColors();
    UpdateMetrics();
    UpdateFonts();
    LoadCursors();
    // Called for its side effect: it fills nComCtlVersion, which the check below reads. If reading
    // fails the member stays -1, which is below the required version.
    GetComCtlVersion();

    // The toolkit needs features of common controls 4.72. An older (or unknown) library is
    // reported once; the failure is kept so that toolkit frames refuse to be created and the
    // program ends through its own failure path, closing what it opened.
    if (!IsComCtlVersionSufficient(nComCtlVersion) && !bComCtlVersionFailed) {
        // Set before the message appears, so that a further InitResources call does not report the
        // failure again.
        bComCtlVersionFailed = TRUE;
        char szText[256] = "";
        ::LoadStringA(hInstance, IDS_TK_COMCTL_VERSION, szText, sizeof(szText));
        TkMessageBox(NULL, szText, "Comctl32.dll", MB_ICONERROR);
    }
}

void CTkGlobalData::UpdateSysColors()
{
    TkUpdateColorTable();
    clr3DFace = TkGetSysColor(COLOR_BTNFACE);
    clr3DShadow = TkGetSysColor(COLOR_BTNSHADOW);
    clr3DDkShadow = TkGetSysColor(COLOR_3DDKSHADOW);
    clr3DHilight = TkGetSysColor(COLOR_BTNHIGHLIGHT);
    clrBtnText = TkGetSysColor(COLOR_BTNTEXT);
    clrGrayText = TkGetSysColor(COLOR_GRAYTEXT);
    clrHighlight = TkGetSysColor(COLOR_HIGHLIGHT);
    clrHighlightText = TkGetSysColor(COLOR_HIGHLIGHTTEXT);
    clrMenu = TkGetSysColor(COLOR_MENU);
    clrMenuText = TkGetSysColor(COLOR_MENUTEXT);
    clrWindow = TkGetSysColor(COLOR_WINDOW);
    clrWindowFrame = TkGetSysColor(COLOR_WINDOWFRAME);
    clrWindowText = TkGetSysColor(COLOR_WINDOWTEXT);
    clrActiveCaption = TkGetSysColor(COLOR_ACTIVECAPTION);
    clrInactiveCaption = TkGetSysColor(COLOR_INACTIVECAPTION);
    clrGradActiveCapt = TkGetSysColor(COLOR_GRADIENTACTIVECAPTION);
    clrGradInactiveCapt = TkGetSysColor(COLOR_GRADIENTINACTIVECAPTION);
    clrActiveCaptText = TkGetSysColor(COLOR_CAPTIONTEXT);
    clrInactiveCaptText = TkGetSysColor(COLOR_INACTIVECAPTIONTEXT);
    // Derived from clr3DFace, so it has to follow that assignment.
    clr3DFaceLight = TkAddGrey(clr3DFace, 15);
    // Index i holds colour 30 + i; clrToolkit[4], for example, is colour 34.
    for (int i = 0; i < 20; i++)
        clrToolkit[i] = TkGetSysColor(30 + i);
}

void CTkGlobalData::UpdateMetrics()
{
    cxSmIcon = ::GetSystemMetrics(SM_CXSMICON);
    cySmIcon = ::GetSystemMetrics(SM_CYSMICON);
    cxHThumb = ::GetSystemMetrics(SM_CXHTHUMB);
    cyMenu = ::GetSystemMetrics(SM_CYMENU);
}

void CTkGlobalData::ChooseMenuFonts(const LOGFONT& lfMenu, BYTE nCharSet, BOOL bTahomaExists, BOOL bArialExists,
                                    BOOL& bTahomaFontInUse, LOGFONT alf[tkMenuFontCount])
{
    LOGFONT lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = nCharSet;
    lf.lfHeight = lfMenu.lfHeight;
    lf.lfWeight = lfMenu.lfWeight;
    lf.lfItalic = lfMenu.lfItalic;
    lstrcpynA(lf.lfFaceName, lfMenu.lfFaceName, LF_FACESIZE);
    // the menu fonts are never smaller than 11 pixels of character height
    if (lf.lfHeight < 0 && lf.lfHeight > -11)
        lf.lfHeight = -11;

    const BOOL bMenuTahoma = lstrcmpiA(lf.lfFaceName, "Tahoma") == 0;
    // The flag outlives this call: if the menu font later changes from Tahoma to another face, the
    // test below still puts Tahoma in, provided it is installed and the character set is plain.
    if (bMenuTahoma)
        bTahomaFontInUse = TRUE;
    // Holds for the ANSI, default and symbol sets (0, 1 and 2). Others, such as Shift-JIS (128),
    // keep the system's face, since a replacement might lack their characters.
    const BOOL bPlainCharSet = lf.lfCharSet <= SYMBOL_CHARSET;
    if (bPlainCharSet && !bMenuTahoma && bTahomaFontInUse && bTahomaExists)
        lstrcpynA(lf.lfFaceName, "Tahoma", LF_FACESIZE);

    // Copies lf as it stands at the time of the call, then applies the overrides; -1 and 255 mean
    // "keep". The horizontal fonts are therefore made before the face may change to Arial for the
    // vertical ones.
    auto variant = [&](LOGFONT& out, LONG nWeight, BYTE bUnderline, LONG nAngle) {
        out = lf;
        if (nWeight != -1)
            out.lfWeight = nWeight;
        if (bUnderline != 255)
            out.lfUnderline = bUnderline;
        if (nAngle != -1)
            out.lfOrientation = out.lfEscapement = nAngle;
    };
    variant(alf[tkFontMenuBold], FW_BOLD, 255, -1);
    variant(alf[tkFontMenu], -1, 255, -1);
    variant(alf[tkFontMenuULine], -1, 1, -1);
    variant(alf[tkFontMenuPlain], -1, 255, -1);

    // vertical text needs a TrueType face; a Tahoma menu face is kept
    if (bPlainCharSet && lstrcmpiA(lf.lfFaceName, "Tahoma") != 0 && !bTahomaFontInUse && bArialExists)
        lstrcpynA(lf.lfFaceName, "Arial", LF_FACESIZE);
    // Angles are in tenths of a degree, counterclockwise: 900 runs upwards and 2700 downwards.
    variant(alf[tkFontVert], -1, 255, 900);
    variant(alf[tkFontVertBold], FW_BOLD, 255, 900);
    variant(alf[tkFontVertDown], -1, 255, 2700);
    variant(alf[tkFontVertDownBold], FW_BOLD, 255, 2700);
}

void CTkGlobalData::UpdateFonts()
{
    // The order must match TkMenuFontIndex, because the loop at the end pairs this array with alf
    // by index.
    CFont* apFonts[tkMenuFontCount] = {&fontMenu, &fontMenuBold, &fontMenuULine, &fontMenuPlain,
                                       &fontVert, &fontVertBold, &fontVertDown, &fontVertDownBold};
    for (CFont* pFont : apFonts)
        pFont->DeleteObject();

    BYTE nCharSet = DEFAULT_CHARSET;
    HDC hdc = ::GetDC(NULL);
    if (hdc != NULL) {
        nCharSet = (BYTE)::GetTextCharsetInfo(hdc, NULL, 0);
        ::ReleaseDC(NULL, hdc);
    }
    // the structure without the border padding that later systems added: every system takes it
    NONCLIENTMETRICSA ncm;
    // Cleared so that a failed query leaves a zeroed menu font rather than stack garbage.
    memset(&ncm, 0, sizeof(ncm));
    ncm.cbSize = offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(ncm.lfMessageFont);
    ::SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, ncm.cbSize, &ncm, 0);

    const BOOL bTahoma = FontExists("Tahoma");
    const BOOL bArial = FontExists("Arial");
    LOGFONT alf[tkMenuFontCount];
    ChooseMenuFonts(ncm.lfMenuFont, nCharSet, bTahoma, bArial, bTahomaFont, alf);
    for (int i = 0; i < tkMenuFontCount; i++)
        CreateFontVariant(&alf[i], apFonts[i], -1, 255, -1, -1);
}

// The enumeration returns the callback's last value, so 0 means that FindFaceProc stopped at a
// match. Without a screen DC the face counts as absent.
BOOL CTkGlobalData::FontExists(const CString& strFaceName)
{
    HDC hdc = ::GetDC(NULL);
    if (hdc == NULL)
        return FALSE;
    LOGFONTA lf;
    memset(&lf, 0, sizeof(lf));
    lf.lfCharSet = DEFAULT_CHARSET;
    int nResult = ::EnumFontFamiliesExA(hdc, &lf, FindFaceProc, (LPARAM)(LPCSTR)strFaceName, 0);
    ::ReleaseDC(NULL, hdc);
    return nResult == 0;
}

BOOL CTkGlobalData::CreateFontVariant(const LOGFONT* plf, CFont* pFont, LONG nWeight, BYTE bUnderline,
                                      LONG nOrientation, LONG nEscapement)
{
    // Changes go into a copy, so one LOGFONT can serve for several variants.
    LOGFONT lf = *plf;
    if (nWeight != -1)
        lf.lfWeight = nWeight;
    if (nOrientation != -1)
        lf.lfOrientation = nOrientation;
    if (nEscapement != -1)
        lf.lfEscapement = nEscapement;
    if (bUnderline != 255)
        lf.lfUnderline = bUnderline;
    // A CFont must not hold a handle when CreateFontIndirect attaches the new one.
    pFont->DeleteObject();
    return pFont->CreateFontIndirect(&lf);
}

void CTkGlobalData::LoadCursors()
{
    FreeCursors();
    hcurDragCopy = ::LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_TK_DRAGCOPY));
    hcurDragMove = ::LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_TK_DRAGMOVE));
    hcurDragNone = ::LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_TK_DRAGNONE));
    hcurHand = ::LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_TK_HAND));
    hcurSpare = ::LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_TK_SPARE));
    hcurColSplit = ::LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_TK_COLSPLIT));
    hcurRowSplit = ::LoadCursorA(hInstance, MAKEINTRESOURCEA(IDC_TK_ROWSPLIT));
    hcurMove = ::LoadCursorA(NULL, IDC_SIZEALL);
}

// hcurMove is left out because it is the system's own cursor. Clearing the handles makes repeated
// calls harmless, as when the destructor follows an earlier call.
void CTkGlobalData::FreeCursors()
{
    HCURSOR* aphcur[] = {&hcurDragCopy, &hcurDragMove, &hcurDragNone, &hcurHand,
                         &hcurSpare,    &hcurColSplit, &hcurRowSplit};
    for (HCURSOR* phcur : aphcur) {
        if (*phcur != NULL)
            ::DestroyCursor(*phcur);
        *phcur = NULL;
    }
}

int CTkGlobalData::ReadComCtlVersion(LPCTSTR lpszLibrary)
{
    HMODULE hModule = ::LoadLibraryA(lpszLibrary);
    if (hModule == NULL)
        return -1;
    int nVersion = -1;
    DLLGETVERSIONPROC pfnGetVersion = reinterpret_cast<DLLGETVERSIONPROC>(::GetProcAddress(hModule, "DllGetVersion"));
    if (pfnGetVersion != NULL) {
        DLLVERSIONINFO dvi;
        memset(&dvi, 0, sizeof(dvi));
        dvi.cbSize = sizeof(dvi);
        // Packed so that versions compare as plain integers: 4.72 gives 4 * 65536 + 72 =
        // 0x00040048.
        if (SUCCEEDED(pfnGetVersion(&dvi)))
            nVersion = (int)(((dvi.dwMajorVersion & 0xFFFF) << 16) | (dvi.dwMinorVersion & 0xFFFF));
    }
    ::FreeLibrary(hModule);
    return nVersion;
}

int CTkGlobalData::GetComCtlVersion()
{
    // A failed read is not cached, so the next call tries again. Callers get 0 for an unknown
    // version, while the member keeps -1.
    if (nComCtlVersion == -1)
        nComCtlVersion = ReadComCtlVersion(g_lpszComCtlLibrary);
    return nComCtlVersion == -1 ? 0 : nComCtlVersion;
}

