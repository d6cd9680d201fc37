// A document of the demo's MDI children: it has a title and counts the times it was asked to save.
#pragma once

#include <afxwin.h>

class CDemoDocument : public CDocument {
    DECLARE_DYNCREATE(CDemoDocument)
public:
    CDemoDocument();

    BOOL SaveModified() override;

    int m_nSaveAsked;
};
