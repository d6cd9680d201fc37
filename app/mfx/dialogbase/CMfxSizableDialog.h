// A dialog whose controls follow a table of resize anchors when the user sizes it. Each control
// moves and grows by fixed percentages of the width and height gained over the template's client
// size; the dialog never becomes smaller than that. Every position is computed from the
// rectangles recorded at initialisation, so resizing back restores them exactly.
#pragma once

#include <afxwin.h>

#include "MfxResizeAnchor.h"

class CMfxSizableDialog : public CDialog {
    DECLARE_DYNAMIC(CMfxSizableDialog)
public:
    // The table belongs to the derived dialog (static data); its rectangles are filled in here.
    CMfxSizableDialog(UINT nIDTemplate, MfxResizeAnchor* pAnchors, int nAnchors, CWnd* pParentWnd = NULL);
    virtual ~CMfxSizableDialog();

    virtual BOOL OnInitDialog();

    // The client rectangle recorded at initialisation (all zero before).
    const RECT& GetInitialClientRect() const { return m_rectInitialClient; }

    // Makes the controls of another template (its items laid out in this dialog's units: a part of
    // the dialog made only when it is needed) as the dialog manager makes a template's items: in
    // their order, with the dialog's font, right before the control nBeforeID in the keyboard order
    // (at the end without it). Their anchors are recorded as at initialisation and they are placed
    // for the dialog's present size. FALSE when the template cannot be read or a control not made.
    BOOL CreateTemplateControls(UINT nIDTemplate, int nBeforeID);

protected:
    MfxResizeAnchor* m_pAnchors;
    int m_nAnchors;
    RECT m_rectInitialClient;

    // Records the control's rectangle (client coordinates at the template's size) for its anchor.
    void RecordAnchor(int nAnchor, HWND hControl);
    // The control's place for the dialog's size grown by dx, dy over the template's.
    RECT AnchoredRect(int nAnchor, int dx, int dy) const;

    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg BOOL OnEraseBkgnd(CDC* pDC);
    DECLARE_MESSAGE_MAP()
};
