/*
 * Keeps the module's single state record and answers the questions about application, handles and
 * name from it. Resource searches start at the resource handle and fall back to the instance
 * handle.
 */
#include "afx.h"

extern "C" IMAGE_DOS_HEADER __ImageBase;

AFX_MODULE_STATE* AFXAPI AfxGetModuleState()
{
    static AFX_MODULE_STATE s_state = {NULL, (HINSTANCE)&__ImageBase, (HINSTANCE)&__ImageBase, NULL, FALSE, 0, TRUE, NULL};
    return &s_state;
}

CWinApp* AFXAPI AfxGetApp() { return AfxGetModuleState()->m_pCurrentWinApp; }

HINSTANCE AFXAPI AfxGetInstanceHandle() { return AfxGetModuleState()->m_hCurrentInstanceHandle; }

HINSTANCE AFXAPI AfxGetResourceHandle() { return AfxGetModuleState()->m_hCurrentResourceHandle; }

void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource)
{
    if (hInstResource != NULL)
        AfxGetModuleState()->m_hCurrentResourceHandle = hInstResource;
}

// Returns the module that contains the resource, trying the one set by AfxSetResourceHandle first,
// so its resources override those of the instance.
HINSTANCE AFXAPI AfxFindResourceHandle(LPCTSTR lpszName, LPCTSTR lpszType)
{
    HINSTANCE hResource = AfxGetResourceHandle();
    if (hResource != NULL && ::FindResourceA(hResource, lpszName, lpszType) != NULL)
        return hResource;
    HINSTANCE hInstance = AfxGetInstanceHandle();
    // A second search is pointless when both handles are the same module.
    if (hInstance != NULL && hInstance != hResource && ::FindResourceA(hInstance, lpszName, lpszType) != NULL)
        return hInstance;
    // Found in neither: the caller still gets the resource handle, so a result does not prove that
    // the resource exists.
    return hResource;
}

LPCTSTR AFXAPI AfxGetAppName() { return AfxGetModuleState()->m_lpszCurrentAppName; }

AFX_MODULE_STATE* AFXAPI AfxGetStaticModuleState() { return AfxGetModuleState(); }
