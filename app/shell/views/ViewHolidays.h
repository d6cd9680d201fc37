// The public holidays in the views: the region the settings choose ("Konfiguration", the scripts'
// HolidayRegion) and the colour in which the calendars show Sundays and holidays.
#pragma once

#include <afxwin.h>

#include <vector>

#include "CHolidays.h"

// Sundays' and holidays' days and names, beside the calendars' red of today.
const COLORREF kViewHolidayColor = RGB(0xB4, 0x1E, 0x28);

// The settings' region; the nationwide holidays without settings.
int GetViewHolidayRegion();
// The region's holidays from nFirst to nLast (day serials).
void GetViewHolidays(long nFirst, long nLast, std::vector<CHolidays::Day>& days);
