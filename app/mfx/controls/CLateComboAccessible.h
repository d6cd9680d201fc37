// What assistive tools see of a late combo box (CLateComboBox): a combo box named by its label,
// whether the system's box inside it is made or not.
//
// The late box answers WM_GETOBJECT for its client with this object, and so does the system's box
// once made (tools that ask it directly, as for its focus). It wraps the system's standard object
// of the system's box when it is made (its parts, places and actions), else of the late window,
// and answers for the box itself: role combo box, name the text of its label (the static text
// before the late box among the dialog's controls, its mnemonic marks taken out: "Betre&ff:"
// names "Betreff:"), shortcut Alt and the label's mnemonic, value the box's text, state collapsed
// or expanded. Everything else is the standard object's.
#pragma once

#include <windows.h>

#include <oleacc.h>

#include <string>

class CLateComboAccessible : public IAccessible {
public:
    // The answer to WM_GETOBJECT (wParam, lParam) sent to hWnd, the late box hBox or its system's
    // box hMade (NULL while not made); 0 for objects other than the client's, or when the system's
    // accessibility library cannot be had.
    static LRESULT Answer(HWND hWnd, HWND hBox, HWND hMade, WPARAM wParam, LPARAM lParam);

    // The label of the box: the text of the static control before it among its siblings with its
    // mnemonic marks taken out, and the mnemonic (0 without one); empty without a label.
    static std::string LabelName(HWND hBox, char* pMnemonic = NULL);

    // The id of IAccessible, {618736E0-3C3D-11CF-810C-00AA00389B71} (the import library's symbol
    // names data of the accessibility library, which not every system's library holds).
    static const IID kAccessibleId;

    // IUnknown
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override;
    STDMETHODIMP_(ULONG) AddRef() override;
    STDMETHODIMP_(ULONG) Release() override;
    // IDispatch (the standard object's)
    STDMETHODIMP GetTypeInfoCount(UINT* pctinfo) override;
    STDMETHODIMP GetTypeInfo(UINT iTInfo, LCID lcid, ITypeInfo** ppTInfo) override;
    STDMETHODIMP GetIDsOfNames(REFIID riid, LPOLESTR* rgszNames, UINT cNames, LCID lcid, DISPID* rgDispId) override;
    STDMETHODIMP Invoke(DISPID dispIdMember, REFIID riid, LCID lcid, WORD wFlags, DISPPARAMS* pDispParams,
                        VARIANT* pVarResult, EXCEPINFO* pExcepInfo, UINT* puArgErr) override;
    // IAccessible
    STDMETHODIMP get_accParent(IDispatch** ppdispParent) override;
    STDMETHODIMP get_accChildCount(long* pcountChildren) override;
    STDMETHODIMP get_accChild(VARIANT varChild, IDispatch** ppdispChild) override;
    STDMETHODIMP get_accName(VARIANT varChild, BSTR* pszName) override;
    STDMETHODIMP get_accValue(VARIANT varChild, BSTR* pszValue) override;
    STDMETHODIMP get_accDescription(VARIANT varChild, BSTR* pszDescription) override;
    STDMETHODIMP get_accRole(VARIANT varChild, VARIANT* pvarRole) override;
    STDMETHODIMP get_accState(VARIANT varChild, VARIANT* pvarState) override;
    STDMETHODIMP get_accHelp(VARIANT varChild, BSTR* pszHelp) override;
    STDMETHODIMP get_accHelpTopic(BSTR* pszHelpFile, VARIANT varChild, long* pidTopic) override;
    STDMETHODIMP get_accKeyboardShortcut(VARIANT varChild, BSTR* pszKeyboardShortcut) override;
    STDMETHODIMP get_accFocus(VARIANT* pvarChild) override;
    STDMETHODIMP get_accSelection(VARIANT* pvarChildren) override;
    STDMETHODIMP get_accDefaultAction(VARIANT varChild, BSTR* pszDefaultAction) override;
    STDMETHODIMP accSelect(long flagsSelect, VARIANT varChild) override;
    STDMETHODIMP accLocation(long* pxLeft, long* pyTop, long* pcxWidth, long* pcyHeight, VARIANT varChild) override;
    STDMETHODIMP accNavigate(long navDir, VARIANT varStart, VARIANT* pvarEndUpAt) override;
    STDMETHODIMP accHitTest(long xLeft, long yTop, VARIANT* pvarChild) override;
    STDMETHODIMP accDoDefaultAction(VARIANT varChild) override;
    STDMETHODIMP put_accName(VARIANT varChild, BSTR szName) override;
    STDMETHODIMP put_accValue(VARIANT varChild, BSTR szValue) override;

private:
    CLateComboAccessible(HWND hBox, IAccessible* pStandard);
    ~CLateComboAccessible();
    CLateComboAccessible(const CLateComboAccessible&) = delete;
    CLateComboAccessible& operator=(const CLateComboAccessible&) = delete;

    LONG m_nRefs;
    HWND m_hBox;
    IAccessible* m_pStandard;
};
