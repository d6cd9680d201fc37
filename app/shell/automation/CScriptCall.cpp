/*
 * Turns the first error box a call held back, or else a fallback string, into the dispatch
 * exception that MFC passes to the script.
 */
#include "CScriptCall.h"

#include <afxdisp.h>

#include "CMfxString.h"

void CScriptCall::Fail(UINT nFallbackId)
{
    if (m_boxes.HasError())
        Raise(m_boxes.GetErrorText(), m_boxes.GetErrorId());
    Raise(CMfxString(nFallbackId), nFallbackId);
}

void CScriptCall::FailOnBox()
{
    if (m_boxes.HasError())
        Raise(m_boxes.GetErrorText(), m_boxes.GetErrorId());
}

void CScriptCall::Raise(const CString& strText, UINT nId)
{
    // The code is a WORD, so a larger number becomes 0 and E_FAIL reports the failure.
    COleDispatchException* pError = new COleDispatchException(strText, 0, (WORD)(nId <= 0xFFFF ? nId : 0));
    if (pError->m_wCode == 0)
        pError->m_scError = E_FAIL;
    throw pError;
}
