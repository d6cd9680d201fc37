/*
 * Lets dialogs and windows host OLE controls. PreCreateDialog takes the control items out of a
 * dialog template, the dialog is created from what is left, and CreateDlgControls then makes the
 * controls and puts them at their places in the Z order. The _AFX_OCC_DIALOG_INFO passed between
 * these steps owns the reduced template, so it must live until PostCreateDialog deletes it. The
 * remaining methods tie a CWnd to its control site, take sites and containers down, and route
 * control events to handlers in the event sink maps.
 */
#include "COleOccManager.h"
#include "../windows/AfxDialogItems.h"

#include "AfxDispatchCall.h"
#include "CDialogTemplateReader.h"

#include <string.h>

#include <string>

namespace {

// The CLSID of an item whose class is a "{...}" string.
BOOL ItemClassId(const BYTE* pClass, CLSID* pClsid)
{
    // Window class names and ordinals do not start with a brace, so ordinary items leave here
    // without a conversion attempt.
    if (CDialogTemplateReader::ReadWord(pClass) != L'{')
        return FALSE;
    std::wstring strWide;
    // Copies 16-bit units up to the terminating zero; each takes two bytes of the template.
    for (WORD w; (w = CDialogTemplateReader::ReadWord(pClass)) != 0; pClass += 2)
        strWide += (wchar_t)w;
    return SUCCEEDED(::CLSIDFromString(strWide.c_str(), pClsid));
}

// Where an OLE control's saved state is in the DLGINIT data.
struct PersistRecord {
    UINT nID;
    BOOL bFound;
    WORD nMsg;
    const BYTE* pData;
    DWORD dwLen;
};

// Callback run for the DLGINIT records; pContext is the caller's PersistRecord. The first matching
// record wins. Records with other messages, such as list box strings, are passed over even if the
// ID fits. pData is not copied and points into the DLGINIT data.
void FindPersistRecord(void* pContext, WORD nIDC, WORD nMsg, const BYTE* pData, DWORD dwLen)
{
    PersistRecord* pRecord = (PersistRecord*)pContext;
    if (pRecord->bFound || nIDC != pRecord->nID)
        return;
    if (nMsg != WM_OCC_LOADFROMSTREAM && nMsg != WM_OCC_LOADFROMSTORAGE && nMsg != WM_OCC_INITNEW)
        return;
    pRecord->bFound = TRUE;
    pRecord->nMsg = nMsg;
    pRecord->pData = pData;
    pRecord->dwLen = dwLen;
}

} // namespace

void AFXAPI AfxEnableControlContainer(COccManager* pOccManager)
{
    // Made on the first call and kept until the program ends, so the pointer handed over stays
    // valid.
    static COleOccManager s_occManager;
    AfxSetOccManager(pOccManager != NULL ? pOccManager : &s_occManager);
}

BOOL COleOccManager::SplitDialogTemplate(LPCDLGTEMPLATE lpTemplate, _AFX_OCC_DIALOG_INFO* pInfo)
{
    if (lpTemplate == NULL)
        return FALSE;
    const BYTE* pBase = (const BYTE*)lpTemplate;
    CDialogTemplateReader reader(lpTemplate);
    const size_t nCountOffset = reader.GetCountOffset();
    const int nItems = reader.GetItemCount();
    const BYTE* pHeaderEnd = reader.GetHeaderEnd();

    struct Span {
        const BYTE* pStart;
        const BYTE* pEnd;
    };
    std::vector<Span> keep;
    CDialogTemplateReader::Item read;
    // i counts all items, kept or taken out, so nIndex is the position in the original template.
    // CreateDlgControls relies on that to interleave the two groups again.
    for (int i = 0; reader.NextItem(read); i++) {
        _AFX_OCC_DIALOG_INFO::Item item;
        item.nIndex = i;
        item.dwStyle = read.dwStyle;
        item.dwExStyle = read.dwExStyle;
        item.rect = read.rect;
        item.nID = read.nID;
        if (ItemClassId(read.pClass, &item.clsid)) {
            item.strText = CDialogTemplateReader::FieldText(read.pText);
            pInfo->items.push_back(item);
        } else {
            keep.push_back({read.pStart, read.pEnd});
        }
    }
    pInfo->nTemplateItems = nItems;

    // The header with the new count, then the other items, each starting on a DWORD.
    std::vector<BYTE>& out = pInfo->newTemplate;
    out.assign(pBase, pHeaderEnd);
    // The copied header still has the old item count, which must match the items that follow or
    // the dialog manager would read past them.
    WORD nKept = (WORD)keep.size();
    memcpy(out.data() + nCountOffset, &nKept, sizeof(nKept));
    for (const Span& span : keep) {
        // Rounds up to a multiple of four and fills with zeros: a size of 58 becomes (58 + 3) & ~3
        // = 60, so two bytes are added. The dialog manager expects items on such boundaries.
        out.resize((out.size() + 3) & ~(size_t)3, 0);
        out.insert(out.end(), span.pStart, span.pEnd);
    }
    return TRUE;
}

// There are three outcomes. An unreadable template gives NULL for both results; a template without
// OLE controls gives a NULL info and the original template; otherwise the new template points into
// the returned info and is valid only as long as that exists.
_AFX_OCC_DIALOG_INFO* COleOccManager::PreCreateDialog(LPCDLGTEMPLATE lpTemplate, LPCDLGTEMPLATE* plpNewTemplate)
{
    _AFX_OCC_DIALOG_INFO* pInfo = new _AFX_OCC_DIALOG_INFO;
    if (!SplitDialogTemplate(lpTemplate, pInfo)) {
        delete pInfo;
        *plpNewTemplate = NULL;
        return NULL;
    }
    if (pInfo->items.empty()) {
        delete pInfo;
        *plpNewTemplate = lpTemplate;
        return NULL;
    }
    *plpNewTemplate = (LPCDLGTEMPLATE)pInfo->newTemplate.data();
    return pInfo;
}

void COleOccManager::PostCreateDialog(_AFX_OCC_DIALOG_INFO* pOccDialogInfo) { delete pOccDialogInfo; }

BOOL COleOccManager::CreateDlgControls(CWnd* pWndParent, LPCTSTR lpszResourceName, _AFX_OCC_DIALOG_INFO* pInfo)
{
    if (pInfo == NULL || pInfo->items.empty())
        return TRUE;
    if (!pWndParent->InitControlContainer())
        return FALSE;
    DWORD cbDlgInit = 0;
    const void* pDlgInit = AfxFindDlgInit(lpszResourceName, &cbDlgInit);

    // The dialog manager made the other items in template order: the dialog's children in Z
    // order. Each OLE control goes right after the item before it in the template. A dialog being
    // made has them in its record (AfxGetDialogItemsMade); else the children are walked only as
    // far as the last OLE control needs (each step is a request to the server under Wine), one
    // step ahead of the controls inserted behind them.
    const HWND hWndDlg = pWndParent->m_hWnd;
    const std::vector<HWND>* pRecorded = AfxGetDialogItemsMade(hWndDlg);
    // A copy, so that nMade keeps its meaning even if the record changes while controls are being
    // created and placed.
    const std::vector<HWND> made = pRecorded != NULL ? *pRecorded : std::vector<HWND>();
    size_t nMade = 0;
    HWND hWndNextChild = pRecorded != NULL ? (made.empty() ? NULL : made[0]) : ::GetWindow(hWndDlg, GW_CHILD);
    HWND hWndPrevious = HWND_TOP;
    size_t nNextOle = 0;
    for (int i = 0; i < pInfo->nTemplateItems && nNextOle < pInfo->items.size(); i++) {
        // For a template of button, OLE A, edit, OLE B: item 0 makes the button the previous
        // window and steps on to the edit, A goes after the button and becomes the previous
        // window, item 2 makes the edit the previous one, and B goes after the edit.
        if (pInfo->items[nNextOle].nIndex != i) {
            if (hWndNextChild != NULL) {
                hWndPrevious = hWndNextChild;
                if (pRecorded != NULL)
                    hWndNextChild = ++nMade < made.size() ? made[nMade] : NULL;
                else
                    hWndNextChild = ::GetWindow(hWndNextChild, GW_HWNDNEXT);
            }
            continue;
        }
        const _AFX_OCC_DIALOG_INFO::Item& item = pInfo->items[nNextOle++];
        RECT rect = item.rect;
        ::MapDialogRect(pWndParent->m_hWnd, &rect);
        PersistRecord record = {item.nID, FALSE, 0, NULL, 0};
        if (pDlgInit != NULL)
            AfxForEachDlgInitRecord(pDlgInit, cbDlgInit, &FindPersistRecord, &record);
        // A WM_OCC_INITNEW record carries no saved state, so such a control is created like one
        // without a record, with NULL data and length zero.
        BOOL bState = record.bFound && record.nMsg != WM_OCC_INITNEW;
        COleControlSite* pSite = NULL;
        if (!pWndParent->m_pCtrlCont->CreateControlFromData(
                NULL, item.clsid, item.strText, item.dwStyle, &rect, item.nID, bState ? record.pData : NULL,
                bState ? record.dwLen : 0, record.bFound && record.nMsg == WM_OCC_LOADFROMSTORAGE, &pSite))
            return FALSE;
        ::SetWindowPos(pSite->m_hWnd, hWndPrevious, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        AfxDialogItemPlaced(hWndDlg, pSite->m_hWnd, hWndPrevious);
        // Two OLE controls in a row keep their template order, since the second is placed behind
        // the first.
        hWndPrevious = pSite->m_hWnd;
    }
    return TRUE;
}

// Links a CWnd to the site of the control whose window it wraps. Nothing changes if the parent has
// no permanent CWnd or no control container, or if no site matches the window.
void COleOccManager::AttachControlSite(CWnd* pWnd)
{
    HWND hWnd = pWnd->m_hWnd;
    HWND hWndParent = hWnd != NULL ? ::GetParent(hWnd) : NULL;
    CWnd* pParent = hWndParent != NULL ? CWnd::FromHandlePermanent(hWndParent) : NULL;
    if (pParent == NULL || pParent->m_pCtrlCont == NULL)
        return;
    COleControlSite* pSite = pParent->m_pCtrlCont->FindSite(hWnd);
    if (pSite != NULL)
        pWnd->m_pCtrlSite = pSite;
}

BOOL COleOccManager::DestroyControl(CWnd* pWnd)
{
    COleControlSite* pSite = pWnd->m_pCtrlSite;
    if (pSite == NULL)
        return FALSE;
    HWND hWnd = pWnd->m_hWnd;
    // Cleared first, so that code run while the control goes down does not find the site through
    // this window.
    pWnd->m_pCtrlSite = NULL;
    // The control destroys its window; a subclassed CWnd is detached by that (and may delete
    // itself), so it is found again through the map before it is touched.
    pSite->DestroyControl();
    CWnd* pStill = hWnd != NULL ? CWnd::FromHandlePermanent(hWnd) : NULL;
    // pStill is only compared with pWnd until the match shows that the object still exists. Detach
    // then drops a handle whose window is gone.
    if (pStill == pWnd && !::IsWindow(hWnd))
        pWnd->Detach();
    return TRUE;
}

void COleOccManager::OnContainerDestroy(CWnd* pWnd)
{
    COleControlContainer* pCtrlCont = pWnd->m_pCtrlCont;
    // The pointer and the flag go before the delete, so that anything called from the container's
    // destructor sees a window without a container.
    pWnd->m_pCtrlCont = NULL;
    pWnd->m_nFlags &= ~WF_OLECTLCONTAINER;
    delete pCtrlCont;
}

BOOL COleOccManager::OnEvent(CCmdTarget* pCmdTarget, UINT idCtrl, AFX_EVENT* pEvent, AFX_CMDHANDLERINFO* pHandlerInfo)
{
    if (pEvent == NULL || pEvent->m_eventKind != AFX_EVENT::event)
        return FALSE;
    // Searches from the class's own map towards its bases, so an entry in a derived class hides
    // one for the same control and dispid in a base. An entry without a function ends each map.
    for (const AFX_EVENTSINKMAP* pMap = pCmdTarget->GetEventSinkMap(); pMap != NULL; pMap = (*pMap->pfnGetBaseMap)()) {
        for (const AFX_EVENTSINKMAP_ENTRY* pEntry = pMap->lpEntries; pEntry->pfn != NULL; pEntry++) {
            if (pEntry->nCtlID != idCtrl || pEntry->dispid != pEvent->m_dispid)
                continue;
            // With pHandlerInfo the caller is just asking whether a handler exists: it is reported
            // but not run.
            if (pHandlerInfo != NULL) {
                pHandlerInfo->pTarget = pCmdTarget;
                pHandlerInfo->pmf = NULL;
                return TRUE;
            }
            CDispatchArgs args;
            HRESULT hr = args.Prepare(pEntry->lpszParams, 0, pEvent->m_pDispParams, pEvent->m_puArgError);
            if (FAILED(hr)) {
                // The event counts as handled although it failed, which ends the search; the
                // failure travels in m_hResult.
                pEvent->m_hResult = hr;
                return TRUE;
            }
            BOOL bHandled = FALSE;
            hr = AfxCallCatching([&] { bHandled = (*pEntry->pfn)(pCmdTarget, args.GetArgs()); }, pEvent->m_pExcepInfo,
                                 TRUE);
            if (FAILED(hr)) {
                pEvent->m_hResult = hr;
                return TRUE;
            }
            // By-reference arguments are written back after the handler has returned normally; an
            // exception leaves above without it.
            args.WriteBack();
            if (!bHandled)
                return FALSE;
            pEvent->m_hResult = S_OK;
            return TRUE;
        }
    }
    return FALSE;
}
