// Records of a shared table held in memory for the bulk read.
#include "HeldRecords.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Area.h"
#include "TableFile.h"

void HeldRecords::Begin(int32_t count, int recordLength)
{
    if (recordLength != m_length) {
        // Blocks of another record size (the table was opened again with another layout).
        m_blocks.clear();
        m_readIn.clear();
        m_bytes = 0;
        m_length = recordLength;
        m_perBlock = std::max<int32_t>(1, (int32_t)(kBlockBytes / (DWORD)std::max(1, recordLength)));
    }
    m_count = std::max<int32_t>(0, count);
    const size_t blocks = ((size_t)m_count + (size_t)m_perBlock - 1) / (size_t)m_perBlock;
    if (blocks > m_blocks.size()) {
        m_blocks.resize(blocks);
        m_readIn.resize(blocks, 0);
    }
    // A new serial makes every block's contents old; 0 stands for "never read".
    if (++m_serial == 0) {
        std::fill(m_readIn.begin(), m_readIn.end(), 0);
        m_serial = 1;
    }
    m_active = true;
}

bool HeldRecords::Read(s_Area& area, int32_t n, char* buffer)
{
    const char* record = Find(area, n);
    if (!record)
        return false;
    std::memcpy(buffer, record, (size_t)m_length);
    return true;
}

const char* HeldRecords::Find(s_Area& area, int32_t n)
{
    if (!m_active || n < 1 || n > m_count || area.recordLength != m_length)
        return nullptr;
    const size_t block = (size_t)(n - 1) / (size_t)m_perBlock;
    const size_t blockBytes = (size_t)m_perBlock * (size_t)m_length;
    if (m_readIn[block] != m_serial) {
        if (!m_blocks[block]) {
            if (m_bytes + blockBytes > kMaxBytes)
                return nullptr;
            m_blocks[block].reset(new (std::nothrow) char[blockBytes]);
            if (!m_blocks[block])
                return nullptr;
            m_bytes += blockBytes;
        }
        const int32_t first = (int32_t)(block * (size_t)m_perBlock) + 1;
        const int32_t records = std::min(m_perBlock, m_count - first + 1);
        const DWORD want = (DWORD)records * (DWORD)m_length;
        if (_db_read_records(area, m_blocks[block].get(), first, want) != want)
            return nullptr;
        m_readIn[block] = m_serial;
    }
    return m_blocks[block].get() + (size_t)((n - 1) % m_perBlock) * (size_t)m_length;
}

void HeldRecords::Written(int32_t first, int32_t count)
{
    if (first < 1 || count < 1 || m_readIn.empty())
        return;
    const size_t from = (size_t)(first - 1) / (size_t)m_perBlock;
    const size_t to = std::min(m_readIn.size() - 1, (size_t)(first - 1 + count - 1) / (size_t)m_perBlock);
    for (size_t block = from; block <= to && block < m_readIn.size(); ++block)
        m_readIn[block] = 0;
}
