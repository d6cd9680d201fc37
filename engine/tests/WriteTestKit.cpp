/*
 * Builds small table, memo and index images, opens them in two processes and plays lock scenarios
 * across both. Steps run strictly in turn, each answer collected before the next command starts.
 * The engine hooks and lock clock are process-wide, so tear-down resets both.
 */
#include "WriteTestKit.h"

#include "Job.h"
#include "NtxFormat.h"
#include "WriteCommands.h"

namespace writetest {

using tabletest::Put16;
using tabletest::Put32;

std::string MemoImage(unsigned nextFree, const std::string& blocks)
{
    std::string image(512, '\0');
    Put32(image, 0, nextFree);
    image.replace(8, 6, "SHARED");
    Put16(image, 18, 0x0102);
    Put16(image, 20, 512);
    return image + blocks;
}

std::string IndexImage(unsigned counter, unsigned keySize)
{
    std::string image(1024, '\0');
    Put16(image, 0, 6);
    Put16(image, 2, counter);
    Put32(image, 4, 1024);
    // An item is the key behind two 4-byte numbers, child page and record: key size 10 gives 18.
    Put16(image, 12, keySize + 8);
    Put16(image, 14, keySize);
    ntx::SetTicket((uint8_t*)&image[0], 0);
    return image;
}

std::string SharedTableImage()
{
    std::vector<std::string> rows;
    for (int i = 1; i <= 10; ++i) {
        // The leading blank is the deletion flag, so 11 bytes are flag plus NAME; ten more blanks
        // leave NOTE without a memo.
        std::string row = " Row " + std::to_string(i);
        row.resize(11, ' ');
        rows.push_back(row + "          ");
    }
    return tabletest::DbfImage({{"NAME", 'C', 10, 0}, {"NOTE", 'M', 10, 0}}, rows, 0x83);
}

void SharedTable::SetUp()
{
    TableTest::SetUp();
    // Saved before any "slot" step, which replaces indexChanged and clears evaluateKey.
    m_savedHooks = g_EngineHooks;
    g_Job->exclusive = 0;
    m_table = File("shared.dbf");
    m_index = File("shared.ntx");
    ASSERT_TRUE(oxtest::WriteFileText(File("shared.dbt"), MemoImage(1)));
    // Must exist before the "slot" steps, which open it with OPEN_EXISTING.
    ASSERT_TRUE(oxtest::WriteFileText(m_index, IndexImage(5, 10)));
    ASSERT_TRUE(Use("shared.dbf", SharedTableImage(), 0));
    m_peer.reset(new PeerProcess);
    ASSERT_TRUE(m_peer->Started());
    Play({{'T', "slot 0 " + m_index, "1 0"}, {'P', "use " + m_table, "1 0"}, {'P', "slot 0 " + m_index, "1 0"}});
}

void SharedTable::TearDown()
{
    m_peer.reset();
    _db_set_lock_clock(nullptr);
    TableTest::TearDown();
    g_EngineHooks = m_savedHooks;
}

void SharedTable::Play(const std::vector<Step>& steps)
{
    for (size_t i = 0; i < steps.size(); ++i) {
        const Step& s = steps[i];
        const std::string answer = s.who == 'T' ? RunCommand(s.command) : m_peer->Run(s.command);
        // A mismatch doesn't stop the scenario, so later unlock steps still run.
        EXPECT_EQ(s.answer, answer) << "step " << i + 1 << ": " << s.who << " " << s.command;
    }
}

void SharedTable::ShortWaits()
{
    // Changes this process only; the peer keeps its own clock.
    s_LockClock clock;
    clock.giveUpMs = 300;
    clock.dialogDelayMs = 60000;
    clock.retryMs = 20;
    _db_set_lock_clock(&clock);
}

} // namespace writetest
