/*
 * Hosts one control: creates it from its class object, restores or initialises its state,
 * activates it in place and adopts its window. The control calls back through embedded COM parts
 * that share the site's reference count. Two of them are the same IDispatch class: with m_bEvents
 * set, Invoke leads to OnEvent and the window's command routing; otherwise it leads to
 * GetAmbientProperty, which asks the window and then the container. ReleaseControl undoes the
 * creation, whole or partial, and the site is deleted at once or with its last outside reference.
 */
#include "afxdisp.h"
#include "AfxDispatchCall.h"

#include <vector>

namespace {

// Pixels of the screen per logical inch.
void ScreenDpi(int* pnX, int* pnY)
{
    // A NULL window gives the device context of the screen, whose resolution is used for the
    // conversions between pixels and HIMETRIC below.
    HDC hDC = ::GetDC(NULL);
    *pnX = ::GetDeviceCaps(hDC, LOGPIXELSX);
    *pnY = ::GetDeviceCaps(hDC, LOGPIXELSY);
    ::ReleaseDC(NULL, hDC);
    // Both values are used as divisors, so a failed or nonsensical query falls back to 96.
    if (*pnX <= 0)
        *pnX = 96;
    if (*pnY <= 0)
        *pnY = 96;
}

// A control's extent in HIMETRIC (0.01 mm) from a rectangle in pixels.
SIZEL ExtentOf(const RECT& rect)
{
    int nDpiX, nDpiY;
    ScreenDpi(&nDpiX, &nDpiY);
    SIZEL size;
    // An inch is 2540 HIMETRIC units. MulDiv multiplies in 64 bits and rounds: 200 pixels at 96
    // dpi give 200 * 2540 / 96 = 5291.67, thus 5292.
    size.cx = MulDiv(rect.right - rect.left, 2540, nDpiX);
    size.cy = MulDiv(rect.bottom - rect.top, 2540, nDpiY);
    return size;
}

} // namespace

// Starts without a control. IID_NULL in m_iidEvents and 0 in m_dwEventSink both stand for "no
// events connected", and later code tests for these values.
COleControlSite::COleControlSite(COleControlContainer* pCtrlCont)
    : m_pCtrlCont(pCtrlCont), m_hWnd(NULL), m_nID((UINT)-1), m_dwStyle(0), m_dwMiscStatus(0), m_pObject(NULL),
      m_pInPlaceObject(NULL), m_iidEvents(IID_NULL), m_dwEventSink(0)
{
    m_xOleClientSite.m_pThis = this;
    m_xOleIPSite.m_pThis = this;
    m_xOleControlSite.m_pThis = this;
    m_xAmbientProps.m_pThis = this;
    // The two XDispatchPart members differ by this flag alone; it decides whether Invoke reads
    // ambient properties or delivers events.
    m_xAmbientProps.m_bEvents = FALSE;
    m_xEventSink.m_pThis = this;
    m_xEventSink.m_bEvents = TRUE;
}

// After DestroyWhenReleased the control is already gone and this call finds the handle and
// pointers NULL.
COleControlSite::~COleControlSite() { ReleaseControl(); }

// Takes the control down in an order that keeps each step's needs alive: events are cut while
// m_pObject can still be queried, the window goes before the object, and the object goes last. It
// also copes with a creation that stopped halfway, since members not yet obtained are still NULL.
void COleControlSite::ReleaseControl()
{
    // A CWnd of the control's window no longer reaches the control.
    CWnd* pWnd = m_hWnd != NULL ? CWnd::FromHandlePermanent(m_hWnd) : NULL;
    // The CWnd may meanwhile belong to another site, so the link is cut only when it points here.
    if (pWnd != NULL && pWnd->m_pCtrlSite == this)
        pWnd->m_pCtrlSite = NULL;
    // Disconnecting first keeps events raised during the shutdown from reaching the window's
    // handlers.
    DisconnectEvents();
    m_dispDriver.ReleaseDispatch();
    // The control destroys its window when it leaves the in-place state; one that keeps it loses
    // it while the control still exists (its window procedure may need it).
    if (m_pInPlaceObject != NULL) {
        m_pInPlaceObject->InPlaceDeactivate();
        m_pInPlaceObject->Release();
        m_pInPlaceObject = NULL;
    }
    // IsWindow covers the usual case in which deactivation has already destroyed the window.
    if (m_hWnd != NULL && ::IsWindow(m_hWnd))
        ::DestroyWindow(m_hWnd);
    m_hWnd = NULL;
    if (m_pObject != NULL) {
        // OLECLOSE_NOSAVE closes without asking the site to save. SetClientSite(NULL) then makes
        // the control drop its reference to the site, which DestroyWhenReleased relies on when it
        // looks at the count.
        m_pObject->Close(OLECLOSE_NOSAVE);
        m_pObject->SetClientSite(NULL);
        m_pObject->Release();
        m_pObject = NULL;
    }
}

// Ends the creator's hold on the site. The caller must not use the pointer afterwards, as the
// object may already be deleted.
void COleControlSite::DestroyWhenReleased()
{
    // The control's own references to the site are given back here, so the count tested next shows
    // outside holders.
    ReleaseControl();
    // Someone besides the creator still holds the site (a control inside Fire holds its sink):
    // it goes with that last release instead of under the holder's feet.
    if (m_dwRef > 1) {
        // The flag must be set before the release, since OnFinalRelease looks at it. With a count
        // of 2, InternalRelease leaves 1; when the holder lets go, the count reaches 0 and
        // OnFinalRelease deletes the site.
        m_bDeleteOnFinalRelease = TRUE;
        InternalRelease();
        return;
    }
    delete this;
}

void COleControlSite::OnFinalRelease()
{
    // Without the flag, a count of zero deletes nothing, because the site still belongs to its
    // container.
    if (m_bDeleteOnFinalRelease)
        delete this;
}

// Returns the part for an interface without adding a reference here. IDispatch means the ambient
// properties, which is what a control asks its client site for; the event sink is reached by the
// IID of the control's event interface.
LPUNKNOWN COleControlSite::GetInterfaceHook(const void* piid)
{
    const IID& iid = *(const IID*)piid;
    if (IsEqualIID(iid, IID_IUnknown) || IsEqualIID(iid, IID_IOleClientSite))
        return &m_xOleClientSite;
    if (IsEqualIID(iid, IID_IOleWindow) || IsEqualIID(iid, IID_IOleInPlaceSite))
        return &m_xOleIPSite;
    if (IsEqualIID(iid, IID_IOleControlSite))
        return &m_xOleControlSite;
    if (IsEqualIID(iid, IID_IDispatch))
        return &m_xAmbientProps;
    // While no events are connected m_iidEvents is IID_NULL, and a query for IID_NULL must not be
    // answered with the sink.
    if (!IsEqualIID(m_iidEvents, IID_NULL) && IsEqualIID(iid, m_iidEvents))
        return &m_xEventSink;
    return NULL;
}

// Reads the state into memory and leaves the rest to CreateControlFromData. The file stays open
// and remains the caller's.
HRESULT COleControlSite::CreateControl(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                       const RECT* pRect, UINT nID, CFile* pPersist, BOOL bStorage, BSTR bstrLicKey)
{
    // the saved state from the file's position to its end
    std::vector<BYTE> data;
    if (pPersist != NULL) {
        try {
            DWORD dwPosition = pPersist->GetPosition();
            DWORD dwLength = pPersist->GetLength();
            if (dwLength > dwPosition) {
                data.resize(dwLength - dwPosition);
                // The second resize trims the buffer to what was really read. With a length of 500
                // and a position of 120, 380 bytes are asked for; if 300 arrive, the control gets
                // 300.
                data.resize(pPersist->Read(data.data(), (UINT)data.size()));
            }
        } catch (CException* e) {
            // Callers of this method clean up after a failed HRESULT, so a file exception is
            // turned into one. The check in the return keeps a success code from being taken for a
            // created control.
            HRESULT hr = COleException::Process(e);
            e->Delete();
            return FAILED(hr) ? hr : E_FAIL;
        }
    }
    return CreateControlFromData(pWndCtrl, clsid, lpszWindowName, dwStyle, pRect, nID,
                                 pPersist != NULL ? data.data() : NULL, (DWORD)data.size(), bStorage, bstrLicKey);
}

// Builds the control in the order COM controls expect: object, client site, state, dispatch and
// events, extent, activation, window. A failure returns at once and leaves what was obtained in
// the members; the container then calls DestroySite, which releases it. Saved state in storage
// form is answered with E_NOTIMPL.
HRESULT COleControlSite::CreateControlFromData(CWnd* pWndCtrl, REFCLSID clsid, LPCTSTR lpszWindowName, DWORD dwStyle,
                                               const RECT* pRect, UINT nID, const void* lpPersist, DWORD cbPersist,
                                               BOOL bStorage, BSTR bstrLicKey)
{
    // A site hosts one control in its lifetime of creation calls, so a second call must not
    // overwrite m_pObject and lose its reference.
    if (m_pObject != NULL || pRect == NULL)
        return E_UNEXPECTED;
    m_nID = nID;
    m_dwStyle = dwStyle;
    m_rect = *pRect;
    m_strName = lpszWindowName;
    HWND hWndContainer = m_pCtrlCont->m_pWnd->GetSafeHwnd();

    // The class object through CoGetClassObject (never CoCreateInstance: a program may serve
    // class objects of its own there).
    HRESULT hr;
    // A licence key can be passed only through IClassFactory2. Without a key the plain class
    // factory is enough, and the control checks its licence itself.
    if (bstrLicKey != NULL) {
        IClassFactory2* pFactory2 = NULL;
        hr = ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, NULL, IID_IClassFactory2,
                                (void**)&pFactory2);
        if (SUCCEEDED(hr)) {
            hr = pFactory2->CreateInstanceLic(NULL, NULL, IID_IOleObject, bstrLicKey, (void**)&m_pObject);
            pFactory2->Release();
        }
    } else {
        IClassFactory* pFactory = NULL;
        hr = ::CoGetClassObject(clsid, CLSCTX_INPROC_SERVER | CLSCTX_INPROC_HANDLER, NULL, IID_IClassFactory,
                                (void**)&pFactory);
        if (SUCCEEDED(hr)) {
            hr = pFactory->CreateInstance(NULL, IID_IOleObject, (void**)&m_pObject);
            pFactory->Release();
        }
    }
    if (FAILED(hr)) {
        // Keeps ReleaseControl from touching a pointer that a failed factory call may have left
        // behind.
        m_pObject = NULL;
        return hr;
    }

    // A control that cannot report its status is treated as having no special flags.
    if (FAILED(m_pObject->GetMiscStatus(DVASPECT_CONTENT, &m_dwMiscStatus)))
        m_dwMiscStatus = 0;
    // Some controls need ambient properties while loading and ask for the site beforehand; the
    // others get it after their state. The two tests on bSiteFirst ensure that SetClientSite is
    // called once, not twice.
    BOOL bSiteFirst = (m_dwMiscStatus & OLEMISC_SETCLIENTSITEFIRST) != 0;
    if (bSiteFirst && FAILED(hr = m_pObject->SetClientSite(&m_xOleClientSite)))
        return hr;

    // Its state: loaded from the stream, else new.
    if (bStorage && lpPersist != NULL)
        return E_NOTIMPL;
    IPersistStreamInit* pPersistStreamInit = NULL;
    m_pObject->QueryInterface(IID_IPersistStreamInit, (void**)&pPersistStreamInit);
    if (lpPersist != NULL) {
        // CreateStreamOnHGlobal needs movable memory. A request of zero bytes would give a
        // discarded block that cannot be locked, so at least one byte is taken.
        HGLOBAL hData = ::GlobalAlloc(GMEM_MOVEABLE, cbPersist != 0 ? cbPersist : 1);
        if (hData == NULL) {
            if (pPersistStreamInit != NULL)
                pPersistStreamInit->Release();
            return E_OUTOFMEMORY;
        }
        memcpy(::GlobalLock(hData), lpPersist, cbPersist);
        ::GlobalUnlock(hData);
        IStream* pStream = NULL;
        // TRUE hands the memory to the stream, which frees it with its last release. It is freed
        // by hand only when no stream was made.
        hr = ::CreateStreamOnHGlobal(hData, TRUE, &pStream);
        if (FAILED(hr)) {
            ::GlobalFree(hData);
        } else {
            ULARGE_INTEGER size;
            size.QuadPart = cbPersist;
            // The block may be larger than requested, and the stream takes its size from the
            // block. Setting the size puts the end exactly after the saved bytes: with cbPersist 0
            // the stream is empty although one byte was allocated.
            pStream->SetSize(size);
            if (pPersistStreamInit != NULL) {
                hr = pPersistStreamInit->Load(pStream);
            } else {
                // IPersistStream is the older interface and has no InitNew, so it is tried just
                // for loading. If the control has neither interface, the error from QueryInterface
                // stands and creation fails, as the saved state would be lost.
                IPersistStream* pPersistStream = NULL;
                hr = m_pObject->QueryInterface(IID_IPersistStream, (void**)&pPersistStream);
                if (SUCCEEDED(hr)) {
                    hr = pPersistStream->Load(pStream);
                    pPersistStream->Release();
                }
            }
            pStream->Release();
        }
    } else if (pPersistStreamInit != NULL) {
        hr = pPersistStreamInit->InitNew();
    } else {
        hr = S_OK; // a control without persistence starts as it is
    }
    if (pPersistStreamInit != NULL)
        pPersistStreamInit->Release();
    if (FAILED(hr))
        return hr;

    if (!bSiteFirst && FAILED(hr = m_pObject->SetClientSite(&m_xOleClientSite)))
        return hr;

    LPDISPATCH lpDispatch = NULL;
    // TRUE makes the driver own the reference from QueryInterface and release it in
    // ReleaseDispatch. A control without IDispatch is accepted, with nothing attached.
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IDispatch, (void**)&lpDispatch)))
        m_dispDriver.AttachDispatch(lpDispatch, TRUE);
    // A control without events is still a control.
    ConnectEvents();

    // The extent is set before activation so that the control can create its window at the right
    // size.
    SIZEL size = ExtentOf(m_rect);
    m_pObject->SetExtent(DVASPECT_CONTENT, &size);

    if (m_dwMiscStatus & OLEMISC_INVISIBLEATRUNTIME)
        return E_NOTIMPL; // only controls with a window of their own are hosted
    // DoVerb gets a copy, which leaves m_rect as the site's own record. During this call the
    // control comes back to the site for its window, frame and rectangles, so those members must
    // be set by now.
    RECT rect = m_rect;
    hr = m_pObject->DoVerb(OLEIVERB_INPLACEACTIVATE, NULL, &m_xOleClientSite, 0, hWndContainer, &rect);
    if (FAILED(hr))
        return hr;
    hr = m_pObject->QueryInterface(IID_IOleInPlaceObject, (void**)&m_pInPlaceObject);
    if (FAILED(hr)) {
        m_pInPlaceObject = NULL;
        return hr;
    }
    HWND hWnd = NULL;
    // A control that activates without a window ends here, because the id, the styles and the
    // subclassing below need a handle.
    if (FAILED(m_pInPlaceObject->GetWindow(&hWnd)) || hWnd == NULL || !::IsWindow(hWnd))
        return E_NOTIMPL;
    m_hWnd = hWnd;

    // The window takes the id, the dialog styles and the place of the template or caller.
    ::SetWindowLongPtrA(m_hWnd, GWLP_ID, (LONG_PTR)nID);
    const DWORD dwDialogStyles = WS_TABSTOP | WS_GROUP;
    // Only the two dialog bits are replaced and the control's other styles stay. With WS_TABSTOP
    // alone in dwStyle, WS_TABSTOP is set and a WS_GROUP left by the control is cleared.
    LONG lStyle = ::GetWindowLongA(m_hWnd, GWL_STYLE);
    ::SetWindowLongA(m_hWnd, GWL_STYLE, (LONG)(((DWORD)lStyle & ~dwDialogStyles) | (dwStyle & dwDialogStyles)));
    MoveWindow(m_rect);
    if (dwStyle & WS_DISABLED)
        ::EnableWindow(m_hWnd, FALSE);
    ::ShowWindow(m_hWnd, (dwStyle & WS_VISIBLE) ? SW_SHOWNA : SW_HIDE);

    // Subclassing comes last, when the window has its id, styles and place. A NULL pWndCtrl leaves
    // the control without a CWnd of its own.
    if (pWndCtrl != NULL && !pWndCtrl->SubclassWindow(m_hWnd))
        return E_FAIL;
    return S_OK;
}

// The site may be deleted when DestroySite returns, so no member is touched after it.
BOOL COleControlSite::DestroyControl()
{
    m_pCtrlCont->DestroySite(this);
    return TRUE;
}

void COleControlSite::MoveWindow(const RECT& rect)
{
    // Stored first because GetWindowContext reports m_rect, and the control may ask for it during
    // the calls that follow.
    m_rect = rect;
    if (m_pObject != NULL) {
        SIZEL size = ExtentOf(m_rect);
        m_pObject->SetExtent(DVASPECT_CONTENT, &size);
    }
    // Before activation there is no in-place object, and the stored rectangle alone is kept for
    // later. Afterwards the control places its window itself, clipped to the container's client
    // area.
    if (m_pInPlaceObject != NULL) {
        RECT rectClip;
        ::GetClientRect(m_pCtrlCont->m_pWnd->GetSafeHwnd(), &rectClip);
        RECT rectPos = m_rect;
        m_pInPlaceObject->SetObjectRects(&rectPos, &rectClip);
    }
}

// The container's window may override a value; otherwise the container's default applies. Whatever
// a declining window left in the variant is cleared first, so its strings or objects do not leak
// into the second attempt.
BOOL COleControlSite::GetAmbientProperty(DISPID dispid, VARIANT* pvar)
{
    ::VariantInit(pvar);
    CWnd* pWnd = m_pCtrlCont->m_pWnd;
    if (pWnd != NULL && pWnd->OnAmbientProperty(this, dispid, pvar))
        return TRUE;
    ::VariantClear(pvar);
    return m_pCtrlCont->GetAmbientProp(this, dispid, pvar);
}

// ---- events ------------------------------------------------------------------------------------

HRESULT COleControlSite::ConnectEvents()
{
    IProvideClassInfo2* pClassInfo = NULL;
    HRESULT hr = m_pObject->QueryInterface(IID_IProvideClassInfo2, (void**)&pClassInfo);
    if (FAILED(hr))
        return hr;
    IID iidEvents = IID_NULL;
    hr = pClassInfo->GetGUID(GUIDKIND_DEFAULT_SOURCE_DISP_IID, &iidEvents);
    pClassInfo->Release();
    if (FAILED(hr))
        return hr;
    IConnectionPointContainer* pContainer = NULL;
    hr = m_pObject->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer);
    if (FAILED(hr))
        return hr;
    IConnectionPoint* pPoint = NULL;
    hr = pContainer->FindConnectionPoint(iidEvents, &pPoint);
    pContainer->Release();
    if (FAILED(hr))
        return hr;
    m_iidEvents = iidEvents; // the sink answers QueryInterface for it from now on
    // A control commonly queries the sink for the event interface inside Advise, which is why
    // m_iidEvents is filled beforehand.
    hr = pPoint->Advise(&m_xEventSink, &m_dwEventSink);
    pPoint->Release();
    if (FAILED(hr)) {
        // Back to the unconnected state, so the sink is no longer offered and DisconnectEvents has
        // nothing to do.
        m_dwEventSink = 0;
        m_iidEvents = IID_NULL;
    }
    return hr;
}

void COleControlSite::DisconnectEvents()
{
    // A zero cookie means that no connection was made, or that it has already been undone.
    if (m_dwEventSink == 0 || m_pObject == NULL)
        return;
    IConnectionPointContainer* pContainer = NULL;
    if (SUCCEEDED(m_pObject->QueryInterface(IID_IConnectionPointContainer, (void**)&pContainer))) {
        IConnectionPoint* pPoint = NULL;
        if (SUCCEEDED(pContainer->FindConnectionPoint(m_iidEvents, &pPoint))) {
            pPoint->Unadvise(m_dwEventSink);
            pPoint->Release();
        }
        pContainer->Release();
    }
    // The cookie is forgotten even if the connection point could not be found, so a repeated call
    // does not try again.
    m_dwEventSink = 0;
}

HRESULT COleControlSite::OnEvent(DISPID dispid, DISPPARAMS* pDispParams, EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    CWnd* pWnd = m_pCtrlCont->m_pWnd;
    // An event may arrive without parameters; the empty set spares the handlers a NULL check.
    DISPPARAMS noParams = {NULL, NULL, 0, 0};
    AFX_EVENT event(AFX_EVENT::event, dispid, pDispParams != NULL ? pDispParams : &noParams, pExcepInfo, puArgErr);
    // through the window's command routing; an event without a handler is no error. A handler's
    // exception must not unwind into the control: it is reported, and the control gets
    // DISP_E_EXCEPTION with the exception's description.
    BOOL bHandled = FALSE;
    // The control's id and CN_EVENT select the handler in the event maps. Without a container
    // window nothing is called, and the event counts as unhandled.
    HRESULT hr = AfxCallCatching([&] { bHandled = pWnd != NULL && pWnd->OnCmdMsg(m_nID, CN_EVENT, &event, NULL); },
                                 pExcepInfo, TRUE);
    if (FAILED(hr))
        return hr;
    if (!bHandled)
        return S_OK;
    // The result that the handling left in the event goes back to the control, which can see from
    // it that, for example, an argument did not fit.
    return event.m_hResult;
}

// ---- calls of the control ----------------------------------------------------------------------

void COleControlSite::InvokeHelperV(DISPID dwDispID, WORD wFlags, VARTYPE vtRet, void* pvRet,
                                    const BYTE* pbParamInfo, va_list argList)
{
    // Calls, property reads and property writes share the driver attached during creation, so they
    // reach the control through its IDispatch.
    m_dispDriver.InvokeHelperV(dwDispID, wFlags, vtRet, pvRet, pbParamInfo, argList);
}

void COleControlSite::GetProperty(DISPID dwDispID, VARTYPE vtProp, void* pvProp) const
{
    m_dispDriver.GetProperty(dwDispID, vtProp, pvProp);
}

void COleControlSite::SetPropertyV(DISPID dwDispID, VARTYPE vtProp, va_list argList)
{
    m_dispDriver.SetPropertyV(dwDispID, vtProp, argList);
}

// ---- IUnknown of the parts ----------------------------------------------------------------------

#define AFX_SITE_IUNKNOWN_IMPL(theClass)                                                          \
    STDMETHODIMP COleControlSite::theClass::QueryInterface(REFIID riid, void** ppvObject)         \
    {                                                                                             \
        return (HRESULT)m_pThis->ExternalQueryInterface(&riid, ppvObject);                       \
    }                                                                                             \
    STDMETHODIMP_(ULONG) COleControlSite::theClass::AddRef() { return m_pThis->ExternalAddRef(); } \
    STDMETHODIMP_(ULONG) COleControlSite::theClass::Release() { return m_pThis->ExternalRelease(); }

// The parts forward their IUnknown to the site, so a reference to the event sink keeps the whole
// site alive. The XDispatchPart expansion serves both the ambient properties and the sink.
AFX_SITE_IUNKNOWN_IMPL(XOleClientSite)
AFX_SITE_IUNKNOWN_IMPL(XOleIPSite)
AFX_SITE_IUNKNOWN_IMPL(XOleControlSite)
AFX_SITE_IUNKNOWN_IMPL(XDispatchPart)

// ---- IOleClientSite ---------------------------------------------------------------------------------

STDMETHODIMP COleControlSite::XOleClientSite::SaveObject() { return E_NOTIMPL; }

STDMETHODIMP COleControlSite::XOleClientSite::GetMoniker(DWORD, DWORD, IMoniker** ppmk)
{
    if (ppmk != NULL)
        *ppmk = NULL;
    return E_NOTIMPL;
}

STDMETHODIMP COleControlSite::XOleClientSite::GetContainer(IOleContainer** ppContainer)
{
    if (ppContainer == NULL)
        return E_POINTER;
    // The container's QueryInterface adds the reference that the control must release.
    return (HRESULT)m_pThis->m_pCtrlCont->ExternalQueryInterface(&IID_IOleContainer, (void**)ppContainer);
}

STDMETHODIMP COleControlSite::XOleClientSite::ShowObject() { return S_OK; }

STDMETHODIMP COleControlSite::XOleClientSite::OnShowWindow(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::XOleClientSite::RequestNewObjectLayout() { return E_NOTIMPL; }

// ---- IOleInPlaceSite ---------------------------------------------------------------------------------

STDMETHODIMP COleControlSite::XOleIPSite::GetWindow(HWND* phwnd)
{
    if (phwnd == NULL)
        return E_POINTER;
    *phwnd = m_pThis->m_pCtrlCont->m_pWnd->GetSafeHwnd();
    // A control needs this window as the parent of its own, so a missing one is an error here.
    return *phwnd != NULL ? S_OK : E_FAIL;
}

STDMETHODIMP COleControlSite::XOleIPSite::ContextSensitiveHelp(BOOL) { return E_NOTIMPL; }

// Controls ask this before activating in place; a refusal would stop the DoVerb in the creation.
STDMETHODIMP COleControlSite::XOleIPSite::CanInPlaceActivate() { return S_OK; }

STDMETHODIMP COleControlSite::XOleIPSite::OnInPlaceActivate() { return S_OK; }

STDMETHODIMP COleControlSite::XOleIPSite::OnUIActivate()
{
    // A plain pointer without a reference; OnUIDeactivate and the container's DestroySite clear
    // it.
    m_pThis->m_pCtrlCont->m_pSiteUIActive = m_pThis;
    return S_OK;
}

// Gives a control what it needs to place itself during activation. The frame comes with a
// reference for the control to release; the document window stays NULL, which in OLE means that it
// is the same as the frame.
STDMETHODIMP COleControlSite::XOleIPSite::GetWindowContext(IOleInPlaceFrame** ppFrame, IOleInPlaceUIWindow** ppDoc,
                                                           LPRECT lprcPosRect, LPRECT lprcClipRect,
                                                           LPOLEINPLACEFRAMEINFO lpFrameInfo)
{
    if (ppFrame == NULL || ppDoc == NULL || lprcPosRect == NULL || lprcClipRect == NULL)
        return E_POINTER;
    COleControlContainer* pCtrlCont = m_pThis->m_pCtrlCont;
    *ppFrame = NULL;
    *ppDoc = NULL;
    pCtrlCont->ExternalQueryInterface(&IID_IOleInPlaceFrame, (void**)ppFrame);
    *lprcPosRect = m_pThis->m_rect;
    ::GetClientRect(pCtrlCont->m_pWnd->GetSafeHwnd(), lprcClipRect);
    if (lpFrameInfo != NULL) {
        lpFrameInfo->fMDIApp = FALSE;
        lpFrameInfo->hwndFrame = pCtrlCont->m_pWnd->GetSafeHwnd();
        // No accelerator table is offered, so the handle and the count must agree on none.
        lpFrameInfo->haccel = NULL;
        lpFrameInfo->cAccelEntries = 0;
    }
    return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::Scroll(SIZE) { return S_FALSE; }

STDMETHODIMP COleControlSite::XOleIPSite::OnUIDeactivate(BOOL)
{
    // Another control may have become active before this one reports its end; its entry must then
    // stay.
    if (m_pThis->m_pCtrlCont->m_pSiteUIActive == m_pThis)
        m_pThis->m_pCtrlCont->m_pSiteUIActive = NULL;
    return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnInPlaceDeactivate() { return S_OK; }

STDMETHODIMP COleControlSite::XOleIPSite::DiscardUndoState() { return S_OK; }

STDMETHODIMP COleControlSite::XOleIPSite::DeactivateAndUndo()
{
    // The control leaves the UI-active state but stays active in place, with its window.
    if (m_pThis->m_pInPlaceObject != NULL)
        m_pThis->m_pInPlaceObject->UIDeactivate();
    return S_OK;
}

STDMETHODIMP COleControlSite::XOleIPSite::OnPosRectChange(LPCRECT lprcPosRect)
{
    if (lprcPosRect == NULL)
        return E_POINTER;
    // The control asks for a new rectangle, and MoveWindow grants it unchanged by sending it back
    // through SetObjectRects.
    m_pThis->MoveWindow(*lprcPosRect);
    return S_OK;
}

// ---- IOleControlSite ---------------------------------------------------------------------------------

STDMETHODIMP COleControlSite::XOleControlSite::OnControlInfoChanged() { return S_OK; }

STDMETHODIMP COleControlSite::XOleControlSite::LockInPlaceActive(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::XOleControlSite::GetExtendedControl(IDispatch** ppDisp)
{
    if (ppDisp != NULL)
        *ppDisp = NULL;
    return E_NOTIMPL;
}

// Converts a point between the control's HIMETRIC units and the container's pixels; the flag
// decides which argument is read and which is written. Without a direction flag the result is
// E_INVALIDARG.
STDMETHODIMP COleControlSite::XOleControlSite::TransformCoords(POINTL* pPtlHimetric, POINTF* pPtfContainer,
                                                               DWORD dwFlags)
{
    if (pPtlHimetric == NULL || pPtfContainer == NULL)
        return E_POINTER;
    int nDpiX, nDpiY;
    ScreenDpi(&nDpiX, &nDpiY);
    if (dwFlags & XFORMCOORDS_HIMETRICTOCONTAINER) {
        // 2540 units are one inch, so at 96 dpi an x of 1270 becomes 1270 * 96 / 2540 = 48 pixels.
        pPtfContainer->x = (float)pPtlHimetric->x * (float)nDpiX / 2540.0f;
        pPtfContainer->y = (float)pPtlHimetric->y * (float)nDpiY / 2540.0f;
    } else if (dwFlags & XFORMCOORDS_CONTAINERTOHIMETRIC) {
        pPtlHimetric->x = (LONG)(pPtfContainer->x * 2540.0f / (float)nDpiX + 0.5f);
        pPtlHimetric->y = (LONG)(pPtfContainer->y * 2540.0f / (float)nDpiY + 0.5f);
    } else {
        return E_INVALIDARG;
    }
    return S_OK;
}

// S_FALSE leaves the keystroke to the control.
STDMETHODIMP COleControlSite::XOleControlSite::TranslateAccelerator(MSG*, DWORD) { return S_FALSE; }

STDMETHODIMP COleControlSite::XOleControlSite::OnFocus(BOOL) { return S_OK; }

STDMETHODIMP COleControlSite::XOleControlSite::ShowPropertyFrame() { return E_NOTIMPL; }

// ---- ambient properties and events (IDispatch) ---------------------------------------------------------

STDMETHODIMP COleControlSite::XDispatchPart::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == NULL)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP COleControlSite::XDispatchPart::GetTypeInfo(UINT, LCID, ITypeInfo** ppTInfo)
{
    if (ppTInfo != NULL)
        *ppTInfo = NULL;
    return DISP_E_BADINDEX;
}

STDMETHODIMP COleControlSite::XDispatchPart::GetIDsOfNames(REFIID, LPOLESTR*, UINT cNames, LCID, DISPID* rgDispId)
{
    // No names are known here: controls use the standard DISPIDs of ambient properties and the
    // numbers of their own events. The ids are filled in so that the caller does not read stray
    // values.
    for (UINT i = 0; rgDispId != NULL && i < cNames; i++)
        rgDispId[i] = DISPID_UNKNOWN;
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP COleControlSite::XDispatchPart::Invoke(DISPID dispIdMember, REFIID, LCID, WORD wFlags,
                                                    DISPPARAMS* pDispParams, VARIANT* pVarResult,
                                                    EXCEPINFO* pExcepInfo, UINT* puArgErr)
{
    // An event is passed on whatever wFlags says, and pVarResult is left untouched.
    if (m_bEvents)
        return m_pThis->OnEvent(dispIdMember, pDispParams, pExcepInfo, puArgErr);
    // Ambient properties can be read but not set or called through this part.
    if (!(wFlags & DISPATCH_PROPERTYGET))
        return DISP_E_MEMBERNOTFOUND;
    VARIANT var;
    if (!m_pThis->GetAmbientProperty(dispIdMember, &var))
        return DISP_E_MEMBERNOTFOUND;
    // The bitwise copy moves a string or font to the caller, who must clear it. Without a receiver
    // the value is cleared here, or its string or reference would leak.
    if (pVarResult != NULL)
        *pVarResult = var;
    else
        ::VariantClear(&var);
    return S_OK;
}
