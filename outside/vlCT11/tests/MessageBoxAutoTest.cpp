// Boxes with an extended value and boxes that remember an answer ("Diese Meldung nicht mehr
// anzeigen"): the unattended script's '*' mark, the registry store, the attended box's check box;
// the skin flags and the library's colours and pens.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "AttendedBox.h"
#include "CtlLog.h"
#include "vlCT11.h"

namespace {

using oxtest::CtlLog;
using Record = CtlLog::Record;

// The tests read and write this key directly, so it must be the one under which the library keeps
// its answers.
const char kAnswersKey[] = "Software\\velmar\\vlCT11\\Answers";

// Answer keys of this process, removed from the registry before and after each test.
class AutoBoxTest : public ::testing::Test {
protected:
    // The process id in the names keeps test processes running side by side apart, as they share
    // one registry. Forgetting first clears what an aborted run with the same id may have left.
    void SetUp() override
    {
        m_first = "OxTest " + std::to_string(GetCurrentProcessId()) + " #-2#40076";
        m_second = "OxTest " + std::to_string(GetCurrentProcessId()) + " WRNREMIND";
        Forget();
    }
    // GoogleTest also calls this after a failed assertion, so no answer stays behind.
    void TearDown() override { Forget(); }

    void Forget()
    {
        // The result is ignored because a missing value is the normal case. Only the two values
        // go; the key and other answers in it stay.
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kAnswersKey, m_first.c_str());
        RegDeleteKeyValueA(HKEY_CURRENT_USER, kAnswersKey, m_second.c_str());
    }

    // The registry value of a key: its type and data ("-" when absent).
    std::string Stored(const std::string& key)
    {
        // Room for four bytes, enough for a DWORD. Longer data makes the read fail and is reported
        // as "-".
        DWORD type = 0, data = 0, size = sizeof data;
        // RRF_RT_ANY lets any type through, so a value stored with a wrong type shows up as
        // "other" instead of looking absent.
        if (RegGetValueA(HKEY_CURRENT_USER, kAnswersKey, key.c_str(), RRF_RT_ANY, &type, &data, &size) != ERROR_SUCCESS)
            return "-";
        return (type == REG_DWORD ? "dword " : "other ") + std::to_string(data);
    }

    // The default style is 0x4 | 0x20, the "0x24" in the expected records.
    int Auto(const std::string& key, UINT style = MB_YESNO | MB_ICONQUESTION)
    {
        return CtlMessageBoxAutoA(nullptr, "Frage?", "Titel", style, key.c_str());
    }

    std::string m_first, m_second;
};

TEST_F(AutoBoxTest, TickedAnswerIsRememberedPerKey)
{
    CtlLog log;
    // Three entries serve four calls: the remembered answer comes from the registry and uses none,
    // so IDYES is still there for m_second.
    log.SetAnswers("IDNO,IDNO*,IDYES");
    EXPECT_EQ(IDNO, Auto(m_first));  // not ticked: asked again next time
    EXPECT_EQ("-", Stored(m_first));
    EXPECT_EQ(IDNO, Auto(m_first));  // ticked
    EXPECT_EQ("dword 7", Stored(m_first));
    EXPECT_EQ(IDNO, Auto(m_first));  // not shown, takes no scripted answer
    EXPECT_EQ(IDYES, Auto(m_second)); // another key is asked
    EXPECT_EQ("-", Stored(m_second));

    // The columns are function, title, text, style, key, answer and what became of the answer. The
    // last one tells a box that was only shown from one whose answer was stored or taken from the
    // store.
    std::vector<Record> expected = {
        {"MessageBoxAuto", "Titel", "Frage?", "0x24", m_first, "7", "shown"},
        {"MessageBoxAuto", "Titel", "Frage?", "0x24", m_first, "7", "stored"},
        {"MessageBoxAuto", "Titel", "Frage?", "0x24", m_first, "7", "remembered"},
        {"MessageBoxAuto", "Titel", "Frage?", "0x24", m_second, "6", "shown"},
    };
    EXPECT_EQ(expected, log.Records());
}

TEST_F(AutoBoxTest, NothingIsRememberedWithoutKeyOrAnswer)
{
    CtlLog log;
    // The first two entries are ticked, but their boxes have a null and an empty key, so there is
    // no name to store them under and the log says "shown", not "stored".
    log.SetAnswers("IDOK*,IDYES*,IDMAYBE*");
    EXPECT_EQ(IDOK, CtlMessageBoxAutoA(nullptr, "Text", "Titel", MB_OK, nullptr));
    EXPECT_EQ(IDYES, CtlMessageBoxAutoA(nullptr, "Text", "Titel", MB_YESNO, ""));
    // 0x7 is no button set, so the box answers 0. It still writes a record, which is why four
    // calls give four records below.
    EXPECT_EQ(0, Auto(m_first, 0x7)) << "a box that fails stores nothing";
    EXPECT_EQ(IDYES, Auto(m_first)) << "an entry that is no answer takes the default, unticked";
    EXPECT_EQ("-", Stored(m_first));

    std::vector<Record> records = log.Records();
    // Stops here on a wrong count, before the indexes below would reach past the end.
    ASSERT_EQ(4u, records.size());
    EXPECT_EQ((Record{"MessageBoxAuto", "Titel", "Text", "0x0", "", "1", "shown"}), records[0]);
    EXPECT_EQ((Record{"MessageBoxAuto", "Titel", "Text", "0x4", "", "6", "shown"}), records[1]);
    EXPECT_EQ("shown", records[2][6]);
    EXPECT_EQ("shown", records[3][6]);
}

TEST_F(AutoBoxTest, ExtendedBoxesBehaveAlikeAndLogTheValue)
{
    CtlLog log;
    log.SetAnswers("IDCANCEL,IDRETRY*");
    // The extended value, here 12, becomes an additional last column of the record.
    EXPECT_EQ(IDCANCEL, CtlMessageBoxExA(nullptr, "Text", "Titel", MB_OKCANCEL, 12));
    // Stores under m_second, and the next call finds the answer through the function without a
    // value: both share one store. That call logs no value column.
    EXPECT_EQ(IDRETRY, CtlMessageBoxExAutoA(nullptr, "Text", "Titel", MB_RETRYCANCEL, m_second.c_str(), -7));
    EXPECT_EQ(IDRETRY, CtlMessageBoxAutoA(nullptr, "Text", "Titel", MB_RETRYCANCEL, m_second.c_str()));

    std::vector<Record> expected = {
        {"MessageBox", "Titel", "Text", "0x1", "2", "12"},
        {"MessageBoxAuto", "Titel", "Text", "0x5", m_second, "4", "stored", "-7"},
        {"MessageBoxAuto", "Titel", "Text", "0x5", m_second, "4", "remembered"},
    };
    EXPECT_EQ(expected, log.Records());
}

TEST_F(AutoBoxTest, StoredValueOfAnotherTypeIsNoAnswer)
{
    HKEY hkey = nullptr;
    // Creates the key when it is absent, since this may be the first test to touch it. A failure
    // ends the test before the handle is used.
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, kAnswersKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                                             &hkey, nullptr));
    // The size 2 covers the character and its NUL. "6" would mean IDYES if text were accepted, so
    // the scripted IDNO shows that the value was passed over.
    RegSetValueExA(hkey, m_first.c_str(), 0, REG_SZ, (const BYTE*)"6", 2);
    RegCloseKey(hkey);

    CtlLog log;
    log.SetAnswers("IDNO");
    EXPECT_EQ(IDNO, Auto(m_first));
    // With at() a missing record throws and fails the test instead of reading past the end.
    EXPECT_EQ("shown", log.Records().at(0).at(6));
}

// Shows the question box attended and has it answered with IDNO, ticked first if asked. The lambda
// holds key and must run within this call; seen tells the caller afterwards what appeared.
int AttendedAuto(const std::string& key, bool tick, oxtest::AttendedBox::Seen& seen)
{
    return oxtest::AttendedBox::Answer(IDNO, tick, seen, [&] {
        return CtlMessageBoxAutoA(nullptr, "Frage?", "Titel", MB_YESNO | MB_ICONQUESTION, key.c_str());
    });
}

// A box whose text is shorter than its title is as wide as the title needs (the close button
// beside it): the plain box and the one with the check box.
TEST_F(AutoBoxTest, AnAttendedBoxIsAsWideAsItsCaption)
{
    const char kCaption[] = "FEHLER BEI: DBF-RuntimeError (Termindatenbank)";
    NONCLIENTMETRICSA metrics{};
    // SystemParametersInfo needs the structure's size in advance and fails without it.
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    // Measures with the font Windows uses for captions, so the expected width follows the user's
    // settings.
    HFONT font = CreateFontIndirectA(&metrics.lfCaptionFont);
    HDC dc = GetDC(nullptr);
    HGDIOBJ previous = SelectObject(dc, font);
    SIZE title{};
    GetTextExtentPoint32A(dc, kCaption, lstrlenA(kCaption), &title);
    // The old font goes back first: a font must not be deleted while it is selected into a device
    // context.
    SelectObject(dc, previous);
    ReleaseDC(nullptr, dc);
    DeleteObject(font);
    // An empty key selects the plain box, any other the one with the check box.
    const struct {
        const char* what;
        std::string key;
    } boxes[] = {{"plain box", ""}, {"box with the check box", m_second}};
    for (const auto& box : boxes) {
        oxtest::AttendedBox::Seen seen;
        oxtest::AttendedBox::Answer(IDOK, false, seen, [&] {
            return box.key.empty() ? CtlMessageBoxA(nullptr, "Fehlercode: 33", kCaption, MB_OK | MB_ICONEXCLAMATION)
                                   : CtlMessageBoxAutoA(nullptr, "Fehlercode: 33", kCaption, MB_OK, box.key.c_str());
        });
        // Without a box the rectangle below would mean nothing.
        ASSERT_NE(nullptr, seen.box) << box.what;
        EXPECT_GE(seen.rect.right - seen.rect.left, title.cx + GetSystemMetrics(SM_CXSIZE)) << box.what;
    }
}

TEST_F(AutoBoxTest, AttendedBoxOffersTheCheckBox)
{
    // The steps build on each other: the unticked answer leaves nothing, the ticked one is stored,
    // and the third call finds it.
    CtlLog log;
    oxtest::AttendedBox::Seen unticked;
    EXPECT_EQ(IDNO, AttendedAuto(m_first, false, unticked));
    EXPECT_TRUE(unticked.checkBox) << "the box has the check box";
    EXPECT_EQ("-", Stored(m_first));

    oxtest::AttendedBox::Seen ticked;
    EXPECT_EQ(IDNO, AttendedAuto(m_first, true, ticked));
    EXPECT_EQ("dword 7", Stored(m_first));

    oxtest::AttendedBox::Seen notShown;
    EXPECT_EQ(IDNO, AttendedAuto(m_first, false, notShown));
    EXPECT_EQ(nullptr, notShown.box) << "a remembered answer shows no box";

    oxtest::AttendedBox::Seen plain;
    EXPECT_EQ(IDNO, oxtest::AttendedBox::Answer(IDNO, false, plain, [] {
        return CtlMessageBoxAutoA(nullptr, "Frage?", "Titel", MB_YESNO, "");
    }));
    EXPECT_FALSE(plain.checkBox) << "no key, no check box";

    // The remembered answer showed no box but is logged too, so four calls give four records.
    std::vector<Record> records = log.Records();
    ASSERT_EQ(4u, records.size());
    EXPECT_EQ("shown", records[0][6]);
    EXPECT_EQ("stored", records[1][6]);
    EXPECT_EQ("remembered", records[2][6]);
    EXPECT_EQ("shown", records[3][6]);
}

TEST(CtlSkinHookingProhibitionFlags, AnswersThePreviousFlags)
{
    // Each call sets new flags and returns the old ones: the second must give back the 3 just set
    // and restores the start value, and the third confirms it. The flags end up as they were
    // found.
    int start = CtlSkinHookingProhibitionFlags(3);
    EXPECT_EQ(3, CtlSkinHookingProhibitionFlags(start));
    EXPECT_EQ(start, CtlSkinHookingProhibitionFlags(start));
}

TEST(CtlTools, ColoursAndPensFollowTheSystemColours)
{
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), CtlTools_rgbBkgnd());
    // Pairs each pen with the system colour it must have.
    struct Case {
        HPEN pen;
        int index;
    } cases[] = {{CtlTools_hpenDkGray(), COLOR_BTNSHADOW}, {CtlTools_hpenLtGray(), COLOR_BTNHIGHLIGHT}};
    for (const Case& c : cases) {
        // Stops for anything but a plain pen, because the LOGPEN read next would not fit it.
        ASSERT_EQ((DWORD)OBJ_PEN, GetObjectType(c.pen));
        LOGPEN pen{};
        // GetObject returns the number of bytes it copied, so this checks that the whole structure
        // was filled.
        ASSERT_EQ((int)sizeof pen, GetObjectA(c.pen, sizeof pen, &pen));
        EXPECT_EQ(GetSysColor(c.index), pen.lopnColor);
        EXPECT_EQ(1, pen.lopnWidth.x);
    }
    // Since each call hands out the same handle, a caller that deleted it would take the pen from
    // all others.
    EXPECT_EQ(CtlTools_hpenDkGray(), CtlTools_hpenDkGray()) << "the library keeps one pen";
}

} // namespace
