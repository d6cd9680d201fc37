/*
 * Keeps the list of control sites of one window and answers, on that window's behalf, what the
 * hosted controls ask of their surroundings. Creation adds a site to the list, lets the site build
 * its control, and takes the site out again when that fails. Removal runs through DestroySite,
 * which unlinks the site before its control is released, so calls made during the release no
 * longer find it. Ambient values not supplied by the window come from GetAmbientProp. Controls
 * reach the container through two embedded COM parts, a frame and an object container, which share
 * the container's reference count.
 */
#include "afxdisp.h"

#include <vector>

// The window is kept as a plain pointer and is not owned. The embedded parts get their back
// pointers here because their methods, AddRef and Release included, go through m_pThis.
COleControlContainer::COleControlContainer(CWnd* pWnd) : m_pWnd(pWnd), m_pSiteUIActive(NULL)
{
    m_xOleIPFrame.m_pThis = this;
    m_xOleContainer.m_pThis = this;
}

// Sites point back to the container and use it while their controls shut down, so they are torn
// down while its members still exist.
COleControlContainer::~COleControlContainer() { DestroyAllSites(); }

// The empty body keeps the container's lifetime out of the controls' hands: dropping the last
// reference taken through a part does not delete it.
void COleControlContainer::OnFinalRelease() {}

// Maps an interface to the part that implements it, without adding a reference here. IUnknown is
// answered with the frame part whichever part was asked, which keeps the object's COM identity
// stable.
LPUNKNOWN COleControlContainer::GetInterfaceHook(const void* piid)
{
    const IID& iid = *(const IID*)piid;
    // IOleInPlaceFrame derives from IOleInPlaceUIWindow, and that from IOleWindow, so one vtable
    // serves the whole chain. The same holds below for IOleContainer and IParseDisplayName.
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceUIWindow) ||
        IsEqualIID(iid, IID_IOleInPlaceFrame))
        return &m_xOleIPFrame;
    if (IsEqualIID(iid, IID_IParseDisplayName) || IsEqualIID(iid, IID_IOleContainer))
        return &m_xOleContainer;
    return NULL;
}

BOOL COleControlContainer::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                         const RECT* pRect, UINT nID, CFile* pPersist, BOOL bStorage,
                                         BSTR bstrLicKey, COleControlSite** ppNewSite)
{
    COleControlSite* pSite = new COleControlSite(this);
    // The site joins the list before its control exists, because the control may call back during
    // creation and the site must be findable by then.
    m_listSites.AddTail(pSite);
    HRESULT hr = pSite->CreateControl(pWndCtrl, clsid, lpszWindowName, dwStyle, pRect, nID, pPersist, bStorage,
                                      bstrLicKey);
    // A failed creation can leave a half-built control in the site. DestroySite releases whatever
    // was obtained, and the caller sees NULL and FALSE; the HRESULT itself is dropped.
    if (FAILED(hr)) {
        DestroySite(pSite);
        pSite = NULL;
    }
    if (ppNewSite != NULL)
        *ppNewSite = pSite;
    return pSite != NULL;
}

// Same sequence as CreateControl, but the state comes from memory and no licence key is passed on.
BOOL COleControlContainer::CreateControlFromData(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName,
                                                 DWORD dwStyle, const RECT* pRect, UINT nID, const void* lpPersist,
                                                 DWORD cbPersist, BOOL bStorage, COleControlSite** ppNewSite)
{
    COleControlSite* pSite = new COleControlSite(this);
    m_listSites.AddTail(pSite);
    HRESULT hr = pSite->CreateControlFromData(pWndCtrl, clsid, lpszWindowName, dwStyle, pRect, nID, lpPersist,
                                              cbPersist, bStorage, NULL);
    if (FAILED(hr)) {
        DestroySite(pSite);
        pSite = NULL;
    }
    if (ppNewSite != NULL)
        *ppNewSite = pSite;
    return pSite != NULL;
}

COleControlSite* COleControlContainer::FindSite(HWND hWnd) const
{
    for (POSITION pos = m_listSites.GetHeadPosition(); pos != NULL;) {
        COleControlSite* pSite = (COleControlSite*)m_listSites.GetNext(pos);
        // Sites whose control has no window yet hold NULL, so a NULL argument must not match them.
        if (hWnd != NULL && pSite->m_hWnd == hWnd)
            return pSite;
    }
    return NULL;
}

// With duplicate ids the site added first wins, as new sites are appended at the tail. A site
// still has the id (UINT)-1 until its creation starts.
COleControlSite* COleControlContainer::FindItem(UINT nID) const
{
    for (POSITION pos = m_listSites.GetHeadPosition(); pos != NULL;) {
        COleControlSite* pSite = (COleControlSite*)m_listSites.GetNext(pos);
        if (pSite->m_nID == nID)
            return pSite;
    }
    return NULL;
}

void COleControlContainer::DestroySite(COleControlSite* pSite)
{
    // A site that is not in the list is left alone, so a nested second call for the same site ends
    // here instead of releasing it twice.
    POSITION pos = m_listSites.Find(pSite);
    if (pos == NULL)
        return;
    m_listSites.RemoveAt(pos);
    // m_pSiteUIActive holds no reference and would dangle once the site is gone.
    if (m_pSiteUIActive == pSite)
        m_pSiteUIActive = NULL;
    pSite->DestroyWhenReleased();
}

void COleControlContainer::DestroyAllSites()
{
    // The sites go one by one: a control may call back while it is released.
    while (!m_listSites.IsEmpty())
        DestroySite((COleControlSite*)m_listSites.GetHead());
}

// Supplies the defaults after the window has declined the property. FALSE means the property is
// unknown or could not be produced; pvarResult must not be NULL. A string or font in the result
// belongs to the caller, who frees it with VariantClear.
BOOL COleControlContainer::GetAmbientProp(COleControlSite* pSite, DISPID dispid, VARIANT* pvarResult)
{
    ::VariantInit(pvarResult);
    switch (dispid) {
    case DISPID_AMBIENT_USERMODE:
    case DISPID_AMBIENT_AUTOCLIP:
    case DISPID_AMBIENT_SUPPORTSMNEMONICS:
        pvarResult->vt = VT_BOOL;
        // Automation's true is -1, not the 1 of TRUE, and some controls compare against it
        // exactly.
        pvarResult->boolVal = VARIANT_TRUE;
        return TRUE;
    case DISPID_AMBIENT_UIDEAD:
    case DISPID_AMBIENT_DISPLAYASDEFAULT:
    case DISPID_AMBIENT_SHOWGRABHANDLES:
    case DISPID_AMBIENT_SHOWHATCHING:
    case DISPID_AMBIENT_MESSAGEREFLECT:
        pvarResult->vt = VT_BOOL;
        pvarResult->boolVal = VARIANT_FALSE;
        return TRUE;
    case DISPID_AMBIENT_LOCALEID:
        pvarResult->vt = VT_I4;
        pvarResult->lVal = (long)::GetUserDefaultLCID();
        return TRUE;
    case DISPID_AMBIENT_BACKCOLOR:
        pvarResult->vt = VT_I4;
        pvarResult->lVal = (long)::GetSysColor(COLOR_BTNFACE);
        return TRUE;
    case DISPID_AMBIENT_FORECOLOR:
        pvarResult->vt = VT_I4;
        pvarResult->lVal = (long)::GetSysColor(COLOR_WINDOWTEXT);
        return TRUE;
    case DISPID_AMBIENT_APPEARANCE:
        pvarResult->vt = VT_I2;
        pvarResult->iVal = 1; // three-dimensional
        return TRUE;
    case DISPID_AMBIENT_DISPLAYNAME:
        pvarResult->vt = VT_BSTR;
        // The BSTR is a fresh allocation handed over with the variant. Without a site an empty
        // name is returned.
        pvarResult->bstrVal = (pSite != NULL ? pSite->m_strName : CString()).AllocSysString();
        return TRUE;
    case DISPID_AMBIENT_FONT: {
        // the container window's font, else the system's dialog font
        HFONT hFont = m_pWnd != NULL && m_pWnd->m_hWnd != NULL ? (HFONT)::SendMessageA(m_pWnd->m_hWnd, WM_GETFONT, 0, 0)
                                                                : NULL;
        if (hFont == NULL)
            hFont = (HFONT)::GetStockObject(DEFAULT_GUI_FONT);
        // The wide structure is used because FONTDESC takes its face name as a wide string. lf
        // must outlive the OleCreateFontIndirect call, since fd.lpstrName points into it.
        LOGFONTW lf;
        if (::GetObjectW(hFont, sizeof(lf), &lf) == 0)
            return FALSE;
        HDC hDC = ::GetDC(NULL);
        int nLogPixelsY = ::GetDeviceCaps(hDC, LOGPIXELSY);
        ::ReleaseDC(NULL, hDC);
        FONTDESC fd;
        fd.cbSizeofstruct = sizeof(fd);
        fd.lpstrName = lf.lfFaceName;
        // A negative lfHeight gives the character height and a positive one the cell height; the
        // sign is dropped, and either magnitude is used as the size.
        long lHeight = lf.lfHeight < 0 ? -lf.lfHeight : lf.lfHeight;
        // CY counts in 1/10000 and a point is 1/72 inch, hence 72 * 10000 = 720000. A height of
        // -11 at 96 dpi gives 11 * 720000 / 96 = 82500, which is 8.25 points. The 64-bit product
        // avoids overflow, and 96 stands in for a resolution of zero.
        fd.cySize.int64 = (LONGLONG)lHeight * 720000 / (nLogPixelsY != 0 ? nLogPixelsY : 96);
        fd.sWeight = (short)lf.lfWeight;
        fd.sCharset = lf.lfCharSet;
        fd.fItalic = lf.lfItalic;
        fd.fUnderline = lf.lfUnderline;
        fd.fStrikethrough = lf.lfStrikeOut;
        LPDISPATCH lpFont = NULL;
        if (FAILED(::OleCreateFontIndirect(&fd, IID_IFontDisp, (void**)&lpFont)))
            return FALSE;
        pvarResult->vt = VT_DISPATCH;
        // The reference from OleCreateFontIndirect moves into the variant, so there is no Release
        // here.
        pvarResult->pdispVal = lpFont;
        return TRUE;
    }
    default:
        return FALSE;
    }
}

// ---- IUnknown of the parts ----------------------------------------------------------------------

#define AFX_CONT_IUNKNOWN_IMPL(theClass)                                                          \
    STDMETHODIMP COleControlContainer::theClass::QueryInterface(REFIID riid, void** ppvObject)    \
    {                                                                                             \
        return (HRESULT)m_pThis->ExternalQueryInterface(&riid, ppvObject);                       \
    }                                                                                             \
    STDMETHODIMP_(ULONG) COleControlContainer::theClass::AddRef() { return m_pThis->ExternalAddRef(); } \
    STDMETHODIMP_(ULONG) COleControlContainer::theClass::Release() { return m_pThis->ExternalRelease(); }

// The parts have no count of their own. Their IUnknown calls go to the container, so a reference
// to one part counts for the whole object.
AFX_CONT_IUNKNOWN_IMPL(XOleIPFrame)
AFX_CONT_IUNKNOWN_IMPL(XOleContainer)

// ---- IOleInPlaceFrame: the container window is the frame; it has no menus or tool space -----------

STDMETHODIMP COleControlContainer::XOleIPFrame::GetWindow(HWND* phwnd)
{
    if (phwnd == NULL)
        return E_POINTER;
    *phwnd = m_pThis->m_pWnd->GetSafeHwnd();
    return S_OK;
}

STDMETHODIMP COleControlContainer::XOleIPFrame::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// Refusing tool space tells a control that it cannot dock toolbars at the edges of this window.
STDMETHODIMP COleControlContainer::XOleIPFrame::GetBorder(LPRECT) { return INPLACE_E_NOTOOLSPACE; }

STDMETHODIMP COleControlContainer::XOleIPFrame::RequestBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }

STDMETHODIMP COleControlContainer::XOleIPFrame::SetBorderSpace(LPCBORDERWIDTHS) { return INPLACE_E_NOTOOLSPACE; }

// Accepted without being stored; the active control is tracked by site in m_pSiteUIActive.
STDMETHODIMP COleControlContainer::XOleIPFrame::SetActiveObject(IOleInPlaceActiveObject*, LPCOLESTR) { return S_OK; }

STDMETHODIMP COleControlContainer::XOleIPFrame::InsertMenus(HMENU, LPOLEMENUGROUPWIDTHS) { return E_NOTIMPL; }

STDMETHODIMP COleControlContainer::XOleIPFrame::SetMenu(HMENU, HOLEMENU, HWND) { return E_NOTIMPL; }

STDMETHODIMP COleControlContainer::XOleIPFrame::RemoveMenus(HMENU) { return E_NOTIMPL; }

STDMETHODIMP COleControlContainer::XOleIPFrame::SetStatusText(LPCOLESTR) { return S_OK; }

STDMETHODIMP COleControlContainer::XOleIPFrame::EnableModeless(BOOL) { return S_OK; }

// S_FALSE reports the keystroke as not consumed, so the control carries on with it.
STDMETHODIMP COleControlContainer::XOleIPFrame::TranslateAccelerator(LPMSG, WORD) { return S_FALSE; }

// ---- IOleContainer ---------------------------------------------------------------------------------

STDMETHODIMP COleControlContainer::XOleContainer::ParseDisplayName(IBindCtx*, LPOLESTR, ULONG*, IMoniker**)
{
    return E_NOTIMPL;
}

STDMETHODIMP COleControlContainer::XOleContainer::EnumObjects(DWORD, IEnumUnknown** ppenum)
{
    // The out pointer is cleared so that a caller ignoring the error does not use a stray value.
    if (ppenum != NULL)
        *ppenum = NULL;
    return E_NOTIMPL;
}

// Locks are accepted but not counted, so they do not prolong the container's life.
STDMETHODIMP COleControlContainer::XOleContainer::LockContainer(BOOL) { return S_OK; }
