// The class object of an in-process server library registered for the process
// (CoRegisterClassObject), so that a test or benchmark creates its controls without a registration
// in the registry. Kept to the header so that programs without the rest of the test support (the
// benchmarks) use it too.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace afxtest {

class CServedClassObject {
public:
    CServedClassObject() = default;
    CServedClassObject(const CServedClassObject&) = delete;
    CServedClassObject& operator=(const CServedClassObject&) = delete;
    ~CServedClassObject() { Revoke(); }

    // Loads the library and registers its class object of the class id; FALSE when either fails.
    BOOL Serve(const char* pszDll, const CLSID& clsid)
    {
        m_hModule = LoadLibraryA(pszDll);
        auto pfnGet = m_hModule != NULL
                          ? (HRESULT(WINAPI*)(REFCLSID, REFIID, void**))GetProcAddress(m_hModule, "DllGetClassObject")
                          : NULL;
        IUnknown* pFactory = NULL;
        if (pfnGet == NULL || FAILED(pfnGet(clsid, IID_IClassFactory, (void**)&pFactory)))
            return FALSE;
        const HRESULT hr =
            CoRegisterClassObject(clsid, pFactory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &m_dwCookie);
        pFactory->Release();
        return SUCCEEDED(hr);
    }

    void Revoke()
    {
        if (m_dwCookie != 0)
            CoRevokeClassObject(m_dwCookie);
        m_dwCookie = 0;
    }

    // The library loaded by Serve (it stays loaded), for its own exports.
    HMODULE Module() const { return m_hModule; }

private:
    HMODULE m_hModule = NULL;
    DWORD m_dwCookie = 0;
};

} // namespace afxtest
