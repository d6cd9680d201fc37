// The record buffer of the schedule table, with the conversion of its row to an appointment and
// back.
#pragma once

#include "CDbRecordBuffer.h"

class CDataAppointment;

class CTerminRecordBuffer : public CDbRecordBuffer {
public:
    explicit CTerminRecordBuffer(CDbTable* pTable);
    virtual ~CTerminRecordBuffer();

    // The change stamp: "L_USER" := the user, "L_DAT" := today ("%d.%m.%Y"); the buffer is
    // modified.
    void StampChange(LPCTSTR lpszUser);

    // The row's values into the appointment. Flags are "1"; TYPE "TD" is a to-do; the pattern
    // and the action are read from their images (an empty field leaves them as they were); empty
    // creation and change dates are null dates; a next occurrence that is no valid date becomes
    // null; MOVERECID "0" is no moved record id; APP_DAT2 is the entry's iCalendar exchange info
    // (empty when the buffer was read without memos). FOOTPRINT, KATEGORIE, FLAGS and the
    // pattern copies D_FIRST_OC, D_LAST_OC, T_BEGIN and T_END are not read. The record keeps a
    // copy of itself as read (m_pAsRead, what a later save compares with), unless bKeepAsRead is
    // FALSE: then it has none (the reload passes only register what they read).
    void GetAppointment(CDataAppointment& appointment, BOOL bKeepAsRead = TRUE);
    // The appointment into the row's values: TYPE "TD" for a to-do (with PRIO, PERCDONE and
    // TODOSTAT), else "AD", "AW", "AM" or "AY" by the pattern type for a series and "AF" for a
    // single appointment; the pattern also as T_BEGIN, T_END, D_FIRST_OC and D_LAST_OC for the
    // index key. Users are written only when set, creation and change dates only when valid.
    // RECORDID and FOOTPRINT are left to the table's stamping write; APP_DAT2 gets the exchange
    // info; KATEGORIE and FLAGS are never written.
    void PutAppointment(CDataAppointment& appointment);

private:
    // The fields GetAppointment reads, in the order of kReadNames.
    enum ReadField {
        readRecordId, readSubject, readWith, readPlace, readNotes, readSeries, readPrivate, readRemind, readType,
        readPriority, readPercentDone, readTodoState, readPattern, readRemindSpan, readAppId, readDbPath, readDbRecId,
        readAction, readUser, readChangedBy, readCreatedBy, readChanged, readCreated, readNextOccurrence,
        readMovedRecordId, readStatus, readExchange, readFootprint, readFieldCount
    };
    // The value of one of them: their positions are looked up once for each layout of the
    // buffer's fields (every row of a load reads all of them).
    const CString& ReadValue(ReadField field);

    unsigned m_nReadLayout = 0;
    int m_readAt[readFieldCount] = {};
};
