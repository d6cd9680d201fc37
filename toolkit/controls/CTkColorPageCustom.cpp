/*
 * Keeps two pickers, six edits and the dialog's m_clrNew on one colour, whichever of them changes.
 * OnSetActive loads the dialog's colour; a typed value goes through ReadValues to the pickers and
 * on to the dialog; TKWM_UPDATECOLOR brings a picked colour to the same places and into the edits.
 * While DoDataExchange runs, m_nTransfers is above zero and OnCommand drops EN_CHANGE, so the page
 * does not answer its own writes. m_pOwner may be NULL; the page then starts from black.
 */
#include "CTkColorPageCustom.h"

#include "CTkColorDialog.h"
#include "CTkGlobalData.h"
#include "CTkMemDC.h"
#include "TkColors.h"
#include "ToolkitResource.h"

namespace {
// Labels, spins and edits in the order of the members: hue, saturation, luminance, red, green, blue.
const int kLabelIDs[6] = {IDC_TK_COLOR_HUE_LABEL, IDC_TK_COLOR_SAT_LABEL,   IDC_TK_COLOR_LUM_LABEL,
                          IDC_TK_COLOR_RED_LABEL, IDC_TK_COLOR_GREEN_LABEL, IDC_TK_COLOR_BLUE_LABEL};
const int kSpinIDs[6] = {IDC_TK_COLOR_HUE_SPIN, IDC_TK_COLOR_SAT_SPIN,   IDC_TK_COLOR_LUM_SPIN,
                         IDC_TK_COLOR_RED_SPIN, IDC_TK_COLOR_GREEN_SPIN, IDC_TK_COLOR_BLUE_SPIN};
const int kEditIDs[6] = {IDC_TK_COLOR_HUE, IDC_TK_COLOR_SAT,   IDC_TK_COLOR_LUM,
                         IDC_TK_COLOR_RED, IDC_TK_COLOR_GREEN, IDC_TK_COLOR_BLUE};

// Counts a data exchange under way for as long as it lives (also when the exchange fails).
struct TransferScope {
    // A count rather than a flag, so the end of an inner scope does not lift the block of an outer
    // one.
    explicit TransferScope(int& n) : m_n(n) { m_n++; }
    ~TransferScope() { m_n--; }
    int& m_n;
};
} // namespace

IMPLEMENT_DYNAMIC(CTkColorPageCustom, CPropertyPage)

BEGIN_MESSAGE_MAP(CTkColorPageCustom, CPropertyPage)
ON_EN_CHANGE(IDC_TK_COLOR_RED, OnChangeRGB)
ON_EN_CHANGE(IDC_TK_COLOR_GREEN, OnChangeRGB)
ON_EN_CHANGE(IDC_TK_COLOR_BLUE, OnChangeRGB)
ON_EN_CHANGE(IDC_TK_COLOR_HUE, OnChangeHue)
ON_EN_CHANGE(IDC_TK_COLOR_SAT, OnChangeSat)
ON_EN_CHANGE(IDC_TK_COLOR_LUM, OnChangeLum)
ON_MESSAGE(TKWM_UPDATECOLOR, OnUpdateColor)
ON_WM_PAINT()
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

CTkColorPageCustom::CTkColorPageCustom(CTkColorDialog* pOwner)
    : CPropertyPage(IDD_TK_COLOR_CUSTOM), m_nRed(0), m_nBlue(0), m_nGreen(0), m_nHue(0), m_nLum(0), m_nSat(0),
      m_pOwner(pOwner), m_nTransfers(0)
{
    // Without this flag the page does not enable the sheet's Help button. It has to be cleared
    // before the page is created from m_psp.
    m_psp.dwFlags &= ~PSP_HASHELP;
}

void CTkColorPageCustom::DoDataExchange(CDataExchange* pDX)
{
    TransferScope scope(m_nTransfers);
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TK_COLOR_SPECTRUM, m_wndSpectrum);
    DDX_Control(pDX, IDC_TK_COLOR_LUMINANCE, m_wndLuminance);
    for (int i = 0; i < 6; i++)
        DDX_Control(pDX, kLabelIDs[i], m_wndLabels[i]);
    for (int i = 0; i < 6; i++)
        DDX_Control(pDX, kSpinIDs[i], m_wndSpins[i]);
    for (int i = 0; i < 6; i++)
        DDX_Control(pDX, kEditIDs[i], m_wndEdits[i]);
    // Each DDV call must directly follow the DDX call of its value, because a failed check puts
    // the focus on the control exchanged last. A failure leaves by exception: values read before
    // it are already stored, later ones keep their old contents.
    DDX_Text(pDX, IDC_TK_COLOR_RED, m_nRed);
    DDV_MinMaxInt(pDX, m_nRed, 0, 255);
    DDX_Text(pDX, IDC_TK_COLOR_BLUE, m_nBlue);
    DDV_MinMaxInt(pDX, m_nBlue, 0, 255);
    DDX_Text(pDX, IDC_TK_COLOR_GREEN, m_nGreen);
    DDV_MinMaxInt(pDX, m_nGreen, 0, 255);
    DDX_Text(pDX, IDC_TK_COLOR_HUE, m_nHue);
    DDV_MinMaxInt(pDX, m_nHue, 0, 255);
    DDX_Text(pDX, IDC_TK_COLOR_LUM, m_nLum);
    DDV_MinMaxInt(pDX, m_nLum, 0, 255);
    DDX_Text(pDX, IDC_TK_COLOR_SAT, m_nSat);
    DDV_MinMaxInt(pDX, m_nSat, 0, 255);
}

BOOL CTkColorPageCustom::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // writing the values into the edits does not come back as changes
    if (m_nTransfers > 0 && HIWORD(wParam) == EN_CHANGE)
        return TRUE;
    return CPropertyPage::OnCommand(wParam, lParam);
}

BOOL CTkColorPageCustom::OnInitDialog()
{
    // The base call runs the first exchange, which attaches m_wndEdits and m_wndSpins; their
    // handles are needed for the buddies below.
    CPropertyPage::OnInitDialog();
    TransferScope scope(m_nTransfers);
    for (int i = 0; i < 6; i++) {
        m_wndSpins[i].SendMessage(UDM_SETBUDDY, (WPARAM)m_wndEdits[i].m_hWnd, 0);
        // The low word is the upper limit and the high word the lower one, so this is 0 to 255,
        // the range DoDataExchange accepts.
        m_wndSpins[i].SendMessage(UDM_SETRANGE, 0, MAKELPARAM(255, 0));
    }
    return TRUE;
}

void CTkColorPageCustom::SetValues(COLORREF clr)
{
    m_nRed = GetRValue(clr);
    m_nGreen = GetGValue(clr);
    m_nBlue = GetBValue(clr);
    double dHue = 0.0, dSat = 0.0, dLum = 0.0;
    TkRGBtoHSL(clr, &dHue, &dSat, &dLum);
    // The fraction is cut, not rounded: 0.5 gives 127, and 127 / 255.0 is about 0.498 on the way
    // back. A colour can therefore shift slightly if it is rebuilt from these values.
    m_nHue = (int)(dHue * 255);
    m_nSat = (int)(dSat * 255);
    m_nLum = (int)(dLum * 255);
}

void CTkColorPageCustom::WriteValues() { UpdateData(FALSE); }

BOOL CTkColorPageCustom::ReadValues() { return UpdateData(TRUE); }

BOOL CTkColorPageCustom::OnSetActive()
{
    COLORREF clr = m_pOwner != NULL ? m_pOwner->m_clrNew : 0;
    m_wndSpectrum.SetColor(clr, TRUE);
    m_wndLuminance.SetColor(clr, TRUE);
    SetValues(clr);
    WriteValues();
    return CPropertyPage::OnSetActive();
}

void CTkColorPageCustom::OnChangeRGB()
{
    if (!ReadValues())
        return;
    // ReadValues has already refused anything outside 0 to 255, so RGB cuts nothing off here.
    COLORREF clr = RGB(m_nRed, m_nGreen, m_nBlue);
    if (clr != m_wndSpectrum.GetColor())
        m_wndSpectrum.SetColor(clr, TRUE);
    if (clr != m_wndLuminance.GetColor())
        m_wndLuminance.SetColor(clr, TRUE);
    if (m_pOwner != NULL && clr != m_pOwner->m_clrNew)
        m_pOwner->SetNewColor(clr, FALSE);
}

void CTkColorPageCustom::FollowPicker(COLORREF clr, CTkColorBase* pOther)
{
    if (clr != pOther->GetColor())
        pOther->SetColor(clr, FALSE);
    if (m_pOwner != NULL && clr != m_pOwner->m_clrNew)
        m_pOwner->SetNewColor(clr, FALSE);
    // Hue, saturation and luminance stay as typed. Recomputing them from the rounded colour could
    // change the number in the edit while the user is typing in it.
    m_nRed = GetRValue(clr);
    m_nGreen = GetGValue(clr);
    m_nBlue = GetBValue(clr);
    WriteValues();
}

void CTkColorPageCustom::OnChangeHue()
{
    if (!ReadValues())
        return;
    // Dividing by 255.0 keeps the fraction; an integer division would give 0 for everything below
    // 255. The spectrum then works out the colour, which is read back and passed on.
    m_wndSpectrum.SetHue(m_nHue / 255.0);
    FollowPicker(m_wndSpectrum.GetColor(), &m_wndLuminance);
}

void CTkColorPageCustom::OnChangeSat()
{
    if (!ReadValues())
        return;
    m_wndSpectrum.SetSaturation(m_nSat / 255.0);
    FollowPicker(m_wndSpectrum.GetColor(), &m_wndLuminance);
}

void CTkColorPageCustom::OnChangeLum()
{
    if (!ReadValues())
        return;
    // The bar owns the luminance, so here it supplies the colour and the spectrum follows.
    m_wndLuminance.SetLuminance(m_nLum / 255.0);
    FollowPicker(m_wndLuminance.GetColor(), &m_wndSpectrum);
}

LRESULT CTkColorPageCustom::OnUpdateColor(WPARAM wParam, LPARAM)
{
    COLORREF clr = (COLORREF)wParam;
    // A picker that already holds the colour, such as the one it came from, is left alone.
    if (clr != m_wndSpectrum.GetColor())
        m_wndSpectrum.SetColor(clr, FALSE);
    if (clr != m_wndLuminance.GetColor())
        m_wndLuminance.SetColor(clr, FALSE);
    if (m_pOwner != NULL && clr != m_pOwner->m_clrNew)
        m_pOwner->SetNewColor(clr, FALSE);
    SetValues(clr);
    WriteValues();
    return 0;
}

void CTkColorPageCustom::OnPaint()
{
    CPaintDC dc(this);
    CRect rc;
    GetClientRect(&rc);
    CTkMemDC dcMem(&dc, rc, tkAfxData.clr3DFace);
}

// Reports the background as done, since OnPaint covers the whole client area; erasing first would
// flicker.
BOOL CTkColorPageCustom::OnEraseBkgnd(CDC*) { return TRUE; }
