// One toolbar button as the customization sees it: what a drag carries from a bar or from the
// commands page to a bar. Kind 0 is a command button; kind 1 holds the place of a control
// attached to the bar (a separator that carries the control's command id).
#pragma once

#include <afxwin.h>

#include "CTkIconHolder.h"

struct TK_DROPDOWN;

class CTkButtonDesc {
public:
    CTkButtonDesc();
    virtual ~CTkButtonDesc();

    // A new descriptor of the same kind with title, command, text, a copy of the normal icon and
    // an owned copy of the drop-down record; the image field and the other icons stay empty.
    virtual CTkButtonDesc* Clone() const;

    // Takes an owned copy of a record (NULL: none).
    void CopyDropDown(const TK_DROPDOWN* pRecord);
    // Whether the record makes this a menu button (its popup comes from the menu bar).
    BOOL IsMenuButton() const;
    // Makes this a menu button: an owned record whose key finds the popup through the customize
    // manager's command-popup hook (the menu bar's key of the item).
    void SetMenuPopupKey(UINT nKey);

    CString m_strTitle;
    int m_nKind;            // 0 command button, 1 control placeholder
    int m_bOwnsDropDown;    // the descriptor deletes its record
    UINT m_nCmdID;
    int m_nImage;           // kind 1: the placeholder's width
    CString m_strText;      // the text shown on the button; empty for an image-only button
    CTkIconHolder m_iconNormal;
    CTkIconHolder m_iconDisabled;
    CTkIconHolder m_iconHot;
    TK_DROPDOWN* m_pDropDown;

private:
    CTkButtonDesc(const CTkButtonDesc&) = delete;
    CTkButtonDesc& operator=(const CTkButtonDesc&) = delete;
};
