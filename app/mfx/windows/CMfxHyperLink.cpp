/*
 * Draws the window text of a static control as a link and passes the same text to the shell when
 * it is pressed. OnPaint has the font made once by CreateLinkFont, draws into a memory bitmap and
 * copies that to the screen in one step. Both mouse handlers end in OpenLink, which reads the text
 * anew, so a changed text changes the target too. The shell call goes through the static
 * s_pfnOpen, shared by the links of the process.
 */
#include "CMfxHyperLink.h"

#include <algorithm>
#include <shellapi.h>
#include <stdio.h>
#include <string.h>

#include "CMfxWaitCursor.h"

namespace {

// The font used when the stock font has no height: height, width, escapement, orientation,
// weight, italic, underline, strike-out, character set, output precision, clip precision,
// quality, pitch and family, face name.
const char kFallbackFont[] = "-8,0,0,0,400,0,0,0,0,3,2,1,34,MS Sans Serif";

// The Windows version as a word: major version in the high byte, minor in the low byte.
WORD WindowsVersionWord()
{
    OSVERSIONINFOA info;
    memset(&info, 0, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    // A failed call gives 0, which CreateLinkFont treats like a very old system.
    if (!::GetVersionExA(&info))
        return 0;
    // Windows 3.51 gives 0x0333 and 4.0 gives 0x0400, so two versions can be compared as plain
    // numbers.
    return (WORD)(((info.dwMajorVersion & 0xFF) << 8) | (info.dwMinorVersion & 0xFF));
}

void ReadFontDescription(const char* pszDescription, LOGFONTA& lf)
{
    int v[13] = {0};
    char szFace[33] = "";
    // Numbers missing from the text stay 0. %32s stops at a blank and would read only "MS" of "MS
    // Sans Serif", so the name is taken from the last comma below.
    sscanf(pszDescription, "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%32s", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5], &v[6],
           &v[7], &v[8], &v[9], &v[10], &v[11], &v[12], szFace);
    lf.lfHeight = v[0];
    lf.lfWidth = v[1];
    lf.lfEscapement = v[2];
    lf.lfOrientation = v[3];
    lf.lfWeight = v[4];
    lf.lfItalic = (BYTE)v[5];
    lf.lfUnderline = (BYTE)v[6];
    lf.lfStrikeOut = (BYTE)v[7];
    lf.lfCharSet = (BYTE)v[8];
    lf.lfOutPrecision = (BYTE)v[9];
    lf.lfClipPrecision = (BYTE)v[10];
    lf.lfQuality = (BYTE)v[11];
    lf.lfPitchAndFamily = (BYTE)v[12];
    // the face name is everything after the last comma (it may hold blanks)
    const char* pComma = strrchr(pszDescription, ',');
    ::lstrcpynA(lf.lfFaceName, pComma != NULL ? pComma + 1 : szFace, LF_FACESIZE);
}

} // namespace

CMfxHyperLink::OpenFunction CMfxHyperLink::s_pfnOpen = &::ShellExecuteA;

BEGIN_MESSAGE_MAP(CMfxHyperLink, CStatic)
    ON_WM_PAINT()
    ON_WM_NCHITTEST()
    ON_WM_LBUTTONDOWN()
    ON_WM_LBUTTONDBLCLK()
END_MESSAGE_MAP()

CMfxHyperLink::CMfxHyperLink() {}

CMfxHyperLink::~CMfxHyperLink() {}

void CMfxHyperLink::CreateLinkFont()
{
    HGDIOBJ hStock = ::GetStockObject(WindowsVersionWord() < 0x333 ? ANSI_VAR_FONT : DEFAULT_GUI_FONT);
    LOGFONTA lf;
    // If GetObject fails, the height stays 0 and the fallback below is used.
    memset(&lf, 0, sizeof(lf));
    ::GetObjectA(hStock, sizeof(lf), &lf);
    if (lf.lfHeight == 0) {
        ReadFontDescription(kFallbackFont, lf);
        HDC hdc = ::GetDC(NULL);
        // Replaces the height of the description by 8 points at the screen's resolution: at 96
        // dpi, 8 * 96 / 72 rounds to 11. The minus sign asks for character height, not cell
        // height.
        lf.lfHeight = -::MulDiv(8, ::GetDeviceCaps(hdc, LOGPIXELSY), 72);
        ::ReleaseDC(NULL, hdc);
    }
    lf.lfUnderline = TRUE;
    m_fontLink.CreateFontIndirect(&lf);
}

void CMfxHyperLink::OnPaint()
{
    CPaintDC dc(this);
    CString strText;
    GetWindowText(strText);
    // CPaintDC has already validated the area, so leaving here does not bring the same WM_PAINT
    // back.
    if (strText.IsEmpty())
        return;
    if (m_fontLink.GetSafeHandle() == NULL)
        CreateLinkFont();
    CRect rcClient;
    GetClientRect(&rcClient);
    CDC memDC;
    CBitmap bitmap;
    // An empty client area still asks for one pixel, as a bitmap without width or height could not
    // be drawn on.
    if (!memDC.CreateCompatibleDC(&dc) || !bitmap.CreateCompatibleBitmap(&dc, std::max(1, rcClient.Width()), std::max(1, rcClient.Height())))
        return;
    CBitmap* pOldBitmap = memDC.SelectObject(&bitmap);
    COLORREF crFace = ::GetSysColor(COLOR_BTNFACE);
    memDC.FillSolidRect(rcClient, crFace);
    CFont* pOldFont = memDC.SelectObject(&m_fontLink);
    memDC.SetTextColor(RGB(0, 0, 255));
    memDC.SetBkColor(crFace);
    // The alignment decides what x means: in a client area 200 wide, 100 is the middle of centred
    // text and 200 the right edge of right-aligned text.
    DWORD dwAlign = GetStyle() & SS_TYPEMASK;
    int x = 0;
    if (dwAlign == SS_CENTER) {
        memDC.SetTextAlign(TA_CENTER | TA_TOP);
        x = rcClient.Width() / 2;
    } else if (dwAlign == SS_RIGHT) {
        memDC.SetTextAlign(TA_RIGHT | TA_TOP);
        x = rcClient.Width();
    } else {
        memDC.SetTextAlign(TA_LEFT | TA_TOP);
    }
    memDC.TextOut(x, 0, strText);
    dc.BitBlt(0, 0, rcClient.Width(), rcClient.Height(), &memDC, 0, 0, SRCCOPY);
    // The old font and bitmap go back before the memory DC and the bitmap are destroyed.
    memDC.SelectObject(pOldFont);
    memDC.SelectObject(pOldBitmap);
}

// A static control without SS_NOTIFY would answer HTTRANSPARENT, and the clicks would go to the
// window below it.
LRESULT CMfxHyperLink::OnNcHitTest(CPoint) { return HTCLIENT; }

void CMfxHyperLink::OpenLink()
{
    CMfxWaitCursor wait;
    CString strText;
    GetWindowText(strText);
    if (!strText.IsEmpty())
        s_pfnOpen(m_hWnd, NULL, strText, NULL, ".", SW_SHOWNORMAL);
}

void CMfxHyperLink::OnLButtonDown(UINT, CPoint) { OpenLink(); }

void CMfxHyperLink::OnLButtonDblClk(UINT, CPoint) { OpenLink(); }
