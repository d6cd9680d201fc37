/* Beside the database library's interface (vlDB07.h): the process's lock times by kind, for
 * measurements of many stations (the export db_lock_times). */
#ifndef VLDB07_LOCKTIMES_H
#define VLDB07_LOCKTIMES_H

#include "vlDB07.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Beside the locks: the process's lock times by kind (DB_LOCK_KIND_...), for measurements of
 * many stations. A lock is timed from its first attempt to its success or give-up and held until
 * the same range of the same handle is released; times in microseconds. Copies up to count kinds
 * into times (the index is the kind) and answers how many; reset 1 starts the counts again. */
enum {
    DB_LOCK_KIND_HEADER = 0,     /* a write's header byte */
    DB_LOCK_KIND_RECORD = 1,     /* a record's byte */
    DB_LOCK_KIND_FILE = 2,       /* the whole table (db_flock, zap, pack) */
    DB_LOCK_KIND_INDEX = 3,      /* an index file's byte */
    DB_LOCK_KIND_MEMO_READ = 4,  /* a memo's first block */
    DB_LOCK_KIND_MEMO_WRITE = 5, /* the memo file's write range */
    DB_LOCK_KINDS = 6
};
typedef struct {
    uint32_t taken;       /* obtained */
    uint32_t waited;      /* of them, not at the first attempt */
    uint32_t missed;      /* not obtained (one attempt failed, or a wait given up) */
    uint32_t maxWaitUs;
    uint64_t waitUs;      /* waiting, obtained or not */
    uint64_t holdUs;
    uint32_t maxHoldUs;
    uint32_t unmatched;   /* obtained but the hold not timed (the table of held ranges full) */
} DB_LOCK_TIMES;
int DB_CALL db_lock_times(DB_LOCK_TIMES* times, int count, int reset);

#ifdef __cplusplus
}
#endif

#endif
