// Records of a shared table held in memory for the bulk read.
#include "HeldRecords.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "Area.h"
#include "TableFile.h"

namespace {

// The parts in ascending order, cut to the record, joined where they touch or overlap, the
// deletion flag among them; none when they cover the whole record.
std::vector<HeldRecords::Part> NormalParts(std::vector<HeldRecords::Part> parts, int recordLength)
{
    // An empty result means whole records to the rest of the class, so a caller that names no
    // parts leaves here, before the flag byte is added.
    std::vector<HeldRecords::Part> normal;
    if (parts.empty() || recordLength <= 0)
        return normal;
    const uint32_t length = (uint32_t)recordLength;
    // The flag byte goes in as a part of its own and sorts to the front. With records of 100
    // bytes, the parts (8,4) and (5,3) come out as (0,1) and (5,7).
    parts.emplace_back(0, 1);
    std::sort(parts.begin(), parts.end());
    for (const HeldRecords::Part& part : parts) {
        if (part.first >= length || part.second == 0)
            continue;
        // Taking the minimum against the room left, before adding, keeps the sum from overflowing
        // for a very long part.
        const uint32_t end = part.first + std::min(part.second, length - part.first);
        // The larger end is kept because a part may lie wholly inside the one before it.
        if (!normal.empty() && part.first <= normal.back().first + normal.back().second)
            normal.back().second = std::max(normal.back().first + normal.back().second, end) - normal.back().first;
        else
            normal.emplace_back(part.first, end - part.first);
    }
    if (normal.size() == 1 && normal[0].second == length)
        normal.clear();
    return normal;
}

} // namespace

void HeldRecords::Begin(int32_t count, int recordLength, const std::vector<Part>& parts)
{
    std::vector<Part> normal = NormalParts(parts, recordLength);
    // The normalised parts are compared, so the same ranges given in another order still reuse the
    // blocks.
    if (recordLength != m_length || normal != m_parts) {
        // Blocks of another record size (the table was opened again with another layout), or
        // of other parts.
        m_blocks.clear();
        m_readIn.clear();
        m_file.reset();
        m_bytes = 0;
        m_length = recordLength;
        m_parts = std::move(normal);
        m_kept = 0;
        for (const Part& part : m_parts)
            m_kept += part.second;
        if (m_parts.empty())
            m_kept = (uint32_t)std::max(0, recordLength);
        // Sized by the whole record even when only parts are kept, since that is what one read
        // fetches: records of 100 bytes give 262144 / 100 = 2621 per block.
        m_perBlock = std::max<int32_t>(1, (int32_t)(kBlockBytes / (DWORD)std::max(1, recordLength)));
    }
    m_count = std::max<int32_t>(0, count);
    // Rounded up for a last block that is not full: 5243 records at 2621 per block need 3 blocks.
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
    if (Parted())
        return false;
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
    const size_t blockBytes = (size_t)m_perBlock * (size_t)m_kept;
    if (m_readIn[block] != m_serial) {
        if (!m_blocks[block]) {
            // The limit is tested only when a block first gets memory; a block that has some is
            // read again regardless.
            if (m_bytes + blockBytes > kMaxBytes)
                return nullptr;
            m_blocks[block].reset(new (std::nothrow) char[blockBytes]);
            if (!m_blocks[block])
                return nullptr;
            m_bytes += blockBytes;
        }
        const int32_t first = (int32_t)(block * (size_t)m_perBlock) + 1;
        // The last block may be short: with 5243 records, block 2 starts at record 5243 and holds
        // 1. Its memory is still full size, so a later hold over more records can use it.
        const int32_t records = std::min(m_perBlock, m_count - first + 1);
        const DWORD want = (DWORD)records * (DWORD)m_length;
        if (!Parted()) {
            if (_db_read_records(area, m_blocks[block].get(), first, want) != want)
                return nullptr;
        } else {
            // The whole records into the hold's buffer, their parts into the block.
            if (!m_file) {
                m_file.reset(new (std::nothrow) char[(size_t)m_perBlock * (size_t)m_length]);
                if (!m_file)
                    return nullptr;
            }
            if (_db_read_records(area, m_file.get(), first, want) != want)
                return nullptr;
            char* kept = m_blocks[block].get();
            for (int32_t i = 0; i < records; ++i) {
                const char* record = m_file.get() + (size_t)i * (size_t)m_length;
                for (const Part& part : m_parts) {
                    std::memcpy(kept, record + part.first, part.second);
                    kept += part.second;
                }
            }
        }
        // Marked only after a complete read, so a failed one is tried again at the next call.
        m_readIn[block] = m_serial;
    }
    // Kept records lie m_kept bytes apart, which equals m_length when whole records are held.
    return m_blocks[block].get() + (size_t)((n - 1) % m_perBlock) * (size_t)m_kept;
}

void HeldRecords::Scatter(const char* held, char* row) const
{
    if (!Parted()) {
        std::memcpy(row, held, (size_t)m_length);
        return;
    }
    for (const Part& part : m_parts) {
        std::memcpy(row + part.first, held, part.second);
        held += part.second;
    }
}

void HeldRecords::Written(int32_t first, int32_t count)
{
    // The test for an empty list also keeps size() - 1 below from wrapping around.
    if (first < 1 || count < 1 || m_readIn.empty())
        return;
    const size_t from = (size_t)(first - 1) / (size_t)m_perBlock;
    // Appended records may lie past the last block, hence the cut. At 2621 per block, writing
    // records 2620 to 2622 clears blocks 0 and 1.
    const size_t to = std::min(m_readIn.size() - 1, (size_t)(first - 1 + count - 1) / (size_t)m_perBlock);
    for (size_t block = from; block <= to && block < m_readIn.size(); ++block)
        m_readIn[block] = 0;
}
