/*
 * Shows one help page at a time beside a list of all pages and keeps a history of page indexes
 * like a browser's. Buttons, list and links end in ShowPage, GoBack or GoForward, which move
 * m_nHistory first and then call Display to stream the text, mark its links and bring list and
 * buttons into line. ShowPage makes the window on demand; OnDestroy saves its place and empties
 * the history, so the same object can be shown again after closing. Keys arrive through the
 * message translation, the text's notification or the list's, and all three share HandleKey.
 */
#include "CHelpWindow.h"

#include <richedit.h>

#include "CTkWindowPosition.h"
#include "HelpResource.h"
#include "vlCT11.h"

BEGIN_MESSAGE_MAP(CHelpWindow, CWnd)
ON_WM_CREATE()
ON_WM_SIZE()
ON_WM_GETMINMAXINFO()
ON_WM_SETFOCUS()
ON_WM_CLOSE()
ON_WM_DESTROY()
// the row of buttons and the keys that stand for them
ON_BN_CLICKED(IDC_HELP_BACK, OnBack)
ON_BN_CLICKED(IDC_HELP_FORWARD, OnForward)
ON_BN_CLICKED(IDC_HELP_CONTENTS, OnContents)
ON_COMMAND(IDCANCEL, OnCancel)
// the list of pages and the links of the page shown
ON_LBN_SELCHANGE(IDC_HELP_LIST, OnListSelect)
ON_NOTIFY(EN_LINK, IDC_HELP_TEXT, OnLink)
ON_NOTIFY(EN_MSGFILTER, IDC_HELP_TEXT, OnTextKey)
ON_WM_VKEYTOITEM()
END_MESSAGE_MAP()

namespace {

const char kPlacement[] = "WndPosHelp";
const int kMargin = 6;
const int kButtonWidth = 96;
const int kButtonHeight = 24;
const int kListWidth = 210;
const int kTextInset = 10;

// UTF-8 text in the program's code page (captions and list entries of an ANSI window).
CString ToAnsi(const std::string& text)
{
    // The way leads through UTF-16, since the system converts only between it and a code page.
    // Each conversion runs twice, first for the length and then for the characters.
    int nWide = ::MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), NULL, 0);
    std::wstring wide(nWide, L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), (int)text.size(), &wide[0], nWide);
    int nAnsi = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), nWide, NULL, 0, NULL, NULL);
    std::string ansi(nAnsi, '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.data(), nWide, &ansi[0], nAnsi, NULL, NULL);
    return CString(ansi.c_str());
}

CString LoadText(UINT nId)
{
    CString strText;
    strText.LoadString(nId);
    return strText;
}

// The cookie of one EM_STREAMIN. The text it points to belongs to Display and has to live until
// that message returns.
struct StreamSource {
    const std::string* pText;
    size_t nDone;
};

// The control calls this repeatedly for one page, so nDone carries the position from call to call.
// With 10000 bytes of RTF and a buffer of 4096 it hands over 4096, 4096 and 1808; a count of 0
// then marks the end. The return value 0 means no error.
DWORD CALLBACK ReadStream(DWORD_PTR dwCookie, LPBYTE pbBuff, LONG cb, LONG* pcb)
{
    StreamSource* pSource = (StreamSource*)dwCookie;
    size_t nLeft = pSource->pText->size() - pSource->nDone;
    size_t nCopy = nLeft < (size_t)cb ? nLeft : (size_t)cb;
    memcpy(pbBuff, pSource->pText->data() + pSource->nDone, nCopy);
    pSource->nDone += nCopy;
    *pcb = (LONG)nCopy;
    return 0;
}

// The first place of a new window: two thirds of the work area's height, at its right side.
CRect DefaultPlace()
{
    CRect work;
    ::SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    // 11/20 of the work area's width, but not below 640 unless the area itself is narrower: 1920
    // gives 1056, 1000 gives 640 and 600 gives 600. The height follows the same rule with 3/4 and
    // 480.
    int cx = work.Width() * 11 / 20 > 640 ? work.Width() * 11 / 20 : (work.Width() > 640 ? 640 : work.Width());
    int cy = work.Height() * 3 / 4 > 480 ? work.Height() * 3 / 4 : (work.Height() > 480 ? 480 : work.Height());
    return CRect(work.right - cx - 24, work.top + 24, work.right - 24, work.top + 24 + cy);
}

} // namespace

CHelpWindow::CHelpWindow(const CHelpTopics& topics)
    : m_topics(topics), m_nHistory(-1), m_hWndReturn(NULL), m_bListing(FALSE)
{
}

CHelpWindow::~CHelpWindow()
{
    // Destroyed here, while the object is still a CHelpWindow: in the base destructor OnDestroy
    // would no longer be reached and the place would not be saved.
    if (m_hWnd != NULL)
        DestroyWindow();
}

// ---- showing pages -------------------------------------------------------------------------------

BOOL CHelpWindow::ShowPage(int nIndex)
{
    if (nIndex < 0 || nIndex >= m_topics.GetCount())
        return FALSE;
    // Read before Make and the activation below, which can change the foreground window.
    HWND hWndForeground = ::GetForegroundWindow();
    if (m_hWnd == NULL && !Make())
        return FALSE;
    // A call made from the help window itself, by a link for instance, keeps the window remembered
    // earlier.
    if (hWndForeground != m_hWnd && !::IsChild(m_hWnd, hWndForeground))
        m_hWndReturn = hWndForeground;
    if (GetPage() != nIndex) {
        // Entries after the current one go before the new one is added: history 0, 4, 7 at
        // position 1 becomes 0, 4, 2 at position 2 when page 2 is shown.
        m_history.resize(m_nHistory + 1);
        m_history.push_back(nIndex);
        m_nHistory = (int)m_history.size() - 1;
        Display(nIndex);
    }
    ShowWindow(IsIconic() ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(m_hWnd);
    // a page shown opens at its top (the first layout may have scrolled the text)
    if (GetPage() == nIndex)
        m_text.SendMessage(WM_VSCROLL, SB_TOP);
    return TRUE;
}

BOOL CHelpWindow::GoBack()
{
    if (m_hWnd == NULL || !CanGoBack())
        return FALSE;
    // Only the position moves; the entries after it stay for GoForward.
    Display(m_history[--m_nHistory]);
    return TRUE;
}

BOOL CHelpWindow::GoForward()
{
    if (m_hWnd == NULL || !CanGoForward())
        return FALSE;
    Display(m_history[++m_nHistory]);
    return TRUE;
}

// Unlike OnClose, this does not hand the foreground back to the remembered window.
void CHelpWindow::Close()
{
    if (m_hWnd != NULL)
        DestroyWindow();
}

// Leaves the history alone. Callers set m_nHistory first, because UpdateButtons at the end reads
// it.
void CHelpWindow::Display(int nIndex)
{
    const CHelpTopic& topic = m_topics.GetAt(nIndex);
    CString strCaption;
    strCaption.Format(LoadText(IDS_HELP_CAPTION), (LPCTSTR)ToAnsi(topic.m_title));
    SetWindowText(strCaption);
    std::string rtf = topic.ToRtf(&m_links);
    StreamSource source = {&rtf, 0};
    EDITSTREAM stream = {(DWORD_PTR)&source, 0, &ReadStream};
    // Drawing is off while the selection jumps from link to link, so the user sees only the
    // finished page.
    m_text.SetRedraw(FALSE);
    m_text.SendMessage(EM_STREAMIN, SF_RTF, (LPARAM)&stream);
    // the links as the control knows them: the clicks on them come back as EN_LINK
    CHARFORMAT2A format = {};
    format.cbSize = sizeof(format);
    // With only the link effect in the mask, bold and other formatting from the RTF stays as it
    // is.
    format.dwMask = CFM_LINK;
    format.dwEffects = CFE_LINK;
    for (const CHelpTopic::LinkRange& link : m_links) {
        CHARRANGE range = {link.nStart, link.nEnd};
        m_text.SendMessage(EM_EXSETSEL, 0, (LPARAM)&range);
        m_text.SendMessage(EM_SETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    }
    // An empty selection at the start keeps the last link from staying highlighted.
    CHARRANGE top = {0, 0};
    m_text.SendMessage(EM_EXSETSEL, 0, (LPARAM)&top);
    m_text.SendMessage(WM_VSCROLL, SB_TOP);
    m_text.SetRedraw(TRUE);
    m_text.Invalidate();
    // While the flag is set OnListSelect ignores the list, so setting the row cannot lead back
    // into ShowPage.
    m_bListing = TRUE;
    m_list.SetCurSel(nIndex);
    m_bListing = FALSE;
    UpdateButtons();
}

void CHelpWindow::UpdateButtons()
{
    // a button that goes disabled while it has the focus hands the focus to the text
    if ((::GetFocus() == m_back.m_hWnd && !CanGoBack()) || (::GetFocus() == m_forward.m_hWnd && !CanGoForward()))
        m_text.SetFocus();
    m_back.EnableWindow(CanGoBack());
    m_forward.EnableWindow(CanGoForward());
}

// The remembered window may have been closed, hidden or disabled by a modal dialog in the
// meantime; then nothing is raised.
void CHelpWindow::RestoreForeground()
{
    // the window the user came from takes the foreground back (a dialog that asked for help)
    if (m_hWndReturn != NULL && ::IsWindow(m_hWndReturn) && ::IsWindowVisible(m_hWndReturn) &&
        ::IsWindowEnabled(m_hWndReturn))
        ::SetForegroundWindow(m_hWndReturn);
    m_hWndReturn = NULL;
}

// ---- the window ------------------------------------------------------------------------------------

BOOL CHelpWindow::Make()
{
    HINSTANCE hInstance = AfxGetInstanceHandle();
    HICON hIcon = ::LoadIconA(hInstance, MAKEINTRESOURCEA(128));
    LPCTSTR lpszClass = AfxRegisterWndClass(CS_DBLCLKS, ::LoadCursorA(NULL, (LPCSTR)IDC_ARROW),
                                            (HBRUSH)(COLOR_BTNFACE + 1), hIcon != NULL ? hIcon : ::LoadIconA(NULL, (LPCSTR)IDI_QUESTION));
    // Made without WS_VISIBLE, so that the saved place can be applied before ShowPage makes the
    // window appear.
    if (!CreateEx(WS_EX_APPWINDOW | WS_EX_CONTROLPARENT, lpszClass, "Hilfe", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                  DefaultPlace(), NULL, 0))
        return FALSE;
    // the place of the last time, on a screen of today
    CTkWindowPosition position;
    if (position.LoadWindowPos(kPlacement)) {
        RECT rect = position.m_wp.rcNormalPosition;
        // A saved place smaller than 200 by 150 is ignored and the default one stays.
        if (rect.right - rect.left >= 200 && rect.bottom - rect.top >= 150) {
            CtlEnsureVisible(&rect, 0);
            position.m_wp.rcNormalPosition = rect;
            // The saved show state is replaced, so that applying the place does not ask for a
            // window that has no page yet.
            position.m_wp.showCmd = SW_HIDE;
            position.m_wp.flags = 0;
            position.Apply(this);
        }
    }
    return TRUE;
}

// The controls start with an empty rectangle and get their places from Layout with the first
// WM_SIZE. An answer of -1 makes the creation in Make fail.
int CHelpWindow::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CWnd::OnCreate(lpCreateStruct) == -1)
        return -1;
    CFont* pFont = CFont::FromHandle((HFONT)::GetStockObject(DEFAULT_GUI_FONT));
    CRect none(0, 0, 0, 0);
    const DWORD dwButton = WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    // The order of creation is also the order in which Tab walks through the controls.
    // LBS_WANTKEYBOARDINPUT makes the list send WM_VKEYTOITEM, on which OnVKeyToItem depends.
    if (!m_back.Create(LoadText(IDS_HELP_BACK), dwButton, none, this, IDC_HELP_BACK) ||
        !m_forward.Create(LoadText(IDS_HELP_FORWARD), dwButton, none, this, IDC_HELP_FORWARD) ||
        !m_contents.Create(LoadText(IDS_HELP_CONTENTS), dwButton, none, this, IDC_HELP_CONTENTS) ||
        !m_list.CreateEx(WS_EX_CLIENTEDGE, "LISTBOX", NULL,
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY | LBS_NOINTEGRALHEIGHT |
                             LBS_WANTKEYBOARDINPUT,
                         none, this,
                         IDC_HELP_LIST) ||
        !m_text.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL,
                       none, this, IDC_HELP_TEXT))
        return -1;
    // This Create takes no extended style, so the border is added afterwards; SWP_FRAMECHANGED
    // makes the control work out its frame again.
    m_text.ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    for (CWnd* pControl : {(CWnd*)&m_back, (CWnd*)&m_forward, (CWnd*)&m_contents, (CWnd*)&m_list})
        pControl->SetFont(pFont);
    // The list has no LBS_SORT, so a row's number is the index of its page. Display and
    // OnListSelect rely on this.
    for (int i = 0; i < m_topics.GetCount(); i++)
        m_list.AddString(ToAnsi(m_topics.GetAt(i).m_title));
    m_text.SendMessage(EM_SETBKGNDCOLOR, 0, (LPARAM)::GetSysColor(COLOR_WINDOW));
    // the text keeps a margin inside its border
    m_text.SendMessage(EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(kTextInset, kTextInset));
    // Without ENM_LINK no click on a link is reported, and without ENM_KEYEVENTS OnTextKey gets no
    // keys.
    m_text.SetEventMask(ENM_LINK | ENM_KEYEVENTS);
    UpdateButtons();
    return 0;
}

void CHelpWindow::Layout()
{
    // The text is created last, so once it has a handle the other controls exist too.
    if (m_text.m_hWnd == NULL)
        return;
    CRect client;
    GetClientRect(&client);
    int x = kMargin;
    for (CButton* pButton : {&m_back, &m_forward, &m_contents}) {
        pButton->MoveWindow(x, kMargin, kButtonWidth, kButtonHeight);
        x += kButtonWidth + kMargin;
    }
    int yTop = kMargin * 2 + kButtonHeight;
    int cyBody = client.Height() - yTop - kMargin > 0 ? client.Height() - yTop - kMargin : 0;
    // The list takes a third of the width, at most 210. A client width of 700 gives a list of 210
    // and a text of 700 - 222 - 6 = 472; a width of 450 gives 150 and 282.
    int cxList = client.Width() / 3 < kListWidth ? client.Width() / 3 : kListWidth;
    m_list.MoveWindow(kMargin, yTop, cxList, cyBody);
    int xText = kMargin * 2 + cxList;
    int cxText = client.Width() - xText - kMargin > 0 ? client.Width() - xText - kMargin : 0;
    m_text.MoveWindow(xText, yTop, cxText, cyBody);
}

void CHelpWindow::OnSize(UINT nType, int cx, int cy)
{
    CWnd::OnSize(nType, cx, cy);
    // A minimised window has no client area to share out; the controls keep their sizes until it
    // is restored.
    if (nType != SIZE_MINIMIZED)
        Layout();
}

void CHelpWindow::OnGetMinMaxInfo(MINMAXINFO* lpMMI)
{
    // The size counts the frame too. The row of buttons needs 6 + 3 * 102 = 312 pixels and so
    // stays whole.
    lpMMI->ptMinTrackSize.x = 440;
    lpMMI->ptMinTrackSize.y = 300;
}

// The frame takes no input itself; passing the focus on lets the arrow and page keys scroll the
// text at once.
void CHelpWindow::OnSetFocus(CWnd*)
{
    if (m_text.m_hWnd != NULL)
        m_text.SetFocus();
}

void CHelpWindow::OnClose()
{
    // The foreground is handed on while the help window still exists; after DestroyWindow the
    // system would already have chosen another window.
    RestoreForeground();
    DestroyWindow();
}

void CHelpWindow::OnDestroy()
{
    CTkWindowPosition position;
    position.SaveWindowPos(this, kPlacement);
    // With an empty history GetPage answers -1, so the next ShowPage fills the new text control
    // even when it is asked for the same page.
    m_history.clear();
    m_nHistory = -1;
    m_links.clear();
    CWnd::OnDestroy();
}

BOOL CHelpWindow::HandleKey(UINT message, WPARAM wParam)
{
    // (closing and paging are posted: the control whose key it is may still be in its handler)
    if (message == WM_KEYDOWN && wParam == VK_ESCAPE) {
        PostMessage(WM_CLOSE);
        return TRUE;
    }
    // Ctrl+Tab is let through: GetKeyState is negative while a key is down.
    if (message == WM_KEYDOWN && wParam == VK_TAB && ::GetKeyState(VK_CONTROL) >= 0) {
        // the text would take the key for itself
        HWND hNext = ::GetNextDlgTabItem(m_hWnd, ::GetFocus(), ::GetKeyState(VK_SHIFT) < 0);
        if (hNext != NULL)
            ::SetFocus(hNext);
        return TRUE;
    }
    if (message == WM_SYSKEYDOWN && (wParam == VK_LEFT || wParam == VK_RIGHT)) {
        // The command carries code 0, which is also BN_CLICKED, so it reaches the handlers of the
        // buttons. GoBack and GoForward check for themselves whether there is a page to go to.
        PostMessage(WM_COMMAND, wParam == VK_LEFT ? IDC_HELP_BACK : IDC_HELP_FORWARD);
        return TRUE;
    }
    return FALSE;
}

BOOL CHelpWindow::PreTranslateMessage(MSG* pMsg)
{
    // Messages of other windows can pass through here as well; they are left to their owners.
    if (m_hWnd == NULL || (pMsg->hwnd != m_hWnd && !::IsChild(m_hWnd, pMsg->hwnd)))
        return FALSE;
    if (HandleKey(pMsg->message, pMsg->wParam))
        return TRUE;
    // the buttons' letters (Alt+Z, Alt+V, Alt+I)
    if (pMsg->message == WM_SYSCHAR)
        return ::IsDialogMessageA(m_hWnd, pMsg);
    return FALSE;
}

// A result of 1 tells the control to drop the key, 0 lets it act on it as usual.
void CHelpWindow::OnTextKey(NMHDR* pNMHDR, LRESULT* pResult)
{
    // The keys the text gets where no loop of the library translated them first (a loop of
    // another module's dialog, a loop that only pumps): the window's keys all the same.
    MSGFILTER* pFilter = (MSGFILTER*)pNMHDR;
    *pResult = HandleKey(pFilter->msg, pFilter->wParam) ? 1 : 0;
}

int CHelpWindow::OnVKeyToItem(UINT nKey, CListBox* pListBox, UINT nIndex)
{
    // the list's keys, as the text's
    if (pListBox == &m_list && HandleKey(WM_KEYDOWN, nKey))
        return -2;
    // -1 leaves the key to the list's own handling, such as moving the selection; -2 above says
    // that the key is done with.
    return -1;
}

// ---- commands --------------------------------------------------------------------------------------

void CHelpWindow::OnBack() { GoBack(); }

void CHelpWindow::OnForward() { GoForward(); }

// The contents join the history like any other page. Without pages the index is -1 and ShowPage
// refuses it.
void CHelpWindow::OnContents() { ShowPage(m_topics.GetContents()); }

// IsDialogMessage turns Escape into IDCANCEL, so a loop that treats the window as a dialog closes
// it the same way.
void CHelpWindow::OnCancel() { OnClose(); }

void CHelpWindow::OnListSelect()
{
    int nIndex = m_list.GetCurSel();
    if (!m_bListing && nIndex >= 0)
        ShowPage(nIndex);
}

void CHelpWindow::OnLink(NMHDR* pNMHDR, LRESULT* pResult)
{
    ENLINK* pLink = (ENLINK*)pNMHDR;
    *pResult = 0;
    // EN_LINK also reports mouse moves and the button going down; the page changes only when the
    // button is released.
    if (pLink->msg != WM_LBUTTONUP)
        return;
    for (const CHelpTopic::LinkRange& link : m_links) {
        // An overlap is enough, and the ends are exclusive: for a link at 10 to 15 a report of 12
        // to 15 matches, while 15 to 18 does not.
        if (pLink->chrg.cpMin < link.nEnd && pLink->chrg.cpMax > link.nStart) {
            int nIndex = m_topics.FindTitle(link.target);
            if (nIndex >= 0) {
                // (the page changes the links: the loop ends here)
                ShowPage(nIndex);
                *pResult = 1;
            }
            return;
        }
    }
}
