// The filter bar of the main frame: its three lists, what a choice in them makes the data
// controller filter, the reset of all filters and the list of resources.
#include "CMainFrame.h"

#include "CDataController.h"
#include "CFilterBarChoices.h"
#include "CMfxString.h"
#include "COrvexApp.h"
#include "CResourceConfigDialog.h"
#include "DataStrings.h"
#include "MfxMessageBox.h"
#include "ShellResource.h"
#include "SupportDialogsResource.h"

namespace {

CString AllUsersText() { return CMfxString((UINT)IDS_ALL_USERS); }

void FillUserList(CComboBox& combo, CDataController& controller)
{
    CStringList resources, entries;
    controller.GetResourceNames(resources);
    int nSelect = 0;
    CFilterBarChoices::BuildUserList((controller.GetRights() & CDataController::kRightFilterOthers) != 0,
                                     controller.GetCurrentUser(), controller.GetLinkedApplications(), resources,
                                     AllUsersText(), entries, nSelect);
    combo.ResetContent();
    for (POSITION pos = entries.GetHeadPosition(); pos != NULL;)
        combo.AddString(entries.GetNext(pos));
    combo.SetCurSel(nSelect);
}

void FillFromStrings(CComboBox* pCombo, UINT nFirst, int nCount)
{
    if (pCombo == NULL)
        return;
    pCombo->ResetContent();
    for (int i = 0; i < nCount; i++)
        pCombo->AddString(CMfxString((UINT)(nFirst + i)));
    pCombo->SetCurSel(0);
}

} // namespace

void CMainFrame::InitFilterBar()
{
    CComboBox* pUsers = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_USER);
    CDataController* pController = theApp.GetDataController();
    if (pUsers != NULL && pController != NULL)
        FillUserList(*pUsers, *pController);
    FillFromStrings((CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_APPOINTMENTS), IDS_APPOINTMENT_FILTER_FIRST,
                    CFilterBarChoices::kAppointmentEntries);
    FillFromStrings((CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_TASKS), IDS_TASK_FILTER_FIRST,
                    CFilterBarChoices::kTaskEntries);
    // The controller starts with the user's own entries: the list shows that user, not the
    // first entry it has.
    SelectFilterUser();
}

void CMainFrame::RefillUserFilter()
{
    CComboBox* pUsers = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_USER);
    CDataController* pController = theApp.GetDataController();
    if (pUsers == NULL || pController == NULL)
        return;
    FillUserList(*pUsers, *pController);
    SelectFilterUser();
}

void CMainFrame::SelectFilterUser()
{
    CComboBox* pUsers = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_USER);
    CDataController* pController = theApp.GetDataController();
    if (pUsers == NULL || pController == NULL)
        return;
    // The user's own entry, else the resource's "[®name]"; found whole, so that a filter by
    // "Raum 1" shows its resource entry and "MEIER" never picks a longer name it begins.
    const CString strUser = pController->GetFilterUser();
    int nEntry = pUsers->FindStringExact(-1, strUser.IsEmpty() ? AllUsersText() : strUser);
    if (nEntry == CB_ERR && !strUser.IsEmpty())
        nEntry = pUsers->FindStringExact(-1, CFilterBarChoices::ResourceText(strUser));
    if (nEntry == CB_ERR && !strUser.IsEmpty()) {
        // A user no linked application lists (the user's own name at a start, a link filter's
        // user) joins the names after " < Alle Benutzer >": the list shows the filter in force.
        nEntry = pUsers->InsertString(pUsers->FindStringExact(-1, AllUsersText()) == 0 ? 1 : 0, strUser);
    }
    if (nEntry != CB_ERR)
        pUsers->SetCurSel(nEntry);
}

void CMainFrame::OnUserFilterChosen()
{
    CComboBox* pUsers = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_USER);
    CDataController* pController = theApp.GetDataController();
    if (pUsers == NULL || pController == NULL || pUsers->GetCurSel() == CB_ERR)
        return;
    CString strText;
    pUsers->GetLBText(pUsers->GetCurSel(), strText);
    pController->SetFilterUser(CFilterBarChoices::FilterUserOfText(strText, AllUsersText()));
    UpdateCountPanes();
}

void CMainFrame::OnAppointmentFilterChosen()
{
    CComboBox* pCombo = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_APPOINTMENTS);
    CDataController* pController = theApp.GetDataController();
    if (pCombo == NULL || pController == NULL)
        return;
    int nEntry = pCombo->GetCurSel();
    if (nEntry == CB_ERR)
        return;
    if (nEntry == CFilterBarChoices::kAppointmentAdvanced) {
        const LONG nChanges = pController->GetFilterChanges();
        pController->EditAppointmentFilter();
        // A cancelled dialog changed no filter: the list shows the choice in force again.
        if (pController->GetFilterChanges() != nChanges)
            m_nAppointmentFilterEntry = nEntry;
        else
            pCombo->SetCurSel(m_nAppointmentFilterEntry);
        SelectFilterUser();
        UpdateCountPanes();
        return;
    }
    CFilterBarChoices::AppointmentArgs args;
    if (CFilterBarChoices::GetAppointmentArgs(nEntry, COleDateTime::GetCurrentTime(), args)) {
        pController->SetAppointmentFilter(args.strStatus, args.strPrivate, args.strSeries, args.dtFrom, args.dtTo,
                                          args.bNotStatus);
        m_nAppointmentFilterEntry = nEntry;
    }
    UpdateCountPanes();
}

void CMainFrame::OnTaskFilterChosen()
{
    CComboBox* pCombo = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_TASKS);
    CDataController* pController = theApp.GetDataController();
    if (pCombo == NULL || pController == NULL)
        return;
    int nEntry = pCombo->GetCurSel();
    if (nEntry == CB_ERR)
        return;
    if (nEntry == CFilterBarChoices::kTaskAdvanced) {
        const LONG nChanges = pController->GetFilterChanges();
        pController->EditTaskFilter();
        if (pController->GetFilterChanges() != nChanges)
            m_nTaskFilterEntry = nEntry;
        else
            pCombo->SetCurSel(m_nTaskFilterEntry);
        SelectFilterUser();
        UpdateCountPanes();
        return;
    }
    CFilterBarChoices::TaskArgs args;
    if (CFilterBarChoices::GetTaskArgs(nEntry, COleDateTime::GetCurrentTime(), args)) {
        pController->SetTaskFilter(args.strPrioFrom, args.strPrioTo, args.strState, args.dtFrom, args.dtDueUntil,
                                   args.bNotState);
        m_nTaskFilterEntry = nEntry;
    }
    UpdateCountPanes();
}

void CMainFrame::OnResetFilters()
{
    m_nAppointmentFilterEntry = m_nTaskFilterEntry = 0;
    if (CComboBox* pCombo = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_APPOINTMENTS))
        pCombo->SetCurSel(0);
    if (CComboBox* pCombo = (CComboBox*)m_wndFilterBar.GetDlgItem(IDC_FILTER_TASKS))
        pCombo->SetCurSel(0);
    if (CDataController* pController = theApp.GetDataController())
        pController->ResetFilters();
    SelectFilterUser();
    UpdateCountPanes();
}

void CMainFrame::OnUpdateResetFilters(CCmdUI* pCmdUI)
{
    CDataController* pController = theApp.GetDataController();
    pCmdUI->Enable(pController != NULL && pController->IsFilterSet());
}

void CMainFrame::OnResources()
{
    CDataController* pController = theApp.GetDataController();
    if (pController == NULL)
        return;
    CStringList names(10);
    pController->LoadResourceList(names);
    CResourceConfigDialog dialog(names, this);
    if (dialog.DoModal() != IDOK)
        return;
    // A list the file did not take stays unused: the controller and the filter bar keep the names
    // the file still holds.
    if (pController->SaveResourceList(dialog.m_names) != 0) {
        CString strText;
        strText.Format(CMfxString((UINT)IDS_RESOURCE_SAVE_FAILED), (LPCTSTR)pController->GetResourceFile());
        MfxMessageBoxText(strText, -1, MB_ICONEXCLAMATION, this);
        return;
    }
    pController->SetResourceList(dialog.m_names);
    RefillUserFilter();
}
