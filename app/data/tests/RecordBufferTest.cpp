// Record buffers on a real shared table: read, lock, change, write, unlock, also against a second
// station that holds locks; new rows and the buffer's ownership of their lock; clearing,
// copying and cloning; the schedule buffer's change stamp.
#include <gtest/gtest.h>

#include <afxdisp.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "CDbRecordBuffer.h"
#include "CDbTable.h"
#include "CTerminRecordBuffer.h"
#include "DataTestKit.h"
#include "PeerProcess.h"
#include "vlDB07.h"

namespace {

using datatest::DataTest;
using datatest::StoredField;

// Each test starts from a newly built table with three rows: Besprechung, Zahnarzt and Geburtstag
// at record numbers 1 to 3, each with ANZAHL 1. The tests count on these numbers, so a row
// appended later is expected at 4.
class RecordBufferTest : public DataTest {
protected:
    void SetUp() override
    {
        DataTest::SetUp();
        // The order and widths of the fields matter to the tests: ANZAHL is index 1 and NOTES
        // index 4 of the field map, and stored texts are compared with their padding to full
        // width. A failed assertion here keeps the test body from running.
        ASSERT_TRUE(datatest::CreateTable(Path(), {{"SUBJECT", 'C', 30, 0},
                                                   {"ANZAHL", 'N', 5, 0},
                                                   {"L_USER", 'C', 10, 0},
                                                   {"L_DAT", 'D', 8, 0},
                                                   {"NOTES", 'M', 10, 0}}));
        ASSERT_TRUE(m_table.Open(Path().c_str(), "TERMIN", 0, datatest::kTableOptions));
        for (const char* subject : {"Besprechung", "Zahnarzt", "Geburtstag"}) {
            // The buffer has read no record, so WriteRecord appends. It ends with each pass of the
            // loop, which also gives up the lock a buffer keeps on its new row; otherwise the rows
            // would still be locked when a test begins.
            CDbRecordBuffer row(&m_table);
            ASSERT_EQ(0, row.AttachFields());
            row.SetFieldValue("SUBJECT", subject);
            row.SetFieldValue("ANZAHL", "1");
            ASSERT_EQ(0, row.WriteRecord());
        }
    }

    std::string Path() const { return File("OX4.DBE"); }

    // A second station with the table open.
    std::unique_ptr<writetest::PeerProcess> Peer()
    {
        // The checks here are EXPECT and not ASSERT because ASSERT needs a function that returns
        // void. A peer that did not start is therefore reported, but the test goes on with it.
        auto peer = std::make_unique<writetest::PeerProcess>();
        EXPECT_TRUE(peer->Started());
        EXPECT_EQ("1 0", peer->Run("use " + Path()));
        return peer;
    }

    // Makes a std::string of the value, so that EXPECT_EQ compares characters and not pointers.
    static std::string Value(CDbRecordBuffer& row, const char* field) { return (LPCTSTR)row.FieldValue(field); }

    // The session pointer is taken while the fixture is constructed, before SetUp runs. A session
    // put into m_session later would not reach this table.
    CDbTable m_table{m_session.get()};
};

TEST_F(RecordBufferTest, ReadLockChangeWriteUnlock)
{
    CDbRecordBuffer row(&m_table);
    ASSERT_EQ(0, row.AttachFields());
    EXPECT_TRUE(row.IsNew());
    ASSERT_EQ(0, row.ReadRecord(2));
    EXPECT_EQ("Zahnarzt", Value(row, "SUBJECT"));
    EXPECT_EQ(2, row.GetRecNo());
    EXPECT_TRUE(row.IsValid());
    EXPECT_FALSE(row.IsNew());
    EXPECT_FALSE(row.IsModified());
    EXPECT_FALSE(row.IsLocked());

    // Reading took no lock, as the check above shows; a row to be changed is locked in a step of
    // its own.
    ASSERT_EQ(0, row.LockRecord());
    EXPECT_TRUE(row.IsLocked());
    row.SetFieldValue("SUBJECT", "Zahnarzt Dr. M\xFCller");
    row.SetFieldValue("NOTES", "Kontrolle");
    EXPECT_TRUE(row.IsModified());
    ASSERT_EQ(0, row.WriteRecord());
    EXPECT_FALSE(row.IsModified());
    EXPECT_EQ(2, row.GetRecNo());
    ASSERT_EQ(0, row.UnlockRecord());
    EXPECT_FALSE(row.IsLocked());

    // The buffer holds ANSI text and the file OEM text: \xFC goes in and \x81 is stored. The name
    // has 19 characters, so 11 blanks fill the field to 30.
    EXPECT_EQ("Zahnarzt Dr. M\x81ller" + std::string(11, ' '), StoredField(Path(), 2, "SUBJECT"));
    EXPECT_EQ("Besprechung" + std::string(19, ' '), StoredField(Path(), 1, "SUBJECT")) << "other rows untouched";
    // A second buffer has to fetch the row from the table, so these values cannot be left over
    // from the first one. ANZAHL was not set and must still be 1 after the write.
    CDbRecordBuffer again(&m_table);
    again.AttachFields();
    ASSERT_EQ(0, again.ReadRecord(2));
    EXPECT_EQ("Zahnarzt Dr. M\xFCller", Value(again, "SUBJECT"));
    EXPECT_EQ("Kontrolle", Value(again, "NOTES"));
    EXPECT_EQ("1", Value(again, "ANZAHL"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RecordBufferTest, RowLockedByAnotherStation)
{
    auto peer = Peer();
    // The peer has to stand on row 2 first, because the rlock and unlock commands that follow do
    // not name that row.
    ASSERT_EQ("2 0", peer->Run("goto 2"));
    ASSERT_EQ("1 0", peer->Run("rlock 0"));

    CDbRecordBuffer row(&m_table);
    row.AttachFields();
    EXPECT_EQ(0, row.ReadRecord(2)) << "reading needs no lock";
    // A lock held elsewhere is reported only by the return value and IsLocked, so callers must
    // check one of them before they write.
    EXPECT_EQ(-1, row.LockRecord());
    EXPECT_FALSE(row.IsLocked());

    ASSERT_EQ("1 0", peer->Run("unlock 0"));
    ASSERT_EQ(0, row.LockRecord());
    // Only the first character is compared: a refused lock answers 0, and the rest of the reply is
    // left open.
    EXPECT_EQ("0", peer->Run("rlock 0").substr(0, 1)) << "now this station holds it";
    row.SetFieldValue("ANZAHL", "7");
    ASSERT_EQ(0, row.WriteRecord());
    ASSERT_EQ(0, row.UnlockRecord());
    // Asking from the other station shows that the lock is gone from the table itself and not just
    // from the buffer's own flag.
    EXPECT_EQ("1 0", peer->Run("rlock 0"));
    EXPECT_EQ("    7", StoredField(Path(), 2, "ANZAHL"));
}

TEST_F(RecordBufferTest, NewRowStaysLockedUntilTheBufferEnds)
{
    auto peer = Peer();
    long recno;
    {
        // The inner block sets the buffer's lifetime: its closing brace ends the buffer, and
        // nothing in the test calls UnlockRecord.
        CDbRecordBuffer row(&m_table);
        row.AttachFields();
        row.SetFieldValue("SUBJECT", "Neu");
        ASSERT_EQ(0, row.WriteRecord());
        recno = row.GetRecNo();
        EXPECT_EQ(4, recno);
        EXPECT_TRUE(row.IsLocked());
        // The peer must move to the new row before it tries the lock. That the move succeeds also
        // shows that another station can already reach row 4 while it is locked.
        EXPECT_EQ(std::to_string(recno) + " 0", peer->Run("goto " + std::to_string(recno)));
        EXPECT_EQ("0", peer->Run("rlock 0").substr(0, 1)) << "the buffer holds the new row's lock";
    }
    EXPECT_EQ("1 0", peer->Run("rlock 0")) << "the buffer's end released it";
    EXPECT_EQ("Neu" + std::string(27, ' '), StoredField(Path(), 4, "SUBJECT"));
}

TEST_F(RecordBufferTest, ReadingRecordZeroOrEndOfFileClears)
{
    // Both numbers ask for an empty buffer and count as success with result 0, unlike the numbers
    // beyond the table in the next test, which give -1.
    for (long recno : {0L, (long)DB_EOF}) {
        SCOPED_TRACE(recno);
        CDbRecordBuffer row(&m_table);
        row.AttachFields();
        ASSERT_EQ(0, row.ReadRecord(1));
        // This change is never written. The read that follows must drop it along with the modified
        // flag, or a later WriteRecord would append a row with the 9 in it.
        row.SetFieldValue("ANZAHL", "9");
        EXPECT_EQ(0, row.ReadRecord(recno));
        EXPECT_EQ("", Value(row, "SUBJECT"));
        EXPECT_EQ(0, row.GetRecNo());
        EXPECT_TRUE(row.IsNew());
        EXPECT_FALSE(row.IsValid());
        EXPECT_FALSE(row.IsModified());
    }
}

// A record number the table does not have (another station's rows not yet counted here, or none at
// all): the buffer reads nothing, locks nothing and writes nothing, and says so.
TEST_F(RecordBufferTest, RecordBeyondTheTableIsAnError)
{
    // With three rows, 4 is the first number that does not exist and 1000 lies far behind the end.
    for (long recno : {4L, 1000L}) {
        SCOPED_TRACE(recno);
        CDbRecordBuffer row(&m_table);
        row.AttachFields();
        EXPECT_EQ(-1, row.ReadRecord(recno));
        EXPECT_FALSE(row.IsValid());
        EXPECT_NE(0, row.LockAndRead(recno));
        EXPECT_FALSE(row.IsLocked());
        // A buffer that has read nothing appends on WriteRecord, as in SetUp. After a failed read
        // it must refuse instead, or a change meant for a missing row would turn up as a new one.
        row.SetFieldValue("SUBJECT", "Irrl\xE4ufer");
        EXPECT_NE(0, row.WriteRecord());
        EXPECT_EQ(3u, m_table.GetRecCount()) << "nothing appended";
    }
    // ANZAHL is stored right-aligned in five characters, so a 1 is four blanks and the digit;
    // substr(4) leaves the digit.
    for (unsigned recno = 1; recno <= 3; ++recno)
        EXPECT_EQ("1", StoredField(Path(), recno, "ANZAHL").substr(4)) << recno;
}

// One table used by two threads: while one of them walks the table and reads its rows, the other
// locks, changes and writes row 2 through a buffer again and again. Each buffer call is one
// sequence on the table's work area: the write lands on row 2 and nowhere else, nothing is
// appended, and every read gives the row it asked for.
TEST_F(RecordBufferTest, WriteWhileAnotherThreadWalksTheTable)
{
    std::atomic<bool> bStop{false};
    std::atomic<int> nWrongReads{0};
    std::thread walker([&] {
        // Each thread works with buffers of its own; only the table is shared.
        CDbRecordBuffer reader(&m_table);
        reader.AttachFields();
        while (!bStop) {
            // These moves shift the table's position without a buffer. A write that relied on the
            // position staying put between its steps would land on row 1 or 3.
            m_table.GoTo(0);
            m_table.Skip(1);
            m_table.GoTo(3);
            if (reader.ReadRecord(3) != 0 || Value(reader, "SUBJECT") != "Geburtstag")
                ++nWrongReads;
            if (reader.ReadRecord(1) != 0 || Value(reader, "SUBJECT") != "Besprechung")
                ++nWrongReads;
        }
    });
    // Failures are counted, not asserted: an ASSERT in the loop would leave the test with the
    // walker still joinable, and destroying such a std::thread ends the program.
    int nFailed = 0;
    for (int i = 1; i <= 300; ++i) {
        CDbRecordBuffer row(&m_table);
        row.AttachFields();
        if (row.LockAndRead(2) != 0 || Value(row, "SUBJECT") != "Zahnarzt") {
            ++nFailed;
            continue;
        }
        // The value grows with each pass, so the last write must leave 300 in row 2.
        row.SetFieldValue("ANZAHL", std::to_string(i).c_str());
        if (row.WriteRecord() != 0 || row.UnlockRecord() != 0)
            ++nFailed;
    }
    // Must be set before join, since the walker loops until it sees the flag.
    bStop = true;
    walker.join();
    EXPECT_EQ(0, nFailed);
    EXPECT_EQ(0, nWrongReads.load());
    EXPECT_EQ(3u, m_table.GetRecCount());
    EXPECT_EQ("Besprechung" + std::string(19, ' '), StoredField(Path(), 1, "SUBJECT"));
    EXPECT_EQ("    1", StoredField(Path(), 1, "ANZAHL"));
    EXPECT_EQ("Zahnarzt" + std::string(22, ' '), StoredField(Path(), 2, "SUBJECT"));
    EXPECT_EQ("  300", StoredField(Path(), 2, "ANZAHL"));
    EXPECT_EQ("Geburtstag" + std::string(20, ' '), StoredField(Path(), 3, "SUBJECT"));
    EXPECT_EQ("    1", StoredField(Path(), 3, "ANZAHL"));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(RecordBufferTest, CopiesNeverHoldTheLockAndClonesAreNewRows)
{
    CDbRecordBuffer row(&m_table);
    row.AttachFields();
    ASSERT_EQ(0, row.ReadRecord(3));
    ASSERT_EQ(0, row.LockRecord());

    // The copy takes the record number and the values but not the lock. If both buffers believed
    // they held it, the end of one could release the row under the other.
    CDbRecordBuffer copy(row);
    EXPECT_EQ(3, copy.GetRecNo());
    EXPECT_EQ("Geburtstag", Value(copy, "SUBJECT"));
    EXPECT_FALSE(copy.IsLocked());

    // The caller owns the clone, hence the unique_ptr. Its record number is 0, and that is why the
    // WriteRecord below appends row 4 and leaves row 3 alone.
    std::unique_ptr<CDbRecordBuffer> clone(row.Clone());
    EXPECT_EQ(0, clone->GetRecNo());
    EXPECT_FALSE(clone->IsLocked());
    EXPECT_EQ("Geburtstag", Value(*clone, "SUBJECT"));
    row.UnlockRecord();

    ASSERT_EQ(0, clone->WriteRecord()) << "a clone appends a new row";
    EXPECT_EQ(4, clone->GetRecNo());
    EXPECT_EQ(4u, m_table.GetRecCount());
    EXPECT_EQ("Geburtstag" + std::string(20, ' '), StoredField(Path(), 4, "SUBJECT"));
    CString text;
    clone->Describe(text);
    EXPECT_STREQ("RECNO 4", text);
}

TEST_F(RecordBufferTest, FieldCharsPadWithBlanks)
{
    CDbRecordBuffer row(&m_table);
    row.AttachFields();
    ASSERT_EQ(0, row.ReadRecord(1));
    // Positions count from 1: in Besprechung the second character is e.
    EXPECT_EQ('e', row.GetFieldChar("SUBJECT", 2));
    EXPECT_EQ(' ', row.GetFieldChar("SUBJECT", 40)) << "beyond the value: a blank (the table answers 0)";
    EXPECT_EQ(' ', row.GetFieldChar("FEHLT", 1));
    // An unknown field gives 0 and leaves the buffer unmodified; a successful change gives a value
    // other than 0.
    EXPECT_EQ(0, row.SetFieldChars("FEHLT", 1, 'x'));
    EXPECT_FALSE(row.IsModified());
    row.SetFieldValue("L_USER", "1");
    // The value is one character long, so positions 2 to 4 are filled up before X goes to position
    // 5.
    EXPECT_NE(0, row.SetFieldChars("L_USER", 5, 'X'));
    EXPECT_EQ("1   X", Value(row, "L_USER")) << "padded with blanks (the table pads with '0')";
    EXPECT_TRUE(row.IsModified());
    row.SetFieldValue("FEHLT", "x");
    EXPECT_EQ("", Value(row, "FEHLT"));
}

// The table's cache keeps the values of whatever row it read last; a masked read takes only
// the fields it read from there, never another row's values.
TEST_F(RecordBufferTest, MaskedReadCopiesOnlyTheFieldsItRead)
{
    // The flag is set before the buffers attach to the table's fields. ReadRecordFields gets the
    // same bit below and so picks out ANZAHL.
    m_table.GetFieldMap()[1].m_wFlags = 0x2000; // ANZAHL
    CDbRecordBuffer row(&m_table);
    ASSERT_EQ(0, row.AttachFields());
    ASSERT_EQ(0, row.ReadRecord(1));
    // Leaves the table's cache with row 3 and an ANZAHL of 5. If the masked read took the cache as
    // it stands, it would show 5 instead of row 2's 1.
    m_table.GoTo(3);
    m_table.SetFieldValue("ANZAHL", "5"); // the cache only, nothing written
    CDbRecordBuffer masked(&m_table);
    masked.AttachFields();
    ASSERT_EQ(0, masked.ReadRecordFields(2, 0x2000));
    EXPECT_EQ(2, masked.GetRecNo());
    EXPECT_EQ("1", Value(masked, "ANZAHL")) << "the masked field is read";
    EXPECT_EQ("", Value(masked, "SUBJECT")) << "row 3's cached subject stays out of the buffer";
}

TEST_F(RecordBufferTest, AttachFieldsBuildsItsOwnMapWhenTheTableHasNone)
{
    CDbRecordBuffer none(NULL);
    EXPECT_EQ(-1, none.AttachFields());
    // With the table's map emptied, the buffer has to find the five fields by itself; index 4 is
    // the memo field NOTES.
    m_table.GetFieldMap().RemoveAll();
    CDbRecordBuffer row(&m_table);
    ASSERT_EQ(0, row.AttachFields());
    EXPECT_EQ(5, row.GetFieldMap().GetCount());
    EXPECT_EQ('M', row.GetFieldMap()[4].m_chType);
}

TEST_F(RecordBufferTest, ChangeStampOfTheScheduleBuffer)
{
    CTerminRecordBuffer row(&m_table);
    row.AttachFields();
    ASSERT_EQ(0, row.ReadRecord(1));
    const oxtest::StepDays days;
    // Changes only the buffer's L_USER and L_DAT; the table gets them with the WriteRecord below.
    row.StampChange("MEIER");
    EXPECT_TRUE(row.IsModified());
    EXPECT_EQ("MEIER", Value(row, "L_USER"));
    const std::string stamped = Value(row, "L_DAT");
    EXPECT_TRUE(days.Holds(stamped, "%d.%m.%Y")) << stamped << " is not " << days.Text("%d.%m.%Y");
    ASSERT_EQ(0, row.LockRecord());
    ASSERT_EQ(0, row.WriteRecord());
    row.UnlockRecord();
    // The buffer shows a date as day.month.year and the file stores year, month, day without dots:
    // 31.12.2005 becomes 20051231.
    EXPECT_EQ(stamped.substr(6, 4) + stamped.substr(3, 2) + stamped.substr(0, 2), StoredField(Path(), 1, "L_DAT"));
}

} // namespace
