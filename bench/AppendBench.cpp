// The append of a shared table as the program makes a new entry: one row written whole (db_blank,
// the fields, the memo written before, db_insert) on a table with two open indexes, the header
// lock, the write ticket and the flushes of every append. The database library is loaded from a
// folder given on the command line (LoadLibraryEx with the folder's own imports), so that
// bench/bench_append.py runs the same program on this build's vlDB07.dll and on another build's
// in turn and prints the two side by side. Then every row is sought once by its name, in scattered
// order, on the same shared table (an index lock around each seek, as a reading station takes it).
// The pack of a table of the program's layout runs the same way: the table filled with rows, some
// of them marked deleted, opened exclusively without its indexes and packed (db_pack), as the
// program's reorganize at its start packs it.
//
//   bench_append <folder of vlDB07.dll> <rows> [flush]
// prints "append <microseconds per append> <rows>" for a shared table whose files are flushed
// after each write (the default) or, with "noflush", opened with option 0x4000, and
// "seek <microseconds per seek> <rows>".
//   bench_append <folder of vlDB07.dll> <rows> pack <deleted> <table of the program's layout>
// copies the (empty) table and its memo file into a folder of its own, fills it with rows of which
// <deleted> are marked deleted, spread over the table, and prints "pack <milliseconds> <rows kept>".
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "BenchClock.h"
#include "BenchScheduleRows.h"
#include "vlDB07.h"

namespace {

// The exports the benchmark calls, bound by name.
struct Engine {
    decltype(&db_job_open) jobOpen;
    decltype(&db_files_open) filesOpen;
    decltype(&db_define_begin) defineBegin;
    decltype(&db_define_field) defineField;
    decltype(&db_define_end) defineEnd;
    decltype(&db_use) use;
    decltype(&db_close) close;
    decltype(&db_index_on) indexOn;
    decltype(&db_blank) blank;
    decltype(&db_replace) replace;
    decltype(&db_memo_write) memoWrite;
    decltype(&db_insert) insert;
    decltype(&db_error) error;
    decltype(&db_set_exclusive) setExclusive;
    decltype(&db_set_order) setOrder;
    decltype(&db_seek) seek;
    decltype(&db_pack) pack;
    decltype(&db_reccount) reccount;

    bool Bind(HMODULE library)
    {
        bool ok = true;
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(reinterpret_cast<void*>(GetProcAddress(library, name)));
            ok = ok && fn != nullptr;
        };
        bind(jobOpen, "db_job_open");
        bind(filesOpen, "db_files_open");
        bind(defineBegin, "db_define_begin");
        bind(defineField, "db_define_field");
        bind(defineEnd, "db_define_end");
        bind(use, "db_use");
        bind(close, "db_close");
        bind(indexOn, "db_index_on");
        bind(blank, "db_blank");
        bind(replace, "db_replace");
        bind(memoWrite, "db_memo_write");
        bind(insert, "db_insert");
        bind(error, "db_error");
        bind(setExclusive, "db_set_exclusive");
        bind(setOrder, "db_set_order");
        bind(seek, "db_seek");
        bind(pack, "db_pack");
        bind(reccount, "db_reccount");
        return ok;
    }
};

std::string Folder()
{
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    char name[64];
    std::snprintf(name, sizeof name, "ox_bench_append_%lu\\", GetCurrentProcessId());
    std::string path = std::string(folder) + name;
    CreateDirectoryA(path.c_str(), nullptr);
    return path;
}

void Remove(const std::string& folder)
{
    for (const char* name : {"APPEND.DBF", "APPEND.DBT", "NAME.NTX", "AMOUNT.NTX"})
        DeleteFileA((folder + name).c_str());
    RemoveDirectoryA(folder.c_str());
}

// The pack of a table of the program's layout: rows filled in, every `deleted` of them marked
// deleted spread over the table, the table opened exclusively without its indexes and packed.
int Pack(Engine& db, long rows, long deleted, const std::string& layout)
{
    const std::string folder = Folder();
    const std::string table = folder + "PACK.DBE", memo = folder + "PACK.DBT";
    const std::string layoutMemo = layout.substr(0, layout.size() - 3) + "DBT";
    if (!CopyFileA(layout.c_str(), table.c_str(), FALSE) || !CopyFileA(layoutMemo.c_str(), memo.c_str(), FALSE)) {
        std::printf("could not copy %s and its memo file\n", layout.c_str());
        return 1;
    }
    std::vector<std::pair<std::string, int>> fields;
    unsigned recordLength = 0;
    std::string image = MakeScheduleRows(table, rows);
    if (image.empty() || !ReadFieldLayout(table.c_str(), fields, recordLength)) {
        std::printf("could not read the layout of %s\n", table.c_str());
        return 1;
    }
    // Record n (0-based) is marked when the marks so far fall behind its share of them.
    long marked = 0;
    for (long n = 0; n < rows && deleted > 0; ++n)
        if (marked < (n + 1) * deleted / rows) {
            image[(size_t)n * recordLength] = '*';
            ++marked;
        }
    if (!AppendRawRows(table.c_str(), image, rows)) {
        std::printf("could not fill %s\n", table.c_str());
        return 1;
    }
    image.clear();
    image.shrink_to_fit();
    if (!db.use(table.c_str(), 0x01, nullptr, 0)) {
        std::printf("could not open %s (error %u)\n", table.c_str(), db.error());
        return 1;
    }
    const double start = BenchNow();
    const BOOL packed = db.pack();
    const double seconds = BenchNow() - start;
    const unsigned error = db.error();
    const long kept = (long)db.reccount();
    db.close(3);
    DeleteFileA(table.c_str());
    DeleteFileA(memo.c_str());
    RemoveDirectoryA(folder.c_str());
    if (!packed || kept != rows - marked) {
        std::printf("the pack failed (error %u, %ld rows kept of %ld)\n", error, kept, rows);
        return 1;
    }
    std::printf("pack %.1f %ld\n", seconds * 1e3, kept);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::printf("usage: bench_append <folder of vlDB07.dll> <rows> [noflush | pack <deleted> <table>]\n");
        return 2;
    }
    const std::string dll = std::string(argv[1]) + "\\vlDB07.dll";
    HMODULE library = LoadLibraryExA(dll.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
    Engine db{};
    if (!library || !db.Bind(library)) {
        std::printf("could not load %s\n", dll.c_str());
        return 1;
    }
    const long rows = std::atol(argv[2]);
    if (argc > 5 && std::strcmp(argv[3], "pack") == 0) {
        db.jobOpen();
        db.filesOpen();
        return Pack(db, rows, std::atol(argv[4]), argv[5]);
    }
    const bool flush = !(argc > 3 && std::strcmp(argv[3], "noflush") == 0);
    db.jobOpen();
    db.filesOpen();
    db.setExclusive(0);
    const std::string folder = Folder();
    const std::string table = folder + "APPEND.DBF";
    if (!db.defineBegin(table.c_str(), 1, nullptr, 0, 3) || !db.defineField("NAME", 'C', 20, 0) ||
        !db.defineField("AMOUNT", 'N', 10, 2) || !db.defineField("NOTE", 'M', 10, 0) || !db.defineEnd()) {
        std::printf("could not define the table (error %u)\n", db.error());
        return 1;
    }
    db.close(3);
    if (!db.use(table.c_str(), 0, nullptr, flush ? 0 : 0x4000) ||
        !db.indexOn(1, "NAME", (folder + "NAME.NTX").c_str(), 0) ||
        !db.indexOn(2, "STR(AMOUNT,10,2)+NAME", (folder + "AMOUNT.NTX").c_str(), 0)) {
        std::printf("could not open the table and its indexes (error %u)\n", db.error());
        return 1;
    }
    const std::string note(700, 'n');
    char name[32], amount[32];
    const double start = BenchNow();
    for (long i = 0; i < rows; ++i) {
        std::snprintf(name, sizeof name, "Zeile %08ld", (i * 7919) % 100000000);
        std::snprintf(amount, sizeof amount, "%ld.%02ld", (i * 31) % 100000, i % 100);
        if (!db.blank() || !db.replace("NAME", name) || !db.replace("AMOUNT", amount) ||
            !db.memoWrite("NOTE", note.c_str()) || !db.insert()) {
            std::printf("append %ld failed (error %u)\n", i, db.error());
            return 1;
        }
    }
    const double seconds = BenchNow() - start;
    // Every row sought once by its name, in an order that has nothing to do with the appends'.
    if (!db.setOrder(1)) {
        std::printf("could not choose the name order (error %u)\n", db.error());
        return 1;
    }
    const double seekStart = BenchNow();
    for (long i = 0; i < rows; ++i) {
        // The whole key, blanks to the field's width: a prefix is no match while exact is set.
        std::snprintf(name, sizeof name, "Zeile %08ld      ", (((i * 4099) % rows) * 7919) % 100000000);
        if (!db.seek(name)) {
            std::printf("seek %ld failed (error %u)\n", i, db.error());
            return 1;
        }
    }
    const double seekSeconds = BenchNow() - seekStart;
    db.close(3);
    Remove(folder);
    std::printf("append %.1f %ld\n", seconds * 1e6 / rows, rows);
    std::printf("seek %.1f %ld\n", seekSeconds * 1e6 / rows, rows);
    return 0;
}
