// "Ressourcen Konfiguration": the list of resources (rooms, devices) as one editable column of a
// browse list, with buttons to add and delete rows. The dialog edits a copy of the caller's
// names; after IDOK the caller reads the edited list from m_names.
#pragma once

#include <afxcoll.h>
#include <afxwin.h>

class CBrowserConfigList;

class CResourceConfigDialog : public CDialog {
public:
    CResourceConfigDialog(const CStringList& names, CWnd* pParent);
    ~CResourceConfigDialog() override;

    // A name the program could not read back or offer in its user filter: one holding "[", "]"
    // or the resource mark 0xAE. The first such name of the list, or an empty string.
    static CString FindUnusableName(const CStringList& names);
    // The rows' texts as OK keeps them: each trimmed, blank ones dropped, order and duplicates
    // kept.
    static void CollectNames(CBrowserConfigList& list, CStringList& names);

    CStringList m_names;
    CBrowserConfigList* m_pList;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    afx_msg void OnDestroy();
    afx_msg void OnAddRow();
    afx_msg void OnDeleteRow();
    afx_msg void OnHelp();
    void FillList();
    DECLARE_MESSAGE_MAP()
};
