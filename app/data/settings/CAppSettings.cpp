/*
 * Keeps the program's settings in memory between two passes over the profile section "Settings".
 * The constructor reads every value with a default for a missing entry, and Save, also called by
 * the destructor, writes most of them back. The colours of users and resources take a separate
 * path: LoadUserColors fills m_userColors from a registry key once a user source exists, and
 * SaveUserColors writes the map back. Entry names appear once for reading and once for writing and
 * must stay the same in both places.
 */
#include "CAppSettings.h"

#include <stdlib.h>

#include "CDataApplication.h"
#include "CDataUserSource.h"
#include "CHolidays.h"
#include "CMfxString.h"
#include "CRegistryKey.h"

namespace {

const char kSection[] = "Settings";
// Resources appear among the user colours as "[®name]".
const char kResourceColorFormat[] = "[%c%s]";
// Given as a byte value, so that it does not depend on the encoding of the source file.
const char kResourceMark = '\xAE';

// The directory of the program file, with its trailing backslash.
CString ProgramDirectory()
{
    char szPath[MAX_PATH];
    DWORD n = GetModuleFileNameA(NULL, szPath, MAX_PATH);
    // A result of 0 means failure and one of MAX_PATH a path cut off at the buffer's end; neither
    // gives a usable directory.
    if (n == 0 || n >= MAX_PATH)
        return CString();
    return CMfxString(szPath).GetDirectory();
}

// An empty path becomes a lone backslash, so a caller for whom empty means "not set" must test for
// that first.
void AppendBackslash(CString& strPath)
{
    if (strPath.IsEmpty() || strPath[strPath.GetLength() - 1] != '\\')
        strPath += '\\';
}

} // namespace

// pApp is kept and used again by Save in the destructor, so it and its CWinApp must outlive this
// object.
CAppSettings::CAppSettings(CDataApplication* pApp) : m_userColors(5), m_pApp(pApp)
{
    CWinApp* pWinApp = pApp->GetWinApp();
    auto GetInt = [pWinApp](LPCTSTR lpszEntry, int nDefault) {
        return (int)pWinApp->GetProfileInt(kSection, lpszEntry, nDefault);
    };
    auto GetString = [pWinApp](LPCTSTR lpszEntry, LPCTSTR lpszDefault = "") {
        return pWinApp->GetProfileString(kSection, lpszEntry, lpszDefault);
    };

    m_strMainPath = GetString("MainPath");
    // Save writes the resolved path, so from then on the entry holds the program's directory
    // itself.
    if (m_strMainPath.IsEmpty())
        m_strMainPath = ProgramDirectory();
    AppendBackslash(m_strMainPath);

    CMfxString strRect = GetString("RectDlgMain", "0;0;0;0");
    // The order must match the Format call in Save. "10;20;810;620" gives left 10, top 20, right
    // 810 and bottom 620. strToken is new in each round, so no edge can inherit the text of the
    // one before.
    LONG* aEdges[4] = {&m_rectMain.left, &m_rectMain.top, &m_rectMain.right, &m_rectMain.bottom};
    for (int i = 0; i < 4; ++i) {
        CString strToken;
        strRect.GetToken(i + 1, strToken, ';');
        *aEdges[i] = atol(strToken);
    }

    m_bMaximized = GetInt("MaximizedDlgMain", 0);
    m_nLastActiveView = GetInt("LastActiveView", 0);
    // The value is a code, not a number of minutes: GetTimeUnitMinutes turns the default 3 into 30
    // minutes.
    m_nDayViewTimeUnits = GetInt("DayView_TimeUnits", 3);
    m_bVisible = GetInt("Visible", 1);
    m_bAutoUpdate = GetInt("AutoUpdate", 0);
    m_bShowViewBar = GetInt("ShowViewBar", 1);
    m_bReminderToFront = GetInt("ReminderToFront", 1);
    m_bDefRemind = GetInt("DefRemind", 1);
    m_nDefRemindSpan = GetInt("DefRemindSpan", 15);
    m_nDefRemindUnit = GetInt("DefRemindUnit", 0);
    m_nWidthViewBar = GetInt("WidthViewBar", 0);
    m_nDefMoveSpan = GetInt("DefMoveSpan", 15);
    m_nDefMoveUnit = GetInt("DefMoveUnit", 0);
    m_nWidthDayView = GetInt("WidthDayView", 0);
    m_nHeightMonthCal = GetInt("HeightMonthCal", 0);
    // A COLORREF holds blue in its high byte and red in its low one, so 0xFFE2B4 is red B4, green
    // E2, blue FF, a light blue.
    m_crDayViewBgnd = (COLORREF)GetInt("ColorDayViewBgnd", 0xFFE2B4);
    m_crDayViewWorkTime = (COLORREF)GetInt("ColorDayViewWorkTime", 0xCCFFCC);
    // The current user and rights, and further down NOS, NOSMessage and NOUPDTH, are only read
    // here; Save does not write them.
    m_strCurrentUser = GetString("CurrentUser");
    m_strCurrentRights = GetString("CurrentRghts");
    m_bShowWeekNr = GetInt("ShowWeekNr", 0);
    m_strDefPrnPath = GetString("DefPrnPath");
    // An unset path has to stay empty, which AppendBackslash alone would not allow.
    if (!m_strDefPrnPath.IsEmpty())
        AppendBackslash(m_strDefPrnPath);
    m_nWorkDayStart = GetInt("WorkDayStart", 420);
    m_nWorkDayEnd = GetInt("WorkDayEnd", 1080);
    // Must be read before the pane's order below, which takes it as its default.
    m_nSortOrderTodoBrw = GetInt("SortOrderTodoBrw", 0);
    // The side view's to-do pane sorted as the to-do list until it gets an order of its own.
    m_nSortOrderTodoPane = GetInt("SortOrderTodoPane", m_nSortOrderTodoBrw);
    m_nSortOrderAppBrw = GetInt("SortOrderAppBrw", 0);
    m_strFilterUser = GetString("FilterUser");
    m_bNoStart = GetInt("NOS", 0);
    m_strNoStartMessage = GetString("NOSMessage");
    m_nUpdateViewTimer = GetInt("UpdateViewTimer", 2);
    m_bNoUpdateThread = GetInt("NOUPDTH", 0);
    m_bShowDataTip = GetInt("ShowDataTip", 1);
    m_nWeekViewRows = GetInt("WeekViewRows", 7);
    m_bMultiReminderDlg = GetInt("MultiReminderDlg", 0);

    // Emptied first, so that the rectangle is defined even if the query fails. It is then moved to
    // the origin, keeping its size: with a taskbar 60 pixels wide at the left, (60, 0, 1920, 1080)
    // becomes (0, 0, 1860, 1080).
    SetRectEmpty(&m_rectWorkArea);
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &m_rectWorkArea, 0);
    OffsetRect(&m_rectWorkArea, -m_rectWorkArea.left, -m_rectWorkArea.top);
    HDC hdc = GetDC(NULL);
    // 96 dots per inch is the Windows standard of 100 percent; any other value counts as large
    // fonts.
    m_bLargeFonts = hdc != NULL && GetDeviceCaps(hdc, LOGPIXELSX) != 96;
    if (hdc != NULL)
        ReleaseDC(NULL, hdc);

    m_bPackOnStart = GetInt("PackOnStart", 1);
    m_bMarkFilterUser = GetInt("MarkFilterUser", 0);
    // A damaged value (a text of no region, a number) gives the first start's nationwide holidays.
    m_nHolidayRegion = CHolidays::FindRegion(GetString("HolidayRegion", CHolidays::GetRegionCode(CHolidays::kNationwide)));
    if (m_nHolidayRegion < 0)
        m_nHolidayRegion = CHolidays::kNationwide;
}

// The colours are emptied only after Save, which still writes them from the map.
CAppSettings::~CAppSettings()
{
    Save();
    m_userColors.RemoveAll();
}

void CAppSettings::Save()
{
    CWinApp* pWinApp = m_pApp->GetWinApp();
    auto PutInt = [pWinApp](LPCTSTR lpszEntry, int nValue) { pWinApp->WriteProfileInt(kSection, lpszEntry, nValue); };
    auto PutString = [pWinApp](LPCTSTR lpszEntry, LPCTSTR lpszValue) {
        pWinApp->WriteProfileString(kSection, lpszEntry, lpszValue);
    };

    PutString("MainPath", m_strMainPath);
    CString strRect;
    strRect.Format("%d;%d;%d;%d", (int)m_rectMain.left, (int)m_rectMain.top, (int)m_rectMain.right,
                   (int)m_rectMain.bottom);
    PutString("RectDlgMain", strRect);
    PutInt("MaximizedDlgMain", m_bMaximized);
    PutInt("LastActiveView", m_nLastActiveView);
    PutInt("DayView_TimeUnits", m_nDayViewTimeUnits);
    PutInt("Visible", m_bVisible);
    PutInt("AutoUpdate", m_bAutoUpdate);
    PutInt("ShowViewBar", m_bShowViewBar);
    PutInt("ReminderToFront", m_bReminderToFront);
    PutInt("DefRemind", m_bDefRemind);
    PutInt("DefRemindSpan", m_nDefRemindSpan);
    PutInt("DefRemindUnit", m_nDefRemindUnit);
    PutInt("DefMoveSpan", m_nDefMoveSpan);
    PutInt("DefMoveUnit", m_nDefMoveUnit);
    PutInt("ShowWeekNr", m_bShowWeekNr);
    PutInt("WidthViewBar", m_nWidthViewBar);
    PutInt("WidthDayView", m_nWidthDayView);
    PutInt("HeightMonthCal", m_nHeightMonthCal);
    PutInt("ColorDayViewBgnd", (int)m_crDayViewBgnd);
    PutInt("ColorDayViewWorkTime", (int)m_crDayViewWorkTime);
    PutString("DefPrnPath", CMfxString(m_strDefPrnPath).GetDirectory());
    PutInt("WorkDayStart", m_nWorkDayStart);
    PutInt("WorkDayEnd", m_nWorkDayEnd);
    PutInt("SortOrderTodoBrw", m_nSortOrderTodoBrw);
    PutInt("SortOrderTodoPane", m_nSortOrderTodoPane);
    PutInt("SortOrderAppBrw", m_nSortOrderAppBrw);
    PutString("FilterUser", m_strFilterUser);
    PutInt("UpdateViewTimer", m_nUpdateViewTimer);
    PutInt("ShowDataTip", m_bShowDataTip);
    PutInt("WeekViewRows", m_nWeekViewRows);
    PutInt("MultiReminderDlg", m_bMultiReminderDlg);
    PutInt("PackOnStart", m_bPackOnStart);
    PutInt("MarkFilterUser", m_bMarkFilterUser);
    // WriteProfileString deletes an entry when it is given NULL, so an index without a code is
    // stored as nationwide instead.
    const LPCTSTR lpszRegion = CHolidays::GetRegionCode(m_nHolidayRegion);
    PutString("HolidayRegion", lpszRegion != NULL ? lpszRegion : CHolidays::GetRegionCode(CHolidays::kNationwide));
    SaveUserColors();
}

// Code 2 and any unknown value give 15, so the result is always 10, 15, 30 or 60 and never zero.
int CAppSettings::GetTimeUnitMinutes() const
{
    switch (m_nDayViewTimeUnits) {
    case 1:
        return 10;
    case 3:
        return 30;
    case 4:
        return 60;
    default:
        return 15;
    }
}

// Moves the rectangle without changing its size. Right and bottom come first so that left and top
// win if it is too large. In an area from 0 to 1000, 900 to 1300 moves to 600 to 1000, while 200
// to 1400 first moves to -200 to 1000 and then to 0 to 1200, so the left edge stays visible.
void CAppSettings::ClampRectToWorkArea(RECT& rect) const
{
    if (rect.right > m_rectWorkArea.right)
        OffsetRect(&rect, m_rectWorkArea.right - rect.right, 0);
    if (rect.bottom > m_rectWorkArea.bottom)
        OffsetRect(&rect, 0, m_rectWorkArea.bottom - rect.bottom);
    if (rect.left < m_rectWorkArea.left)
        OffsetRect(&rect, m_rectWorkArea.left - rect.left, 0);
    if (rect.top < m_rectWorkArea.top)
        OffsetRect(&rect, 0, m_rectWorkArea.top - rect.top);
}

CString CAppSettings::UserColorsKey() const { return m_pApp->GetRegistryPath() + "\\Settings\\UserColors"; }

// Starts from an empty map, so colours changed since the last save are lost unless SaveUserColors
// ran before. Without a user source the map stays empty, and a later save leaves the stored
// colours alone.
void CAppSettings::LoadUserColors()
{
    m_userColors.RemoveAll();
    CDataUserSource* pUsers = m_pApp->GetUserSource();
    if (pUsers == NULL)
        return;

    CStringList names;
    CStringList linked;
    pUsers->GetLinkedUsers(linked);
    for (POSITION pos = linked.GetHeadPosition(); pos != NULL;) {
        const CString& strName = linked.GetNext(pos);
        // The list may name a user twice, and the current user may be among the linked ones; each
        // name is kept once.
        if (names.Find(strName) == NULL)
            names.AddTail(strName);
    }
    CString strCurrent = pUsers->GetCurrentUser();
    if (names.Find(strCurrent) == NULL)
        names.AddTail(strCurrent);
    CStringList resources;
    pUsers->GetResourceNames(resources);
    for (POSITION pos = resources.GetHeadPosition(); pos != NULL;) {
        CString strName;
        // The brackets and the mark keep a resource apart from a user of the same name, as both
        // share one map and one registry key.
        strName.Format(kResourceColorFormat, kResourceMark, (LPCTSTR)resources.GetNext(pos));
        names.AddTail(strName);
    }

    CRegistryKey key(HKEY_CURRENT_USER);
    CString strKey = UserColorsKey();
    for (POSITION pos = names.GetHeadPosition(); pos != NULL;) {
        const CString& strName = names.GetNext(pos);
        // An empty name would address the default value of the registry key, so it is left out.
        if (!strName.IsEmpty())
            m_userColors.SetAt(strName, key.ReadDwordDefault(strKey, strName, kDefaultUserColor));
    }
}

// Writes only the names in the map. Colours stored earlier for users who are no longer linked stay
// in the registry.
void CAppSettings::SaveUserColors()
{
    if (m_userColors.IsEmpty())
        return;
    CRegistryKey key(HKEY_CURRENT_USER);
    CString strKey = UserColorsKey();
    for (POSITION pos = m_userColors.GetStartPosition(); pos != NULL;) {
        CString strName;
        COLORREF cr;
        m_userColors.GetNextAssoc(pos, strName, cr);
        key.WriteDword(strKey, strName, cr);
    }
}
