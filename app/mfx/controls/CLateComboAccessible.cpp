/*
 * Answers accessibility requests for a combo box by wrapping the system's standard object. Answer
 * builds the wrapper, has the library turn it into a message result and drops its own reference;
 * from then on the client's references keep it alive. For CHILDID_SELF the name, value and
 * shortcut are read anew from the box's window or its label on each call, the role is fixed, and
 * the state is the standard object's with some bits corrected. Other requests go unchanged to the
 * standard object, which the wrapper owns until its destructor.
 */
#include "CLateComboAccessible.h"

#include <string.h>

namespace {

// The system's accessibility library, loaded when a tool first asks (the program does not load it
// at its start: most sessions have no tool that asks).
struct AccessibilityLibrary {
    typedef HRESULT(WINAPI* CreateFn)(HWND, LONG, REFIID, void**);
    typedef LRESULT(WINAPI* ResultFn)(REFIID, WPARAM, LPUNKNOWN);
    CreateFn pfnCreateStandard = NULL;
    ResultFn pfnResultFromObject = NULL;

    AccessibilityLibrary()
    {
        // The module is not freed again: the two function pointers are valid only while the
        // library stays loaded.
        if (HMODULE hModule = ::LoadLibraryA("oleacc.dll")) {
            pfnCreateStandard = (CreateFn)::GetProcAddress(hModule, "CreateStdAccessibleObject");
            pfnResultFromObject = (ResultFn)::GetProcAddress(hModule, "LresultFromObject");
        }
    }
    bool IsThere() const { return pfnCreateStandard != NULL && pfnResultFromObject != NULL; }
};

// Built on the first call and kept; a failed load is kept too, so it is not tried again.
const AccessibilityLibrary& Library()
{
    static const AccessibilityLibrary s_library;
    return s_library;
}

bool IsSelf(const VARIANT& varChild) { return varChild.vt == VT_I4 && varChild.lVal == CHILDID_SELF; }

// S_FALSE with a NULL string tells the client that there is no such text. Otherwise the caller
// owns the string and frees it with SysFreeString.
HRESULT NewText(const std::string& text, BSTR* pText)
{
    if (pText == NULL)
        return E_POINTER;
    *pText = NULL;
    if (text.empty())
        return S_FALSE;
    // The length is passed without the terminator, so nWide counts characters only;
    // SysAllocStringLen adds the closing zero itself.
    const int nWide = ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), NULL, 0);
    *pText = ::SysAllocStringLen(NULL, (UINT)nWide);
    if (*pText == NULL)
        return E_OUTOFMEMORY;
    ::MultiByteToWideChar(CP_ACP, 0, text.c_str(), (int)text.size(), *pText, nWide);
    return S_OK;
}

// A static control that shows a text (not a picture, a frame or a line).
bool IsTextLabel(HWND hWnd)
{
    char szClass[16] = "";
    ::GetClassNameA(hWnd, szClass, sizeof szClass);
    if (lstrcmpiA(szClass, "Static") != 0)
        return false;
    // The type is a number in the low bits, not a set of flags: left, centre and right are 0 to 2,
    // while 3 is already an icon.
    const DWORD dwType = (DWORD)::GetWindowLongA(hWnd, GWL_STYLE) & SS_TYPEMASK;
    return dwType <= SS_RIGHT || dwType == SS_SIMPLE || dwType == SS_LEFTNOWORDWRAP;
}

} // namespace

const IID CLateComboAccessible::kAccessibleId = {0x618736E0, 0x3C3D, 0x11CF, {0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71}};

LRESULT CLateComboAccessible::Answer(HWND hWnd, HWND hBox, HWND hMade, WPARAM wParam, LPARAM lParam)
{
    (void)hWnd;
    // The object id is a 32-bit number: OBJID_CLIENT is -4, and the cast lets it match also when a
    // 64-bit lParam arrives as 0xFFFFFFFC.
    if ((LONG)lParam != OBJID_CLIENT || !Library().IsThere())
        return 0;
    IAccessible* pStandard = NULL;
    if (FAILED(Library().pfnCreateStandard(hMade != NULL ? hMade : hBox, OBJID_CLIENT, kAccessibleId,
                                           (void**)&pStandard)) ||
        pStandard == NULL)
        return 0;
    CLateComboAccessible* pObject = new CLateComboAccessible(hBox, pStandard);
    const LRESULT lResult = Library().pfnResultFromObject(kAccessibleId, wParam, (IAccessible*)pObject);
    // The library takes references of its own for the result, so giving up the constructor's
    // leaves the object to the client. If the call failed, the object is deleted here, and the
    // standard object released with it.
    pObject->Release();
    return lResult;
}

std::string CLateComboAccessible::LabelName(HWND hBox, char* pMnemonic)
{
    if (pMnemonic != NULL)
        *pMnemonic = '\0';
    HWND hLabel = ::GetWindow(hBox, GW_HWNDPREV);
    if (hLabel == NULL || !IsTextLabel(hLabel))
        return std::string();
    char szText[256] = "";
    ::GetWindowTextA(hLabel, szText, sizeof szText);
    // With SS_NOPREFIX the control shows each & as it stands, so there is no mnemonic to find.
    if ((::GetWindowLongA(hLabel, GWL_STYLE) & SS_NOPREFIX) != 0)
        return szText;
    // "&&" shows one "&"; "&x" underlines x, the mnemonic.
    std::string name;
    for (const char* p = szText; *p != '\0'; ++p) {
        if (*p != '&') {
            name += *p;
            continue;
        }
        if (p[1] == '\0')
            break;
        ++p;
        // The first mark wins: "&Sales && &Tax" gives the name "Sales & Tax" and the mnemonic S.
        if (*p != '&' && pMnemonic != NULL && *pMnemonic == '\0')
            *pMnemonic = *p;
        name += *p;
    }
    return name;
}

// Takes over the caller's reference to pStandard, which stays the same for the wrapper's lifetime:
// one built before the system's box is made goes on with the late window's standard object.
CLateComboAccessible::CLateComboAccessible(HWND hBox, IAccessible* pStandard)
    : m_nRefs(1), m_hBox(hBox), m_pStandard(pStandard)
{
}

CLateComboAccessible::~CLateComboAccessible() { m_pStandard->Release(); }

STDMETHODIMP CLateComboAccessible::QueryInterface(REFIID riid, void** ppv)
{
    if (ppv == NULL)
        return E_POINTER;
    if (IsEqualIID(riid, IID_IUnknown) || IsEqualIID(riid, IID_IDispatch) || IsEqualIID(riid, kAccessibleId)) {
        *ppv = (IAccessible*)this;
        AddRef();
        return S_OK;
    }
    *ppv = NULL;
    return E_NOINTERFACE;
}

STDMETHODIMP_(ULONG) CLateComboAccessible::AddRef() { return (ULONG)::InterlockedIncrement(&m_nRefs); }

STDMETHODIMP_(ULONG) CLateComboAccessible::Release()
{
    // The count is answered from this local value, as m_nRefs is gone after the delete.
    const LONG nRefs = ::InterlockedDecrement(&m_nRefs);
    if (nRefs == 0)
        delete this;
    return (ULONG)nRefs;
}

STDMETHODIMP CLateComboAccessible::GetTypeInfoCount(UINT* pctinfo) { return m_pStandard->GetTypeInfoCount(pctinfo); }

STDMETHODIMP CLateComboAccessible::GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo)
{
    return m_pStandard->GetTypeInfo(iTInfo, lcid, ppTInfo);
}

STDMETHODIMP CLateComboAccessible::GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid,
                                                 DISPID* rgDispId)
{
    return m_pStandard->GetIDsOfNames(riid, rgszNames, cNames, lcid, rgDispId);
}

STDMETHODIMP CLateComboAccessible::Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags,
                                          DISPPARAMS* pDispParams, VARIANT* pVarResult, EXCEPINFO* pExcepInfo,
                                          UINT* puArgErr)
{
    return m_pStandard->Invoke(dispIdMember, riid, lcid, wFlags, pDispParams, pVarResult, pExcepInfo, puArgErr);
}

STDMETHODIMP CLateComboAccessible::get_accParent(IDispatch** ppdispParent)
{
    return m_pStandard->get_accParent(ppdispParent);
}

// Count, children, navigation and hit test all come from the standard object, so the child ids a
// client gets from one fit the others.
STDMETHODIMP CLateComboAccessible::get_accChildCount(long* pcountChildren)
{
    return m_pStandard->get_accChildCount(pcountChildren);
}

STDMETHODIMP CLateComboAccessible::get_accChild(VARIANT varChild, IDispatch** ppdispChild)
{
    return m_pStandard->get_accChild(varChild, ppdispChild);
}

STDMETHODIMP CLateComboAccessible::get_accName(VARIANT varChild, BSTR* pszName)
{
    if (!IsSelf(varChild))
        return m_pStandard->get_accName(varChild, pszName);
    return NewText(LabelName(m_hBox), pszName);
}

STDMETHODIMP CLateComboAccessible::get_accValue(VARIANT varChild, BSTR* pszValue)
{
    if (!IsSelf(varChild))
        return m_pStandard->get_accValue(varChild, pszValue);
    // (the box's text, an empty one too: a combo box always has a value)
    const int nLength = ::GetWindowTextLengthA(m_hBox);
    // One more for the terminator GetWindowTextA writes: "Abc" has length 3, takes a buffer of 4
    // and is cut back to the 3 characters copied.
    std::string text((size_t)(nLength > 0 ? nLength : 0) + 1, '\0');
    text.resize((size_t)::GetWindowTextA(m_hBox, &text[0], (int)text.size()));
    // NewText would answer S_FALSE for an empty text, so that case is handled below; a NULL
    // pointer still goes to it for E_POINTER.
    if (!text.empty() || pszValue == NULL)
        return NewText(text, pszValue);
    *pszValue = ::SysAllocString(L"");
    return *pszValue != NULL ? S_OK : E_OUTOFMEMORY;
}

STDMETHODIMP CLateComboAccessible::get_accDescription(VARIANT varChild, BSTR* pszDescription)
{
    return m_pStandard->get_accDescription(varChild, pszDescription);
}

STDMETHODIMP CLateComboAccessible::get_accRole(VARIANT varChild, VARIANT* pvarRole)
{
    if (!IsSelf(varChild))
        return m_pStandard->get_accRole(varChild, pvarRole);
    if (pvarRole == NULL)
        return E_POINTER;
    pvarRole->vt = VT_I4;
    pvarRole->lVal = ROLE_SYSTEM_COMBOBOX;
    return S_OK;
}

STDMETHODIMP CLateComboAccessible::get_accState(VARIANT varChild, VARIANT* pvarState)
{
    const HRESULT hr = m_pStandard->get_accState(varChild, pvarState);
    if (!IsSelf(varChild) || FAILED(hr) || pvarState == NULL || pvarState->vt != VT_I4)
        return hr;
    LONG& nState = pvarState->lVal;
    // Both bits are cleared first so that just one of them is set afterwards. Asking for the
    // dropped state does not make the system's box: a late box not yet made answers FALSE itself
    // and shows as collapsed.
    nState &= ~(STATE_SYSTEM_COLLAPSED | STATE_SYSTEM_EXPANDED);
    nState |= ::SendMessageA(m_hBox, CB_GETDROPPEDSTATE, 0, 0) ? STATE_SYSTEM_EXPANDED : STATE_SYSTEM_COLLAPSED;
    if (::IsWindowEnabled(m_hBox))
        nState |= STATE_SYSTEM_FOCUSABLE;
    return hr;
}

STDMETHODIMP CLateComboAccessible::get_accHelp(VARIANT varChild, BSTR* pszHelp)
{
    return m_pStandard->get_accHelp(varChild, pszHelp);
}

STDMETHODIMP CLateComboAccessible::get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic)
{
    return m_pStandard->get_accHelpTopic(pszHelpFile, varChild, pidTopic);
}

STDMETHODIMP CLateComboAccessible::get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut)
{
    if (!IsSelf(varChild))
        return m_pStandard->get_accKeyboardShortcut(varChild, pszKeyboardShortcut);
    char cMnemonic = '\0';
    LabelName(m_hBox, &cMnemonic);
    // The letter keeps its case from the label: "Betre&ff:" gives "Alt+f". Without a mnemonic the
    // empty text makes NewText answer S_FALSE.
    return NewText(cMnemonic != '\0' ? std::string("Alt+") + cMnemonic : std::string(), pszKeyboardShortcut);
}

STDMETHODIMP CLateComboAccessible::get_accFocus(VARIANT* pvarChild) { return m_pStandard->get_accFocus(pvarChild); }

STDMETHODIMP CLateComboAccessible::get_accSelection(VARIANT* pvarChildren)
{
    return m_pStandard->get_accSelection(pvarChildren);
}

STDMETHODIMP CLateComboAccessible::get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction)
{
    return m_pStandard->get_accDefaultAction(varChild, pszDefaultAction);
}

STDMETHODIMP CLateComboAccessible::accSelect(long flagsSelect, VARIANT varChild)
{
    return m_pStandard->accSelect(flagsSelect, varChild);
}

STDMETHODIMP CLateComboAccessible::accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight,
                                               VARIANT varChild)
{
    return m_pStandard->accLocation(pxLeft, pyTop, pcxWidth, pcyHeight, varChild);
}

STDMETHODIMP CLateComboAccessible::accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt)
{
    return m_pStandard->accNavigate(navDir, varStart, pvarEndUpAt);
}

STDMETHODIMP CLateComboAccessible::accHitTest(long xLeft, long yTop, VARIANT* pvarChild)
{
    return m_pStandard->accHitTest(xLeft, yTop, pvarChild);
}

STDMETHODIMP CLateComboAccessible::accDoDefaultAction(VARIANT varChild)
{
    return m_pStandard->accDoDefaultAction(varChild);
}

// No name is stored here: for the box itself get_accName reads the label on each request, whatever
// the standard object does with this one.
STDMETHODIMP CLateComboAccessible::put_accName(VARIANT varChild, BSTR szName)
{
    return m_pStandard->put_accName(varChild, szName);
}

STDMETHODIMP CLateComboAccessible::put_accValue(VARIANT varChild, BSTR szValue)
{
    return m_pStandard->put_accValue(varChild, szValue);
}
