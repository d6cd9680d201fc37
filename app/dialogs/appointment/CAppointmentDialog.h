// The modal dialog in which one appointment is created or edited: subject, partner, place, private
// flag, date, start and end time or all day, series, reminder with its lead time, notes as rich
// text, the users a new appointment is made for and the action that runs at reminder time.
//
// It works on a copy of the caller's record. OK checks everything first; only when every check
// passed is the copy written into the caller's record (a refused OK followed by Cancel leaves the
// caller's record as it was). DoModal answers IDOK, IDCANCEL or kDeleteResult (the user confirmed
// the deletion; the caller deletes the entry).
#pragma once

#include <afxwin.h>
#include <afxcmn.h>
#include <afxdisp.h>

#include <utility>
#include <vector>

#include "CBrowserCheckList.h"
#include "CCtDEdit.h"
#include "CColorPickerCombo.h"
#include "CDataAppointment.h"
#include "CHistoryCombo.h"
#include "CItemDataComboBox.h"
#include "CMfxSizableDialog.h"
#include "CParsedEdit.h"
#include "CTkTabCtrl.h"
#include "CTkWindowPosition.h"
#include "CFontComboBox.h"
#include "CSizeComboBox.h"

class CDataController;
class CLinkedAction;

class CAppointmentDialog : public CMfxSizableDialog {
    DECLARE_DYNAMIC(CAppointmentDialog)
public:
    enum { kDeleteResult = 161 };
    enum { kAnchorRows = 38 };
    // The notes editor's limit in characters.
    enum { kNotesLimit = 50000 };
    // The format bar's refresh timer.
    enum { kFormatTimer = 10 };

    // pRecord: the record to edit (NULL: a fresh one). nIDTemplate, pAnchors and nAnchors let a
    // derived dialog bring its own template and anchor table (NULL and 0: the appointment's).
    CAppointmentDialog(CDataAppointment* pRecord, CWnd* pParent, BOOL bNew, UINT nIDTemplate = 153,
                       MfxResizeAnchor* pAnchors = NULL, int nAnchors = 0);
    ~CAppointmentDialog() override;

    // The users the entry is meant for, as checked on the users page when OK was pressed.
    const CStringList& GetSelectedUserList() const { return m_selectedUsers; }
    // The dialog's own copy of the record.
    const CDataAppointment& GetWorkingCopy() const { return m_copy; }

    // The notes: into the editor (RTF streamed in, any other text as plain text), and back out
    // as RTF.
    void SetNotesRtf(LPCTSTR lpszText);
    void GetNotesRtf(CString& strRtf);
    // The format bar's font names (every family of the screen) and the sizes of the chosen face.
    void FillFontNames();
    void FillFontSizes();
    void UpdateFormatBar();

    // The end rule: an end not after the start becomes start + unit, at most 23:59.
    static int ApplyEndRule(int nStart, int nEnd, int nUnit);
    // The start of a new entry made now: the current minute, but at 23:59, where no end after it
    // fits into the day, one unit before it (the dialog would refuse its own times otherwise).
    static int StartAtNow(int nNow, int nUnit);
    // The lead-time unit (1, 60 or 1440 minutes) that shows the span: the largest that divides it.
    static int LeadUnitFor(long nSpan);

    BOOL OnInitDialog() override;
    // The format bar's commands (font, size and colour chosen, the ten format buttons) before the
    // dialog's own routing.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // A right click in the notes editor opens its context menu (menu 171).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // How a link of the notes is opened (the shell; tests put a recorder here).
    static HINSTANCE(WINAPI* s_pfnOpenLink)(HWND, LPCSTR, LPCSTR, LPCSTR, LPCSTR, INT);
    // Links that open without a question: web, ftp and mail addresses. Any other link (a file, a
    // program, another scheme) may start a program and is opened only when the user agrees.
    static BOOL IsWebOrMailLink(LPCTSTR lpszLink);

    // The action pictures that every dialog copies, made ahead in small steps (the main frame does
    // it when the program is idle after its start, so that the first dialog finds them ready): up
    // to nMost more pictures. TRUE when nothing is left to do (all made, or they cannot be made
    // here); a dialog opened before makes the rest itself.
    static BOOL PrepareActionImages(int nMost);
    // Forgets the pictures made: the next dialog or preparation makes them anew.
    static void ForgetActionImages();

protected:
    virtual void LoadFromRecord();
    virtual void InitTabs();
    // The recurrence dialog over the series (bAllDay: the entry lasts all day); IDOK when the
    // series was edited.
    virtual int RunRecurrenceDialog(CDataSerienTermin& series, BOOL bAllDay);
    // The recurrence dialog over a copy of the series with the date and times of the fields; on
    // IDOK the entry takes it and shows its date and times (the other fields keep what the user
    // entered). Answers the recurrence dialog's result.
    int EditSeries();
    // The series' buttons, the date, the times and the all-day tick from the copy (its pattern
    // and series flag); the members only (UpdateData(FALSE) shows them).
    void LoadSeriesFields();
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    // Labels, check boxes and radio buttons on the tab page take the page's background, not the
    // dialog's face colour.
    afx_msg HBRUSH OnCtlColor(CDC* pDC, CWnd* pControl, UINT nCtlType);
    // The tab control's client area as it paints itself, as a brush (rebuilt when it is resized);
    // NULL when it cannot be made.
    CBrush* GetPageBrush();

    // time rules and the fields
    int GetTimeUnit() const;
    void ApplyEndRuleToFields();
    // Shows the times; their length is the one a typed start keeps.
    void ShowTimes(int nStart, int nEnd);
    // The fields' length (end − start, when the end is after the start) becomes the kept one.
    void KeepLength();
    // The pages not shown at first are made when they are first shown or their controls are
    // needed: the template of the page's controls (0: the page has none of its own).
    virtual UINT PageTemplate(int nPage) const;
    // Makes the page's controls (hidden) once and sets them up from the record; TRUE when they
    // exist.
    BOOL MakePage(int nPage);
    BOOL IsPageMade(int nPage) const { return (m_nPagesMade & (1u << nPage)) != 0; }
    // users and actions pages
    void InitUsers();
    void FillUserList(const CStringList& users, const CStringList& resources);
    // The users' list on the page's browse control, from the rows worked out at the start.
    void MakeUserList();
    // The users checked on the page (as the rows were worked out while it is not made).
    void GetSelectedUsers(CStringList& list);
    // The action box of the page: subclassed, its pictures and actions, the run mode.
    void MakeActionBox();
    void InitActionImages();
    void FillActions();
    CLinkedAction* GetSelectedAction();
    // The linked action the entry names, as the page selects it when it is made (NULL: none), and
    // the parameter its field then shows.
    CLinkedAction* GetStoredAction() const;
    CString GetStoredParameter() const;
    void ShowPageControls(int nPage);
    // The information text of an existing entry; bPlainLink: "~" and "|" in the link's path are
    // shown as spaces.
    CString BuildInfoText(BOOL bPlainLink = TRUE) const;
    static CDataController* GetController();
    CString GetCurrentUser() const;
    DWORD GetRights() const;

    afx_msg void OnSeriesType();
    afx_msg void OnSeriesClicked();
    afx_msg void OnAllDay();
    afx_msg void OnReminderClicked();
    afx_msg void OnDestroy();
    afx_msg void OnHelpClicked();
    afx_msg void OnTabSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg LRESULT OnToolkitTabSelChange(WPARAM wParam, LPARAM lParam);
    afx_msg void OnCheckAllUsers();
    afx_msg void OnUncheckAllUsers();
    afx_msg void OnActionSelChange();
    afx_msg void OnBrowseFile();
    afx_msg void OnGoToRecord();
    afx_msg void OnPrintCard();
    afx_msg void OnDeleteEntry();
    afx_msg void OnConflictCheck();
    afx_msg void OnFontChosen();
    afx_msg void OnNotesSelChange(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnNotesLink(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnSizeChosen();
    // Shows the controls of the selected page.
    virtual void OnTabSelChanged();
    // The format commands on the editor's selection: character effects toggled, alignment,
    // bullets, indent steps (nStep twips, never below 0), the colour chosen in the colour combo.
    // FALSE when the selection's format cannot be read.
    BOOL ToggleCharEffect(DWORD dwEffect);
    BOOL SetAlignment(WORD wAlignment);
    BOOL ToggleBullets();
    BOOL StepIndent(int nStep);
    void OnColorChosen();
    // Runs the notes editor's context menu at the screen point; TRUE when it was shown.
    BOOL TrackNotesMenu(CPoint ptScreen);

    void OnDateDropDown();
    void OnStartTimeDropDown();
    void OnEndTimeDropDown();
    void OnStartTimeSpin(short nDirection);
    void OnEndTimeSpin(short nDirection);
    // A start typed into the field moves the end with it (the kept length), then the end rule.
    void OnStartTimeChange();
    // An end typed into the field: its length is kept.
    void OnEndTimeChange();

    DECLARE_MESSAGE_MAP()
    DECLARE_EVENTSINK_MAP()

    CBrush m_pageBrush;
    CSize m_pageBrushSize;
    BOOL m_bPageBrushFlat = FALSE;

    // controls
    CComboBoxEx m_actionCombo;
    CTkTabCtrl m_tabs;
    CSizeComboBox m_sizeCombo;
    CFontComboBox m_fontCombo;
    CColorPickerCombo m_colorCombo;
    CRichEditCtrl m_notes;
    CParsedEdit m_leadEdit;
    CCtDEdit m_date;
    CCtDEdit m_dueDate;
    CCtDEdit m_start;
    CCtDEdit m_end;
    CItemDataComboBox m_leadUnit;
    CHistoryCombo m_subjectCombo;
    CHistoryCombo m_partnerCombo;
    CHistoryCombo m_placeCombo;

    // values exchanged with the controls
    CString m_strSubject;
    CString m_strPartner;
    CString m_strPlace;
    int m_bSeries;
    int m_bPrivate;
    int m_bRemind;
    int m_bAllDay;
    UINT m_nLead;
    CString m_strNotesRtf;

    CDataAppointment* m_pRecord;
    CDataAppointment m_copy;
    HICON m_hIcon;
    CBrowserCheckList* m_pUserList;
    // The users page's rows (text, checked) as the dialog opens; the list shows them once made.
    std::vector<std::pair<CString, BOOL>> m_userRows;
    // The pages whose controls are made (bit n: page n).
    UINT m_nPagesMade = 1;
    CImageList* m_pActionImages;
    BOOL m_bNew;
    CStringList m_selectedUsers;
    UINT_PTR m_nFormatTimer;
    CString m_strLastSize;
    BOOL m_bInitialised;
    // the placement kept between openings, under its registry suffix
    CTkWindowPosition m_windowPos;
    CString m_strPosSuffix;
    // the dialog's help context: its template id
    UINT m_nTemplateId;
    // set by a click on a link of the notes
    BOOL m_bLinkClicked = FALSE;
    // The length (minutes) a typed start keeps: the times' length as last shown, spun or chosen,
    // not as the typing of a start passes through (-1: none yet).
    int m_nKeptLength = -1;
};
