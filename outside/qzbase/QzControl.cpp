/*
 * Implements the COM and window plumbing of an in-place control, leaving its members, state and
 * drawing to virtual methods of a derived class. The host sets a client site, and DoVerb then
 * creates a child window whose messages StaticWndProc hands to WindowProc. Invoke checks a call
 * against the derived class's member table, coerces the arguments and passes them to PutValue,
 * CallMethod or GetValue. In the other direction, Fire sends events to the sinks connected through
 * the embedded connection point. Host and sink code may run inside many of these calls, so the
 * object holds a reference to itself around them.
 */
#include "QzControl.h"

#include "QzDate.h"

namespace qz {

namespace {

// Controls constructed and not yet destroyed. The constructor and destructor keep it with
// interlocked calls, and LiveObjects reports it.
LONG g_nObjects = 0;
HINSTANCE g_hInstance = NULL; // the module whose window classes the controls use

// Reads one ambient property through the site's IDispatch. The variant is initialised before
// anything can fail, so the caller may clear it whatever the answer; a null site or one without
// IDispatch gives false.
bool GetAmbient(IOleClientSite* pSite, DISPID dispid, VARIANT* pvar)
{
    VariantInit(pvar);
    IDispatch* pAmbient = NULL;
    if (pSite == NULL || FAILED(pSite->QueryInterface(IID_IDispatch, (void**)&pAmbient)))
        return false;
    DISPPARAMS dp = {NULL, NULL, 0, 0};
    HRESULT hr = pAmbient->Invoke(dispid, IID_NULL, 0, DISPATCH_PROPERTYGET, &dp, pvar, NULL, NULL);
    pAmbient->Release();
    return SUCCEEDED(hr);
}

} // namespace

// The connection point is a member of the control and reaches the sinks, the cookie counter and
// the event interface id through this owner pointer, so it must be set before anyone can ask for
// the point.
CQzControl::CQzControl(REFCLSID clsid, REFIID iidEvents, const char* pszWindowClass, DWORD dwStateMark)
    : m_clsid(clsid), m_iidEvents(iidEvents), m_strWindowClass(pszWindowClass), m_dwStateMark(dwStateMark)
{
    m_point.m_pOwner = this;
    InterlockedIncrement(&g_nObjects);
}

CQzControl::~CQzControl()
{
    // The window goes first, while the members are still there. The derived part is already
    // destroyed by now, so no message may reach WindowProc; DestroyControlWindow cuts that link
    // before it destroys the window.
    DestroyControlWindow();
    for (Sink& sink : m_sinks)
        sink.pDispatch->Release();
    if (m_pInPlaceSite != NULL)
        m_pInPlaceSite->Release();
    if (m_pClientSite != NULL)
        m_pClientSite->Release();
    if (m_pFont != NULL)
        m_pFont->Release();
    for (VARIANT& v : m_lastArgs)
        VariantClear(&v);
    InterlockedDecrement(&g_nObjects);
}

LONG CQzControl::LiveObjects() { return g_nObjects; }

bool CQzControl::RegisterWindowClass(HINSTANCE hInstance, const char* pszClass)
{
    // Kept for DoVerb, which must create the window with the same instance the class was
    // registered under.
    g_hInstance = hInstance;
    WNDCLASSA wc = {};
    // Without this style Windows sends a second plain button press in place of a double-click
    // message.
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = StaticWndProc;
    wc.hInstance = hInstance;
    wc.hCursor = LoadCursor(NULL, IDC_ARROW);
    wc.lpszClassName = pszClass;
    return RegisterClassA(&wc) != 0;
}

void CQzControl::UnregisterWindowClass(HINSTANCE hInstance, const char* pszClass) { UnregisterClassA(pszClass, hInstance); }

// ---- IUnknown ----------------------------------------------------------------------------------

STDMETHODIMP CQzControl::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    *ppv = NULL;
    // IUnknown is answered through the IOleObject base each time, because COM compares IUnknown
    // pointers to tell whether two interfaces belong to one object. Every branch needs its cast,
    // as each base has its own address within the object.
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IOleObject))
        *ppv = static_cast<IOleObject*>(this);
    else if (IsEqualIID(riid, IID_IOleWindow) || IsEqualIID(riid, IID_IOleInPlaceObject))
        *ppv = static_cast<IOleInPlaceObject*>(this);
    else if (IsEqualIID(riid, IID_IOleControl))
        *ppv = static_cast<IOleControl*>(this);
    else if (IsEqualIID(riid, IID_IPersistStreamInit) || IsEqualIID(riid, IID_IPersist))
        *ppv = static_cast<IPersistStreamInit*>(this);
    else if (IsEqualIID(riid, IID_IDispatch))
        *ppv = static_cast<IDispatch*>(this);
    else if (IsEqualIID(riid, IID_IConnectionPointContainer))
        *ppv = static_cast<IConnectionPointContainer*>(this);
    else if (IsEqualIID(riid, IID_IProvideClassInfo) || IsEqualIID(riid, IID_IProvideClassInfo2))
        *ppv = static_cast<IProvideClassInfo2*>(this);
    if (*ppv == NULL)
        return E_NOINTERFACE;
    AddRef();
    return S_OK;
}

STDMETHODIMP_(ULONG) CQzControl::AddRef() { return (ULONG)InterlockedIncrement(&m_nRef); }

STDMETHODIMP_(ULONG) CQzControl::Release()
{
    // The count is kept in a local because the object may be gone once the delete has run.
    LONG n = InterlockedDecrement(&m_nRef);
    if (n == 0)
        delete this;
    return (ULONG)n;
}

// ---- IOleObject --------------------------------------------------------------------------------

STDMETHODIMP CQzControl::SetClientSite(IOleClientSite* pClientSite)
{
    // The new site is referenced before the old one is released, so setting the same site again
    // cannot drop its last reference in between.
    if (pClientSite != NULL)
        pClientSite->AddRef();
    if (m_pClientSite != NULL)
        m_pClientSite->Release();
    m_pClientSite = pClientSite;
    // The font belongs to the site's ambient properties, so it is fetched again for the new site.
    // With a null site the old font is dropped and Font() falls back to the stock font.
    TakeAmbientFont();
    return S_OK;
}

STDMETHODIMP CQzControl::GetClientSite(IOleClientSite** ppClientSite)
{
    if (ppClientSite == NULL)
        return E_POINTER;
    *ppClientSite = m_pClientSite;
    if (m_pClientSite != NULL)
        m_pClientSite->AddRef();
    return S_OK;
}

STDMETHODIMP CQzControl::Close(DWORD)
{
    InPlaceDeactivate();
    return S_OK;
}

// All accepted verbs lead to the same result, a visible child window. Activation asks the site for
// permission, announces itself, finds the parent and position, then creates the window; each
// failure on the way gives back the site reference taken here.
STDMETHODIMP CQzControl::DoVerb(LONG iVerb, LPMSG, IOleClientSite* pActiveSite, LONG, HWND hwndParent, LPCRECT lprcPosRect)
{
    switch (iVerb) {
    case OLEIVERB_INPLACEACTIVATE:
    case OLEIVERB_SHOW:
    case OLEIVERB_UIACTIVATE:
    case OLEIVERB_PRIMARY:
        break;
    default:
        return OLEOBJ_S_INVALIDVERB;
    }
    // Already active: a second window must not be made, so only the focus may change.
    if (m_hWnd != NULL) {
        if (iVerb == OLEIVERB_UIACTIVATE)
            SetFocus(m_hWnd);
        return S_OK;
    }
    // The site passed with the verb takes precedence over the stored one.
    IOleClientSite* pSite = pActiveSite != NULL ? pActiveSite : m_pClientSite;
    IOleInPlaceSite* pInPlaceSite = NULL;
    if (pSite == NULL || FAILED(pSite->QueryInterface(IID_IOleInPlaceSite, (void**)&pInPlaceSite)))
        return E_UNEXPECTED;
    if (pInPlaceSite->CanInPlaceActivate() != S_OK) {
        pInPlaceSite->Release();
        return E_FAIL;
    }
    pInPlaceSite->OnInPlaceActivate();
    // The site's own window is preferred as parent; the caller's handle serves only when the site
    // gives none.
    HWND hWndParent = NULL;
    if (FAILED(pInPlaceSite->GetWindow(&hWndParent)) || hWndParent == NULL)
        hWndParent = hwndParent;
    // Frame and document window are not used, but the site hands them out with references, so they
    // are released at once. Only the position is kept.
    IOleInPlaceFrame* pFrame = NULL;
    IOleInPlaceUIWindow* pDoc = NULL;
    RECT rectPos = {0, 0, 0, 0}, rectClip = {0, 0, 0, 0};
    OLEINPLACEFRAMEINFO frameInfo = {sizeof(frameInfo), FALSE, NULL, NULL, 0};
    if (SUCCEEDED(pInPlaceSite->GetWindowContext(&pFrame, &pDoc, &rectPos, &rectClip, &frameInfo))) {
        if (pFrame != NULL)
            pFrame->Release();
        if (pDoc != NULL)
            pDoc->Release();
    }
    // A site that gives no usable position leaves the rectangle empty, and the caller's rectangle
    // is taken instead.
    if (IsRectEmpty(&rectPos) && lprcPosRect != NULL)
        rectPos = *lprcPosRect;
    m_pInPlaceSite = pInPlaceSite; // kept until deactivation
    // The rectangle holds edges while the call wants a size: {10, 20, 110, 70} becomes a window at
    // 10, 20 that is 100 wide and 50 high. The last argument carries the object to StaticWndProc,
    // which sets m_hWnd during this call.
    HWND hWnd = CreateWindowExA(0, m_strWindowClass.c_str(), "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS,
                                rectPos.left, rectPos.top, rectPos.right - rectPos.left,
                                rectPos.bottom - rectPos.top, hWndParent, NULL, g_hInstance, this);
    if (hWnd == NULL) {
        // The site was already told of the activation, so it must hear of the deactivation too
        // before its reference is given back.
        m_pInPlaceSite->OnInPlaceDeactivate();
        m_pInPlaceSite->Release();
        m_pInPlaceSite = NULL;
        return E_FAIL;
    }
    // m_hWnd is valid by now, as WM_NCCREATE has been handled within the creation call.
    OnWindowCreated();
    return S_OK;
}

STDMETHODIMP CQzControl::GetUserClassID(CLSID* pClsid)
{
    if (pClsid == NULL)
        return E_POINTER;
    *pClsid = m_clsid;
    return S_OK;
}

STDMETHODIMP CQzControl::SetExtent(DWORD dwAspect, SIZEL* psizel)
{
    if (psizel == NULL)
        return E_POINTER;
    if (dwAspect != DVASPECT_CONTENT)
        return E_FAIL;
    m_extent = *psizel;
    return S_OK;
}

STDMETHODIMP CQzControl::GetExtent(DWORD dwAspect, SIZEL* psizel)
{
    if (psizel == NULL)
        return E_POINTER;
    if (dwAspect != DVASPECT_CONTENT)
        return E_FAIL;
    *psizel = m_extent;
    return S_OK;
}

STDMETHODIMP CQzControl::GetMiscStatus(DWORD, DWORD* pdwStatus)
{
    if (pdwStatus == NULL)
        return E_POINTER;
    *pdwStatus = OLEMISC_SETCLIENTSITEFIRST | OLEMISC_ACTIVATEWHENVISIBLE | OLEMISC_INSIDEOUT |
                 OLEMISC_CANTLINKINSIDE | OLEMISC_RECOMPOSEONRESIZE;
    return S_OK;
}

// ---- IOleInPlaceObject -------------------------------------------------------------------------

STDMETHODIMP CQzControl::GetWindow(HWND* phwnd)
{
    if (phwnd == NULL)
        return E_POINTER;
    *phwnd = m_hWnd;
    return m_hWnd != NULL ? S_OK : E_FAIL;
}

STDMETHODIMP CQzControl::InPlaceDeactivate()
{
    // The window is destroyed before the site is told, so GetWindow has no handle to give if the
    // site asks during the notification.
    DestroyControlWindow();
    if (m_pInPlaceSite != NULL) {
        // The member is cleared before the site is called. If the site deactivates the control
        // again from inside the notification, that call finds nothing left to do and the reference
        // is released only once.
        IOleInPlaceSite* pSite = m_pInPlaceSite;
        m_pInPlaceSite = NULL;
        pSite->OnInPlaceDeactivate();
        pSite->Release();
    }
    return S_OK;
}

STDMETHODIMP CQzControl::SetObjectRects(LPCRECT lprcPosRect, LPCRECT)
{
    if (lprcPosRect == NULL)
        return E_POINTER;
    if (m_hWnd != NULL)
        MoveWindow(m_hWnd, lprcPosRect->left, lprcPosRect->top, lprcPosRect->right - lprcPosRect->left,
                   lprcPosRect->bottom - lprcPosRect->top, TRUE);
    return S_OK;
}

// ---- IOleControl -------------------------------------------------------------------------------

STDMETHODIMP CQzControl::GetControlInfo(CONTROLINFO* pCI)
{
    if (pCI == NULL)
        return E_POINTER;
    pCI->hAccel = NULL;
    pCI->cAccel = 0;
    pCI->dwFlags = 0;
    return S_OK;
}

STDMETHODIMP CQzControl::OnAmbientPropertyChange(DISPID dispid)
{
    // DISPID_UNKNOWN means that several ambient properties may have changed, so the font is read
    // again in that case as well.
    if (dispid == DISPID_AMBIENT_FONT || dispid == DISPID_UNKNOWN) {
        TakeAmbientFont();
        Invalidate();
    }
    return S_OK;
}

STDMETHODIMP CQzControl::FreezeEvents(BOOL bFreeze)
{
    // Freezes nest: after two freezes and one unfreeze the count is 1 and events stay off. An
    // unfreeze without a matching freeze leaves the count at 0 rather than taking it below.
    m_nFrozen += bFreeze ? 1 : (m_nFrozen > 0 ? -1 : 0);
    return S_OK;
}

// ---- IPersistStreamInit ------------------------------------------------------------------------

STDMETHODIMP CQzControl::GetClassID(CLSID* pClassID) { return GetUserClassID(pClassID); }

STDMETHODIMP CQzControl::Load(LPSTREAM pStm)
{
    if (pStm == NULL)
        return E_POINTER;
    QzSavedState state;
    ULONG cbRead = 0;
    // A short read counts as a failure even when the stream reports success, since the fields
    // would be only partly filled.
    if (FAILED(pStm->Read(&state, sizeof(state), &cbRead)) || cbRead != sizeof(state))
        return E_FAIL;
    // The mark ties the data to one kind of control. Versions below the current one are refused,
    // higher ones are accepted.
    if (state.dwMark != m_dwStateMark || state.wVersion < QZ_STATE_VERSION)
        return E_FAIL;
    // Reached only after all checks on the header, so a foreign stream leaves the control's state
    // alone. The defaults come first and the saved word is applied on top.
    InitState();
    return LoadWord(state.wWord);
}

STDMETHODIMP CQzControl::Save(LPSTREAM pStm, BOOL)
{
    if (pStm == NULL)
        return E_POINTER;
    // The same structure, byte for byte, that Load reads back; GetSizeMax reports its size, so the
    // three must change together.
    QzSavedState state = {m_dwStateMark, QZ_STATE_VERSION, SavedWord()};
    ULONG cbWritten = 0;
    HRESULT hr = pStm->Write(&state, sizeof(state), &cbWritten);
    return FAILED(hr) ? hr : cbWritten == sizeof(state) ? S_OK : STG_E_MEDIUMFULL;
}

STDMETHODIMP CQzControl::GetSizeMax(ULARGE_INTEGER* pcbSize)
{
    if (pcbSize == NULL)
        return E_POINTER;
    pcbSize->QuadPart = sizeof(QzSavedState);
    return S_OK;
}

STDMETHODIMP CQzControl::InitNew()
{
    InitState();
    return S_OK;
}

// ---- IDispatch ---------------------------------------------------------------------------------

STDMETHODIMP CQzControl::GetTypeInfoCount(UINT* pctinfo)
{
    if (pctinfo == NULL)
        return E_POINTER;
    *pctinfo = 0;
    return S_OK;
}

STDMETHODIMP CQzControl::GetIDsOfNames(REFIID, LPOLESTR* rgszNames, UINT cNames, LCID, DISPID* rgDispId)
{
    if (rgszNames == NULL || rgDispId == NULL || cNames == 0)
        return E_INVALIDARG;
    // Every entry starts as unknown, so the caller finds a defined value for the names that are
    // not resolved.
    for (UINT i = 0; i < cNames; i++)
        rgDispId[i] = DISPID_UNKNOWN;
    int nCount = 0;
    const Member* pMembers = Members(&nCount);
    for (int i = 0; i < nCount; i++) {
        // Names compare without regard to case. Entries without a name are skipped here and can be
        // called only by their id.
        if (pMembers[i].pszName != NULL && lstrcmpiW(pMembers[i].pszName, rgszNames[0]) == 0) {
            rgDispId[0] = pMembers[i].id;
            // With more than one name the rest would be named arguments. The member's id is still
            // filled in, but the call reports an unknown name.
            return cNames == 1 ? S_OK : DISP_E_UNKNOWNNAME; // no named arguments
        }
    }
    return DISP_E_UNKNOWNNAME;
}

STDMETHODIMP CQzControl::Invoke(DISPID dispid, REFIID riid, LCID, WORD wFlags, DISPPARAMS* pdp, VARIANT* pvarResult,
                                EXCEPINFO*, UINT* puArgErr)
{
    if (!IsEqualIID(riid, IID_NULL))
        return DISP_E_UNKNOWNINTERFACE;
    if (pdp == NULL)
        return E_INVALIDARG;
    // The test ids are answered here for every control and never looked up in the derived class's
    // table.
    if (dispid >= QZ_TEST_FIRE && dispid <= QZ_TEST_TODAY)
        return InvokeTestMember(dispid, wFlags, pdp, pvarResult, puArgErr);

    int nCount = 0;
    const Member* pMembers = Members(&nCount);
    const Member* pMember = NULL;
    for (int i = 0; i < nCount && pMember == NULL; i++)
        if (pMembers[i].id == dispid)
            pMember = &pMembers[i];
    if (pMember == NULL)
        return DISP_E_MEMBERNOTFOUND;

    // what is asked for: a put, a method call or a get
    bool bPut = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    // Some callers set the method and get flags together because they cannot tell the two apart.
    // The table decides: flags 3 on an entry with kMethod is a method call, on a plain property a
    // get. Even the method flag alone reads a property.
    unsigned kind = 0;
    if (bPut)
        kind = kPut;
    else if ((wFlags & DISPATCH_METHOD) && (pMember->kinds & kMethod))
        kind = kMethod;
    else if (wFlags & (DISPATCH_PROPERTYGET | DISPATCH_METHOD))
        kind = kGet;
    if (kind == 0 || (pMember->kinds & kind) == 0)
        return DISP_E_MEMBERNOTFOUND;
    if (bPut) {
        // By the IDispatch convention a put carries its new value as the single named argument
        // DISPID_PROPERTYPUT. No other named argument is taken.
        if (pdp->cNamedArgs != 1 || pdp->rgdispidNamedArgs == NULL || pdp->rgdispidNamedArgs[0] != DISPID_PROPERTYPUT)
            return DISP_E_PARAMNOTOPTIONAL;
    } else if (pdp->cNamedArgs != 0) {
        return DISP_E_NONAMEDARGS;
    }
    // A put has one argument more than the table lists, the new value. Optional arguments do not
    // exist; the count must match exactly.
    UINT cExpected = (UINT)pMember->nArgs + (bPut ? 1 : 0);
    if (pdp->cArgs != cExpected)
        return DISP_E_BADPARAMCOUNT;

    // arguments in declaration order, coerced to the table's types
    VARIANT args[kMaxArgs + 1];
    // All slots are initialised before the first conversion, so each way out can clear the whole
    // array, including slots never filled.
    for (VARIANT& v : args)
        VariantInit(&v);
    HRESULT hr = S_OK;
    for (int i = 0; i < pMember->nArgs && SUCCEEDED(hr); i++) {
        // The caller's array runs backwards. For a put with two arguments cArgs is 3: argument 0
        // is at position 2, argument 1 at position 1 and the new value at position 0.
        UINT uPos = pdp->cArgs - 1 - (UINT)i;
        hr = VariantChangeType(&args[i], &pdp->rgvarg[uPos], 0, pMember->args[i]);
        if (FAILED(hr) && puArgErr != NULL)
            *puArgErr = uPos;
    }
    if (SUCCEEDED(hr) && bPut) {
        hr = VariantChangeType(&args[pMember->nArgs], &pdp->rgvarg[0], 0, pMember->vtValue);
        if (FAILED(hr) && puArgErr != NULL)
            *puArgErr = 0;
    }
    if (FAILED(hr)) {
        for (VARIANT& v : args)
            VariantClear(&v);
        // Overflow keeps its own code; every other conversion failure is reported as a type
        // mismatch.
        return hr == DISP_E_OVERFLOW ? DISP_E_OVERFLOW : DISP_E_TYPEMISMATCH;
    }

    VARIANT result;
    VariantInit(&result);
    AddRef(); // a call may end in the object's release
    switch (kind) {
    case kPut:
        hr = PutValue(*pMember, args, args[pMember->nArgs]);
        break;
    case kMethod:
        hr = CallMethod(*pMember, args, &result);
        break;
    default:
        hr = GetValue(*pMember, args, &result);
        break;
    }
    // The arguments are freed here, so a handler must copy what it wants to keep.
    for (VARIANT& v : args)
        VariantClear(&v);
    // The result is handed over without a copy and then belongs to the caller, so it is cleared
    // only when nobody takes it.
    if (SUCCEEDED(hr) && pvarResult != NULL)
        *pvarResult = result;
    else
        VariantClear(&result);
    Release();
    return hr;
}

// Serves the test ids for all controls: raise an event, read back what the last one left, count
// the sinks, and set or read today's date. Each case checks flags and argument count itself, as
// the member table is not consulted.
HRESULT CQzControl::InvokeTestMember(DISPID dispid, WORD wFlags, DISPPARAMS* pdp, VARIANT* pvarResult, UINT* puArgErr)
{
    bool bPut = (wFlags & (DISPATCH_PROPERTYPUT | DISPATCH_PROPERTYPUTREF)) != 0;
    VARIANT result;
    VariantInit(&result);
    VARIANT v;
    VariantInit(&v);
    switch (dispid) {
    case QZ_TEST_FIRE: {
        if (bPut)
            return DISP_E_MEMBERNOTFOUND;
        if (pdp->cArgs < 1)
            return DISP_E_BADPARAMCOUNT;
        // The event id is the first argument and therefore the last in the array; the event's own
        // arguments follow it.
        if (FAILED(VariantChangeType(&v, &pdp->rgvarg[pdp->cArgs - 1], 0, VT_I2)))
            return DISP_E_TYPEMISMATCH;
        int nEvents = 0;
        const EventInfo* pEvents = Events(&nEvents);
        const EventInfo* pEvent = NULL;
        for (int i = 0; i < nEvents && pEvent == NULL; i++)
            if (pEvents[i].id == v.iVal)
                pEvent = &pEvents[i];
        if (pEvent == NULL)
            return DISP_E_BADINDEX;
        if (pdp->cArgs != (UINT)pEvent->nArgs + 1)
            return DISP_E_BADPARAMCOUNT;
        VARIANT args[kMaxArgs], values[kMaxArgs];
        HRESULT hr = S_OK;
        for (int i = 0; i < pEvent->nArgs; i++) {
            VariantInit(&args[i]);
            VariantInit(&values[i]);
        }
        for (int i = 0; i < pEvent->nArgs && SUCCEEDED(hr); i++) {
            // Two less than the count, because the event id takes the last position. For an event
            // with two arguments cArgs is 3, and they are found at positions 1 and 0.
            UINT uPos = pdp->cArgs - 2 - (UINT)i;
            hr = VariantChangeType(&values[i], &pdp->rgvarg[uPos], 0, (VARTYPE)(pEvent->args[i] & ~VT_BYREF));
            if (FAILED(hr) && puArgErr != NULL)
                *puArgErr = uPos;
            // A by-reference argument points into values, which outlives the Fire call, so a
            // sink's change lands there. Other arguments are plain copies sharing their contents
            // with values; hence only values is cleared below.
            if (pEvent->args[i] & VT_BYREF) {
                args[i].vt = VT_BYREF | VT_I2;
                args[i].piVal = &values[i].iVal;
            } else {
                args[i] = values[i];
            }
        }
        int nReached = 0;
        if (SUCCEEDED(hr))
            nReached = Fire(pEvent->id, args, pEvent->nArgs);
        for (int i = 0; i < pEvent->nArgs; i++)
            VariantClear(&values[i]);
        if (FAILED(hr))
            return DISP_E_TYPEMISMATCH;
        result.vt = VT_I2;
        // Zero when events are frozen or nobody is connected. Otherwise it counts the sinks
        // called, including those that returned an error.
        result.iVal = (short)nReached;
        break;
    }
    case QZ_TEST_ARG:
        if (bPut)
            return DISP_E_MEMBERNOTFOUND;
        if (pdp->cArgs != 1)
            return DISP_E_BADPARAMCOUNT;
        if (FAILED(VariantChangeType(&v, &pdp->rgvarg[0], 0, VT_I2)))
            return DISP_E_TYPEMISMATCH;
        // An index outside the recorded arguments is no error; the answer is an empty variant.
        if (v.iVal >= 0 && (size_t)v.iVal < m_lastArgs.size())
            VariantCopy(&result, &m_lastArgs[(size_t)v.iVal]);
        break;
    case QZ_TEST_RESULT:
        if (bPut || pdp->cArgs != 0)
            return bPut ? DISP_E_MEMBERNOTFOUND : DISP_E_BADPARAMCOUNT;
        result.vt = VT_I4;
        // The code returned by the sink called last. An event that reached nobody leaves the
        // earlier code in place.
        result.lVal = (long)m_hrLastEvent;
        break;
    case QZ_TEST_SINKS:
        if (bPut || pdp->cArgs != 0)
            return bPut ? DISP_E_MEMBERNOTFOUND : DISP_E_BADPARAMCOUNT;
        result.vt = VT_I2;
        result.iVal = (short)m_sinks.size();
        break;
    case QZ_TEST_TODAY:
        if (bPut) {
            if (pdp->cArgs != 1)
                return DISP_E_BADPARAMCOUNT;
            if (FAILED(VariantChangeType(&v, &pdp->rgvarg[0], 0, VT_I4)))
                return DISP_E_TYPEMISMATCH;
            // Zero or a negative number ends the override, and Today() goes back to TodaySerial().
            // The repaint lets the changed day show.
            m_nTestToday = v.lVal > 0 ? v.lVal : 0;
            Invalidate();
        } else {
            if (pdp->cArgs != 0)
                return DISP_E_BADPARAMCOUNT;
            result.vt = VT_I4;
            result.lVal = Today();
        }
        break;
    default:
        return DISP_E_MEMBERNOTFOUND;
    }
    if (pvarResult != NULL)
        *pvarResult = result;
    else
        VariantClear(&result);
    return S_OK;
}

// ---- events ------------------------------------------------------------------------------------

int CQzControl::Fire(DISPID dispid, VARIANT* args, int nArgs)
{
    // With nobody to call, the record of the last event stays as it was.
    if (m_nFrozen > 0 || m_sinks.empty())
        return 0;
    AddRef(); // a sink may release the control (its dialog ends)
    // The sinks are called from a copy holding its own references, because a handler may connect
    // or disconnect and so change m_sinks. One that disconnects during the event is still called
    // this time; one that connects waits for the next.
    std::vector<IDispatch*> sinks;
    for (Sink& sink : m_sinks) {
        sink.pDispatch->AddRef();
        sinks.push_back(sink.pDispatch);
    }
    // DISPPARAMS take the last argument first
    std::vector<VARIANT> reversed((size_t)nArgs);
    // Plain copies without ownership, so they are not cleared and the caller's args stay valid. A
    // by-reference argument keeps pointing at the caller's variable, so each sink sees the change
    // made by the one before.
    for (int i = 0; i < nArgs; i++)
        reversed[(size_t)i] = args[nArgs - 1 - i];
    DISPPARAMS dp = {nArgs != 0 ? reversed.data() : NULL, NULL, (UINT)nArgs, 0};
    int nReached = 0;
    for (IDispatch* pSink : sinks) {
        EXCEPINFO excepInfo;
        memset(&excepInfo, 0, sizeof(excepInfo));
        m_hrLastEvent = pSink->Invoke(dispid, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &dp, NULL, &excepInfo, NULL);
        // The strings of an exception belong to the caller. They stay null when the sink raised
        // none, which SysFreeString accepts.
        SysFreeString(excepInfo.bstrSource);
        SysFreeString(excepInfo.bstrDescription);
        SysFreeString(excepInfo.bstrHelpFile);
        nReached++;
        pSink->Release();
    }
    // what the sinks left, for the tests
    for (VARIANT& v : m_lastArgs)
        VariantClear(&v);
    m_lastArgs.assign((size_t)nArgs, VARIANT());
    for (int i = 0; i < nArgs; i++) {
        VariantInit(&m_lastArgs[(size_t)i]);
        // The pointer is good only as long as the caller's variable, so the short it points to is
        // recorded by value.
        if (args[i].vt == (VT_BYREF | VT_I2)) {
            m_lastArgs[(size_t)i].vt = VT_I2;
            m_lastArgs[(size_t)i].iVal = *args[i].piVal;
        } else {
            VariantCopy(&m_lastArgs[(size_t)i], &args[i]);
        }
    }
    Release();
    return nReached;
}

STDMETHODIMP CQzControl::FindConnectionPoint(REFIID riid, IConnectionPoint** ppCP)
{
    if (ppCP == NULL)
        return E_POINTER;
    *ppCP = NULL;
    // IDispatch is accepted beside the event interface, for hosts that know only the general one.
    if (!IsEqualIID(riid, m_iidEvents) && !IsEqualIID(riid, IID_IDispatch))
        return CONNECT_E_NOCONNECTION;
    *ppCP = &m_point;
    // The point lives inside the control, so the reference that keeps it alive is taken on the
    // control.
    AddRef();
    return S_OK;
}

STDMETHODIMP CQzControl::CPoint::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IConnectionPoint)) {
        *ppv = static_cast<IConnectionPoint*>(this);
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP CQzControl::CPoint::GetConnectionInterface(IID* pIID)
{
    if (pIID == NULL)
        return E_POINTER;
    *pIID = m_pOwner->m_iidEvents;
    return S_OK;
}

STDMETHODIMP CQzControl::CPoint::GetConnectionPointContainer(IConnectionPointContainer** ppCPC)
{
    if (ppCPC == NULL)
        return E_POINTER;
    *ppCPC = static_cast<IConnectionPointContainer*>(m_pOwner);
    m_pOwner->AddRef();
    return S_OK;
}

STDMETHODIMP CQzControl::CPoint::Advise(IUnknown* pUnkSink, DWORD* pdwCookie)
{
    if (pUnkSink == NULL || pdwCookie == NULL)
        return E_POINTER;
    *pdwCookie = 0;
    IDispatch* pDispatch = NULL;
    // The event interface is tried first, then plain IDispatch, as Fire needs nothing but Invoke.
    if (FAILED(pUnkSink->QueryInterface(m_pOwner->m_iidEvents, (void**)&pDispatch)) &&
        FAILED(pUnkSink->QueryInterface(IID_IDispatch, (void**)&pDispatch)))
        return CONNECT_E_CANNOTCONNECT;
    // The reference gained from the query passes to the list and is given back by Unadvise or the
    // control's destructor.
    Sink sink = {m_pOwner->m_dwNextCookie++, pDispatch};
    m_pOwner->m_sinks.push_back(sink);
    *pdwCookie = sink.dwCookie;
    return S_OK;
}

STDMETHODIMP CQzControl::CPoint::Unadvise(DWORD dwCookie)
{
    std::vector<Sink>& sinks = m_pOwner->m_sinks;
    for (size_t i = 0; i < sinks.size(); i++) {
        if (sinks[i].dwCookie == dwCookie) {
            IDispatch* pDispatch = sinks[i].pDispatch;
            // The entry leaves the list before the release, as releasing runs the sink's code,
            // which may call back and change the list.
            sinks.erase(sinks.begin() + (ptrdiff_t)i);
            pDispatch->Release();
            return S_OK;
        }
    }
    return CONNECT_E_NOCONNECTION;
}

STDMETHODIMP CQzControl::GetGUID(DWORD dwGuidKind, GUID* pGUID)
{
    if (pGUID == NULL)
        return E_POINTER;
    if (dwGuidKind != GUIDKIND_DEFAULT_SOURCE_DISP_IID)
        return E_INVALIDARG;
    *pGUID = m_iidEvents;
    return S_OK;
}

// ---- window ------------------------------------------------------------------------------------

LRESULT CALLBACK CQzControl::StaticWndProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    // The object arrives as the creation parameter and is tied to the window here, so later
    // messages can find it. Clearing the pending flag matters on reactivation: one left from an
    // earlier window would keep Invalidate from ever asking for a paint.
    if (message == WM_NCCREATE) {
        CQzControl* pControl = (CQzControl*)((CREATESTRUCTA*)lParam)->lpCreateParams;
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, (LONG_PTR)pControl);
        pControl->m_hWnd = hWnd;
        pControl->m_bInvalidPending = false;
    }
    CQzControl* pControl = (CQzControl*)GetWindowLongPtrA(hWnd, GWLP_USERDATA);
    // Holds for messages sent before WM_NCCREATE and for those arriving after DestroyControlWindow
    // has cut the link.
    if (pControl == NULL)
        return DefWindowProcA(hWnd, message, wParam, lParam);
    // The window is going without the control's doing, for instance along with its parent. Both
    // directions of the link are cleared, and the message does not reach WindowProc.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0);
        if (pControl->m_hWnd == hWnd)
            pControl->m_hWnd = NULL;
        return DefWindowProcA(hWnd, message, wParam, lParam);
    }
    // Cleared before the painting, so an Invalidate made while painting asks for another paint.
    if (message == WM_PAINT)
        pControl->m_bInvalidPending = false; // (what was invalid is painted now)
    // A handler run from WindowProc may release the last outside reference; the object must last
    // until the call returns.
    pControl->AddRef();
    LRESULT lResult = pControl->WindowProc(message, wParam, lParam);
    pControl->Release();
    return lResult;
}

LRESULT CQzControl::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    HWND hWnd = m_hWnd;
    if (message == WM_ENABLE)
        Invalidate();
    return DefWindowProcA(hWnd, message, wParam, lParam);
}

void CQzControl::DestroyControlWindow()
{
    if (m_hWnd != NULL) {
        // m_hWnd is cleared first, so code run during the destruction finds the control without a
        // window and a second call does nothing.
        HWND hWnd = m_hWnd;
        m_hWnd = NULL;
        SetWindowLongPtrA(hWnd, GWLP_USERDATA, 0); // no message reaches the object any more
        DestroyWindow(hWnd);
    }
}

void CQzControl::Invalidate()
{
    // Many changes in a row cause one request only; the flag stays set until the next WM_PAINT.
    if (m_hWnd != NULL && !m_bInvalidPending) {
        m_bInvalidPending = true;
        InvalidateRect(m_hWnd, NULL, TRUE);
    }
}

void CQzControl::TakeAmbientFont()
{
    if (m_pFont != NULL) {
        m_pFont->Release();
        m_pFont = NULL;
    }
    VARIANT var;
    // The query takes its own reference for m_pFont, so clearing the variant afterwards does not
    // take the font away.
    if (GetAmbient(m_pClientSite, DISPID_AMBIENT_FONT, &var) && (var.vt == VT_DISPATCH || var.vt == VT_UNKNOWN) &&
        var.punkVal != NULL)
        var.punkVal->QueryInterface(IID_IFont, (void**)&m_pFont);
    VariantClear(&var);
}

// The handle belongs to the font object or to the system, so callers must not delete it.
HFONT CQzControl::Font() const
{
    HFONT hFont = NULL;
    if (m_pFont != NULL && SUCCEEDED(m_pFont->get_hFont(&hFont)) && hFont != NULL)
        return hFont;
    return (HFONT)GetStockObject(DEFAULT_GUI_FONT);
}

// An override set through QZ_TEST_TODAY wins over the real date, which makes results that depend
// on today repeatable.
long CQzControl::Today() const { return m_nTestToday > 0 ? m_nTestToday : TodaySerial(); }

VARIANT ShortArg(short n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I2;
    v.iVal = n;
    return v;
}

VARIANT LongArg(long n)
{
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = n;
    return v;
}

} // namespace qz
