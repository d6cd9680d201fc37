// The configuration dialog "Konfiguration" on a settings object of the test's own (read from and
// saved to a registry key of the test's own): what it shows for stored values, OK storing every
// changed control (in the settings and, once they are saved, in the registry), Cancel storing
// nothing, the span check with its German message, lists without a selection, the working-day
// times and their spin rules, the user and resource colours through the colour dialog, the time
// list, help and the open-dialog count. Steps run from a timer while the dialog runs its modal
// loop; the controls library keeps it open. Screenshots go to build/shots/configuration.
#include <gtest/gtest.h>

#include <afxwin.h>
#include <afxdisp.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CConfigDialog.h"
#include "CDataController.h"
#include "CHolidays.h"
#include "CDialogTestApp.h"
#include "CLinkedApplication.h"
#include "CParsedEdit.h"
#include "CRecordingTimerLibrary.h"
#include "CTerminTable.h"
#include "CTestDataApp.h"
#include "ConfigDialogResource.h"
#include "ControllerTestKit.h"
#include "DataTestKit.h"
#include "DialogSteps.h"
#include "OleTestSupport.h"
#include "TestKit.h"
#include "qzcontrols.h"
#include "vlCT11.h"

namespace {

using namespace dialogsteps;

const char kUser[] = "Anna";
const char kShots[] = "configuration";
const char kSpanMessage[] = "Geben Sie bitte eine positive ganze Zahl ein.";
const char kLager[] = "[\xAELager]";

// ---- the dialog and the windows it opens, driven from a timer ----------------------------------------

std::function<void(CConfigDialog&)> g_step;
// What the test does once a window owned by the dialog (the colour dialog, the time list) is up.
std::function<void(HWND)> g_ownedStep;
int g_nTicks = 0;
bool g_bStepRan = false;

// The message boxes of the class library, answered OK.
std::vector<std::string> g_boxes;
int AFXAPI RecordBox(LPCTSTR lpszText, UINT, UINT)
{
    g_boxes.push_back(lpszText != NULL ? lpszText : "");
    return IDOK;
}

CConfigDialog* FindDialog()
{
    struct Find {
        CConfigDialog* pFound = NULL;
        static BOOL CALLBACK Each(HWND hWnd, LPARAM lParam)
        {
            CWnd* pWnd = CWnd::FromHandlePermanent(hWnd);
            if (pWnd != NULL && IsWindowVisible(hWnd) && pWnd->IsKindOf(RUNTIME_CLASS(CConfigDialog))) {
                ((Find*)lParam)->pFound = (CConfigDialog*)pWnd;
                return FALSE;
            }
            return TRUE;
        }
    } find;
    EnumThreadWindows(GetCurrentThreadId(), &Find::Each, (LPARAM)&find);
    return find.pFound;
}

void CALLBACK OnTick(HWND, UINT, UINT_PTR, DWORD)
{
    CConfigDialog* pDialog = FindDialog();
    if (pDialog == NULL)
        return;
    if (g_ownedStep) {
        if (HWND hOwned = FindOwned(pDialog->m_hWnd)) {
            auto step = std::move(g_ownedStep);
            g_ownedStep = nullptr;
            step(hOwned);
        }
        return;
    }
    if (g_step) {
        auto step = std::move(g_step);
        g_step = nullptr;
        g_bStepRan = true;
        step(*pDialog);
    } else if (++g_nTicks > (int)oxtest::Scaled(1000)) {
        // a failing test never hangs
        for (HWND hWnd = FindOwned(pDialog->m_hWnd); hWnd != NULL; hWnd = FindOwned(pDialog->m_hWnd))
            ::SendMessageA(hWnd, WM_COMMAND, IDCANCEL, 0);
        pDialog->EndDialog(IDCANCEL);
    }
}

// Fires an event of a time field (1: its drop-down, 2: its spin with the direction).
short Fire(CDialog& d, int nId, short nEvent, short nDirection = 0)
{
    short nSinks = 0;
    if (nEvent == 1) {
        static const BYTE params[] = VTS_I2;
        Field(d, nId).InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, params, nEvent);
    } else {
        static const BYTE params[] = VTS_I2 VTS_I2;
        Field(d, nId).InvokeHelper(QZ_TEST_FIRE, DISPATCH_METHOD, VT_I2, &nSinks, params, nEvent, nDirection);
    }
    return nSinks;
}

std::vector<std::string> Entries(CDialog& d, int nId)
{
    std::vector<std::string> texts;
    CComboBox* pList = (CComboBox*)d.GetDlgItem(nId);
    for (int i = 0; i < pList->GetCount(); ++i) {
        CString s;
        pList->GetLBText(i, s);
        texts.push_back((LPCTSTR)s);
    }
    return texts;
}

int Selected(CDialog& d, int nId) { return (int)d.GetDlgItem(nId)->SendMessage(CB_GETCURSEL); }

// Selects the entry of the text as a click in the list does.
void Choose(CDialog& d, int nId, const char* pszText)
{
    const int nIndex = (int)d.GetDlgItem(nId)->SendMessage(CB_FINDSTRINGEXACT, (WPARAM)-1, (LPARAM)pszText);
    ASSERT_GE(nIndex, 0) << pszText;
    Select(d, nId, nIndex);
}

// Selects a colour of the fixed list by its colour.
void ChooseColor(CDialog& d, int nId, COLORREF cr)
{
    CColorPickerCombo* pCombo = (CColorPickerCombo*)d.GetDlgItem(nId);
    int nIndex = -1;
    for (int i = 0; i < CColorPickerCombo::kFixedColors && nIndex < 0; ++i)
        if (CColorPickerCombo::s_fixedColors[i] == cr)
            nIndex = i;
    ASSERT_GE(nIndex, 0);
    Select(d, nId, nIndex);
    EXPECT_EQ(cr, pCombo->GetSelectedColor());
}

// The colour dialog's red, green and blue fields filled, its OK pressed.
void AnswerColorDialog(HWND hColorDialog, COLORREF cr)
{
    const int values[3] = {GetRValue(cr), GetGValue(cr), GetBValue(cr)};
    for (int i = 0; i < 3; ++i)
        ::SetDlgItemInt(hColorDialog, 706 + i, values[i], FALSE);
    ::SendMessageA(hColorDialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)::GetDlgItem(hColorDialog, IDOK));
}

std::string ShotOf(HWND hWnd, const std::string& name)
{
    ::RedrawWindow(hWnd, NULL, NULL, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW | RDW_FRAME);
    oxtest::PumpMessages();
    RECT rect;
    ::GetWindowRect(hWnd, &rect);
    HDC hdc = ::GetDC(NULL);
    std::string path =
        oxtest::SaveShot(hdc, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, kShots, name);
    ::ReleaseDC(NULL, hdc);
    return path;
}

// The registry values of the settings section: name to (type, DWORD value).
std::map<std::string, std::pair<DWORD, DWORD>> RegistryValues(const CString& strKey)
{
    std::map<std::string, std::pair<DWORD, DWORD>> values;
    HKEY hKey = NULL;
    if (RegOpenKeyExA(HKEY_CURRENT_USER, strKey, 0, KEY_READ, &hKey) != ERROR_SUCCESS)
        return values;
    for (DWORD i = 0;; ++i) {
        char szName[256];
        DWORD cchName = sizeof szName, dwType = 0, dwValue = 0, cbData = sizeof dwValue;
        const LONG nResult = RegEnumValueA(hKey, i, szName, &cchName, NULL, &dwType, (BYTE*)&dwValue, &cbData);
        if (nResult == ERROR_NO_MORE_ITEMS)
            break;
        if (nResult == ERROR_SUCCESS)
            values[szName] = {dwType, dwType == REG_DWORD ? dwValue : 0};
    }
    RegCloseKey(hKey);
    return values;
}

// Every setting the dialog edits, as the settings object holds it.
struct Edited {
    int nReminderToFront, nMultiReminderDlg, nShowWeekNr, nShowDataTip, nMarkFilterUser, nAutoUpdate, nPackOnStart,
        nDefRemind, nDefRemindSpan, nDefRemindUnit, nDefMoveSpan, nDefMoveUnit, nWorkDayStart, nWorkDayEnd,
        nTimeUnits, nWeekViewRows;
    COLORREF crWorkTime, crBack;

    static Edited Of(const CAppSettings& s)
    {
        return {s.m_bReminderToFront, s.m_bMultiReminderDlg, s.m_bShowWeekNr,   s.m_bShowDataTip,
                s.m_bMarkFilterUser,  s.m_bAutoUpdate,       s.m_bPackOnStart,  s.m_bDefRemind,
                s.m_nDefRemindSpan,   s.m_nDefRemindUnit,    s.m_nDefMoveSpan,  s.m_nDefMoveUnit,
                s.m_nWorkDayStart,    s.m_nWorkDayEnd,       s.m_nDayViewTimeUnits, s.m_nWeekViewRows,
                s.m_crDayViewWorkTime, s.m_crDayViewBgnd};
    }
    std::vector<std::pair<std::string, long>> Named() const
    {
        return {{"ReminderToFront", nReminderToFront},
                {"MultiReminderDlg", nMultiReminderDlg},
                {"ShowWeekNr", nShowWeekNr},
                {"ShowDataTip", nShowDataTip},
                {"MarkFilterUser", nMarkFilterUser},
                {"AutoUpdate", nAutoUpdate},
                {"PackOnStart", nPackOnStart},
                {"DefRemind", nDefRemind},
                {"DefRemindSpan", nDefRemindSpan},
                {"DefRemindUnit", nDefRemindUnit},
                {"DefMoveSpan", nDefMoveSpan},
                {"DefMoveUnit", nDefMoveUnit},
                {"WorkDayStart", nWorkDayStart},
                {"WorkDayEnd", nWorkDayEnd},
                {"DayView_TimeUnits", nTimeUnits},
                {"WeekViewRows", nWeekViewRows},
                {"ColorDayViewWorkTime", (long)crWorkTime},
                {"ColorDayViewBgnd", (long)crBack}};
    }
};

std::map<std::string, COLORREF> Colors(const CAppSettings& s)
{
    std::map<std::string, COLORREF> colors;
    for (POSITION pos = s.m_userColors.GetStartPosition(); pos != NULL;) {
        CString strName;
        COLORREF cr = 0;
        s.m_userColors.GetNextAssoc(pos, strName, cr);
        colors[(LPCTSTR)strName] = cr;
    }
    return colors;
}

class ConfigDialogTest : public datatest::DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        ASSERT_TRUE(m_dedit.Serve(QZ_DEDIT_DLL, CLSID_QzDEdit));
        CtlJobOpen();
        m_app.m_users.m_strCurrentUser = kUser;
        m_strPath = m_dir->Path() + "\\";
        {
            CTerminTable table(m_session.get(), FALSE);
            table.SetUserName(kUser);
            ASSERT_NE(DB_OPEN_FAILED, table.OpenMain(m_strPath.c_str(), 0, 0));
        }
        m_controller = std::make_unique<CDataController>(m_strPath.c_str(), kUser, &m_timers, &m_timings);
        ASSERT_TRUE(m_controller->IsOpen());
        CStringList resources;
        resources.AddTail("Lager");
        m_controller->SetResourceList(resources);
        m_app.m_pController = m_controller.get();
        m_nTimer = SetTimer(NULL, 0, 30, &OnTick);
        m_pfnOldHook = AfxSetMessageBoxHook(&RecordBox);
        g_boxes.clear();
        m_log.Clear();
    }
    void TearDown() override
    {
        AfxSetMessageBoxHook(m_pfnOldHook);
        KillTimer(NULL, m_nTimer);
        g_step = nullptr;
        g_ownedStep = nullptr;
        m_app.m_pController = NULL;
        m_controller.reset();
        m_app.DestroySettings();
        CtlJobClose();
        m_dedit.Revoke();
    }

    // The settings as the program reads them at start, after the values were stored.
    CAppSettings& Settings(const std::vector<std::pair<const char*, DWORD>>& stored = {})
    {
        HKEY hKey = NULL;
        if (RegCreateKeyExA(HKEY_CURRENT_USER, m_app.SettingsKey(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL) ==
            ERROR_SUCCESS) {
            for (const auto& value : stored)
                RegSetValueExA(hKey, value.first, 0, REG_DWORD, (const BYTE*)&value.second, sizeof(DWORD));
            RegCloseKey(hKey);
        }
        CAppSettings& s = m_app.CreateSettings();
        s.LoadUserColors();
        return s;
    }

    // The dialog run modally on the settings with the step; its result.
    int Run(std::function<void(CConfigDialog&)> step)
    {
        m_log.SetDialogAnswers("KEEP|KEEP|KEEP");
        g_step = std::move(step);
        g_nTicks = 0;
        g_bStepRan = false;
        CConfigDialog dialog(m_app.GetSettings(), NULL);
        const int nResult = (int)dialog.DoModal();
        EXPECT_TRUE(g_bStepRan);
        EXPECT_FALSE(g_ownedStep) << "the owned window's step did not run";
        g_ownedStep = nullptr;
        return nResult;
    }

    // Every control changed from the defaults as a user would; the settings OK should store.
    static Edited ChangeEverything(CConfigDialog& d)
    {
        for (int nId : {IDC_CONFIG_REMINDER_TO_FRONT, IDC_CONFIG_MULTI_REMINDER, IDC_CONFIG_WEEK_NUMBERS,
                        IDC_CONFIG_DATA_TIPS, IDC_CONFIG_MARK_FILTER_USER, IDC_CONFIG_AUTO_UPDATE,
                        IDC_CONFIG_PACK_ON_START, IDC_CONFIG_REMIND})
            Press(d, nId);
        SetText(d, IDC_CONFIG_REMIND_SPAN, "");
        Type(d, IDC_CONFIG_REMIND_SPAN, "45");
        Choose(d, IDC_CONFIG_REMIND_UNIT, "Stunde(n)");
        SetText(d, IDC_CONFIG_MOVE_SPAN, "");
        Type(d, IDC_CONFIG_MOVE_SPAN, "3");
        Choose(d, IDC_CONFIG_MOVE_UNIT, "Tage(n)");
        Field(d, IDC_CONFIG_WORK_DAY_START).SetTime(480);
        Field(d, IDC_CONFIG_WORK_DAY_END).SetTime(990);
        Choose(d, IDC_CONFIG_TIME_UNITS, "60 Minuten");
        Choose(d, IDC_CONFIG_WEEK_ROWS, "Montag - Freitag");
        ChooseColor(d, IDC_CONFIG_WORK_COLOR, 0x99FFFF);
        ChooseColor(d, IDC_CONFIG_BACK_COLOR, 0xFFFFDE);
        return {0, 1, 1, 0, 1, 1, 0, 0, 45, 1, 3, 2, 480, 990, 4, 5, 0x99FFFF, 0xFFFFDE};
    }

    CDialogTestApp m_app;
    afxtest::CServedClassObject m_dedit;
    CRecordingTimerLibrary m_timers;
    CControllerTimings m_timings = controllertest::TestTimings();
    std::string m_strPath;
    std::unique_ptr<CDataController> m_controller;
    UINT_PTR m_nTimer = 0;
    AFX_MESSAGEBOX_HOOK m_pfnOldHook = NULL;
};

// ---- what it shows ------------------------------------------------------------------------------------

// The template's captions and lists as the user reads them; the defaults shown on a first start.
TEST_F(ConfigDialogTest, ItShowsTheDefaultsUnderItsGermanCaptions)
{
    Settings();
    std::string strShot;
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  CString strTitle;
                  d.GetWindowText(strTitle);
                  EXPECT_STREQ("Konfiguration", strTitle);
                  CRect rect(0, 0, 392, 258);
                  d.MapDialogRect(rect);
                  CRect client;
                  d.GetClientRect(client);
                  EXPECT_EQ(rect.Size(), client.Size());
                  const std::pair<int, const char*> captions[] = {
                      {IDC_CONFIG_GENERAL_GROUP, "Allgemein"},
                      {IDC_CONFIG_DEFAULTS_GROUP, "Voreinstellung Termine / Aufgaben"},
                      {IDC_CONFIG_USERS_GROUP, "Benutzer / Ressource"},
                      {IDC_CONFIG_DAYS_GROUP, "Tages- / Wochenansicht"},
                      {IDC_CONFIG_REMINDER_TO_FRONT, "&Erinnerungsdialog in den Vordergrund forcieren"},
                      {IDC_CONFIG_MULTI_REMINDER, "Erinnerungen in &Sammeldialog"},
                      {IDC_CONFIG_WEEK_NUMBERS, "&Wochennummern in Datumsnavigator anzeigen"},
                      {IDC_CONFIG_DATA_TIPS, "&Datatips in Monatsansicht und Datumsnavigator anzeigen"},
                      {IDC_CONFIG_MARK_FILTER_USER, "&Markiere Filter-Benutzer bei Termin-/Aufgaben-Neuanlage"},
                      {IDC_CONFIG_AUTO_UPDATE, "&Automatisches Aktualisieren der Ansicht"},
                      {IDC_CONFIG_PACK_ON_START, "&Versuche Reorganisation bei Start"},
                      {IDC_CONFIG_REMIND, "Erinnerun&g"},
                      {IDC_CONFIG_MOVE_LABEL, "Verschieben &um:"},
                      {IDC_CONFIG_USER_LABEL, "&Benutzerfarbe:"},
                      {IDC_CONFIG_CHOOSE_COLOR, "Farbauswahl..."},
                      {IDC_CONFIG_WORK_DAY_LABEL, "A&rbeitstag:"},
                      {IDC_CONFIG_WORK_DAY_TO, "bis"},
                      {IDC_CONFIG_TIME_UNITS_LABEL, "Zeitein&teilung:"},
                      {IDC_CONFIG_WEEK_ROWS_LABEL, "W&ochentage:"},
                      {IDC_CONFIG_WORK_COLOR_LABEL, "Arbeitstag&farbe:"},
                      {IDC_CONFIG_BACK_COLOR_LABEL, "&Hintergrundfarbe:"},
                      {IDOK, "OK"},
                      {IDCANCEL, "Abbrechen"},
                  };
                  for (const auto& c : captions)
                      EXPECT_EQ(c.second, Caption(d, c.first)) << c.first;

                  const std::pair<int, const char*> shown[] = {
                      {IDC_CONFIG_REMINDER_TO_FRONT, "1"}, {IDC_CONFIG_MULTI_REMINDER, "0"},
                      {IDC_CONFIG_WEEK_NUMBERS, "0"},      {IDC_CONFIG_DATA_TIPS, "1"},
                      {IDC_CONFIG_MARK_FILTER_USER, "0"},  {IDC_CONFIG_AUTO_UPDATE, "0"},
                      {IDC_CONFIG_PACK_ON_START, "1"},     {IDC_CONFIG_REMIND, "1"},
                      {IDC_CONFIG_REMIND_SPAN, "15"},      {IDC_CONFIG_REMIND_UNIT, "Minute(n)"},
                      {IDC_CONFIG_MOVE_SPAN, "15"},        {IDC_CONFIG_MOVE_UNIT, "Minute(n)"},
                      {IDC_CONFIG_TIME_UNITS, "30 Minuten"}, {IDC_CONFIG_WEEK_ROWS, "Montag - Sonntag"},
                  };
                  for (const auto& c : shown)
                      EXPECT_EQ(c.second, Shown(d, c.first)) << c.first;
                  EXPECT_EQ((std::vector<std::string>{"10 Minuten", "15 Minuten", "30 Minuten", "60 Minuten"}),
                            Entries(d, IDC_CONFIG_TIME_UNITS));
                  EXPECT_EQ((std::vector<std::string>{"Minute(n)", "Stunde(n)", "Tage(n)"}),
                            Entries(d, IDC_CONFIG_REMIND_UNIT));
                  EXPECT_EQ((std::vector<std::string>{"Montag - Freitag", "Montag - Sonntag"}),
                            Entries(d, IDC_CONFIG_WEEK_ROWS));
                  EXPECT_EQ(420, Field(d, IDC_CONFIG_WORK_DAY_START).GetTime());
                  EXPECT_EQ(1080, Field(d, IDC_CONFIG_WORK_DAY_END).GetTime());
                  EXPECT_EQ((COLORREF)0xCCFFCC,
                            ((CColorPickerCombo*)d.GetDlgItem(IDC_CONFIG_WORK_COLOR))->GetSelectedColor());
                  EXPECT_EQ((COLORREF)0xFFE2B4,
                            ((CColorPickerCombo*)d.GetDlgItem(IDC_CONFIG_BACK_COLOR))->GetSelectedColor());
                  EXPECT_EQ(kUser, Shown(d, IDC_CONFIG_USER));
                  // the owner-drawn lists as high as the plain ones (the system may add its border
                  // of one pixel above and below to the height the dialog gives them)
                  CRect plain;
                  d.GetDlgItem(IDC_CONFIG_WEEK_ROWS)->GetWindowRect(plain);
                  for (int nId : {IDC_CONFIG_USER, IDC_CONFIG_WORK_COLOR, IDC_CONFIG_BACK_COLOR}) {
                      CRect drawn;
                      d.GetDlgItem(nId)->GetWindowRect(drawn);
                      EXPECT_NEAR(plain.Height(), drawn.Height(), 2) << nId;
                  }
                  strShot = ShotOf(d.m_hWnd, "config-dialog");
                  Command(d, IDCANCEL);
              }));
    EXPECT_FALSE(strShot.empty());
}

// ---- OK and Cancel ------------------------------------------------------------------------------------

// Every control changed: OK puts each value into the settings, and the registry holds each as a
// DWORD at once (a program killed after OK keeps them), and still after the save at program end.
TEST_F(ConfigDialogTest, OkStoresEveryChangedSetting)
{
    CAppSettings& s = Settings();
    Edited expected{};
    std::string strShot;
    EXPECT_EQ(IDOK, Run([&](CConfigDialog& d) {
                  expected = ChangeEverything(d);
                  strShot = ShotOf(d.m_hWnd, "config-dialog-changed");
                  Command(d, IDOK);
              }));
    const auto stored = Edited::Of(s).Named();
    const auto wanted = expected.Named();
    for (size_t i = 0; i < wanted.size(); ++i)
        EXPECT_EQ(wanted[i].second, stored[i].second) << wanted[i].first;
    EXPECT_TRUE(g_boxes.empty());
    EXPECT_FALSE(strShot.empty());

    for (const char* pszWhen : {"after OK", "after the save at the end"}) {
        if (std::string(pszWhen) != "after OK")
            m_app.DestroySettings();
        const auto values = RegistryValues(m_app.SettingsKey());
        for (const auto& value : wanted) {
            auto it = values.find(value.first);
            ASSERT_NE(values.end(), it) << value.first << " " << pszWhen;
            EXPECT_EQ((DWORD)REG_DWORD, it->second.first) << value.first << " " << pszWhen;
            EXPECT_EQ((DWORD)value.second, it->second.second) << value.first << " " << pszWhen;
        }
    }
}

// Cancel after changing every control and a user colour: the settings and the colours as before.
TEST_F(ConfigDialogTest, CancelStoresNothing)
{
    CAppSettings& s = Settings({{"WorkDayStart", 500}, {"DefRemindSpan", 7}});
    const auto before = Edited::Of(s).Named();
    const auto colorsBefore = Colors(s);
    ASSERT_EQ(1u, colorsBefore.count(kLager));
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  ChangeEverything(d);
                  Choose(d, IDC_CONFIG_USER, kLager);
                  g_ownedStep = [](HWND hColor) { AnswerColorDialog(hColor, RGB(10, 20, 30)); };
                  Command(d, IDC_CONFIG_CHOOSE_COLOR);
                  EXPECT_EQ(RGB(10, 20, 30), Colors(*m_app.GetSettings())[kLager]);
                  Command(d, IDCANCEL);
              }));
    EXPECT_EQ(before, Edited::Of(s).Named());
    EXPECT_EQ(colorsBefore, Colors(s));
}

// ---- bad input ----------------------------------------------------------------------------------------

// An empty or non-numeric span: the class library's German message, the focus on the span, the
// dialog stays and nothing is stored. Typed letters and a third digit never reach the field.
TEST_F(ConfigDialogTest, ASpanThatIsNoNumberIsRefused)
{
    CAppSettings& s = Settings();
    const auto before = Edited::Of(s).Named();
    int nBeeps = 0;
    static int* s_pBeeps = &nBeeps;
    CParsedEdit::BeepFunction pfnOld = CParsedEdit::SetBeepFunction([](UINT) -> BOOL {
        ++*s_pBeeps;
        return TRUE;
    });
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  for (int nId : {IDC_CONFIG_REMIND_SPAN, IDC_CONFIG_MOVE_SPAN}) {
                      g_boxes.clear();
                      Press(d, IDC_CONFIG_PACK_ON_START);
                      SetText(d, nId, "");
                      Command(d, IDOK);
                      EXPECT_EQ(std::vector<std::string>{kSpanMessage}, g_boxes) << nId;
                      EXPECT_TRUE(HasFocus(d, nId)) << nId;
                      EXPECT_TRUE(d.IsWindowVisible()) << nId;
                      SetText(d, nId, "15");
                  }
                  // letters are refused with a beep, a third digit by the field's limit
                  SetText(d, IDC_CONFIG_REMIND_SPAN, "");
                  Type(d, IDC_CONFIG_REMIND_SPAN, "a1x2-3");
                  EXPECT_EQ("12", Shown(d, IDC_CONFIG_REMIND_SPAN));
                  EXPECT_EQ(3, nBeeps);
                  Command(d, IDCANCEL);
              }));
    CParsedEdit::SetBeepFunction(pfnOld);
    EXPECT_EQ(before, Edited::Of(s).Named());
}

// A stored value that no list entry shows leaves its list without a selection; OK stores it as it
// was (no -1, no colour of another entry).
TEST_F(ConfigDialogTest, AListWithoutASelectionKeepsTheStoredValue)
{
    CAppSettings& s = Settings({{"DefRemindUnit", 7},
                                {"DefMoveUnit", (DWORD)-1},
                                {"DayView_TimeUnits", 9},
                                {"WeekViewRows", 6},
                                {"ColorDayViewWorkTime", 0x123456},
                                {"ColorDayViewBgnd", 0x654321}});
    EXPECT_EQ(IDOK, Run([&](CConfigDialog& d) {
                  for (int nId : {IDC_CONFIG_REMIND_UNIT, IDC_CONFIG_MOVE_UNIT, IDC_CONFIG_TIME_UNITS,
                                  IDC_CONFIG_WEEK_ROWS, IDC_CONFIG_WORK_COLOR, IDC_CONFIG_BACK_COLOR})
                      EXPECT_EQ(-1, Selected(d, nId)) << nId;
                  Command(d, IDOK);
              }));
    EXPECT_EQ(7, s.m_nDefRemindUnit);
    EXPECT_EQ(-1, s.m_nDefMoveUnit);
    EXPECT_EQ(9, s.m_nDayViewTimeUnits);
    EXPECT_EQ(6, s.m_nWeekViewRows);
    EXPECT_EQ((COLORREF)0x123456, s.m_crDayViewWorkTime);
    EXPECT_EQ((COLORREF)0x654321, s.m_crDayViewBgnd);
}

// A flag stored as text is no number: the dialog shows the default, and OK stores a number.
TEST_F(ConfigDialogTest, AFlagStoredAsTextShowsTheDefault)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, m_app.SettingsKey(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    // (as numbers they would show the other way)
    RegSetValueExA(hKey, "ShowWeekNr", 0, REG_SZ, (const BYTE*)"1", 2);
    RegSetValueExA(hKey, "ShowDataTip", 0, REG_SZ, (const BYTE*)"0", 2);
    RegCloseKey(hKey);
    Settings();
    EXPECT_EQ(IDOK, Run([&](CConfigDialog& d) {
                  EXPECT_EQ("0", Shown(d, IDC_CONFIG_WEEK_NUMBERS));
                  EXPECT_EQ("1", Shown(d, IDC_CONFIG_DATA_TIPS));
                  Command(d, IDOK);
              }));
    m_app.DestroySettings();
    const auto values = RegistryValues(m_app.SettingsKey());
    EXPECT_EQ((std::pair<DWORD, DWORD>(REG_DWORD, 0)), values.at("ShowWeekNr"));
    EXPECT_EQ((std::pair<DWORD, DWORD>(REG_DWORD, 1)), values.at("ShowDataTip"));
}

// ---- the working day ----------------------------------------------------------------------------------

// Stored times as they show (and as OK stores them): an end not after the start an hour later at
// most to 23:59, times outside the day clamped.
TEST_F(ConfigDialogTest, StoredWorkDayTimesShowWithinTheDay)
{
    const struct {
        DWORD nStart, nEnd;
        int nShownStart, nShownEnd;
    } cases[] = {
        {1400, 600, 1400, 1439}, {420, 420, 420, 480}, {(DWORD)-30, 2000, 0, 1439}, {3000, 100, 1439, 1439},
    };
    for (const auto& c : cases) {
        CAppSettings& s = Settings({{"WorkDayStart", c.nStart}, {"WorkDayEnd", c.nEnd}});
        EXPECT_EQ(IDOK, Run([&](CConfigDialog& d) {
                      EXPECT_EQ(c.nShownStart, Field(d, IDC_CONFIG_WORK_DAY_START).GetTime()) << (int)c.nStart;
                      EXPECT_EQ(c.nShownEnd, Field(d, IDC_CONFIG_WORK_DAY_END).GetTime()) << (int)c.nEnd;
                      Command(d, IDOK);
                  }));
        EXPECT_EQ(c.nShownStart, s.m_nWorkDayStart);
        EXPECT_EQ(c.nShownEnd, s.m_nWorkDayEnd);
        m_app.DestroySettings();
    }
}

// The spins step one minute and keep the start before the end by the stored grid, whatever the
// grid list shows meanwhile.
TEST_F(ConfigDialogTest, SpinningKeepsTheStartBeforeTheEndByTheStoredGrid)
{
    const struct {
        DWORD nGridSetting;
        int nField;
        short nDirection; // 0 up, 1 down
        int nStart, nEnd;
        int nNewStart, nNewEnd;
    } cases[] = {
        {3, IDC_CONFIG_WORK_DAY_START, 0, 1065, 1080, 1066, 1080},  // 17:45 up: 17:46
        {3, IDC_CONFIG_WORK_DAY_START, 0, 1079, 1080, 1080, 1110},  // up to 18:00: the end 18:30
        {2, IDC_CONFIG_WORK_DAY_END, 1, 10, 11, 0, 10},             // the end down onto 00:10: the start 00:00
        {3, IDC_CONFIG_WORK_DAY_START, 1, 1, 60, 0, 60},            // 00:01 down
        {3, IDC_CONFIG_WORK_DAY_START, 1, 0, 60, 0, 60},            // 00:00 down
        {3, IDC_CONFIG_WORK_DAY_END, 1, 0, 1, 0, 0},                // the end down to 00:00
        {4, IDC_CONFIG_WORK_DAY_START, 0, 1420, 1421, 1421, 1439},  // the end at most 23:59
        {1, IDC_CONFIG_WORK_DAY_END, 1, 600, 700, 600, 699},        // no push while the start is before
        {3, IDC_CONFIG_WORK_DAY_END, 0, 600, 1439, 600, 1439},      // the end never past 23:59
    };
    for (const auto& c : cases) {
        Settings({{"DayView_TimeUnits", c.nGridSetting}});
        EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                      // the list's choice is no grid for the spins
                      Choose(d, IDC_CONFIG_TIME_UNITS, "10 Minuten");
                      Field(d, IDC_CONFIG_WORK_DAY_START).SetTime((short)c.nStart);
                      Field(d, IDC_CONFIG_WORK_DAY_END).SetTime((short)c.nEnd);
                      EXPECT_EQ(1, Fire(d, c.nField, 2, c.nDirection));
                      EXPECT_EQ(c.nNewStart, Field(d, IDC_CONFIG_WORK_DAY_START).GetTime())
                          << c.nField << " " << c.nStart << "-" << c.nEnd;
                      EXPECT_EQ(c.nNewEnd, Field(d, IDC_CONFIG_WORK_DAY_END).GetTime())
                          << c.nField << " " << c.nStart << "-" << c.nEnd;
                      Command(d, IDCANCEL);
                  }));
        m_app.DestroySettings();
    }
}

// The drop-down of a time field lists the times under it; a chosen time goes into that field
// only.
TEST_F(ConfigDialogTest, TheTimeListSetsTheFieldItOpenedUnder)
{
    Settings();
    std::string strShot;
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  g_ownedStep = [&](HWND hPopup) {
                      HWND hList = ::GetDlgItem(hPopup, 1025);
                      ASSERT_TRUE(hList != NULL);
                      RECT list, field;
                      ::GetWindowRect(hPopup, &list);
                      d.GetDlgItem(IDC_CONFIG_WORK_DAY_START)->GetWindowRect(&field);
                      EXPECT_EQ(field.left, list.left);
                      EXPECT_EQ(field.bottom, list.top);
                      // 05:30 is the 12th half hour
                      ::SendMessageA(hList, LB_SETCURSEL, 11, 0);
                      strShot = ShotOf(d.m_hWnd, "config-time-list");
                      ::SendMessageA(hPopup, WM_COMMAND, IDOK, 0);
                  };
                  EXPECT_EQ(1, Fire(d, IDC_CONFIG_WORK_DAY_START, 1));
                  EXPECT_EQ(330, Field(d, IDC_CONFIG_WORK_DAY_START).GetTime());
                  EXPECT_EQ(1080, Field(d, IDC_CONFIG_WORK_DAY_END).GetTime());
                  Command(d, IDCANCEL);
              }));
    EXPECT_FALSE(strShot.empty());
}

// ---- users and resources ------------------------------------------------------------------------------

// Without rights bit 1 the current user and the resources; with it the linked applications' users
// too, the current user selected.
TEST_F(ConfigDialogTest, TheUserListFollowsTheRights)
{
    Settings();
    std::vector<std::string> without, with;
    std::string strSelected;
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  without = Entries(d, IDC_CONFIG_USER);
                  Command(d, IDCANCEL);
              }));
    EXPECT_EQ((std::vector<std::string>{kLager, kUser}), without);

    m_controller->SetRights("TTTTTTTT");
    m_controller->GetLinkedApplications().DeleteAll();
    CLinkedApplication* pLinked = new CLinkedApplication("Kunden");
    pLinked->m_users.AddTail("Bert");
    pLinked->m_users.AddTail("Carla");
    m_controller->GetLinkedApplications().AddTail(pLinked);
    pLinked = new CLinkedApplication("Projekte");
    pLinked->m_users.AddTail("Carla");
    m_controller->GetLinkedApplications().AddTail(pLinked);
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  with = Entries(d, IDC_CONFIG_USER);
                  strSelected = Shown(d, IDC_CONFIG_USER);
                  Command(d, IDCANCEL);
              }));
    m_controller->GetLinkedApplications().DeleteAll();
    EXPECT_EQ((std::vector<std::string>{kLager, kUser, "Bert", "Carla"}), with);
    EXPECT_EQ(kUser, strSelected);
}

// "Feiertage": none, the nationwide holidays and the sixteen states in the order of their names,
// the stored region selected; OK stores the chosen one (a text value, the region's code), Cancel
// nothing. Every control of the right column lies inside its group, none on another.
TEST_F(ConfigDialogTest, TheHolidaysListShowsAndStoresTheRegion)
{
    HKEY hKey = NULL;
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExA(HKEY_CURRENT_USER, m_app.SettingsKey(), 0, NULL, 0, KEY_WRITE, NULL, &hKey, NULL));
    RegSetValueExA(hKey, "HolidayRegion", 0, REG_SZ, (const BYTE*)"TH", 3);
    RegCloseKey(hKey);
    CAppSettings& s = Settings();
    std::string strShot;
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  EXPECT_EQ("Kalender", Caption(d, IDC_CONFIG_CALENDAR_GROUP));
                  EXPECT_EQ("Fe&iertage:", Caption(d, IDC_CONFIG_HOLIDAYS_LABEL));
                  EXPECT_EQ((std::vector<std::string>{"keine", "nur bundesweite", "Baden-W\xfcrttemberg", "Bayern",
                                                      "Berlin", "Brandenburg", "Bremen", "Hamburg", "Hessen",
                                                      "Mecklenburg-Vorpommern", "Niedersachsen", "Nordrhein-Westfalen",
                                                      "Rheinland-Pfalz", "Saarland", "Sachsen", "Sachsen-Anhalt",
                                                      "Schleswig-Holstein", "Th\xfcringen"}),
                            Entries(d, IDC_CONFIG_HOLIDAYS));
                  EXPECT_EQ("Th\xfcringen", Shown(d, IDC_CONFIG_HOLIDAYS));
                  const std::pair<int, std::vector<int>> groups[] = {
                      {IDC_CONFIG_DAYS_GROUP,
                       {IDC_CONFIG_WORK_DAY_LABEL, IDC_CONFIG_WORK_DAY_START, IDC_CONFIG_WORK_DAY_TO, IDC_CONFIG_WORK_DAY_END,
                        IDC_CONFIG_TIME_UNITS_LABEL, IDC_CONFIG_TIME_UNITS, IDC_CONFIG_WEEK_ROWS_LABEL, IDC_CONFIG_WEEK_ROWS,
                        IDC_CONFIG_WORK_COLOR_LABEL, IDC_CONFIG_WORK_COLOR, IDC_CONFIG_BACK_COLOR_LABEL,
                        IDC_CONFIG_BACK_COLOR}},
                      {IDC_CONFIG_CALENDAR_GROUP, {IDC_CONFIG_HOLIDAYS_LABEL, IDC_CONFIG_HOLIDAYS}},
                  };
                  std::vector<CRect> placed;
                  for (const auto& group : groups) {
                      CRect frame;
                      d.GetDlgItem(group.first)->GetWindowRect(frame);
                      frame.DeflateRect(2, 8, 2, 2); // inside its lines and below its caption
                      for (int nId : group.second) {
                          CRect rect;
                          d.GetDlgItem(nId)->GetWindowRect(rect);
                          CRect inside;
                          inside.IntersectRect(frame, rect);
                          auto text = [](const CRect& r) {
                              return std::to_string(r.left) + "," + std::to_string(r.top) + "," +
                                     std::to_string(r.right) + "," + std::to_string(r.bottom);
                          };
                          EXPECT_EQ(text(rect), text(inside)) << nId << " inside group " << group.first;
                          for (const CRect& other : placed) {
                              CRect both;
                              EXPECT_FALSE(both.IntersectRect(other, rect)) << nId;
                          }
                          placed.push_back(rect);
                      }
                  }
                  strShot = ShotOf(d.m_hWnd, "config-dialog-holidays");
                  Choose(d, IDC_CONFIG_HOLIDAYS, "keine");
                  Command(d, IDCANCEL);
              }));
    EXPECT_EQ(CHolidays::kTH, s.m_nHolidayRegion) << "Abbrechen";
    EXPECT_EQ(IDOK, Run([&](CConfigDialog& d) {
                  Choose(d, IDC_CONFIG_HOLIDAYS, "Bayern");
                  Command(d, IDOK);
              }));
    EXPECT_EQ(CHolidays::kBY, s.m_nHolidayRegion);
    EXPECT_FALSE(strShot.empty());
    m_app.DestroySettings();
    char szStored[16] = "";
    DWORD dwType = 0, cbStored = sizeof szStored;
    EXPECT_EQ(ERROR_SUCCESS, RegGetValueA(HKEY_CURRENT_USER, m_app.SettingsKey(), "HolidayRegion", RRF_RT_ANY, &dwType,
                                          szStored, &cbStored));
    EXPECT_EQ((DWORD)REG_SZ, dwType);
    EXPECT_STREQ("BY", szStored);
}

// A colour chosen in the colour dialog goes into the settings' map at once and the swatch shows
// it; OK keeps it, Cancel the colour dialog changes nothing.
TEST_F(ConfigDialogTest, AChosenColourIsKeptByOk)
{
    CAppSettings& s = Settings();
    const COLORREF crLager = Colors(s)[kLager];
    std::string strShot, strSwatch;
    COLORREF crSwatch = CLR_INVALID;
    EXPECT_EQ(IDOK, Run([&](CConfigDialog& d) {
                  Choose(d, IDC_CONFIG_USER, kLager);
                  // the colour dialog cancelled
                  g_ownedStep = [](HWND hColor) { ::SendMessageA(hColor, WM_COMMAND, IDCANCEL, 0); };
                  Command(d, IDC_CONFIG_CHOOSE_COLOR);
                  EXPECT_EQ(crLager, Colors(s)[kLager]);
                  g_ownedStep = [&](HWND hColor) {
                      strShot = ShotOf(hColor, "config-color-dialog");
                      AnswerColorDialog(hColor, RGB(200, 30, 60));
                  };
                  Command(d, IDC_CONFIG_CHOOSE_COLOR);
                  EXPECT_EQ(RGB(200, 30, 60), Colors(s)[kLager]);
                  EXPECT_EQ(kLager, Shown(d, IDC_CONFIG_USER));
                  // the swatch in the right quarter of the selection field
                  strSwatch = ShotOf(d.m_hWnd, "config-color-chosen");
                  CWnd* pCombo = d.GetDlgItem(IDC_CONFIG_USER);
                  CRect rect;
                  pCombo->GetWindowRect(rect);
                  const int nArrow = ::GetSystemMetrics(SM_CXVSCROLL);
                  HDC hdc = ::GetDC(NULL);
                  crSwatch = ::GetPixel(hdc, rect.right - nArrow - 12, rect.CenterPoint().y);
                  ::ReleaseDC(NULL, hdc);
                  Command(d, IDOK);
              }));
    EXPECT_EQ(RGB(200, 30, 60), crSwatch);
    EXPECT_EQ(RGB(200, 30, 60), Colors(s)[kLager]);
    EXPECT_FALSE(strShot.empty());
    EXPECT_FALSE(strSwatch.empty());
}

// The program's close asks every open dialog to cancel (the colour dialog too): the colours as
// they were before the dialog.
TEST_F(ConfigDialogTest, ACancelWhileTheColourDialogIsOpenRestoresTheColours)
{
    CAppSettings& s = Settings();
    const auto before = Colors(s);
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  Choose(d, IDC_CONFIG_USER, kUser);
                  g_ownedStep = [&](HWND hColor) {
                      s.m_userColors.SetAt(kUser, RGB(1, 2, 3));
                      d.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                      ::SendMessageA(hColor, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                  };
                  Command(d, IDC_CONFIG_CHOOSE_COLOR);
              }));
    EXPECT_EQ(before, Colors(s));
}

// ---- help and the open-dialog count --------------------------------------------------------------------

TEST_F(ConfigDialogTest, ItCountsItselfOpenAndAsksForItsHelp)
{
    Settings();
    LONG nOpen = -1;
    EXPECT_EQ(IDCANCEL, Run([&](CConfigDialog& d) {
                  nOpen = m_app.m_countingDocument.m_nOpenDialogs;
                  Command(d, IDC_CONFIG_HELP);
                  Command(d, IDCANCEL);
              }));
    EXPECT_EQ(1, nOpen);
    EXPECT_EQ(0, m_app.m_countingDocument.m_nOpenDialogs);
    EXPECT_EQ((std::vector<std::pair<DWORD_PTR, UINT>>{{IDH_CONFIG, HELP_CONTEXT}}), m_app.m_helpCalls);
}

} // namespace
