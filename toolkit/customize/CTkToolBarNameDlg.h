// The dialog that names a toolbar of the user's own ("Neue Symbolleiste"): for a new bar it
// proposes "Angepaßt <n>" with the lowest counter no bar of the frame carries as its title, and
// chooses the bar's control id, the lowest of 0xE800..0xE8FE no control bar of the frame uses. It
// refuses an empty name and a name another bar carries (letter case counts); a name equal to the
// previous one (a rename that keeps the name) is always accepted.
//
// The caller sets m_strName before DoModal (empty: propose one; a bar's title for a rename) and
// reads m_strName and m_nBarID after IDOK. IDCANCEL also comes when no name or id is left.
#pragma once

#include <afxwin.h>

#include "CTkEdit.h"

class CTkToolBarNameDlg : public CDialog {
public:
    // pParentWnd: the window the dialog belongs to (NULL: the frame); the customize sheet's page
    // passes itself, so that the dialog is owned by the sheet, which lets input through to it.
    explicit CTkToolBarNameDlg(CFrameWnd* pFrame, CWnd* pParentWnd = NULL);
    ~CTkToolBarNameDlg() override;

    // Puts the proposal into m_strName; FALSE (name unchanged) when every counter up to 254 names
    // a bar already.
    BOOL ProposeName();
    // Whether m_strName can be taken: 0, or the string id of the message that refuses it
    // (IDS_TK_EMPTY_BAR_NAME, IDS_TK_BAR_NAME_TAKEN, IDS_TK_BAR_LIMIT). *pnID gets the id of a new
    // bar when the name can be taken.
    UINT CheckName(UINT* pnID) const;

    CTkEdit m_editName;
    CString m_strName;
    UINT m_nBarID;
    CString m_strPrevious;
    CFrameWnd* m_pFrame;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    // The message box of the dialog (MB_ICONHAND), text from the string id (%s: the name).
    void ShowRefusal(UINT nIDText);
};
