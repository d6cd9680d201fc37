/*
 * Finds the application object and its controller by run-time casts, giving NULL when either is
 * missing.
 */
#include "CDataApplication.h"

#include "CDataController.h"

CDataApplication::~CDataApplication() {}

// Casts across sibling base classes, which static_cast cannot do.
CDataApplication* CDataApplication::Get() { return dynamic_cast<CDataApplication*>(AfxGetApp()); }

CDataController* CDataApplication::Controller()
{
    CDataApplication* pApp = Get();
    return pApp != NULL ? pApp->GetDataController() : NULL;
}

CDataController* CDataApplication::GetDataController() { return dynamic_cast<CDataController*>(GetUserSource()); }
