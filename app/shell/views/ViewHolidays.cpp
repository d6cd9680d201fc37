/*
 * Looks up holidays for the region in the application's settings; without an application or
 * settings, the nationwide region is used instead.
 */
#include "ViewHolidays.h"

#include "CAppSettings.h"
#include "CDataApplication.h"

int GetViewHolidayRegion()
{
    CDataApplication* pApp = CDataApplication::Get();
    CAppSettings* pSettings = pApp != NULL ? pApp->GetSettings() : NULL;
    return pSettings != NULL ? pSettings->m_nHolidayRegion : CHolidays::kNationwide;
}

void GetViewHolidays(long nFirst, long nLast, std::vector<CHolidays::Day>& days)
{
    CHolidays::GetRange(GetViewHolidayRegion(), nFirst, nLast, days);
}
