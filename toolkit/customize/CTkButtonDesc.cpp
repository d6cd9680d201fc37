/*
 * Manages what a toolbar button descriptor owns: Clone and SetMenuPopupKey both hand their
 * drop-down record to CopyDropDown, and m_bOwnsDropDown tells it and the destructor whether the
 * current record may be deleted.
 */
#include "CTkButtonDesc.h"

#include "CTkToolBar.h"

#include <string.h>

CTkButtonDesc::CTkButtonDesc() : m_nKind(0), m_bOwnsDropDown(0), m_nCmdID(0), m_nImage(0), m_pDropDown(NULL) {}

CTkButtonDesc::~CTkButtonDesc()
{
    if (m_bOwnsDropDown)
        delete m_pDropDown;
}

void CTkButtonDesc::CopyDropDown(const TK_DROPDOWN* pRecord)
{
    // A record that is merely referenced is left alone when it is replaced.
    if (m_bOwnsDropDown)
        delete m_pDropDown;
    m_pDropDown = NULL;
    m_bOwnsDropDown = 0;
    if (pRecord != NULL) {
        m_pDropDown = new TK_DROPDOWN;
        memcpy(m_pDropDown, pRecord, sizeof(TK_DROPDOWN));
        m_bOwnsDropDown = 1;
    }
}

void CTkButtonDesc::SetMenuPopupKey(UINT nKey)
{
    TK_DROPDOWN record;
    memset(&record, 0, sizeof(record));
    record.bCustomizePopup = 1;
    record.nCustomizeKey = (uint32_t)nKey;
    CopyDropDown(&record);
}

BOOL CTkButtonDesc::IsMenuButton() const { return m_pDropDown != NULL && m_pDropDown->bCustomizePopup != 0; }

CTkButtonDesc* CTkButtonDesc::Clone() const
{
    CTkButtonDesc* pClone = new CTkButtonDesc;
    pClone->m_nKind = m_nKind;
    pClone->m_strTitle = m_strTitle;
    pClone->m_nCmdID = m_nCmdID;
    pClone->m_strText = m_strText;
    // CopyIcon makes a separate handle, so original and clone do not share one.
    if (m_iconNormal.m_hIcon != NULL)
        pClone->m_iconNormal = ::CopyIcon(m_iconNormal.m_hIcon);
    pClone->CopyDropDown(m_pDropDown);
    return pClone;
}
