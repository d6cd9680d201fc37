/*
 * Feeds the loops of CReportJob with schedule entries. The constructor picks the source, either
 * the controller's filtered list walked by m_position or one record id, and closes the engine job
 * again when there is nothing to print. A request for a record reads one entry into the shared
 * m_pRecord and hands its items to the engine, as variables for cards or as fields for lists,
 * through one common routine. The end is signalled together with the last entry, so the caller has
 * to print first and test afterwards.
 */
#include "CReportListJob.h"

#include <commctrl.h>

#include "CDataAppointment.h"
#include "CDataController.h"
#include "CDateValue.h"
#include "CMfxString.h"
#include "CTerminRecordBuffer.h"
#include "MfxMessageBox.h"
#include "ReportEngine.h"
#include "ReportStrings.h"
#include "RtfToText.h"

namespace {

// Pixels of this colour in the three bitmaps become transparent in the image list.
const COLORREF kMaskColour = RGB(0, 128, 128);
const int kTypeIcon = 0x20000005;
const int kTypeBoolean = 0x2000000;
const int kTypeFormatted = 0x1000000;
const int kTypeDate = 0x4000002;
const int kTypeNumber = 0x8000000;
// 31.12.2199 00:00, the end of a series that has none.
const double kNoSeriesEnd = 109574.0;

} // namespace

CReportListJob::CReportListJob(CDataController* pController, int nKind, BOOL bSingle, LPCTSTR lpszRecordId,
                               BOOL bForDesign)
    : m_pController(pController), m_nKind(nKind), m_bSingle(bSingle),
      m_strRecordId(lpszRecordId != NULL ? lpszRecordId : "")
{
    // The base constructor has already shown its message when the job is 0.
    if (m_nJob == 0 || m_pController == NULL)
        return;
    const ReportEngineCalls& rp = ReportEngine();
    // A single entry has no list position; m_position stays NULL for the whole run, and
    // DefineRecordItems relies on that. m_nTotal serves the percentage and GetTotal, not the end
    // of the loop.
    if (m_bSingle) {
        m_position = NULL;
        m_nTotal = 1;
    } else if (m_nKind == kAppointments) {
        m_position = m_pController->GetAppointmentListHeadPosition();
        m_nTotal = m_pController->GetAppointmentMap().GetCountWithoutMoved();
    } else {
        m_position = m_pController->GetTaskListHeadPosition();
        m_nTotal = m_pController->GetTaskMap().GetCountWithoutMoved();
    }
    if (m_nTotal < 0)
        m_nTotal = 0;
    // Appointment and task layouts are told apart by their file extensions. They have to be set
    // before Print or Design opens the file dialog.
    if (m_nKind == kAppointments) {
        rp.RpSetFileExtensionsA(m_nJob, 2, "ltd", "ltp", "ltv");
        rp.RpSetFileExtensionsA(m_nJob, 3, "ctd", "ctp", "ctv");
    } else {
        rp.RpSetFileExtensionsA(m_nJob, 2, "lad", "lap", "lav");
        rp.RpSetFileExtensionsA(m_nJob, 3, "cad", "cap", "cav");
    }
    if (!m_bSingle && m_position == NULL && !bForDesign) {
        MfxMessageBoxId(IDS_REPORT_NO_RECORDS, -2, MB_ICONEXCLAMATION);
        // Setting the handle to 0 after closing makes Print return at once and keeps the base
        // destructor from closing the job a second time.
        rp.RpJobClose(m_nJob);
        m_nJob = 0;
        return;
    }
    m_pRecord = std::make_unique<CDataAppointment>();
    CDbTable* pTable = m_nKind == kAppointments ? (CDbTable*)m_pController->GetAppointmentTable()
                                                : (CDbTable*)m_pController->GetTaskTable();
    m_pBuffer = std::make_unique<CTerminRecordBuffer>(pTable);
    m_nDone = 0;
    m_bitmaps[0].LoadBitmap(IDB_REPORT_REMINDER);
    m_bitmaps[1].LoadBitmap(IDB_REPORT_TASK);
    m_bitmaps[2].LoadBitmap(IDB_REPORT_PRIVATE);
    m_images.Create(16, 16, ILC_COLOR8 | ILC_MASK, 3, 3);
    // The order of adding fixes the image numbers used with Symbol: 0 reminder, 1 task, 2 private.
    for (CBitmap& bitmap : m_bitmaps)
        m_images.Add(&bitmap, kMaskColour);
    rp.RpSetOption(m_nJob, 19, 1);
    rp.RpSetOption(m_nJob, 14, 1);
    // A single card of an entry whose row is gone (another station deleted or moved it) is not
    // printed empty: the user is told which entry it was, and the run ends before it starts.
    if (m_bSingle && !bForDesign) {
        // This read only finds out whether the row still exists; the card run reads it again when
        // it defines the variables.
        const BOOL bRead = m_nKind == kTasks ? m_pController->ReadTask(m_strRecordId, *m_pRecord, *m_pBuffer)
                                             : m_pController->ReadAppointment(m_strRecordId, *m_pRecord, *m_pBuffer);
        if (!bRead) {
            CString strText;
            strText.Format(CMfxString((UINT)(m_nKind == kTasks ? IDS_REPORT_TASK_CARD_GONE : IDS_REPORT_CARD_GONE)),
                           (LPCTSTR)("Nr. " + m_strRecordId));
            MfxMessageBoxText(strText, -2, MB_ICONEXCLAMATION);
            rp.RpJobClose(m_nJob);
            m_nJob = 0;
        }
    }
}

CReportListJob::~CReportListJob()
{
    // Only the icons extracted from the image list belong to this object. Those from LoadIcon are
    // shared by the system and must not be destroyed.
    for (HICON hIcon : m_hSymbols)
        if (hIcon != NULL)
            ::DestroyIcon(hIcon);
}

HICON CReportListJob::Symbol(int nImage)
{
    // A failed extraction leaves NULL in the slot, so the next call tries again.
    if (m_hSymbols[nImage] == NULL)
        m_hSymbols[nImage] = m_images.ExtractIcon(nImage);
    return m_hSymbols[nImage];
}

CString CReportListJob::Name(UINT nId) const
{
    auto it = m_names.find(nId);
    if (it == m_names.end()) {
        CString strName;
        strName.LoadString(nId);
        it = m_names.emplace(nId, strName).first;
    }
    return it->second;
}

// Day and time travel in one number: noon on day 45000 becomes "45000.500000". Six decimals are
// finer than a second, so minutes survive the conversion.
CString CReportListJob::DateText(double dDate)
{
    CString strText;
    strText.Format("%lf", dDate);
    return strText;
}

void CReportListJob::DefineSymbol(const CString& strName, HICON hIcon)
{
    const CString strSymbol = Name(IDS_REPORT_NAME_SYMBOLS) + "." + strName;
    ReportEngine().RpDefineVariableExtHandleA(m_nJob, strSymbol, hIcon, kTypeIcon, 0);
}

void CReportListJob::DefineVariables(int nMode, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd)
{
    if (m_nJob == 0)
        return;
    const CString strUser = m_pController != NULL ? m_pController->GetCurrentUser() : CString();
    ReportEngine().RpDefineVariableA(m_nJob, Name(IDS_REPORT_NAME_CURRENT_USER), strUser);
    HINSTANCE hResources = AfxGetResourceHandle();
    DefineSymbol(Name(IDS_REPORT_NAME_REMINDER), Symbol(0));
    DefineSymbol(Name(IDS_REPORT_NAME_PRIVATE), Symbol(2));
    if (m_nKind == kTasks) {
        DefineSymbol(Name(IDS_REPORT_NAME_TASK), Symbol(1));
        DefineSymbol(Name(IDS_REPORT_NAME_DONE), ::LoadIcon(hResources, MAKEINTRESOURCE(IDI_REPORT_DONE)));
    } else {
        DefineSymbol(Name(IDS_REPORT_NAME_SERIES), ::LoadIcon(hResources, MAKEINTRESOURCE(IDI_REPORT_SERIES)));
    }
    // In a list run this method is called once per page, so it must not read an entry there; doing
    // so would drop a row at every page start.
    if (nMode == 2000)
        DefineRecordItems(false, bDefinitionPass, nPercent, bEnd);
}

void CReportListJob::DefineFields(int, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd)
{
    if (m_nJob == 0)
        return;
    DefineRecordItems(true, bDefinitionPass, nPercent, bEnd);
}

void CReportListJob::DefineRecordItems(bool bFields, BOOL bDefinitionPass, int& nPercent, BOOL& bEnd)
{
    if (m_pRecord == NULL || m_pBuffer == NULL)
        return;
    const ReportEngineCalls& rp = ReportEngine();
    const bool bTasks = m_nKind == kTasks;
    CDataAppointment& record = *m_pRecord;
    if (!bDefinitionPass) {
        // An exhausted list ends the run without defining anything. A single card is exempt, as
        // its position is NULL from the beginning.
        if (m_position == NULL && (!m_bSingle || bFields)) {
            bEnd = TRUE;
            return;
        }
        // The result of the read is not looked at: a row that cannot be read is given as the
        // record then stands.
        if (m_bSingle && !bFields) {
            if (bTasks)
                m_pController->ReadTask(m_strRecordId, record, *m_pBuffer);
            else
                m_pController->ReadAppointment(m_strRecordId, record, *m_pBuffer);
        } else if (bTasks) {
            // The call moves m_position on to the following entry, which is how the test at the
            // end of this method recognises the last one.
            m_pController->GetNextListedTask(m_position, record, m_ahead);
        } else {
            m_pController->GetNextListedAppointment(m_position, record, m_ahead);
        }
        ++m_nDone;
        // The controller's counts may disagree with its list: no division by 0, and 100 then.
        nPercent = m_nTotal > 0 ? m_nDone * 100 / m_nTotal : 100;
    }

    // The helpers choose between field and variable calls, so lists and cards offer their items
    // under the same names.
    auto text = [&](UINT nName, const CString& strValue) {
        (bFields ? rp.RpDefineFieldA : rp.RpDefineVariableA)(m_nJob, Name(nName), strValue);
    };
    auto typed = [&](const CString& strName, const CString& strValue, int nType) {
        (bFields ? rp.RpDefineFieldExtA : rp.RpDefineVariableExtA)(m_nJob, strName, strValue, nType, 0);
    };
    auto flag = [&](UINT nName, BOOL bValue) { typed(Name(nName), bValue ? "T" : "F", kTypeBoolean); };
    // In the definition pass every date item carries the current time as a sample value, whatever
    // the still empty record holds.
    const CString strNow = bDefinitionPass ? DateText(COleDateTime::GetCurrentTime().m_dt) : CString();
    auto date = [&](UINT nName, double dValue) { typed(Name(nName), bDefinitionPass ? strNow : DateText(dValue), kTypeDate); };
    // A time stamp that is invalid or 0 goes out as empty text; otherwise it would print as the
    // zero day of OLE dates, 30.12.1899.
    auto stamp = [&](UINT nName, const COleDateTime& value) {
        const bool bValid = value.GetStatus() == COleDateTime::valid && value.m_dt != 0;
        typed(Name(nName), bDefinitionPass ? strNow : bValid ? DateText(value.m_dt) : CString(), kTypeDate);
    };
    // A negative time of day counts as 0, the start of the day.
    auto day = [](long nDaySerial, int nMinute) { return CDateValue(nDaySerial, nMinute < 0 ? 0 : nMinute).m_dt; };

    // Another user's private entry shows its dates, flags and users, not what it is about.
    const bool bHidden = !bDefinitionPass && record.m_bPrivate &&
                         record.m_strUser != (m_pController != NULL ? m_pController->GetCurrentUser() : CString());
    const CDataSerienTermin& pattern = record.m_pattern;

    // The definition pass gives a text such as this its own name as a sample; a hidden entry gives
    // it empty.
    text(IDS_REPORT_NAME_SUBJECT, bDefinitionPass ? Name(IDS_REPORT_NAME_SUBJECT) : bHidden ? CString() : record.m_strSubject);
    if (!bTasks)
        text(IDS_REPORT_NAME_PLACE, bDefinitionPass ? Name(IDS_REPORT_NAME_PLACE) : bHidden ? CString() : record.m_strPlace);
    text(IDS_REPORT_NAME_WITH, bDefinitionPass ? Name(IDS_REPORT_NAME_WITH) : bHidden ? CString() : record.m_strParticipants);
    if (!bTasks)
        flag(IDS_REPORT_NAME_SERIES, bDefinitionPass || record.m_bSeries);
    flag(IDS_REPORT_NAME_PRIVATE, bDefinitionPass || record.m_bPrivate);
    flag(IDS_REPORT_NAME_REMINDER, bDefinitionPass || record.m_bRemind);
    const CString strNotes = Name(IDS_REPORT_NAME_NOTES);
    const CString strStored = bDefinitionPass || bHidden ? CString() : record.m_strNotes;
    CString strPlain;
    // Notes that cannot be converted from RTF are printed as stored, so the plain item is not
    // lost.
    if (!strStored.IsEmpty() && !RtfToText(strStored, strPlain))
        strPlain = strStored;
    typed(strNotes + ".formatiert", strStored, kTypeFormatted);
    (bFields ? rp.RpDefineFieldA : rp.RpDefineVariableA)(m_nJob, strNotes + ".unformatiert", strPlain);
    date(IDS_REPORT_NAME_BEGIN, day(pattern.m_nPatternStart, pattern.m_nStartTime));
    // An appointment ends on its start day at its end time, because the pattern's end day is the
    // end of the series, given separately below. A task takes the pattern's end day, combined with
    // the start time.
    date(IDS_REPORT_NAME_END, bTasks ? day(pattern.m_nPatternEnd, pattern.m_nStartTime)
                                     : day(pattern.m_nPatternStart, pattern.m_nEndTime));
    if (!bTasks) {
        date(IDS_REPORT_NAME_SERIES_END,
             pattern.m_bNoEnd || pattern.m_nPatternEnd == 0 ? kNoSeriesEnd : day(pattern.m_nPatternEnd, 0));
        CString strKind;
        // The four series names must have consecutive string ids in the order of the types: type 2
        // loads the daily id plus 2. Entries outside a series, or with another type, leave the
        // text empty.
        if (!bDefinitionPass && record.m_bSeries && pattern.m_nType >= 0 && pattern.m_nType <= 3)
            strKind.LoadString(IDS_REPORT_SERIES_DAILY + pattern.m_nType);
        text(IDS_REPORT_NAME_SERIES_KIND, strKind);
    }
    if (bTasks) {
        text(IDS_REPORT_NAME_PRIORITY, bDefinitionPass ? CString("1") : record.m_strPriority);
        CString strPercent;
        strPercent.Format("%d", bDefinitionPass ? 0 : (int)record.m_nPercentDone);
        // The number goes to the engine as text; the type code marks it as numeric.
        typed(Name(IDS_REPORT_NAME_PERCENT_DONE), strPercent, kTypeNumber);
    }
    const CString strUnknown = "UNKNOWN";
    stamp(IDS_REPORT_NAME_CREATED, record.m_dtCreated);
    text(IDS_REPORT_NAME_CREATED_BY, bDefinitionPass ? strUnknown : record.m_strCreatedBy);
    stamp(IDS_REPORT_NAME_CHANGED, record.m_dtChanged);
    text(IDS_REPORT_NAME_CHANGED_BY, bDefinitionPass ? strUnknown : record.m_strChangedBy);
    text(IDS_REPORT_NAME_USER, bDefinitionPass ? strUnknown : record.m_strUser);

    // With three entries, the third call defines the third entry and sets bEnd as well. A single
    // card ends after its first call, since its position is NULL throughout.
    if (!bDefinitionPass && m_position == NULL)
        bEnd = TRUE;
}
