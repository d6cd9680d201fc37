// The data controller's reminder timers: one timer per entry of the current user in the timer job,
// under the entry's record id, and the signals of the job turned into messages to the main window.
#include "CDataController.h"

#include <algorithm>
#include <atomic>
#include <utility>
#include <vector>

#include "CDataAppointment.h"
#include "CDataApplication.h"
#include "CDataDocument.h"
#include "CDataMainFrame.h"
#include "CDateValue.h"
#include "CTimerLibrary.h"
#include "Recurrence.h"

namespace {

const int kTenYears = 10;

// The most timer signals held for a main window that is not there yet.
const size_t kMaxHeldTimerSignals = 65536;

std::atomic<CDataController*> s_pCallbackController{nullptr};

// The date part of one value with the time of day of another.
COleDateTime DateWithTimeOf(const COleDateTime& date, const COleDateTime& time)
{
    return COleDateTime(date.GetYear(), date.GetMonth(), date.GetDay(), time.GetHour(), time.GetMinute(),
                        time.GetSecond());
}

CDateValue Midnight(long nDay) { return CDateValue(nDay, 0); }

const int kDaysPerWeek = 7;

// The timers of a weekly series from the date of its next occurrence on. The timer library starts
// each weekday's timer at the first such weekday on or after the start it is given and steps it by
// the interval's weeks, while the series' own dates of a weekday are its first such day on or after
// the series' start, then every interval's weeks: every N weeks (N > 1) a weekday whose next day
// after the date lies in a week the series skips starts later. So the weekdays go to the library in
// groups, each from the first date of its own: the weekdays whose next date lies within a week of
// the group's first. A weekday whose next date lies after the series' end is none of them (only a
// weekday's first date in the series counts whatever the end, as in the day index). Empty when
// no weekday has a date from nFrom on.
struct WeekdayGroup {
    long nFirstDay;
    int weekdays[8];
};

std::vector<WeekdayGroup> WeekdayGroupsFrom(const CDataSerienTermin& pattern, int nEveryWeeks, long nFrom, long nEndDay)
{
    const long nStart = std::max<long>(pattern.m_nPatternStart, 0);
    const long nStep = (long)kDaysPerWeek * std::max(nEveryWeeks, 1);
    std::vector<std::pair<long, int>> next; // (next date, weekday 1 Sunday ... 7 Saturday)
    for (int nWeekday = 1; nWeekday <= kDaysPerWeek; ++nWeekday) {
        if (!pattern.m_bWeekdays[nWeekday - 1])
            continue;
        // 1900-01-01 (day 0) was a Monday (weekday 2).
        const int nStartWeekday = (int)((nStart + 1) % kDaysPerWeek) + 1;
        const long nFirst = nStart + (nWeekday - nStartWeekday + kDaysPerWeek) % kDaysPerWeek;
        long nDay = nFirst;
        if (nFrom > nFirst)
            nDay = nFirst + (nFrom - nFirst + nStep - 1) / nStep * nStep;
        if (nDay == nFirst || nDay <= nEndDay)
            next.emplace_back(nDay, nWeekday);
    }
    std::sort(next.begin(), next.end());
    std::vector<WeekdayGroup> groups;
    for (const auto& day : next) {
        if (groups.empty() || day.first >= groups.back().nFirstDay + kDaysPerWeek) {
            WeekdayGroup group = {day.first, {0}};
            groups.push_back(group);
        }
        groups.back().weekdays[day.second] = 1;
    }
    return groups;
}

} // namespace

void CDataController::RegisterTimerCallback(CDataController* pController, CDataController* pExpected)
{
    if (pExpected == NULL)
        s_pCallbackController = pController;
    else
        s_pCallbackController.compare_exchange_strong(pExpected, pController);
}

int CDataController::ScheduleReminderTimer(CItemVersion* pKey, CDataAppointment& record,
                                           const COleDateTime& occurrence)
{
    if (record.m_strUser != GetCurrentUser())
        return 1;
    const CDataSerienTermin& pattern = record.m_pattern;
    const long nId = pKey->GetRecordId();
    const int nLead = (int)record.m_nRemindSpan;
    const CDateValue start(pattern.m_nPatternStart, pattern.m_nStartTime);

    if (!record.m_bSeries) {
        const long nDueDay = record.m_bTodo ? pattern.m_nPatternEnd : pattern.m_nPatternStart;
        m_pTimers->AddFixed(m_nTimerJob, CDateValue(nDueDay, pattern.m_nStartTime), nId, nLead);
        return 1;
    }

    CDateValue end;
    if (pattern.m_bNoEnd)
        end.SetDateTime(2199, 12, 31, 0, 0, 0);
    else if (pattern.m_bDefaultEnd) {
        end = start;
        end.AddYears(kTenYears);
    } else
        end = Midnight(pattern.m_nPatternEnd);

    COleDateTime first = DateWithTimeOf(occurrence, start);
    const BOOL bFromNext = record.m_dtNextOccurrence.GetStatus() == COleDateTime::valid;
    if (bFromNext)
        first = DateWithTimeOf(record.m_dtNextOccurrence, start);

    // An interval below 1 repeats nothing: the day index holds only the first days (one per
    // weekday of a weekly series), and the timer, stepping by 1, ends on the last of them.
    int nEvery = 0;
    switch (pattern.m_nType) {
    case CDataSerienTermin::daily:
        nEvery = pattern.m_bEveryWorkday ? 1 : (short)pattern.m_nDailyInterval;
        break;
    case CDataSerienTermin::weekly:
        nEvery = (short)pattern.m_nWeeklyInterval;
        break;
    case CDataSerienTermin::monthly:
        nEvery = (short)pattern.m_nMonthlyInterval;
        break;
    default:
        nEvery = 1;
        break;
    }
    if (nEvery < 1) {
        CList<DWORD, DWORD> days(16);
        long nFirst = 0;
        ExpandRecurrence(pattern, days, nFirst);
        long nLast = nFirst;
        for (POSITION pos = days.GetHeadPosition(); pos != NULL;)
            nLast = std::max<long>(nLast, (long)days.GetNext(pos));
        if (Midnight(nLast) < end)
            end = Midnight(nLast);
        nEvery = 1;
    }

    // A next date after the series' last day (the series was cut short since): nothing is left to
    // remind of (the timer would signal its start once whatever the end).
    const long nEndDay = CDateValue(end).GetDaySerial();
    if (bFromNext && CDateValue(first).GetDaySerial() > nEndDay &&
        CDateValue(first).GetDaySerial() != CDateValue(occurrence).GetDaySerial() &&
        pattern.m_nType != CDataSerienTermin::weekly)
        return 1;

    switch (pattern.m_nType) {
    case CDataSerienTermin::daily:
        if (pattern.m_bEveryWorkday)
            m_pTimers->AddCyclicDay(m_nTimerJob, nId, first, end, 1, 1, nLead);
        else
            m_pTimers->AddCyclicDay(m_nTimerJob, nId, first, end, 0, nEvery, nLead);
        break;
    case CDataSerienTermin::weekly:
        // (one call per group of weekdays, all under the id: see WeekdayGroupsFrom)
        for (const WeekdayGroup& group :
             WeekdayGroupsFrom(pattern, nEvery, CDateValue(first).GetDaySerial(), nEndDay))
            m_pTimers->AddCyclicWeekByDay(m_nTimerJob, nId, DateWithTimeOf(Midnight(group.nFirstDay), start), end,
                                          nEvery, group.weekdays, nLead);
        break;
    case CDataSerienTermin::monthly:
        if (pattern.m_bMonthlyByDay)
            m_pTimers->AddCyclicMonth(m_nTimerJob, nId, first, end, nEvery, (short)pattern.m_nDayOfMonth, nLead);
        else
            m_pTimers->AddCyclicMonthExt(m_nTimerJob, nId, first, end, (short)pattern.m_nInstance - 1,
                                         (short)pattern.m_nWeekday, nEvery, nLead);
        break;
    case CDataSerienTermin::yearly:
        if (pattern.m_bYearlyByDate) {
            // A day cut to a short month stays cut in the later years (29 February from a common
            // year on): a next date on the cut day goes on from that day.
            short nDay = (short)pattern.m_nDayOfMonth;
            if (bFromNext && first.GetMonth() == (short)pattern.m_nMonth && first.GetDay() < nDay)
                nDay = (short)first.GetDay();
            m_pTimers->AddCyclicYearDayInMonth(m_nTimerJob, nId, first, end, (short)pattern.m_nMonth, nDay, nLead);
        } else
            m_pTimers->AddCyclicYearExt(m_nTimerJob, nId, first, end, (short)pattern.m_nMonth,
                                        (short)pattern.m_nInstance - 1, (short)pattern.m_nWeekday, nLead);
        break;
    }
    return 1;
}

COleDateTime CDataController::OccurrenceOfTimerTime(const CDataAppointment& record, const COleDateTime& reported)
{
    // (the rules as ScheduleReminderTimer registers them: only the yearly rule by month and day
    // reports its occurrence)
    if (!record.m_bSeries || reported.GetStatus() != COleDateTime::valid)
        return reported;
    if (record.m_pattern.m_nType == CDataSerienTermin::yearly && record.m_pattern.m_bYearlyByDate)
        return reported;
    return reported + COleDateTimeSpan(0, 0, (long)record.m_nRemindSpan, 0);
}

int CALLBACK CDataController::TimerMessageCallback(int nType, const TimerInfo* pInfo)
{
    if (pInfo == NULL)
        return 0;
    CDataApplication* pApp = CDataApplication::Get();
    CDataDocument* pDocument = pApp != NULL ? pApp->GetDocument() : NULL;
    // With reminders switched off a reminder that falls due is not shown (it comes at the next
    // start). The end of a timer and a series' next occurrence still reach the frame: a reminder
    // shown before the switch needs them ("Schließen" acknowledges it only once its timer has
    // ended), and the frame passes over those of a due it did not take.
    if (nType == TIMER_SIGNAL_DUE && pDocument != NULL && !pDocument->IsReminderOn())
        return 0;
    CDataMainFrame* pFrame = pApp != NULL ? pApp->GetMainFrame() : NULL;
    const HWND hMain = pFrame != NULL ? pFrame->GetFrameWindow() : NULL;
    UINT nMessage;
    switch (nType) {
    case TIMER_SIGNAL_DUE:
        nMessage = CDataMainFrame::msgDue;
        break;
    case TIMER_SIGNAL_FINISHED:
        nMessage = CDataMainFrame::msgFinished;
        break;
    case TIMER_SIGNAL_NEXT: {
        if (pInfo->lStatus != TIMER_STATUS_VALID)
            return 0;
        if (CDataController* pController = s_pCallbackController.load()) {
            COleDateTime due(pInfo->dtTime);
            pController->m_dueMap.SetAt((DWORD)pInfo->lTimerId, due);
        }
        nMessage = CDataMainFrame::msgNextScheduled;
        break;
    }
    default:
        return 0;
    }
    if (CDataController* pController = s_pCallbackController.load())
        pController->SendTimerSignal(hMain, nMessage, pInfo->lTimerId);
    else if (hMain != NULL)
        ::SendNotifyMessageA(hMain, nMessage, 0, (LPARAM)pInfo->lTimerId);
    return 0;
}

void CDataController::SendTimerSignal(HWND hMain, UINT nMessage, long nId)
{
    {
        CSingleLock lock(&m_heldSignalsLock, TRUE);
        if (hMain == NULL || m_bDeliveringHeld || !m_heldSignals.empty()) {
            // (a process whose frame never comes keeps a bounded number)
            if (m_heldSignals.size() < kMaxHeldTimerSignals) {
                try {
                    m_heldSignals.push_back({nMessage, nId});
                } catch (...) {
                    // without memory the signal is lost, as it was without a window
                }
            }
            return;
        }
    }
    ::SendNotifyMessageA(hMain, nMessage, 0, (LPARAM)nId);
}

void CDataController::DeliverHeldTimerSignals()
{
    CDataApplication* pApp = CDataApplication::Get();
    CDataMainFrame* pFrame = pApp != NULL ? pApp->GetMainFrame() : NULL;
    const HWND hMain = pFrame != NULL ? pFrame->GetFrameWindow() : NULL;
    if (hMain == NULL)
        return;
    // The window's handlers run without the lock (they may wait for the timer library, whose
    // threads come here); signals that come meanwhile are held behind the batch and taken next.
    for (;;) {
        std::vector<HeldTimerSignal> batch;
        {
            CSingleLock lock(&m_heldSignalsLock, TRUE);
            if (m_heldSignals.empty()) {
                m_bDeliveringHeld = FALSE;
                return;
            }
            m_bDeliveringHeld = TRUE;
            batch.swap(m_heldSignals);
        }
        for (const HeldTimerSignal& signal : batch)
            ::SendMessageA(hMain, signal.nMessage, 0, (LPARAM)signal.nId);
    }
}

size_t CDataController::HeldTimerSignalCount() const
{
    CSingleLock lock(&m_heldSignalsLock, TRUE);
    return m_heldSignals.size();
}

BOOL CDataController::LookupDueTime(long nRecordId, COleDateTime& due) const
{
    return m_dueMap.Lookup((DWORD)nRecordId, due);
}
