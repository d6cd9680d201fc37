// Engine steps by name, so that the lock tests can write what the test process and a second
// station (engine_write_probe serve) do as one table of steps:
//
//   use <path>            db_use shared (the job's exclusive setting off, files kept open)
//   exclusive <path>      db_use exclusively, without flushing (option 0x4000), files kept open
//   readonly <path>       db_use shared and read-only (flag 0x10), files kept open
//   cd <folder>           the process's current folder (SetCurrentDirectory): relative names of
//                         the steps above are taken from it
//   slot <n> <path>       plugs an index file into slot n of the current area (and starts counting
//                         the changes below); a stand-in without a key: writes leave it alone
//   index <n> <path>      db_set_index_to: a real index into slot n (not beside "slot")
//   indexon <n> <path> <expression>  db_index_on
//   killat <step> <count> the process ends at once, as a killed station, when the write step
//                         (record, header, keys, flushed, page, iheader, side, copy, cut:
//                         RecordWrite.h; iwrite: any write into an index file, a page, a build's
//                         block of pages or a header; write: any write into the table, a pack's
//                         side file or an index file) comes for the count-th time
//   die                   the process ends at once, as a killed station
//   pack, zap             db_pack, db_zap
//   filesclose, filesopen db_files_close, db_files_open
//   appendnote <name> <note>  db_blank, NAME := name, NOTE := note (db_memo_write), db_insert:
//                         a whole row in one append; answers the new record number
//   pace old|new          the pace of the engine's own lock waits: "old" retries every 100 ms
//                         from the start, as stations of earlier builds do; "new" the default
//   goto <n>              db_goto
//   rlock <w>, flock <w>, unlock <all>, unlockrecord (db_unlock_record)
//   header, unheader      the caller's header lock (LockArea / UnlockArea)
//   ilock <n>, iunlock <n>  LockIndex (one attempt) / UnlockIndex of slot n
//   ichange <n>           changes slot n's index in this lock period (its header's counter + 1)
//   changes               how often the index lock found an index changed by another station
//   memolock, memounlock  the whole memo file's byte range (as a memo write takes it)
//   append <text>         db_blank, NAME := text, db_insert; answers the new record number
//   replace <text>        reads the current record, NAME := text, db_write
//   memo <text>           db_memo_write of NOTE on the current record
//   write                 db_write
//   blank, insert         db_blank; db_insert (answers the new record number)
//   read                  db_get_record: the current record read (after a lock, before db_replace)
//   field <name> <value>  db_replace of a field of the buffer
//   delete                db_delete
//   order <n>, reindex <n>  db_set_order, db_reindex
//   verify <n>            slot n's order as another program reads it: walked from the first key,
//                         and every record sought by its stored key; answers the records met once
//                         by both and the payload "walked:<record numbers> missed:<record numbers>"
//                         (the records whose seek did not meet them exactly once)
//   close                 db_close(3)
//   area <n>              db_select_area
//   name <text>           db_get_contents of NAME without moving: 1 when it holds text, else 0
//   record <text>         db_get_record without moving: 1 when its NAME holds text, else 0
//
// Each step answers "<result> <error>": the call's result and the error it raised (0: none), and
// for verify its payload behind them.
#pragma once

#include <string>

namespace writetest {

std::string RunCommand(const std::string& line);

} // namespace writetest
