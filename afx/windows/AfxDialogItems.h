// The children of a dialog that is being made, and the dialog items found again without asking
// the system. Under Wine every GetDlgItem and every step of a walk over a window's children is a
// request to the server; a dialog's set-up asks for its items and walks its children many times.
#pragma once

#include <windows.h>

#include <vector>

class CWnd;

// While a dialog is made from its template on this thread (CWnd::CreateDlgIndirect, its
// WM_INITDIALOG included), the thread's CBT hook records the child windows made for it, in the
// order they were made (the dialog manager's order, the template's, which is the order of the
// children), with the OLE controls placed among them where the container puts them. One object
// on the stack of CreateDlgIndirect for the time the dialog is made.
class CAfxDialogItemsRecord {
public:
    explicit CAfxDialogItemsRecord(CWnd* pDialog);
    ~CAfxDialogItemsRecord();
    CAfxDialogItemsRecord(const CAfxDialogItemsRecord&) = delete;
    CAfxDialogItemsRecord& operator=(const CAfxDialogItemsRecord&) = delete;

private:
    friend struct CAfxDialogItemsAccess;
    CWnd* m_pDialog;
    // the dialog being made around this one (one made during another's WM_INITDIALOG)
    CAfxDialogItemsRecord* m_pOuter;
    std::vector<HWND> m_children;
};

// The children recorded for hWndDlg, in the order of its children; NULL when it is not being made.
const std::vector<HWND>* AfxGetDialogItemsMade(HWND hWndDlg);
// hWnd, a child of the dialog hWndDlg that is being made, was placed right after hWndAfter
// (HWND_TOP: first) among its children: the record follows (and takes it in when it lacked it).
void AfxDialogItemPlaced(HWND hWndDlg, HWND hWnd, HWND hWndAfter);
// The thread's CBT hook saw hWnd made (HCBT_CREATEWND): a child of a dialog being made goes into
// its record.
void AfxDialogItemMade(HWND hWnd, const CREATESTRUCTA* lpcs);

// The child of hParent with the id nID, as ::GetDlgItem answers: found again without asking the
// system once it was found (each answer is checked before it is used: the window exists, is a
// child of hParent and has that id) and, while the dialog is being made, among the children
// recorded for it (the one child there with that id; with none or several the system answers).
HWND AfxFindDlgItem(HWND hParent, int nID);
