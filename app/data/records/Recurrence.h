// Expansion of a series pattern (CDataSerienTermin) into the day serials (days since 1900-01-01)
// of its occurrences, for the day index and the dialogs. The reminder timers do not use it: the
// timer library computes its due times from the same pattern, by the same calendar rules.
//
// Range: from the pattern start to the pattern end; without an end to 2099-12-31; with the default
// end to ten years after the start; never before 1900-01-01 or after 2099-12-31 (a start after
// 2099-12-31 gives nothing).
//
// Kinds (type, flags; N the kind's interval):
//   daily, every working day   every Monday to Friday of the range; the list holds the Mondays
//                              first, then the Tuesdays, and so on
//   daily, every N days        the start, then every N days
//   weekly                     per flagged weekday, Sunday first: the first such day on or after
//                              the start, then every N weeks (the list holds the weekdays one
//                              after the other)
//   monthly on day D           the first day D (D clamped to the month's last day) on or after the
//                              start, then day D of every Nth month, clamped the same way
//   monthly on the Nth weekday the Nth (5: the last) weekday of the start's month when it is on or
//                              after the start, then of every Nth month
//   yearly on a date           the month's day D of every year (clamped, so 29 February falls on
//                              28 February in common years), from the start on
//   yearly on the Nth weekday  the Nth (5: the last) weekday of the month of every year, from the
//                              start on
// The first candidate of every kind is listed even when it lies after the end (for the kinds on
// the Nth weekday and the yearly kinds, when it is on or after the start). An interval below 1
// gives the first occurrence only (per weekday for the weekly kind). A day of month outside
// 1..31, an instance outside 1..5, a weekday outside 1..7 or a month outside 1..12 gives no
// occurrence at all.
#pragma once

#include <afxdisp.h>
#include <afxtempl.h>

#include <vector>

class CDataAppointment;
class CDataSerienTermin;

// The day serial of 2199-12-31: the first occurrence of an expansion that produced nothing.
long NoOccurrenceDay();

// Empties the list and fills it with the day serials of the pattern's occurrences. nFirst gets
// the smallest of them (NoOccurrenceDay() when there is none). 1 on success, 0 for a pattern type
// other than daily, weekly, monthly and yearly (the list stays empty).
int ExpandRecurrence(const CDataSerienTermin& pattern, CList<DWORD, DWORD>& days, long& nFirst);
// The same, but the list gets only the first nMaxListed days in the order above; nCount gets the
// number of all the occurrences and nFirst the smallest of all (a long series is counted without
// its days being held). With nCount up to nMaxListed the list is the whole expansion.
int ExpandRecurrence(const CDataSerienTermin& pattern, CList<DWORD, DWORD>& days, long& nFirst, long nMaxListed,
                     long& nCount);
// The same days into a vector, in the same order (its memory stays for the next expansion).
int ExpandRecurrence(const CDataSerienTermin& pattern, std::vector<DWORD>& days, long& nFirst);

// ExpandRecurrence into a list of its own; its result, and the first occurrence.
int GetFirstOccurrence(const CDataSerienTermin& pattern, long& nFirst);

// A moment (local time) in seconds since 1900-01-01 00:00, as the reminders below take it.
long long SecondsSince1900(const COleDateTime& moment);
// The day serial of the pattern's first occurrence whose reminder (its day at the pattern's start
// time, nLeadMinutes before) comes at or after the moment (seconds since 1900-01-01 00:00); -1
// when no occurrence's reminder does.
long FirstOccurrenceRemindedFrom(const CDataSerienTermin& pattern, long nLeadMinutes, long long nMoment);
// A series reminds from the moment on, not of the dates whose reminders came before it: its next
// occurrence (D_NEXT_OC) becomes the first one whose reminder comes at or after the moment (null
// when that is the series' first occurrence, from which its timer starts anyway). FALSE, with the
// record left as it is, when every reminder of the series came before the moment.
BOOL RemindSeriesFrom(CDataAppointment& record, long long nMoment);
