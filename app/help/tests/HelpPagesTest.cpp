// The help's pages: how a page's text is read and written as RTF (shown in a rich edit control
// as the help window shows it), which page a help call opens, and the pages OX.exe ships: every
// help id the program passes has its page, and every label a page quotes is a text of the
// program's windows (a label renamed in a dialog, a menu or a string table fails here).
#include <gtest/gtest.h>

#include <afxwin.h>
#include <richedit.h>

#include <map>
#include <set>
#include <string>

#include "CHelpTopics.h"
#include "CProgramHelp.h"
#include "CResourceTexts.h"
#include "TestKit.h"

namespace {

// The application object: the pages compiled into this program are its resources.
class CHelpTestApp : public CWinApp {
public:
    CHelpTestApp() { AfxWinInit(::GetModuleHandleA(NULL), NULL, (LPTSTR) "", SW_HIDE); }
};

std::string Ansi(const std::string& utf8)
{
    std::wstring wide(utf8.size() + 1, L'\0');
    int n = ::MultiByteToWideChar(CP_UTF8, 0, utf8.c_str(), -1, &wide[0], (int)wide.size());
    std::string ansi(n * 2 + 1, '\0');
    int m = ::WideCharToMultiByte(1252, 0, wide.c_str(), -1, &ansi[0], (int)ansi.size(), NULL, NULL);
    ansi.resize(m > 0 ? m - 1 : 0);
    return ansi;
}

const char kSamplePage[] =
    "\xEF\xBB\xBF"
    "Titel: Fenster \xC3\xBC"
    "ber alles\r\n"
    "Kennungen: 153, 4711\r\n"
    "\r\n"
    "Ein Absatz mit \xC2\xBB"
    "Betreff:\xC2\xAB und\r\n"
    "einem Verweis auf [Inhalt].\r\n"
    "\r\n"
    "== Eine \xC3\x9C"
    "berschrift\r\n"
    "- Erster Punkt mit {Klammern} und \\\r\n"
    "  zweite Zeile\r\n"
    "- Zweiter Punkt\r\n";

} // namespace

// ---- reading a page ----------------------------------------------------------------------------------

TEST(HelpTopic, ReadsTheHeadTheBlocksTheirLabelsAndLinks)
{
    CHelpTopic topic;
    std::string fault;
    ASSERT_TRUE(topic.Parse(kSamplePage, &fault)) << fault;
    EXPECT_EQ("Fenster \xC3\xBC"
              "ber alles",
              topic.m_title);
    EXPECT_EQ((std::vector<UINT>{153, 4711}), topic.m_ids);
    EXPECT_TRUE(topic.HasId(4711));
    EXPECT_FALSE(topic.HasId(128));
    ASSERT_EQ(4u, topic.m_blocks.size());
    EXPECT_EQ(CHelpTopic::Block::paragraph, topic.m_blocks[0].kind);
    EXPECT_EQ(CHelpTopic::Block::heading, topic.m_blocks[1].kind);
    EXPECT_EQ(CHelpTopic::Block::item, topic.m_blocks[2].kind);
    EXPECT_EQ(CHelpTopic::Block::item, topic.m_blocks[3].kind);
    // lines of a paragraph and an item's indented lines join with one blank
    const std::vector<CHelpTopic::Span>& spans = topic.m_blocks[0].spans;
    ASSERT_EQ(5u, spans.size());
    EXPECT_EQ("Ein Absatz mit ", spans[0].text);
    EXPECT_EQ(CHelpTopic::Span::label, spans[1].kind);
    EXPECT_EQ("Betreff:", spans[1].text);
    EXPECT_EQ(" und einem Verweis auf ", spans[2].text);
    EXPECT_EQ(CHelpTopic::Span::link, spans[3].kind);
    EXPECT_EQ("Inhalt", spans[3].text);
    EXPECT_EQ(".", spans[4].text);
    EXPECT_EQ("Erster Punkt mit {Klammern} und \\ zweite Zeile", topic.m_blocks[2].spans[0].text);
    EXPECT_EQ((std::vector<std::string>{"Betreff:"}), topic.GetLabels());
    EXPECT_EQ((std::vector<std::string>{"Inhalt"}), topic.GetLinks());

    // a backslash before a mark makes it plain text; before anything else it stays
    ASSERT_TRUE(topic.Parse("Titel: T\n\nEtwa \\[\xC2\xAERaum\\] und \\\xC2\xBB" "a\\\xC2\xAB, C:\\x.\n"));
    ASSERT_EQ(1u, topic.m_blocks.size());
    ASSERT_EQ(1u, topic.m_blocks[0].spans.size());
    EXPECT_EQ(CHelpTopic::Span::plain, topic.m_blocks[0].spans[0].kind);
    EXPECT_EQ("Etwa [\xC2\xAERaum] und \xC2\xBB" "a\xC2\xAB, C:\\x.", topic.m_blocks[0].spans[0].text);
}

TEST(HelpTopic, RefusesATextThatIsNoPageAndSaysWhere)
{
    struct Case {
        const char* pszText;
        const char* pszFault; // the start of the fault
    } const cases[] = {
        {"Kennung: 1\n\nText\n", "Zeile 1: die Seite hat keinen Titel"},
        {"", "Zeile 1: die Seite hat keinen Titel"},
        {"Titel: T\nAutor: X\n\nText\n", "Zeile 2: unbekannte Kopfzeile"},
        {"Titel: T\nKennung: 0\n", "Zeile 2: Kennungen sind Zahlen"},
        {"Titel: T\nKennung: 65536\n", "Zeile 2: Kennungen sind Zahlen"},
        {"Titel: T\nKennung: 12, zwei\n", "Zeile 2: Kennungen sind Zahlen"},
        {"Titel: T\nKennung: 12,\n", "Zeile 2: Kennungen sind Zahlen"},
        {"Titel: T\n\nErster Absatz.\n\nEin \xC2\xBB"
         "offenes Etikett\nbis zum Ende.\n",
         "Zeile 5: \xC2\xBB ohne \xC2\xAB"},
        {"Titel: T\n\nEin \xC2\xAB ohne Anfang.\n", "Zeile 3: \xC2\xAB ohne \xC2\xBB"},
        {"Titel: T\n\nLeer: \xC2\xBB \xC2\xAB.\n", "Zeile 3: leere oder verschachtelte Bezeichnung"},
        {"Titel: T\n\n- Siehe [Inhalt\n", "Zeile 3: [ ohne ]"},
        {"Titel: T\n\n== Siehe []\n", "Zeile 3: leerer oder verschachtelter Verweis"},
    };
    for (const Case& c : cases) {
        CHelpTopic topic;
        topic.m_title = "vorher";
        std::string fault;
        EXPECT_FALSE(topic.Parse(c.pszText, &fault)) << c.pszText;
        EXPECT_EQ(0u, fault.find(c.pszFault)) << c.pszText << "\nfault: " << fault;
        EXPECT_TRUE(topic.m_title.empty() && topic.m_blocks.empty()) << "nothing of a refused page is kept";
    }
}

TEST(HelpTopic, ItsRtfShowsInARichEditWithTheLinksWhereTheControlHasThem)
{
    // The rich edit the help window uses, hidden: its text is the page's, umlauts included, the
    // links' ranges hold their texts and a label is bold.
    ::LoadLibraryA("riched20.dll");
    HWND hEdit = ::CreateWindowExA(0, "RichEdit20A", "", WS_POPUP | ES_MULTILINE | ES_READONLY, 0, 0, 400, 300, NULL,
                                   NULL, NULL, NULL);
    ASSERT_NE(nullptr, hEdit);
    CHelpTopic topic;
    ASSERT_TRUE(topic.Parse(kSamplePage + std::string("- Noch ein [Termin] und [Inhalt] \xE2\x82\xAC\n")));
    std::vector<CHelpTopic::LinkRange> links;
    std::string rtf = topic.ToRtf(&links);
    for (char c : rtf)
        ASSERT_TRUE(c > 0 && c < 0x80) << "the RTF is ASCII: " << (int)(unsigned char)c;
    SETTEXTEX set = {ST_DEFAULT, CP_ACP};
    ::SendMessageA(hEdit, EM_SETTEXTEX, (WPARAM)&set, (LPARAM)rtf.c_str());

    GETTEXTLENGTHEX lengthInfo = {GTL_DEFAULT, CP_ACP};
    long nLength = (long)::SendMessageA(hEdit, EM_GETTEXTLENGTHEX, (WPARAM)&lengthInfo, 0);
    std::string text(nLength + 1, '\0');
    TEXTRANGEA whole = {{0, nLength}, &text[0]};
    text.resize(::SendMessageA(hEdit, EM_GETTEXTRANGE, 0, (LPARAM)&whole));
    EXPECT_EQ(Ansi("Fenster \xC3\xBC"
                   "ber alles\rEin Absatz mit Betreff: und einem Verweis auf Inhalt.\rEine \xC3\x9C"
                   "berschrift\r\xE2\x80\xA2\tErster Punkt mit {Klammern} und \\ zweite Zeile\r\xE2\x80\xA2\tZweiter "
                   "Punkt\r\xE2\x80\xA2\tNoch ein Termin und Inhalt \xE2\x82\xAC"),
              text);
    ASSERT_EQ(3u, links.size());
    const char* const kTargets[] = {"Inhalt", "Termin", "Inhalt"};
    for (size_t i = 0; i < links.size(); i++) {
        EXPECT_EQ(kTargets[i], links[i].target);
        char szLink[64] = "";
        TEXTRANGEA range = {{links[i].nStart, links[i].nEnd}, szLink};
        ::SendMessageA(hEdit, EM_GETTEXTRANGE, 0, (LPARAM)&range);
        EXPECT_STREQ(kTargets[i], szLink) << "link " << i << " at " << links[i].nStart;
    }
    // "Betreff:" is bold, the text before it is not
    long nLabel = (long)text.find("Betreff:");
    CHARFORMATA format = {};
    format.cbSize = sizeof(format);
    CHARRANGE labelRange = {nLabel, nLabel + 8};
    ::SendMessageA(hEdit, EM_EXSETSEL, 0, (LPARAM)&labelRange);
    ::SendMessageA(hEdit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    EXPECT_TRUE((format.dwMask & CFM_BOLD) && (format.dwEffects & CFE_BOLD));
    CHARRANGE plainRange = {nLabel - 4, nLabel - 1};
    ::SendMessageA(hEdit, EM_EXSETSEL, 0, (LPARAM)&plainRange);
    ::SendMessageA(hEdit, EM_GETCHARFORMAT, SCF_SELECTION, (LPARAM)&format);
    EXPECT_FALSE(format.dwEffects & CFE_BOLD);
    ::DestroyWindow(hEdit);
}

// ---- which page a help call opens ----------------------------------------------------------------

TEST(ProgramHelp, AHelpCallOpensThePageOfItsIdElseTheContents)
{
    // The pages compiled into this program are the ones OX.exe ships.
    CHelpTestApp app;
    CProgramHelp help;
    const CHelpTopics& topics = help.GetTopics();
    ASSERT_GT(topics.GetCount(), 1);
    const int nContents = topics.FindId(128);
    ASSERT_GE(nContents, 0);
    EXPECT_EQ(nContents, topics.GetContents());
    struct Case {
        DWORD_PTR dwData;
        UINT nCmd;
        const char* pszTitle;
    } const cases[] = {
        {153, HELP_CONTEXT, "Termin"},
        {166, HELP_CONTEXT, "Termin Filter und Aufgaben Filter"},
        {4528, HELP_CONTEXT, "Anpassen"},
        {4710, HELP_CONTEXT, "Importieren"},
        {4714, HELP_CONTEXT, "Exportieren"},
        {128, HELP_CONTEXT, "Inhalt"},
        {0, HELP_FINDER, "Inhalt"},
        {153, HELP_FINDER, "Inhalt"},
        {0, HELP_CONTENTS, "Inhalt"},
        {100, HELP_CONTEXT, "Inhalt"},          // the About box has no page
        {0x20000 + 153, HELP_CONTEXT, "Inhalt"}, // no id of a page
        {0x10000 + 32775, HELP_CONTEXT, "Inhalt"},
        {0, HELP_CONTEXT, "Inhalt"},
    };
    for (const Case& c : cases) {
        int nPage = help.PageFor(c.dwData, c.nCmd);
        ASSERT_GE(nPage, 0);
        EXPECT_EQ(c.pszTitle, topics.GetAt(nPage).m_title) << c.dwData << " command " << c.nCmd;
    }
    EXPECT_EQ(nullptr, help.GetWindow()) << "no window before a page is shown";
    EXPECT_TRUE(help.Show(0, HELP_QUIT)) << "closing without a window";
}

// ---- the pages OX.exe ships ------------------------------------------------------------------------

namespace {

// What the program's windows pass as help id: the main window and "Hilfethemen" the contents
// (128), the dialogs with a help button their id (F1 too; in the collective reminder window F1
// gives its template's number, 229), the delegate dialog and the toolkit's customize sheet (its
// pages and the name dialog) their template's number as F1 gives it, the report engine's windows
// the help id of their templates and of the preview; the window after an import its template's
// number, the same window after an export a help id of its own.
const std::map<DWORD, const char*> kProgramHelpIds = {
    {128, "Hauptfenster, Hilfethemen"}, {153, "Termin"},          {163, "Aufgabe"},
    {142, "Terminserie"},              {157, "Erinnerungen"},    {229, "Sammelfenster der Erinnerungen (F1)"},
    {166, "Termin Filter, Aufgaben Filter"},
    {161, "Konfiguration"},            {168, "Ressourcen"},      {228, "Delegieren"},
    {4527, "Anpassen: Symbolleisten"},  {4528, "Anpassen: Kommandos"}, {4530, "Neue Symbolleiste"},
    {2100, "Drucken"},                 {2200, "Druckdefinition"}, {2300, "Drucken der Vorschau"},
    {2400, "Vorschau"},
    {4710, "Import aus iCalendar"},      {4714, "Export nach iCalendar"},
};
// The dialogs of OX.exe with a help button whose help id is not their template's number, and the
// templates of the entry dialogs' later pages (made when the page is first shown), whose help is
// their dialog's.
const std::map<WORD, DWORD> kSharedHelpIds = {{229, 157}, {230, 166}, {175, 166},
                                              {154, 153}, {155, 153}, {164, 163}};

class ShippedHelp : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::string fault;
        s_bRead = s_program.Read(oxtest::ProgramDir() + "\\OX.exe", &fault) &&
                  s_reports.Read(oxtest::ProgramDir() + "\\VLRP11.dll", &fault);
        s_fault = fault;
        HMODULE hProgram = ::LoadLibraryExA((oxtest::ProgramDir() + "\\OX.exe").c_str(), NULL, LOAD_LIBRARY_AS_DATAFILE);
        if (hProgram != NULL) {
            s_topics.Load(hProgram);
            ::FreeLibrary(hProgram);
        }
    }
    void SetUp() override
    {
        ASSERT_TRUE(s_bRead) << s_fault;
        ASSERT_GT(s_topics.GetCount(), 1) << "OX.exe carries the pages";
    }
    static CResourceTexts s_program;
    static CResourceTexts s_reports;
    static CHelpTopics s_topics;
    static bool s_bRead;
    static std::string s_fault;
};
CResourceTexts ShippedHelp::s_program;
CResourceTexts ShippedHelp::s_reports;
CHelpTopics ShippedHelp::s_topics;
bool ShippedHelp::s_bRead = false;
std::string ShippedHelp::s_fault;

bool HasHelpButton(const CResourceTexts::Dialog& dialog)
{
    for (const CResourceTexts::Control& control : dialog.controls) {
        if (control.nId == 18 && lstrcmpiA(control.cls.c_str(), "vlmrbutton1132") == 0 && control.text.empty())
            return true;
    }
    return false;
}

} // namespace

TEST_F(ShippedHelp, EveryPageIsReadAndItsLinksLeadToPages)
{
    EXPECT_EQ(std::vector<std::string>{}, s_topics.m_faults);
    std::set<std::string> titles;
    std::map<UINT, std::string> pageOfId;
    for (int i = 0; i < s_topics.GetCount(); i++) {
        const CHelpTopic& topic = s_topics.GetAt(i);
        EXPECT_TRUE(titles.insert(topic.m_title).second) << "two pages titled " << topic.m_title;
        for (UINT nId : topic.m_ids) {
            EXPECT_TRUE(pageOfId.emplace(nId, topic.m_title).second)
                << "help id " << nId << " on " << topic.m_title << " and " << pageOfId[nId];
            EXPECT_TRUE(kProgramHelpIds.count(nId)) << topic.m_title << " has help id " << nId << ", which no window passes";
        }
        for (const std::string& link : topic.GetLinks())
            EXPECT_GE(s_topics.FindTitle(link), 0) << topic.m_title << " links to [" << link << "], no page";
    }
    EXPECT_EQ(0, s_topics.GetContents());
    EXPECT_EQ("Inhalt", s_topics.GetAt(0).m_title) << "the contents come first in the list";
}

TEST_F(ShippedHelp, EveryHelpIdTheProgramPassesHasItsPage)
{
    for (const auto& entry : kProgramHelpIds)
        EXPECT_GE(s_topics.FindId(entry.first), 0) << "no page for help id " << entry.first << " (" << entry.second << ")";

    // Every dialog of the program with a help button passes one of those ids: a new dialog with
    // a help button needs a page (and its id here).
    int nWithButton = 0;
    for (const CResourceTexts::Dialog& dialog : s_program.m_dialogs) {
        if (!HasHelpButton(dialog))
            continue;
        nWithButton++;
        auto shared = kSharedHelpIds.find(dialog.nId);
        DWORD nHelpId = shared != kSharedHelpIds.end() ? shared->second : dialog.nId;
        EXPECT_TRUE(kProgramHelpIds.count(nHelpId)) << "dialog " << dialog.nId << " \"" << dialog.caption
                                                    << "\" has a help button and help id " << nHelpId;
    }
    EXPECT_EQ(10, nWithButton) << "the ten dialogs with a help button are found";
    // the customize sheet's pages and name dialog are the program's
    for (WORD nId : {4527, 4528, 4530}) {
        bool bFound = false;
        for (const CResourceTexts::Dialog& dialog : s_program.m_dialogs)
            bFound = bFound || dialog.nId == nId;
        EXPECT_TRUE(bFound) << "template " << nId;
    }
    // every dialog of the report engine carries a help id with a page
    ASSERT_FALSE(s_reports.m_dialogs.empty());
    for (const CResourceTexts::Dialog& dialog : s_reports.m_dialogs) {
        EXPECT_NE(0u, dialog.nHelpId) << "report engine dialog " << dialog.nId << " \"" << dialog.caption << "\"";
        EXPECT_TRUE(kProgramHelpIds.count(dialog.nHelpId)) << "report engine dialog " << dialog.nId;
    }
}

// The page of the to-do names 5 the most important priority, as the to-do list's marks show it
// (the red exclamation mark for 5, the plain dot for 1 and for none) and as the to-do filter's
// range goes from the lowest to the highest priority; a new to-do begins with 1.
TEST_F(ShippedHelp, TheToDoPageNamesFiveTheMostImportantPriority)
{
    const int nPage = s_topics.FindTitle("Aufgabe");
    ASSERT_GE(nPage, 0);
    std::string priority;
    for (const CHelpTopic::Block& block : s_topics.GetAt(nPage).m_blocks) {
        if (block.spans.empty() || block.spans[0].kind != CHelpTopic::Span::label || block.spans[0].text != "Priorit\xC3\xA4t:")
            continue;
        for (const CHelpTopic::Span& span : block.spans)
            priority += span.text;
    }
    EXPECT_NE(std::string::npos, priority.find("bis 5 (am wichtigsten)")) << priority;
    EXPECT_EQ(std::string::npos, priority.find("1 (am wichtigsten)")) << priority;
}

TEST_F(ShippedHelp, EveryQuotedLabelIsATextOfTheWindowsThePageIsAbout)
{
    // A page quotes the texts of its windows (the dialogs of its help ids and of the pages it
    // links to) and those the main window shows everywhere: its menus, its string tables (tips,
    // list entries, captions set at run time) and its filter bar (template 128). A label renamed
    // in one of those windows fails here, even when another window still shows the old text.
    const std::set<std::string> common =
        s_program.NormalisedTexts(true, [](const CResourceTexts::Dialog& dialog) { return dialog.nId == 128; });
    int nLabels = 0;
    for (int i = 0; i < s_topics.GetCount(); i++) {
        const CHelpTopic& topic = s_topics.GetAt(i);
        std::set<DWORD> ids(topic.m_ids.begin(), topic.m_ids.end());
        for (const std::string& link : topic.GetLinks()) {
            int nLinked = s_topics.FindTitle(link);
            if (nLinked >= 0)
                ids.insert(s_topics.GetAt(nLinked).m_ids.begin(), s_topics.GetAt(nLinked).m_ids.end());
        }
        std::set<std::string> texts = common;
        for (const std::string& text : s_program.NormalisedTexts(false, [&](const CResourceTexts::Dialog& dialog) {
                 auto shared = kSharedHelpIds.find(dialog.nId);
                 return ids.count(shared != kSharedHelpIds.end() ? shared->second : dialog.nId) > 0;
             }))
            texts.insert(text);
        for (const std::string& text : s_reports.NormalisedTexts(
                 false, [&](const CResourceTexts::Dialog& dialog) { return ids.count(dialog.nHelpId) > 0; }))
            texts.insert(text);
        for (const std::string& label : topic.GetLabels()) {
            nLabels++;
            EXPECT_TRUE(texts.count(CResourceTexts::Normalise(label)))
                << "\xC2\xBB" << label << "\xC2\xAB on page \"" << topic.m_title
                << "\" is no text of its windows, the pages it links to or the main window";
        }
    }
    EXPECT_GT(nLabels, 200) << "the pages quote the windows' labels";
}

TEST(ResourceTexts, NormalisingKeepsWhatTheUserReads)
{
    struct Case {
        const char* pszText;
        const char* pszNormal;
    } const cases[] = {
        {"Betre&ff:", "Betreff:"},
        {"&Allgemein...", "Allgemein"},
        {"Neuer &Termin...\tStrg+Umschalt+T", "Neuer Termin"},
        {"{&G}:Gehe zu Datensatz", "Gehe zu Datensatz"},
        {"{&L}:Datensatz l\xC3\xB6schen.", "Datensatz l\xC3\xB6schen"},
        {":Fett", "Fett"},
        {" < Alle Benutzer >", "Alle Benutzer"},
        {"< &Zur\xC3\xBC"
         "ck",
         "Zur\xC3\xBC"
         "ck"},
        {"&M&onatlich", "Monatlich"},
        {"Text && mehr", "Text & mehr"},
        {"% e&rledigt:", "% erledigt:"},
        {"...", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.pszNormal, CResourceTexts::Normalise(c.pszText)) << c.pszText;
}

TEST(ResourceTexts, ADialogTemplateGivesItsCaptionHelpIdAndControls)
{
    // An extended template as the resource compiler writes it: help id 2100, one button.
    std::vector<BYTE> bytes;
    auto word = [&](WORD w) { bytes.insert(bytes.end(), {(BYTE)w, (BYTE)(w >> 8)}); };
    auto dword = [&](DWORD d) {
        word(LOWORD(d));
        word(HIWORD(d));
    };
    auto text = [&](const wchar_t* p) {
        for (; *p; p++)
            word(*p);
        word(0);
    };
    word(1), word(0xFFFF), dword(2100), dword(0), dword(WS_POPUP | WS_CAPTION | DS_SETFONT), word(1);
    word(0), word(0), word(100), word(50);
    word(0), word(0), text(L"Drucken");
    word(8), word(400), word(0), text(L"MS Shell Dlg");
    while (bytes.size() % 4)
        bytes.push_back(0);
    dword(0), dword(0), dword(WS_CHILD), word(1), word(1), word(40), word(14), dword(IDOK);
    word(0xFFFF), word(0x80), text(L"&OK"), word(0);
    CResourceTexts::Dialog dialog;
    ASSERT_TRUE(CResourceTexts::ParseDialog(bytes.data(), (DWORD)bytes.size(), dialog));
    EXPECT_EQ(2100u, dialog.nHelpId);
    EXPECT_EQ("Drucken", dialog.caption);
    ASSERT_EQ(1u, dialog.controls.size());
    EXPECT_EQ((DWORD)IDOK, dialog.controls[0].nId);
    EXPECT_EQ("Button", dialog.controls[0].cls);
    EXPECT_EQ("&OK", dialog.controls[0].text);
    // cut anywhere, the template is refused, never read past its end
    for (size_t n = 0; n < bytes.size(); n++) {
        CResourceTexts::Dialog cut;
        EXPECT_FALSE(CResourceTexts::ParseDialog(bytes.data(), (DWORD)n, cut)) << n << " bytes";
    }
}
