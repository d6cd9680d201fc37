// The modal dialog in which one to-do is created or edited: subject, partner, private flag, start
// date, due date and due time, reminder with its lead time, state, priority and percent done, the
// notes, and for a new to-do the users it is made for.
//
// It is the appointment dialog with its own template (163) and pages ("Termin", "Benutzer"): the
// record handling, the notes editor, the users page, the reminder fields and the final checks of
// OK are the appointment dialog's. The dates live in the record's series as for an appointment:
// the start date in its start date, the due date in its end date, the due time in its start
// minute. A refused OK followed by Cancel leaves the caller's record as it was.
#pragma once

#include "CAppointmentDialog.h"

class CTodoDialog : public CAppointmentDialog {
    DECLARE_DYNAMIC(CTodoDialog)
public:
    enum { kAnchorRows = 27 };
    // The highest percentage; OK stores at most this.
    enum { kMaxPercent = 100 };

    // pRecord: the record to edit (NULL: a fresh one). nIDTemplate, pAnchors and nAnchors as for
    // the appointment dialog (NULL and 0: the to-do's 27 anchors).
    CTodoDialog(CDataAppointment* pRecord, CWnd* pParent, BOOL bNew, UINT nIDTemplate = 163,
                MfxResizeAnchor* pAnchors = NULL, int nAnchors = 0);

    BOOL OnInitDialog() override;

    // The state a percentage typed into "% erledigt" leads to, from the state shown (a string id
    // 6150-6154): 100 is done, any other non-zero number starts a to-do not yet begun; else the
    // state stays.
    static UINT StateForPercent(UINT nPercent, UINT nState);
    // The percentage a chosen state leads to: 0 for "Nicht begonnen", 100 for "Erledigt", else
    // the percentage as it is.
    static UINT PercentForState(UINT nState, UINT nPercent);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void LoadFromRecord() override;
    void InitTabs() override;
    void OnTabSelChanged() override;
    UINT PageTemplate(int nPage) const override;

    // The priority and state lists, filled once.
    void FillLists();
    UINT GetSelectedState() const;

    afx_msg void OnPercentChange();
    afx_msg void OnStatusChange();
    void OnDueDateDropDown();

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CSpinButtonCtrl m_spin;
    CItemDataComboBox m_stateCombo;
    CComboBox m_priorityCombo;
    CParsedEdit m_percentEdit;
    UINT m_nPercent;
    // set while the state's percentage is put into the edit
    BOOL m_bSettingPercent = FALSE;
};
