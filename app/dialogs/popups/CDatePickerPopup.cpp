/*
 * Shows a calendar control in a modal dialog and hands the chosen day back in m_nDay. OnInitDialog
 * sets the date, position and names, then installs a mouse hook for the thread. The control's
 * events store the date and end the dialog with IDOK, while the hook ends it with IDCANCEL on a
 * button press outside. DestroyWindow takes the hook away again.
 */
#include "CDatePickerPopup.h"

#include "DialogsResource.h"
#include "qzcontrols.h"

namespace {

// Days the calendar can show: 01.01.1900 .. 31.12.2199 (the date fields' latest date).
const long kLatestDay = QZ_DEDIT_DEFAULT_MAXDATE;

CString Text(UINT nID)
{
    CString str;
    str.LoadString(nID);
    return str;
}

} // namespace

// The hook procedure has no object of its own, so it finds the open popup through these statics.
// They hold one popup at a time.
HHOOK CDatePickerPopup::s_hHook = NULL;
HWND CDatePickerPopup::s_hWndPopup = NULL;
CDatePickerPopup* CDatePickerPopup::s_pPopup = NULL;

// The VTS lists must match the handlers' parameters: VTS_PI2 is a short*, VTS_I2 a short.
BEGIN_EVENTSINK_MAP(CDatePickerPopup, CDialog)
    ON_EVENT(CDatePickerPopup, IDC_POPUP_MONTH, QZ_EV_KEYPRESS, OnMonthKeyPress, VTS_PI2)
    ON_EVENT(CDatePickerPopup, IDC_POPUP_MONTH, QZ_MONTH_EV_DAYCLICKED, OnMonthDayClick, VTS_PI2)
    ON_EVENT(CDatePickerPopup, IDC_POPUP_MONTH, QZ_EV_KEYDOWN, OnMonthKeyDown, VTS_PI2 VTS_I2)
END_EVENTSINK_MAP()

CDatePickerPopup::CDatePickerPopup(CWnd* pParent, long nDay, int x, int y)
    : CDialog(IDD_DATE_PICKER_POPUP, pParent), m_nDay(nDay), m_x(x), m_y(y)
{
}

void CDatePickerPopup::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_POPUP_MONTH, m_month);
}

INT_PTR CDatePickerPopup::DoModal()
{
    INT_PTR nResult = CDialog::DoModal();
    if (nResult == -1) {
        CString strText;
        strText.Format(Text(IDS_CONTROL_NOT_LOADED), QZ_MONTH_DLL);
        AfxMessageBox(strText, MB_OK | MB_ICONSTOP);
    }
    return nResult;
}

BOOL CDatePickerPopup::OnInitDialog()
{
    CDialog::OnInitDialog();
    // 0 stands for today; other values are brought into range first, so -5 becomes 0 and a day
    // past kLatestDay becomes kLatestDay.
    if (m_nDay != 0)
        m_month.SetDate(m_nDay < 0 ? 0 : m_nDay > kLatestDay ? kLatestDay : m_nDay);
    else
        m_month.SelectToday();
    SetWindowPos(NULL, m_x, m_y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOOWNERZORDER);
    m_month.SetFocus();
    m_month.SetOption55(FALSE);
    m_month.SetOption67(4);

    CString strMonths;
    strMonths.Format("%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s,%s", (LPCTSTR)Text(6020), (LPCTSTR)Text(6021),
                     (LPCTSTR)Text(6022), (LPCTSTR)Text(6023), (LPCTSTR)Text(6024), (LPCTSTR)Text(6025),
                     (LPCTSTR)Text(6026), (LPCTSTR)Text(6027), (LPCTSTR)Text(6028), (LPCTSTR)Text(6029),
                     (LPCTSTR)Text(6030), (LPCTSTR)Text(6031));
    m_month.SetMonthNames(strMonths);
    CString strDays;
    // Each day is cut to its first letter. The text with the highest id, 6053, goes first,
    // followed by 6047 to 6052 in order.
    strDays.Format("%s,%s,%s,%s,%s,%s,%s", (LPCTSTR)Text(6053).Left(1), (LPCTSTR)Text(6047).Left(1),
                   (LPCTSTR)Text(6048).Left(1), (LPCTSTR)Text(6049).Left(1), (LPCTSTR)Text(6050).Left(1),
                   (LPCTSTR)Text(6051).Left(1), (LPCTSTR)Text(6052).Left(1));
    m_month.SetDayNames(strDays);

    // The statics are set before the hook exists, so its first call already finds the popup. Being
    // tied to this thread, the hook does not see clicks in other programs' windows.
    s_hWndPopup = m_hWnd;
    s_pPopup = this;
    if (s_hHook == NULL)
        s_hHook = ::SetWindowsHookExA(WH_MOUSE, &CDatePickerPopup::PopupMouseHook, NULL, ::GetCurrentThreadId());
    return FALSE; // the focus is on the calendar
}

BOOL CDatePickerPopup::DestroyWindow()
{
    // EndDialog only ends the modal loop; the hook stays until the window is destroyed. If
    // unhooking fails the handle is kept, and the next popup uses that hook instead of adding a
    // second.
    if (s_hHook != NULL && ::UnhookWindowsHookEx(s_hHook))
        s_hHook = NULL;
    if (s_pPopup == this) {
        s_hWndPopup = NULL;
        s_pPopup = NULL;
    }
    return CDialog::DestroyWindow();
}

void CDatePickerPopup::OnMonthKeyPress(short*)
{
    m_nDay = m_month.GetDate();
    EndDialog(IDOK);
}

void CDatePickerPopup::OnMonthDayClick(short* pDay)
{
    // An event whose day is outside 1 to 31 chooses nothing and leaves the popup open.
    if (*pDay < 1 || *pDay > 31)
        return;
    m_nDay = m_month.GetDate();
    EndDialog(IDOK);
}

void CDatePickerPopup::OnMonthKeyDown(short* pKey, short)
{
    // Return (13) and space (32) store the date here without ending the dialog.
    if (*pKey == 13 || *pKey == 32)
        m_nDay = m_month.GetDate();
}

LRESULT CALLBACK CDatePickerPopup::PopupMouseHook(int nCode, WPARAM wParam, LPARAM lParam)
{
    if (nCode >= 0 && s_hWndPopup != NULL && s_pPopup != NULL) {
        switch (wParam) {
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_NCMBUTTONDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN: {
            HWND hTarget = ((const MOUSEHOOKSTRUCT*)lParam)->hwnd;
            // The calendar is a child of the popup, so presses on it count as inside.
            if (hTarget != s_hWndPopup && !::IsChild(s_hWndPopup, hTarget))
                s_pPopup->EndDialog(IDCANCEL);
            break;
        }
        }
    }
    // The message is passed on even after a cancel, so this hook does not swallow the click
    // outside.
    return ::CallNextHookEx(NULL, nCode, wParam, lParam);
}
