#include "CDemoDocument.h"

IMPLEMENT_DYNCREATE(CDemoDocument, CDocument)

CDemoDocument::CDemoDocument() : m_nSaveAsked(0)
{
    // the frame that made it deletes it
    m_bAutoDelete = FALSE;
}

BOOL CDemoDocument::SaveModified()
{
    m_nSaveAsked++;
    return TRUE;
}
