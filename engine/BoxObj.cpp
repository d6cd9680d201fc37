/*
 * Keeps an index slot's pages in memory and tracks the path from the root to the current page. A
 * visit goes from Down to Peek, which looks in the cache and on a miss has GetPage link an empty
 * buffer that ReadMissedPage then fills, deciphered. The cached pages sit in one list, newest
 * first, and also in hash chains by file offset, so linking and unlinking must touch both. Level
 * and current page live in the shared slot, while the stack of pages above is kept here. Changed
 * pages reach the file through WritePage, so WriteChangedPages has to run before DropPages if
 * changes are to survive.
 */
#include "BoxObj.h"

#include <cstring>
#include <memory>
#include <new>

#include "EngineHooks.h"
#include "Job.h"
#include "LibMessageBox.h"
#include "RecordWrite.h"
#include "TableFile.h"

namespace {

// Must be a power of two: a bucket is picked by masking with the count minus 1, and doubling in
// Grow keeps that property.
const size_t kFirstBuckets = 64;
// A miss this few pages after the one before counts as part of an ascending walk; such a walk's
// reads take this many pages at a time.
const uint32_t kAscendingWindow = 64;
const uint32_t kReadAheadPages = 16;

} // namespace

BoxObj::BoxObj(s_Index& slot) : m_slot(slot) { Reset(false); }

BoxObj::~BoxObj()
{
    // This also resets level and current page in the slot, so the slot must outlive this object.
    DropPages();
    delete[] m_buckets;
}

void BoxObj::UseGeometry(const ntx::Geometry& geometry)
{
    if (geometry == m_geometry)
        return;
    // Changed pages are lost here unless they were written first.
    DropPages();
    m_geometry = geometry;
}

void BoxObj::Reset(bool withRoot)
{
    m_slot.currentPage = nullptr;
    // The stack count stays one above the level. With root, level 0 is set while the current page
    // is still NULL, so the caller has to supply the root page itself.
    m_count = withRoot ? 1 : 0;
    m_stack[0] = nullptr;
    m_slot.level = withRoot ? 0 : -1;
}

IBuffer* BoxObj::Down(uint32_t offset)
{
    // The first entry holds the NULL beneath the root, so 256 entries allow levels 0 to 255.
    if (m_count >= kStackSize) {
        // A path longer than the stack: the file is damaged (or a child refers back up).
        _db_raise_error(DBE_INDEX_BAD);
        return nullptr;
    }
    // The page is fetched before anything is pushed, so a failure leaves stack, level and current
    // page as they were.
    IBuffer* page = Peek(offset);
    if (!page)
        return nullptr;
    m_stack[m_count++] = m_slot.currentPage;
    m_slot.currentPage = page;
    ++m_slot.level;
    return page;
}

IBuffer* BoxObj::Peek(uint32_t offset)
{
    IBuffer* page = FindPage(offset);
    if (page) {
        // A cached page is checked again on each visit, because read-ahead caches pages without
        // checking them and a cached page may have been changed since. Unlike a bad page just
        // read, it stays cached when refused.
        if (OnPath(page) || !ntx::PageValid(page->page, m_geometry)) {
            _db_raise_error(DBE_INDEX_BAD);
            return nullptr;
        }
    } else {
        page = GetPage(offset);
        if (!page) {
            _db_raise_error(DBE_INDEX_BAD);
            return nullptr;
        }
        // A page that could not be read, or holds no usable page, does not stay cached: its
        // bytes must never be taken for the page and written back.
        if (!ReadMissedPage(*page)) {
            Forget(page);
            return nullptr;
        }
        if (!ntx::PageValid(page->page, m_geometry)) {
            Forget(page);
            _db_raise_error(DBE_INDEX_BAD);
            return nullptr;
        }
    }
    return page;
}

void BoxObj::Up()
{
    if (m_slot.level < 0 || m_count == 0) {
        LibMessageBox(nullptr, "internal error: BoxObj->Up() called with no current page", "TABSTOR", MB_OK);
        return;
    }
    // The page left behind stays cached. Going up from the root takes the NULL entry, giving level
    // -1 and an empty stack.
    m_slot.currentPage = m_stack[--m_count];
    --m_slot.level;
}

IBuffer* BoxObj::Ancestor(int levels) const
{
    if (levels < 1 || levels > m_count)
        return nullptr;
    // At level 2 the count is 3: one level up is entry 2 (the parent), two is entry 1 (the root),
    // three is entry 0, the NULL beneath the root.
    return m_stack[m_count - levels];
}

bool BoxObj::OnPath(const IBuffer* page) const
{
    if (page == m_slot.currentPage)
        return true;
    for (int i = 0; i < m_count; ++i)
        if (m_stack[i] == page)
            return true;
    return false;
}

IBuffer* BoxObj::FindPage(uint32_t offset) const
{
    if (!m_buckets) {
        // No memory was left even for the first offset table.
        for (IBuffer* p = m_head; p; p = p->next)
            if (p->lFileOffset == offset)
                return p;
        return nullptr;
    }
    for (IBuffer* p = m_buckets[Bucket(offset)]; p; p = p->hashNext)
        if (p->lFileOffset == offset)
            return p;
    return nullptr;
}

IBuffer* BoxObj::GetPage(uint32_t offset)
{
    if (IBuffer* cached = FindPage(offset))
        return cached;
    IBuffer* page = NewBuffer();
    if (!page)
        return nullptr;
    // The offset must be set before Link, which derives the bucket from it.
    page->lFileOffset = offset;
    Link(page);
    return page;
}

IBuffer* BoxObj::NewBuffer()
{
    IBuffer* page = new (std::nothrow) IBuffer;
    if (page)
        return page;
    for (IBuffer* p = m_head; p; p = p->next) {
        // Only pages on the path are spared, so a pointer obtained from Peek may be reused by a
        // later call when memory is short. A changed page whose write fails is passed over and
        // keeps its changes.
        if (OnPath(p) || (p->dirty && !WritePage(*p)))
            continue;
        // Unlink needs the old offset to find the hash chain, so it has to come before the buffer
        // is cleared.
        Unlink(p);
        *p = IBuffer();
        return p;
    }
    return nullptr;
}

IBuffer* BoxObj::Adopt(IBuffer* buffer, uint32_t offset)
{
    if (IBuffer* cached = FindPage(offset)) {
        // The contents are copied rather than the buffer swapped in, because the path may already
        // point to the cached page. The caller must go on with the returned pointer, as its own is
        // freed.
        std::memcpy(cached->page, buffer->page, sizeof cached->page);
        cached->dirty = 1;
        delete buffer;
        return cached;
    }
    buffer->lFileOffset = offset;
    buffer->dirty = 1;
    buffer->nKeyIndex = 0;
    Link(buffer);
    return buffer;
}

bool BoxObj::ReadPage(IBuffer& page)
{
    s_Area& area = *m_slot.area;
    if (m_slot.packed) {
        // The subtraction is valid only when the slot is an element of the area's index array.
        const int slot = (int)(&m_slot - area.indexes);
        if (!g_EngineHooks.readPackedIndexPage ||
            !g_EngineHooks.readPackedIndexPage(area, slot, page.lFileOffset / ntx::kPageSize, page.page)) {
            _db_raise_error(DBE_READ_RECORD);
            return false;
        }
    } else if (m_slot.file == INVALID_HANDLE_VALUE ||
               _xread_at(m_slot.file, page.page, page.lFileOffset, ntx::kPageSize) != ntx::kPageSize) {
        _db_raise_error(DBE_INDEX_READ);
        return false;
    }
    if (area.IsEncrypted() && g_EngineHooks.decryptBuffer)
        g_EngineHooks.decryptBuffer(area, (int32_t)page.lFileOffset, page.page, ntx::kPageSize);
    page.dirty = 0;
    ++m_pagesRead;
    ++m_readsMade;
    return true;
}

bool BoxObj::ReadMissedPage(IBuffer& page)
{
    const uint32_t offset = page.lFileOffset;
    const bool ascending =
        m_lastMissed != 0 && offset > m_lastMissed && offset - m_lastMissed <= kAscendingWindow * ntx::kPageSize;
    // With misses at pages 1, 2, 3 and 4 the counter runs 0, 1, 2, 3, so page 4 starts the first
    // block read. A jump backwards, or of more than 64 pages, sets it to 0 again.
    m_ascendingMisses = ascending ? m_ascendingMisses + 1 : 0;
    m_lastMissed = offset;
    if (m_ascendingMisses < 3 || m_slot.packed || m_slot.file == INVALID_HANDLE_VALUE)
        return ReadPage(page);
    std::unique_ptr<uint8_t[]> block(new (std::nothrow) uint8_t[kReadAheadPages * ntx::kPageSize]);
    if (!block)
        return ReadPage(page);
    // Fewer pages at the end of the file; the page itself must be there.
    const DWORD read = _xread_at(m_slot.file, block.get(), offset, kReadAheadPages * ntx::kPageSize);
    ++m_readsMade;
    // The division drops an incomplete page at the end of the block.
    const uint32_t pages = read / ntx::kPageSize;
    if (pages == 0) {
        _db_raise_error(DBE_INDEX_READ);
        return false;
    }
    s_Area& area = *m_slot.area;
    const bool decrypt = area.IsEncrypted() && g_EngineHooks.decryptBuffer;
    for (uint32_t i = 0; i < pages; ++i) {
        const uint32_t at = offset + i * ntx::kPageSize;
        IBuffer* target = &page;
        if (i > 0) {
            // A page cached already stays as it is (it may be changed); the others are cached as
            // read, and a page the walk never visits costs only its memory.
            if (FindPage(at) != nullptr)
                continue;
            // NewBuffer would not do here: short of memory, it could reuse the very page being
            // filled, which is linked but not yet on the path. Running out merely ends the
            // read-ahead, since the requested page is already filled.
            target = new (std::nothrow) IBuffer;
            if (!target)
                break;
            target->lFileOffset = at;
        }
        std::memcpy(target->page, block.get() + (size_t)i * ntx::kPageSize, ntx::kPageSize);
        if (decrypt)
            g_EngineHooks.decryptBuffer(area, (int32_t)at, target->page, ntx::kPageSize);
        target->dirty = 0;
        ++m_pagesRead;
        // The requested page was linked by GetPage; linking it twice would corrupt the list.
        if (i > 0)
            Link(target);
        // Counting from the last page stored keeps the walk ascending: after a block of pages 4 to
        // 19, a miss at page 20 is one page on and reads the next block.
        m_lastMissed = at;
    }
    return true;
}

bool BoxObj::WritePage(IBuffer& page)
{
    s_Area& area = *m_slot.area;
    const uint8_t* data = page.page;
    uint8_t scratch[ntx::kPageSize];
    if (area.IsEncrypted() && g_EngineHooks.encryptBuffer) {
        std::memcpy(scratch, page.page, sizeof scratch);
        g_EngineHooks.encryptBuffer(area, (int32_t)page.lFileOffset, scratch, sizeof scratch);
        data = scratch;
    }
    if (m_slot.file == INVALID_HANDLE_VALUE ||
        _xwrite_at(m_slot.file, data, page.lFileOffset, ntx::kPageSize) != ntx::kPageSize) {
        _db_raise_error(DBE_INDEX_WRITE);
        return false;
    }
    // Cleared only after a full write, so a failed page stays changed and can be written again.
    page.dirty = 0;
    ++m_pagesWritten;
    // The addresses are compared first because the slot may lie outside the area's array; the step
    // then reports -1.
    const uintptr_t first = (uintptr_t)area.indexes, at = (uintptr_t)&m_slot;
    _db_write_step(DB_STEP_INDEX_PAGE,
                   at >= first && at < first + sizeof area.indexes ? (int)((at - first) / sizeof(s_Index)) : -1);
    return true;
}

bool BoxObj::WriteChangedPages()
{
    bool ok = true;
    for (IBuffer* p = m_head; p; p = p->next)
        if (p->dirty && !WritePage(*p))
            ok = false;
    return ok;
}

void BoxObj::DropPages()
{
    while (m_head) {
        IBuffer* p = m_head;
        m_head = p->next;
        delete p;
    }
    // The table keeps its size for the next fill, but its chains point to freed pages and must be
    // emptied.
    if (m_buckets)
        std::memset(m_buckets, 0, m_bucketCount * sizeof *m_buckets);
    m_pageCount = 0;
    // A walk after the drop begins afresh.
    m_lastMissed = 0;
    m_ascendingMisses = 0;
    Reset(false);
}

void BoxObj::Trim(size_t maxPages)
{
    // For 6144 pages nothing happens up to 7680; beyond that the cache shrinks towards 6144. The
    // margin keeps a cache near its limit from being trimmed at every call.
    if (m_pageCount <= maxPages + maxPages / 4)
        return;
    // The list runs from the newest page to the oldest.
    size_t kept = 0;
    for (IBuffer** p = &m_head; *p;) {
        IBuffer* page = *p;
        if (kept < maxPages || page->dirty || OnPath(page)) {
            ++kept;
            p = &page->next;
            continue;
        }
        *p = page->next;
        // The page leaves its hash chain here instead of through Unlink, which would search the
        // list from the head again for each page freed.
        if (m_buckets)
            for (IBuffer** b = &m_buckets[Bucket(page->lFileOffset)]; *b; b = &(*b)->hashNext)
                if (*b == page) {
                    *b = page->hashNext;
                    break;
                }
        delete page;
        --m_pageCount;
    }
    // A walk's read-ahead begins afresh.
    m_lastMissed = 0;
    m_ascendingMisses = 0;
}

void BoxObj::Link(IBuffer* page)
{
    // Growing comes before the page joins the list, since Grow rehashes the whole list and the
    // page would otherwise enter its chain twice. The first page finds 0 >= 0 and creates the
    // table.
    if (m_pageCount >= m_bucketCount)
        Grow();
    page->next = m_head;
    m_head = page;
    if (m_buckets) {
        IBuffer*& bucket = m_buckets[Bucket(page->lFileOffset)];
        page->hashNext = bucket;
        bucket = page;
    }
    ++m_pageCount;
}

void BoxObj::Unlink(IBuffer* page)
{
    for (IBuffer** p = &m_head; *p; p = &(*p)->next)
        if (*p == page) {
            *p = page->next;
            break;
        }
    if (m_buckets)
        for (IBuffer** p = &m_buckets[Bucket(page->lFileOffset)]; *p; p = &(*p)->hashNext)
            if (*p == page) {
                *p = page->hashNext;
                break;
            }
    page->next = page->hashNext = nullptr;
    --m_pageCount;
}

void BoxObj::Forget(IBuffer* page)
{
    // The page must not be on the path, or the stack would keep a pointer to freed memory.
    Unlink(page);
    delete page;
}

// Doubles the offset table; without memory the old table stays (its chains grow longer).
void BoxObj::Grow()
{
    const size_t count = m_bucketCount ? m_bucketCount * 2 : kFirstBuckets;
    IBuffer** buckets = new (std::nothrow) IBuffer*[count]();
    if (!buckets)
        return;
    for (IBuffer* p = m_head; p; p = p->next) {
        // Bucket() cannot be used yet, as it masks with the old count. Page 65 moves from bucket 1
        // of 64 to bucket 65 of 128. Rebuilding from the list also takes in pages linked while
        // there was no table.
        IBuffer*& bucket = buckets[(p->lFileOffset / ntx::kPageSize) & (count - 1)];
        p->hashNext = bucket;
        bucket = p;
    }
    delete[] m_buckets;
    m_buckets = buckets;
    m_bucketCount = count;
}
