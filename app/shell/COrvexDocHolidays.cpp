// The automation root's holidays: the region the views show and a date's holiday.
#include "COrvexDoc.h"

#include "CAppSettings.h"
#include "CDateValue.h"
#include "CHolidays.h"
#include "CMainFrame.h"
#include "COrvexApp.h"

// Without settings the nationwide region is reported, the same fallback HolidayName uses. A region
// for which GetRegionCode has no text comes back as an empty string, never as a null BSTR.
BSTR COrvexDoc::GetHolidayRegion()
{
    CAppSettings* pSettings = theApp.GetSettings();
    LPCTSTR lpszCode = CHolidays::GetRegionCode(pSettings != NULL ? pSettings->m_nHolidayRegion : CHolidays::kNationwide);
    return CString(lpszCode != NULL ? lpszCode : "").AllocSysString();
}

void COrvexDoc::SetHolidayRegion(LPCTSTR lpszCode)
{
    // NULL counts as the empty text. The code is checked before the settings are looked at, so an
    // unknown one raises the error even when there is nothing to store it in.
    const int nRegion = CHolidays::FindRegion(lpszCode != NULL ? lpszCode : "");
    if (nRegion < 0) {
        CString strText;
        strText.Format("Unbekannter Feiertagsbereich \"%s\": erlaubt sind \"\" (keine Feiertage), \"DE\" (nur "
                       "bundesweite) und die Kürzel der Bundesländer (BW, BY, BE, BB, HB, HH, HE, MV, NI, NW, RP, SL, "
                       "SN, ST, SH, TH).",
                       lpszCode != NULL ? lpszCode : "");
        COleDispatchException* e = new COleDispatchException(strText, 0, 0);
        // Set after construction because the constructor takes no SCODE; this is why the exception
        // is built by hand and not thrown through AfxThrowOleDispatchException.
        e->m_scError = E_INVALIDARG;
        throw e;
    }
    CAppSettings* pSettings = theApp.GetSettings();
    // An unchanged region costs neither a save nor a refresh of the views.
    if (pSettings == NULL || pSettings->m_nHolidayRegion == nRegion)
        return;
    pSettings->m_nHolidayRegion = nRegion;
    // Stored at once, as Konfiguration's OK stores it: a program that ends without its regular end
    // keeps what the script chose.
    pSettings->Save();
    UpdateAllViews(NULL, CMainFrame::kHintSettingsChanged);
}

BSTR COrvexDoc::HolidayName(DATE date)
{
    const COleDateTime value(date);
    CString strName;
    if (value.GetStatus() == COleDateTime::valid) {
        CAppSettings* pSettings = theApp.GetSettings();
        const int nRegion = pSettings != NULL ? pSettings->m_nHolidayRegion : CHolidays::kNationwide;
        // Only year, month and day enter the serial, so 24 December 18:30 finds the same holiday
        // as midnight. An invalid date skips this and leaves the name empty.
        strName = CHolidays::GetName(nRegion, CHolidays::Serial(value.GetYear(), value.GetMonth(), value.GetDay()));
    }
    return strName.AllocSysString();
}
