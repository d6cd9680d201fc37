// Rows of the schedule table and appointments: the row values each entry type gets, how field
// texts read into members (flags, moved record ids, empty and damaged dates), and whole entries
// written through the table and read back, checked in the bytes of the table file.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "CDataAppointment.h"
#include "CTerminRecordBuffer.h"
#include "CTerminTable.h"
#include "DataTestKit.h"

namespace {

using datatest::DataTest;

// Each test starts with a table that the open call has just created and one row buffer on it, so a
// record it finds there is one it wrote itself. Most tests stay within the buffer; only the last
// one writes a record.
class RecordRowTest : public DataTest {
protected:
    void SetUp() override
    {
        // The base fixture goes first, because the table is then opened in the directory m_dir
        // names.
        DataTest::SetUp();
        // The stamping write puts this name into the creator and changer fields, whatever user the
        // entry itself carries.
        m_table.SetUserName("Anwender");
        // Only the result for a newly created table is accepted; a failed assertion here keeps the
        // test body from running on a half-prepared row.
        ASSERT_EQ(DB_OPEN_CREATED, m_table.OpenMain((m_dir->Path() + "\\").c_str(), 0, 0));
        ASSERT_EQ(0, m_row.AttachFields());
    }

    // Copies the field's text into a std::string, so EXPECT_EQ compares characters and a later
    // change of the row cannot alter a value already taken.
    std::string Value(const char* field) { return (LPCTSTR)m_row.FieldValue(field); }

    // Declared before m_row, which keeps a pointer to it: members are destroyed in reverse order,
    // so the buffer goes first and the table outlives it.
    CTerminTable m_table{m_session.get(), FALSE};
    CTerminRecordBuffer m_row{&m_table};
};

// An appointment as the dialogs fill it.
CDataAppointment Entry()
{
    CDataAppointment a;
    // The literal is split after \xFC because a hex escape takes every hex digit that follows, and
    // the b and e of "ber" would be read as part of it. \xE4 needs no split, since r is no hex
    // digit.
    a.m_strSubject = "Besprechung \xFC" "ber M\xE4rz";
    a.m_strParticipants = "Frau M\xFCller";
    a.m_strPlace = "Raum 1";
    a.m_strNotes = "Tagesordnung";
    a.m_bPrivate = TRUE;
    a.m_bRemind = TRUE;
    a.m_nRemindSpan = 15;
    a.m_bSeries = TRUE;
    a.m_pattern.m_nStartTime = 540;
    a.m_pattern.m_nEndTime = 600;
    // Day numbers count from 1900-01-01 as day 0, so they are two less than the OLE date of the
    // same day, and 38718 - 38353 is 365 days.
    a.m_pattern.m_nPatternStart = 38353; // 2005-01-03
    a.m_pattern.m_nPatternEnd = 38718;   // 2006-01-03
    a.m_pattern.m_nType = CDataSerienTermin::weekly;
    a.m_pattern.m_nWeeklyInterval = 1;
    a.m_pattern.m_bWeekdays[2] = TRUE;
    a.m_strAppId = "OXAPP";
    a.m_strDbPath = "C:\\Daten\\kunden.dbf";
    a.m_nDbRecId = 77;
    a.m_action.m_strName = "OXMAIL";
    a.m_action.m_strParameter = "anna@example.org";
    a.m_strUser = "Anna";
    a.m_strStatus = "C";
    a.m_strMovedRecordId = "1234567890";
    // The time of day is set on purpose: the row keeps only the date, and the round trip below has
    // to show that 9:00 is lost while the day stays.
    a.m_dtNextOccurrence = COleDateTime(2005, 1, 10, 9, 0, 0);
    return a;
}

} // namespace

// The to-do flag outranks the series flag, and the pattern type counts only when the series flag
// is set. A to-do flagged as a series therefore gets TD, but its SERIE field is still 1.
TEST_F(RecordRowTest, TypeAndToDoFieldsPerEntryType)
{
    struct Case {
        const char* name;
        BOOL bTodo;
        BOOL bSeries;
        LONG nType;
        const char* type;
    };
    // The single appointment carries the monthly type although it is no series, to show that TYPE
    // becomes AF without regard to the pattern.
    const Case cases[] = {
        {"single appointment", FALSE, FALSE, CDataSerienTermin::monthly, "AF"},
        {"daily series", FALSE, TRUE, CDataSerienTermin::daily, "AD"},
        {"weekly series", FALSE, TRUE, CDataSerienTermin::weekly, "AW"},
        {"monthly series", FALSE, TRUE, CDataSerienTermin::monthly, "AM"},
        {"yearly series", FALSE, TRUE, CDataSerienTermin::yearly, "AY"},
        {"to-do", TRUE, FALSE, CDataSerienTermin::weekly, "TD"},
        {"to-do with a series flag", TRUE, TRUE, CDataSerienTermin::daily, "TD"},
        {"series of an unknown pattern type", FALSE, TRUE, 4, "XX"},
    };
    for (const Case& c : cases) {
        // Without this, the fields of the previous case would still be in the row and could make
        // the next one pass or fail.
        m_row.Clear();
        // What a stored row held before: to-do fields are written for to-dos only.
        m_row.SetFieldValue("TYPE", "XX");
        // The three old values differ from those the appointment carries (B, 5 and E), so a field
        // that was skipped can be told from one that was written.
        m_row.SetFieldValue("PRIO", "Z");
        m_row.SetFieldValue("PERCDONE", "999");
        m_row.SetFieldValue("TODOSTAT", "X");
        CDataAppointment a;
        a.m_bTodo = c.bTodo;
        a.m_bSeries = c.bSeries;
        a.m_pattern.m_nType = c.nType;
        a.m_strPriority = "B";
        a.m_nPercentDone = 5;
        a.m_strTodoState = "E";
        m_row.PutAppointment(a);
        EXPECT_EQ(c.type, Value("TYPE")) << c.name;
        EXPECT_EQ(c.bTodo ? "B" : "Z", Value("PRIO")) << c.name;
        EXPECT_EQ(c.bTodo ? "005" : "999", Value("PERCDONE")) << c.name;
        EXPECT_EQ(c.bTodo ? "E" : "X", Value("TODOSTAT")) << c.name;
        // A cleared flag is stored as an empty text, not as "0".
        EXPECT_EQ(c.bSeries ? "1" : "", Value("SERIE")) << c.name;

        CDataAppointment back;
        m_row.GetAppointment(back);
        EXPECT_EQ(c.bTodo, back.m_bTodo) << c.name;
        EXPECT_EQ(c.bSeries, back.m_bSeries) << c.name;
        // TYPE alone could not give these back: it says AF for the single appointment whose type
        // is monthly, and XX for type 4.
        EXPECT_EQ(c.nType, back.m_pattern.m_nType) << c.name << ": the type comes from the pattern image";
    }
}

// Checks the texts in the row buffer, which are not the bytes of the file: a start time of 540
// reads "0540" here and is stored as " 540".
TEST_F(RecordRowTest, ValuesWritten)
{
    CDataAppointment a = Entry();
    // The time is dropped on the way into the row, which leaves 24.12.2004. The change date and
    // user are not set, so L_DAT and L_USER are expected to be empty.
    a.m_dtCreated = COleDateTime(2004, 12, 24, 18, 30, 0);
    a.m_strCreatedBy = "Bernd";
    m_row.PutAppointment(a);

    struct Expected {
        const char* field;
        std::string value;
    };
    // The expected images come from the same ToText calls, so this proves that the images arrive
    // in their fields unaltered and says nothing about their layout.
    CString strPattern, strAction;
    a.m_pattern.ToText(strPattern, 180);
    a.m_action.ToText(strAction, 64000);
    // Numbers are filled with zeros to the width of their field: 15 becomes seven characters in
    // T_REMSPAN, 77 becomes ten in DB_RECID.
    const Expected expected[] = {
        {"BETREFF", "Besprechung \xFC" "ber M\xE4rz"}, {"WITH", "Frau M\xFCller"}, {"ORT", "Raum 1"},
        {"NOTIZEN", "Tagesordnung"}, {"SERIE", "1"}, {"PRIVAT", "1"}, {"REMIND", "1"}, {"TYPE", "AW"},
        {"TERMIN", (LPCTSTR)strPattern}, {"T_BEGIN", "0540"}, {"T_END", "0600"}, {"T_REMSPAN", "0000015"},
        {"D_FIRST_OC", "03.01.2005"}, {"D_LAST_OC", "03.01.2006"}, {"APP_DAT1", (LPCTSTR)strAction},
        {"APP_ID", "OXAPP"}, {"DB_RECID", "0000000077"}, {"DB_PATH", "C:\\Daten\\kunden.dbf"}, {"USER", "Anna"},
        {"ERF_USER", "Bernd"}, {"ERF_DAT", "24.12.2004"}, {"L_USER", ""}, {"L_DAT", ""},
        {"D_NEXT_OC", "10.01.2005"}, {"MOVERECID", "1234567890"}, {"STATUS", "C"},
        // Left to the table's stamping write, never written, or (APP_DAT2) the record's empty
        // iCalendar exchange info.
        {"RECORDID", ""}, {"FOOTPRINT", ""}, {"KATEGORIE", ""}, {"APP_DAT2", ""}, {"FLAGS", ""},
    };
    for (const Expected& e : expected)
        EXPECT_EQ(e.value, Value(e.field)) << e.field;
    // The image is 20 characters short of the 180 the field holds; the check of the stored bytes
    // relies on this when it adds 20 blanks.
    EXPECT_EQ(160u, strPattern.GetLength());

    // No next occurrence and negative times.
    a.m_dtNextOccurrence.SetStatus(COleDateTime::null);
    // The sign takes one place of the width, so -1 in four places is "-001" and -5 in seven is
    // "-000005".
    a.m_pattern.m_nStartTime = -1;
    a.m_nRemindSpan = -5;
    // The row is not cleared before this second put, so D_NEXT_OC still holds 10.01.2005; it ends
    // up empty only because a null date overwrites the old text.
    m_row.PutAppointment(a);
    EXPECT_EQ("", Value("D_NEXT_OC"));
    EXPECT_EQ("-001", Value("T_BEGIN"));
    EXPECT_EQ("-000005", Value("T_REMSPAN"));
}

// Each case sets a single field in a cleared row and looks at the one member that field feeds.
TEST_F(RecordRowTest, FieldTextsReadIntoMembers)
{
    struct Case {
        const char* field;
        const char* text;
        std::function<bool(const CDataAppointment&)> check;
    };
    // The checks below capture this lambda by reference, which is sound because they do not
    // outlive this function.
    auto status = [](const COleDateTime& dt, COleDateTime::DateTimeStatus s) { return dt.GetStatus() == s; };
    // A flag is set by "1" and not by "T". A damaged date reads differently by field: 31.02.2005
    // gives an invalid change date but a null next occurrence. The difference shows when the row
    // is written back: the damaged text of L_DAT stays, that of D_NEXT_OC is emptied.
    const Case cases[] = {
        {"SERIE", "1", [](const CDataAppointment& a) { return a.m_bSeries == TRUE; }},
        {"SERIE", "T", [](const CDataAppointment& a) { return a.m_bSeries == FALSE; }},
        {"PRIVAT", "0", [](const CDataAppointment& a) { return a.m_bPrivate == FALSE; }},
        {"REMIND", "1", [](const CDataAppointment& a) { return a.m_bRemind == TRUE; }},
        {"TYPE", "AF", [](const CDataAppointment& a) { return a.m_bTodo == FALSE; }},
        {"PERCDONE", "075", [](const CDataAppointment& a) { return a.m_nPercentDone == 75; }},
        {"T_REMSPAN", "-000030", [](const CDataAppointment& a) { return a.m_nRemindSpan == -30; }},
        {"DB_RECID", "0000000077", [](const CDataAppointment& a) { return a.m_nDbRecId == 77; }},
        {"MOVERECID", "0", [](const CDataAppointment& a) { return a.m_strMovedRecordId.IsEmpty(); }},
        {"MOVERECID", "42", [](const CDataAppointment& a) { return a.m_strMovedRecordId == "42"; }},
        {"ERF_DAT", "", [&](const CDataAppointment& a) { return status(a.m_dtCreated, COleDateTime::null); }},
        {"L_DAT", "", [&](const CDataAppointment& a) { return status(a.m_dtChanged, COleDateTime::null); }},
        {"ERF_DAT", "24.12.2004",
         [](const CDataAppointment& a) { return a.m_dtCreated == COleDateTime(2004, 12, 24, 0, 0, 0); }},
        {"L_DAT", "31.02.2005",
         [&](const CDataAppointment& a) { return status(a.m_dtChanged, COleDateTime::invalid); }},
        {"D_NEXT_OC", "", [&](const CDataAppointment& a) { return status(a.m_dtNextOccurrence, COleDateTime::null); }},
        {"D_NEXT_OC", "31.02.2005",
         [&](const CDataAppointment& a) { return status(a.m_dtNextOccurrence, COleDateTime::null); }},
        {"D_NEXT_OC", "07.03.2005",
         [](const CDataAppointment& a) { return a.m_dtNextOccurrence == COleDateTime(2005, 3, 7, 0, 0, 0); }},
        {"TERMIN", "", [](const CDataAppointment& a) { return a.m_pattern.m_nType == CDataSerienTermin::yearly; }},
        {"APP_DAT1", "", [](const CDataAppointment& a) { return a.m_action.m_strName == "KEEP"; }},
    };
    for (const Case& c : cases) {
        m_row.Clear();
        m_row.SetFieldValue(c.field, c.text);
        CDataAppointment a;
        // Values the empty image fields leave as they are.
        a.m_pattern.m_nType = CDataSerienTermin::yearly;
        // Like the yearly type, a value set beforehand, so the cases with an empty TERMIN or
        // APP_DAT1 can see that reading left it alone.
        a.m_action.m_strName = "KEEP";
        m_row.GetAppointment(a);
        EXPECT_TRUE(c.check(a)) << c.field << " = \"" << c.text << "\"";
    }
}

// The buffer finds the fields it reads by their positions, looked up once: a buffer whose field
// map changes (another table's order, the same fields) reads each member from its own field.
TEST_F(RecordRowTest, FieldsAreReadByNameWhateverTheirOrder)
{
    // Besides plain texts there is a date and a number, so that converted members are checked for
    // the right position too.
    const struct {
        const char* field;
        const char* text;
    } values[] = {{"BETREFF", "Zahnarzt"}, {"ORT", "Praxis"}, {"WITH", "Dr. Weber"}, {"USER", "Anna"},
                  {"L_DAT", "24.12.2004"}, {"PERCDONE", "040"}, {"STATUS", "C"}};
    auto check = [&](const char* pszWhen) {
        for (const auto& v : values)
            m_row.SetFieldValue(v.field, v.text);
        CDataAppointment a;
        m_row.GetAppointment(a, FALSE);
        EXPECT_EQ("Zahnarzt", std::string(a.m_strSubject)) << pszWhen;
        EXPECT_EQ("Praxis", std::string(a.m_strPlace)) << pszWhen;
        EXPECT_EQ("Dr. Weber", std::string(a.m_strParticipants)) << pszWhen;
        EXPECT_EQ("Anna", std::string(a.m_strUser)) << pszWhen;
        EXPECT_TRUE(a.m_dtChanged == COleDateTime(2004, 12, 24, 0, 0, 0)) << pszWhen;
        EXPECT_EQ(40, a.m_nPercentDone) << pszWhen;
        EXPECT_EQ("C", std::string(a.m_strStatus)) << pszWhen;
    };
    // This first pass makes the buffer look up its positions in the original order; without it the
    // reversed map would meet a fresh lookup and the change would go untested.
    check("the table's order");
    CDbFieldMap reversed;
    // With n fields, the one at position i moves to n - 1 - i, so positions remembered from the
    // first pass point to other fields.
    for (int i = m_row.GetFieldMap().GetCount() - 1; i >= 0; --i)
        reversed.Add(m_row.GetFieldMap()[i]);
    // The map is replaced in place through the returned reference, with no new AttachFields call
    // to announce the change.
    m_row.GetFieldMap() = reversed;
    check("the fields in reverse order");
    // A field gone: its member gets what a missing field gives (empty).
    CDbFieldMap fewer;
    // Leaving out ORT also shifts each field behind it down by one position.
    for (int i = 0; i < reversed.GetCount(); ++i)
        if (reversed[i].m_strName != "ORT")
            fewer.Add(reversed[i]);
    m_row.GetFieldMap() = fewer;
    m_row.SetFieldValue("BETREFF", "Nur Betreff");
    CDataAppointment a;
    m_row.GetAppointment(a, FALSE);
    EXPECT_EQ("Nur Betreff", std::string(a.m_strSubject));
    EXPECT_TRUE(a.m_strPlace.IsEmpty());
}

// Reading and writing back must not invent dates: an empty stamp becomes a null date, and a null
// date becomes an empty text again.
TEST_F(RecordRowTest, EmptyStampDatesStayEmptyWhenWrittenBack)
{
    // A row without creation and change dates, read and written back unchanged.
    m_row.Clear();
    m_row.SetFieldValue("ERF_DAT", "");
    m_row.SetFieldValue("L_DAT", "");
    // The damaged date and the "0" below do not come back as they were; both read as no value and
    // are written as empty texts.
    m_row.SetFieldValue("D_NEXT_OC", "31.02.2005");
    m_row.SetFieldValue("MOVERECID", "0");
    CDataAppointment a;
    m_row.GetAppointment(a);
    m_row.PutAppointment(a);
    EXPECT_EQ("", Value("ERF_DAT"));
    EXPECT_EQ("", Value("L_DAT"));
    EXPECT_EQ("", Value("D_NEXT_OC"));
    EXPECT_EQ("", Value("MOVERECID"));

    // A damaged change date is not replaced by anything.
    m_row.SetFieldValue("L_DAT", "99.99.9999");
    m_row.GetAppointment(a);
    m_row.PutAppointment(a);
    // Unlike a null date, which empties its field, an invalid one leaves the stored text as it is.
    EXPECT_EQ("99.99.9999", Value("L_DAT"));
}

// Writes through one buffer, reads through another and then looks at the raw file, so an error
// that writing and reading share would still show in the bytes.
TEST_F(RecordRowTest, EntryWrittenThroughTheTableReadsBackEqual)
{
    CDataAppointment a = Entry();
    a.m_action.m_bBinary = TRUE;
    a.m_action.m_strParameter.Empty(); // a binary action stores no text
    // A zero byte would end a C string, and 0xAB lies above the 7-bit range; both must survive
    // being stored inside a text field.
    a.m_action.m_binParameter.Add(0x00);
    a.m_action.m_binParameter.Add(0xAB);
    m_row.Clear();
    m_row.PutAppointment(a);
    ASSERT_EQ(0, m_row.WriteRecord());
    // Taken after the write, when the new row has its number; the second buffer and the byte
    // checks both find the row by it.
    const long nRecNo = m_row.GetRecNo();
    m_row.UnlockRecord();

    // A second buffer, so that the values come from the table and not from what m_row still holds
    // in memory.
    CTerminRecordBuffer stored(&m_table);
    ASSERT_EQ(0, stored.AttachFields());
    ASSERT_EQ(0, stored.ReadRecord(nRecNo));
    CDataAppointment back;
    stored.GetAppointment(back);

    // The stamping write gave the row its record id, creator and dates.
    EXPECT_FALSE(back.m_strRecordId.IsEmpty());
    // The creator is the table's user from SetUp, not "Anna", who is the entry's own user.
    EXPECT_STREQ("Anwender", back.m_strCreatedBy);
    EXPECT_STREQ("Anwender", back.m_strChangedBy);
    EXPECT_EQ(COleDateTime::valid, back.m_dtCreated.GetStatus());
    EXPECT_EQ(COleDateTime::valid, back.m_dtChanged.GetStatus());
    // The next occurrence keeps its day (the table stores no time).
    EXPECT_TRUE(back.m_dtNextOccurrence == COleDateTime(2005, 1, 10, 0, 0, 0));
    // The stamps and the lost time of day are expected differences. They are levelled here, so
    // that any other difference makes the comparison below fail.
    back.m_strRecordId = a.m_strRecordId;
    back.m_strCreatedBy = a.m_strCreatedBy;
    back.m_strChangedBy = a.m_strChangedBy;
    back.m_dtCreated = a.m_dtCreated;
    back.m_dtChanged = a.m_dtChanged;
    back.m_dtNextOccurrence = a.m_dtNextOccurrence;
    // The text forms are compared as well, because a failure then prints both entries, while
    // operator== only says that they differ.
    CString strBack, strSent;
    back.ToText(strBack, 0);
    a.ToText(strSent, 0);
    EXPECT_TRUE(back == a) << "a member changed on its way through the table";
    EXPECT_STREQ(strSent, strBack);
    EXPECT_TRUE(back.m_action.m_bBinary);
    // Asserted, because the next line indexes the second byte.
    ASSERT_EQ(2, back.m_action.m_binParameter.GetSize());
    EXPECT_EQ(0xAB, back.m_action.m_binParameter[1]);

    // The bytes in the table file (OEM text, dates as CCYYMMDD, numbers right-aligned).
    const std::string path = File("OX4.DBE");
    struct Stored {
        const char* field;
        std::string bytes;
    };
    CString strPattern;
    a.m_pattern.ToText(strPattern, 180);
    // In the OEM code page 0xFC becomes 0x81 and 0xE4 becomes 0x84. Numbers are padded with blanks
    // instead of zeros. The subject has 21 characters and is followed by 119 blanks to fill its
    // 140 bytes.
    const Stored bytes[] = {
        {"TYPE", "AW"},       {"SERIE", "1"},         {"T_BEGIN", " 540"},
        {"T_END", " 600"},    {"T_REMSPAN", "     15"}, {"D_FIRST_OC", "20050103"},
        {"D_LAST_OC", "20060103"}, {"D_NEXT_OC", "20050110"}, {"DB_RECID", "        77"},
        {"MOVERECID", "1234567890"}, {"STATUS", "C"},
        {"TERMIN", std::string((LPCTSTR)strPattern) + std::string(20, ' ')},
        {"BETREFF", std::string("Besprechung \x81" "ber M\x84rz") + std::string(140 - 21, ' ')},
    };
    for (const Stored& s : bytes)
        EXPECT_EQ(s.bytes, datatest::StoredField(path, (unsigned)nRecNo, s.field)) << s.field;
}
